#pragma once

#include <QString>

#include "ui/kqdlg.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The calculator: evaluates a typed arithmetic expression with the formula
// evaluator and, when it was opened from an editable field, sends the result
// back. Every dialog opens it on F12 and with the calculator command; an
// edit box opens it with its own number as the expression and sending on.
// After OK the caller reads m_strResult.
class CKqCalcDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 800 };
    // Control ids.
    enum {
        IDC_EXPRESSION = 1000,
        IDC_SEND = 1001,
        IDC_CLEAR = 1002,
        IDC_CALCULATE = 1003,
        IDC_RESULT = 1004,
    };

    CKqCalcDlg(bool sendEnabled, const QString& expression, QWidget* parent = nullptr);

    // Evaluates an expression as a number. True with the result text: no
    // grouping, at most six decimals, empty for a value that rounds to 0.
    // False with the evaluator's message for the expression.
    static bool Calculate(const QString& expression, QString& result);

    QString m_strExpression;
    QString m_strResult;
    bool m_bSend;

    QPlainTextEdit* m_expression;
    QLineEdit* m_result;
    QPushButton* m_send;
    QPushButton* m_calculate;

    // The button Enter presses: send when sending is on, else calculate.
    QPushButton* DefaultButton() const;

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Calculates the expression in the box and shows the result; false when
    // the evaluator refused it.
    bool CalculateBox();
    void OnCalculate();
    void OnSend();
    void OnClear();
    // Enter presses the focused button, else the default one.
    void OnEnterKey();
};
