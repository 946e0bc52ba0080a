/*
 * Looks a code up in the chart of the main book and turns the facts found into text lines, a
 * failed database read ending as a shown message and empty facts.
 */
#include "ledger/accountinfo.h"

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"

AccountFacts LookUpMainAccount(fw::Database* db, const QString& code) {
    try {
        return CZwSubt(1).LookUp(db, code);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return {};
    }
}

QStringList AccountInfoLines(const QString& code, const AccountFacts& facts) {
    QStringList lines;
    if (code.isEmpty()) return lines;
    if (!facts.exists) return {QStringLiteral("科目：") + code + QStringLiteral(" 不存在！")};
    if (facts.hasSubAccounts)
        lines << QStringLiteral("科目：") + code + QStringLiteral(" 非最低级！");
    lines << QStringLiteral("代码：") + code << QStringLiteral("名称：") + facts.fullName;
    // Levels count from 1, padded to three characters so that the names line up.
    for (int i = 0; i < facts.levelNames.size(); ++i)
        lines << QString::asprintf("%-3d级：", i + 1) + facts.levelNames.at(i);
    return lines;
}
