#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bookfixture.h"
#include "books/accountreads.h"
#include "books/bookchanges.h"
#include "books/booklines.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerrow.h"
#include "ledger/linetotals.h"
#include "ledger/monthmarks.h"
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
std::string RowTexts(const QList<CLedgerRow>& rows) {
    QStringList texts;
    for (const CLedgerRow& r : rows) texts << RowText(r);
    return texts.join(u'\n').toStdString();
}

// The dates of the movement lines of the rows.
QStringList DaysOf(const QList<CLedgerRow>& rows) {
    QStringList days;
    for (const CLedgerRow& r : rows)
        if (!r.m_strVoucher.isEmpty()) days << r.m_strYear + r.m_strMonth + r.m_strDay;
    days.removeDuplicates();
    days.removeAll(QString());
    return days;
}

// Where a month's rows begin: after the last line of the months before it
// (their totals come with its first line), after the opening row when they
// have none; 0 for the opening row itself.
qsizetype MonthBegins(const CLedgerRowArray& rows, int month) {
    if (month == 0) return 0;
    qsizetype from = !rows.isEmpty() && rows.first().m_strVoucher.isEmpty() ? 1 : 0;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!rows[i].m_strVoucher.isEmpty() && rows[i].m_strMonth.toInt() < month) from = i + 1;
    return from;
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
        reader.ReadFirstPage(rows, records);
        EXPECT_TRUE(rows.size() >= records || reader.AtEnd()) << rows.size();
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

    // A year of days of 1009 and 1009-01: eight lines on each of twenty days
    // of every month, in two vouchers of four lines, one voucher in a month
    // not reviewed, and a line without a date in every third month.
    void YearOfDays() {
        db.executeNative(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<1919) "
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) SELECT "
            "iif(i%160=3 AND (i/160)%3=0,NULL,"
            "printf('2007%02d%02d',i/160+1,(i%160)/8+1+(i%160)/16)),"
            "printf('记%02d',(i%160)/4),i%4+1,'摘要'||i,iif(i%2=0,'1009','1009-01'),"
            "iif(i%4<2,1,-1),i%37+1.25,0,iif((i%160)/4=11,'0','4'),printf('%02d',i/160+1),"
            "'101','0','0' FROM n");
    }

    // The book read as the window reads it with parts of the time: the
    // opening row, a first screen of `records` rows, then the rest a part at
    // a time, of which none changes the rows before it and, with no time,
    // none reads more than a day; how many parts, in parts.
    CLedgerRowArray InParts(const QString& codes, int budgetMs, int records, int& parts) {
        CLedgerDetailReader reader("P0", 0, 0, codes, "01", "12", &db);
        reader.SetPartBudgetMs(budgetMs);
        CLedgerRowArray rows;
        reader.Start(rows);
        reader.ReadFirstPage(rows, records);
        parts = 0;
        for (qsizetype before = rows.size(); reader.ReadPart(rows); before = rows.size()) {
            ++parts;
            EXPECT_EQ(reader.ChangedFrom(), -1);
            if (budgetMs == 0) {
                const QStringList days = DaysOf(rows.mid(before));
                EXPECT_LE(days.size(), 1) << days.join(u' ').toStdString();
            }
        }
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

    // Reads on a part at a time into the book given so far, at most `most`
    // parts; the words of the part that stopped the book, if one did.
    static QString ReadOn(CLedgerDetailReader& reader, CLedgerRowArray& book, int most = 5000) {
        try {
            for (int n = 0; n < most && reader.ReadPart(book); ++n) {
            }
        } catch (const fw::DbError& e) {
            return e.text();
        }
        return {};
    }

    // A line of the account in the month, on its 16th, as another program saves it.
    static void SaveLine(fw::Database& on, const char* code, int month) {
        on.execute(
            "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values(?,'记40',1,'补记',?,1,1,0,'4',?,'101','0','0')",
            {QStringLiteral("2007%1").arg(month * 100 + 16, 4, 10, QChar('0')),
             QString::fromLatin1(code), QStringLiteral("%1").arg(month, 2, 10, QChar('0'))});
    }
    // Another program saves such a line.
    void Save(const char* code, int month) {
        fw::Database other;
        other.open(db.path());
        SaveLine(other, code, month);
    }
};

// What a book stopped for another program's commits says.
const QString kKeepsChanging = QStringLiteral("其他程序不断修改账页中的凭证行，账页无法读完。");

// Another program beside a book read in parts: at the beginning of each
// read of the reader's connection (before each part, while the read holds
// nothing yet) it commits what `write` writes for that read, if anything,
// and adds the waiting lines to the totals after every third commit. It
// keeps the book of the account after each commit, read whole on its own
// connection. With a nap, the first statement of each read that napAt
// finds (its first read of lines, unless told) waits that long, so that a
// part of a shorter time reads one day.
class ProgramBesideTheParts {
public:
    // What the program writes before the reader's nth read (from 1); false
    // when it writes nothing then.
    using Write = std::function<bool(fw::Database& other, int read)>;

    ProgramBesideTheParts(fw::Database& db, const QString& codes, Write write, int napMs = 0,
                          const QString& napAt = QStringLiteral("\\bFROM\\s+P0\\b"))
        : m_db(db),
          m_codes(codes),
          m_write(std::move(write)),
          m_napMs(napMs),
          m_napAt(napAt, QRegularExpression::CaseInsensitiveOption) {
        m_other.open(db.path());
        KeepTheBook();
        sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &Traced, this);
    }
    ~ProgramBesideTheParts() { Stop(); }
    void Stop() { sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr); }

    int Commits() const { return m_commits; }
    const std::string& Last() const { return m_books.back(); }
    // Whether the rows are the book as it stood before a commit or after
    // one, or the beginning of it.
    bool Committed(const std::string& rows) const {
        return std::any_of(m_books.begin(), m_books.end(), [&](const std::string& book) {
            return book == rows || book.rfind(rows + '\n', 0) == 0;
        });
    }

private:
    void KeepTheBook() {
        CLedgerRowArray book;
        CLedgerRow("P0").QueryDetail(0, 0, m_codes, "01", "12", book, &m_other);
        m_books.push_back(RowTexts(book));
    }
    static int Traced(unsigned, void* self, void*, void* sql) {
        auto* me = static_cast<ProgramBesideTheParts*>(self);
        const QString text = QString::fromUtf8(static_cast<const char*>(sql));
        if (me->m_db.transactionDepth() == 0 &&
            text.contains(QLatin1String("FROM sqlite_master"))) {
            me->m_napped = false;
            try {
                fw::Transaction write(me->m_other);
                if (!me->m_write(me->m_other, ++me->m_reads)) return 0;
                write.commit();
                if (++me->m_commits % 3 == 0) CLineTotals::Fold(&me->m_other);
                me->KeepTheBook();
            } catch (const fw::DbError& e) {
                ADD_FAILURE() << e.text().toStdString();
            }
        } else if (me->m_napMs > 0 && !me->m_napped && me->m_napAt.match(text).hasMatch()) {
            me->m_napped = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(me->m_napMs));
        }
        return 0;
    }

    fw::Database& m_db;
    QString m_codes;
    Write m_write;
    int m_napMs;
    QRegularExpression m_napAt;
    fw::Database m_other;
    int m_reads = 0;
    int m_commits = 0;
    bool m_napped = false;
    // The book before the first commit and after each.
    std::vector<std::string> m_books;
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

// A book read in parts is one state of the file: an opening line that
// another program saves, which the opening row read holds, before the first
// screen or between the first screen and the rest, brings the opening row
// and every row after it up to date in the next part, as the book read
// whole now, and says so; with no change the rest only follows. The same
// whether the first screen is found through the totals or read by whole
// months.
TEST_F(DetailReaderTest, AFileChangedBetweenThePartsBringsTheBookUpToDate) {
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
                    "Values('20070101','',?,'补记','1001',1,33,0,'4','01','101','0','0')",
                    {++saved});
            };
            CLedgerRowArray book;
            CLedgerDetailReader reader("P0", 0, 0, "1001", "01", "12", &db);
            reader.Start(book);
            if (change == BeforeTheFirstScreen) save();
            reader.ReadFirstPage(book, 3);
            EXPECT_EQ(reader.ChangedFrom(), change == BeforeTheFirstScreen ? 0 : -1);
            if (change == BeforeTheRest) save();
            reader.ReadRest(book);
            EXPECT_EQ(reader.ChangedFrom(), change == BeforeTheRest ? 0 : -1);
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
            int parts = 0;
            EXPECT_EQ(RowTexts(InParts(codes, 0, 2, parts)), RowTexts(Whole(codes, "01", "12")));
            EXPECT_GT(parts, 2);
        }
}

// Each part goes on from the day where the one before it ended: whatever
// time a part has, the parts make up the book read whole, line by line, and
// with no time each part reads one day.
TEST_F(DetailReaderTest, PartsGoOnWhereTheLastEnded) {
    YearOfDays();
    for (Totals totals : {Totals::Waiting, Totals::Folded, Totals::Stale}) {
        Keep(totals);
        for (const char* codes : {"1009", "1009-01", "1001;1009"}) {
            const std::string whole = RowTexts(Whole(codes, "01", "12"));
            for (int budget : {0, 1, 4, 50}) {
                SCOPED_TRACE(testing::Message()
                             << int(totals) << " " << codes << " budget " << budget);
                int parts = 0;
                EXPECT_EQ(RowTexts(InParts(codes, budget, 30, parts)), whole);
                if (budget == 0) {
                    EXPECT_GT(parts, 200);
                }
            }
        }
    }
}

// The engine's work for the statements that read the lines of P0, counted
// in the steps of its machine.
qint64 LineReadSteps(fw::Database& db, const std::function<void()>& read) {
    struct Count {
        qint64 steps = 0;
        static int Profiled(unsigned, void* self, void* statement, void*) {
            auto* s = static_cast<sqlite3_stmt*>(statement);
            const QByteArray sql = QByteArray(sqlite3_sql(s)).toUpper();
            if (sql.contains("FROM P0 ") || sql.endsWith("FROM P0"))
                static_cast<Count*>(self)->steps +=
                    sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
            return 0;
        }
    } count;
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_PROFILE, &Count::Profiled, &count);
    read();
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return count.steps;
}

// A part pays for its own days only: with no time, each part reads one day,
// and all of them together make the engine do about the work of the book
// read in one read, where parts that each ordered the rest of their month
// made it do many times that.
TEST_F(DetailReaderTest, PartsDoTheWorkOfOneRead) {
    YearOfDays();
    CLineTotals::Fold(&db);
    const qint64 whole = LineReadSteps(db, [this] {
        fw::ConsistentRead read(db);
        CLedgerRowArray rows;
        CLedgerRow("P0").QueryDetail(0, 0, "1009", "01", "12", rows, &db);
    });
    int parts = 0;
    const qint64 inParts = LineReadSteps(db, [&] {
        CLedgerDetailReader reader("P0", 0, 0, "1009", "01", "12", &db);
        reader.SetPartBudgetMs(0);
        CLedgerRowArray rows;
        reader.Start(rows);
        for (CLedgerRowArray part; reader.ReadPart(part); part.clear()) ++parts;
    });
    EXPECT_GT(parts, 200);
    EXPECT_GT(whole, 0);
    EXPECT_LT(inParts, 3 * whole) << parts << " parts";
}

// What another program's commit changed of a book read in parts: the book of
// 1001, read up to the 6th of March (January and February whole), changes
// its rows only when the commit changed a line that it has read (of March,
// one up to the 6th), from the first month that changed on (its opening row
// when that changed), and ends as the book read whole after the commit:
// one committed state, whatever the commit changed of a line, and whether
// or not the lines waiting to be added to the totals were added before the
// book looked. A book of reviewed lines and one of all lines alike. Where
// the marks cannot tell what changed (lines written while their triggers
// were gone, marks begun anew) the book begins again whole.
TEST_F(DetailReaderTest, OnlyACommitToWhatWasReadChangesTheRows) {
    const auto line = [](const char* t, const char* cer, const char* code, const char* mk = "4") {
        return QStringLiteral(
                   "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values('%1','%2',1,'补记','%3',1,7,0,'%4','%5','101','0','0')")
            .arg(t, QString::fromUtf8(cer), code, mk, QString::fromUtf8(t).mid(4, 2));
    };
    // The first month read again (0: the opening row and all); none.
    constexpr int kNot = -1;
    struct Case {
        const char* what;
        int include;
        QStringList writes;  // none: the waiting lines added to the totals
        int from;
        const char* first = "01";  // the book's first month
        // The writes go past the marks' triggers, dropped meanwhile and made
        // again (as another program's bulk load does).
        bool pastTheMarks = false;
    } cases[] = {
        {"another account, a month read", 0, {line("20070125", "记31", "1201")}, kNot},
        {"a later month", 0, {line("20070512", "记31", "1001")}, kNot},
        {"a review of a later month", 0, {"Update P0 Set MK='0' Where CER='记07'"}, kNot},
        {"the month being read, after the cut", 0, {line("20070325", "记31", "1001")}, kNot},
        {"the month being read, up to the cut", 0, {line("20070302", "记31", "1001")}, 3},
        {"a month read", 0, {line("20070125", "记31", "1001")}, 1},
        {"a line the book leaves out", 0, {line("20070125", "记31", "1001", "0")}, kNot},
        {"a line of a book of all lines", 1, {line("20070125", "记31", "1001", "0")}, 1},
        {"a review of a month read", 0, {"Update P0 Set MK='4' Where CER='记03'"}, 2},
        {"a review moved to another voucher",
         0,
         {"Update P0 Set MK='0' Where CER='记01'", "Update P0 Set MK='4' Where CER='记03'"},
         1},
        {"an opening line", 0, {line("20070101", "", "1001")}, 0},
        {"an amount of a month read", 0, {"Update P0 Set MY=MY+1 Where CER='记02'"}, 1},
        {"two amounts of the month being read traded",
         0,
         {"Update P0 Set MY=Iif(CER='记05',60,83) Where KNO='1001' And CER In ('记05','记06')"},
         3},
        {"a voucher of a month read saved again with another summary",
         0,
         {"Delete From P0 Where CER='记02'",
          "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values"
          "('20070120','记02',1,'存现（改）','1002-01',1,100,0,'4','01','101','0','0')",
          "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values"
          "('20070120','记02',2,'存现（改）','1001',-1,100,0,'4','01','101','0','0')"},
         1},
        {"a summary changed in place", 0, {"Update P0 Set MRY='存现（改）' Where CER='记02'"}, 1},
        {"a day moved within its month", 1, {"Update P0 Set T='20070206' Where CER='记03'"}, 2},
        {"a voucher number", 0, {"Update P0 Set CER='记20' Where CER='记01'"}, 1},
        {"the order within a day after the cut",
         0,
         {"Update P0 Set CER=Iif(CER='记06','记12','记06') Where CER In ('记06','记12')"},
         kNot},
        {"the order within a day up to the cut",
         0,
         {"Update P0 Set CER=Iif(CER='记04','记05','记04') Where CER In ('记04','记05')"},
         3},
        {"a line deleted", 0, {"Delete From P0 Where CER='记01' And KNO='1001'"}, 1},
        {"an account", 0, {"Update P0 Set KNO='1002-03' Where CER='记02' And KNO='1001'"}, 1},
        {"a month before a book from February", 0, {line("20070125", "记31", "1001")}, 0, "02"},
        {"a summary written past the marks",
         0,
         {"Update P0 Set MRY='存现（改）' Where CER='记02'"},
         0,
         "01",
         true},
        {"a summary marked after the marks were begun anew",
         0,
         {"Delete From P0CHANGE", "Update P0 Set MRY='存现（改）' Where CER='记02'"},
         0},
        {"another table", 0, {"Update SYSTAB Set NA=NA+'~'"}, kNot},
        {"the waiting lines added to the totals", 0, {}, kNot},
    };
    db.executeNative("CREATE TABLE P0KEEP AS SELECT * FROM P0");
    db.executeNative("CREATE TABLE SYSTABKEEP AS SELECT * FROM SYSTAB");
    for (bool fold : {false, true}) {
        for (const Case& c : cases) {
            if (fold && c.writes.isEmpty()) continue;
            SCOPED_TRACE(testing::Message() << (fold ? "folded: " : "") << c.what);
            const std::string before = RowTexts(Whole("1001", c.first, "12", c.include));
            CLedgerDetailReader reader("P0", c.include, 0, "1001", c.first, "12", &db);
            reader.SetPartBudgetMs(0);
            CLedgerRowArray rows;
            reader.Start(rows);
            // A day a part, up to the 6th of March.
            while (!DaysOf(rows).contains("20070306") && reader.ReadPart(rows)) {
            }
            ASSERT_FALSE(reader.AtEnd());
            {
                fw::Database other;
                other.open(db.path());
                fw::Transaction write(other);
                if (c.pastTheMarks) CMonthMarks::DropTriggers(&other);
                for (const QString& sql : c.writes) other.execute(sql);
                if (c.pastTheMarks) CMonthMarks::CreateTriggers(&other);
                write.commit();
                if (fold || c.writes.isEmpty()) CLineTotals::Fold(&other);
            }
            const std::string after = RowTexts(Whole("1001", c.first, "12", c.include));
            if (c.from != kNot) {
                EXPECT_NE(before, after);
            }
            const CLedgerRowArray read = rows;
            reader.ReadRest(rows);
            // No row before the first month changed changes (the days
            // changed within it may begin later), none at all where nothing
            // read changed.
            const qsizetype changed = reader.ChangedFrom();
            if (c.from == kNot) {
                EXPECT_EQ(changed, -1);
            } else {
                EXPECT_GE(changed, MonthBegins(read, c.from));
                EXPECT_EQ(RowTexts(read.first(changed)), RowTexts(rows.first(changed)));
            }
            EXPECT_EQ(RowTexts(rows), after);
            // The next case reads the fixture's book again.
            db.beginTrans();
            db.executeNative("DELETE FROM P0");
            db.executeNative("INSERT INTO P0 SELECT * FROM P0KEEP");
            db.executeNative("DELETE FROM SYSTAB");
            db.executeNative("INSERT INTO SYSTAB SELECT * FROM SYSTABKEEP");
            db.commitTrans();
            ASSERT_EQ(RowTexts(Whole("1001", c.first, "12", c.include)), before);
        }
    }
}

// Beside another program that commits before every part, or every few (a
// day a part), the book ends as one state that program committed, or stops
// where the commits keep changing what it has read faster than it can read
// it again, the lines waiting to be added to the totals added or not; the
// rows read so far are then the beginning of a state that was committed.
//  - Lines of January every fourth part once the book is past it (a book
//    of more days): January is read again (a few days, a day a part) and
//    put in place between the commits, the book never begins again and
//    ends as the last commit left it.
//  - The same before every part: a day a part, each part reads January's
//    day again and gets no further, and after kMostFruitlessRestarts such
//    parts in a row the next one stops the book, saying why.
//  - A month after the one being read, or another account: nothing is read
//    again and the book ends as the last commit left it.
//  - January and December before every part: each part from the third reads
//    again the day of January it read (the day of the lines saved) and gets
//    no further, and the book stops so. Every summary of the book: the days
//    read change before each part can read them again.
//  - Where any change of the file counts (a file without the change marks):
//    each part begins the book again from its opening row, and it stops so.
TEST_F(DetailReaderTest, ABookBesideAProgramThatCommitsBeforeEveryPartEndsOrStops) {
    enum Writes { JanuaryNowAndThen, January, Later, JanuaryAndDecember, Summaries, NoMarks };
    for (Writes writes :
         {January, Later, JanuaryAndDecember, Summaries, JanuaryNowAndThen, NoMarks}) {
        SCOPED_TRACE(int(writes));
        if (writes == NoMarks) CMonthMarks::DropTriggers(&db);
        // Days to read between the commits.
        if (writes == JanuaryNowAndThen)
            for (int month = 5; month <= 11; ++month) Save("1001", month);
        CLedgerDetailReader reader("P0", 0, 0, "1001", "01", "12", &db);
        reader.SetPartBudgetMs(0);
        ProgramBesideTheParts other(db, "1001", [&](fw::Database& on, int read) {
            switch (writes) {
                case JanuaryNowAndThen:
                    if (read % 4 != 0) return false;
                    [[fallthrough]];
                case January:
                    // Once the book is past it.
                    SaveLine(on, reader.MonthsRead() > 1 ? "1001" : "1201", 1);
                    break;
                case Later: {
                    const int next = reader.MonthsRead() + 2;
                    SaveLine(on, next > 12 ? "1201" : "1001", qMin(next, 12));
                    break;
                }
                case JanuaryAndDecember:
                case NoMarks:
                    SaveLine(on, "1001", 1);
                    SaveLine(on, "1001", 12);
                    break;
                case Summaries:
                    on.execute("Update P0 Set MRY=? Where KNO='1001'",
                               {QStringLiteral("第%1次").arg(read)});
                    break;
            }
            return true;
        });
        CLedgerRowArray book;
        reader.Start(book);
        const QString stopped = ReadOn(reader, book);
        other.Stop();
        EXPECT_GT(other.Commits(), 3);
        EXPECT_TRUE(other.Committed(RowTexts(book))) << RowTexts(book);
        const std::string last = RowTexts(Whole("1001", "01", "12"));
        switch (writes) {
            case JanuaryNowAndThen:
            case Later:
                EXPECT_EQ(stopped, QString());
                EXPECT_EQ(reader.Restarts(), 0);
                EXPECT_EQ(reader.MonthsReadAgain() > 0, writes == JanuaryNowAndThen);
                EXPECT_EQ(RowTexts(book), last);
                break;
            case January:
            case JanuaryAndDecember:
            case Summaries:
            case NoMarks:
                EXPECT_EQ(stopped, kKeepsChanging);
                EXPECT_FALSE(reader.AtEnd());
                EXPECT_EQ(reader.Restarts() > 0, writes == NoMarks);
                // Those that change what it read from the first part on stop
                // it once it had to read again that many parts in a row.
                if (writes != January) {
                    EXPECT_LE(other.Commits(), CLedgerDetailReader::kMostFruitlessRestarts + 4);
                }
                break;
        }
    }
}

// A part after one that read again without getting further has twice the
// time of the one before it in a row, up to three budgets, the time that
// reading again takes included: beside a program that commits to January
// and December before every part, each part of 1001's book reads one day
// (its first read of lines comes once its time is spent); from the third,
// each reads again the day of January it read (the day of the lines saved)
// and gets no further.
TEST_F(DetailReaderTest, APartBehindWhereTheBookStoodHasMoreTimeUpToThreeBudgets) {
    constexpr int kBudget = 10;
    ASSERT_EQ(CLedgerDetailReader::kMostPartBudgets, 3);
    CLedgerDetailReader reader("P0", 0, 0, "1001", "01", "12", &db);
    reader.SetPartBudgetMs(kBudget);
    ProgramBesideTheParts other(
        db, "1001",
        [](fw::Database& on, int) {
            SaveLine(on, "1001", 1);
            SaveLine(on, "1001", 12);
            return true;
        },
        kBudget * CLedgerDetailReader::kMostPartBudgets + 10);
    CLedgerRowArray book;
    reader.Start(book);
    QList<qint64> times;
    QString stopped;
    try {
        for (qsizetype before = book.size(); reader.ReadPart(book); before = book.size()) {
            times << reader.PartTimeMs();
            EXPECT_LE(DaysOf(book.mid(before)).size(), 1);
        }
    } catch (const fw::DbError& e) {
        stopped = e.text();
    }
    other.Stop();
    EXPECT_EQ(times, (QList<qint64>{10, 10, 10, 10, 20, 30, 30, 30, 30, 30}));
    EXPECT_EQ(stopped, kKeepsChanging);
}

// A book that gets past where it stood between the commits that change what
// it read ends, however often they come in all. Beside a program that
// commits a line of 1009 every 30th part (a day a part, of months of twenty
// days), into the month the book reads: a day it has read is read again, a
// day still to read costs nothing. And by turns into the month before the
// one it reads and into December, every 80th part: that day is read again
// in place, and December is read as it is once the book comes to it.
TEST_F(DetailReaderTest, ABookEndsBesideAProgramThatChangesItNowAndThen) {
    YearOfDays();
    const struct {
        const char* what;
        int every;
        bool byTurns;
        int restarts;   // at least
        int readAgain;  // at least
    } cases[] = {{"the month being read", 30, false, 0, 0},
                 {"the month before it and December by turns", 80, true, 0, 1}};
    db.executeNative("CREATE TABLE P0KEEP AS SELECT * FROM P0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLedgerDetailReader reader("P0", 0, 0, "1009", "01", "12", &db);
        reader.SetPartBudgetMs(0);
        int turn = 0;
        ProgramBesideTheParts other(db, "1009", [&](fw::Database& on, int read) {
            if (read % c.every != 0) return false;
            const int month = reader.MonthsRead() + 1;
            if (!c.byTurns)
                SaveLine(on, "1009", month);
            else if (turn++ % 2 == 0)
                SaveLine(on, "1009", qMax(month - 1, 1));
            else
                SaveLine(on, "1009", 12);
            return true;
        });
        CLedgerRowArray book;
        reader.Start(book);
        EXPECT_EQ(ReadOn(reader, book), QString());
        other.Stop();
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_GE(reader.Restarts(), c.restarts);
        EXPECT_GE(reader.MonthsReadAgain(), c.readAgain);
        EXPECT_EQ(RowTexts(book), other.Last());
        EXPECT_EQ(RowTexts(book), RowTexts(Whole("1009", "01", "12")));
        db.beginTrans();
        db.executeNative("DELETE FROM P0");
        db.executeNative("INSERT INTO P0 SELECT * FROM P0KEEP");
        db.commitTrans();
    }
}

// How many lines of each month (Val(TT)) the reads of the book's lines
// gave while `read` ran.
QMap<int, int> LinesReadByMonth(fw::Database& db, const std::function<void()>& read) {
    QMap<int, int> months;
    const auto row = [](unsigned, void* self, void* statement, void*) {
        auto* s = static_cast<sqlite3_stmt*>(statement);
        if (sqlite3_column_count(s) > CBookLines::MonthNumber &&
            QByteArray(sqlite3_column_name(s, CBookLines::MonthNumber)) == "MonthNumber")
            ++(*static_cast<QMap<int, int>*>(self))[sqlite3_column_int(s, CBookLines::MonthNumber)];
        return 0;
    };
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_ROW, row, &months);
    read();
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return months;
}

// A commit that changes months the book has read (read up to April) costs
// the book a read of those months alone: it reads no line of another month
// it has read again, puts the months in place and brings the balances, the
// month totals and the year's totals after them up to date from the rows it
// holds, so that it ends as the book read whole after the commit. Where the
// month changes the shape of the rows after it (a month that gains or loses
// all its lines, or its month total), the book reads on again from there.
TEST_F(DetailReaderTest, AChangedMonthIsReadAgainAloneAndTheRowsAfterItFollow) {
    const auto line = [](const char* t, const char* code) {
        return QStringLiteral(
                   "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values('%1','记31',1,'补记','%2',1,7,0,'4','%3','101','0','0')")
            .arg(t, code, QString::fromUtf8(t).mid(4, 2));
    };
    const struct {
        const char* what;
        const char* codes;
        QStringList writes;
        QList<int> months;  // read again in place; none: read on again from `from`
        int from;
    } cases[] = {
        {"an amount of January", "1*", {"Update P0 Set MY=MY+1 Where CER='记02'"}, {1}, 0},
        {"a summary of March", "1*", {"Update P0 Set MRY='改' Where CER='记05'"}, {3}, 0},
        {"January and March",
         "1*",
         {"Update P0 Set MY=MY+1 Where CER='记02'", "Update P0 Set MRY='改' Where CER='记05'"},
         {1, 3},
         0},
        {"a line moved from January to March",
         "1*",
         {"Update P0 Set TT='03',T='20070325' Where CER='记02' And KNO='1001'"},
         {1, 3},
         0},
        {"an opening line", "1*", {line("20070101", "1001").replace("记31", "")}, {}, 0},
        {"a month that gets its first line", "1*", {line("20070212", "1001")}, {}, 2},
        {"a month that loses all its lines", "1201", {"Delete From P0 Where CER='记04'"}, {}, 3},
        {"a month that gets its month total", "1201", {line("20070312", "1201")}, {}, 3},
    };
    db.executeNative("CREATE TABLE P0KEEP AS SELECT * FROM P0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLedgerDetailReader reader("P0", 0, 0, c.codes, "01", "12", &db);
        reader.SetPartBudgetMs(0);
        CLedgerRowArray book;
        reader.Start(book);
        while (reader.MonthsRead() < 3 && reader.ReadPart(book)) {
        }
        ASSERT_EQ(reader.MonthsRead(), 3);
        {
            fw::Database other;
            other.open(db.path());
            fw::Transaction write(other);
            for (const QString& sql : c.writes) other.execute(sql);
            write.commit();
        }
        reader.SetPartBudgetMs(60000);
        const CLedgerRowArray before = book;
        const QMap<int, int> read = LinesReadByMonth(db, [&] { reader.ReadRest(book); });
        EXPECT_EQ(RowTexts(book), RowTexts(Whole(c.codes, "01", "12")));
        // The rows before the first it changed are those it had.
        const qsizetype changed = reader.ChangedFrom();
        ASSERT_GE(changed, 0);
        EXPECT_EQ(RowTexts(before.first(changed)), RowTexts(book.first(changed)));
        if (c.months.isEmpty() && c.from == 0) {
            // The opening row alone.
            EXPECT_EQ(reader.ChangedFrom(), 0);
            EXPECT_EQ(reader.Restarts(), 0);
            for (int month = 1; month <= 3; ++month) EXPECT_EQ(read.value(month), 0) << month;
        } else if (c.months.isEmpty()) {
            // Read on again from the month.
            EXPECT_EQ(reader.Restarts(), 1);
            EXPECT_GT(changed, 0);
            for (int month = 1; month < c.from; ++month) EXPECT_EQ(read.value(month), 0) << month;
        } else {
            EXPECT_EQ(reader.Restarts(), 0);
            EXPECT_EQ(reader.MonthsReadAgain(), c.months.size());
            for (int month = 1; month <= 3; ++month)
                EXPECT_EQ(read.value(month) > 0, c.months.contains(month)) << month;
        }
        db.beginTrans();
        db.executeNative("DELETE FROM P0");
        db.executeNative("INSERT INTO P0 SELECT * FROM P0KEEP");
        db.commitTrans();
    }
}

// A part's time counts from where its read holds the file, before it looks
// at what changed: beside a program that commits a line of December before
// every part and keeps the reader's look at the marks waiting longer than
// the part's time, each part has only its first day to read, where a time
// counted after that look would read many.
TEST_F(DetailReaderTest, APartsTimeCountsFromWhereItsReadHoldsTheFile) {
    YearOfDays();
    constexpr int kBudget = 40;
    CLedgerDetailReader reader("P0", 0, 0, "1009", "01", "12", &db);
    reader.SetPartBudgetMs(kBudget);
    ProgramBesideTheParts other(
        db, "1009",
        [&](fw::Database& on, int read) {
            if (reader.MonthsRead() >= 11) return false;
            SaveLine(on, "1009", 12);
            return true;
        },
        kBudget + 20, QStringLiteral("\\bFROM\\s+P0CHANGE\\b"));
    CLedgerRowArray book;
    reader.Start(book);
    int parts = 0;
    for (qsizetype before = book.size(); reader.MonthsRead() < 3 && reader.ReadPart(book);
         before = book.size()) {
        ++parts;
        EXPECT_EQ(DaysOf(book.mid(before)).size(), 1) << parts;
    }
    other.Stop();
    EXPECT_GT(parts, 40);
}

// The change watch of the book of 1001's reviewed lines, read up to April:
// what it says the commits since the state it took changed, as read,
// unread and the first month read that changed.
struct WatchOf1001 {
    explicit WatchOf1001(fw::Database& on)
        : db(on), changes(&on, AccountReadsOrFilter("1001"), true, 1, 12) {}
    std::tuple<bool, bool, int> Since() {
        const fw::ConsistentRead read(db);
        const CBookChanges::Changes c = changes.Since({4, false, {}});
        return {c.read, c.unread, c.from};
    }
    fw::Database& db;
    CBookChanges changes;
};

// The change watch of a book on a file whose marks' triggers another
// program dropped, emptying the marks as a bulk load that begins them anew
// does: every commit from then on is a change of everything, whatever the
// marks hold, until the triggers are made again; then the marks tell again.
TEST_F(DetailReaderTest, TheChangeWatchTakesEveryCommitAsAChangeWhileTheMarksTriggersAreGone) {
    WatchOf1001 watch(db);
    const auto since = [&watch] { return watch.Since(); };
    const auto all = std::tuple(true, true, 0);
    watch.changes.Take();
    fw::Database other;
    other.open(db.path());
    CMonthMarks::DropTriggers(&other);
    other.executeNative("DELETE FROM P0CHANGE");
    EXPECT_EQ(since(), all);
    SaveLine(other, "1001", 2);
    EXPECT_EQ(since(), all) << "a line read, written past the triggers";
    SaveLine(other, "1201", 2);
    EXPECT_EQ(since(), all) << "any line";
    CMonthMarks::CreateTriggers(&other);
    EXPECT_EQ(since(), all);
    SaveLine(other, "1201", 2);
    EXPECT_EQ(since(), std::tuple(false, false, CBookChanges::Changes::kNothingRead));
    SaveLine(other, "1001", 2);
    EXPECT_EQ(since(), std::tuple(true, false, 2));
}

// The change watch of a book whose connection was closed and opened again
// (the file compacted, restored or imported: another file in its place)
// takes that as a change of everything, even where the schema and the
// marks look as they did.
TEST_F(DetailReaderTest, TheChangeWatchTakesAReopenedConnectionAsAChangeOfEverything) {
    CBookChanges changes(&db, AccountReadsOrFilter("1001"), true, 1, 12);
    changes.Take();
    const QString path = db.path();
    db.close();
    db.open(path);
    const fw::ConsistentRead read(db);
    const CBookChanges::Changes c = changes.Since({4, false, {}});
    EXPECT_EQ(std::tuple(c.read, c.unread, c.from), std::tuple(true, true, 0));
}

// A book's change watch beside folds of the marks, which another
// connection runs in small steps: a fold, whole or stopped after a step, is
// no change of the book, and every change made before a fold, or by another
// program while one goes on, is still seen after it, at its month.
TEST_F(DetailReaderTest, TheChangeWatchSeesEveryChangeAcrossAFoldOfTheMarks) {
    WatchOf1001 watch(db);
    const auto since = [&watch] { return watch.Since(); };
    const auto nothing = std::tuple(false, false, CBookChanges::Changes::kNothingRead);
    fw::Database other;
    other.open(db.path());
    // Another program's updates of every summary, a mark a line each.
    const auto longLog = [&other] {
        fw::Transaction write(other);
        for (int i = 0; i < 300; ++i) other.executeNative("UPDATE P0 SET MRY=MRY||''");
        write.commit();
    };
    longLog();
    CMonthMarks::Pace small;
    small.firstRows = 200;
    small.stepMs = 1000;
    small.pauseMs = 1;
    CMonthMarks::Pace oneStep = small;
    oneStep.steps = 1;
    watch.changes.Take();

    EXPECT_FALSE(CMonthMarks::Fold(&other, oneStep));
    EXPECT_EQ(since(), nothing);
    SaveLine(other, "1001", 2);
    SaveLine(other, "1201", 3);
    EXPECT_TRUE(CMonthMarks::Fold(&other, small));
    EXPECT_EQ(since(), std::tuple(true, false, 2));

    longLog();
    EXPECT_EQ(since(), std::tuple(true, true, 0)) << "every line's summary";
    small.pauseMs = 20;
    std::thread writer([path = db.path()] {
        fw::Database third;
        third.open(path);
        SaveLine(third, "1001", 6);
        SaveLine(third, "1001", 3);
    });
    EXPECT_TRUE(CMonthMarks::Fold(&other, small));
    writer.join();
    EXPECT_EQ(since(), std::tuple(true, true, 3));
    EXPECT_TRUE(CMonthMarks::Fold(&other, small));
    EXPECT_EQ(since(), nothing);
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
