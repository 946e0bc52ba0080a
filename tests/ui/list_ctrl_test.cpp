// The list control: clipboard text of rows, enabling of its commands, the
// popup menu, keys, type-ahead and find, selection helpers and printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "platform/ui/clipboard.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqlistctrl.h"
#include "ui/kqlistpagedlg.h"
#include "ui/list_fixture.h"
#include "ui/print_fixture.h"

namespace {

// A list that names its data file, records what its commands did and can
// veto commands.
class TestList : public CKqListCtrl {
public:
    // An empty name stands for a list without a data file, which has nothing to print.
    explicit TestList(QString name = QString(), QWidget* parent = nullptr)
        : CKqListCtrl(parent), m_name(std::move(name)) {}

    QString GetListName() override { return m_name; }
    bool IsCommandAllowed(fw::CommandId id) override { return !m_vetoed.contains(id); }
    // The four handlers only note their call. Delete, for example, removes no item, so row numbers
    // stay valid through a test.
    void OnNewItem() override { m_calls << QStringLiteral("new"); }
    void OnOpenItem() override { m_calls << QStringLiteral("open"); }
    void OnDeleteItem() override { m_calls << QStringLiteral("delete"); }
    void OnGoBack() override { m_calls << QStringLiteral("back"); }

    // Calls the key handler directly, so the list needs neither the focus nor a visible window.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        keyPressEvent(&event);
    }
    void type(const QString& letters) {
        // Qt's codes for letter keys are those of the capitals, while the text keeps the letter as
        // typed: "z" is sent as Key_Z with the text "z".
        for (QChar ch : letters) press(ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
    }
    QList<int> selected() const {
        QList<int> items;
        GetSelectedItems(items);
        return items;
    }
    // Replaces the whole selection. The indexes must exist, because the item pointer is used
    // without a test.
    void select(const QList<int>& items) {
        clearSelection();
        for (int i : items) topLevelItem(i)->setSelected(true);
    }

    QString m_name;
    QList<fw::CommandId> m_vetoed;
    QStringList m_calls;
};

// 512 is the format number under which the list puts its rows.
QString clipboardText(int format = 512) {
    QString text;
    fw::clipboard::text(format, text);
    return text;
}

class ListCtrlTest : public ::testing::Test {
protected:
    // The clipboard is shared by the tests of the process, so it is emptied before and after each
    // one.
    void SetUp() override { fw::clipboard::clear(); }
    void TearDown() override {
        fw::clipboard::clear();
        // Tests set handlers that refer to their local counters, so the handler must not outlive
        // the test.
        CKqDlg::SetCalculatorHandler(nullptr);
    }

    // A list of the data file D with two columns and the given first texts.
    std::unique_ptr<TestList> makeList(const QStringList& names, const QString& file = "D") {
        auto list = std::make_unique<TestList>(file);
        list->Initialize();
        list->InsertColumns({80, 120}, {QStringLiteral("编号"), QStringLiteral("名称")});
        // The name "101" gives a row with "101" in the first column and "101名" in the second.
        for (const QString& name : names) list->AddItem({name, name + QStringLiteral("名")});
        return list;
    }

    kqtest::ScriptedInteraction ui;
};

TEST_F(ListCtrlTest, CopyAndCutPutTheMarkerTheDataFileAndTheRowsOnTheClipboard) {
    auto list = makeList({"101", "102", "103", "104"}, QStringLiteral("/数据/帐套.zwd"));
    // Row 1 is left out, so the result shows that the chosen rows are copied and not the range
    // between them.
    list->select({0, 2, 3});
    list->CopyToClipboard(false);
    // The text is the marker, the data file and a line end, then the first column of each selected
    // row with a line end of its own.
    EXPECT_EQ(clipboardText(), QStringLiteral("复制/数据/帐套.zwd\n101\n103\n104\n"));
    EXPECT_FALSE(fw::clipboard::hasFormat(fw::CF_TEXT));

    QStringList rows;
    // Starts as true so that the check below proves that ReadClipboard sets it for a copy.
    bool cut = true;
    EXPECT_EQ(list->ReadClipboard(rows, &cut), 3);
    EXPECT_EQ(rows, (QStringList{"101", "103", "104"}));
    EXPECT_FALSE(cut);
    // Reading the clipboard also records which data file the rows came from.
    EXPECT_EQ(list->sourceDatabaseName(), QStringLiteral("/数据/帐套.zwd"));
    EXPECT_TRUE(fw::clipboard::hasFormat(512)) << "a copy stays for further pastes";

    // A cut leaves the items; reading it takes it off the clipboard.
    list->press(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(list->topLevelItemCount(), 4);
    EXPECT_TRUE(clipboardText().startsWith(QStringLiteral("剪切/数据/帐套.zwd\n")));
    // The rows stay in the list after a cut. Reading them once clears the clipboard, so a cut can
    // be pasted only once.
    EXPECT_EQ(list->ReadClipboard(rows, &cut), 3);
    EXPECT_TRUE(cut);
    EXPECT_FALSE(fw::clipboard::hasFormat(512));

    // Nothing selected: the clipboard is left alone.
    list->clearSelection();
    // The read of the cut has emptied the clipboard, and copying without a selection must not put
    // an empty text there.
    list->CopyToClipboard(false);
    EXPECT_FALSE(fw::clipboard::hasFormat(512));
}

TEST_F(ListCtrlTest, ClipboardTextsNotOfTheListAreNotPasted) {
    // A list without a data file writes the marker directly followed by "\n".
    CKqListCtrl base;
    base.Initialize();
    base.InsertColumns({50}, {QStringLiteral("名称")});
    base.AddItem({QStringLiteral("甲")});
    base.topLevelItem(0)->setSelected(true);
    base.CopyToClipboard(false);
    EXPECT_EQ(clipboardText(), QStringLiteral("复制\n甲\n"));

    // The length of the file name counts in bytes: "D" is too short, while the single character 帐
    // is long enough.
    const struct {
        const char* text;
        int rows;
    } cases[] = {
        {"复制\n甲\n", 0},      // no data file
        {"复制D\n甲\n", 0},     // a name of one byte
        {"拷贝DD\n甲\n", 0},    // no marker
        {"复制DD甲", 0},        // no end of the name
        {"复制帐\n甲\n乙", 1},  // a two-byte name; text after the last "\n" is no row
        {"剪切DD\n\n甲\n", 2},  // an empty row is a row
    };
    auto list = makeList({});
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        PutClipboardText(text, 512);
        // The old entry shows that the list of rows is replaced, even when the text is refused and
        // no row is read.
        QStringList rows{"old"};
        bool cut = false;
        EXPECT_EQ(list->ReadClipboard(rows, &cut), c.rows) << c.text;
        EXPECT_EQ(rows.size(), c.rows) << c.text;
    }

    // Another kind of list does not see the rows.
    PutClipboardText(QStringLiteral("复制DD\n甲\n"), 531);
    // The text itself is well formed with a two-byte name, so only the format number 531 keeps it
    // from being read.
    QStringList rows;
    bool cut = false;
    EXPECT_EQ(list->ReadClipboard(rows, &cut), 0);
    EXPECT_FALSE(list->IsCommandEnabled(res::ID_EDIT_PASTE));
}

TEST_F(ListCtrlTest, CommandsAreEnabledByTheBuiltInTestsThenByTheVeto) {
    auto list = makeList({"1", "2", "3"});
    using namespace res;
    // These five need at least one selected item. Go forward, tested apart from them, needs
    // exactly one.
    const fw::CommandId selectionCommands[] = {ID_KQ_OPEN, ID_KQ_MODIFY, ID_KQ_DELETE, ID_EDIT_COPY,
                                               ID_EDIT_CUT};
    for (fw::CommandId id : selectionCommands) EXPECT_FALSE(list->IsCommandEnabled(id)) << id;
    EXPECT_FALSE(list->IsCommandEnabled(res::ID_KQ_GO_FORWARD));
    EXPECT_TRUE(list->IsCommandEnabled(ID_KQ_NEW));
    EXPECT_TRUE(list->IsCommandEnabled(ID_EDIT_FIND));
    EXPECT_FALSE(list->IsCommandEnabled(ID_EDIT_REPEAT)) << "no find text";
    EXPECT_FALSE(list->IsCommandEnabled(ID_EDIT_PASTE));
    // The list has no parent here, so there is no dialog to supply the id and caption that
    // printing uses.
    EXPECT_FALSE(list->IsCommandEnabled(ID_FILE_PRINT)) << "no dialog, no title";

    list->select({1});
    for (fw::CommandId id : selectionCommands) EXPECT_TRUE(list->IsCommandEnabled(id)) << id;
    EXPECT_TRUE(list->IsCommandEnabled(res::ID_KQ_GO_FORWARD));
    list->select({0, 1});
    EXPECT_FALSE(list->IsCommandEnabled(res::ID_KQ_GO_FORWARD));
    EXPECT_TRUE(list->IsCommandEnabled(ID_EDIT_SELECT_ALL));
    list->CopyToClipboard(false);
    // Paste is enabled by the copy just made, although the file name "D" is one that ReadClipboard
    // gives no rows for.
    EXPECT_TRUE(list->IsCommandEnabled(ID_EDIT_PASTE));

    // The veto of the derived list wins over the built-in test.
    list->m_vetoed = {ID_EDIT_COPY, ID_KQ_NEW};
    EXPECT_FALSE(list->IsCommandEnabled(ID_EDIT_COPY));
    EXPECT_FALSE(list->IsCommandEnabled(ID_KQ_NEW));
    // Cut has the same built-in condition as copy, and it stays enabled because the veto works by
    // single ids.
    EXPECT_TRUE(list->IsCommandEnabled(ID_EDIT_CUT));

    // A single-selection list greys select all and invert selection.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both commands could select several items at once, which this selection mode does not permit.
    EXPECT_FALSE(list->IsCommandEnabled(ID_EDIT_SELECT_ALL));
    EXPECT_FALSE(list->IsCommandEnabled(ID_KQ_INVERT_SELECTION));
}

TEST_F(ListCtrlTest, ThePopupMenuGreysItemsAndSendsTheChosenCommandToTheList) {
    auto list = makeList({"1", "2"});
    list->select({0});
    // Row 0 is selected, so delete would pass the built-in test; only the veto greys it.
    list->m_vetoed = {res::ID_KQ_DELETE};
    // The choice is queued first because ShowContextMenu asks for it before it returns.
    ui.chooseMenuNext(res::ID_KQ_OPEN);
    list->ShowContextMenu(QPoint(10, 10));
    ASSERT_EQ(ui.menus().size(), 1);
    const auto& items = ui.menus().first();
    ASSERT_EQ(items.size(), 20);
    EXPECT_EQ(items[0].text, QStringLiteral("新增(&N)...\tCtrl+N"));
    EXPECT_EQ(items[19].id, res::ID_KQ_VIEW_DETAILS);
    // Looking items up by id keeps the checks below free of their positions in the menu.
    QMap<fw::CommandId, bool> enabled;
    for (const auto& item : items) enabled[item.id] = item.enabled;
    EXPECT_TRUE(enabled[res::ID_KQ_OPEN]);
    EXPECT_FALSE(enabled[res::ID_KQ_DELETE]);
    // Paste is grey because SetUp emptied the clipboard, and page set-up because the list is in no
    // dialog.
    EXPECT_FALSE(enabled[res::ID_EDIT_PASTE]);
    EXPECT_FALSE(enabled[res::ID_FILE_PAGE_SETUP]);
    EXPECT_TRUE(enabled[res::ID_KQ_CALCULATOR]);
    EXPECT_EQ(list->m_calls, QStringList{"open"});

    // A greyed item does nothing.
    ui.chooseMenuNext(res::ID_KQ_DELETE);
    list->ShowContextMenu(QPoint(10, 10));
    EXPECT_EQ(list->m_calls, QStringList{"open"});

    ui.chooseMenuNext(res::ID_KQ_VIEW_LARGEICON);
    list->ShowContextMenu(QPoint(10, 10));
    // The view commands are not overridden in TestList, so this one runs the list's own code.
    EXPECT_EQ(list->GetView(), CKqListCtrl::LargeIcon);
}

TEST_F(ListCtrlTest, KeysSendOnlyEnabledCommandsExceptTheCalculator) {
    int calculators = 0;
    CKqDlg::SetCalculatorHandler([&] { ++calculators; });
    auto list = makeList({"1", "2", "3"});

    // Sends nothing, as delete needs a selection, so the first recorded call is the "new" of the
    // next line.
    list->press(Qt::Key_Delete);  // nothing selected
    list->press(Qt::Key_N, Qt::ControlModifier);
    list->select({2});
    list->press(Qt::Key_Delete);
    // The two Left presses together record a single "back".
    list->press(Qt::Key_Left);
    list->press(Qt::Key_Left, Qt::ControlModifier);
    list->press(Qt::Key_Return);
    EXPECT_EQ(list->m_calls, (QStringList{"new", "delete", "back", "open"}));

    list->press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selected(), (QList<int>{0, 1, 2}));
    // Inverting a selection of all three rows leaves none.
    list->press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(list->selected().isEmpty());

    list->select({1});
    // Ctrl+Home copies the selected rows; row 1 holds "2", which is the one line after the header.
    list->press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), QStringLiteral("复制D\n2\n"));

    list->m_vetoed = {res::ID_EDIT_SELECT_ALL, res::ID_KQ_CALCULATOR};
    // The key must be used up although its command is vetoed. Passed on, it would reach the
    // select-all of the Qt view itself.
    list->press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selected(), QList<int>{1}) << "neither the list nor the view selects all";
    // The calculator is vetoed too, yet F12 still runs it: this key does not ask whether the
    // command is enabled.
    list->press(Qt::Key_F12);
    EXPECT_EQ(calculators, 1);
}

TEST_F(ListCtrlTest, TypedLettersFindByPinyinInitialsAndF3RepeatsTheSearch) {
    auto list = makeList({});
    // The pinyin initials are BJ, ZGGS, SH and ZGYH, so "ZG" fits rows 1 and 3 and "Q" fits none.
    const QStringList names = {QStringLiteral("北京"), QStringLiteral("中国工商"),
                               QStringLiteral("上海"), QStringLiteral("中国银行")};
    for (const QString& name : names) list->AddItem({name, name});
    list->finder().m_nColumn = 0;

    // Each letter searches on from the item found last.
    list->type("z");
    EXPECT_EQ(list->selected(), QList<int>{1});
    // The text grows to "ZG" and the search starts after row 1, so it finds row 3 although row 1
    // fits as well.
    list->type("g");
    EXPECT_EQ(list->selected(), QList<int>{3});
    EXPECT_EQ(list->finder().m_strFind, "ZG");
    // From row 3 the search runs past the end and starts again at the top, where row 1 is the
    // first that fits.
    list->press(Qt::Key_F3);
    EXPECT_EQ(list->selected(), QList<int>{1}) << "the search wraps round";

    // A digit is no pinyin initial and clears the find text, so the F3 after it has nothing to
    // repeat and gives no message.
    list->press(Qt::Key_1, Qt::NoModifier, "1");
    EXPECT_TRUE(list->finder().m_strFind.isEmpty());
    list->press(Qt::Key_F3);  // no find text: nothing
    EXPECT_TRUE(ui.messages().isEmpty());

    list->type("q");
    list->press(Qt::Key_F3);
    // The letter and the F3 after it each search in vain and each give the message; the selection
    // stays on row 1.
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("没有查找到含 “Q”的项！"),
                                              QStringLiteral("没有查找到含 “Q”的项！")}));
    EXPECT_EQ(list->selected(), QList<int>{1});
}

TEST_F(ListCtrlTest, FindSearchesTheColumnUnderThePopupPoint) {
    // The column is found from a position on the screen, so the list needs a real window with a
    // finished layout.
    QWidget window;
    auto* list = new TestList(QStringLiteral("D"), &window);
    auto* layout = new QVBoxLayout(&window);
    // Without margins the list starts at the window's left edge and is wide enough to show all
    // three columns.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    window.resize(400, 200);
    list->Initialize();
    list->InsertColumns({100, 100, 100}, {"a", "b", "c"});
    list->AddItem({"1", QStringLiteral("甲"), QStringLiteral("东")});
    list->AddItem({"2", QStringLiteral("乙"), QStringLiteral("西")});
    window.show();
    QApplication::processEvents();

    int column = -1;
    // The handler stays in force after its first use and also answers the dialog opened by Ctrl+F
    // below.
    ui.onModal<CKqListFindDlg>([&](CKqListFindDlg& d) {
        column = d.m_nColumn;
        d.m_search->setEditText(QStringLiteral("西"));
        d.pressOk();
    });
    ui.chooseMenuNext(res::ID_EDIT_FIND);
    // With columns 100 wide, x = 250 lies in the third one, from 200 to 299, which has index 2.
    list->ShowContextMenu(list->viewport()->mapToGlobal(QPoint(250, 5)));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(list->selected(), QList<int>{1});
    EXPECT_FALSE(list->finder().m_bPinyin);

    // A key press forgets the popup: Ctrl+F keeps the column.
    list->finder().m_nColumn = 1;
    // If the popup point were still remembered, the dialog would open with column 2 again instead
    // of 1.
    list->press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(column, 1);
}

TEST_F(ListCtrlTest, CtrlClickTogglesTheClickedItemAndDoubleClickOpens) {
    QWidget window;
    auto* list = new TestList(QStringLiteral("D"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    window.resize(300, 200);
    list->InsertColumns({100}, {"a"});
    for (QString t : {"1", "2", "3"}) list->AddItem({t});
    window.show();
    // Lets the window finish its layout, so that the rows have the positions at which the clicks
    // are aimed.
    QApplication::processEvents();
    auto ctrlClick = [&](int row) { kqtest::CtrlClickRow(list, row); };
    list->select({0, 1});
    // Row 1 is already selected, so the click takes it out and leaves row 0 alone; the next click
    // adds row 2.
    ctrlClick(1);
    EXPECT_EQ(list->selected(), QList<int>{0});
    ctrlClick(2);
    EXPECT_EQ(list->selected(), (QList<int>{0, 2}));

    // A double click opens the item.
    const QPoint at = list->visualItemRect(list->topLevelItem(1)).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Item views in Qt receive mouse events through their viewport, so the event goes there with
    // viewport coordinates.
    QApplication::sendEvent(list->viewport(), &dbl);
    EXPECT_EQ(list->m_calls, QStringList{"open"});
}

TEST_F(ListCtrlTest, FindItemSelectItemsAndCheckBoxes) {
    auto list = makeList({"101", "103", "105"});
    EXPECT_EQ(list->FindItem("103"), 1);
    EXPECT_EQ(list->FindItem("104"), -1);
    // With the second argument true, the first item not smaller than the text is taken: "104"
    // gives "105" in row 2.
    EXPECT_EQ(list->FindItem("104", true), 2);
    EXPECT_EQ(list->FindItem("999", true), 2) << "the last item when all are smaller";
    // FindItem selects what it finds and clears nothing: row 1 comes from the first search, row 2
    // from the later ones.
    EXPECT_EQ(list->selected(), (QList<int>{1, 2})) << "other selections stay";
    EXPECT_EQ(makeList({})->FindItem("1", true), -1);

    list->clearSelection();
    // The result counts the items selected. "777" is not in the list and the second "101" adds
    // nothing, so four texts give 2.
    EXPECT_EQ(list->SelectItems({"105", "101", "777", "101"}), 2);
    EXPECT_EQ(list->selected(), (QList<int>{0, 2}));
    list->OnInvertSelection();
    EXPECT_EQ(list->selected(), QList<int>{1});

    // A row without any text is refused with -1, and the number of items stays the same.
    EXPECT_EQ(list->AddItem({}), -1);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_FALSE(list->GetCheck(0));
    // The check state is kept even before the list shows check boxes, and it appears in the item
    // once the style is added.
    list->SetCheck(0, true);
    EXPECT_TRUE(list->GetCheck(0));
    list->AddExtendedStyle(CKqListCtrl::LVS_EX_CHECKBOXES);
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_FALSE(list->GetCheck(1));
}

// A list filled from a source of 100,000 records: each item's texts come
// from its record when they are read, and the list finds, sorts, copies and
// prints them as any other; a text set on an item stays its own.
TEST_F(ListCtrlTest, ItemsOfARowSourceWriteTheirTextsWhenRead) {
    struct Voucher {
        int number = 0;
        QString maker;
    };
    // Being static, the counter can be used in the function below without a capture. It then needs
    // the reset on the next line, since it keeps its value if the test runs again in the same
    // process.
    static int written = 0;
    written = 0;
    QVector<Voucher> vouchers;
    // Odd numbers get 张三 and even ones 李四; the voucher with number n is in row n - 1.
    for (int n = 1; n <= 100000; ++n) vouchers.append({n, n % 2 ? "张三" : "李四"});
    auto list = makeList({});
    list->LoadItemIcons();
    EXPECT_EQ(list->SetRows(std::make_unique<CKqRecordRows<QVector<Voucher>>>(
                  vouchers,
                  [](const Voucher& v, int column) {
                      ++written;
                      // Numbers are filled with zeros to six digits, 54321 becoming "记-054321", so
                      // sorting by text is also sorting by number.
                      return column == 0 ? QStringLiteral("记-%1").arg(v.number, 6, 10, QChar('0'))
                                         : v.maker;
                  })),
              100000);
    EXPECT_EQ(written, 0) << "no text is written before it is read";
    ASSERT_EQ(list->topLevelItemCount(), 100000);
    EXPECT_EQ(list->topLevelItem(99999)->text(0), QStringLiteral("记-100000"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("记-000001"));
    // Row 5 holds number 6, an even one.
    EXPECT_EQ(list->CellText(5, 1), QStringLiteral("李四"));

    EXPECT_EQ(list->FindItem(QStringLiteral("记-054321")), 54320);
    // The text set here takes the place of the record's 李四 for this cell, and printing reads the
    // new text too.
    list->topLevelItem(54320)->setText(1, QStringLiteral("王五"));
    EXPECT_EQ(list->GetPrintItemText(54320, 1), QStringLiteral("王五"));
    list->select({54320, 99999});
    list->CopyToClipboard(false);
    EXPECT_EQ(clipboardText(), QStringLiteral("复制D\n记-054321\n记-100000\n"));

    list->sortItems(0, Qt::DescendingOrder);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("记-100000"));
    // The second column has to follow its record when the rows are sorted: number 100000 is even,
    // so its maker is 李四.
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("李四"));

    // Filled again, the list reads the new records only.
    list->SetRows(std::make_unique<CKqRecordRows<QVector<Voucher>>>(
        QVector<Voucher>{{7, "赵六"}}, [](const Voucher& v, int column) {
            return column == 0 ? QString::number(v.number) : v.maker;
        }));
    // The new source replaces all of the 100,000 items and is not added to them.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("赵六"));
}

// Printing and page set-up take the id and caption of the dialog holding
// the list and the list's data file.
class ListCtrlPrintTest : public kqtest::PrintTest {};

TEST_F(ListCtrlPrintTest, PrintAndPageSetUpUseTheDialogsIdAndCaption) {
    // The dialog number 4711 has to come back as the print id in the page settings.
    CKqDlg dlg(4711);
    dlg.setWindowTitle(QStringLiteral("币种"));
    // The dialog is the list's parent. It deletes the list, and the list finds the id and caption
    // through it.
    auto* list = new TestList(m_db.path(), &dlg);
    list->Initialize();
    list->InsertColumns({80, 120}, {QStringLiteral("编号"), QStringLiteral("名称")});
    list->AddItem({"1", QStringLiteral("人民币")});
    EXPECT_TRUE(list->IsCommandEnabled(res::ID_FILE_PRINT));
    EXPECT_TRUE(list->IsCommandEnabled(res::ID_FILE_PAGE_SETUP));

    int printId = 0;
    QString title;
    // The settings are copied while the page dialog is open, as the dialog object belongs to the
    // command that opened it.
    m_ui.onModal<CKqListPageDlg>([&](CKqListPageDlg& d) {
        printId = d.m_settings.m_nPrintId;
        title = d.m_settings.m_strTitle;
    });
    EXPECT_TRUE(list->SendCommand(res::ID_FILE_PAGE_SETUP));
    EXPECT_EQ(printId, 4711);
    EXPECT_EQ(title, QStringLiteral("币种"));

    // Returning true accepts the print dialog, so the single row is printed on one page.
    m_ui.onPrint([](fw::PrintChoice&) { return true; });
    EXPECT_TRUE(list->SendCommand(res::ID_FILE_PRINT));
    EXPECT_EQ(m_ui.printDialogs(), 1);
    EXPECT_EQ(pages().size(), 1);

    // Without a data file there is nothing to print.
    TestList unnamed(QString(), &dlg);
    // This list lives on the stack but has the dialog as its parent. It is declared after the
    // dialog, so it is destroyed first and leaves the parent before the parent deletes its
    // children.
    unnamed.Initialize();
    EXPECT_FALSE(unnamed.IsCommandEnabled(res::ID_FILE_PRINT));
    EXPECT_FALSE(unnamed.SendCommand(res::ID_FILE_PAGE_SETUP));
    // Calling OnPrint directly skips the test whether the command is enabled. It must still open
    // no print dialog, so the count stays at 1.
    unnamed.OnPrint();
    EXPECT_EQ(m_ui.printDialogs(), 1);
}

}  // namespace
