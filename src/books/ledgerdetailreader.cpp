#include "books/ledgerdetailreader.h"

#include <memory>
#include <tuple>

#include "base/smallutil.h"
#include "books/accountreads.h"
#include "books/engineorder.h"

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
    return std::tie(m_nextMonth, m_cut, m_cutDate, m_state, m_restarts, m_kept, m_walk, m_current,
                    m_month, m_year);
}

template <class Read>
void CLedgerDetailReader::Undone(CLedgerRowArray& rows, Read read) {
    const auto at =
        std::apply([](const auto&... field) { return std::tuple(field...); }, Position());
    const qsizetype size = rows.size();
    try {
        read();
    } catch (...) {
        Position() = at;
        // The next line sets its date, whatever line came last.
        m_date = CLineText();
        m_restarted = false;
        rows.resize(size);
        throw;
    }
}

void CLedgerDetailReader::Start(CLedgerRowArray& rows) {
    m_restarted = false;
    Undone(rows, [&] {
        fw::ConsistentRead read(*m_db);
        m_state = m_db->changeStamp();
        ReadOpening(rows);
    });
}

bool CLedgerDetailReader::SameState(CLedgerRowArray& rows) {
    const fw::Database::ChangeStamp now = m_db->changeStamp();
    if (!m_state || *m_state == now) {
        m_state = now;
        return true;
    }
    // The book from its beginning, as a new reader would read it.
    m_state = now;
    m_nextMonth = m_firstMonth;
    m_cut = false;
    m_cutDate.clear();
    m_walk = CMonthWalk{m_strFirstMonth};
    m_current = m_month = m_year = CLedgerRow();
    m_date = CLineText();
    m_restarted = true;
    ++m_restarts;
    ReadOpening(rows);
    return false;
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
    if (MakeOpeningRow(sums, m_strFirstMonth, true, m_dates, m_current)) {
        rows.append(m_current);
        m_year = m_current;
        m_month.m_dBalance = m_current.m_dBalance;
    }
}

void CLedgerDetailReader::ReadFirstPage(CLedgerRowArray& rows, int records) {
    m_restarted = false;
    Undone(rows, [&] {
        fw::ConsistentRead read(*m_db);
        SameState(rows);
        FirstPage(rows, records);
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
    const QString state = m_query.BuildStateFilter(m_nInclude, m_nOwn);
    CMonthTotals earlier, keys;
    int month = m_nextMonth;
    for (; month <= m_lastMonth; ++month) {
        keys = ReadKeptMonth(m_db, m_accounts, state, month);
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
    const fw::BoundSql monthKeys = KeyRead(keys);
    const fw::BoundSql earlierKeys = KeyRead(earlier);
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

fw::BoundSql CLedgerDetailReader::KeyRead(const CMonthTotals& keys) {
    // Beyond this many codes a read of the accounts' ranges costs less.
    constexpr qsizetype kMostCodes = 2000;
    if (keys.accounts.isEmpty() || keys.accounts.size() > kMostCodes) return {};
    const auto in = [](const char* column, const QStringList& values) {
        fw::SqlParams params;
        for (const QString& value : values) params << value;
        return fw::BoundSql{QLatin1String(column) + QStringLiteral(" In (") +
                                QStringList(values.size(), QStringLiteral("?")).join(u',') + u')',
                            params};
    };
    fw::BoundSql read = in("KNO", keys.accounts);
    read.andAlso(in("TT", keys.texts));
    return read;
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
    m_restarted = false;
    if (AtEnd()) return false;
    ReadPartTo(m_nextMonth, false, rows);
    return true;
}

bool CLedgerDetailReader::ReadPart(CLedgerRowArray& rows) {
    m_restarted = false;
    if (AtEnd()) return false;
    ReadPartTo(m_lastMonth, true, rows);
    return true;
}

bool CLedgerDetailReader::ReadRest(CLedgerRowArray& rows) {
    m_restarted = false;
    if (AtEnd()) return false;
    const qsizetype first = rows.size();
    bool restarted = false;
    try {
        while (!AtEnd()) {
            const qsizetype before = rows.size();
            ReadPartTo(m_lastMonth, true, rows);
            if (!m_restarted) continue;
            // The book begun again in this part replaces what the parts
            // before it appended.
            rows.remove(first, before - first);
            restarted = true;
        }
    } catch (...) {
        m_restarted = restarted;
        throw;
    }
    m_restarted = restarted;
    return true;
}

void CLedgerDetailReader::ReadPartTo(int lastMonth, bool timed, CLedgerRowArray& rows) {
    Undone(rows, [&] {
        // A transaction of the caller's holds the file however the book is read.
        const bool parts = timed && m_db->transactionDepth() == 0;
        fw::ConsistentRead read(*m_db);
        QDeadlineTimer until(parts ? qint64(m_partBudgetMs) : -1);
        // Begun again too often beside a program that commits all the time:
        // the book to its end in this read.
        if (!SameState(rows) && m_restarts > kMostRestarts) until = QDeadlineTimer::Forever;
        m_partLines = 0;
        ReadMonths(lastMonth, until, rows);
    });
}

bool CLedgerDetailReader::ReadMonths(int lastMonth, const QDeadlineTimer& until,
                                     CLedgerRowArray& rows) {
    const QString state = m_query.BuildStateFilter(m_nInclude, m_nOwn);
    // A month at a time: each read of lines orders no more than a month.
    for (; m_nextMonth <= lastMonth; ++m_nextMonth) {
        if (m_partLines > 0 && until.hasExpired()) return false;
        QList<fw::BoundSql> reads = m_accounts;
        if (m_kept) {
            // The keys of the month's totals seek its lines in the account
            // index, where the accounts' ranges would be read whole.
            const CMonthTotals keys = ReadKeptMonth(m_db, m_accounts, state, m_nextMonth);
            if (keys.lines == 0) reads.clear();
            if (const fw::BoundSql read = KeyRead(keys); !read.isEmpty()) reads = {read};
        }
        fw::BoundSql month{QStringLiteral("Val(TT)=?"), {m_nextMonth}};
        // The rest of a month begun: the days after the cut.
        if (m_cut) month.andAlso({QStringLiteral("T>?"), {QString::fromUtf8(m_cutDate)}});
        if (!reads.isEmpty() && !ReadLines(reads, month, rows, until)) return false;
        m_cut = false;
        m_cutDate.clear();
    }
    if (AtEnd()) CloseMonth(m_walk, m_dates, m_month, m_year, rows);
    return true;
}

bool CLedgerDetailReader::ReadLines(const QList<fw::BoundSql>& accounts,
                                    const fw::BoundSql& condition, CLedgerRowArray& rows,
                                    const QDeadlineTimer& until) {
    fw::BoundSql where{MovementLineText()};
    where.andAlso(condition);
    where.andAlso(m_query.BuildStateFilter(m_nInclude, m_nOwn));
    CBookLines lines(m_db, m_query.m_strTable, accounts, where);
    CLedgerRow& r = m_current;
    const bool timed = !until.isForever();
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
