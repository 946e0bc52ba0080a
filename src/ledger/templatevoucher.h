#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "ledger/entrytemplate.h"
#include "ledger/voucherline.h"
#include "report/caculatechild.h"

namespace fw {
class Database;
}

// One entry template turned into the lines of a voucher of a given date.
// Every template line is first expanded into one line per lowest-level
// account its pattern selects; then the lines are evaluated in passes: pass
// n evaluates the lines whose amount formula carries the label n ("1:…";
// none is pass 0), so a labelled line sees the running debit and credit
// totals of the lines accepted before it (through the ledger's formula
// functions, which also read the voucher's date and the line's account).
// A line is accepted when its formulas hold and its amount or quantity is
// not zero; any other line is dropped. The run ends when every line left is
// accepted, at the latest after kMaxPasses passes (labels have two digits),
// when the lines still waiting are dropped.
//
// Account patterns are code lists (digits, "-", ";", "*", "?"); a pattern
// written as an expression must give such a list, and anything else is
// refused before a query runs. Codes reach SQL bound.
//
// Errors. Open, LoadLines and WriteLog throw fw::DbError for an engine
// error; formula errors are results, shown beside the line. Nothing here
// shows a message: refusals are returned as texts for the caller to show.
class CTemplateVoucher {
public:
    static constexpr int kMaxPasses = 100;

    // What an evaluated line shows beside its formulas.
    struct LineResult {
        CEntryTemplateLine line;  // the line with its account
        QString summary;          // the summary's value, or the error text
        QString amountText;       // two decimals, or the error text
        QString quantityText;     // up to four decimals, or the error text
        bool accepted = false;
    };

    CTemplateVoucher(const QString& number, int year, int month, int day, fw::Database* db);

    // Reads the template's name; "无此凭证分录模板！" when there is none.
    QString Open();
    const QString& Number() const { return m_strNumber; }
    const QString& Name() const { return m_template.name; }

    // Sets the evaluator up for the template's formulas: the open data file,
    // the voucher's date, the ledger's formula variables, comments and labels
    // handled, pass 0.
    void PrepareEvaluator();
    // Reads the lines in line order and expands them; "此模板未定义凭证分录行！"
    // when there are none. Each faulty pattern adds its message to `faults`
    // and leaves its line out.
    QString LoadLines(QStringList& faults);
    // Replaces line `index` by one copy per lowest-level account of its
    // pattern, in the order the chart gives them; none when the pattern is
    // empty, faulty (its message into `faults`) or selects no such account.
    void ExpandLine(int index, QStringList& faults);

    // PrepareEvaluator, then LoadLines: the run has started.
    QString Start(QStringList& faults);
    // Evaluates lines until every line is done or, with `pause`, until one
    // line has been evaluated; `shown` gets each evaluated line.
    template <typename Shown>
    void Run(bool pause, Shown shown) {
        while (!IsDone()) {
            if (m_nIndex >= m_lines.size()) Advance();
            if (IsDone()) break;
            LineResult result;
            if (!EvaluateLine(result)) continue;
            shown(result);
            if (pause) break;
        }
    }
    // Evaluates the current line: false when its amount formula waits for
    // another pass (the index has moved on). Otherwise the line is accepted
    // (into the result at its template place, the index moved on) or dropped
    // (taken out, the index on the next line).
    bool EvaluateLine(LineResult& result);
    // The next line; after the last one the first line of the next pass.
    void Advance();

    bool IsStarted() const { return m_nIndex >= 0; }
    bool IsDone() const { return IsStarted() && m_nAccepted >= m_lines.size(); }
    // "开始(&S)" before the start, "继续(&S)" while lines remain, "确认(&S)" after.
    QString ButtonText() const;
    // The log entry of a finished run, under the ledger's voucher operations.
    void WriteLog() const;

    // The accepted lines in template order.
    const CVoucherLineArray& Result() const { return m_result; }
    const QVector<CEntryTemplateLine>& Lines() const { return m_lines; }
    int Pass() const { return m_nPass; }
    int CurrentIndex() const { return m_nIndex; }
    const CCaculateChild& Evaluator() const { return m_eval; }

private:
    // The error text of the evaluator's last failure.
    QString ErrorText() const;
    // A pattern as a code list: itself, or what its expression gives; false
    // when it is neither.
    bool PatternCodes(const QString& pattern, QString& codes);

    fw::Database* m_db;
    QString m_strNumber;
    CEntryTemplate m_template;
    CCaculateChild m_eval;
    QVector<CEntryTemplateLine> m_lines;
    QVector<bool> m_accepted;  // per line of m_lines
    QVector<int> m_order;      // per line of m_lines: its place among the expanded lines
    CVoucherLineArray m_result;
    QVector<int> m_resultOrder;  // per line of m_result
    int m_nIndex = -1;
    int m_nAccepted = 0;
    int m_nPass = 0;
};
