// The validating edit's F12: the calculator opened with the box's number,
// its result written back only into an editable box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/scriptedinteraction.h"
#include "ui/kqcalcdlg.h"
#include "ui/kqdlg.h"
#include "ui/kqedit.h"

namespace {

// Drives F12 in a validating edit through scripted modals. One script answers the calculator;
// another runs in a dialog holding the edit, sets its text, sends the key and reads the text back.
// The key goes out with sendEvent, which returns only after the nested calculator has closed, so
// the next statement already sees the outcome. The conversion of box text to expression is tested
// alone, the round trip for editable, read-only and masked boxes and for a refused result.
void PressF12(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// A dialog holding one validating edit.
class AmountDlg : public CKqDlg {
public:
    AmountDlg() : CKqDlg(815) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(amount);
        // The 2 limits the decimals: a calculator result of 1404 is accepted, 0.125 is not.
        amount->SetInputMode("NUMBER", 12, 2);
    }
    // Created before the constructor body runs, so the layout can take it there; the dialog then
    // becomes its parent and deletes it.
    CKqEdit* amount = new CKqEdit;
};

TEST(EditCalculatorExpression, IsTheBoxNumberWithoutGrouping) {
    // The number is rounded to six decimals and loses trailing zeros. Zero, a value that rounds to
    // it such as 0.0000001, and text that is no plain number all give an empty expression; 1,200
    // counts as no number because of its comma.
    const struct {
        const char* text;
        const char* expression;
    } cases[] = {
        {"1200", "1200"}, {"1234567.5", "1234567.5"}, {"-3.10", "-3.1"}, {"1.23456789", "1.234568"},
        {"0", ""},        {"0.0000001", ""},          {"", ""},          {"abc", ""},
        {"1,200", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKqEdit::CalculatorExpression(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expression))
            << c.text;
}

class EditCalculatorTest : public ::testing::Test {
protected:
    kqtest::ScriptedInteraction ui;
    // The dialog's own calculator must not open as well.
    int dialogCalculators = 0;
    void SetUp() override {
        // The handler is set for the class, not for one dialog, and captures this fixture, so
        // TearDown must clear it before the fixture is gone.
        CKqDlg::SetCalculatorHandler([this] { ++dialogCalculators; });
    }
    void TearDown() override { CKqDlg::SetCalculatorHandler(nullptr); }

    // Presses F12 in the dialog's edit holding a text, read-only or not;
    // the calculator answers by the script. Answers the edit's text after.
    QString F12(const QString& text, bool readOnly, std::function<void(CKqCalcDlg&)> calculator) {
        QString after;
        // Both scripts must be in place before DoModal, since the calculator opens from inside the
        // dialog's own script.
        ui.onModal<CKqCalcDlg>(calculator);
        ui.onModal<AmountDlg>([&](AmountDlg& d) {
            d.amount->setText(text);
            d.amount->setReadOnly(readOnly);
            d.amount->setFocus();
            PressF12(d.amount);
            after = d.amount->text();
        });
        AmountDlg dlg;
        dlg.DoModal();
        return after;
    }
};

TEST_F(EditCalculatorTest, SendWritesTheResultIntoAnEditableBox) {
    const QString after = F12("1200", false, [](CKqCalcDlg& c) {
        EXPECT_EQ(c.m_expression->toPlainText(), "1200");
        EXPECT_TRUE(c.m_send->isEnabled());
        EXPECT_EQ(c.parentWidget(), nullptr);
        c.m_expression->setPlainText("1200*1.17");
        EXPECT_EQ(c.press(CKqCalcDlg::IDC_SEND), fw::IDOK);
    });
    EXPECT_EQ(after, "1404");
    EXPECT_EQ(dialogCalculators, 0);
    ASSERT_EQ(ui.modals().size(), 2);
    // The inner modal is listed before the outer one, although the dialog opened first.
    EXPECT_EQ(ui.modals()[0].templateId, unsigned(CKqCalcDlg::IDD));
}

TEST_F(EditCalculatorTest, CancelOrAReadOnlyBoxKeepsTheText) {
    EXPECT_EQ(F12("1200", false, [](CKqCalcDlg& c) { c.pressCancel(); }), "1200");

    const QString after = F12("88.5", true, [](CKqCalcDlg& c) {
        EXPECT_EQ(c.m_expression->toPlainText(), "88.5");
        EXPECT_FALSE(c.m_send->isEnabled());
        // Send is disabled here, so the script ends the calculator with a result by hand. This
        // shows that the edit itself keeps 99 out, not just the disabled button.
        c.m_strResult = "99";
        c.EndDialog(fw::IDOK);
    });
    EXPECT_EQ(after, "88.5");
}

TEST_F(EditCalculatorTest, AMaskedBoxKeepsItsTextFromTheCalculator) {
    CKqEdit password;
    password.SetInputMode("STRING 0123456789abcdefghijklmnopqrstuvwxyz", 10, -1);
    password.setEchoMode(QLineEdit::Password);
    password.setText("1200");
    password.show();
    ui.onModal<CKqCalcDlg>([](CKqCalcDlg& c) {
        // The masked text must not show up in the calculator, yet a result may still be sent into
        // the box.
        EXPECT_EQ(c.m_expression->toPlainText(), "");
        EXPECT_TRUE(c.m_send->isEnabled());
        c.m_expression->setPlainText("7*6");
        c.press(CKqCalcDlg::IDC_SEND);
    });
    QKeyEvent shiftF12(QEvent::KeyPress, Qt::Key_F12, Qt::ShiftModifier);
    QApplication::sendEvent(&password, &shiftF12);
    EXPECT_EQ(password.text(), "42");
    EXPECT_EQ(ui.modals().size(), 1);
}

TEST_F(EditCalculatorTest, AResultTheModeRefusesFallsBack) {
    // Three decimals are more than the box's two.
    const QString after = F12("1", false, [](CKqCalcDlg& c) {
        c.m_expression->setPlainText("1/8");
        c.press(CKqCalcDlg::IDC_SEND);
    });
    // 1/8 gives 0.125, so the edit returns to its last accepted text, the 1 set before the key
    // press.
    EXPECT_EQ(after, "1");
}

}  // namespace
