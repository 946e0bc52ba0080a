// The grouped lines follow the writes of the voucher store without reading
// the file again, and still give the plain queries' answers: after saves,
// reviews, cancelled reviews, deletes and refusals, inside transactions that
// commit or roll back, and after changes the cache was not told about, which
// read again only the accounts they changed.
#include <gtest/gtest.h>

#include <functional>

#include "ledger/accountmarks.h"
#include "ledger/ledgerbalancecache.h"
#include "ledger/ledgerfunctions.h"
#include "ledger/voucherhead.h"
#include "ledgerbook.h"

namespace {

class LedgerBalanceCacheTest : public ::testing::Test {
protected:
    void SetUp() override { LogIn("102"); }
    void TearDown() override { CLedgerFunctions::SetFastPath(true); }

    static fw::Database& db() { return *GetCurDatabase(); }
    void LogIn(const QString& operatorNo) {
        book.app.GetEnvironment().SetFileAndOperator(book.path, operatorNo);
    }

    // Sums of the accounts the vouchers below touch, and of a parent account;
    // ranges of months only for the period amounts.
    QStringList Answers(bool fast) {
        CLedgerFunctions::SetFastPath(fast);
        CCaculateChild eval;
        book.Prepare(eval);
        QStringList answers;
        for (const char* account : {"1005", "1005-02", "1005-02-03", "1007-01-01", "1003"})
            for (const char* kind : {"fj", "fd", "Fj", "fj2", "yjc", "yjm", "yDM", "tjm", "tDc"})
                for (const char* months : {"", "4", "12", "\"3:5\""}) {
                    if (months[0] == '"' && (kind[0] == 'y' || kind[0] == 't')) continue;
                    const QString formula = QStringLiteral("%1(%2, %3)")
                                                .arg(QLatin1String(kind), QLatin1String(account),
                                                     QLatin1String(months));
                    QString value;
                    int type = 0;
                    EXPECT_TRUE(eval.Evaluate(formula, value, type)) << formula.toStdString();
                    answers << formula + QStringLiteral(" = ") + value;
                }
        return answers;
    }

    // The fast answers equal the plain ones; with reread false they came
    // without reading the whole file again.
    void ExpectPlainAnswers(const char* step, bool reread = false) {
        const qint64 reads = CLedgerBalanceCache::FullReads();
        const QStringList fast = Answers(true);
        if (!reread) {
            EXPECT_EQ(CLedgerBalanceCache::FullReads(), reads) << step;
        }
        EXPECT_EQ(fast, Answers(false)) << step;
    }

    static CVoucherLineArray Lines(double amount) {
        CVoucherLineArray lines;
        for (int i = 0; i < 2; ++i) {
            CVoucherLine line;
            line.m_strSummary = QStringLiteral("摘要");
            line.m_strAccount = i ? QStringLiteral("1005-02-03") : QStringLiteral("1007-01-01");
            line.m_nDirection = i ? -1 : 1;
            line.m_dAmount = amount;
            line.m_dQuantity = i + 1.5;
            lines.Add(line);
        }
        return lines;
    }
    CVoucherHead Head(const QString& month, const QString& number) {
        CVoucherHead head;
        head.m_strDate = QStringLiteral("2007") + month + QStringLiteral("15");
        head.m_strMonth = month;
        head.m_strNumber = number;
        head.m_strMaker = QStringLiteral("102");
        return head;
    }
    CVoucherHead::SaveResult Save(const QString& month, const QString& number, double amount,
                                  const QString& storedMonth = {},
                                  const QString& storedNumber = {}) {
        CVoucherHead head = Head(month, number);
        return CVoucherHead::Save(head, Lines(amount), storedMonth, storedNumber, &db());
    }
    // Review (reviewed true) or its cancellation by operator 103.
    bool SetReviewed(const QString& month, const QString& number, bool reviewed) {
        LogIn("103");
        QString message;
        const bool done = reviewed ? CVoucherHead::Review(message, month, number, &db())
                                   : CVoucherHead::CancelReview(message, month, number, &db());
        LogIn("102");
        return done;
    }
    bool Review(const QString& month, const QString& number) {
        return SetReviewed(month, number, true);
    }
    bool CancelReview(const QString& month, const QString& number) {
        return SetReviewed(month, number, false);
    }

    kqtest::LedgerBook book{kqtest::LedgerBook::Generated{4000}};
};

TEST_F(LedgerBalanceCacheTest, FollowsTheStoreWithoutReadingTheFileAgain) {
    ExpectPlainAnswers("first read", true);
    const QStringList start = Answers(true);

    struct Step {
        const char* name;
        std::function<bool()> run;
    };
    const std::vector<Step> steps = {
        {"save of a voucher not reviewed", [&] { return Save("04", "0901", 120.25) == 1; }},
        {"review", [&] { return Review("04", "0901"); }},
        {"second voucher saved and reviewed",
         [&] { return Save("04", "0902", 7.5) == 1 && Review("04", "0902"); }},
        {"cancelled review", [&] { return CancelReview("04", "0901"); }},
        {"changed voucher saved under another month and number",
         [&] { return Save("03", "0903", 99.99, "04", "0901") == 1; }},
        {"save refused: the number exists", [&] { return Save("04", "0902", 5) == -1; }},
        {"save refused: the stored form is reviewed",
         [&] { return Save("04", "0909", 5, "04", "0902") == 0; }},
        {"review of the changed voucher", [&] { return Review("03", "0903"); }},
        {"cancelled review, then the voucher deleted",
         [&] {
             return CancelReview("03", "0903") && CVoucherHead::Delete("03", "0903", &db(), 1);
         }},
        {"cancelled review of the last reviewed voucher",
         [&] { return CancelReview("04", "0902"); }},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(step.run()) << step.name;
        ExpectPlainAnswers(step.name);
    }
    // Nothing reviewed is left: the sums are those of the start.
    EXPECT_EQ(Answers(true), start);
}

TEST_F(LedgerBalanceCacheTest, ChangesItWasNotToldAboutAreReadAgain) {
    ASSERT_EQ(Save("04", "0901", 50), 1);
    ExpectPlainAnswers("first read", true);

    // Another program's inserts, updates and deletes: only the accounts
    // whose lines changed are read again.
    struct Step {
        const char* name;
        const char* sql;
        int accounts;  // read again
    };
    const Step steps[] = {
        {"insert",
         "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) VALUES"
         "('20070410','0950',1,'外来','1005-02-03',1,12.5,1,'4','04','2'),"
         "('20070410','0950',2,'外来','1007-01-01',-1,12.5,0,'4','04','2')",
         2},
        {"review", "UPDATE P0 SET MK='4' WHERE TT='04' AND CER='0901'", 2},
        {"amount", "UPDATE P0 SET MY=MY+1 WHERE TT='04' AND CER='0950' AND RN=1", 1},
        {"account", "UPDATE P0 SET KNO='1003-01-01' WHERE TT='04' AND CER='0950' AND RN=1", 2},
        {"category and month", "UPDATE P0 SET bz=NULL,TT='05' WHERE TT='04' AND CER='0950'", 2},
        {"delete", "DELETE FROM P0 WHERE CER='0950'", 2},
        {"lines not reviewed",
         "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) VALUES"
         "('20070411','0951',1,'外来','1005-02-03',1,3,0,'0','04','1')",
         0},
        {"lines not reviewed deleted", "DELETE FROM P0 WHERE CER='0951'", 0},
    };
    for (const Step& step : steps) {
        {
            fw::Database other;
            other.open(book.path);
            other.executeNative(QString::fromUtf8(step.sql));
        }
        const qint64 reads = CLedgerBalanceCache::FullReads();
        const qint64 accounts = CLedgerBalanceCache::AccountReads();
        EXPECT_EQ(Answers(true), Answers(false)) << step.name;
        EXPECT_EQ(CLedgerBalanceCache::FullReads(), reads) << step.name;
        EXPECT_EQ(CLedgerBalanceCache::AccountReads(), accounts + step.accounts) << step.name;
    }

    // A store write after another connection's commit, before any read.
    {
        fw::Database other;
        other.open(book.path);
        other.execute("UPDATE P0 SET MY=MY+1 WHERE TT='04' AND CER='0001'");
    }
    ASSERT_EQ(Save("04", "0902", 8), 1);
    ASSERT_TRUE(Review("04", "0902"));
    ExpectPlainAnswers("store write after another connection", true);

    // Maintenance on the same connection.
    db().execute("UPDATE P0 SET bz='2' WHERE TT='04' AND CER='0002'");
    ExpectPlainAnswers("maintenance", true);

    // Without the marks every change reads the whole file; marks made again
    // are new for every account.
    db().executeNative("DROP TRIGGER P0MARK_UPDATE");
    db().execute("UPDATE P0 SET MY=MY*2 WHERE TT='05' AND CER='0003'");
    qint64 reads = CLedgerBalanceCache::FullReads();
    ExpectPlainAnswers("without marks", true);
    EXPECT_EQ(CLedgerBalanceCache::FullReads(), reads + 1);
    ASSERT_TRUE(CAccountMarks::Ensure(&db()));
    reads = CLedgerBalanceCache::FullReads();
    ExpectPlainAnswers("marks made again", true);
    EXPECT_EQ(CLedgerBalanceCache::FullReads(), reads + 1);
    db().execute("UPDATE P0 SET MY=MY/2 WHERE TT='05' AND CER='0003'");
    ExpectPlainAnswers("with marks again");
}

TEST_F(LedgerBalanceCacheTest, TransactionsThatCommitOrRollBack) {
    ASSERT_EQ(Save("04", "0901", 30), 1);
    ASSERT_EQ(Save("04", "0902", 40), 1);
    ExpectPlainAnswers("first read", true);
    const QStringList start = Answers(true);

    // A review inside an enclosing transaction: seen inside, gone after the
    // rollback.
    db().beginTrans();
    ASSERT_TRUE(Review("04", "0901"));
    ExpectPlainAnswers("review inside the transaction");
    EXPECT_NE(Answers(true), start);
    db().rollback();
    ExpectPlainAnswers("rolled back", true);
    EXPECT_EQ(Answers(true), start);

    // Rolled back to a savepoint after the review, then committed.
    db().beginTrans();
    ASSERT_TRUE(Review("04", "0902"));
    db().beginTrans();
    ASSERT_TRUE(Review("04", "0901"));
    ExpectPlainAnswers("two reviews inside");
    db().rollback();
    ExpectPlainAnswers("savepoint rolled back", true);
    db().commitTrans();
    ExpectPlainAnswers("committed");

    // Read in full inside a transaction whose change is rolled back.
    db().beginTrans();
    db().execute("UPDATE P0 SET MY=MY*2 WHERE TT='04' AND CER='0002'");
    ExpectPlainAnswers("maintenance inside the transaction", true);
    db().rollback();
    ExpectPlainAnswers("maintenance rolled back", true);

    // A review committed inside an enclosing transaction stays followed.
    db().beginTrans();
    ASSERT_TRUE(CancelReview("04", "0902"));
    db().commitTrans();
    ExpectPlainAnswers("cancelled review committed");
    EXPECT_EQ(Answers(true), start);
}

}  // namespace
