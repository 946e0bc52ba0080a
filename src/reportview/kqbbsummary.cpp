/*
 * Adds the number cells of several source reports into one open target report. Run makes a working
 * copy of the target, optionally empties its number cells, then lets AddSource open and add the
 * named reports one after another. The copy replaces the target after the last source, so an early
 * stop changes nothing.
 */
#include "reportview/kqbbsummary.h"

#include "base/smallutil.h"
#include "platform/sys/interaction.h"

namespace {

const QString kCaption = QStringLiteral("Korvane软件");

}  // namespace

CKqbbSummary::CKqbbSummary(const QString& name, int rows, int columns, const QStringList& values,
                           const QVector<CKqbbPair>& formats, int reportNo, const QString& subNo)
    : m_formats(formats), m_reportNo(reportNo), m_subNo(subNo) {
    m_target.Set(name, rows, columns, values);
}

// Text cells, cells beyond the end of the format list and cells whose text is no number keep their
// content.
void CKqbbSummary::ClearNumbers(CKqbbRef& values) const {
    for (qsizetype i = 0; i < values.m_aValues.size(); ++i)
        if (HasNumberFormat(i) && IsNumber(values.m_aValues.at(i))) values.m_aValues[i].clear();
}

bool CKqbbSummary::Run(const QStringList& names, const CKqbbSumScript::Settings& settings) {
    if (names.isEmpty()) {
        fw::messageBox(QStringLiteral("无可汇总的报表！"), kCaption, fw::MsgIcon::Error);
        return false;
    }
    CKqbbRef sum = m_target;
    if (settings.clear) ClearNumbers(sum);
    if (m_reportNo < 0 || m_subNo.isEmpty()) {
        fw::messageBox(QStringLiteral("目标表号有误！"), kCaption, fw::MsgIcon::Error);
        return false;
    }
    for (const QString& name : names)
        if (!AddSource(name, settings, sum)) return false;
    m_target = sum;
    return true;
}

// False comes from a "no" of the user alone; after a "yes" an unopened source counts as done with
// nothing added, while one of another size is still added.
bool CKqbbSummary::AddSource(const QString& name, const CKqbbSumScript::Settings& settings,
                             CKqbbRef& sum) const {
    CKqbbRef source(CKqbbRef::NoPeriod{});
    if (!source.Open(name))
        return fw::askYesNo(name + QStringLiteral("\n无法打开此报表！继续吗？"), kCaption);
    if (source.m_nRowNum != sum.m_nRowNum || source.m_nColNum != sum.m_nColNum) {
        const QString question =
            QStringLiteral("源 报 表：") + name +
            QStringLiteral("\n\t%1行\t%2栏\n").arg(source.m_nRowNum).arg(source.m_nColNum) +
            QStringLiteral("目标报表：") + sum.m_strName +
            QStringLiteral("\n\t%1行\t%2栏\n").arg(sum.m_nRowNum).arg(sum.m_nColNum) +
            QStringLiteral("本报表和目标报表的行、栏不相等，\n") +
            QStringLiteral("\t本报表参与汇总吗？");
        if (!fw::askYesNo(question, kCaption)) return false;
    }
    sum.AddValues(source, m_formats, settings.reduction, settings.decimals);
    return true;
}
