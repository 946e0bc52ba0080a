/*
 * Turns what a user typed for a cash account into a checked, padded record, has CCashAccount write
 * it and logs the result. Save stops at the first refusal and answers its message with the id of
 * the field concerned. Delete gathers refusals instead and goes on with the remaining codes. Log
 * entries follow the writes, so a refused change leaves none.
 */
#include "generator/cashaccountedit.h"

#include "base/kqutil.h"
#include "shell/kqlogtask.h"

namespace {

constexpr int kCodeWidth = 4;
constexpr int kCodesPerLine = 20;

}  // namespace

QString CCashAccountEdit::PaddedCode(const QString& typed) {
    QString code = typed;
    // Both failures become the empty text, so Save needs a single test.
    if (!RepadNumber(code, kCodeWidth) || code.isEmpty()) return QString();
    return code;
}

QString CCashAccountEdit::ProposedCode(fw::Database& db) {
    QString code = CCashAccount::GetNextCode(db);
    // The result can be ignored because GetNextCode stays within 1 to 9999, which fits four
    // digits: "13" becomes "0013".
    RepadNumber(code, kCodeWidth);
    return code;
}

CRelatedEditOutcome CCashAccountEdit::Save(fw::Database& db, bool isNew, const QString& oldCode,
                                           QString& code, const QString& name,
                                           const QString& extra) {
    const QString padded = PaddedCode(code);
    if (padded.isEmpty()) return {false, QStringLiteral("账户代码不能为空！重输。"), kCodeId};
    // The caller's code is replaced before the name is checked, so it comes back padded even when
    // the save is then refused.
    code = padded;
    if (name.isEmpty()) return {false, QStringLiteral("账户名称不能为空！重输。"), kNameId};
    CCashAccount account;
    account.code = code;
    account.name = name;
    account.extra = extra;
    const bool saved =
        isNew ? CCashAccount::Insert(account, db) : CCashAccount::Update(oldCode, account, db);
    if (!saved)
        return {false, QStringLiteral("账户代码“") + code + QStringLiteral("”已存在！重输。"),
                kCodeId};
    // The three texts are filled in by one arg call, so a "%1" inside a name is not taken for a
    // placeholder.
    CKqLogTask(kLogOperation, isNew ? QStringLiteral("新增：") + code
                                    : QStringLiteral("修改：%1为%2_%3").arg(oldCode, code, name));
    return {true, QString(), 0};
}

QStringList CCashAccountEdit::Delete(const QStringList& codes, fw::Database& db,
                                     QStringList& refusals) {
    QStringList deleted;
    // Codes "0001", "0002", "0003" are tried as "0003", "0002", "0001", and both lists grow in
    // that order.
    for (qsizetype i = codes.size() - 1; i >= 0; --i) {
        if (CCashAccount::Delete(codes.at(i), db))
            deleted << codes.at(i);
        else
            refusals << QStringLiteral("“") + codes.at(i) + QStringLiteral("”已被引用，不能删除！");
    }
    if (!deleted.isEmpty()) CKqLogTask(kLogOperation, DeleteNote(deleted));
    return deleted;
}

QString CCashAccountEdit::DeleteNote(const QStringList& deleted) {
    QString note = QStringLiteral("删除：");
    for (qsizetype i = 0; i < deleted.size(); ++i) {
        note += QStringLiteral("  ") + deleted.at(i);
        // With exactly 20 codes the note ends in a line break; a 21st starts the second line.
        if ((i + 1) % kCodesPerLine == 0) note += QLatin1Char('\n');
    }
    return note;
}
