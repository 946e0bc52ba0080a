// The dialog base: modal runs through the seam, data exchange, buttons as
// commands, timers; the seam's helpers and the files kept beside the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/sys/programfiles.h"
#include "platform/ui/dialog.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"

namespace {

// A dialog with one control of each kind the exchange knows.
class FieldsDlg : public fw::Dialog {
    Q_OBJECT

public:
    // The controls come from the member initialisers, which run before this body, so the pointers
    // are set when the layout takes them. Adding them to a layout on the dialog makes the dialog
    // their parent and owner.
    FieldsDlg() : fw::Dialog(900) {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w :
             std::initializer_list<QWidget*>{name, count, amount, flag, one, two, kind, ok, cancel})
            layout->addWidget(w);
        // The entries must exist before the exchange runs in DoModal, because m_kind starts at 2
        // and so selects the third one.
        kind->addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
        setControlId(ok, fw::IDOK);
        setControlId(cancel, fw::IDCANCEL);
    }

    QLineEdit* name = new QLineEdit;
    QLineEdit* count = new QLineEdit;
    QLineEdit* amount = new QLineEdit;
    QCheckBox* flag = new QCheckBox;
    QRadioButton* one = new QRadioButton;
    QRadioButton* two = new QRadioButton;
    QComboBox* kind = new QComboBox;
    QPushButton* ok = new QPushButton(QStringLiteral("确定"));
    QPushButton* cancel = new QPushButton(QStringLiteral("取消"));

    // The starting values differ from what fresh controls would show (empty text, nothing checked,
    // entry 0 chosen), so a test can tell that the exchange really wrote them.
    QString m_name = QStringLiteral("现金");
    int m_count = 3;
    double m_amount = 12.5;
    bool m_flag = true;
    int m_choice = 1;
    int m_kind = 2;
    // Counts runs rather than objects: one dialog may be run several times, and each DoModal adds
    // one.
    int initCalls = 0;
    // The ids in the order the timers called, so a test can count the calls of one timer and ask
    // which came last.
    QList<unsigned> timerCalls;

protected:
    bool OnInitDialog() override {
        ++initCalls;
        return fw::Dialog::OnInitDialog();
    }
    // The same calls serve both directions: members to controls when the dialog starts, controls
    // to members on OK. Their order is the order of checking, and a refused field stops the
    // exchange, so the members further down are not touched. Each limit stands right after the
    // call that reads its value.
    void DoDataExchange(fw::DataExchange& dx) override {
        dx.text(name, m_name);
        dx.maxChars(name, m_name, 6);
        dx.number(count, m_count);
        // A value outside the bounds is refused, not clipped: with 100 typed, OK shows a message
        // and the dialog stays open.
        dx.range(count, m_count, 1, 99);
        dx.number(amount, m_amount);
        dx.check(flag, m_flag);
        // The member holds the position of the checked button in this list: 0 for one, 1 for two.
        dx.radio({one, two}, m_choice);
        dx.index(kind, m_kind);
    }
    void OnTimer(unsigned id) override { timerCalls << id; }
};

TEST(UiDialog, ExchangeWritesMembersToControlsAndReadsThemBackOnOk) {
    kqtest::ScriptedInteraction ui;
    FieldsDlg dlg;
    // The handler is registered before DoModal, which calls it while the dialog is open. What it
    // sees first is therefore what the exchange wrote from the members.
    ui.onModal<FieldsDlg>([](FieldsDlg& d) {
        EXPECT_EQ(d.name->text(), QStringLiteral("现金"));
        EXPECT_EQ(d.count->text(), QStringLiteral("3"));
        EXPECT_EQ(d.amount->text(), QStringLiteral("12.5"));
        EXPECT_TRUE(d.flag->isChecked());
        EXPECT_TRUE(d.two->isChecked());
        EXPECT_EQ(d.kind->currentIndex(), 2);

        d.name->setText(QStringLiteral("银行"));
        // Blanks around a number are accepted: " 42 " is read back as 42.
        d.count->setText(QStringLiteral(" 42 "));
        d.amount->setText(QStringLiteral("-0.25"));
        d.flag->setChecked(false);
        d.one->setChecked(true);
        d.kind->setCurrentIndex(0);
        // pressOk returns the code the dialog ended with, or 0 when a refused field kept it open,
        // as the next test shows.
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.m_name, QStringLiteral("银行"));
    EXPECT_EQ(dlg.m_count, 42);
    EXPECT_DOUBLE_EQ(dlg.m_amount, -0.25);
    EXPECT_FALSE(dlg.m_flag);
    EXPECT_EQ(dlg.m_choice, 0);
    EXPECT_EQ(dlg.m_kind, 0);
    EXPECT_TRUE(ui.messages().isEmpty());
    ASSERT_EQ(ui.modals().size(), 1);
    EXPECT_EQ(ui.modals()[0].className, QStringLiteral("FieldsDlg"));
    EXPECT_EQ(ui.modals()[0].templateId, 900u);
}

// Each row fills the fields and presses OK once. After a refusal the handler returns without
// another answer, so the dialog ends like an unanswered one and DoModal gives IDCANCEL. The
// returned 0 and the focus are therefore noted inside the handler, while the dialog is still open.
TEST(UiDialog, ARefusedFieldKeepsTheDialogOpenWithItsMessageAndFocus) {
    const struct {
        const char* name;
        const char* count;
        const char* amount;
        const char* message;
        // The accepted row has -1 here. It is not used as an index, because that row leaves the
        // loop before the fields are looked up.
        int focused;  // 0 name, 1 count, 2 amount
    } cases[] = {
        // Six GBK bytes fit, seven do not (a Chinese character counts two).
        {"现金现", "1", "0", nullptr, -1},
        {"现金现a", "1", "0", "请输入不超过 6 个字符。", 0},
        {"a", "x1", "0", "请输入一个整数。", 1},
        {"a", "", "0", "请输入一个整数。", 1},
        {"a", "99999999999", "0", "请输入一个整数。", 1},
        {"a", "100", "0", "请输入一个在 1 和 99 之间的整数。", 1},
        {"a", "5", "1e999", "请输入一个数字。", 2},
        {"a", "5", "12,5", "请输入一个数字。", 2},
    };
    // Two rows are about overflow: 99999999999 is above 2147483647, the largest 32-bit int, and
    // 1e999 is above the largest double, about 1.8e308. The first is refused as no integer, before
    // the range from 1 to 99 comes into play.
    for (const auto& c : cases) {
        // A new script for each row, so the messages compared below belong to this row alone.
        kqtest::ScriptedInteraction ui;
        FieldsDlg dlg;
        int stillOpen = -1;
        QWidget* focus = nullptr;
        ui.onModal<FieldsDlg>([&](FieldsDlg& d) {
            d.name->setText(QString::fromUtf8(c.name));
            d.count->setText(QString::fromUtf8(c.count));
            d.amount->setText(QString::fromUtf8(c.amount));
            // The box is exchanged after the three text fields. Had the exchange gone on past a
            // refusal, m_flag would turn false and the last check of the loop would fail.
            d.flag->setChecked(false);
            stillOpen = d.pressOk();
            focus = d.focusWidget();
        });
        const int result = dlg.DoModal();
        if (!c.message) {
            EXPECT_EQ(result, fw::IDOK) << c.name;
            EXPECT_TRUE(ui.messages().isEmpty());
            continue;
        }
        EXPECT_EQ(stillOpen, 0) << c.message;
        EXPECT_EQ(result, fw::IDCANCEL) << c.message;
        EXPECT_EQ(ui.messageTexts(), QStringList{QString::fromUtf8(c.message)});
        QWidget* fields[] = {dlg.name, dlg.count, dlg.amount};
        EXPECT_EQ(focus, fields[c.focused]) << c.message;
        // The members after the refused field keep their values.
        EXPECT_TRUE(dlg.m_flag) << c.message;
    }
}

// While it is typed or pasted, a box of maxChars takes no more GBK bytes than
// its limit: a Chinese character counts two.
TEST(UiDialog, ABoxKeepsToItsLimitInBytesAsItIsTyped) {
    kqtest::ScriptedInteraction ui;
    FieldsDlg dlg;
    QStringList typed;
    // insert acts like typing or pasting and is held to the limit. setText is not: in the test
    // above it puts seven bytes into the box, and only OK refuses them.
    ui.onModal<FieldsDlg>([&](FieldsDlg& d) {
        d.name->clear();
        d.name->insert(QStringLiteral("现金现"));  // six bytes
        d.name->insert(QStringLiteral("a"));       // the seventh is refused
        typed << d.name->text();
        d.name->clear();
        // Text that does not fit is refused as a whole and not cut to six bytes, so the box stays
        // empty.
        d.name->insert(QStringLiteral("现金现金"));  // eight bytes pasted at once
        typed << d.name->text();
        // Two Chinese characters and one letter make 2 + 2 + 1 = 5 bytes, which fit.
        d.name->insert(QStringLiteral("现金a"));
        typed << d.name->text();
        d.pressOk();
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(typed, (QStringList{"现金现", "", "现金a"}));
    EXPECT_EQ(dlg.m_name, QStringLiteral("现金a"));
}

TEST(UiDialog, CancelEscapeAndAnUnansweredDialogEndWithCancel) {
    kqtest::ScriptedInteraction ui;
    FieldsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);  // nobody answers
    // Registered only after the first run, which therefore had no handler and ended by itself.
    ui.onModal<FieldsDlg>([](FieldsDlg& d) { d.cancel->click(); });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    ui.onModal<FieldsDlg>([](FieldsDlg& d) {
        d.name->setText(QStringLiteral("改了"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes to the line edit that would have the focus. The edit does not use Escape,
        // so Qt passes the event up to the dialog, which cancels.
        QApplication::sendEvent(d.name, &escape);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // Each run starts with OnInitDialog; Cancel reads nothing back.
    EXPECT_EQ(dlg.initCalls, 3);
    EXPECT_EQ(dlg.m_name, QStringLiteral("现金"));
    EXPECT_EQ(ui.modals().size(), 3);
}

TEST(UiDialog, TimersCallOnTimerUntilKilledOrTheDialogEnds) {
    kqtest::ScriptedInteraction ui;
    FieldsDlg dlg;
    ui.onModal<FieldsDlg>([](FieldsDlg& d) {
        // Timer 7 fires every 5 milliseconds. Timer 8 is set to a minute, well beyond the 10
        // second limit of the wait below, so it should not call by itself during the test.
        d.SetTimer(7, 5);
        d.SetTimer(8, 60000);
        // Wait for two calls of the short timer; a loaded machine may take long.
        QElapsedTimer waited;
        waited.start();
        // Timer events are delivered only while events are processed, so the handler has to do
        // that itself. The time limit turns a timer that never calls into a failed check instead
        // of an endless loop.
        while (d.timerCalls.count(7u) < 2 && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_GE(d.timerCalls.count(7u), 2);
        EXPECT_EQ(d.timerCalls.count(8u), 0);
        d.KillTimer(7);
        EXPECT_FALSE(d.timers().isActive(7));
        EXPECT_EQ(d.timers().interval(8), 60000);
        // Calls OnTimer for timer 8 at once, without the minute's wait. Timer 7 is already killed,
        // so 8 stays the last id in the list.
        d.timers().fire(8);
        EXPECT_EQ(d.timerCalls.last(), 8u);
        d.pressOk();
    });
    dlg.DoModal();
    // Timer 8 was not killed by the handler, so only the end of the dialog can have stopped it.
    EXPECT_FALSE(dlg.timers().isActive(8));
}

// A dialog with a proposed account code after a hidden and a disabled field;
// it may take the focus itself.
class ProposalDlg : public fw::Dialog {
public:
    // The two fields that cannot take the focus come first in the layout, so code is the first one
    // that can. Both hold text, so a selection made in the wrong field would show.
    explicit ProposalDlg(bool focusName) : fw::Dialog(901), m_bFocusName(focusName) {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{hidden, disabled, code, name, ok})
            layout->addWidget(w);
        // A child hidden explicitly stays hidden when Qt shows its parent.
        hidden->hide();
        disabled->setEnabled(false);
    }

    QLineEdit* hidden = new QLineEdit(QStringLiteral("隐"));
    QLineEdit* disabled = new QLineEdit(QStringLiteral("禁"));
    QLineEdit* code = new QLineEdit;
    QLineEdit* name = new QLineEdit(QStringLiteral("库存现金"));
    QPushButton* ok = new QPushButton(QStringLiteral("确定"));

protected:
    // The return value says who places the focus. With true the dialog base gives it to the first
    // usable field and selects its text; with false it leaves the focus where this method put it.
    bool OnInitDialog() override {
        code->setText(QStringLiteral("01"));
        if (!m_bFocusName) return true;
        name->setFocus();
        return false;
    }

private:
    bool m_bFocusName;
};

TEST(UiDialog, TheFirstFieldTakesTheFocusWithItsProposalSelectedUnlessTheDialogChose) {
    for (const bool focusName : {false, true}) {
        kqtest::ScriptedInteraction ui;
        ProposalDlg dlg(focusName);
        ui.onModal<ProposalDlg>([&](ProposalDlg& d) {
            if (focusName) {
                EXPECT_EQ(d.focusWidget(), d.name);
            } else {
                EXPECT_EQ(d.focusWidget(), d.code);
                EXPECT_EQ(d.code->selectedText(), QStringLiteral("01"));
            }
            EXPECT_FALSE(d.hidden->hasSelectedText());
            EXPECT_FALSE(d.disabled->hasSelectedText());
            d.pressCancel();
        });
        dlg.DoModal();
        // The checks above sit in the handler, so without a run they would be skipped unnoticed.
        ASSERT_EQ(ui.modals().size(), 1);
    }
}

// The system form is a row of name|patterns pairs closed by an extra bar. The toolkit form joins
// the entries with ";;" and puts the patterns, parted by blanks, in brackets after the name.
TEST(UiSeam, SystemFileFiltersBecomeToolkitFilters) {
    EXPECT_EQ(fw::qtFileFilter(QStringLiteral("位图文件(*.bmp)|*.bmp||")),
              QStringLiteral("位图文件(*.bmp)"));
    // A name without brackets gets its patterns added: "*.zrq;*.ymv" becomes "(*.zrq *.ymv)". A
    // name that already ends in its pattern is kept as it is, so the pattern does not appear
    // twice.
    EXPECT_EQ(fw::qtFileFilter(QStringLiteral("报表文件|*.zrq;*.ymv|所有文件 (*.*)|*.*||")),
              QStringLiteral("报表文件(*.zrq *.ymv);;所有文件 (*.*)"));
    EXPECT_EQ(fw::qtFileFilter(QString()), QString());
}

TEST(UiSeam, FilesBesideTheProgramGoToTheUserDataFolderWhenTheProgramsIsNotWritable) {
    kqtest::TempDir dir;
    const QString program = dir.file(QStringLiteral("korvane"));
    const QString userData = dir.file(QStringLiteral("user"));
    EXPECT_EQ(fw::pathStem(QStringLiteral("/opt/kq/zw.exe")), QStringLiteral("/opt/kq/zw"));
    EXPECT_EQ(fw::pathStem(QStringLiteral("/opt/kq/zw")), QStringLiteral("/opt/kq/zw"));
    // The suffix is joined straight to the program's path without its extension, so "korvane" and
    // "_Dlg815.bmp" give korvane_Dlg815.bmp in the same folder.
    EXPECT_EQ(fw::besideProgram(program, userData, QStringLiteral("_Dlg815.bmp")),
              dir.file(QStringLiteral("korvane_Dlg815.bmp")));
    EXPECT_EQ(fw::besideProgramCandidates(program, userData, QStringLiteral("_Dlg.bmp")),
              QStringList{dir.file(QStringLiteral("korvane_Dlg.bmp"))});

    // A program in a folder that cannot be written (here: one that is gone).
    const QString lost = dir.file(QStringLiteral("gone/zw.exe"));
    // Only the folder changes: the name is still the program's stem plus the suffix, so zw.exe
    // gives zw_Dlg.bmp.
    EXPECT_EQ(fw::besideProgram(lost, userData, QStringLiteral("_Dlg.bmp")),
              QDir(userData).filePath(QStringLiteral("zw_Dlg.bmp")));
    // The candidates are in order, the user's folder before the program's, so a file that lies
    // beside the program can still be found.
    EXPECT_EQ(fw::besideProgramCandidates(lost, userData, QStringLiteral("_Dlg.bmp")),
              (QStringList{QDir(userData).filePath(QStringLiteral("zw_Dlg.bmp")),
                           dir.file(QStringLiteral("gone/zw_Dlg.bmp"))}));
    // Without a program path there is no stem to build on, and the result is empty.
    EXPECT_EQ(fw::besideProgram(QString(), userData, QStringLiteral("_Dlg.bmp")), QString());
}

}  // namespace

#include "ui_dialog_test.moc"
