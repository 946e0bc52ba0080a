#include "ledger/linereplaceguard.h"

#include "base/dbfunctions.h"

namespace {

// The rowid the engine gives an insert's trigger when the statement leaves
// the rowid to it.
#define KQ_ENGINE_ROWID "-1"
// The rowid under each of its names. The engine fires an update's triggers
// by the columns it sets: an update that leaves the rowid as it is (almost
// every one) runs none of the guard's, which would cost it a program run
// for every line.
#define KQ_ROWID "rowid,oid,_rowid_"

const QStringList& Triggers() {
    static const QStringList triggers = {
        QStringLiteral(
            "CREATE TRIGGER P0_REPLACE_INSERT BEFORE INSERT ON P0 WHEN NEW.rowid<>" KQ_ENGINE_ROWID
            " AND EXISTS (SELECT 1 FROM P0 WHERE rowid=NEW.rowid) BEGIN SELECT RAISE(ABORT,"
            "'P0 中已有该 rowid 的凭证分录，不能用插入覆盖它（REPLACE）：请先删除原分录，"
            "或不指定 rowid。'); END"),
        QStringLiteral(
            "CREATE TRIGGER P0_REPLACE_UPDATE BEFORE UPDATE OF " KQ_ROWID
            " ON P0 WHEN NEW.rowid<>OLD.rowid AND EXISTS (SELECT 1 FROM P0 WHERE "
            "rowid=NEW.rowid) BEGIN SELECT RAISE(ABORT,"
            "'P0 中已有该 rowid 的凭证分录，不能把另一条分录改到这个 rowid 上（REPLACE）。'); END"),
        // Written under -1, a line could be replaced by an insert that
        // names -1, which its trigger takes for one that names no rowid.
        QStringLiteral("CREATE TRIGGER P0_ROWID_INSERT AFTER INSERT ON P0 WHEN "
                       "NEW.rowid=" KQ_ENGINE_ROWID " BEGIN SELECT RAISE(ABORT,"
                       "'P0 的凭证分录不能使用 rowid " KQ_ENGINE_ROWID "。'); END"),
        QStringLiteral("CREATE TRIGGER P0_ROWID_UPDATE AFTER UPDATE OF " KQ_ROWID " ON P0 WHEN "
                       "NEW.rowid=" KQ_ENGINE_ROWID " AND OLD.rowid<>" KQ_ENGINE_ROWID
                       " BEGIN SELECT RAISE(ABORT,'P0 的凭证分录不能使用 rowid " KQ_ENGINE_ROWID
                       "。'); END"),
    };
    return triggers;
}

}  // namespace

bool CLineReplaceGuard::Present(fw::Database* db) {
    return TriggersPresent(db, Triggers());
}

bool CLineReplaceGuard::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0")) || Present(db)) return false;
    fw::Transaction transaction(*db);
    DropTriggers(db, Triggers());
    CreateTriggers(db, Triggers());
    transaction.commit();
    return true;
}
