// The ledger's formula functions through the report evaluator on a small
// book: the period and header functions, the amount functions with their
// months, cases and categories, the amount passed between accounts and its
// composites, and the refusals.
#include <gtest/gtest.h>

#include "ledger/ledgerfunctions.h"
#include "ledgerbook.h"

namespace {

struct FormulaCase {
    const char* formula;
    const char* expected;
};

// The book: opening rows 1001 1000 (quantity 10), 1002-01 500, 2202 credit
// 300; month 1: 1001 200 (quantity 2) from 6001, category 1; month 2: 1002-01
// 100 from 1001, category 2; month 3: 5101 40 and 1002-02 60 from 2202
// (category 1), 2202 50 from 1001 (category 2), the compound voucher 1001 30
// and 5101 10 from 6001 25 and 2202 15, and a voucher not reviewed.
const FormulaCase kCases[] = {
    {"pzt()", "20070315"},
    {"pzt(0)", "2007"},
    {"pzt(1)", "3"},
    {"pzt(2)", "15"},
    {"p()", "1234.50"},
    {"jp()", "99.00"},
    {"pd()", "99.00"},
    {"pk()", "资产负债表"},
    {"pk(0)", "甲"},
    {"pk(3)", "丁"},
    // period amounts: opening rows and the voucher not reviewed never count
    {"fj(1001, 3)", "30"},
    {"fj(1001)", "30"},  // the months default to #y
    {"fd(1001, 3)", "50"},
    {"df(1001, 3)", "50"},
    {"nj(1001, 3)", "-20"},
    {"nd(1001, 3)", "20"},
    {"fj(1001, \"1:3\")", "230"},
    {"n(1001, 1;3)", "180"},
    {"fj(\"1001\", 3)", "30"},  // an expression giving the code list
    {"fj(\"1002\", 3)", "60"},  // an account with its sub-accounts
    {"fj(\"1002-01;5101\", \"2:3\")", "150"},
    {"fj(10*, 3)", "90"},
    {"fj(\"1\", 1)", ""},  // no account 1 or 1-…: nothing
    // balances: opening (before the month, opening rows included) and closing
    {"yjc(1001, 1)", "1000"},
    {"yjc(1001, 3)", "1100"},
    {"yjm(1001, 3)", "1080"},
    {"y(1001, 3)", "1080"},
    {"mjy(1001, 3)", "1080"},
    {"ydm(6001, 3)", "225"},
    {"yjm(6001, 3)", "-225"},
    {"YJM(1001, 3)", "12"},  // capitals: quantities
    {"Yjc(1001, 3)", "12"},
    {"ydc(2202, 3)", "300"},
    {"ydm(2202, 3)", "365"},
    // categories
    {"fj1(1001, \"1:3\")", "200"},
    {"fd12(1001, \"1:3\")", "150"},
    {"fd1(1001, \"1:3\")", ""},
    {"yjm2(1001, 3)", "-150"},
    // balances one account at a time
    {"tjm(\"1001;2202\", 3)", "1080"},
    {"tdm(\"1001;2202\", 3)", "365"},
    {"yjm(\"1001;2202\", 3)", "715"},
    {"t(1002, 3)", "660"},
    {"tjc(1002, 3)", "600"},
    // passed between accounts
    {"tl(1002, 1001, 2)", "100"},
    {"tl(1002, 1001, \"1:3\")", "100"},
    {"tl(1001, 1002, \"1:3\")", ""},
    {"tl(5101, 2202, 3)", "40"},  // other debit lines only: the matched debit
    {"tl(1002, 2202, 3)", "60"},
    {"tl(1001, 6001, 1)", "200"},
    {"tl(1001, 6001, 3)", ""},  // a compound entry passes nothing
    {"tl2(1002, 1001, \"1:3\")", "100"},
    {"tl1(1002, 1001, \"1:3\")", ""},
    {"tll(1002, 1001, \"1:3\")", "100"},
    {"tll(1001, 1002, \"1:3\")", "-100"},
    {"k(1001, 1002, \"1:3\")", "60"},
    {"jk(1001, 1002, \"1:3\")", "60"},
    {"kd(1001, 1002, \"1:3\")", "-180"},
    {"tp(1, \"1:3\")", "100"},
    {"tp(\"1;9\", \"1:3\")", "100"},  // a code without an entry type is left out
    {"tp(9, \"1:3\")", ""},
    {"tpp(1, \"1:3\")", "100"},
    {"tp2(1, 2)", "100"},
    {"tp1(1, 2)", ""},
};

class LedgerFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.Prepare(eval);
        CKqbbRef& ref = eval.m_defaultRef;
        ref.m_dNumber1 = 1234.5;
        ref.m_dNumber2 = 99;
        ref.m_strText = QStringLiteral("资产负债表");
        ref.m_strText1 = QStringLiteral("甲");
        ref.m_strText4 = QStringLiteral("丁");
    }

    kqtest::LedgerBook book;
    CCaculateChild eval;
};

TEST_F(LedgerFunctionsTest, WorkedExamples) {
    for (const FormulaCase& c : kCases) {
        QString value;
        int type = 0;
        const bool ok = eval.Evaluate(QString::fromUtf8(c.formula), value, type);
        EXPECT_TRUE(ok) << c.formula << " error " << eval.GetErrorCode();
        EXPECT_EQ(value, QString::fromUtf8(c.expected)) << c.formula;
    }
}

TEST_F(LedgerFunctionsTest, RefusalsKeepTheirErrorCodes) {
    const struct {
        const char* formula;
        int code;
    } cases[] = {
        {"fj(1001, \":3\")", CCaculateChild::ErrMonth},
        {"yjc(1001, 1;2)", CCaculateChild::ErrParallel},
        {"yjm(1001, \"1:2\")", CCaculateChild::ErrBlock},
        {"fj(1001, 3, \"nosuch.zwd\")", CCaculateChild::ErrOpenDatabase},
        // an account expression must give a code list, never SQL
        {"fj(\"1001' Or '1'='1\", 3)", CCaculate::ErrSymbol},
        {"tl(\"1001') Or ('1'='1\", 1002, 3)", CCaculate::ErrSymbol},
        {"fj(1\\2\\3\\4\\5\\6, 3)", CCaculate::ErrSymbol},  // more than five parts
        {"pk(4)", CCaculate::ErrNumber},
        {"p(1)", CCaculate::ErrTooManyArgs},
        {"fj()", CCaculate::ErrTooFewArgs},
        {"tl(1001)", CCaculate::ErrTooFewArgs},
        {"fj1a(1001, 3)", CCaculate::ErrFunction},  // not a ledger function
        {"pzt1()", CCaculate::ErrFunction},
    };
    for (const auto& c : cases) {
        QString value;
        int type = 0;
        EXPECT_FALSE(eval.Evaluate(QString::fromUtf8(c.formula), value, type)) << c.formula;
        EXPECT_EQ(eval.GetErrorCode(), c.code) << c.formula;
    }
}

// A template's line reads the voucher's date, its own account (an empty or
// missing account argument) and the totals of the lines accepted before it.
TEST_F(LedgerFunctionsTest, TemplateRunReadsVoucherDateAccountAndTotals) {
    CCaculateChild::TemplateContext& run = eval.m_template;
    run.active = true;
    run.year = 2007;
    run.month = 2;
    run.day = 28;
    run.account = QStringLiteral("1001");
    run.debitTotal = 300;
    run.creditTotal = 120.5;
    // fd() and yjm() read the voucher's month and the line's account, fj(, 1)
    // another month of the line's account; a named account is that account.
    const FormulaCase cases[] = {
        {"pzt()", "20070228"}, {"pzt(1)", "2"},     {"fd()", "100"},        {"fj(, 1)", "200"},
        {"yjm()", "1100"},     {"fj(6001, 1)", ""}, {"fd(6001, 1)", "200"}, {"jp()", "300.00"},
        {"pj()", "300.00"},    {"dp()", "120.50"},  {"p()", "179.50"},      {"pk()", "资产负债表"},
    };
    for (const FormulaCase& c : cases) {
        QString value;
        int type = 0;
        EXPECT_TRUE(eval.Evaluate(QString::fromUtf8(c.formula), value, type))
            << c.formula << " error " << eval.GetErrorCode();
        EXPECT_EQ(value, QString::fromUtf8(c.expected)) << c.formula;
    }
    // Outside a template run an account must be given.
    run.active = false;
    QString value;
    int type = 0;
    EXPECT_FALSE(eval.Evaluate(QStringLiteral("fd()"), value, type));
    EXPECT_EQ(eval.GetErrorCode(), CCaculate::ErrTooFewArgs);
}

TEST_F(LedgerFunctionsTest, ReadsAnotherYearFileNamedInTheFormula) {
    const QString other = book.dir.file(QStringLiteral("2006.zwd"));
    {
        fw::Database db;
        db.create(other);
        CreateShellTables(&db);
        InsertShellDefaults(&db, 2006, {QStringLiteral("0001")});
        CreateLedgerTables(&db);
        db.execute(
            QStringLiteral("INSERT INTO P0(T,CER,RN,KNO,F,MY,NU,MK,TT,bz) "
                           "VALUES('20060310','0001',1,'1001',1,7,0,'4','03','0')"));
    }
    const QString stamp = kqtest::FileStamp(other);
    QString value;
    int type = 0;
    ASSERT_TRUE(
        eval.Evaluate(QStringLiteral("fj(1001, 3, \"%1\") + fj(1001, 3)").arg(other), value, type))
        << eval.GetErrorCode();
    EXPECT_EQ(value, QStringLiteral("37"));
    EXPECT_EQ(kqtest::FileStamp(other), stamp);
}

// A file the ledger never wrote may keep its opening rows under a blank or a
// NULL voucher number: they are opening rows to every function, on the fast
// path and on the plain query alike.
TEST_F(LedgerFunctionsTest, BlankAndNullNumbersAreOpeningRows) {
    const QString other = book.dir.file(QStringLiteral("2005.zwd"));
    {
        fw::Database db;
        db.create(other);
        CreateShellTables(&db);
        InsertShellDefaults(&db, 2005, {QStringLiteral("0001")});
        CreateLedgerTables(&db);
        for (const char* row : {"'20050101','',0,'1001',1,100", "'20050101','    ',0,'1001',1,200",
                                "'20050101',NULL,0,'1001',1,400", "'20050110','0001',1,'1001',1,8"})
            db.execute(QStringLiteral("INSERT INTO P0(T,CER,RN,KNO,F,MY,NU,MK,TT,bz) "
                                      "VALUES(%1,0,'4','01','0')")
                           .arg(QLatin1String(row)));
    }
    const struct {
        const char* formula;
        const char* expected;
    } cases[] = {{"yjc(1001, 1, \"%1\")", "700"},
                 {"fj(1001, 1, \"%1\")", "8"},
                 {"yjm(1001, 1, \"%1\")", "708"}};
    for (const bool fast : {true, false}) {
        CLedgerFunctions::SetFastPath(fast);
        for (const auto& c : cases) {
            QString value;
            int type = 0;
            const QString formula = QString::fromUtf8(c.formula).arg(other);
            EXPECT_TRUE(eval.Evaluate(formula, value, type)) << eval.GetErrorCode();
            EXPECT_EQ(value, QString::fromUtf8(c.expected))
                << formula.toStdString() << " fast " << fast;
        }
    }
    CLedgerFunctions::SetFastPath(true);
}

}  // namespace
