/*
 * Handles the cost sheets kept as parameter rows of the related book, one per month: CsN is the
 * month, CsVal the operator and CsNa a text of fixed-width slots. The slot helpers cut and replace
 * by GBK bytes, not characters, so the width holds for Chinese text too. Deleting takes two calls:
 * CanDeleteCostMonth applies the rules, and DeleteCostMonth then deletes without asking again.
 */
#include "generator/costsheet.h"

#include "base/kqparam.h"
#include "base/smallutil.h"
#include "generator/pzmaker.h"
#include "generator/relatedread.h"
#include "platform/sys/gbk.h"
#include "shell/kqlogtask.h"

namespace {

const QString kParamTable = QStringLiteral("SysCsTab");
// The related book's log operation of deleting a cost sheet.
constexpr int kDeleteOperation = 714;

}  // namespace

QString CostSheetSlot(const QString& slots, int n) {
    // Slots count from 1: slot 1 starts at byte 0, slot 2 at one slot width.
    return fw::gbk::midBytes(slots, (n - 1) * kCostSlotWidth, n * kCostSlotWidth);
}

QString CostVoucherSlot(const QString& month, const QString& number) {
    return fw::gbk::justifyLeft(month + QLatin1Char('_') + number, kCostSlotWidth);
}

QString EmptyCostSlot() {
    // A blank is one byte in GBK, so here the character count equals the byte width.
    return QString(kCostSlotWidth, QLatin1Char(' '));
}

QString WithCostSheetSlot(const QString& slots, int n, const QString& slot) {
    // The text is first filled with blank slots until slot n exists. Setting slot 3 in an empty
    // text adds three blanks, keeps two and puts the new slot last. The new slot must be exactly
    // one width, or those after it shift.
    QString text = slots;
    while (fw::gbk::byteLength(text) / kCostSlotWidth < n) text += EmptyCostSlot();
    return fw::gbk::midBytes(text, 0, (n - 1) * kCostSlotWidth) + slot +
           fw::gbk::midBytes(text, n * kCostSlotWidth);
}

QString CCostSheetListRow::MonthText() const {
    // The negative width pads on the right: 3 gives "3  月" and 12 gives "12 月".
    return QStringLiteral("%1月").arg(month, -3);
}

int LastCostMonth(fw::Database& related) {
    return OnRelatedTable(kParamTable, [&] {
        CKqParamArray rows;
        CKqParam().ReadGroup(CPzMaker::kCostSheetParam, rows, &related);
        // Stays 0 when there is no sheet; taking the maximum makes the order of the rows
        // irrelevant.
        int last = 0;
        for (const CKqParam& row : rows) last = std::max(last, int(row.CsN));
        return last;
    });
}

QVector<CCostSheetListRow> ReadCostSheets(fw::Database& related) {
    CKqParamArray rows;
    OnRelatedTable(kParamTable,
                   [&] { CKqParam().ReadGroup(CPzMaker::kCostSheetParam, rows, &related); });
    QVector<CCostSheetListRow> sheets;
    for (const CKqParam& row : rows) {
        CCostSheetListRow sheet;
        sheet.month = row.CsN;
        sheet.operatorNo = RightTrimmed(row.CsVal);
        const QString slots = row.CsNa;
        // A text that is not a whole number of slots cannot be cut reliably, so it is shown uncut
        // in each slot.
        const bool whole = fw::gbk::byteLength(slots) % kCostSlotWidth == 0;
        for (int n = 1; n <= kCostSlotCount; ++n)
            sheet.slots << (whole ? CostSheetSlot(slots, n).trimmed() : slots);
        sheets << sheet;
    }
    return sheets;
}

bool CanDeleteCostMonth(int month, QString& reason, bool lastOnly, const QString& operatorNo,
                        fw::Database& related) {
    reason.clear();
    CKqParam row;
    const int found = OnRelatedTable(kParamTable, [&] {
        return CKqParam().Read(CPzMaker::kCostSheetParam, month, row, &related);
    });
    // A month without a row passes, as nothing stands against deleting it.
    if (found <= 0) return true;
    // Slots that hold just blanks count as unused, so a sheet whose slots were all emptied can be
    // deleted.
    if (!RightTrimmed(row.CsNa).isEmpty()) {
        reason = QStringLiteral("本月成本单已作会计处理！");
        return false;
    }
    // Only the stored operator is trimmed; the caller's must come without trailing blanks.
    if (RightTrimmed(row.CsVal) != operatorNo) {
        reason = QStringLiteral("操作员不一致！");
        return false;
    }
    // With sheets up to month 5, month 5 passes and month 4 is refused. The group is read for this
    // only after the cheaper tests.
    if (lastOnly && month < LastCostMonth(related)) {
        reason = QStringLiteral("不能删除中间月份的成本单！");
        return false;
    }
    return true;
}

void DeleteCostMonth(int month, fw::Database& related) {
    OnRelatedTable(kParamTable,
                   [&] { CKqParam().Delete(CPzMaker::kCostSheetParam, month, &related); });
    CKqLogTask(kDeleteOperation, QStringLiteral("删除 %1 月份成本计算单。").arg(month));
}
