#pragma once

#include <QRect>

#include "res/commandids.h"
#include "shell/ui/kqtemplatebox.h"
#include "ui/kqbar.h"

class QListWidget;

// The information box: a docking bar holding one list, hidden at start. The
// list is one column of one-line entries that scrolls down to the newest.
class COutBox : public CKqBar {
    Q_OBJECT

public:
    static constexpr int kBarId = res::ID_KQ_OUT_BOX;
    static constexpr int kListId = 1302;

    explicit COutBox(QWidget* parent = nullptr);

    // Creates the bar on its frame with its list.
    bool Create(QWidget* frame, const QList<QIcon>* buttonImages);

    QListWidget* listBox() const { return m_list; }
    // An entry's text as its one row shows it: line breaks become blanks.
    static QString OneLine(const QString& text);
    // The list's rectangle for a bar of the given state and size.
    static QRect ListRect(KqBarState state, int cx, int cy);

protected:
    void OnBarLayout(int cx, int cy) override;

private:
    QListWidget* m_list = nullptr;
};
