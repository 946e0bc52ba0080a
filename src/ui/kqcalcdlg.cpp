/*
 * Builds the calculator dialog and runs its commands. Calculating and sending both go through
 * CalculateBox, which evaluates the typed text with the static Calculate and shows either the
 * number or the evaluator's message in the result box. Sending then closes the dialog with IDOK,
 * but only after a successful evaluation. Enter in the expression box is turned into a command
 * that clicks a button.
 */
#include "ui/kqcalcdlg.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/caculate.h"
#include "base/kqutil.h"

CKqCalcDlg::CKqCalcDlg(bool sendEnabled, const QString& expression, QWidget* parent)
    : CKqDlg(IDD, parent),
      m_strExpression(expression),
      m_bSend(sendEnabled),
      m_expression(new QPlainTextEdit(this)),
      m_result(new QLineEdit(this)),
      m_send(new QPushButton(QStringLiteral("&S.送数"), this)),
      m_calculate(new QPushButton(QStringLiteral("&D.计算"), this)) {
    setWindowTitle(QStringLiteral("Korvane计算器"));
    // Tab moves on to the next control instead of being typed into the expression.
    m_expression->setTabChangesFocus(true);
    m_expression->installEventFilter(this);
    m_result->setReadOnly(true);
    auto* clear = new QPushButton(QStringLiteral("&C.清空"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);

    setControlId(m_expression, IDC_EXPRESSION);
    setControlId(m_result, IDC_RESULT);
    setControlId(m_send, IDC_SEND);
    setControlId(m_calculate, IDC_CALCULATE);
    setControlId(clear, IDC_CLEAR);
    setControlId(cancel, fw::IDCANCEL);
    // With auto-default on, a focused button would take over the default mark that OnInitDialog
    // sets.
    for (QPushButton* button : {m_send, m_calculate, clear, cancel}) button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_expression, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("计算结果："), this), 1, 0);
    grid->addWidget(m_result, 2, 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_send, m_calculate, clear, cancel}) buttons->addWidget(button);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1, 3, 1);
    resize(360, 180);
}

const fw::CommandTable* CKqCalcDlg::commandTable() const {
    // Static, so the table is built on the first call and the returned pointer stays valid.
    static const auto table = fw::CommandTableOf<CKqCalcDlg>(CKqDlg::commandTable())
                                  .on(IDC_CALCULATE, &CKqCalcDlg::OnCalculate)
                                  .on(IDC_SEND, &CKqCalcDlg::OnSend)
                                  .on(IDC_CLEAR, &CKqCalcDlg::OnClear)
                                  .on(res::ID_DLG_ENTER, &CKqCalcDlg::OnEnterKey);
    return &table;
}

bool CKqCalcDlg::Calculate(const QString& expression, QString& result) {
    CCaculate evaluator;
    double value = 0;
    if (evaluator.EvaluateNumber(expression, value)) {
        // Commas are taken out of the formatted text, so 1,234.5 becomes 1234.5.
        result = FormatNumber(value, 0, 0, 6).remove(u',');
        return true;
    }
    int code = 0;
    int position = 0;
    // The message goes into result, where the number would have been; code and position are not
    // passed on.
    evaluator.GetError(code, result, position);
    return false;
}

QPushButton* CKqCalcDlg::DefaultButton() const {
    return m_bSend ? m_send : m_calculate;
}

bool CKqCalcDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_send->setEnabled(m_bSend);
    m_send->setDefault(m_bSend);
    m_calculate->setDefault(!m_bSend);
    return true;
}

void CKqCalcDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_expression, m_strExpression);
    dx.text(m_result, m_strResult);
}

bool CKqCalcDlg::eventFilter(QObject* watched, QEvent* event) {
    // The expression box is one line of input that may wrap: Enter in it
    // presses the default button, Ctrl+Enter breaks the line.
    if (watched == m_expression && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier. Masking it out makes that key count as
        // plain Enter, while Shift or Ctrl still lets the key through to the text box.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier) {
            fw::routeCommand(*this, res::ID_DLG_ENTER);
            // Stops the key here, or the box would also insert a line break.
            return true;
        }
    }
    return CKqDlg::eventFilter(watched, event);
}

bool CKqCalcDlg::CalculateBox() {
    // Read straight from the box, so both string members are current when OnSend closes the
    // dialog.
    m_strExpression = m_expression->toPlainText();
    const bool ok = Calculate(m_strExpression, m_strResult);
    m_result->setText(m_strResult);
    m_expression->setFocus();
    return ok;
}

void CKqCalcDlg::OnCalculate() {
    CalculateBox();
}

void CKqCalcDlg::OnSend() {
    // The command can also come through the command table, so the flag is tested here as well as
    // on the button.
    if (!m_bSend) return;
    if (CalculateBox()) EndDialog(fw::IDOK);
}

void CKqCalcDlg::OnClear() {
    m_strExpression.clear();
    m_strResult.clear();
    m_expression->clear();
    m_result->clear();
    m_expression->setFocus();
}

void CKqCalcDlg::OnEnterKey() {
    // When Enter was typed in the expression box the cast gives null and the default button is
    // used: m_send with sending on, else m_calculate. A disabled focused button falls back in the
    // same way.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    QPushButton* button = focused && focused->isEnabled() ? focused : DefaultButton();
    if (button->isEnabled()) button->click();
}
