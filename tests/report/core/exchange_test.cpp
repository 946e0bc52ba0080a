// The exchange of reports between sets of books: an export from one year
// data file into a report data file and its import into another, with
// sub-tables placed by their submission numbers.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "report/bbexchange.h"
#include "support/corescriptedinteraction.h"
#include "tree_books.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Two sets of books are at work: books is exported from, other is imported into. other is declared
// last and so destroyed first, while books still exists.
class ReportExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        books.saveReport(5, "月报", 2, 2);
        books.saveSubTable(5, "1", "一月", "101");
        books.saveSubTable(5, "2", "二月", "202");
        books.saveSubTable(5, "2\\1", "上旬", "211");
        file = books.dir.file("branch报表数据.bbdata");
        otherPath = books.otherYearFile("head");
        other.open(otherPath);
        // The same sheet is saved twice with a Resize in between. Report 12 gets one row, so its
        // replacement shows in the row count; report 7 gets 2 x 2 cells, the size of report 5, so
        // the imported sub-table values have a place.
        CKqbbData old;
        old.Resize(1, 1);
        old.sNa = "旧表";
        old.SaveDataToDb(12, QString(), false, &other);
        old.Resize(2, 2);
        old.sNa = "资产表";
        old.SaveDataToDb(7, QString(), false, &other);
    }

    // Exports report 5 as 12, its sub-table 2 as 7\3 and 2\1 as 7\4\1.
    void exportReports() {
        CBbExchange out(CBbExchange::ExportMode, books.db());
        // AddRow answers with the row's index, the old one for an entry already listed, and -1
        // when there is no such report. SetSubmissionNumber addresses rows by that index.
        EXPECT_EQ(out.AddRow(5, QString()), 0);
        EXPECT_EQ(out.AddRow(5, "2"), 1);
        EXPECT_EQ(out.AddRow(5, "2\\1"), 2);
        EXPECT_EQ(out.AddRow(5, "2"), 1) << "listed once";
        EXPECT_EQ(out.AddRow(9, QString()), -1) << "no such report";
        EXPECT_EQ(out.m_rows.at(1).sourceName, "月报") << "a sub-table shows its report's name";
        ASSERT_TRUE(out.SetSubmissionNumber(0, " 12\t"));
        ASSERT_TRUE(out.SetSubmissionNumber(1, "7\\3"));
        ASSERT_TRUE(out.SetSubmissionNumber(2, "7\\4\\1"));
        // An empty part or a leading zero makes a number invalid; the row then keeps the number it
        // had.
        EXPECT_FALSE(out.SetSubmissionNumber(2, "7\\\\4"));
        EXPECT_FALSE(out.SetSubmissionNumber(2, "7\\04"));
        EXPECT_EQ(out.m_rows.at(2).rptNo, "7\\4\\1");
        out.m_strPath = file;
        out.m_strUnitName = "分部";
        ASSERT_TRUE(out.Export());
        // Neither the temporary database nor its directory may outlive the export.
        EXPECT_FALSE(QFileInfo::exists(out.tempDatabasePath()));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(out.tempDatabasePath()).path()));
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::TreeBooks books;
    QString file;
    QString otherPath;
    fw::Database other;
};

TEST_F(ReportExchangeTest, ExportsIntoAFileAndImportsIntoOtherBooks) {
    exportReports();
    EXPECT_EQ(ui.messageTexts(), QStringList({"上报表号中有非法字符！", "上报表号中有非法字符！",
                                              "已成功地将报表卸出到文件：\n\t" + file + "！"}));
    // The submission numbers went back into the exporting catalogue.
    const QStringList rows = books.catalogue();
    EXPECT_TRUE(rows.contains("5||月报|12"));
    EXPECT_TRUE(rows.contains("5|2|二月|7\\3"));
    // Sub-table 1 was not exported, so its submission number stays empty.
    EXPECT_TRUE(rows.contains("5|1|一月|"));

    CBbExchange in(CBbExchange::ImportMode, &other);
    in.m_strPath = file;
    // OpenArchive fills the rows and the unit name, and marks whether each row has a place in
    // other.
    ASSERT_TRUE(in.OpenArchive());
    EXPECT_EQ(ui.messageTexts().last(),
              "已成功打开报表数据文件：\n\t" + file + "，\n请选择要载入的报表！");
    EXPECT_EQ(in.m_strUnitName, "分部");
    ASSERT_EQ(in.m_rows.size(), 3);
    QStringList listed;
    for (const CBbExchangeRow& r : in.m_rows)
        listed << r.rptNo + "|" + r.sourceNo + "|" + r.sourceName + "|" + (r.valid ? "1" : "0");
    // Sorting keeps the check independent of the row order.
    listed.sort();
    EXPECT_EQ(listed, QStringList({"12|5|月报|1", "7\\3|5\\2|二月|1", "7\\4\\1|5\\2\\1|上旬|1"}));

    CKqbbCatalogEntryArray sources, targets, preview;
    // Sub-tables take the exporting unit's name 分部, while a whole report keeps its own. For 7\4\1
    // the parent 7\4 is neither in the file nor in other, so the plan puts an entry named ? ahead
    // of it. Report 7 itself exists and needs none.
    in.PlanImport(sources, targets, preview);
    QStringList planned;
    for (const CKqbbCatalogEntry& t : targets)
        planned << QString::number(t.nNo) + "|" + t.sSubNo + "|" + t.sNa;
    EXPECT_EQ(planned, QStringList({"12||月报", "7|3|分部", "7|4|?", "7|4\\1|分部"}));

    // The answer is queued first, because the question comes up inside Import. Only report 12
    // asks; the sub-tables are new in report 7.
    ui.answerNext(fw::MsgAnswer::Yes);  // report 12 is replaced
    ASSERT_TRUE(in.Import());
    EXPECT_EQ(ui.messageTexts().mid(ui.messageTexts().size() - 2),
              QStringList({"已有表号为 12 的报表“旧表”，要覆盖它吗？", "数据载入完毕！"}));
    const QStringList imported = kqtest::TreeBooks::catalogue(&other);
    EXPECT_TRUE(imported.contains("12||月报|"));
    EXPECT_TRUE(imported.contains("7|3|分部|"));
    EXPECT_TRUE(imported.contains("7|4|?|"));
    EXPECT_TRUE(imported.contains("7|4\\1|分部|"));
    CKqbbData sheet;
    ASSERT_TRUE(sheet.LoadFromDb(12, QString(), false, &other));
    EXPECT_EQ(sheet.nRowNum, 2);
    EXPECT_EQ(CKqbbData::GetCellPart(sheet.aText.at(sheet.CellIndex(1, 0)), 0), "项目2");
    ASSERT_TRUE(sheet.LoadFromDb(7, "3", true, &other));
    EXPECT_EQ(sheet.aText.at(sheet.CellIndex(0, 1)), "202") << "values in report 7's layout";
    // The inserted parent 7\4 stands in the catalogue but has no rows in bbInfo6.
    EXPECT_EQ(QueryScalarLong(&other, "Select Count(*) From bbInfo6 Where nNo=7 And sSubNo='4'"),
              0);

    // Declining the question keeps the report; the temporary file goes
    // when the import ends.
    ui.answerNext(fw::MsgAnswer::No);
    in.m_rows.resize(1);
    // The catalogue must go on showing 月报 from the first import, not this name.
    in.m_rows[0].sourceName = "又一次";
    in.Import();
    EXPECT_TRUE(kqtest::TreeBooks::catalogue(&other).contains("12||月报|"));
    // The temporary database is still there after Import and goes with DeleteTempDb.
    const QString temp = in.tempDatabasePath();
    EXPECT_TRUE(QFileInfo::exists(temp));
    EXPECT_TRUE(in.DeleteTempDb());
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST_F(ReportExchangeTest, RowsWithoutAPlaceAreNotImported) {
    exportReports();
    CBbExchange in(CBbExchange::ImportMode, &other);
    in.m_strPath = file;
    ASSERT_TRUE(in.OpenArchive());
    // A sub-table number needs its report in other, which holds 7 but not 9. Kinds do not mix
    // either: sub-table 5\2 may go to 7\1 but not to 8, and report 5 may go to 3, which need not
    // exist yet.
    struct Case {
        QString rptNo, sourceNo;
        bool valid;
    } cases[] = {
        {"", "5", false},                               // no submission number
        {"3", "5", true},                               // a whole report may always take a place
        {"9\\1", "5\\2", false},                        // report 9 does not exist here
        {"7\\1", "5\\2", true},  {"7\\1", "5", false},  // a report cannot become a sub-table
        {"8", "5\\2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(in.CheckTarget(c.rptNo, c.sourceNo), c.valid) << qPrintable(c.rptNo);

    // With no valid row among them, Import fails and says that there is nothing to load.
    in.m_rows = {{"", "5", "月报", false}, {"9\\1", "5\\2", "二月", false}};
    EXPECT_FALSE(in.Import());
    EXPECT_EQ(ui.messageTexts().last(), "没有可载入的报表！");
}

TEST_F(ReportExchangeTest, ADamagedFileOpensNothing) {
    exportReports();
    QFile whole(file);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    struct Case {
        const char* name;
        QByteArray content;
    } cases[] = {{"cut.bbdata", bytes.left(bytes.size() / 2)},
                 {"text.bbdata", QByteArray("not a report data file")}};
    for (const Case& c : cases) {
        const QString path = books.dir.file(c.name);
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(c.content);
        damaged.close();
        CBbExchange in(CBbExchange::ImportMode, &other);
        in.m_strPath = path;
        // A failed open leaves no rows, no open temporary database and no file at its path, and
        // Import then refuses to run.
        EXPECT_FALSE(in.OpenArchive());
        EXPECT_EQ(ui.messageTexts().last(), "无法读取文档“" + path + "”：文件已损坏或格式不对。");
        EXPECT_TRUE(in.m_rows.isEmpty());
        EXPECT_EQ(in.tempDatabase(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(in.tempDatabasePath()));
        EXPECT_FALSE(in.Import());
        EXPECT_EQ(ui.messageTexts().last(), "未未打开指定备份件！");
    }
    // The catalogue still lists just reports 12 and 7 from SetUp.
    EXPECT_EQ(kqtest::TreeBooks::catalogue(&other).size(), 2);

    CBbExchange empty(CBbExchange::ExportMode, books.db());
    empty.m_strPath = file;
    // Export refuses an empty list of rows even though a path is set.
    EXPECT_FALSE(empty.Export());
    EXPECT_EQ(ui.messageTexts().last(), "未选择源报表！");
}

}  // namespace
