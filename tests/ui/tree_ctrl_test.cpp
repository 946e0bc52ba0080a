/*
 * Exercises a tree control's clipboard text, the enabling of its commands and the ways of running
 * them: popup, keys and double click. Each test builds its own TestTree, whose overrides note in
 * ran what the control calls; copy and cut also go on to the base class, so the clipboard is
 * really written. The clipboard is shared by the tests, so the fixture clears it before and after
 * each one. Where a popup or a modal dialog would open, a ScriptedInteraction supplies the choice
 * and records what was shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "base/ui/kqclipboard.h"
#include "platform/ui/clipboard.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqcalcdlg.h"
#include "ui/kqtreectrl.h"

namespace {

// A tree of 资产 > 流动资产 > (现金, 银行存款) that records the operations run.
class TestTree : public CKqTreeCtrl {
public:
    // The items belong to the tree through their parents, so nothing here deletes them. Expanding
    // and showing the tree gives the leaves a rectangle on screen, which the mouse tests need to
    // aim at.
    explicit TestTree(bool pathBelowRoot = false) : m_pathBelowRoot(pathBelowRoot) {
        Initialize();
        root = new QTreeWidgetItem(this, {QStringLiteral("资产")});
        branch = new QTreeWidgetItem(root, {QStringLiteral("流动资产")});
        cash = new QTreeWidgetItem(branch, {QStringLiteral("现金")});
        new QTreeWidgetItem(branch, {QStringLiteral("银行存款")});
        resize(300, 200);
        expandAll();
        show();
    }

    QString GetTreeName() override { return QStringLiteral("/books/2008.zwd"); }
    // An empty list allows everything; a test fills it to refuse single commands.
    bool IsCommandAllowed(fw::CommandId id) override { return !vetoed.contains(id); }
    // With the flag set, the root's text is dropped and the count lowered with it, so the two stay
    // in step: 现金 goes from 3 texts to 2, the root itself from 1 to 0.
    int GetItemPath(QStringList& path, QTreeWidgetItem* item) override {
        const int count = CKqTreeCtrl::GetItemPath(path, item);
        if (!m_pathBelowRoot || count == 0) return count;
        path.removeFirst();
        return count - 1;
    }
    void OnDeleteItem() override { ran << QStringLiteral("delete"); }
    void OnNewItem() override { ran << QStringLiteral("new"); }
    void OnModifyItem() override { ran << QStringLiteral("modify"); }
    void OnOpenItem() override { ran << QStringLiteral("open"); }
    // Copy and cut note the call and then do the real work; the other operations stop at the note.
    void OnEditCopy() override {
        ran << QStringLiteral("copy");
        CKqTreeCtrl::OnEditCopy();
    }
    void OnEditCut() override {
        ran << QStringLiteral("cut");
        CKqTreeCtrl::OnEditCut();
    }
    void OnEditPaste() override { ran << QStringLiteral("paste"); }

    QTreeWidgetItem* root;
    QTreeWidgetItem* branch;
    QTreeWidgetItem* cash;
    QList<fw::CommandId> vetoed;
    // Kept in the order of the calls and never cleared, so a later check in the same test still
    // sees the earlier entries.
    QStringList ran;

private:
    bool m_pathBelowRoot;
};

QString clipboardText(int format) {
    QString text;
    fw::clipboard::text(format, text);
    return text;
}

class TreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { fw::clipboard::clear(); }
    void TearDown() override { fw::clipboard::clear(); }
};

TEST_F(TreeCtrlTest, CopyPutsTheItemPathAndPasteReadsItBack) {
    TestTree tree;
    // The tests below write and look for 512 as a literal, so a change of the tree's format shows
    // here first.
    EXPECT_EQ(tree.ClipboardFormat(), 512);
    tree.setCurrentItem(tree.cash);
    tree.OnEditCopy();
    // The mark and the tree's name share the first line with nothing between them; then comes one
    // line for each item from the root down to the copied one, each with its own line end.
    EXPECT_EQ(clipboardText(512), QStringLiteral("复制/books/2008.zwd\n资产\n流动资产\n现金\n"));
    EXPECT_FALSE(fw::clipboard::hasFormat(531));

    QStringList rows;
    // Starts as the opposite of what is expected, so the check below proves that the read sets it.
    bool cut = true;
    ASSERT_TRUE(tree.ReadClipboard(rows, cut));
    EXPECT_FALSE(cut);
    EXPECT_EQ(tree.SourceTreeName(), QStringLiteral("/books/2008.zwd"));
    EXPECT_EQ(rows, QStringList({"资产", "流动资产", "现金"}));
    // A copy can be pasted again.
    EXPECT_TRUE(tree.ReadClipboard(rows, cut));
}

TEST_F(TreeCtrlTest, ACutIsPastedOnceAndRemovesNothing) {
    TestTree tree;
    tree.setCurrentItem(tree.branch);
    tree.OnEditCut();
    // Cutting changes the clipboard and leaves the item under its parent.
    EXPECT_EQ(tree.branch->parent(), tree.root);

    QStringList rows;
    bool cut = false;
    ASSERT_TRUE(tree.ReadClipboard(rows, cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(rows, QStringList({"资产", "流动资产"}));
    // Reading a cut takes it off the clipboard, so the second read fails, and it also empties the
    // rows the first one filled.
    EXPECT_FALSE(fw::clipboard::hasFormat(512));
    EXPECT_FALSE(tree.ReadClipboard(rows, cut));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(TreeCtrlTest, CopyingTheRootOfAPathBelowTheRootGivesTheHeaderOnly) {
    TestTree tree(true);
    tree.setCurrentItem(tree.root);
    tree.OnEditCopy();
    EXPECT_EQ(clipboardText(512), QStringLiteral("复制/books/2008.zwd\n"));
    // The header alone is a valid text with no rows; the old entry must go, since a read replaces
    // the list and does not add to it.
    QStringList rows{"old"};
    bool cut = true;
    ASSERT_TRUE(tree.ReadClipboard(rows, cut));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(TreeCtrlTest, ReadsOnlyWellFormedClipboardTexts) {
    struct Case {
        QString text;
        bool ok;
        QStringList rows;
    };
    // The name is measured in bytes, not characters: A is too short, 账 alone is long enough. A
    // refused text must leave no rows, while an empty line between two line ends counts as a row.
    const QList<Case> cases = {
        {QStringLiteral("粘贴/a\nx\n"), false, {}},
        {QStringLiteral("/a\nx\n"), false, {}},
        {QStringLiteral("复制\nx\n"), false, {}},       // no source name
        {QStringLiteral("复制A\nx\n"), false, {}},      // a name of one byte
        {QStringLiteral("复制/a"), false, {}},          // no line end
        {QStringLiteral("复制账\nx\n"), true, {"x"}},   // two bytes are enough
        {QStringLiteral("复制/a\nx\ny"), true, {"x"}},  // an unended piece is dropped
        {QStringLiteral("复制/a\n\nx\n"), true, {"", "x"}},
    };
    TestTree tree;
    for (const Case& c : cases) {
        fw::clipboard::setText(c.text, 512);
        QStringList rows;
        bool cut = false;
        EXPECT_EQ(tree.ReadClipboard(rows, cut), c.ok) << c.text.toStdString();
        EXPECT_EQ(rows, c.rows) << c.text.toStdString();
    }
}

TEST_F(TreeCtrlTest, CommandsNeedACaretItemOrClipboardDataThenTheVeto) {
    TestTree tree;
    // These five act on the current item, so they are off without one; New needs none, and Paste
    // depends on the clipboard instead.
    const QList<fw::CommandId> itemCommands = {
        res::ID_KQ_OPEN, res::ID_KQ_MODIFY, res::ID_KQ_DELETE, res::ID_EDIT_COPY, res::ID_EDIT_CUT};
    tree.setCurrentItem(nullptr);
    for (fw::CommandId id : itemCommands) EXPECT_FALSE(tree.IsCommandEnabled(id)) << id;
    EXPECT_TRUE(tree.IsCommandEnabled(res::ID_KQ_NEW));
    EXPECT_FALSE(tree.IsCommandEnabled(res::ID_EDIT_PASTE));

    fw::clipboard::setText(QStringLiteral("复制/x\n"), 531);  // another kind's format
    EXPECT_FALSE(tree.IsCommandEnabled(res::ID_EDIT_PASTE));

    tree.setCurrentItem(tree.cash);
    for (fw::CommandId id : itemCommands) EXPECT_TRUE(tree.IsCommandEnabled(id)) << id;
    // Puts real data in the tree's own format on the clipboard, which is what turns Paste on.
    tree.OnEditCopy();
    EXPECT_TRUE(tree.IsCommandEnabled(res::ID_EDIT_PASTE));

    // The item and the clipboard data are still there, so the veto alone turns these three off;
    // Modify, not listed, stays on.
    tree.vetoed = {res::ID_EDIT_PASTE, res::ID_KQ_OPEN, res::ID_KQ_NEW};
    EXPECT_FALSE(tree.IsCommandEnabled(res::ID_EDIT_PASTE));
    EXPECT_FALSE(tree.IsCommandEnabled(res::ID_KQ_OPEN));
    EXPECT_FALSE(tree.IsCommandEnabled(res::ID_KQ_NEW));
    EXPECT_TRUE(tree.IsCommandEnabled(res::ID_KQ_MODIFY));
}

TEST_F(TreeCtrlTest, RightClickSelectsTheItemAndThePopupRunsTheChosenCommand) {
    kqtest::ScriptedInteraction ui;
    TestTree tree;
    // Starts on another item, so that the move to 现金 can come from the right click alone.
    tree.setCurrentItem(tree.root);
    // The choice has to be queued first, because the popup opens and is answered inside sendEvent.
    ui.chooseMenuNext(res::ID_KQ_MODIFY);
    const QPoint pos = tree.visualItemRect(tree.cash).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(tree.viewport(), &event);

    EXPECT_EQ(tree.currentItem(), tree.cash);
    EXPECT_EQ(tree.ran, QStringList({"modify"}));
    ASSERT_EQ(ui.menus().size(), 1);
    const auto& items = ui.menus().first();
    QStringList texts;
    for (const auto& item : items) texts << item.text;
    EXPECT_EQ(texts,
              QStringList({"新增(&N)...\tCtrl+N", "打开(&O)...\tCtrl+O", "修改(&S)...\tCtrl+M",
                           "删除(&R)\tDelete", "剪切(&T)\tCtrl+X", "复制(&C)\tCtrl+C",
                           "粘贴(&P)\tCtrl+V", "帮助(&H)\tF1", "计算器(&B)\tF12"}));
    // The fixture emptied the clipboard and nothing has been copied since, so Paste is the one
    // greyed item.
    for (const auto& item : items)
        EXPECT_EQ(item.enabled, item.id != res::ID_EDIT_PASTE) << item.id;

    // A greyed item chosen runs nothing.
    ui.chooseMenuNext(res::ID_EDIT_PASTE);
    tree.TrackContextMenu(QPoint());
    EXPECT_EQ(tree.ran, QStringList({"modify"}));
}

TEST_F(TreeCtrlTest, KeysRunTheirCommandsWhenEnabled) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString operation;
    };
    // An empty operation means the key must run nothing. Paste is on Shift+Home, and neither
    // Insert combination is bound.
    const QList<Case> cases = {
        {Qt::Key_Delete, Qt::ShiftModifier, "cut"},
        {Qt::Key_Delete, Qt::NoModifier, "delete"},
        {Qt::Key_Home, Qt::ShiftModifier, "paste"},
        {Qt::Key_Home, Qt::ControlModifier, "copy"},
        {Qt::Key_C, Qt::ControlModifier, "copy"},
        {Qt::Key_V, Qt::ControlModifier, "paste"},
        {Qt::Key_X, Qt::ControlModifier, "cut"},
        {Qt::Key_M, Qt::ControlModifier, "modify"},
        {Qt::Key_N, Qt::ControlModifier, "new"},
        {Qt::Key_O, Qt::ControlModifier, "open"},
        {Qt::Key_Insert, Qt::ShiftModifier, ""},
        {Qt::Key_Insert, Qt::ControlModifier, ""},
        {Qt::Key_N, Qt::NoModifier, ""},
    };
    // Paste needs data to be enabled. One text serves the whole table: the paste override does not
    // read it, and a copy or cut puts new text in the same format.
    fw::clipboard::setText(QStringLiteral("复制/x\n"), 512);
    for (const Case& c : cases) {
        // A new tree for each case, so ran holds this key's operation and no other.
        TestTree tree;
        tree.setCurrentItem(tree.cash);
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods);
        QApplication::sendEvent(&tree, &press);
        EXPECT_EQ(tree.ran.join(","), c.operation) << c.key << " " << int(c.mods);

        // The same key with the command vetoed runs nothing.
        TestTree vetoing;
        vetoing.setCurrentItem(vetoing.cash);
        vetoing.vetoed = {res::ID_KQ_NEW,    res::ID_KQ_OPEN,  res::ID_KQ_MODIFY, res::ID_KQ_DELETE,
                          res::ID_EDIT_COPY, res::ID_EDIT_CUT, res::ID_EDIT_PASTE};
        QKeyEvent again(QEvent::KeyPress, c.key, c.mods);
        QApplication::sendEvent(&vetoing, &again);
        EXPECT_TRUE(vetoing.ran.isEmpty()) << c.key;
    }
}

TEST_F(TreeCtrlTest, CtrlCKeepsTheTreeTextOnTheClipboard) {
    TestTree tree;
    tree.setCurrentItem(tree.cash);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&tree, &press);
    // Qt's item views handle Ctrl+C themselves by putting the current item's display text on the
    // clipboard. If the key went on to that handler, it would replace the tree's own format.
    EXPECT_TRUE(fw::clipboard::hasFormat(512));
}

TEST_F(TreeCtrlTest, F12RunsTheCalculatorWithoutAnEnablingTest) {
    kqtest::ScriptedInteraction ui;
    TestTree tree;
    // Vetoed on purpose: the dialog must open all the same.
    tree.vetoed = {res::ID_KQ_CALCULATOR};
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(&tree, &press);
    ASSERT_EQ(ui.modals().size(), 1);
    EXPECT_EQ(ui.modals().first().templateId, unsigned(CKqCalcDlg::IDD));
}

// Sends the four events of a real double click in their order. On a release the left button is no
// longer among those held, hence NoButton.
void doubleClick(TestTree& tree, QTreeWidgetItem* item) {
    const QPoint pos = tree.visualItemRect(item).center();
    const QPoint global = tree.viewport()->mapToGlobal(pos);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, pos, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &event);
    }
}

TEST_F(TreeCtrlTest, DoubleClickOpensALeafAndTogglesABranch) {
    TestTree tree;
    doubleClick(tree, tree.branch);
    EXPECT_EQ(tree.currentItem(), tree.branch);
    EXPECT_FALSE(tree.branch->isExpanded());
    EXPECT_TRUE(tree.ran.isEmpty());

    // The first double click collapsed the branch, and a leaf under a collapsed parent has no
    // rectangle to click.
    tree.expandAll();
    doubleClick(tree, tree.cash);
    EXPECT_EQ(tree.ran, QStringList({"open"}));

    tree.vetoed = {res::ID_KQ_OPEN};
    doubleClick(tree, tree.cash);
    // The one entry is from the double click before the veto; a second would mean the veto was
    // ignored.
    EXPECT_EQ(tree.ran, QStringList({"open"}));
}

}  // namespace
