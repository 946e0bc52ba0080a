/*
 * Loads an account book in one of several layouts and reads a detailed three-column book in parts.
 * LoadData first has PrepareAccount settle the form and the detail flag, on which LoadRows then
 * branches. While m_reader is set the book is incomplete: LoadMore appends parts to the records
 * held by the row source, FinishLoading repeats that to the end, and m_stopped marks a load that
 * is held back. New books are read into local arrays before the shown rows are replaced, so that a
 * failed read leaves the old ones.
 */
#include "books/ui/zwsanldoc.h"

#include <QScopeGuard>

#include "base/smallutil.h"
#include "books/accountbookform.h"
#include "forms/kqformcaculate.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/zwsubt.h"
#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "shell/kqperiodlist.h"
#include "shell/operatorhost.h"
#include "ui/kqbusyindicator.h"

using namespace accountbook;

namespace {

CKqEnvironment* Environment() {
    OperatorHost* host = RunningOperator();
    return host ? &host->GetOperatorEnvironment() : nullptr;
}

// Such text can stand for several accounts, so PrepareAccount does not look it up as one code:
// "1001" is looked up, "10*" and "1001;1002" are not.
bool IsPatternOrList(const QString& account) {
    return account.contains(QLatin1Char('*')) || account.contains(QLatin1Char('?')) ||
           account.contains(QLatin1Char(';'));
}

}  // namespace

void CZwSanLDoc::StoreSetting(int item, const QString& value) {
    QStringList& settings = Settings();
    // The list goes through CheckedSettings before the indexed write, which needs the slot to
    // exist.
    settings = CheckedSettings(settings);
    settings[item] = value;
}

CZwSanLDoc::CZwSanLDoc() : CLedgerBookDoc(accountbook::Layout(), true) {}

QString CZwSanLDoc::RowDate(int row) const {
    // The hidden cells start after the shown columns, so the index moves with the layout: with 7
    // columns the date is cell 7 + kDateCell.
    return CellText(row, m_nColumns + kDateCell);
}

QString CZwSanLDoc::RowVoucher(int row) const {
    return CellText(row, m_nColumns + kVoucherCell);
}

// --- opening ---------------------------------------------------------------------

void CZwSanLDoc::OnInitDocument() {
    m_strYear = QString::number(OpenYear());
    m_strPeriodCaption = m_strYear + QStringLiteral(" 年 01 月至 12 月");
    m_nExtraCells = kExtraCells;
    m_nOutputMode = 0;
    m_nDetail = 1;
    m_nColumnCount = m_nDebitColumnCount = 0;
    QStringList& settings = Settings();
    settings = CheckedSettings(settings);
    m_strFirstMonth = settings.at(SetFirstMonth);
    m_strLastMonth = settings.at(SetLastMonth);
    m_strAccount = settings.at(SetAccount);
    m_nOutputMode = ScanDecimalInt(settings.at(SetOutputMode));
    m_nDetail = ScanDecimalInt(settings.at(SetDetail));
    m_nInclude = ScanDecimalInt(settings.at(SetInclude));
    m_nOwn = ScanDecimalInt(settings.at(SetOwn));
    m_nMultiColumn = ScanDecimalInt(settings.at(SetMultiColumn));
    m_nHideEmptyColumns = ScanDecimalInt(settings.at(SetHideEmpty));
    m_strAccountName.clear();
}

bool CZwSanLDoc::ApplyOpenArgs(const QStringList& args) {
    // Checked before any member is set, so refused arguments leave the query as it was. Accepted
    // ones go to the members only; the stored settings keep the last query confirmed in the
    // dialog.
    if (!AcceptsOpenArgs(args)) return false;
    m_strFirstMonth = args.at(0);
    m_strLastMonth = args.at(1);
    m_strAccount = args.at(2);
    return true;
}

bool CZwSanLDoc::PromptQuery(int) {
    CAccountDirDlg dialog(IsMainBook() ? 1 : 0, m_pDB, 3, m_strAccount, true, false,
                          m_nInclude != 0, m_nOwn != 0, m_nMultiColumn != 0,
                          m_nHideEmptyColumns != 0);
    // Year and months are joined without separators: 2024, 03 and 05 make "20240305".
    dialog.m_strPeriod = m_strYear + m_strFirstMonth + m_strLastMonth;
    // Cancelling returns before any member or setting has changed.
    if (dialog.DoModal() != fw::IDOK) return false;
    m_strFirstMonth = dialog.startMonth();
    m_strLastMonth = dialog.endMonth();
    m_strAccount = dialog.accountText();
    m_nInclude = dialog.includeUnreviewed() ? 1 : 0;
    m_nOwn = dialog.ownBook() ? 1 : 0;
    m_nMultiColumn = dialog.multiColumn() ? 1 : 0;
    m_nHideEmptyColumns = dialog.hideEmptyColumns() ? 1 : 0;
    StoreSetting(SetFirstMonth, m_strFirstMonth);
    StoreSetting(SetLastMonth, m_strLastMonth);
    StoreSetting(SetAccount, m_strAccount);
    StoreSetting(SetInclude, QString::number(m_nInclude));
    StoreSetting(SetOwn, QString::number(m_nOwn));
    StoreSetting(SetMultiColumn, QString::number(m_nMultiColumn));
    StoreSetting(SetHideEmpty, QString::number(m_nHideEmptyColumns));
    return true;
}

// --- layout ----------------------------------------------------------------------

void CZwSanLDoc::OnFormDefLoaded(CKqFormDef& def) {
    CLedgerBookDoc::OnFormDefLoaded(def);
    TypeQuantityColumns(def);
}

void CZwSanLDoc::OnColumnsBuilt(CKqFormDef& def) {
    // Relies on the column members that PrepareMultiColumns fills; with a count of 0 nothing is
    // inserted. The columns go in before the macros are expanded, so that their headers are
    // covered too.
    if (def.nForm == kMultiColumn && m_nColumnCount > 0)
        InsertSubAccountColumns(def, m_columnNames, m_columnWidths, m_nDebitColumnCount);
    ExpandHeaderMacros(def, m_strYear);
}

void CZwSanLDoc::SetBookTitle(int form) {
    m_formDef.sFna = Title(form, IsMainBook(), m_strAccount);
}

// --- rows ------------------------------------------------------------------------

void CZwSanLDoc::LoadData() {
    PrepareAccount();
    LoadRows();
}

void CZwSanLDoc::SaveAsText() {
    if (m_reader) {
        // The window's load follows the book, read whole or loading on.
        const auto shown = qScopeGuard([this] { UpdateAllViews(nullptr); });
        // A read that fails is reported and ends the save, so no text is written from part of a
        // book.
        try {
            FinishLoading();
        } catch (const fw::DbError& error) {
            fw::tellReadError(error);
            return;
        }
    }
    CLedgerBookDoc::SaveAsText();
}

void CZwSanLDoc::PrepareAccount() {
    // What the chart says is read before the window changes.
    CZwSubt chart(IsMainBook() ? 1 : 0);
    QString name;
    // A pattern or list skips the lookup and keeps these defaults: several accounts, no name, no
    // unit. A single account counts as several only when it has sub-accounts.
    int several = 1;
    int kind = 0;
    QString unitCode;
    if (!IsPatternOrList(m_strAccount)) {
        const AccountFacts facts = chart.LookUp(m_pDB, m_strAccount);
        name = facts.fullName;
        several = facts.hasSubAccounts ? 1 : 0;
        kind = ScanDecimalInt(facts.kind);
        unitCode = facts.unit;
    }
    QString unitNote;
    // Only a single account without sub-accounts gets a unit note: the unit code itself for kind
    // 1, the currency's name for kForeign. The name is read from the database, hence before the
    // members below are assigned.
    if (!several && kind == 1) unitNote = unitCode;
    if (!several && kind == kForeign) unitNote = GetCurrencyName(unitCode, m_pDB);
    m_strAccountName = name;
    m_nSeveralAccounts = several;
    m_strPeriodCaption = PeriodCaption(m_strYear, m_strFirstMonth, m_strLastMonth);
    m_strUnitNote = unitNote;
    const int form = FormForQuery(m_nSeveralAccounts != 0, m_nMultiColumn != 0, kind);
    if (form != m_entry.nForm) {
        m_entry.nForm = form;
        // The multi-column layout waits for LoadRows, because its columns are known only after
        // PrepareMultiColumns has read them.
        if (form != kMultiColumn) RebuildLayout();
    }
    SetBookTitle(form);
    // Comes last because it depends on both the form and the several-accounts mode found above;
    // LoadRows uses it to choose between single entries and monthly sums.
    m_nDetail = DetailFlag(m_nOutputMode, form, m_nSeveralAccounts != 0);
}

int CZwSanLDoc::LoadRows() {
    // Each book is read whole before the rows it replaces go: a read that
    // fails leaves the window as it was.
    int count = 0;
    if (m_entry.nForm == kMultiColumn) {
        // PrepareMultiColumns works directly on the column members. These copies are put back when
        // it throws; otherwise the members would describe columns that the rows still shown do not
        // have.
        const QStringList codes = m_columnCodes, names = m_columnNames;
        const QVector<int> widths = m_columnWidths;
        const int columns = m_nColumnCount, debits = m_nDebitColumnCount;
        CColumnLedgerRowArray rows;
        try {
            PrepareMultiColumns(rows);
        } catch (...) {
            m_columnCodes = codes;
            m_columnNames = names;
            m_columnWidths = widths;
            m_nColumnCount = columns;
            m_nDebitColumnCount = debits;
            throw;
        }
        // Dropped only once the new book has been read. A reader left over would make a book that
        // is now whole still count as loading or stopped.
        m_reader.reset();
        RebuildLayout();
        // The title is written into m_formDef, so it has to follow the rebuild of the layout.
        SetBookTitle(kMultiColumn);
        count = BuildMultiColumnRows(rows);
    } else if (m_entry.nForm != kThreeColumn) {
        CQtyLedgerLineArray lines;
        QueryQtyLedger(m_nInclude, m_nOwn, m_strAccount, m_strFirstMonth, m_strLastMonth, lines,
                       m_pDB, LineTable());
        m_reader.reset();
        m_nColumnCount = m_nDebitColumnCount = 0;
        count = BuildQuantityRows(lines);
    } else if (m_nDetail) {
        // Returns at once because LoadFirstScreen resets the failure state and does the closing
        // steps below itself.
        return LoadFirstScreen();
    } else {
        CLedgerRowArray rows;
        CLedgerRow(LineTable())
            .QueryMonthly(m_nInclude, m_nOwn, m_strAccount, m_strFirstMonth, m_strLastMonth, rows,
                          m_pDB);
        m_reader.reset();
        m_nColumnCount = m_nDebitColumnCount = 0;
        count = BuildThreeColumnRows(rows);
    }
    m_asItWas = false;
    m_refreshFailure.clear();
    // An empty book still shows one blank row; count was taken before, so the caller gets 0.
    if (GetRowCount() == 0) AppendEmptyRow();
    ComputeFormulaColumns();
    ApplyScaleFactors();
    return count;
}

int CZwSanLDoc::LoadFirstScreen() {
    auto reader = std::make_unique<CLedgerDetailReader>(
        LineTable(), m_nInclude, m_nOwn, m_strAccount, m_strFirstMonth, m_strLastMonth, m_pDB);
    // Read first: a read that fails leaves the window as it was.
    const CarryRule carry = MakeCarryRule();
    // Declared outside the inner block, so the consistent read ends with that block and is not
    // held while the rows are built.
    CLedgerRowArray records;
    {
        // The opening row and the first screen in one read of the file.
        fw::ConsistentRead read(*m_pDB);
        reader->Start(records);
        // A small book is then read whole.
        reader->ReadFirstPage(records, kFirstRecords);
    }
    // An incomplete book gets a default CarryRule below: its carry line belongs after the last
    // record, where LoadMore puts it when the reader reaches the end.
    const bool complete = reader->AtEnd();
    // The reader is kept only while records remain, since its presence is what marks the book as
    // incomplete.
    m_reader = complete ? nullptr : std::move(reader);
    m_stopped = false;
    m_loadFailure.clear();
    m_asItWas = false;
    m_refreshFailure.clear();
    m_nColumnCount = m_nDebitColumnCount = 0;
    // Taken before records is moved into the row source, after which its size says nothing.
    const int count = int(records.size());
    // The rest, read on, goes on in these records (LoadMore).
    SetRowSource(ThreeColumnRows(std::move(records), CBookColumns(m_formDef),
                                 complete ? carry : CarryRule()));
    ComputeFormulaColumns();
    if (GetRowCount() == 0) AppendEmptyRow();
    ApplyScaleFactors();
    return count;
}

int CZwSanLDoc::PrepareMultiColumns(CColumnLedgerRowArray& rows) {
    m_columnCodes.clear();
    m_columnNames.clear();
    m_columnWidths.clear();
    // The account codes have to be read before the ledger query, which takes them and the debit
    // count as its columns.
    m_nDebitColumnCount = ReadColumnAccounts(IsMainBook(), m_strAccount, m_columnCodes,
                                             m_columnNames, m_columnWidths, m_pDB);
    m_nColumnCount = int(m_columnCodes.size());
    const int count = QueryColumnLedger(IsMainBook(), m_nInclude, m_nOwn, m_strAccount,
                                        m_columnCodes, m_nDebitColumnCount, m_strFirstMonth,
                                        m_strLastMonth, rows, m_pDB, m_nDetail == 0);
    // Runs after the query because the rows are what shows which columns are empty. The codes,
    // names and widths go in together so that they stay in step: 5 columns of which 2 are empty
    // leave 3.
    if (m_nHideEmptyColumns && m_nColumnCount > 0)
        m_nColumnCount = DropEmptyColumns(m_columnCodes, m_columnNames, m_columnWidths,
                                          m_nDebitColumnCount, rows);
    return count;
}

accountbook::CarryRule CZwSanLDoc::MakeCarryRule() const {
    CarryRule rule;
    CKqEnvironment* env = Environment();
    rule.nextYearFileExists = env && !env->GetYearFilePath(false).isEmpty();
    rule.mainBook = IsMainBook();
    // Month 0 stands for no environment or one that is not open.
    rule.businessMonth = env && env->IsOpen() ? env->GetMonth() : 0;
    rule.lastMonth = m_strLastMonth;
    rule.lastDayOfYear = FormatDateText(m_pDB, 12, 1);
    return rule;
}

int CZwSanLDoc::TakeRows(std::unique_ptr<CKqRowSource> rows) {
    SetRowSource(std::move(rows));
    return GetRowCount();
}

int CZwSanLDoc::BuildThreeColumnRows(const CLedgerRowArray& records) {
    CKqBusyIndicator busy;
    return TakeRows(ThreeColumnRows(records, CBookColumns(m_formDef), MakeCarryRule()));
}

int CZwSanLDoc::BuildQuantityRows(const CQtyLedgerLineArray& records) {
    CKqBusyIndicator busy;
    return TakeRows(QuantityRows(records, CBookColumns(m_formDef), MakeCarryRule()));
}

int CZwSanLDoc::BuildMultiColumnRows(const CColumnLedgerRowArray& records) {
    CKqBusyIndicator busy;
    return TakeRows(MultiColumnRows(records, CBookColumns(m_formDef), MakeCarryRule()));
}

// --- a detail book loaded a few months at a time -------------------------------------

int CZwSanLDoc::LoadMore() {
    if (!m_reader) return 0;
    // The first screen's records hold the book; the reader appends to them
    // and brings the rows it gave before up to date with the file.
    auto* source = dynamic_cast<CThreeColumnRows*>(RowSource());
    // Rows of another kind cannot take further records. Dropping the reader makes IsLoading()
    // false, which also ends the loop in FinishLoading.
    if (!source) {
        m_reader.reset();
        return 0;
    }
    const CarryRule carry = MakeCarryRule();
    CLedgerRowArray& book = source->records();
    const qsizetype before = book.size();
    // What the part changed is shown, also where it failed after that.
    const auto shown = [&] {
        // Rows are refreshed from the first changed record on. With 60 records before, a change
        // from 45 starts at 45, and a negative value, meaning no earlier record changed, starts at
        // 60. The value is fetched first because the reader may be gone a few lines below.
        const qsizetype changed = m_reader->ChangedFrom();
        const qsizetype first = changed >= 0 ? qMin(changed, before) : before;
        if (m_reader->AtEnd()) {
            m_reader.reset();
            // The carry line follows the book's last record.
            AppendCarryRecord(book, carry);
        }
        SourceRowsChanged(int(first));
    };
    try {
        m_reader->ReadPart(book);
    } catch (...) {
        shown();
        throw;
    }
    shown();
    // A carry line added at the end of the book is counted too: 60 records before, 25 read and one
    // carry line give 26.
    return int(book.size() - before);
}

void CZwSanLDoc::StopLoading(const QString& failure) {
    // The reader is kept, so FinishLoading can later go on with the rest of the book.
    m_stopped = true;
    m_loadFailure = failure;
}

void CZwSanLDoc::KeepAsItWas(const QString& failure) {
    // Touches neither rows nor reader; the next LoadRows that succeeds clears the flag and the
    // words.
    m_asItWas = true;
    m_refreshFailure = failure;
}

void CZwSanLDoc::FinishLoading() {
    const bool stopped = m_stopped;
    // IsLoading() is false for a stopped book, so without this the loop below would not run. The
    // old state is remembered so that a failure can restore it.
    m_stopped = false;
    // Restarts that kept the book from ending before count no more: the
    // program that kept changing its lines may be done.
    if (m_reader) m_reader->ForgetFruitlessRestarts();
    // LoadMore drops the reader once the book is complete, and that ends the loop; a failed read
    // leaves it by exception.
    try {
        while (IsLoading()) LoadMore();
    } catch (const fw::DbError& error) {
        // A book that was stopped stays so, and says what kept its rest from
        // being read, unless the person gave up the wait for it.
        if (stopped) StopLoading(fw::tellsNothing(error) ? m_loadFailure : error.text());
        // Passed on for the caller to report. A book that was merely loading keeps m_stopped false
        // here, so its load can be taken up again by LoadMore.
        throw;
    }
}
