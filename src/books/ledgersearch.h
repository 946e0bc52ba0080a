#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"

// The ledger record search apart from its window: the conditions a
// bookkeeper gives (months, account, summary words, amounts, direction,
// order), their check, the words that say them and the reviewed lines they
// find. The conditions are kept as values, never as SQL: every query is
// built from them when it runs, with each typed value bound, so that a
// stored search can hold nothing but values.
//
// Errors: the queries throw fw::DbError (a missing table such as PX, a
// broken file); the check returns its refusal and shows nothing.

// One found line; the total line has empty texts but its summary.
struct CLedgerSearchHit {
    QString year, month, day;  // from the line's date YYYYMMDD
    QString voucher;           // CER, trailing blanks removed
    QString summary;           // MRY, trailing blanks removed
    QString code;              // KNO, trailing blanks removed
    QString name;              // the account's name; empty when the chart lacks the code
    int direction = 0;         // +1 debit, -1 credit, 0 level (total line)
    double amount = 0;

    void Clear() { *this = CLedgerSearchHit(); }
};
Q_DECLARE_TYPEINFO(CLedgerSearchHit, Q_RELOCATABLE_TYPE);
using CLedgerSearchHitArray = QVector<CLedgerSearchHit>;

// What the search asks for, as typed. Amounts are texts: an empty one is
// not given, which differs from "0".
struct CLedgerSearchCondition {
    enum Direction { Debit = 1, Credit = 2, Either = 3 };

    bool mainBook = true;
    QString words;    // a substring of the summary, exact and case-sensitive
    QString account;  // the account with its sub-accounts
    QString lower;    // amount or lower end of the range
    QString upper;    // amount or upper end of the range
    QString year;     // shown only: the lines are the open year's
    QString firstMonth = QStringLiteral("1");
    QString lastMonth = QStringLiteral("12");
    bool byAccount = false;  // order by account (main book), else by date
    int direction = Either;
    // Words are looked up in the summary index of the main book; false
    // reads every line of the months, the plain search the index is
    // measured against.
    bool useIndex = true;

    // The line table and the chart of the book.
    QString LineTable() const { return mainBook ? QStringLiteral("P0") : QStringLiteral("PX"); }
    QString ChartTable() const { return mainBook ? QStringLiteral("Subt") : QStringLiteral("XM"); }
};

// The nine remembered texts: words, account, lower, upper, year, first
// month, last month, order ("0" by date, "1" by account), direction ("1",
// "2", "3"). A list of another length gives the defaults: four empty texts,
// the year, "01", "12", "0", "3".
QStringList DefaultSearchSettings(const QString& year);
CLedgerSearchCondition SearchConditionFromSettings(const QStringList& settings, bool mainBook);
QStringList SearchSettings(const CLedgerSearchCondition& condition);

// A refusal of the conditions: the message and the dialog control that gets
// the focus; an empty message when they are accepted.
struct CLedgerSearchRefusal {
    QString message;
    int control = 0;
    bool accepted() const { return message.isEmpty(); }
};

// Checks the conditions in the dialog's order (account in the chart,
// amounts numbers and in order, months), removes the blanks from the words
// and looks for a line they find: none is refused too. Throws fw::DbError
// when the chart or the lines cannot be read.
CLedgerSearchRefusal CheckLedgerSearch(CLedgerSearchCondition& condition, fw::Database* db);

// The lines the conditions find: "From <table> Where ..." with every typed
// value bound, the reviewed lines of the months only. candidates, when
// given, gets the number of lines the summary index leaves to read, an upper
// bound of the lines found; -1 when the index does not narrow them.
fw::BoundSql SearchLinesFrom(const CLedgerSearchCondition& condition, fw::Database* db,
                             int* candidates = nullptr);
// How many lines the conditions find.
int CountSearchLines(const CLedgerSearchCondition& condition, fw::Database* db);
// Whether they find a line at all, without reading every line they find.
bool HasSearchLines(const CLedgerSearchCondition& condition, fw::Database* db);

// The conditions in words, for the head note "条件"; the account's name is
// read from the chart.
QString SearchConditionText(const CLedgerSearchCondition& condition, fw::Database* db);

// The found lines in the chosen order, each with its account's name, and a
// total line after them when more than one line was found (summary
// "  合      计", the net direction and the net amount's size). Returns the
// number of hits appended.
int QuerySearchHits(const CLedgerSearchCondition& condition, CLedgerSearchHitArray& hits,
                    fw::Database* db);

// The right-trimmed name of the account with exactly that code in the chart
// table ("Subt" or "XM"); empty when there is none.
QString LookupAccountName(const QString& code, fw::Database* db, const QString& chartTable);
