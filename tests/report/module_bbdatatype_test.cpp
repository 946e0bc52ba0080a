// The report module in the shell: its tables and default rows in a new year
// data file, its rights, operation categories, transfer groups and default
// variables.

#include <gtest/gtest.h>

#include "base/dbfunctions.h"
#include "platform/sys/clock.h"
#include "report/ui/kqbbdoctemplate.h"
#include "reportwindowbooks.h"
#include "shell/kqvar.h"
#include "support/scriptedinteraction.h"

namespace {

// Checks what the report module gives the application: its registration and rights, the tables and
// default rows of a new data file, the rows carried into the next file, and the variables a report
// starts with. Each test builds its own application in its own directory, so none relies on what
// another has left.
TEST(ReportModule, RegistersAfterTheLedgerWithItsTemplate) {
    kqtest::TempDir dir;
    kqtest::ReportWindowApp app(dir.file("korvane"));
    ASSERT_EQ(app.GetModules().size(), 1);
    EXPECT_EQ(app.FindModule(3), app.module);
    EXPECT_EQ(app.module->m_nResourceId, 304u);
    EXPECT_EQ(app.module->m_strTabLabel, "报表");
    ASSERT_EQ(app.GetDocTemplates().size(), 1);
    EXPECT_NE(dynamic_cast<CKqbbDocTemplate*>(app.GetDocTemplates().first()), nullptr);
    EXPECT_EQ(ReportModule(), app.module);

    QStringList codes, names;
    app.GetRightList(codes, names);
    for (const char* code : {"0301", "0302", "0303", "0304"})
        EXPECT_TRUE(codes.contains(code)) << code;
    // Codes and names are parallel lists, so the index of a code finds its name.
    EXPECT_EQ(names.at(codes.indexOf("0302")), "报表文件组的格式指定");

    QVector<int> numbers;
    QStringList captions, tables;
    // The three lists run in parallel. The numbers are the ids that TransferTable takes as its
    // second argument, and each tables entry names several tables separated by spaces.
    app.module->GetTransferTables(numbers, captions, tables);
    EXPECT_EQ(numbers, QVector<int>({0, 1}));
    EXPECT_EQ(captions, QStringList({"报表表样", "报表文件组"}));
    EXPECT_EQ(tables, QStringList({"bbInfo bbInfo1", "FMT1 FMT2 FMT3 SheetTab"}));
}

TEST(ReportModule, NewYearFileGetsTablesAndGroupFormatsOfToday) {
    kqtest::ScriptedInteraction ui;
    // The clock must stand before the books are made, because the default rows are written then.
    // Its year 2009 differs from the books' 2007, so the check on FMT3 can tell which of the two
    // was used.
    fw::clock::FixedTime time(QDateTime(QDate(2009, 5, 1), QTime(9, 0)));
    kqtest::ReportWindowBooks books(2007);
    for (const char* table : {"bbInfo", "bbInfo6", "bbInfo7", "FMT1", "FMT2", "FMT3", "SheetTab"})
        EXPECT_TRUE(TableExists(books.db(), table)) << table;
    EXPECT_EQ(books.count("Select Count(*) From FMT1"), 2);
    EXPECT_EQ(books.text("Select rtrim(Na) From FMT2 Where N1=2 And N2=2"), "月份");
    EXPECT_EQ(books.count("Select Count(*) From FMT3 Where N1=2 And N2=2"), 12);
    EXPECT_EQ(books.text("Select rtrim(Na) From FMT3 Where N1=1 And N2=1 And N3=1"), "2009")
        << "the year of the day the file was made";
    EXPECT_EQ(books.text("Select rtrim(Na) From FMT3 Where N1=2 And N2=2 And N3=12"), "12");
}

TEST(ReportModule, TransferCarriesTheGroupsTablesOnly) {
    kqtest::ScriptedInteraction ui;
    kqtest::ReportWindowBooks books;
    books.saveReport(5, "利润表");
    books.saveSubTable(5, "1", "一月", "10");
    kqtest::TempDir dir;
    fw::Database next;
    next.create(dir.file("2008.zwd"));
    // The tables must exist before the first count, since the transfer with id 2 brings nothing.
    // That id is also tried first, while the target holds no reports, or its zero would prove
    // nothing.
    books.app.CreateDataFileSchema(&next);

    books.app.module->TransferTable(0, 2, books.db(), &next, nullptr);
    EXPECT_EQ(QueryScalarLong(&next, "Select Count(*) From bbInfo"), 0) << "id 2 carries nothing";
    books.app.module->TransferTable(0, 0, books.db(), &next, nullptr);
    EXPECT_EQ(QueryScalarLong(&next, "Select Count(*) From bbInfo Where nNo=5"), 1);
    // Two rows: the report itself, with an empty sSubNo, and its sub-table 1.
    EXPECT_EQ(QueryScalarLong(&next, "Select Count(*) From bbInfo7 Where nNo=5"), 2);
    EXPECT_EQ(QueryScalarLong(&next, "Select Count(*) From bbInfo6"), 0) << "values stay behind";
    books.app.module->TransferTable(0, 1, books.db(), &next, nullptr);
    EXPECT_EQ(QueryScalarLong(&next, "Select Count(*) From FMT3"), 14);
}

TEST(ReportModule, DefaultVariablesOfEveryNewReport) {
    kqtest::TempDir dir;
    kqtest::ReportWindowApp app(dir.file("korvane"));
    CKqVarList list(3, 12);
    FillDefaultVars(list);
    ASSERT_EQ(list.GetSize(), 25);
    EXPECT_EQ(list.GetAt(0).m_strName, "#z");
    // A raw string, so the quotes and backslashes stand as they do in the stored expression.
    EXPECT_EQ(list.GetAt(1).m_strExp, R"(zw()+"\..\"+str(#n-1)+right(zw(),4))");
    EXPECT_EQ(list.GetAt(14).m_nType, 100);
    EXPECT_EQ(list.GetAt(24).m_strName, "#jc");
    EXPECT_EQ(list.GetAt(24).m_strNote, "子表级次(1、2、3、4)");
}

}  // namespace
