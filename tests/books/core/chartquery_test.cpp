#include <gtest/gtest.h>

#include "bookfixture.h"
#include "books/columnledger.h"
#include "books/ledgerrow.h"
#include "ledger/linetotals.h"
#include "ledger/zwsubt.h"

namespace {

class ChartQueryTest : public kqtest::BookFixture {
protected:
    // The chart of the main book in code order, read as the balance table
    // reads it.
    CKqDataArray Chart() {
        CZwSubt all(1);
        CKqDataArray list;
        all.ReadList(&db, list, 1);
        return list;
    }
    // The six sums of every account of the chart over the period, as texts,
    // asked on the fixture's connection or on another.
    QStringList Balances(int include, const QString& from, const QString& to,
                         fw::Database* on = nullptr);
};

QString Code(const CKqData& account) {
    return account.m_strValues.at(CZwSubt::KNO);
}

QStringList ChartQueryTest::Balances(int include, const QString& from, const QString& to,
                                     fw::Database* on) {
    CKqDataArray accounts = Chart();
    CLedgerAmounts amounts;
    int kinds = 0;
    CLedgerRow("P0").QueryBalances(include, 0, false, false, "", from, to, "P0", on ? on : &db,
                                   kinds, accounts, amounts);
    QStringList texts;
    for (int k = 0; k < accounts.size(); ++k) {
        QString text = Code(accounts.at(k));
        for (int j = 0; j < 6; ++j) text += ' ' + QString::number(amounts.values[j].at(k), 'f', 4);
        texts << text;
    }
    return texts;
}

// Sub-accounts with the directions -1, 1 and 0 in code order give the
// columns second, third, first; the undirected one is 10 wide.
TEST_F(ChartQueryTest, ColumnsOfAnAccount) {
    QStringList codes, names;
    QVector<int> widths;
    EXPECT_EQ(ReadColumnAccounts(true, "1002", codes, names, widths, &db), 2);
    EXPECT_EQ(codes, QStringList({"1002-02", "1002-03", "1002-01"}));
    EXPECT_EQ(names, QStringList({"建行", "农行", "工行"}));
    EXPECT_EQ(widths, QVector<int>({12, 10, 14}));
}

// The balance table's six sums, per account of the chart, each parent
// summing its descendants; quantities only for quantity and currency
// accounts.
TEST_F(ChartQueryTest, BalancesOfTheWholeChart) {
    CKqDataArray accounts = Chart();
    CLedgerAmounts amounts;
    int kinds = -1;
    ASSERT_EQ(CLedgerRow("P0").QueryBalances(0, 0, false, false, "", "20070101", "20071231", "P0",
                                             &db, kinds, accounts, amounts),
              13);
    EXPECT_EQ(kinds, 3);
    struct Case {
        const char* code;
        double v[6];
    } cases[] = {
        {"1001", {400, 0, 243, 0, 1157, 0}},   {"1002", {160, 0, 400, 0, 560, 0}},
        {"1002-01", {110, 0, 0, 0, 610, 0}},   {"1002-02", {50, 0, 400, 0, -50, 0}},
        {"1002-02-01", {50, 0, 0, 0, 350, 0}}, {"1002-02-02", {0, 0, 400, 0, -400, 0}},
        {"1002-03", {0, 0, 0, 0, 0, 0}},       {"1003", {83, 10, 0, 0, 913, 110}},
        {"1101", {0, 0, 0, 0, 120, 0}},        {"1201", {400, 2, 200, 1, 2200, 11}},
        {"2001", {70, 0, 70, 0, 0, 0}},        {"4001", {70, 0, 270, 0, -4950, 0}},
        {"5001", {0, 0, 0, 0, 0, 0}},
    };
    ASSERT_EQ(accounts.size(), qsizetype(std::size(cases)));
    for (int k = 0; k < accounts.size(); ++k) {
        EXPECT_EQ(Code(accounts.at(k)), cases[k].code);
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(amounts.values[j].at(k), cases[k].v[j], 1e-9) << cases[k].code << " " << j;
    }
}

// A chart damaged to hold a code twice gives each of its accounts the
// code's sums, and its parent's once.
TEST_F(ChartQueryTest, ACodeHeldTwiceGetsItsSumsInBothAccounts) {
    account("1002-01", "工行重复");
    CKqDataArray accounts = Chart();
    CLedgerAmounts amounts;
    int kinds = 0;
    CLedgerRow("P0").QueryBalances(0, 0, false, false, "", "20070101", "20071231", "P0", &db, kinds,
                                   accounts, amounts);
    QStringList seen;
    for (int k = 0; k < accounts.size(); ++k) {
        const QString code = Code(accounts.at(k));
        if (code == "1002-01" || code == "1002")
            seen << code + ' ' + QString::number(amounts.values[4].at(k));
    }
    EXPECT_EQ(seen, QStringList({"1002 560", "1002-01 610", "1002-01 610"}));
}

TEST_F(ChartQueryTest, BalancesOfAPeriodAndTheDropFlags) {
    const CLedgerRow query("P0");
    CLedgerAmounts amounts;
    int kinds = 0;
    // March alone: the period sums are March's, the balance the one at its end.
    CKqDataArray accounts = Chart();
    query.QueryBalances(0, 0, false, false, "1001", "20070301", "20070331", "P0", &db, kinds,
                        accounts, amounts);
    EXPECT_DOUBLE_EQ(amounts.values[0].at(0), 0);
    EXPECT_DOUBLE_EQ(amounts.values[2].at(0), 143);
    EXPECT_DOUBLE_EQ(amounts.values[4].at(0), 957);
    EXPECT_DOUBLE_EQ(amounts.values[4].at(1), 0);  // 1002 is outside the root code

    auto codes = [](const CKqDataArray& list) {
        QStringList out;
        for (const CKqData& a : list) out << Code(a);
        return out.join(' ');
    };
    accounts = Chart();
    EXPECT_EQ(query.QueryBalances(0, 0, true, false, "", "20070101", "20071231", "P0", &db, kinds,
                                  accounts, amounts),
              10);
    EXPECT_EQ(codes(accounts),
              "1001 1002 1002-01 1002-02 1002-02-01 1002-02-02 1003 1101 1201 4001");
    EXPECT_EQ(amounts.values[4].size(), 10);
    EXPECT_DOUBLE_EQ(amounts.values[4].at(9), -4950);

    accounts = Chart();
    query.QueryBalances(0, 0, false, true, "", "20070101", "20071231", "P0", &db, kinds, accounts,
                        amounts);
    EXPECT_EQ(codes(accounts),
              "1001 1002 1002-01 1002-02 1002-02-01 1002-02-02 1003 1201 2001 4001");

    // Kinds count what remains: only the foreign-currency account.
    accounts = Chart();
    accounts.remove(9);  // 1201
    query.QueryBalances(0, 0, false, false, "", "20070101", "20071231", "P0", &db, kinds, accounts,
                        amounts);
    EXPECT_EQ(kinds, 2);
}

// The balance table and the books read the same lines: for every account
// the period sums and the closing balance of QueryBalances are those of its
// detail and monthly books, with and without the include flag.
TEST_F(ChartQueryTest, BalancesAgreeWithTheBooks) {
    const CLedgerRow query("P0");
    for (int include : {0, 1}) {
        CKqDataArray accounts = Chart();
        CLedgerAmounts amounts;
        int kinds = 0;
        query.QueryBalances(include, 0, false, false, "", "20070101", "20071231", "P0", &db, kinds,
                            accounts, amounts);
        for (int k = 0; k < accounts.size(); ++k) {
            const QString code = Code(accounts.at(k));
            CLedgerRowArray detail, monthly;
            query.QueryDetail(include, 0, code, "01", "12", detail, &db);
            query.QueryMonthly(include, 0, code, "01", "12", monthly, &db);
            double debit = 0, credit = 0;
            for (const CLedgerRow& r : detail)
                if (!r.m_strVoucher.isEmpty()) {
                    debit += r.m_dDebit;
                    credit += r.m_dCredit;
                }
            const double balance = detail.isEmpty() ? 0 : detail.last().m_dBalance;
            SCOPED_TRACE(code.toStdString() + " include " + std::to_string(include));
            EXPECT_NEAR(amounts.values[0].at(k), debit, 1e-9);
            EXPECT_NEAR(amounts.values[2].at(k), credit, 1e-9);
            EXPECT_NEAR(amounts.values[4].at(k), balance, 1e-9);
            EXPECT_NEAR(monthly.isEmpty() ? 0 : monthly.last().m_dBalance, balance, 1e-9);
        }
    }
}

// The balances read from the totals the file keeps equal those summed from
// the lines, whatever the period and the lines: whole months, bounds inside a
// month (where the totals give way to the lines), lines dated outside their
// month, without a month or a date.
TEST_F(ChartQueryTest, TotalsGiveTheBalancesTheLinesGive) {
    const auto balances = [this](int include, const char* from, const char* to) {
        return Balances(include, from, to);
    };
    const char* periods[][2] = {
        {"20070101", "20071231"}, {"20070301", "20070331"}, {"20070201", "20070430"},
        {"20070310", "20070320"}, {"20070101", "20070115"},
    };
    // The whole year comes from the totals: a total changed as the program
    // itself writes them (holding a row of P0OWN) shows. One that something
    // else changed is not believed: the lines are read until the totals are
    // counted again.
    const QStringList year = balances(0, "20070101", "20071231");
    CLineTotals::Fold(&db);
    EXPECT_EQ(balances(0, "20070101", "20071231"), year);
    db.executeNative("INSERT INTO P0OWN(N) VALUES(1)");
    db.executeNative("UPDATE P0BAL SET BMY=BMY+1000 WHERE KNO='1001'");
    db.executeNative("DELETE FROM P0OWN");
    EXPECT_NE(balances(0, "20070101", "20071231"), year);
    CLineTotals::Drop(&db);
    CLineTotals::Ensure(&db);
    EXPECT_EQ(balances(0, "20070101", "20071231"), year);
    db.executeNative("UPDATE P0BAL SET BMY=BMY+1000 WHERE KNO='1001'");
    EXPECT_FALSE(CLineTotals::Present(&db));
    EXPECT_EQ(balances(0, "20070101", "20071231"), year);
    CLineTotals::Ensure(&db);
    EXPECT_TRUE(CLineTotals::Present(&db));

    // Each step changes the lines further, as another program may have.
    const char* steps[][2] = {
        {"as saved", nullptr},
        {"a March line dated in April", "UPDATE P0 SET T='20070402' WHERE KNO='1002-02-02'"},
        {"lines without a month or a date, a direction of 2",
         "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) VALUES"
         "('20070305','0099',1,'外来','1001',2,10,1,'4',NULL,'0'),"
         "(NULL,'0099',2,'外来','1001',-1,5,0,'4','03','0')"},
    };
    for (const auto& [step, sql] : steps) {
        if (sql) db.executeNative(sql);
        for (int include : {0, 1})
            for (const auto& period : periods) {
                SCOPED_TRACE(std::string(period[0]) + "-" + period[1] + " include " +
                             std::to_string(include) + ", " + step);
                const QStringList fromTotals = balances(include, period[0], period[1]);
                CLineTotals::Drop(&db);
                EXPECT_EQ(balances(include, period[0], period[1]), fromTotals);
                CLineTotals::Ensure(&db);
            }
    }
}

// The balances asked again on one connection are those the file holds now:
// after a save of another program, a save of this one and a save taken
// back, each period gives what a connection that never asked before reads.
TEST_F(ChartQueryTest, BalancesAskedAgainFollowEverySave) {
    const char* insert =
        "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "Values(?,'记31',1,'补记',?,?,?,0,'4',?,'101','0','0')";
    fw::Database other;
    other.open(db.path());
    const auto same = [&](const char* step) {
        for (const auto& [from, to] :
             {std::pair{"20070101", "20071231"}, std::pair{"20070301", "20070331"}}) {
            SCOPED_TRACE(std::string(step) + " " + from);
            fw::Database first;
            first.open(db.path());
            EXPECT_EQ(Balances(0, from, to), Balances(0, from, to, &first));
        }
    };
    const QStringList before = Balances(0, "20070101", "20071231");
    same("asked again");

    other.execute(insert, {"20070312", "1001", 1, 55.5, "03"});
    EXPECT_NE(Balances(0, "20070101", "20071231"), before);
    same("saved by another program");

    const QStringList saved = Balances(0, "20070101", "20071231");
    db.execute(insert, {"20070102", "2001", -1, 30, "01"});
    EXPECT_NE(Balances(0, "20070101", "20071231"), saved);
    same("saved by this program");

    const QStringList kept = Balances(0, "20070101", "20071231");
    {
        fw::Transaction taken(db);
        db.execute(insert, {"20070320", "1002-01", 1, 12, "03"});
        EXPECT_NE(Balances(0, "20070101", "20071231"), kept);
        taken.rollback();
    }
    EXPECT_EQ(Balances(0, "20070101", "20071231"), kept);
    same("taken back");
}

// Lines another program wrote and left waiting to be added to the totals
// are read where they wait, however many: none, just fewer than the voucher
// store lets wait and twice that many give the balances the lines give, and
// the read adds none of them to the totals.
TEST_F(ChartQueryTest, ReadsTheWaitingLinesHoweverManyWithoutAddingThem) {
    fw::Database other;
    other.open(db.path());
    CLineTotals::Fold(&other);
    for (const int waiting : {0, 9999, 20000}) {
        SCOPED_TRACE(waiting);
        // Accounts of every level, a quantity account, each month, debits
        // and credits, reviewed lines and others, lines without a voucher
        // (blank, empty or NULL), and NULL states, directions and amounts.
        other.executeNative(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "SELECT printf('2007%02d%02d',1+i%12,1+i%28),"
            "CASE WHEN i%50=0 THEN '' WHEN i%71=0 THEN NULL WHEN i%73=0 THEN '    ' "
            "ELSE '记'||(i%97) END,i,'外来',"
            "CASE i%6 WHEN 0 THEN '1001' WHEN 1 THEN '1002-01' WHEN 2 THEN '1002-02-01' "
            "WHEN 3 THEN '1201' WHEN 4 THEN '2001' ELSE '5001' END,"
            "CASE WHEN i%89=0 THEN NULL WHEN i%3 THEN 1 ELSE -1 END,"
            "iif(i%83=0,NULL,round((i%1000)*0.37+0.01,2)),i%4,"
            "CASE WHEN i%5 THEN '4' WHEN i%10=0 THEN NULL ELSE '0' END,printf('%02d',1+i%12),"
            "'102','0','0' FROM n WHERE i<=?",
            {waiting, waiting});
        ASSERT_EQ(CLineTotals::Pending(&db), waiting);
        for (const int include : {0, 1})
            for (const auto& [from, to] :
                 {std::pair{"20070101", "20071231"}, std::pair{"20070201", "20070430"}}) {
                const QStringList read = Balances(include, from, to);
                EXPECT_EQ(CLineTotals::Pending(&db), waiting) << "the read added lines";
                fw::Transaction counted(db);
                CLineTotals::Drop(&db);
                EXPECT_EQ(Balances(include, from, to), read) << include << ' ' << from;
                counted.rollback();
            }
        other.executeNative("DELETE FROM P0 WHERE MRY='外来'");
        CLineTotals::Fold(&other);
    }
}

}  // namespace
