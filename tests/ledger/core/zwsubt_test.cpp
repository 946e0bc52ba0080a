// Accounts of the chart: a delete is refused while the account or a
// sub-account is referenced, a changed code is carried into every table
// that holds account codes, and the code-structure helpers of the text
// exchange.
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "ledger/ledgertables.h"
#include "ledger/zwsubt.h"
#include "shell/yearfileheader.h"
#include "support/corescriptedinteraction.h"
#include "support/tempdir.h"

namespace {

// Builds an unsaved record; nothing reaches the database until Insert or Modify runs on it. In the
// tests below book 1 works on Subt with P0, AST and the other tables, while book 0 works on XM and
// PX.
CZwSubt Account(const QString& code, const QString& name = "n", int book = 1) {
    CZwSubt a(book);
    a.m_strValues[CZwSubt::KNO] = code;
    a.m_strValues[CZwSubt::NA] = name;
    a.m_strValues[CZwSubt::OP] = "0";
    return a;
}

class ZwSubtTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("2008.zwd"));
        CreateTable(&db, YearFileHeader::Table());
        db.execute("INSERT INTO SYSTAB(NA,PY,MM) VALUES('华远商贸',2008,0)");
        CreateLedgerTables(&db);
        // The second book's tables, as the second book creates them.
        db.execute(
            "CREATE TABLE XM(KNO CHAR(25),NA CHAR(30),CLAS LONG,OP CHAR(1),FZ CHAR(1),"
            "FZN CHAR(10),DL CHAR(1),DLF LONG,DLW LONG,K0 CHAR(1),K1 CHAR(1),DW CHAR(1))");
        db.execute("CREATE TABLE PX(KNO CHAR(25),MY DOUBLE)");
    }
    // ASSERT_EQ leaves only this helper, so after a failed insert the calling test still runs on
    // with that code absent.
    void Add(const QString& code, int book = 1) {
        CZwSubt a = Account(code, "n", book);
        ASSERT_EQ(a.Insert(&db, true), 1) << code.toStdString();
    }
    int Count(const QString& sql) { return QueryScalarLong(&db, sql); }

    // Members are destroyed in reverse order, so db goes before dir, the folder that holds its
    // file.
    kqtest::CoreScriptedInteraction ui;
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(ZwSubtTest, DeleteIsRefusedWhileTheAccountOrASubAccountIsReferenced) {
    for (const char* code : {"1001", "1001-1", "1002", "1003", "1004", "1005", "10011"}) Add(code);
    // Only the sub-account 1001-1 is referenced, so the refusal of 1001 has to come from looking
    // below it.
    db.execute("Insert Into P0(KNO,MY) Values('1001-1',5)");
    db.execute("Insert Into Wbt(WNO,HO) Values('0001','1002')");
    // The code stands in MO alone, with the other two columns empty, so a check of AST.KNO by
    // itself would miss it.
    db.execute("Insert Into AST(KNO,MO,ZO) Values('','1003','')");
    db.execute("Insert Into PM(KNO) Values('1004')");
    // No other table names 1005. Account() puts "0" into the record's own OP, so the refusal has
    // to rest on the stored row.
    db.execute("Update Subt Set OP='1' Where KNO='1005'");

    struct Case {
        const char* code;
        // 10011 starts with the same digits as 1001 but has no dash after them. It is therefore an
        // account of its own, which nothing references, and can go.
        bool refused;
    } cases[] = {{"1001", true}, {"1002", true}, {"1003", true},
                 {"1004", true}, {"1005", true}, {"10011", false}};
    for (const Case& c : cases) {
        CZwSubt a = Account(c.code);
        EXPECT_EQ(a.DeleteIfAllowed(&db, true) == 0, c.refused) << c.code;
    }
    // The cases run in order, so the first message belongs to 1001.
    EXPECT_EQ(ui.messageTexts().first(), "“1001”已被引用，不能删除！");
    EXPECT_EQ(Count("Select Count(*) From Subt Where KNO='10011'"), 0);
}

TEST_F(ZwSubtTest, ChangedCodeIsCarriedIntoEveryTableWithItsSubAccounts) {
    // 10011 is the near miss again: a rename that matched by bare prefix would turn it into 10091.
    for (const char* code : {"1001", "1001-1", "10011", "2001"}) Add(code);
    for (const char* code : {"1001", "1001-1", "10011"}) {
        db.execute("Insert Into P0(KNO) Values(?)", {code});
        db.execute("Insert Into PM(KNO) Values(?)", {code});
        db.execute("Insert Into PzMakerKno(ZWNO) Values(?)", {code});
        db.execute("Insert Into AST(KNO,MO,ZO) Values(?,?,?)", {code, code, code});
        db.execute("Insert Into Wbt(HO) Values(?)", {code});
    }
    CZwSubt old = Account("1001");
    CZwSubt renamed = Account("1009");
    ASSERT_EQ(renamed.Modify(&db, old, true), 1);

    for (const char* column : {"P0.KNO", "PM.KNO", "PzMakerKno.ZWNO", "AST.KNO", "AST.MO", "AST.ZO",
                               "Wbt.HO", "Subt.KNO"}) {
        const QStringList parts = QString(column).split('.');
        KQ_Dbset set(0, 0, 1, &db);
        set.m_strTextNames = QStringList{"C"};
        // The pattern covers both old and new codes, so a row left at 1001 would show up in the
        // result instead of dropping out of it.
        set.Open(QStringLiteral("Select %1 As C From %2 Where %1 Like '100*' Order By %1")
                     .arg(parts[1], parts[0]));
        QStringList codes;
        for (; !set.IsEOF(); set.MoveNext()) codes << set.m_strValues.at(0).trimmed();
        // 1001 becomes 1009 and 1001-1 becomes 1009-1. As text 10011 sorts first, because its
        // fourth character 1 comes before 9.
        EXPECT_EQ(codes, (QStringList{"10011", "1009", "1009-1"})) << column;
    }
}

TEST_F(ZwSubtTest, SecondBookTouchesOnlyItsOwnTables) {
    Add("1001", 0);
    // The same code goes into tables of both books, so a change that strays into the other book's
    // tables shows in the counts.
    db.execute("Insert Into PX(KNO) Values('1001')");
    db.execute("Insert Into P0(KNO) Values('1001')");
    db.execute("Insert Into AST(KNO) Values('1001')");
    CZwSubt old = Account("1001", "n", 0);
    CZwSubt renamed = Account("1002", "n", 0);
    ASSERT_EQ(renamed.Modify(&db, old, true), 1);
    EXPECT_EQ(Count("Select Count(*) From PX Where KNO='1002'"), 1);
    EXPECT_EQ(Count("Select Count(*) From P0 Where KNO='1001'"), 1);
    EXPECT_EQ(Count("Select Count(*) From AST Where KNO='1001'"), 1);
    EXPECT_EQ(Count("Select Count(*) From XM Where KNO='1002'"), 1);
}

TEST(AccountCodeStructure, CodesFollowTheDigitCountsOfTheirLevels) {
    // The digits are cut by level and each lower level loses its leading zeros: 1001, 01, 02 gives
    // 1001-1-2.
    EXPECT_EQ(FormatAccountCodeByStructure("10010102", {4, 2, 2}), "1001-1-2");
    EXPECT_EQ(FormatAccountCodeByStructure("100101", {4, 2, 2}), "1001-1");
    // A level of zeros alone keeps one zero, so 10 and 00 give 10-0.
    EXPECT_EQ(FormatAccountCodeByStructure("1000", {2, 2}), "10-0");
    EXPECT_EQ(FormatAccountCodeByStructure("", {2, 2}), "");
    // The structure covers 4+2+2 = 8 digits; the last two, 03, have no level and are dropped.
    EXPECT_EQ(FormatAccountCodeByStructure("1001010203", {4, 2, 2}), "1001-1-2");

    QVector<int> digits;
    // The result is the number of levels read, here 3.
    EXPECT_EQ(ReadAccountCodeStructure("[科目]\n科目结构=4,2,2\n", digits), 3);
    EXPECT_EQ(digits, (QVector<int>{4, 2, 2}));
    // A level of 0 digits, a level of 11, a missing entry and an empty text each give 0.
    for (const char* bad : {"[科目]\n科目结构=4,0\n", "[科目]\n科目结构=11\n", "[科目]\n", ""}) {
        QVector<int> d;
        EXPECT_EQ(ReadAccountCodeStructure(bad, d), 0) << bad;
    }
}

}  // namespace
