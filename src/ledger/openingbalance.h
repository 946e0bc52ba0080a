#pragma once

#include <QString>
#include <QVector>

#include "base/kqdata.h"

namespace fw {
class Database;
}

// One opening line as a writer of opening balances stores it: the entry
// writes its number CER as four blanks, the year carry and the text import
// leave it empty.
struct COpeningLine {
    QString date;         // T, the first day of accounting month 1
    QString number;       // CER
    QString summary;      // MRY
    QString operatorNo;   // OPNO
    int direction = 1;    // F
    double amount = 0;    // MY, rounded by the writer
    double quantity = 0;  // NU
};

// The opening balance of one account: the signed amount (debit positive)
// and quantity or foreign amount of its opening lines, the lines of the
// book's line table (P0, or PX of the second book) that belong to no
// voucher. A line is an opening line when its CER is null, empty or blanks
// only, whoever wrote it. Only accounts without sub-accounts carry opening
// lines; a parent's balance is the sum of its sub-accounts'.
//
// Once a month of the year is closed, the opening balances are part of the
// closed months' figures and stay as they are: Write refuses them then,
// and the year carry into a year under way asks ClosedRefusal itself. (The
// text import builds a new file, whose closed months and opening balances
// come from the same text.)
//
// Errors. Read, ReadForAccounts and Write throw fw::DbError; Write runs its
// delete and insert in one transaction, so that a failure leaves the
// previous lines. Nothing is shown: a refusal is a return value.
class COpeningBalance {
public:
    explicit COpeningBalance(int book = 1) : m_nBook(book == 1 ? 1 : 0) {}

    int m_nBook;  // 1 the main book (P0), 0 the second (PX)
    double m_dQuantity = 0;
    double m_dAmount = 0;

    QString LineTable() const;

    // The direction of the account's opening line (1 debit, -1 credit), 0
    // without one; its amount and quantity as stored (the first line's when
    // there are several).
    int Read(const QString& code, fw::Database* db);

    // One balance per account appended to `result`, in the accounts' order:
    // the signed sums of the opening lines of the account and its
    // sub-accounts, read from the parent's tree (the whole book for an empty
    // parent). An account without quantity or foreign-currency accounting
    // (FZ "0" or empty) keeps quantity 0.
    static void ReadForAccounts(const QString& parent, const CKqDataArray& accounts,
                                QVector<COpeningBalance>& result, fw::Database* db, int book = 1);

    // Replaces the opening lines of the account, and removes any its parent
    // still has, by one line of the direction, quantity and amount (none
    // when both are zero). 0, and nothing written, when the calendar has no
    // first day of month 1; Closed, and nothing written, when a month of
    // the year is closed (ClosedRefusal says why); else 1. The line's
    // operator is the running operator and its summary says whether last
    // year's file exists.
    static constexpr int Closed = -1;
    int Write(const QString& code, int direction, double quantity, double amount, fw::Database* db);

    // Why the opening balances of the year file may no longer change: a
    // month is closed. Empty while none is.
    static QString ClosedRefusal(fw::Database* db);

    // Replaces the account's opening lines by the given line, or removes
    // them when line is null. No transaction of its own: writers that
    // replace many accounts run them in theirs.
    void ReplaceLines(const QString& code, const COpeningLine* line, fw::Database* db) const;
    // Adds the line to the account's, which the caller knows to have none.
    void AddLine(const QString& code, const COpeningLine& line, fw::Database* db) const;

    // The summary of a written line.
    static QString Summary(bool previousYearExists);
};

// The first day of accounting month 1 as the calendar stores it; empty when
// it is no eight-character date. Throws fw::DbError.
QString OpeningLineDate(fw::Database* db);
