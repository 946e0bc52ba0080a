#pragma once

#include <QString>

#include "ui/kqchildfrm.h"

class QLabel;

// The window of one report: the report's tool bar and a status bar whose
// first pane shows what a long save is doing.
class CKqbbChildFrm : public CKqChildFrm {
    Q_OBJECT

public:
    CKqbbChildFrm() = default;

    bool OnCreate(fw::Document* document, fw::View* view, fw::DocTemplate* docTemplate) override;

    // Puts a text into the first pane of the status bar and paints it at once.
    void ShowProgressText(const QString& text);
    QString progressText() const;

private:
    QLabel* m_firstPane = nullptr;
};
