/*
 * Drives the data check dialog and the subject dialog it works with against a real year file,
 * using scripted answers for the modal boxes. Each test writes subjects (number, title, formula)
 * into the book, registers a callback with the interaction object and opens the dialog; the
 * callback then selects rows, presses buttons and reads the result icons while the dialog is up.
 * What the dialog stored is checked afterwards by counting rows in SysCsTab and KqVar. The
 * callback must be registered before the modal call, which returns only when the dialog has ended.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "admin/adminwindowbook.h"
#include "admin/ui/datacheckdlg.h"
#include "base/ui/kqclipboard.h"
#include "shell/ui/missingrightline.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

class DataCheckTest : public ::testing::Test {
protected:
    DataCheckTest() { Rights(book, {"0003", "0004"}); }

    // Replaces the rights of 101 rather than adding to them, so one book can go through several
    // sets in turn. The environment has to load them again afterwards, because the table is
    // changed behind its back.
    static void Rights(kqtest::AdminWindowBook& b, const QStringList& codes) {
        b.db()->execute("Delete From PWR Where OPNO='101'");
        for (const QString& code : codes)
            b.db()->execute("Insert Into PWR(OPNO,PWR) Values('101',?)", {code});
        b.app.GetEnvironment().LoadRights();
    }
    // Numbers follow the order of the formulas from 1, so the formula at index 2 becomes subject 3
    // with the title 主题3.
    void Subjects(kqtest::AdminWindowBook& b, const QStringList& formulas) {
        CDataCheck check(b.db(), 2007);
        for (int i = 0; i < formulas.size(); ++i)
            check.Save({i + 1, QString("主题%1").arg(i + 1), formulas[i]});
    }
    static QList<int> Icons(CDataCheckDlg& d) {
        QList<int> icons;
        for (int i = 0; i < d.list()->topLevelItemCount(); ++i)
            icons << d.list()->topLevelItem(i)->data(0, Qt::UserRole).toInt();
        return icons;
    }
    template <class F>
    void Run(kqtest::AdminWindowBook& b, F work) {
        // The callback captures the test's locals by reference; that works because DoModal ends
        // before this method returns.
        ui.onModal<CDataCheckDlg>(work);
        CDataCheckDlg dlg(b.app.GetEnvironment());
        dlg.DoModal();
    }

    // Declared before the book, so the scripted answers exist while the book is built and outlive
    // it when both are destroyed.
    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
};

// Icons by image index: 0 (703) not tested, 1 (702) not evaluable, 2 (700)
// holds, 3 (701) fails.
TEST_F(DataCheckTest, TheSelectedRowsAreTestedAndShowTheirResults) {
    // The formulas are told apart by value: 0.09 and 0 hold, so a small rest still counts as zero;
    // -0.1 fails; 1+* cannot be evaluated.
    Subjects(book, {"0.09", "-0.1", "1+*", "0"});
    Run(book, [&](CDataCheckDlg& d) {
        EXPECT_EQ(Icons(d), (QList<int>{0, 0, 0, 0}));
        d.list()->topLevelItem(0)->setSelected(true);
        d.list()->topLevelItem(2)->setSelected(true);
        // A result of 0 means the dialog stays open, which lets the same callback go on reading
        // icons and press again.
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_EQ(Icons(d), (QList<int>{2, 0, 1, 0}));
        EXPECT_EQ(d.list()->SelectedNumbers(), (QList<int>{1, 3}));
        // With nothing selected the press tests every row: rows 2 and 4, untouched so far, go from
        // 0 to 3 and 2.
        d.list()->clearSelection();
        d.pressOk();
        EXPECT_EQ(Icons(d), (QList<int>{2, 3, 1, 2}));
        // Index -1 leaves the box without a month. The press then gives the one message this test
        // expects.
        d.monthBox()->setCurrentIndex(-1);
        d.pressOk();
    });
    EXPECT_EQ(ui.messageTexts(), QStringList{"未选择月份！"});
}

TEST_F(DataCheckTest, TheDefaultVariablesAreWrittenOnce) {
    book.db()->execute("Delete From KqVar Where nSoft=0");
    Run(book, [](CDataCheckDlg&) {});
    const int written = book.count("Select Count(*) From KqVar Where nSoft=0");
    EXPECT_GT(written, 0);
    // One default is taken out while the others stay. The second opening must not bring it back,
    // hence written - 1: the defaults are filled in for an empty set, not row by row.
    book.db()->execute("Delete From KqVar Where nSoft=0 And nNo=0 And sVar='#y'");
    Run(book, [](CDataCheckDlg&) {});
    EXPECT_EQ(book.count("Select Count(*) From KqVar Where nSoft=0"), written - 1);
}

TEST_F(DataCheckTest, RightsSplitRunningFromEditing) {
    const struct {
        QStringList rights;
        bool run, edit;
    } cases[] = {{{"0003"}, true, false}, {{"0004"}, false, true}, {{"0003", "0004"}, true, true}};
    Subjects(book, {"0"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights.join(",").toStdString());
        Rights(book, c.rights);
        Run(book, [&](CDataCheckDlg& d) {
            d.list()->topLevelItem(0)->setSelected(true);
            EXPECT_EQ(d.list()->IsCommandAllowed(res::ID_KQ_OPEN), c.run);
            for (fw::CommandId id : {res::ID_KQ_NEW, res::ID_KQ_MODIFY, res::ID_KQ_DELETE})
                EXPECT_EQ(d.list()->IsCommandAllowed(id), c.edit);
            // Cut is refused and paste allowed in all three cases, so neither depends on which of
            // the two rights is held.
            EXPECT_FALSE(d.list()->IsCommandAllowed(res::ID_EDIT_CUT));
            EXPECT_TRUE(d.list()->IsCommandAllowed(res::ID_EDIT_PASTE));
            // Without the right to change the subjects a line says so.
            const QLabel* line = MissingRightLine(&d);
            EXPECT_EQ(line != nullptr, !c.edit);
            if (line) {
                EXPECT_TRUE(
                    line->text().startsWith("您无“数据关系主题操纵”权，这里只能查看，不能改动。"))
                    << line->text().toStdString();
            }
        });
    }
}

TEST_F(DataCheckTest, SubjectsCopiedIntoAnotherYearFileTakeItsNextNumbers) {
    Subjects(book, {"1-1", "2-2", "3-3"});
    Run(book, [&](CDataCheckDlg& d) {
        // Rows 1 and 3 are copied with a gap between them, to show that the source numbers do not
        // travel with the text.
        d.list()->topLevelItem(0)->setSelected(true);
        d.list()->topLevelItem(2)->setSelected(true);
        d.list()->OnEditCopy();
    });
    kqtest::AdminWindowBook other(2008);
    Rights(other, {"0003"});
    Subjects(other, {"5", "6"});
    // Subject 2 becomes 7, so the highest number is 7 and the pasted subjects take 8 and 9; the
    // gap from 2 to 6 is not filled.
    other.db()->execute("Update SysCsTab Set CsN=7 Where Cs=9005 And CsN=2");
    ui.onModal<CDataCheckDlg>([&](CDataCheckDlg& d) {
        d.list()->OnEditPaste();
        EXPECT_EQ(d.list()->SelectedNumbers(), (QList<int>{8, 9}));
    });
    CDataCheckDlg dlg(other.app.GetEnvironment());
    dlg.DoModal();
    EXPECT_EQ(other.count("Select Count(*) From SysCsTab Where Cs=9005 And CsN=8 And "
                          "CsNa='主题1' And CsVal='1-1'"),
              1);
    EXPECT_EQ(other.count("Select Count(*) From SysCsTab Where Cs=9005 And CsN=9 And "
                          "CsNa='主题3' And CsVal='3-3'"),
              1);
}

TEST_F(DataCheckTest, PastedTextMustParseAndPassTheTypedChecks) {
    const struct {
        // Lines alternate between title and formula, ended by LF or CRLF, with the last line end
        // optional. An odd count of lines refuses the whole text, so 甲, 1-1, 乙 yields no subject
        // at all. A title may have 100 characters but not 101.
        QString text;
        int taken;  // -1: refused
    } cases[] = {
        {"甲\n1-1\n乙\n2-2\n", 2},
        {"甲\r\n1-1\r\n", 1},
        {"甲\n1-1", 1},
        {"甲", -1},
        {"甲\n1-1\n乙", -1},
        {"甲'\n1-1\n", -1},
        {"甲\n[1]\n", -1},
        {QString(101, QChar(u'长')) + "\n1\n", -1},
        {QString(100, QChar(u'长')) + "\n1\n", 1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QList<CCheckSubject> subjects;
        const QString refusal = CDataCheck::ParsePaste(c.text, subjects);
        EXPECT_EQ(refusal.isEmpty(), c.taken >= 0) << refusal.toStdString();
        // A refusal must leave the list empty: -1 becomes an expected size of 0.
        EXPECT_EQ(subjects.size(), std::max(c.taken, 0));
    }
}

TEST_F(DataCheckTest, TheSubjectDialogRefusesANumberInUse) {
    Subjects(book, {"1", "2"});
    CDataCheck check(book.db(), 2007);
    ui.onModal<CDataCheckSubjectDlg>([&](CDataCheckSubjectDlg& d) {
        EXPECT_EQ(d.windowTitle(), "修改数据关系检测主题");
        EXPECT_EQ(d.formulaEdit()->text(), "1");
        d.numberEdit()->setText("2");
        // Subject 2 exists, so the dialog stays open with the entries and can be given another
        // number.
        EXPECT_EQ(d.pressOk(), 0);
        d.numberEdit()->setText("5");
        d.formulaEdit()->setText("5-5");
        d.pressOk();
    });
    CDataCheckSubjectDlg dlg(check, false, 1);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(ui.messageTexts(), QStringList{"此序号的主题已存在！"});
    // Changing 1 to 5 moves the subject: two rows remain, and number 1 is free.
    EXPECT_EQ(book.count("Select Count(*) From SysCsTab Where Cs=9005"), 2);
    EXPECT_EQ(book.count("Select Count(*) From SysCsTab Where Cs=9005 And CsN=5 And "
                         "CsVal='5-5'"),
              1);
    // Number 1 was given up above, so opening it again ends with a message and IDCANCEL.
    CDataCheckSubjectDlg gone(check, false, 1);
    EXPECT_EQ(gone.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(ui.messageTexts().last(), "无此主题！");
}

}  // namespace
