#pragma once

#include <QString>
#include <array>
#include <optional>

// The amount cells of one voucher line: the quantity or foreign amount, the
// rate or unit price, the debit and the credit amount; Other stands for any
// further numeric cell of the line.
enum class AmountCell { Quantity = 0, Rate = 1, Debit = 2, Credit = 3, Other = 4 };

// The texts of a line's amount cells by AmountCell; a cell whose column is
// not shown is absent.
using LineAmountTexts = std::array<std::optional<QString>, 4>;

// A number as a voucher line's cell shows it: at most `decimals` decimals,
// without grouping.
QString PlainNumber(double value, int decimals);

// What committing `text` into one amount cell of a line does to its cells:
// a negative rate turns positive; a debit empties the credit and a credit
// the debit; a new amount, or a new quantity while the line has no rate,
// gives the rate (the amount by the quantity, never below 0); a new
// quantity or rate gives the amount, on the credit side when the line holds
// a credit, else on the debit side. Rates are written with up to 6
// decimals, amounts with up to 2, without grouping. `cells` holds the
// line's texts (the committed cell's old text is not read); the result
// holds the new texts of the cells that change, the committed cell among
// them only when its rate turned positive.
LineAmountTexts FollowCommittedAmount(const LineAmountTexts& cells, AmountCell committed,
                                      const QString& text);
