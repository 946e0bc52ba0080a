// The report exchange dialog run from the report tree: reports chosen in the
// tree, submission numbers edited in the list, the file exported, then
// opened and imported with the preview of the receiving tree.

#include <gtest/gtest.h>

#include <QFileInfo>

#include "report/ui/kqbbexchangedlg.h"
#include "reportwindowbooks.h"
#include "res/commandids.h"
#include "support/labels.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

// Takes one set of books through an export and then an import of the same reports. Each onModal
// lambda is registered before the tree command that opens the dialog, and works the dialog while
// it is open; the messages it causes are compared after the command returns. The file written by
// the first half is the input of the second, so the halves cannot change places.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Flattens the tree below an item depth first, without the item itself. Each return adds two
// spaces to the texts from below, so depth shows as indentation: under the root, 5 has none, 5\7
// has two spaces and 5\7\1 has four.
QStringList itemTexts(QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) {
        texts << item->child(i)->text(0);
        for (const QString& below : itemTexts(item->child(i))) texts << "  " + below;
    }
    return texts;
}

TEST(ReportExchangeDlg, ExportsChosenReportsAndImportsThemAtTheirPlaces) {
    kqtest::ScriptedInteraction ui;
    kqtest::TreeWindowBooks books;
    books.saveReport(5, "月报", 2, 2);
    books.saveSubTable(5, "2", "二月", "202");
    books.saveSubTable(5, "2\\1", "上旬", "211");
    CKqbbTree tree;
    tree.Create(nullptr);
    tree.Fill();
    const QString file = books.dir.file("out.bbdata");

    ui.onModal<CBbExChangeDlg>([&](CBbExChangeDlg& d) {
        EXPECT_EQ(d.windowTitle(), "导出报表");
        EXPECT_EQ(kqtest::LiteralAmpersands(d), QStringList{});
        EXPECT_EQ(d.unitEdit()->firstNumber(), 40);
        CBbExChangeTree* t = d.tree();
        t->SelectKey("5\\2\\1");
        t->OnOpenItem();
        t->SelectKey("5");
        t->OnOpenItem();
        // Rows keep the order of opening: the sub-table was opened first and is row 0.
        ASSERT_EQ(d.list()->topLevelItemCount(), 2);
        EXPECT_EQ(d.list()->CellText(0, 1), "5\\2\\1");
        EXPECT_EQ(d.list()->CellText(1, 2), "月报");
        // The list follows the tree and the tree the list.
        EXPECT_EQ(d.list()->FirstSelectedRow(), 1);
        d.list()->SelectRow(0);
        EXPECT_EQ(t->currentItem()->text(0), "(1)上旬");

        EXPECT_FALSE(d.list()->CommitSubmissionNumber(0, "5\\a"));
        // The line end is dropped from an accepted number. The refused 5\a before it gives the
        // first message checked below.
        EXPECT_TRUE(d.list()->CommitSubmissionNumber(0, "5\\7\\1\n"));
        EXPECT_TRUE(d.list()->CommitSubmissionNumber(1, "5"));
        EXPECT_EQ(d.list()->CellText(0, 0), "5\\7\\1");
        // The list's popup edits, removes, finds and prints rows; nothing else.
        d.list()->ShowContextMenu(QPoint());
        QStringList items;
        for (const auto& item : ui.menus().last()) items << item.text;
        EXPECT_TRUE(items.contains("编辑上报表号(&M)\tCtrl+M"));
        EXPECT_TRUE(items.contains("删除(&R)\tDelete"));
        for (const char* gone : {"新增(&N)...\tCtrl+N", "打开(&O)...\tCtrl+O", "剪切(&T)\tCtrl+X",
                                 "复制(&C)\tCtrl+C", "粘贴(&P)\tCtrl+V", "全选(&A)\tCtrl+A"})
            EXPECT_FALSE(items.contains(QString::fromUtf8(gone))) << gone;
        // No path is set yet, so this OK only gives the second message.
        EXPECT_EQ(d.pressOk(), 0);
        d.pathEdit()->setText(file);
        EXPECT_EQ(d.pressOk(), 0) << "the dialog stays open";
        d.pressCancel();
    });
    tree.OnExportReports();
    EXPECT_EQ(ui.messageTexts(), QStringList({"上报表号中有非法字符！", "未指定备份件！",
                                              "已成功地将报表卸出到文件：\n\t" + file + "！"}));
    ASSERT_TRUE(QFileInfo::exists(file));

    // Into the same books: report 5 stays itself, 2\1 lands below a new 7.
    ui.chooseFileNext(file);
    // Answers the question whether report 5 is to be overwritten.
    ui.answerNext(fw::MsgAnswer::Yes);
    QString temp;
    ui.onModal<CBbExChangeDlg>([&](CBbExChangeDlg& d) {
        EXPECT_EQ(d.windowTitle(), "载入报表");
        d.press(CBbExChangeDlg::kBrowseId);
        EXPECT_EQ(d.pathEdit()->text(), file);
        ASSERT_EQ(d.list()->topLevelItemCount(), 2);
        // The sub-table comes in as 5\7\1. There is no 5\7, so the preview shows that level with a
        // ? for its name.
        EXPECT_EQ(itemTexts(d.tree()->rootItem()),
                  QStringList(
                      {"(5)月报", "  (7)?", "    (1)" + books.app.GetEnvironment().GetUnitName()}));
        // Kept outside the lambda, so that the file can be checked again once the command has
        // ended.
        temp = d.exchange().tempDatabasePath();
        EXPECT_TRUE(QFileInfo::exists(temp));
        EXPECT_EQ(d.pressOk(), 0);
        d.pressCancel();
    });
    tree.OnImportReports();
    EXPECT_FALSE(QFileInfo::exists(temp));
    // The first three messages belong to the export.
    EXPECT_EQ(ui.messageTexts().mid(3),
              QStringList({"已成功打开报表数据文件：\n\t" + file + "，\n请选择要载入的报表！",
                           "已有表号为 5 的报表“月报”，要覆盖它吗？", "数据载入完毕！"}));
    EXPECT_TRUE(books.catalogue().contains("5|7|?|"));
    // Overwriting report 5 leaves its stored sub-tables 2 and 2\1 in place beside the new 7.
    EXPECT_EQ(itemTexts(tree.rootItem()),
              QStringList({"(5)月报", "  (2)二月", "    (1)上旬", "  (7)?",
                           "    (1)" + books.app.GetEnvironment().GetUnitName()}));
}

}  // namespace
