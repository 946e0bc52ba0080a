#pragma once

#include <QDockWidget>
#include <QRect>

#include "shell/kqtemplatebox.h"

class QListWidget;

// The information box: a docking bar holding one list, hidden at start.
class COutBox : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int kBarId = 43102;
    static constexpr int kListId = 1302;

    explicit COutBox(QWidget* parent = nullptr);

    QListWidget* listBox() const { return m_list; }
    // The list's rectangle for a bar of the given state and size.
    static QRect ListRect(KqBarState state, int cx, int cy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_client;
    QListWidget* m_list;
};
