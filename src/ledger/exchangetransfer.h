#pragma once

#include <QString>
#include <functional>

#include "ledger/voucherline.h"

namespace fw {
class Database;
}

// The exchange gain or loss of a month: every foreign-currency account of
// the main chart whose foreign balance, valued at the rate of the month's
// last day, differs from its home balance (reviewed lines and opening rows
// up to the month) by 0.001 or more gets a line for the difference, and
// the gain/loss account of its currency the opposite amount. Debits come
// first, then credits, each in account order.
//
// Errors. Both calls throw fw::DbError for an engine error; nothing here
// shows a message.
class CExchangeTransfer {
public:
    // Fills `lines` for the month ("05"); the number of lines. `step` is
    // told the number of accounts first (index -1), then each account's
    // index before it is looked at.
    static int MakeExchangeLines(const QString& month, CVoucherLineArray& lines, fw::Database* db,
                                 const std::function<void(int index, int count)>& step = {});
    // One account's line, its amount the difference (negative for a loss);
    // the counter line of its currency's gain/loss account is added to or
    // taken out of `counterLines`. False when the account makes no line.
    static bool MakeExchangeLine(const QString& month, const QString& code, CVoucherLine& line,
                                 CVoucherLineArray& counterLines, fw::Database* db);
};
