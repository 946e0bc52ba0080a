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
      m_nextMonth(m_firstMonth),
      m_db(db),
      m_accounts(AccountReadsOrFilter(codes)),
      m_dates(db),
      m_walk{firstMonth} {}

auto CLedgerDetailReader::Position() {
    return std::tie(m_nextMonth, m_cut, m_cutDate, m_state, m_changes, m_stale, m_staleFrom,
                    m_restarts, m_given, m_starts, m_furthest, m_fruitless, m_behind, m_kept,
                    m_walk, m_current, m_month, m_year);
}

template <class Read>
void CLedgerDetailReader::Undone(CLedgerRowArray& rows, Read read) {
    const auto at =
        std::apply([](const auto&... field) { return std::tuple(field...); }, Position());
    const qsizetype size = rows.size();
    m_base = m_given - size;
    try {
        read();
    } catch (...) {
        Position() = at;
        // The next line sets its date, whatever line came last.
        m_date = CLineText();
        m_replacedFrom = -1;
        rows.resize(size);
        throw;
    }
    m_given = m_base + rows.size();
}

void CLedgerDetailReader::Start(CLedgerRowArray& rows) {
    m_replacedFrom = -1;
    m_given = 0;
    Undone(rows, [&] {
        fw::ConsistentRead read(*m_db);
        m_state = m_db->changeStamp();
        ReadOpening(rows);
        m_furthest = Stand{m_nextMonth, false, {}};
        m_fruitless = 0;
        m_behind = 0;
    });
}

bool CLedgerDetailReader::Follow(CLedgerRowArray& rows) {
    const fw::Database::ChangeStamp now = m_db->changeStamp();
    const bool same = !m_state || *m_state == now;
    m_state = now;
    using Changes = CBookChanges::Changes;
    Changes changes;
    if (m_changes)
        changes = m_changes->Since(At());
    else if (!same)
        changes = Changes::All();
    if (!changes.Any()) return true;
    // Where the rows read first differ from the file now: of an earlier state
    // let pass, the first month changed since it as well.
    const int from = qMin(changes.read ? changes.from : Changes::kNothingRead,
                          m_stale ? m_staleFrom : Changes::kNothingRead);
    if (!changes.unread) {
        // Begun again often enough: the rows read stay those of an earlier
        // state as long as what is still to read stays so as well.
        if (m_restarts >= kMostRestarts) {
            m_stale = true;
            m_staleFrom = from;
            return true;
        }
        Restart(rows, from);
        return false;
    }
    if (from == Changes::kNothingRead) return true;
    Restart(rows, from);
    return false;
}

void CLedgerDetailReader::Restart(CLedgerRowArray& rows, int from) {
    // Another program changes what the book read and what it has not faster
    // than parts of a bounded time can follow: the book stops rather than
    // hold the file until it gets through.
    if (++m_fruitless > kMostFruitlessRestarts)
        throw fw::DbError(QStringLiteral("其他程序不断修改账页中的凭证行，账页无法读完。"));
    // The latest month up to `from` whose beginning the reading passed (the
    // first screen reads its months in one go).
    qsizetype at = from > 0 ? qMin<qsizetype>(from - m_firstMonth, m_starts.size() - 1) : -1;
    while (at >= 0 && m_starts[at].row < 0) --at;
    const MonthStart start = at >= 0 ? m_starts[at] : MonthStart();
    m_cut = false;
    m_cutDate.clear();
    m_date = CLineText();
    m_stale = false;
    m_staleFrom = CBookChanges::Changes::kNothingRead;
    ++m_restarts;
    if (start.row >= 0) {
        // The months before `from` stay as they were read: the book goes on
        // from the walk where that month began.
        m_nextMonth = m_firstMonth + int(at);
        m_walk = start.walk;
        m_current = start.current;
        m_month = start.month;
        m_year = start.year;
        m_starts.resize(at);
        m_replacedFrom = m_replacedFrom < 0 ? start.row : qMin(m_replacedFrom, start.row);
        m_base = start.row - rows.size();
        if (m_changes) m_changes->Take();
        return;
    }
    // The book from its beginning, as a new reader would read it.
    m_nextMonth = m_firstMonth;
    m_walk = CMonthWalk{m_strFirstMonth};
    m_current = m_month = m_year = CLedgerRow();
    m_starts.clear();
    m_replacedFrom = 0;
    m_base = -rows.size();
    ReadOpening(rows);
}

int CLedgerDetailReader::AgainstFurthest() const {
    if (m_nextMonth != m_furthest.month) return m_nextMonth < m_furthest.month ? -1 : 1;
    if (m_cut != m_furthest.cut) return m_cut ? 1 : -1;
    return m_cut ? fw::compareNoCase(m_cutDate, m_furthest.cutDate) : 0;
}

void CLedgerDetailReader::Advanced() {
    if (AgainstFurthest() <= 0) return;
    m_furthest = Stand{m_nextMonth, m_cut, m_cutDate};
    m_fruitless = 0;
}

qint64 CLedgerDetailReader::PartTime() const {
    if (m_behind == 0) return m_partBudgetMs;
    return qMin(qint64(m_partBudgetMs) << qMin(m_behind - 1, 16),
                qint64(m_partBudgetMs) * kMostPartBudgets);
}

void CLedgerDetailReader::MarkMonthStart(const CLedgerRowArray& rows) {
    const qsizetype at = m_nextMonth - m_firstMonth;
    if (at < 0) return;
    if (at >= m_starts.size()) m_starts.resize(at + 1);
    m_starts[at] = {m_base + rows.size(), m_walk, m_current, m_month, m_year};
}

void CLedgerDetailReader::ReadOpening(CLedgerRowArray& rows) {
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
    // The main book's lines keep their change marks (the second book's do not).
    if (!IsSecondBookTable(table) && CMonthMarks::Present(m_db)) {
        m_changes.emplace(m_db, m_accounts, m_nInclude == 0, m_firstMonth, m_lastMonth);
        m_changes->Take();
    } else {
        m_changes.reset();
    }
    if (MakeOpeningRow(sums, m_strFirstMonth, true, m_dates, m_current)) {
        rows.append(m_current);
        m_year = m_current;
        m_month.m_dBalance = m_current.m_dBalance;
    }
    m_starts.clear();
    MarkMonthStart(rows);
}

void CLedgerDetailReader::ReadFirstPage(CLedgerRowArray& rows, int records) {
    m_replacedFrom = -1;
    Undone(rows, [&] {
        fw::ConsistentRead read(*m_db);
        Follow(rows);
        FirstPage(rows, records);
        Advanced();
    });
}

void CLedgerDetailReader::FirstPage(CLedgerRowArray& rows, int records) {
    const auto byMonths = [&] {
        while (rows.size() < records && !AtEnd())
            ReadMonths(m_nextMonth, QDeadlineTimer::Forever, rows);
    };
    if (!m_kept || m_cut) return byMonths();
    const qint64 wanted = records - rows.size();
    if (wanted <= 0 || AtEnd()) return;
    // The months whose lines all belong to the first screen, then the days of
    // the month that completes it, each read through the keys of its totals.
    // The first months one at a time: most screens need one.
    const QString state = m_query.BuildStateFilter(m_nInclude, m_nOwn);
    CMonthTotals earlier, keys;
    int month = m_nextMonth;
    for (; month <= m_lastMonth; ++month) {
        keys = ReadKeptMonths(m_db, m_accounts, state, month, month).value(0);
        if (earlier.lines + keys.lines >= wanted) break;
        earlier.lines += keys.lines;
        earlier.accounts += keys.accounts;
        earlier.texts += keys.texts;
    }
    if (month > m_lastMonth) {
        ReadMonths(m_lastMonth, QDeadlineTimer::Forever, rows);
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
        read.andAlso({QStringLiteral("Val(TT) Between ? And ?"), {m_nextMonth, month - 1}});
        reads << read;
    }
    for (const fw::BoundSql& day :
         {fw::BoundSql(QStringLiteral("T Is Null")), fw::BoundSql(QStringLiteral("T<=?"), {cut})}) {
        fw::BoundSql read = monthKeys;
        read.andAlso({QStringLiteral("Val(TT)=?"), {month}});
        read.andAlso(day);
        reads << read;
    }
    ReadLines(reads, {}, rows);
    m_nextMonth = month;
    m_cut = true;
    m_cutDate = cut.toUtf8();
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

bool CLedgerDetailReader::ReadMonth(CLedgerRowArray& rows) {
    m_replacedFrom = -1;
    if (AtEnd()) return false;
    ReadPartTo(m_nextMonth, false, rows);
    return true;
}

bool CLedgerDetailReader::ReadPart(CLedgerRowArray& rows) {
    m_replacedFrom = -1;
    if (AtEnd()) return false;
    ReadPartTo(m_lastMonth, true, rows);
    return true;
}

bool CLedgerDetailReader::ReadRest(CLedgerRowArray& rows) {
    m_replacedFrom = -1;
    if (AtEnd()) return false;
    const qsizetype first = rows.size();
    // The row of the book that rows[first] is, once a part began it again.
    qsizetype firstGiven = m_given;
    bool restarted = false;
    const auto replaced = [&] { return restarted ? firstGiven : -1; };
    try {
        while (!AtEnd()) {
            const qsizetype before = rows.size();
            m_replacedFrom = -1;
            ReadPartTo(m_lastMonth, true, rows);
            if (m_replacedFrom < 0) continue;
            // The book begun again in this part replaces what the parts
            // before it appended from that row on.
            const qsizetype from = first + qMax<qsizetype>(0, m_replacedFrom - firstGiven);
            rows.remove(from, before - from);
            firstGiven = qMin(firstGiven, m_replacedFrom);
            restarted = true;
        }
    } catch (...) {
        m_replacedFrom = replaced();
        throw;
    }
    m_replacedFrom = replaced();
    return true;
}

void CLedgerDetailReader::ReadPartTo(int lastMonth, bool timed, CLedgerRowArray& rows) {
    Undone(rows, [&] {
        // A transaction of the caller's holds the file however the book is read.
        const bool parts = timed && m_db->transactionDepth() == 0;
        fw::ConsistentRead read(*m_db);
        // The part's time counts from here, where its read holds the file.
        const QDeadlineTimer began = QDeadlineTimer::current();
        Follow(rows);
        // Behind where the book stood furthest (begun again now or in a part
        // before this one that did not get back there): more time, so that
        // it gets back there sooner.
        m_behind = AgainstFurthest() < 0 ? m_behind + 1 : 0;
        m_partTimeMs = parts ? PartTime() : -1;
        const QDeadlineTimer until =
            parts ? began + m_partTimeMs : QDeadlineTimer(QDeadlineTimer::Forever);
        m_partLines = 0;
        ReadMonths(lastMonth, until, rows);
        Advanced();
    });
}

bool CLedgerDetailReader::ReadMonths(int lastMonth, const QDeadlineTimer& until,
                                     CLedgerRowArray& rows) {
    // A month at a time: each read of lines orders no more than a month.
    for (; m_nextMonth <= lastMonth; ++m_nextMonth) {
        if (m_partLines > 0 && until.hasExpired()) return false;
        if (!m_cut) MarkMonthStart(rows);
        const QList<fw::BoundSql>& reads = MonthReads();
        if (!reads.isEmpty()) {
            if (m_keyed && !until.isForever()) {
                if (!ReadDays(reads, until, rows)) return false;
            } else {
                fw::BoundSql month{QStringLiteral("Val(TT)=?"), {m_nextMonth}};
                // The rest of a month begun: the days after the cut.
                if (m_cut) month.andAlso({QStringLiteral("T>?"), {QString::fromUtf8(m_cutDate)}});
                if (!ReadLines(reads, month, rows, until)) return false;
            }
        }
        m_cut = false;
        m_cutDate.clear();
    }
    if (AtEnd()) CloseMonth(m_walk, m_dates, m_month, m_year, rows);
    return true;
}

const QList<fw::BoundSql>& CLedgerDetailReader::MonthReads() {
    if (!m_kept) {
        m_keyed = false;
        return m_accounts;
    }
    // The keys of the month's totals seek its lines in the account index,
    // where the accounts' ranges would be read whole. A commit since they
    // were read may have given another account lines in the month.
    if (m_readsMonth != m_nextMonth || m_readsState != m_state) {
        const CMonthTotals& keys = MonthKeys(m_nextMonth);
        const fw::BoundSql read = KeptMonthRead(keys);
        m_keyed = keys.lines > 0 && !read.isEmpty();
        m_monthReads = keys.lines == 0 ? QList<fw::BoundSql>() : m_keyed ? QList{read} : m_accounts;
        m_monthLines = keys.lines;
        m_readsMonth = m_nextMonth;
        m_readsState = m_state;
    }
    return m_monthReads;
}

const CMonthTotals& CLedgerDetailReader::MonthKeys(int month) {
    // The totals give every month's keys in the time one month's take.
    if (m_keysState != m_state) {
        m_keys = ReadKeptMonths(m_db, m_accounts, m_query.BuildStateFilter(m_nInclude, m_nOwn),
                                m_firstMonth, m_lastMonth);
        m_keysState = m_state;
    }
    static const CMonthTotals kNone;
    const qsizetype i = month - m_firstMonth;
    return i >= 0 && i < m_keys.size() ? m_keys[i] : kNone;
}

bool CLedgerDetailReader::ReadDays(const QList<fw::BoundSql>& reads, const QDeadlineTimer& until,
                                   CLedgerRowArray& rows) {
    const fw::BoundSql month{QStringLiteral("Val(TT)=?"), {m_nextMonth}};
    for (;;) {
        // The lines that the time left reads at the pace so far.
        const qint64 left = qMax<qint64>(0, until.remainingTimeNSecs());
        const qint64 lines =
            m_paceNs > 0 ? qint64(double(left) * double(m_paceLines) / double(m_paceNs)) : 0;
        const std::optional<QByteArray> end = RangeEnd(lines);
        if (!ReadLines(DayRange(reads, end), month, rows, until)) return false;
        if (!end) return true;
        m_cut = true;
        m_cutDate = *end;
        if (m_partLines > 0 && until.hasExpired()) return false;
    }
}

QList<fw::BoundSql> CLedgerDetailReader::DayRange(const QList<fw::BoundSql>& reads,
                                                  const std::optional<QByteArray>& end) const {
    QList<fw::BoundSql> range;
    for (const fw::BoundSql& read : reads) {
        // The lines without a date come first, with the month's first range.
        if (!m_cut && end) {
            fw::BoundSql undated = read;
            undated.andAlso(QStringLiteral("T Is Null"));
            range << undated;
        }
        fw::BoundSql days = read;
        if (m_cut) days.andAlso({QStringLiteral("T>?"), {QString::fromUtf8(m_cutDate)}});
        if (end) days.andAlso({QStringLiteral("T<=?"), {QString::fromUtf8(*end)}});
        range << days;
    }
    return range;
}

std::optional<QByteArray> CLedgerDetailReader::RangeEnd(qint64 lines) {
    constexpr QStringView kDate = u"yyyyMMdd";
    const QString month = QString::number(m_nextMonth);
    const QDate first = QDate::fromString(m_dates.First(month), kDate);
    const QDate last = QDate::fromString(m_dates.Last(month), kDate);
    const QDate from =
        m_cut ? QDate::fromString(QString::fromLatin1(m_cutDate), kDate) : first.addDays(-1);
    // Without days to count (a month or a cut that is no date), the rest of
    // the month.
    if (!first.isValid() || !last.isValid() || !from.isValid() || last < first) return std::nullopt;
    // Each day of the month holds its share of the month's lines.
    const double perDay = double(m_monthLines) / double(first.daysTo(last) + 1);
    const double days = perDay > 0 ? std::ceil(double(lines) / perDay) : 1;
    const QDate end = from.addDays(qint64(qBound(1.0, days, 400.0)));
    if (end >= last) return std::nullopt;
    return end.toString(kDate).toLatin1();
}

bool CLedgerDetailReader::ReadLines(const QList<fw::BoundSql>& accounts,
                                    const fw::BoundSql& condition, CLedgerRowArray& rows,
                                    const QDeadlineTimer& until) {
    fw::BoundSql where{MovementLineText()};
    where.andAlso(condition);
    where.andAlso(m_query.BuildStateFilter(m_nInclude, m_nOwn));
    const bool timed = !until.isForever();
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
    CLedgerRow& r = m_current;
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
                m_cut = true;
                m_cutDate = cut;
                return false;
            }
        }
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
        AppendLine(m_tt.Take(line.columnUtf8(CBookLines::Month)), m_walk, m_dates, r, m_month,
                   m_year, rows);
    }
    return true;
}
