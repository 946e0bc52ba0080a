// The standard interface text of reports: the "[报表]" section, the data
// files of the first-level sub-tables, and their import as new reports.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "base/kqdbset.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "reportwindowbooks.h"
#include "support/gbktexts.h"
#include "support/pipewatch.h"
#include "support/scriptedinteraction.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

class ReportTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = QDir::currentPath();
        QDir(books.dir.path()).mkpath("text");
        QDir::setCurrent(books.dir.file("text"));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QString readFile(const QString& name) {
        QFile file(QDir::current().filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
        return fw::gbk::decodeFileText(file.readAll());
    }
    void writeFile(const QString& name, const QString& text) {
        QFile file(QDir::current().filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fw::gbk::encode(text));
    }
    QString value(int no, const QString& subNo, int row, int column) {
        return books.text(
            QStringLiteral("Select rtrim(sValue) From bbInfo6 Where nNo=%1 And sSubNo='%2' "
                           "And ny=%3 And nx=%4")
                .arg(no)
                .arg(subNo)
                .arg(row)
                .arg(column));
    }

    kqtest::ReportWindowBooks books;
    CBbDataType* module() { return books.app.module; }

private:
    QString m_previous;
};

const QString kFields = QStringLiteral(
    "字段数=6\n字段=会计年度,0,2\n字段=会计期间,1,2\n字段=行号,2,2\n字段=列号,3,2\n"
    "字段=类型,4,2\n字段=值,5,2\n");

TEST_F(ReportTextTest, ExportsTheSubTablesCellsAndImportsThemBack) {
    CKqbbData sheet = books.saveReport(5, "月报", 3, 2);  // column 1 holds "项目n"
    sheet.aNumFormat[sheet.CellIndex(2, 1)].x = -1;       // a text cell
    sheet.SaveDataToDb(5, QString(), false, books.db());
    const QString odd = QStringLiteral("甲\t乙 'quoted' \"双\"");
    for (int month = 1; month <= 12; ++month)
        books.saveSubTable(5, QString::number(month), "月",
                           month == 3 ? odd : QString::number(month * 100));
    books.saveSubTable(5, "3\\1", "上旬", "777");  // second level: not exported
    books.saveReport(8, "空表,无子表");

    const QString descriptor = module()->WriteExportDescriptor();
    EXPECT_EQ(descriptor,
              "[报表]\n报表数=2\n报表名=月报,报表5.txt\n报表名=空表,无子表,报表8.txt\n" + kFields);
    module()->ExportText();
    const QStringList lines = readFile("报表5.txt").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12 * 3 * 2);
    EXPECT_EQ(lines.first(), "2007\t1\t1\t1\t2\t项目1");
    EXPECT_EQ(lines.at(1), "2007\t1\t1\t2\t1\t100");
    EXPECT_TRUE(lines.contains("2007\t3\t1\t2\t2\t" + odd));
    EXPECT_TRUE(lines.contains("2007\t12\t1\t2\t1\t1200"));
    EXPECT_FALSE(lines.join('\n').contains("777"));
    EXPECT_EQ(readFile("报表8.txt"), "");

    // Imported after the stored reports: 9 and 10, never over 5 or 8.
    module()->ImportText(descriptor);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=9 And sSubNo=''"), "月报");
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=10 And sSubNo=''"),
              "空表,无子表");
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=5 And sSubNo=''"), "月报");
    EXPECT_EQ(books.count("Select Count(*) From bbInfo7 Where nNo=9 And sSubNo<>''"), 12);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=9 And sSubNo='3'"), "月");
    EXPECT_EQ(value(9, "3", 1, 2), odd);
    EXPECT_EQ(value(9, "3", 1, 1), "项目1");
    EXPECT_EQ(value(9, "12", 1, 2), "1200");
    CKqbbData imported;
    ASSERT_TRUE(imported.LoadFromDb(9, "3", false, books.db()));
    EXPECT_EQ(imported.nRowNum, 3);
    EXPECT_EQ(imported.nColNum, 2);
    EXPECT_EQ(CKqbbData::GetCellPart(imported.aText[imported.CellIndex(0, 1)], 3), odd);
    // A report without values: 10 rows of height 70, 4 columns of width 400.
    EXPECT_EQ(books.count("Select nRowNum*100+nColNum From bbInfo Where nNo=10"), 1004);
    EXPECT_EQ(books.count("Select Count(*) From bbInfo3 Where nNo=10 And sFlg='1' And nValue=70"),
              10);
    EXPECT_EQ(books.count("Select Count(*) From bbInfo3 Where nNo=10 And sFlg='0' And nValue=400"),
              4);
    EXPECT_EQ(books.count("Select Count(*) From bbInfo1 Where nNo=9"), 0);
}

TEST_F(ReportTextTest, ImportIgnoresLinesAndFilesItMayNotUse) {
    writeFile("a.txt",
              "2007\t13\t1\t1\t1\t周期13\n"  // period out of range
              "2007\t1\t0\t1\t1\t行0\n"
              "2007\t1\t1\t27\t1\t列27\n"
              "2006\t1\t1\t1\t1\t上年\n"
              "2007\t1\t1\n"  // too few fields
              "\n"
              "2007\t2\t2\t3\t1\t\n"  // empty value
              "2007\t1\t2\t3\t1\t旧\r\n"
              "2007\t1\t2\t3\t1\t有效\r\n");
    QDir(books.dir.path()).mkpath("secret");
    QFile::copy(QDir::current().filePath("a.txt"), books.dir.file("secret/b.txt"));
    writeFile("../c.txt", "2007\t1\t1\t1\t1\t外面\n");
    const QString descriptor =
        "[帐套]\n会计年度=2007\n[报表]\n报表数=5\n"
        "报表名= 甲表 ,a.txt\n"
        "报表名=乙表,../secret/b.txt\n"
        "报表名=丙表," +
        books.dir.file("c.txt") +
        "\n"
        "报表名=丁表,missing.txt\n"
        "报表名=戊表,a.txt\n" +
        kFields;
    module()->ImportText(descriptor);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=1 And sSubNo=''"), "甲表");
    EXPECT_EQ(books.count("Select Count(*) From bbInfo6 Where nNo=1"), 1);
    EXPECT_EQ(value(1, "1", 2, 3), "有效");
    EXPECT_EQ(books.count("Select nRowNum*100+nColNum From bbInfo Where nNo=1"), 203);
    // Files outside the folder and missing files give no report; the fifth
    // report keeps its place number.
    EXPECT_EQ(books.count("Select Count(*) From bbInfo7 Where nNo In (2,3,4)"), 0);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=5 And sSubNo=''"), "戊表");

    // Without the position of a field nothing is imported.
    const qint32 before = books.count("Select Count(*) From bbInfo7");
    QString noValue = descriptor;
    noValue.replace("字段=值,5,2", "字段=数值,5,2");
    module()->ImportText(noValue);
    module()->ImportText("[报表]\n报表数=1\n报表名=甲表,a.txt\n字段数=3\n");
    EXPECT_EQ(books.count("Select Count(*) From bbInfo7"), before);
}

// A report's data file that is a pipe refuses the import at once, naming
// the file; no report is made of it.
TEST_F(ReportTextTest, ADataFileThatIsAPipeIsRefusedAtOnce) {
    const QString pipe = QDir::current().filePath("a.txt");
    ASSERT_TRUE(kqtest::MakePipe(pipe));
    const qint32 before = books.count("Select Count(*) From bbInfo7");
    kqtest::PipeWatch watch(pipe, std::chrono::milliseconds(1000));
    const QString refusal = module()->ImportText(
        "[帐套]\n会计年度=2007\n[报表]\n报表数=1\n报表名=甲表,a.txt\n" + kFields);
    watch.Stop();
    EXPECT_FALSE(watch.stuck());
    EXPECT_EQ(refusal, fw::notPlainFileText(pipe));
    EXPECT_EQ(books.count("Select Count(*) From bbInfo7"), before);
}

// A report's data file saved as UTF-8 without a mark reads as it was, as
// its GBK does; a file of lines in both encodings refuses the import at the
// first line of the encoding the file is not read in, and makes no report.
TEST_F(ReportTextTest, ADataFileIsReadInItsEncodingOrRefused) {
    const QString descriptor =
        "[帐套]\n会计年度=2007\n[报表]\n报表数=1\n报表名=甲表,a.txt\n" + kFields;
    const QStringList texts = kqtest::UserTexts();
    QString lines;
    for (int row = 1; row <= texts.size(); ++row)
        lines += QStringLiteral("2007\t1\t%1\t1\t2\t%2\n").arg(row).arg(texts.at(row - 1));
    int no = 0;
    for (const QByteArray& bytes : {lines.toUtf8(), fw::gbk::encode(lines)}) {
        QFile file(QDir::current().filePath("a.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_EQ(module()->ImportText(descriptor), "");
        ++no;
        for (int row = 1; row <= texts.size(); ++row)
            EXPECT_EQ(value(no, "1", row, 1), texts.at(row - 1)) << row;
    }
    QFile file(QDir::current().filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fw::gbk::encode("2007\t1\t1\t1\t2\t记账凭证\n") +
               QString("2007\t1\t2\t1\t2\t采购材料\n").toUtf8());
    file.close();
    const qint32 before = books.count("Select Count(*) From bbInfo7");
    EXPECT_EQ(module()->ImportText(descriptor), "a.txt第2行含有无法识别的字符，未引入任何数据！");
    EXPECT_EQ(books.count("Select Count(*) From bbInfo7"), before);
}

// A stated count the descriptor cannot hold is cut to the reports it lists,
// and the user is told.
TEST_F(ReportTextTest, AReportCountBeyondTheListedReportsIsBounded) {
    kqtest::ScriptedInteraction ui;
    writeFile("a.txt", "2007\t1\t1\t1\t1\t值\n");
    module()->ImportText("[帐套]\n会计年度=2007\n[报表]\n报表数=2000000000\n报表名=甲表,a.txt\n" +
                         kFields);
    EXPECT_EQ(books.count("Select Count(*) From bbInfo7 Where sSubNo=''"), 1);
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"报表接口描述中的“报表数=2000000000”多于它列出的报表名（1个），"
                          "只导入列出的报表。"});
}

}  // namespace
