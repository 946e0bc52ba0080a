#pragma once

#include <QStringView>
#include <QVarLengthArray>
#include <memory>
#include <string_view>

class CCaculate;
class CCaculateValue;

// The arguments of a call, split once: commas outside double quotes and
// brackets separate them. A text that is blank at both ends has none.
class CCaculateArguments {
public:
    explicit CCaculateArguments(QStringView arguments);

    int count() const { return m_count; }
    // Argument i as written, with its offsets; false when there is none.
    bool find(int i, qsizetype& start, qsizetype& end) const {
        if (i < 0 || i >= m_count) return false;
        start = i == 0 ? 0 : m_commas[i - 1] + 1;
        end = i < m_commas.size() ? m_commas[i] : m_args.size();
        return true;
    }
    // Argument i as written; empty when there is none.
    QStringView at(int i) const {
        qsizetype start = 0, end = 0;
        return find(i, start, end) ? m_args.mid(start, end - start) : QStringView();
    }
    bool isBlank(int i) const;

private:
    QStringView m_args;
    QVarLengthArray<qsizetype, 8> m_commas;
    int m_count = 0;
};

// One call of a built-in function. Each argument is evaluated when the
// function asks for it, by one child evaluator of the caller; a failure sets
// the caller's error (the child's error through CopyError) and answers false.
class CCaculateCall {
public:
    CCaculateCall(CCaculate& caller, QStringView arguments);
    ~CCaculateCall();

    int count() const { return m_args.count(); }
    bool isBlank(int i) const { return m_args.isBlank(i); }
    // The value of argument i.
    bool value(int i, CCaculateValue& v);
    // The value of argument i, which must be a number (else ErrTypeMismatch).
    bool number(int i, double& x);
    // Sets the caller's error code; false.
    bool fail(int code);
    // False with ErrTooLong when a text of that length is too long.
    bool fits(qsizetype length);

private:
    CCaculate& m_caller;
    CCaculateArguments m_args;
    std::unique_ptr<CCaculate> m_child;
};

// A built-in function of the formula language: its name (compared
// case-sensitively), the numbers of arguments it takes, which the evaluator
// checks before calling it (ErrTooFewArgs, ErrTooManyArgs), and the function,
// which sets the result or answers false. A function may fail without an
// error code; the caller then shows its own message.
struct CaculateBuiltin {
    std::u16string_view name;
    int minArgs;
    int maxArgs;
    bool (*call)(CCaculateCall& call, CCaculateValue& result);
};

// The built-in function of that name; null when there is none.
const CaculateBuiltin* FindCaculateBuiltin(QStringView name);
