/*
 * Checks the database helpers against real files in a temporary folder: scalar queries, recordsets
 * bound by column name, existence tests, the guarded write and the copying of tables. DbAccessTest
 * gives a test a fresh year.zwd with an empty SUBT table, and CopyTest adds a second database and
 * two rows to copy. Rows go in through addAccount, plain SQL or GuardedWrite and are mostly read
 * back through the scalar helpers, so a fault in those shows up in many tests. The CopyDatabase
 * tests close both databases first, since that function works from file paths.
 */
#include <gtest/gtest.h>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/db/sqltext.h"
#include "support/tempdir.h"

namespace {

class DbAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("year.zwd"));
        // The column widths matter to the tests: 26 characters for KNO or 41 for NA are one too
        // many and make the engine refuse the row.
        db.execute("CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(40),F LONG,MY DOUBLE)");
        // The index is not unique, so the engine itself accepts a second row with the same KNO.
        // Refusing duplicates is left to GuardedWrite and its count query.
        db.execute("CREATE Index SUBT On SUBT(KNO)");
    }
    void addAccount(const QString& kno, const QString& na, int f, double my) {
        // The two texts are filled in by one arg call, so a marker inside kno cannot catch na. The
        // later calls do scan the result again, so neither text may contain something like %1.
        db.execute(QString("Insert Into SUBT(KNO,NA,F,MY) Values(%1,%2,%3,%4)")
                       .arg(fw::sqlQuote(kno), fw::sqlQuote(na))
                       .arg(f)
                       .arg(fw::sqlNumber(my)));
    }
    // Declared before db, and therefore destroyed after it: the database object is gone before its
    // folder is.
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(DbAccessTest, ScalarQueriesReadTheFirstRowOrAnEmptyValue) {
    // Max over no rows still yields one row holding Null, which reads as 0. The Rtrim query below
    // yields no row at all, which reads as an empty text.
    EXPECT_EQ(QueryScalarLong(&db, "Select Max(F) From SUBT Where KNO='none'"), 0);
    EXPECT_EQ(QueryScalarDouble(&db, "Select Sum(MY) From SUBT"), 0.0);
    EXPECT_EQ(QueryScalarString(&db, "Select Rtrim(NA) From SUBT"), "");
    addAccount("1001", "现金   ", 1, 12.25);
    addAccount("1002", "银行存款", 2, 7.75);
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From SUBT"), 2);
    EXPECT_DOUBLE_EQ(QueryScalarDouble(&db, "Select Sum(MY) From SUBT"), 20.0);
    // Two rows match and the first in KNO order is taken. The padding blanks are gone although
    // this query does not trim.
    EXPECT_EQ(QueryScalarString(&db, "Select NA & '' From SUBT Order By KNO"), "现金");
    // A plain column keeps its name, so it is not the scalar's Expr1000.
    EXPECT_THROW(QueryScalarLong(&db, "Select F From SUBT"), fw::DbError);
}

TEST_F(DbAccessTest, ColumnsAreBoundByNameInAnyCaseAndTextsRightTrimmed) {
    addAccount("1001", "现金   ", 1, 12.25);
    // The three numbers size the long, double and text arrays; the names must be filled in before
    // Open binds them.
    KQ_Dbset rs(1, 1, 2, &db);
    rs.m_strLongNames[0] = "f";
    rs.m_strDoubleNames[0] = "MY";
    // An unnamed expression is called after its position counted from 0: NA & '' is the fourth
    // column, hence Expr1003. KNO comes first in the query but is bound as a text, so position
    // plays no part.
    rs.m_strTextNames = QStringList{"Kno", "EXpr1003"};
    rs.Open("Select KNO,F,MY,NA & '' From SUBT");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_lValues[0], 1);
    EXPECT_DOUBLE_EQ(rs.m_dValues[0], 12.25);
    EXPECT_EQ(rs.m_strValues[0], "1001");
    EXPECT_EQ(rs.m_strValues[1], "现金");

    // A bound name that the query does not return makes Open throw instead of leaving a default
    // value behind.
    KQ_Dbset bad(1, 0, 0, &db);
    bad.m_strLongNames[0] = "NOSUCH";
    EXPECT_THROW(bad.Open("Select F From SUBT"), fw::DbError);
}

TEST_F(DbAccessTest, TableAndFieldTestsIgnoreCase) {
    EXPECT_TRUE(TableExists(&db, "subt"));
    EXPECT_FALSE(TableExists(&db, "P0"));
    EXPECT_TRUE(FieldExists(&db, "SUBT", "kno"));
    EXPECT_FALSE(FieldExists(&db, "SUBT", "XYZ"));
    // A missing column is a plain false, but a missing table throws, so a caller unsure of the
    // table has to ask TableExists first.
    EXPECT_THROW(FieldExists(&db, "P0", "KNO"), fw::DbError);
}

TEST_F(DbAccessTest, GuardedWriteCommitsOnlyAUniqueCode) {
    const QString insert = "Insert Into SUBT(KNO,NA) Values('1001','现金')";
    const QString count = "Select Count(*) From SUBT Where KNO='1001'";
    // The count query runs after the insert and decides its fate. The first insert brings the
    // count to 1 and is kept; the second brings it to 2, so the call returns 2 and the row is
    // undone, leaving the count at 1.
    EXPECT_EQ(GuardedWrite(&db, insert, count), 1);
    EXPECT_EQ(GuardedWrite(&db, insert, count), 2);
    EXPECT_EQ(QueryScalarLong(&db, count), 1);
    // A refused row (too long) is a failed write, not an error.
    EXPECT_EQ(GuardedWrite(&db, "Insert Into SUBT(KNO) Values('" + QString(26, 'x') + "')",
                           "Select Count(*) From SUBT Where KNO Like 'xx*'"),
              0);
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From SUBT"), 1);
    // A refused row whose code is stored once already is no success either.
    EXPECT_EQ(GuardedWrite(
                  &db, "Insert Into SUBT(KNO,NA) Values('1001','" + QString(41, 'n') + "')", count),
              0);
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From SUBT"), 1);
}

TEST_F(DbAccessTest, RecordsetsScalarsAndTheGuardedWriteTakeBoundValues) {
    // A code as a person may type it: quotes, brackets, an arg marker, leading zeros.
    const QString code = "0012'[%1]";
    const QString count = "Select Count(*) From SUBT Where KNO=?";
    const QString insert = "Insert Into SUBT(KNO,NA,F,MY) Values(?,?,?,?)";
    // Needs 17 significant digits. The exact comparison below fails if a bound double is shortened
    // on its way through text.
    const double amount = 1234567.8912345678;
    EXPECT_EQ(GuardedWrite(&db, {insert, {code, QString("现金's"), 7, amount}}, {count, {code}}),
              1);
    EXPECT_EQ(GuardedWrite(&db, {insert, {code, QString(), 8, 0.0}}, {count, {code}}), 2);
    EXPECT_EQ(QueryScalarLong(&db, {count, {code}}), 1);
    // The refused second write carried 8, so a maximum of 7 shows that it left nothing behind.
    EXPECT_EQ(QueryScalarLong(&db, {"Select Max(F) From SUBT Where KNO=?", {code}}), 7);
    EXPECT_EQ(QueryScalarDouble(&db, {"Select Sum(MY) From SUBT Where KNO=?", {code}}), amount);
    EXPECT_EQ(QueryScalarString(&db, {"Select Rtrim(NA) From SUBT Where KNO=?", {code}}), "现金's");
    EXPECT_EQ(QueryScalarString(&db, {"Select Rtrim(NA) From SUBT Where KNO=?", {"%1"}}), "");

    KQ_Dbset rs(1, 0, 1, &db);
    rs.m_strLongNames[0] = "F";
    rs.m_strTextNames[0] = "KNO";
    // In a Like pattern [[] stands for one literal bracket and * for any rest, so the pattern
    // finds 0012'[%1]. Values are taken in the order of the question marks, and the stored 7
    // passes F>6.
    rs.Open({"Select KNO,F From SUBT Where KNO Like ? And F>?", {"0012'[[]*", 6}});
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.m_strValues[0], code);
    EXPECT_EQ(rs.m_lValues[0], 7);
    // The number of values must match the number of question marks: none for one marker throws,
    // and so does one for four below. The row count stays 1.
    EXPECT_THROW(rs.Open("Select KNO,F From SUBT Where KNO=?"), fw::DbError);
    EXPECT_THROW(GuardedWrite(&db, {insert, {code}}, {count, {code}}), fw::DbError);
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From SUBT"), 1);
}

class CopyTest : public DbAccessTest {
protected:
    void SetUp() override {
        // Must come first: it creates the db and the table that addAccount writes to.
        DbAccessTest::SetUp();
        target.create(dir.file("copy.zwd"));
        target.execute("CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(40),F LONG,MY DOUBLE)");
        // 0.1 + 0.2 is 0.30000000000000004 as a double, so a copy through 15 or 16 digits would
        // change it. The apostrophe would end an unescaped SQL text too early.
        addAccount("1001", "It's 现金", 1, 0.1 + 0.2);
        addAccount("1002", "银行", 2, 123456789.123456789);
    }
    fw::Database target;
};

TEST_F(CopyTest, CopiesEveryRowWithFullPrecisionAndQuotesIntact) {
    EXPECT_EQ(CopyTable(&db, &target, "subt"), 1);
    EXPECT_EQ(QueryScalarLong(&target, "Select Count(*) From SUBT"), 2);
    EXPECT_EQ(QueryScalarDouble(&target, "Select Max(MY) From SUBT Where KNO='1001'"), 0.1 + 0.2);
    EXPECT_EQ(QueryScalarDouble(&target, "Select Max(MY) From SUBT Where KNO='1002'"),
              123456789.123456789);
    EXPECT_EQ(QueryScalarString(&target, "Select Rtrim(NA) From SUBT Where KNO='1001'"),
              "It's 现金");
}

TEST_F(CopyTest, KeyColumnsSkipRowsTheTargetAlreadyHas) {
    target.execute("Insert Into SUBT(KNO,NA) Values('1001','old')");
    QStringList seen;
    // Code 1001 is already in the target and is skipped, keeping its name 'old'; 1002 is added,
    // which makes two rows. The call still counts as a success.
    EXPECT_EQ(CopyTable(&db, &target, "SUBT", [&](const QString& k) { seen << k; }, {"KNO"}), 1);
    EXPECT_EQ(QueryScalarLong(&target, "Select Count(*) From SUBT"), 2);
    EXPECT_EQ(QueryScalarString(&target, "Select Rtrim(NA) From SUBT Where KNO='1001'"), "old");
    // The callback is also told of the skipped row. It receives the key as a quoted SQL literal
    // followed by two blanks.
    EXPECT_EQ(seen, (QStringList{"'1001'  ", "'1002'  "}));
}

TEST_F(CopyTest, RefusesTablesWithDateOrCurrencyColumnsAndMissingTables) {
    for (const char* type : {"DATETIME", "CURRENCY", "MEMO"}) {
        const QString table = QString("X%1").arg(type);
        db.execute(QString("CREATE TABLE %1(A LONG,B %2)").arg(table, type));
        target.execute(QString("CREATE TABLE %1(A LONG,B %2)").arg(table, type));
        // Without a row in the source, the zero count in the target would prove nothing about the
        // refusal.
        db.execute(QString("Insert Into %1(A) Values(1)").arg(table));
        EXPECT_EQ(CopyTable(&db, &target, table), 0) << type;
        EXPECT_EQ(QueryScalarLong(&target, "Select Count(*) From " + table), 0) << type;
    }
    EXPECT_EQ(CopyTable(&db, &target, "NOSUCH"), 0);
}

TEST_F(CopyTest, CopyDatabaseCopiesUserTablesAndReportsErrors) {
    target.close();
    db.close();
    // An empty text means success; otherwise the result is the message for the user. The target
    // file has to exist beforehand, as the next call shows, and is not created.
    EXPECT_EQ(CopyDatabase(dir.file("year.zwd"), dir.file("copy.zwd")), "");
    EXPECT_EQ(CopyDatabase(dir.file("year.zwd"), dir.file("none.zwd")),
              QString("“%1” 不存在！").arg(dir.file("none.zwd")));
    EXPECT_FALSE(QFile::exists(dir.file("none.zwd")));
    EXPECT_EQ(CopyDatabase(dir.file("nofile.zwd"), dir.file("copy.zwd")),
              QString("打开 “%1” 失败！").arg(dir.file("nofile.zwd")));
    fw::Database check;
    check.open(dir.file("copy.zwd"));
    // Counted after the call with the unreadable source, so it also shows that this failure left
    // the rows copied earlier in place.
    EXPECT_EQ(QueryScalarLong(&check, "Select Count(*) From SUBT"), 2);
}

TEST_F(CopyTest, CopyDatabaseNamesTheTableThatFailed) {
    // Exists in the source alone. Copying does not create missing tables in the target, so this
    // one fails and is named in the message.
    db.execute("CREATE TABLE ONLYHERE(A LONG)");
    target.close();
    db.close();
    EXPECT_EQ(CopyDatabase(dir.file("year.zwd"), dir.file("copy.zwd")), "拷贝表 “ONLYHERE” 失败！");
}

}  // namespace
