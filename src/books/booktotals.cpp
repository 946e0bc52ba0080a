/*
 * Reads a book's opening sums and its months from the tables in kKeptTotals, going to the lines
 * only for opening lines without a month. Both readers run a statement per account read and totals
 * table and add up the results, so account reads that overlap would count lines twice.
 * KeptTotalsWhere builds the condition they share. KeptMonthRead turns one month's codes and month
 * texts, as ReadKeptMonths gathers them, into a condition on KNO and TT.
 */
#include "books/booktotals.h"

#include <cmath>

#include <QSet>
#include <memory>

#include "books/booklines.h"
#include "ledger/linetotals.h"
#include "platform/db/statement.h"

// The account's condition goes into brackets before the state filter is added, so that the filter
// applies to each alternative of an Or.
fw::BoundSql KeptTotalsWhere(const fw::BoundSql& account, const QString& stateFilter) {
    fw::BoundSql where = fw::inBrackets(account);
    where.andAlso(stateFilter);
    return where;
}

bool ReadKeptOpeningSums(fw::Database* db, const QString& table,
                         const QList<fw::BoundSql>& accounts, const QString& stateFilter,
                         const QString& firstMonth, COpeningSums& sums) {
    sums = COpeningSums();
    // The sums are already zeroed here. False means that nothing was read, not that the opening is
    // zero.
    if (IsSecondBookTable(table) || !CLineTotals::Present(db)) return false;
    // The totals of opening lines (K 0) and of earlier months; a line's
    // debit or credit counts when it is a movement (K 1).
    const auto side = [](const char* value, const char* sign) {
        // The %2 is the placeholder for the sign, not a remainder: MY with >0 gives Sum(iif(K=1
        // And F>0,MY,0)).
        return QStringLiteral("Sum(iif(K=1 And F%2,%1,0))")
            .arg(QLatin1String(value), QLatin1String(sign));
    };
    // The balance takes both kinds, debit and credit movements alone. A total with K 0, F 1, MY
    // 100 and one with K 1, F -1, MY 30 give debit 0, credit 30 and balance 70. The column order
    // must match the indexes read below.
    const QString columns = QStringLiteral("Sum(N),") + side("MY", ">0") + u',' + side("MY", "<0") +
                            QStringLiteral(",Sum(F*MY),") + side("NU", ">0") + u',' +
                            side("NU", "<0") + QStringLiteral(",Sum(F*NU)");
    for (const fw::BoundSql& account : accounts) {
        // With a first month of 3, movements of months 1 and 2 count, and opening totals whatever
        // their month. A text that is no number becomes 0.
        fw::BoundSql where = KeptTotalsWhere(account, stateFilter);
        where.andAlso({QStringLiteral("(K=0 Or Val(TT)<?)"), {firstMonth.trimmed().toInt()}});
        for (const char* totals : kKeptTotals) {
            const std::unique_ptr<fw::Statement> row =
                db->prepare(QStringLiteral("Select ") + columns + QStringLiteral(" From ") +
                            QLatin1String(totals) + QStringLiteral(" Where ") + where.sql);
            row->bind(where.params);
            if (!row->step()) continue;
            sums.count += int(row->columnInt(0));
            sums.debit += row->columnDouble(1);
            sums.credit += row->columnDouble(2);
            sums.balance += row->columnDouble(3);
            sums.debitQuantity += row->columnDouble(4);
            sums.creditQuantity += row->columnDouble(5);
            sums.quantityBalance += row->columnDouble(6);
        }
        // Opening lines without a month, found through the month's index.
        const fw::BoundSql lines = KeptTotalsWhere(account, stateFilter);
        const std::unique_ptr<fw::Statement> row =
            db->prepare(QStringLiteral("Select Count(*),Sum(F*MY),Sum(F*NU) From ") + table +
                        QStringLiteral(" Where TT Is Null And ") + OpeningLineText() +
                        QStringLiteral(" And ") + lines.sql);
        row->bind(lines.params);
        if (!row->step()) continue;
        // Opening lines add to the count and the two balances only, as they are no movements.
        sums.count += int(row->columnInt(0));
        sums.balance += row->columnDouble(1);
        sums.quantityBalance += row->columnDouble(2);
    }
    return true;
}

QVector<CMonthTotals> ReadKeptMonths(fw::Database* db, const QList<fw::BoundSql>& accounts,
                                     const QString& stateFilter, int firstMonth, int lastMonth) {
    // Slot i stands for month firstMonth + i. A last month before the first gives an empty result
    // instead of a negative size.
    QVector<CMonthTotals> months(qMax(0, lastMonth - firstMonth + 1));
    // Sets, because the same code or month text can come from several reads and from each totals
    // table.
    QVector<QSet<QString>> codes(months.size()), texts(months.size());
    CLineText code, text;
    for (const fw::BoundSql& account : accounts) {
        fw::BoundSql where = KeptTotalsWhere(account, stateFilter);
        where.andAlso({QStringLiteral("K=1 And Val(TT) Between ? And ?"), {firstMonth, lastMonth}});
        for (const char* table : kKeptTotals) {
            // Grouped in the order of the totals' key: no sort. Every month
            // in one pass over the accounts' totals, which takes about the
            // time of one month's.
            const std::unique_ptr<fw::Statement> rows = db->prepare(
                QStringLiteral("Select KNO,TT,Val(TT),Sum(N) From ") + QLatin1String(table) +
                QStringLiteral(" Where ") + where.sql + QStringLiteral(" Group By KNO,TT"));
            rows->bind(where.params);
            while (rows->step()) {
                const double month = rows->columnDouble(2);
                // Between lets a month such as 4.5 through; cut to a whole number it would count
                // under month 4.
                if (month != std::floor(month) || month < firstMonth || month > lastMonth) continue;
                // Waiting lines may take every line of a total away.
                const qint64 lines = rows->columnInt(3);
                if (lines <= 0) continue;
                // For a book from month 3 to 5, month 4 goes to slot 1.
                const qsizetype i = qsizetype(month) - firstMonth;
                months[i].lines += lines;
                codes[i].insert(code.Take(rows->columnUtf8(0)));
                texts[i].insert(text.Take(rows->columnUtf8(1)));
            }
        }
    }
    for (qsizetype i = 0; i < months.size(); ++i) {
        // The sets give their values in no fixed order, so the lists are not sorted.
        months[i].accounts = codes[i].values();
        months[i].texts = texts[i].values();
    }
    return months;
}

fw::BoundSql KeptMonthRead(const CMonthTotals& keys) {
    // Beyond this many codes a read of the accounts' ranges costs less.
    constexpr qsizetype kMostCodes = 2000;
    // An empty condition means that no read by keys was built, either for want of codes or because
    // there are more than 2000; the caller has to tell it from a real condition.
    if (keys.accounts.isEmpty() || keys.accounts.size() > kMostCodes) return {};
    // One placeholder per value, in the order of the parameters: two codes give KNO In (?,?) with
    // two bound texts.
    const auto in = [](const char* column, const QStringList& values) {
        fw::SqlParams params;
        for (const QString& value : values) params << value;
        return fw::BoundSql{QLatin1String(column) + QStringLiteral(" In (") +
                                QStringList(values.size(), QStringLiteral("?")).join(u',') + u')',
                            params};
    };
    fw::BoundSql read = in("KNO", keys.accounts);
    // Any listed code may meet any listed text, even a pair that no total held together.
    // ReadKeptMonths adds a code and a text at once, so texts is not empty when accounts is not.
    read.andAlso(in("TT", keys.texts));
    return read;
}
