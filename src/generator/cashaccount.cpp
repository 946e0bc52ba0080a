/*
 * Keeps the accounts of MoneyDir and carries a changed code into the settlement lines of
 * MoneySheet. Reading fills plain records or works out a code to propose, while writing hands a
 * statement and a counting query to shared guards that answer false when the count forbids the
 * change. Each database call runs under a table's name so that an error can tell where it arose.
 * No state is held between calls, as the caller passes the database each time.
 */
#include "generator/cashaccount.h"

#include <algorithm>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"

namespace {

const QString kTable = QStringLiteral("MoneyDir");
const QString kSettlements = QStringLiteral("MoneySheet");
constexpr double kLargestCode = 9999;

// Serves Insert and an Update that changes the code, letting the guarded write refuse a code that
// is already taken.
fw::BoundSql CountCode(const QString& code) {
    return {QStringLiteral("Select Count(*) From MoneyDir Where KNO=?"), {code}};
}

}  // namespace

int CCashAccount::ReadAll(CCashAccountArray& accounts, fw::Database& db) {
    return OnRelatedTable(kTable, [&] {
        KQ_Dbset rs(0, 0, 3, &db);
        rs.m_strTextNames = {QStringLiteral("Code"), QStringLiteral("Name"),
                             QStringLiteral("Extra")};
        // The aliases must match the names set above, whose order fixes each text's index in
        // m_strValues. KNO sorts as text, so "10" comes before "2" but "0002" before "0010".
        rs.Open(
            QStringLiteral("Select Trim(KNO) As Code,RTrim(NA) As Name,Trim(MNO) As Extra "
                           "From MoneyDir Order By KNo,MNo"));
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
            CCashAccount account;
            account.code = rs.m_strValues[0];
            account.name = rs.m_strValues[1];
            account.extra = rs.m_strValues[2];
            accounts.Add(account);
        }
        return n;
    });
}

int CCashAccount::FindByCode(const QString& code, const CCashAccountArray& accounts) {
    for (qsizetype i = 0; i < accounts.size(); ++i)
        if (accounts.at(i).code == code) return int(i);
    return 0;
}

QString CCashAccount::GetNextCode(fw::Database& db) {
    return OnRelatedTable(kTable, [&] {
        // Max over no rows yields Null, so the empty table is answered first.
        if (QueryScalarLong(&db, QStringLiteral("Select Count(*) From MoneyDir")) == 0)
            return QStringLiteral("1");
        const double largest =
            QueryScalarDouble(&db, QStringLiteral("Select Max(Val(KNO)) From MoneyDir"));
        // Clamping before the cast keeps a huge code from overflowing the int. A largest value of
        // 12.5 gives 13; 9999 gives 10000, cut back to 9999, so the proposal can be a code already
        // in use.
        const double next = std::clamp(std::floor(largest) + 1, 1.0, kLargestCode);
        return QString::number(static_cast<int>(next));
    });
}

bool CCashAccount::Insert(const CCashAccount& account, fw::Database& db) {
    const fw::BoundSql insert(QStringLiteral("Insert Into MoneyDir(KNo,Na,MNo) Values(?,?,?)"),
                              {account.code, account.name, account.extra});
    return OnRelatedTable(kTable,
                          [&] { return GuardedWriteWith(&db, insert, CountCode(account.code)); });
}

bool CCashAccount::Update(const QString& oldCode, const CCashAccount& account, fw::Database& db) {
    const fw::BoundSql update(QStringLiteral("Update MoneyDir Set KNo=?,Na=?,MNo=? Where KNo=?"),
                              {account.code, account.name, account.extra, oldCode});
    // The texts are compared exactly: going from "1" to "0001" is a change, and settlement lines
    // holding "1" are rewritten to "0001".
    const bool moved = account.code != oldCode;
    return OnRelatedTable(kTable, [&] {
        // An unchanged code is not counted: the row was written, that is all.
        return GuardedWriteWith(&db, update, moved ? CountCode(account.code) : fw::BoundSql(), [&] {
            if (!moved) return;
            // The inner call makes an error of this statement name MoneySheet instead of MoneyDir.
            OnRelatedTable(kSettlements, [&] {
                db.execute(QStringLiteral("Update MoneySheet Set KNo=? Where KNo=?"),
                           {account.code, oldCode}, fw::dbFailOnError);
            });
        });
    });
}

bool CCashAccount::Delete(const QString& code, fw::Database& db) {
    return DeleteUnlessUsed(db, kSettlements,
                            {QStringLiteral("Select Count(*) From MoneySheet Where KNO=?"), {code}},
                            kTable, {QStringLiteral("Delete From MoneyDir Where KNO=?"), {code}});
}
