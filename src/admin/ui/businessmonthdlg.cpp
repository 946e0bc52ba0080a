/*
 * Shows the business calendar of one year as a list and lets the user change one period at a time
 * in the field below it. List and dialog share one calendar object, and row n of the list is entry
 * n of its rows, so the list must keep their order. A change runs from OnConfirm through the list
 * to the calendar, which calls back into the dialog's SaveCalendarValue to write the database; the
 * list shows the new value once that has succeeded.
 */
#include "admin/ui/businessmonthdlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

constexpr unsigned kCalendarIcon = 609;

}  // namespace

// --- the list

CCalendarListCtrl::CCalendarListCtrl(CBusinessMonthDlg& dialog, CBusinessCalendar& calendar,
                                     QWidget* parent)
    : CKqListCtrl(parent), m_dialog(dialog), m_calendar(calendar) {}

// Rebuilds the list from the rows in memory without reading the database, so the calendar must
// have been loaded or given its defaults before.
void CCalendarListCtrl::Fill() {
    clear();
    for (const CKqPeriod& row : m_calendar.Rows()) AddItem({row.m_strName, row.m_strValue}, 0);
}

bool CCalendarListCtrl::SetPeriodValue(int row, const QString& value) {
    // The calendar gets the writing as a function and so needs no dialog of its own. When it
    // returns false, the row keeps its old text.
    const bool written =
        m_calendar.SetPeriodValue(row, value, [this](int n, const QString& v, const QString& old) {
            return m_dialog.SaveCalendarValue(n, v, old);
        });
    if (written) topLevelItem(row)->setText(1, value);
    return written;
}

// Periods can be changed but not added, deleted or copied. Open is taken off the menu only:
// OnOpenItem still starts the editing if the command comes another way.
void CCalendarListCtrl::PrepareContextMenu(QMenu* popup) {
    RemoveCommands(popup, {res::ID_KQ_OPEN, res::ID_KQ_NEW, res::ID_KQ_DELETE, res::ID_EDIT_COPY,
                           res::ID_EDIT_CUT, res::ID_EDIT_PASTE});
    RemoveSeparatorAfter(popup, res::ID_KQ_MODIFY);
}

bool CCalendarListCtrl::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
            // The field below the list holds one value, so exactly one row must be selected.
            return selectedItems().size() == 1;
        default:
            return true;
    }
}

void CCalendarListCtrl::GetIcons(QList<QIcon>& icons) {
    icons.append(CKqTreeCtrl::ResourceIcon(kCalendarIcon));
}

QString CCalendarListCtrl::GetListName() {
    return m_dialog.calendarDatabasePath();
}

void CCalendarListCtrl::OnOpenItem() {
    m_dialog.StartEditing();
}

void CCalendarListCtrl::OnModifyItem() {
    m_dialog.StartEditing();
}

// --- the dialog

CBusinessMonthDlg::CBusinessMonthDlg(fw::Database* db, int year, const QList<CKqDataType*>& modules,
                                     QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_db(db),
      m_modules(modules),
      m_calendar(db, year),
      m_list(new CCalendarListCtrl(*this, m_calendar, this)),
      m_value(new CKqEdit(this)),
      m_name(new QLabel(this)),
      m_confirm(new QPushButton(QStringLiteral("&S.确认"), this)) {
    m_bEnterToNext = false;
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_list, 0, 0, 1, 3);
    layout->addWidget(m_name, 1, 0);
    layout->addWidget(m_value, 1, 1);
    layout->addWidget(m_confirm, 1, 2);
    m_value->setMaxLength(8);
    m_list->setMinimumSize(280, 300);
    setControlId(m_list, kListId);
    setControlId(m_value, kValueId);
    setControlId(m_name, kNameId);
    setControlId(m_confirm, kConfirmId);
    connect(m_confirm, &QPushButton::clicked, this, &CBusinessMonthDlg::OnConfirm);
    // textEdited reports the user's typing but not setText, so showing another row does not enable
    // the button.
    connect(m_value, &QLineEdit::textEdited, this, [this] { m_confirm->setEnabled(true); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            &CBusinessMonthDlg::OnSelectionChanged);
}

QString CBusinessMonthDlg::calendarDatabasePath() const {
    return m_db ? m_db->path() : QString();
}

bool CBusinessMonthDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("设置") + m_titleWord + QStringLiteral("月"));
    // -1 stands for no row; StartEditing does nothing until a selection has set a row.
    m_selected = -1;
    SetEditing(false);
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_list->InsertColumns({150, 100},
                          {m_titleWord + QStringLiteral("月"), QStringLiteral(" 年 月日")});
    m_list->Initialize();
    try {
        const int rows = m_calendar.Load();
        // No rows at all: the defaults are written without a question. With 1 to 12 rows the user
        // is asked, and a No keeps the rows as they are. From 13 rows on they are taken as loaded.
        if (rows == 0 || (rows < 13 && fw::askYesNo(QStringLiteral(
                                           "警告：\n\n\t月份参数已被破坏，是否恢复默认值?"))))
            m_calendar.WriteDefault();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    m_list->Fill();
    if (QTreeWidgetItem* first = m_list->topLevelItem(0)) {
        m_list->scrollToItem(first);
        // Selecting the row runs OnSelectionChanged, which fills the name and the field.
        m_list->setCurrentItem(first);
        first->setSelected(true);
        m_list->setFocus();
    }
    return false;
}

void CBusinessMonthDlg::OnSelectionChanged() {
    QList<int> rows;
    m_list->GetSelectedItems(rows);
    // Clearing the list or the selection leaves the last period in the field and in m_selected.
    if (rows.isEmpty()) return;
    const int row = rows.first();
    const CKqPeriod& period = m_calendar.Rows().at(row);
    m_name->setText(period.m_strName);
    m_value->setText(period.m_strValue);
    m_selected = row;
    // Moving to another row ends the editing; text typed but not confirmed has just been replaced.
    if (m_value->isEnabled()) SetEditing(false);
}

void CBusinessMonthDlg::SetEditing(bool on) {
    m_value->setEnabled(on);
    // Disabled whichever way the field is switched: it takes typing to enable it.
    m_confirm->setEnabled(false);
}

void CBusinessMonthDlg::StartEditing() {
    if (m_selected < 0) return;
    m_value->setEnabled(true);
    m_value->setFocus();
    // Selects positions 6 and 7, the last two of the eight characters the field takes, so that
    // typing replaces just these.
    m_value->setSelection(6, 2);
}

void CBusinessMonthDlg::OnConfirm() {
    // If the value is not written, the field stays open with the typed text for another try.
    if (m_list->SetPeriodValue(m_selected, m_value->text())) SetEditing(false);
}

bool CBusinessMonthDlg::SaveCalendarValue(int number, const QString& value, const QString& old) {
    try {
        return CBusinessCalendar::Save(m_db, m_modules, number, value, old);
    } catch (const fw::DbError& e) {
        // Turned into a message and false here, so that no database error passes through the
        // calendar and the list that called.
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
}
