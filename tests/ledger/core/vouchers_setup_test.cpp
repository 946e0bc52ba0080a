// Voucher classes, month-end closing and entry templates of a year file.
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "ledger/closemonth.h"
#include "ledger/entrytemplate.h"
#include "ledger/ledgertables.h"
#include "ledger/voucherclass.h"
#include "shell/yeardatafile.h"
#include "shell/yearfileheader.h"
#include "support/corescriptedinteraction.h"
#include "support/tempdir.h"

namespace {

// Each test gets its own year file for 2008 with no month closed (MM is 0). The rows are written
// by plain SQL, so a test can set up states that the ledger's own functions would refuse.
class LedgerSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("2008.zwd"));
        CreateTable(&db, YearFileHeader::Table());
        db.execute("Insert Into SysTab(NA,PY,MM) Values('u',2008,0)");
        CreateLedgerTables(&db);
    }
    // Writes a header only, without lines. The mark '4' stands for reviewed; pass '0' for a
    // voucher that still waits for its review.
    void Voucher(const QString& month, const QString& number, const QString& mark = "4") {
        db.execute("Insert Into CerDir(T,CER,TT,MK) Values(?,?,?,?)",
                   {"2008" + month + "01", number, month, mark});
    }
    // The side f is 1 for a debit and -1 for a credit, with the account fixed at 1001. No header
    // is written, so call Voucher as well where one is needed.
    void Line(const QString& month, const QString& number, int f, double amount) {
        db.execute("Insert Into P0(T,CER,TT,KNO,F,MY,MK) Values(?,?,?,'1001',?,?,'4')",
                   {"2008" + month + "01", number, month, f, amount});
    }
    int Count(const QString& sql, const fw::SqlParams& p = {}) {
        return QueryScalarLong(&db, {sql, p});
    }

    kqtest::CoreScriptedInteraction ui;
    // Declared before the database, so it is destroyed after it and the directory outlives the
    // database object.
    kqtest::TempDir dir;
    fw::Database db;
};

// The check rewrites the number it is given: a valid class has its sequence padded to the class's
// width, and an unknown class clears the number. A sequence of 0 or below becomes 1, so 记-3 turns
// into 记01, while 记123 is longer than the width and stays.
TEST_F(LedgerSetupTest, TypedVoucherNumbersAreCheckedAndCompletedByClass) {
    ASSERT_EQ(InsertVoucherClass(&db, {"记", "记账"}), 1);
    ASSERT_EQ(InsertVoucherClass(&db, {"收", "收款"}), 1);
    struct Case {
        const char* typed;
        const char* completed;
        bool good;
    } cases[] = {{"记5", "记05", true},    {"收0", "收01", true}, {"记-3", "记01", true},
                 {"记123", "记123", true}, {"付5", "", false},    {"5", "", false}};
    for (const Case& c : cases) {
        // A fresh copy for each case, because the call changes it in place.
        QString number = c.typed;
        const QString error = CheckVoucherClassPrefix(&db, number);
        EXPECT_EQ(error.isEmpty(), c.good) << c.typed;
        if (!c.good) {
            EXPECT_EQ(error, "未录入有效分类号！");
        }
        EXPECT_EQ(number, c.completed) << c.typed;
    }
    EXPECT_EQ(FindVoucherClassOfNumber(&db, "收03"), "收");
    EXPECT_EQ(ResolveVoucherClass(&db, "付"), "收") << "the first class in code order";
    EXPECT_EQ(LookupVoucherClassName(&db, "记"), "记账");
    // The quotes are taken as part of the code looked up, so no class matches and the name is
    // empty.
    EXPECT_EQ(LookupVoucherClassName(&db, "x' Or '1'='1"), "");
}

// What a number cell takes while it is typed: a beginning of a class code
// of the first class's length (bytes, a Chinese character two), then that
// code and digits; without classes digits only. A code of another length
// than the first class's begins no number, as the check above clears it.
TEST(VoucherNumberTyping, OnlyAClassCodeThenDigitsCanBecomeANumber) {
    const CCodeNameArray hanzi{{"记", "记账"}, {"收", "收款"}};
    const CCodeNameArray letters{{"XJ", "现金"}, {"YH", "银行"}};
    // The first class has a code of one byte and 记 counts two, so 记 can't begin a number here
    // although it is a class.
    const CCodeNameArray mixed{{"A", "a"}, {"记", "记账"}};
    // A part of a code is accepted only while no digit follows it: X may still become XJ, but X5
    // can't. Case counts, so xj is refused.
    const struct {
        const CCodeNameArray* classes;
        const char* text;
        bool takes;
    } cases[] = {
        {&hanzi, "", true},      {&hanzi, "记", true},    {&hanzi, "收07", true},
        {&hanzi, "记x", false},  {&hanzi, "x", false},    {&hanzi, "5", false},
        {&hanzi, "付", false},   {&hanzi, "记 5", false}, {&hanzi, "记-3", false},
        {&letters, "X", true},   {&letters, "XJ5", true}, {&letters, "XZ", false},
        {&letters, "xj", false}, {&letters, "X5", false}, {&mixed, "A001", true},
        {&mixed, "记", false},   {&mixed, "记05", false}, {&mixed, "B", false},
        {nullptr, "0012", true}, {nullptr, "12a", false}, {nullptr, "记", false},
    };
    for (const auto& c : cases) {
        // A null pointer in the table means a year without classes, passed on as an empty array.
        const CCodeNameArray classes = c.classes ? *c.classes : CCodeNameArray();
        EXPECT_EQ(IsVoucherNumberBeginning(classes, QString::fromUtf8(c.text)), c.takes) << c.text;
    }
}

// A rename swaps the class code at the head of the number and keeps the sequence: A001 becomes
// Z001 in CerDir, P0 and PM alike. If one of the three were left out, its rows would no longer
// match the voucher.
TEST_F(LedgerSetupTest, ClassesAreAddedOnlyBeforeTheFirstVoucherAndRenamesRenumberIt) {
    ASSERT_EQ(InsertVoucherClass(&db, {"A", "a"}), 1);
    EXPECT_EQ(InsertVoucherClass(&db, {"A", "again"}), 0) << "a used code";
    Voucher("01", "A001");
    Line("01", "A001", 1, 5);
    db.execute("Insert Into PM(CER,TT) Values('A001','01')");
    Voucher("01", "a002");  // another class by case only: left as it is
    EXPECT_EQ(InsertVoucherClass(&db, {"B", "b"}), 0) << "the year has a voucher";
    EXPECT_EQ(Count("Select Count(*) From CerCls"), 1);

    ASSERT_EQ(UpdateVoucherClass(&db, "A", {"Z", "z"}), 1);
    EXPECT_EQ(Count("Select Count(*) From CerDir Where CER='Z001'"), 1);
    EXPECT_EQ(Count("Select Count(*) From P0 Where CER='Z001'"), 1);
    EXPECT_EQ(Count("Select Count(*) From PM Where CER='Z001'"), 1);
    // The third argument 0 asks for a comparison that tells case apart, so this finds the number
    // only if it is still spelled in lower case.
    EXPECT_EQ(Count("Select Count(*) From CerDir Where strcomp(CER,'a002',0)=0"), 1);
    EXPECT_EQ(CountVouchersOfClass(&db, "Z"), 1);

    // A rename onto another class's code changes nothing at all.
    db.execute("Insert Into CerCls(CNO,NA) Values('Y','y')");
    // Y was added by plain SQL, since InsertVoucherClass refuses once the year has a voucher. The
    // code being taken, both the numbers and the name of Z must stay.
    EXPECT_EQ(UpdateVoucherClass(&db, "Z", {"Y", "z"}), 0);
    EXPECT_EQ(Count("Select Count(*) From CerDir Where CER='Z001'"), 1);
    EXPECT_EQ(LookupVoucherClassName(&db, "Z"), "z");
}

// With classes, each class is numbered on its own, so B001 may follow A003. Without them, 0001 and
// 0003 alone are refused as a gap, while 0001 twice and 0003 are let through.
TEST_F(LedgerSetupTest, ClosingChecksRefuseWithTheirMessages) {
    struct Case {
        const char* name;
        bool classes;
        QStringList numbers;
        const char* mark;
        double imbalance;
        const char* refusal;
    } cases[] = {
        {"gap in a class",
         true,
         {"A001", "A002", "A004"},
         "4",
         0,
         "本月“A”类凭证号不连续，不能结账!"},
        {"no gap", true, {"A001", "A002", "A003", "B001"}, "4", 0, ""},
        {"unreviewed", true, {"A001"}, "0", 0, "本月尚有未复核的凭证，不能结账!"},
        {"no classes, repeated", false, {"0001", "0001", "0003"}, "4", 0, ""},
        {"no classes, gap", false, {"0001", "0003"}, "4", 0, "本月凭证号不连续，不能结账!"},
        {"unbalanced", false, {"0001"}, "4", 0.01, "本月账务未平衡，不能结账!"},
    };
    for (const Case& c : cases) {
        // One database serves all the cases, so the vouchers, classes and lines of the case before
        // have to go first.
        db.execute("Delete From CerDir");
        db.execute("Delete From CerCls");
        db.execute("Delete From P0");
        if (c.classes)
            for (const char* code : {"A", "B"})
                db.execute("Insert Into CerCls(CNO,NA) Values(?,'x')", {code});
        for (const QString& n : c.numbers) Voucher("01", n, c.mark);
        // Debit and credit are both 10 apart from the case's imbalance, so the balance check can
        // refuse only where that isn't zero; 0.01 is enough.
        Line("01", c.numbers.first(), 1, 10 + c.imbalance);
        Line("01", c.numbers.first(), -1, 10);
        // An opening line of the first month counts in the balance.
        db.execute("Insert Into P0(T,CER,TT,KNO,F,MY,MK) Values('20080101','','01','1',1,0,'4')");
        CMonthClosing closing(&db);
        EXPECT_EQ(closing.Check("01"), c.refusal) << c.name;
    }
}

// Close returns an empty text when it has closed the month and a refusal otherwise. NextMonth
// follows MM, so it moves on after a success and stays at 02 after the refusal.
TEST_F(LedgerSetupTest, ClosingAdvancesTheMonthOnceAndRefusesAfterTwelve) {
    CMonthClosing closing(&db);
    EXPECT_EQ(closing.NextMonth(), "01");
    EXPECT_EQ(closing.Close("01"), "") << "an empty month may be closed";
    EXPECT_EQ(closing.NextMonth(), "02");
    EXPECT_EQ(closing.Close("01"), "01 月份已结账！") << "closed meanwhile";
    Voucher("02", "0001", "0");
    EXPECT_EQ(closing.Close("02"), "本月尚有未复核的凭证，不能结账!");
    EXPECT_EQ(closing.NextMonth(), "02");
    // Sets the year's end directly instead of closing the remaining months one by one.
    db.execute("Update SysTab Set MM=12");
    EXPECT_EQ(closing.CheckOpen(closing.NextMonth()), "本年度12月份已月结！");
    EXPECT_EQ(closing.Close("13"), "本年度12月份已月结！");
    // Neither refused call may push the month past 12.
    EXPECT_EQ(Count("Select Max(MM) From SysTab"), 12);
}

// The next number is one above the highest in use, not the first free one: after 1, 2, 7 and 3 it
// is 8.
TEST_F(LedgerSetupTest, TemplatesAreNumberedRenumberedAndCopied) {
    EXPECT_EQ(CEntryTemplate::NextNumber(&db), 1);
    for (const char* n : {"1", "2", "7", "3"})
        ASSERT_EQ(CEntryTemplate::Insert({n, QString("模板'") + n, 1}, &db), 1);
    EXPECT_EQ(CEntryTemplate::NextNumber(&db), 8);
    EXPECT_EQ(CEntryTemplate::Insert({"2", "again", 0}, &db), 0);
    EXPECT_EQ(Count("Select Count(*) From AutDir"), 4);
    EXPECT_EQ(CEntryTemplate::Insert({"2 Or 1=1", "x", 0}, &db), 0) << "not a number";

    // Lines are numbered within their template, so one without lines starts at 1.
    EXPECT_EQ(CEntryTemplateLine::NextNumber("3", &db), 1);
    CEntryTemplateLine credit;
    credit.lineNumber = "1";
    credit.summary = "提'现";
    credit.account = "1001-*";
    credit.direction = -1;
    credit.rule = 1;
    credit.amountFormula = "k(\"1001\")";
    ASSERT_EQ(CEntryTemplateLine::Insert("3", credit, &db), 1);
    // The column F holds direction and rule together: direction -1 with rule 1 is stored as -2.
    // Loading has to split it again, which the comparison with the original credit line checks
    // further down.
    EXPECT_EQ(Count("Select Max(F) From AutCer Where N=3"), -2);
    CEntryTemplateLine debit = credit;
    debit.lineNumber = "2";
    debit.direction = 1;
    debit.rule = 0;
    ASSERT_EQ(CEntryTemplateLine::Insert("3", debit, &db), 1);
    EXPECT_EQ(CEntryTemplateLine::Insert("3", debit, &db), 0);
    QVector<CEntryTemplateLine> lines;
    ASSERT_EQ(CEntryTemplateLine::LoadAll("3", lines, &db), 2);
    EXPECT_EQ(lines.at(0), credit);
    EXPECT_EQ(CEntryTemplateLine::NextNumber("3", &db), 3);
    EXPECT_EQ(CEntryTemplateLine::Update(
                  "3", "2",
                  [&] {
                      // Changes a copy, so that debit itself keeps number 2.
                      auto l = debit;
                      l.lineNumber = "1";
                      return l;
                  }(),
                  &db),
              0)
        << "the template uses line 1";

    // Renumbering onto a used number leaves both; onto a free one moves the lines.
    EXPECT_EQ(CEntryTemplate::Update("3", {"2", "x", 0}, &db), 0);
    EXPECT_EQ(Count("Select Count(*) From AutCer Where N=3"), 2);
    ASSERT_EQ(CEntryTemplate::Update("3", {"5", "五", 1}, &db), 1);
    EXPECT_EQ(Count("Select Count(*) From AutCer Where N=5"), 2);
    CEntryTemplate loaded;
    EXPECT_EQ(loaded.Load("5", &db), "五");
    EXPECT_EQ(loaded.flag, 1);

    fw::Database other;
    other.create(dir.file("other.zwd"));
    CreateLedgerTables(&other);
    // Number 7 is taken in the target beforehand, so copying template 7 must leave this name
    // alone, while 5 arrives with both its lines.
    CEntryTemplate::Insert({"7", "already", 0}, &other);
    CEntryTemplate::CopyToDatabase("5", &other, &db);
    CEntryTemplate::CopyToDatabase("7", &other, &db);
    EXPECT_EQ(QueryScalarLong(&other, "Select Count(*) From AutCer Where N=5"), 2);
    EXPECT_EQ(QueryScalarString(&other, "Select Max(NA) From AutDir Where N=7"), "already");
    CEntryTemplateLine::CopyToDatabase("7", &other, "5", "2", &db);
    EXPECT_EQ(QueryScalarLong(&other, "Select Count(*) From AutCer Where N=7"), 1);

    // Deleting a template takes its lines along. All the lines in this file belonged to number 5,
    // so AutCer ends up empty.
    CEntryTemplate::Delete("5", &db);
    EXPECT_EQ(Count("Select Count(*) From AutCer"), 0);
    EXPECT_EQ(Count("Select Count(*) From AutDir Where N=5"), 0);
}

}  // namespace
