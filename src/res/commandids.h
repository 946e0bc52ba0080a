#pragma once

// Command ids of the system: menus, tool bars, keys and dialog buttons send
// them (src/platform/commands.h). Each feature adds its own ids here.
namespace res {

enum CommandIds : unsigned {
    // Dialog buttons and keys.
    ID_DLG_OK = 1,
    ID_DLG_CANCEL = 2,
    ID_DLG_ENTER = 3,  // Enter in a dialog with no default button

    // Common commands of the system's windows.
    ID_KQ_CALCULATOR = 43002,
    ID_KQ_NEW = 43004,
    ID_KQ_OPEN = 43005,
    ID_KQ_MODIFY = 43006,
    ID_KQ_DELETE = 43007,
    ID_KQ_VIEW_LARGEICON = 43008,
    ID_KQ_VIEW_SMALLICON = 43009,
    ID_KQ_VIEW_LIST = 43010,
    ID_KQ_VIEW_DETAILS = 43011,
    ID_KQ_CHANGE_BACKGROUND = 43022,
    ID_KQ_INVERT_SELECTION = 43025,
    ID_KQ_GO_BACK = 43012,      // a list's level up
    ID_KQ_GO_FORWARD = 43013,   // a list's level down
    ID_KQ_PROPERTIES = 43500,   // a list's 属性
    ID_KQ_OPEN_CHOOSE = 43523,  // a list's 打开 that chooses the selected rows and closes
    ID_KQ_NEW_MEMBER = 44218,   // a directory's 增存货 / 增客户 beside 增类组
    ID_KQ_OPEN_ALL = 44231,     // a directory's 打开全部: every item of the kind
    // The related book's registers: receipt and voucher state filters.
    ID_REG_CONFIRM_RECEIPT = 44221,    // 收发手续的确认与取消
    ID_REG_SHOW_CONFIRMED = 44223,     // 显示已办理收发手续的单据
    ID_REG_SHOW_UNCONFIRMED = 44224,   // 显示未办理收发手续的单据
    ID_REG_SHOW_WITH_VOUCHER = 44226,  // 显示已作会计凭证的单据
    ID_REG_SHOW_NO_VOUCHER = 44228,    // 显示未作会计凭证的单据
    ID_REG_SHOW_SAME_VOUCHER = 44233,  // 显示与选项有相同会计证号的单据

    // The main menu's commands of the application and the main frame.
    ID_KQ_LOGIN = 43100,  // 操作环境注册
    ID_KQ_TEMPLATE_BOX = 43101,
    ID_KQ_OUT_BOX = 43102,
    ID_KQ_OPERATORS = 43104,
    ID_KQ_PASSWORD = 43105,
    ID_KQ_NEW_YEAR_FILE = 43107,
    ID_KQ_YEAR_FILE_INFO = 43108,
    ID_KQ_YEAR_END = 43109,
    ID_KQ_BUSINESS_MONTH = 43110,
    ID_ZW_LOOK_UP_LEDGER = 43111,  // 查分类账
    ID_KQ_REFRESH = 43112,         // a list's 刷新
    ID_KQ_COMPACT_DATA = 43113,
    ID_KQ_COMPACT_LOG = 43114,
    ID_KQ_VIEW_LOG = 43115,
    ID_KQ_TOGGLE_RIGHTS = 43116,  // the rights list's 收授操作权
    ID_KQ_BACKUP = 43117,
    ID_KQ_RESTORE = 43118,
    ID_KQ_VIEW_TOOLBAR = 43120,
    ID_KQ_VIEW_STATUSBAR = 43121,
    ID_KQ_RENAME_MODULE = 43122,  // the template box's 修改模块标签标题
    ID_KQ_DATA_CHECK = 43123,
    ID_KQ_SPECIAL_PRINT = 43124,
    ID_KQ_SQL = 43130,
    ID_KQ_IMPORT_TEXT = 43131,
    ID_KQ_EXPORT_TEXT = 43132,
    ID_KQ_VARIABLES = 43119,         // the ledger's entry-template variables
    ID_KQ_TAKE_DEFAULTS = 43204,     // a variable table's 取默认值
    ID_KQ_PRINT_CHART = 43019,       // the print fields' 打印坐标图
    ID_KQ_RESTORE_DEFAULTS = 43203,  // the print fields' 恢复默认值

    // The ledger's settings commands that the application answers.
    // The voucher view's own commands.
    ID_ZW_OPEN_ACCOUNT_BOOK = 43111,  // 查分类账 of the current line's account
    ID_ZW_KEY_F2 = 43201,             // numbering on the number cell, else the accounts
    ID_ZW_LARGEST_NUMBER = 43202,
    ID_ZW_FREE_NUMBER = 43704,
    ID_ZW_REVIEW_TOGGLE = 43705,  // F11: review or cancel the review
    ID_ZW_TRANSFER_EXCHANGE = 43706,
    ID_ZW_VOUCHER_GENERATOR = 43710,
    ID_ZW_PRINT_SEVERAL = 43711,
    ID_ZW_FORM_PRINT_SEVERAL = 43712,
    ID_ZW_CURRENCIES = 43501,
    ID_ZW_ACCOUNTS = 43502,
    ID_ZW_OPENING_BALANCES = 43503,
    ID_ZW_VOUCHER_CLASSES = 43504,
    ID_ZW_ENTRY_TEMPLATES = 43505,
    ID_ZW_CLOSE_MONTH = 43506,
    ID_ZW_REVIEW_VOUCHERS = 43701,  // the voucher list's 复核登账
    ID_ZW_CANCEL_REVIEW = 43702,    // the voucher list's 取消复核
    ID_ZW_BROWSE_VOUCHERS = 43707,  // the voucher list's 逐张浏览
    ID_ZW_GENERATOR_SOURCES = 43708,
    ID_ZW_GENERATOR_LINKS = 43709,
    ID_ZW_GENERATOR_SELECT = 40010,
    ID_ZW_SWITCH_PANE = 43713,  // the asset card window: the other pane
    ID_ZW_DEPRECIATION = 43714,
    ID_ZW_ENTRY_TYPES = 43715,
    ID_ZW_CHECK_VOUCHERS = 43716,  // the entry-type list's 检测凭证
    ID_ZW_CHECK_OVERLAP = 43717,   // the entry-type list's 唯一性检测

    // The account books' and the balance table's commands.
    ID_ZW_VIEW_VOUCHER = 43111,              // a book's 查凭证
    ID_ZW_OUTPUT_AUTO = 43509,               // 自动选择输出方式
    ID_ZW_OUTPUT_DETAIL = 43510,             // 输出明细记录
    ID_ZW_OUTPUT_MONTHLY = 43511,            // 输出汇总记录
    ID_ZW_INCLUDE_RECORDS = 43512,           // 包含未核凭证, 含对方账户账簿记录
    ID_ZW_OWN_RECORDS = 43513,               // 含本账户账簿记录
    ID_ZW_NEXT_LEVEL = 43515,                // 下级同级账户
    ID_ZW_ALL_LEVELS = 43516,                // 所有下级账户
    ID_ZW_DROP_LEVEL_BALANCES = 43517,       // 去掉余额平的账户
    ID_ZW_DROP_NO_MOVEMENT = 43518,          // 去掉零发生额的账户
    ID_ZW_POST_INTEREST = 43519,             // the interest table's 记账 (second book)
    ID_ZW_PRINT_SEVERAL_BOOKS = 43521,       // 打印多个账户账页
    ID_ZW_FORM_PRINT_SEVERAL_BOOKS = 43522,  // 套打多个账户账页

    // Commands of form documents.
    ID_KQ_DOC_PROPERTIES = 43405,      // 文档属性
    ID_KQ_SAVE_AS_TEXT = 43409,        // 保存为文本文档
    ID_KQ_FORM_PRINT = 43400,          // 套打: print onto a pre-printed form
    ID_KQ_PASTE_MANY = 43401,          // 在多个单元格内粘贴
    ID_KQ_PASTE_COLUMN = 43402,        // 将此单元格内容在整栏粘贴
    ID_KQ_INSERT_ROW_AT = 43403,       // 在当前行处加一空行
    ID_KQ_INSERT_ROW_AFTER = 43404,    // 在当前行后加一空行
    ID_KQ_FORM_PRINT_PREVIEW = 43408,  // 套打预览
    ID_KQ_PRINT_ODD_PAGES = 43412,     // 打印奇数页
    ID_KQ_PRINT_EVEN_PAGES = 43413,    // 打印偶数页
    ID_KQ_TAKE_DEFAULTS_FORM = 43406,  // the properties lists' 取默认值
    ID_KQ_ADD_TEMPLATE = 43407,        // 增加文档模板
    ID_KQ_EXPORT_STRUCTURE = 43410,    // 卸出文档结构
    ID_KQ_IMPORT_STRUCTURE = 43411,    // 载入文档结构

    // Commands of report windows.
    ID_BB_SAVE_AS_TEXT = 33358,           // 保存成文本文档
    ID_BB_STORE_IN_DATABASE = 32850,      // 表保存格式：数据库
    ID_BB_EDIT_MOTHER = 43313,            // 母表正文编辑状态
    ID_BB_EDIT_SUBTABLE = 43314,          // 子表正文编辑状态
    ID_BB_EDIT_AUDIT = 43315,             // 审核公式编辑状态
    ID_BB_EDIT_FETCH = 43316,             // 取数公式编辑状态
    ID_BB_STORE_IN_FILE = 43349,          // 表保存格式：文件
    ID_BB_FORMAT_BAR = 43306,             // 对话栏: shows or hides the format tool bar
    ID_BB_FONT = 43301,                   // 字体 ...
    ID_BB_INSERT_ROWCOL = 43302,          // 增加行、栏 ...
    ID_BB_LINES = 43303,                  // 表线、背景色 ...
    ID_BB_LAYOUT = 43304,                 // 单元格版面 ...
    ID_BB_SIZES = 43305,                  // 设置行高、栏宽 ...
    ID_BB_BOLD = 32787,                   // 字体加粗
    ID_BB_ITALIC = 43308,                 // 斜体字
    ID_BB_UNDERLINE = 43309,              // 加下划线
    ID_BB_ALIGN_LEFT = 43310,             // 居左
    ID_BB_ALIGN_CENTRE = 43311,           // 居中
    ID_BB_ALIGN_RIGHT = 43312,            // 居右
    ID_BB_DELETE_ROWCOL = 43317,          // 删除行、栏 ...
    ID_BB_NUMBER_FORMAT = 43318,          // 单元格数值格式...
    ID_BB_CALCULATE = 43319,              // 报表计算(&R)... F5
    ID_BB_AUDIT = 43320,                  // 报表审核(&S)... F7
    ID_BB_SUMMARISE = 43323,              // 报表汇总(&H)... F8
    ID_BB_PASSWORDS = 43324,              // 报表加密...
    ID_BB_PRINT_BY_ROWS = 43325,          // 逐行打印状态(&H)
    ID_BB_PRINT_BY_COLUMNS = 43326,       // 逐栏打印状态(&L)
    ID_BB_ALIGN_SPREAD = 43327,           // 分散居中
    ID_BB_SPAN_LEFT = 43328,              // 跨栏居左
    ID_BB_SPAN_CENTRE = 43329,            // 跨栏居中
    ID_BB_SPAN_RIGHT = 43330,             // 跨栏居右
    ID_BB_SPAN_SPREAD = 43331,            // 跨栏分散居中
    ID_BB_ROWS_TOP = 43332,               // 跨行靠上
    ID_BB_ROWS_BOTTOM = 43333,            // 跨行靠下
    ID_BB_VERTICAL_CENTRE = 43334,        // 垂直居中
    ID_BB_ROWS_CENTRE = 43335,            // 跨行居中
    ID_BB_FRAME_THICK_GRID_THIN = 43336,  // 框粗网细
    ID_BB_FRAME_THICK_NO_GRID = 43337,    // 框粗网无
    ID_BB_FRAME_GRID_THIN = 43338,        // 框网皆细
    ID_BB_FRAME_THICK = 43339,            // 框粗
    ID_BB_FRAME_THIN = 43340,             // 框细
    ID_BB_GRID_THICK = 43341,             // 网粗
    ID_BB_GRID_THIN = 43342,              // 网细
    ID_BB_GRID_NONE = 43343,              // 去掉网格线
    ID_BB_LINES_NONE = 33354,             // 去掉边框线

    // Standard commands.
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PAGE_SETUP = 57605,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPEAT = 57640,  // find next
    ID_EDIT_REPLACE = 57641,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57670,      // the help file's contents
    ID_VIEW_TOOLBAR = 59392,     // a document window's own tool bar
    ID_VIEW_STATUS_BAR = 59393,  // a document window's own status bar
};

// Menu resources.
enum MenuIds : unsigned {
    IDR_MAINFRAME = 128,
    IDR_LIST_POPUP = 300,    // 列表框右键菜单
    IDR_DIALOG_POPUP = 301,  // 对话框右键菜单
    IDR_TREE_POPUP = 302,    // 树视右键菜单
    IDR_REPORT = 304,        // report windows
    IDR_REPORT_POPUP = 305,  // the report sheet's context menu
    IDR_GRID_POPUP = 306,    // the grid views' context menu
    IDR_FORM_MENU = 307,     // the shared menus of form documents: 文件, 编辑, 窗口
    IDR_LOG_MENU = 308,      // the operation log's template menu ("空菜单")
    IDR_LEDGER_MENU = 309,   // the ledger's 设置 menu
};

// The icon of every dialog and window of the system.
inline constexpr unsigned IDI_APPLICATION_ICON = 128;

}  // namespace res
