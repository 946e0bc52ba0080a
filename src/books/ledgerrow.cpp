#include "books/ledgerrow.h"

#include <QStringList>

#include "base/kqdbset.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerlines.h"
#include "platform/db/codepattern.h"
#include "platform/db/database.h"

namespace {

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

void CLedgerRow::MoveBalance(double by) {
    m_dBalance += by;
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
    // In parts, each a read of a bounded time, whose rows are one state of
    // the file (CLedgerDetailReader).
    CLedgerDetailReader reader(m_strTable, includeFlag, ownFlag, codes, firstMonth, lastMonth, db);
    reader.Start(rows);
    reader.ReadRest(rows);
    return int(rows.size());
}

int CLedgerRow::QueryMonthly(int includeFlag, int ownFlag, const QString& codes,
                             const QString& firstMonth, const QString& lastMonth,
                             CLedgerRowArray& rows, fw::Database* db) const {
    const fw::BoundSql book = BookCondition(m_strTable, includeFlag, ownFlag, codes);
    // The opening row and the months in one read of the file.
    fw::ConsistentRead read(*db);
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
