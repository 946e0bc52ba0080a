// The change marks of the voucher lines per account, month, kind and review
// state, kept by triggers in the year file: every change of a line, by this
// program or another one, whatever column it changes, marks the keys of the
// line as it was and as it is above every mark before; a rollback marks
// nothing; a fold keeps the newest mark of each key, in steps that may stop
// anywhere, and is left for later on a full disk; a file without them, or
// with them of another form, gets them when it opens.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QMap>
#include <QSet>
#include <memory>
#include <thread>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "ledger/linetotals.h"
#include "ledger/monthmarks.h"
#include "platform/db/statement.h"
#include "support/journallimit.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

// A statement run by another program on the file, past the data layer.
void Native(VoucherBook& book, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(book.db.handle(), sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

// The keys marked above `last`, as "account month kind state".
QSet<QString> MarkedSince(VoucherBook& book, qint64 last) {
    QSet<QString> keys;
    const std::unique_ptr<fw::Statement> marks =
        book.db.prepareNative("SELECT KNO,TT,K,R FROM P0CHANGE WHERE V>?");
    marks->bind({last});
    while (marks->step())
        keys << QStringLiteral("%1 %2 %3 %4")
                    .arg(marks->columnText(0), marks->columnText(1))
                    .arg(marks->columnInt(2))
                    .arg(marks->columnInt(3));
    return keys;
}

// The days marked above `last`.
QSet<QString> DaysMarkedSince(VoucherBook& book, qint64 last) {
    QSet<QString> days;
    const std::unique_ptr<fw::Statement> marks =
        book.db.prepareNative("SELECT T FROM P0CHANGE WHERE V>?");
    marks->bind({last});
    while (marks->step()) days << marks->columnText(0);
    return days;
}

TEST(MonthMarks, EveryChangeOfALineMarksItsKeys) {
    VoucherBook book;
    book.AddClass("记");
    ASSERT_TRUE(CMonthMarks::Present(&book.db));
    EXPECT_TRUE(IsDerivedTable("P0CHANGE"));
    ASSERT_TRUE(book.Make("03", "记01"));
    Native(book,
           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES"
           "('20260301','',0,'年初余额','1002-02',1,500,0,'4','01'),"
           "('20260410','记02',1,'领料','5101',1,80,0,'4','04'),"
           "('20260410','记02',2,'领料','2101',-1,80,0,'4','04')");
    struct Case {
        const char* what;
        const char* sql;
        QSet<QString> keys;
    } cases[] = {
        {"a summary", "UPDATE P0 SET MRY='领料（改）' WHERE CER='记02' AND RN=1", {"5101 04 1 1"}},
        {"a day", "UPDATE P0 SET T='20260420' WHERE CER='记02'", {"5101 04 1 1", "2101 04 1 1"}},
        {"a line number", "UPDATE P0 SET RN=3 WHERE CER='记02' AND RN=2", {"2101 04 1 1"}},
        {"an operator", "UPDATE P0 SET OPNO='103' WHERE KNO='5101'", {"5101 04 1 1"}},
        {"a line moved to another rowid",
         "UPDATE P0 SET oid=oid+100 WHERE KNO='5101'",
         {"5101 04 1 1"}},
        {"a review and a summary at once",
         "UPDATE P0 SET MK='0',MRY='领料' WHERE KNO='5101'",
         {"5101 04 1 1", "5101 04 1 0"}},
        {"a review set as it was", "UPDATE P0 SET MK='0' WHERE KNO='5101'", {"5101 04 1 0"}},
        {"a review back", "UPDATE P0 SET MK='4' WHERE KNO='5101'", {"5101 04 1 0", "5101 04 1 1"}},
        {"an amount", "UPDATE P0 SET MY=81 WHERE CER='记02'", {"5101 04 1 1", "2101 04 1 1"}},
        {"a month", "UPDATE P0 SET TT='05' WHERE KNO='2101'", {"2101 04 1 1", "2101 05 1 1"}},
        {"an account", "UPDATE P0 SET KNO='1001' WHERE KNO='5101'", {"5101 04 1 1", "1001 04 1 1"}},
        {"a review",
         "UPDATE P0 SET MK='4' WHERE TT='03'",
         {"1001 03 1 0", "1001 03 1 1", "1002-01 03 1 0", "1002-01 03 1 1"}},
        {"a voucher number made blank: an opening line",
         "UPDATE P0 SET CER='' WHERE TT='05'",
         {"2101 05 1 1", "2101 05 0 1"}},
        {"an opening line without a month",
         "UPDATE P0 SET TT=NULL WHERE KNO='1002-02'",
         {"1002-02 01 0 1", "1002-02  0 1"}},
        {"a line deleted", "DELETE FROM P0 WHERE KNO='1001' AND TT='04'", {"1001 04 1 1"}},
        {"a line without an account",
         "INSERT INTO P0(T,CER,RN,MY,TT) VALUES('20260401','记09',1,1,'04')",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 last = CMonthMarks::Last(&book.db);
        Native(book, c.sql);
        EXPECT_EQ(MarkedSince(book, last), c.keys);
        EXPECT_EQ(CMonthMarks::Last(&book.db) > last, !c.keys.isEmpty());
        // A line moved to another day marks the day it left as well.
        if (QByteArray(c.what) == "a day") {
            EXPECT_EQ(DaysMarkedSince(book, last), (QSet<QString>{"20260410", "20260420"}));
        }
    }

    // The store's own writes: a save, a review, a delete.
    qint64 last = CMonthMarks::Last(&book.db);
    ASSERT_TRUE(book.Make("06", "记01"));
    ASSERT_TRUE(book.Make("06", "记02", VoucherBook::Balanced(5)));
    EXPECT_EQ(MarkedSince(book, last), (QSet<QString>{"1001 06 1 0", "1002-01 06 1 0"}));
    book.LogIn("103");
    last = CMonthMarks::Last(&book.db);
    QString message;
    ASSERT_EQ(CVoucherHead::Review(message, "06", "记02", &book.db), 1) << message.toStdString();
    EXPECT_EQ(MarkedSince(book, last),
              (QSet<QString>{"1001 06 1 0", "1001 06 1 1", "1002-01 06 1 0", "1002-01 06 1 1"}));
    book.LogIn("102");
    last = CMonthMarks::Last(&book.db);
    ASSERT_EQ(CVoucherHead::Delete("06", "记01", &book.db, 1), 1);
    EXPECT_EQ(MarkedSince(book, last), (QSet<QString>{"1001 06 1 0", "1002-01 06 1 0"}));

    // A write rolled back takes its marks back with it.
    last = CMonthMarks::Last(&book.db);
    Native(book, "BEGIN; UPDATE P0 SET MY=MY+1; ROLLBACK");
    EXPECT_EQ(CMonthMarks::Last(&book.db), last);
    EXPECT_TRUE(MarkedSince(book, last).isEmpty());
}

// Each change appends a row; a fold keeps the newest row of each key, so
// that a reader of any number before it finds the same keys above that
// number, and the greatest number stays: by itself, in steps and at the
// opening of the file. The totals' addition of their waiting lines, which
// runs inside a save's write, leaves the marks to those.
TEST(MonthMarks, AFoldKeepsTheNewestMarkOfEachKey) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("04", "0001", VoucherBook::Balanced(5)));
    const auto rows = [&book] {
        return QueryScalarLong(&book.db, QStringLiteral("Select Count(*) From P0CHANGE"));
    };
    const qint64 made = CMonthMarks::Last(&book.db);
    Native(book, "UPDATE P0 SET MRY=MRY||'（改）'");
    const qint64 summaries = CMonthMarks::Last(&book.db);
    Native(book, "UPDATE P0 SET RN=RN+10 WHERE TT='04'");
    // Four lines saved, their summaries, the order of April's two.
    EXPECT_EQ(rows(), 10);
    CLineTotals::Fold(&book.db);
    EXPECT_EQ(rows(), 10);
    for (const auto& fold : std::initializer_list<std::pair<const char*, void (*)(fw::Database*)>>{
             {"marks", [](fw::Database* db) { EXPECT_TRUE(CMonthMarks::Fold(db)); }},
             {"a row a step",
              [](fw::Database* db) {
                  CMonthMarks::Pace pace;
                  pace.firstRows = 1;
                  pace.stepMs = 0;
                  pace.pauseMs = 0;
                  EXPECT_TRUE(CMonthMarks::Fold(db, pace));
              }},
             {"opening", [](fw::Database* db) { CreateLedgerTables(db); }}}) {
        SCOPED_TRACE(fold.first);
        const qint64 last = CMonthMarks::Last(&book.db);
        const QSet<QString> sinceMade = MarkedSince(book, made);
        const QSet<QString> sinceSummaries = MarkedSince(book, summaries);
        fold.second(&book.db);
        EXPECT_EQ(rows(), 4);  // 1001 and 1002-01, of March and of April
        EXPECT_EQ(CMonthMarks::Last(&book.db), last);
        EXPECT_EQ(MarkedSince(book, made), sinceMade);
        EXPECT_EQ(MarkedSince(book, summaries), sinceSummaries);
        // Marks beyond one a key again.
        Native(book, "UPDATE P0 SET MY=MY+1 WHERE TT='03'");
        EXPECT_EQ(rows(), 6);
    }
}

// The newest number of each key as the marks' table compares keys (the
// account letter case apart): a reader of any number finds above it the
// keys whose newest number is above it, so two logs with the same newest
// numbers tell every reader the same.
QMap<QString, qint64> NewestOfEachKey(VoucherBook& book) {
    QMap<QString, qint64> newest;
    const std::unique_ptr<fw::Statement> marks =
        book.db.prepareNative("SELECT upper(KNO),TT,K,R,max(V) FROM P0CHANGE GROUP BY 1,2,3,4");
    while (marks->step())
        newest.insert(QStringLiteral("%1 %2 %3 %4")
                          .arg(marks->columnText(0), marks->columnText(1))
                          .arg(marks->columnInt(2))
                          .arg(marks->columnInt(3)),
                      marks->columnInt(4));
    return newest;
}

// A fold stopped after any step leaves a log that tells every reader what
// the whole log told: the newest mark of every key stays, whichever step
// deleted what, and a key spelt in other letter cases is one key. Folds of
// a step each, begun again from the newest rows, reach the oldest ones.
TEST(MonthMarks, AFoldStoppedAfterAnyStepLeavesTheNewestMarkOfEveryKey) {
    VoucherBook book;
    for (const char* code : {"ab-01", "5101-01"}) book.AddAccount(code);
    ASSERT_TRUE(book.Make("03", "0001"));
    // Lines of eight keys, an account spelt three ways among them and one
    // line's spelling turned to and fro, changed in a shuffled order, all
    // at once now and then; the opening line's key
    // last changes early and one of May's half-way, so that the newest
    // marks of the keys lie far apart among the rows, in different steps.
    Native(book,
           "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) VALUES"
           "('20260410','记02',1,'领料','ab-01',1,80,0,'4','04'),"
           "('20260410','记02',2,'领料','AB-01',-1,80,0,'0','04'),"
           "('20260510','记03',1,'领料','5101-01',1,80,0,'4','05'),"
           "('20260510','记03',2,'领料','Ab-01',-1,80,0,'4','05'),"
           "('20260510','记03',3,'领料','AB-01',1,0,0,'0','05'),"
           "('20260101','',0,'年初余额','5101-01',1,30,0,'4','01')");
    const char* changes[] = {
        "UPDATE P0 SET MY=MY+1 WHERE TT='03'",
        "UPDATE P0 SET KNO=iif(KNO GLOB 'a*','AB-01','ab-01') WHERE TT='04' AND RN=1",
        "UPDATE P0 SET MRY=MRY||'·' WHERE TT='04' AND RN=2",
        "UPDATE P0 SET MRY=MRY||'·' WHERE TT='05' AND RN=1",
        "UPDATE P0 SET MRY=MRY||'·' WHERE TT='05' AND RN=2",
        "UPDATE P0 SET MRY=MRY||'·' WHERE TT='05' AND RN=3",
        "UPDATE P0 SET MRY=MRY||'·' WHERE TT='01'",
    };
    Native(book, "BEGIN");
    quint32 shuffle = 1;
    for (int i = 0; i < 3000; ++i) {
        shuffle = shuffle * 1103515245u + 12345u;
        int change = int((shuffle >> 16) % 7);
        if ((change == 6 && i >= 100) || (change == 5 && i >= 1400)) change = 0;
        Native(book, i % 97 == 0 ? "UPDATE P0 SET MRY=MRY||'·'" : changes[change]);
    }
    Native(book, "COMMIT");
    const qint64 rowsBefore = QueryScalarLong(&book.db, "Select Count(*) From P0CHANGE");
    const QMap<QString, qint64> newest = NewestOfEachKey(book);
    ASSERT_EQ(newest.size(), 8);
    ASSERT_GT(rowsBefore, 3000);

    CMonthMarks::Pace step;
    step.steps = 1;
    step.firstRows = 500;
    step.pauseMs = 0;
    int folds = 0;
    qint64 rows = rowsBefore;
    while (rows > 8 && folds < 100) {
        const bool whole = CMonthMarks::Fold(&book.db, step);
        ++folds;
        ASSERT_EQ(NewestOfEachKey(book), newest) << "after fold " << folds;
        const qint64 now = QueryScalarLong(&book.db, "Select Count(*) From P0CHANGE");
        EXPECT_LT(now, rows) << "after fold " << folds;
        if (whole) {
            EXPECT_EQ(now, 8);
        }
        rows = now;
    }
    EXPECT_EQ(rows, 8);
    EXPECT_GT(folds, 5);

    // Two programs' folds at once, each finding rows the other deleted.
    Native(book, "BEGIN");
    for (int i = 0; i < 3000; ++i) Native(book, changes[i % 5]);
    Native(book, "COMMIT");
    const QMap<QString, qint64> newer = NewestOfEachKey(book);
    CMonthMarks::Pace small;
    small.firstRows = 200;
    small.stepMs = 1000;
    small.pauseMs = 1;
    const auto fold = [&book, small] {
        fw::Database db;
        db.open(book.path);
        CMonthMarks::Fold(&db, small);
    };
    std::thread one(fold), two(fold);
    one.join();
    two.join();
    EXPECT_EQ(NewestOfEachKey(book), newer);
    EXPECT_EQ(QueryScalarLong(&book.db, "Select Count(*) From P0CHANGE"), 8);
}

// A fold that finds no room on the disk for its journal is left for later:
// the log-in (what it runs for the ledger) and a save go on, the waiting
// lines and the log stay whole, and the next log-in with room folds them.
TEST(MonthMarks, ALogInOrASaveOnANearlyFullDiskLeavesTheFoldsForLater) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("04", "0001", VoucherBook::Balanced(5)));
    // Another program's updates: amounts that wait for the totals, summaries
    // that leave marks alone.
    Native(book, "BEGIN");
    for (int i = 0; i < 4000; ++i) Native(book, "UPDATE P0 SET MY=MY+1,MRY=MRY||''");
    Native(book, "COMMIT");
    const auto count = [&book](const char* table) {
        return QueryScalarLong(&book.db, QStringLiteral("Select Count(*) From ") + table);
    };
    const qint64 marks = count("P0CHANGE");
    const qint64 waiting = count("P0PEND");
    ASSERT_GT(marks, 10000);
    ASSERT_GT(waiting, 10000);
    const QMap<QString, qint64> newest = NewestOfEachKey(book);
    {
        // Room for a journal of a save's few pages, not of the folds' many.
        kqtest::JournalLimit full(book.path, 200 * 1024);
        fw::Database db;
        db.open(book.path);
        EXPECT_NO_THROW(CreateLedgerTables(&db));
        EXPECT_EQ(count("P0CHANGE"), marks);
        EXPECT_EQ(count("P0PEND"), waiting);
        // Many marks came since this connection's first save: the second
        // one folds, and cannot.
        CVoucherHead head = book.Head("05", "0001");
        ASSERT_EQ(CVoucherHead::Save(head, VoucherBook::Balanced(), {}, {}, &db),
                  CVoucherHead::Saved);
        Native(book, "BEGIN");
        for (int i = 0; i < 6000; ++i) Native(book, "UPDATE P0 SET MRY=MRY||'' WHERE TT='03'");
        Native(book, "COMMIT");
        head = book.Head("05", "0002");
        EXPECT_EQ(CVoucherHead::Save(head, VoucherBook::Balanced(), {}, {}, &db),
                  CVoucherHead::Saved);
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_GT(count("P0CHANGE"), marks);
    }
    EXPECT_EQ(book.Count("Select Count(*) From CERDIR Where TT='05'"), 2);
    const QMap<QString, qint64> before = NewestOfEachKey(book);
    for (auto key = newest.begin(); key != newest.end(); ++key)
        EXPECT_GE(before.value(key.key()), key.value()) << key.key().toStdString();
    fw::Database db;
    db.open(book.path);
    CreateLedgerTables(&db);
    EXPECT_EQ(count("P0CHANGE"), before.size());
    EXPECT_EQ(NewestOfEachKey(book), before);
    EXPECT_EQ(count("P0PEND"), 0);
    EXPECT_EQ(CLineTotals::Stored(&db), CLineTotals::Counted(&db));
}

TEST(MonthMarks, AFileWithoutThemGetsThemWhenItOpens) {
    for (const char* form :
         {"DROP TRIGGER P0CHANGE_UPDATE; DROP TRIGGER P0CHANGE_INSERT", "DROP TABLE P0CHANGE",
          "DROP TRIGGER P0CHANGE_DELETE; CREATE TRIGGER P0CHANGE_DELETE AFTER "
          "DELETE ON P0 BEGIN SELECT 1; END",
          // The marks of the earlier forms: a row per key, numbered apart;
          // keys without the day.
          "DROP TABLE P0CHANGE; CREATE TABLE P0CHANGE(KNO CHAR(25),TT CHAR(2),K INTEGER,"
          "R INTEGER,V INTEGER)",
          "DROP TABLE P0CHANGE; CREATE TABLE P0CHANGE(V INTEGER PRIMARY KEY,KNO CHAR(25) "
          "COLLATE NOCASE,TT CHAR(2) COLLATE NOCASE,K INTEGER,R INTEGER)"}) {
        SCOPED_TRACE(form);
        VoucherBook book;
        // Lines waiting for the totals, whose fold at the opening comes
        // before the marks are made anew, and leaves marks of another form
        // alone.
        ASSERT_TRUE(book.Make("02", "0001"));
        ASSERT_GT(CLineTotals::Pending(&book.db), 0);
        Native(book, form);
        EXPECT_FALSE(CMonthMarks::Present(&book.db));
        CreateLedgerTables(&book.db);
        EXPECT_TRUE(CMonthMarks::Present(&book.db));
        const qint64 last = CMonthMarks::Last(&book.db);
        ASSERT_TRUE(book.Make("03", "0001"));
        EXPECT_EQ(MarkedSince(book, last), (QSet<QString>{"1001 03 1 0", "1002-01 03 1 0"}));
        // Opening it again leaves them as they are.
        EXPECT_FALSE(CMonthMarks::Ensure(&book.db));
    }
}

}  // namespace
