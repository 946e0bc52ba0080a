#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/database.h"

class CKqListCtrl;
class QComboBox;
class QLineEdit;

// What the related book's registers share: the month combo's entries, the
// operator combos and the party filter's text.

// An empty entry, then "一  月" to "十二月".
QStringList RegisterMonthEntries();
// The month index of a filter text: its number, 0 when it is none or lies
// beyond 12.
int RegisterMonthIndex(const QString& month);
// The month filter of an index: two digits, empty for the first entry.
QString RegisterMonthText(int index);
// An empty first entry, then every operator of the related file but 101 as
// number, "_" and name; the first entry that begins with the filter is
// selected. Throws fw::DbError.
void FillRegisterOperators(QComboBox* combo, fw::Database& related, const QString& filter);
// The operator number of the selected entry (entry 0 when none is).
QString RegisterOperatorOf(const QComboBox* combo);
// The party filter's text: code, a blank and name when the party of the
// kind exists; otherwise the code is emptied and so is the text. Throws
// fw::DbError.
QString RegisterPartyText(int partyKind, QString& code, fw::Database& related);
// The filter pair of a state as stored: "1" the first, "2" the second, "0" none.
QString RegisterStateText(bool first, bool second);
// The numbers (first column, six characters each) of the selected rows
// without a voucher (an empty voucher column), in list order.
QString RegisterChosenNumbers(const CKqListCtrl* list, int voucherColumn);
// 浏览客户: the customer directory of the party kind opened one level above the
// filter; a chosen party becomes the filter and its text (打开全部 or a party
// that is gone empties both). True when the filter changed. Throws fw::DbError.
bool BrowseRegisterParty(fw::Database& related, int partyKind, QString& party, QLineEdit* text);
