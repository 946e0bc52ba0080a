#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/dbfunctions.h"
#include "bookfixture.h"
#include "books/booktables.h"
#include "books/ledgersearch.h"
#include "platform/db/recordset.h"

namespace {

class SummaryIndexTest : public kqtest::BookFixture {
protected:
    // The lines a word finds, as "CER KNO ±MY", through the index or by
    // reading every line.
    QStringList Find(const QString& words, bool useIndex) {
        CLedgerSearchCondition c;
        c.words = words;
        c.useIndex = useIndex;
        CLedgerSearchHitArray hits;
        QuerySearchHits(c, hits, &db);
        QStringList found;
        for (const CLedgerSearchHit& hit : hits)
            found << hit.voucher + QLatin1Char(' ') + hit.code + QLatin1Char(' ') +
                         QString::number(hit.direction * hit.amount);
        return found;
    }

    // Words of one, two, three and more characters, Latin and Chinese, at
    // the start, in the middle and at the end of summaries, and one found nowhere.
    void ExpectSameAsReadingEveryLine() {
        for (const char* word : {"款", "收款", "结转", "购汇", "取", "e", "Fee", "ee 手续", "续费",
                                 "手续费", "年初余额", "工资"}) {
            const QString w = QString::fromUtf8(word);
            EXPECT_EQ(Find(w, true), Find(w, false)) << word;
        }
    }
};

TEST_F(SummaryIndexTest, BuiltWhenMissingAndOnlyThen) {
    EXPECT_FALSE(HasSummaryIndex(&db));
    EXPECT_TRUE(EnsureBookTables(&db));
    EXPECT_TRUE(HasSummaryIndex(&db));
    EXPECT_FALSE(EnsureBookTables(&db));
    // A file that lost a trigger gets the whole index again.
    db.executeNative("DROP TRIGGER P0_MRY_update");
    EXPECT_FALSE(HasSummaryIndex(&db));
    EXPECT_TRUE(EnsureBookTables(&db));
    EXPECT_TRUE(HasSummaryIndex(&db));
    ExpectSameAsReadingEveryLine();
    // So does a file whose index has an older form, here one that kept the
    // summaries' sizes and lacks the latest lines.
    db.executeNative("DROP TABLE P0_MRY");
    db.executeNative(
        "CREATE VIRTUAL TABLE P0_MRY USING fts5(MRY, content='', "
        "tokenize='trigram case_sensitive 1', detail='none')");
    EXPECT_FALSE(HasSummaryIndex(&db));
    EXPECT_TRUE(EnsureBookTables(&db));
    EXPECT_TRUE(HasSummaryIndex(&db));
    ExpectSameAsReadingEveryLine();
}

// Every write of the lines keeps the index in step: new lines, changed
// summaries, deleted lines, a line written by another program on its own
// connection with nothing of ours registered, lines it moves to another
// rowid.
TEST_F(SummaryIndexTest, KeptInStepWithTheLines) {
    ASSERT_TRUE(EnsureBookTables(&db));
    line("20070501", QStringLiteral("记10"), 1, "Fee 手续费", "1001", -1, 5, 0, "4", "05");
    line("20070501", QStringLiteral("记10"), 2, "Fee 手续费", "5001", 1, 5, 0, "4", "05");
    db.execute("Update P0 Set MRY='工资' Where KNO='2001'");
    db.execute("Delete From P0 Where MRY='收款' And KNO='4001'");
    ExpectSameAsReadingEveryLine();
    EXPECT_EQ(Find("工资", true), QStringList({"记08 2001 -70", "记09 2001 70", "  0"}));

    const QString path = db.path();
    db.close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                           "VALUES('20070601','记11',1,'退回多付定金','1001',1,9,0,'4','06','101',"
                           "'0','0'); UPDATE P0 SET MRY='补发工资' WHERE KNO='2001' AND F=1; "
                           "UPDATE P0 SET rowid=rowid+100000 WHERE KNO IN ('2001','5001')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
    db.open(path);
    EXPECT_EQ(Find("多付", true), QStringList({"记11 1001 9"}));
    EXPECT_EQ(Find("工资", true), Find("工资", false));
    EXPECT_EQ(Find("补发", true), QStringList({"记09 2001 70"}));
    EXPECT_EQ(Find("手续费", true), Find("手续费", false));
}

// Lines written after the index was built wait outside it and are found all
// the same, also when they change or go again before they are indexed; from
// some thousands of them a search indexes them, and they stay found.
TEST_F(SummaryIndexTest, WaitingLinesAreFoundAndIndexedWhenMany) {
    ASSERT_TRUE(EnsureBookTables(&db));
    line("20070501", QStringLiteral("记10"), 1, "Fee 手续费", "1001", -1, 5, 0, "4", "05");
    line("20070501", QStringLiteral("记10"), 2, "Fee 手续费", "5001", 1, 5, 0, "4", "05");
    line("20070501", QStringLiteral("记10"), 3, "多付定金", "5001", 1, 7, 0, "4", "05");
    EXPECT_EQ(WaitingSummaryLines(&db), 3);
    db.execute("Update P0 Set MRY='补发工资' Where CER='记10' And RN=2");
    db.execute("Delete From P0 Where CER='记10' And RN=3");
    EXPECT_EQ(WaitingSummaryLines(&db), 2);
    ExpectSameAsReadingEveryLine();
    EXPECT_EQ(Find("补发", true), QStringList({"记10 5001 5"}));
    EXPECT_EQ(Find("定金", true), QStringList());

    fw::Transaction t(db);
    for (int i = 0; i < 2000; ++i)
        line("20070601", QStringLiteral("记11"), i + 1, "批量 手续费", "1001", 1, 1, 0, "4", "06");
    t.commit();
    EXPECT_EQ(Find("批量", true).size(), 2001);
    EXPECT_EQ(WaitingSummaryLines(&db), 0);
    db.execute("Update P0 Set MRY='工资' Where CER='记10' And RN=1");
    db.execute("Delete From P0 Where CER='记11' And RN>1");
    ExpectSameAsReadingEveryLine();
    EXPECT_EQ(Find("批量", true), QStringList({"记11 1001 1"}));
}

// The index is no data of the system's: its table and the tables that hold
// its data are not listed for copies and archives, and the lines waiting for
// it are left out of them.
TEST_F(SummaryIndexTest, LeftOutOfTheTablesThatAreCopied) {
    ASSERT_TRUE(EnsureBookTables(&db));
    QStringList copied;
    for (const fw::TableDef& t : db.tableDefs()) {
        const bool system = (t.attributes & fw::dbSystemObject) == fw::dbSystemObject;
        if (t.name == "P0_MRY_new")
            EXPECT_TRUE(IsDerivedTable(t.name));
        else
            EXPECT_EQ(t.name.startsWith("P0_MRY"), system && !t.updatable) << t.name.toStdString();
        if (!system) copied << t.name;
    }
    EXPECT_TRUE(copied.contains("P0"));
}

}  // namespace
