#pragma once

#include <QString>

#include "generator/relatedread.h"
#include "ledger/voucherclass.h"
#include "platform/db/database.h"

// A cash or bank account of the related data file (table MoneyDir): code,
// name and a further text (MNO) of the other program, held like the ledger's
// three-text records. Codes are positive numbers of up to four digits,
// written by this system with leading zeros ("0001"). Settlement lines
// (MoneySheet.KNO) name the account they were paid through: a used account is
// not deleted, and a changed code is carried into them.
//
// Errors. Every call throws fw::DbError, its text naming the table, for an
// engine error; a write is then rolled back whole. Refusals are the false
// answer; nothing here shows a message.
class CCashAccount : public CCodeNameExtra {
public:
    void Clear() { *this = CCashAccount(); }

    // Appends every account ordered by code and MNO; answers how many.
    static int ReadAll(CRecordArray<CCashAccount>& accounts, fw::Database& db);
    // The index of the first account of exactly that code; 0 when none is.
    static int FindByCode(const QString& code, const CRecordArray<CCashAccount>& accounts);
    // The proposed code of a new account: "1" for an empty table, else the
    // largest code read as a number plus one, at most "9999".
    static QString GetNextCode(fw::Database& db);
    // Adds the account; false, with nothing written, when the code exists.
    static bool Insert(const CCashAccount& account, fw::Database& db);
    // Gives the account of the old code the record's texts; a changed code
    // is carried into the settlement lines in the same transaction. False,
    // with nothing changed, when the new code exists or the account is gone.
    static bool Update(const QString& oldCode, const CCashAccount& account, fw::Database& db);
    // Deletes the account unless a settlement line names it (false then).
    static bool Delete(const QString& code, fw::Database& db);
};
using CCashAccountArray = CRecordArray<CCashAccount>;
