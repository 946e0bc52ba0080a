/*
 * Shows the voucher summary as a grid with a total row and lets the user move down into
 * sub-accounts and back up. The level lives in the document: the forward and back commands change
 * m_strLevel and then call Recompute, which refills the rows, places the current cell and lays the
 * grid out again. Handlers rely on InRows and CurrentAccount to tell whether the cursor stands on
 * an account. Drawing and notes read the rows and the chosen list from the document, so they
 * follow its latest state.
 */
#include "ledger/ui/dulkpzallview.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <cmath>

#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/ui/kqprinterutil.h"
#include "forms/ui/formdatatype.h"
#include "ledger/accountinfo.h"
#include "ledger/chosenvouchers.h"
#include "ledger/ui/dulkpzalldoc.h"
#include "ledger/zwsubt.h"
#include "platform/print/printdc.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"

namespace {

using kqgrid::kText;

// The ledger's account book and its arguments: all months of the account.
constexpr int kAccountBookKind = 102;

}  // namespace

CDulkpzAllView::CDulkpzAllView(QWidget* parent) : CForthView(parent) {}

// Null when there is no document or it is of another type, so callers test the result before using
// it.
CDulkpzAllDoc* CDulkpzAllView::GetDoc() const {
    return dynamic_cast<CDulkpzAllDoc*>(document());
}

// Gives -1 without a document or when the field has no column, a value that equals no real column
// index in the comparisons below.
int CDulkpzAllView::Column(int field) const {
    const CDulkpzAllDoc* doc = GetDoc();
    return doc ? doc->FindColumnByField(field) : -1;
}

// The row test matters even inside the text region: after Recompute on an empty table the current
// cell is row 0 while the row count is 0, and commands must treat that as no account.
bool CDulkpzAllView::InRows() const {
    const CDulkpzAllDoc* doc = GetDoc();
    return doc && m_cur.region == kText && m_cur.row >= 0 && m_cur.row < doc->GetRowCount();
}

QString CDulkpzAllView::CurrentAccount() const {
    const CDulkpzAllDoc* doc = GetDoc();
    return doc && InRows() ? doc->AccountOf(m_cur.row) : QString();
}

void CDulkpzAllView::InitLayout() {
    // Reserves the line for the totals before the base class works out the layout.
    m_nTotalRows = 1;
    CForthView::InitLayout();
}

void CDulkpzAllView::AddContextMenuItems(QMenu* menu) {
    auto finder = [this]() -> fw::CmdTarget* { return this; };
    // These two existing entries are the anchors for insertion. If one is missing its pointer
    // stays null, and Qt then appends the action at the end of the menu.
    QAction* cut = nullptr;
    QAction* selectAll = nullptr;
    for (QAction* action : menu->actions()) {
        if (fw::commandIdOf(action) == res::ID_EDIT_CUT) cut = action;
        if (fw::commandIdOf(action) == res::ID_EDIT_SELECT_ALL) selectAll = action;
    }
    QMenu items;
    fw::fillMenu(
        &items,
        fw::MenuDef::popup(QString(), {{QStringLiteral("查分类账"), res::ID_ZW_LOOK_UP_LEDGER},
                                       fw::MenuDef::separator(),
                                       {QStringLiteral("按子目汇总"), res::ID_KQ_GO_FORWARD},
                                       {QStringLiteral("后退"), res::ID_KQ_GO_BACK},
                                       fw::MenuDef::separator(),
                                       {QStringLiteral("刷新"), res::ID_KQ_REFRESH}}),
        finder);
    const QList<QAction*> actions = items.actions();
    for (QAction* action : actions) {
        // The actions belong to the local menu, which is destroyed on return. Making the context
        // menu their parent keeps them alive. Inserting each one before the same anchor preserves
        // their order, and the last separator ends up between this group and the cut command,
        // while the refresh entry goes to the select-all command.
        action->setParent(menu);
        if (fw::commandIdOf(action) == res::ID_KQ_REFRESH)
            menu->insertAction(selectAll, action);
        else
            menu->insertAction(cut, action);
    }
}

// --- cells and notes -----------------------------------------------------------------

void CDulkpzAllView::OnCellEntered(int row, int column, const QString& region) {
    CForthView::OnCellEntered(row, column, region);
    const CDulkpzAllDoc* doc = GetDoc();
    // A row at or beyond the row count has no account to describe, and with the output box hidden
    // the lookup would be wasted. Moving through the amount columns leaves the listed details
    // unchanged.
    if (!doc || region != kText || !IsOutputBoxVisible() || row >= doc->GetRowCount()) return;
    if (column != Column(CDulkpzAllDoc::FieldAccount) && column != Column(CDulkpzAllDoc::FieldName))
        return;
    ShowAccountInfo(row, doc->AccountOf(row));
}

void CDulkpzAllView::ShowAccountInfo(int, const QString& code) {
    QListWidget* list = GetOutputListBox();
    const CDulkpzAllDoc* doc = GetDoc();
    if (!list || !doc) return;
    list->clear();
    list->addItems(AccountInfoLines(code, LookUpMainAccount(doc->m_pDB, code)));
}

// The account is looked up again on each call and no result is kept here, so every state update of
// the forward command on a data row costs a lookup.
bool CDulkpzAllView::HasSubAccounts(const QString& code) const {
    const CDulkpzAllDoc* doc = GetDoc();
    return doc && LookUpMainAccount(doc->m_pDB, code).hasSubAccounts;
}

// Notes with other names keep the text they came with. First and last mean the order of the chosen
// list. For an empty list value(0) yields an empty string, but last() may not be called, hence the
// extra test.
void CDulkpzAllView::FillNoteFieldValues(const QString& name, QString& text) {
    const CDulkpzAllDoc* doc = GetDoc();
    if (!doc) return;
    const QStringList entries = SplitChosenVouchers(doc->m_strChosen);
    if (name == QStringLiteral("汇总凭证数"))
        text = QString::number(entries.size());
    else if (name == QStringLiteral("起始凭证号"))
        text = entries.value(0);
    else if (name == QStringLiteral("终止凭证号"))
        text = entries.isEmpty() ? QString() : entries.last();
}

// --- drawing -----------------------------------------------------------------------

bool CDulkpzAllView::DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) {
    CDulkpzAllDoc* doc = GetDoc();
    if (!doc) return false;
    if (region != kText) {
        // Outside the text region a cell is singled out only on paper; on screen the answer is
        // false.
        if (!dc.printing) return false;
        int line = 0, position = 0;
        bool tail = false;
        // The voucher number is a field of the voucher's own form; a
        // definition copied from it keeps the field off paper.
        return doc->FindNoteFieldByText(QStringLiteral("凭证号"), line, position, tail) &&
               line == row && position == column && tail == (region != kqgrid::kHead);
    }
    // The name stands in the account column only while it has no column of its own. It is read
    // from index GetColumnCount(), the hidden cell filled by Compute, and drawn with the account
    // column's alignment.
    if (Column(CDulkpzAllDoc::FieldName) >= 0 || column != Column(CDulkpzAllDoc::FieldAccount))
        return false;
    DrawFieldText(dc, row, column, kText, doc->m_rows.GetAt(row).value(doc->GetColumnCount()),
                  doc->ColumnOf(column).colFormat.align);
    return true;
}

void CDulkpzAllView::DrawTotalRowFrame(CKqGridDC& dc) {
    if (!dc.painter) return;
    DrawFieldText(dc, 0, Column(CDulkpzAllDoc::FieldAccount), kqgrid::kFormFoot,
                  QStringLiteral("合      计"), QStringLiteral("MID"));
    QPainter& painter = *dc.painter;
    painter.save();
    // On paper the line width follows the device resolution and never drops below 1; on screen it
    // is always 1.
    const int width = dc.printing ? std::max(1, GetPixelsPerQuarterMm(painter.device())) : 1;
    painter.setPen(QPen(fw::colorFromRef(m_printFormat.m_nFormLine), width, Qt::SolidLine));
    for (int field :
         {CDulkpzAllDoc::FieldAccount, CDulkpzAllDoc::FieldDebit, CDulkpzAllDoc::FieldCredit})
        DrawTotalColumnBorders(Column(field), dc);
    // Puts back the pen that was in use before, so the frame colour and width don't carry over
    // into later drawing.
    painter.restore();
}

void CDulkpzAllView::SumDebitCredit(const CKqGridDC& dc, double& debit, double& credit) const {
    debit = SumColumn(dc, Column(CDulkpzAllDoc::FieldDebit));
    credit = SumColumn(dc, Column(CDulkpzAllDoc::FieldCredit));
}

QString CDulkpzAllView::DifferenceText(double debit, double credit) {
    // Sums of doubles rarely match to the last bit, so a gap of up to 0.001 counts as balanced.
    // Debit 100.00 against credit 99.99 differs by 0.01 and is shown; a larger credit gives a
    // negative figure.
    if (std::fabs(debit - credit) <= 0.001) return QString();
    return QStringLiteral("借-贷=") + FormatNumber(debit - credit, 0, 2, 2);
}

void CDulkpzAllView::PrintTotals(CKqGridDC& dc) {
    double debit = 0, credit = 0;
    SumDebitCredit(dc, debit, credit);
    const QString difference = DifferenceText(debit, credit);
    // Balanced totals give an empty text, and then nothing is drawn in this cell.
    if (!difference.isEmpty())
        DrawFieldText(dc, 0, Column(CDulkpzAllDoc::FieldName), kqgrid::kFormFoot, difference,
                      QStringLiteral("RIGHT"));
    DrawFieldText(dc, 0, Column(CDulkpzAllDoc::FieldDebit), kqgrid::kFormFoot,
                  FormatNumber(debit, 0, 2, 2), QStringLiteral("RIGHT"));
    DrawFieldText(dc, 0, Column(CDulkpzAllDoc::FieldCredit), kqgrid::kFormFoot,
                  FormatNumber(credit, 0, 2, 2), QStringLiteral("RIGHT"));
}

// --- commands ------------------------------------------------------------------------

void CDulkpzAllView::Recompute(int row, const QString& account) {
    // The row argument is a fallback: if account is given and still present after the computation,
    // its row wins. A negative row with no account leaves the current cell untouched.
    CDulkpzAllDoc* doc = GetDoc();
    if (!doc) return;
    doc->Compute();
    for (int r = 0; !account.isEmpty() && r < doc->GetRowCount(); ++r)
        if (doc->AccountOf(r) == account) row = r;
    if (row >= 0) {
        // The table may have become shorter: row 7 with three rows left becomes row 2, and an
        // empty table gives row 0. The column is kept only if the cursor was already in the text
        // region.
        const int last = std::max(doc->GetRowCount() - 1, 0);
        m_cur = CKqCellRef{std::min(row, last), m_cur.region == kText ? m_cur.column : 0, kText};
    }
    // Layout and current cell are refreshed only now because both depend on the new rows and on
    // m_cur as set above.
    InitLayout();
    RecalcLayout(true);
    RefreshCurrentCell();
    // The listed details described an account of the replaced rows.
    if (QListWidget* list = GetOutputListBox()) list->clear();
}

void CDulkpzAllView::OnGoForward() {
    CDulkpzAllDoc* doc = GetDoc();
    if (!doc || !InRows() || Column(CDulkpzAllDoc::FieldAccount) < 0) return;
    const QString account = CurrentAccount();
    // For an account without sub-accounts the pattern in SumByAccount would match nothing and
    // leave an empty table, so the level stays unchanged.
    if (!HasSubAccounts(account)) return;
    doc->m_strLevel = account;
    Recompute(0);
}

void CDulkpzAllView::OnGoBack() {
    CDulkpzAllDoc* doc = GetDoc();
    if (!doc || doc->m_strLevel.isEmpty()) return;
    const QString previous = doc->m_strLevel;
    // Cutting at the last dash goes up one level: "1002-01" becomes "1002", and "1002", having no
    // dash, becomes the empty first level. The level just left is passed on, so the cursor lands
    // on the account the user came from.
    const qsizetype dash = previous.lastIndexOf(QLatin1Char('-'));
    doc->m_strLevel = dash < 0 ? QString() : previous.left(dash);
    Recompute(0, previous);
}

void CDulkpzAllView::OnLookUpLedger() {
    CDulkpzAllDoc* doc = GetDoc();
    const QString account = CurrentAccount();
    // An empty account also covers a cursor outside the data rows, since CurrentAccount returns
    // nothing there.
    if (!doc || account.isEmpty()) return;
    CKqApp* app = KqApp();
    if (auto* module =
            dynamic_cast<CFormDataType*>(app ? app->FindModule(doc->m_nModuleNo) : nullptr))
        module->OpenDocumentWithArgs(kAccountBookKind, 0,
                                     {QStringLiteral("01"), QStringLiteral("12"), account});
}

// Reads the amounts again for the same vouchers and level without asking for a new choice. No
// account is passed, so the cursor keeps its row number even if another account now stands there.
void CDulkpzAllView::OnRefresh() {
    // A current cell in the head or tail stays where it is.
    Recompute(m_cur.region == kText ? m_cur.row : -1);
}

// Tests the same conditions as OnGoForward, so a change to one has to be made in the other.
void CDulkpzAllView::OnUpdateGoForward(fw::CommandState& state) {
    state.enable(InRows() && Column(CDulkpzAllDoc::FieldAccount) >= 0 &&
                 HasSubAccounts(CurrentAccount()));
}

void CDulkpzAllView::OnUpdateGoBack(fw::CommandState& state) {
    const CDulkpzAllDoc* doc = GetDoc();
    // At the first level there is nothing above to return to.
    state.enable(doc && !doc->m_strLevel.isEmpty());
}

void CDulkpzAllView::OnUpdateInRows(fw::CommandState& state) {
    state.enable(InRows());
}

const fw::CommandTable* CDulkpzAllView::commandTable() const {
    using View = CDulkpzAllView;
    // Built once, on the first call, and then shared by all views of this class. The captured
    // pointer serves only to fetch the base table; the handlers are stored as member pointers and
    // are not tied to that first view.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CForthView::commandTable());
        t.on(res::ID_KQ_GO_FORWARD, &View::OnGoForward)
            .on(res::ID_KQ_GO_BACK, &View::OnGoBack)
            .on(res::ID_ZW_LOOK_UP_LEDGER, &View::OnLookUpLedger)
            .on(res::ID_KQ_REFRESH, &View::OnRefresh)
            .update(res::ID_KQ_GO_FORWARD, &View::OnUpdateGoForward)
            .update(res::ID_KQ_GO_BACK, &View::OnUpdateGoBack)
            .update(res::ID_ZW_LOOK_UP_LEDGER, &View::OnUpdateInRows);
        return t;
    }();
    return &table;
}
