#include "books/booktotals.h"

#include <QSet>
#include <memory>

#include "books/booklines.h"
#include "ledger/linetotals.h"
#include "platform/db/statement.h"

fw::BoundSql KeptTotalsWhere(const fw::BoundSql& account, const QString& stateFilter) {
    fw::BoundSql where = fw::inBrackets(account);
    where.andAlso(stateFilter);
    return where;
}

bool ReadKeptOpeningSums(fw::Database* db, const QString& table,
                         const QList<fw::BoundSql>& accounts, const QString& stateFilter,
                         const QString& firstMonth, COpeningSums& sums) {
    sums = COpeningSums();
    if (IsSecondBookTable(table) || !CLineTotals::Present(db)) return false;
    // The totals of opening lines (K 0) and of earlier months; a line's
    // debit or credit counts when it is a movement (K 1).
    const auto side = [](const char* value, const char* sign) {
        return QStringLiteral("Sum(iif(K=1 And F%2,%1,0))")
            .arg(QLatin1String(value), QLatin1String(sign));
    };
    const QString columns = QStringLiteral("Sum(N),") + side("MY", ">0") + u',' + side("MY", "<0") +
                            QStringLiteral(",Sum(F*MY),") + side("NU", ">0") + u',' +
                            side("NU", "<0") + QStringLiteral(",Sum(F*NU)");
    for (const fw::BoundSql& account : accounts) {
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
        sums.count += int(row->columnInt(0));
        sums.balance += row->columnDouble(1);
        sums.quantityBalance += row->columnDouble(2);
    }
    return true;
}

CMonthTotals ReadKeptMonth(fw::Database* db, const QList<fw::BoundSql>& accounts,
                           const QString& stateFilter, int month) {
    CMonthTotals totals;
    QSet<QString> codes, texts;
    CLineText code, text;
    for (const fw::BoundSql& account : accounts) {
        fw::BoundSql where = KeptTotalsWhere(account, stateFilter);
        where.andAlso({QStringLiteral("K=1 And Val(TT)=?"), {month}});
        for (const char* table : kKeptTotals) {
            // Grouped in the order of the totals' key: no sort.
            const std::unique_ptr<fw::Statement> rows = db->prepare(
                QStringLiteral("Select KNO,TT,Sum(N) From ") + QLatin1String(table) +
                QStringLiteral(" Where ") + where.sql + QStringLiteral(" Group By KNO,TT"));
            rows->bind(where.params);
            while (rows->step()) {
                // Waiting lines may take every line of a total away.
                const qint64 lines = rows->columnInt(2);
                if (lines <= 0) continue;
                totals.lines += lines;
                codes.insert(code.Take(rows->columnUtf8(0)));
                texts.insert(text.Take(rows->columnUtf8(1)));
            }
        }
    }
    totals.accounts = codes.values();
    totals.texts = texts.values();
    return totals;
}

fw::BoundSql KeptMonthRead(const CMonthTotals& keys) {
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
