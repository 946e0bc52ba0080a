// The find-in-list dialog with its history per window, and find, find next
// and type-ahead over a list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "platform/sys/registry.h"
#include "support/scriptedinteraction.h"
#include "ui/kqlistfinddlg.h"

namespace {

// Tests searching in a list at three levels: the dialog that asks for a text, the history it keeps
// in the registry for each window title, and the finder that walks the rows. The history is read
// back both through the dialog's combo and directly as registry values. A fake list records which
// row the finder selected and how often, so searches need no real list widget. The registry
// outlives a test, so the fixture clears the histories before and after each one.
QStringList storedHistory(const QString& name) {
    fw::RegKey key;
    // A nonzero result means that the key could not be opened, which is read here as no history.
    if (fw::reg::openKey(fw::HKEY_CURRENT_USER, CKqListFindDlg::HistoryKey(name), key)) return {};
    QStringList names;
    fw::reg::valueNames(key, names);
    QStringList texts;
    for (const QString& valueName : names) {
        QString text;
        fw::reg::queryString(key, valueName, text);
        // Name and text are joined, as in "1=美元", so one comparison covers the numbering and the
        // order as well.
        texts << valueName + QLatin1Char('=') + text;
    }
    return texts;
}

class ListFindTest : public ::testing::Test {
protected:
    void SetUp() override { clearHistories(); }
    void TearDown() override { clearHistories(); }
    static void clearHistories() {
        // Deletes the key above all the histories, so tests need not list the window names they
        // used.
        fw::reg::deleteKey(fw::HKEY_CURRENT_USER, QStringLiteral("Software\\RaDevaz\\KqListCtrl"));
    }

    // Runs the find dialog of a list inside the window and types the text.
    int search(QWidget* window, const QString& text, QStringList* offered = nullptr) {
        CKqListFindDlg dlg(2, window);
        ui.onModal<CKqListFindDlg>([&](CKqListFindDlg& d) {
            if (offered) {
                // The offered texts are collected before anything is typed, so they show the
                // history as it was when the dialog opened.
                offered->clear();
                for (int i = 0; i < d.m_search->count(); ++i) *offered << d.m_search->itemText(i);
            }
            d.m_search->setEditText(text);
            d.pressOk();
        });
        return dlg.DoModal();
    }

    kqtest::ScriptedInteraction ui;
};

TEST_F(ListFindTest, EachWindowKeepsItsOwnHistoryAndATextIsStoredOnce) {
    QWidget a, b, untitled;
    a.setWindowTitle(QStringLiteral("币种"));
    b.setWindowTitle(QStringLiteral("操作员"));
    // This widget has no title of its own. Its search must land in the history of the window
    // around it, together with those started from the window itself.
    QWidget listInA(&a);  // the list itself may be the parent

    EXPECT_EQ(search(&listInA, QStringLiteral("美元")), fw::IDOK);
    EXPECT_EQ(search(&a, QStringLiteral("港币")), fw::IDOK);
    EXPECT_EQ(search(&a, QStringLiteral("美元")), fw::IDOK);  // already there
    // The trailing space makes this a different text: duplicates are recognised by exact
    // comparison, without trimming.
    EXPECT_EQ(search(&a, QStringLiteral("美元 ")), fw::IDOK);
    EXPECT_EQ(search(&b, QStringLiteral("101")), fw::IDOK);
    EXPECT_EQ(search(&untitled, QStringLiteral("x")), fw::IDOK);
    // A window without a title and no window at all share one history under a fixed name, as the
    // two entries x and y below show.
    EXPECT_EQ(search(nullptr, QStringLiteral("y")), fw::IDOK);

    EXPECT_EQ(storedHistory(QStringLiteral("币种")),
              (QStringList{QStringLiteral("1=美元"), QStringLiteral("2=港币"),
                           QStringLiteral("3=美元 ")}));
    EXPECT_EQ(storedHistory(QStringLiteral("操作员")), QStringList{QStringLiteral("1=101")});
    EXPECT_EQ(storedHistory(QStringLiteral("Korvane列表框")),
              (QStringList{QStringLiteral("1=x"), QStringLiteral("2=y")}));

    QStringList offered;
    // Searching again for a stored text neither moves it to the front nor adds it a second time;
    // the order stays that of first use.
    search(&listInA, QStringLiteral("港币"), &offered);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("美元"), QStringLiteral("港币"),
                                    QStringLiteral("美元 ")}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ListFindTest, TheDialogShowsTheColumnAndAnEmptyTextAndRefusesAnEmptySearch) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("科目"));
    CKqListFindDlg::AddToHistory(QStringLiteral("科目"), QStringLiteral("现金"));
    CKqListFindDlg dlg(2, &window);
    ui.onModal<CKqListFindDlg>([](CKqListFindDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("在列表框中查找"));
        // The column passed in counts from 0 and the note counts from 1, so column 2 is shown as
        // 3.
        EXPECT_EQ(d.m_note->text(), QStringLiteral("注：在第 3 栏中查找"));
        EXPECT_EQ(d.GetHistoryName(), QStringLiteral("科目"));
        EXPECT_EQ(d.m_search->count(), 1);
        EXPECT_TRUE(d.m_search->currentText().isEmpty());
        // The empty search is refused silently; the test ends by checking that no message
        // appeared.
        EXPECT_EQ(d.pressOk(), 0);  // nothing typed: stays open
        d.m_search->setCurrentIndex(0);
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.m_strFind, QStringLiteral("现金"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(storedHistory(QStringLiteral("科目")), QStringList{QStringLiteral("1=现金")});
}

TEST_F(ListFindTest, TheHistoryStopsGrowingAtFiftyTexts) {
    const QString name = QStringLiteral("凭证");
    // The texts are 7, 14 and so on up to 364. The first fifty fill the history, ending with 50 *
    // 7 = 350, and the last two are dropped instead of pushing out older ones.
    for (int i = 1; i <= 52; ++i) CKqListFindDlg::AddToHistory(name, QString::number(i * 7));
    const QStringList history = CKqListFindDlg::ReadHistory(name);
    ASSERT_EQ(history.size(), 50);
    EXPECT_EQ(history.first(), QStringLiteral("7"));
    EXPECT_EQ(history.last(), QStringLiteral("350"));
    // Index 9 holds the tenth entry, 10 * 7 = 70. Sorted as plain text the name "10" would come
    // right after "1".
    EXPECT_EQ(storedHistory(name).at(9), QStringLiteral("10=70"));  // "10" after "9"
}

// A list of rows of cell texts with one selection.
class FakeList : public CKqListFindTarget {
public:
    explicit FakeList(QList<QStringList> rows) : m_rows(std::move(rows)) {}
    int RowCount() const override { return int(m_rows.size()); }
    // A column beyond the row's cells gives an empty text, while the row itself must exist.
    QString CellText(int row, int column) const override { return m_rows[row].value(column); }
    int FirstSelectedRow() const override { return selected; }
    void SelectFoundRow(int row) override {
        selected = row;
        // Counting the calls shows a search that selects the same row again, which the selected
        // index alone cannot.
        ++selections;
    }
    // -1 stands for no selection, and a search then begins at the first row.
    int selected = -1;
    int selections = 0;

private:
    QList<QStringList> m_rows;
};

FakeList accounts() {
    return FakeList({{"1001", "现金"},
                     {"1002", "银行存款"},
                     {"1131", "应收账款"},
                     {"2121", "应付账款"},
                     {"5101", "主营业务收入"}});
}

TEST_F(ListFindTest, FindAsksForTheTextAndSearchesAfterTheSelectedRowWrappingRound) {
    FakeList list = accounts();
    list.selected = 2;
    CKqListFinder finder;
    QWidget window;
    window.setWindowTitle(QStringLiteral("会计科目"));
    int column = -1;
    ui.onModal<CKqListFindDlg>([&](CKqListFindDlg& d) {
        column = d.m_nColumn;
        d.m_search->setEditText(QStringLiteral("账款"));
        d.pressOk();
    });
    finder.Find(list, &window);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(list.selected, 3);  // after the selected row, not the selected one
    // From row 3 the search passes rows 4, 0 and 1, none of which contains the text, and stops at
    // row 2.
    EXPECT_TRUE(finder.FindNext(list));
    EXPECT_EQ(list.selected, 2);  // wrapped round
    EXPECT_TRUE(finder.FindNext(list));
    EXPECT_EQ(list.selected, 3);

    // Column 0, the current row found last.
    finder.m_nColumn = 0;
    finder.m_strFind = QStringLiteral("2121");
    // Row 3 holds the only match and is already selected. The search goes once round the whole
    // list and tries the starting row last, so it still succeeds.
    EXPECT_TRUE(finder.FindNext(list));
    EXPECT_EQ(list.selected, 3);
    EXPECT_TRUE(ui.messages().isEmpty());

    // A cancelled dialog searches nothing.
    const int selections = list.selections;
    ui.onModal<CKqListFindDlg>([](CKqListFindDlg& d) { d.pressCancel(); });
    finder.Find(list, &window);
    EXPECT_EQ(list.selections, selections);
    // Cancelling also clears the text left from the earlier search, so a following FindNext has
    // nothing to look for.
    EXPECT_TRUE(finder.m_strFind.isEmpty());
}

TEST_F(ListFindTest, NoMatchSaysSoEveryTimeAndEmptyTextOrListDoesNothing) {
    FakeList list = accounts();
    list.selected = 1;
    CKqListFinder finder;
    finder.m_bPinyin = false;
    finder.m_strFind = QStringLiteral("固定资产");
    EXPECT_FALSE(finder.FindNext(list));
    // The message is not limited to the first failure: a repeated search without a match reports
    // it again and leaves the selection alone.
    EXPECT_FALSE(finder.FindNext(list));
    EXPECT_EQ(list.selected, 1);
    const QString message = QStringLiteral("没有查找到含 “固定资产”的项！");
    EXPECT_EQ(ui.messageTexts(), (QStringList{message, message}));

    finder.m_strFind.clear();
    // CanFindNext and FindNext agree on the two cases with nothing to do, an empty text and an
    // empty list. Neither adds a message, so the count below stays at the two from before.
    EXPECT_FALSE(finder.CanFindNext(list));
    EXPECT_FALSE(finder.FindNext(list));
    FakeList empty({});
    finder.m_strFind = QStringLiteral("a");
    EXPECT_FALSE(finder.CanFindNext(empty));
    EXPECT_FALSE(finder.FindNext(empty));
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(list.selections, 0);
}

TEST_F(ListFindTest, TypedLettersFindRowsByTheirPinyinInitials) {
    FakeList list = accounts();
    CKqListFinder finder;  // pinyin matching is on at first
    // Rows 1, 2 and 3 all have initials beginning with Y; with nothing selected the first of them
    // is taken.
    finder.TypeAhead(list, u'y');
    EXPECT_EQ(list.selected, 1);  // 银行存款
    // The letters add up to YF and are kept in upper case. Row 2 has the initials YSZK and no
    // longer fits, so the selection moves to row 3.
    finder.TypeAhead(list, u'f');
    EXPECT_EQ(finder.m_strFind, QStringLiteral("YF"));
    EXPECT_EQ(list.selected, 3);   // 应付账款 YFZK
    finder.TypeAhead(list, u'1');  // anything else forgets the letters
    EXPECT_TRUE(finder.m_strFind.isEmpty());
    // The digit before this cleared the letters, so Z stands alone here and does not extend YF.
    finder.TypeAhead(list, u'Z');
    EXPECT_EQ(list.selected, 4);  // 主营业务收入 ZYYWSR, the next after row 3
    EXPECT_TRUE(ui.messages().isEmpty());

    // After a find the typed letters start afresh with pinyin matching.
    ui.onModal<CKqListFindDlg>([](CKqListFindDlg& d) {
        d.m_search->setEditText(QStringLiteral("现金"));
        d.pressOk();
    });
    finder.Find(list, nullptr);
    EXPECT_EQ(list.selected, 0);
    // A find through the dialog compares the text itself, so it switches pinyin matching off; the
    // next typed letter switches it on again and replaces the searched text.
    EXPECT_FALSE(finder.m_bPinyin);
    finder.TypeAhead(list, u'j');
    EXPECT_TRUE(finder.m_bPinyin);
    EXPECT_EQ(finder.m_strFind, QStringLiteral("J"));
    // J is the second of the initials XJ, so the letters may match anywhere in them and not only
    // at the beginning.
    EXPECT_EQ(list.selected, 0);  // 现金 XJ, found again after wrapping round
}

}  // namespace
