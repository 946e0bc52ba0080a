#pragma once

#include <QPair>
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
// are brought up to date whenever the connection's change stamp moved (a
// change made on that connection, a rollback of one, or a commit of another
// connection), so an answer is always the one a query would give now. What
// an entry holds is read in one read of the file and stamped with the state
// it read: a commit of another program during the reading, a fold of the
// waiting lines into the totals among them, is seen whole or not at all. Where
// the file keeps change marks per account (CAccountMarks), only the accounts
// whose marks moved are read again; otherwise the whole file is. The writes
// of the voucher store tell the entry what they did (VoucherWrite): the entry
// then follows by the sums of the vouchers written instead of reading the
// file again. An entry that holds changes of a transaction still open is
// brought up to date when that transaction or a savepoint of it is rolled
// back. Groups throws fw::DbError; VoucherWrite throws nothing.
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
        int lines = 0;        // Count(*)
        double amount = 0;    // Sum(MY)
        double quantity = 0;  // Sum(NU)
    };

    // The groups of the account with its sub-accounts on that connection, one
    // per month, kind, category and direction; lines without a month are left
    // out, since no month condition selects them. Valid until the next call.
    static const QVector<Group>& Groups(fw::Database& db, const QString& account);
    // The same lines apart per account code: each code of the account and its
    // sub-accounts that has lines, as the lines keep it (letter case folded),
    // with its own groups, in the order of the codes. What the balances one
    // account code at a time are summed from.
    using CodeGroups = QPair<QString, QVector<Group>>;
    static QVector<CodeGroups> Codes(fw::Database& db, const QString& account);
    // How many times the groups were read from all the lines of a file, and
    // how many accounts were read again one by one, on any connection: what
    // the tests and the benchmark watch.
    static qint64 FullReads();
    static qint64 AccountReads();

    // Held by a write of the voucher store over the P0 rows of one voucher
    // (month TT and number CER; both empty for a write that touches no P0 row
    // itself), taken before the write starts and ended after its transaction
    // closed, committed or rolled back. Writes nest: the outermost one reads
    // the reviewed lines of every voucher named in it before and after, and
    // the entry, when it was current before, takes the difference and the
    // state of the file after. A write that ends by an exception, or during
    // which another connection committed, leaves the entry to be read again.
    class VoucherWrite {
    public:
        explicit VoucherWrite(fw::Database& db, const QString& month = QString(),
                              const QString& number = QString());
        ~VoucherWrite();
        VoucherWrite(const VoucherWrite&) = delete;
        VoucherWrite& operator=(const VoucherWrite&) = delete;

    private:
        fw::Database& m_db;
        bool m_counted = false;  // the connection had an entry
        bool m_outermost = false;
        int m_exceptions = 0;
    };
};
