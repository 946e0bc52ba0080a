#pragma once

#include <QString>

#include "books/ui/ledgerbookdoc.h"

// The account catalogue listing (账户表, document kind 109, template code
// 0109): the chart below a root account (the whole chart at first) with
// codes, names indented by level, levels, the multi-column marks and the
// kind of auxiliary accounting; 前进 and 后退 walk the levels and the root
// is remembered in the document's one setting. It asks nothing when it
// opens; an empty chart does not open. The title stays empty.
//
// Errors: the chart's reads throw fw::DbError; the document template shows
// it when the window opens, the view when a command reads again.
class CZwSubtPrnDoc : public CLedgerBookDoc {
public:
    CZwSubtPrnDoc();
    void OnInitDocument() override;
    bool PromptQuery(int openMode) override;
    // The rows of the accounts below the root, under the busy indicator;
    // accounts with a level out of range are named in a message.
    void LoadData() override;
    void SetTitle(const QString& title) override;

    QString RowCode(int row) const;
    // The root becomes the code or its parent, and is remembered.
    void SetRoot(const QString& root);

    QString m_strRoot;
};
