#include "books/ledgerdetailreader.h"

#include <QDate>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <cmath>
#include <memory>
#include <tuple>

#include "base/smallutil.h"
#include "books/accountreads.h"
#include "books/engineorder.h"
#include "ledger/monthmarks.h"
#include "platform/db/dberror.h"

namespace {

const QString kKeepsChanging = QStringLiteral("其他程序不断修改账页中的凭证行，账页无法读完。");

engineorder::SortValue TextValue(const QByteArray& text) {
    return {2, 0, std::string_view(text.constData(), size_t(text.size()))};
}

}  // namespace

CLedgerDetailReader::CLedgerDetailReader(const QString& table, int includeFlag, int ownFlag,
                                         const QString& codes, const QString& firstMonth,
                                         const QString& lastMonth, fw::Database* db)
    : m_query(table),
      m_nInclude(includeFlag),
      m_nOwn(ownFlag),
      m_strCodes(codes),
      m_strFirstMonth(firstMonth),
      m_firstMonth(firstMonth.trimmed().toInt()),
      m_lastMonth(lastMonth.trimmed().toInt()),
      m_db(db),
      m_markedTo(m_firstMonth - 1),
      m_accounts(AccountReadsOrFilter(codes)),
      m_dates(db) {
    m_at.nextMonth = m_firstMonth;
    m_at.carry.walk = CMonthWalk{firstMonth};
}

auto CLedgerDetailReader::Position() {
    return std::tie(m_at, m_opening, m_state, m_changes, m_restarts, m_monthsReadAgain, m_starts,
                    m_markedTo, m_runs, m_furthest, m_fruitless, m_behind, m_kept);
}

template <class Step>
void CLedgerDetailReader::Undone(CLedgerRowArray& book, Step step) {
    const auto at =
        std::apply([](const auto&... field) { return std::tuple(field...); }, Position());
    const qsizetype size = book.size();
    try {
        step();
    } catch (...) {
        Position() = at;
        // The next line sets its date, whatever line came last.
        m_date = CLineText();
        book.resize(size);
        throw;
    }
}

void CLedgerDetailReader::Changed(qsizetype row) {
    m_changedFrom = m_changedFrom < 0 ? row : qMin(m_changedFrom, row);
}

void CLedgerDetailReader::Start(CLedgerRowArray& book) {
    m_changedFrom = -1;
    m_origin = book.size();
    Undone(book, [&] {
        fw::ConsistentRead read(*m_db);
        m_state = m_db->changeStamp();
        ReadOpening(book);
        m_furthest = Stand{m_at.nextMonth, false, {}};
        m_fruitless = 0;
        m_behind = 0;
    });
}

COpeningSums CLedgerDetailReader::OpeningSums() {
    const QString& table = m_query.m_strTable;
    COpeningSums sums;
    m_kept =
        ReadKeptOpeningSums(m_db, table, m_accounts, m_query.BuildStateFilter(m_nInclude, m_nOwn),
                            m_strFirstMonth, sums);
    // The lines themselves where the file keeps no totals, and for the
    // summary and operator of a single line that opens a book from "01".
    if (!m_kept || (sums.count == 1 && m_strFirstMonth == QLatin1String("01")))
        sums = ReadOpeningSums(m_db, table, BookCondition(table, m_nInclude, m_nOwn, m_strCodes),
                               m_strFirstMonth);
    return sums;
}

void CLedgerDetailReader::ReadOpening(CLedgerRowArray& book) {
    const COpeningSums sums = OpeningSums();
    // The main book's lines keep their change marks (the second book's do not).
    std::optional<CBookChanges> changes;
    if (!IsSecondBookTable(m_query.m_strTable) && CMonthMarks::Present(m_db)) {
        changes.emplace(m_db, m_accounts, m_nInclude == 0, m_firstMonth, m_lastMonth);
        changes->Take();
    }
    // All read: the book begins here, as a new reader reads it.
    book.resize(m_origin);
    m_changes = std::move(changes);
    m_keys.clear();
    m_toReadAgain.clear();
    m_again.reset();
    m_readAgain.clear();
    m_runs.clear();
    m_newOpening.reset();
    m_date = CLineText();
    m_at = Reading{m_firstMonth, false, {}, Carry{CMonthWalk{m_strFirstMonth}, {}, {}, {}}, {}, {}};
    Carry& c = m_at.carry;
    m_opening = MakeOpeningRow(sums, m_strFirstMonth, true, m_dates, c.current);
    if (m_opening) {
        book.append(c.current);
        c.year = c.current;
        c.month.m_dBalance = c.current.m_dBalance;
    }
    m_starts.clear();
    m_markedTo = m_firstMonth - 1;
    MarkMonthsTo(m_firstMonth, book);
}

void CLedgerDetailReader::MarkMonthsTo(int month, const CLedgerRowArray& book) {
    while (m_markedTo < qMin(month, m_lastMonth + 1)) {
        const qsizetype at = ++m_markedTo - m_firstMonth;
        if (at < 0) continue;
        if (at >= m_starts.size()) m_starts.resize(at + 1);
        m_starts[at] = {Rows(book), m_at.carry};
    }
}

// --- following the commits -----------------------------------------------------------

void CLedgerDetailReader::Follow(CLedgerRowArray& book) {
    const fw::Database::ChangeStamp now = m_db->changeStamp();
    const bool same = !m_state || *m_state == now;
    m_state = now;
    using Changes = CBookChanges::Changes;
    Changes changes;
    if (m_changes)
        changes = m_changes->Since(At());
    else if (!same)
        changes = Changes::All();
    if (changes.all) return Restart(book, 0);
    if (!changes.Any()) return;
    // The keys of the lines changed, with those the month had: the keys of
    // its lines now.
    if (!m_keys.isEmpty())
        for (const Changes::Key& key : changes.keys) {
            const qsizetype i = key.month - m_firstMonth;
            if (i < 0 || i >= m_keys.size()) continue;
            MonthKeys& keys = m_keys[i];
            CMonthTotals& totals = keys.totals;
            if (!totals.accounts.contains(key.account)) totals.accounts << key.account;
            if (!totals.texts.contains(key.text)) totals.texts << key.text;
            // How many lines it has now is not told; some, it may be.
            totals.lines = qMax<qint64>(totals.lines, 1);
            keys.readsMade = false;
        }
    // The opening row of now, put in place with the days read again.
    if (changes.Changed(0)) {
        std::optional<CLedgerRow> row(std::in_place);
        if (!MakeOpeningRow(OpeningSums(), m_strFirstMonth, true, m_dates, *row)) row.reset();
        m_newOpening = std::move(row);
    }
    // The days read of the months changed: of the month being read, those
    // up to its cut.
    for (auto month = changes.days.cbegin(); month != changes.days.cend(); ++month) {
        const bool reading = month.key() == m_at.nextMonth && m_at.cut;
        if (month.key() >= m_at.nextMonth && !reading) continue;
        if (reading && !month->whole && fw::compareNoCase(month->first, m_at.cutDate) > 0) continue;
        ReadAgainLater(month.key(), *month);
    }
}

void CLedgerDetailReader::ReadAgainLater(int month, const Days& days) {
    // Days changed again before they were put in place are read again, with
    // the days they were read for.
    Days all = days;
    if (m_again && m_again->month == month) {
        all.Add(m_again->days);
        m_again.reset();
    }
    if (const auto read = m_readAgain.constFind(month); read != m_readAgain.cend()) {
        all.Add(read->days);
        m_readAgain.erase(read);
    }
    m_toReadAgain[month].Add(all);
}

bool CLedgerDetailReader::ReadAgain(const QDeadlineTimer& until, CLedgerRowArray& book) {
    while (m_again || !m_toReadAgain.isEmpty()) {
        bool done = false;
        try {
            Undone(book, [&] {
                if (!m_again) {
                    const auto next = m_toReadAgain.begin();
                    const int month = next.key();
                    const Days days = *next;
                    m_toReadAgain.erase(next);
                    Reading at{month, false, {}, SpanOf(month, days, book).start, {}, {}};
                    if (!days.whole) {
                        at.floor = days.first;
                        at.ceiling = days.last;
                    }
                    // Of the month being read, the days up to its cut.
                    if (month == m_at.nextMonth && m_at.cut &&
                        (at.ceiling.isEmpty() || fw::compareNoCase(at.ceiling, m_at.cutDate) > 0))
                        at.ceiling = m_at.cutDate;
                    m_again = Again{month, days, at, {}, {}};
                }
                done = ReadMonths(m_again->at, m_again->month, until, m_again->rows);
            });
        } catch (...) {
            // Read from the beginning of its days the next time.
            if (m_again) {
                m_toReadAgain[m_again->month].Add(m_again->days);
                m_again.reset();
            }
            throw;
        }
        if (!done) return false;
        const int month = m_again->month;
        m_readAgain.insert(month, std::move(*m_again));
        m_again.reset();
    }
    if (Revising()) Undone(book, [&] { PutInPlace(book); });
    return true;
}

CLedgerDetailReader::MonthStart CLedgerDetailReader::EndOf(int month,
                                                           const CLedgerRowArray& book) const {
    if (month + 1 <= m_markedTo) return m_starts.at(month + 1 - m_firstMonth);
    return {Rows(book), m_at.carry};
}

CLedgerDetailReader::Span CLedgerDetailReader::SpanOf(int month, const Days& days,
                                                      const CLedgerRowArray& book) const {
    const auto byMonth = [](const Run& run, int m) { return run.month < m; };
    const qsizetype first =
        std::lower_bound(m_runs.cbegin(), m_runs.cend(), month, byMonth) - m_runs.cbegin();
    const qsizetype end =
        std::lower_bound(m_runs.cbegin(), m_runs.cend(), month + 1, byMonth) - m_runs.cbegin();
    qsizetype i = first, j = end;
    if (!days.whole) {
        while (i < end && engineorder::Compare(m_runs[i].Value(), TextValue(days.first), true) < 0)
            ++i;
        j = i;
        while (j < end && engineorder::Compare(m_runs[j].Value(), TextValue(days.last), true) <= 0)
            ++j;
    }
    const MonthStart after = EndOf(month, book);
    const auto at = [&](qsizetype run) {
        return run < end ? MonthStart{m_runs[run].row, m_runs[run].carry} : after;
    };
    const MonthStart start = days.whole ? m_starts.at(month - m_firstMonth) : at(i);
    const MonthStart stop = at(j);
    return {start.row, stop.row, i, j, start.carry, stop.carry};
}

bool CLedgerDetailReader::KeepsShape(const Again& again, const Span& span) const {
    const CMonthWalk& a = span.end.walk;
    const CMonthWalk& b = again.at.carry.walk;
    if (a.breaks != b.breaks || (a.lines > 0) != (b.lines > 0)) return false;
    if (a.lines == 0) return true;
    if (a.month != b.month) return false;
    // Not ended yet: it ends as the book reads on.
    if (m_at.carry.walk.breaks == a.breaks) return true;
    // Ended in the rows after it: with or without its total, as before.
    const int lines = m_starts.at(again.month + 1 - m_firstMonth).carry.walk.lines;
    return (lines > 1) == (lines + b.lines - a.lines > 1);
}

void CLedgerDetailReader::PutInPlace(CLedgerRowArray& book) {
    // Where the opening row comes or goes, or days change the shape of the
    // rows after them, the book reads on from there: decided first.
    if (m_newOpening && m_newOpening->has_value() != m_opening) return Restart(book, 0);
    for (auto again = m_readAgain.begin(); again != m_readAgain.end(); ++again)
        if (!KeepsShape(*again, SpanOf(again.key(), again->days, book))) {
            Restart(book, again.key());
            break;
        }
    // From the last month on: each month's days as the rows before them
    // were read, brought up to date by the months and the opening row
    // before them.
    while (!m_readAgain.isEmpty()) {
        Again again = m_readAgain.take(m_readAgain.lastKey());
        PutDaysInPlace(book, again);
    }
    if (m_newOpening && m_opening) PutOpeningInPlace(book, **m_newOpening);
    m_newOpening.reset();
}

void CLedgerDetailReader::PutDaysInPlace(CLedgerRowArray& book, Again& again) {
    const int month = again.month;
    const Span span = SpanOf(month, again.days, book);
    const Carry& was = span.end;
    const Carry& now = again.at.carry;
    const Shift shift{
        now.current.m_dBalance - was.current.m_dBalance, now.walk.lines - was.walk.lines,
        now.month.m_dDebit - was.month.m_dDebit,         now.month.m_dCredit - was.month.m_dCredit,
        now.year.m_dDebit - was.year.m_dDebit,           now.year.m_dCredit - was.year.m_dCredit};
    // Where the month left open after the days ends in the rows: with the
    // first line of a later month, or with the book's last totals.
    const bool ended = now.walk.lines > 0 && m_at.carry.walk.breaks != was.walk.breaks;
    qsizetype close = -1;
    int closeLines = 0;
    if (ended) {
        const qsizetype later =
            std::lower_bound(m_runs.cbegin() + span.endRun, m_runs.cend(), month + 1,
                             [](const Run& run, int m) { return run.month < m; }) -
            m_runs.cbegin();
        close = later < m_runs.size() ? m_runs[later].row
                                      : m_starts.at(m_lastMonth + 1 - m_firstMonth).row;
        closeLines = m_starts.at(month + 1 - m_firstMonth).carry.walk.lines;
    }
    // The days' rows in place of those they had.
    const qsizetype from = m_origin + span.row;
    const qsizetype count = span.endRow - span.row;
    CLedgerRowArray& rows = again.rows;
    // The rows after them move once, by the rows they gain or lose.
    if (rows.size() > count)
        book.insert(from + count, rows.size() - count, CLedgerRow());
    else if (rows.size() < count)
        book.remove(from + rows.size(), count - rows.size());
    std::move(rows.begin(), rows.end(), book.begin() + from);
    const qsizetype moved = rows.size() - count;
    ShiftRows(book, from + rows.size(), shift);
    // The month's total, where it has one, is of its lines now.
    if (ended && closeLines > 1) {
        CLedgerRow& total = book[m_origin + close + moved];
        total.m_dDebit += shift.monthDebit;
        total.m_dCredit += shift.monthCredit;
    }
    // The runs of the days, and what the rows after them carry.
    for (Run& run : again.runs) run.row += span.row;
    m_runs.remove(span.run, span.endRun - span.run);
    m_runs.insert(span.run, again.runs.size(), Run());
    std::move(again.runs.begin(), again.runs.end(), m_runs.begin() + span.run);
    for (qsizetype i = span.run + again.runs.size(); i < m_runs.size(); ++i) {
        m_runs[i].row += moved;
        ShiftCarry(m_runs[i].carry, shift, was.walk.breaks);
    }
    for (qsizetype i = month + 1 - m_firstMonth; i < m_starts.size(); ++i) {
        MonthStart& start = m_starts[i];
        if (start.row < 0) continue;
        start.row += moved;
        ShiftCarry(start.carry, shift, was.walk.breaks);
    }
    ShiftCarry(m_at.carry, shift, was.walk.breaks);
    Changed(span.row);
    ++m_monthsReadAgain;
}

void CLedgerDetailReader::PutOpeningInPlace(CLedgerRowArray& book, const CLedgerRow& row) {
    CLedgerRow& was = book[m_origin];
    const Shift shift{row.m_dBalance - was.m_dBalance, 0, 0, 0, row.m_dDebit - was.m_dDebit,
                      row.m_dCredit - was.m_dCredit};
    was = row;
    Changed(0);
    // Every row after it carries the opening balance, every year total its
    // debits and credits.
    ShiftRows(book, m_origin + 1, shift);
    for (MonthStart& start : m_starts)
        if (start.row >= 0) ShiftCarry(start.carry, shift, 0);
    for (Run& run : m_runs) ShiftCarry(run.carry, shift, 0);
    ShiftCarry(m_at.carry, shift, 0);
}

void CLedgerDetailReader::ShiftRows(CLedgerRowArray& rows, qsizetype from, const Shift& shift) {
    const QString year = YearTotalSummary();
    for (qsizetype i = from; i < rows.size(); ++i) {
        CLedgerRow& r = rows[i];
        // A line carries the balance; a total's direction follows it.
        if (!r.m_strVoucher.isEmpty()) {
            r.m_dBalance += shift.balance;
            continue;
        }
        // The year's totals hold the month left open once it ended.
        if (r.m_strSummary == year) {
            r.m_dDebit += shift.monthDebit + shift.yearDebit;
            r.m_dCredit += shift.monthCredit + shift.yearCredit;
        }
        r.MoveBalance(shift.balance);
    }
}

void CLedgerDetailReader::ShiftCarry(Carry& carry, const Shift& shift, int breaks) {
    carry.current.m_dBalance += shift.balance;
    if (carry.walk.breaks == breaks) {
        // The month left open is open still.
        carry.walk.lines += shift.lines;
        carry.month.m_dDebit += shift.monthDebit;
        carry.month.m_dCredit += shift.monthCredit;
        carry.year.m_dDebit += shift.yearDebit;
        carry.year.m_dCredit += shift.yearCredit;
    } else {
        carry.year.m_dDebit += shift.monthDebit + shift.yearDebit;
        carry.year.m_dCredit += shift.monthCredit + shift.yearCredit;
        carry.year.MoveBalance(shift.balance);
    }
    if (carry.walk.lines > 0) carry.month.MoveBalance(shift.balance);
}

void CLedgerDetailReader::Restart(CLedgerRowArray& book, int from) {
    ++m_restarts;
    m_date = CLineText();
    const qsizetype at = from - m_firstMonth;
    if (from > 0 && at >= 0 && at < m_starts.size() && m_starts[at].row >= 0) {
        // The months before `from` stay as they are: the book reads on from
        // where that month began, the months from it read again as it goes.
        if (m_again && m_again->month >= from) m_again.reset();
        m_toReadAgain.erase(m_toReadAgain.lowerBound(from), m_toReadAgain.end());
        m_readAgain.erase(m_readAgain.lowerBound(from), m_readAgain.end());
        while (!m_runs.isEmpty() && m_runs.last().month >= from) m_runs.removeLast();
        const MonthStart start = m_starts[at];
        book.resize(m_origin + start.row);
        m_at = Reading{from, false, {}, start.carry, {}, {}};
        m_starts.resize(at + 1);
        m_markedTo = from;
        Changed(start.row);
        return;
    }
    // The book from its beginning, as a new reader reads it.
    ReadOpening(book);
    Changed(0);
}

int CLedgerDetailReader::AgainstFurthest() const {
    if (m_at.nextMonth != m_furthest.month) return m_at.nextMonth < m_furthest.month ? -1 : 1;
    if (m_at.cut != m_furthest.cut) return m_at.cut ? 1 : -1;
    return m_at.cut ? fw::compareNoCase(m_at.cutDate, m_furthest.cutDate) : 0;
}

bool CLedgerDetailReader::Advanced() {
    if (AgainstFurthest() <= 0) return false;
    m_furthest = Stand{m_at.nextMonth, m_at.cut, m_at.cutDate};
    m_fruitless = 0;
    return true;
}

qint64 CLedgerDetailReader::PartTime() const {
    if (m_behind == 0) return m_partBudgetMs;
    return qMin(qint64(m_partBudgetMs) << qMin(m_behind - 1, 16),
                qint64(m_partBudgetMs) * kMostPartBudgets);
}

// --- reading ---------------------------------------------------------------------------

void CLedgerDetailReader::ReadFirstPage(CLedgerRowArray& book, int records) {
    m_changedFrom = -1;
    fw::ConsistentRead read(*m_db);
    Undone(book, [&] { Follow(book); });
    ReadAgain(QDeadlineTimer::Forever, book);
    Undone(book, [&] {
        FirstPage(book, records);
        Advanced();
    });
}

void CLedgerDetailReader::FirstPage(CLedgerRowArray& book, int records) {
    const auto byMonths = [&] {
        while (Rows(book) < records && m_at.nextMonth <= m_lastMonth)
            ReadMonths(m_at, m_at.nextMonth, QDeadlineTimer::Forever, book);
    };
    if (!m_kept || m_at.cut) return byMonths();
    const qint64 wanted = records - Rows(book);
    if (wanted <= 0 || m_at.nextMonth > m_lastMonth) return;
    // The months whose lines all belong to the first screen, then the days of
    // the month that completes it, each read through the keys of its totals.
    // The first months one at a time: most screens need one.
    const QString state = m_query.BuildStateFilter(m_nInclude, m_nOwn);
    CMonthTotals earlier, keys;
    int month = m_at.nextMonth;
    for (; month <= m_lastMonth; ++month) {
        keys = ReadKeptMonths(m_db, m_accounts, state, month, month).value(0);
        if (earlier.lines + keys.lines >= wanted) break;
        earlier.lines += keys.lines;
        earlier.accounts += keys.accounts;
        earlier.texts += keys.texts;
    }
    if (month > m_lastMonth) {
        ReadMonths(m_at, m_lastMonth, QDeadlineTimer::Forever, book);
        return;
    }
    earlier.accounts.removeDuplicates();
    earlier.texts.removeDuplicates();
    const fw::BoundSql monthKeys = KeptMonthRead(keys);
    const fw::BoundSql earlierKeys = KeptMonthRead(earlier);
    QString cut;
    if (monthKeys.isEmpty() || (earlier.lines > 0 && earlierKeys.isEmpty()) ||
        !CutDate(monthKeys, month, int(wanted - earlier.lines), cut))
        return byMonths();
    // The earlier months whole; of the month, the lines without a date, which
    // come first, and those up to the cut, each a range of the index.
    QList<fw::BoundSql> reads;
    if (earlier.lines > 0) {
        fw::BoundSql read = earlierKeys;
        read.andAlso({QStringLiteral("Val(TT) Between ? And ?"), {m_at.nextMonth, month - 1}});
        reads << read;
    }
    for (const fw::BoundSql& day :
         {fw::BoundSql(QStringLiteral("T Is Null")), fw::BoundSql(QStringLiteral("T<=?"), {cut})}) {
        fw::BoundSql read = monthKeys;
        read.andAlso({QStringLiteral("Val(TT)=?"), {month}});
        read.andAlso(day);
        reads << read;
    }
    ReadLines(m_at, reads, {}, book);
    // Where the months read begin, those without lines and the month cut
    // included.
    MarkMonthsTo(month, book);
    m_at.nextMonth = month;
    m_at.cut = true;
    m_at.cutDate = cut.toUtf8();
}

bool CLedgerDetailReader::CutDate(const fw::BoundSql& keys, int month, int lines, QString& date) {
    fw::BoundSql where = fw::inBrackets(keys);
    where.andAlso({MovementLineText() + QStringLiteral(" And Val(TT)=?"), {month}});
    where.andAlso(m_query.BuildStateFilter(m_nInclude, m_nOwn));
    // The first dates as the lines' order has them, from the index alone.
    const std::unique_ptr<fw::Statement> first =
        m_db->prepare(QStringLiteral("Select Top %1 T From ").arg(lines) + m_query.m_strTable +
                      QStringLiteral(" Where ") + where.sql + QStringLiteral(" Order By T"));
    first->bind(where.params);
    int read = 0;
    while (first->step()) {
        if (++read < lines) continue;
        // Only a text date bounds a day (Null and a number come first).
        const engineorder::SortValue last = engineorder::ColumnValue(*first, 0);
        if (last.kind != 2) return false;
        date = QString::fromUtf8(last.bytes.data(), qsizetype(last.bytes.size()));
        return true;
    }
    return false;
}

bool CLedgerDetailReader::ReadMonth(CLedgerRowArray& book) {
    m_changedFrom = -1;
    if (AtEnd()) return false;
    ReadPartTo(m_at.nextMonth, false, book);
    return true;
}

bool CLedgerDetailReader::ReadPart(CLedgerRowArray& book) {
    m_changedFrom = -1;
    if (AtEnd()) return false;
    ReadPartTo(m_lastMonth, true, book);
    return true;
}

bool CLedgerDetailReader::ReadRest(CLedgerRowArray& book) {
    m_changedFrom = -1;
    if (AtEnd()) return false;
    qsizetype changed = -1;
    const auto merged = qScopeGuard([&] { m_changedFrom = changed; });
    while (!AtEnd()) {
        m_changedFrom = -1;
        const auto part = qScopeGuard([&] {
            if (m_changedFrom >= 0)
                changed = changed < 0 ? m_changedFrom : qMin(changed, m_changedFrom);
        });
        ReadPartTo(m_lastMonth, true, book);
    }
    return true;
}

void CLedgerDetailReader::ReadPartTo(int lastMonth, bool timed, CLedgerRowArray& book) {
    // A transaction of the caller's holds the file however the book is read.
    const bool parts = timed && m_db->transactionDepth() == 0;
    fw::ConsistentRead read(*m_db);
    // The part's time counts from here, where its read holds the file.
    const QDeadlineTimer began = QDeadlineTimer::current();
    const int restarts = m_restarts;
    Undone(book, [&] { Follow(book); });
    // After parts that read again without getting further, with days still
    // to read again that a part before began, or behind where the book
    // stood furthest (begun again in this part or one before it that did not
    // get back there): more time, so that it gets through sooner. Days that
    // this part begins to read again mostly take little.
    const bool behind = Revising() || AgainstFurthest() < 0;
    m_behind = m_fruitless > 0 || m_again || AgainstFurthest() < 0 ? m_behind + 1 : 0;
    m_partTimeMs = parts ? PartTime() : -1;
    const QDeadlineTimer until =
        parts ? began + m_partTimeMs : QDeadlineTimer(QDeadlineTimer::Forever);
    m_partLines = 0;
    // The days changed first, put in place once all are read; the book
    // reads on with the time left.
    bool advanced = false;
    if (ReadAgain(until, book) && m_at.nextMonth <= m_lastMonth)
        Undone(book, [&] {
            ReadMonths(m_at, lastMonth, until, book);
            advanced = Advanced();
        });
    // Another program changes what the book read faster than it can read
    // it again: it stops rather than hold the file until it gets through.
    if ((behind || m_restarts != restarts) && !advanced && ++m_fruitless > kMostFruitlessRestarts)
        throw fw::DbError(kKeepsChanging);
}

bool CLedgerDetailReader::ReadMonths(Reading& at, int lastMonth, const QDeadlineTimer& until,
                                     CLedgerRowArray& rows) {
    const bool book = IsBook(at);
    // A month at a time: each read of lines orders no more than a month.
    for (; at.nextMonth <= lastMonth; ++at.nextMonth) {
        if (m_partLines > 0 && until.hasExpired()) return false;
        if (book) MarkMonthsTo(at.nextMonth, rows);
        const MonthKeys& keys = MonthReads(at.nextMonth);
        if (!keys.reads.isEmpty()) {
            if (keys.keyed && !until.isForever()) {
                if (!ReadDays(at, keys, until, rows)) return false;
            } else {
                fw::BoundSql month{QStringLiteral("Val(TT)=?"), {at.nextMonth}};
                // The rest of a month begun: the days after the cut.
                if (at.cut) month.andAlso({QStringLiteral("T>?"), {QString::fromUtf8(at.cutDate)}});
                month.andAlso(Bounds(at));
                if (!ReadLines(at, keys.reads, month, rows, until)) return false;
            }
        }
        at.cut = false;
        at.cutDate.clear();
    }
    if (book) {
        // Where the next month begins; after the last month, its totals.
        MarkMonthsTo(at.nextMonth, rows);
        if (at.nextMonth > m_lastMonth)
            CloseMonth(at.carry.walk, m_dates, at.carry.month, at.carry.year, rows);
    }
    return true;
}

CLedgerDetailReader::MonthKeys& CLedgerDetailReader::KeysOf(int month) {
    // The totals give every month's keys in the time one month's take.
    if (m_keys.isEmpty()) {
        const QVector<CMonthTotals> months =
            ReadKeptMonths(m_db, m_accounts, m_query.BuildStateFilter(m_nInclude, m_nOwn),
                           m_firstMonth, m_lastMonth);
        m_keys.resize(months.size() + 1);
        for (qsizetype i = 0; i < months.size(); ++i)
            m_keys[i] = {true, months[i], false, false, {}};
    }
    // The last stands for a month the book does not hold: no lines.
    const qsizetype i = month - m_firstMonth;
    return m_keys[i >= 0 && i < m_keys.size() - 1 ? i : m_keys.size() - 1];
}

const CLedgerDetailReader::MonthKeys& CLedgerDetailReader::MonthReads(int month) {
    if (!m_kept) {
        m_unkept = {true, {}, true, false, m_accounts};
        return m_unkept;
    }
    // The keys of the month's totals seek its lines in the account index,
    // where the accounts' ranges would be read whole.
    MonthKeys& keys = KeysOf(month);
    if (!keys.readsMade) {
        const fw::BoundSql read = KeptMonthRead(keys.totals);
        keys.keyed = keys.totals.lines > 0 && !read.isEmpty();
        keys.reads = keys.totals.lines == 0 ? QList<fw::BoundSql>()
                     : keys.keyed           ? QList{read}
                                            : m_accounts;
        keys.readsMade = true;
    }
    return keys;
}

bool CLedgerDetailReader::ReadDays(Reading& at, const MonthKeys& keys, const QDeadlineTimer& until,
                                   CLedgerRowArray& rows) {
    const fw::BoundSql month{QStringLiteral("Val(TT)=?"), {at.nextMonth}};
    for (;;) {
        // The lines that the time left reads at the pace so far.
        const qint64 left = qMax<qint64>(0, until.remainingTimeNSecs());
        const qint64 lines =
            m_paceNs > 0 ? qint64(double(left) * double(m_paceLines) / double(m_paceNs)) : 0;
        const std::optional<QByteArray> end = RangeEnd(at, keys.totals.lines, lines);
        if (!ReadLines(at, DayRange(at, keys.reads, end), month, rows, until)) return false;
        if (!end) return true;
        at.cut = true;
        at.cutDate = *end;
        if (m_partLines > 0 && until.hasExpired()) return false;
    }
}

fw::BoundSql CLedgerDetailReader::Bounds(const Reading& at) {
    fw::BoundSql bounds;
    if (!at.floor.isEmpty())
        bounds.andAlso({QStringLiteral("T>=?"), {QString::fromUtf8(at.floor)}});
    if (!at.ceiling.isEmpty())
        bounds.andAlso({QStringLiteral("T<=?"), {QString::fromUtf8(at.ceiling)}});
    return bounds;
}

QList<fw::BoundSql> CLedgerDetailReader::DayRange(const Reading& at,
                                                  const QList<fw::BoundSql>& reads,
                                                  const std::optional<QByteArray>& end) {
    QList<fw::BoundSql> range;
    for (const fw::BoundSql& read : reads) {
        // The lines without a date come first, with the month's first range.
        if (!at.cut && end && at.floor.isEmpty()) {
            fw::BoundSql undated = read;
            undated.andAlso(QStringLiteral("T Is Null"));
            range << undated;
        }
        fw::BoundSql days = read;
        if (at.cut) days.andAlso({QStringLiteral("T>?"), {QString::fromUtf8(at.cutDate)}});
        if (end) days.andAlso({QStringLiteral("T<=?"), {QString::fromUtf8(*end)}});
        days.andAlso(Bounds(at));
        range << days;
    }
    return range;
}

std::optional<QByteArray> CLedgerDetailReader::RangeEnd(const Reading& at, qint64 monthLines,
                                                        qint64 lines) {
    constexpr QStringView kDate = u"yyyyMMdd";
    const QString month = QString::number(at.nextMonth);
    const QDate first = QDate::fromString(m_dates.First(month), kDate);
    const QDate last = QDate::fromString(m_dates.Last(month), kDate);
    const QDate from = at.cut ? QDate::fromString(QString::fromLatin1(at.cutDate), kDate)
                       : at.floor.isEmpty()
                           ? first.addDays(-1)
                           : QDate::fromString(QString::fromLatin1(at.floor), kDate).addDays(-1);
    // Without days to count (a month or a cut that is no date), the rest of
    // the month.
    if (!first.isValid() || !last.isValid() || !from.isValid() || last < first) return std::nullopt;
    // Each day of the month holds its share of the month's lines.
    const double perDay = double(monthLines) / double(first.daysTo(last) + 1);
    const double days = perDay > 0 ? std::ceil(double(lines) / perDay) : 1;
    const QDate end = from.addDays(qint64(qBound(1.0, days, 400.0)));
    if (end >= last) return std::nullopt;
    const QByteArray text = end.toString(kDate).toLatin1();
    // The reading's last day is the end of its last range.
    if (!at.ceiling.isEmpty() && fw::compareNoCase(text, at.ceiling) >= 0) return std::nullopt;
    return text;
}

bool CLedgerDetailReader::ReadLines(Reading& at, const QList<fw::BoundSql>& accounts,
                                    const fw::BoundSql& condition, CLedgerRowArray& rows,
                                    const QDeadlineTimer& until) {
    fw::BoundSql where{MovementLineText()};
    where.andAlso(condition);
    where.andAlso(m_query.BuildStateFilter(m_nInclude, m_nOwn));
    const bool timed = !until.isForever();
    const bool book = IsBook(at);
    QElapsedTimer pace;
    if (timed) pace.start();
    const qint64 linesBefore = m_partLines;
    // What the part read counts towards the pace of the next ones, ended as it may.
    const auto paced = qScopeGuard([&] {
        if (!timed) return;
        m_paceLines += m_partLines - linesBefore;
        m_paceNs += pace.nsecsElapsed();
    });
    CBookLines lines(m_db, m_query.m_strTable, accounts, where);
    Carry& c = at.carry;
    CLedgerRow& r = c.current;
    QVector<Run>& runs = RunsOf(at);
    const qsizetype first = book ? m_origin : 0;
    // The first line sets its date: the line before it may be another reading's.
    m_date = CLineText();
    bool late = false;
    // The last line's date: only a text date ends a day that a cut can name.
    const QString* lastDate = nullptr;
    bool lastText = false;
    while (lines.Next()) {
        const fw::Statement& line = lines.Line();
        if (timed && m_partLines > 0 && (late || (late = until.hasExpired())) && lastText) {
            const QByteArray cut = lastDate->toUtf8();
            const engineorder::SortValue day{2, 0,
                                             std::string_view(cut.constData(), size_t(cut.size()))};
            if (engineorder::Compare(engineorder::ColumnValue(line, CBookLines::Date), day, true)) {
                at.cut = true;
                at.cutDate = cut;
                return false;
            }
        }
        // The book's rows of a month begin before its first line, those of a
        // day before the day's.
        const int month = int(line.columnInt(CBookLines::MonthNumber));
        if (book) MarkMonthsTo(month, rows);
        const engineorder::SortValue day = engineorder::ColumnValue(line, CBookLines::Date);
        if (runs.isEmpty() || runs.last().month != month ||
            engineorder::Compare(runs.last().Value(), day, true) != 0)
            runs.append({month, day.kind, day.number,
                         QByteArray(day.bytes.data(), qsizetype(day.bytes.size())),
                         rows.size() - first, c});
        bool newDate = false;
        const QString& date = m_date.Take(line.columnUtf8(CBookLines::Date), &newDate);
        if (newDate) r.SetDate(date);
        lastDate = &date;
        lastText = line.columnType(CBookLines::Date) == fw::Statement::Type::Text;
        ++m_partLines;
        r.m_strVoucher =
            m_vouchers
                .Get(line, CBookLines::Voucher,
                     [](const QString& t) { return TrimChars(t, QStringLiteral(" ")); })
                .second;
        r.m_strSummary = m_summaries.Get(line, CBookLines::Summary, RightTrimmedBlanks).second;
        r.m_strOperator =
            m_operators.Get(line, CBookLines::Operator, [](const QString& t) { return t; }).second;
        r.m_dDebit = line.columnDouble(CBookLines::Debit);
        r.m_dCredit = line.columnDouble(CBookLines::Credit);
        r.m_dBalance += r.m_dDebit - r.m_dCredit;
        AppendLine(m_tt.Take(line.columnUtf8(CBookLines::Month)), c.walk, m_dates, r, c.month,
                   c.year, rows);
    }
    return true;
}
