/*
 * Checks the dialog that edits the first day of each business month: the normal edit, the ledger's
 * refusal and the repair of a damaged calendar. Run registers the work, opens the dialog and
 * returns when it has closed, so checks after it see the final state of the table. The calendar
 * consists of the SysCsTab rows with Cs=4, which the tests compare with the list on the screen.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "admin/adminwindowbook.h"
#include "admin/ui/businessmonthdlg.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

class BusinessMonthDlgTest : public ::testing::Test {
protected:
    template <class F>
    void Run(F work) {
        ui.onModal<CBusinessMonthDlg>(work);
        CBusinessMonthDlg dlg(book.db(), 2007, book.app.GetModules());
        dlg.DoModal();
    }
    int Rows() { return book.count("Select Count(*) From SysCsTab Where Cs=4"); }

    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
};

TEST_F(BusinessMonthDlgTest, ARowIsEditedAfterModifyAndWrittenAtConfirm) {
    Run([&](CBusinessMonthDlg& d) {
        EXPECT_EQ(d.windowTitle(), "设置业务月");
        EXPECT_EQ(d.list()->topLevelItemCount(), 13);
        EXPECT_EQ(d.nameLabel()->text(), "一月起始日");
        EXPECT_FALSE(d.valueEdit()->isEnabled());
        EXPECT_FALSE(d.confirmButton()->isEnabled());
        d.list()->clearSelection();
        // List positions count from 0 and CsN from 1, so item 2 is the row with CsN=3 checked at
        // the end.
        d.list()->topLevelItem(2)->setSelected(true);
        EXPECT_EQ(d.valueEdit()->text(), "20070301");
        ASSERT_TRUE(d.list()->SendCommand(res::ID_KQ_MODIFY));
        EXPECT_TRUE(d.valueEdit()->isEnabled());
        EXPECT_EQ(d.valueEdit()->selectedText(), "01");
        d.valueEdit()->setText("20070305");
        // setText does not emit textEdited, which Qt keeps for typing by the user; without this
        // signal the confirm button would stay disabled.
        Q_EMIT d.valueEdit()->textEdited("20070305");
        EXPECT_TRUE(d.confirmButton()->isEnabled());
        // A refused date keeps the edit open with its text.
        d.valueEdit()->setText("20070405");
        // 20070405 is not before the start of the following month, so the month would have no day
        // left.
        d.OnConfirm();
        EXPECT_TRUE(d.valueEdit()->isEnabled());
        EXPECT_EQ(d.valueEdit()->text(), "20070405");
        d.valueEdit()->setText("20070305");
        d.OnConfirm();
        EXPECT_FALSE(d.valueEdit()->isEnabled());
        EXPECT_EQ(d.list()->topLevelItem(2)->text(1), "20070305");
        // Enter never closes the dialog.
        EXPECT_EQ(d.pressOk(), 0);
    });
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"设置无效\n本月份起始日已大于或等于所设置的下月起始!"});
    EXPECT_EQ(book.count("Select Count(*) From SysCsTab Where Cs=4 And CsN=3 And "
                         "CsVal='20070305'"),
              1);
}

TEST_F(BusinessMonthDlgTest, TheLedgerVetoLeavesTheRow) {
    // Puts an entry into the ledger first; without it the veto would have nothing to find.
    book.voucherOf102();
    Run([&](CBusinessMonthDlg& d) {
        // No row is selected beforehand: the dialog opens on the first month, whose start 20070101
        // is the one being moved.
        d.StartEditing();
        d.valueEdit()->setText("20070110");
        d.OnConfirm();
        EXPECT_EQ(d.list()->topLevelItem(0)->text(1), "20070101");
        EXPECT_TRUE(d.valueEdit()->isEnabled());
    });
    EXPECT_EQ(ui.messageTexts(), QStringList{"在修改的范围内已有会计记录，修改失败!"});
    EXPECT_EQ(book.count("Select Count(*) From SysCsTab Where Cs=4 And CsVal='20070101'"), 1);
}

TEST_F(BusinessMonthDlgTest, AnEmptyCalendarIsRepairedAtOnceADamagedOneAfterYes) {
    // Deleting Cs=4 leaves no row, and all 13 return unasked. CsN>10 removes 11 to 13 and leaves
    // 10: No keeps the 10, Yes brings back 13.
    const struct {
        QString deleted;
        QList<fw::MsgAnswer> answers;
        int asked;
        int rows;
    } cases[] = {
        {"Cs=4", {}, 0, 13},
        {"Cs=4 And CsN>10", {fw::MsgAnswer::No}, 1, 10},
        {"Cs=4 And CsN>10", {fw::MsgAnswer::Yes}, 1, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted.toStdString());
        // Each case starts from a full calendar, whatever the one before has left.
        WriteDefaultCalendar(book.db(), 2007);
        book.db()->execute("Delete From SysCsTab Where " + c.deleted);
        // Messages pile up over the cases, so those already shown are skipped when this case is
        // checked.
        const int shown = ui.messageTexts().size();
        // Queued before Run, because the question comes up inside it.
        for (fw::MsgAnswer a : c.answers) ui.answerNext(a);
        Run([&](CBusinessMonthDlg& d) { EXPECT_EQ(d.list()->topLevelItemCount(), c.rows); });
        const QStringList asked = ui.messageTexts().mid(shown);
        EXPECT_EQ(asked.size(), c.asked);
        if (c.asked) {
            EXPECT_EQ(asked.first(), "警告：\n\n\t月份参数已被破坏，是否恢复默认值?");
        }
        // The table has to agree with the list: a repair is written, and a refused one changes
        // nothing.
        EXPECT_EQ(Rows(), c.rows);
    }
}

}  // namespace
