#pragma once

#include <QString>
#include <QStringView>
#include <memory>

class CCaculateValue;

// The evaluator of the formula language: report data-fetch and audit formulas,
// form formula columns, formula variables, template amounts and the
// calculator all go through it.
//
// A formula is one line such as  iif(#n>3, a*1.17, 0). It is read by a
// recursive-descent parser that computes while it reads. Every value is a text
// tagged with a value type (4 number, 5 text); numbers that an operator or a
// function computes are written in canonical number text (at most six
// decimals, no grouping, empty for zero). Variables (names beginning with "#")
// and functions the evaluator does not know itself go to the virtual
// GetVariable and CallFunction, which derived evaluators override.
//
// This class scans and parses; the values and what the operators do with
// them are CCaculateValue (caculatevalue.h), the built-in functions a table
// of names, argument counts and functions (caculatebuiltins.h).
//
// Each evaluation is a CFormulaRead scope: the data files that a derived
// evaluator's functions query are read in one read of each for the whole
// formula.
//
// An evaluator is never re-entered: function arguments and variable
// expressions are evaluated by a child evaluator of the same most-derived
// class (CreateChild), which receives its context through CopyTo and hands
// its error back through CopyError. A derived class that adds state must
// override CreateObject so that its children are of its own class.
class CCaculate {
public:
    // Value types.
    static constexpr int TypeNumber = 4;
    static constexpr int TypeText = 5;
    static constexpr int TypeAny = 100;  // declared by variables: either

    // Error codes of the evaluator; derived evaluators add their own.
    enum Error {
        ErrBracket = -1,           // 括号出错！
        ErrDivideByZero = -2,      // 除数为零！
        ErrNumber = -3,            // 数字出错！
        ErrIllegalName = -4,       // 函数名或变量名中有非法字符！
        ErrNoClosingBracket = -5,  // 函数无右括号！
        ErrVariable = -6,          // 变量名出错！
        ErrFunction = -7,          // 函数名出错！
        ErrSymbol = -8,            // 符号出错！
        ErrOperator = -9,          // 运算符号出错！
        ErrPower = -10,            // 幂运算出错！
        ErrTooFewArgs = -11,       // 函数参数数目过少！
        ErrTooManyArgs = -12,      // 函数参数数目过多！
        ErrQuote = -13,            // 引号不配对！
        ErrTypeMismatch = -14,     // 数据类型不匹配！
        ErrDomain = -15,           // 数学函数的定义域出错！
        ErrTooDeep = -16,          // 公式嵌套层数过多！
        ErrTooLong = -17,          // 公式或文本过长！
    };

    // Limits that keep outside formulas from exhausting the stack or memory.
    static constexpr int MaxNesting = 100;          // brackets, powers, child evaluations
    static constexpr int MaxFormulaLength = 65536;  // characters of one formula
    static constexpr int MaxTextLength = 262144;    // characters of one computed text

    CCaculate();
    virtual ~CCaculate();
    CCaculate(const CCaculate&) = delete;
    CCaculate& operator=(const CCaculate&) = delete;

    // Evaluates one formula. On success the result text and its type (4 or
    // 5); on failure false with the error code set (GetError). A function
    // that fails without a code leaves the code 0.
    bool Evaluate(const QString& formula, QString& result, int& type);

    // Evaluate, and the result must be a number (else ErrTypeMismatch); the
    // value is read from the result text (0 for the empty text).
    bool EvaluateNumber(const QString& formula, double& value);

    // The error code, its message and the offset in the prepared formula
    // (comments and label removed) where scanning stood; true for a negative
    // code. A code without a message in the table gives an empty message.
    virtual bool GetError(int& code, QString& message, int& position) const;

    // A variable (its name with the "#"). The base class knows none: ErrVariable.
    virtual bool GetVariable(const QString& name, QString& value, int& type);

    // A function the evaluator does not know itself; arguments is the text
    // between the brackets. The base class knows none: ErrFunction.
    virtual bool CallFunction(const QString& name, const QString& arguments, QString& value,
                              int& type);

    // Copies this evaluator's context into a new child; the base has none.
    virtual void CopyTo(CCaculate& child) const;

    // Takes over the other evaluator's error code, and its note when not empty.
    virtual void CopyError(const CCaculate& other);

    // Resolves defaults before a series of evaluations; the base has none.
    virtual bool Prepare();

    // The content of the last comment in braces of the last formula.
    QString GetNote() const { return m_note; }

    int GetErrorCode() const { return m_nError; }
    void SetError(int code) { m_nError = code; }

    // A fresh evaluator of this evaluator's most-derived class, prepared by
    // CopyTo, for one nested evaluation. Its nesting counts towards
    // MaxNesting, so a variable that refers to itself ends in ErrTooDeep.
    std::unique_ptr<CCaculate> CreateChild() const;

    // Evaluates a text with the child; a failure is taken over by CopyError.
    bool EvaluateWithChild(CCaculate& child, const QString& text, QString& value, int& type);

    // The message of one of the evaluator's own error codes; empty for others.
    static QString ErrorMessage(int code);

    // --- Argument services for functions of derived evaluators ---

    // Arguments of a call: 0 for a text that is blank at both ends; else the
    // commas outside double quotes and brackets, plus 1.
    static int CountArguments(QStringView arguments);

    // Argument index (0-based) as written, not trimmed, with the offset of
    // its first character and the offset just past it; the empty text and
    // start -1 when there is no such argument.
    static QString GetArgument(QStringView arguments, int index, int& start, int& end);

    // False with ErrTooFewArgs or ErrTooManyArgs when the count differs.
    bool CheckArgCount(QStringView arguments, int count);
    bool CheckArgCountRange(QStringView arguments, int minCount, int maxCount);

    // --- Preparation of a formula (also used directly by form documents) ---

    // Cuts the text at the first "//" outside double quotes. False with
    // ErrQuote when a "//" inside quotes has no closing quote after it.
    bool StripLineComments(QString& text);

    // Removes every comment between opener and closer outside double quotes
    // (an unclosed comment runs to the end). For "{" "}" the comment becomes
    // the note. False with ErrQuote for an opener inside an unclosed quote.
    bool StripBlockComments(QString& text, const QString& opener, const QString& closer);

    // Removes leading white space and a label of one or two digits and ":"
    // ("2:a+b"); returns the label, 0 when there is none.
    static int SplitLabel(QString& text);

    // --- Numbers as formulas write and read them ---

    // Canonical number text: at most six decimals, no grouping, no trailing
    // zeros, empty when the value rounds to zero.
    static QString NumberText(double value);

    // The number at the start of a text as "%lf" reads a decimal number
    // (leading white space, sign, digits, point, exponent); 0 when none.
    static double ReadNumber(QStringView text);

    // Switches and results of comment and label handling.
    bool m_bCommentSwitch = false;  // strip comments and the label before parsing
    bool m_bLabelFilter = false;    // evaluate only formulas with the wanted label
    int m_nWantedLabel = 0;
    int m_nFoundLabel = 0;  // label of the formula prepared last

protected:
    // The runtime class record: a new, empty evaluator of the most-derived
    // class. Every derived class with state of its own overrides it.
    virtual CCaculate* CreateObject() const;

private:
    friend class CCaculateCall;  // built-in functions evaluate their arguments

    struct Token {
        int kind = 0;  // 0 end, 1 operator, 2 variable, 3 function call, 4 number, 5 text
        int op = 0;    // operator code of kind 1
        qsizetype start = 0;
        qsizetype length = 0;
    };

    bool EvaluateValue(QStringView formula, CCaculateValue& out);
    bool Fail(int code);
    // True for 0; else sets the code and answers false.
    bool Checked(int code) { return code == 0 || Fail(code); }
    bool NextToken();
    QStringView TokenText() const { return m_src.mid(m_tok.start, m_tok.length); }

    bool ParseLevel(int level, CCaculateValue& v);
    bool ParsePower(CCaculateValue& v);
    bool ParseUnary(CCaculateValue& v);
    bool ParsePrimary(CCaculateValue& v);
    bool ReadVariable(CCaculateValue& v);
    bool ReadFunction(CCaculateValue& v);
    bool CheckCount(int count, int minCount, int maxCount);
    bool CheckTextLength(qsizetype length);

    int m_nError = 0;
    int m_nErrorPos = 0;
    QString m_note;

    // Scanning state of the evaluation in progress.
    QString m_buffer;   // the prepared formula when preparation changed it
    QStringView m_src;  // the text being scanned
    qsizetype m_pos = 0;
    Token m_tok;
    int m_nBracketDepth = 0;
    int m_nNesting = 0;      // nesting inside this evaluation
    int m_nBaseNesting = 0;  // nesting of the evaluations this child serves
};
