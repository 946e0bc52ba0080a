#include "generator/costsheet.h"

#include "base/kqparam.h"
#include "generator/pzmaker.h"
#include "generator/relatedread.h"
#include "shell/kqlogtask.h"

namespace {

const QString kParamTable = QStringLiteral("SysCsTab");
constexpr int kSlots = 4;
// The related book's log operation of deleting a cost sheet.
constexpr int kDeleteOperation = 714;

QString RightTrimmed(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ') --n;
    return text.left(n);
}

}  // namespace

QString CCostSheetListRow::MonthText() const {
    return QStringLiteral("%1月").arg(month, -3);
}

int LastCostMonth(fw::Database& related) {
    return OnRelatedTable(kParamTable, [&] {
        CKqParamArray rows;
        CKqParam().ReadGroup(CPzMaker::kCostSheetParam, rows, &related);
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
        const bool whole = slots.size() % CPzMaker::kSlotWidth == 0;
        for (int i = 0; i < kSlots; ++i)
            sheet.slots
                << (whole ? slots.mid(i * CPzMaker::kSlotWidth, CPzMaker::kSlotWidth).trimmed()
                          : slots);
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
    if (found <= 0) return true;
    if (!RightTrimmed(row.CsNa).isEmpty()) {
        reason = QStringLiteral("本月成本单已作会计处理！");
        return false;
    }
    if (RightTrimmed(row.CsVal) != operatorNo) {
        reason = QStringLiteral("操作员不一致！");
        return false;
    }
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
