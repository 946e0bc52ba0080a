/*
 * Works out, without database or screen, how a voucher line's other amount cells follow the one
 * just committed. The texts are parsed once; then the rate's sign, the opposite side, the rate and
 * the amount are settled in that order. The earlier steps update the local numbers as well as the
 * result, so the later ones calculate with what has just changed.
 */
#include "ledger/voucheramounts.h"

#include <cmath>

#include "base/kqutil.h"

namespace {

constexpr double kNoValue = 0.0000001;

}  // namespace

QString PlainNumber(double value, int decimals) {
    return ReplaceAll(FormatNumber(value, 0, 0, decimals), QStringLiteral(","), QString());
}

LineAmountTexts FollowCommittedAmount(const LineAmountTexts& cells, AmountCell committed,
                                      const QString& text) {
    const auto has = [&cells](AmountCell cell) { return cells[int(cell)].has_value(); };
    const auto value = [&](AmountCell cell) {
        if (!has(cell)) return 0.0;
        return StrToDouble(cell == committed ? text : *cells[int(cell)]);
    };
    LineAmountTexts changes;
    const auto write = [&changes](AmountCell cell, const QString& newText) {
        changes[int(cell)] = newText;
    };
    using enum AmountCell;
    const double q = value(Quantity);
    double r = value(Rate), d = value(Debit), c = value(Credit);
    if (r < 0) {
        r = -r;
        write(Rate, PlainNumber(r, 6));
    }
    if (committed == Debit && has(Credit) && std::fabs(d) > kNoValue) {
        write(Credit, QString());
        c = 0;
    }
    if (committed == Credit && has(Debit) && std::fabs(c) > kNoValue) {
        write(Debit, QString());
        d = 0;
    }
    // A new amount gives the rate; a new quantity only when there is no rate
    // yet, otherwise the rate stays and the amount follows below.
    const bool deriveRate = committed == Debit || committed == Credit ||
                            (committed == Quantity && std::fabs(r) <= kNoValue);
    // Quantity 4 with debit 10 gives rate 2.5. With a quantity of zero there is nothing to divide
    // by and the rate stays.
    if (deriveRate && has(Rate) && std::fabs(q) > kNoValue) {
        r = (std::fabs(d) > kNoValue ? d : c) / q;
        if (r < 0) r = 0;
        write(Rate, PlainNumber(r, 6));
    }
    // Multiplies the unrounded rate: 10 by 3 shows 3.333333 in the rate cell, yet the amount comes
    // back as 10.
    if ((committed == Quantity || committed == Rate) && has(Debit) && has(Credit))
        write(std::fabs(c) > kNoValue ? Credit : Debit, PlainNumber(r * q, 2));
    return changes;
}
