#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/statement.h"

// The lines of a detail book in the book's order: by month (Val(TT)), date,
// voucher number (operator number in the second book) and line number. The
// accounts come as reads apart from each other (AccountReadsOrFilter): each
// read is one statement, and the lines of several are put in one order here
// as the engine orders them, so that no statement gathers alternatives.
//
// Columns of Line(): the date T, the voucher number CER and the summary MRY
// as stored (untrimmed), the debit and credit amounts, the month TT, the
// operator OPNO, the month's number Val(TT) and the line number Rn.
//
// The constructor and Next throw fw::DbError.
class CBookLines {
public:
    enum Column { Date, Voucher, Summary, Debit, Credit, Month, Operator, MonthNumber, LineNumber };

    // The lines of the table that meet one of the account reads and the
    // condition `lines`.
    CBookLines(fw::Database* db, const QString& table, const QList<fw::BoundSql>& accounts,
               const fw::BoundSql& lines);
    ~CBookLines();
    CBookLines(const CBookLines&) = delete;
    CBookLines& operator=(const CBookLines&) = delete;

    // The next line; false after the last.
    bool Next();
    const fw::Statement& Line() const { return *m_reads[m_current]; }

private:
    // Whether read a's line comes before read b's.
    bool Before(size_t a, size_t b) const;

    std::vector<std::unique_ptr<fw::Statement>> m_reads;
    int m_voucherKey;
    std::vector<size_t> m_open;  // the reads with a line at hand
    size_t m_current = 0;
    bool m_started = false;
};

// A text column of lines read one after the other, converted once for each
// run of lines that hold the same bytes: the lines of one date or month then
// share one text.
class CLineText {
public:
    // The text of the bytes; `changed` tells whether they differ from the
    // last line's.
    const QString& Take(QByteArrayView bytes, bool* changed = nullptr);

private:
    QString m_text;
    bool m_read = false;
};
