#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>

namespace kqtest {

// A left click with Ctrl held on a row of a shown list.
inline void CtrlClickRow(QTreeWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(list->viewport(), &release);
}

}  // namespace kqtest
