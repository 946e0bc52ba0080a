// The log-in folds the change marks that another program's updates of every
// line left, millions of rows, beside a colleague's program that saves a
// voucher through the voucher store every 100 ms: the fold goes in short
// writes with pauses between them, so the colleague's saves go on all along
// and none is refused, where one write of the whole fold kept every save
// waiting until it ended.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <climits>
#include <memory>
#include <string>

#include "bookfixture.h"
#include "ledger/ledgertables.h"
#include "ledger/monthmarks.h"
#include "platform/db/statement.h"
#include "support/filepeer.h"

namespace {

// The number a query of the engine's own dialect counts, of the marks up to
// `top`.
qint64 Count(fw::Database& db, const QString& sql, qint64 top = LLONG_MAX) {
    const std::unique_ptr<fw::Statement> count = db.prepareNative(sql);
    count->bind({top});
    return count->step() ? count->columnInt(0) : -1;
}

TEST(MarksFoldBesideAColleague, TheColleaguesSavesGoOnWhileTheLogInFolds) {
    kqtest::TempDir dir;
    const QString path = dir.file("2007.zwd");
    // 10,000 lines of 1001 and 1002, a voucher of two every day of the year.
    kqtest::MakeLedgerYearFile(dir, path, [](fw::Database* db) {
        db->executeNative(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<9999) "
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) SELECT "
            "printf('2007%02d%02d',i/840+1,(i%840)/30+1),printf('记%04d',i/2),i%2+1,"
            "'摘要'||i,iif(i%2=0,'1001','1002'),iif(i%2=0,1,-1),i%97+0.5,0,iif(i%3=0,'0','4'),"
            "printf('%02d',i/840+1),'101','0','0' FROM n");
    });
    // Another program, the sqlite3 tool say, updates every summary 300
    // times: 3,000,000 marks.
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        std::string updates = "BEGIN;";
        for (int i = 0; i < 300; ++i) updates += "UPDATE P0 SET MRY=MRY||'';";
        updates += "COMMIT;";
        EXPECT_EQ(sqlite3_exec(other, updates.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
    fw::Database db;
    db.open(path);
    ASSERT_GE(Count(db, "SELECT count(*) FROM P0CHANGE WHERE V<=?"), 3000000);

    kqtest::FilePeer colleague({"colleague", path, "100", "1001", "1002", "1001", "1002"});
    ASSERT_EQ(colleague.nextLine(), "start");
    ASSERT_TRUE(colleague.nextLine().startsWith("saved"));
    // What the log-in runs for the ledger's tables, the fold among it.
    const qint64 top = CMonthMarks::Last(&db);
    CreateLedgerTables(&db);
    colleague.process().waitForReadyRead(0);
    QStringList during;
    while (colleague.process().canReadLine())
        during << QString::fromUtf8(colleague.process().readLine()).trimmed();
    const QStringList said = during + colleague.rest();

    EXPECT_TRUE(said.filter("failed").isEmpty()) << said.join('\n').toStdString();
    EXPECT_GE(during.filter("saved").size(), 3) << said.join('\n').toStdString();
    // Up to the newest mark when the log-in began, one mark a key is left, at
    // most as many as the keys of the lines: 1001 and 1002, each day, reviewed
    // or not. The colleague's marks that came after it wait for the next fold.
    const qint64 marks = Count(db, "SELECT count(*) FROM P0CHANGE WHERE V<=?", top);
    EXPECT_EQ(marks, Count(db,
                           "SELECT count(*) FROM (SELECT DISTINCT KNO,TT,T,K,R FROM P0CHANGE "
                           "WHERE V<=?)",
                           top));
    EXPECT_LE(marks, Count(db,
                           "SELECT count(*) FROM (SELECT DISTINCT KNO,ifnull(TT,''),T,"
                           "iif(trim(CER)<>'',1,0),iif(MK='4',1,0) FROM P0 WHERE rowid<=?+0)"));
    EXPECT_LT(marks, 3000);
    EXPECT_GE(CMonthMarks::Last(&db), top);
    int longest = 0;
    for (const QString& line : said.filter("saved"))
        longest = qMax(longest, line.section(u' ', 2, 2).toInt());
    RecordProperty("saves_during_fold", int(during.filter("saved").size()));
    RecordProperty("longest_save_ms", longest);
}

}  // namespace
