// The ledger's tables in a year file: a new file gets every table with its
// indexes, an older file is upgraded step by step with its messages, and a
// second opening changes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "ledger/ledgertables.h"
#include "shell/yeardatafile.h"
#include "support/corescriptedinteraction.h"
#include "support/tempdir.h"

namespace {

// Runs CreateLedgerTables on a real SQLite file and judges it by the schema read back, by the
// messages shown and by whether a repeated run leaves any trace. A test brings the file to some
// starting state, often with raw SQL, calls CreateLedgerTables and then compares. Messages pile up
// in ui for the whole test, so a test that runs the upgrade again calls ForgetMessages first to
// look only at the new ones. The database, its directory and the message mark are members, so each
// test starts with its own.
class LedgerTablesTest : public ::testing::Test {
protected:
    // The file starts without ledger tables, so each test decides which generation it holds before
    // the upgrade runs.
    void SetUp() override { db.create(dir.file("2008.zwd")); }

    // Names are put in upper case because declarations mix cases (bz, Path); the order is kept, so
    // comparisons also check column positions.
    QStringList Columns(const QString& table) {
        QStringList names;
        for (const fw::FieldDef& f : db.fields(table)) names << f.name.toUpper();
        return names;
    }
    QStringList Indexes(const QString& table) {
        QStringList names;
        for (const fw::IndexDef& i : db.indexDefs(table))
            names << i.name + "(" + i.columns.join(',') + ")";
        return names;
    }
    // The list in ui is not cleared; m_seen only skips its head. With 2 messages seen and 3 held,
    // this returns the third.
    QStringList Messages() const { return ui.messageTexts().mid(m_seen); }
    void ForgetMessages() { m_seen = ui.messageTexts().size(); }
    // What a run changed: the schema's text and the rows written so far.
    QString Fingerprint() {
        // SQLite counts the rows inserted, updated or deleted on this connection, so even an
        // update that writes the same value back shows. Schema changes show in the text added
        // below.
        QString text = QString::number(sqlite3_total_changes(db.handle()));
        sqlite3_stmt* stmt = nullptr;
        // Sorting by name keeps the text independent of the order in which tables and indexes were
        // created.
        sqlite3_prepare_v2(db.handle(), "SELECT sql FROM sqlite_master ORDER BY name", -1, &stmt,
                           nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return text;
    }
    QString Scalar(const QString& sql) { return QueryScalarString(&db, sql); }

    // Nothing passes ui to CreateLedgerTables, yet its messages are read here, so ui must exist
    // before the run. Members are destroyed in reverse order, so db goes before dir.
    kqtest::CoreScriptedInteraction ui;
    kqtest::TempDir dir;
    fw::Database db;
    qsizetype m_seen = 0;
};

TEST_F(LedgerTablesTest, NewFileHoldsEveryTableWithItsIndexesAndASecondRunChangesNothing) {
    CreateLedgerTables(&db);
    EXPECT_TRUE(Messages().isEmpty());
    for (const CKqTableDef& table : LedgerTables()) {
        ASSERT_TRUE(TableExists(&db, table.name)) << table.name.toStdString();
        EXPECT_EQ(Columns(table.name), table.ColumnNames().join(',').toUpper().split(','));
        QStringList declared;
        for (const CKqIndexDef& i : table.indexes)
            declared << i.name + "(" + i.columns.join(',') + ")";
        // Both lists are compared in order, so the declared indexes are sorted by name regardless
        // of case to match what Indexes returns.
        declared.sort(Qt::CaseInsensitive);
        EXPECT_EQ(Indexes(table.name), declared) << table.name.toStdString();
    }
    // The loop above only compares the file with the declarations; this also pins that these
    // tables declare no index.
    for (const char* plain : {"CERCLS", "Flxz", "AUTDIR", "AUTCER", "WBT", "PzMakerKno"})
        EXPECT_TRUE(db.indexDefs(plain).isEmpty()) << plain;
    EXPECT_EQ(Indexes("CERDIR"), (QStringList{"CERDIR(T,CER)", "CERDIR1(TT,CER)"}));

    const QString before = Fingerprint();
    CreateLedgerTables(&db);
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_TRUE(Messages().isEmpty());
}

// A file of the generation before the project and unit book: no PRG, CKDW,
// PM, no LY and bz in P0, no bz in CERDIR and AUTDIR, no K0, K1, DW in SUBT,
// no maker column in P0, no WBT or WBR, Flxz already with its use rules.
TEST_F(LedgerTablesTest, OlderFileIsUpgradedWithItsMessagesAndInitialValues) {
    CreateTable(&db, OperatorTable());
    for (const char* sql : {
             "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),"
             "FZN CHAR(10),DL CHAR(1),DLF LONG,DLW LONG)",
             "CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),F LONG,"
             "MY DOUBLE,NU DOUBLE,MK CHAR(1),TT CHAR(2))",
             "CREATE TABLE CERDIR(T CHAR(8),CER CHAR(4),OPP CHAR(3),OPN CHAR(3),PN LONG,"
             "LY CHAR(1),MK CHAR(1),TT CHAR(2))",
             "CREATE TABLE CERCLS(CNO CHAR(2),NA CHAR(20))",
             "CREATE TABLE AUTDIR(N LONG,NA CHAR(40))",
             "CREATE TABLE AUTCER(N LONG,RN LONG,MRY CHAR(40),KNO CHAR(200),F LONG,"
             "FML CHAR(250),FMLNU CHAR(250))",
             "CREATE TABLE Flxz(KNO CHAR(4),NA CHAR(250),KNOj CHAR(250),KNOd CHAR(250),"
             "Use0 CHAR(1),Use1 CHAR(1))",
             "INSERT INTO SUBT(KNO,NA,CLAS) VALUES('1001','现金',1)",
             "INSERT INTO P0(T,CER,RN,KNO,F,MY,MK,TT) VALUES('20080101','    "
             "',0,'1001',1,5,'4','01')",
             "INSERT INTO P0(T,CER,RN,KNO,F,MY,MK,TT) "
             "VALUES('20080101',Null,0,'1002',1,6,'4','01')",
             "INSERT INTO P0(T,CER,RN,KNO,F,MY,MK,TT) "
             "VALUES('20080203','记01',1,'1001',1,5,'0','02')",
             "INSERT INTO CERDIR(T,CER,OPP,MK,TT) VALUES('20080203','记01','105','0','02')",
             "INSERT INTO AUTDIR(N,NA) VALUES(1,'提现')",
             "INSERT INTO Flxz(KNO,NA,Use0,Use1) VALUES('0001','x','0','2')",
         })
        db.execute(sql);
    // 102 goes in last, so expecting it as maker shows that the choice goes by number and not by
    // insertion order.
    for (const char* op : {"101", "103", "102"})
        db.execute("INSERT INTO OPR(OPNO,NA) VALUES(?,?)", {op, op});

    CreateLedgerTables(&db);
    EXPECT_EQ(Messages(),
              (QStringList{"该年度数据需要升级！", "该年度数据需要升级：支持分项目、单位核算！"}));
    // The maker: the lowest operator but 101 for opening lines, the voucher's own for its lines.
    EXPECT_EQ(Scalar("Select Max(OPNO) From P0 Where KNO='1002'"), "102");
    // 105 is the OPP of the voucher's CERDIR row and is not among the operators, so it can only
    // have come from there.
    EXPECT_EQ(Scalar("Select Max(OPNO) From P0 Where Trim(CER)='记01'"), "105");
    // One opening line was stored with four spaces and one with Null; both must end up as ''.
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From P0 Where CER=''"), 2)
        << "opening lines carry one form of the empty number";
    // In these queries & joins text, so "00" means LY is 0 and bz is 0.
    EXPECT_EQ(Scalar("Select LY & bz From P0 Where Trim(CER)='记01'"), "00");
    EXPECT_EQ(Scalar("Select Max(bz) From CERDIR"), "0");
    EXPECT_EQ(Scalar("Select Max(bz) From AUTDIR"), "0");
    // The brackets tell three empty columns from a query that returns nothing.
    EXPECT_EQ(Scalar("Select '[' & K0 & K1 & DW & ']' From SUBT"), "[]");
    EXPECT_EQ(Scalar("Select Use0 & Use1 From Flxz"), "02") << "a Flxz with its rules stays";
    for (const char* table : {"PRG", "CKDW", "PM", "WBT", "WBR", "AST", "PzMakerKno"})
        EXPECT_TRUE(TableExists(&db, table)) << table;
    // The old P0 had ten columns, so position 10 is the first added one; new columns go at the
    // end.
    EXPECT_EQ(Columns("P0").mid(10), (QStringList{"OPNO", "LY", "BZ"}));
    EXPECT_EQ(Indexes("P0").size(), LedgerTable("P0").indexes.size());

    ForgetMessages();
    const QString before = Fingerprint();
    CreateLedgerTables(&db);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(LedgerTablesTest, LaterGenerationsGetTheirColumnsOneStepEach) {
    CreateLedgerTables(&db);
    ForgetMessages();
    // Take a new file back to the generations before PM.NU, CKDW.Path and Flxz's rules.
    db.execute("DROP TABLE PM");
    // Dropping a table in SQLite drops its indexes too, so this PM has none until the upgrade
    // makes them.
    db.execute(
        "CREATE TABLE PM(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),KNO CHAR(25),KNO0 CHAR(16),"
        "KNO1 CHAR(16),DW CHAR(4),F LONG,MY DOUBLE,MK CHAR(1),TT CHAR(2),OPNO CHAR(3),LY CHAR(1),"
        "bz CHAR(1),JC CHAR(1))");
    // The row is needed to see the initial value: a sum over NU left Null would be Null, not 0.
    db.execute("INSERT INTO PM(T,CER,KNO,MY) VALUES('20080101','','1001',1)");
    db.execute("DROP TABLE CKDW");
    db.execute("CREATE TABLE CKDW(KNO CHAR(4),Na CHAR(40))");
    db.execute("INSERT INTO CKDW(KNO,Na) VALUES('01','本部')");
    db.execute("DROP TABLE PRG");
    db.execute("CREATE TABLE PRG(KNO CHAR(16),Na CHAR(40))");
    db.execute("INSERT INTO PRG(KNO,Na) VALUES('P1','工程')");
    db.execute("DROP TABLE Flxz");
    // Without Use0 and Use1 the existing row must receive 1 in both, unlike the older file above,
    // whose 0 and 2 stay.
    db.execute("CREATE TABLE Flxz(KNO CHAR(4),NA CHAR(250),KNOj CHAR(250),KNOd CHAR(250))");
    db.execute("INSERT INTO Flxz(KNO,NA) VALUES('0001','x')");

    CreateLedgerTables(&db);
    EXPECT_EQ(Messages(), (QStringList{"该年度数据需要升级：支持分项目的数量核算！",
                                       "该年度数据需要升级：支持单位的账套位置！"}))
        << "the entry types' rules come without a message";
    EXPECT_EQ(Scalar("Select Sum(NU) From PM"), "0");
    EXPECT_EQ(Scalar("Select '[' & UN & ']' From PRG"), "[]");
    EXPECT_EQ(Scalar("Select '[' & Path & ']' From CKDW"), "[]");
    EXPECT_EQ(Scalar("Select Use0 & Use1 From Flxz"), "11");
    EXPECT_EQ(Indexes("PM").size(), LedgerTable("PM").indexes.size()) << "indexes follow";
}

// A missing Flxz is announced only in a file that already has ledger tables; a new file lacks it
// too, yet shows no message.
TEST_F(LedgerTablesTest, MissingFlxzIsCreatedWithItsMessage) {
    CreateLedgerTables(&db);
    ForgetMessages();
    db.execute("DROP TABLE Flxz");
    CreateLedgerTables(&db);
    EXPECT_EQ(Messages(), QStringList{"该年度数据需要升级：支持分录类型定义！"});
    EXPECT_TRUE(TableExists(&db, "Flxz"));
}

}  // namespace
