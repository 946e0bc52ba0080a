/*
 * Compares voucher lines, allowing a small difference in amounts and quantities, and words the
 * message for a voucher whose debit and credit sums differ.
 */
#include "ledger/voucherline.h"

#include <cmath>

namespace {

bool Near(double a, double b) {
    return std::fabs(a - b) < 0.000001;
}

}  // namespace

bool CVoucherLine::operator==(const CVoucherLine& other) const {
    return m_strSummary == other.m_strSummary && m_strAccount == other.m_strAccount &&
           m_strOperator == other.m_strOperator && m_strExtra == other.m_strExtra &&
           m_nDirection == other.m_nDirection && Near(m_dAmount, other.m_dAmount) &&
           Near(m_dQuantity, other.m_dQuantity);
}

QString UnbalancedText(const CVoucherLineArray& lines) {
    // The sums of the lines as they are stored: amounts of two decimals.
    double debit = 0, credit = 0;
    // IsDebit asks for a direction above zero, so a line not yet decided (0) adds to the credit
    // sum.
    for (const CVoucherLine& line : lines)
        (line.IsDebit() ? debit : credit) += std::round(line.m_dAmount * 100) / 100;
    if (std::fabs(debit - credit) <= 0.001) return {};
    return QStringLiteral("借贷不平：借方合计 %1，贷方合计 %2")
        .arg(debit, 0, 'f', 2)
        .arg(credit, 0, 'f', 2);
}
