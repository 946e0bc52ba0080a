#pragma once

#include <QPair>
#include <QPoint>
#include <QString>
#include <QVector>
#include <memory>

#include "base/caculate.h"
#include "platform/db/sqltext.h"
#include "report/kqbbref.h"
#include "shell/kqvar.h"

namespace fw {
class Database;
}

// The evaluator of report and ledger formulas. On top of the base evaluator
// it resolves formula variables from a variable list, offers the report
// functions (bb, zw, zrq, ymv, rownum, colnum), day, co and sql, and hands
// every other function name to the registered modules (the ledger's
// data-fetch functions live there). It chooses the accounting data file that
// data functions query (variable "#z"), keeps the default report of a
// calculation (variable "#d") and the references to other reports, and
// turns month and code arguments into the conditions of ledger queries.
//
// The data files a formula queries are each read in one read of the file
// for the whole formula, or for a whole calculation that holds a
// CFormulaRead around its formulas: the figures are one committed state.
//
// Data files named by formula text are outside input: such a file must be a
// year data file that the environment's checks accept, and it is opened
// read-only. The formula's own SQL (sql()) runs as one statement that only
// reads.
class CCaculateChild : public CCaculate {
public:
    // Error codes added by this evaluator.
    enum ReportError {
        ErrRange = -200,            // 报表区域参数出错！
        ErrNoDefaultReport = -201,  // 未设置默认报表！
        ErrNoReport = -202,         // 无此报表！
        ErrTooManyFiles = -203,     // 文件名参数不能多于两个文件！
        ErrDayYear = -204,          // 取月末日函数据的年参数出错！
        ErrDayMonth = -205,         // 取月末日函数据的月参数出错！
        ErrOpenDatabase = -206,     // 打开数据库失败！
        ErrMonth = -207,            // 月参数出错！
        ErrBlock = -208,            // 不能使用块参数！
        ErrParallel = -209,         // 不能使用并列参数！
        ErrSameEntry = -210,        // 同类分录出错！
        ErrDefaultReport = -211,    // 默认表名出错！
        ErrDefaultDataFile = -212,  // 默认账务文件名出错！
        ErrDataFileRead = -213,     // the data file opened but could not be read: the read's words
        ErrDataFileGivenUp = -214,  // 已取消等待数据文件，没有读出数据。
    };

    // Modes of BuildMonthCondition.
    enum MonthMode {
        MonthsThemselves = 0,  // the months given
        BeforeMonth = 1,       // before the month
        UpToMonth = 2,         // up to and including the month
    };

    CCaculateChild();
    ~CCaculateChild() override;

    bool GetError(int& code, QString& message, int& position) const override;
    // Takes over the read's words of a data file that could not be read too.
    void CopyError(const CCaculate& other) override;
    bool GetVariable(const QString& name, QString& value, int& type) override;
    bool CallFunction(const QString& name, const QString& arguments, QString& value,
                      int& type) override;
    // Gives the child the current cell, the variable list and the three
    // references; a child chooses its own data file.
    void CopyTo(CCaculate& child) const override;
    // Resolves the default report through the variable "#d".
    bool Prepare() override;

    // The message of one of this evaluator's own codes; empty for others.
    // ErrDataFileRead has the read's own words, which GetError gives.
    static QString ReportErrorMessage(int code);
    // True for the codes of a data file that could not be read now (another
    // program's write outlasted the read's patience, the person gave the
    // wait up, or the engine failed to read the file): the formula may be
    // sound, and every later one on that file fails alike.
    static bool IsReadFailure(int code) {
        return code == ErrDataFileRead || code == ErrDataFileGivenUp;
    }

    // --- the data file that data functions query ---

    // Makes the named file the current data file: the environment's open year
    // database, the file of "#z" (data file A) or any other file (data file
    // B). Names compare without regard to case. Without a variable "#z" a
    // file other than the open year file leaves the selection as it is.
    bool SelectDataFile(const QString& name);
    // SelectDataFile, setting ErrOpenDatabase when it fails.
    bool OpenDataFile(const QString& name);
    // Makes the data file a function argument names the current one; an
    // empty argument names "#z" (and, without that variable, the current
    // selection). ErrOpenDatabase when no file results.
    bool OpenFileArgument(const QString& argument);
    // The database data functions query; null before a selection.
    fw::Database* GetCurDataFile() const { return m_pCurDataFile; }
    // Opens a data file that formula text names (a file argument, "#z", a
    // report in another year data file): read-only, and only when the
    // environment's checks accept it as a year data file. A path written
    // with "\" and ".." ("…\2008.zwd\..\2007.zwd") is read as a path.
    static bool OpenNamedYearFile(const QString& name, fw::Database& db);

    // --- references to reports ---

    // Makes the named report the current reference, loading it only when
    // neither the default, the current nor the previous reference holds it.
    // ErrNoReport when it cannot be opened.
    bool ResolveReport(const QString& name);
    // A cell address: one or two letters, then one to three digits (A1,
    // AB123); column and row from 0. ErrRange when malformed.
    bool ParseCellAddress(const QString& text, int& column, int& row);
    // One cell, or two corners joined by ":", as written (x column, y row).
    bool ParseCellRange(const QString& text, QPoint& first, QPoint& second);

    // --- conditions of ledger queries ---

    // A month or a range of months "m1:m2" (either order); ErrMonth when malformed.
    bool ParseMonthRange(const QString& text, int& first, int& last);
    // Replaces a month argument (parts joined by ";", each evaluated first)
    // by the condition on the month column; the second column marks the
    // entries that belong to a voucher. ErrParallel or ErrBlock when the mode
    // takes one month only.
    bool BuildMonthCondition(QString& argument, int mode, const QString& column,
                             const QString& secondColumn);
    // The months of such an argument, each a first and a last month (equal for
    // one month), with the same refusals; and the condition of a parsed list.
    using MonthList = QVector<QPair<int, int>>;
    bool ParseMonthList(const QString& argument, int mode, MonthList& months);
    static QString MonthCondition(const MonthList& months, int mode, const QString& column,
                                  const QString& secondColumn);
    // The same condition with its months as bound values, for our own queries.
    static fw::BoundSql BoundMonthCondition(const MonthList& months, int mode,
                                            const QString& column, const QString& secondColumn);
    // Replaces a code argument (codes or patterns with * and ?, joined by ";")
    // by the condition that selects the codes and their sub-codes.
    bool BuildCodeCondition(QString& argument, const QString& column, const QString& separator);
    // The same condition with its codes and patterns as bound values.
    bool BuildCodeCondition(const QString& argument, fw::BoundSql& condition, const QString& column,
                            const QString& separator);
    // Normal form of an amount kind (fj, fd, nj, nd, y/t + j/d + c/m): 1 when
    // the kind was written in lower case, 0 when it held capitals, -1 (kind
    // unchanged) when it is no kind.
    int NormaliseAmountKind(QString& kind);
    // Splits a kind followed by digits ("yjm12") into the kind and the digits;
    // false when what follows the first digit is not all digits.
    bool SplitKindNumber(QString& kind, QString& number);

    // --- context of the evaluation ---

    CKqVarList m_varList;   // the variables GetVariable resolves
    CKqbbRef m_defaultRef;  // the default report; also the period and context values
    CKqbbRef m_prevRef;     // the report current before the current one
    CKqbbRef m_curRef;      // the report the last report function resolved
    int m_nCurCol = 0;      // current cell of the report module's range functions
    int m_nCurRow = 0;

    // What a run of an entry template tells the formulas of its lines: the
    // voucher's date, the account of the line being evaluated and the
    // running debit and credit totals of the lines accepted so far. The
    // ledger's data-fetch functions read it while it is active; every other
    // evaluation leaves it off. Children receive it with the rest.
    struct TemplateContext {
        bool active = false;
        int year = 0;
        int month = 0;
        int day = 0;
        QString account;
        double debitTotal = 0;
        double creditTotal = 0;
        bool amountSwitch = false;  // on while a line's amount formula is evaluated
    };
    TemplateContext m_template;

protected:
    CCaculate* CreateObject() const override;

    // Sets the error code and answers false.
    bool Fail(int code);
    // Evaluates a text with a fresh child; a failure is taken over.
    bool EvaluateChild(const QString& text, QString& value, int& type);
    bool EvaluateChild(const QString& text, QString& value);

private:
    // A child's references come from CopyTo; they need no period of their own.
    struct ChildTag {};
    explicit CCaculateChild(ChildTag);

    bool ReportFunction(const QString& name, const QString& arguments, QString& value, int& type);
    bool DayFunction(const QString& arguments, QString& value, int& type);
    bool CompanyFunction(const QString& arguments, QString& value, int& type);
    bool SqlFunction(const QString& arguments, QString& value, int& type);

    // A data file opened by name.
    struct NamedDataFile {
        std::unique_ptr<fw::Database> db;
        QString name;
    };
    // 1 selected, 0 the file could not be opened, -1 failed with a code set.
    int Select(const QString& name);
    int SelectNamed(NamedDataFile& file, const QString& name);
    // The current data file is read in the read of the formula or the
    // calculation under way (CFormulaRead); ErrDataFileRead with the read's
    // words, or ErrDataFileGivenUp, when the file cannot be read now.
    bool HoldRead();

    fw::Database* m_pCurDataFile = nullptr;
    QString m_strCurDataFileName;
    QString m_strReadError;     // the words of ErrDataFileRead
    NamedDataFile m_dataFileA;  // the file of "#z"
    NamedDataFile m_dataFileB;  // any other named file
};
