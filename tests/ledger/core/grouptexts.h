#pragma once

// The groups the amount functions add up for an account, as texts: month,
// kind of line, category, direction, lines, amount and quantity, sorted.

#include <QString>
#include <QStringList>

#include "ledger/ledgerbalancecache.h"
#include "platform/db/database.h"

namespace kqtest {

inline QStringList GroupTexts(fw::Database& db, const QString& account) {
    QStringList texts;
    for (const CLedgerBalanceCache::Group& g : CLedgerBalanceCache::Groups(db, account))
        texts << QStringLiteral("%1 %2 %3%4 %5 %6 %7 %8")
                     .arg(g.month)
                     .arg(g.kind)
                     .arg(g.category, g.categoryNull ? QStringLiteral("<null>") : QString())
                     .arg(g.direction)
                     .arg(g.lines)
                     .arg(g.amount, 0, 'f', 2)
                     .arg(g.quantity, 0, 'f', 4);
    texts.sort();
    return texts;
}

}  // namespace kqtest
