#include "books/ledgerrow.h"

#include <QStringList>

#include "base/kqdbset.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerlines.h"
#include "platform/db/codepattern.h"

namespace {

const QString kOpeningCaption = QStringLiteral("期 初 余 额 汇 总");
const QString kMonthCaption = QStringLiteral("本 月 合 计");
const QString kYearCaption = QStringLiteral("本 年 累 计");

int DirectionOf(double balance) {
    return balance < -0.00001 ? -1 : (balance > 0.00001 ? 1 : 0);
}

bool HasWildcard(const QString& code) {
    return code.contains(QLatin1Char('*')) || code.contains(QLatin1Char('?'));
}

// A typed pattern as a Like value: "*" and "?" stay wildcards, every other
// character (the digit wildcard "#" and the set bracket "[" among them)
// matches itself.
QString LikeValue(const QString& pattern) {
    QString value;
    value.reserve(pattern.size() + 4);
    for (QChar c : pattern) {
        if (c == QLatin1Char('#') || c == QLatin1Char('['))
            value += QLatin1Char('[') + c + QLatin1Char(']');
        else
            value += c;
    }
    return value;
}

// A column Like a typed pattern. A pattern of digits, "-", "*" and "?" is
// written as a literal, which the engine matches itself; any other is bound.
fw::BoundSql CodeLike(const QString& column, const QString& pattern) {
    if (fw::isCodePattern(pattern))
        return column + QStringLiteral(" Like ") + fw::codePatternLiteral(pattern);
    return {column + QStringLiteral(" Like ?"), {LikeValue(pattern)}};
}

// The account condition of the main book's tables, with the book's state
// condition beside it.
fw::BoundSql BookCondition(const QString& table, int includeFlag, int ownFlag,
                           const QString& codes) {
    fw::BoundSql where = CLedgerRow::BuildAccountFilter(codes);
    where.andAlso(LedgerStateFilter(table, includeFlag, ownFlag));
    return where;
}

// The opening row of a book from its opening sums; false when no line opens it.
bool MakeOpeningRow(const COpeningSums& sums, const QString& firstMonth, bool ownCaption,
                    CPeriodDates& dates, CLedgerRow& row) {
    if (sums.count <= 0) return false;
    row = CLedgerRow();
    if (ownCaption && firstMonth == QLatin1String("01") && sums.count == 1) {
        row.m_strSummary = sums.summary;
        row.m_strOperator = sums.op;
    } else {
        row.m_strSummary = kOpeningCaption;
    }
    row.SetDate(dates.First(firstMonth));
    row.m_dDebit = sums.debit;
    row.m_dCredit = sums.credit;
    row.m_dBalance = sums.balance;
    return true;
}

// The lines in the order of the book: by date, then by voucher in the main
// book and by operator in the second one; month by month first when a set
// holds several months, as the months of the walk follow each other.
QString BookOrder(const QString& table, bool severalMonths) {
    QString order =
        severalMonths ? QStringLiteral(" Order By Val(TT),T,") : QStringLiteral(" Order By T,");
    order += table.compare(QLatin1String("P0"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral("CER,Rn")
                 : QStringLiteral("OPNO,Rn");
    return order;
}

}  // namespace

void CLedgerRow::Clear() {
    ClearTexts();
    m_nDirection = 0;
    m_dDebit = m_dCredit = m_dBalance = 0;
}

void CLedgerRow::ClearTexts() {
    ClearRowTexts();
    m_strOperator.clear();
}

void CLedgerRow::Accumulate(const CLedgerRow& other) {
    m_dDebit += other.m_dDebit;
    m_dCredit += other.m_dCredit;
    m_dBalance = other.m_dBalance;
    m_nDirection = DirectionOf(m_dBalance);
}

QString CLedgerRow::BuildStateFilter(int includeFlag, int ownFlag) const {
    return LedgerStateFilter(m_strTable, includeFlag, ownFlag);
}

fw::BoundSql CLedgerRow::BuildAccountFilter(const QString& codes) {
    QList<fw::BoundSql> alternatives;
    for (const QString& code : codes.split(QLatin1Char(';'))) {
        if (HasWildcard(code)) {
            // A pattern that ends in "*" holds its sub-trees already: the
            // second alternative would only find its lines twice.
            fw::BoundSql tree = CodeLike(QStringLiteral("RTrim(KNO)"), code);
            if (!code.endsWith(QLatin1Char('*')))
                (tree += QStringLiteral(" Or ")) +=
                    CodeLike(QStringLiteral("KNO"), code + QStringLiteral("-*"));
            alternatives << tree;
        } else {
            alternatives << AccountTree(code);
        }
    }
    return fw::inBrackets(fw::joinBound(alternatives, QStringLiteral(" Or ")));
}

int CLedgerRow::QueryDetail(int includeFlag, int ownFlag, const QString& codes,
                            const QString& firstMonth, const QString& lastMonth,
                            CLedgerRowArray& rows, fw::Database* db) const {
    CLedgerDetailReader reader(m_strTable, includeFlag, ownFlag, codes, firstMonth, lastMonth, db);
    reader.Start(rows);
    reader.ReadRest(rows);
    return int(rows.size());
}

int CLedgerRow::QueryMonthly(int includeFlag, int ownFlag, const QString& codes,
                             const QString& firstMonth, const QString& lastMonth,
                             CLedgerRowArray& rows, fw::Database* db) const {
    const fw::BoundSql book = BookCondition(m_strTable, includeFlag, ownFlag, codes);
    CPeriodDates dates(db);
    CLedgerRow month, year;
    if (MakeOpeningRow(ReadOpeningSums(db, m_strTable, book, firstMonth), firstMonth, false, dates,
                       month)) {
        year = month;
        rows.append(month);
    }

    fw::BoundSql where = BuildAccountFilter(codes);
    where.andAlso(MovementCondition(firstMonth, lastMonth));
    where.andAlso(BuildStateFilter(includeFlag, ownFlag));
    KQ_Dbset set(0, 3, 1, db);
    set.m_strTextNames = {"TT"};
    set.m_strDoubleNames = {"Debit", "Credit", "Movement"};
    set.Open({QStringLiteral("Select TT,0.5*Sum((1+F)*MY) As Debit,0.5*Sum((1-F)*MY) As Credit,"
                             "Sum(F*MY) As Movement From ") +
                  m_strTable + QStringLiteral(" Where ") + where.sql +
                  QStringLiteral(" Group By TT Order By TT"),
              where.params});
    for (int group = 0; !set.IsEOF(); ++group, set.MoveNext()) {
        const QString last = dates.Last(set.m_strValues.at(0));
        month.SetDate(last);
        month.m_strSummary = kMonthCaption;
        month.m_dDebit = set.m_dValues.at(0);
        month.m_dCredit = set.m_dValues.at(1);
        month.m_dBalance += set.m_dValues.at(2);
        rows.append(month);
        // The year-to-date row takes the balance after the month, and its
        // direction with it.
        year.Accumulate(month);
        year.SetDate(last);
        year.m_strSummary = kYearCaption;
        if (group > 0) rows.append(year);
    }
    return int(rows.size());
}

// --- the detail book a month at a time ----------------------------------------------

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
      m_dates(db),
      m_walk{firstMonth} {}

void CLedgerDetailReader::Start(CLedgerRowArray& rows) {
    const fw::BoundSql book = BookCondition(m_query.m_strTable, m_nInclude, m_nOwn, m_strCodes);
    if (MakeOpeningRow(ReadOpeningSums(m_db, m_query.m_strTable, book, m_strFirstMonth),
                       m_strFirstMonth, true, m_dates, m_current)) {
        rows.append(m_current);
        m_year = m_current;
        m_month.m_dBalance = m_current.m_dBalance;
    }
}

bool CLedgerDetailReader::ReadMonth(CLedgerRowArray& rows) {
    return ReadMonths(m_nextMonth, rows);
}

bool CLedgerDetailReader::ReadRest(CLedgerRowArray& rows) {
    return ReadMonths(m_lastMonth, rows);
}

bool CLedgerDetailReader::ReadMonths(int lastMonth, CLedgerRowArray& rows) {
    if (AtEnd()) return false;
    const auto text = [](int month) {
        return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    };
    fw::BoundSql where = CLedgerRow::BuildAccountFilter(m_strCodes);
    where.andAlso(MovementCondition(text(m_nextMonth), text(lastMonth)));
    where.andAlso(m_query.BuildStateFilter(m_nInclude, m_nOwn));
    KQ_Dbset set(0, 2, 5, m_db);
    set.m_strTextNames = {"T", "Voucher", "Summary", "TT", "OPNO"};
    set.m_strDoubleNames = {"Debit", "Credit"};
    set.Open({QStringLiteral("Select T,Trim(CER) As Voucher,RTrim(MRY) As Summary,0.5*(1+F)*MY As "
                             "Debit,0.5*(1-F)*MY As Credit,TT,OPNO From ") +
                  m_query.m_strTable + QStringLiteral(" Where ") + where.sql +
                  BookOrder(m_query.m_strTable, lastMonth > m_nextMonth),
              where.params});
    AppendLinesByMonth(set, 3, m_walk, m_dates, m_current, m_month, m_year, rows,
                       [&](CLedgerRow& r) {
                           r.SetDate(set.m_strValues.at(0));
                           KeepText(r.m_strVoucher, set.m_strValues.at(1));
                           KeepText(r.m_strSummary, set.m_strValues.at(2));
                           KeepText(r.m_strOperator, set.m_strValues.at(4));
                           r.m_dDebit = set.m_dValues.at(0);
                           r.m_dCredit = set.m_dValues.at(1);
                           r.m_dBalance += r.m_dDebit - r.m_dCredit;
                       });
    m_nextMonth = lastMonth + 1;
    return true;
}
