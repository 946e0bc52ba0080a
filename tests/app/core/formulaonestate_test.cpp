// Report formulas and a sheet's calculation while another program writes the
// year file: the figures of one formula, and of every cell of one
// calculation, are one committed state of the file. A commit of another
// connection is made to land between two amount functions of one formula
// and between two cells of one calculation (at the moment the reader reads
// the lines waiting to be added to the kept totals for the first of them);
// and a second program saves, reviews and folds vouchers beside formulas and
// calculations asked again and again; and a second program saves, reviews
// and closes months, each write waiting a short patience, beside a sheet of
// the balances one code at a time of a large account calculated again and
// again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "base/kqdbset.h"
#include "ledger/accountmarks.h"
#include "ledger/core/ledgerbook.h"
#include "ledger/ledgercoremodule.h"
#include "ledger/linetotals.h"
#include "report/caculatechild.h"
#include "report/kqbbdocstate.h"
#include "reportview/kqbbcalcrun.h"
#include "support/commitbetween.h"
#include "support/corescriptedinteraction.h"
#include "support/coretestapp.h"
#include "support/filepeer.h"
#include "support/filesafe_support.h"
#include "support/openedyearfile.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A one-row sub-table whose cells hold the data-fetch formulas given, with
// the ledger's variables.
CKqbbDocState Sheet(const QStringList& formulas, LedgerCoreModule& ledger) {
    CKqbbDocState doc;
    doc.m_bSubTable = true;
    doc.m_data.Resize(1, int(formulas.size()));
    for (int c = 0; c < formulas.size(); ++c)
        doc.m_data.aText[c] = QStringList{"", formulas[c], "", ""}.join(QChar(1));
    ledger.GetDefaultVariables(doc.m_data.aVar);
    return doc;
}

// The small book of the ledger's formula tests. The other program moves 100
// from the cash account 1001 to the bank account 1002-01 in March: the two
// balances add up to 1,740 before and after, and to 1,840 when 1001 is read
// before the transfer and 1002 after it.
class FormulaOneStateTest : public ::testing::Test {
protected:
    static kqtest::CommitBetween::Write Transfer(const QString& number) {
        return [number](fw::Database& other) {
            fw::Transaction transaction(other);
            int line = 0;
            for (const auto& [account, direction] :
                 {std::pair{"1002-01", 1}, std::pair{"1001", -1}})
                other.execute(
                    QStringLiteral("INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                                   "VALUES('20070320',?,?,'转存',?,?,100,0,'4','03','102','0',"
                                   "'1')"),
                    {number, ++line, QString::fromLatin1(account), direction});
            transaction.commit();
        };
    }

    fw::Database& Reader() { return *book.app.GetEnvironment().GetDatabase(); }

    kqtest::LedgerBook book;
};

// Both functions from the groups kept on the connection, and the second one
// from the file itself (balances one account at a time). Each transfer
// lands at the first function's read of the groups of the accounts it
// changed.
TEST_F(FormulaOneStateTest, TheFunctionsOfOneFormulaReadOneState) {
    CCaculateChild eval;
    book.Prepare(eval);
    QString value;
    int type = 0;
    for (const auto& [formula, number] : {std::pair{"yjm(1001,3)+yjm(1002,3)", "0005"},
                                          std::pair{"yjm(1001,3)+tjm(1002,3)", "0006"}}) {
        {
            kqtest::CommitBetween save(Reader(), QStringLiteral("P0SUMPEND"),
                                       Transfer(QLatin1String(number)));
            ASSERT_TRUE(eval.Evaluate(QLatin1String(formula), value, type));
            EXPECT_TRUE(save.Began()) << formula;
            EXPECT_TRUE(save.WaitedForTheReader()) << formula;
            EXPECT_TRUE(save.Committed()) << formula;
        }
        EXPECT_EQ(value, "1740") << formula;
    }
    // The next formula reads the file as the transfers left it.
    ASSERT_TRUE(eval.Evaluate(QStringLiteral("yjm(1001,3)*10000+tjm(1002,3)"), value, type));
    EXPECT_EQ(value, "8800860");
}

// The second cell asks the file itself (balances one account at a time), not
// the groups the first one read.
TEST_F(FormulaOneStateTest, TheCellsOfOneCalculationReadOneState) {
    const CKqbbDocState doc = Sheet({"yjm(1001,3)", "tjm(1002,3)", "1/0"}, *book.ledger);
    CKqbbCalcRun run(doc, CKqbbCalcRun::Calculation, QStringLiteral("资产表"));
    run.Prepare();
    {
        kqtest::CommitBetween save(Reader(), QStringLiteral("P0SUMPEND"),
                                   Transfer(QStringLiteral("0005")));
        // Paused at the failing third cell: the read ends with the run.
        EXPECT_TRUE(run.RunToEnd(true));
        EXPECT_EQ(Reader().transactionDepth(), 0);
        EXPECT_TRUE(save.Began());
        EXPECT_TRUE(save.WaitedForTheReader());
        EXPECT_TRUE(save.Committed());
    }
    EXPECT_EQ(run.Values().mid(0, 2), QStringList({"1080.00", "660.00"}));
    // Continued, a new run reads the file as it is now.
    CKqbbCalcRun again(doc, CKqbbCalcRun::Calculation, QStringLiteral("资产表"));
    again.Prepare();
    again.RunToEnd(false);
    EXPECT_EQ(again.Values().mid(0, 2), QStringList({"980.00", "760.00"}));
}

// Beside another program whose commit holds the file longer than a read's
// patience, a calculation waits for the file once, not once for every cell,
// and stops at the first cell that reads it, whether it pauses at failing
// formulas or runs to the end: it says the read's words, or that the
// calculation was given up when the person gave the wait up, and the cell
// keeps no figure of the last calculation; the run is not finished, so
// nothing of it is confirmed. Going on once the write is over reads the file
// as the write left it.
TEST_F(FormulaOneStateTest, ACalculationThatCannotReadTheFileSaysSoOnceAndStops) {
    QStringList formulas(8, QStringLiteral("yjm(1001,3)"));
    formulas[0] = QStringLiteral("2*3");
    // The read's words come out of an argument evaluated apart, too.
    formulas[1] = QStringLiteral("iif(1>0, yjm(1001,3), 0)");
    CKqbbDocState doc = Sheet(formulas, *book.ledger);
    // The figures of the last calculation.
    for (int c = 0; c < formulas.size(); ++c)
        doc.m_data.aText[c] = QStringList{"", formulas[c], "", "5244.00"}.join(QChar(1));
    Reader().setWaitTexts(QStringLiteral("等待读"), QStringLiteral("等待写"));
    const QString busy =
        QStringLiteral("另一位操作员正在写入这个数据文件，现在读不出数据，请稍后再试。");
    struct Case {
        const char* what;
        bool pause;
        int patienceMs;
        int giveUpMs;  // -1: the wait is not given up
        QString hint;
    } const cases[] = {
        {"run to the end", false, 600, -1, busy},
        {"paused at failing formulas", true, 600, -1, busy},
        {"the wait given up", false, 10000, 300, QStringLiteral("计算已取消。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kqtest::CoreScriptedInteraction ui;
        if (c.giveUpMs >= 0) ui.giveUpWaitAfter(c.giveUpMs);
        Reader().setReadPatience(c.patienceMs);
        CKqbbCalcRun run(doc, CKqbbCalcRun::Calculation, QStringLiteral("资产表"));
        run.Prepare();
        kqtest::FilePeer peer({"write", book.path, "20000"});
        ASSERT_EQ(peer.nextLine(), "writing");
        EXPECT_TRUE(run.RunToEnd(c.pause));
        // One wait for the file, however many cells would read it.
        EXPECT_EQ(ui.waits(), QStringList({"等待读"}));
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
        EXPECT_EQ(Reader().transactionDepth(), 0);
        EXPECT_TRUE(run.ReadFailed());
        EXPECT_FALSE(run.Finished());
        EXPECT_EQ(run.m_strCellName, "B1");
        EXPECT_EQ(run.m_strHint, c.hint);
        EXPECT_EQ(run.Values().mid(0, 3), QStringList({"6.00", "", "5244.00"}));
        peer.send("go");
        EXPECT_EQ(peer.nextLine(), "written");

        EXPECT_FALSE(run.RunToEnd(c.pause));
        EXPECT_TRUE(run.Finished());
        EXPECT_EQ(run.Values(), QStringList{"6.00"} + QStringList(7, QStringLiteral("1080.00")));
    }
    Reader().setReadPatience(fw::Database::kWriterPatienceMs);
}

// A year file 2007 with the accounts 1001 and 1002, opened for operator 101
// by an application with the ledger listed.
struct OpenedLedger {
    kqtest::TempDir dir;
    QString path = dir.file("2007.zwd");
    kqtest::CoreTestApp app{dir.file("korvane")};
    LedgerCoreModule* ledger = app.ListModule<LedgerCoreModule>();
    kqtest::OpenedYearFile file{app, path, 2007};
    fw::Database* db = app.GetEnvironment().GetDatabase();

    OpenedLedger() { kqtest::AddAccounts(db); }
};

// Whether another process holds a write lock on the byte of the file that
// a program takes once it is to commit and waits for the reads of the file
// to end (the engine's pending byte), as /proc/locks says: the file itself
// is not opened, since closing it would end this program's own locks.
bool AnotherProgramWaitsToCommit(const QString& path) {
    struct stat file {};
    if (::stat(path.toUtf8().constData(), &file) != 0) return false;
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(file.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(file.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(quint64(file.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kPendingByte = 0x40000000;
    // "1: POSIX  ADVISORY  WRITE 1234 fe:00:10952956 1073741824 1073741824"
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).simplified().split(u' ');
        if (f.size() < 8 || f.at(1) == QLatin1String("->") || f.at(3) != QLatin1String("WRITE") ||
            f.at(4).toLongLong() == QCoreApplication::applicationPid() || f.at(5) != id)
            continue;
        const qint64 end = f.at(7) == QLatin1String("EOF") ? LLONG_MAX : f.at(7).toLongLong();
        if (f.at(6).toLongLong() <= kPendingByte && kPendingByte <= end) return true;
    }
    return false;
}

// Whether a fold of the other program met a read of this one: during a read
// of this program the other program waits to commit, and what it said last
// is that it saved and reviewed a voucher, so that the commit waiting is
// its fold. Until one has, each read of this program lingers at its second
// statement a while for the other program's next commit, which then waits
// for it. What the other program said on the way is kept.
class FoldMeetsRead {
public:
    FoldMeetsRead(fw::Database& reader, kqtest::FilePeer& peer) : m_reader(reader), m_peer(peer) {
        sqlite3_trace_v2(reader.handle(), SQLITE_TRACE_STMT, &FoldMeetsRead::Traced, this);
    }
    ~FoldMeetsRead() { sqlite3_trace_v2(m_reader.handle(), 0, nullptr, nullptr); }
    FoldMeetsRead(const FoldMeetsRead&) = delete;
    FoldMeetsRead& operator=(const FoldMeetsRead&) = delete;

    bool Met() const { return m_met; }
    const QStringList& Said() const { return m_said; }

private:
    static constexpr int kLingerMs = 50;

    static int Traced(unsigned, void* self, void*, void*) {
        auto* me = static_cast<FoldMeetsRead*>(self);
        if (sqlite3_txn_state(me->m_reader.handle(), "main") != SQLITE_TXN_READ) {
            me->m_judged = false;  // the next read is judged afresh
            return 0;
        }
        if (me->m_met || me->m_judged) return 0;
        me->m_judged = true;
        QElapsedTimer lingered;
        lingered.start();
        while (!AnotherProgramWaitsToCommit(me->m_reader.path())) {
            if (lingered.elapsed() >= kLingerMs) return 0;
            QThread::msleep(1);
        }
        // The other program waits for this read and says nothing until it ends.
        for (QString line = me->m_peer.nextLine(20); !line.isEmpty();
             line = me->m_peer.nextLine(20))
            me->m_said << line;
        me->m_met = !me->m_said.isEmpty() && me->m_said.last().startsWith("saved");
        return 0;
    }

    fw::Database& m_reader;
    kqtest::FilePeer& m_peer;
    QStringList m_said;
    bool m_met = false;
    bool m_judged = false;  // the present read has lingered
};

// Eight amount functions, each the sum of the reviewed vouchers in every
// state the other program commits: from the kept groups, from the file
// itself and one account at a time.
const QStringList kEight = {
    "fj(1001,\"1:12\")", "fd(1002,\"1:12\")", "nj(1001,\"1:12\")", "nd(1002,\"1:12\")",
    "yjm(1001,12)",      "ydm(1002,12)",      "tjm(1001,12)",      "tdm(1002,12)",
};

// Beside another program that saves, reviews and folds vouchers as fast as
// it can, each in a commit of its own, every value of the cell of eight
// amount functions is eight times one committed sum, and every calculation
// of a sheet of the eight gives one sum in all its cells: at least as many
// vouchers as were reviewed before the question, at most as many as after
// the answer. (A cell read across two commits would be a sum of sums of
// different numbers of vouchers, which no eight times one sum equals.) The
// questions go on until a fold of the other program has met one of their
// reads, which it waited for.
TEST(FormulaOneStateBesideAnotherProgram, EveryValueIsAStateThatWasCommitted) {
    OpenedLedger opened;
    const QString& path = opened.path;
    fw::Database counter;
    counter.open(path);
    const auto reviewed = [&] {
        return int(
            QueryScalarLong(&counter, QStringLiteral("Select Count(*) From CERDIR Where MK='4'")));
    };
    CCaculateChild eval;
    eval.m_defaultRef.m_nYear = 2007;
    eval.m_defaultRef.m_nMonth = 12;
    eval.m_defaultRef.m_nDay = 31;
    opened.ledger->GetDefaultVariables(eval.m_varList);
    eval.Prepare();
    const QString cell = kEight.join('+');
    const CKqbbDocState doc = Sheet(kEight, *opened.ledger);

    kqtest::FilePeer peer({"fold", path, "100000"});
    ASSERT_EQ(peer.nextLine(), "start");
    FoldMeetsRead meeting(*opened.db, peer);
    int cells = 0, calculations = 0;
    QElapsedTimer took;
    took.start();
    while (took.elapsed() < 3000 || (!meeting.Met() && took.elapsed() < 30000)) {
        int before = reviewed();
        QString value;
        int type = 0;
        ASSERT_TRUE(eval.Evaluate(cell, value, type));
        int after = reviewed();
        const int vouchers = kqtest::VouchersSummingTo(CCaculate::ReadNumber(value) / 8);
        EXPECT_TRUE(vouchers >= before && vouchers <= after)
            << "cell " << value.toStdString() << " between " << before << " and " << after;
        ++cells;

        before = reviewed();
        CKqbbCalcRun run(doc, CKqbbCalcRun::Calculation, QStringLiteral("资产表"));
        run.Prepare();
        EXPECT_FALSE(run.RunToEnd(true));
        after = reviewed();
        const QStringList values = run.Values();
        EXPECT_EQ(values.count(values.first()), kEight.size()) << values.join(' ').toStdString();
        const int sheet = kqtest::VouchersSummingTo(CCaculate::ReadNumber(values.first()));
        EXPECT_TRUE(sheet >= before && sheet <= after) << "sheet " << values.first().toStdString()
                                                       << " between " << before << " and " << after;
        ++calculations;
    }
    EXPECT_TRUE(meeting.Met()) << "a fold of the other program met a read of this one";
    peer.send("quit");
    const QStringList said = meeting.Said() + peer.rest();
    EXPECT_TRUE(said.filter("failed").isEmpty()) << said.join('\n').toStdString();
    EXPECT_GT(said.filter("folded").size(), 10) << "the other program folded often";
    RecordProperty("cells", cells);
    RecordProperty("calculations", calculations);
    RecordProperty("folds", int(said.filter("folded").size()));
}

// A year of vouchers of ten lines, all reviewed, with their headers: each
// month numbered from 0001 without a gap and balanced; nine lines in ten in
// the codes of 1002 (1002-01-01 to 1002-05-10) with both balances, the
// tenth the credit of 2202.
void WriteReviewedYear(fw::Database& db, int lines) {
    CLineTotals::Drop(&db);
    CAccountMarks::Drop(&db);
    fw::Transaction transaction(db);
    db.executeNative(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<?) "
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) SELECT "
            "'2007'||printf('%02d',1+i/10%12)||'15',printf('%04d',i/10/12+1),i%10+1,'摘要',"
            "iif(i%10=9,'2202',printf('1002-%02d-%02d',1+i*7/10%5,1+i*13%10)),"
            "iif(i%2=0,1,-1),1+i/2*37%100000/100.0,0,'4',printf('%02d',1+i/10%12),'101','0',"
            "i/10%3 FROM n"),
        {lines - 1});
    db.executeNative(
        QStringLiteral("INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
                       "SELECT min(T),CER,'101','102',0,'0','4',TT,min(bz) FROM P0 "
                       "GROUP BY TT,CER"));
    transaction.commit();
    CLineTotals::Ensure(&db);
    CAccountMarks::Ensure(&db);
}

// Beside another program that saves, reviews and closes the months of the
// year one after another, each write waiting no more than a second for this
// program's reads, a sheet of the balances one code at a time of account
// 1002 (90,000 lines) is calculated again and again: no write of the other
// program is refused. (Read from the lines, one calculation held the file
// for seconds.)
TEST(FormulaOneStateBesideAnotherProgram, BalancesOfALargeAccountRefuseNoWrite) {
    OpenedLedger opened;
    WriteReviewedYear(*opened.db, 100000);
    const CKqbbDocState doc =
        Sheet({"tjm(1002,12)", "tdm(1002,12)", "tjm(1002,11)", "tdm(1002,11)", "tjc(1002,6)",
               "tdc(1002,6)", "TJM(1002,12)", "tjm1(1002,12)-tdm1(1002,12)"},
              *opened.ledger);

    kqtest::FilePeer peer({"close", opened.path, "12", "1000"});
    ASSERT_EQ(peer.nextLine(), "start");
    QStringList said;
    int calculations = 0;
    QElapsedTimer took;
    took.start();
    while (!said.contains("done") && took.elapsed() < 120000) {
        CKqbbCalcRun run(doc, CKqbbCalcRun::Calculation, QStringLiteral("资产表"));
        run.Prepare();
        ASSERT_FALSE(run.RunToEnd(true)) << run.m_strHint.toStdString();
        EXPECT_GT(CCaculate::ReadNumber(run.Values().first()), 0);
        ++calculations;
        QProcess& process = peer.process();
        process.waitForReadyRead(0);
        while (process.canReadLine()) said << QString::fromUtf8(process.readLine()).trimmed();
    }
    said << peer.rest();
    EXPECT_TRUE(said.filter("failed").isEmpty()) << said.join('\n').toStdString();
    EXPECT_EQ(said.filter("closed").size(), 12) << said.join('\n').toStdString();
    EXPECT_GT(calculations, 12);
    RecordProperty("calculations", calculations);
}

}  // namespace
