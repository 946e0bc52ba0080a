// The calculator: results, sending back, the default button, and F12 from
// any dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/sys/application.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "ui/kqcalcdlg.h"

namespace {

// Drives the calculator as a user would, with key events sent straight to a widget and button
// presses made inside scripted modal runs. Calculate is first tested alone on a table of
// expressions. The dialog is then run with sending allowed, where its result goes back to the
// caller, and with sending off, where it only calculates. The last test opens it from another
// dialog by F12 and by its command.
void pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(target, &press);
}

// The result string carries either the number or the error text, and the return value tells which.
// Values that vanish at six decimals count as zero and give an empty text: 0.0000004 does, and so
// does 0.1+0.2-0.3, which leaves a tiny remainder in binary floating point.
TEST(CalcCalculate, ResultsHaveNoGroupingAtMostSixDecimalsAndNothingForZero) {
    const struct {
        const char* expression;
        bool ok;
        const char* result;
    } cases[] = {
        {"1200*1000", true, "1200000"},
        {"-1234567.5+0.25", true, "-1234567.25"},
        {"10/3", true, "3.333333"},
        {"1000000/3", true, "333333.333333"},
        {"0.1+0.2-0.3", true, ""},
        {"1200-1200", true, ""},
        {"0.0000004", true, ""},
        {"1/0", false, "除数为零！"},
        {"(1+2", false, "括号出错！"},
        {"\"abc\"", false, "数据类型不匹配！"},
        {"nosuch(1)", false, "函数名出错！"},
    };
    for (const auto& c : cases) {
        // The old text must be replaced in every case, also where the expected result is empty.
        QString result = QStringLiteral("stale");
        EXPECT_EQ(CKqCalcDlg::Calculate(QString::fromUtf8(c.expression), result), c.ok)
            << c.expression;
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.expression;
    }
}

class CalcDlgTest : public ::testing::Test {
protected:
    kqtest::ScriptedInteraction ui;
};

TEST_F(CalcDlgTest, SendingCalculatesAndClosesOnlyOnSuccess) {
    CKqCalcDlg dlg(true, QStringLiteral("1200"), nullptr);
    ui.onModal<CKqCalcDlg>([](CKqCalcDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Korvane计算器"));
        EXPECT_EQ(d.m_expression->toPlainText(), QStringLiteral("1200"));
        EXPECT_TRUE(d.m_send->isEnabled());
        EXPECT_EQ(d.DefaultButton(), d.m_send);
        EXPECT_TRUE(d.m_send->isDefault());

        d.m_expression->setPlainText(QStringLiteral("1200/0"));
        // A failed calculation shows its error in the result field and returns the focus to the
        // expression, so the user can correct it at once.
        EXPECT_EQ(d.press(CKqCalcDlg::IDC_SEND), 0);  // refused: stays open
        EXPECT_EQ(d.m_result->text(), QStringLiteral("除数为零！"));
        EXPECT_EQ(d.focusWidget(), d.m_expression);

        // Enter in the expression box presses send.
        d.m_expression->setPlainText(QStringLiteral("1200*1.17"));
        // Here send is the default button, so Enter calculates 1200 * 1.17 = 1404 and closes the
        // dialog in one go.
        pressKey(d.m_expression, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.m_strResult, QStringLiteral("1404"));
    EXPECT_EQ(dlg.m_strExpression, QStringLiteral("1200*1.17"));

    // Cancel ends with IDCANCEL; the caller keeps its field.
    ui.onModal<CKqCalcDlg>([](CKqCalcDlg& d) { EXPECT_EQ(d.pressCancel(), fw::IDCANCEL); });
    // The same dialog object is run a second time, now ending with Cancel. The caller must look at
    // the return value before using m_strResult.
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CalcDlgTest, WithoutSendingCalculateIsTheDefaultAndNothingSendsTheResult) {
    CKqCalcDlg dlg(false, QString(), nullptr);
    ui.onModal<CKqCalcDlg>([](CKqCalcDlg& d) {
        EXPECT_FALSE(d.m_send->isEnabled());
        EXPECT_EQ(d.DefaultButton(), d.m_calculate);
        EXPECT_TRUE(d.m_calculate->isDefault());
        EXPECT_TRUE(d.m_expression->toPlainText().isEmpty());

        d.m_expression->setPlainText(QStringLiteral("999999.5*2"));
        d.m_expression->setFocus();
        // The keypad's Enter is a different key code from Return and carries its own modifier, so
        // it is tested separately. It calculates 999999.5 * 2 and leaves the dialog open.
        pressKey(d.m_expression, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(d.hasEnded());
        EXPECT_EQ(d.m_result->text(), QStringLiteral("1999999"));
        EXPECT_EQ(d.press(CKqCalcDlg::IDC_SEND), 0);
        // A routed command does not pass through the button, so its disabled state alone would not
        // stop it; the handler has to refuse as well.
        fw::routeCommand(d, CKqCalcDlg::IDC_SEND);  // even as a bare command
        EXPECT_FALSE(d.hasEnded());

        // Ctrl+Enter breaks the line instead.
        pressKey(d.m_expression, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(d.hasEnded());

        // Clearing empties both fields and puts the focus back into the expression, ready for the
        // next one.
        EXPECT_EQ(d.press(CKqCalcDlg::IDC_CLEAR), 0);
        EXPECT_TRUE(d.m_expression->toPlainText().isEmpty());
        EXPECT_TRUE(d.m_result->text().isEmpty());
        EXPECT_EQ(d.focusWidget(), d.m_expression);
    });
    // Nothing in the handler ended the dialog, so the run counts as cancelled and no result is
    // handed over.
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(dlg.m_strResult.isEmpty());
}

TEST_F(CalcDlgTest, F12InAnyDialogOpensTheCalculatorWithSendingOff) {
    kqtest::TempDir dir;
    fw::Application app;
    app.setProgramPath(dir.file(QStringLiteral("korvane")));
    CKqDlg host(815);
    // Both variables start with the values the test must not find at the end, so they prove that
    // the calculator's handler ran.
    bool sendEnabled = true;
    QString expression = QStringLiteral("stale");
    ui.onModal<CKqDlg>([](CKqDlg& d) {
        // Only the host acts. If this handler were given a calculator, pressing F12 there would be
        // one more attempt to open one.
        if (d.templateId() != 815) return;
        pressKey(&d, Qt::Key_F12);
        fw::routeCommand(d, res::ID_KQ_CALCULATOR);
    });
    // Registered later, so asked first for the calculator.
    ui.onModal<CKqCalcDlg>([&](CKqCalcDlg& d) {
        sendEnabled = d.m_send->isEnabled();
        expression = d.m_expression->toPlainText();
    });
    host.DoModal();

    // One calculator comes from the key, one from the command, and the third entry is the host.
    // The calculators hold places 0 and 1 although the host was started first, so the list follows
    // the order in which dialogs finish.
    ASSERT_EQ(ui.modals().size(), 3);
    for (int i : {0, 1}) {
        EXPECT_EQ(ui.modals()[i].className, QStringLiteral("CKqCalcDlg"));
        EXPECT_EQ(ui.modals()[i].templateId, 800u);
    }
    EXPECT_FALSE(sendEnabled);
    EXPECT_TRUE(expression.isEmpty());
}

}  // namespace
