// Data files are plain SQLite: another program checks and writes them with
// nothing of ours registered, and the CHAR(n) length rule lives on our own
// connection.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/sys/gbk.h"
#include "support/tempdir.h"

namespace {

using fw::Database;
using fw::DbError;

// A connection of the sqlite3 library alone, as the sqlite3 tool opens a file.
class PlainConnection {
public:
    explicit PlainConnection(const QString& path) {
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
    }
    ~PlainConnection() { sqlite3_close(m_db); }

    // The first column of every row joined by "|", or the error text.
    QString run(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        QString out = rows.join(QLatin1Char('|'));
        if (rc != SQLITE_DONE) out = QStringLiteral("ERROR: ") + sqlite3_errmsg(m_db);
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

class DataFile : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(path);
        db.execute(
            "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,\t\tOP CHAR(1),FZN CHAR(10),"
            "MY DOUBLE,NOTE MEMO)");
        db.execute("CREATE INDEX SUBT ON SUBT(KNO)");
        db.execute("CREATE TABLE CKDW(KNO CHAR(4),Na CHAR(40))");
    }
    QString column(const QString& sql) {
        fw::Recordset rs(db);
        rs.open(sql);
        QStringList out;
        for (; !rs.isEOF(); rs.moveNext()) out << (rs.isNull(0) ? "NULL" : rs.getText(0));
        return out.join(QLatin1Char('|'));
    }
    QString refusal(const QString& sql) {
        try {
            db.execute(sql);
        } catch (const DbError& e) {
            return e.text();
        }
        return {};
    }

    kqtest::TempDir dir;
    QString path = dir.file("2024.zwd");
    Database db;
};

TEST_F(DataFile, AnotherProgramChecksAndWritesItAndWeReadWhatItWrote) {
    db.execute("Insert Into SUBT(KNO,NA,CLAS,MY) Values('1001','现金',1,12.5)");
    {
        // While we hold the file open, with our connection's rules in place.
        PlainConnection other(path);
        EXPECT_EQ(other.run("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(other.run("INSERT INTO SUBT(KNO,NA,CLAS,MY) VALUES('1002','银行存款',1,3)"), "");
        EXPECT_EQ(other.run("UPDATE SUBT SET NA='库存现金' WHERE KNO='1001'"), "");
        EXPECT_EQ(other.run("INSERT INTO CKDW(KNO) VALUES('一二三')"), "");  // not our rule
        EXPECT_EQ(other.run("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%jet%'"), "0");
    }
    db.close();
    PlainConnection other(path);
    EXPECT_EQ(other.run("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(other.run("INSERT INTO SUBT(KNO,NA,CLAS) VALUES('1003','应收账款',1)"), "");

    db.open(path);
    EXPECT_EQ(column("Select RTrim(NA) From SUBT Where KNO Like '100*' Order By KNO"),
              "库存现金|银行存款|应收账款");
    EXPECT_EQ(column("Select Trim(KNO) From CKDW"), "一二三");
    // Our own writes still keep the rule.
    EXPECT_EQ(refusal("Update CKDW Set Na='x', KNO=KNO+'a'"), "字段 KNO 的长度超过 4");
}

TEST_F(DataFile, TextsLongerThanTheirColumnInGbkBytesAreRefusedOrSkipped) {
    // The GBK byte count of the shared helper: two for every non-ASCII character.
    for (const QString& text :
         {QString("中文"), QString("中文a"), QString("abcd"), QString("abcde"), QString("é12"),
          QString("é123"), QString("😀😀"), QString("😀😀!"), QString("ｱ12"), QString(" 中 ")}) {
        const QString sql = "Insert Into CKDW(KNO) Values('" + text + "')";
        if (fw::gbk::byteLength(text) <= 4)
            EXPECT_EQ(refusal(sql), "") << text.toStdString();
        else
            EXPECT_EQ(refusal(sql), "字段 KNO 的长度超过 4") << text.toStdString();
    }
    EXPECT_EQ(refusal("Insert Into CKDW(KNO,Na) Values(Null,'null passes')"), "");
    EXPECT_EQ(refusal("Update CKDW Set KNO='12345' Where KNO='中文'"), "字段 KNO 的长度超过 4");
    EXPECT_EQ(refusal("Insert Into CKDW(Na) Values('" + QString(21, QChar(0x4E2D)) + "')"),
              "字段 Na 的长度超过 40");
    EXPECT_EQ(refusal("Insert Into CKDW(KNO) Select KNO+KNO From CKDW"), "字段 KNO 的长度超过 4");
    db.execute("Insert Into CKDW(KNO) Values('ab')");

    // Execute options 0 and 1: the refused rows alone are left out.
    EXPECT_EQ(db.execute("Insert Into CKDW(KNO,Na) Values('12345','x')", fw::dbDenyWrite), 0);
    // 'ab' doubled fits, Null passes, every other row doubled is too long.
    EXPECT_EQ(db.execute("Insert Into CKDW(KNO) Select KNO+KNO From CKDW", fw::dbNoOption), 2);
    EXPECT_EQ(column("Select KNO From CKDW Where Len(KNO)=4 And Left(KNO,2)=Right(KNO,2)"), "abab");
    EXPECT_EQ(db.execute("Update CKDW Set KNO=KNO+'z' Where Len(KNO)=2", fw::dbNoOption), 1);
    EXPECT_EQ(column("Select KNO From CKDW Where Len(KNO)=2 Or Right(KNO,1)='z' Order By KNO"),
              "abz|中文|😀😀");
    // ... and a later statement under option 128 fails again.
    EXPECT_EQ(refusal("Insert Into CKDW(KNO) Values('12345')"), "字段 KNO 的长度超过 4");
}

TEST_F(DataFile, TheRuleSurvivesRollbacksAndFollowsAddedAndDroppedColumns) {
    // A rollback undoes what was made inside it, the rule included.
    db.beginTrans();
    db.execute("Insert Into CKDW(KNO) Values('1')");
    db.rollback();
    EXPECT_EQ(refusal("Insert Into CKDW(KNO) Values('12345')"), "字段 KNO 的长度超过 4");
    db.beginTrans();
    db.beginTrans();
    db.execute("Insert Into SUBT(KNO) Values('1')");
    db.rollback();
    EXPECT_EQ(refusal("Insert Into SUBT(OP) Values('12')"), "字段 OP 的长度超过 1");
    db.commitTrans();

    // A column added to an old table and dropped again during an import.
    db.execute("ALTER TABLE SUBT ADD COLUMN CER0 TEXT(10)");
    db.execute("Insert Into SUBT(KNO,CER0) Values('1001','记')");
    EXPECT_EQ(refusal("Update SUBT Set CER0='12345678901'"), "字段 CER0 的长度超过 10");
    db.execute("ALTER TABLE SUBT DROP COLUMN CER0");
    db.execute("ALTER TABLE SUBT DROP COLUMN FZN");
    EXPECT_EQ(refusal("Update SUBT Set OP='12'"), "字段 OP 的长度超过 1");
    db.execute("Drop Table CKDW");
    db.execute("CREATE TABLE CKDW(KNO CHAR(2))");
    EXPECT_EQ(refusal("Insert Into CKDW(KNO) Values('123')"), "字段 KNO 的长度超过 2");
    EXPECT_EQ(PlainConnection(path).run("PRAGMA integrity_check"), "ok");
}

}  // namespace
