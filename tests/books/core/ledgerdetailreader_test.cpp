#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bookfixture.h"
#include "books/accountreads.h"
#include "books/booklines.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerrow.h"
#include "ledger/linetotals.h"
#include "platform/db/statement.h"

namespace {

// A row as a text that holds all it shows, its balance included.
QString RowText(const CLedgerRow& r) {
    return QStringLiteral("%1%2%3|%4|%5|%6|%7|%8|%9")
        .arg(r.m_strYear, r.m_strMonth, r.m_strDay, r.m_strVoucher, r.m_strSummary, r.m_strOperator)
        .arg(r.m_dDebit, 0, 'f', 2)
        .arg(r.m_dCredit, 0, 'f', 2)
        .arg(r.m_dBalance, 0, 'f', 2);
}

// The rows, one a line.
std::string RowTexts(const CLedgerRowArray& rows) {
    QStringList texts;
    for (const CLedgerRow& r : rows) texts << RowText(r);
    return texts.join(u'\n').toStdString();
}

// How the file keeps the totals of its lines while a book is read.
enum class Totals { Waiting, Folded, Stale };

class DetailReaderTest : public kqtest::BookFixture {
protected:
    void SetUp() override {
        BookFixture::SetUp();
        db.beginTrans();
        // A line without a date and one more of the same day as 记06, in
        // March; an opening line without a month.
        db.execute(
            "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values(Null,'记11',1,'无日期','1002-02-01',1,7,0,'4','03','103','0','0')");
        voucher("20070320", "记12", "03", {{"同日", "1002-01", -1, 4}, {"同日", "1001", 1, 4}});
        db.execute(
            "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values('20070101','',0,'无月份','1002-03',1,9,0,'4',Null,'101','0','0')");
        db.commitTrans();
    }

    void Keep(Totals totals) {
        if (totals == Totals::Folded) CLineTotals::Fold(&db);
        if (totals == Totals::Stale) db.executeNative("INSERT INTO P0STALE(ID) VALUES(1)");
    }

    // The book read as the window reads it: the opening row, a first screen
    // of at least `records` rows, the rest in one pass.
    CLedgerRowArray Window(const QString& codes, const QString& first, const QString& last,
                           int records, int include = 0) {
        CLedgerRowArray rows;
        CLedgerDetailReader reader("P0", include, 0, codes, first, last, &db);
        reader.Start(rows);
        CLedgerRowArray page;
        reader.ReadFirstPage(page, records);
        EXPECT_TRUE(page.size() >= records || reader.AtEnd()) << page.size();
        rows += page;
        reader.ReadRest(rows);
        EXPECT_TRUE(reader.AtEnd());
        return rows;
    }

    CLedgerRowArray Whole(const QString& codes, const QString& first, const QString& last,
                          int include = 0) {
        CLedgerRowArray rows;
        CLedgerRow("P0").QueryDetail(include, 0, codes, first, last, rows, &db);
        return rows;
    }

    // Reads a book month by month, the way a file without totals is read.
    CLedgerRowArray ByMonths(const QString& codes, const QString& first, const QString& last) {
        CLedgerRowArray rows;
        CLedgerDetailReader reader("P0", 0, 0, codes, first, last, &db);
        reader.Start(rows);
        while (reader.ReadMonth(rows)) {
        }
        return rows;
    }
};

// The book of March: the line without a date comes first, the lines of the
// 20th follow by voucher and line number, and the opening row sums the
// months before with the opening line that has no month.
TEST_F(DetailReaderTest, LinesWithoutADateOrAMonthTakeTheirPlace) {
    for (Totals totals : {Totals::Waiting, Totals::Folded, Totals::Stale}) {
        SCOPED_TRACE(int(totals));
        Keep(totals);
        EXPECT_EQ(RowTexts(Whole("1002", "03", "03")),
                  "20070301||期 初 余 额 汇 总||100.00|0.00|909.00\n"
                  "|记11|无日期|103|7.00|0.00|916.00\n"
                  "20070305|记04|购料|101|0.00|400.00|516.00\n"
                  "20070320|记06|转账|101|30.00|0.00|546.00\n"
                  "20070320|记06|转账|101|20.00|0.00|566.00\n"
                  "20070320|记06|转账|101|10.00|0.00|576.00\n"
                  "20070320|记12|同日|101|0.00|4.00|572.00\n"
                  "20070331||  本 月 合 计||67.00|404.00|572.00");
    }
}

// A first screen of any size, cut inside a day, a month or at its end,
// followed by the rest, gives the rows of the book read whole, whatever
// state the totals are in; so do whole months read one by one.
TEST_F(DetailReaderTest, FirstScreenAndRestAreTheWholeBook) {
    struct Case {
        const char* codes;
        const char* first;
        const char* last;
    } cases[] = {{"1002", "01", "12"}, {"1*", "01", "12"},      {"1002;1001", "02", "04"},
                 {"100?", "01", "04"}, {"1002-0?", "03", "12"}, {"4001", "01", "12"}};
    for (Totals totals : {Totals::Waiting, Totals::Folded, Totals::Stale}) {
        Keep(totals);
        for (const Case& c : cases) {
            const std::string whole = RowTexts(Whole(c.codes, c.first, c.last));
            const int rows = int(Whole(c.codes, c.first, c.last).size());
            EXPECT_EQ(RowTexts(ByMonths(c.codes, c.first, c.last)), whole) << c.codes;
            for (int records = 0; records <= rows; ++records)
                EXPECT_EQ(RowTexts(Window(c.codes, c.first, c.last, records)), whole)
                    << int(totals) << " " << c.codes << " " << c.first << " first screen of "
                    << records;
        }
    }
}

// A book read in parts is one state of the file: a voucher that another
// program saves in a month the reader has read, before the first screen or
// between the first screen and the rest, makes the next part give the book
// again from its opening row, as the book read whole now, and say so; with
// no change the rest only follows. The same whether the first screen is
// found through the totals or read by whole months.
TEST_F(DetailReaderTest, AFileChangedBetweenThePartsGivesTheBookAgain) {
    enum Change { None, BeforeTheFirstScreen, BeforeTheRest };
    int saved = 0;
    for (Totals totals : {Totals::Waiting, Totals::Stale}) {
        Keep(totals);
        for (Change change : {None, BeforeTheFirstScreen, BeforeTheRest}) {
            SCOPED_TRACE(testing::Message() << int(totals) << " " << int(change));
            const auto save = [&] {
                fw::Database other;
                other.open(db.path());
                other.execute(
                    "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                    "Values('20070116',?,1,'补记','1001',1,33,0,'4','01','101','0','0')",
                    {QStringLiteral("记%1").arg(31 + saved++)});
            };
            CLedgerRowArray shown;
            CLedgerDetailReader reader("P0", 0, 0, "1001", "01", "12", &db);
            reader.Start(shown);
            if (change == BeforeTheFirstScreen) save();
            CLedgerRowArray page;
            reader.ReadFirstPage(page, 3);
            EXPECT_EQ(reader.Restarted(), change == BeforeTheFirstScreen);
            if (!reader.Restarted()) {
                shown += page;
                page = shown;
            }
            if (change == BeforeTheRest) save();
            CLedgerRowArray rest;
            reader.ReadRest(rest);
            EXPECT_EQ(reader.Restarted(), change == BeforeTheRest);
            CLedgerRowArray book = reader.Restarted() ? CLedgerRowArray() : page;
            book += rest;
            EXPECT_EQ(RowTexts(book), RowTexts(Whole("1001", "01", "12")));
        }
    }
}

// With no time for a part, each part of the rest reads one day (a line
// without a date comes with the day after it), and the parts make up the
// book read whole.
TEST_F(DetailReaderTest, EachPartReadsNoLongerThanItsTime) {
    for (Totals totals : {Totals::Waiting, Totals::Folded})
        for (const char* codes : {"1002", "1*", "1001;1201"}) {
            SCOPED_TRACE(testing::Message() << int(totals) << " " << codes);
            Keep(totals);
            CLedgerDetailReader reader("P0", 0, 0, codes, "01", "12", &db);
            reader.SetPartBudgetMs(0);
            CLedgerRowArray rows;
            reader.Start(rows);
            reader.ReadFirstPage(rows, 2);
            int parts = 0;
            for (CLedgerRowArray part; reader.ReadPart(part); part.clear()) {
                ++parts;
                EXPECT_FALSE(reader.Restarted());
                QStringList days;
                for (const CLedgerRow& r : part)
                    if (!r.m_strVoucher.isEmpty()) days << r.m_strYear + r.m_strMonth + r.m_strDay;
                days.removeDuplicates();
                days.removeAll(QString());
                EXPECT_LE(days.size(), 1) << days.join(u' ').toStdString();
                rows += part;
            }
            EXPECT_GT(parts, 2);
            EXPECT_EQ(RowTexts(rows), RowTexts(Whole(codes, "01", "12")));
        }
}

// Beside another program that commits a line of the book before every part
// the book is begun again a few times in parts, then read to its end in one
// read: it ends, and it is the book as the last commit left it.
TEST_F(DetailReaderTest, ABookEndsBesideAProgramThatCommitsBeforeEveryPart) {
    struct Writer {
        fw::Database& reader;
        fw::Database other;
        int commits = 0;
        static int Traced(unsigned, void* self, void*, void* sql) {
            auto* me = static_cast<Writer*>(self);
            // The beginning of a read, which holds nothing yet.
            if (me->reader.transactionDepth() == 0 &&
                QByteArrayView(static_cast<const char*>(sql)).contains("FROM sqlite_master"))
                me->other.execute(
                    "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                    "Values('20070116',?,1,'补记','1001',1,1,0,'4','01','101','0','0')",
                    {QStringLiteral("记%1").arg(40 + me->commits++)});
            return 0;
        }
    } writer{db, {}};
    writer.other.open(db.path());
    CLedgerDetailReader reader("P0", 0, 0, "1001", "01", "12", &db);
    reader.SetPartBudgetMs(0);
    CLedgerRowArray rows;
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &Writer::Traced, &writer);
    reader.Start(rows);
    CLedgerRowArray rest;
    reader.ReadRest(rest);
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.Restarted());
    EXPECT_EQ(reader.Restarts(), CLedgerDetailReader::kMostRestarts + 1);
    EXPECT_EQ(writer.commits, CLedgerDetailReader::kMostRestarts + 2);
    EXPECT_EQ(RowTexts(rest), RowTexts(Whole("1001", "01", "12")));
}

// The totals give the opening row the book's own lines give, for every
// account, month and record flag, waiting lines and lines of an unreviewed
// voucher included.
TEST_F(DetailReaderTest, OpeningRowFromTheTotalsIsTheLinesOpeningRow) {
    voucher("20070215", "记13", "02", {{"未核", "1001", 1, 3}, {"未核", "1201", -1, 3, 1}}, "0");
    const QStringList codes = {"1001", "1002", "1002-02-01", "1003",
                               "1201", "4001", "1*",         "2001;4001"};
    for (Totals totals : {Totals::Waiting, Totals::Folded}) {
        Keep(totals);
        for (const QString& code : codes)
            for (const char* month : {"01", "02", "03", "05"})
                for (int include : {0, 1}) {
                    CLedgerRowArray kept;
                    CLedgerDetailReader(QStringLiteral("P0"), include, 0, code, month, "12", &db)
                        .Start(kept);
                    const COpeningSums lines =
                        ReadOpeningSums(&db, "P0", BookCondition("P0", include, 0, code), month);
                    SCOPED_TRACE(testing::Message()
                                 << code.toStdString() << " " << month << " " << include);
                    ASSERT_EQ(kept.size(), lines.count > 0 ? 1 : 0);
                    if (kept.isEmpty()) continue;
                    EXPECT_DOUBLE_EQ(kept.at(0).m_dDebit, lines.debit);
                    EXPECT_DOUBLE_EQ(kept.at(0).m_dCredit, lines.credit);
                    EXPECT_DOUBLE_EQ(kept.at(0).m_dBalance, lines.balance);
                }
    }
}

// Lines of several accounts' reads, put in one order, are the lines of one
// statement over all of them, line for line.
TEST_F(DetailReaderTest, ReadsApartMergeIntoTheBookOrder) {
    for (const char* codes : {"1001;1201", "4001;1001;2001", "1002-02;1002-01", "1*;4*"}) {
        ASSERT_GT(AccountReads(codes).size(), 1) << codes;
        const auto lines = [this](const QList<fw::BoundSql>& accounts) {
            CBookLines read(&db, "P0", accounts, MovementLineText());
            QStringList texts;
            while (read.Next())
                texts << read.Line().columnText(CBookLines::Date) +
                             read.Line().columnText(CBookLines::Voucher) +
                             read.Line().columnText(CBookLines::LineNumber);
            return texts;
        };
        const QStringList merged = lines(AccountReads(codes));
        EXPECT_EQ(merged, lines({CLedgerRow::BuildAccountFilter(codes)})) << codes;
        EXPECT_FALSE(merged.isEmpty());
    }
}

class AccountReadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("codes.zwd"));
        db.execute("Create Table P0(N Long, KNO Char(25))");
        db.execute("Create Index P01 On P0(KNO)");
        const QVariantList codes = {
            "1001",   "1001 ", "1001-01", "1001-01 ", "1001-0",   "10010",      "1001!x", "1001 x",
            "1001.5", "1001-", "1002",    "1002-03",  "1003",     "1003-01",    "ABC",    "abc-1",
            "Abc",    "abd",   "",        " 1001",    QVariant(), "1001-01-01", "100"};
        for (int i = 0; i < codes.size(); ++i)
            db.execute("Insert Into P0(N,KNO) Values(?,?)", {i, codes.at(i)});
    }

    // The rows a condition selects, as their numbers.
    QStringList Rows(const fw::BoundSql& where) {
        const std::unique_ptr<fw::Statement> rows =
            db.prepare("Select N From P0 Where " + where.sql + " Order By N");
        rows->bind(where.params);
        QStringList numbers;
        while (rows->step()) numbers << rows->columnText(0);
        return numbers;
    }

    kqtest::TempDir dir;
    fw::Database db;
};

// The reads of a list select the rows its filter selects, each row once, and
// each read is one range of the code index; lists that overlap or follow each
// other share a read, patterns the ranges cannot hold give none.
TEST_F(AccountReadsTest, ReadsSelectWhatTheFilterSelects) {
    struct Case {
        const char* codes;
        int reads;
    } cases[] = {
        {"1001", 1},
        {"1001*", 1},
        {"1001;1002", 2},
        {"1001*;1002*;1003*", 1},
        {"1001*;1001-01", 1},
        {"1001-01;1001", 1},
        {"abc", 1},
        {"ABC;1001-0", 2},
        {"1001;1001", 1},
        {"1001;", 2},
        {"1001-0*;1001", 1},
        {"10*", 1},
        {"1001?", 0},
        {"1*01", 0},
        {"*", 0},
        {"ab*", 0},
    };
    for (const Case& c : cases) {
        const QList<fw::BoundSql> reads = AccountReads(c.codes);
        EXPECT_EQ(reads.size(), c.reads) << c.codes;
        QStringList read;
        for (const fw::BoundSql& r : reads) {
            EXPECT_FALSE(r.sql.contains(QStringLiteral(" Or "), Qt::CaseInsensitive)) << c.codes;
            read += Rows(r);
        }
        if (reads.isEmpty()) continue;
        std::sort(read.begin(), read.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(read, Rows(CLedgerRow::BuildAccountFilter(c.codes))) << c.codes;
    }
}

// The plans of the statements the window's book runs on the lines: ranges
// and seeks of the indexes, never a scan of the lines or alternatives
// gathered line by line.
int Trace(unsigned, void* context, void* statement, void*) {
    if (const char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
        static_cast<std::vector<std::string>*>(context)->push_back(sql);
        sqlite3_free(const_cast<char*>(sql));
    }
    return 0;
}

TEST_F(DetailReaderTest, StatementsSearchTheIndexes) {
    CLineTotals::Fold(&db);
    std::vector<std::string> texts;
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, Trace, &texts);
    for (const char* codes : {"1002", "1001*;1002*", "1001;1201"}) Window(codes, "01", "12", 2);
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    int lineReads = 0, totalReads = 0;
    for (const std::string& sql : texts) {
        if (sql.find("FROM P0SUM ") != std::string::npos) ++totalReads;
        if (sql.find("FROM P0 ") == std::string::npos) continue;
        ++lineReads;
        const std::unique_ptr<fw::Statement> plan =
            db.prepareNative(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromStdString(sql));
        QStringList steps;
        while (plan->step()) steps << plan->columnText(3);
        const QString text = steps.join(u'\n');
        SCOPED_TRACE(sql);
        EXPECT_TRUE(text.startsWith(QStringLiteral("SEARCH P0 USING"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("MULTI-INDEX OR"))) << text.toStdString();
    }
    EXPECT_GT(lineReads, 9);
    EXPECT_GT(totalReads, 5);  // the opening sums and the first months from the totals
}

}  // namespace
