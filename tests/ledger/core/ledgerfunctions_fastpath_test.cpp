// The sums over one account and its balances one code at a time answered
// from the grouped lines equal the plain queries on a generated book, also
// after the data changed on the same connection or on another one.
#include <gtest/gtest.h>

#include "ledger/ledgerfunctions.h"
#include "ledgerbook.h"

namespace {

class LedgerFastPathTest : public ::testing::Test {
protected:
    void TearDown() override { CLedgerFunctions::SetFastPath(true); }

    static QStringList Formulas() {
        QStringList formulas;
        // Top-level, middle and lowest-level accounts; accounts with
        // quantities (1039, 1040); a code that is no account and prefixes of
        // codes that select nothing.
        const QStringList accounts = {"1001",       "1005", "1007-01", "1030-02-03",
                                      "1039-04-10", "1040", "10",      "9"};
        const QStringList periodKinds = {"fj", "fd", "nj", "nd", "Fd", "fj1", "nd02"};
        const QStringList periodMonths = {"", "3", "\"1:6\"", "2;5;11", "12"};
        // Balances of the whole account and one code at a time.
        const QStringList balanceKinds = {"yjc", "yjm", "ydc", "ydm", "YJM", "ydc12", "y",
                                          "tjc", "tjm", "tdc", "tdm", "TDM", "tjm01", "t"};
        const QStringList balanceMonths = {"", "1", "6", "12"};
        for (const QString& account : accounts) {
            for (const QString& kind : periodKinds)
                for (const QString& months : periodMonths)
                    formulas << QStringLiteral("%1(%2, %3)").arg(kind, account, months);
            for (const QString& kind : balanceKinds)
                for (const QString& months : balanceMonths)
                    formulas << QStringLiteral("%1(%2, %3)").arg(kind, account, months);
        }
        return formulas;
    }

    QStringList Answers(bool fast) {
        CLedgerFunctions::SetFastPath(fast);
        CCaculateChild eval;
        book.Prepare(eval);
        QStringList answers;
        for (const QString& formula : Formulas()) {
            QString value;
            int type = 0;
            EXPECT_TRUE(eval.Evaluate(formula, value, type)) << formula.toStdString();
            answers << formula + QStringLiteral(" = ") + value;
        }
        return answers;
    }

    kqtest::LedgerBook book{kqtest::LedgerBook::Generated{12000}};
};

TEST_F(LedgerFastPathTest, AnswersEqualThePlainQueries) {
    const QStringList fast = Answers(true);
    EXPECT_EQ(fast, Answers(false));
    EXPECT_GT(fast.filter(QRegularExpression(" = -?[0-9]")).size(), fast.size() / 2);
}

TEST_F(LedgerFastPathTest, FollowsChangesOfTheSameAndOfAnotherConnection) {
    const QStringList before = Answers(true);

    // Reviewing the vouchers that were not reviewed, on the open year file.
    GetCurDatabase()->execute(QStringLiteral("UPDATE P0 SET MK='4' WHERE MK='0'"));
    const QStringList reviewed = Answers(true);
    EXPECT_NE(reviewed, before);
    EXPECT_EQ(reviewed, Answers(false));

    // Another connection changes amounts of account 1005.
    {
        fw::Database other;
        other.open(book.path);
        other.execute(QStringLiteral("UPDATE P0 SET MY=MY+1 WHERE KNO Like '1005-*'"));
    }
    const QStringList changed = Answers(true);
    EXPECT_NE(changed, reviewed);
    EXPECT_EQ(changed, Answers(false));
}

}  // namespace
