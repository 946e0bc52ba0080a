#include "ledger/accountinfo.h"

#include "ledger/zwsubt.h"

QStringList AccountInfoLines(fw::Database* db, const QString& code, int* levels) {
    if (levels) *levels = 0;
    QStringList lines;
    if (code.isEmpty()) return lines;
    CZwSubt account(1);
    account.m_strValues[CZwSubt::KNO] = code;
    QString fullName;
    QStringList codes, names;
    const int count = account.GetPathNames(db, fullName, codes, names);
    if (levels) *levels = count;
    if (count == 0) return {QStringLiteral("科目：") + code + QStringLiteral(" 不存在！")};
    if (count > 1) lines << QStringLiteral("科目：") + code + QStringLiteral(" 非最低级！");
    lines << QStringLiteral("代码：") + code << QStringLiteral("名称：") + fullName;
    for (int i = 0; i < names.size(); ++i)
        lines << QString::asprintf("%-3d级：", i + 1) + names.at(i);
    return lines;
}
