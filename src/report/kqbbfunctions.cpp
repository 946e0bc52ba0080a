/*
 * Evaluates the report functions a formula can call, from a name and an unparsed argument text.
 * CallReportFunction picks a handler by name; the handler checks the argument count, evaluates
 * argument texts through children of the evaluator and fills in value and type. The int answers
 * are shared by all: 1 for done, -1 for failed, 0 for not handled here. Functions that read cells
 * call ResolveReport first and only then take sizes and texts from the evaluator's current
 * reference, so that order must be kept.
 */
#include "report/kqbbfunctions.h"

#include <QPoint>
#include <algorithm>
#include <memory>

#include "base/kqdbset.h"
#include "base/kqfilenamechecker.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "report/caculatechild.h"
#include "shell/operatorhost.h"

namespace {

const QString kBlanks = QStringLiteral(" \n\t\r\n");
constexpr QChar kListSeparator(u';');
constexpr QChar kQuote(u'"');

QString argument(const QString& arguments, int index) {
    int start = 0, end = 0;
    return CCaculate::GetArgument(arguments, index, start, end);
}

bool blank(const QString& text) {
    return TrimChars(text, kBlanks).isEmpty();
}

// Gives -1 so that a handler can record the code and leave in one return statement.
int fail(CCaculateChild& eval, int code) {
    eval.SetError(code);
    return -1;
}

// The integer at the start of a text as "%d" reads it; `fallback` when it
// holds none.
int scanInt(const QString& text, int fallback) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    // A digit must follow the optional sign before the text goes to ScanDecimalInt, so "-x", "+"
    // and the empty text give the fallback, while "-3" is scanned.
    if (i >= t.size() || !t[i].isDigit()) return fallback;
    return ScanDecimalInt(t);
}

// Evaluates a text with a fresh child of the evaluator; a failure is taken over.
bool evaluate(CCaculateChild& eval, const QString& text, QString& value, int& type) {
    std::unique_ptr<CCaculate> child = eval.CreateChild();
    return eval.EvaluateWithChild(*child, text, value, type);
}

// dir: the path with its last n components removed.
int dirPath(CCaculateChild& eval, const QString& arguments, QString& path) {
    if (!eval.CheckArgCountRange(arguments, 0, 2)) return -1;
    const int count = CCaculate::CountArguments(arguments);
    // n stays 0 for a missing or blank first argument, which leaves the path whole. A negative
    // number does the same, since the loop below then never runs.
    int n = 0;
    if (count >= 1 && !blank(argument(arguments, 0))) {
        QString value;
        int type = CCaculate::TypeNumber;
        if (!evaluate(eval, argument(arguments, 0), value, type)) return -1;
        if (type != CCaculate::TypeNumber) return fail(eval, CCaculate::ErrTypeMismatch);
        n = ScanDecimalInt(value);
    }
    if (count < 2 || blank(argument(arguments, 1))) {
        path = eval.m_defaultRef.m_strName;
    } else {
        int type = CCaculate::TypeText;
        // The result is used as text whatever type comes back, unlike the first argument, which
        // must be a number.
        if (!evaluate(eval, argument(arguments, 1), path, type)) return -1;
    }
    const CKqPathUtil util;
    // Each pass drops one component. An empty path ends the loop early, so an n larger than the
    // depth gives an empty text, not an error.
    for (int i = 0; i < n && !path.isEmpty(); ++i) path = util.GetFolder(path);
    return 1;
}

// dirt: the last component of dir's path.
int dirTitle(CCaculateChild& eval, const QString& arguments, QString& value) {
    QString path;
    if (dirPath(eval, arguments, path) != 1) return -1;
    // The title is what GetFolder leaves out: for "a\b" with folder "a", mid(2) gives "b", the +1
    // stepping over the separator. Without a folder, a leading slash is dropped and a bare name is
    // taken whole.
    const QString folder = CKqPathUtil().GetFolder(path);
    if (!folder.isEmpty())
        value = path.mid(folder.size() + 1);
    else if (path.startsWith(u'\\') || path.startsWith(u'/'))
        value = path.mid(1);
    else
        value = path;
    return 1;
}

int noArgument(CCaculateChild& eval, const QString& arguments) {
    return eval.CheckArgCount(arguments, 0) ? 1 : -1;
}

// The index counts from 0 and formulas count from 1, so index 0 gives "1". col, row, horz and vert
// differ only in the index they pass.
int position(CCaculateChild& eval, const QString& arguments, int index, QString& value, int& type) {
    if (noArgument(eval, arguments) != 1) return -1;
    value = QString::number(index + 1);
    type = CCaculate::TypeNumber;
    return 1;
}

// Turns a report reference into its number and sub-number, then reads the name stored for them in
// bbinfo7 of the current database. With more than one argument the answer is 0, so the caller sees
// an unknown function rather than an error.
int reportName(CCaculateChild& eval, const QString& arguments, QString& value, int& type) {
    if (CCaculate::CountArguments(arguments) > 1) return 0;  // no function of this module
    QString report;
    if (blank(arguments)) {
        // Without an argument the reference is the default report's path less its last component.
        if (dirPath(eval, QStringLiteral("1"), report) != 1) return -1;
    } else {
        int t = CCaculate::TypeText;
        if (!evaluate(eval, arguments, report, t)) return -1;
    }
    QString yearFile, subNo;
    int no = 0;
    if (CKqPathUtil().ClassifyReportRef(report, yearFile, no, subNo) != 1) return -1;
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return -1;
    try {
        // An aggregate query gives one row even when nothing matches. The iif turns that case into
        // an empty text, so a report without a row in bbinfo7 succeeds with an empty name.
        value = QueryScalarString(
            db, {QStringLiteral(
                     "Select iif(Count(*)>0,Max(sNa),'') From bbinfo7 Where nNo=? And sSubNo=?"),
                 {no, subNo}});
    } catch (const fw::DbError&) {
        return -1;
    }
    type = CCaculate::TypeText;
    return 1;
}

int columnLetters(CCaculateChild& eval, const QString& arguments, QString& value, int& type) {
    if (!eval.CheckArgCount(arguments, 1)) return -1;
    QString number;
    int t = CCaculate::TypeNumber;
    if (!evaluate(eval, arguments, number, t)) return -1;
    if (t != CCaculate::TypeNumber) return fail(eval, CCaculate::ErrTypeMismatch);
    // Formulas count columns from 1 and ColumnNumberToLetters from 0, so 1 is passed on as 0. A
    // result with no leading integer falls back to 1, the first column.
    value = ColumnNumberToLetters(scanInt(number, 1) - 1);
    type = CCaculate::TypeText;
    return 1;
}

// The cell text of the current reference at (column, row), reduced to what
// a ".ZRQ" cell shows.
QString cellText(const CCaculateChild& eval, int column, int row) {
    QString text = eval.m_curRef.CellText(column, row);
    eval.m_curRef.CleanCellText(text);
    return text;
}

// sum and count over (report, range) pairs.
int groupFunction(CCaculateChild& eval, bool sum, const QString& arguments, QString& value,
                  int& type) {
    // The arguments are the ranges, the reports and the condition; the first two may be lists
    // separated by ";". Each range is applied to each report, so 2 reports and 3 ranges make 6
    // passes, and a cell that lies in two ranges is taken twice.
    if (!eval.CheckArgCountRange(arguments, 1, 3)) return -1;
    const int count = CCaculate::CountArguments(arguments);
    const QString ranges = argument(arguments, 0);
    const QString reports = count >= 2 ? argument(arguments, 1) : QString();
    QString condition = count >= 3 ? argument(arguments, 2) : QString();
    if (blank(condition)) condition = QStringLiteral("1");
    // A blank condition has become "1" by now, and exactly "1" is never evaluated: such a call
    // takes every cell and saves one evaluation per cell.
    const bool conditional = condition != QLatin1String("1");

    double total = 0;
    const int reportCount = CountFields(reports, kListSeparator, kQuote);
    const int rangeCount = CountFields(ranges, kListSeparator, kQuote);
    for (int i = 0; i < reportCount; ++i) {
        const QString reportText = GetField(reports, i, kListSeparator, kQuote);
        QString report;
        if (!blank(reportText)) {
            int t = CCaculate::TypeText;
            if (!evaluate(eval, reportText, report, t)) return -1;
            report = TrimChars(report, kBlanks);
        }
        for (int j = 0; j < rangeCount; ++j) {
            QString rangeText;
            int t = CCaculate::TypeText;
            if (!evaluate(eval, GetField(ranges, j, kListSeparator, kQuote), rangeText, t))
                return -1;
            QPoint first, second;
            if (!eval.ParseCellRange(TrimChars(rangeText, kBlanks), first, second)) return -1;

            QString name = report;
            // A blank entry, or one that evaluates to blank text, stands for the default
            // reference, which must be valid here.
            if (name.isEmpty()) {
                if (!eval.m_defaultRef.m_bValid)
                    return fail(eval, CCaculateChild::ErrNoDefaultReport);
                name = eval.m_defaultRef.m_strName;
            }
            if (!eval.ResolveReport(name)) return -1;
            // The corners may come in either order and are clipped to the report. Corners (5,9)
            // and (2,3) in a report of 4 columns and 6 rows give columns 2 to 3 and rows 3 to 5,
            // six cells. A range wholly outside leaves an empty loop, not an error.
            const int left = std::max(0, std::min(first.x(), second.x()));
            const int top = std::max(0, std::min(first.y(), second.y()));
            const int right =
                std::min(eval.m_curRef.m_nColNum - 1, std::max(first.x(), second.x()));
            const int bottom =
                std::min(eval.m_curRef.m_nRowNum - 1, std::max(first.y(), second.y()));
            // One child serves all cells of the range. CreateChild answers the base type, so the
            // cast is needed to reach the position fields.
            std::unique_ptr<CCaculate> child = eval.CreateChild();
            auto* groupChild = dynamic_cast<CCaculateChild*>(child.get());
            for (int row = top; row <= bottom; ++row) {
                for (int column = left; column <= right; ++column) {
                    // The position is set in both evaluators before the condition runs, so that
                    // horz and vert inside the condition answer the cell being tested.
                    eval.m_nCurCol = column;
                    eval.m_nCurRow = row;
                    if (groupChild) {
                        groupChild->m_nCurCol = column;
                        groupChild->m_nCurRow = row;
                    }
                    if (conditional) {
                        QString test;
                        int testType = CCaculate::TypeNumber;
                        if (!eval.EvaluateWithChild(*child, condition, test, testType)) return -1;
                        if (testType != CCaculate::TypeNumber)
                            return fail(eval, CCaculate::ErrTypeMismatch);
                        if (ScanDecimalInt(test) == 0) continue;
                    }
                    // count takes the cell without reading its text, so empty cells and text cells
                    // count too.
                    if (!sum) {
                        total += 1;
                        continue;
                    }
                    double number = 0;
                    // A cell that holds no number adds nothing and does not fail the sum.
                    if (ReadCellNumber(cellText(eval, column, row), number)) total += number;
                }
            }
        }
    }
    // "%f" writes six decimals, so a count of 3 gives "3.000000".
    value = QString::asprintf("%f", total);
    type = CCaculate::TypeNumber;
    return 1;
}

int getCell(CCaculateChild& eval, const QString& arguments, QString& value, int& type) {
    if (!eval.CheckArgCountRange(arguments, 1, 2)) return -1;
    const QString cellArg = argument(arguments, 0);
    if (CountFields(cellArg, kListSeparator, kQuote) > 1)
        return fail(eval, CCaculateChild::ErrRange);
    QString cellName;
    int t = CCaculate::TypeText;
    if (!evaluate(eval, cellArg, cellName, t)) return -1;
    QPoint first, second;
    if (!eval.ParseCellRange(TrimChars(cellName, kBlanks), first, second)) return -1;
    // The list test above works on the unevaluated text, this one on the evaluated corners;
    // together they admit a single cell only.
    if (first != second) return fail(eval, CCaculateChild::ErrRange);

    const QString reportArg =
        CCaculate::CountArguments(arguments) >= 2 ? argument(arguments, 1) : QString();
    if (CountFields(reportArg, kListSeparator, kQuote) > 1)
        return fail(eval, CCaculateChild::ErrTooManyFiles);
    QString report;
    if (blank(reportArg)) {
        report = eval.m_defaultRef.m_strName;
    } else {
        int rt = CCaculate::TypeText;
        if (!evaluate(eval, reportArg, report, rt)) return -1;
    }
    if (!eval.ResolveReport(report)) return -1;
    // The report's size is known only after ResolveReport, so the cell is checked against it here.
    if (first.x() >= eval.m_curRef.m_nColNum || first.y() >= eval.m_curRef.m_nRowNum) return -1;

    const QString text = cellText(eval, first.x(), first.y());
    double number = 0;
    // A numeric cell is passed on without grouping commas, whatever way it was written in the
    // report; other texts go on unchanged as text.
    if (ReadCellNumber(text, number)) {
        value = FormatNumber(number, 0, 0, 6);
        value.remove(u',');
        type = CCaculate::TypeNumber;
    } else {
        value = text;
        type = CCaculate::TypeText;
    }
    return 1;
}

}  // namespace

// Tries the plain form first, then the grouped one. value is written only on success and keeps its
// old content when the answer is false.
bool ReadCellNumber(const QString& text, double& value) {
    if (IsNumber(text)) {
        value = CCaculate::ReadNumber(text);
        return true;
    }
    // Grouped digits: an optional "-", one to three digits, then groups of
    // "," and three digits, then the decimals.
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString decimals = point < 0 ? QString() : text.mid(point);
    const QString digits = whole.startsWith(u'-') ? whole.mid(1) : whole;
    const QStringList groups = digits.split(u',');
    // "1,234.50" splits into the groups "1" and "234". "1234,567" fails on its first group and
    // "12,34" on its second; a text without a comma has one group and is refused.
    if (groups.size() < 2 || groups[0].isEmpty() || groups[0].size() > 3) return false;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (!IsAllDigits(groups[i])) return false;
        if (i > 0 && groups[i].size() != 3) return false;
    }
    const QString plain = QString(text).remove(u',');
    // The groups cover only the part before the point, so IsNumber judges the whole text once more
    // with the commas taken out, here "1234.50".
    if (!IsNumber(plain)) return false;
    value = CCaculate::ReadNumber(plain);
    return true;
}

// Names are compared exactly, so only the lower-case spellings match.
int CallReportFunction(CCaculateChild& eval, const QString& name, const QString& arguments,
                       QString& value, int& type) {
    if (name == QLatin1String("dir")) {
        if (dirPath(eval, arguments, value) != 1) return -1;
        type = CCaculate::TypeText;
        return 1;
    }
    if (name == QLatin1String("dirt")) {
        if (dirTitle(eval, arguments, value) != 1) return -1;
        type = CCaculate::TypeText;
        return 1;
    }
    if (name == QLatin1String("dirn")) {
        if (dirTitle(eval, arguments, value) != 1) return -1;
        // dirn is dirt with a condition: a last component "12" is a number, "a12" is a type
        // mismatch.
        if (!IsAllDigits(value)) return fail(eval, CCaculate::ErrTypeMismatch);
        type = CCaculate::TypeNumber;
        return 1;
    }
    if (name == QLatin1String("bbna")) return reportName(eval, arguments, value, type);
    // The calculating caller keeps the calculated cell's column and row in
    // the two integers of the default reference.
    if (name == QLatin1String("col"))
        return position(eval, arguments, eval.m_defaultRef.m_nReserved1, value, type);
    if (name == QLatin1String("row"))
        return position(eval, arguments, eval.m_defaultRef.m_nReserved2, value, type);
    // horz and vert read the evaluator's own position, which sum and count move from cell to cell,
    // while col and row stay on the calculated cell.
    if (name == QLatin1String("horz"))
        return position(eval, arguments, eval.m_nCurCol, value, type);
    if (name == QLatin1String("vert"))
        return position(eval, arguments, eval.m_nCurRow, value, type);
    if (name == QLatin1String("char")) return columnLetters(eval, arguments, value, type);
    if (name == QLatin1String("sum")) return groupFunction(eval, true, arguments, value, type);
    if (name == QLatin1String("count")) return groupFunction(eval, false, arguments, value, type);
    if (name == QLatin1String("get")) return getCell(eval, arguments, value, type);
    // Both answer a single control character as text, not a number; the two codes must stay
    // distinct to tell page from total.
    if (name == QLatin1String("page") || name == QLatin1String("totalpage")) {
        if (noArgument(eval, arguments) != 1) return -1;
        value = QString(QChar(name == QLatin1String("page") ? 20 : 21));
        type = CCaculate::TypeText;
        return 1;
    }
    return 0;
}
