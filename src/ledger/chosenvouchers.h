#pragma once

#include <QString>
#include <QStringList>

// The chosen vouchers that the voucher list hands to the voucher and summary
// documents (their setting 8): per voucher its month (two digits), "_" and
// its number, the entries joined without a separator. A voucher number is
// four GBK bytes whatever its class text, so an entry is seven bytes: "01_0001"
// and "01_记01" alike. The list is always cut by those bytes, never by
// characters.

// The entries of a chosen list in order; an incomplete last entry is left out.
QStringList SplitChosenVouchers(const QString& chosen);
// The entry of one voucher.
QString ChosenVoucherEntry(const QString& month, const QString& number);
// The month and the number of an entry.
QString ChosenEntryMonth(const QString& entry);
QString ChosenEntryNumber(const QString& entry);
