#pragma once

#include <QAction>
#include <QIcon>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

#include "platform/ui/menus.h"

namespace kqtest {

// A desktop without an icon theme for the life of the object: tool bars
// built meanwhile show the program's own pictures.
class NoIconTheme {
public:
    NoIconTheme() : m_saved(QIcon::themeName()) {
        QIcon::setThemeName(QStringLiteral("korvane-test-no-such-theme"));
    }
    ~NoIconTheme() { QIcon::setThemeName(m_saved); }
    NoIconTheme(const NoIconTheme&) = delete;
    NoIconTheme& operator=(const NoIconTheme&) = delete;

private:
    QString m_saved;
};

// The tips of the command buttons of the tool bars under a window that show
// no picture, and of those whose tip does not begin with their text.
inline QStringList ButtonsWithoutIcon(const QWidget& root) {
    QStringList tips;
    for (const QToolBar* bar : root.findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (fw::commandIdOf(action) != 0 && (action->icon().pixmap(24).isNull() ||
                                                 !action->toolTip().startsWith(action->text())))
                tips << action->toolTip();
    return tips;
}

// The number of command buttons of the tool bars under a window.
inline int CommandButtons(const QWidget& root) {
    int count = 0;
    for (const QToolBar* bar : root.findChildren<QToolBar*>())
        for (QAction* action : bar->actions()) count += fw::commandIdOf(action) != 0;
    return count;
}

}  // namespace kqtest
