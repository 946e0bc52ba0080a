/*
 * Stores numbered check formulas in one parameter group, passes them through the clipboard as text
 * and evaluates them for a month. Save does the writing for both Store and Paste: Store adds the
 * test for a number in use, and Paste hands out new numbers. ParsePaste only turns text into
 * subjects and leaves the database alone; Paste can take its result. Run evaluates the list it is
 * given, which need not be the stored one.
 */
#include "admin/datacheck.h"

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "base/kqutil.h"
#include "platform/db/dberror.h"
#include "report/caculatechild.h"
#include "shell/kqvar.h"

namespace {

const QString kTextMode = QStringLiteral("STRING NOT |[]'");

// What the subject dialog lets a person type: at most 200 GBK bytes, none
// of the characters a quoted database text cannot hold.
bool Typeable(const QString& text) {
    return CheckValueType(text, QString(), 0, kTextMode, CDataCheck::kMaxText, -1);
}

}  // namespace

QList<CCheckSubject> CDataCheck::Load() const {
    CKqParamArray rows;
    CKqParam().ReadGroup(kGroup, rows, m_db);
    QList<CCheckSubject> subjects;
    for (const CKqParam& row : std::as_const(rows)) subjects.append({row.CsN, row.CsNa, row.CsVal});
    return subjects;
}

bool CDataCheck::Exists(int number) const {
    return QueryScalarLong(
               m_db, {"Select Count(*) From SysCsTab Where Cs=? And CsN=?", {kGroup, number}}) > 0;
}

// Gaps are not filled: with the numbers 1, 2 and 7 in use the answer is 8.
int CDataCheck::NextNumber() const {
    return QueryScalarLong(
               m_db, {"Select iif(Count(*)>0,max(CsN),0) From SysCsTab Where Cs=?", {kGroup}}) +
           1;
}

void CDataCheck::Save(const CCheckSubject& subject, int oldNumber) {
    fw::Transaction transaction(*m_db);
    CKqParam param(m_db);
    // The old row goes first, so that the new one can take the same number; the transaction keeps
    // the old row if the insert fails.
    if (oldNumber >= 0) param.Delete(kGroup, oldNumber);
    CKqParam row;
    row.Set(kGroup, subject.number, subject.title, subject.formula);
    param.Insert(row, m_db, fw::dbFailOnError);
    transaction.commit();
}

QString CDataCheck::Store(const CCheckSubject& subject, int oldNumber) {
    // A subject that keeps its number skips the lookup, which would find the subject itself.
    if (subject.number != oldNumber && Exists(subject.number))
        return QStringLiteral("此序号的主题已存在！");
    Save(subject, oldNumber);
    return QString();
}

void CDataCheck::Delete(int number) {
    CKqParam(m_db).Delete(kGroup, number);
}

bool CDataCheck::EnsureDefaultVariables() {
    if (QueryScalarLong(m_db, "Select Count(*) From KqVar Where nSoft=0") != 0) return false;
    CKqVarList variables(0, 0);
    FillDefaultVars(variables);
    SaveVars(variables, m_db);
    return true;
}

QString CDataCheck::CopyText(const QList<CCheckSubject>& subjects) {
    QString text;
    for (const CCheckSubject& s : subjects) text += s.title + u'\n' + s.formula + u'\n';
    return text;
}

QString CDataCheck::ParsePaste(const QString& text, QList<CCheckSubject>& subjects) {
    QList<CCheckSubject> parsed;
    QString rest = text;
    // A carriage return left in the text would end up at the end of each title and formula.
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A single line feed left after the last pair ends the loop and passes the test below, while a
    // lone title, as C in "A, B, C" on three lines, is left in rest and refuses the whole text.
    while (rest.size() > 1) {
        const qsizetype titleEnd = rest.indexOf(u'\n');
        if (titleEnd < 0) break;
        CCheckSubject s;
        s.title = rest.left(titleEnd);
        rest = rest.mid(titleEnd + 1);
        const qsizetype formulaEnd = rest.indexOf(u'\n');
        s.formula = formulaEnd < 0 ? rest : rest.left(formulaEnd);
        rest = formulaEnd < 0 ? QString() : rest.mid(formulaEnd + 1);
        parsed.append(s);
    }
    const QString what = QStringLiteral("剪贴板中的数据关系检测主题无法粘贴：");
    if (parsed.isEmpty() || !rest.trimmed().isEmpty())
        return what + QStringLiteral("内容不是“主题、公式”成对的文字。");
    for (const CCheckSubject& s : std::as_const(parsed)) {
        if (!Typeable(s.title) || !Typeable(s.formula))
            return what + QStringLiteral(
                              "\n主题：%1\n公式：%2\n主题和公式不能超过%3个字节，"
                              "也不能含有字符 | [ ] '。")
                              .arg(s.title, s.formula)
                              .arg(kMaxText);
    }
    subjects = parsed;
    return QString();
}

QList<int> CDataCheck::Paste(const QList<CCheckSubject>& subjects) {
    int next = NextNumber();
    // The last number is tested before anything is written: from 9998 on, two subjects fit and
    // three do not.
    if (next + subjects.size() - 1 > kMaxNumber)
        throw fw::DbError(QStringLiteral("主题序号已用到%1，无法再粘贴主题！").arg(kMaxNumber));
    QList<int> numbers;
    fw::Transaction transaction(*m_db);
    for (CCheckSubject s : subjects) {
        s.number = next++;
        Save(s);
        numbers.append(s.number);
    }
    transaction.commit();
    return numbers;
}

QMap<int, CDataCheck::Result> CDataCheck::Run(const QList<CCheckSubject>& subjects,
                                              int month) const {
    CCaculateChild calc;
    calc.SelectDataFile(m_db->path());
    calc.m_defaultRef.m_nYear = m_year;
    calc.m_defaultRef.m_nMonth = month;
    calc.m_defaultRef.m_nDay = 1;
    calc.m_bCommentSwitch = true;
    calc.m_bLabelFilter = false;
    calc.m_varList = CKqVarList(0, 0);
    LoadVars(calc.m_varList, m_db);
    calc.Prepare();
    QMap<int, Result> results;
    for (const CCheckSubject& s : subjects) {
        double value = 0;
        // A formula that cannot be evaluated is marked and the run goes on. Subjects that share a
        // number share one entry, which holds the later result.
        results[s.number] = calc.EvaluateNumber(s.formula, value) ? ResultOf(value) : Unevaluable;
    }
    return results;
}
