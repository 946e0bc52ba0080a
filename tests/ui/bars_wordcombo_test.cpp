// Phrases remembered by a combo box in the parameter rows of group 9007.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>

#include "base/kqparam.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "ui/kqwordcombo.h"

namespace {

// Checks a combo box whose list of phrases is kept in a parameter table. Before each test a new
// database gets four rows, and the shared combo loads the two stored under 1 and 9771. The tests
// type into the line edit, then save or delete directly or through the context menu. They compare
// the combo's own list with what a second combo reads back from the same database, so a change
// made only in memory would show.
class KqWordComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("year.zwd"));
        CreateTable(&db, CKqParam::Table());
        put(1, "9771", "办公楼");
        put(1, "9771", "O'Neil's 车间");
        // This row shares the first number but not the code, and the next shares the code but not
        // the first number. Either would appear in the list if loading ignored half of the key.
        put(1, "9773", "其他字段");
        put(2, "9771", "其他卡片");
        combo.LoadWords(1, 9771, &db);
    }
    void put(int csn, const QString& csna, const QString& value) {
        CKqParam row;
        row.Set(CKqWordCombo::kGroup, csn, csna, value);
        CKqParam(&db).Insert(row);
    }
    QStringList items() const {
        QStringList list;
        for (int i = 0; i < combo.count(); ++i) list << combo.itemText(i);
        return list;
    }
    // Loads into a separate combo, so the answer comes from the table and not from the state of
    // the combo under test. Sorting frees the tests from the order of the rows.
    QStringList stored() {
        CKqWordCombo other;
        other.LoadWords(1, 9771, &db);
        QStringList list;
        for (int i = 0; i < other.count(); ++i) list << other.itemText(i);
        list.sort();
        return list;
    }
    void type(const QString& text) { combo.lineEdit()->setText(text); }

    kqtest::TempDir dir;
    fw::Database db;
    CKqWordCombo combo;
};

TEST_F(KqWordComboTest, LoadsOnlyThePhrasesOfItsField) {
    QStringList loaded = items();
    loaded.sort();
    EXPECT_EQ(loaded, QStringList({"O'Neil's 车间", "办公楼"}));
}

TEST_F(KqWordComboTest, SavesNewPhrasesButNotTheBeginningOfAListedOne) {
    type("办公");  // the beginning of 办公楼
    combo.OnSaveWord();
    EXPECT_EQ(items().size(), 2);

    type("仓库 'A'");
    combo.OnSaveWord();
    EXPECT_EQ(combo.currentText(), "仓库 'A'");
    // The two loaded phrases hold indexes 0 and 1, so the new one was appended and is now the
    // current item.
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(stored(), QStringList({"O'Neil's 车间", "仓库 'A'", "办公楼"}));
}

TEST_F(KqWordComboTest, DeletesTheTypedPhraseWhateverItsCaseAndQuotes) {
    type("o'neil's 车间");
    combo.OnDeleteWord();
    EXPECT_EQ(items(), QStringList({"办公楼"}));
    EXPECT_EQ(stored(), QStringList({"办公楼"}));

    type("不在列表");
    combo.OnDeleteWord();
    type("办公");  // a beginning is not the phrase
    combo.OnDeleteWord();
    EXPECT_EQ(items(), QStringList({"办公楼"}));
    EXPECT_EQ(stored(), QStringList({"办公楼"}));
    // The other fields keep theirs.
    CKqWordCombo other;
    other.LoadWords(1, 9773, &db);
    EXPECT_EQ(other.count(), 1);
}

// A phrase that looks like SQL or like a placeholder is kept as typed.
TEST_F(KqWordComboTest, TheContextMenuSavesAndDeletes) {
    const QString phrase = "新词 %1 '%2' ?";
    kqtest::ScriptedInteraction ui;
    type(phrase);
    ui.chooseMenuNext(CKqWordCombo::kSaveWord);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&combo, &event);
    ASSERT_EQ(ui.menus().size(), 1);
    EXPECT_EQ(ui.menus()[0].size(), 2);
    EXPECT_EQ(ui.menus()[0][0].text, "保存词语");
    EXPECT_EQ(ui.menus()[0][1].text, "删除词条");
    EXPECT_TRUE(stored().contains(phrase));

    // Nothing is typed again: the saved phrase is still the current text, and that is what the
    // second menu choice deletes.
    ui.chooseMenuNext(CKqWordCombo::kDeleteWord);
    QApplication::sendEvent(&combo, &event);
    EXPECT_EQ(stored(), QStringList({"O'Neil's 车间", "办公楼"}));
}

}  // namespace
