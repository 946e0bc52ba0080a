// The balances one account code at a time (tjm, tdm, tjc, tdc and their
// quantity forms) answered from the kept totals give the answers of the
// plain queries over the lines, and read no line to give them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QRegularExpression>

#include "ledger/ledgerfunctions.h"
#include "ledger/linetotals.h"
#include "ledgerbook.h"

namespace {

// Account 1122 of the small book with sub-accounts of both balances, lines
// of the parent itself, a code kept with a blank at its end, opening rows
// (an empty, a blank and a NULL voucher number, and one in March), lines
// not reviewed, categories and quantities. Part of the lines are added to
// the kept totals; the rest, a changed and a deleted line among them, still
// wait in P0PEND.
class LedgerBalancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Database& db = *GetCurDatabase();
        const kqtest::BookLine folded[] = {
            {"01", "", 0, "1122-01", 1, 500, 5, "4", "0"},
            {"01", "    ", 0, "1122-02", -1, 200, 2, "4", "0"},
            {"01", nullptr, 0, "1122-02-01", 1, 50, 1, "4", "0"},
            {"02", "0101", 1, "1122-01", -1, 100, 1, "4", "1"},
            {"02", "0101", 1, "1122", 1, 40, 0, "4", "2"},
            {"02", "0102", 1, "1122-03 ", 1, 70, 7, "4", "1"},
            {"02", "0103", 1, "1122-04", 1, 30, 0, "4", "1"},
            {"02", "0103", 1, "1122-04", -1, 30, 0, "4", "2"},
            {"03", "0101", 1, "1122-05", 1, 80, 8, "0", "1"},  // not reviewed
            {"03", "", 0, "1122-06", 1, 25, 0, "4", "0"},      // opening row of March
            {"03", "0102", 1, "1122-02", -1, 10, 1, "4", "2"},
            {"05", "0101", 1, "1122-07", -1, 60, 6, "4", "1"},
            // Balances just inside, on and just outside the limits of a
            // debit and of a credit balance.
            {"04", "0101", 1, "2241-01", 1, 0.0000009, 0, "4", "1"},
            {"04", "0101", 2, "2241-02", 1, 0.0000011, 0, "4", "1"},
            {"04", "0101", 3, "2241-05", 1, 0.000001, 0, "4", "1"},
            {"04", "0102", 1, "2241-03", -1, 0.0000009, 0, "4", "1"},
            {"04", "0102", 2, "2241-04", -1, 0.0000011, 0, "4", "1"},
            {"04", "0102", 3, "2241-06", -1, 0.000001, 0, "4", "1"},
        };
        const kqtest::BookLine waiting[] = {
            {"02", "0104", 1, "1122-08", 1, 15, 3, "4", "1"},
            {"03", "0103", 1, "1122-01-02", -1, 900, 9, "4", "2"},
            {"12", "0101", 1, "1122-02", 1, 1000, 0, "4", "1"},
        };
        for (const kqtest::BookLine& l : folded) book.Insert(db, l);
        CLineTotals::Fold(&db);
        for (const kqtest::BookLine& l : waiting) book.Insert(db, l);
        db.execute(QStringLiteral("UPDATE P0 SET MY=120 WHERE KNO='1122-01' AND TT='02'"));
        db.execute(QStringLiteral("DELETE FROM P0 WHERE KNO='1122-04' AND F=-1"));
        ASSERT_GT(CLineTotals::Pending(&db), 0);
    }
    void TearDown() override { CLedgerFunctions::SetFastPath(true); }

    static QStringList Formulas() {
        QStringList formulas;
        for (const char* kind :
             {"tjm", "tdm", "tjc", "tdc", "TJM", "tdC", "tjm1", "tdm2", "tjc12", "t"})
            for (const char* account : {"1122", "1122-02", "1122-03", "1122-01", "1122-05", "2202",
                                        "1002", "1123", "11", "2241"})
                for (const char* months : {"", "1", "2", "3", "4", "12"})
                    formulas << QStringLiteral("%1(%2, %3)")
                                    .arg(QLatin1String(kind), QLatin1String(account),
                                         QLatin1String(months));
        return formulas;
    }

    QStringList Answers(bool fast, const QStringList& formulas = Formulas()) {
        CLedgerFunctions::SetFastPath(fast);
        CCaculateChild eval;
        book.Prepare(eval);
        QStringList answers;
        for (const QString& formula : formulas) {
            QString value;
            int type = 0;
            EXPECT_TRUE(eval.Evaluate(formula, value, type)) << formula.toStdString();
            answers << formula + QStringLiteral(" = ") + value;
        }
        return answers;
    }

    // The statements the connection runs meanwhile that read lines
    // themselves (P0, not its totals, or the project lines PM).
    QStringList LineReads(const std::function<void()>& run) {
        QStringList reads;
        const auto traced = [](unsigned, void* reads, void*, void* sql) {
            const QString text = QString::fromUtf8(static_cast<const char*>(sql));
            if (text.contains(QRegularExpression(QStringLiteral("\\b(P0|PM)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption)))
                *static_cast<QStringList*>(reads) << text;
            return 0;
        };
        sqlite3* handle = GetCurDatabase()->handle();
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traced, &reads);
        run();
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        return reads;
    }

    kqtest::LedgerBook book;
};

TEST_F(LedgerBalancesTest, KeptAnswersEqualThePlainQueries) {
    const QStringList fast = Answers(true);
    EXPECT_EQ(fast, Answers(false));
    // Worked through by hand. In February 1122-01 380, 1122-02 with
    // 1122-02-01 -150, 1122-02-01 50, 1122-04 30, 1122-08 15, and 1122
    // itself, a code with lines of its own, counts the balance of all its
    // codes, 385; the code kept as "1122-03 " counts as 1122-03, whose lines
    // are none of it. March adds 1122-01-02 -900 (1122-01 -520), 1122-02 -10
    // and the opening row of 1122-06 25, which alone counts before March;
    // May 1122-07 -60, December 1122-02 1000. A balance counts beyond
    // 0.000001 only: in April 2241-02 0.0000011 and 2241-04 -0.0000011 are
    // balances, each shown as 0.000001; 2241-01 and 2241-03 at 0.0000009 and
    // 2241-05 and 2241-06 at 0.000001 (0.0000019 more on each side) are none.
    const QStringList expected = {
        "tjm(1122, 2) = 860",       "tdm(1122, 2) = 150",    "tjm(1122, 3) = 120",
        "tdm(1122, 3) = 2080",      "tjc(1122, 3) = 910",    "tdc(1122, 3) = 150",
        "tjm(1122, 12) = 1400",     "tdm(1122, 12) = 1480",  "TJM(1122, 2) = 21",
        "tjm1(1122, 2) = 45",       "tdm2(1122-02, 3) = 10", "tjm(1122-05, 12) = ",
        "tjm(1122-03, 12) = ",      "tdm(11, 12) = ",        "tjm(2241, 12) = 0.000001",
        "tdm(2241, 12) = 0.000001", "tjm(2241, 3) = ",
    };
    for (const QString& answer : expected)
        EXPECT_TRUE(fast.contains(answer)) << answer.toStdString();
}

TEST_F(LedgerBalancesTest, KeptAnswersReadNoLine) {
    const QStringList balances = Formulas().filter(QRegularExpression(QStringLiteral("^t")));
    Answers(true, balances);  // the totals are read once
    EXPECT_EQ(LineReads([&] { Answers(true, balances); }), QStringList());
    EXPECT_NE(LineReads([&] { Answers(false, balances); }), QStringList());
    // A selection of several accounts, a pattern and project parts are read from the lines.
    for (const char* formula : {"tjm(\"1122;2202\", 3)", "tjm(112*, 3)", "tjm(1122\\01, 3)"})
        EXPECT_NE(LineReads([&] { Answers(true, {QLatin1String(formula)}); }), QStringList())
            << formula;
}

}  // namespace
