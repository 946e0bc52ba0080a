#pragma once

#include <QString>

#include "ledger/voucherhead.h"
#include "ledger/voucherline.h"

namespace fw {
class Database;
}

// A voucher whose lines a procedure computes (the depreciation run among
// them) on its way to the store: the date typed as year, month and day, the
// number of attachments, then the lines merged, ordered and checked, and
// the voucher saved through CVoucherHead::Save in one step.
//
// Errors. Every check returns a refusal (its message and the field to
// correct); nothing here shows a message. Calls that read or write throw
// fw::DbError; a failed save leaves nothing stored.
class CMadeVoucher {
public:
    // The fields a refusal points at.
    enum Field { NoField = 0, YearField, MonthField, DayField, NumberField, AttachmentsField };
    struct Refusal {
        QString message;
        Field field = NoField;
        bool IsEmpty() const { return message.isEmpty(); }
    };

    // Rewrites year, month and day with four and two digits, checks the date
    // and that it lies in the year file's twelve periods; then the header's
    // date is the date and its month the period.
    Refusal CheckDate(QString& year, QString& month, QString& day, fw::Database* db);
    // The attachments must be given; the header takes them and the current
    // operator as its maker.
    Refusal CheckAttachments(const QString& attachments);

    // Lines of one account and direction become one, amounts, quantities and
    // foreign amounts summed, the first line's summary kept; credit lines
    // follow the debit lines, each side in its order.
    static void MergeLines(CVoucherLineArray& lines);
    // Every line's account must be a lowest-level account of the main chart,
    // and a line must remain.
    static Refusal CheckLineAccounts(const CVoucherLineArray& lines, fw::Database* db);

    // Saves the header with the lines: refused while the voucher's month is
    // closed, when no line carries an amount or a quantity, and when the
    // number is taken.
    Refusal Save(const CVoucherLineArray& lines, fw::Database* db);

    CVoucherHead m_head;
};
