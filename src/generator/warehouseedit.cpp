/*
 * Applies the directory's rules to warehouses before CWarehouse writes them: codes are padded to
 * two digits, names must not be empty, and new codes follow the last one in use. Refusals come
 * back as an outcome or in a list, and a log entry is written only after something was changed.
 */
#include "generator/warehouseedit.h"

#include "base/kqutil.h"
#include "shell/kqlogtask.h"

namespace {

constexpr int kCodeWidth = 2;

QString TwoDigits(int n) {
    QString code;
    ZeroPadNumber(n, code, kCodeWidth, true);
    return code;
}

}  // namespace

// Relies on the list being in code order, as ReadAll delivers it, so that the last entry has the
// highest code.
CWarehouse CWarehouseEdit::Propose(const CWarehouseArray& all, int selected, int notes) {
    CWarehouse record;
    if (all.isEmpty()) {
        record.Code = TwoDigits(1);
    } else {
        // The new code must be set after this copy, which would overwrite it. A selection outside
        // the list leaves the other fields blank.
        if (selected >= 0 && selected < all.size()) record = all.at(selected);
        record.Code = TwoDigits(all.last().Code.toInt() + 1);
    }
    record.Notes.resize(notes);
    return record;
}

QString CWarehouseEdit::PaddedCode(const QString& typed) {
    QString code = typed;
    if (!RepadNumber(code, kCodeWidth) || code.isEmpty()) return QString();
    return code;
}

CRelatedEditOutcome CWarehouseEdit::Save(fw::Database& db, bool isNew, const CWarehouse& before,
                                         CWarehouse& after) {
    const QString code = PaddedCode(after.Code);
    if (code.isEmpty())
        return {false, QStringLiteral("代码的范围应在01至99之间，请重新给定代码！"), kCodeId};
    // The padded code goes into the caller's record before the name is checked, so it stays there
    // even when the name is refused.
    after.Code = code;
    if (after.Name.isEmpty())
        return {false, QStringLiteral("名称不能为空，请重新录入名称！"), kNameId};
    const bool saved =
        isNew ? CWarehouse::Insert(after, db) : CWarehouse::Modify(before, after, db);
    if (!saved) return {false, QStringLiteral("该代码对应的仓库已存在，请重新给定代码！"), kCodeId};
    CKqLogTask(kLogOperation, isNew ? QStringLiteral("增加：") + after.Code
                                    : QStringLiteral("修改：%1->%2").arg(before.Code, after.Code));
    return {true, QString(), 0};
}

QString CWarehouseEdit::RefusedDelete(const QString& code) {
    return code + QStringLiteral("：该代码对应的仓库本年度内已发生业务或有余额，不能删除！");
}

QStringList CWarehouseEdit::Delete(const QStringList& codes, fw::Database& db,
                                   QStringList& refusals) {
    QStringList deleted;
    // One refusal does not stop the rest: for 01, 02 and 03 with 02 in use, 01 and 03 are deleted
    // and logged, and 02 adds a refusal.
    for (const QString& code : codes) {
        if (CWarehouse::Delete(code, db))
            deleted << code;
        else
            refusals << RefusedDelete(code);
    }
    if (deleted.isEmpty()) return deleted;
    QString note = QStringLiteral("删除：");
    for (const QString& code : std::as_const(deleted)) note += code + QLatin1Char(' ');
    CKqLogTask(kLogOperation, note);
    return deleted;
}

QStringList CWarehouseEdit::Paste(const QStringList& codes, bool move, fw::Database& source,
                                  fw::Database& db, QStringList& refusals) {
    CWarehouseArray all;
    CWarehouse::ReadAll(all, db);
    // Gaps are not filled: with 01 and 07 stored, the first paste becomes 08.
    int next = all.isEmpty() ? 1 : all.last().Code.toInt() + 1;
    QStringList pasted;
    QString note = move ? QStringLiteral("移动：") : QStringLiteral("复制：");
    for (const QString& code : codes) {
        if (next > kLastCode) break;
        CWarehouse record;
        if (!CWarehouse::Read(code, record, source)) continue;
        // What could not have been typed here is not taken either.
        bool typable = !record.Name.isEmpty() && IsTypableText(record.Name);
        for (const QString& text : std::as_const(record.Notes))
            typable = typable && IsTypableText(text);
        if (!typable) continue;
        record.Code = TwoDigits(next);
        if (!CWarehouse::Insert(record, db)) continue;
        // Counted up only after a successful insert, so skipped rows leave no hole in the new
        // codes.
        ++next;
        pasted << record.Code;
        note += record.Code + QLatin1Char(' ');
        // The source goes only once its copy is stored. If a stock line holds it, both rows remain
        // and the new code still counts as pasted.
        if (move && !CWarehouse::Delete(code, source)) refusals << RefusedDelete(code);
    }
    if (!pasted.isEmpty()) CKqLogTask(kLogOperation, note);
    return pasted;
}
