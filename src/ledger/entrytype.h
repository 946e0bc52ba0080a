#pragma once

#include <QString>
#include <QStringList>

#include "base/kqarray.h"
#include "ledger/voucherline.h"
#include "platform/db/database.h"

class CEntryType;
using CEntryTypeArray = CKqArray<CEntryType>;

// One entry type (分录类型) of table Flxz: a combination of debit and credit
// account patterns and how vouchers may use it, with the check of a
// voucher's lines against all types and the overlap test of the types that
// take amounts.
//
// A pattern text lists alternatives separated by ";"; in an alternative "?"
// stands for one character and "*" for any run. An alternative covers what
// it names and its sub-accounts: it matches a code directly or with "-*"
// appended. An empty pattern matches no account.
//
// Errors. Load, LoadAll, GetNextCode, Insert, Update, Delete and
// FindViolatedType throw fw::DbError for an engine error. Insert and Update
// show their refusal through the interaction seam and return 0. The matching
// and overlap operations touch no database.
class CEntryType {
public:
    // The use rules of an entry and of its reverse.
    enum Rule { Forbidden = 0, TakesAmount = 1, NotTested = 2 };

    CEntryType() = default;
    virtual ~CEntryType() = default;
    CEntryType(const CEntryType&) = default;
    CEntryType& operator=(const CEntryType&) = default;

    void Clear() { *this = CEntryType(); }

    // Codes are numbers of four digits, "0001" on.
    static constexpr int kCodeWidth = 4;

    // The largest numeric code plus one (1 when there is none), four digits.
    static QString GetNextCode(fw::Database* db);
    // Appends the types that meet the clause (placed after the table name
    // with its bound values; empty: all) in code order; returns the size of
    // the array.
    static int LoadAll(CEntryTypeArray& types, const fw::BoundSql& clause, fw::Database* db);
    // Fills this type from the row of the code: 1, or 0 with this type unchanged.
    int Load(const QString& code, fw::Database* db);
    // Guarded writes: 1, or 0 after "该顺序码已被使用！" / "目标顺序码已存在！"
    // when the code would occur twice, or after the insert's or change's
    // failure text when the row was refused (Update: also when the old code
    // is gone); the table stays as it was.
    int Insert(fw::Database* db);
    int Update(const QString& oldCode, fw::Database* db);
    static int Delete(const QString& code, fw::Database* db);

    // 0 when the lines hold no matching debit line or no matching credit
    // line; 2 when both sides also hold lines of other accounts; else 1.
    // Lines whose amount is below 0.00001 take no part.
    static int CountMatchingLines(const QString& debitPatterns, const QString& creditPatterns,
                                  const CVoucherLineArray& lines);
    // 1 when the lines break no stored type; otherwise 0 with the first
    // violated type (in code order) copied into this object.
    int FindViolatedType(const CVoucherLineArray& lines, fw::Database* db);
    // 1 when no two types of the array that take amounts overlap; else 0 with
    // the indexes of the first overlapping pair.
    static int FindOverlap(const CEntryTypeArray& types, int& first, int& second);
    // 0 when the two entries (each a debit and a credit pattern) overlap, else 1.
    static int PatternsOverlap(const QString& debit1, const QString& credit1, const QString& debit2,
                               const QString& credit2);

    QString m_strCode;                // KNO, four digits
    QString m_strName;                // NA
    QString m_strDebit;               // KNOj: debit-account patterns
    QString m_strCredit;              // KNOd: credit-account patterns
    int m_nUse = TakesAmount;         // Use0: rule of the entry
    int m_nReverseUse = TakesAmount;  // Use1: rule of the reverse entry

private:
    // The six members as bound values, in column order.
    fw::SqlParams Values() const;
    // A guarded write of this type's code; shows duplicate or failed on a refusal.
    int Write(const fw::BoundSql& write, const QString& duplicate, const QString& failed,
              fw::Database* db) const;
};

// 1 when the text matches the pattern, else 0. The literal run before the
// first many-wildcard must stand at the start of the text; after it each
// literal run is searched from where the previous one ended, the earliest
// occurrence taken without going back, and the text's end is free.
int MatchWildcard(const QString& text, const QString& pattern, QChar one, QChar many);
