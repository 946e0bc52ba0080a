/*
 * Builds and cuts the fixed-width entries of a chosen-voucher list.
 */
#include "ledger/chosenvouchers.h"

#include "platform/sys/gbk.h"

namespace {

constexpr int kEntryBytes = 7;  // month 2, "_" 1, number 4

}  // namespace

QStringList SplitChosenVouchers(const QString& chosen) {
    return fw::gbk::splitBytes(chosen, kEntryBytes);
}

QString ChosenVoucherEntry(const QString& month, const QString& number) {
    return month + QLatin1Char('_') + number;
}

QString ChosenEntryMonth(const QString& entry) {
    return entry.left(2);
}

// Index 3 is just past the month and "_": "01_0001" gives "0001".
QString ChosenEntryNumber(const QString& entry) {
    return entry.mid(3);
}
