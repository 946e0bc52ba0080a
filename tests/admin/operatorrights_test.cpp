/*
 * Works the operator rights dialog, number 810, and the operator dialog opened from it, and checks
 * what reaches the tables OPR and PWR and the log. Each test registers callbacks for the dialogs,
 * then opens 810 on a book whose modules supply the tabs. Inside the callback, operators are
 * selected, rights ticked and commands sent; a command that opens the operator dialog runs that
 * dialog's callback before it returns. Rights are written at once, so counts can be taken while
 * 810 is still open.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "admin/ui/operatorrightsdlg.h"
#include "adminwindowbook.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

class OperatorRightsTest : public ::testing::Test {
protected:
    // Runs dialog 810 on the book; the callback works in it.
    template <class F>
    void Run(F work) {
        // Both lists are filled by the application, so the dialog is given the same rights the
        // program itself knows and not a set made up for the test.
        QStringList codes, names;
        book.app.GetRightList(codes, names);
        ui.onModal<COperatorRightsDlg>(work);
        COperatorRightsDlg dlg(book.db(), codes, names, book.app.GetModules());
        dlg.DoModal();
    }
    // The code must be in the list: the row is looked up by operator number and passed on without
    // a check.
    static void SelectOperator(COperatorRightsDlg& d, const QString& code) {
        d.operatorList()->SelectRow(FindOperatorNo(code, d.operatorList()->operators()));
    }
    // Ticked rows end in + and the others in -, so names, order and ticks are compared in one go.
    static QStringList Shown(const CRightListCtrl* list) {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + (list->GetCheck(i) ? "+" : "-");
        return rows;
    }
    // Asks the table and not the list, which shows whether a tick was really written.
    qint32 Rights(const QString& op) {
        return book.count("Select Count(*) From PWR Where OPNO=?", {op});
    }

    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
};

TEST_F(OperatorRightsTest, TheAdministratorSeesHisOneRightTickedOnEveryTabAndCannotClearIt) {
    Run([&](COperatorRightsDlg& d) {
        EXPECT_EQ(d.caption()->text(), "101 管理员的操作权限：");
        ASSERT_EQ(d.tabs()->count(), 2);  // shared rights, the ledger
        EXPECT_EQ(d.tabs()->tabText(0), "共享权限");
        for (int tab = 0; tab < d.tabs()->count(); ++tab) {
            d.tabs()->setCurrentIndex(tab);
            EXPECT_EQ(Shown(d.rightList()), QStringList({"系统管理+"})) << tab;
            // Set directly, as a click would do it. The next line finds the box ticked again, so
            // the list has put it back at once.
            d.rightList()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            EXPECT_TRUE(d.rightList()->GetCheck(0));
        }
    });
    // Neither tab's attempt may have removed the row or left a note in the log.
    EXPECT_EQ(Rights("101"), 1);
    EXPECT_TRUE(book.logNotes(10).isEmpty());
}

// Another operator sees his own group on each tab, never "0001"; a tick
// writes at once, and 收授操作权 toggles every selected row.
TEST_F(OperatorRightsTest, TicksGrantAndTheToggleCommandFlipsEverySelectedRight) {
    book.db()->execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('104','出纳','')");
    Run([&](COperatorRightsDlg& d) {
        // Selecting the operator is what turns the right list and its caption over to him.
        SelectOperator(d, "104");
        EXPECT_EQ(d.caption()->text(), "“104出纳”的操作权限：");
        CRightListCtrl* list = d.rightList();
        // 104 has just been inserted without a row in PWR, so everything shown for him ends in -.
        const QStringList shared = Shown(list);
        EXPECT_EQ(shared.first(), "数据备份-");
        EXPECT_FALSE(shared.contains("系统管理-"));
        EXPECT_TRUE(shared.contains("外币账户设置-"));
        d.tabs()->setCurrentIndex(1);
        // Rows 0, 1 and 2 are used below, so there must be at least three.
        ASSERT_GT(list->topLevelItemCount(), 2);
        for (const CRightRow& row : list->rows()) EXPECT_TRUE(row.code.startsWith("01"));

        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(Rights("104"), 1);
        // The toggle works on the selection, so it is emptied first to leave row 0 out.
        list->clearSelection();
        list->topLevelItem(1)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        // Two rights are added to the one ticked by hand, making 3; the second toggle takes the
        // same two away again and row 0 keeps its tick.
        EXPECT_TRUE(list->SendCommand(res::ID_KQ_TOGGLE_RIGHTS));
        EXPECT_EQ(Rights("104"), 3);
        EXPECT_TRUE(list->SendCommand(res::ID_KQ_TOGGLE_RIGHTS));
        EXPECT_EQ(Rights("104"), 1);
        EXPECT_EQ(Shown(list).mid(0, 3),
                  QStringList({list->rows()[0].name + "+", list->rows()[1].name + "-",
                               list->rows()[2].name + "-"}));
    });
    const QStringList notes = book.logNotes(10);
    // One note per right: one for the tick, two for granting and two for withdrawing.
    ASSERT_EQ(notes.size(), 5);
    EXPECT_TRUE(notes[0].startsWith("为操作员(104)授权："));
    EXPECT_TRUE(notes[4].startsWith("取消操作员(104)的操作权："));
}

TEST_F(OperatorRightsTest, AddingProposesTheNextFreeNumberUntilCancelled) {
    // A number that is not made of digits must not disturb the search for the next one, which
    // still starts at 103 after 101 and 102.
    book.db()->execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('abc','字母','')");
    QStringList proposed, names;
    // Called anew for each dialog the command opens. The first two are filled in and accepted; the
    // third is left without OK, which cancels it and ends the adding.
    ui.onModal<CKqOperatorDlg>([&](CKqOperatorDlg& d) {
        proposed << d.codeEdit()->text();
        names << d.nameEdit()->text();
        if (proposed.size() > 2) return;
        d.nameEdit()->setText(proposed.size() == 1 ? "张三" : "李四");
        d.pressOk();
    });
    Run([&](COperatorRightsDlg& d) { d.operatorList()->SendCommand(res::ID_KQ_NEW); });
    EXPECT_EQ(proposed, QStringList({"103", "104", "105"}));
    // The name proposed is the selected operator's, then the one last added.
    EXPECT_EQ(names, QStringList({"管理员", "张三", "李四"}));
    // The proposal 105 leaves no trace, as only accepted operators are stored and logged.
    EXPECT_EQ(book.count("Select Count(*) From OPR Where OPNO='104' And NA='李四'"), 1);
    EXPECT_EQ(book.logNotes(10), QStringList({"增加操作员：张三(103)", "增加操作员：李四(104)"}));
}

// 新增 under the lists, where the other directories have it, adds operators
// as the list's Ctrl+N does; Alt+A presses it.
TEST_F(OperatorRightsTest, TheNewButtonAddsOperatorsAsTheListsCtrlNDoes) {
    QStringList titles;
    ui.onModal<CKqOperatorDlg>([&](CKqOperatorDlg& d) {
        titles << d.windowTitle();
        // The second dialog, which offers the next operator, is left without OK, so just one is
        // added.
        if (titles.size() > 1) return;
        d.nameEdit()->setText("出纳");
        d.pressOk();
    });
    Run([&](COperatorRightsDlg& d) {
        // The dialog has to be the active window before keys are sent, or the shortcut would not
        // reach the button.
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* add = qobject_cast<QPushButton*>(d.control(COperatorRightsDlg::kNewId));
        auto* close = qobject_cast<QPushButton*>(d.control(COperatorRightsDlg::kCloseId));
        // The casts give null for a control of another type, so both pointers are checked before
        // they are used.
        ASSERT_NE(add, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(add->text(), "&A.新增");
        EXPECT_TRUE(add->isEnabled());
        // The row of buttons under both lists: 新增 on the left, 关闭 on the right.
        EXPECT_GT(add->geometry().top(), d.operatorList()->geometry().bottom());
        EXPECT_GT(add->geometry().top(), d.rightList()->geometry().bottom());
        // The 2 pixels allow for a slight difference between the edges of button and list.
        EXPECT_LE(add->geometry().left(), d.operatorList()->geometry().left() + 2);
        EXPECT_GT(close->geometry().left(), add->geometry().right());
        EXPECT_EQ(close->geometry().top(), add->geometry().top());

        // The key goes to the list on purpose: Alt+A has to work from where the user is standing.
        d.operatorList()->setFocus();
        QTest::keyClick(d.operatorList(), Qt::Key_A, Qt::AltModifier);
        // The button takes its letter as a click does, a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return titles.size() == 2; }, 1000));
        // value(2) yields an empty operator if there is no third one, so a failure shows as a
        // wrong number and not as a crash.
        EXPECT_EQ(d.operatorList()->operators().value(2).m_strNo, "103");
        EXPECT_EQ(d.caption()->text(), "“103出纳”的操作权限：");
        // Adding hands the focus back to the list and leaves 810 open.
        EXPECT_TRUE(d.operatorList()->hasFocus());
        EXPECT_FALSE(d.hasEnded());
    });
    EXPECT_EQ(titles, QStringList({"增加操作员...", "增加操作员..."}));
    EXPECT_EQ(book.logNotes(10), QStringList({"增加操作员：出纳(103)"}));
}

TEST_F(OperatorRightsTest, RefusalsOfTheOperatorDialogAndOfDeletingAreShown) {
    // Gives 102 a voucher, which is the record that later forbids deleting him.
    book.voucherOf102();
    int runs = 0;
    ui.onModal<CKqOperatorDlg>([&](CKqOperatorDlg& d) {
        if (++runs > 1) return;  // the next operator is not added
        d.codeEdit()->setText("999");
        // Six Chinese characters take 12 bytes in GBK, over the limit of 8. 新人 takes 4 and is
        // accepted in the same dialog.
        d.nameEdit()->setText("长名字的人员");
        EXPECT_EQ(d.pressOk(), 0);
        d.nameEdit()->setText("新人");
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    Run([&](COperatorRightsDlg& d) {
        d.operatorList()->SendCommand(res::ID_KQ_NEW);
        SelectOperator(d, "102");
        d.operatorList()->SendCommand(res::ID_KQ_DELETE);
        SelectOperator(d, "101");
        // For the administrator the command itself is refused, without a message; that is why only
        // two texts are expected below.
        EXPECT_FALSE(d.operatorList()->SendCommand(res::ID_KQ_DELETE));
    });
    EXPECT_EQ(ui.messageTexts(), QStringList({"姓名不能超过8个字节（4个汉字），请重输！",
                                              "该操作员已有操作记录，不能删除！"}));
    EXPECT_EQ(book.count("Select Count(*) From OPR Where OPNO IN ('999','102','101')"), 3);
}

// Enter modifies the selected operator and leaves dialog 810 open.
TEST_F(OperatorRightsTest, EnterOpensTheSelectedOperatorAndNeverCloses) {
    int modified = 0;
    ui.onModal<CKqOperatorDlg>([&](CKqOperatorDlg& d) {
        ++modified;
        EXPECT_EQ(d.windowTitle(), "修改操作员...");
        EXPECT_FALSE(d.codeEdit()->isEnabled());  // the administrator keeps his number
        d.nameEdit()->setText("总管");
        d.pressOk();
    });
    QString renamed;
    Run([&](COperatorRightsDlg& d) {
        // The name is kept outside the callback because it is read after the dialog has gone.
        d.operatorList()->onAdministratorRenamed = [&](const QString& name) { renamed = name; };
        // OK with the list in use opens the selected operator and answers 0, so 810 does not end.
        EXPECT_EQ(d.pressOk(), 0);
        EXPECT_FALSE(d.hasEnded());
        EXPECT_EQ(d.operatorList()->topLevelItem(0)->text(1), "总管");
    });
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(renamed, "总管");
    EXPECT_EQ(book.logNotes(10), QStringList({"修改操作员(101)为：总管(101)"}));
}

}  // namespace
