/*
 * Turns a stored entry template into voucher lines by running its formulas for the voucher's date.
 * Open loads the template and Start readies the evaluator and expands the template's lines to one
 * per leaf account; both come before EvaluateLine, which handles the line at m_nIndex in one call.
 * Lines whose amount belongs to a later label wait while Advance walks the list again, pass by
 * pass. m_lines, m_accepted and m_order run parallel and have to change together, while accepted
 * lines collect in m_result.
 */
#include "ledger/templatevoucher.h"

#include <cmath>

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "ledger/ledgercoremodule.h"
#include "ledger/ledgermodule.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"
#include "shell/kqlogtask.h"
#include "shell/kqvar.h"

namespace {

const QString kCodeChars = QStringLiteral("0123456789-;*?");

QString QuantityText(double quantity) {
    return ReplaceAll(FormatNumber(quantity, 0, 0, 4), QStringLiteral(","), QString());
}

}  // namespace

CTemplateVoucher::CTemplateVoucher(const QString& number, int year, int month, int day,
                                   fw::Database* db)
    : m_db(db), m_strNumber(number) {
    CCaculateChild::TemplateContext& run = m_eval.m_template;
    run.year = year;
    run.month = month;
    run.day = day;
}

QString CTemplateVoucher::Open() {
    if (m_template.Load(m_strNumber, m_db).isEmpty()) return QStringLiteral("无此凭证分录模板！");
    return QString();
}

void CTemplateVoucher::PrepareEvaluator() {
    // The formulas read the same file the template comes from. Prepare comes last, once the
    // variables, switches and wanted label are set.
    m_eval.SelectDataFile(m_db->path());
    m_eval.m_template.active = true;
    CKqVarList variables(LedgerModule::kModuleNo, 0);
    LoadVars(variables, m_db);
    // A file that never stored the ledger's variables still knows the
    // voucher's year and month.
    if (variables.GetSize() == 0) LedgerModuleAnswers::GetDefaultVariables(variables);
    m_eval.m_varList = variables;
    m_eval.m_bCommentSwitch = true;
    m_eval.m_bLabelFilter = true;
    m_eval.m_template.amountSwitch = true;
    m_nIndex = 0;
    m_nAccepted = 0;
    m_nPass = 0;
    m_eval.m_nWantedLabel = 0;
    m_eval.Prepare();
}

QString CTemplateVoucher::LoadLines(QStringList& faults) {
    m_lines.clear();
    CEntryTemplateLine::LoadAll(m_strNumber, m_lines, m_db);
    if (m_lines.isEmpty()) return QStringLiteral("此模板未定义凭证分录行！");
    // Backwards, because expanding line i changes the positions after it but not those still to be
    // done. Faults are therefore listed from the last template line to the first, and they don't
    // stop the loading: an empty return doesn't promise that any line is left.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) ExpandLine(i, faults);
    m_accepted.fill(false, m_lines.size());
    // Each line keeps its place in the expanded template, which stays valid when lines before it
    // are removed.
    m_order.resize(m_lines.size());
    for (int i = 0; i < m_order.size(); ++i) m_order[i] = i;
    return QString();
}

QString CTemplateVoucher::Start(QStringList& faults) {
    PrepareEvaluator();
    return LoadLines(faults);
}

// A pattern such as "1001;1002" is taken as it stands; one with any other character is evaluated
// as an expression first. The label filter is off only for that evaluation and then gets its
// former value back.
bool CTemplateVoucher::PatternCodes(const QString& pattern, QString& codes) {
    codes = pattern;
    if (!AreAllCharsIn(codes, kCodeChars)) {
        int type = CCaculate::TypeText;
        const bool filter = m_eval.m_bLabelFilter;
        m_eval.m_bLabelFilter = false;
        const bool ok = m_eval.Evaluate(pattern, codes, type);
        m_eval.m_bLabelFilter = filter;
        codes = codes.trimmed();
        // What an expression gives is a code list, never a piece of a query.
        if (!ok || codes.isEmpty() || !AreAllCharsIn(codes, kCodeChars)) return false;
    }
    return true;
}

void CTemplateVoucher::ExpandLine(int index, QStringList& faults) {
    // The line leaves the list at once, so an empty account, a faulty pattern or a pattern without
    // leaf accounts drops it.
    const CEntryTemplateLine line = m_lines.takeAt(index);
    const QString pattern = line.account.trimmed();
    if (pattern.isEmpty()) return;
    QString codes;
    fw::BoundSql condition;
    if (!PatternCodes(pattern, codes) ||
        !m_eval.BuildCodeCondition(codes, condition, QStringLiteral("KNO"), QStringLiteral("-"))) {
        faults << QStringLiteral("科目“") + pattern + QStringLiteral("”出错！");
        return;
    }
    fw::BoundSql sql(QStringLiteral("SELECT DISTINCT TRIM(KNO) FROM SUBT WHERE "));
    sql += condition;
    QStringList accounts;
    fw::Recordset rs(*m_db);
    for (rs.open(sql.sql, sql.params); !rs.isEOF(); rs.moveNext()) accounts << rs.getText(0);
    rs.close();
    const CZwSubt chart(1);
    int at = index;
    for (const QString& code : accounts) {
        if (!chart.LookUp(m_db, code).IsLeaf()) continue;
        CEntryTemplateLine copy = line;
        copy.account = code;
        m_lines.insert(at++, copy);
    }
}

// Past the last line, the walk starts again at the first with the next label wanted.
void CTemplateVoucher::Advance() {
    if (++m_nIndex < m_lines.size()) return;
    m_nIndex = 0;
    m_eval.m_nWantedLabel = ++m_nPass;
    if (m_nPass < kMaxPasses) return;
    // No label reaches this pass: the lines still waiting never will.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        if (m_accepted.at(i)) continue;
        m_lines.removeAt(i);
        m_accepted.removeAt(i);
        m_order.removeAt(i);
    }
}

QString CTemplateVoucher::ErrorText() const {
    int code = 0, position = 0;
    QString message;
    m_eval.GetError(code, message, position);
    return message.isEmpty() ? QStringLiteral("公式出错！") : message;
}

bool CTemplateVoucher::EvaluateLine(LineResult& result) {
    const CEntryTemplateLine& line = m_lines.at(m_nIndex);
    CCaculateChild::TemplateContext& run = m_eval.m_template;
    run.account = line.account;
    run.amountSwitch = true;
    m_eval.m_bLabelFilter = true;
    m_eval.m_nWantedLabel = m_nPass;
    double amount = 0;
    const bool amountOk = m_eval.EvaluateNumber(line.amountFormula, amount);
    // The amount's label isn't the one of this pass: the line stays in the list for another pass,
    // and result is left untouched.
    if (m_eval.m_nFoundLabel != m_nPass) {
        Advance();
        return false;
    }
    result = LineResult();
    result.line = line;
    if (amountOk) {
        // Rounded before use, so that the text, the voucher line and the running totals hold the
        // same figure.
        amount = RoundTo(amount, 2);
        result.amountText = QString::number(amount, 'f', 2);
    } else {
        amount = 0;
        result.amountText = ErrorText();
    }
    // The line's pass is decided by its amount; its other formulas are
    // evaluated with it, whatever label they carry.
    run.amountSwitch = false;
    m_eval.m_bLabelFilter = false;
    bool failed = false;
    double quantity = 0;
    if (m_eval.EvaluateNumber(line.quantityFormula, quantity)) {
        quantity = RoundTo(quantity, 4);
        result.quantityText = QuantityText(quantity);
    } else {
        quantity = 0;
        result.quantityText = ErrorText();
        failed = true;
    }
    int type = CCaculate::TypeText;
    if (!m_eval.Evaluate(line.summary, result.summary, type)) {
        result.summary = ErrorText();
        failed = true;
    }
    m_eval.m_bLabelFilter = true;

    // After rounding, the smallest amounts and quantities are 0.01 and 0.0001, so the limits only
    // sort out zeros. The totals belong to the evaluator's context and grow by accepted lines
    // only.
    if (!failed && (std::fabs(amount) > 0.001 || std::fabs(quantity) > 0.0000001)) {
        (line.direction > 0 ? run.debitTotal : run.creditTotal) += amount;
        CVoucherLine made;
        made.m_strSummary = result.summary;
        made.m_strAccount = line.account;
        // A direction of 0 counts as credit, as it does for the totals.
        made.m_nDirection = line.direction > 0 ? 1 : -1;
        made.m_dAmount = amount;
        made.m_dQuantity = quantity;
        // A line of a later pass goes where the template puts it.
        const int order = m_order.at(m_nIndex);
        // With places 0 and 2 already accepted, a line of place 1 steps back past 2 and is
        // inserted at index 1.
        int at = int(m_resultOrder.size());
        while (at > 0 && m_resultOrder.at(at - 1) > order) --at;
        m_result.InsertAt(at, made);
        m_resultOrder.insert(at, order);
        m_accepted[m_nIndex] = true;
        ++m_nAccepted;
        result.accepted = true;
        Advance();
    } else {
        // m_nIndex stays, since a following line moves into this position. The result still tells
        // the caller the texts or errors of the dropped line.
        m_lines.removeAt(m_nIndex);
        m_accepted.removeAt(m_nIndex);
        m_order.removeAt(m_nIndex);
    }
    return true;
}

QString CTemplateVoucher::ButtonText() const {
    if (!IsStarted()) return QStringLiteral("开始(&S)");
    return IsDone() ? QStringLiteral("确认(&S)") : QStringLiteral("继续(&S)");
}

// The name comes from the loaded template, so Open has to have succeeded before.
void CTemplateVoucher::WriteLog() const {
    CKqLogTask(LedgerModule::kModuleNo, LedgerModule::OpVouchers,
               QStringLiteral("使用分录模板“") + m_template.name + QStringLiteral("”生成记账凭证"));
}
