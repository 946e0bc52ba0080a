// One asset's depreciation for a month by each method: the worked examples
// of straight line, work load, the sum of the years' digits and the
// double-declining balance, the months around the life's end and inputs
// that give no finite number.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/depreciation.h"

namespace {

// Each row is one call and the amount it must give. The months elapsed since the first month
// decide how much of the life is left: in the row with N 58, 2008-01 to 2012-11 is 58 months, so
// of the 3 asked only 2 fit into 5 × 12 = 60, giving 2 × 200 = 400. The years' digits row across a
// year's end has 9 months elapsed, so it takes 3 months at 10 and 2 at 8, which is 46.
TEST(ComputeDepreciation, WorkedExamplesOfTheFourMethods) {
    const struct Case {
        const char* name;
        double v, s, l;
        int k;
        int py, pm, cy, cm;
        // Months to depreciate, except with code 1, where l is the total work and z the work done:
        // 500 × 120 / 800 = 75.
        double z;
        // The declining balance gives 10000 × 2/5 / 12 in year 1 and 6000 × 2/5 / 12 = 200 in year
        // 2; for the last two years the 2160 left is spread evenly, 2160 / 24 = 90.
        double expected;
    } cases[] = {
        {"straight line, first month", 12000, 0, 5, 0, 2008, 1, 2008, 1, 1, 200},
        {"straight line, 60th month", 12000, 0, 5, 0, 2008, 1, 2012, 12, 1, 200},
        {"straight line, 61st month", 12000, 0, 5, 0, 2008, 1, 2013, 1, 1, 0},
        {"straight line, N 58 and Z 3 cut to 2", 12000, 0, 5, 0, 2008, 1, 2012, 11, 3, 400},
        {"straight line with salvage", 12600, 600, 5, 0, 2008, 1, 2008, 6, 1, 200},
        {"before the first month", 12000, 0, 5, 0, 2008, 3, 2008, 2, 1, 0},
        {"years' digits, year 1", 360, 0, 5, 2, 2008, 1, 2008, 1, 1, 10},
        {"years' digits, year 2 starts (PM = CM)", 360, 0, 5, 2, 2008, 1, 2009, 1, 1, 8},
        {"years' digits, year 5", 360, 0, 5, 2, 2008, 1, 2012, 7, 1, 2},
        {"years' digits across a year's end", 360, 0, 5, 2, 2008, 6, 2009, 3, 5, 46},
        {"years' digits past the life", 360, 0, 5, 2, 2008, 1, 2012, 12, 3, 2},
        {"declining balance, year 1", 10000, 0, 5, 3, 2008, 1, 2008, 5, 1, 10000.0 / 30},
        {"declining balance, year 2", 10000, 0, 5, 3, 2008, 1, 2009, 2, 1, 200},
        {"declining balance, 37th month", 10000, 0, 5, 3, 2008, 1, 2011, 1, 1, 90},
        {"declining balance, 40th month", 10000, 0, 5, 3, 2008, 1, 2011, 4, 1, 90},
        {"declining balance, 60th month", 10000, 0, 5, 3, 2008, 1, 2012, 12, 1, 90},
        {"declining balance, after the life", 10000, 0, 5, 3, 2008, 1, 2013, 1, 1, 0},
        {"declining balance, life of one year", 2400, 0, 1, 3, 2008, 1, 2008, 1, 1, -100},
        {"work load", 500, 0, 800, 1, 2008, 1, 2008, 4, 120, 75},
        {"work load above the total", 500, 0, 800, 1, 2008, 1, 2008, 4, 801, 0},
        {"code 4 with a life of 2: straight line", 12000, 0, 2, 4, 2008, 1, 2008, 1, 1, 500},
        {"code 4 with a life of 5", 12000, 0, 5, 4, 2008, 1, 2008, 1, 1, 0},
        {"code 7", 12000, 0, 5, 7, 2008, 1, 2008, 1, 1, 0},
        {"V 0, straight line", 0, 0, 5, 0, 2008, 1, 2008, 1, 1, 0},
        {"V 0, declining balance", 0, 0, 5, 3, 2008, 1, 2008, 1, 1, 0},
        {"V 0, work load", 0, 0, 800, 1, 2008, 1, 2008, 1, 100, 0},
        // No finite number: depreciated by nothing.
        {"declining balance, life 1.5", 10000, 0, 1.5, 3, 2008, 1, 2008, 1, 1, 0},
        {"work load, no total and no work", 500, 0, 0, 1, 2008, 1, 2008, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects -999, so a call that leaves its result untouched fails even where the
        // amount should be 0.
        double result = -999;
        ComputeDepreciation(c.v, c.s, c.l, c.k, result, c.py, c.pm, c.cy, c.cm, c.z);
        EXPECT_TRUE(std::isfinite(result)) << c.name;
        EXPECT_NEAR(result, c.expected, 1e-9) << c.name;
    }
}

}  // namespace
