#pragma once

#include "platform/menus.h"
#include "res/commandids.h"

// The system's menu tables. A menu resource is a menu whose entries are
// popups (a context menu resource has one popup).
namespace res {

// 对话框右键菜单: the popup menu of every dialog's background.
inline fw::MenuDef dialogPopupMenu() {
    return {
        QString(),
        0,
        {fw::MenuDef::popup(QStringLiteral("对话框右键菜单"),
                            {
                                {QStringLiteral("帮助(&H)\tF1"), ID_HELP_FINDER, {}},
                                {QStringLiteral("计算器\tF12"), ID_KQ_CALCULATOR, {}},
                                {QStringLiteral("改变背景图案..."), ID_KQ_CHANGE_BACKGROUND, {}},
                            })}};
}

// The menu resource with the given id; an empty menu when there is none.
inline fw::MenuDef menu(unsigned id) {
    switch (id) {
        case IDR_DIALOG_POPUP:
            return dialogPopupMenu();
        default:
            return {};
    }
}

}  // namespace res
