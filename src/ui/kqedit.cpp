#include "ui/kqedit.h"

#include <QKeyEvent>
#include <QValidator>

#include "base/kqutil.h"
#include "ui/kqcalcdlg.h"

namespace {

// Refuses, before it reaches the text, a keystroke, paste, drop or input
// method text that would give a text the box's mode refuses; the change is
// then undone by the line edit with caret and selection where they were.
class InputModeValidator : public QValidator {
public:
    explicit InputModeValidator(CKqEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& input, int&) const override {
        return m_edit->IsAcceptable(input) ? Acceptable : Invalid;
    }

private:
    CKqEdit* m_edit;
};

}  // namespace

CKqEdit::CKqEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new InputModeValidator(this));
    // Any change the validator did not see (a text set by the program) is
    // checked as it happens.
    connect(this, &QLineEdit::textChanged, this, &CKqEdit::OnUpdate);
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (!m_bRestoring && text() == m_strLastValid) m_nLastValidCursor = position;
    });
}

void CKqEdit::SetInputMode(const QString& mode, int first, int second) {
    m_strInputMode = mode == QLatin1String("MDBSTRING") ? QStringLiteral("STRING NOT |[]'") : mode;
    m_nFirst = first;
    m_nSecond = second;
}

bool CKqEdit::IsAcceptable(const QString& text) const {
    // The whole text stands as the typed text of an empty box.
    return CheckValueType(text, QString(), 0, m_strInputMode, m_nFirst, m_nSecond);
}

bool CKqEdit::IsEditable() const {
    return !isReadOnly() && isEnabled() && isVisible();
}

void CKqEdit::OnUpdate() {
    if (m_bRestoring) return;
    const QString current = text();
    if (IsAcceptable(current)) {
        m_strLastValid = current;
        m_nLastValidCursor = cursorPosition();
        return;
    }
    if (current == m_strLastValid) return;
    m_bRestoring = true;
    setText(m_strLastValid);
    setCursorPosition(m_nLastValidCursor);
    m_bRestoring = false;
}

QString CKqEdit::CalculatorExpression(const QString& text) {
    return ReplaceAll(FormatNumber(StrToDouble(text), 0, 0, 6), QStringLiteral(","), QString());
}

void CKqEdit::OnCalculator() {
    const bool editable = IsEditable();
    // A masked box (a password) never shows its text in the calculator.
    const QString shown = echoMode() == QLineEdit::Normal ? text() : QString();
    CKqCalcDlg calculator(editable, CalculatorExpression(shown), nullptr);
    if (calculator.DoModal() != fw::IDOK || !editable) return;
    setText(calculator.m_strResult);
}

void CKqEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12) {
        OnCalculator();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
