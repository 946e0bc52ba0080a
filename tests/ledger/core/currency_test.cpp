// Currencies and their dated rates: the rate that holds on a day, the
// guarded writes, deletes and code changes that carry into rates and
// accounts, and the standard interface text 货币.txt.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ledger/currency.h"
#include "ledger/exchangerate.h"
#include "platform/sys/gbk.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

// Checks currencies and their dated rates on a fresh book per test. SetUp stores dollars under
// 0001 with two rates, 800 / 100 = 8 from January and 780 / 100 = 7.8 from March, and ties three
// accounts to that code through FZN. The tests write through the guarded functions, then read back
// with Rates, GetExchangeRate or a count, so that a refused write is also shown to have changed
// nothing. CurrencyTextTest builds on the same data for the text import and export.
class CurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1002-01 keeps US dollars, 1001 quantities in the same "unit".
        book.db.execute("UPDATE SUBT SET FZ='2',FZN='0001' WHERE KNO IN ('1002','1002-01')");
        book.db.execute("UPDATE SUBT SET FZ='1',FZN='0001' WHERE KNO='1001'");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on half
        // the data.
        ASSERT_TRUE(InsertCurrency({"0001", "美元", "5101"}, &book.db));
        ASSERT_TRUE(InsertExchangeRate("0001", {"20260101", 100, 800}, &book.db));
        ASSERT_TRUE(InsertExchangeRate("0001", {"20260301", 100, 780}, &book.db));
    }
    // Gives each rate as date=rate, in the order loaded. Ten significant digits keep
    // floating-point noise out of the compared text.
    QStringList Rates(const QString& code) {
        CExchangeRateArray rates;
        LoadExchangeRates(code, rates, &book.db);
        QStringList texts;
        for (const CExchangeRate& r : rates)
            texts << r.date + '=' + QString::number(r.Rate(), 'g', 10);
        return texts;
    }

    VoucherBook book;
};

TEST_F(CurrencyTest, RateOfADayIsTheLatestDatedRateOnOrBeforeIt) {
    ASSERT_TRUE(InsertCurrency({"0002", "日元", ""}, &book.db));
    // A foreign amount of 0 would be the divisor of the rate; the lookup has to answer 0 for it.
    ASSERT_TRUE(InsertExchangeRate("0002", {"20260101", 0, 5}, &book.db));
    book.AddAccount("1002-03");
    book.db.execute("UPDATE SUBT SET FZ='2',FZN='0002' WHERE KNO='1002-03'");
    const struct {
        const char* date;
        const char* account;
        // A rate of 0 stands for no rate. On 20260215 the January rate still holds, since the next
        // one starts on 20260301, which gives 8.
        double rate;
    } cases[] = {
        {"20251231", "1002-01", 0},    // before the first rate
        {"20260101", "1002-01", 8},    // on its date
        {"20260215", "1002-01", 8},    // between two dates
        {"20260301", "1002-01", 7.8},  // the next one's date
        {"20261231", "1002-01", 7.8},  // after the last
        {"20260215", "1002", 0},       // an account with sub-accounts
        {"20260215", "1001", 0},       // quantities, though FZN names the currency
        {"20260215", "9999", 0},       // no such account
        {"20260215", "", 0},           // no account
        {"20260215", "1002-03", 0},    // a rate of foreign amount 0
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GetExchangeRate(c.date, c.account, &book.db, 1), c.rate, 1e-12)
            << c.date << ' ' << c.account;
}

TEST_F(CurrencyTest, RatesKeepThePrecisionTheyAreEnteredWith) {
    // With a tolerance of 1e-12, a rate rounded to four decimals, 7.1235, would fail here. The
    // next rate, 1 / 10000 = 0.0001, checks a very small quotient.
    ASSERT_TRUE(InsertExchangeRate("0001", {"20260401", 1, 7.123456}, &book.db));
    ASSERT_TRUE(InsertExchangeRate("0001", {"20260501", 10000, 1}, &book.db));
    EXPECT_NEAR(GetExchangeRate("20260410", "1002-01", &book.db, 1), 7.123456, 1e-12);
    EXPECT_NEAR(GetExchangeRate("20260510", "1002-01", &book.db, 1), 0.0001, 1e-12);
}

TEST_F(CurrencyTest, GuardedWritesKeepCodesAndDatesUnique) {
    // The next code is the highest one plus one, returned as a number. Gaps are not filled: once
    // 0012 exists the answer is 13, although 2 to 11 are free.
    EXPECT_EQ(NextCurrencyCode(&book.db), 2);
    EXPECT_EQ(CurrencyCodeText("12"), "0012");
    // Zero and texts that are no number have no code and give an empty text; valid numbers are
    // padded to four digits.
    EXPECT_EQ(CurrencyCodeText("0"), "");
    EXPECT_EQ(CurrencyCodeText("x1"), "");
    ASSERT_TRUE(InsertCurrency({"0012", "港币", ""}, &book.db));
    EXPECT_FALSE(InsertCurrency({"0012", "again", ""}, &book.db));
    EXPECT_EQ(NextCurrencyCode(&book.db), 13);
    // Changing a code onto one that is already taken is refused like a duplicate insert.
    EXPECT_FALSE(UpdateCurrency("0012", {"0001", "港币", ""}, &book.db));
    EXPECT_FALSE(InsertExchangeRate("0001", {"20260101", 1, 9}, &book.db));

    // Moving a rate onto a date the currency has leaves both as they were.
    EXPECT_FALSE(ReplaceExchangeRate("0001", "20260301", {"20260101", 1, 9}, &book.db));
    EXPECT_EQ(Rates("0001"), QStringList({"20260101=8", "20260301=7.8"}));
    // 20260302 is free, so the March rate moves there: the old date disappears and the January
    // rate stays.
    EXPECT_TRUE(ReplaceExchangeRate("0001", "20260301", {"20260302", 1, 7.7}, &book.db));
    EXPECT_EQ(Rates("0001"), QStringList({"20260101=8", "20260302=7.7"}));

    CCodeNameExtraArray list;
    EXPECT_EQ(LoadCurrencyList(list, &book.db), 2);
    EXPECT_EQ(list.first(), (CCodeNameExtra{"0001", "美元", "5101"}));
}

TEST_F(CurrencyTest, ChangedCodeCarriesIntoRatesAndAccounts) {
    ASSERT_TRUE(UpdateCurrency("0001", {"0005", "美金", "5101"}, &book.db));
    EXPECT_EQ(Rates("0001"), QStringList());
    EXPECT_EQ(Rates("0005"), QStringList({"20260101=8", "20260301=7.8"}));
    // The three accounts are 1001, 1002 and 1002-01. The new code is carried by FZN, so 1001
    // follows although it keeps quantities.
    EXPECT_EQ(book.Count("SELECT Count(*) FROM SUBT WHERE FZN='0005'"), 3);
    QString name, account;
    EXPECT_TRUE(ReadCurrency("0005", name, account, &book.db));
    EXPECT_EQ(name + account, "美金5101");
    EXPECT_FALSE(ReadCurrency("0001", name, account, &book.db));
}

TEST_F(CurrencyTest, DeleteRefusesACurrencyAnAccountKeepsAndTakesTheRatesAlong) {
    ASSERT_TRUE(InsertCurrency({"0002", "日元", ""}, &book.db));
    ASSERT_TRUE(InsertExchangeRate("0002", {"20260101", 100, 5}, &book.db));
    // The codes are handled one by one: the refusal of 0001 does not stop the deletion of 0002.
    const CurrencyDeletion result = DeleteCurrencies({"0001", "0002"}, &book.db);
    EXPECT_EQ(result.deleted, QStringList({"0002"}));
    // A currency gets one refusal, however many accounts use it. It names 1002 and not 1001, whose
    // FZN holds the same code but which keeps quantities.
    EXPECT_EQ(result.refusals, QStringList({"外币0001已被会计科目1002使用，不能删除！"}));
    EXPECT_EQ(book.Count("SELECT Count(*) FROM WBR WHERE WNO='0002'"), 0);
    EXPECT_EQ(Rates("0001").size(), 2);

    DeleteExchangeRates("0001", {"20260101"}, &book.db);
    EXPECT_EQ(Rates("0001"), QStringList({"20260301=7.8"}));
}

TEST_F(CurrencyTest, PasteRefusesThisVeryFileAndFilesThatAreNoYearFile) {
    QString refusal;
    // The source is the file the book itself has open. A refused paste returns an empty list and
    // puts the reason into refusal.
    EXPECT_TRUE(PasteCurrencies({"0001"}, book.path, &book.db, refusal).isEmpty());
    EXPECT_EQ(refusal, "不能就地粘贴！");
    const QString other = book.dir.file("notes.txt");
    EXPECT_TRUE(PasteCurrencies({"0001"}, other, &book.db, refusal).isEmpty());
    EXPECT_FALSE(refusal.isEmpty());
}

class CurrencyTextTest : public CurrencyTest {
protected:
    QString Folder() { return book.dir.file("exchange"); }
    // Replaces the file in the exchange folder with the given bytes. The QFile closes when it goes
    // out of scope, so an import called afterwards reads the complete content. A failing ASSERT
    // leaves only this helper, not the test that called it.
    void WriteFile(const QByteArray& bytes) {
        QDir().mkpath(Folder());
        QFile file(QDir(Folder()).filePath("货币.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList Codes() {
        CCodeNameExtraArray list;
        LoadCurrencyList(list, &book.db);
        QStringList codes;
        for (const auto& c : list) codes << c.code + ':' + c.name;
        return codes;
    }
    // Describes three fields per line by position: code at 0, name at 1 and the home-currency flag
    // at 2.
    const QString descriptor = QStringLiteral(
        "[货币]\n文件名=货币.txt\n字段数=3\n字段=货币代码,0,2\n字段=货币名称,1,2\n"
        "字段=是否本位币,2,2\n");
};

TEST_F(CurrencyTextTest, ExportThenImportSkipsHomeCurrencyAndExistingCodes) {
    ASSERT_TRUE(InsertCurrency({"0012", "港币", ""}, &book.db));
    QDir().mkpath(Folder());
    // Export and import both return the refusal text, so an empty string means success.
    ASSERT_EQ(ExportCurrencyText(&book.db, Folder()), "");
    QFile exported(QDir(Folder()).filePath("货币.txt"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(fw::gbk::decode(exported.readAll()), "0001\t美元\t0\r\n0012\t港币\t0\r\n");
    exported.close();

    // Of these lines only 3 is added: 0001 exists, the blank line is skipped and 9 is flagged as
    // home currency. The code is padded to 0003, and the name of eight characters is cut to five,
    // which are ten GBK bytes. Both line endings occur in the one text.
    WriteFile(fw::gbk::encode("0001\t美元\t0\r\n3\t欧元欧元欧元欧元\t0\n\n9\t人民币\t1\n"));
    EXPECT_EQ(ImportCurrencyText(descriptor, &book.db, Folder()), "");
    EXPECT_EQ(Codes(), QStringList({"0001:美元", "0003:欧元欧元欧", "0012:港币"}));
}

TEST_F(CurrencyTextTest, MalformedLineRefusesTheWholeFileByItsLineNumber) {
    const struct {
        const char* text;
        const char* refusal;
    } cases[] = {
        {"3\t欧元\t0\n4\t英镑\t0\textra\n", "货币.txt第2行应有3个字段，未引入任何货币！"},
        {"3\t欧元\t0\r\n\r\nabc\t英镑\t0\r\n",
         "货币.txt第3行的货币代码不是1到9999的数，未引入任何货币！"},
    };
    for (const auto& c : cases) {
        WriteFile(fw::gbk::encode(QString::fromUtf8(c.text)));
        EXPECT_EQ(ImportCurrencyText(descriptor, &book.db, Folder()), QString::fromUtf8(c.refusal));
        // The line for 3 is valid in both texts and comes before the bad one, yet it must not be
        // stored: either the whole file is taken or nothing.
        EXPECT_EQ(Codes(), QStringList({"0001:美元"}));
    }
    QString elsewhere = descriptor;
    // The descriptor may only name a file inside the given folder; a name with a path is refused
    // with its text quoted.
    elsewhere.replace("文件名=货币.txt", "文件名=../货币.txt");
    EXPECT_EQ(ImportCurrencyText(elsewhere, &book.db, Folder()),
              "货币文件名不能带路径：../货币.txt");
}

}  // namespace
