// The list view: its reduced popup, the enabling of its commands on a small
// list, find next, Ctrl-clicks, view styles and the commands that reach the
// derived view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "base/ui/kqclipboard.h"
#include "platform/ui/clipboard.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqlistview.h"
#include "ui/list_fixture.h"

namespace {

// A view over a few rows that records what its commands did; with a name
// it has a data file and a print title, and it routes cut and copy.
class TestView : public CKqListView {
public:
    // The name defaults to empty, which the enabling test uses as a list without a data file.
    explicit TestView(QStringList rows, QString name = QString())
        : m_rows(std::move(rows)), m_name(std::move(name)) {}

    void FillItems() override {
        // Each row fills two columns: "101" becomes "101" and "名101". The copy test depends on
        // this, since its expected text holds the first column alone.
        for (const QString& row : std::as_const(m_rows)) AddItem({row, QStringLiteral("名") + row});
    }
    QString GetListName() override { return m_name; }
    // Both out pointers may be null. The answer is true even for a view without a name, so the
    // disabled print command in the enabling test comes from the empty list name and not from a
    // refused title.
    bool GetPrintTitle(int* printId, QString* title) override {
        if (printId) *printId = 7;
        if (title) *title = QStringLiteral("清单");
        return true;
    }
    void OnNewItem() override { m_calls << QStringLiteral("new"); }
    void OnModifyItem() override { m_calls << QStringLiteral("modify"); }
    void OnDeleteItem() override { m_calls << QStringLiteral("delete"); }

    const fw::CommandTable* commandTable() const override {
        // The static table is built on the first call and shared by later ones, so the returned
        // pointer stays valid. It chains to the base view's table and adds copy; a command that
        // neither table holds goes unanswered here, as the Ctrl+X step below expects.
        static const auto table = fw::CommandTableOf<TestView>(CKqListView::commandTable())
                                      .on(res::ID_EDIT_COPY, &TestView::OnEditCopy);
        return &table;
    }

    bool enabled(fw::CommandId id) { return fw::queryCommand(*this, id).enabled(); }
    void select(const QList<int>& rows) {
        // Clearing first makes the given rows the whole selection. The rows must already exist, so
        // call this after OnInitialUpdate: topLevelItem() gives null for a row out of range.
        list()->clearSelection();
        for (int row : rows) list()->topLevelItem(row)->setSelected(true);
    }
    QList<int> selected() const {
        QList<int> rows;
        list()->GetSelectedItems(rows);
        return rows;
    }
    // The event goes to the list and not to the view, so a recorded call shows that the key found
    // its way from the list to the view's command. sendEvent delivers at once and needs no focus.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(list(), &event);
    }

    QStringList m_rows;
    QString m_name;
    QStringList m_calls;
};

TEST(ListView, PopupOffersTheReducedMenuEnabledByTheSelection) {
    kqtest::ScriptedInteraction ui;
    TestView view({"101", "102", "103"}, QStringLiteral("/data/2008.zwd"));
    view.OnInitialUpdate();
    EXPECT_EQ(view.list()->headerItem()->text(2), QStringLiteral("地址"));
    view.select({1});
    view.list()->ShowContextMenu(QPoint(10, 10));
    ASSERT_EQ(ui.menus().size(), 1);
    QStringList items;
    // The part of the text after a tab is cut off, and a disabled item gets a trailing "-". So
    // "粘贴(&P)-" below means that paste is shown but disabled.
    for (const auto& item : ui.menus().first())
        items << item.text.section(u'\t', 0, 0) + (item.enabled ? "" : "-");
    EXPECT_EQ(items, QStringList({"新增(&N)...", "打开(&O)...", "修改(&S)...", "删除(&R)",
                                  "剪切(&T)", "复制(&C)", "粘贴(&P)-", "全选(&A)", "反向选择(&F)",
                                  "查找(&F)", "打印机设置 ...", "大图标(&G)", "小图标(&M)",
                                  "列表(&L)", "详细资料(&D)"}));
}

TEST(ListView, EnablingOnEmptyAndFilledListsWithAndWithoutADataFile) {
    using namespace res;
    // The order matters: character i of a case's states belongs to ids[i]. "11110000" thus enables
    // select all, invert, find and find next, and disables open, delete, print and page set-up.
    const fw::CommandId ids[] = {
        ID_EDIT_SELECT_ALL, ID_KQ_INVERT_SELECTION, ID_EDIT_FIND,  ID_EDIT_REPEAT,
        ID_KQ_OPEN,         ID_KQ_DELETE,           ID_FILE_PRINT, ID_FILE_PAGE_SETUP};
    struct Case {
        QStringList rows;
        QString name;
        bool selectFirst;
        const char* states;  // one '1' per enabled id above
    };
    // The first case shows that printing and page set-up need the name but no rows. The second has
    // rows but neither a name nor a selection; the third has all three and enables everything.
    const Case cases[] = {
        {{}, QStringLiteral("/data/2008.zwd"), false, "00000011"},
        {{"101", "102"}, QString(), false, "11110000"},
        {{"101", "102"}, QStringLiteral("/data/2008.zwd"), true, "11111111"},
    };
    for (const Case& c : cases) {
        TestView view(c.rows, c.name);
        view.OnInitialUpdate();
        // Every case gets a search text, so the disabled find next of the first case is due to its
        // empty list.
        view.list()->finder().m_strFind = QStringLiteral("1");
        if (c.selectFirst) view.select({0});
        QString states;
        for (fw::CommandId id : ids) states += view.enabled(id) ? u'1' : u'0';
        EXPECT_EQ(states, QString::fromLatin1(c.states)) << c.rows.size() << qPrintable(c.name);
    }
}

// With A1, B2, A3 the first search passes B2 and finds row 2, the second wraps round to row 0, and
// the third passes B2 again to row 2.
TEST(ListView, FindNextWrapsAndTriesEveryRowOnce) {
    kqtest::ScriptedInteraction ui;
    TestView view({"A1", "B2", "A3"});
    view.OnInitialUpdate();
    view.list()->finder().m_strFind = QStringLiteral("A");
    QList<int> found;
    for (int i = 0; i < 3; ++i) {
        fw::routeCommand(view, res::ID_EDIT_REPEAT);
        found << view.GetFirstSelectedItem();
    }
    // The search starts after the last found row (the first at the start).
    EXPECT_EQ(found, (QList<int>{2, 0, 2}));
    // A search without a match reports once and leaves the last found row selected.
    view.list()->finder().m_strFind = QStringLiteral("Z");
    fw::routeCommand(view, res::ID_EDIT_REPEAT);
    EXPECT_EQ(view.selected(), QList<int>{2});
    EXPECT_EQ(ui.messageTexts(), QStringList({QStringLiteral("没有查找到含 “Z”的项！")}));
}

TEST(ListView, CommandsKeysAndClicksReachTheView) {
    kqtest::ScriptedInteraction ui;
    QWidget window;
    // The window becomes the parent and deletes the view, so the test must not delete it.
    auto* view = new TestView({"101", "102", "103"}, QStringLiteral("/data/2008.zwd"));
    view->setParent(&window);
    window.resize(400, 300);
    view->resize(400, 300);
    view->OnInitialUpdate();
    // The click helper takes its position from the row's rectangle on screen, so the list has to
    // be shown and laid out before the first click.
    window.show();
    QApplication::processEvents();

    // Ctrl-clicking a selected row deselects it.
    CKqListViewList* list = view->list();
    auto ctrlClick = [&](int row) { kqtest::CtrlClickRow(list, row); };
    view->select({0, 1});
    ctrlClick(1);
    EXPECT_EQ(view->selected(), QList<int>{0});

    // Enter opens (the base view's open is modify); the list commands run.
    view->key(Qt::Key_Return);
    // Row 0 is still selected from the click above, so modify and delete have a row to work on.
    // New goes through command routing while the other two start as keys, and m_calls keeps their
    // order.
    fw::routeCommand(*view, res::ID_KQ_NEW);
    view->key(Qt::Key_Delete);
    EXPECT_EQ(view->m_calls, QStringList({"modify", "new", "delete"}));

    // Copy reaches the view that routes it; cut has no entry in the view.
    fw::clipboard::clear();
    view->key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(fw::clipboard::hasFormat(512));
    view->key(Qt::Key_C, Qt::ControlModifier);
    QString text;
    // The copied text is "复制" with the list name, then a line for the selected row 0.
    ASSERT_TRUE(fw::clipboard::text(512, text));
    EXPECT_EQ(text, QStringLiteral("复制/data/2008.zwd\n101\n"));

    // Invert, select all and the view styles.
    fw::routeCommand(*view, res::ID_KQ_INVERT_SELECTION);
    EXPECT_EQ(view->selected(), (QList<int>{1, 2}));
    fw::routeCommand(*view, res::ID_EDIT_SELECT_ALL);
    EXPECT_EQ(view->selected(), (QList<int>{0, 1, 2}));
    fw::routeCommand(*view, res::ID_KQ_VIEW_LARGEICON);
    EXPECT_EQ(list->GetView(), CKqListCtrl::LargeIcon);
    fw::routeCommand(*view, res::ID_KQ_VIEW_DETAILS);
    EXPECT_EQ(list->GetView(), CKqListCtrl::Details);
}

}  // namespace
