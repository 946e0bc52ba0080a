// The totals of the voucher lines that the year file keeps by triggers: every
// way the lines are written keeps them equal to the lines' own sums, a file
// without them gets them, and the amount functions read the same groups
// from them as from the lines.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <functional>
#include <vector>

#include "base/dbfunctions.h"
#include "grouptexts.h"
#include "ledger/closemonth.h"
#include "ledger/ledgerbalancecache.h"
#include "ledger/linetotals.h"
#include "voucherbook.h"

namespace {

using kqtest::GroupTexts;
using kqtest::QueryRows;
using kqtest::VoucherBook;

// A statement run by another program on the file, past the data layer.
void Native(VoucherBook& book, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(book.db.handle(), sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

TEST(LineTotals, EveryWriteOfTheLinesKeepsThemEqualToTheLines) {
    VoucherBook book;
    book.AddClass("记");
    ASSERT_TRUE(CLineTotals::Present(&book.db));
    const auto same = [&](const char* step) {
        const QStringList stored = CLineTotals::Stored(&book.db);
        EXPECT_EQ(stored, CLineTotals::Counted(&book.db)) << step;
        return stored.size();
    };

    CVoucherLineArray lines = VoucherBook::Balanced(100.01);
    lines.Add(VoucherBook::Line("1002-02", 1, 35.5, "收到货款"));
    lines.Add(VoucherBook::Line("2101", -1, 35.5, "应付账款"));
    ASSERT_TRUE(book.Make("03", "记01", lines));
    ASSERT_TRUE(book.Make("03", "记02"));
    ASSERT_TRUE(book.Make("04", "记01", VoucherBook::Balanced(7)));
    EXPECT_GT(same("saved"), 0);

    book.LogIn("103");
    QString message;
    ASSERT_EQ(CVoucherHead::Review(message, "03", "记01", &book.db), 1) << message.toStdString();
    same("reviewed");
    book.LogIn("102");
    ASSERT_EQ(book.Store(book.Head("03", "记05"), VoucherBook::Balanced(9), "03", "记02"),
              CVoucherHead::Saved);
    same("replaced under another number");
    ASSERT_EQ(CVoucherHead::Delete("04", "记01", &book.db, 1), 1);
    same("deleted");

    // Another program's writes: a NULL category, date, direction and state, a
    // line without an account, an account changed, lines deleted at once.
    Native(book,
           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES"
           "(NULL,'记07',1,'外来','5101',NULL,12.5,1,NULL,'05'),"
           "('20260510','    ',0,'年初','1001',1,300,0,'4','01'),"
           "('20260511','记07',2,'无科目',NULL,-1,12.5,0,'0','05')");
    same("inserted by another program");
    // A conflict clause of the statement that writes the lines passes to
    // the triggers' own statements: a replace must not lose a total.
    Native(book,
           "INSERT OR REPLACE INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES"
           "('20260510','记08',1,'外来','5101',1,3,0,'4','05'),"
           "('20260512','记08',2,'外来','5101',1,4,0,'4','05')");
    Native(book, "UPDATE OR REPLACE P0 SET MY=MY+1 WHERE CER='记08'");
    Native(book,
           "INSERT OR ROLLBACK INTO P0(T,CER,RN,KNO,F,MY,MK,TT) "
           "VALUES('20260513','记08',3,'5101',-1,9,'4','05')");
    same("written with a conflict clause");
    Native(book, "UPDATE P0 SET KNO='5101',bz=NULL WHERE KNO='1001'");
    same("updated by another program");
    Native(book, "DELETE FROM P0 WHERE TT='03'");
    same("deleted by another program");
    Native(book, "DELETE FROM P0");
    EXPECT_EQ(same("emptied"), 0);
}

TEST(LineTotals, AFileWithoutThemGetsThemFromItsLines) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    CLineTotals::Drop(&book.db);
    EXPECT_FALSE(CLineTotals::Present(&book.db));
    ASSERT_TRUE(book.Make("03", "0002", VoucherBook::Balanced(8)));  // no triggers now
    Native(book,
           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) "
           "VALUES('20260301','',0,'年初余额','1002-01',-1,500,0,'4','01',NULL)");
    EXPECT_TRUE(CLineTotals::Ensure(&book.db));
    EXPECT_TRUE(CLineTotals::Present(&book.db));
    // P0SUM: 1001 and 1002-01 of the vouchers, the opening row; P0BAL: the
    // two accounts in March.
    EXPECT_EQ(CLineTotals::Stored(&book.db).size(), 5);
    EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
    EXPECT_FALSE(CLineTotals::Ensure(&book.db));
    // Opening the file again (the ledger's upgrade) leaves them as they are.
    CreateLedgerTables(&book.db);
    EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
}

// Another program's write of the waiting lines: an insert, which gives no
// rowid of a line as P0's triggers do, is refused and changes nothing (a
// replace of a waiting line too, which would fire no delete guard); an
// update or a delete leaves the totals stale, so that readers count from the
// lines until the next opening counts the totals again. After that opening
// the totals are those of the lines, and the program's saves keep them so.
TEST(LineTotals, AnotherProgramsWriteOfTheWaitingLinesIsRefusedOrSeen) {
    const struct {
        const char* sql;
        bool refused;
    } cases[] = {
        {"INSERT INTO P0PEND(KNO,TT,CER,bz,T,F,MK,MY,NU,S) "
         "VALUES('1001','03','0001','0','20260310',1,'0',900,0,1)",
         true},
        {"INSERT OR REPLACE INTO P0PEND(rowid,KNO,TT,CER,bz,T,F,MK,MY,NU,S) "
         "SELECT rowid,KNO,TT,CER,bz,T,F,MK,MY+900,NU,S FROM P0PEND "
         "WHERE rowid=(SELECT min(rowid) FROM P0PEND)",
         true},
        {"UPDATE P0PEND SET MY=MY+900 WHERE rowid=(SELECT min(rowid) FROM P0PEND)", false},
        {"DELETE FROM P0PEND WHERE rowid=(SELECT min(rowid) FROM P0PEND)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        VoucherBook book;
        ASSERT_TRUE(book.Make("03", "0001"));
        ASSERT_TRUE(book.Make("04", "0001", VoucherBook::Balanced(5)));
        ASSERT_GT(CLineTotals::Pending(&book.db), 0);
        const QStringList lines = CLineTotals::Counted(&book.db);
        const QStringList waiting = QueryRows(book.db, "SELECT rowid,* FROM P0PEND");

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(book.path).constData(), &other,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(other, c.sql, nullptr, nullptr, &error);
        const QString words = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        sqlite3_close(other);
        if (c.refused) {
            EXPECT_NE(rc, SQLITE_OK);
            EXPECT_TRUE(words.contains(QStringLiteral("P0PEND 的等待行只能由 P0 的触发器写入")))
                << words.toStdString();
            EXPECT_EQ(QueryRows(book.db, "SELECT rowid,* FROM P0PEND"), waiting);
            EXPECT_TRUE(CLineTotals::Present(&book.db));
            EXPECT_EQ(CLineTotals::Stored(&book.db), lines);
        } else {
            EXPECT_EQ(rc, SQLITE_OK) << words.toStdString();
            EXPECT_TRUE(CLineTotals::Stale(&book.db));
            EXPECT_FALSE(CLineTotals::Present(&book.db));
        }
        CreateLedgerTables(&book.db);
        EXPECT_TRUE(CLineTotals::Present(&book.db));
        EXPECT_EQ(CLineTotals::Stored(&book.db), lines);
        ASSERT_TRUE(book.Make("03", "0002", VoucherBook::Balanced(8)));
        EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
    }
}

// Totals of an older form, incomplete ones, or totals that something other
// than this program wrote are made again when the file opens; until then
// they do not count as kept.
TEST(LineTotals, TotalsOfAnotherFormAreMadeAgain) {
    const char* forms[][2] = {
        {"an older table", "DROP TABLE P0SUM; CREATE TABLE P0SUM(KNO,TT,N,MY,NU)"},
        {"a trigger missing", "DROP TRIGGER P0SUM_UPDATE"},
        {"a table missing", "DROP TABLE P0BAL"},
        {"a guard missing", "DROP TRIGGER P0PEND_GUARD_DELETE"},
        {"waiting lines deleted by hand", "DELETE FROM P0PEND"},
        {"waiting lines of an older form",
         "DROP TABLE P0PEND; CREATE TABLE P0PEND(KNO,TT,CER,bz,T,F,MK,MY,NU,S)"},
        {"a total added by hand",
         "INSERT INTO P0SUM(KNO,TT,K,bz,BN,F,MK,N,MY,NU) VALUES('1001','03',1,'',0,1,'0',1,5,0)"},
        {"a balance changed by hand",
         "INSERT INTO P0BAL(KNO,M,N) VALUES('9999','202603',1); UPDATE P0BAL SET N=2"},
    };
    for (const auto& [form, sql] : forms) {
        VoucherBook book;
        ASSERT_TRUE(book.Make("03", "0001"));
        Native(book, sql);
        EXPECT_FALSE(CLineTotals::Present(&book.db)) << form;
        CreateLedgerTables(&book.db);
        EXPECT_TRUE(CLineTotals::Present(&book.db)) << form;
        EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db)) << form;
        EXPECT_EQ(CLineTotals::Stored(&book.db).size(), 4) << form;
        ASSERT_TRUE(book.Make("03", "0002")) << form;
        // The program's own writes of the totals pass the guards.
        CLineTotals::Fold(&book.db);
        EXPECT_TRUE(CLineTotals::Present(&book.db)) << form;
        EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db)) << form;
    }
}

// The amount functions' groups, read from the totals and from the lines:
// with lines waiting to be added to the totals (one taken away, so that a
// group is left without lines, one changed) and once they are added.
TEST(LineTotals, TheAmountFunctionsReadTheSameGroupsFromThem) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("04", "0001", VoucherBook::Balanced(30)));
    Native(book,
           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) VALUES"
           "('20260301','    ',0,'年初余额','1002-01',-1,500,2,'4','01',NULL),"
           "('20260302','0009',1,'外来','1002-01',1,20,0,'4','03','a'),"
           "('20260303','0009',2,'外来','1002-02',1,20,0,'4','03',NULL),"
           "('20260304','0009',3,'外来','1002-02',1,20,0,'4','03',NULL)");
    book.LogIn("103");
    QString message;
    ASSERT_EQ(CVoucherHead::Review(message, "03", "0001", &book.db), 1);
    CLineTotals::Fold(&book.db);
    Native(book, "DELETE FROM P0 WHERE KNO='1002-02' AND RN=3");
    Native(book, "UPDATE P0 SET MY=MY+5,KNO='1002-02' WHERE CER='0009' AND RN=1");
    ASSERT_GT(CLineTotals::Pending(&book.db), 0);

    const char* accounts[] = {"1002", "1002-01", "1002-02", "1001"};
    QMap<QString, QStringList> waiting;
    for (const char* account : accounts) waiting[account] = GroupTexts(book.db, account);
    {
        fw::Database other;
        other.open(book.path);
        CLineTotals::Fold(&other);
        EXPECT_EQ(CLineTotals::Pending(&other), 0);
        for (const char* account : accounts)
            EXPECT_EQ(GroupTexts(other, account), waiting[account]) << account;
    }
    for (const char* account : accounts) {
        CLineTotals::Drop(&book.db);
        EXPECT_EQ(GroupTexts(book.db, account), waiting[account]) << account;
        EXPECT_FALSE(waiting[account].isEmpty()) << account;
        CLineTotals::Ensure(&book.db);
    }
}

// Many lines left waiting by another program: the amount functions read them
// where they wait and write nothing; a writer adds them to the totals, the
// next voucher save or the month-end closing.
TEST(LineTotals, AWriterAddsTheWaitingLinesAndAReaderLeavesThem) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    const auto fold = std::vector<std::pair<const char*, std::function<void()>>>{
        {"a voucher saved", [&] { ASSERT_TRUE(book.Make("03", "0002")); }},
        {"the month closed", [&] { EXPECT_EQ(CMonthClosing(&book.db).Close("01"), ""); }},
    };
    for (const auto& [name, step] : fold) {
        Native(book,
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<15000) "
               "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) SELECT '20260305','0099',i,"
               "'外来',iif(i%2,'1001','1002-01'),iif(i%2,1,-1),i%7+0.25,0,iif(i%3,'4','0'),'03',"
               "'0' FROM n");
        Native(book, "DELETE FROM P0 WHERE CER='0099' AND RN%5=0");
        const qint64 waiting = CLineTotals::Pending(&book.db);
        EXPECT_GE(waiting, CLineTotals::kFoldAt) << name;
        const QStringList read = GroupTexts(book.db, "1002");
        EXPECT_EQ(CLineTotals::Pending(&book.db), waiting) << name << ": a read wrote";
        step();
        EXPECT_EQ(CLineTotals::Pending(&book.db), 0) << name;
        EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db)) << name;
        EXPECT_EQ(GroupTexts(book.db, "1002"), read) << name;
        Native(book, "DELETE FROM P0 WHERE CER='0099'");
    }
}

// A copy of the file (compacting) leaves the totals out and the copied lines
// build them again in the target, whose schema keeps them: none counts twice.
TEST(LineTotals, ACopyOfTheFileBuildsThemAgainFromItsLines) {
    VoucherBook book;
    book.AddClass("记");
    ASSERT_TRUE(book.Make("03", "记01"));
    ASSERT_TRUE(book.Make("04", "记01", VoucherBook::Balanced(7)));
    const QStringList totals = CLineTotals::Stored(&book.db);
    const QString target = book.dir.file("copy.zwd");
    {
        fw::Database copy;
        copy.create(target);
        CreateShellTables(&copy);
        CreateLedgerTables(&copy);
    }
    EXPECT_EQ(CopyDatabase(book.path, target), QString());
    fw::Database copy;
    copy.open(target);
    EXPECT_EQ(CLineTotals::Stored(&copy), totals);
    EXPECT_EQ(CLineTotals::Stored(&copy), CLineTotals::Counted(&copy));
}

}  // namespace
