/*
 * Checks one link between a ledger account and its source items, then stores it through CPzMaker.
 * Save tests the account first and the items next, and writes nothing until all have passed; its
 * outcome names the field to correct.
 */
#include "generator/pzlinkitem.h"

#include "ledger/zwsubt.h"
#include "shell/kqlogtask.h"

namespace {

constexpr int kLedgerModule = 1;

// Pads or cuts to kValues, so that opening and new rows compare at equal length.
CKqStringArray Row(const QStringList& texts) {
    CKqStringArray row;
    for (int i = 0; i < CPzLinkItem::kValues; ++i) row.Add(texts.value(i));
    return row;
}

}  // namespace

bool CPzLinkItem::AccountFits(fw::Database& year, const QString& code, int markChar) {
    const AccountFacts facts = CZwSubt(1).LookUp(&year, code);
    const QString mark = facts.linkMark.trimmed();
    // A role marked '1' accepts accounts marked "0" or "1"; a role marked '0' accepts "0" alone.
    return facts.IsLeaf() && (mark == QLatin1String("0") || mark == QString(QChar(markChar)));
}

CPzLinkItem::Outcome CPzLinkItem::Save(CPzMaker& maker, fw::Database& year, fw::Database& related,
                                       int f, int r, bool isNew, const QStringList& opening,
                                       const QStringList& values) {
    if (values.value(0).isEmpty()) return {false, QStringLiteral("会计科目不能为空！"), 0};
    const CPzAccountRole& role = maker.m_dataSources.at(f).roles.at(r);
    if (!AccountFits(year, values.value(0), role.markChar))
        return {false, QStringLiteral("符合条件的会计科目不存在！"), 0};
    const int items = int(role.itemCaptions.size());
    for (int i = 1; i <= items; ++i) {
        const QString item = values.value(i);
        // An empty item is allowed: when lines are matched it covers every code.
        if (item.isEmpty()) continue;
        if (!maker.CheckSourceItem(f, r, i - 1, item, related))
            return {false, QStringLiteral("符合条件的对应科目不存在！"), i};
    }
    if (isNew) return {maker.InsertLink(f, r, Row(values)), QString(), -1};
    if (Row(values).IsEqual(Row(opening))) return {true, QString(), -1};
    if (!maker.ModifyLink(f, r, Row(opening), Row(values))) return {false, QString(), -1};
    // Reached after a successful change, so an unchanged link leaves no log entry.
    CKqLogTask(kLedgerModule, kLogOperation, QString());
    return {true, QString(), -1};
}
