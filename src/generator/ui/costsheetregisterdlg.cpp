/*
 * Lists the months that have cost sheets in the related database, deletes one on request and lets
 * OK choose one. The list holds the state of both classes: the dialog's constructor hands it the
 * month, caption, icon and database, and month() reads the chosen month back from it. OnInitDialog
 * makes the columns before the first FillList, and a deletion fills the list again. A row keeps no
 * month of its own, so MonthOf takes it from the text of the first column. Deleting and choosing
 * both need exactly one selected row.
 */
#include "generator/ui/costsheetregisterdlg.h"

#include <QMenu>
#include <QVBoxLayout>

#include "generator/costsheet.h"
#include "generator/ui/directorymenu.h"
#include "platform/db/dberror.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "ui/kqtreectrl.h"

namespace {

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

QString CurrentOperatorNo() {
    OperatorHost* host = RunningOperator();
    return host ? host->GetOperatorEnvironment().GetOperatorNo() : QString();
}

}  // namespace

CCostSheetList::CCostSheetList(CCostSheetRegisterDlg* dialog)
    : CKqListCtrl(dialog), m_pDialog(dialog) {}

// The list is cleared before the read, so a failed read leaves it empty and the error goes to the
// caller; OnInitDialog and OnDeleteItem both catch it.
void CCostSheetList::FillList() {
    clear();
    int selected = -1;
    for (const CCostSheetListRow& sheet : ReadCostSheets(*m_pRelated)) {
        const int row = AddItem(QStringList{sheet.MonthText(), sheet.operatorNo} + sheet.slots, 0);
        // The first row with the wanted month wins; if no row has it, selected stays -1 and row 0
        // is taken below.
        if (sheet.month == m_nMonth && selected < 0) selected = row;
    }
    if (topLevelItemCount() == 0) return;
    QTreeWidgetItem* item = topLevelItem(selected < 0 ? 0 : selected);
    clearSelection();
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

int CCostSheetList::MonthOf(int row) const {
    // Two GBK bytes are enough for a month: a cell starting with "12" gives 12, and one starting
    // with "3 " gives 3 after the trim. Text that is no number gives 0.
    return fw::gbk::leftBytes(CellText(row, 0), 2).trimmed().toInt();
}

void CCostSheetList::PrepareContextMenu(QMenu* popup) {
    RemoveCommands(popup, {res::ID_EDIT_COPY, res::ID_KQ_NEW, res::ID_KQ_MODIFY});
}

// Without exactly one selected row the answer is false and reason stays untouched, so OnDeleteItem
// then shows nothing. A database error becomes a refusal with its text, so callers need no catch
// of their own.
bool CCostSheetList::MayDelete(QString& reason) {
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.size() != 1) return false;
    try {
        return CanDeleteCostMonth(MonthOf(rows.first()), reason, true, CurrentOperatorNo(),
                                  *m_pRelated);
    } catch (const fw::DbError& e) {
        reason = e.text();
        return false;
    }
}

bool CCostSheetList::IsCommandAllowed(fw::CommandId id) {
    if (id != res::ID_KQ_DELETE) return true;
    QString reason;
    return MayDelete(reason);
}

void CCostSheetList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(m_nIcon);
}

QString CCostSheetList::GetListName() {
    return m_pRelated ? m_pRelated->path() : QString();
}

void CCostSheetList::OnOpenItem() {
    m_pDialog->pressOk();
}

void CCostSheetList::OnDeleteItem() {
    QString reason;
    if (!MayDelete(reason)) {
        // The command is greyed; the Delete key still comes here.
        if (!reason.isEmpty()) fw::messageBox(reason, QString(), fw::MsgIcon::Warning);
        return;
    }
    QList<int> rows;
    GetSelectedItems(rows);
    try {
        DeleteCostMonth(MonthOf(rows.first()), *m_pRelated);
        // FillList reads the database too and may throw, so it belongs inside the try.
        FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

CCostSheetRegisterDlg::CCostSheetRegisterDlg(int month, const QString& caption, unsigned icon,
                                             fw::Database* related, QWidget* parent)
    : CKqDlg(kTemplateId, parent), m_list(new CCostSheetList(this)) {
    setWindowTitle(QStringLiteral("出库存货成本计算单"));
    m_list->m_nMonth = month;
    m_list->m_strCaption = caption;
    m_list->m_nIcon = icon;
    m_list->m_pRelated = related;
    setControlId(m_list, kListId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    AddOkCancelRow(layout, QStringLiteral("打开(&S)"), QStringLiteral("关闭(&X)"));
    m_bEnterToNext = false;
    resize(820, 360);
}

CCostSheetRegisterDlg::~CCostSheetRegisterDlg() = default;

bool CCostSheetRegisterDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    setWindowTitle(m_list->m_strCaption);
    m_list->Initialize();
    // Several rows can be selected at once, which is why MayDelete and CheckAndSave count them.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_list->InsertColumns({80, 100, 150, 150, 150, 150},
                          {QStringLiteral("月份"), QStringLiteral("操作员"),
                           QStringLiteral("销售成本凭证"), QStringLiteral("内部调拨凭证"),
                           QStringLiteral("领用存货成本凭证"), QStringLiteral("移库存货成本凭证")});
    try {
        m_list->FillList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_list->setFocus();
    return false;
}

bool CCostSheetRegisterDlg::CheckAndSave() {
    QList<int> rows;
    m_list->GetSelectedItems(rows);
    if (rows.size() != 1) return false;
    const int row = rows.first();
    // Columns 0 and 1 are month and operator, so the slots of kinds 1 to 4 stand in columns 2 to
    // 5: kind 3 tests column 4. With kind 0 no slot is tested.
    if (m_nKind >= 1 && m_nKind <= 4 && !m_list->CellText(row, m_nKind + 1).trimmed().isEmpty())
        return false;
    // The month is stored only on acceptance; until then month() gives the one the dialog was
    // opened on.
    m_list->m_nMonth = m_list->MonthOf(row);
    return true;
}
