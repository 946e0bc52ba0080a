// The voucher view: editability, the consequences of a committed cell, the
// account information, the form switch and the numbering.
#include "ledger/ui/dulkpzview.h"

#include <QApplication>
#include <QListWidget>
#include <cmath>

#include "base/kqutil.h"
#include "forms/ui/kqgridarea.h"
#include "ledger/accountinfo.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/voucherclass.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"

using namespace kqgrid;

namespace {

// Note cells are recognised by their label, so this text must equal the sNote of the number's note
// in the form definition; with another wording there, the view would neither find the cell nor
// treat its text as a voucher number.
const QString kNumberNote = QStringLiteral("凭证号");
// Blue sits in the high byte and red in the low one, the reverse of Qt's QRgb order, in which the
// same value would be red.
constexpr int kBlue = 0x00FF0000;  // RGB(0, 0, 255)

}  // namespace

CDulkpzView::CDulkpzView(QWidget* parent) : CForthView(parent) {}

// Null when the view has no document or one of another class, which is why the callers test the
// result before they use it.
CDulkpzDoc* CDulkpzView::GetDoc() const {
    return dynamic_cast<CDulkpzDoc*>(document());
}

// Negative when there is no document or the current form does not show the field. Column positions
// differ between the two forms, so they are looked up at each use and not kept.
int CDulkpzView::Column(int field) const {
    const CDulkpzDoc* doc = GetDoc();
    return doc ? doc->FindColumnByField(field) : -1;
}

// Goes from the shown column through m_colFormula to the formula that defines it. A column outside
// the form gives 0, which is no value of CDulkpzDoc::Field, so the callers' comparisons simply
// fail.
int CDulkpzView::FieldOf(int column) const {
    const CDulkpzDoc* doc = GetDoc();
    if (!doc || column < 0 || column >= doc->GetColumnCount()) return 0;
    return doc->m_formDef.m_formulas.at(doc->m_colFormula.at(column)).FieldNo();
}

// The fields of a note line are indexes into the form definition's notes, hence the two lookups.
// Every region but kHead is read as the tail, so callers have to rule out kText first.
QString CDulkpzView::NoteName(int line, int position, const QString& region) const {
    const CDulkpzDoc* doc = GetDoc();
    if (!doc) return QString();
    const QVector<CKqDoc::NoteLine>& lines = region == kHead ? doc->m_headLines : doc->m_tailLines;
    if (line < 0 || line >= lines.size() || position < 0 ||
        position >= lines.at(line).fields.size())
        return QString();
    return doc->m_formDef.m_notes.at(lines.at(line).fields.at(position)).sNote;
}

// Empty also when the row is out of range or the form shows no account column, so callers treat
// these cases like a blank account cell.
QString CDulkpzView::AccountCode(int row) const {
    const CDulkpzDoc* doc = GetDoc();
    const int column = Column(CDulkpzDoc::FieldAccount);
    if (!doc || column < 0 || row < 0 || row >= doc->GetRowCount()) return QString();
    return doc->m_rows.GetAt(row).value(column).trimmed();
}

void CDulkpzView::AddInfo(const QString& line) {
    if (QListWidget* list = GetOutputListBox()) list->addItem(line);
}

void CDulkpzView::ClearInfo() {
    if (QListWidget* list = GetOutputListBox()) list->clear();
}

// --- layout and cells ----------------------------------------------------------------

void CDulkpzView::InitLayout() {
    m_nTotalRows = 1;
    CDulkpzDoc* doc = GetDoc();
    if (doc && !doc->IsStored()) {
        int line = 0, position = 0;
        bool tail = false;
        // A voucher not yet stored starts with the cursor in its number cell. If the form has no
        // such cell, the cursor stays where it was.
        if (doc->FindNoteFieldByText(kNumberNote, line, position, tail))
            m_cur = CKqCellRef{line, position, tail ? kFoot : kHead};
    }
    // While this is nonzero IsCellEditable lets every cell through, so a new layout starts with
    // the normal checks in force.
    m_nFilling = 0;
    CForthView::InitLayout();
}

bool CDulkpzView::GetCellValue(int row, int column, const QString& region, QString& text,
                               QString& type, int& width, int& decimals) {
    const bool found = CForthView::GetCellValue(row, column, region, text, type, width, decimals);
    if (region == kText) return found;
    static const QStringList digits = {QStringLiteral("制证年"), QStringLiteral("制证月"),
                                       QStringLiteral("制证日"), QStringLiteral("附件数")};
    const QString name = NoteName(row, column, region);
    // The name is compared before NumberTakesOnlyDigits is called, so the voucher classes are
    // queried for the number cell alone and not for every note cell drawn.
    type = digits.contains(name) || (name == kNumberNote && NumberTakesOnlyDigits())
               ? QStringLiteral("STRING DIGIT")
               : QStringLiteral("STRING NOT |[]'\"");
    return found;
}

// Without voucher classes a number is digits only, and its cell refuses
// anything else as the date's cells do; with classes it begins with one.
bool CDulkpzView::NumberTakesOnlyDigits() const {
    const CDulkpzDoc* doc = GetDoc();
    if (!doc) return false;
    try {
        return ResolveVoucherClass(doc->m_pDB, QString()).isEmpty();
    } catch (const fw::DbError&) {
        return false;  // a cell being drawn shows no message; the save will
    }
}

bool CDulkpzView::CellTakesText(int row, int column, const QString& region, const QString& text) {
    const CDulkpzDoc* doc = GetDoc();
    if (!doc || region == kText || NoteName(row, column, region) != kNumberNote) return true;
    try {
        CCodeNameArray classes;
        LoadVoucherClasses(doc->m_pDB, classes);
        // The text is judged as the beginning of a number, because this runs while the user is
        // still typing and a class prefix may be half entered.
        return IsVoucherNumberBeginning(classes, text);
    } catch (const fw::DbError&) {
        return true;  // typing shows no message; the save will
    }
}

// Note cells are always editable here; for the rows the document decides from the column, the
// line's amounts and the account's link to the generator.
bool CDulkpzView::IsCellEditable(int row, int column, const QString& region) {
    if (m_nFilling || region != kText) return true;
    CDulkpzDoc* doc = GetDoc();
    return doc && doc->IsRowCellEditable(row, column);
}

// Carries out what follows from a cell's new text. In the notes, the number cell fixes the number
// and a date cell may renumber the voucher; in the rows, an account brings its name and kind, and
// an amount moves the line's other amounts. NumberVoucher calls this too, for the cell under the
// cursor.
void CDulkpzView::OnCellCommitted(const QString& text, int row, int column, const QString& region) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    if (region != kText) {
        const QString name = NoteName(row, column, region);
        if (name == kNumberNote) {
            // From here on a change of date leaves the number alone. This also holds for a number
            // made by NumberVoucher while the cursor stands in this cell.
            doc->TakeEnteredNumber();
            OnVoucherNumberEntered(text, row, column, region);
        } else if (name == QStringLiteral("制证年") || name == QStringLiteral("制证月") ||
                   name == QStringLiteral("制证日")) {
            FollowDateWithNumber();
        }
        return;
    }
    const int field = FieldOf(column);
    if (field == CDulkpzDoc::FieldAccount) {
        // True when the selection spans every column: with seven columns, anchor 0 and cursor 6
        // give 6 + 1 = 7. Such a row, like one being filled, takes its account without the test
        // for a link to the generator.
        const bool wholeRow = std::abs(m_anchor.column - m_cur.column) + 1 == m_nColumns;
        if (m_nFilling || wholeRow) {
            OnAccountEntered(text, row, column);
            return;
        }
        // No answer means that the account was refused or the link could not be read, so the cell
        // is only redrawn to show what the document left in it.
        const std::optional<AccountFacts> facts = doc->TakeTypedAccount(row, text.trimmed());
        if (facts)
            ShowTakenAccount(*facts, text.trimmed(), row, column);
        else
            UpdateCell(CKqCellRef{row, column, kText});
    } else if (field >= 10 && field <= 49) {
        // The range covers quantity (10), rate (14), debit (20) and credit (22); summary (1) and
        // name (3) lie below it and have no consequences.
        RecalcAmounts(text, row, column);
        RedrawTotals();
    }
}

void CDulkpzView::OnAccountEntered(const QString& text, int row, int column) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc || row < 0 || row >= doc->GetRowCount()) return;
    const QString code = text.trimmed();
    ShowTakenAccount(doc->TakeAccount(row, code), code, row, column);
}

// Shows the result of an account already taken by the document. An empty code is silent, while a
// missing account or one with sub-accounts beeps. The name cell is redrawn because taking the
// account may have rewritten it.
void CDulkpzView::ShowTakenAccount(const AccountFacts& facts, const QString& code, int row,
                                   int column) {
    if (!facts.IsLeaf() && !code.isEmpty()) QApplication::beep();
    const int nameColumn = Column(CDulkpzDoc::FieldName);
    if (nameColumn >= 0) UpdateCell(CKqCellRef{row, nameColumn, kText});
    UpdateCell(CKqCellRef{row, column, kText});
}

void CDulkpzView::RecalcAmounts(const QString& text, int row, int column) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    // The document answers just the columns it wrote, so the entered cell is redrawn only if its
    // own text was changed as well.
    for (int changed : doc->FollowAmount(row, column, text))
        UpdateCell(CKqCellRef{row, changed, kText});
}

void CDulkpzView::OnVoucherNumberEntered(const QString& text, int line, int position,
                                         const QString& region) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    QString number = text.trimmed();
    CheckVoucherClassPrefix(doc->m_pDB, number);
    // The cell receives the number as it stands after trimming and the prefix check, which may
    // differ from what was typed.
    SetCellValue(line, position, region, number);
    UpdateCell(CKqCellRef{line, position, region});
}

// A new voucher's proposed number follows its date into another month.
void CDulkpzView::FollowDateWithNumber() {
    CDulkpzDoc* doc = GetDoc();
    try {
        // The number stands in another cell than the date part just committed, so the whole
        // viewport is repainted. For example, a new voucher numbered for month 01 whose month
        // becomes 02 shows the first free number of 02.
        if (doc && doc->FollowDateWithNumber() && area()) area()->viewport()->update();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
}

void CDulkpzView::OnReadOnlyEdit() {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    try {
        // The document remembers that it has told the notice, also when a refused save told it, so
        // further keys in this window stay silent.
        const QString notice = doc->ClosedMonthNoticeOnce();
        if (!notice.isEmpty()) fw::messageBox(notice, QString(), fw::MsgIcon::Information);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
}

// --- entering and leaving cells -----------------------------------------------------

void CDulkpzView::OnCellEntered(int row, int column, const QString& region) {
    // Everything below depends on the information box being visible; with the box hidden, entering
    // the rate cell proposes no exchange rate either.
    if (!IsOutputBoxVisible() || region != kText) return;
    const int field = FieldOf(column);
    if (field == CDulkpzDoc::FieldAccount || field == CDulkpzDoc::FieldName) {
        ShowAccountInfo(row, AccountCode(row));
        return;
    }
    if (field == CDulkpzDoc::FieldRate) ProposeExchangeRate(row, column);
}

void CDulkpzView::ProposeExchangeRate(int row, int column) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    QString refusal;
    QList<int> changed;
    try {
        changed = doc->ProposeExchangeRate(row, refusal);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    if (!refusal.isEmpty()) AddInfo(refusal);
    if (changed.isEmpty()) return;
    RedrawTotals();
    // The rate was written into the row after the cursor had entered the cell, so the current cell
    // is refreshed if it is still the one entered.
    if (m_cur == CKqCellRef{row, column, kText}) RefreshCurrentCell();
    for (int c : changed) UpdateCell(CKqCellRef{row, c, kText});
}

void CDulkpzView::ShowAccountInfo(int row, const QString& code) {
    const CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    const AccountFacts facts = LookUpMainAccount(doc->m_pDB, code);
    if (!facts.IsLeaf() && !code.isEmpty()) QApplication::beep();
    ListAccountInfo(code, facts);
}

void CDulkpzView::ListAccountInfo(const QString& code, const AccountFacts& facts) {
    // The lines are made before the list is cleared, so an exception while making them leaves the
    // old contents standing.
    const QStringList lines = AccountInfoLines(code, facts);
    ClearInfo();
    for (const QString& line : lines) AddInfo(line);
}

void CDulkpzView::OnCellLeaving(int row, int column, const QString& region) {
    // Clearing comes first, because TellUnpostableAccount may fill the list again below and its
    // lines must outlast the leaving of the cell.
    ClearInfo();
    CDulkpzDoc* doc = GetDoc();
    if (!doc || region != kText || FieldOf(column) != CDulkpzDoc::FieldAccount) return;
    // The form is switched on leaving the account cell and not on committing it, so the columns do
    // not move while the cursor is still there. The rows are kept, so `row` stays valid for the
    // next step.
    if (!doc->m_bReadOnly) UpdateFormNumber();
    TellUnpostableAccount(row);
}

// The line's account is no account to post to (missing, or with accounts
// below it): the information box says so as the cell is left, so that the
// bookkeeper learns it before typing the amounts, not at the save.
void CDulkpzView::TellUnpostableAccount(int row) {
    const CDulkpzDoc* doc = GetDoc();
    const QString code = AccountCode(row);
    if (!doc || doc->m_bReadOnly || code.isEmpty()) return;
    AccountFacts facts;
    try {
        facts = LookUpMainAccount(doc->m_pDB, code);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    if (facts.IsLeaf()) return;
    // OnCellEntered lists account facts only while the box is visible; this message matters more,
    // so the box is opened for it.
    if (CKqMainFrm* frame = KqApp() ? KqApp()->GetMainFrm() : nullptr; frame && frame->outBox())
        frame->outBox()->show();
    ListAccountInfo(code, facts);
}

void CDulkpzView::UpdateFormNumber() {
    CDulkpzDoc* doc = GetDoc();
    if (doc && doc->SwitchFormKeepingRows()) ShowSwitchedForm();
}

void CDulkpzView::ShowSwitchedForm() {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    m_printFormat.m_strFieldMode = QString::number(doc->m_entry.nForm);
    const CKqCellRef keep = m_cur;
    // The base layout is called directly, because this class's own InitLayout would send the
    // cursor of an unstored voucher to the number cell.
    CForthView::InitLayout();
    m_cur = keep;
    // The new form may have fewer columns: a cursor in column 6 goes to column 4 when five are
    // left. The inner max keeps the column at 0 if there are none.
    if (m_cur.region == kText) m_cur.column = std::min(m_cur.column, std::max(0, m_nColumns - 1));
    // The anchor joins the cursor, since a selection made in the old form could reach columns that
    // no longer exist.
    m_anchor = m_cur;
    RefreshCurrentCell();
    RecalcLayout(true);
}

// --- notes, colours and keys ---------------------------------------------------------

void CDulkpzView::FillNoteFieldValues(const QString& name, QString& text) {
    // The reviewer's text serves two notes, 复核员 and 记账员. For any other name `text` keeps what the
    // caller put in.
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    if (name == QStringLiteral("制证员"))
        text = doc->m_strMakerText;
    else if (name == QStringLiteral("复核员") || name == QStringLiteral("记账员"))
        text = doc->m_strReviewerText;
}

int CDulkpzView::GetCellTextColor(int column, int row, const QString& region) {
    CDulkpzDoc* doc = GetDoc();
    QString state;
    if (doc && region == kText && row >= 0 && row < doc->m_rowStates.size())
        state = doc->m_rowStates.at(row);
    else if (doc && (region == kHead || region == kFoot)) {
        const QVector<CKqDoc::NoteLine>& lines =
            region == kHead ? doc->m_headLines : doc->m_tailLines;
        if (row >= 0 && row < lines.size()) state = lines.at(row).state;
    }
    // A state holds one character per column, or per position in a note line. With "010" only
    // column 1 is blue; a state too short for the column falls through to the base colour.
    if (column >= 0 && column < state.size() && state.at(column) != u'0') return kBlue;
    return CForthView::GetCellTextColor(column, row, region);
}

bool CDulkpzView::OnEnterKey() {
    CDulkpzDoc* doc = GetDoc();
    if (!doc || m_cur.region != kText || FieldOf(m_cur.column) != CDulkpzDoc::FieldAccount)
        return false;
    const QString code = ReadCurrentText().trimmed();
    // An existing account leaves the key to the normal handling, even one with sub-accounts, which
    // is told on leaving the cell. An empty or unknown code opens the account command instead, and
    // true marks the key as used.
    if (!code.isEmpty() && LookUpMainAccount(doc->m_pDB, code).exists) return false;
    fw::runCommand(*this, res::ID_ZW_ACCOUNTS);
    return true;
}

// --- numbering -----------------------------------------------------------------------

void CDulkpzView::MakeVoucherNumber(int mode) {
    try {
        NumberVoucher(mode);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
}

void CDulkpzView::NumberVoucher(int mode) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc || doc->m_bReadOnly) return;
    // Zero stores the note cells into m_head, which the checks below read; without this they would
    // judge values from before the last typing.
    doc->FillNoteFields(0);
    QString error = CheckVoucherClassPrefix(doc->m_pDB, doc->m_head.m_strNumber);
    // Besides checking, this sets m_head's month as two digits, which the numbering below needs:
    // March gives 3 + 100 = 103, cut to "03". A closed month is refused here, so it gets no new
    // number.
    if (error.isEmpty()) error = doc->CheckVoucherDate();
    if (!error.isEmpty()) {
        AddInfo(error);
        AddInfo(QStringLiteral("无法产生凭证号！"));
        fw::messageBox(error + QStringLiteral("\n无法产生凭证号！"));
        return;
    }
    const QString month = doc->m_head.m_strMonth;
    const QString cls = FindVoucherClassOfNumber(doc->m_pDB, doc->m_head.m_strNumber);
    doc->m_head.m_strNumber = mode == 1 ? MakeNextVoucherNumber(cls, month, doc->m_pDB)
                                        : FindFreeVoucherNumber(cls, month, doc->m_pDB);
    doc->FillNoteFields(1);
    // The cell under the cursor goes through commit and entry again, as if just typed, because the
    // number may have changed beneath it.
    const QString text = ReadCurrentText();
    OnCellCommitted(text, m_cur.row, m_cur.column, m_cur.region);
    OnCellEntered(m_cur.row, m_cur.column, m_cur.region);
    RefreshCurrentCell();
    UpdateCell(m_cur);
    SetChanged(true);
}
