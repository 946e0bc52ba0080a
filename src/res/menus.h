/*
 * Builds menus, tool bars and key tables as plain values, looked up by resource number. menu(),
 * toolBar() and accelerators() are separate switches over the same numbers, and a number without a
 * case gives an empty result in each. Behind menu() stand the builder functions; reportMenu() is
 * the one that reads another, taking two popups out of mainMenu() by position. Nothing is cached:
 * a call builds a fresh value, which the caller may change without affecting the next. A key shown
 * in a label and its entry in accelerators() are written separately and must be kept equal by
 * hand.
 */
#pragma once

#include "platform/ui/menus.h"
#include "res/commandids.h"

// The system's menu tables. A menu resource is a menu whose entries are
// popups (a context menu resource has one popup).
namespace res {

// 对话框右键菜单: the popup menu of every dialog's background.
inline fw::MenuDef dialogPopupMenu() {
    // The outer MenuDef has no text and id 0 and only carries the popup; the visible entries are
    // one level down, in items.at(0).items. Each inner brace fills text, id and sub-entries in
    // that order, the last left empty for a plain command.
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
    // QStringLiteral takes literals only and the text is a parameter here, so it is decoded at run
    // time; fromUtf8 expects the literals to be compiled as UTF-8.
    auto item = [](const char* text, fw::CommandId id) {
        return MenuDef{QString::fromUtf8(text), id, {}};
    };
    // 新增 and 打开 send ID_KQ_NEW and ID_KQ_OPEN (43004, 43005), while the main menu's 新建 and 打开 send
    // ID_FILE_NEW and ID_FILE_OPEN (57600, 57601), though both pairs show Ctrl+N and Ctrl+O. Mind
    // the difference when copying entries between menus. In a label, & marks the mnemonic letter
    // and the part after the tab is the key shown beside the text.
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
    // Every id here is also in listPopupMenu(), so a window with both a list and a tree gets the
    // same command from either menu, and the id does not tell it which one was meant.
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

// The context menu of the grid views; the layers above add their entries.
inline fw::MenuDef gridPopupMenu() {
    // Further entries belong in the popup's own list, items[0].items; in the outer list they would
    // stand beside the popup instead of inside it.
    return {
        QString(),
        0,
        {fw::MenuDef::popup(QString(), {
                                           {QStringLiteral("剪切(&T)\tCtrl+X"), ID_EDIT_CUT, {}},
                                           {QStringLiteral("复制(&C)\tCtrl+C"), ID_EDIT_COPY, {}},
                                           {QStringLiteral("粘贴(&P)\tCtrl+V"), ID_EDIT_PASTE, {}},
                                       })}};
}

namespace detail {
// The empty sub-entry list makes the result a command and not a popup.
inline fw::MenuDef item(const char* text, fw::CommandId id) {
    return {QString::fromUtf8(text), id, {}};
}
}  // namespace detail

// The main menu: 文件, 系统, 查看, 帮助 (a module's settings menu goes in
// after 文件 while no document window is active).
inline fw::MenuDef mainMenu() {
    using detail::item;
    using fw::MenuDef;
    // reportMenu() picks popups out of this list by index: 文件 is 0, 系统 1, 查看 2 and 帮助 3. A popup
    // added right after 文件 would put 系统 at 2 and 查看 at 3, and report windows would then show those
    // two, so a change of order here needs new indices there. Inserting a popup into a returned
    // menu does no such harm, as reportMenu() builds its own.
    return {
        QString(),
        0,
        {MenuDef::popup(QStringLiteral("文件(&F)"),
                        {
                            item("新建(&N)\tCtrl+N", ID_FILE_NEW),
                            item("打开(&O)...\tCtrl+O", ID_FILE_OPEN),
                            MenuDef::separator(),
                            item("操作环境注册 ...\tAlt+1", ID_KQ_LOGIN),
                            item("设置或更改口令", ID_KQ_PASSWORD),
                            MenuDef::separator(),
                            item("数据关系检测...", ID_KQ_DATA_CHECK),
                            item("特殊打印设置 ...", ID_KQ_SPECIAL_PRINT),
                            item("打印设置(&R)...", ID_FILE_PRINT_SETUP),
                            MenuDef::separator(),
                            item("计算器(D)...\tF12", ID_KQ_CALCULATOR),
                            MenuDef::separator(),
                            item("退出(&X)", ID_APP_EXIT),
                        }),
         MenuDef::popup(QStringLiteral("系统(&X)"),
                        {
                            item("年度文件信息 ...", ID_KQ_YEAR_FILE_INFO),
                            item("建立新年度数据文件 ...", ID_KQ_NEW_YEAR_FILE),
                            item("年末转账...", ID_KQ_YEAR_END),
                            item("设置业务月 ...", ID_KQ_BUSINESS_MONTH),
                            item("操作员及操作权限 ...", ID_KQ_OPERATORS),
                            item("查看日志 ...", ID_KQ_VIEW_LOG),
                            MenuDef::separator(),
                            item("数据备份 ...", ID_KQ_BACKUP),
                            item("数据恢复 ...", ID_KQ_RESTORE),
                            item("导出标准接口数据 ...", ID_KQ_EXPORT_TEXT),
                            item("导入标准接口数据 ...", ID_KQ_IMPORT_TEXT),
                            item("SQL语言数据维护 ...", ID_KQ_SQL),
                            MenuDef::separator(),
                            item("整理当前年度数据文件", ID_KQ_COMPACT_DATA),
                            item("整理当前年度日志文件", ID_KQ_COMPACT_LOG),
                        }),
         MenuDef::popup(QStringLiteral("查看(&V)"),
                        {
                            item("工具栏(&T)", ID_KQ_VIEW_TOOLBAR),
                            item("状态栏(&S)", ID_KQ_VIEW_STATUSBAR),
                            item("模板框\tAlt+2", ID_KQ_TEMPLATE_BOX),
                            item("信息框\tAlt+3", ID_KQ_OUT_BOX),
                            MenuDef::separator(),
                            item("改变框架背景图案...", ID_KQ_CHANGE_BACKGROUND),
                        }),
         MenuDef::popup(QStringLiteral("帮助(&H)"), {
                                                        item("帮助主题(&H)\tF1", ID_HELP_FINDER),
                                                        MenuDef::separator(),
                                                        item("关于本软件(&A)...", ID_APP_ABOUT),
                                                    })}};
}

// The shared menus of every form document's window: 文件, 编辑, 窗口.
inline fw::MenuDef formMenu() {
    using detail::item;
    using fw::MenuDef;
    // Ordinary printing and 套打 each have their own print and preview ids, four commands in all,
    // while 打印页面设置 and 打印设置 occur once. formToolBar() repeats eight of the commands in this menu;
    // an id changed here must change there too, or button and menu item would send different
    // commands.
    return {QString(),
            0,
            {MenuDef::popup(QStringLiteral("文件(&F)"),
                            {
                                item("操作环境注册 ...\tAlt+1", ID_KQ_LOGIN),
                                MenuDef::separator(),
                                item("保存(&S)\tCtrl+S", ID_FILE_SAVE),
                                item("另存为(&L)", ID_FILE_SAVE_AS),
                                item("保存为文本文档 ...", ID_KQ_SAVE_AS_TEXT),
                                item("文档属性(&B)...", ID_KQ_DOC_PROPERTIES),
                                MenuDef::separator(),
                                item("打印(&P)...\tCtrl+P", ID_FILE_PRINT),
                                item("打印预览(&V)", ID_FILE_PRINT_PREVIEW),
                                item("套打(&T)\tCtrl+T", ID_KQ_FORM_PRINT),
                                item("套打预览", ID_KQ_FORM_PRINT_PREVIEW),
                                item("打印页面设置 ...", ID_FILE_PAGE_SETUP),
                                item("打印设置(&R)...", ID_FILE_PRINT_SETUP),
                                MenuDef::separator(),
                                item("关闭(&C)\tCtrl+F4", ID_FILE_CLOSE),
                            }),
             MenuDef::popup(QStringLiteral("编辑(&E)"),
                            {
                                item("剪切(&T)\tCtrl+X", ID_EDIT_CUT),
                                item("复制(&C)\tCtrl+C", ID_EDIT_COPY),
                                item("粘贴(&P)\tCtrl+V", ID_EDIT_PASTE),
                                MenuDef::separator(),
                                item("全选(&A)\tCtrl+A", ID_EDIT_SELECT_ALL),
                                item("查找(&F)...\tCtrl+F", ID_EDIT_FIND),
                                item("查找下一个(&N)\tF3", ID_EDIT_REPEAT),
                                item("替换(&R)...", ID_EDIT_REPLACE),
                                item("在多个单元格内粘贴(&B)\tCtrl+B", ID_KQ_PASTE_MANY),
                                item("将此单元格内容在整栏粘贴\tCtrl+L", ID_KQ_PASTE_COLUMN),
                                MenuDef::separator(),
                                item("计算器(&B)\tF12", ID_KQ_CALCULATOR),
                            }),
             MenuDef::popup(QStringLiteral("窗口(&W)"), {
                                                            item("层叠(&C)", ID_WINDOW_CASCADE),
                                                            item("平铺(&T)", ID_WINDOW_TILE_HORZ),
                                                        })}};
}

// The ledger's settings menu: the set-up of the books, closing, the voucher
// generator and depreciation.
inline fw::MenuDef ledgerMenu() {
    using detail::item;
    using fw::MenuDef;
    // 凭证复核登账 and 取消凭证复核 both show F11, but the key sends neither of their ids: accelerators() maps
    // it to ID_ZW_REVIEW_TOGGLE (43705), against 43701 and 43702 from the menu. A change to
    // reviewing therefore has three commands to cover. 分录模板变量表 sends ID_KQ_VARIABLES, which
    // reportMenu() also uses for its 变量表, so the id alone does not tell the two apart.
    return {QString(),
            0,
            {MenuDef::popup(QStringLiteral("设置(&S)"),
                            {
                                item("会计科目(&S)...", ID_ZW_ACCOUNTS),
                                item("年初科目余额...", ID_ZW_OPENING_BALANCES),
                                item("外币科目设置...", ID_ZW_CURRENCIES),
                                item("凭证分类设置...", ID_ZW_VOUCHER_CLASSES),
                                MenuDef::separator(),
                                item("分录模板...", ID_ZW_ENTRY_TEMPLATES),
                                item("分录模板变量表...", ID_KQ_VARIABLES),
                                item("分录类型 ...", ID_ZW_ENTRY_TYPES),
                                MenuDef::separator(),
                                item("结账...", ID_ZW_CLOSE_MONTH),
                                MenuDef::separator(),
                                item("凭证生成器的数据源文件", ID_ZW_GENERATOR_SOURCES),
                                item("凭证生成器的数据关联", ID_ZW_GENERATOR_LINKS),
                                item("选择当前在使用凭证生成器", ID_ZW_GENERATOR_SELECT),
                                MenuDef::separator(),
                                item("计提固定资产折旧...", ID_ZW_DEPRECIATION),
                                MenuDef::separator(),
                                item("产生最大凭证号", ID_ZW_LARGEST_NUMBER),
                                item("产生连续凭证号", ID_ZW_FREE_NUMBER),
                                item("凭证复核登账\tF11", ID_ZW_REVIEW_VOUCHERS),
                                item("取消凭证复核\tF11", ID_ZW_CANCEL_REVIEW),
                                item("结转汇兑损益", ID_ZW_TRANSFER_EXCHANGE),
                            })}};
}

// The menu of report windows: the report's own 文件, 编辑, 格式 and 报表,
// then the main menu's 查看 and 帮助.
inline fw::MenuDef reportMenu() {
    using detail::item;
    using fw::MenuDef;
    // The first four popups are written out here and the last two appended below. The function
    // keys shown, F2 to F5, F7 and F8, repeat the IDR_REPORT table of accelerators(); a new key
    // has to be entered in both places.
    MenuDef bar{QString(),
                0,
                {MenuDef::popup(QStringLiteral("文件(&F)"),
                                {
                                    item("新建(&N)\tCtrl+N", ID_FILE_NEW),
                                    item("打开(&O)...\tCtrl+O", ID_FILE_OPEN),
                                    MenuDef::separator(),
                                    item("保存(&S)\tCtrl+S", ID_FILE_SAVE),
                                    item("另存为(&A)...", ID_FILE_SAVE_AS),
                                    item("保存成文本文档 ...", ID_BB_SAVE_AS_TEXT),
                                    MenuDef::separator(),
                                    item("打印页面设置(&L)...", ID_FILE_PAGE_SETUP),
                                    item("打印(&P)...\tCtrl+P", ID_FILE_PRINT),
                                    item("打印预览(&V)", ID_FILE_PRINT_PREVIEW),
                                    MenuDef::separator(),
                                    item("关闭(&C)\tCtrl+F4", ID_FILE_CLOSE),
                                    item("退出(&X)", ID_APP_EXIT),
                                }),
                 MenuDef::popup(QStringLiteral("编辑(&E)"),
                                {
                                    item("撤消(&U)\tCtrl+Z", ID_EDIT_UNDO),
                                    item("恢复撤消(&R)\tCtrl+Y", ID_EDIT_REDO),
                                    MenuDef::separator(),
                                    item("剪切(&T)\tCtrl+X", ID_EDIT_CUT),
                                    item("复制(&C)\tCtrl+C", ID_EDIT_COPY),
                                    item("粘贴(&P)\tCtrl+V", ID_EDIT_PASTE),
                                    MenuDef::separator(),
                                    item("母表正文编辑状态\tF2", ID_BB_EDIT_MOTHER),
                                    item("子表正文编辑状态\tF3", ID_BB_EDIT_SUBTABLE),
                                    item("取数公式编辑状态\tF4", ID_BB_EDIT_FETCH),
                                    item("审核公式编辑状态", ID_BB_EDIT_AUDIT),
                                    MenuDef::separator(),
                                    item("逐行打印状态(&H)", ID_BB_PRINT_BY_ROWS),
                                    item("逐栏打印状态(&L)", ID_BB_PRINT_BY_COLUMNS),
                                    MenuDef::separator(),
                                    item("表保存格式：文件", ID_BB_STORE_IN_FILE),
                                    item("表保存格式：数据库", ID_BB_STORE_IN_DATABASE),
                                }),
                 MenuDef::popup(QStringLiteral("格式(&O)"),
                                {
                                    item("字体 ...", ID_BB_FONT),
                                    item("字体加粗", ID_BB_BOLD),
                                    item("斜体字", ID_BB_ITALIC),
                                    item("加下划线", ID_BB_UNDERLINE),
                                    MenuDef::separator(),
                                    item("表线、背景色 ...", ID_BB_LINES),
                                    item("单元格版面 ...", ID_BB_LAYOUT),
                                    item("单元格数值格式...", ID_BB_NUMBER_FORMAT),
                                    MenuDef::separator(),
                                    item("增加行、栏 ...", ID_BB_INSERT_ROWCOL),
                                    item("删除行、栏 ...", ID_BB_DELETE_ROWCOL),
                                    item("设置行高、栏宽 ...", ID_BB_SIZES),
                                }),
                 MenuDef::popup(QStringLiteral("报表(&R)"),
                                {
                                    item("报表计算(&R)...\tF5", ID_BB_CALCULATE),
                                    item("报表审核(&S)...\tF7", ID_BB_AUDIT),
                                    item("报表汇总(&H)...\tF8", ID_BB_SUMMARISE),
                                    MenuDef::separator(),
                                    item("变量表...", ID_KQ_VARIABLES),
                                    item("报表加密...", ID_BB_PASSWORDS),
                                    item("计算器(D)...\tF12", ID_KQ_CALCULATOR),
                                })}};
    // Taking 查看 and 帮助 from the main menu keeps their texts in one place: an entry added there
    // turns up in report windows too, with its main menu id unless the loop below replaces it.
    const MenuDef main = mainMenu();
    // at() needs a valid index, so mainMenu() must keep at least four popups. view is a copy that
    // shares its list until the first write, so the loop leaves main as it was.
    MenuDef view = main.items.at(2);
    // 工具栏 and 状态栏 are the report window's own bars here.
    for (MenuDef& entry : view.items) {
        // Only the id changes, 43120 to 59392 here and 43121 to 59393 on the next line; the label
        // stays. With the old ids the items would send the main frame's commands.
        if (entry.id == ID_KQ_VIEW_TOOLBAR) entry.id = ID_VIEW_TOOLBAR;
        if (entry.id == ID_KQ_VIEW_STATUSBAR) entry.id = ID_VIEW_STATUS_BAR;
    }
    // Index 2 is right behind the two bar items: 工具栏 stays at 0 and 状态栏 at 1, 对话栏 takes 2, and 模板框
    // moves from 2 to 3. If the start of the main 查看 popup changes, this number has to follow.
    view.items.insert(2, item("对话栏(&D)", ID_BB_FORMAT_BAR));
    bar.items.append(view);
    // 帮助 goes in unchanged as the sixth and last popup.
    bar.items.append(main.items.at(3));
    return bar;
}

// The report sheet's context menu; the view enables its items by position.
inline fw::MenuDef reportPopupMenu() {
    using detail::item;
    using fw::MenuDef;
    // Separators take a place in this list as items do: 撤消 is 0, 剪切 3, 粘贴 5, 报表计算 7 and 字体 9. An
    // entry added or removed shifts all that follow, so positions used by the view must be
    // adjusted with it. The ids are those of reportMenu(), so both menus send the same commands.
    return {QString(),
            0,
            {MenuDef::popup(QStringLiteral("报表右键菜单"),
                            {
                                item("撤消(&U)", ID_EDIT_UNDO),
                                item("恢复撤消(&R)", ID_EDIT_REDO),
                                MenuDef::separator(),
                                item("剪切(&T)", ID_EDIT_CUT),
                                item("复制(&C)", ID_EDIT_COPY),
                                item("粘贴(&P)", ID_EDIT_PASTE),
                                MenuDef::separator(),
                                item("报表计算...", ID_BB_CALCULATE),
                                MenuDef::separator(),
                                item("字体 ...", ID_BB_FONT),
                                item("表线、背景色 ...", ID_BB_LINES),
                                item("单元格版面 ...", ID_BB_LAYOUT),
                                item("单元格数值格式...", ID_BB_NUMBER_FORMAT),
                            })}};
}

// The operation log's template menu: a placeholder item only.
inline fw::MenuDef logMenu() {
    // This resource has no popup: the item sits directly in the outer list. Id 0 is none of the
    // CommandIds, so the item names no command.
    return {QString(), 0, {detail::item("空菜单", 0)}};
}

// The menu resource with the given id; an empty menu when there is none.
inline fw::MenuDef menu(unsigned id) {
    // id is a plain unsigned and not a MenuIds, so the compiler will not warn about an enumerator
    // without a case. A new menu needs its own case here, or it comes out empty through the
    // default branch.
    switch (id) {
        case IDR_LIST_POPUP:
            return listPopupMenu();
        case IDR_DIALOG_POPUP:
            return dialogPopupMenu();
        case IDR_TREE_POPUP:
            return treePopupMenu();
        case IDR_GRID_POPUP:
            return gridPopupMenu();
        case IDR_MAINFRAME:
            return mainMenu();
        case IDR_FORM_MENU:
            return formMenu();
        case IDR_LOG_MENU:
            return logMenu();
        case IDR_LEDGER_MENU:
            return ledgerMenu();
        case IDR_REPORT:
            return reportMenu();
        case IDR_REPORT_POPUP:
            return reportPopupMenu();
        // The result has no entries, so a caller must check the list before taking its first
        // popup.
        default:
            return {};
    }
}

// The tool bar of the form document windows (vouchers, books, cards, the
// operation log): the file, print and edit commands their views and
// documents carry, each enabled as its menu item is.
inline QList<fw::ToolButtonDef> formToolBar() {
    // Icons are given by freedesktop names such as document-save, not by file paths.
    const auto b = [](fw::CommandId id, const char* tip, const char* icon) {
        return fw::ToolButtonDef{id, QString::fromUtf8(tip), QString::fromUtf8(icon)};
    };
    // A default-made button marks the space between two groups. The gaps count as entries: 剪切 is
    // the fourth button but has index 5.
    const fw::ToolButtonDef gap;
    return {b(ID_FILE_SAVE, "保存", "document-save"),
            gap,
            b(ID_FILE_PRINT, "打印", "document-print"),
            b(ID_FILE_PRINT_PREVIEW, "打印预览", "document-print-preview"),
            gap,
            b(ID_EDIT_CUT, "剪切", "edit-cut"),
            b(ID_EDIT_COPY, "复制", "edit-copy"),
            b(ID_EDIT_PASTE, "粘贴", "edit-paste"),
            gap,
            b(ID_EDIT_FIND, "查找", "edit-find"),
            b(ID_KQ_CALCULATOR, "计算器", "accessories-calculator")};
}

// The tool bar and the keys of a document template's resource number;
// empty for a resource without them.
inline QList<fw::ToolButtonDef> toolBar(unsigned id) {
    // Log and ledger windows share one tool bar. IDR_REPORT and IDR_FORM_MENU have a menu but no
    // case here, so they get an empty list.
    switch (id) {
        case IDR_LOG_MENU:
        case IDR_LEDGER_MENU:
            return formToolBar();
        default:
            return {};
    }
}
// Returns the keys of one number only and does not merge in those of IDR_MAINFRAME. A key can
// differ between tables: F2 is ID_ZW_KEY_F2 for the ledger and ID_BB_EDIT_MOTHER for reports.
// IDR_LOG_MENU has a tool bar but no keys.
inline QList<fw::AccelDef> accelerators(unsigned id) {
    switch (id) {
        case IDR_MAINFRAME:
            // Ctrl+S and Ctrl+F4 have no item in mainMenu(); the save and close items that show
            // them are in the form and report menus.
            return {
                {QStringLiteral("Ctrl+N"), ID_FILE_NEW},
                {QStringLiteral("Ctrl+O"), ID_FILE_OPEN},
                {QStringLiteral("Ctrl+S"), ID_FILE_SAVE},
                {QStringLiteral("Ctrl+P"), ID_FILE_PRINT},
                {QStringLiteral("Ctrl+F4"), ID_FILE_CLOSE},
                {QStringLiteral("Alt+1"), ID_KQ_LOGIN},
                {QStringLiteral("Alt+2"), ID_KQ_TEMPLATE_BOX},
                {QStringLiteral("Alt+3"), ID_KQ_OUT_BOX},
                {QStringLiteral("F1"), ID_HELP_FINDER},
                {QStringLiteral("F12"), ID_KQ_CALCULATOR},
            };
        case IDR_LEDGER_MENU:
            // Ctrl+F2 sends the same id as 产生最大凭证号 in ledgerMenu(). The other four ids are in none
            // of the menu tables above, so dropping one of those keys leaves its command without
            // an entry in this header.
            return {
                {QStringLiteral("F2"), ID_ZW_KEY_F2},
                {QStringLiteral("Ctrl+F2"), ID_ZW_LARGEST_NUMBER},
                {QStringLiteral("Ctrl+PgUp"), ID_KQ_GO_BACK},
                {QStringLiteral("Ctrl+PgDown"), ID_KQ_GO_FORWARD},
                {QStringLiteral("F11"), ID_ZW_REVIEW_TOGGLE},
            };
        case IDR_REPORT:
            // Undo has two keys with one id, and the menu label shows only Ctrl+Z. Ctrl+S, Ctrl+P,
            // F1 and F12 repeat the IDR_MAINFRAME entries with the same ids, so they mean the same
            // under either table. F3 opens the 子表 editing state here, while the list and form
            // menus show it for 查找下一个.
            return {
                {QStringLiteral("Ctrl+S"), ID_FILE_SAVE},
                {QStringLiteral("Ctrl+Z"), ID_EDIT_UNDO},
                {QStringLiteral("Alt+Backspace"), ID_EDIT_UNDO},
                {QStringLiteral("Ctrl+Y"), ID_EDIT_REDO},
                {QStringLiteral("F2"), ID_BB_EDIT_MOTHER},
                {QStringLiteral("F3"), ID_BB_EDIT_SUBTABLE},
                {QStringLiteral("F4"), ID_BB_EDIT_FETCH},
                {QStringLiteral("F5"), ID_BB_CALCULATE},
                {QStringLiteral("F7"), ID_BB_AUDIT},
                {QStringLiteral("F8"), ID_BB_SUMMARISE},
                {QStringLiteral("F12"), ID_KQ_CALCULATOR},
                {QStringLiteral("F1"), ID_HELP_FINDER},
                {QStringLiteral("Ctrl+P"), ID_FILE_PRINT},
            };
        default:
            return {};
    }
}

}  // namespace res
