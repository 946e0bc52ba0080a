/*
 * Computes a month's depreciation for the asset cards and turns it into voucher lines. BuildLines
 * reads the cards, fetches the two account balances through caches, lets Amount apply the formula,
 * rounding and cap, and hands the result to AddLines. The caches live as long as the run object,
 * so postings made after a balance was read are not seen by it; a fresh calculation needs a new
 * object. VouchersOfMonth finds vouchers by the same Summary text that AddLines writes, so both
 * depend on that wording.
 */
#include "assets/depreciation.h"

#include <cmath>

#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"

namespace {

// x + 0.5 cut to its integer part: halves go up.
double Nearest(double x) {
    return std::trunc(x + 0.5);
}

// The months from the voucher's month, counted with it, to the next start
// of a depreciation year.
int MonthsToYearEnd(int firstMonth, int month) {
    // With a first month of 4, voucher month 2 leaves 4 - 2 = 2 months (February, March) and
    // voucher month 11 leaves 4 - 11 + 12 = 5.
    if (firstMonth > month) return firstMonth - month;
    if (firstMonth < month) return firstMonth - month + 12;
    return 12;
}

// How many of the charged months fall into the current depreciation year
// (current) and how many into the next one (next).
void SplitAtYearEnd(double charge, bool split, double monthsLeft, double& current, double& next) {
    // With 2 months left, a charge of 3 splits into 2 and 1. A fraction goes to the next year: 3.4
    // gives 3 - 1 = 2 now and 1.4 next.
    if (split) {
        current = Nearest(charge) - Nearest(charge - monthsLeft);
        next = charge - monthsLeft;
    } else {
        current = charge;
        next = 0;
    }
}

double Compute(double v, double s, double l, int k, int py, int pm, int cy, int cm, double z) {
    if (v < 0.000001) return 0;
    // Months from the first depreciation month to the voucher's, 0 in the first month itself:
    // 2023-04 to 2024-02 gives 12 + 2 - 4 = 10. A voucher month before the first makes n negative
    // and ends at the next test.
    const int n = (cy - py) * 12 + cm - pm;
    if (n + 1 <= 0) return 0;
    if (k == 4) {
        if (l >= 3) return 0;
        k = 0;
    }
    // Full depreciation years already passed, so 0 throughout the first one.
    const int year = n / 12;
    const int d = MonthsToYearEnd(pm, cm);
    double e = 0, w = 0;
    switch (k) {
        case 0: {
            const double months = 12 * l;
            // A life of 5 years has 60 months: n = 59 is the last that charges. The next line
            // shortens a charge running past the end, so n = 58 with 3 months charges 2. A life of
            // 0 leaves here, before the division.
            if (n + 1 > months) return 0;
            if (n + z > months) z = months - n;
            return (v - s) * z / months;
        }
        case 1:
            // Here l is the total work and z the work of the period; a period above the whole
            // total charges nothing.
            if (z > l) return 0;
            return (v - s) * z / l;
        case 2: {
            const double t = 12 * l;
            if (n + 1 > t) return 0;
            // The year's digit over the digit sum l * (l + 1) / 2, spread over 12 months, is 2 *
            // digit / digits. For 5 years digits is 360, so a first-year month takes 10 / 360 of
            // the cost less salvage and twelve take a third.
            const double digits = 12 * l * (l + 1);
            // Months beyond the end of life are dropped, and the remaining ones are charged with
            // the digit 1.
            if (n + z > t) return 2 * (v - s) * (t - n) / digits;
            const bool split = pm >= cm ? z > d : Nearest(z) > d;
            SplitAtYearEnd(z, split, d, e, w);
            const double r = Nearest(l - year);
            return (2 * r * e + 2 * (r - 1) * w) * (v - s) / digits;
        }
        case 3: {
            // The share of the value left after each declining year, 0.6 for a life of 5.
            const double q = 1 - 2 / l;
            if (12 * l < n + 1) return 0;
            double amount = 0;
            const double straightFrom = 12 * (l - 2);
            if (n + z > straightFrom) {
                // The last two years are straight line over 24 months. For 5 years they begin
                // after month 36, so n = 35 with 3 months puts 2 into this part and leaves 1 for
                // the declining formula below.
                const double m = Nearest(std::min(n + z - straightFrom, z));
                amount = (v * std::pow(q, l - 2) - s) * m / 24;
                z -= m;
            }
            SplitAtYearEnd(z, Nearest(z) > d, d, e, w);
            const int k1 = year + 1;
            // The e months use the current year's remaining value and the w months the next
            // year's. With cost 10000 and 5 years, a first-year month is 0.4 * 10000 / 12 =
            // 333.33.
            return amount + (e * std::pow(q, k1 - 1) + w * std::pow(q, k1)) * (2 / l) * v / 12;
        }
        default:
            return 0;
    }
}

}  // namespace

void ComputeDepreciation(double value, double salvage, double life, int method, double& result,
                         int firstYear, int firstMonth, int year, int month, double charge) {
    result = Compute(value, salvage, life, method, firstYear, firstMonth, year, month, charge);
    // A life that leaves the declining factor without a real power, or a
    // work load of nothing out of nothing, depreciates nothing.
    if (!std::isfinite(result)) result = 0;
}

CDepreciationRun::CDepreciationRun(fw::Database* db, int year, const QString& month)
    : m_db(db), m_nYear(year), m_strMonth(month) {}

QVector<CDepreciationRun::Card> CDepreciationRun::ReadCards() const {
    QVector<Card> cards;
    KQ_Dbset rs(0, 3, 5, m_db);
    rs.m_strDoubleNames = QStringList{"zy", "uy", "zt"};
    // The five Rtrim columns have no alias and are addressed as Expr1003 to Expr1007, matching
    // their places 3 to 7 in the select counted from 0. A column added before them shifts these
    // names.
    for (int i = 0; i < rs.m_nTextCount; ++i)
        rs.m_strTextNames[i] = QStringLiteral("Expr%1").arg(1003 + i);
    for (rs.Open(QStringLiteral("select zy,uy,zt,Rtrim(kno),Rtrim(k),Rtrim(bt),Rtrim(mo),"
                                "Rtrim(zo) from ast"));
         !rs.IsEOF(); rs.MoveNext()) {
        const QStringList& t = rs.m_strValues;
        cards.append(Card{rs.m_dValues[0], rs.m_dValues[1], rs.m_dValues[2], t[0], StrToInt(t[1]),
                          t[2], t[3], t[4]});
    }
    return cards;
}

fw::BoundSql CDepreciationRun::ValueQuery(const QString& code) const {
    // The iif gives 0 for an account without matching lines, where a bare sum would be null.
    return {QStringLiteral("select iif(Count(*)>0,sum(f*my),0) from p0 where kno=? "
                           "and TT<=? And mk='4'"),
            {code, m_strMonth}};
}

fw::BoundSql CDepreciationRun::BookedQuery(const QString& code) const {
    return {QStringLiteral("select iif(Count(*)>0,sum(-1*f*my),0) from p0 where kno=? "
                           "and TT<=? And mk='4'"),
            {code, m_strMonth}};
}

double CDepreciationRun::Cached(QHash<QString, double>& figures, const fw::BoundSql& query,
                                const QString& code) {
    // The code alone is the key, so values and booked figures need separate tables: one account
    // has opposite signs in the two.
    const auto found = figures.constFind(code);
    if (found != figures.constEnd()) return *found;
    const double figure = QueryScalarDouble(m_db, query);
    figures.insert(code, figure);
    return figure;
}

double CDepreciationRun::Value(const QString& code) {
    return Cached(m_values, ValueQuery(code), code);
}

double CDepreciationRun::Booked(const QString& code) {
    return Cached(m_booked, BookedQuery(code), code);
}

double CDepreciationRun::Amount(const Card& card, double value, double booked) const {
    const int purchaseYear = StrToInt(card.purchaseMonth.left(4));
    const int purchaseMonth = StrToInt(card.purchaseMonth.mid(4));
    // Depreciation starts in the month after the purchase.
    const int firstYear = purchaseYear + purchaseMonth / 12;
    // December rolls over: 202312 gives 2023 + 12 / 12 = 2024 and month 12 % 12 + 1 = 1.
    const int firstMonth = purchaseMonth % 12 + 1;
    double amount = 0;
    ComputeDepreciation(value, card.salvage, card.life, card.method, amount, firstYear, firstMonth,
                        m_nYear, StrToInt(m_strMonth), card.charge);
    amount = RoundTo(amount, 2);
    // With value 10000, salvage 400 and 9550 booked, an amount of 80 is cut to 50. An account
    // booked beyond the limit gives a negative amount, which AddLines drops.
    if (value - card.salvage < amount + booked) amount = value - card.salvage - booked;
    return amount;
}

void CDepreciationRun::AddLines(const Card& card, double amount, CVoucherLineArray& lines) const {
    // Written as a negation so that a NaN is refused too.
    if (!(amount >= 0.01)) return;
    CVoucherLine line;
    line.m_strSummary = Summary(m_strMonth);
    line.m_strAccount = card.expense;
    line.m_nDirection = 1;
    line.m_dAmount = amount;
    lines.Add(line);
    line.m_strAccount = card.accumulated;
    line.m_nDirection = -1;
    lines.Add(line);
}

void CDepreciationRun::BuildLines(CVoucherLineArray& lines) {
    for (const Card& card : ReadCards()) {
        const double value = Value(card.code);
        const double booked = Booked(card.accumulated);
        AddLines(card, Amount(card, value, booked), lines);
    }
}

QString CDepreciationRun::Summary(const QString& month) {
    return QStringLiteral("计提%1月折旧").arg(month);
}

QStringList CDepreciationRun::VouchersOfMonth(fw::Database* db, const QString& month) {
    QStringList numbers;
    KQ_Dbset rs(0, 0, 1, db);
    rs.m_strTextNames = QStringList{QStringLiteral("CER")};
    // Distinct, because one voucher can hold many lines with this summary.
    for (rs.Open({QStringLiteral("Select Distinct CER From P0 Where TT=? And RTrim(MRY)=? "
                                 "Order By CER"),
                  {month, Summary(month)}});
         !rs.IsEOF(); rs.MoveNext())
        numbers << rs.m_strValues.at(0).trimmed();
    return numbers;
}
