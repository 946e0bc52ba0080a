#pragma once

#include <QLineEdit>
#include <QString>

// The edit box of the system's dialogs. An input mode ("STRING DIGIT",
// "NUMBER 1 9", "MDBSTRING", "CLASSNOSTRING" ...) with two numbers names the
// texts the box accepts, as CheckValueType judges them: what is typed,
// pasted or dropped is refused when it would give a text the mode refuses,
// and a text set by the program that the mode refuses gives way to the last
// accepted text. Refusals are silent. F12 opens the calculator with the
// box's number and, when the box is editable, writes the result back.
class CKqEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CKqEdit(QWidget* parent = nullptr);

    // Sets the input mode and its numbers: for the STRING modes the first
    // is the most GBK bytes (below 1: no limit), for the NUMBER modes the
    // most integer digits and decimals. "MDBSTRING" is kept as
    // "STRING NOT |[]'". An empty mode accepts everything.
    void SetInputMode(const QString& mode, int first = -1, int second = -1);

    const QString& inputMode() const { return m_strInputMode; }
    int firstNumber() const { return m_nFirst; }
    int secondNumber() const { return m_nSecond; }
    // The last text the mode accepted; a refused text is replaced by it.
    const QString& lastValidText() const { return m_strLastValid; }

    // Whether the mode accepts a whole text (an empty text always).
    bool IsAcceptable(const QString& text) const;

    // Not read-only, enabled and visible: the calculator may write into it.
    bool IsEditable() const;

    // The calculator of F12: opened with the box's number (none for a box
    // that masks its text, no send button when the box is not editable);
    // its result replaces the text when it ends with OK and the box is
    // editable.
    void OnCalculator();

    // The calculator's expression for a text: its number with at most six
    // decimals and no grouping, empty for a text that is no number or 0.
    static QString CalculatorExpression(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnUpdate();

    QString m_strInputMode;
    int m_nFirst = -1;
    int m_nSecond = -1;
    QString m_strLastValid;
    int m_nLastValidCursor = 0;
    bool m_bRestoring = false;
};
