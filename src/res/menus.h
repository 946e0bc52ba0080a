#pragma once

#include "platform/ui/menus.h"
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

// 列表框右键菜单: the popup menu of every list.
inline fw::MenuDef listPopupMenu() {
    using fw::MenuDef;
    auto item = [](const char* text, fw::CommandId id) {
        return MenuDef{QString::fromUtf8(text), id, {}};
    };
    return {QString(),
            0,
            {MenuDef::popup(QStringLiteral("列表框右键菜单"),
                            {
                                item("新增(&N)...\tCtrl+N", ID_KQ_NEW),
                                item("打开(&O)...\tCtrl+O", ID_KQ_OPEN),
                                item("修改(&S)...\tCtrl+M", ID_KQ_MODIFY),
                                item("删除(&R)\tDelete", ID_KQ_DELETE),
                                MenuDef::separator(),
                                item("剪切(&T)\tCtrl+X", ID_EDIT_CUT),
                                item("复制(&C)\tCtrl+C", ID_EDIT_COPY),
                                item("粘贴(&P)\tCtrl+V", ID_EDIT_PASTE),
                                item("全选(&A)\tCtrl+A", ID_EDIT_SELECT_ALL),
                                item("反向选择(&F)\tCtrl+R", ID_KQ_INVERT_SELECTION),
                                item("查找(&F)\tCtrl+F", ID_EDIT_FIND),
                                item("查找下一个(&E)\tF3", ID_EDIT_REPEAT),
                                MenuDef::separator(),
                                item("帮助(&H)\tF1", ID_HELP_FINDER),
                                item("计算器(&B)\tF12", ID_KQ_CALCULATOR),
                                MenuDef::separator(),
                                item("打印 ...\tCtrl+P", ID_FILE_PRINT),
                                item("打印页面设置 ...", ID_FILE_PAGE_SETUP),
                                item("打印机设置 ...", ID_FILE_PRINT_SETUP),
                                MenuDef::separator(),
                                item("大图标(&G)", ID_KQ_VIEW_LARGEICON),
                                item("小图标(&M)", ID_KQ_VIEW_SMALLICON),
                                item("列表(&L)", ID_KQ_VIEW_LIST),
                                item("详细资料(&D)", ID_KQ_VIEW_DETAILS),
                            })}};
}

// 树视右键菜单: the popup menu of every tree.
inline fw::MenuDef treePopupMenu() {
    return {QString(),
            0,
            {fw::MenuDef::popup(QStringLiteral("树视右键菜单"),
                                {
                                    {QStringLiteral("新增(&N)...\tCtrl+N"), ID_KQ_NEW, {}},
                                    {QStringLiteral("打开(&O)...\tCtrl+O"), ID_KQ_OPEN, {}},
                                    {QStringLiteral("修改(&S)...\tCtrl+M"), ID_KQ_MODIFY, {}},
                                    {QStringLiteral("删除(&R)\tDelete"), ID_KQ_DELETE, {}},
                                    fw::MenuDef::separator(),
                                    {QStringLiteral("剪切(&T)\tCtrl+X"), ID_EDIT_CUT, {}},
                                    {QStringLiteral("复制(&C)\tCtrl+C"), ID_EDIT_COPY, {}},
                                    {QStringLiteral("粘贴(&P)\tCtrl+V"), ID_EDIT_PASTE, {}},
                                    fw::MenuDef::separator(),
                                    {QStringLiteral("帮助(&H)\tF1"), ID_HELP_FINDER, {}},
                                    {QStringLiteral("计算器(&B)\tF12"), ID_KQ_CALCULATOR, {}},
                                })}};
}

// The menu resource with the given id; an empty menu when there is none.
inline fw::MenuDef menu(unsigned id) {
    switch (id) {
        case IDR_LIST_POPUP:
            return listPopupMenu();
        case IDR_DIALOG_POPUP:
            return dialogPopupMenu();
        case IDR_TREE_POPUP:
            return treePopupMenu();
        default:
            return {};
    }
}

}  // namespace res
