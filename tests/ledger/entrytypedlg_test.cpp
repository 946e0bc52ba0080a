// The entry-type list and edit dialogs on a year file: the edit checks,
// modify through the list's OK, the commands' states, copy and paste, delete,
// the check of the year's vouchers and the overlap check, each change logged.
#include <gtest/gtest.h>

#include <QComboBox>
#include <functional>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "ledger/ui/entrytypedlg.h"
#include "ledgerapp.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

using Dlg = CEntryTypeEditDlg;
using kqtest::ListCodes;
using kqtest::SelectedCodes;

// Fixture for the entry-type tests. Each test starts from a new year file that holds types 0001
// and 0002. A callback given to ui.onModal runs inside DoModal while the dialog is shown, so it
// must be registered before the dialog is started. The tests then compare the list rows, the Flxz
// table, the recorded messages and the log notes.
class EntryTypeDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test of the commands' states deletes this same right again to see New, Modify and
        // Delete go off.
        books.grant("0132");
        // The last two arguments are the combo indexes of the two usage rules. The list shows 0 as
        // "×", 1 as "√" and 2 as no symbol, so this type reads "√√" and the next one a single "×".
        Store("0001", "现金转银行", "1001", "1002", 1, 1);
        Store("0002", "收入", "1002", "5101", 0, 2);
    }
    // Inserts through CEntryType directly, past the dialog's checks. This writes no log note, so
    // the tests can compare the complete list of notes with what the dialogs did.
    void Store(const QString& code, const QString& name, const QString& debit,
               const QString& credit, int use, int reverseUse) {
        CEntryType type;
        type.m_strCode = code;
        type.m_strName = name;
        type.m_strDebit = debit;
        type.m_strCredit = credit;
        type.m_nUse = use;
        type.m_nReverseUse = reverseUse;
        ASSERT_EQ(type.Insert(books.db()), 1);
    }
    // Runs the list dialog with the callback on its shown state.
    void WithList(const std::function<void(CEntryTypeListDlg&)>& work) {
        // Without this flag a dialog that was not shown would skip the expectations in the
        // callback, and the test would still pass.
        bool ran = false;
        ui.onModal<CEntryTypeListDlg>([&](CEntryTypeListDlg& d) {
            ran = true;
            work(d);
        });
        CEntryTypeListDlg dlg(books.db());
        dlg.DoModal();
        EXPECT_TRUE(ran);
    }
    // Rows are positions in the list, not codes. The old selection is cleared first because
    // setSelected on a further row adds to it.
    static void Select(CKqListCtrl* list, const QList<int>& rows) {
        list->clearSelection();
        for (int row : rows) list->topLevelItem(row)->setSelected(true);
    }
    // The recorder keeps the messages of the whole test, so a caller notes the count before a step
    // and passes it here to get just that step's texts.
    QStringList Messages(qsizetype from) const { return ui.messageTexts().mid(from); }

    // Declared before books, so it is constructed first and destroyed last, and is in place while
    // the year file is opened and closed.
    kqtest::ScriptedInteraction ui;
    kqtest::LedgerApp books;
};

TEST_F(EntryTypeDlgTest, EditRefusesFaultyFieldsAndStoresGoodOnes) {
    // A null refusal marks input that must be stored. An index of -1 leaves a combo box with
    // nothing chosen. The code "1" collides with 0001, which shows that codes are padded to four
    // digits before they are looked up.
    struct Case {
        const char* what;
        const char* code;
        const char* name;
        const char* debit;
        const char* credit;
        int use;
        int reverseUse;
        const char* refusal;
        int focus;
    } cases[] = {
        {"empty code", "", "n", "1001", "1002", 1, 1, "代码为空或代码不合适！", Dlg::kCodeId},
        {"zero code", "0", "n", "1001", "1002", 1, 1, "代码为空或代码不合适！", Dlg::kCodeId},
        {"blank name", "8", " \t", "1001", "1002", 1, 1, "名称不能为空！", Dlg::kNameId},
        {"two semicolons", "8", "n", "1001;;1002", "1002", 1, 1, "借方科目不合适！", Dlg::kDebitId},
        {"leading dash", "8", "n", "-1001", "1002", 1, 1, "借方科目不合适！", Dlg::kDebitId},
        {"trailing semicolon", "8", "n", "1001;", "1002", 1, 1, "借方科目不合适！", Dlg::kDebitId},
        {"level from 0", "8", "n", "1001", "1002-01", 1, 1, "贷方科目不合适！", Dlg::kCreditId},
        {"empty credit", "8", "n", "1001", " ", 1, 1, "贷方科目不合适！", Dlg::kCreditId},
        {"no entry rule", "8", "n", "1001", "1002", -1, 1, "分录使用情况不正确！", Dlg::kUseId},
        {"no reverse rule", "8", "n", "1001", "1002", 1, -1, "分录使用情况不正确！",
         Dlg::kReverseUseId},
        {"code in use", "1", "n", "1001", "1002", 1, 1, "该顺序码已被使用！", Dlg::kCodeId},
        {"padded code", "7", " 现金 ", "1001-*;1002", "1002", 0, 2, nullptr, 0},
    };
    for (const Case& c : cases) {
        const qsizetype before = ui.messages().size();
        bool open = false;
        int focus = 0;
        // Fills the fields and presses OK while DoModal is running. When the callback returns with
        // the dialog still open, the dialog is cancelled, hence IDCANCEL for the refused cases
        // below.
        ui.onModal<Dlg>([&](Dlg& d) {
            d.codeEdit()->setText(c.code);
            d.nameEdit()->setText(c.name);
            d.debitEdit()->setText(c.debit);
            d.creditEdit()->setText(c.credit);
            d.useCombo()->setCurrentIndex(c.use);
            d.reverseUseCombo()->setCurrentIndex(c.reverseUse);
            d.pressOk();
            // Must be read here: after DoModal returns the dialog has ended in either case, and a
            // refusal could not be told from a close. The focus is taken here for the same reason.
            open = !d.hasEnded();
            focus = fw::Dialog::controlId(d.focusWidget());
        });
        // Mode 1 with an empty code adds a new type.
        Dlg dlg(1, QString(), books.db());
        const int result = dlg.DoModal();
        if (c.refusal) {
            EXPECT_EQ(Messages(before), QStringList{c.refusal}) << c.what;
            EXPECT_TRUE(open) << c.what;
            EXPECT_EQ(focus, c.focus) << c.what;
            EXPECT_EQ(result, fw::IDCANCEL) << c.what;
        } else {
            EXPECT_EQ(Messages(before), QStringList()) << c.what;
            EXPECT_EQ(result, fw::IDOK) << c.what;
            // The dialog hands back the padded code: "7" was typed and "0007" is stored.
            EXPECT_EQ(dlg.type().m_strCode, "0007");
        }
    }
    // The two types from SetUp and the one accepted case; the eleven refused ones left no row.
    EXPECT_EQ(books.count("Select Count(*) From Flxz"), 3) << "only the good one stored";
    CEntryType stored;
    // Loads the type again from the database, so the checks see what was written and not what the
    // dialog holds. The blanks around the name are gone.
    ASSERT_EQ(stored.Load("0007", books.db()), 1);
    EXPECT_EQ(stored.m_strName, "现金");
    EXPECT_EQ(stored.m_strDebit, "1001-*;1002");
    EXPECT_EQ(stored.m_nUse, 0);
    EXPECT_EQ(stored.m_nReverseUse, 2);
    EXPECT_EQ(books.logNotes(), QStringList{"新增分录类型：(0007)现金"});
    EXPECT_EQ(books.logCodes("新增分录类型"), QList<int>{103});
}

TEST_F(EntryTypeDlgTest, ListShowsTheTypesAndItsOkModifiesTheSelectedOne) {
    WithList([&](CEntryTypeListDlg& d) {
        CEntryTypeListCtrl* list = d.list();
        EXPECT_EQ(d.windowTitle(), "分录类型");
        EXPECT_EQ(list->headerItem()->text(3), "借方科目");
        ASSERT_EQ(list->topLevelItemCount(), 2);
        QStringList row;
        // The columns are code, usage symbols, name, debit and credit. The usage 0 and 2 gives "×"
        // alone, because 2 adds no symbol.
        for (int column = 0; column < 5; ++column) row << list->topLevelItem(1)->text(column);
        EXPECT_EQ(row, (QStringList{"0002", "×", "收入", "1002", "5101"}));
        EXPECT_EQ(list->topLevelItem(0)->text(1), "√√");

        Select(list, {1});
        QStringList shown;
        // Registered before the list's OK is pressed: that press opens the edit dialog inside the
        // list dialog and returns when the edit dialog has closed, so shown is filled by then.
        ui.onModal<Dlg>([&](Dlg& e) {
            shown << e.windowTitle() << e.codeEdit()->text() << e.debitEdit()->text()
                  << QString::number(e.useCombo()->currentIndex())
                  << QString::number(e.reverseUseCombo()->currentIndex());
            // The edit drops the whole text when it is too long; it does not cut it to "1234", so
            // the old code stays.
            e.codeEdit()->setText("12345");
            EXPECT_EQ(e.codeEdit()->text(), "0002") << "a fifth digit is not taken";
            // Becomes 0001, which another type holds. The refusal leaves the dialog open, so the
            // same run can go on and rename 0002 to 0005.
            e.codeEdit()->setText("1");
            e.pressOk();
            EXPECT_FALSE(e.hasEnded()) << "the target code is used";
            e.codeEdit()->setText("5");
            e.pressOk();
        });
        d.pressOk();
        EXPECT_FALSE(d.hasEnded()) << "the list's OK never closes it";
        EXPECT_EQ(shown, (QStringList{"修改分录类型", "0002", "1002", "0", "2"}));
        EXPECT_EQ(ListCodes(list), (QStringList{"0001", "0005"}));
        // The selection follows the type to its new code.
        EXPECT_EQ(SelectedCodes(list), QStringList{"0005"});
    });
    EXPECT_EQ(ui.messageTexts(), QStringList{"目标顺序码已存在！"});
    EXPECT_EQ(books.logNotes(), QStringList{"修改分录类型：(0002)改为(0005)收入"});
}

TEST_F(EntryTypeDlgTest, CommandsFollowTheSelectionAndTheRight) {
    using namespace res;
    // The selected rows and the right, then the expected state of five commands. Modify and Delete
    // want exactly one row, the voucher check at least one, the overlap check is on for two.
    // Without the right the voucher check stays on.
    struct Case {
        QList<int> rows;
        bool right;
        bool newOn, modifyOn, deleteOn, checkOn, overlapOn;
    } cases[] = {
        {{}, true, true, false, false, false, false},
        {{0}, true, true, true, true, true, false},
        {{0, 1}, true, true, false, false, true, true},
        {{0}, false, false, false, false, true, false},
    };
    WithList([&](CEntryTypeListDlg& d) {
        CEntryTypeListCtrl* list = d.list();
        for (const Case& c : cases) {
            // The rights are held in memory, so they must be loaded again after the row is
            // deleted. Nothing grants the right back, so this case has to stay last.
            if (!c.right) {
                books.db()->execute("Delete From PWR Where PWR='0132'");
                books.app.GetEnvironment().LoadRights();
            }
            Select(list, c.rows);
            const QString what =
                QStringLiteral("%1 rows, right %2").arg(c.rows.size()).arg(c.right);
            EXPECT_EQ(list->IsCommandEnabled(ID_KQ_NEW), c.newOn) << qPrintable(what);
            EXPECT_EQ(list->IsCommandEnabled(ID_KQ_MODIFY), c.modifyOn) << qPrintable(what);
            EXPECT_EQ(list->IsCommandEnabled(ID_KQ_DELETE), c.deleteOn) << qPrintable(what);
            EXPECT_EQ(list->IsCommandEnabled(ID_ZW_CHECK_VOUCHERS), c.checkOn) << qPrintable(what);
            EXPECT_EQ(list->IsCommandEnabled(ID_ZW_CHECK_OVERLAP), c.overlapOn) << qPrintable(what);
            EXPECT_FALSE(list->IsCommandEnabled(ID_EDIT_CUT)) << qPrintable(what);
        }
        // No menu choice is scripted here, so the menu is just recorded and its items are checked
        // after the dialog has closed.
        list->ShowContextMenu(QPoint());
    });
    ASSERT_EQ(ui.menus().size(), 1);
    QStringList texts;
    for (const auto& item : ui.menus().first()) {
        // Cut is left out of the menu altogether, not merely disabled.
        EXPECT_NE(item.id, res::ID_EDIT_CUT);
        texts << item.text;
    }
    EXPECT_TRUE(texts.contains("检测凭证"));
    EXPECT_TRUE(texts.contains("唯一性检测"));
}

TEST_F(EntryTypeDlgTest, NewTypesFollowOneAnotherUntilCancelled) {
    int runs = 0;
    QStringList shown;
    // One registration serves all three runs: New opens the edit dialog again after each OK, and
    // the third run returns without pressing anything, which cancels it and ends the series.
    ui.onModal<Dlg>([&](Dlg& e) {
        if (++runs > 2) return;  // cancelled
        // The dialog proposes a free code by itself, 0003 and then 0004, with both usage rules at
        // index 1.
        shown << e.windowTitle() << e.codeEdit()->text()
              << QString::number(e.useCombo()->currentIndex())
              << QString::number(e.reverseUseCombo()->currentIndex());
        e.nameEdit()->setText(QStringLiteral("新%1").arg(runs));
        e.debitEdit()->setText("1001");
        e.creditEdit()->setText("2*");
        e.pressOk();
    });
    WithList([&](CEntryTypeListDlg& d) {
        d.list()->SendCommand(res::ID_KQ_NEW);
        EXPECT_EQ(ListCodes(d.list()), (QStringList{"0001", "0002", "0003", "0004"}));
        EXPECT_EQ(SelectedCodes(d.list()), QStringList{"0004"});
    });
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(shown,
              (QStringList{"新增分录类型", "0003", "1", "1", "新增分录类型", "0004", "1", "1"}));
    EXPECT_EQ(books.logNotes(),
              (QStringList{"新增分录类型：(0003)新1", "新增分录类型：(0004)新2"}));
}

TEST_F(EntryTypeDlgTest, DeleteTakesTheTypeAtOnceAndSelectsItsPlace) {
    Store("0003", "c", "1", "2", 1, 1);
    WithList([&](CEntryTypeListDlg& d) {
        CEntryTypeListCtrl* list = d.list();
        Select(list, {1});
        // With 0001, 0002 and 0003 in the list this removes the middle row, and 0003 moves up into
        // position 1 and is selected. Deleting that one leaves no row at the position, so the
        // selection falls back to 0001.
        list->SendCommand(res::ID_KQ_DELETE);
        EXPECT_EQ(ListCodes(list), (QStringList{"0001", "0003"}));
        EXPECT_EQ(SelectedCodes(list), QStringList{"0003"}) << "the next one takes its place";
        list->SendCommand(res::ID_KQ_DELETE);
        EXPECT_EQ(SelectedCodes(list), QStringList{"0001"}) << "the last one when it was last";
    });
    EXPECT_TRUE(ui.messages().isEmpty()) << "no question";
    EXPECT_EQ(books.count("Select Count(*) From Flxz"), 1);
    EXPECT_EQ(books.logNotes(), (QStringList{"删除分录类型：0002", "删除分录类型：0003"}));
}

TEST_F(EntryTypeDlgTest, CopiedTypesPasteUnderFreeCodes) {
    WithList([&](CEntryTypeListDlg& d) {
        CEntryTypeListCtrl* list = d.list();
        Select(list, {0, 1});
        ASSERT_TRUE(list->SendCommand(res::ID_EDIT_COPY));
        // Both copied codes are taken in this file, so the copies get 0003 and 0004.
        ASSERT_TRUE(list->SendCommand(res::ID_EDIT_PASTE));
        EXPECT_EQ(ListCodes(list), (QStringList{"0001", "0002", "0003", "0004"}));
        EXPECT_EQ(SelectedCodes(list), (QStringList{"0003", "0004"}));
        // Starts at column 1 because the code is the one column in which the copy differs from its
        // source.
        for (int column = 1; column < 5; ++column)
            EXPECT_EQ(list->topLevelItem(3)->text(column), list->topLevelItem(1)->text(column));
    });
    // One log note covers the whole paste and names the new codes, whereas deletions are logged
    // one by one.
    EXPECT_EQ(books.logNotes(), QStringList{"粘贴分录类型：0003 0004"});

    // Texts put on the clipboard under the list's format by anything else.
    struct Case {
        const char* text;
        QStringList inserted;
    } cases[] = {
        {"9\n√√\na\n1\n2", {}},                        // the last field has no "\n"
        {"9\n√√\na\n1\n", {}},                         // four fields
        {"x' Or '1'='1\n×√\n注入\n1\n2\n", {"0005"}},  // no number: the next free code
        {"0\n\nz\n1\n2\n", {"0006"}},
        {"12\n√\nb\n3\n4\n12345\n√\nc\n5\n6\n", {"0012", "0013"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(
            PutClipboardText(QString::fromUtf8(c.text), int(CEntryTypeListCtrl::kClipboardFormat)));
        // Opens the list anew for each text. It starts with no row selected, so an empty selection
        // after the paste means that nothing was inserted.
        WithList([&](CEntryTypeListDlg& d) {
            d.list()->SendCommand(res::ID_EDIT_PASTE);
            EXPECT_EQ(SelectedCodes(d.list()), c.inserted) << c.text;
        });
    }
    CEntryType pasted;
    ASSERT_EQ(pasted.Load("0005", books.db()), 1);
    EXPECT_EQ(pasted.m_strName, "注入");
    EXPECT_EQ(pasted.m_nUse, 0);
    EXPECT_EQ(pasted.m_nReverseUse, 1);
    ASSERT_EQ(pasted.Load("0006", books.db()), 1);
    EXPECT_EQ(pasted.m_nUse, 2) << "no symbol";
    // Two types from SetUp, two copies, and 1 + 1 + 2 rows from the accepted texts make 8.
    EXPECT_EQ(books.count("Select Count(*) From Flxz"), 8);
    // Text that does not fit the format is ignored without a message.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(EntryTypeDlgTest, CheckOfTheVouchersAsksAtEachViolation) {
    // The first voucher fits type 0001, which allows it. The second has the accounts of type 0002,
    // whose usage 0 forbids them. The third breaks the same type through 1002-1, a sub-account of
    // 1002.
    books.voucher("01", "0001", {{"1001", 1, 100}, {"1002", -1, 100}});
    books.voucher("01", "0002", {{"1002", 1, 50}, {"5101", -1, 50}});
    books.voucher("02", "0001", {{"1002-1", 1, 20}, {"5101", -1, 20}});
    // Headers and lines are dated the first day of their month.
    EXPECT_EQ(books.count("Select Count(*) From CerDir Where T='20080101'"), 2);
    EXPECT_EQ(books.count("Select Count(*) From P0 Where T='20080201'"), 2);
    const QString first = "凭证01_0002不符合：\n(0002)收入\n对分录的限制！\n\t继续检测吗？";
    const QString second = "凭证02_0001不符合：\n(0002)收入\n对分录的限制！\n\t继续检测吗？";
    // Yes goes on to the next violation and to the closing summary; No stops at once without a
    // summary. With type 0001 alone there is no violation, so no answer is needed.
    struct Case {
        QList<int> rows;
        QList<fw::MsgAnswer> answers;
        QStringList messages;
    } cases[] = {
        {{0, 1},
         {fw::MsgAnswer::Yes, fw::MsgAnswer::Yes},
         {first, second, "检测完毕，结果不正确！"}},
        {{0, 1}, {fw::MsgAnswer::No}, {first}},
        {{0}, {}, {"检测完毕，结果正确！"}},
    };
    for (const Case& c : cases) {
        const qsizetype before = ui.messages().size();
        // The answers are queued before the command runs, because the questions come up while
        // SendCommand is at work.
        for (fw::MsgAnswer a : c.answers) ui.answerNext(a);
        WithList([&](CEntryTypeListDlg& d) {
            Select(d.list(), c.rows);
            d.list()->SendCommand(res::ID_ZW_CHECK_VOUCHERS);
        });
        EXPECT_EQ(Messages(before), c.messages);
    }
    EXPECT_EQ(ui.messages().first().buttons, fw::MsgButtons::YesNo);
    EXPECT_TRUE(books.logNotes().isEmpty()) << "a check changes nothing";
}

TEST_F(EntryTypeDlgTest, OverlapCheckNamesTheFirstPair) {
    // The pattern 10* covers 1001 and the credit account is also 1002, so this type overlaps 0001.
    // Types 0001 and 0002 differ in both accounts and pass.
    Store("0003", "银行", "10*", "1002", 1, 2);
    struct Case {
        QList<int> rows;
        const char* message;
        fw::MsgIcon icon;
    } cases[] = {
        {{0, 2}, "(0001)现金转银行\n  和\n(0003)银行\n存在交叉部份！", fw::MsgIcon::Error},
        {{0, 1}, "检测完毕，符合唯一性！", fw::MsgIcon::Information},
    };
    for (const Case& c : cases) {
        const qsizetype before = ui.messages().size();
        WithList([&](CEntryTypeListDlg& d) {
            Select(d.list(), c.rows);
            // The choice must be set before the menu opens. This runs the command by way of the
            // context menu, where the other tests send it directly.
            ui.chooseMenuNext(res::ID_ZW_CHECK_OVERLAP);
            d.list()->ShowContextMenu(QPoint());
        });
        // Stops the test when no message came, since last() on an empty list is not allowed.
        ASSERT_EQ(ui.messages().size(), before + 1);
        EXPECT_EQ(ui.messages().last().text, c.message);
        EXPECT_EQ(ui.messages().last().icon, c.icon);
    }
}

}  // namespace
