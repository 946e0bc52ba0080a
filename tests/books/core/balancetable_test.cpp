// The balance query's check and the balance table's rows, without a window.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <functional>

#include "base/kqdbset.h"
#include "bookfixture.h"
#include "books/balancetable.h"
#include "books/ledgerquery.h"
#include "ledger/zwsubt.h"
#include "platform/db/writerwait.h"
#include "support/corescriptedinteraction.h"

namespace {

using namespace balancetable;

// The words a read fails with; empty when it does not fail.
QString FailureOf(const std::function<void()>& read) {
    // Just fw::DbError is turned into words; another exception passes through and fails the test.
    // A successful read returns an empty string, which is why the callers check that their
    // reference words are not empty.
    try {
        read();
    } catch (const fw::DbError& e) {
        return e.text();
    }
    return {};
}

// Keeps the last checked query as a member, so a test can look at what the check wrote into it as
// well as at the refusal it returned.
class BalanceQueryTest : public kqtest::BookFixture {
protected:
    CLedgerQueryRefusal Check(CLedgerQueryDates dates, const QString& account = {},
                              int balanceOnly = 0) {
        // A fresh query for each check: dates accepted earlier would otherwise remain and hide
        // whether a refusal left them unset.
        query = CLedgerQuery();
        query.account = account;
        query.balanceOnly = balanceOnly;
        return CheckLedgerQuery(query, dates, &db);
    }
    // The year's table below the account, one level or every level.
    static CLedgerQuery YearQuery(const QString& account, const QString& levelMode) {
        // Level mode "1" reads the accounts directly below the given one, "0" reads every level
        // below it.
        CLedgerQuery year;
        year.account = account;
        year.levelMode = levelMode;
        year.startDate = "20070101";
        year.endDate = "20071231";
        return year;
    }
    CLedgerQuery query;
};

// Each refusal with its field, in the dialog's order.
TEST_F(BalanceQueryTest, RefusesBadDatesAndAccounts) {
    // The dates are year, month and day of the start, then of the end. Controls 1072 to 1077
    // follow that order, so a bad field is named by its own control. Faults of the whole period,
    // such as leaving the year or running backwards, point to the first field, and a bad account
    // points to 1080. February 29 is refused because 2007 is not a leap year.
    struct Case {
        CLedgerQueryDates dates;
        const char* account;
        int balanceOnly;
        const char* message;
        int control;
    } cases[] = {
        {{"1989", "1", "1", "2007", "12", "31"}, "", 0, "起始年度不合理，请重输！", 1072},
        {{"2007", "13", "1", "2007", "12", "31"}, "", 0, "起始月份不合理，请重输！", 1073},
        {{"2007", "2", "29", "2007", "12", "31"}, "", 0, "起始日不合理，请重输！", 1074},
        {{"2007", "1", "1", "10000", "12", "31"}, "", 0, "终止年度不合理，请重输！", 1075},
        {{"2007", "1", "1", "2007", "x", "31"}, "", 0, "终止月份不合理，请重输！", 1076},
        {{"2007", "1", "1", "2007", "4", "31"}, "", 0, "终止日不合理，请重输！", 1077},
        {{"2007", "1", "1", "2008", "1", "1"},
         "",
         0,
         "输入时间已不在当前会计年度内，请重输！",
         1072},
        {{"2007", "5", "1", "2007", "4", "30"}, "", 0, "起始时间大于终止时间，请重输！", 1072},
        {{"2007", "1", "1", "2007", "12", "31"},
         "1001",
         0,
         "科目“1001”不存在或没有子科目，请重输！",
         1080},
        {{"2007", "1", "1", "2007", "12", "31"},
         "9999",
         0,
         "科目“9999”不存在或没有子科目，请重输！",
         1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CLedgerQueryRefusal refusal = Check(c.dates, c.account, c.balanceOnly);
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal.control, c.control);
        // A refusal must leave the dates empty, so that a query that was turned down carries no
        // half-taken period.
        EXPECT_TRUE(query.startDate.isEmpty());
    }
}

TEST_F(BalanceQueryTest, AcceptsTheYearAndTakesTheDates) {
    // Fields typed without leading zeros are padded: "3" and "1" become 20070301.
    EXPECT_TRUE(Check({"2007", "3", "1", "2007", "3", "31"}, "1002").accepted());
    EXPECT_EQ(query.startDate, "20070301");
    EXPECT_EQ(query.endDate, "20070331");
    // Balance only ignores the start fields: the start is the end.
    EXPECT_TRUE(Check({"x", "", "", "2007", "6", "30"}, "", 1).accepted());
    EXPECT_EQ(query.startDate, "20070630");
    EXPECT_EQ(query.endDate, "20070630");
    // The 13 accounts are the 8 of the first level and the 5 below 1002, which the listing tests
    // count separately.
    EXPECT_EQ(CountChartAccounts(true, &db), 13);
    // 1002-02 has two sub-accounts of its own, while 1002-01 is a leaf, although both lie on the
    // same level.
    EXPECT_TRUE(HasChartSubAccounts(true, "1002-02", &db));
    EXPECT_FALSE(HasChartSubAccounts(true, "1002-01", &db));
}

TEST_F(BalanceQueryTest, SettingsRoundTripIntoTheYear) {
    // Month 3 gives the period from the first to the last day of March, in the year of the open
    // file.
    const QStringList defaults = DefaultSettings(&db, 3);
    EXPECT_EQ(defaults.join(','), "20070301,20070331,,1,0,1,0,0,0");
    QStringList stored = defaults;
    // Settings saved in another year keep their month and day and take the year of the query:
    // 20050201 becomes 20070201. The last setting is changed too, to show that it survives the way
    // into the query and back.
    stored[0] = "20050201";
    stored[1] = "20050228";
    stored[8] = "1";
    const CLedgerQuery q = QueryFromSettings(stored, 2007, true);
    EXPECT_EQ(q.startDate, "20070201");
    EXPECT_EQ(q.endDate, "20070228");
    EXPECT_EQ(q.balanceOnly, 0);
    EXPECT_EQ(SettingsFromQuery(q).join(','), "20070201,20070228,,1,0,1,0,0,1");
}

TEST_F(BalanceQueryTest, AccountsOfOneLevelOrEveryLevel) {
    CKqDataArray accounts;
    ReadAccounts(true, "1002", "1", &db, accounts);
    QStringList codes;
    for (const CKqData& a : accounts) codes << a.m_strValues.value(CZwSubt::KNO);
    EXPECT_EQ(codes, QStringList({"1002-01", "1002-02", "1002-03"}));
    // The same list is passed again and then holds just the new result, so a successful read
    // replaces the contents rather than appending.
    ReadAccounts(true, "1002", "0", &db, accounts);
    QStringList names;
    for (const CKqData& a : accounts) names << a.m_strValues.value(CZwSubt::NA);
    EXPECT_EQ(names, QStringList({"  工行", "  建行", "    建行甲", "    建行乙", "  农行"}));
    ReadAccounts(true, "", "1", &db, accounts);
    EXPECT_EQ(accounts.size(), 8);
}

// Every level in depth-first order, the numeric segments compared as numbers
// (1002-9 before 1002-10, though the table's text order has it after, and a
// segment without digits as 0), a code before its sub-codes, each name
// indented by its level.
TEST_F(BalanceQueryTest, EveryLevelInDepthFirstOrderWithNumericSegments) {
    // Inserted out of order on purpose, so that the expected sequence cannot come from the order
    // of insertion.
    account("1002-10", "十号户");
    account("1002-9", "九号户");
    account("1002-9-2", "九号乙");
    account("1002-9-10", "九号甲");
    account("1002-AB", "字母户");
    CKqDataArray accounts;
    ReadAccounts(true, "1002", "0", &db, accounts);
    QStringList codes, names;
    for (const CKqData& a : accounts) {
        codes << a.m_strValues.value(CZwSubt::KNO);
        names << a.m_strValues.value(CZwSubt::NA);
    }
    // By segments as numbers: AB counts as 0 and leads, then 1, 2 with its sub-codes, 3, 9 with 2
    // before 10, and last 10. The names share these positions, so index 8 is 1002-9-10, indented
    // by four blanks for its third level.
    EXPECT_EQ(codes, QStringList({"1002-AB", "1002-01", "1002-02", "1002-02-01", "1002-02-02",
                                  "1002-03", "1002-9", "1002-9-2", "1002-9-10", "1002-10"}));
    EXPECT_EQ(names.at(0), "  字母户");
    EXPECT_EQ(names.at(6), "  九号户");
    EXPECT_EQ(names.at(8), "    九号甲");
}

// Beside another program's write, the table's reads wait for it once, up
// to the read's patience, and fail in the read's words, showing nothing, so
// that a window can keep what it shows; the chart's plain reads, which show
// their failures themselves, show those words, never their statement.
TEST_F(BalanceQueryTest, ABusyFileFailsTheReadsInTheReadsWords) {
    kqtest::CoreScriptedInteraction ui;
    // A second connection to the same file holds the exclusive lock until its rollback, so the
    // reads through db meet a busy file.
    fw::Database writer;
    writer.open(db.path());
    writer.executeNative("BEGIN EXCLUSIVE");
    constexpr int kPatienceMs = 500;
    db.setReadPatience(kPatienceMs);
    // The engine's own timeout is far shorter than the patience, so the waits measured below come
    // from the patience and not from this value.
    db.setBusyTimeout(50);
    // The words of one plain read serve as the reference that the other reads must repeat.
    const QString words =
        FailureOf([&] { QueryScalarLong(&db, QStringLiteral("Select Count(*) From SUBT")); });
    ASSERT_FALSE(words.isEmpty());
    ASSERT_FALSE(words.contains("错误"));

    const CLedgerQuery all = YearQuery("", "0"), oneLevel = YearQuery("1002", "1");
    // One record put in beforehand shows whether a failing read clears or overwrites the caller's
    // list.
    CKqDataArray held;
    held.append(CKqData());
    struct Case {
        const char* what;
        std::function<void()> read;
    } cases[] = {
        {"every level", [&] { ReadAccounts(true, "", "0", &db, held); }},
        {"one level", [&] { ReadAccounts(true, "1002", "1", &db, held); }},
        {"the whole table", [&] { ReadAnswer(all, "P0", &db); }},
        {"a table below a root", [&] { ReadAnswer(oneLevel, "P0", &db); }},
        {"the chart's list", [&] { CZwSubt(1).ReadListOrThrow(&db, held, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(FailureOf(c.read), words);
        // One wait, however many statements the answer takes.
        EXPECT_GE(took.elapsed(), kPatienceMs);
        // A second wait would bring the total to at least 1000 ms, so staying under twice the
        // patience proves that the statements of one answer share a single wait.
        EXPECT_LT(took.elapsed(), 2 * kPatienceMs);
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
    }
    EXPECT_EQ(held.size(), 1) << "a list that failed keeps what it held";

    db.setReadPatience(100);
    CKqDataArray list;
    // Unlike ReadListOrThrow, these two calls catch the failure, show it and return 0. Each shows
    // one message, which gives the two equal texts expected below.
    EXPECT_EQ(CZwSubt(1).ReadList(&db, list, 1), 0);
    CZwSubt cash(1);
    cash.SetCode("1001");
    EXPECT_EQ(cash.ReadByQuery(&db, 0), 0);
    EXPECT_EQ(ui.messageTexts(), QStringList({words, words}));

    // Once the lock is gone, the same list that kept its single record is filled with the whole
    // chart.
    writer.executeNative("ROLLBACK");
    ReadAccounts(true, "", "0", &db, held);
    EXPECT_EQ(held.size(), 13);
}

// A chart whose pages are damaged: the table's reads fail in the engine's
// words, showing nothing, rather than as an empty table.
TEST_F(BalanceQueryTest, ADamagedChartFailsTheReadsInTheEnginesWords) {
    // Goes to SQLite directly. A statement that cannot be prepared or gives no row yields 0, which
    // the assertions below reject. It is finalized each time because an open statement would keep
    // the connection from closing before the file is overwritten.
    const auto number = [this](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr);
        const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        return n;
    };
    const qint64 page = number("PRAGMA page_size");
    const qint64 root = number("SELECT rootpage FROM sqlite_master WHERE name='SUBT'");
    ASSERT_GT(page, 0);
    // Page 1 holds the database header and the schema; overwriting it would spoil the whole file
    // instead of one table.
    ASSERT_GT(root, 1);
    // Closed before the file is changed, so that the reopened connection reads the damaged bytes
    // and not pages it had cached.
    db.close();
    {
        QFile file(dir.file("2007.zwd"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1, so page n starts at (n - 1) * page size: root 3 with
        // pages of 4096 bytes starts at byte 8192.
        file.seek((root - 1) * page);
        file.write(QByteArray(int(page), '\xff'));
    }
    kqtest::CoreScriptedInteraction ui;
    db.open(dir.file("2007.zwd"));
    // A read that reaches the table's rows.
    const QString words = FailureOf(
        [&] { QueryScalarLong(&db, QStringLiteral("Select Count(*) From SUBT Where NA<>''")); });
    ASSERT_FALSE(words.isEmpty());
    ASSERT_FALSE(words.contains("错误"));
    CKqDataArray held;
    EXPECT_EQ(FailureOf([&] { ReadAccounts(true, "1002", "1", &db, held); }), words);
    EXPECT_EQ(FailureOf([&] { ReadAnswer(YearQuery("1002", "1"), "P0", &db); }), words);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
}

// Opening derived from the closing balance and the period; directions,
// signed extra cells and unit prices by the signs.
TEST(BalanceRows, AmountsDirectionsAndPrices) {
    CKqFormDef def;
    InitFormDef(def);
    InitColumns(def, 5);
    QVector<int> fields;
    // The fields are gathered in the order of the shown columns, so a field's position here is
    // also its cell in a row. A hidden field gives -1, and the extra cells start at n.
    for (const CKqFormFormula& f : def.m_formulas)
        if (f.IsShown()) fields << f.FieldNo();
    const int n = int(fields.size());
    const auto at = [&](int field) { return int(fields.indexOf(field)); };
    EXPECT_EQ(at(FieldName), -1);  // the code column shows the names

    CLedgerAmounts amounts;
    // 0 debit, 1 debit quantity, 2 credit, 3 credit quantity, 4 closing, 5 closing quantity
    const double values[3][6] = {
        {0, 0, 0, 0, -1234.5, 0}, {50, 5, 0, 0, 100, -10}, {0, 0, 0, 0, 0, 0}};
    // Turns the table round: values has one line per account, while the amounts hold one list per
    // kind of amount, with the accounts as its index.
    for (int j = 0; j < 6; ++j)
        for (const auto& v : values) amounts.values[j] << v[j];
    const QVector<CKqStringArray> rows =
        BalanceRows({"2001", "1201", "1101"}, {"借款", "材料", "投资"}, amounts, fields);
    ASSERT_EQ(rows.size(), 3);
    const CKqStringArray& credit = rows.at(0);
    EXPECT_EQ(credit.value(at(FieldClosingDirection)), "贷");
    EXPECT_EQ(credit.value(at(FieldClosing)), "1234.5");
    EXPECT_EQ(credit.value(n + ClosingCell), "-1234.50");
    EXPECT_EQ(credit.value(n + NameCell), "借款");
    EXPECT_EQ(credit.value(at(FieldOpeningDirection)), "贷");
    // Opening is closing less debit plus credit: 100 - 50 + 0 = 50, and for the quantity -10 - 5 +
    // 0 = -15. The debit price is 50 / 5 = 10. The closing amount and quantity have opposite
    // signs, so no closing price is shown.
    const CKqStringArray& opposite = rows.at(1);
    EXPECT_EQ(opposite.value(at(FieldClosingPrice)), "");
    EXPECT_EQ(opposite.value(at(FieldClosingQuantity)), "-10.00");
    EXPECT_EQ(opposite.value(at(FieldDebitPrice)), "10");
    EXPECT_EQ(opposite.value(at(FieldOpening)), "50");
    EXPECT_EQ(opposite.value(n + OpeningQuantityCell), "-15.0000");
    const CKqStringArray& even = rows.at(2);
    EXPECT_EQ(even.value(at(FieldOpeningDirection)), "");
    EXPECT_EQ(even.value(at(FieldOpening)), "");
    EXPECT_EQ(even.value(at(FieldOpeningQuantity)), "");

    // The totals row: signed balances summed, shown with their direction.
    QVector<double> totals;
    // The closing sum is -1234.5 + 100 + 0 = -1134.5, shown as a credit of 1,134.50. The shown
    // cells have lost their signs: adding 1234.5 and 100 would give the wrong total.
    for (const CKqStringArray& row : rows) SumRowIntoTotals(row, fields, totals);
    QVector<int> less, more;
    // Taken from the shown columns alone, so that both lists have the same index as fields.
    for (const CKqFormFormula& f : def.m_formulas)
        if (f.IsShown()) less << f.nLess, more << f.nMore;
    const QStringList texts = TotalsTexts(totals, fields, less, more);
    EXPECT_EQ(texts.at(at(FieldClosingDirection)), "贷");
    EXPECT_EQ(texts.at(at(FieldClosing)), "1,134.50");
    EXPECT_EQ(texts.at(at(FieldDebit)), "50.00");
}

TEST(BalanceTableForms, ColumnsAndHeaderBlocks) {
    // Gives all columns over shown ones: "8/7" means that one of form 1's eight columns is hidden.
    const auto shown = [](int form) {
        CKqFormDef def;
        InitFormDef(def);
        InitColumns(def, form);
        int n = 0;
        for (const CKqFormFormula& f : def.m_formulas) n += f.IsShown() ? 1 : 0;
        return QStringLiteral("%1/%2").arg(def.m_formulas.size()).arg(n);
    };
    EXPECT_EQ(shown(0), "4/4");
    EXPECT_EQ(shown(1), "8/7");
    EXPECT_EQ(shown(4), "6/6");
    EXPECT_EQ(shown(13), "16/15");
    EXPECT_EQ(FormNumber(true, 3), 13);

    CKqFormDef def;
    InitFormDef(def);
    InitColumns(def, 1);
    InitHeaderBlocks(def, 1, 0);
    const QStringList blocks = kqtest::BlockTexts(def);
    // The blocks end at column 7, matching the seven shown columns of form 1. The opening and
    // closing balances each span two columns, a direction and an amount.
    EXPECT_EQ(blocks, QStringList({"1-1,1-2 账    户", "2-1,3-2 期初余额", "4-1,5-1 发  生  额",
                                   "4-2,4-2 借方", "5-2,5-2 贷方", "6-1,7-2 期末余额"}));
    QString parent;
    // An empty code is the root and has no parent, so the call returns false. A first-level code
    // does have one, the root itself, so true with an empty parent is a valid step up.
    EXPECT_FALSE(ParentAccount("", parent));
    EXPECT_TRUE(ParentAccount("1002-02", parent));
    EXPECT_EQ(parent, "1002");
    EXPECT_TRUE(ParentAccount("1002", parent));
    EXPECT_EQ(parent, "");
}

}  // namespace
