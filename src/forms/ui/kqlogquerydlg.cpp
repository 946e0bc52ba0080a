/*
 * Lets the user narrow the work periods of the log by date, computer, operator and category, then
 * open one or delete several. The filter inside the list control is the one shared state: the
 * constructor fills it, OnChosen changes it and Refresh queries with it. The combo boxes only
 * mirror it, so a change goes to the filter first, then to the dependent boxes (days, categories),
 * which may blank a part of the filter, and last to the list. CheckAndSave takes the number of the
 * one selected period as the result.
 */
#include "forms/ui/kqlogquerydlg.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "forms/ui/kqlogdoc.h"
#include "platform/db/dberror.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"

namespace {

void ShowError(const fw::DbError& error) {
    fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
}

// 0 without a host; otherwise the period that DeleteTasks is told to spare.
int CurrentTaskNumber() {
    CKqLogHost* host = KqLogHost();
    return host ? host->GetCurrentLogTask().nTask : 0;
}

}  // namespace

// Several rows may be selected for deletion, though opening takes exactly one.
CKqLogTaskList::CKqLogTaskList(QWidget* parent) : CKqListCtrl(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The selection is remembered as period numbers, because clear() destroys the items themselves.
// Clearing comes before the database test, so the list is empty when the log is switched off.
void CKqLogTaskList::Refresh() {
    QStringList selected;
    for (QTreeWidgetItem* item : selectedItems()) selected << item->text(0);
    clear();
    fw::Database* db = CKqLogDoc::LogDatabase();
    if (!db) return;
    try {
        for (const CKqLogTask& task : CKqLogQuery::ListTasks(m_filter, db))
            AddItem(CKqLogQuery::TaskTexts(task), 0);
    } catch (const fw::DbError& error) {
        ShowError(error);
    }
    SelectItems(selected);
    setFocus();
}

// Goes through the dialog's OK, so opening from the list and the open button end the same way.
// Does nothing when the owner is not this dialog.
void CKqLogTaskList::OnOpenItem() {
    if (auto* dialog = dynamic_cast<CKqLogQueryDlg*>(m_pOwner)) dialog->pressOk();
}

// Selection, right and consent are checked in this order, with No as the default answer, before
// the database is fetched and anything is deleted.
void CKqLogTaskList::OnDeleteItem() {
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.isEmpty()) return;
    if (!CKqLogQuery::MayDelete()) {
        fw::messageBox(QStringLiteral("只有系统管理员才能清除操作日志！"), QString(),
                       fw::MsgIcon::Error);
        return;
    }
    if (!fw::askYesNo(QStringLiteral("真的要清除所选任务的操作日志吗？"), QString(),
                      fw::MsgAnswer::No))
        return;
    fw::Database* db = CKqLogDoc::LogDatabase();
    if (!db) return;
    // Period numbers are copied out of the items now, since Refresh destroys the items later.
    QVector<int> tasks;
    for (int row : rows) tasks << topLevelItem(row)->text(0).toInt();
    const int current = CurrentTaskNumber();
    CKqLogQuery::Deletion deletion;
    try {
        deletion = CKqLogQuery::DeleteTasks(tasks, current, db);
    } catch (const fw::DbError& error) {
        ShowError(error);
    }
    // The current period can be refused while others are deleted: with 3, 5 and 7 chosen and 7
    // current, the message appears and 3 and 5 may still go. The selection set here lasts only if
    // nothing was deleted, as the steps below replace it.
    if (deletion.currentKept) {
        fw::messageBox(QStringLiteral("不能删除当前任务！"), QString(), fw::MsgIcon::None);
        SelectItems({QString::number(current)});
    }
    if (deletion.deleted.isEmpty()) return;
    Refresh();
    // Refresh selects the former numbers again, which can include the spared current period; that
    // is undone so that one row ends up selected.
    clearSelection();
    // Selects the row that moved into the first deleted place, or the last row if the end was cut
    // off: with rows 4 and 5 of six deleted, four remain and min(4, 3) gives row 3. An empty list
    // gives -1 and selects nothing.
    const int first = std::min(rows.first(), topLevelItemCount() - 1);
    if (first >= 0) {
        QTreeWidgetItem* item = topLevelItem(first);
        item->setSelected(true);
        setCurrentItem(item);
        scrollToItem(item);
    }
}

void CKqLogTaskList::PrepareContextMenu(QMenu* popup) {
    // actions() returns a list of its own, so removing actions from the menu does not disturb the
    // loop.
    for (QAction* action : popup->actions()) {
        switch (fw::commandIdOf(action)) {
            case res::ID_KQ_NEW:
            case res::ID_KQ_MODIFY:
            case res::ID_EDIT_CUT:
            case res::ID_EDIT_COPY:
            case res::ID_EDIT_PASTE:
                popup->removeAction(action);
                break;
            default:
                break;
        }
    }
}

// Opening follows the same rule as CheckAndSave, exactly one row; deleting takes one or more.
bool CKqLogTaskList::IsCommandAllowed(fw::CommandId id) {
    if (id == res::ID_KQ_OPEN) return selectedItems().size() == 1;
    if (id == res::ID_KQ_DELETE) return !selectedItems().isEmpty();
    return true;
}

// Only builds the controls and sets the filter; the boxes and the list are filled in OnInitDialog.
CKqLogQueryDlg::CKqLogQueryDlg(const CKqLogTask& task, const QString& date, const QString& computer,
                               const QString& op, const QString& category, QWidget* parent)
    : CKqDlg(IDD, parent), m_nPreset(task.nTask) {
    setWindowTitle(QStringLiteral("操作日志"));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    const struct {
        int id;
        const char* label;
        int row, column;
    } boxes[] = {
        {IDC_YEAR, "年", 0, 0},
        {IDC_MONTH, "月", 0, 2},
        {IDC_DAY, "日", 0, 4},
        {IDC_COMPUTER, "机器名:", 1, 0},
        {IDC_OPERATOR, "操 作 员：", 1, 2},
        {IDC_MODULE, "软件模块：", 2, 0},
        {IDC_CATEGORY, "操作模块：", 2, 2},
    };
    // Each label takes the given grid column and its box the next one, which is why the table's
    // columns go 0, 2, 4.
    for (const auto& b : boxes) {
        auto* box = new QComboBox(this);
        setControlId(box, b.id);
        filters->addWidget(new QLabel(QString::fromUtf8(b.label), this), b.row, b.column);
        filters->addWidget(box, b.row, b.column + 1);
        // activated comes from the user's choice only, so the boxes set by code do not call
        // OnChosen. It also comes when the same entry is chosen again, hence the comparisons
        // there. The id is copied because the table is gone after the constructor.
        connect(box, &QComboBox::activated, this,
                [this, id = b.id](int index) { OnChosen(id, index); });
    }
    layout->addLayout(filters);
    m_list = new CKqLogTaskList(this);
    m_list->m_pOwner = this;
    setControlId(m_list, IDC_TASKS);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("打开(&S)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    setControlId(open, fw::IDOK);
    setControlId(close, fw::IDCANCEL);
    buttons->addStretch(1);
    buttons->addWidget(open);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(640, 420);

    m_list->m_filter.date = date;
    m_list->m_filter.computer = computer;
    m_list->m_filter.op = op;
    m_list->m_filter.category = category;
    // The module is the category's leading number without its last two digits: a category starting
    // with "1203 " gives 12, an empty one 0.
    m_list->m_filter.module = category.section(u' ', 0, 0).toInt() / 100;
}

QComboBox* CKqLogQueryDlg::combo(int id) const {
    return qobject_cast<QComboBox*>(control(id));
}

// A text that is not in the box gives -1 from findText and so selects the first entry. Only the
// box moves; the filter is not touched.
void CKqLogQueryDlg::Select(QComboBox* box, const QString& text) {
    box->setCurrentIndex(std::max(0, box->findText(text)));
}

bool CKqLogQueryDlg::OnInitDialog() {
    m_list->Initialize();
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_list->InsertColumns({50, 170, 160, 150},
                          {QStringLiteral("任务号"), QStringLiteral("开始时间"),
                           QStringLiteral("机器名"), QStringLiteral("用户名")});
    m_list->Refresh();
    // Comes after Refresh, since the row to select has to exist first.
    m_list->SelectItems({QString::number(m_nPreset)});

    CKqLogFilter& filter = m_list->m_filter;
    const int year = fw::clock::now().date().year();
    QComboBox* years = combo(IDC_YEAR);
    // Thirty years, from twenty back to nine ahead: 2004 to 2033 when the clock says 2024.
    for (int y = year - 20; y <= year + 9; ++y) years->addItem(QString::number(y));
    Select(years, filter.date.left(4));
    QComboBox* months = combo(IDC_MONTH);
    // Two digits with a leading zero, because Select compares the entry as text with characters 4
    // and 5 of the date.
    for (int m = 1; m <= 12; ++m) months->addItem(QString::asprintf("%02d", m));
    Select(months, filter.date.mid(4, 2));
    FillDays();

    // The empty first entry lets the user clear the filter again; Select also falls back to it for
    // a name the log does not list.
    QStringList computers{QString()};
    QStringList operators{QString()};
    if (fw::Database* db = CKqLogDoc::LogDatabase()) {
        try {
            QStringList found;
            CKqLogTask::ListComputers(found, db);
            computers += found;
            CKqLogTask::ListOperations(found, db);
            operators += found;
        } catch (const fw::DbError& error) {
            ShowError(error);
        }
    }
    combo(IDC_COMPUTER)->addItems(computers);
    Select(combo(IDC_COMPUTER), filter.computer);
    combo(IDC_OPERATOR)->addItems(operators);
    Select(combo(IDC_OPERATOR), filter.op);
    QComboBox* modules = combo(IDC_MODULE);
    modules->addItems(CKqLogQuery::ModuleTexts());
    // Compared by number, as the filter holds no module text.
    for (int i = 0; i < modules->count(); ++i)
        if (modules->itemText(i).section(u' ', 0, 0).toInt() == filter.module)
            modules->setCurrentIndex(i);
    FillCategories();
    return CKqDlg::OnInitDialog();
}

// Refills the days for the filter's year and month; a blank month counts as January. If the chosen
// day does not exist there, it becomes two blanks, which keep the date at eight characters: going
// from "20240331" to February gives "20240231", the last day is 29, and the date ends as "202402
// ".
void CKqLogQueryDlg::FillDays() {
    CKqLogFilter& filter = m_list->m_filter;
    const int year = filter.date.left(4).toInt();
    const int month = filter.date.mid(4, 2).toInt();
    const int last = QDate(year, std::clamp(month, 1, 12), 1).daysInMonth();
    QComboBox* days = combo(IDC_DAY);
    days->clear();
    days->addItem(QString());
    for (int d = 1; d <= last; ++d) days->addItem(QString::asprintf("%02d", d));
    const QString day = filter.Day();
    // Comparing as text works because both sides have two digits.
    if (!day.isEmpty() && day > QString::asprintf("%02d", last))
        filter.date = filter.date.left(6) + QStringLiteral("  ");
    Select(days, filter.Day());
}

void CKqLogQueryDlg::FillCategories() {
    CKqLogFilter& filter = m_list->m_filter;
    QComboBox* categories = combo(IDC_CATEGORY);
    categories->clear();
    categories->addItem(QString());
    categories->addItems(CKqLogQuery::CategoryTexts(filter.module));
    // A category of another module is dropped from the filter: one starting with "1203 " stays
    // under module 12 and is cleared under 11.
    if (!filter.category.isEmpty() &&
        filter.category.section(u' ', 0, 0).toInt() / 100 != filter.module)
        filter.category.clear();
    Select(categories, filter.category);
}

// Writes the choice into its part of the filter and queries again only if something changed, since
// every Refresh reads the database.
void CKqLogQueryDlg::OnChosen(int id, int index) {
    QComboBox* box = combo(id);
    if (!box || index < 0 || index >= box->count()) return;
    box->setCurrentIndex(index);
    const QString text = box->itemText(index);
    CKqLogFilter& filter = m_list->m_filter;
    const QString before = filter.date;
    switch (id) {
        case IDC_YEAR:
            filter.date = text + filter.date.mid(4);
            break;
        case IDC_MONTH:
            filter.date = filter.date.left(4) + text + filter.date.mid(6);
            break;
        case IDC_DAY:
            // The blank entry is stored as two spaces, not as nothing, so that the date keeps its
            // length.
            filter.date = filter.date.left(6) + (text.isEmpty() ? QStringLiteral("  ") : text);
            break;
        case IDC_COMPUTER:
            if (text == filter.computer) return;
            filter.computer = text;
            break;
        case IDC_OPERATOR:
            if (text == filter.op) return;
            filter.op = text;
            break;
        case IDC_CATEGORY:
            if (text == filter.category) return;
            filter.category = text;
            break;
        case IDC_MODULE: {
            const int module = text.section(u' ', 0, 0).toInt();
            if (module == filter.module) return;
            filter.module = module;
            // Has to run before the Refresh below, because it may clear the category that the
            // query would use.
            FillCategories();
            break;
        }
        default:
            return;
    }
    // The three date cases edit one string, so they are compared here together; the other cases
    // have already returned if unchanged.
    if ((id == IDC_YEAR || id == IDC_MONTH || id == IDC_DAY) && filter.date == before) return;
    // Before Refresh, as it may blank a day the new month lacks. Choosing a day does not change
    // the list of days.
    if (id == IDC_YEAR || id == IDC_MONTH) FillDays();
    m_list->Refresh();
}

// False with no row or several selected, and m_nChosen then keeps its value.
bool CKqLogQueryDlg::CheckAndSave() {
    m_list->setFocus();
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.size() != 1) return false;
    m_nChosen = int(selected.first()->text(0).toDouble());
    return true;
}
