// The voucher-class dialogs and the month-end closing dialog driven as a
// user drives them: controls filled, OK and refusals, messages and log.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "ledger/closemonth.h"
#include "ledger/ledgertables.h"
#include "ledger/ui/closemonthdlg.h"
#include "ledger/ui/voucherclassdlg.h"
#include "ledgerapp.h"
#include "res/commandids.h"
#include "shell/yeardatafile.h"
#include "support/disklimit.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

// Fixture for the voucher-class and month-closing tests. Each test has its own year file and
// inserts the classes and vouchers it needs. Dialogs are driven from callbacks that run inside
// DoModal, so a callback, and any answer to a question, must be set up before the step that needs
// it. Results are read back from the tables, the recorded messages and the log.
class LedgerSetupDlgTest : public ::testing::Test {
protected:
    // Reads the last closed month from the table and not from the environment, so it shows what
    // was really stored; 0 means that no month is closed.
    int Month() { return books.count("Select Max(MM) From SysTab"); }

    kqtest::ScriptedInteraction ui;
    kqtest::LedgerApp books;
};

TEST_F(LedgerSetupDlgTest, ClassEditRefusesBadFieldsAndRefusedWritesAndKeepsWhatItStored) {
    // Inserted directly, which writes no log note. It also sets the code length: beside "记", which
    // counts as two characters, the one-letter "A" is refused, while the list test below adds "D"
    // beside A, B and C.
    ASSERT_EQ(InsertVoucherClass(books.db(), {"记", "记账"}), 1);
    // Mode 1 adds a class and mode 0 modifies one. The order matters: the last case renames the
    // class that the third one stored.
    struct Case {
        int mode;
        const char* code;
        const char* name;
        const char* refusal;  // null: stored and closed
        int focus;
    } cases[] = {
        {1, "A", "x", "类别字应为2个字符，请重输!", CVoucherClassEditDlg::kCodeId},
        {1, "记", "again", "类别字已存在，请重输!", CVoucherClassEditDlg::kCodeId},
        {1, "收", "收款", nullptr, 0},
        {0, "收", "收款凭证", nullptr, 0},
    };
    for (const Case& c : cases) {
        const qsizetype before = ui.messages().size();
        QStringList shown;
        bool open = false;
        int focus = 0;
        ui.onModal<CVoucherClassEditDlg>([&](CVoucherClassEditDlg& d) {
            shown << d.codeEdit()->text() << d.nameEdit()->text();
            d.codeEdit()->setText(c.code);
            d.nameEdit()->setText(c.name);
            d.pressOk();
            // Read while the dialog is up; once DoModal has returned it has ended whether or not
            // OK was refused.
            open = !d.hasEnded();
            focus = fw::Dialog::controlId(d.focusWidget());
        });
        // When adding, the dialog is handed an existing class and keeps just its name as a start,
        // so the code field must come up empty. When modifying, both fields are filled.
        const CCodeName start = c.mode == 1 ? CCodeName{"记", "记账"} : CCodeName{"收", "收款"};
        CVoucherClassEditDlg dlg(books.db(), start, c.mode);
        const int result = dlg.DoModal();
        const QStringList expected =
            c.mode == 1 ? QStringList{"", "记账"} : QStringList{"收", "收款"};
        EXPECT_EQ(shown, expected) << c.code;
        if (c.refusal) {
            EXPECT_EQ(ui.messageTexts().mid(before), QStringList{c.refusal}) << c.code;
            EXPECT_TRUE(open) << c.code;
            if (c.focus) {
                EXPECT_EQ(focus, c.focus) << c.code;
            }
            EXPECT_EQ(result, fw::IDCANCEL);
        } else {
            EXPECT_EQ(result, fw::IDOK) << c.code;
            // Both accepted cases use this code, so it can be written out here.
            EXPECT_EQ(dlg.pair().code, "收");
            EXPECT_EQ(dlg.pair().name, QString(c.name));
        }
    }
    EXPECT_EQ(LookupVoucherClassName(books.db(), "收"), "收款凭证");
    // OK waits for both fields.
    ui.onModal<CVoucherClassEditDlg>([](CVoucherClassEditDlg& d) {
        // Each field is emptied in turn while the other is filled, so a check of one field alone
        // would not pass. The button follows the text at once, without the user leaving the field.
        d.codeEdit()->setText("付");
        d.nameEdit()->clear();
        EXPECT_FALSE(d.okButton()->isEnabled());
        d.nameEdit()->setText("付款");
        d.codeEdit()->clear();
        EXPECT_FALSE(d.okButton()->isEnabled());
        d.codeEdit()->setText("付");
        EXPECT_TRUE(d.okButton()->isEnabled());
        d.pressCancel();
    });
    CVoucherClassEditDlg(books.db(), {}, 1).DoModal();
    // The two classes are 记 and 收; the cancelled dialog added nothing.
    EXPECT_EQ(books.count("Select Count(*) From CerCls"), 2);

    // Once the year has a voucher no class can be added.
    books.voucher("01", "记01", {});
    // A voucher header without lines is enough to block new classes. Here the refusal comes at OK,
    // after the dialog has been shown and filled.
    ui.onModal<CVoucherClassEditDlg>([](CVoucherClassEditDlg& d) {
        d.codeEdit()->setText("付");
        d.nameEdit()->setText("付款");
        d.pressOk();
    });
    EXPECT_EQ(CVoucherClassEditDlg(books.db(), {}, 1).DoModal(), fw::IDCANCEL);
    EXPECT_EQ(ui.messageTexts().last(), "本年度已有记账凭证，不能再设置凭证类别!");
    // The notes give the name and then the code in brackets. The class inserted directly at the
    // start is missing from them.
    EXPECT_EQ(books.logNotes().filter("凭证类别："),
              QStringList({"增加凭证类别：收款(收)", "修改凭证类别：收款凭证(收)"}));
}

TEST_F(LedgerSetupDlgTest, ClassListAddsThroughItsButtonsAndRefusesToDeleteUsedClasses) {
    for (const char* code : {"A", "B", "C"})
        ASSERT_EQ(InsertVoucherClass(books.db(), {code, QString(code) + "类"}), 1);
    // Registered before the list dialog opens, and used when its New button starts the edit
    // dialog. Unlike the entry-type list, New here adds one class per press.
    ui.onModal<CVoucherClassEditDlg>([](CVoucherClassEditDlg& d) {
        d.codeEdit()->setText("D");
        d.nameEdit()->setText("丁");
        d.pressOk();
    });
    bool ran = false;
    ui.onModal<CVoucherClassListDlg>([&](CVoucherClassListDlg& d) {
        ran = true;
        CVoucherClassList* list = d.list();
        auto* modify = qobject_cast<QPushButton*>(d.control(CVoucherClassListDlg::kModifyId));
        auto* remove = qobject_cast<QPushButton*>(d.control(CVoucherClassListDlg::kDeleteId));
        // The casts give null for a missing button. A failed ASSERT leaves just this callback, not
        // the test, but it still fails the test.
        ASSERT_TRUE(modify && remove);
        EXPECT_EQ(kqtest::ListCodes(list), (QStringList{"A", "B", "C"}));
        EXPECT_EQ(kqtest::SelectedCodes(list), QStringList{"A"}) << "the first row on opening";
        EXPECT_TRUE(modify->isEnabled());
        // Adds to the row selected on opening, so A and B are now both selected. Modify needs a
        // single row; Delete takes several.
        list->topLevelItem(1)->setSelected(true);
        EXPECT_FALSE(modify->isEnabled()) << "two rows selected";
        EXPECT_TRUE(remove->isEnabled());

        d.press(CVoucherClassListDlg::kNewId);
        EXPECT_EQ(kqtest::ListCodes(list), (QStringList{"A", "B", "C", "D"}));
        EXPECT_EQ(kqtest::SelectedCodes(list), QStringList{"D"});

        // The number starts with A, which is what makes class A used. It is added while the dialog
        // is open, so the deletion has to look at the current vouchers.
        books.voucher("01", "A001", {});
        list->clearSelection();
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(1)->setSelected(true);
        // The rows are handled one by one: A is refused with a message and stays, while B is still
        // deleted. The dialog remains open.
        d.press(CVoucherClassListDlg::kDeleteId);
        EXPECT_EQ(kqtest::ListCodes(list), (QStringList{"A", "C", "D"}));
        EXPECT_FALSE(d.hasEnded());
    });
    CVoucherClassListDlg dlg(books.db());
    dlg.DoModal();
    EXPECT_TRUE(ran);
    // The refusal is the sole message, so deleting B asks no question.
    EXPECT_EQ(ui.messageTexts(), QStringList{"类别字“A”已存在记账凭证，不能删除！"});
    EXPECT_EQ(books.logNotes(), QStringList({"增加凭证类别：丁(D)", "删除凭证类别：B"}));
}

TEST_F(LedgerSetupDlgTest, ClassListPastesFromAnotherYearFileOnlyAndNamesTheSource) {
    ASSERT_EQ(InsertVoucherClass(books.db(), {"A", "甲类"}), 1);
    // A row copied from the class list of another year file.
    const QString otherPath = books.dir.file("2007.zwd");
    {
        // The second database lives in this block alone and is gone before the paste, so the
        // clipboard must carry the complete rows and the path of their file.
        fw::Database other;
        other.create(otherPath);
        CreateShellTables(&other);
        InsertShellDefaults(&other, 2007, {"0001"});
        CreateLedgerTables(&other);
        ASSERT_EQ(InsertVoucherClass(&other, {"X", "外类"}), 1);
        // A list without its dialog has to be set up by hand: initialised, given its columns and
        // filled with a row equal to the stored class.
        CVoucherClassList otherList(&other, nullptr);
        otherList.Initialize();
        otherList.InsertColumns({80, 120}, {"类别字", "类别名称"});
        otherList.AddItem({"X", "外类"});
        otherList.topLevelItem(0)->setSelected(true);
        ASSERT_TRUE(otherList.SendCommand(res::ID_EDIT_COPY));
    }
    QStringList rows;
    QString source;
    bool cut = false;
    // Reads the rows and their source but leaves the clipboard filled, since the paste further
    // down still finds the copied row.
    ASSERT_TRUE(TakeRowsFromClipboard(int(CVoucherClassList::kClipboardFormat), rows, source, cut,
                                      nullptr));
    // Compares the two paths as files, so a different spelling of the same path would not matter.
    EXPECT_TRUE(IsSameFile(source, otherPath)) << "copied rows name their year file";
    ui.onModal<CVoucherClassListDlg>([&](CVoucherClassListDlg& d) {
        CVoucherClassList* list = d.list();
        // The other file's row brings its class with its name.
        EXPECT_TRUE(list->SendCommand(res::ID_EDIT_PASTE));
        EXPECT_EQ(kqtest::ListCodes(list), (QStringList{"A", "X"}));
        EXPECT_TRUE(ui.messageTexts().isEmpty());
        // Rows copied here carry this file: pasting them back is refused.
        list->clearSelection();
        list->topLevelItem(0)->setSelected(true);
        ASSERT_TRUE(list->SendCommand(res::ID_EDIT_COPY));
        // True means that the command was handled, not that rows were inserted: this paste is
        // refused, and the message on the next line tells so.
        EXPECT_TRUE(list->SendCommand(res::ID_EDIT_PASTE));
        EXPECT_EQ(ui.messageTexts(), QStringList{"不能就地粘贴！"});
    });
    CVoucherClassListDlg dlg(books.db());
    dlg.DoModal();
    // Checks the stored row, as the list could show a class that did not reach the table.
    EXPECT_EQ(books.count("Select Count(*) From CerCls Where CNO='X' And NA='外类'"), 1);
}

TEST_F(LedgerSetupDlgTest, ClassListClosesAtOnceInAYearWithVouchersAndNoClass) {
    books.voucher("01", "0001", {});
    bool shown = false;
    // The callback just records that the dialog appeared. The list refuses before it is shown, so
    // the flag must stay false although DoModal was called.
    ui.onModal<CVoucherClassListDlg>([&](CVoucherClassListDlg&) { shown = true; });
    CVoucherClassListDlg dlg(books.db());
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_FALSE(shown);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().first().text, "本年度已有记账凭证，不能再设置凭证类别!");
    EXPECT_EQ(ui.messages().first().icon, fw::MsgIcon::Warning);
}

TEST_F(LedgerSetupDlgTest, ClosingDialogShowsTheMonthAsksAndClosesOrRefuses) {
    // Compared as a whole with the recorded message, so the leading blanks and the "\r\r" breaks
    // are part of what is tested.
    const QString noVoucher =
        "    本月没有处理任何账务，建议不做月结；若要坚持\r\r"
        "进行月结，则月结后将永远不能在本月处理任何账务。\r\r"
        "您是否坚持现在就做月结？";
    const QString confirm = "结账后，永远不能操纵本月数据。\r\r立即结账吗？";
    // The month offered is the one after closed, so 0 offers January. Mark "0" is a voucher not
    // yet reviewed and "4" a reviewed one. A No to the question about the empty month ends the
    // closing before the second question is asked.
    struct Case {
        const char* what;
        int closed;        // SYSTAB.MM before
        const char* mark;  // the month's one voucher: null for none
        QList<fw::MsgAnswer> answers;
        QStringList messages;
        int monthAfter;
        bool logged;
    } cases[] = {
        {"all closed", 12, nullptr, {}, {"本年度12月份已月结！"}, 12, false},
        {"empty month, No", 0, nullptr, {fw::MsgAnswer::No}, {noVoucher}, 0, false},
        {"unreviewed", 0, "0", {}, {"本月尚有未复核的凭证，不能结账!"}, 0, false},
        {"reviewed, No", 0, "4", {fw::MsgAnswer::No}, {confirm}, 0, false},
        {"reviewed, Yes", 0, "4", {fw::MsgAnswer::Yes}, {confirm}, 1, true},
    };
    for (const Case& c : cases) {
        // The cases share one year file, so vouchers, classes and the closed month are set back
        // before each of them.
        books.db()->execute("Delete From CerDir");
        books.db()->execute("Delete From P0");
        books.db()->execute("Update SysTab Set MM=?", {c.closed});
        books.db()->execute("Delete From CerCls");
        if (c.mark) books.voucher("01", "0001", {{"1001", 1, 10}, {"1002", -1, 10}}, c.mark);
        for (fw::MsgAnswer a : c.answers) ui.answerNext(a);
        const qsizetype before = ui.messages().size();
        // The log is not emptied between the cases, so the number of entries is compared with the
        // count taken before the run.
        const int logs = int(books.logNotes().size());
        QString field;
        ui.onModal<CCloseMonthDlg>([&](CCloseMonthDlg& d) {
            field = d.monthField()->text();
            // The warning and the month each stand beside their picture.
            for (unsigned icon : {CCloseMonthDlg::kWarningIcon, CCloseMonthDlg::kMonthIcon}) {
                // The labels are found by object name, "picture" followed by the icon id. A
                // missing label leaves the callback before OK is pressed.
                const auto* picture = d.findChild<QLabel*>(QStringLiteral("picture%1").arg(icon));
                ASSERT_NE(picture, nullptr) << icon;
                EXPECT_FALSE(picture->pixmap().isNull()) << icon;
            }
            d.pressOk();
        });
        CCloseMonthDlg dlg(books.db());
        const int result = dlg.DoModal();
        EXPECT_EQ(ui.messageTexts().mid(before), c.messages) << c.what;
        EXPECT_EQ(Month(), c.monthAfter) << c.what;
        EXPECT_EQ(books.logNotes().size(), logs + (c.logged ? 1 : 0)) << c.what;
        // With month 12 closed there is nothing left to close. The refusal comes before the dialog
        // is shown, the callback does not run, and field stays empty.
        if (c.closed == 12) {
            EXPECT_TRUE(field.isEmpty()) << "never shown";
            EXPECT_EQ(result, fw::IDCANCEL);
            continue;
        }
        EXPECT_EQ(field, "2008 年 01 月") << c.what;
        EXPECT_EQ(result, c.logged ? fw::IDOK : fw::IDCANCEL) << c.what;
    }
    // The last case is the one that closes a month, so its note is the newest in the log.
    EXPECT_EQ(books.logNotes().last(), "01 月份结账");
    EXPECT_EQ(books.app.GetEnvironment().GetMonth(), 1) << "the environment follows at once";
    // Goes through the messages of all cases: the two questions carry the warning caption with Yes
    // and No, the plain refusals the program's caption and the error icon.
    for (const auto& m : ui.messages()) {
        if (m.text == noVoucher || m.text == confirm) {
            EXPECT_EQ(m.caption, "黄牌警告：");
            EXPECT_EQ(m.buttons, fw::MsgButtons::YesNo);
        } else {
            EXPECT_EQ(m.caption, "Korvane软件") << qPrintable(m.text);
            EXPECT_EQ(m.icon, fw::MsgIcon::Error) << qPrintable(m.text);
        }
    }
}

// With the log file's disk full the month is closed all the same, and the
// message says that only its log entry is missing.
TEST_F(LedgerSetupDlgTest, AClosingWhoseLogEntryCannotBeWrittenSaysTheMonthIsClosed) {
    books.voucher("01", "0001", {{"1001", 1, 10}, {"1002", -1, 10}}, "4");
    // Counted before the disk is filled, so the last check can show that the closing added no
    // entry.
    const int logs = int(books.logNotes().size());
    // The limit is put on the log database alone. The year file can still be written, so the month
    // is stored while its log entry fails.
    kqtest::FillDisk(books.app.GetLogDatabase(), "KqLog", "sNote");
    ui.answerNext(fw::MsgAnswer::Yes);
    // Runs the closing without its dialog. The single Yes queued above answers the confirming
    // question, and the result is true because the month was closed in spite of the log.
    CMonthClosing closing(books.db());
    EXPECT_TRUE(closing.Confirm("01"));
    EXPECT_EQ(Month(), 1);
    ASSERT_FALSE(ui.messageTexts().isEmpty());
    // Compares the beginning alone, because further text may follow the reason.
    EXPECT_TRUE(ui.messageTexts().last().startsWith(
        "01 月份已结账，但操作日志没有记下这次结账：\n磁盘空间不足"))
        << ui.messageTexts().last().toStdString();
    EXPECT_EQ(books.logNotes().size(), logs);
}

}  // namespace
