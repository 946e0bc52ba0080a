#pragma once

#include <QString>
#include <QVector>

namespace fw {
class Database;
}

// The reviewed lines and opening rows (MK "4") of P0 summed per account,
// month, kind of line, category and direction: one pass over the file serves
// every amount function of every account (opening balance, period amounts,
// closing balance, any months or categories) until the data file changes.
//
// Entries belong to the connection they were read on and end with it. They
// are read again after any change made on that connection and after any
// change another connection committed to the file, so an answer is always the
// one a query would give now. Groups throws fw::DbError.
class CLedgerBalanceCache {
public:
    // Kind of line, as the month conditions of the amount functions see its
    // voucher number: an opening row (an empty, blank or NULL number) or a
    // voucher line.
    enum LineKind { OpeningRow = 0, VoucherLine = 1 };

    struct Group {
        QString month;     // TT
        int kind = 0;      // LineKind
        QString category;  // bz; isNull marks a NULL
        bool categoryNull = false;
        int direction = 0;    // F
        double amount = 0;    // Sum(MY)
        double quantity = 0;  // Sum(NU)
    };

    // The groups of the account on that connection; lines without a month
    // are left out, since no month condition selects them.
    static const QVector<Group>& Groups(fw::Database& db, const QString& account);
};
