#include <gtest/gtest.h>

#include <QFile>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "support/tempdir.h"

namespace {

using fw::Database;
using fw::DbError;

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("t.mdb"), ";LANGID=0x0409;CP=1252;COUNTRY=0");
        db.execute("CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(20),F LONG,MY DOUBLE)");
    }
    int count(const QString& where = "1=1") {
        fw::Recordset rs(db);
        rs.open("Select Count(*) From SUBT Where " + where);
        return rs.getLong(0);
    }
    kqtest::TempDir dir;
    Database db;
};

TEST_F(DatabaseTest, CreateRefusesAnExistingFileAndOpenNeverCreates) {
    Database other;
    EXPECT_THROW(other.create(dir.file("t.mdb")), DbError);
    EXPECT_THROW(other.open(dir.file("missing.mdb")), DbError);
    EXPECT_FALSE(QFile::exists(dir.file("missing.mdb")));
}

TEST_F(DatabaseTest, OpeningAFileThatIsNoDatabaseFailsClearly) {
    QFile f(dir.file("text.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database other;
    try {
        other.open(dir.file("text.mdb"));
        FAIL() << "opened a text file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("text.mdb"));
    }
    EXPECT_FALSE(other.isOpen());
}

TEST_F(DatabaseTest, FailOnErrorRaisesWithTheEngineTextAndChangesNothing) {
    db.execute("Insert Into SUBT(KNO,NA,F,MY) Values('1001','现金',1,0)");
    EXPECT_THROW(db.execute("Insert Into NOSUCH(A) Values(1)"), DbError);
    EXPECT_THROW(db.execute("Updat SUBT Set F=2"), DbError);
    try {
        db.execute("Insert Into SUBT(KNO,NA) Values('1002','" + QString(21, QChar(u'x')) + "')");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, RefusedRowsAreSkippedWithoutErrorUnderOptionsZeroAndOne) {
    // 11 Chinese characters are 22 GBK bytes: longer than NA's 20.
    const QString tooLong = QString(11, QChar(0x4E2D));
    for (int option : {fw::dbNoOption, fw::dbDenyWrite}) {
        EXPECT_EQ(db.execute("Insert Into SUBT(KNO,NA) Values('9','" + tooLong + "')", option), 0);
    }
    EXPECT_EQ(
        db.execute("Insert Into SUBT(KNO,NA) Values('9','" + QString(10, QChar(0x4E2D)) + "')",
                   fw::dbNoOption),
        1);
    EXPECT_EQ(count(), 1);
}

TEST_F(DatabaseTest, TransactionsNestAsSavepoints) {
    db.beginTrans();
    db.execute("Insert Into SUBT(KNO) Values('1')");
    db.beginTrans();
    db.execute("Insert Into SUBT(KNO) Values('2')");
    db.rollback();
    EXPECT_EQ(db.transactionDepth(), 1);
    db.beginTrans();
    db.execute("Insert Into SUBT(KNO) Values('3')");
    db.commitTrans();
    db.commitTrans();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count("KNO='2'"), 0);
    EXPECT_THROW(db.commitTrans(), DbError);

    {
        fw::Transaction t(db);
        db.execute("Insert Into SUBT(KNO) Values('4')");
    }  // not committed: rolled back
    EXPECT_EQ(count(), 2);
}

TEST_F(DatabaseTest, TableAndFieldDefinitionsKeepTheirOrderAndJetTypes) {
    db.execute("CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MY DOUBLE)");
    db.execute("CREATE INDEX P0 ON P0(T,CER)");
    QVector<fw::TableDef> tables = db.tableDefs();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0].name, "SUBT");
    EXPECT_EQ(tables[1].name, "P0");
    QVector<fw::FieldDef> f = db.fields("p0");
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f[0].name, "T");
    EXPECT_EQ(f[0].type, fw::FieldType::Text);
    EXPECT_EQ(f[0].size, 8);
    EXPECT_EQ(f[2].type, fw::FieldType::Long);
    EXPECT_EQ(f[3].type, fw::FieldType::Double);
    EXPECT_THROW(db.fields("NOSUCH"), DbError);
}

TEST_F(DatabaseTest, RecordsetWalksCountsAndReadsByColumnName) {
    for (int i = 1; i <= 3; ++i)
        db.execute(QString("Insert Into SUBT(KNO,F,MY) Values('%1',%1,%1.5)").arg(i));
    fw::Recordset rs(db);
    rs.open("Select KNO,F,MY,Rtrim(NA) From SUBT Order By KNO");
    EXPECT_EQ(rs.columnIndex("kno"), 0);
    EXPECT_EQ(rs.columnIndex("EXPR1003"), 3);
    EXPECT_EQ(rs.recordCount(), 1);
    rs.moveLast();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.getText(0), "3");
    EXPECT_DOUBLE_EQ(rs.getDouble(2), 3.5);
    rs.moveNext();
    EXPECT_TRUE(rs.isEOF());
    EXPECT_THROW(rs.getLong(1), DbError);
    rs.moveFirst();
    EXPECT_EQ(rs.getLong(1), 1);
    EXPECT_EQ(rs.getText(3), "");  // Null reads as empty
}

TEST_F(DatabaseTest, SelectIsNotExecutedAndRecordsetsOpenOnlySelects) {
    EXPECT_THROW(db.execute("Select * From SUBT"), DbError);
    fw::Recordset rs(db);
    EXPECT_THROW(rs.open("Delete From SUBT"), DbError);
}

}  // namespace
