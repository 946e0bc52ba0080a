#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"

// The related book's monthly cost calculation sheets as this system sees
// them: one row of the related file's SysCsTab per month (Cs 6, CsN the
// month), CsNa holding one voucher slot of seven GBK bytes per monthly
// generator (1 to 4) and CsVal the operator who made the sheet.
//
// Errors. Every call that takes a database throws fw::DbError, its text
// naming SysCsTab, when the related file's parameter table cannot be read or
// written; none shows a message.

// The slots of CsNa, generator n's at byte (n - 1) × 7. A slot holds the
// voucher's month, "_" and number ("03_0005", "03_记05": a voucher number of
// a Chinese class takes four bytes in three characters), or blanks while the
// month has no voucher of that generator.
constexpr int kCostSlotWidth = 7;
constexpr int kCostSlotCount = 4;
// Slot n of CsNa as stored, blanks kept; shorter or empty where CsNa ends
// before it.
QString CostSheetSlot(const QString& slots, int n);
// The slot of a voucher, blank-padded to the slot width.
QString CostVoucherSlot(const QString& month, const QString& number);
// The blank slot of a month without a voucher of the generator.
QString EmptyCostSlot();
// CsNa with slot n replaced: blank slots are appended first while CsNa
// holds fewer than n whole slots.
QString WithCostSheetSlot(const QString& slots, int n, const QString& slot);

// One sheet as the register lists it: the month, the operator and the four
// voucher slots (a CsNa that is no whole number of slots shows whole in
// each).
struct CCostSheetListRow {
    int month = 0;
    QString operatorNo;
    QStringList slots;
    // "%-3d月".
    QString MonthText() const;
};

// The last month that has a sheet; 0 when none has.
int LastCostMonth(fw::Database& related);
// The sheets in month order.
QVector<CCostSheetListRow> ReadCostSheets(fw::Database& related);
// Whether the operator may delete the month's sheet: not while it has a
// voucher, not another operator's, and (with lastOnly) not a month before the
// last. A month without a sheet may. The reason of a refusal out.
bool CanDeleteCostMonth(int month, QString& reason, bool lastOnly, const QString& operatorNo,
                        fw::Database& related);
// Deletes the month's sheet and logs "删除 %d 月份成本计算单。" (operation 714
// of the related book).
void DeleteCostMonth(int month, fw::Database& related);
