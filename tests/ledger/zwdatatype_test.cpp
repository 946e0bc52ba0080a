// The ledger module: what it registers and lists, its page defaults and its
// answers to changes of the accounting calendar.
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "forms/ui/kqdoctemplate.h"
#include "ledger/ledgertables.h"
#include "ledger/ui/zwdatatype.h"
#include "shell/kqprintformat.h"
#include "shell/kqvar.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// Checks the ledger module through a fixture that gives each test its own message recorder,
// temporary directory and application. The first test creates the module through the application
// and reads back its templates, lists and variables. The second builds a module directly and has
// it fill print formats. The third needs no module object: it calls static functions on a database
// it creates in the directory, then reads the recorded messages and queries the tables.
class ZwDataTypeTest : public ::testing::Test {
protected:
    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    // Members are initialised in declaration order, so dir must stay above app, whose initializer
    // calls dir.file(). Destruction runs the other way round.
    kqtest::TestApp app{dir.file("korvane")};
};

TEST_F(ZwDataTypeTest, RegistersItsTemplatesAndListsItsItems) {
    CZwDataType* module = app.CreateModule<CZwDataType>();
    ASSERT_EQ(app.GetModules(), QList<CKqDataType*>{module});
    EXPECT_EQ(module->m_nModuleNo, 1);
    EXPECT_EQ(module->m_strTabLabel, "复式账");
    QList<int> kinds;
    for (fw::DocTemplate* t : app.GetDocTemplates())
        if (auto* k = dynamic_cast<CKqDocTemplate*>(t)) kinds << k->DocKind;
    // The voucher and its summary are the ledger's own windows; the other
    // kinds come with the windows of the layers above, and a kind nobody
    // gave windows is not offered.
    EXPECT_EQ(kinds.mid(0, 2), (QList<int>{100, 101}));
    // Fatal on null, because the next check dereferences the result.
    ASSERT_NE(module->FindTemplate(101), nullptr);
    EXPECT_EQ(module->FindTemplate(101)->ModuleNo, 1);
    EXPECT_EQ(module->FindTemplate(102), nullptr);

    QStringList codes, names;
    module->GetRightsList(codes, names);
    EXPECT_EQ(codes.size(), 26);
    EXPECT_EQ(codes.mid(13, 3), (QStringList{"20", "32", "21"}));
    EXPECT_EQ(names.at(12), "结账");
    // Both lists still hold the rights; emptied, they let the equality checks below speak of the
    // settings alone.
    codes.clear();
    names.clear();
    module->GetSettingsList(codes, names);
    EXPECT_EQ(codes, QStringList{"0002"});
    EXPECT_EQ(names, QStringList{"外币账户设置"});

    QStringList tables, columns;
    // The two lists pair up by index: cerdir.opp, cerdir.opn, P0.opno. A table is repeated for
    // each of its columns.
    module->GetReferences("OPR", tables, columns);
    EXPECT_EQ(tables, (QStringList{"cerdir", "cerdir", "P0"}));
    EXPECT_EQ(columns, (QStringList{"opp", "opn", "opno"}));
    // Only tables is emptied and checked here; columns keeps the OPR entries.
    for (const char* key : {"SUBT", "CERDIR_DELETE", "CERDIR_UPDATE_CER"}) {
        tables.clear();
        module->GetReferences(key, tables, columns);
        EXPECT_TRUE(tables.isEmpty()) << key;
    }

    QVector<int> numbers;
    names.clear();
    module->GetOperationList(numbers, names);
    // Numbers are not unique: 8, 9 and 10 occur twice, so index 13 below is the second 10.
    EXPECT_EQ(numbers, (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 8, 9, 10, 11}));
    EXPECT_EQ(names.at(13), "设置凭证生成器的数据关联");

    CKqVarList variables(1, 0);
    module->GetDefaultVariables(variables);
    ASSERT_EQ(variables.GetSize(), 3);
    EXPECT_EQ(variables.GetAt(0).m_strName, "#z");
    EXPECT_EQ(variables.GetAt(2).m_strExp, "pzt(1)");
}

TEST_F(ZwDataTypeTest, PageDefaultsFollowKindAndMode) {
    CZwDataType module;
    // The mode is text and its effect depends on the kind: kind 102 gives 14 columns for "5" but 8
    // for "10" and "0", while the non-numeric "x" of kind 105 gives 8.
    struct Case {
        int kind;
        const char* mode;
        int columns;
    } cases[] = {
        {100, "0", 4}, {101, "0", 4},   {102, "10", 8}, {102, "5", 14},
        {102, "0", 8}, {106, "3", 8},   {106, "4", 14}, {106, "-3", 8},
        {105, "x", 8}, {260, "13", 14}, {107, "0", 7},  {109, "0", 6},
    };
    for (const Case& c : cases) {
        // A fresh format for each case, so widths left by the previous one cannot satisfy the
        // check.
        CKqPrintFormat format;
        module.GetDefaultPageSetup(c.kind, c.mode, format);
        EXPECT_EQ(format.m_aWidth.size(), c.columns) << c.kind << " " << c.mode;
    }
    CKqPrintFormat voucher;
    module.GetDefaultPageSetup(100, "0", voucher);
    EXPECT_EQ(voucher.m_nPageWidth, 2970);
    EXPECT_EQ(voucher.m_nPageLeft, 600);
    EXPECT_EQ(voucher.m_font[2].lfHeight, -14);
    CKqPrintFormat other;
    // Copied before the call to show that kind 103 leaves the widths as they were.
    const QVector<int> before = other.m_aWidth;
    module.GetDefaultPageSetup(103, "0", other);
    EXPECT_EQ(other.m_aWidth, before);
}

TEST_F(ZwDataTypeTest, CalendarChangesAreRefusedOverVouchersAndMoveTheOpeningLines) {
    fw::Database db;
    db.create(dir.file("2008.zwd"));
    CreateLedgerTables(&db);
    db.execute("Insert Into CerDir(T,CER,TT,MK) Values('20080315','0001','03','0')");
    db.execute("Insert Into P0(T,CER,KNO,TT,MK) Values('20080101','    ','1001','01','4')");
    db.execute("Insert Into P0(T,CER,KNO,TT,MK) Values('20080101',Null,'1002','01','4')");
    db.execute("Insert Into P0(T,CER,KNO,TT,MK) Values('20080315','0001','1001','03','0')");
    db.execute("Insert Into PM(T,CER,KNO,TT,MK) Values('20080101','','1001','01','4')");

    // The only voucher in CerDir is dated 20080315. Moving period 3 between 20080301 and 20080320
    // crosses it in either direction and is refused; 20080401 to 20080405 does not touch it and is
    // allowed.
    struct Case {
        int period;
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {13, "20081231", "20090110", true},   // the year end moves later
        {13, "20081231", "20080301", false},  // earlier, over a voucher
        {3, "20080301", "20080320", false},  {3, "20080320", "20080301", false},
        {3, "20080315", "20080315", false},  // one day that holds a voucher
        {4, "20080401", "20080405", true},
    };
    // The struct lists from before to, but the call takes the new date first.
    for (const Case& c : cases)
        EXPECT_EQ(CZwDataType::CanChangeOpeningPeriodOf(&db, c.period, c.to, c.from), c.allowed)
            << c.period << " " << c.from << " " << c.to;
    // One message for each of the four refused cases; the two allowed ones add none.
    EXPECT_EQ(ui.messageTexts().size(), 4);
    EXPECT_EQ(ui.messageTexts().first(), "在修改的范围内已有会计记录，修改失败!");

    // Changing period 2 leaves both opening lines on 20080101; only the change of period 1 below
    // moves them.
    CZwDataType::ChangeOpeningPeriodOf(&db, 2, "20080205");
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From P0 Where T='20080101'"), 2);
    CZwDataType::ChangeOpeningPeriodOf(&db, 1, "20080105");
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From P0 Where T='20080105' And CER=''"), 2)
        << "every form of the empty number is an opening line";
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From PM Where T='20080105'"), 1);
    // The line with voucher number 0001 keeps its date.
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From P0 Where T='20080315'"), 1);
}

}  // namespace
