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
