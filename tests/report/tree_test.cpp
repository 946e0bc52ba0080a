// The report tree on a year data file: its items and selection, its commands
// and their enabling per operator, sub-tables generated, reports deleted,
// copied and pasted within and between sets of books.

#include <gtest/gtest.h>

#include <QFile>

#include "base/ui/kqclipboard.h"
#include "platform/ui/clipboard.h"
#include "report/ui/kqbbpassworddlg.h"
#include "report/ui/kqbbsavedlg.h"
#include "report/ui/kqbbtree.h"
#include "reportwindowbooks.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

// Runs the commands of CKqbbTree on stored reports and reads the outcome from the catalogue rows,
// the recorded messages and the current item. The remembered path links the steps: Fill and
// SelectRememberedPath choose the current item from it, and the commands then act on that item.
// Rows written straight to the database show only after another Fill. Answers, menu choices and
// dialog handlers have to be registered before the command that asks for them. The clipboard
// outlives a single test, so the fixture clears it before and after each one. The last test
// reaches the tree through the module that owns the page.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Report 3 has no sub-tables, while 7 has 1, 2, 10 and the second-level 2\1. Several tests count
// on this: 10 tells numeric order from text order, 3 is a free target for generated and pasted
// tables, and 7 is the largest number, so a pasted report becomes 8.
class ReportTreeTest : public ::testing::Test {
protected:
    // The tree is filled last because Fill reads the rows saved here. A test that saves more has
    // to fill it again.
    void SetUp() override {
        fw::clipboard::clear();
        books.saveReport(3, "资产负债表");
        books.saveReport(7, "利润表");
        books.saveSubTable(7, "1", "一月", "100");
        books.saveSubTable(7, "2", "二月", "200");
        books.saveSubTable(7, "2\\1", "上旬", "");
        books.saveSubTable(7, "10", "十月", "");
        tree.Create(nullptr);
        tree.Fill();
    }
    void TearDown() override { fw::clipboard::clear(); }

    // Selects the item of a remembered path (exact search).
    QString select(const QStringList& path) {
        // The exact search selects something even when the path has no match, so a caller that
        // depends on the place should compare the returned text.
        tree.m_rememberedPath = path;
        tree.SelectRememberedPath(true);
        return current();
    }
    QString current() { return tree.currentItem() ? tree.currentItem()->text(0) : QString(); }
    // One level only; sub-tables further down are not listed.
    QStringList texts(QTreeWidgetItem* item) {
        QStringList list;
        for (int i = 0; i < item->childCount(); ++i) list << item->child(i)->text(0);
        return list;
    }
    // Writes catalogue rows alone, each named x and with no sheet behind it. That is enough where
    // only the numbers and their lengths matter. Each parent level needs its own entry in paths.
    void addCatalogue(int no, const QStringList& paths) {
        for (const QString& p : paths)
            books.db()->execute(
                QStringLiteral("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,'x','')"),
                {no, p});
    }

    // Members are destroyed in reverse order, so the tree goes before the books it shows, and the
    // scripted answers outlast both.
    kqtest::ScriptedInteraction ui;
    kqtest::TreeWindowBooks books;
    CKqbbTree tree;
};

TEST_F(ReportTreeTest, ListsReportsAndSubTablesInNumericOrder) {
    QTreeWidgetItem* root = tree.rootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "我的报表");
    EXPECT_EQ(texts(root), QStringList({"(3)资产负债表", "(7)利润表"}));
    QTreeWidgetItem* profit = root->child(1);
    // Sorted as text, 10 would come before 2.
    EXPECT_EQ(texts(profit), QStringList({"(1)一月", "(2)二月", "(10)十月"}));
    EXPECT_EQ(texts(profit->child(1)), QStringList({"(1)上旬"}));
    EXPECT_EQ(current(), "(3)资产负债表") << "an empty remembered path selects the first report";
    EXPECT_EQ(tree.GetTreeName(), books.path);

    QStringList path;
    tree.setCurrentItem(profit->child(1)->child(0));
    // The result is the depth of the current item: 3 for 7\2\1, 0 for the root and -1 when nothing
    // is current.
    EXPECT_EQ(tree.GetItemPath(path), 3);
    EXPECT_EQ(path, QStringList({"7", "2", "1"}));
    tree.setCurrentItem(root);
    EXPECT_EQ(tree.GetItemPath(path), 0);
    tree.setCurrentItem(nullptr);
    EXPECT_EQ(tree.GetItemPath(path), -1);

    int no = 0;
    QString subNo;
    // The first element is the report number and the rest is joined with backslashes.
    // SetCurrentPath does the reverse, so the two calls here return to the path they began with.
    CKqbbTree::SplitItemPath({"7", "2", "1"}, no, subNo);
    EXPECT_EQ(no, 7);
    EXPECT_EQ(subNo, "2\\1");
    CKqbbTree::SetCurrentPath(path, 7, "2\\1");
    EXPECT_EQ(path, QStringList({"7", "2", "1"}));
}

// Both searches take a matching item and differ when a number is missing. Fill stops at the first
// larger number, or at the last item if there is none; the exact search goes straight to the last
// item of the level. Only the path 1 tells them apart: Fill stops at 3, the exact search ends at
// 7. For 7\3 the next item, 10, is also the last.
TEST_F(ReportTreeTest, RefillSelectsTheRememberedOrTheNextItem) {
    struct Case {
        QStringList path;
        const char* ordered;  // after Fill
        const char* exact;    // the exchange dialog's search
    } cases[] = {
        {{"7", "2", "1"}, "(1)上旬", "(1)上旬"},
        {{"5"}, "(7)利润表", "(7)利润表"},  // no report 5: the next one, or the last
        {{"9"}, "(7)利润表", "(7)利润表"},
        {{"1"}, "(3)资产负债表", "(7)利润表"},
        {{"7", "3"}, "(10)十月", "(10)十月"},
        {{"7", "1", "4"}, "(1)一月", "(1)一月"},  // a match without children is selected
    };
    for (const Case& c : cases) {
        tree.m_rememberedPath = c.path;
        tree.Fill();
        EXPECT_EQ(current(), c.ordered) << qPrintable(c.path.join('/'));
        // The path is set anew here, so the second search does not depend on what Fill left
        // behind.
        EXPECT_EQ(select(c.path), c.exact) << qPrintable(c.path.join('/'));
    }
}

TEST_F(ReportTreeTest, CommandsAreEnabledByOperatorSelectionAndRights) {
    using namespace res;
    // Every command that is asked about in each case. Cut is among them although no case expects
    // it, so the test also holds that it stays disabled.
    const QList<fw::CommandId> all = {ID_KQ_CALCULATOR,
                                      CKqbbTree::kRefresh,
                                      ID_HELP_FINDER,
                                      ID_KQ_NEW,
                                      ID_KQ_OPEN,
                                      ID_KQ_MODIFY,
                                      ID_KQ_DELETE,
                                      ID_EDIT_COPY,
                                      ID_EDIT_CUT,
                                      ID_EDIT_PASTE,
                                      CKqbbTree::kPasteStructure,
                                      CKqbbTree::kGenerateMonths,
                                      CKqbbTree::kGenerateQuarters,
                                      CKqbbTree::kGenerateUnits,
                                      CKqbbTree::kReportGroups,
                                      CKqbbTree::kGroupFormats,
                                      CKqbbTree::kExportReports,
                                      CKqbbTree::kImportReports,
                                      CKqbbTree::kOpenFileDialog};
    const QList<fw::CommandId> always = {ID_KQ_CALCULATOR, CKqbbTree::kRefresh, ID_HELP_FINDER};
    // These need no report to be selected, so they are enabled on the root too, but not for the
    // viewer, operator 101.
    const QList<fw::CommandId> moduleCommands = {
        CKqbbTree::kReportGroups, CKqbbTree::kGroupFormats, CKqbbTree::kExportReports,
        CKqbbTree::kImportReports, CKqbbTree::kOpenFileDialog};
    // Of these only ID_KQ_NEW is also enabled on the root, where the cases add it by hand.
    const QList<fw::CommandId> onItem = {ID_KQ_NEW,
                                         ID_KQ_OPEN,
                                         ID_KQ_MODIFY,
                                         ID_KQ_DELETE,
                                         ID_EDIT_COPY,
                                         CKqbbTree::kGenerateMonths,
                                         CKqbbTree::kGenerateQuarters};
    // Each row changes a few conditions at once. A missing right takes away a single command:
    // without 0303 the export goes, without 0301 the report groups. Unit sub-tables need both the
    // ledger's tables and a selected item, so the root case has the tables and still lacks the
    // command. With a copied report the root takes only the plain paste, an item the structure
    // paste as well.
    struct Case {
        const char* name;
        const char* operatorNo;
        QStringList path;  // empty: the root
        const char* missingRight;
        bool units;   // the ledger's tables are there
        bool copied;  // a report is on the clipboard
        QList<fw::CommandId> enabled;
    } cases[] = {
        {"viewer", "101", {"7"}, "", true, true, always},
        {"root",
         "102",
         {},
         "",
         true,
         true,
         always + moduleCommands + QList<fw::CommandId>{ID_KQ_NEW, ID_EDIT_PASTE}},
        {"report", "102", {"7"}, "", false, false, always + moduleCommands + onItem},
        {"sub-table with units",
         "102",
         {"7", "2"},
         "",
         true,
         false,
         always + moduleCommands + onItem + QList<fw::CommandId>{CKqbbTree::kGenerateUnits}},
        {"pasting",
         "102",
         {"3"},
         "",
         false,
         true,
         always + moduleCommands + onItem +
             QList<fw::CommandId>{ID_EDIT_PASTE, CKqbbTree::kPasteStructure}},
        {"no export right",
         "102",
         {"3"},
         "0303",
         false,
         false,
         always + onItem +
             QList<fw::CommandId>{CKqbbTree::kReportGroups, CKqbbTree::kGroupFormats,
                                  CKqbbTree::kImportReports, CKqbbTree::kOpenFileDialog}},
        {"no group rights",
         "102",
         {},
         "0301",
         false,
         false,
         always + QList<fw::CommandId>{ID_KQ_NEW, CKqbbTree::kGroupFormats,
                                       CKqbbTree::kExportReports, CKqbbTree::kImportReports,
                                       CKqbbTree::kOpenFileDialog}},
    };
    for (const Case& c : cases) {
        // Units, rights and the operator belong to a set of books, so each case makes its own and
        // leaves the fixture's alone.
        kqtest::TreeWindowBooks caseBooks;
        if (c.units) caseBooks.addUnits({{"1", "一分厂"}});
        if (*c.missingRight) caseBooks.removeRight(QString::fromLatin1(c.missingRight));
        caseBooks.loginAs(QString::fromLatin1(c.operatorNo));
        caseBooks.saveReport(3, "资产负债表");
        caseBooks.saveReport(7, "利润表");
        caseBooks.saveSubTable(7, "2", "二月", "");
        // The database is fetched after the log-in, which opens the year file anew; a pointer
        // taken earlier might no longer be the one in use.
        CKqbbTree caseTree(nullptr, caseBooks.db());
        caseTree.Create(nullptr);
        caseTree.Fill();
        // Rows copied by an earlier case would otherwise enable the paste commands in this one.
        fw::clipboard::clear();
        if (c.copied) {
            caseTree.m_rememberedPath = {"3"};
            caseTree.SelectRememberedPath(true);
            PutRowsOnClipboard(false, caseBooks.path, {"3"}, CKqbbTree::kClipboardFormat);
        }
        caseTree.m_rememberedPath = c.path;
        caseTree.SelectRememberedPath(true);
        // An empty remembered path makes Fill select the first report, so the root has to be made
        // current directly.
        if (c.path.isEmpty()) caseTree.setCurrentItem(caseTree.rootItem());
        QList<fw::CommandId> enabled;
        for (fw::CommandId id : all)
            if (caseTree.IsCommandEnabled(id)) enabled << id;
        // Both lists are sorted because the cases put theirs together from parts in no fixed
        // order.
        std::sort(enabled.begin(), enabled.end());
        QList<fw::CommandId> expected = c.enabled;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(enabled, expected) << c.name;
    }
}

TEST_F(ReportTreeTest, PopupOffersTheReportCommandsWithoutCut) {
    // The choice is queued first, since TrackContextMenu asks for it at once. Choosing refresh
    // also shows that a command picked in the popup is carried out.
    ui.chooseMenuNext(CKqbbTree::kRefresh);
    select({"7", "2"});
    tree.TrackContextMenu(QPoint());
    ASSERT_EQ(ui.menus().size(), 1);
    QStringList items;
    // Commands that cannot run now are listed too: the clipboard is empty and these books have no
    // units, yet the paste and unit entries are there.
    for (const auto& item : ui.menus().first()) items << item.text;
    EXPECT_EQ(items, QStringList({"新增(&N)...\tCtrl+N",
                                  "打开(&O)...\tCtrl+O",
                                  "修改(&S)...\tCtrl+M",
                                  "删除(&R)\tDelete",
                                  "产生当前报表的月子表",
                                  "产生当前报表的季子表",
                                  "产生当前报表的单位子表",
                                  "修改模块标签标题 ...",
                                  "用文件对话框打开 ...",
                                  "用报表(文件)组打开 ...",
                                  "报表(文件)组 ...",
                                  "报表(文件)组格式 ...",
                                  "关闭文档模板框(&X)",
                                  "复制(&C)\tCtrl+C",
                                  "粘贴子表结构 ...",
                                  "粘贴(&P)\tCtrl+V",
                                  "刷新",
                                  "导出报表 ...",
                                  "载入报表 ...",
                                  "帮助(&H)\tF1",
                                  "计算器(&B)\tF12"}));
    // Refresh keeps the caret item through the refill.
    EXPECT_EQ(current(), "(2)二月");
    // The path was taken from the current item again, so a later Fill returns to the same place.
    EXPECT_EQ(tree.m_rememberedPath, QStringList({"7", "2"}));
}

// The cases stand on both sides of a limit of 15 characters for a sub-table's number. The longest
// month adds \12, three characters: a parent of 12 gives 15 and fits, one of 13 gives 16 and is
// refused. The longest quarter adds \4, two characters, so 13 still fits and 14 does not. A
// refusal adds no rows at all, not even the short numbers that would fit.
TEST_F(ReportTreeTest, GeneratesSubTablesThatFitTheirCode) {
    struct Case {
        fw::CommandId id;
        int parentLength;  // 0: below the report itself
        const char* message;
        int added;
    } cases[] = {
        {CKqbbTree::kGenerateMonths, 0, "", 12},
        {CKqbbTree::kGenerateMonths, 12, "", 12},
        {CKqbbTree::kGenerateMonths, 13, "该表子表的长度不够！", 0},
        {CKqbbTree::kGenerateQuarters, 13, "", 4},
        {CKqbbTree::kGenerateQuarters, 14, "该表子表的长度不够！", 0},
    };
    int report = 20;
    for (const Case& c : cases) {
        // A new report for each case, from 21 on, because a table that already has sub-tables is
        // refused with another message.
        ++report;
        books.saveReport(report, "表");
        QStringList path{QString::number(report)};
        QString parent;
        // Levels "1", "1\1", ... up to the wanted length (the last level
        // made longer to reach it).
        while (parent.size() < c.parentLength) {
            // Characters still open after the separating backslash. One or two are used up by a
            // single level, since stopping one short would leave no room for a backslash and a
            // digit. For 12 the levels bring the length to 1, 3, 5, 7 and 9; then 12 - 9 - 1 = 2
            // gives the level 11, and 9 + 1 + 2 = 12.
            const int left = c.parentLength - int(parent.size()) - (parent.isEmpty() ? 0 : 1);
            const QString level = left <= 2 ? QString(left, u'1') : QStringLiteral("1");
            parent += (parent.isEmpty() ? QString() : QStringLiteral("\\")) + level;
            // Each level is stored as it is made, so the tree has an item at every step of the
            // path.
            addCatalogue(report, {parent});
            path << level;
        }
        tree.Fill();
        ASSERT_EQ(select(path).isEmpty(), false);
        const QStringList before = books.catalogue();
        // Messages pile up over the cases, so each case compares with the count before its own
        // command.
        const qsizetype messages = ui.messages().size();
        tree.OnGenerateSubTables(c.id);
        const QStringList after = books.catalogue();
        EXPECT_EQ(after.size() - before.size(), c.added) << report;
        if (*c.message) {
            ASSERT_EQ(ui.messages().size(), messages + 1);
            EXPECT_EQ(ui.messages().last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(ui.messages().last().icon, fw::MsgIcon::Error);
        } else {
            EXPECT_EQ(ui.messages().size(), messages);
            const QString prefix = parent.isEmpty() ? QString() : parent + QStringLiteral("\\");
            const QString name = c.id == CKqbbTree::kGenerateMonths ? "月" : "季";
            // Catalogue rows read number|sub-number|name|. In the second case, report 22, the last
            // month is 22|1\1\1\1\1\11\12|月|. All tables of one run share the same name, so the
            // number alone tells them apart.
            const QString head = QString::number(report) + u'|' + prefix;
            EXPECT_TRUE(after.contains(head + "1|" + name + "|"));
            EXPECT_TRUE(after.contains(head + QString::number(c.added) + "|" + name + "|"));
        }
    }
    // A table that has sub-tables gets no more.
    select({"7"});
    const QStringList before = books.catalogue();
    tree.OnGenerateSubTables(CKqbbTree::kGenerateMonths);
    EXPECT_EQ(ui.messages().last().text, "该表已有子表！");
    EXPECT_EQ(books.catalogue(), before);
}

// A unit code is taken by its value and not as text: 0003 becomes sub-table 3.
TEST_F(ReportTreeTest, UnitSubTablesAreNumberedByTheUnitCodesValue) {
    books.addUnits({{"0003", "三分厂"}, {"9", "九分厂"}, {"10", "十分厂"}});
    tree.Fill();
    select({"3"});
    tree.OnGenerateSubTables(CKqbbTree::kGenerateUnits);
    EXPECT_TRUE(ui.messages().isEmpty());
    const QStringList rows = books.catalogue();
    EXPECT_TRUE(rows.contains("3|3|三分厂|"));
    EXPECT_TRUE(rows.contains("3|9|九分厂|"));
    EXPECT_TRUE(rows.contains("3|10|十分厂|"));

    // Below a path of 13 characters the unit 10 needs 16: refused, although
    // "9" is the largest code as text.
    books.saveReport(30, "分厂表");
    // Seven levels of one digit and six backslashes make 13 characters. All the parents are
    // listed, because the item is reached through them.
    addCatalogue(30, {"1", "1\\1", "1\\1\\1", "1\\1\\1\\1", "1\\1\\1\\1\\1", "1\\1\\1\\1\\1\\1",
                      "1\\1\\1\\1\\1\\1\\1"});
    tree.Fill();
    // Makes sure the deepest item is the current one; after a search that missed, the command
    // would run on some other table.
    ASSERT_EQ(select({"30", "1", "1", "1", "1", "1", "1", "1"}), "(1)x");
    const QStringList before = books.catalogue();
    // With 9 the number would have 15 characters and fit; with 10 it has 16. The check must
    // therefore go by the largest value, and when it fails the shorter codes are not added either.
    tree.OnGenerateSubTables(CKqbbTree::kGenerateUnits);
    EXPECT_EQ(ui.messageTexts().last(), "该表子表的长度不够！");
    EXPECT_EQ(books.catalogue(), before);
}

TEST_F(ReportTreeTest, DeletingAsksAndSelectsTheFollowingItem) {
    select({"7", "2"});
    // Serves one question only; the second deletion below gets the default answer.
    ui.answerNext(fw::MsgAnswer::No);
    tree.OnDeleteItem();
    EXPECT_EQ(ui.messageTexts(), QStringList({"真的要删除此表吗？"}));
    EXPECT_TRUE(books.catalogue().contains("7|2\\1|上旬|"));

    tree.OnDeleteItem();  // Yes by default
    const QStringList rows = books.catalogue();
    EXPECT_FALSE(rows.contains("7|2|二月|"));
    // The sub-table goes with its parent, or it would stay as a row without a place in the tree.
    EXPECT_FALSE(rows.contains("7|2\\1|上旬|"));
    // The next item on the same level takes the selection.
    EXPECT_EQ(current(), "(10)十月");

    // A report protected against changes asks for its password first.
    CKqbbData sheet;
    // The whole sheet is loaded before it is saved again, so that only the password changes and
    // the report keeps its name for the check below.
    sheet.LoadFromDb(3, QString(), false, books.db());
    sheet.SetPassword(CKqbbData::WritePassword, "Key9");
    sheet.SaveDataToDb(3, QString(), false, books.db());
    tree.Fill();
    select({"3"});
    tree.OnDeleteItem();  // the password dialog is cancelled
    EXPECT_TRUE(books.catalogue().contains("3||资产负债表|"));
    ASSERT_FALSE(ui.modals().isEmpty());
    // The last dialog must be the password one: an unchanged catalogue alone would not show why
    // the report is still there.
    EXPECT_EQ(ui.modals().last().templateId, CKqbbPasswordDlg::kTemplateId);
}

// Changing 2 to 5 moves everything below it as well, so 2\1 becomes 5\1. The selection follows the
// new number, not the position the item had.
TEST_F(ReportTreeTest, ModifyRenumbersThroughTheSaveDialogAndSelectsTheResult) {
    ui.onModal<CKqbbSaveDlg>([](CKqbbSaveDlg& d) {
        EXPECT_EQ(d.windowTitle(), "修改子表");
        d.edit(CKqbbSaveDlg::kSubNoId)->setText("5");
        d.edit(CKqbbSaveDlg::kSubNameId)->setText("五月");
        d.pressOk();
    });
    select({"7", "2"});
    tree.OnModifyItem();
    const QStringList rows = books.catalogue();
    EXPECT_TRUE(rows.contains("7|5|五月|"));
    EXPECT_TRUE(rows.contains("7|5\\1|上旬|"));
    EXPECT_EQ(current(), "(5)五月");
}

TEST_F(ReportTreeTest, PastesReportsAndStructureFromTheClipboard) {
    select({"7"});
    tree.OnEditCopy();
    tree.OnEditPaste();
    // The copy gets the number after the largest, 7 + 1 = 8, and a prefix to its name, and brings
    // its sub-tables along under their own numbers.
    EXPECT_TRUE(books.catalogue().contains("8||复件_利润表|"));
    EXPECT_TRUE(books.catalogue().contains("8|2\\1|上旬|"));
    EXPECT_EQ(current(), "(8)复件_利润表");

    // A copied sub-table: plain paste does nothing, the structure paste
    // puts its sub-table rows below the selected table.
    select({"7", "2"});
    tree.OnEditCopy();
    const QStringList before = books.catalogue();
    tree.OnEditPaste();
    EXPECT_EQ(books.catalogue(), before);
    select({"3"});
    tree.OnPasteStructure();
    // The copied table's own number is cut off and the target's put in its place: 2\1 of report 7
    // lies below 2, so it arrives as 1 below report 3.
    EXPECT_TRUE(books.catalogue().contains("3|1|上旬|"));

    // The copied root carries no rows: neither paste takes it.
    tree.setCurrentItem(tree.rootItem());
    tree.OnEditCopy();
    select({"3"});
    // Taken anew, since the structure paste above has changed the catalogue.
    const QStringList unchanged = books.catalogue();
    tree.OnEditPaste();
    tree.OnPasteStructure();
    EXPECT_EQ(books.catalogue(), unchanged);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ReportTreeTest, PastesFromAnotherSetOfBooksOnlyFromAYearDataFile) {
    const QString branch = books.otherYearFile("branch");
    {
        // The inner block ends this connection before the paste opens the same file.
        fw::Database other;
        other.open(branch);
        CKqbbData sheet;
        sheet.Resize(2, 2);
        sheet.sNa = "分部报表";
        sheet.SaveDataToDb(3, QString(), false, &other);
    }
    PutRowsOnClipboard(false, branch, {"3"}, CKqbbTree::kClipboardFormat);
    tree.OnEditPaste();
    EXPECT_TRUE(ui.messages().isEmpty());
    // The report was 3 in its own books. The number comes from the books it is pasted into, where
    // 7 was the largest.
    EXPECT_TRUE(books.catalogue().contains("8||复件_分部报表|"));

    // A report that the other books no longer have.
    PutRowsOnClipboard(false, branch, {"5"}, CKqbbTree::kClipboardFormat);
    tree.OnEditPaste();
    // The whole list is compared, which also shows that nothing was reported before this paste.
    EXPECT_EQ(ui.messageTexts(), QStringList({"源报表已不存在！"}));

    // A clipboard path that is not a year data file is not opened.
    const QString notBooks = books.dir.file("branch/notes.txt");
    // The content is that of a real data file, byte for byte, so the refusal can only come from
    // the path and not from a failed read.
    QFile::copy(branch, notBooks);
    PutRowsOnClipboard(false, notBooks, {"3"}, CKqbbTree::kClipboardFormat);
    const QStringList before = books.catalogue();
    tree.OnEditPaste();
    EXPECT_EQ(ui.messageTexts().last(), "打开源数据库：" + notBooks + " 失败！");
    EXPECT_EQ(books.catalogue(), before);
}

}  // namespace

namespace {

// The module hands out the tree but the box owns it, so the test follows the page from its
// creation through a change of the open file to its removal.
TEST(ReportModulePage, IsTheReportTreeThatSelectsWhatWasSaved) {
    kqtest::ScriptedInteraction ui;
    kqtest::TreeWindowBooks books;
    books.saveReport(7, "利润表");
    books.saveSubTable(7, "2", "二月", "");
    auto* box = new QWidget;
    CBbDataType* module = books.app.module;
    ASSERT_TRUE(module->CreateTreePage(box));
    CKqbbTree* tree = module->Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(module->GetTreePage(), tree);
    // Only notes the path; the selection changes with the refresh that follows, which is how a
    // window that has saved a report can bring the tree to it.
    module->SetCurrentPath(7, "2");
    module->RefreshTreePage();
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "(2)二月");
    // A new log-in opens the year file anew; the page follows it.
    books.loginAs("102");
    module->RefreshTreePage();
    EXPECT_EQ(tree->GetTreeName(), books.path);
    // Report 7 is the only one in these books, so one child shows that the page was filled again
    // after the log-in.
    EXPECT_EQ(tree->rootItem()->childCount(), 1);
    // The page goes with its box; the module then has none to refill.
    delete box;
    // The module must notice that its page is gone, because it does not delete it itself. The two
    // calls after this have no result to compare; they pass if they return normally with no tree.
    EXPECT_EQ(module->Tree(), nullptr);
    module->SetCurrentPath(7, QString());
    module->RefreshTreePage();
}

}  // namespace
