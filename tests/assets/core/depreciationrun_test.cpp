// The month's lines of every card: reviewed figures up to the voucher's
// month, a shared accumulated-depreciation account cutting every card that
// books into it, and the same amounts as the per-card queries.
#include <gtest/gtest.h>

#include "assetbook.h"
#include "assets/depreciation.h"
#include "base/kqdbset.h"

namespace {

using kqtest::AssetBook;

QStringList Texts(const CVoucherLineArray& lines) {
    QStringList texts;
    for (const CVoucherLine& l : lines)
        texts << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.m_strSummary, l.m_strAccount)
                     .arg(l.m_nDirection)
                     .arg(l.m_dAmount);
    return texts;
}

TEST(DepreciationRun, SharedAccountsCutEveryCardByTheJointBalance) {
    AssetBook book;
    for (const char* code : {"171-01", "171-02"})
        AssetBook::Card(QString::fromUtf8(code), QStringLiteral("200712")).Save(&book.db);
    AssetBook::Card(QStringLiteral("1711"), QStringLiteral("200803")).Save(&book.db);  // this month
    for (const char* code : {"171-01", "171-02", "1711"}) book.Line("01", code, 1, 12000);
    book.Line("04", "171-01", 1, 6000);       // after the month
    book.Line("02", "171-02", 1, 6000, "0");  // not reviewed
    book.Line("02", "172-01", -1, 11900);

    CDepreciationRun run(&book.db, 2008, QStringLiteral("03"));
    CVoucherLineArray lines;
    run.BuildLines(lines);
    EXPECT_EQ(Texts(lines),
              QStringList({"计提03月折旧 521-01 1 100", "计提03月折旧 172-01 -1 100",
                           "计提03月折旧 521-01 1 100", "计提03月折旧 172-01 -1 100"}));

    // Each card's amount is the one its own two queries give.
    for (const CDepreciationRun::Card& card : run.ReadCards()) {
        const double value = QueryScalarDouble(&book.db, run.ValueQuery(card.code));
        const double booked = QueryScalarDouble(&book.db, run.BookedQuery(card.accumulated));
        EXPECT_EQ(run.Amount(card, value, booked),
                  run.Amount(card, run.Value(card.code), run.Booked(card.accumulated)))
            << card.code.toStdString();
    }
}

TEST(DepreciationRun, AmountsBelowACentAddNothing) {
    AssetBook book;
    CDepreciationRun run(&book.db, 2008, QStringLiteral("03"));
    CDepreciationRun::Card card{0, 5, 1, "171-01", 0, "200712", "172-01", "521-01"};
    const struct {
        double value;
        int lines;
    } cases[] = {{0.24, 0}, {0.27, 0}, {0.6, 2}, {0, 0}};
    for (const auto& c : cases) {
        CVoucherLineArray lines;
        run.AddLines(card, run.Amount(card, c.value, 0), lines);
        EXPECT_EQ(lines.size(), c.lines) << c.value;
    }
}

}  // namespace
