#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"

// One operator as table OPR holds it: number (three characters, "101" is the
// administrator), name, and password in its stored form. Every read trims
// trailing blanks.
class COperatorInfo {
public:
    COperatorInfo() = default;
    COperatorInfo(const COperatorInfo&) = default;
    COperatorInfo& operator=(const COperatorInfo&) = default;

    QString m_strNo;
    QString m_strName;
    QString m_strPassword;
};

using COperatorArray = QVector<COperatorInfo>;

// GBK bytes of an operator number; lists show it at the head of an entry
// ("101_管理员", "101  管理员").
constexpr int kOperatorNoWidth = 3;

// Sets the row's number first; true with name and stored password filled when
// OPR holds the number, false otherwise (name and password untouched).
bool ReadOperator(const QString& operatorNo, COperatorInfo& info, fw::Database* db);
// Appends every operator in ascending number order, "101" only when
// includeAdmin is set; answers the array's size afterwards.
int ListOperators(COperatorArray& operators, fw::Database* db, bool includeAdmin);
// The number of PWR rows of the operator with the right code.
int HasOperatorRight(const QString& operatorNo, const QString& rightCode, fw::Database* db);
// The operators of the year file who hold the right code, each as its
// number, a blank and its name, in number order.
QStringList RightHolders(const QString& rightCode, fw::Database* db);
// A word to add to the refusal of a missing right: the operators of the year
// file who hold the right code, by number and name, and how to change to one
// of them; or, when nobody holds it, that the administrator (101) grants it.
QString RightHoldersNote(const QString& rightCode, fw::Database* db);
// The position of the first row with exactly that number; 0 when none has it.
int FindOperatorNo(const QString& operatorNo, const COperatorArray& operators);

// The password rule. A stored password is either empty (no password: only an
// empty entry is accepted), a salted one-way digest (a password set by this
// system), or a password of earlier data kept as it was typed (at most ten
// characters, compared exactly, case-sensitively). Comparisons take the same
// time wherever the texts differ. Passwords never go into messages or logs.
bool CheckOperatorPassword(const QString& typed, const QString& stored);
// True when the stored value is a digest rather than a password of earlier data.
bool IsPasswordDigest(const QString& stored);
// True when the stored value is empty: the operator must set a password
// before the work starts.
bool PasswordMustBeSet(const QString& stored);
// The stored form of a password set anew: its salted digest; an empty password
// stays empty. The cost is low when KQ_TEST_FAST_HASH is set. Throws
// fw::DbError when the digest cannot be made (out of memory).
QString MakePasswordDigest(const QString& password);

// The width PSD needs to hold a digest.
constexpr int kPasswordColumnWidth = 128;
// Widens OPR.PSD to kPasswordColumnWidth when it is narrower, keeping every
// stored value; true when the column was widened. One transaction.
bool UpgradeOperatorPasswordColumn(fw::Database* db);
// Stores the digest of a new password for the operator (widening PSD first
// when needed); false when OPR has no such operator.
bool StoreOperatorPassword(const QString& operatorNo, const QString& password, fw::Database* db);
// Removes the operator's password: PSD becomes NULL, which reads back as no
// password. False when OPR has no such operator. Throws fw::DbError.
bool ClearOperatorPassword(const QString& operatorNo, fw::Database* db);
