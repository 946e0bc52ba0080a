/*
 * Tests writing a year file out as a folder of GBK text and rebuilding the year file from such a
 * folder. The fixture opens a book and adds a small module with a text file and a table of its
 * own; each test then exports and checks the result, or writes a descriptor by hand and imports
 * it. An import ends here in one of three ways: refused before any data is touched, fallen back
 * with the old file in place, or finished with a safety copy kept. The confirming question is
 * answered from a script, so its answer has to be queued before the run that asks it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "admin/core/adminbook.h"
#include "admin/interfacetext.h"
#include "base/kqfilework.h"
#include "platform/db/dberror.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "support/corescriptedinteraction.h"

namespace {

// A module with a data file of its own: its section names the file, the
// export writes it and the import reads it into table TXT1 (or fails).
class TextModule : public CKqDataType {
public:
    explicit TextModule(int number) { m_nModuleNo = number; }
    void Initialize() override {
        AddDocTemplate(nullptr);
        CKqDataType::Initialize();
    }
    void CreateTables(fw::Database* db) override { db->execute("CREATE TABLE TXT1(A CHAR(20))"); }
    QString WriteExportDescriptor() override { return "[测试]\n文件名=测试.txt\n"; }
    void ExportText() override {
        // The name is relative, so the file lands beside the descriptor only while the export
        // folder is the current one. With writeFile off no file appears, which the export then has
        // to report.
        if (writeFile) fw::TextFile().open("测试.txt", fw::TextFile::Mode::Write);
    }
    QString ImportText(const QString& descriptor) override {
        // The throw comes before any row is written, whereas a refusal is returned after the
        // insert below. The two switches therefore test falling back from an untouched table and
        // from one already filled.
        if (fail) throw fw::DbError("测试模块导入失败");
        QFile file("测试.txt");
        // True only if the import runs with the data folder as the current one and hands over text
        // that holds this module's section.
        imported = file.exists() && descriptor.contains("[测试]");
        GetCurDatabase()->execute("Insert Into TXT1(A) Values('已导入')");
        return refusal;
    }
    bool writeFile = true;
    bool fail = false;
    QString refusal;
    bool imported = false;
};

class InterfaceTextTest : public ::testing::Test {
protected:
    InterfaceTextTest() {
        module = book.app.CreateModule<TextModule>(5);
        // The statement has no IF NOT EXISTS, so it may run only once on a file. The file an
        // import builds needs TXT1 as well, since ImportText inserts into it.
        module->CreateTables(book.db());
    }

    QString Folder() {
        const QString folder = book.dir.file("接口");
        QDir().mkpath(folder);
        return folder;
    }
    // A descriptor of the year 2007 with the given calendar lines.
    void WriteDescriptor(const QString& books, const QString& calendar,
                         const QByteArray& lineEnd = "\r\n") {
        QString text = "[帐套]\n" + books + "[会计月历]\n" + calendar + "[测试]\n文件名=测试.txt\n";
        QFile file(QDir(Folder()).filePath("Format.int"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Line ends are replaced after encoding, on the bytes. That is sound because the second
        // byte of a GBK character is never 0x0A, so no character can be split.
        file.write(fw::gbk::encode(text).replace("\n", lineEnd));
        // Opening for writing creates the module's data file empty; its mere presence is enough
        // for ImportText to set imported.
        QFile data(QDir(Folder()).filePath("测试.txt"));
        data.open(QIODevice::WriteOnly);
    }
    // The year is text, not a number, so that a case can pass one that does not parse, such as
    // 20O7 with a letter O.
    QString Books(const QString& unit = "东方 公司", const QString& year = "2007") {
        return "帐套名称=" + unit + "\n单位名称=" + unit + "\n会计年度=" + year +
               "\n软件名称=别的软件\n软件版本=3.0\n";
    }
    CInterfaceImport Import() { return book.interfaceImport(); }
    // The values come in the order of CsN: thirteen days, the first days of the twelve months and
    // then the last day of the year.
    QStringList Calendar() {
        QStringList values;
        fw::Recordset rs(*book.db());
        for (rs.open("Select CsVal From SysCsTab Where Cs=4 Order By CsN"); !rs.isEOF();
             rs.moveNext())
            values << rs.getText(0).trimmed();
        return values;
    }
    QStringList SafetyCopies() {
        return QDir(book.dir.path()).entryList({"2007.zwd_导入前*"}, QDir::Files);
    }

    // Declared before the book, so it is built first and destroyed last: messages shown while the
    // book opens or closes still find it.
    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
    TextModule* module;
};

TEST_F(InterfaceTextTest, FormatIntIsGbkWithCrLfAndTheModulesFilesLieBesideIt) {
    // MM=3 decides the flags expected below: periods 1 to 3 end in 1, periods 4 to 12 in 0.
    book.db()->execute("Update SYSTAB Set NA='东方公司',MM=3");
    book.app.GetEnvironment().GetUnitName(true);
    EXPECT_TRUE(CInterfaceText::Export(Folder(), "Format.int", book.app.BuildInterfaceDescriptor(),
                                       book.app.GetModules())
                    .isEmpty());
    QFile file(QDir(Folder()).filePath("Format.int"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString expected =
        "[帐套]\r\n帐套名称=东方公司\r\n单位名称=东方公司\r\n启用会计期=20070101\r\n"
        "会计年度=2007\r\n软件名称=Korvane财务软件\r\n软件版本=标准\r\n帐套号=0001\r\n"
        "[会计月历]\r\n期间数=12\r\n期间=1,20070101,20070131,1\r\n期间=2,20070201,20070228,1\r\n"
        "期间=3,20070301,20070331,1\r\n期间=4,20070401,20070430,0\r\n";
    // For m = 5 this gives 期间=5,20070501,20070531,0; the last day comes from the calendar, so June
    // ends on 30.
    for (int m = 5; m <= 12; ++m)
        expected += QString::asprintf("期间=%d,2007%02d01,2007%02d%d,0\r\n", m, m, m,
                                      QDate(2007, m, 1).daysInMonth());
    // The ledger's sections come first, as its module does.
    expected += QString(book.module->WriteExportDescriptor()).replace("\n", "\r\n");
    expected += "[测试]\r\n文件名=测试.txt\r\n";
    EXPECT_EQ(file.readAll(), fw::gbk::encode(expected));
    EXPECT_TRUE(QFileInfo::exists(QDir(Folder()).filePath("测试.txt")));
}

TEST_F(InterfaceTextTest, ExportSaysWhichFilesCouldNotBeWritten) {
    module->writeFile = false;
    EXPECT_EQ(CInterfaceText::Export(Folder(), "Format.int", book.app.BuildInterfaceDescriptor(),
                                     book.app.GetModules()),
              "以下数据文件未能写入：\n" + QDir::toNativeSeparators(Folder() + "/测试.txt"));
    const QString none = book.dir.file("无此文件夹");
    EXPECT_EQ(CInterfaceText::Export(none, "Format.int", "[帐套]\n", book.app.GetModules()),
              "无法写入格式文件：\n" + QDir::toNativeSeparators(none + "/Format.int"));
}

// Two accounts that would be one code in the text: the ledger says why and
// writes none of its files.
TEST_F(InterfaceTextTest, AChartTheTextCannotCarryIsNamedAndNotWritten) {
    // The number of dashes plus one is the level: 1 for 1002, 2 for the other two. In the text the
    // part after the dash takes two digits, so 1002-1 and 1002-01 both become 100201.
    for (const char* code : {"1002", "1002-1", "1002-01"})
        book.db()->execute("Insert Into SUBT(KNO,NA,CLAS) Values(?,'银行',?)",
                           {QString::fromLatin1(code), QString(code).count('-') + 1});
    const QString failure = CInterfaceText::Export(
        Folder(), "Format.int", book.app.BuildInterfaceDescriptor(), book.app.GetModules());
    EXPECT_EQ(
        ui.messageTexts(),
        QStringList("科目代码1002-01与1002-1在引出文件中同为100201，请先修改其中一个科目代码！"));
    for (const char* file : {"会计科目.txt", "货币.txt", "凭证.txt", "余额.txt"}) {
        EXPECT_TRUE(failure.contains(QString::fromUtf8(file))) << file;
        EXPECT_FALSE(QFileInfo::exists(QDir(Folder()).filePath(QString::fromUtf8(file)))) << file;
    }
}

// Exporting a set of books and reading it back gives the business month it had.
TEST_F(InterfaceTextTest, TheBusinessMonthSurvivesTheRoundTripForEveryMonth) {
    // 0 stands for no closed month and 12 for all of them, so both ends of the range are covered.
    // Each round writes over the files of the one before.
    for (int month = 0; month <= 12; ++month) {
        SCOPED_TRACE(month);
        book.db()->execute("Update SYSTAB Set MM=?", {month});
        book.app.GetEnvironment().GetMonth(true);
        ASSERT_TRUE(CInterfaceText::Export(Folder(), "Format.int",
                                           book.app.BuildInterfaceDescriptor(),
                                           book.app.GetModules())
                        .isEmpty());
        CInterfaceDescriptor d;
        ASSERT_EQ(CInterfaceText::ReadDescriptor(Folder(), "Format.int", 2007, d), "");
        EXPECT_EQ(d.BusinessMonth(), month);
    }
}

// Descriptors refused before anything is touched, each with its message.
TEST_F(InterfaceTextTest, ABadDescriptorIsRefusedBeforeAnythingIsDeleted) {
    // A sound calendar, so that the cases using it can fail only on their account-set lines. The
    // later cases do the reverse, with sound account-set lines and one fault in the calendar.
    const QString periods = "期间数=2\n期间=1,20070101,20070131,1\n期间=2,20070201,20070228,0\n";
    const struct {
        QString books, calendar, message;
    } cases[] = {
        {"", periods, "格式文件中无帐套信息!"},
        {"单位名称=甲\n", periods, "格式文件中无年度信息!"},
        {Books("甲", "2006"), periods, "格式文件中的数据年度为：2006,与当前数据文件年度不一致!"},
        {Books("甲", "20O7"), periods, "格式文件中的数据年度为：0,与当前数据文件年度不一致!"},
        {Books(), "期间数=13\n", "格式文件中的期间数有误：\n期间数=13"},
        {Books(), "期间数=十二\n", "格式文件中的期间数有误：\n期间数=十二"},
        {Books(), "期间数=3\n期间=1,20070101,20070131,1\n",
         "格式文件中的会计月历只有1个期间，少于期间数3！"},
        {Books(), "期间数=1\n期间=13,20070101,20070131,1\n",
         "格式文件中的会计月历有误（期间号）：\n期间=13,20070101,20070131,1"},
        {Books(), "期间数=1\n期间=1,2007011,20070131,1\n",
         "格式文件中的会计月历有误（起始日）：\n期间=1,2007011,20070131,1"},
        {Books(), "期间数=1\n期间=1,20070101,20070231,1\n",
         "格式文件中的会计月历有误（结束日）：\n期间=1,20070101,20070231,1"},
        {Books(), "期间数=1\n期间=1,20070101,20070131\n",
         "格式文件中的会计月历有误（标志）：\n期间=1,20070101,20070131"},
        {Books(), "期间数=2\n期间=1,20070101,20070131,1\n期间=1,20070101,20070131,0\n",
         "格式文件中的会计月历有误（期间号重复）：\n期间=1,20070101,20070131,0"},
    };
    book.db()->execute("Insert Into TXT1(A) Values('旧数据')");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        WriteDescriptor(c.books, c.calendar);
        const int shown = ui.messageTexts().size();
        CInterfaceImport import = Import();
        EXPECT_EQ(import.Run(Folder(), "Format.int"), CInterfaceImport::Result::Refused);
        // Exactly one message may appear: the refusal has to come before the question whether to
        // go on, for which no answer is queued here.
        EXPECT_EQ(ui.messageTexts().mid(shown), QStringList{c.message});
    }
    QFile::remove(QDir(Folder()).filePath("Format.int"));
    EXPECT_EQ(Import().Run(Folder(), "Format.int"), CInterfaceImport::Result::Refused);
    EXPECT_EQ(ui.messageTexts().last(), "位置:\n" + Folder() + "\n下无格式文件：\nFormat.int");
    // Bytes that are no GBK text name their line.
    QFile bad(QDir(Folder()).filePath("Format.int"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The byte 0x81 opens a two-byte character, but 0x20 cannot be its second byte. It stands
    // after 单位名称= on the third line, hence the 3 in the message.
    bad.write(fw::gbk::encode("[帐套]\r\n会计年度=2007\r\n单位名称=") + "\x81\x20\r\n");
    bad.close();
    EXPECT_EQ(Import().Run(Folder(), "Format.int"), CInterfaceImport::Result::Refused);
    EXPECT_EQ(ui.messageTexts().last(), "格式文件第3行含有无法识别的字符！");
    EXPECT_EQ(book.count("Select Count(*) From TXT1 Where A='旧数据'"), 1);
    EXPECT_TRUE(SafetyCopies().isEmpty());
}

TEST_F(InterfaceTextTest, AnImportRebuildsTheFileFromTheFolderAndKeepsASafetyCopy) {
    book.db()->execute("Insert Into TXT1(A) Values('旧数据')");
    // Out of order, LF only, a unit name with a space and 45 GBK bytes.
    const QString unit = "A东 方" + QString(20, QChar(u'甲'));
    // The periods are listed as 3, 1, 2 to show that the number in each line, not its position,
    // decides which month it sets.
    WriteDescriptor(Books(unit),
                    "期间数=3\n期间=3,20070305,20070404,0\n期间=1,20061226,20070125,1\n"
                    "期间=2,20070126,20070304,0\n",
                    "\n");
    ui.answerNext(fw::MsgAnswer::Yes);
    CInterfaceImport import = Import();
    ASSERT_EQ(import.Run(Folder(), "Format.int"), CInterfaceImport::Result::Imported);
    const QStringList messages = ui.messageTexts();
    ASSERT_EQ(messages.size(), 2);
    // The name is shown without its space but otherwise whole, although the header will hold less
    // of it.
    EXPECT_EQ(messages[0], "单位名称：A东方" + QString(20, QChar(u'甲')) +
                               "\n数据年度：2007\n原用软件：别的软件(3.0)\n\n"
                               "导入此数据时,将先删除当前年度数据文件中的数据,继续吗?");
    EXPECT_EQ(messages[1], "导入完毕！\n原数据文件的副本保存在：\n" +
                               QDir::toNativeSeparators(import.SafetyCopyPath()));
    EXPECT_EQ(SafetyCopies().size(), 1);
    EXPECT_TRUE(module->imported);
    EXPECT_EQ(book.count("Select Count(*) From TXT1 Where A='旧数据'"), 0);
    EXPECT_EQ(book.count("Select Count(*) From TXT1 Where A='已导入'"), 1);
    // The header takes whole characters only: A is 1 byte, 东方 is 4 and 17 times 甲 is 34, together
    // 39. One more would make 41, so the last three are dropped.
    EXPECT_EQ(QueryScalarString(book.db(), "Select RTrim(NA) From SYSTAB"),
              "A东方" + QString(17, QChar(u'甲')));
    EXPECT_EQ(book.count("Select Max(MM) From SYSTAB"), 1);
    // Months 1 to 3 start on the days given by the descriptor, the others on their default days.
    // The end of period 3, 20070404, does not move month 4, which still starts on 20070401.
    EXPECT_EQ(Calendar(), (QStringList{"20061226", "20070126", "20070305", "20070401", "20070501",
                                       "20070601", "20070701", "20070801", "20070901", "20071001",
                                       "20071101", "20071201", "20071231"}));
    // The old file's data are in the safety copy.
    fw::Database copy;
    copy.open(import.SafetyCopyPath(), true);
    EXPECT_EQ(QueryScalarLong(&copy, "Select Count(*) From TXT1 Where A='旧数据'"), 1);
}

TEST_F(InterfaceTextTest, WithoutPeriodsTheDefaultCalendarStaysAndEveryMonthIsClosed) {
    // The calendar section is present but empty. A missing 期间数 is accepted, unlike a wrong one
    // such as 13, which is refused.
    WriteDescriptor(Books("乙"), "");
    ui.answerNext(fw::MsgAnswer::Yes);
    ASSERT_EQ(Import().Run(Folder(), "Format.int"), CInterfaceImport::Result::Imported);
    EXPECT_EQ(book.count("Select Max(MM) From SYSTAB"), 12);
    EXPECT_EQ(Calendar().first(), "20070101");
    EXPECT_EQ(Calendar().last(), "20071231");
}

TEST_F(InterfaceTextTest, AFailingStepOrModulePutsTheOldFileBack) {
    book.db()->execute("Insert Into TXT1(A) Values('旧数据')");
    // The old file is whole again before the user is told so: while the
    // box is up, no note is left for another program's log-in to meet.
    QStringList toldWithANote;
    ui.onMessage([&](const kqtest::CoreScriptedInteraction::Message& m) {
        if (QFile::exists(CKqFileWork::NotePath(book.path))) toldWithANote << m.text;
    });
    WriteDescriptor(Books("丙"), "期间数=1\n期间=1,20070101,20070131,0\n");
    for (const QString step : {"create", "schema", "calendar", "header"}) {
        SCOPED_TRACE(step.toStdString());
        // Each round needs its own answer, because the question is asked before the step that is
        // made to fail.
        ui.answerNext(fw::MsgAnswer::Yes);
        CInterfaceImport import = Import();
        import.failAt = step;
        EXPECT_EQ(import.Run(Folder(), "Format.int"), CInterfaceImport::Result::FellBack);
        EXPECT_TRUE(ui.messageTexts().last().endsWith("原数据文件未做任何改动。"));
        EXPECT_TRUE(SafetyCopies().isEmpty());
        EXPECT_TRUE(book.db()->isOpen());
        EXPECT_EQ(book.count("Select Count(*) From TXT1 Where A='旧数据'"), 1);
        EXPECT_EQ(QueryScalarString(book.db(), "Select RTrim(NA) From SYSTAB"), "××单位");
    }
    // The messages of all four rounds are gathered here, and just one of the steps may report that
    // the file could not be created.
    EXPECT_TRUE(ui.messageTexts().filter("创建当前年度数据文件失败！").size() == 1);
    // A module that refuses its data, or fails, refuses the whole import.
    module->refusal = "测试.txt第2行不合要求，未引入任何数据！";
    ui.answerNext(fw::MsgAnswer::Yes);
    EXPECT_EQ(Import().Run(Folder(), "Format.int"), CInterfaceImport::Result::FellBack);
    // A refusal is shown in the module's own words, while an exception, as in the next run, gets
    // 导入失败 in front of its text.
    EXPECT_EQ(ui.messageTexts().last(), module->refusal + "\n原数据文件未做任何改动。");
    module->refusal.clear();
    module->fail = true;
    ui.answerNext(fw::MsgAnswer::Yes);
    EXPECT_EQ(Import().Run(Folder(), "Format.int"), CInterfaceImport::Result::FellBack);
    EXPECT_EQ(ui.messageTexts().last(), "导入失败：\n测试模块导入失败\n原数据文件未做任何改动。");
    EXPECT_TRUE(ui.messageTexts().filter("导入完毕").isEmpty());
    EXPECT_TRUE(SafetyCopies().isEmpty());
    EXPECT_EQ(book.count("Select Count(*) From TXT1 Where A='旧数据'"), 1);
    EXPECT_EQ(QueryScalarString(book.db(), "Select RTrim(NA) From SYSTAB"), "××单位");
    // Covers all six runs above; comparing with an empty list makes a failure print the messages
    // that were shown too early.
    EXPECT_EQ(toldWithANote, QStringList());
}

}  // namespace
