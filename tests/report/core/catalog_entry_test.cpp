// The report catalogue: renaming and renumbering reports and sub-tables
// with everything stored under them, deleting and copying.

#include <gtest/gtest.h>

#include "report/kqbbcatalogentry.h"
#include "report_books.h"
#include "support/corescriptedinteraction.h"

namespace {

// Runs the catalogue operations on a test database and checks them by counting rows. Each test
// starts with report 5, which has sub-tables 3, its twelve children 3\1 to 3\12, and 4. bbInfo7
// holds one entry for each path, with the empty path for the report itself, so it starts with 15
// rows for report 5; bbInfo6 holds the 14 sub-table values. Refusals arrive as a message and a
// false result, database failures as an exception.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        books.saveReport(5, QStringLiteral("利润表"));
        books.saveSubTable(5, "3", "三月", "30");
        // Each child's value is its own number, so a moved row can be recognised: 3\12 holds "12".
        for (int m = 1; m <= 12; ++m)
            books.saveSubTable(5, QStringLiteral("3\\%1").arg(m), QStringLiteral("%1日").arg(m),
                               QString::number(m));
        // A neighbour outside the branch of 3, which must stay untouched when that branch is moved
        // or deleted.
        books.saveSubTable(5, "4", "四月", "40");
    }

    int count(const QString& sql) { return books.count(sql); }

    kqtest::CoreScriptedInteraction ui;
    kqtest::ReportBooks books;
};

TEST_F(CatalogTest, RenamingASubTableMovesItsValuesAndDescendants) {
    const CKqbbCatalogEntry old(5, "3", "三月", "");
    CKqbbCatalogEntry renamed(5, "13", "十三月", "R13");
    // The old entry names the branch to move and the new one gives its number and name. The front
    // part of each path is replaced and the rest kept, so 3\12 becomes 13\12.
    ASSERT_TRUE(renamed.Renumber(old, books.db()));
    // The pattern 3* matches the sub-table and everything under it, while 13\* below needs the
    // backslash and so counts only the twelve children.
    EXPECT_EQ(count("Select Count(*) From bbInfo7 Where nNo=5 And sSubNo Like '3*'"), 0);
    EXPECT_EQ(count("Select Count(*) From bbInfo7 Where nNo=5 And sSubNo Like '13\\*'"), 12);
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=5 And sSubNo='13\\12' And "
                    "sValue='12'"),
              1);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=5 And sSubNo='13'"), "十三月");
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=5 And sSubNo='4'"), 1);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CatalogTest, RefusedRenamesLeaveEveryRow) {
    // Thirteen rows: sub-table 3 and its twelve children.
    const int before = count("Select Count(*) From bbInfo7 Where sSubNo Like '3*'");
    struct Case {
        const char* target;
        const char* message;
    } cases[] = {
        {"4", "该子表已存在！"},
        // 3\12 becomes 1234567890123\12: 16 characters.
        {"1234567890123", "修改成目标表号后表号超长！"},
    };
    // The length is checked for the children too. The second target has 13 characters and would
    // fit alone, but 3\10 to 3\12 would each come to 13 + 1 + 2 = 16.
    for (const Case& c : cases) {
        CKqbbCatalogEntry target(5, c.target, "x", "");
        EXPECT_FALSE(target.Renumber(CKqbbCatalogEntry(5, "3", "三月", ""), books.db()))
            << c.target;
        ASSERT_FALSE(ui.messages().isEmpty());
        EXPECT_EQ(ui.messages().last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(ui.messages().last().icon, fw::MsgIcon::Error);
        EXPECT_EQ(count("Select Count(*) From bbInfo7 Where sSubNo Like '3*'"), before);
        EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=5 And sSubNo='3'"), "三月");
    }
    // A path of 15 characters in all is accepted.
    CKqbbCatalogEntry longest(5, "123456789012", "x", "");
    // Here the longest child has 12 + 1 + 2 = 15 characters.
    EXPECT_TRUE(longest.Renumber(CKqbbCatalogEntry(5, "3", "三月", ""), books.db()));
    EXPECT_EQ(count("Select Count(*) From bbInfo7 Where sSubNo='123456789012\\12'"), 1);
}

TEST_F(CatalogTest, RenumberingAReportMovesAllItsRowsOrNone) {
    // An empty path stands for the report as a whole, so the move covers every table that holds
    // its rows, not just the catalogue.
    CKqbbCatalogEntry renumbered(9, "", "新利润表", "R9");
    ASSERT_TRUE(renumbered.Renumber(CKqbbCatalogEntry(5, "", "利润表", ""), books.db()));
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo3", "bbInfo5", "bbInfo6", "bbInfo7"}) {
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From %1 Where nNo=5").arg(table)), 0)
            << table;
        EXPECT_GT(count(QStringLiteral("Select Count(*) From %1 Where nNo=9").arg(table)), 0)
            << table;
    }
    EXPECT_EQ(count("Select Count(*) From KQVAR Where nSoft=3 And nNo=9"), 1);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=9 And sSubNo=''"), "新利润表");
    EXPECT_EQ(books.text("Select rtrim(srptNo) From bbInfo7 Where nNo=9 And sSubNo=''"), "R9");

    // Onto an existing report: refused, nothing moved.
    books.saveReport(7, QStringLiteral("资产负债表"));
    CKqbbCatalogEntry clash(7, "", "x", "");
    EXPECT_FALSE(clash.Renumber(CKqbbCatalogEntry(9, "", "新利润表", "R9"), books.db()));
    EXPECT_EQ(ui.messages().last().text, "该报表已存在！");
    EXPECT_EQ(count("Select Count(*) From bbInfo Where nNo=9"), 1);

    // A failure half-way through leaves every row where it was.
    books.db()->execute("Drop Table bbInfo4");
    CKqbbCatalogEntry failing(11, "", "新利润表", "R9");
    EXPECT_THROW(failing.Renumber(CKqbbCatalogEntry(9, "", "新利润表", "R9"), books.db()),
                 fw::DbError);
    EXPECT_EQ(count("Select Count(*) From bbInfo Where nNo=9"), 1);
    // All 14 values, those of 3, its twelve children and 4, are still under the old number, so the
    // steps done before the failure were taken back.
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=9"), 14);
    EXPECT_EQ(count("Select Count(*) From bbInfo Where nNo=11"), 0);
}

TEST_F(CatalogTest, DeletingASubTableTakesItsDescendantsAReportEverything) {
    CKqbbCatalogEntry::Delete(5, "3", books.db());
    // 14 values less the 13 of the branch leave the one of sub-table 4. In bbInfo7 below, 15 less
    // 13 leave the report's own entry and 4.
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=5"), 1);
    EXPECT_EQ(count("Select Count(*) From bbInfo7 Where nNo=5"), 2);

    CKqbbCatalogEntry::Delete(5, "", books.db());
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo3", "bbInfo5", "bbInfo6", "bbInfo7"})
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From %1 Where nNo=5").arg(table)), 0)
            << table;
    EXPECT_EQ(count("Select Count(*) From KQVAR Where nSoft=3 And nNo=5"), 0);
}

TEST_F(CatalogTest, CopyingAReportKeepsOrRenumbersWithOnePrefix) {
    int newNo = 0;
    // A missing source report gives false rather than an exception.
    EXPECT_FALSE(CKqbbCatalogEntry::Copy(42, newNo, books.db(), books.db())) << "no report 42";

    // Source and target are the same database, where number 5 is taken. The copy gets 6, returned
    // through newNo, and a prefix to its name.
    ASSERT_TRUE(CKqbbCatalogEntry::Copy(5, newNo, books.db(), books.db()));
    EXPECT_EQ(newNo, 6);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo Where nNo=6"), "复件_利润表");
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=6"), 14);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=6 And sSubNo='3\\2'"), "2日");
    EXPECT_EQ(count("Select Count(*) From KQVAR Where nSoft=3 And nNo=6"), 1);

    // The source is itself a copy; its name already has the prefix and does not get a second one.
    ASSERT_TRUE(CKqbbCatalogEntry::Copy(6, newNo, books.db(), books.db()));
    EXPECT_EQ(newNo, 7);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo Where nNo=7"), "复件_利润表");

    // Into another year database without report 5: the number stays.
    kqtest::TempDir other;
    // Declared after the temporary folder, so it is destroyed before the folder that holds its
    // file.
    fw::Database target;
    target.create(other.file("2008.zwd"));
    books.app.CreateDataFileSchema(&target);
    // The target database comes before the source. Since 5 is free there, both the number and the
    // name stay unchanged.
    ASSERT_TRUE(CKqbbCatalogEntry::Copy(5, newNo, &target, books.db()));
    EXPECT_EQ(newNo, 5);
    EXPECT_EQ(QueryScalarString(&target, "Select rtrim(sNa) From bbInfo Where nNo=5"), "利润表");
}

TEST_F(CatalogTest, CopyingSubTableEntriesUnderAnotherPath) {
    books.saveReport(8, QStringLiteral("月报"));
    // The branch 3 of report 5 goes under 2 in report 8, so 3\1 becomes 2\1.
    CKqbbCatalogEntry::CopySubTableEntries(5, "3", 8, "2", books.db(), books.db());
    EXPECT_EQ(count("Select Count(*) From bbInfo7 Where nNo=8 And sSubNo Like '2\\*'"), 12);
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=8"), 0) << "values are not copied";

    // With both paths empty the whole tree is copied and its paths stay as they are.
    CKqbbCatalogEntry::CopySubTableEntries(5, "", 8, "", books.db(), books.db());
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=8 And sSubNo='3\\4'"), "4日");
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=8 And sSubNo='4'"), "四月");

    CKqbbCatalogEntry entry;
    CKqbbCatalogEntryArray all;
    EXPECT_EQ(CKqbbCatalogEntry::LoadList("Where nNo=8 And sSubNo=''", all, books.db()), 1);
    // FindIn returns the position in the array and fills the entry from it; it returns -1 if the
    // number and path are not there.
    EXPECT_EQ(entry.FindIn(8, "", all), 0);
    EXPECT_EQ(entry.sNa, "月报");
    EXPECT_EQ(entry.FindIn(8, "9", all), -1);
}

// The part before the first backslash is the report number and the rest the sub-table path. Text
// that is no number gives 0, while an empty path gives -1, so the two can be told apart.
TEST(SplitReportPath, NumberAndSubTablePath) {
    struct Case {
        const char* path;
        int no;
        const char* subNo;
    } cases[] = {{"12\\3\\1", 12, "3\\1"}, {"12", 12, ""}, {"abc", 0, ""}, {"", -1, ""}};
    for (const Case& c : cases) {
        // Both results start with values no case expects, so a function that left one unset would
        // fail.
        int no = 99;
        QString subNo = "x";
        SplitReportPath(QString::fromUtf8(c.path), no, subNo);
        EXPECT_EQ(no, c.no) << c.path;
        EXPECT_EQ(subNo, QString::fromUtf8(c.subNo)) << c.path;
    }
}

}  // namespace
