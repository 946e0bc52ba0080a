/*
 * Builds the SQL conditions that part a book's lines into opening and movement lines, and turns
 * the opening lines into a book's first row. The conditions are BoundSql values, text with its
 * parameters, so that they can be joined before one query runs. ReadOpeningSums adds the opening
 * condition to the caller's filter and reads a single row of sums, from which MakeOpeningRow makes
 * the opening row, dated through the CPeriodDates cache.
 */
#include "books/ledgerlines.h"

#include "base/dbfunctions.h"
#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "ledger/ledgersql.h"
#include "shell/kqperiodlist.h"

QString OpeningLineText() {
    return OpeningLineCondition();
}

QString MovementLineText() {
    return NotBlankTextCondition(QStringLiteral("CER"));
}

// The outer brackets keep the Or together when this is joined to other conditions with And. For
// "03" it takes months 1 and 2, and opening lines of whatever month.
fw::BoundSql OpeningCondition(const QString& firstMonth) {
    return {QStringLiteral("(Val(TT)<? Or ") + OpeningLineText() + QLatin1Char(')'),
            {firstMonth.trimmed().toInt()}};
}

fw::BoundSql MovementCondition(const QString& firstMonth, const QString& lastMonth) {
    return {MovementLineText() + QStringLiteral(" And Val(TT)>=? And Val(TT)<=?"),
            {firstMonth.trimmed().toInt(), lastMonth.trimmed().toInt()}};
}

fw::BoundSql AccountTree(const QString& code) {
    return CodeTreeCondition(QStringLiteral("KNO"), code);
}

bool IsSecondBookTable(const QString& table) {
    return table.compare(QLatin1String("PX"), Qt::CaseInsensitive) == 0;
}

QString LedgerStateFilter(const QString& table, int includeFlag, int ownFlag) {
    // The main book does not look at ownFlag.
    if (!IsSecondBookTable(table)) return includeFlag ? QString() : QStringLiteral("Mk='4'");
    const QString own = QStringLiteral("(Cer='0' Or Cer='2' Or ") + OpeningLineText() + ')';
    const QString other = QStringLiteral("(Cer='2' Or Cer='1')");
    // Both boxes ticked show both sides' lines, not only those of both.
    if (ownFlag && includeFlag) return '(' + own + QStringLiteral(" Or ") + other + ')';
    if (ownFlag) return own;
    if (includeFlag) return other;
    return QString();
}

COpeningSums ReadOpeningSums(fw::Database* db, const QString& table, const fw::BoundSql& condition,
                             const QString& firstMonth) {
    const QString movement = MovementLineText();
    // Sum(<value>*iif(F>0 And <movement>,1,0)) As <name>
    const auto side = [&movement](const char* value, const char* sign, const char* name) {
        // The iif factor is 1 or 0, so an opening line counts in Balance but adds nothing to
        // either side. An opening line with F=1, MY=100 and a movement line with F=-1, MY=30 give
        // Debit 0, Credit 30 and Balance 70.
        return QStringLiteral("Sum(%1*iif(F%2 And %3,1,0)) As %4")
            .arg(QLatin1String(value), QLatin1String(sign), movement, QLatin1String(name));
    };
    fw::BoundSql where = condition;
    where.andAlso(OpeningCondition(firstMonth));
    const QString sql =
        QStringLiteral("Select Max(RTrim(Mry)) As Summary,Max(RTrim(OPNO)) As Operator,") +
        side("MY", ">0", "Debit") + ',' + side("MY", "<0", "Credit") +
        QStringLiteral(",Sum(F*MY) As Balance,Count(*) As Lines,") + side("NU", ">0", "DebitQty") +
        ',' + side("NU", "<0", "CreditQty") + QStringLiteral(",Sum(F*NU) As QtyBalance From ") +
        table + QStringLiteral(" Where ") + where.sql;
    // The counts 1, 6 and 2 match the one long, six doubles and two texts named below. Values are
    // read back by their place in those lists, so a new column must change the count, the list and
    // the indexes together.
    KQ_Dbset set(1, 6, 2, db);
    set.m_strTextNames = {"Summary", "Operator"};
    set.m_strDoubleNames = {"Debit", "Credit", "Balance", "DebitQty", "CreditQty", "QtyBalance"};
    set.m_strLongNames = {"Lines"};
    set.Open({sql, where.params});
    COpeningSums sums;
    // A sum without Group By gives a row even when no line matches, so count, not IsEOF, tells
    // whether lines open the book.
    if (set.IsEOF()) return sums;
    sums.summary = set.m_strValues.at(0);
    sums.op = set.m_strValues.at(1);
    sums.debit = set.m_dValues.at(0);
    sums.credit = set.m_dValues.at(1);
    sums.balance = set.m_dValues.at(2);
    sums.debitQuantity = set.m_dValues.at(3);
    sums.creditQuantity = set.m_dValues.at(4);
    sums.quantityBalance = set.m_dValues.at(5);
    sums.count = set.m_lValues.at(0);
    return sums;
}

fw::BoundSql BookCondition(const QString& table, int includeFlag, int ownFlag,
                           const QString& codes) {
    fw::BoundSql where = CLedgerRow::BuildAccountFilter(codes);
    where.andAlso(LedgerStateFilter(table, includeFlag, ownFlag));
    return where;
}

bool MakeOpeningRow(const COpeningSums& sums, const QString& firstMonth, bool ownCaption,
                    CPeriodDates& dates, CLedgerRow& row) {
    // Without opening lines row keeps what the caller had in it.
    if (sums.count <= 0) return false;
    row = CLedgerRow();
    if (ownCaption && firstMonth == QLatin1String("01") && sums.count == 1) {
        row.m_strSummary = sums.summary;
        row.m_strOperator = sums.op;
    } else {
        row.m_strSummary = QStringLiteral("期 初 余 额 汇 总");
    }
    row.SetDate(dates.First(firstMonth));
    row.m_dDebit = sums.debit;
    row.m_dCredit = sums.credit;
    row.m_dBalance = sums.balance;
    return true;
}

QString CPeriodDates::Date(const QString& month, int end) {
    const int period = month.trimmed().toInt();
    // Each month has two neighbouring keys: month 3 keeps its first day under 6 and its last under
    // 7.
    const int key = period * 2 + (end ? 1 : 0);
    auto it = m_dates.constFind(key);
    if (it != m_dates.constEnd()) return it.value();
    return m_dates.insert(key, FormatDateText(m_db, period, end)).value();
}
