// Figures read from the totals the file keeps and the lines waiting to be
// added to them while another program folds the waiting lines into the
// totals. The fold is made to commit between the reads of one answer: at the
// moment the reader begins to read the second table. A fold moves lines from
// one table to the other and changes no figure, so an answer that is one
// committed state of the file equals the figures read with no fold beside it;
// one that reads the totals before the fold and the waiting lines after it
// counts the moved lines in neither. A chart read with its figures is
// tested alike, beside a commit that adds an account and its lines.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cmath>
#include <functional>

#include "base/dbfunctions.h"
#include "bookfixture.h"
#include "books/balancetable.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerrow.h"
#include "ledger/core/grouptexts.h"
#include "ledger/ledgerbalancecache.h"
#include "ledger/ledgercoremodule.h"
#include "ledger/linetotals.h"
#include "ledger/zwsubt.h"
#include "support/commitbetween.h"
#include "support/coretestapp.h"
#include "support/filepeer.h"
#include "support/filesafe_support.h"
#include "support/openedyearfile.h"

namespace {

// The fixture's year with its lines in the totals, and then some waiting:
// March and April again, as a second program would save them.
class OneStateTest : public kqtest::BookFixture {
protected:
    void SetUp() override {
        BookFixture::SetUp();
        CLineTotals::Fold(&db);
        db.beginTrans();
        voucher("20070325", "记21", "03",
                {{"付运费", "5001", 1, 125.5}, {"付运费", "1002-02-02", -1, 125.5}});
        voucher("20070328", "记22", "03",
                {{"购料", "1201", 1, 300, 1.5}, {"购料", "1001", -1, 300}});
        voucher("20070418", "记23", "04", {{"收款", "1001", 1, 88}, {"收款", "4001", -1, 88}});
        db.commitTrans();
        ASSERT_GT(CLineTotals::Pending(&db), 0);
        other.open(db.path());
    }

    // The six sums of every account of the chart over the year, as texts.
    QStringList TrialBalance(fw::Database& on) {
        CKqDataArray accounts;
        CZwSubt(1).ReadList(&on, accounts, 1);
        CLedgerAmounts amounts;
        int kinds = 0;
        CLedgerRow("P0").QueryBalances(0, 0, false, false, "", "20070101", "20071231", "P0", &on,
                                       kinds, accounts, amounts);
        QStringList texts;
        for (int k = 0; k < accounts.size(); ++k) {
            QString text = accounts.at(k).m_strValues.at(CZwSubt::KNO);
            for (int j = 0; j < 6; ++j)
                text += ' ' + QString::number(amounts.values[j].at(k), 'f', 4);
            texts << text;
        }
        return texts;
    }

    // The opening row of 1001's book from April.
    QString Opening(fw::Database& on) {
        CLedgerRowArray rows;
        CLedgerDetailReader("P0", 0, 0, "1001", "04", "12", &on).Start(rows);
        if (rows.isEmpty()) return "none";
        return QStringLiteral("%1 %2 %3")
            .arg(rows.first().m_dDebit, 0, 'f', 2)
            .arg(rows.first().m_dCredit, 0, 'f', 2)
            .arg(rows.first().m_dBalance, 0, 'f', 2);
    }

    // What the report formulas' amount functions add up for 1001 and 1201.
    QStringList Groups(fw::Database& on) {
        return kqtest::GroupTexts(on, "1001") + kqtest::GroupTexts(on, "1201");
    }

    // An answer read with a fold (or another commit) of another program
    // committed when the reader begins to read the table (its nth statement
    // that reads it); that commit is in by the end.
    template <class Read>
    auto BesideAFold(
        const QString& table, Read read,
        kqtest::CommitBetween::Write write = [](fw::Database& other) { CLineTotals::Fold(&other); },
        int nth = 1) {
        kqtest::CommitBetween fold(db, table, std::move(write), nth);
        const auto answer = read(db);
        EXPECT_TRUE(fold.Began()) << "the reader read " << table.toStdString();
        EXPECT_TRUE(fold.Committed());
        EXPECT_TRUE(fold.WaitedForTheReader());
        return answer;
    }

    fw::Database other;  // where the figures are read with no fold beside them
};

TEST_F(OneStateTest, ATrialBalanceIsOneStateOfTheFile) {
    const QStringList expected = TrialBalance(other);
    EXPECT_EQ(BesideAFold("P0PEND", [&](fw::Database& on) { return TrialBalance(on); }), expected);
    EXPECT_EQ(CLineTotals::Pending(&db), 0);
    // Asked again after the fold, from the totals alone.
    EXPECT_EQ(TrialBalance(db), expected);
}

// The balance table over the whole chart, as the trial balance is read:
// the chart and the figures in one read. Another program adds an account
// and a voucher on it in one commit once the chart is read, when the
// figures begin: at the second statement that reads the schema, which is
// the figures' first (the answer's read began with the first), or the one
// that would begin a read of the figures' own after the chart's had ended.
// A chart read before the commit with sums read after it would lose the new
// account's line but keep its other side.
TEST_F(OneStateTest, ATrialBalancesChartAndFiguresAreOneStateOfTheFile) {
    CLedgerQuery query;
    query.levelMode = "0";
    query.include = 1;
    query.startDate = "20070101";
    query.endDate = "20071231";
    // The rows, one a line, so that a difference shows as text.
    const auto texts = [](const balancetable::Answer& answer) {
        QStringList rows;
        for (int k = 0; k < answer.accounts.size(); ++k) {
            QString text = answer.accounts.at(k).m_strValues.at(CZwSubt::KNO);
            for (int j = 0; j < 6; ++j)
                text += ' ' + QString::number(answer.amounts.values[j].at(k), 'f', 2);
            rows << text;
        }
        return rows.join('\n').toStdString();
    };
    const auto addNoteAccount = [](fw::Database& on) {
        on.beginTrans();
        on.execute(
            "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('1111','应收票据',1,'0','0','','0',0,0,'','','')");
        int rn = 0;
        for (const auto& [code, f] : {std::pair{"1111", 1}, std::pair{"1001", -1}})
            on.execute(
                "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "Values('20070510','记30',?,'收票据',?,?,500,0,'4','05','101','0','0')",
                {++rn, QString(code), f});
        on.commitTrans();
    };
    const std::string before = texts(balancetable::ReadAnswer(query, "P0", &other));
    ASSERT_EQ(before.find("1111 "), std::string::npos);
    EXPECT_EQ(
        BesideAFold(
            "sqlite_master",
            [&](fw::Database& on) { return texts(balancetable::ReadAnswer(query, "P0", &on)); },
            addNoteAccount, 2),
        before);
    const std::string after = texts(balancetable::ReadAnswer(query, "P0", &db));
    EXPECT_NE(after.find("\n1111 500.00 0.00 0.00 0.00 500.00 0.00\n"), std::string::npos) << after;
}

TEST_F(OneStateTest, AnAccountBooksOpeningRowIsOneStateOfTheFile) {
    const QString expected = Opening(other);
    ASSERT_EQ(expected, "200.00 543.00 657.00");
    EXPECT_EQ(BesideAFold("P0SUMPEND", [&](fw::Database& on) { return Opening(on); }), expected);
    EXPECT_EQ(Opening(db), expected);
}

// The amount functions' groups are kept on the connection: a torn read
// would stay there, stamped as the state after the fold, until the file
// changed again.
TEST_F(OneStateTest, AReportFigureIsOneStateOfTheFileAndSoIsWhatTheConnectionKeeps) {
    const QStringList expected = Groups(other);
    EXPECT_EQ(BesideAFold("P0SUMPEND", [&](fw::Database& on) { return Groups(on); }), expected);
    const qint64 reads = CLedgerBalanceCache::FullReads();
    EXPECT_EQ(Groups(db), expected);
    EXPECT_EQ(CLedgerBalanceCache::FullReads(), reads);
}

// After this program's own write of a voucher the connection follows it by
// the groups of the voucher read afresh, instead of reading the file again:
// those are read with the state they are stamped with, in one read of the
// file, which a fold that another program commits at that moment waits for.
TEST_F(OneStateTest, WhatTheConnectionKeepsAfterItsOwnWriteIsOneStateOfTheFile) {
    ASSERT_EQ(Groups(db), Groups(other));
    {
        // The voucher is read before the write and after it.
        kqtest::CommitBetween fold(
            db, "P0\\s+WHERE\\W+MK\\W+'4'\\W+AND\\W+TT",
            [](fw::Database& on) { CLineTotals::Fold(&on); }, 2);
        {
            CLedgerBalanceCache::VoucherWrite write(db, "04", "记23");
            fw::Transaction transaction(db);
            db.execute("Update P0 Set MY=MY+12 Where TT='04' And CER='记23'");
            transaction.commit();
        }
        EXPECT_TRUE(fold.Began()) << "the voucher was read after the write";
        EXPECT_TRUE(fold.Committed());
        EXPECT_TRUE(fold.WaitedForTheReader()) << "the groups kept are read in one read";
    }
    EXPECT_EQ(CLineTotals::Pending(&db), 0);
    EXPECT_EQ(Groups(db), Groups(other));
}

// An account book beside another program that moves a voucher of 1001
// (记22, a credit of 300) from March to April: the voucher leaves the opening
// row of a book from April and enters its lines, and in a book from January
// it leaves March for April. A book that reads the part before the move and
// the part after it shows the voucher twice. The move is committed when the
// reader begins a given read of a table.
class BookOneStateTest : public OneStateTest {
protected:
    static void Move(fw::Database& on) {
        on.execute("Update P0 Set TT='04',T='20070408' Where TT='03' And CER='记22'");
    }

    static QString Text(const CLedgerRowArray& rows) {
        QStringList texts;
        for (const CLedgerRow& r : rows)
            texts << QStringLiteral("%1%2%3|%4|%5|%6|%7")
                         .arg(r.m_strYear, r.m_strMonth, r.m_strDay, r.m_strVoucher, r.m_strSummary)
                         .arg(r.m_dDebit, 0, 'f', 2)
                         .arg(r.m_dBalance, 0, 'f', 2);
        return texts.join(u'\n');
    }
    static QString Detail(fw::Database& on, const char* first) {
        CLedgerRowArray rows;
        CLedgerRow("P0").QueryDetail(0, 0, "1001", first, "12", rows, &on);
        return Text(rows);
    }
    static QString Monthly(fw::Database& on, const char* first) {
        CLedgerRowArray rows;
        CLedgerRow("P0").QueryMonthly(0, 0, "1001", first, "12", rows, &on);
        return Text(rows);
    }

    // The answer of `read` with the move committed when the reader begins
    // its read of the table after `skip` of them; `book` reads the same
    // answer with nothing beside it, into before and after.
    template <class Read, class Book>
    QString BesideAMove(const QString& table, int skip, Read read, Book book) {
        before = book(other);
        QString answer;
        {
            kqtest::CommitBetween move(db, table, Move, skip + 1);
            answer = read();
            EXPECT_TRUE(move.Began()) << "the reader read " << table.toStdString();
            EXPECT_TRUE(move.Committed());
            EXPECT_TRUE(move.WaitedForTheReader());
        }
        after = book(other);
        EXPECT_NE(before, after);
        return answer;
    }

    // 1001's book from `first` as a reader reads it after its opening row:
    // the first screen (which holds the whole short book), or the rest in
    // parts of the time, with the move committed when it begins its read of
    // lines after `skip` of them.
    QString PartBesideAMove(const char* first, int skip, bool firstScreen,
                            int budgetMs = CLedgerDetailReader::kPartBudgetMs) {
        CLedgerRowArray rows;
        CLedgerDetailReader reader("P0", 0, 0, "1001", first, "12", &db);
        reader.SetPartBudgetMs(budgetMs);
        reader.Start(rows);
        const QString answer = BesideAMove(
            "P0", skip,
            [&] {
                if (firstScreen) {
                    reader.ReadFirstPage(rows, 60);
                    return Text(rows);
                }
                reader.ReadRest(rows);
                return Text(rows);
            },
            [first](fw::Database& on) { return Detail(on, first); });
        EXPECT_TRUE(reader.AtEnd());
        changed = reader.ChangedFrom() >= 0;
        return answer;
    }

    QString before, after;
    // Whether the rows given before the last read changed.
    bool changed = false;
};

// The first screen is read in one read: the move waits for it, and the
// screen (here the whole short book) follows the opening row read before.
TEST_F(BookOneStateTest, AFirstScreenIsOneStateWithItsOpeningRow) {
    EXPECT_EQ(PartBesideAMove("04", 0, true), before);
    EXPECT_FALSE(changed);
}

// A part of the rest is read in one read: the move committed when it begins
// a read of lines (its third: February has none that are reviewed) waits for
// the part. The part may end before April (a slow machine spends its time
// sooner) or go on with it: the book is the state before the move when it
// read March and April in the same part, the state after it when the move
// came before it read March or when the next part found March changed and
// read it again, never March of one state beside April of the other.
TEST_F(BookOneStateTest, APartOfTheRestIsOneState) {
    for (int budget : {CLedgerDetailReader::kPartBudgetMs, 0}) {
        SCOPED_TRACE(budget);
        const QString answer = PartBesideAMove("01", 2, false, budget);
        EXPECT_TRUE(answer == before || answer == after) << answer.toStdString();
        if (changed) {
            EXPECT_EQ(answer, after);
        }
        // A day a part: the move lands before the book comes to March.
        if (budget == 0) {
            EXPECT_EQ(answer, after);
        }
        db.execute("Update P0 Set TT='03',T='20070328' Where TT='04' And CER='记22'");
    }
}

// The whole book read in parts: the move committed while the opening row is
// read has the parts find the file changed and read the book again, as it
// is after the move.
TEST_F(BookOneStateTest, AWholeBookReadInPartsIsOneState) {
    const QString answer = BesideAMove(
        "P0SUMPEND", 0, [&] { return Detail(db, "04"); },
        [](fw::Database& on) { return Detail(on, "04"); });
    EXPECT_EQ(answer, after);
}

// The monthly book's opening row and month totals are one read: the move
// committed when the totals are read waits for it.
TEST_F(BookOneStateTest, AMonthlyBookIsOneState) {
    const QString answer = BesideAMove(
        "P0", 1, [&] { return Monthly(db, "04"); },
        [](fw::Database& on) { return Monthly(on, "04"); });
    EXPECT_EQ(answer, before);
}

// Beside another program that saves, reviews and folds vouchers as fast as
// it can, each in a commit of its own, every trial balance, book opening row
// and amount group read here is a state that the other program committed:
// at least as many vouchers as it had saved (or reviewed) before the
// question, at most as many as after the answer.
TEST(OneStateBesideAnotherProgram, EveryFigureReadIsAStateThatWasCommitted) {
    kqtest::TempDir dir;
    const QString path = dir.file("2007.zwd");
    kqtest::MakeLedgerYearFile(dir, path);
    fw::Database db, counter;
    db.open(path);
    counter.open(path);
    const auto saved = [&](bool reviewed) {
        return int(QueryScalarLong(&counter, reviewed
                                                 ? QStringLiteral("Select Count(*) From CERDIR "
                                                                  "Where MK='4'")
                                                 : QStringLiteral("Select Count(*) From CERDIR")));
    };
    CKqDataArray chart;
    CZwSubt(1).ReadList(&db, chart, 1);
    ASSERT_EQ(chart.size(), 2);

    kqtest::FilePeer peer({"fold", path, "100000"});
    ASSERT_EQ(peer.nextLine(), "start");
    struct Figure {
        const char* what;
        bool reviewed;
        std::function<double()> read;
        int answers = 0;
    } figures[] = {
        {"trial balance", false,
         [&] {
             CKqDataArray accounts = chart;
             CLedgerAmounts amounts;
             int kinds = 0;
             CLedgerRow("P0").QueryBalances(1, 0, false, false, "", "20070101", "20071231", "P0",
                                            &db, kinds, accounts, amounts);
             return amounts.values[0].at(0);
         }},
        {"opening row", false,
         [&] {
             CLedgerRowArray rows;
             CLedgerDetailReader("P0", 1, 0, "1001", "02", "12", &db).Start(rows);
             return rows.isEmpty() ? 0.0 : rows.first().m_dBalance;
         }},
        {"amount groups", true,
         [&] {
             double sum = 0;
             for (const CLedgerBalanceCache::Group& g : CLedgerBalanceCache::Groups(db, "1001"))
                 if (g.kind == CLedgerBalanceCache::VoucherLine && g.direction == 1)
                     sum += g.amount;
             return sum;
         }},
    };
    QElapsedTimer took;
    took.start();
    while (took.elapsed() < 3000) {
        for (Figure& f : figures) {
            const int before = saved(f.reviewed);
            const double figure = f.read();
            const int after = saved(f.reviewed);
            const int vouchers = kqtest::VouchersSummingTo(figure);
            EXPECT_TRUE(vouchers >= before && vouchers <= after)
                << f.what << " " << figure << " between " << before << " and " << after;
            ++f.answers;
        }
    }
    peer.send("quit");
    const QStringList said = peer.rest();
    EXPECT_TRUE(said.filter("failed").isEmpty()) << said.join('\n').toStdString();
    EXPECT_GT(said.filter("folded").size(), 10) << "the other program folded often";
    // How many answers were checked and how often the other program folded
    // meanwhile, in the test's report.
    for (const Figure& f : figures) RecordProperty(f.what, f.answers);
    RecordProperty("folds", int(said.filter("folded").size()));
}

}  // namespace
