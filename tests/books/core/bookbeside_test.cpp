// An account book read again and again beside another program that saves,
// reviews and closes month after month, each in a commit of its own, which
// changes the book's lines in its months as it reads them. A book holds the
// file a part at a time, so that the other program's commits come in
// between its parts, each waiting for one part, never for the whole book:
// none waits beyond the patience of a log-in, however busy the machine.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>

#include "bookfixture.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerrow.h"
#include "ledger/linetotals.h"
#include "support/filepeer.h"

namespace {

TEST(BookBesideAnotherProgram, NoSaveReviewOrClosingWaitsBeyondItsPatience) {
    kqtest::TempDir dir;
    const QString path = dir.file("2007.zwd");
    // 36,000 reviewed lines of twenty accounts, 120 on each of 25 days of
    // every month, each month balanced.
    kqtest::MakeLedgerYearFile(dir, path, [](fw::Database* db) {
        db->executeNative(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<35999) "
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) SELECT "
            "printf('2007%02d%02d',i/3000+1,(i%3000)/120+1),printf('G%03d',(i%3000)/8),i%8+1,"
            "'摘要'||i,printf('%d',1003+(i/2)%20),iif(i%2=0,1,-1),(i/2)%97+0.5,0,'4',"
            "printf('%02d',i/3000+1),'101','0','0' FROM n");
        CLineTotals::Fold(db);
    });
    fw::Database db;
    db.open(path);
    const auto book = [&db] {
        CLedgerDetailReader reader("P0", 0, 0, "1*", "01", "12", &db);
        reader.SetPartBudgetMs(20);
        CLedgerRowArray rows;
        reader.Start(rows);
        reader.ReadRest(rows);
        EXPECT_TRUE(reader.AtEnd());
        return rows.size();
    };
    ASSERT_GT(book(), 36000);

    kqtest::FilePeer peer({"close", path, "12", QString::number(fw::Database::kWriterPatienceMs)});
    ASSERT_EQ(peer.nextLine(), "start");
    QStringList said;
    int books = 0;
    QElapsedTimer took;
    took.start();
    while (!said.contains("done") && took.elapsed() < 120000) {
        book();
        ++books;
        peer.process().waitForReadyRead(1);
        while (peer.process().canReadLine())
            said << QString::fromUtf8(peer.process().readLine()).trimmed();
    }
    said += peer.rest();
    EXPECT_TRUE(said.filter("failed").isEmpty()) << said.join('\n').toStdString();
    EXPECT_EQ(said.filter("closed").size(), 12) << said.join('\n').toStdString();
    EXPECT_GE(books, 1);
    RecordProperty("books", books);
}

// A book of all lines of 1001 read in parts again and again beside another
// program that edits its lines in place as fast as it can: each commit gives
// every line the summary of that commit, moves a line to another day of its
// month, trades the amounts of two debits months apart, turns a review and
// now and then writes a line again, and every third is followed by a fold.
// Every book is one state that program committed: one summary on all its
// lines, as many lines as there are, and the year's debits and balance that
// no commit changes; a book of two states would show two summaries. Books
// of a day a part let the commits come between their parts, which begin
// them again so often that most stop, saying that another program keeps
// changing their lines: the lines they read so far show one summary too.
// Books of parts of the usual time read it in one part and end.
TEST(BookBesideAnotherProgram, EveryBookBesideEditsInPlaceIsOneCommittedState) {
    kqtest::TempDir dir;
    const QString path = dir.file("2007.zwd");
    // 480 lines of 1001, two on each of 20 days of every month, a debit and
    // a credit.
    kqtest::MakeLedgerYearFile(dir, path, [](fw::Database* db) {
        db->executeNative(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<479) "
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) SELECT "
            "printf('2007%02d%02d',i/40+1,(i%40)/2+1),printf('记%03d',i/2),i%2+1,'摘要',"
            "'1001',iif(i%2=0,1,-1),i%37+1.5,0,'4',printf('%02d',i/40+1),'101','0','0' FROM n");
        CLineTotals::Fold(db);
    });
    fw::Database db;
    db.open(path);
    struct Book {
        QSet<QString> summaries;
        int lines = 0;
        double debits = 0;
        double balance = 0;
        QString stopped;  // the words of a book that stopped
    };
    // Books that followed a commit: read again from a month, or a month read
    // again in place.
    int followed = 0;
    const auto read = [&](int budgetMs) {
        CLedgerDetailReader reader("P0", 1, 0, "1001", "01", "12", &db);
        reader.SetPartBudgetMs(budgetMs);
        CLedgerRowArray rows;
        reader.Start(rows);
        Book book;
        try {
            reader.ReadRest(rows);
        } catch (const fw::DbError& e) {
            book.stopped = e.text();
        }
        followed += reader.Restarts() + reader.MonthsReadAgain();
        for (const CLedgerRow& r : rows) {
            if (r.m_strVoucher.isEmpty()) continue;
            book.summaries << r.m_strSummary;
            ++book.lines;
            book.debits += r.m_dDebit;
        }
        book.balance = rows.isEmpty() ? 0 : rows.last().m_dBalance;
        return book;
    };
    const Book first = read(0);
    ASSERT_EQ(first.lines, 480);

    kqtest::FilePeer peer({"edit", path, "5"});
    ASSERT_EQ(peer.nextLine(), "start");
    QStringList said;
    int books = 0, ended = 0, edits = 0;
    QElapsedTimer took;
    took.start();
    while ((books < 40 || edits < 40 || followed == 0) && took.elapsed() < 120000) {
        const bool dayAPart = books % 2 == 0;
        const Book book = read(dayAPart ? 0 : CLedgerDetailReader::kPartBudgetMs);
        ++books;
        if (book.stopped.isEmpty()) {
            ++ended;
            EXPECT_EQ(book.summaries.size(), 1)
                << QStringList(book.summaries.values()).join(' ').toStdString();
            EXPECT_EQ(book.lines, first.lines);
            EXPECT_NEAR(book.debits, first.debits, 0.001);
            EXPECT_NEAR(book.balance, first.balance, 0.001);
        } else {
            EXPECT_TRUE(dayAPart);
            EXPECT_EQ(book.stopped, "其他程序不断修改账页中的凭证行，账页无法读完。");
            EXPECT_LE(book.summaries.size(), 1)
                << QStringList(book.summaries.values()).join(' ').toStdString();
            EXPECT_LE(book.lines, first.lines);
        }
        while (peer.process().canReadLine()) {
            said << QString::fromUtf8(peer.process().readLine()).trimmed();
            if (said.last().startsWith("edited")) ++edits;
        }
        peer.process().waitForReadyRead(1);
    }
    said += peer.rest();
    EXPECT_TRUE(said.filter("failed").isEmpty()) << said.join('\n').toStdString();
    EXPECT_GE(edits, 40);
    EXPECT_GT(followed, 0) << "no edit came while a book was read";
    EXPECT_GT(ended, 0);
    RecordProperty("books", books);
    RecordProperty("ended", ended);
    RecordProperty("followed", followed);
}

// A book of one account of 300,000 lines read in parts of the usual time
// beside a colleague's program that saves a voucher into January and one
// into December by turns, a save every half second: each commit of January
// costs the book a read of January again, each of December nothing until
// the book reads December. Every book ends, holds the colleague's vouchers
// up to one of its saves (none after a save missing) and is the book of
// the file as those saves left it, row for row.
TEST(BookBesideAnotherProgram, ALongBookEndsBesideACommitOfJanuaryAndDecemberEverySecond) {
    kqtest::TempDir dir;
    const QString path = dir.file("2007.zwd");
    kqtest::MakeLedgerYearFile(dir, path, [](fw::Database* db) {
        db->executeNative(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<299999) "
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) SELECT "
            "printf('2007%02d%02d',i/25000+1,(i%25000)/1000+1),printf('记%04d',(i%25000)/4),"
            "i%4+1,'摘要'||(i%97),'1001',iif(i%2=0,1,-1),i%37+1.5,0,'4',"
            "printf('%02d',i/25000+1),'101','0','0' FROM n");
        CLineTotals::Fold(db);
    });
    fw::Database db;
    db.open(path);
    kqtest::FilePeer colleague({"colleague", path, "500", "1001", "months", "01,12"});
    ASSERT_EQ(colleague.nextLine(), "start");
    const QString kSaved = QStringLiteral("同事录入");
    int books = 0, followed = 0;
    QStringList said;
    CLedgerRowArray last;
    QElapsedTimer took;
    took.start();
    // Books until the colleague saved into both months a few times.
    while ((books < 2 || said.filter("saved").size() < 4) && took.elapsed() < 120000) {
        // Of all lines: the colleague's vouchers are not reviewed.
        CLedgerDetailReader reader("P0", 1, 0, "1001", "01", "12", &db);
        CLedgerRowArray rows;
        reader.Start(rows);
        try {
            reader.ReadRest(rows);
        } catch (const fw::DbError& e) {
            ADD_FAILURE() << e.text().toStdString();
            break;
        }
        EXPECT_TRUE(reader.AtEnd());
        ++books;
        followed += reader.Restarts() + reader.MonthsReadAgain();
        last = rows;
        colleague.process().waitForReadyRead(1);
        while (colleague.process().canReadLine())
            said << QString::fromUtf8(colleague.process().readLine()).trimmed();
    }
    said += colleague.rest();
    ASSERT_GE(books, 2);
    EXPECT_TRUE(said.filter("failed").isEmpty()) << said.join('\n').toStdString();
    // The colleague's saves the last book holds: the first ones, none missing.
    QSet<int> saves;
    for (const CLedgerRow& r : last)
        if (r.m_strSummary.startsWith(kSaved)) saves << r.m_strSummary.mid(kSaved.size()).toInt();
    const int held = int(saves.size());
    for (int n = 0; n < held; ++n) EXPECT_TRUE(saves.contains(n)) << n;
    EXPECT_GE(said.filter("saved").size(), 4);
    // The file as the saves it holds left it.
    db.executeNative(
        "DELETE FROM P0 WHERE MRY LIKE '同事录入%' AND CAST(substr(MRY,5) AS INTEGER)>=?", {held});
    CLedgerRowArray whole;
    CLedgerRow("P0").QueryDetail(1, 0, "1001", "01", "12", whole, &db);
    ASSERT_EQ(whole.size(), last.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const CLedgerRow &a = last[i], &b = whole[i];
        ASSERT_EQ(a.m_strSummary + a.m_strVoucher + a.m_strMonth + a.m_strDay,
                  b.m_strSummary + b.m_strVoucher + b.m_strMonth + b.m_strDay)
            << i;
        ASSERT_NEAR(a.m_dDebit, b.m_dDebit, 0.001) << i;
        ASSERT_NEAR(a.m_dCredit, b.m_dCredit, 0.001) << i;
        ASSERT_NEAR(a.m_dBalance, b.m_dBalance, 0.001) << i;
    }
    RecordProperty("followed", followed);
}

}  // namespace
