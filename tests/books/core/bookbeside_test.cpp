// An account book read again and again beside another program that saves,
// reviews and closes month after month, each in a commit of its own, which
// changes the book's lines in its months as it reads them. A book holds the
// file a part of a bounded time at once, so that each of the other
// program's commits waits at most for one part: none waits as long as the
// book takes in one read, which is more than that program's patience here.
#include <gtest/gtest.h>

#include <QElapsedTimer>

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
    // The book in one read, which holds the file all along.
    QElapsedTimer oneRead;
    oneRead.start();
    {
        fw::ConsistentRead read(db);
        ASSERT_GT(book(), 36000);
    }
    const qint64 patience = qMax<qint64>(oneRead.elapsed() / 2, 100);

    kqtest::FilePeer peer({"close", path, "12", QString::number(patience)});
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
    RecordProperty("patience_ms", int(patience));
    RecordProperty("books", books);
}

}  // namespace
