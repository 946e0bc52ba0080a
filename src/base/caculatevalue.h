#pragma once

#include <QString>
#include <QStringView>

#include "base/caculate.h"

// One value of a formula and the rules of the formula language for values:
// a text tagged with its type (CCaculate::TypeNumber or TypeText). A number
// that an operator computes keeps its canonical value and writes its text
// only when it is asked for; a literal keeps a view of the formula text
// instead of a copy (detach before the formula text goes away).
//
// The operators: a number meeting a text is turned into its canonical text
// and both are treated as texts. Numbers compare with a tolerance of 1e-7
// (">=" and "<=" without), texts compare as their GBK bytes; "+" on texts
// concatenates, "-" joins them with a "-". A false numeric comparison is the
// empty text, a true one "1"; a text comparison gives "1" or "0".
class CCaculateValue {
public:
    // Operator codes: a one-character operator is its own character; the
    // two-character ones have codes above every character.
    enum Op : int {
        OpNotEqual = 256,  // !=
        OpGreaterEqual,    // >=
        OpLessEqual,       // <=
        OpOr,              // ||
        OpAnd,             // &&
    };
    // Two numbers closer than this are equal; a value closer to zero is zero.
    static constexpr double kTolerance = 0.0000001;

    void setEmpty() { setText(QString(), CCaculate::TypeNumber); }
    void setText(QString text, int type) {
        m_type = type;
        m_text = std::move(text);
        m_hasText = true;
        m_isView = false;
        m_hasNumber = false;
    }
    void setView(QStringView view, int type) {
        m_type = type;
        m_text = QString();
        m_view = view;
        m_hasText = true;
        m_isView = true;
        m_hasNumber = false;
    }
    // A computed number, already rounded to its canonical value.
    void setNumber(double canonical) {
        m_type = CCaculate::TypeNumber;
        m_text = QString();
        m_number = canonical;
        m_hasText = false;
        m_isView = false;
        m_hasNumber = true;
    }

    int type() const { return m_type; }
    bool isText() const { return m_type == CCaculate::TypeText; }
    // The number the text reads as (0 for a text without a leading number).
    double toNumber() const {
        if (!m_hasNumber) {
            m_number = m_hasText ? CCaculate::ReadNumber(ownText()) : 0;
            m_hasNumber = true;
        }
        return m_number;
    }
    // The text as written (a computed number in canonical text).
    QString toText() const {
        if (!m_hasText) return CCaculate::NumberText(m_number);
        return m_isView ? m_view.toString() : m_text;
    }
    // The text of a text value; the canonical text of a number.
    QString toCanonicalText() const {
        if (isText()) return toText();
        return CCaculate::NumberText(toNumber());
    }
    // Copies a viewed literal into a text of its own.
    void detach() {
        if (m_isView) setText(m_view.toString(), m_type);
    }

    // Applies a two-operand operator to this value and right; the result
    // replaces this value. 0, or the error code of the evaluator.
    int apply(int op, const CCaculateValue& right);
    // Applies "-", "+" or "!" to this number. 0, or the error code.
    int applyUnary(int op);

    // FormatNumber(value, 0, least, most) without grouping.
    static QString FormatPlain(double value, int least, int most);
    // The value of the canonical number text of a value.
    static double Canonical(double value);
    // Texts in the order of their GBK bytes, unsigned: -1, 0 or 1.
    static int CompareBytes(QStringView a, QStringView b);

    // The characters formulas count as blank: blank, tab, return, line feed.
    static bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
    static QStringView TrimBlanks(QStringView text);

private:
    QStringView ownText() const { return m_isView ? m_view : QStringView(m_text); }

    int m_type = CCaculate::TypeNumber;
    QString m_text;
    QStringView m_view;           // the text when m_isView
    mutable double m_number = 0;  // the value read from the text when m_hasNumber
    bool m_hasText = true;        // false: a computed number whose text is not written yet
    bool m_isView = false;
    mutable bool m_hasNumber = false;
};
