// Report windows end to end through the interaction seam: new reports saved
// into the year file and into files, reopened, protected by passwords, and
// the sub-tables that follow their mother's new rows and columns.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QToolBar>

#include "platform/sys/gbk.h"
#include "report/report_windows.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbdoctemplate.h"
#include "report/ui/kqbbpassworddlg.h"
#include "report/ui/kqbbsavedlg.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

// Opens report windows from the year file with openDb or from disk with openFile, edits the sheet
// data directly, saves with DoFileSave and checks what was stored by SQL, by loading the file or
// by opening it again. A mother report holds the layout and texts, its sub-tables hold values on
// the same grid, so a change of the mother's rows or columns is logged in m_structLog and replayed
// on each sub-table at the save. Opening returns null when it is refused, and the reason is then
// looked up among the messages in ui. Handlers and answers for dialogs must be set before the call
// that shows them.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Builds a cell text from its parts, joined by character 1. Part 0 is the mother text and part 3
// the value, so {"", "", "", "100"} is a cell with only a value.
QString cell(std::initializer_list<const char*> parts) {
    QStringList list;
    for (const char* p : parts) list << QString::fromUtf8(p);
    return list.join(QChar(1));
}

// Adds editing helpers to the window fixture, which supplies the books, the frame, the scripted ui
// and the open functions.
class ReportDocTest : public kqtest::ReportWindowTest {
protected:
    static void fill(CKqbbDoc* doc, int rows, int columns) {
        doc->m_data.Resize(rows, columns);
        for (int r = 0; r < rows; ++r)
            doc->m_data.aText[doc->m_data.CellIndex(r, 0)] = QStringLiteral("项目%1").arg(r + 1);
        // The texts above are written straight into the sheet, past the document's own editing, so
        // the change flag has to be set by hand.
        doc->m_aChanged[0] = 1;
    }
    // Answers the save dialog with a report name.
    void nameNextReport(const QString& name) {
        // The name is captured by value because the handler runs later, when the save shows its
        // dialog and this function has long returned.
        ui.onModal<CKqbbSaveDlg>([name](CKqbbSaveDlg& d) {
            d.edit(CKqbbSaveDlg::kMotherNameId)->setText(name);
            d.pressOk();
        });
    }
    // Inserts a column before `column` as the sheet view does.
    static void insertColumn(CKqbbDoc* doc, int column) {
        CKqbbData& s = doc->m_data;
        CKqbbData grown = s;  // names and passwords stay
        grown.Resize(s.nRowNum, s.nColNum + 1);
        // Columns before the new one keep their place, the others move right by one: with column =
        // 1 the text at (0,1) goes to (0,2). CellIndex is taken from each sheet separately because
        // the index depends on its column count.
        for (int r = 0; r < s.nRowNum; ++r)
            for (int c = 0; c < s.nColNum; ++c)
                grown.aText[grown.CellIndex(r, c < column ? c : c + 1)] =
                    s.aText[s.CellIndex(r, c)];
        s = grown;
        // The entry says one column more, no rows, starting at this column. It must match the
        // change made to the sheet: the save replays the log on the sub-tables, which have to end
        // with the mother's size.
        doc->m_structLog.append({column, 0, 1, 0});
    }
    int count(const QString& sql) { return books.count(sql); }
};

TEST_F(ReportDocTest, NewReportSavedIntoTheYearFileAndReopened) {
    CKqbbDoc* doc = openDb(-1);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title(), "新报表");
    EXPECT_FALSE(doc->IsModified()) << "a sheet without rows";
    EXPECT_EQ(doc->m_data.aVar.GetSize(), 25) << "the default report variables";
    EXPECT_TRUE(frame->templateBox()->isHidden());
    EXPECT_TRUE(frame->toolBar()->isHidden());

    fill(doc, 3, 2);
    // The flag is cleared to show that a filled sheet counts as modified merely because it has not
    // been stored anywhere.
    doc->m_aChanged[0] = 0;
    EXPECT_TRUE(doc->IsModified()) << "no place yet";
    nameNextReport("测试表");
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(ui.modals().last().templateId, CKqbbSaveDlg::kTemplateId);
    EXPECT_EQ(doc->m_nReportNo, 1);
    EXPECT_EQ(doc->title(), "(1)测试表");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=1 And sSubNo=''"), "测试表");
    // Of the 6 cells only the 3 in the first column have text, and each gives one row. The text
    // added below makes it 4.
    EXPECT_EQ(count("Select Count(*) From bbInfo5 Where nNo=1"), 3);
    EXPECT_EQ(count("Select Count(*) From KQVAR Where nSoft=3 And nNo=1"), 25);

    // A second save writes only what changed, under the same number.
    doc->m_data.aText[1] = "甲";
    doc->m_aChanged[1] = 1;
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(ui.modals().size(), 1) << "no dialog for a report with a number";
    EXPECT_EQ(count("Select Count(*) From bbInfo5 Where nNo=1"), 4);

    doc->OnCloseDocument();
    EXPECT_FALSE(frame->templateBox()->isHidden()) << "the last window closed";

    CKqbbDoc* again = openDb(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CKqbbDoc::GetCellPartPlain(again->m_data.aText[1], 0), "甲");
    EXPECT_EQ(again->title(), "(1)测试表");

    // Deleted behind its back: Ctrl+S asks for a new number.
    books.db()->execute("Delete From bbInfo Where nNo=1");
    again->m_aChanged[2] = 1;
    // The number the window still holds no longer exists in bbInfo, so the save must not reuse it
    // silently and shows the save dialog again, the second modal of this test.
    nameNextReport("另存表");
    ASSERT_TRUE(again->DoFileSave());
    EXPECT_EQ(ui.modals().size(), 2);
}

TEST_F(ReportDocTest, FileReportKeepsNoValuesInTheMotherFile) {
    const QString mother = books.dir.file("利润表.ZRQ");
    CKqbbDoc* doc = openFile(QString());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title(), "新报表文件");
    fill(doc, 2, 2);
    // This value is dropped when the mother file is written, and the part comes back empty after
    // reopening.
    doc->m_data.aText[1] = cell({"", "", "", "100"});
    ui.chooseFileNext(mother);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(ui.fileChoices().last().filter, "Korvane报表文件(*.ZRQ)|*.ZRQ||");
    EXPECT_EQ(doc->m_strMotherPath, mother);
    doc->OnCloseDocument();

    CKqbbDoc* reopened = openFile(mother);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(CKqbbDoc::GetCellPartPlain(reopened->m_data.aText[0], 0), "项目1");
    EXPECT_EQ(CKqbbDoc::GetCellPartPlain(reopened->m_data.aText[1], 3), "") << "no value";

    // A sub-table file of this mother in its folder: new, then with its value.
    QDir(books.dir.path()).mkdir("利润表");
    // The mother of a sub-table file is found from the path: the folder 利润表 belongs to 利润表.ZRQ
    // beside it. The file does not exist yet and is opened as a new sub-table.
    const QString sub = books.dir.file("利润表/3.YMV");
    CKqbbDoc* month = openFile(sub);
    ASSERT_NE(month, nullptr);
    EXPECT_TRUE(month->m_bSubTable);
    EXPECT_EQ(month->m_nEditMode, CKqbbDoc::SubTableValue);
    EXPECT_EQ(month->m_strMotherPath, mother);
    // Arguments are column, then row. In the sub-table edit state the text becomes the value part,
    // which is kept here because the cell has no mother text.
    month->SetCellText(1, 0, "250");
    month->m_aChanged[0] = 1;
    ASSERT_TRUE(month->DoFileSave());
    EXPECT_TRUE(QFileInfo::exists(sub));
    month->OnCloseDocument();

    CKqbbDoc* values = openFile(sub);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(CKqbbDoc::GetCellPartPlain(values->m_data.aText[1], 3), "250");
    EXPECT_TRUE(values->title().endsWith("...")) << "a long path is cut";

    // Read-only: nothing is written and the save says so.
    values->m_bReadOnly = true;
    EXPECT_FALSE(values->DoFileSave());
    EXPECT_EQ(ui.messages().last().text, "此报表以只读方式打开，没有存盘！");
}

TEST_F(ReportDocTest, BadFilesAreRefusedWithTheirMessages) {
    // A name with another extension is refused as such, while x/1.YMV has a proper name but no
    // x.ZRQ to belong to.
    EXPECT_EQ(openFile(books.dir.file("a.txt")), nullptr);
    EXPECT_EQ(ui.messages().last().text, books.dir.file("a.txt") + "\n\n该文件名无效!");
    EXPECT_EQ(openFile(books.dir.file("x/1.YMV")), nullptr);
    EXPECT_EQ(ui.messages().last().text, books.dir.file("x/1.YMV") + "\n\n无母表文件!");

    // A damaged mother file: its message, no window, the file untouched.
    const QString damaged = books.dir.file("坏.ZRQ");
    {
        // The length is given because the data contains zero bytes, at which a plain string write
        // would stop. The inner block closes the file before it is opened as a report.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x0aKqbb-> 1.0\x00\x00\x05", 15);
    }
    EXPECT_EQ(openFile(damaged), nullptr);
    EXPECT_EQ(QFileInfo(damaged).size(), 15);
    EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty()) << "no window remains";

    // A sub-table file of 8 columns under a mother of 10.
    CKqbbData mother;
    mother.Resize(1, 10);
    ASSERT_TRUE(mother.SaveFile(books.dir.file("表.ZRQ")));
    CKqbbData sub;
    sub.Resize(1, 8);
    sub.aText.fill("5");
    QDir(books.dir.path()).mkdir("表");
    ASSERT_TRUE(sub.SaveFile(books.dir.file("表/1.YMV")));
    // The No refuses the sheet. The second opening has no queued answer and goes through, which
    // lets the merge be checked.
    ui.answerNext(fw::MsgAnswer::No);
    EXPECT_EQ(openFile(books.dir.file("表/1.YMV")), nullptr);
    EXPECT_EQ(ui.messages().last().text, books.dir.file("表.ZRQ") + ":10栏,1行\n" +
                                             books.dir.file("表/1.YMV") + ":8栏,1行\n\n" +
                                             "该表和母表的栏、行数目不相等,打开吗?");
    CKqbbDoc* merged = openFile(books.dir.file("表/1.YMV"));
    ASSERT_NE(merged, nullptr);
    // The 8 columns of the sub-table fill indexes 0 to 7 of the mother's 10. Its plain texts
    // arrive as values, and from index 8 on there are none.
    EXPECT_EQ(CKqbbDoc::GetCellPartPlain(merged->m_data.aText[7], 3), "5");
    EXPECT_EQ(CKqbbDoc::GetCellPartPlain(merged->m_data.aText[8], 3), "");
}

TEST_F(ReportDocTest, PasswordsAreAskedAndReadOnlyIsTheFallback) {
    CKqbbData s = books.saveReport(5, "利润表");
    s.SetPassword(CKqbbData::WritePassword, "Abc1");
    // SetPassword changes only the sheet in memory; the report is protected once it is saved. The
    // column then holds a form of 20 characters and not the typed password.
    s.SaveDataToDb(5, QString(), false, books.db());
    EXPECT_EQ(books.text("Select rtrim(sWritePsd) From bbInfo Where nNo=5").size(), 20);
    EXPECT_NE(books.text("Select rtrim(sWritePsd) From bbInfo Where nNo=5"), "Abc1");

    int runs = 0;
    ui.onModal<CKqbbPasswordDlg>([&runs](CKqbbPasswordDlg& d) {
        ++runs;
        EXPECT_EQ(d.prompt(), "“利润表”有密码保护");
        d.passwordEdit()->setText("abc1");
        EXPECT_EQ(d.pressOk(), 0) << "wrong case";
        d.passwordEdit()->setText("Abc1");
        d.pressOk();
    });
    CKqbbDoc* doc = openDb(5);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->m_bReadOnly);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ui.messages().last().text, "输入的密码不正确。密码应区分大小写字母。");
    EXPECT_EQ(ui.messages().last().caption, "Korvane软件");
    doc->OnCloseDocument();

    // Cancelled: read-only on Yes, not opened on No.
    ui.onModal<CKqbbPasswordDlg>([](CKqbbPasswordDlg& d) { d.pressCancel(); });
    ui.answerNext(fw::MsgAnswer::Yes);
    CKqbbDoc* readOnly = openDb(5);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(ui.messages().last().text, "你想以只读方式打开此报表吗？");
    EXPECT_TRUE(readOnly->m_bReadOnly);
    // Even with a change flag set, a read-only report does not count as modified, so closing it
    // raises no question about saving.
    readOnly->m_aChanged[0] = 1;
    EXPECT_FALSE(readOnly->IsModified());
    EXPECT_EQ(readOnly->SaveAs(QString(), 5), 0) << "a read-only report is never saved";
    EXPECT_EQ(ui.messages().last().text, "此报表以只读方式打开，没有存盘！");
    readOnly->OnCloseDocument();

    ui.answerNext(fw::MsgAnswer::No);
    EXPECT_EQ(openDb(5), nullptr);

    // With a read password too, the fallback asks for it.
    s.SetPassword(CKqbbData::ReadPassword, "R2");
    s.SaveDataToDb(5, QString(), false, books.db());
    ui.answerNext(fw::MsgAnswer::Yes);
    EXPECT_EQ(openDb(5), nullptr);
    // The five dialogs are one for the right password, one for the cancel answered Yes, one for
    // the cancel answered No, and two for the last opening: the write password, then the read
    // password, whose cancel leaves the report closed.
    EXPECT_EQ(ui.modals().size(), 5);
}

TEST_F(ReportDocTest, FilePasswordOffersNoReadOnlyFallback) {
    CKqbbData s;
    s.Resize(1, 1);
    s.SetPassword(CKqbbData::WritePassword, "pw");
    const QString path = books.dir.file("p.ZRQ");
    ASSERT_TRUE(s.SaveFile(path));
    // For a report file, cancelling ends the opening at once: no question follows, unlike for a
    // report in the year file.
    ui.onModal<CKqbbPasswordDlg>([](CKqbbPasswordDlg& d) { d.pressCancel(); });
    EXPECT_EQ(openFile(path), nullptr);
    EXPECT_TRUE(ui.messages().isEmpty());
    ui.onModal<CKqbbPasswordDlg>([](CKqbbPasswordDlg& d) {
        d.passwordEdit()->setText("pw");
        d.pressOk();
    });
    EXPECT_NE(openFile(path), nullptr);
}

TEST_F(ReportDocTest, DatabaseSubTablesFollowANewColumn) {
    books.saveReport(5, "利润表", 3, 2);
    books.saveSubTable(5, "1", "一月", "10");
    books.saveSubTable(5, "2", "二月", "20");
    CKqbbDoc* doc = openDb(5);
    ASSERT_NE(doc, nullptr);
    insertColumn(doc, 0);
    EXPECT_TRUE(doc->IsModified());

    // A second window of the same report stops the save.
    CKqbbDoc* month = openDb(5, "1");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->title(), "(5)利润表\\1");
    // The save would rewrite sub-table 1 while its window still shows the old columns, so it is
    // refused before anything is stored and the column count stays 2.
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(ui.messages().last().text,
              "    请关闭下列已打开的报表后，\n才可以将当前的报表存盘！\n\n    (5)利润表/1");
    EXPECT_EQ(count("Select Max(nColNum) From bbInfo Where nNo=5"), 2);
    month->OnCloseDocument();

    ASSERT_TRUE(doc->DoFileSave());
    // The log must be empty after a successful save, otherwise the next one would insert the
    // column into the sub-tables again.
    EXPECT_TRUE(doc->m_structLog.isEmpty());
    EXPECT_EQ(count("Select Max(nColNum) From bbInfo Where nNo=5"), 3);
    // The value was in the second column and is now in the third. nx counts from 1, so nx 3 is
    // index 2, where the reopened sheet has its 20.
    EXPECT_EQ(count("Select Max(nx) From bbInfo6 Where nNo=5 And sSubNo='1'"), 3);
    EXPECT_EQ(count("Select Max(nx) From bbInfo6 Where nNo=5 And sSubNo='2'"), 3);
    EXPECT_EQ(books.text("Select rtrim(sNa) From bbInfo7 Where nNo=5 And sSubNo='2'"), "二月");

    CKqbbDoc* reopened = openDb(5, "2");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(CKqbbDoc::GetCellPartPlain(reopened->m_data.aText[2], 3), "20");
}

TEST_F(ReportDocTest, SubTableFilesFollowANewColumnOrNothingIsWritten) {
    CKqbbData mother;
    mother.Resize(2, 2);
    mother.aText[0] = "项目";
    const QString motherPath = books.dir.file("月报.ZRQ");
    ASSERT_TRUE(mother.SaveFile(motherPath));
    QDir(books.dir.path()).mkpath("月报/1");
    CKqbbData values;
    values.Resize(2, 2);
    values.aText[1] = "11";
    // Sub-tables are looked for both beside the mother, under her own name, and in nested folders
    // below the folder of that name.
    ASSERT_TRUE(values.SaveFile(books.dir.file("月报.YMV")));
    ASSERT_TRUE(values.SaveFile(books.dir.file("月报/1/2.YMV")));
    CKqbbData wrong;
    // With 3 columns it would end at 3 + 1 = 4 after the replay, while the mother then has 3.
    wrong.Resize(2, 3);
    const QString wrongPath = books.dir.file("月报/9.YMV");
    ASSERT_TRUE(wrong.SaveFile(wrongPath));

    CKqbbDoc* doc = openFile(motherPath);
    ASSERT_NE(doc, nullptr);
    insertColumn(doc, 1);
    // One sub-table that does not fit stops the whole save: neither the fitting file nor the
    // mother may change, or the set would be left with mixed sizes.
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(ui.messages().last().text,
              wrongPath + "\n\n该表和母表的栏、行数目不相等，修改失败！");
    CKqbbData check;
    ASSERT_TRUE(check.LoadFile(books.dir.file("月报/1/2.YMV")));
    EXPECT_EQ(check.nColNum, 2) << "nothing written";
    ASSERT_TRUE(check.LoadFile(motherPath));
    EXPECT_EQ(check.nColNum, 2);

    QFile::remove(wrongPath);
    // The refused save kept the structure log, so the same window can save once the misfit is
    // gone. The 11 moves from index 1 to 2 in both files.
    ASSERT_TRUE(doc->DoFileSave());
    for (const char* file : {"月报.YMV", "月报/1/2.YMV"}) {
        ASSERT_TRUE(check.LoadFile(books.dir.file(file))) << file;
        EXPECT_EQ(check.nColNum, 3) << file;
        EXPECT_EQ(check.aText[2], "11") << file;
    }
}

TEST_F(ReportDocTest, ClosingPromptsAndSavingAsText) {
    books.saveReport(12, "资产负债表", 1, 2);
    books.saveSubTable(12, "3\\2", "二", "");
    CKqbbDoc* doc = openDb(12, "3\\2");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title(), "(12)资产负债表\\3\\2");
    doc->m_data.aText[0] = cell({"合计", "", "", "100"});
    doc->m_data.aText[1] = cell({"", "", "", "100"});
    doc->m_aChanged[3] = 1;

    ui.answerNext(fw::MsgAnswer::Cancel);
    // False means the window must stay open. After the No below the result is true: the caller may
    // close and the changes are given up.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(ui.messages().last().text,
              "当前报表：\n\n  (12)资产负债表\\3\\2\n\n    已被改变，存盘吗？");
    // A logged change of rows or columns alters the wording of the question; this entry stands for
    // one inserted row.
    doc->m_structLog.append({0, 0, 0, 1});
    ui.answerNext(fw::MsgAnswer::No);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(ui.messages().last().text,
              "当前报表：\n\n  (12)资产负债表\\3\\2\n\n    的行栏数已被改变，存盘吗？");

    const QString text = books.dir.file("out.TXT");
    ui.chooseFileNext(text);
    doc->SaveAsText();
    // The proposed name joins the report name, the sub-table path with a dash for the backslash,
    // and the sub-table name.
    EXPECT_EQ(ui.fileChoices().last().fileName, "资产负债表(3-2二).TXT");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each cell gives one text: the caption wins over the value in the first cell, and the second
    // shows its value. Cells are parted by tabs, rows end with a newline, and the file is in GBK.
    EXPECT_EQ(fw::gbk::decode(f.readAll()), "合计\t100\n");

    // The count is taken first so that exactly one new message can be proved for the folder that
    // does not exist.
    const int shown = ui.messages().size();
    ui.chooseFileNext(books.dir.file("no/such/folder/x.TXT"));
    doc->SaveAsText();
    ASSERT_EQ(ui.messages().size(), shown + 1) << "a file that cannot be made is said";
    EXPECT_TRUE(ui.messages().last().text.contains(books.dir.file("no/such/folder/x.TXT")));
}

TEST_F(ReportDocTest, ReportFileDialogOpensEveryChosenFileReadOnly) {
    QStringList files;
    for (const char* name : {"a.ZRQ", "b.ZRQ", "c.ZRQ"}) {
        CKqbbData s;
        s.Resize(1, 1);
        files << books.dir.file(name);
        ASSERT_TRUE(s.SaveFile(files.last()));
    }
    // The second argument ticks the read-only box, which must then apply to all three files and
    // not just to the first.
    ui.chooseFilesNext(files, true);
    OpenReportFileDialog();
    const fw::FileChoice& choice = ui.fileChoices().last();
    EXPECT_TRUE(choice.multiple);
    EXPECT_EQ(choice.checkBoxText, "以只读方式打开");
    EXPECT_EQ(choice.caption, "打开报表文件");
    const QList<fw::Document*> docs = books.app.module->docTemplate()->documents();
    ASSERT_EQ(docs.size(), 3);
    for (fw::Document* d : docs) EXPECT_TRUE(dynamic_cast<CKqbbDoc*>(d)->m_bReadOnly);
}

// Uses no fixture, since that one brings the report module with it. With a bare application the
// opening must end in a message and null.
TEST(ReportDocWithoutModule, OpeningSaysTheModuleIsMissing) {
    kqtest::ScriptedInteraction ui;
    kqtest::TestApp app;
    EXPECT_EQ(OpenReportDocument(QString(), true, 1, QString(), false), nullptr);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().first().text, "没有安装报表处理模块！");
}

}  // namespace
