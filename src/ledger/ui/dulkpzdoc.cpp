/*
 * Keeps one voucher as a grid: reads its header and lines from the database, shows them in one of
 * two column forms and turns the rows back into lines. The header is taken first, then the rows
 * are filled, and then the form is picked from the account kinds found in the rows. An account
 * entered later can change the form as well, so columns are found by field number and a column
 * number must not be kept across a switch. Header data moves between m_head and the note cells
 * through one method that works in both directions.
 */
#include "ledger/ui/dulkpzdoc.h"

#include <QListWidget>
#include <cmath>

#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "forms/ui/formdatatype.h"
#include "ledger/accountinfo.h"
#include "ledger/chosenvouchers.h"
#include "ledger/exchangerate.h"
#include "ledger/ui/voucherlistdlg.h"
#include "ledger/ui/zwdatatype.h"
#include "ledger/voucheramounts.h"
#include "ledger/voucherclass.h"
#include "ledger/zwsubt.h"
#include "platform/db/dberror.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/operatorinfo.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"
#include "shell/yeardatafile.h"
#include "shell/yearfileheader.h"
#include "ui/kqprogressdlg.h"
#include "ui/kqwaitcursor.h"

namespace {

// Adding 100 and dropping the first character keeps the leading zero: 7 becomes 107 and then "07".
// This holds for 0 to 99.
QString TwoDigits(int n) {
    return QString::number(n + 100).mid(1);
}

// The text is taken by value, so the cell it comes from keeps its commas.
QString NoCommas(QString text) {
    text.remove(QLatin1Char(','));
    return text;
}

}  // namespace

// Gives "name(number)". An empty number or an operator that cannot be read gives an empty text, so
// callers can show the result without a check.
QString OperatorText(const QString& operatorNo, fw::Database* db) {
    COperatorInfo info;
    if (operatorNo.isEmpty() || !ReadOperator(operatorNo, info, db)) return QString();
    return info.m_strName + QLatin1Char('(') + info.m_strNo + QLatin1Char(')');
}

CDulkpzDoc::CDulkpzDoc() = default;

// Returns a reference, so what is written goes into the template's list and outlasts this
// document. Without a template the document's own list takes its place.
QStringList& CDulkpzDoc::Settings() {
    CKqDocTemplate* t = kqTemplate();
    return t ? t->Settings : m_ownSettings;
}

// --- start-up and layout ---------------------------------------------------------

void CDulkpzDoc::OnInitDocument() {
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    // Application, main frame or information box may be missing. The pointer is then null, and
    // AddInfo collects its lines in m_report alone.
    m_pInfoList = frame && frame->outBox() ? frame->outBox()->listBox() : nullptr;
    m_entry.nForm = 0;
    m_strGeneratorKey.clear();
    m_bBrowse = false;
    // Behind the shown columns, at m_nColumns, +1 and +2, lie hidden cells: the account's full
    // name when no name column takes it, the account's kind and the quantity. Code that indexes
    // past m_nColumns relies on these three cells.
    m_nExtraCells = 3;
    QStringList& settings = Settings();
    // A list of the right size counts as already filled, so earlier choices stay. A list of
    // another size is replaced as a whole by the defaults below.
    if (settings.size() == SettingCount) return;
    const QDate today = fw::clock::today();
    // The year comes from the open year file, not from the clock, while month and day are today's:
    // a 2023 file opened on 15 March of a later year gives 20230315.
    const int year = m_pDB && m_pDB->isOpen() ? YearFileHeader::Year(m_pDB) : today.year();
    settings = QStringList(SettingCount);
    settings[SetMonth] = TwoDigits(today.month());
    settings[SetNumber] = QStringLiteral("0001");
    settings[SetDate] = QString::number(year * 10000 + today.month() * 100 + today.day());
    for (int i : {SetReviewable, SetCancellable, SetUnreviewed, SetReviewed})
        settings[i] = QStringLiteral("0");
    settings[12] = QStringLiteral("1");
    settings[13] = QStringLiteral("1");
}

// The plain form must be set before the base class initialises the document. SwitchForm moves to
// the other form later, once rows are there to judge by.
void CDulkpzDoc::InitDocument() {
    m_entry.nForm = 0;
    CKqDoc::InitDocument();
}

void CDulkpzDoc::OnCloseDocument() {
    // The settings are kept under the plain form whichever form is shown.
    m_entry.nForm = 0;
    CKqDoc::OnCloseDocument();
}

void CDulkpzDoc::InitDefaultFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("记账凭证");
    def.nOpen = 0;
    def.nTopNum = 1;
}

// Both forms share this one list, and the visibility step decides which formulas become columns. A
// formula's place here is therefore not its column number; m_colFormula maps a column back to its
// formula.
void CDulkpzDoc::InitDefaultColumns(CKqFormDef& def) {
    def.m_formulas = {
        CKqFormFormula(FieldSummary, 3040, 0, 0, QStringLiteral("摘      要/MDBSTRING/LEFT")),
        CKqFormFormula(FieldAccount, 3025, 0, 0, QStringLiteral("会计科目/CLASSNOSTRING/LEFT")),
        CKqFormFormula(FieldName, 3050, 0, 0, QStringLiteral("科目名称/MDBSTRING/LEFT")),
        CKqFormFormula(FieldQuantity, 1014, 0, 4, QStringLiteral("外币或数量/NUMBER/RIGHT")),
        CKqFormFormula(FieldRate, 1014, 2, 4, QStringLiteral("汇率或单价/NUMBER/RIGHT")),
        CKqFormFormula(FieldDebit, 1214, 2, 2, QStringLiteral("借方金额/NUMBER/RIGHT")),
        CKqFormFormula(FieldCredit, 1214, 2, 2, QStringLiteral("贷方金额/NUMBER/RIGHT")),
    };
    ApplyColumnVisibility(def);
}

// The argument is an index into the formulas, not a field number. Quantity and rate get 1 in form
// 1 and 0 otherwise, which is the whole difference between the two forms here. A field not listed,
// such as the name, gets 2.
int CDulkpzDoc::GetColumnVisibility(const CKqFormDef& def, int formula) {
    switch (def.m_formulas.at(formula).FieldNo()) {
        case FieldSummary:
        case FieldAccount:
        case FieldDebit:
        case FieldCredit:
            return 1;
        case FieldQuantity:
        case FieldRate:
            return def.nForm == 1 ? 1 : 0;
        default:
            return 2;
    }
}

// The Chinese names are keys as well as labels: GetNoteFieldValue compares them literally to
// connect a note with the number, the attachments and the date parts. A name changed here must be
// changed there too, or the note loses its connection to the header.
void CDulkpzDoc::InitDefaultNotes(CKqFormDef& def) {
    struct Note {
        int tail, row, position, use, system;
        const char* name;
        const char* words;
    };
    static const Note notes[] = {
        {0, 0, 439, 1, 1, "制证年", "用户录入"},   {0, 0, 44, 1, 0, "制证年后缀", "年"},
        {0, 0, 247, 1, 1, "制证月", "用户录入"},   {0, 0, 50, 1, 0, "制证月后缀", "月"},
        {0, 0, 253, 1, 1, "制证日", "用户录入"},   {0, 0, 56, 1, 0, "制证日后缀", "日"},
        {0, 0, 59, 1, 0, "凭证号前导", "第"},      {0, 0, 462, 1, 1, "凭证号", "用户录入"},
        {0, 0, 68, 1, 0, "凭证号后缀", "号"},      {0, 0, 85, 1, 0, "附件数前导", "附件："},
        {0, 0, 491, 1, 1, "附件数", "用户录入"},   {0, 0, 97, 1, 0, "附件数后缀", "张"},
        {1, 0, 0, 1, 0, "主管前导", "会计主管："}, {1, 0, 10, 1, 0, "主管名", "系统生成"},
        {1, 0, 20, 1, 0, "记账员前导", "记账："},  {1, 0, 28, 1, 0, "记账员", ""},
        {1, 0, 40, 1, 0, "出纳员前导", "出纳："},  {1, 0, 48, 1, 0, "出纳员", ""},
        {1, 0, 60, 1, 0, "复核员前导", "复核："},  {1, 0, 68, 1, 0, "复核员", ""},
        {1, 0, 80, 1, 0, "制证员前导", "制证："},  {1, 0, 88, 1, 0, "制证员", ""},
        {0, 0, 0, 0, 0, "主体名", "系统生成"},
    };
    def.m_notes.clear();
    for (const Note& n : notes)
        def.m_notes.append(CKqFormNote(n.tail, n.row, n.position, n.use, n.system,
                                       QString::fromUtf8(n.name), QString::fromUtf8(n.words)));
}

// One condition is enough to lock the voucher: the right is missing, it is being browsed, it has a
// reviewer, or its maker is not the current operator. The answer depends on m_head, so it can
// change whenever another header is taken.
bool CDulkpzDoc::IsReadOnly() {
    return !HasModuleRight(CZwDataType::kModuleNo, QStringLiteral("16")) || m_bBrowse ||
           !m_head.m_strReviewer.isEmpty() || m_head.m_strMaker != CurrentOperator();
}

// --- opening ---------------------------------------------------------------------

bool CDulkpzDoc::LoadEntry(const QString& entry) {
    return CVoucherHead::Load(ChosenEntryMonth(entry), ChosenEntryNumber(entry), m_head, m_pDB) > 0;
}

// Accepts exactly one entry. The chosen list is emptied first, so a document opened this way has
// nothing to browse and BrowseVoucher returns false.
bool CDulkpzDoc::ApplyOpenArgs(const QStringList& args) {
    m_strChosen.clear();
    m_nCurrent = -1;
    return args.size() == 1 && LoadEntry(args.first());
}

// Step 0 asks for nothing and just checks the right to make vouchers. Other steps let the operator
// choose from the list, and this document then takes the last chosen entry. False means that
// nothing is to be opened.
bool CDulkpzDoc::PromptQuery(int step) {
    m_nCurrent = -1;
    m_strChosen.clear();
    if (step == 0) {
        if (HasModuleRight(CZwDataType::kModuleNo, QStringLiteral("16"))) return true;
        fw::messageBox(QStringLiteral("您无记账凭证制作权！\n\n") +
                           RightHoldersNote(
                               WidenRightCode(CZwDataType::kModuleNo, QStringLiteral("16")), m_pDB),
                       QString(), fw::MsgIcon::Error);
        return false;
    }
    CVoucherListDlg list(this, 0);
    if (list.DoModal() != fw::IDOK) return false;
    // The choice is read back from the shared settings after the dialog has closed with OK, so an
    // empty choice is still possible and is refused below.
    m_strChosen = Settings().value(SetChosen);
    const QStringList entries = SplitChosenVouchers(m_strChosen);
    const int count = int(entries.size());
    if (count < 1) return false;
    // Browsing keeps one window and marks the last entry as current, matching the one loaded at
    // the end. Otherwise the earlier entries get windows of their own.
    if (list.m_bBrowse) {
        m_bBrowse = true;
        m_nCurrent = count - 1;
    } else {
        OpenFurtherWindows(entries);
    }
    return LoadEntry(entries.last());
}

// Opens windows for the entries before the last, which PromptQuery loads into this document. That
// one counts towards the limit, hence kMaxWindows - 1. Were the limit 8, a choice of 20 would give
// 19 further entries, of which the first 7 are opened here.
void CDulkpzDoc::OpenFurtherWindows(const QStringList& entries) {
    const int count = int(entries.size());
    const int further = count - 1;
    const int opened = std::min(further, kMaxWindows - 1);
    if (opened < further)
        fw::messageBox(QStringLiteral("一共选择了%1张凭证，一次最多打开%2个凭证窗口：\n"
                                      "打开前%3张和最后一张；其余的可用“逐张浏览”查看。")
                           .arg(count)
                           .arg(kMaxWindows)
                           .arg(opened),
                       QString(), fw::MsgIcon::Information);
    // The cast gives null when the module is missing or of another type; no further window is
    // opened then, and the caller still loads the last entry.
    auto* module = dynamic_cast<CFormDataType*>(FindModule(m_nModuleNo));
    if (!module || opened <= 0) return;
    CKqWaitCursor wait;
    CKqProgressDlg progress;
    const bool showProgress = count > 3;
    if (showProgress) {
        progress.Create(opened);
        progress.Start();
    }
    for (int i = 0; i < opened; ++i) {
        if (showProgress) progress.Step();
        module->OpenDocumentWithArg(kKind, 0, entries.at(i));
    }
    if (showProgress) progress.Hide();
}

// Keeps a copy of the header as it was loaded, apart from m_head, which the note cells change. It
// must run after m_head is loaded and before the notes are filled, since FillNoteFields can store
// into m_head.
void CDulkpzDoc::TakeLoadedHeader() {
    m_storedHead = m_head;
    m_strMakerText = OperatorText(m_head.m_strMaker, m_pDB);
    m_strReviewerText = OperatorText(m_head.m_strReviewer, m_pDB);
}

void CDulkpzDoc::NewData() {
    CKqDoc::NewData();
    m_head.InitNew(m_pDB, Settings().value(SetLastDate));
    // Number and month are remembered as proposed, so that they can be told from values the
    // operator enters later. The stored header is cleared because nothing of this voucher has been
    // loaded.
    m_strProposedNumber = m_head.m_strNumber;
    m_strProposedMonth = m_head.m_strMonth;
    m_storedHead.Clear();
    FillNoteFields(QVariant(1));
    m_strMakerText = OperatorText(CurrentOperator(), m_pDB);
    m_strReviewerText.clear();
}

// The order matters: the form is judged by the kinds in the rows, so these must be filled first. A
// voucher with quantity or foreign currency lines is therefore read twice, the second time into
// the wider columns.
void CDulkpzDoc::LoadData() {
    TakeLoadedHeader();
    FillRowsFromVoucher();
    SwitchForm(false);
}

// The order of the values must match the structured bindings in FillRowsFromVoucher and
// AppendLines; the compiler would not notice two swapped. A negative value stands for a column
// that is not shown.
CDulkpzDoc::Columns CDulkpzDoc::ShownColumns() const {
    return {FindColumnByField(FieldSummary), FindColumnByField(FieldAccount),
            FindColumnByField(FieldName),    FindColumnByField(FieldQuantity),
            FindColumnByField(FieldRate),    FindColumnByField(FieldDebit),
            FindColumnByField(FieldCredit)};
}

// Judges by the hidden kind cell, not by the quantities: one row of kind "1" or "2" is enough. A
// row too short to have that cell counts as neither.
bool CDulkpzDoc::HasQuantityOrForeignLines() const {
    for (int r = 0; r < m_rows.GetSize(); ++r) {
        const CKqStringArray& row = m_rows.GetAt(r);
        const QString kind = m_nColumns + 1 < row.size() ? row.at(m_nColumns + 1) : QString();
        if (kind == QLatin1String("1") || kind == QLatin1String("2")) return true;
    }
    return false;
}

// Without bothWays it can move to form 1 but not back to the plain one. The rows are read from the
// database again, so edits not yet saved would be lost; SwitchFormKeepingRows is the way while
// editing.
void CDulkpzDoc::SwitchForm(bool bothWays) {
    const int wanted = HasQuantityOrForeignLines() ? 1 : 0;
    if (wanted == m_entry.nForm || (!bothWays && wanted != 1)) return;
    m_entry.nForm = wanted;
    RebuildLayout();
    FillRowsFromVoucher();
}

// Goes round the chosen entries and passes over those that are no longer found. Each of the others
// is tried once at most; when none loads, the method returns false and the current voucher stays
// as it is.
bool CDulkpzDoc::BrowseVoucher(bool previous) {
    const QStringList entries = SplitChosenVouchers(m_strChosen);
    const int count = int(entries.size());
    if (count <= 1) return false;
    // The index may still be -1, which acts like the last entry, the one PromptQuery loaded. With
    // 3 entries, next gives 0; previous gives -2, then 1 after adding 3.
    int index = m_nCurrent;
    for (int tried = 0; tried < count - 1; ++tried) {
        index += previous ? -1 : 1;
        if (index < 0) index += count;
        index %= count;
        const QString& entry = entries.at(index);
        // Loaded into a separate header, so that a failed attempt leaves m_head untouched.
        CVoucherHead found;
        if (!CVoucherHead::Load(ChosenEntryMonth(entry), ChosenEntryNumber(entry), found, m_pDB))
            continue;
        m_nCurrent = index;
        m_head = found;
        TakeLoadedHeader();
        // Rows and row states run in parallel and must be emptied together before the new lines
        // are added.
        m_rows.RemoveAll();
        m_rowStates.clear();
        FillRowsFromVoucher();
        // Both directions are allowed here, because the voucher shown before may have left form 1
        // behind.
        SwitchForm(true);
        if (m_rows.GetSize() == 0) AppendEmptyRow();
        return true;
    }
    return false;
}

// --- rows ------------------------------------------------------------------------

void CDulkpzDoc::FillRowsFromVoucher() {
    CKqWaitCursor wait;
    FillNoteFields(QVariant(1));
    CVoucherLineArray lines;
    ReadVoucherLines(m_head.m_strMonth, m_head.m_strNumber, lines, m_pDB);
    const int n = m_nColumns;
    const auto [summary, account, name, quantity, rate, debit, credit] = ShownColumns();
    for (const CVoucherLine& line : lines) {
        CKqStringArray row;
        QString state;
        MakeEmptyRow(row, state);
        // "0" remains for an account that is not found in the main chart, so the row does not ask
        // for the wider form.
        row[n + 1] = QStringLiteral("0");
        if (summary >= 0) row[summary] = line.m_strSummary;
        QString fullName;
        if (account >= 0) {
            row[account] = line.m_strAccount;
            const AccountFacts facts = LookUpMainAccount(m_pDB, line.m_strAccount);
            if (facts.exists) row[n + 1] = facts.kind;
            fullName = facts.fullName;
        }
        row[name >= 0 ? name : n] = fullName;
        if (quantity >= 0) {
            row[n + 2] = PlainNumber(line.m_dQuantity, 4);
            row[quantity] = row[n + 2];
        }
        // A direction of 0 falls to the credit side here.
        const int side = line.m_nDirection > 0 ? debit : credit;
        if (side >= 0) row[side] = PlainNumber(line.m_dAmount, 2);
        // The rate is not read from the line but worked out: an amount of 710 for a quantity of
        // 100 gives 7.1. The limit keeps a quantity of zero out of the division.
        if (quantity >= 0 && rate >= 0 && std::fabs(line.m_dQuantity) > 0.000001)
            row[rate] = PlainNumber(line.m_dAmount / line.m_dQuantity, 4);
        AddRow(row, state);
    }
}

// Names, kinds and marks are matched to the lines by index, one character per line in the two
// strings. Missing names and kinds give empty cells, and a missing mark leaves the state as
// MakeEmptyRow made it.
void CDulkpzDoc::AppendLines(const CVoucherLineArray& lines, const QStringList& names,
                             const QString& kinds, const QString& marks) {
    const int n = m_nColumns;
    const auto [summary, account, name, quantity, rate, debit, credit] = ShownColumns();
    for (int i = 0; i < lines.GetSize(); ++i) {
        const CVoucherLine& line = lines.GetAt(i);
        CKqStringArray row;
        QString state;
        MakeEmptyRow(row, state);
        row[n] = names.value(i);
        row[n + 1] = kinds.mid(i, 1);
        if (summary >= 0) row[summary] = line.m_strSummary;
        if (account >= 0) {
            row[account] = line.m_strAccount;
            if (i < marks.size() && account < state.size()) state[account] = marks.at(i);
        }
        if (name >= 0) row[name] = names.value(i);
        row[n + 2] = PlainNumber(line.m_dQuantity, 6);
        if (quantity >= 0) row[quantity] = row[n + 2];
        const int side = line.m_nDirection >= 1 ? debit : credit;
        if (side >= 0) row[side] = PlainNumber(line.m_dAmount, 2);
        if (rate >= 0 && std::fabs(line.m_dQuantity) > 0.000001)
            row[rate] = PlainNumber(line.m_dAmount / line.m_dQuantity, 1);
        AddRow(row, state);
    }
}

// Derives side and amount from the cell texts. The sign is kept: -50 on the debit side gives
// direction 1 and amount -50. If both sides are filled, the debit wins. A row with no amount and
// no quantity has direction 0.
void CDulkpzDoc::ReadRowAmounts(const CKqStringArray& row, CVoucherLine& line,
                                bool hiddenQuantity) const {
    // Commas go before the conversion, so "1,250.00" is read as 1250. A column that is not shown
    // gives an empty text.
    const auto cell = [&row](int column) {
        return column >= 0 && column < row.size() ? NoCommas(row.at(column)).trimmed() : QString();
    };
    const int quantity = FindColumnByField(FieldQuantity);
    if (quantity >= 0)
        line.m_dQuantity = StrToDouble(cell(quantity));
    else
        line.m_dQuantity = hiddenQuantity ? StrToDouble(cell(m_nColumns + 2)) : 0;
    const double debit = StrToDouble(cell(FindColumnByField(FieldDebit)));
    const double credit = StrToDouble(cell(FindColumnByField(FieldCredit)));
    line.m_nDirection = 0;
    line.m_dAmount = 0;
    if (std::fabs(debit) > 0.001) {
        line.m_nDirection = 1;
        line.m_dAmount = debit;
    } else if (std::fabs(credit) > 0.001) {
        line.m_nDirection = -1;
        line.m_dAmount = credit;
    } else if (std::fabs(line.m_dQuantity) > 0.000001) {
        // A quantity with a negligible amount stands on the debit side.
        line.m_nDirection = 1;
        line.m_dAmount = debit;
    }
}

// Collects what AppendLines needs to build the rows again. Columns are looked up in the present
// layout, so this must run before the layout is rebuilt. Lines are made for empty rows too, which
// keeps the row count.
void CDulkpzDoc::GetLinesFromRows(CVoucherLineArray& lines, QStringList& names, QString& kinds,
                                  QString& marks) {
    const int rows = m_rows.GetSize();
    kinds = QString(rows, QLatin1Char(' '));
    marks = QString(rows, QLatin1Char(' '));
    const int summary = FindColumnByField(FieldSummary);
    const int account = FindColumnByField(FieldAccount);
    const int n = m_nColumns;
    for (int i = 0; i < rows; ++i) {
        const CKqStringArray& row = m_rows.GetAt(i);
        CVoucherLine line;
        if (summary >= 0) line.m_strSummary = row.value(summary);
        ReadRowAmounts(row, line, FindColumnByField(FieldQuantity) < 0);
        if (account >= 0) {
            line.m_strAccount = row.value(account);
            const QString& state = m_rowStates.at(i);
            if (account < state.size()) marks[i] = state.at(account);
        }
        lines.Add(line);
        names << row.value(n);
        const QString kind = row.value(n + 1);
        // An empty kind must become "0": AppendLines picks the kind by position, so each row needs
        // exactly one character.
        kinds[i] = kind == QLatin1String("1") || kind == QLatin1String("2") ? kind.at(0)
                                                                            : QLatin1Char('0');
    }
}

// An empty code counts as unmarked. The lookup can throw a DbError, which both callers catch.
bool CDulkpzDoc::IsAccountUnmarked(const QString& code) {
    return code.isEmpty() || !CZwSubt(1).LookUp(m_pDB, code).IsLinked();
}

// Looks the account up in the main chart and writes kind, name and mark into the row. The account
// cell itself is left to the caller. A row out of range still gets the facts returned, with
// nothing written; an empty code resets the mark to '0'.
AccountFacts CDulkpzDoc::TakeAccount(int row, const QString& code) {
    const AccountFacts facts = code.isEmpty() ? AccountFacts() : LookUpMainAccount(m_pDB, code);
    if (row < 0 || row >= m_rows.GetSize()) return facts;
    CKqStringArray& cells = m_rows.ElementAt(row);
    const auto set = [&cells](int column, const QString& text) {
        if (column >= 0 && column < cells.size()) cells[column] = text;
    };
    const int n = m_nColumns;
    const int name = FindColumnByField(FieldName);
    set(n + 1, facts.kind);
    set(name >= 0 ? name : n, facts.fullName);
    const int account = FindColumnByField(FieldAccount);
    if (account >= 0 && row < m_rowStates.size()) {
        QString& state = m_rowStates[row];
        // The state string may end before the account column. It is padded with '0' first, since
        // the next line writes at that index.
        if (state.size() <= account) state = state.leftJustified(account + 1, u'0');
        state[account] = !facts.IsLeaf() && !code.isEmpty() ? u'1' : u'0';
    }
    return facts;
}

// Answers for a single cell; with `filling` set, each cell is open. Without it, the amounts depend
// on whether the row's account is linked, and a database error is shown and counts as not
// editable.
bool CDulkpzDoc::IsRowCellEditable(int row, int column, bool filling) {
    if (filling) return true;
    const int field = column >= 0 && column < m_nColumns
                          ? m_formDef.m_formulas.at(m_colFormula.at(column)).FieldNo()
                          : 0;
    if (field >= 3 && field <= 9) return false;
    if (field == FieldSummary) return true;
    const int account = FindColumnByField(FieldAccount);
    if (account < 0) return false;
    const bool inRows = row >= 0 && row < m_rows.GetSize();
    const CKqStringArray cells = inRows ? m_rows.GetAt(row) : CKqStringArray();
    if (field == FieldAccount) {
        // While the row has no amount, the account may be changed even if it is linked. Once an
        // amount stands there, the check below decides.
        bool hasAmount = false;
        for (int f : {FieldQuantity, FieldRate, FieldDebit, FieldCredit}) {
            const int c = FindColumnByField(f);
            if (c >= 0 && std::fabs(StrToDouble(cells.value(c))) > 0.00001) hasAmount = true;
        }
        if (!hasAmount) return true;
    }
    try {
        return IsAccountUnmarked(cells.value(account).trimmed());
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
}

std::optional<AccountFacts> CDulkpzDoc::TakeTypedAccount(int row, const QString& code) {
    // Starts as linked, so a failed lookup refuses the account just as a linked one is refused:
    // the cell is emptied and no facts are returned.
    bool linked = true;
    try {
        linked = !IsAccountUnmarked(code);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    if (!linked) return TakeAccount(row, code);
    const int account = FindColumnByField(FieldAccount);
    if (account >= 0 && row >= 0 && row < m_rows.GetSize()) m_rows.ElementAt(row)[account].clear();
    return std::nullopt;
}

// Lets the other amount cells of the row follow a committed one and returns the columns it
// changed, which a caller can use for redrawing.
QList<int> CDulkpzDoc::FollowAmount(int row, int column, const QString& text) {
    if (row < 0 || row >= m_rows.GetSize()) return {};
    CKqStringArray& cells = m_rows.ElementAt(row);
    // The order must match the values of AmountCell, because the loop turns the index into one. A
    // column that is not shown leaves its amount unset.
    const int columns[] = {FindColumnByField(FieldQuantity), FindColumnByField(FieldRate),
                           FindColumnByField(FieldDebit), FindColumnByField(FieldCredit)};
    LineAmountTexts amounts;
    AmountCell entered = AmountCell::Other;
    for (int i = 0; i < 4; ++i) {
        if (columns[i] < 0) continue;
        amounts[i] = cells.value(columns[i]);
        if (columns[i] == column) entered = AmountCell(i);
    }
    const LineAmountTexts follow = FollowCommittedAmount(amounts, entered, text);
    QList<int> changed;
    for (int i = 0; i < 4; ++i) {
        if (!follow[i] || columns[i] >= cells.size()) continue;
        cells[columns[i]] = *follow[i];
        changed << columns[i];
    }
    return changed;
}

// Offers a rate for a row of kind "2" whose rate cell is still empty, so a rate already entered is
// not overwritten. An empty result means that nothing changed; `refusal` has text just when the
// header did not pass.
QList<int> CDulkpzDoc::ProposeExchangeRate(int row, QString& refusal) {
    refusal.clear();
    const int rate = FindColumnByField(FieldRate);
    if (m_bReadOnly || rate < 0 || FindColumnByField(FieldAccount) < 0 || row < 0 ||
        row >= m_rows.GetSize())
        return {};
    const CKqStringArray& cells = m_rows.GetAt(row);
    if (cells.value(m_nColumns + 1) != QLatin1String("2") || !cells.value(rate).trimmed().isEmpty())
        return {};
    // The rate is looked up by the header's date, so the header has to be valid first.
    refusal = ValidateHeader();
    if (!refusal.isEmpty()) return {};
    const QString code = cells.value(FindColumnByField(FieldAccount)).trimmed();
    const double value = GetExchangeRate(m_head.m_strDate, code, m_pDB, 1);
    if (std::fabs(value) < 0.000001) return {};
    const QString text = PlainNumber(value, 6);
    SetCellValue(row, rate, QStringLiteral("TEXT"), text);
    QList<int> changed = FollowAmount(row, rate, text);
    // The rate cell was written here and not by FollowAmount, so it is added to the changed
    // columns if missing.
    if (!changed.contains(rate)) changed.prepend(rate);
    return changed;
}

// Makes room and writes the lines cell by cell, as if entered, so that account and amount rules
// apply. The result tells whether the form was switched, after which the caller's column numbers
// no longer hold.
bool CDulkpzDoc::InsertLines(int at, const CVoucherLineArray& lines, bool filling) {
    const int n = lines.GetSize();
    if (n <= 0) return false;
    at = std::clamp(at, 0, m_rows.GetSize());
    const int oldRows = m_rows.GetSize();
    AppendRows(n);
    // With 5 rows, at 2 and 3 lines, there are 8 rows after appending; rows 2 to 4 take the new
    // lines. Inserting at the end passes an empty range, 5 to 4.
    InsertRows(at, oldRows - 1, n);
    bool switched = false;
    for (int k = 0; k < n; ++k) {
        const CVoucherLine& line = lines.GetAt(k);
        const int row = at + k;
        // An account may switch the form and with it the columns: both are
        // read afresh for every cell.
        for (int column = 0; column < m_nColumns; ++column) {
            if (!IsRowCellEditable(row, column, filling)) continue;
            const int field = m_formDef.m_formulas.at(m_colFormula.at(column)).FieldNo();
            QString text;
            switch (field) {
                case FieldSummary:
                    text = line.m_strSummary;
                    break;
                case FieldAccount:
                    text = line.m_strAccount;
                    break;
                case FieldDebit:
                    if (line.m_nDirection > 0) text = PlainNumber(line.m_dAmount, 2);
                    break;
                case FieldCredit:
                    if (line.m_nDirection < 0) text = PlainNumber(line.m_dAmount, 2);
                    break;
                case FieldQuantity:
                    // A line without a quantity leaves the cell empty: an
                    // entered 0 would zero the amount through the rate.
                    if (line.m_dQuantity != 0) text = PlainNumber(line.m_dQuantity, 4);
                    break;
                // Rate and name have no text of their own here. The name comes with the account,
                // and a rate can come through FollowAmount.
                default:
                    break;
            }
            QString current, type;
            int width = 0, decimals = 0;
            GetCellValue(row, column, QStringLiteral("TEXT"), current, type, width, decimals);
            if (text.isEmpty() || !CheckValueType(text, QString(), 0, type, width, decimals))
                continue;
            SetCellValue(row, column, QStringLiteral("TEXT"), text);
            if (field == FieldAccount) {
                if (filling)
                    TakeAccount(row, text.trimmed());
                else
                    TakeTypedAccount(row, text.trimmed());
                // The call must stand first: with `switched` in front, a later account could no
                // longer switch the form.
                switched = SwitchFormKeepingRows() || switched;
            } else if (field >= FieldQuantity && field <= 49) {
                FollowAmount(row, column, text);
            }
        }
    }
    return switched;
}

// Switches the form with unsaved rows and header edits carried over. The notes are stored into
// m_head and the rows gathered before the rebuild; both are put back afterwards in the new layout.
// Returns false when the form already fits.
bool CDulkpzDoc::SwitchFormKeepingRows() {
    const int wanted = HasQuantityOrForeignLines() ? 1 : 0;
    if (wanted == m_entry.nForm) return false;
    FillNoteFields(QVariant(0));
    CVoucherLineArray lines;
    QStringList names;
    QString kinds, marks;
    GetLinesFromRows(lines, names, kinds, marks);
    m_entry.nForm = wanted;
    RebuildLayout();
    AppendLines(lines, names, kinds, marks);
    FillNoteFields(QVariant(1));
    return true;
}

// --- the header in the note cells -----------------------------------------------

void CDulkpzDoc::GetNoteFieldValue(int field, QString& text, const QVariant& argument) {
    if (field < 0 || field >= m_formDef.m_notes.size()) return;
    const QString& name = m_formDef.m_notes.at(field).sNote;
    QString& date = m_head.m_strDate;
    const bool show = argument.toInt() != 0;
    // The date is cut by position as four, two and two digits, so it must be 8 characters long.
    if (show && date.size() != 8) RepadNumber(date, 8);
    if (name == QStringLiteral("凭证号")) {
        if (show) {
            text = m_head.m_strNumber;
        } else {
            CheckVoucherClassPrefix(m_pDB, text);
            m_head.m_strNumber = text;
        }
    } else if (name == QStringLiteral("附件数")) {
        // Zero attachments are shown as 0 for a stored voucher but left blank for a new one.
        if (show)
            text = IsStored() || m_head.m_nAttachments != 0 ? QString::number(m_head.m_nAttachments)
                                                            : QString();
        else
            m_head.m_nAttachments = ScanDecimalInt(text);
    } else if (name == QStringLiteral("制证年")) {
        if (show) {
            text = date.left(4);
        } else {
            RepadNumber(text, 4);
            date = text + date.mid(4);
        }
    } else if (name == QStringLiteral("制证月")) {
        if (show) {
            text = date.mid(4, 2);
        } else {
            // A month entered as "3" is padded to "03"; with the date 20240115 this gives
            // 20240315. Unpadded, it would shift the day.
            RepadNumber(text, 2);
            date = date.left(4) + text + date.mid(6);
        }
    } else if (name == QStringLiteral("制证日")) {
        if (show) {
            text = date.mid(6);
        } else {
            RepadNumber(text, 2);
            date = date.left(6) + text;
        }
    }
}

// --- commands --------------------------------------------------------------------

const fw::CommandTable* CDulkpzDoc::commandTable() const {
    // Static, so the table is built once and the returned pointer stays valid after the call.
    static const auto table = fw::CommandTableOf<CDulkpzDoc>(CKqDoc::commandTable())
                                  .update(res::ID_FILE_SAVE, &CDulkpzDoc::OnUpdateFileSave)
                                  .update(res::ID_FILE_SAVE_AS, &CDulkpzDoc::OnUpdateFileSaveAs);
    return &table;
}

void CDulkpzDoc::OnUpdateFileSave(fw::CommandState& state) {
    UpdateReadOnly();
    bool closed = false;
    try {
        // Saving stays enabled for a read-only voucher when there is a closed-month notice. On a
        // database error `closed` remains false.
        closed = m_bReadOnly && !ClosedMonthNotice().isEmpty();
    } catch (const fw::DbError&) {
        // An update shows nothing: the save stays as the read-only state has it.
    }
    state.enable(!m_bReadOnly || closed);
}

void CDulkpzDoc::OnUpdateFileSaveAs(fw::CommandState& state) {
    UpdateReadOnly();
    // A voucher of the generator stays bound to its source documents.
    state.enable(!m_bReadOnly && m_head.m_strSource == QLatin1String("0"));
}

// --- the information list ------------------------------------------------------

void CDulkpzDoc::ClearInfo() {
    // The kept lines and the visible list are emptied together, as AddInfo fills both.
    m_report.clear();
    if (m_pInfoList) m_pInfoList->clear();
}

void CDulkpzDoc::AddInfo(const QString& line) {
    m_report << line;
    if (m_pInfoList) m_pInfoList->addItem(line);
}
