#pragma once

#include <QString>

#include "base/kqarray.h"

// One line of a voucher in memory: the form of one P0 row that carries no
// voucher identity (the header supplies date, month, number, maker, source
// and mark when the lines are written).
class CVoucherLine {
public:
    // Two lines are equal when their four texts are equal byte for byte,
    // their directions are equal, and amounts and quantities each differ by
    // less than 0.000001.
    bool operator==(const CVoucherLine& other) const;
    bool operator!=(const CVoucherLine& other) const { return !(*this == other); }

    // Empties the texts and sets direction, amount and quantity to zero.
    void Clear() { *this = CVoucherLine(); }
    bool IsDebit() const { return m_nDirection > 0; }

    QString m_strSummary;    // MRY
    QString m_strAccount;    // KNO: a lowest-level account code
    int m_nDirection = 0;    // F: +1 debit, -1 credit, 0 not yet decided
    double m_dAmount = 0;    // MY, in the book's own currency
    double m_dQuantity = 0;  // NU: quantity or foreign amount, 0 when the account keeps neither
    QString m_strOperator;   // OPNO as read from P0
    QString m_strExtra;      // kept with the line, never stored
};

// Texts and numbers only: an array of lines grows by moving its memory.
Q_DECLARE_TYPEINFO(CVoucherLine, Q_RELOCATABLE_TYPE);

using CVoucherLineArray = CKqArray<CVoucherLine>;

// "借贷不平：借方合计 100.00，贷方合计 90.00" for lines whose debit and credit
// sums (each amount rounded to two decimals, as stored) differ by more than
// 0.001, the tolerance of the review; empty for a balanced voucher.
QString UnbalancedText(const CVoucherLineArray& lines);
