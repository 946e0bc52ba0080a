#pragma once

#include <QString>

namespace fw {
class Database;
}

// Month-end closing of a year file: SYSTAB.MM counts the closed months, the
// month that can be closed next is MM + 1. The checks and the closing are
// callable without the dialog; CCloseMonthDlg only shows the month, asks
// and reports.
//
// Errors. Every call throws fw::DbError for an engine error (the closing's
// transaction is then rolled back). Refusals are return values: the exact
// texts the dialog shows.
class CMonthClosing {
public:
    explicit CMonthClosing(fw::Database* db) : m_db(db) {}

    // Why a change that would alter a figure of the closed months is not
    // made: "本年度已结账至NN月份，", what may no longer be done, and "！".
    // Empty while no month of the year is closed.
    static QString ClosedRefusal(fw::Database* db, const QString& refused);

    // The month that can be closed next, two digits ("01" to "13"; "13"
    // when all twelve are closed).
    QString NextMonth() const;
    // "本年度12月份已月结！" when the twelve months are closed; else empty.
    QString CheckOpen(const QString& month) const;
    // The vouchers of the month.
    int VoucherCount(const QString& month) const;
    // The checks of a month with vouchers, in order: every voucher
    // reviewed, the numbers of each class without gaps, the month's lines
    // balanced. The first refusal text, or empty.
    QString Check(const QString& month) const;
    // Closes the month when it is still the next one and, for a month with
    // vouchers, its checks still pass; the test and the update run in one
    // transaction. Writes the log entry "MM 月份结账" and gives the open
    // environment its new business month; a log entry that cannot be written
    // is told through the interaction seam as missing from a closed month.
    // The refusal text, or empty when closed.
    QString Close(const QString& month);

    // What the dialog's OK runs: for the month it shows, the warnings and
    // checks with their messages, then the closing. True when the month
    // was closed.
    bool Confirm(const QString& month);

private:
    fw::Database* m_db;
};
