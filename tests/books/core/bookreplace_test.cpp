// A book read in parts, begun before another program's statement that would
// replace one of the lines (REPLACE, which fires no delete trigger): the
// year file refuses the statement with words that say why, so that the book
// ends as the lines stand and the kept totals still equal the lines. The
// statements run on a plain SQLite connection of their own: a summary
// written again, a line written again under another account, a line's rowid
// moved onto a line of the book; and, on a file where another program made
// a unique index on the lines, a line written again by its key and a line
// given the key of another.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <memory>

#include "bookfixture.h"
#include "books/ledgerdetailreader.h"
#include "books/ledgerrow.h"
#include "ledger/linetotals.h"

namespace {

// What a book shows of its rows: day, voucher, summary and balance.
QStringList Shown(const CLedgerRowArray& rows) {
    QStringList texts;
    for (const CLedgerRow& r : rows)
        texts << QStringLiteral("%1%2 %3 %4 %5")
                     .arg(r.m_strMonth, r.m_strDay, r.m_strVoucher, r.m_strSummary)
                     .arg(r.m_dBalance, 0, 'f', 2);
    return texts;
}

class BookBesideReplaceTest : public kqtest::BookFixture {
protected:
    // Runs each statement on a plain SQLite connection of its own while the
    // book of 1001 is read in parts: the statement is refused with words
    // that hold `words`, the book ends as the lines stand, and the kept
    // totals equal the lines.
    void RefusedBesideABook(const QStringList& statements, const QString& words) {
        sqlite3* opened = nullptr;
        sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &opened, SQLITE_OPEN_READWRITE,
                        nullptr);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(opened, sqlite3_close);
        sqlite3* other = closing.get();
        for (const QString& sql : statements) {
            SCOPED_TRACE(sql.toStdString());
            CLedgerRowArray whole;
            CLedgerRow("P0").QueryDetail(0, 0, "1001", "01", "12", whole, &db);
            CLedgerDetailReader reader("P0", 0, 0, "1001", "01", "12", &db);
            reader.SetPartBudgetMs(0);
            CLedgerRowArray rows;
            reader.Start(rows);
            ASSERT_TRUE(reader.ReadPart(rows));
            ASSERT_FALSE(reader.AtEnd());

            char* error = nullptr;
            EXPECT_EQ(sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, &error),
                      SQLITE_CONSTRAINT);
            EXPECT_TRUE(QString::fromUtf8(error ? error : "").contains(words)) << error;
            sqlite3_free(error);

            reader.ReadRest(rows);
            EXPECT_EQ(Shown(rows), Shown(whole));
            EXPECT_EQ(CLineTotals::Stored(&db), CLineTotals::Counted(&db));
        }
    }
};

TEST_F(BookBesideReplaceTest, AStatementThatWouldReplaceALineIsRefusedAndTheBookIsOneState) {
    const QString line = QStringLiteral("FROM P0 WHERE CER='记02' AND KNO='1001'");
    const QString write =
        QStringLiteral(
            "INSERT OR REPLACE INTO P0(rowid,T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "SELECT rowid,T,CER,RN,%1,%2,F,MY,NU,MK,TT,OPNO,LY,bz ") +
        line;
    RefusedBesideABook({write.arg(QStringLiteral("'存现（改）'"), QStringLiteral("KNO")),
                        write.arg(QStringLiteral("MRY"), QStringLiteral("'1101'")),
                        QStringLiteral("UPDATE OR REPLACE P0 SET rowid=(SELECT rowid ") + line +
                            QStringLiteral(") WHERE CER='记08' AND KNO='4001'")},
                       QStringLiteral("REPLACE"));
}

// Another program's unique index on the lines' natural key (the opening rows,
// which share theirs, left out), guarded from the next log-in on: a line
// written again by its key, and another line given the key of a line of
// the book.
TEST_F(BookBesideReplaceTest, AStatementThatWouldReplaceALineByAUniqueKeyIsRefused) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "CREATE UNIQUE INDEX ux ON P0(TT,CER,RN) WHERE trim(CER)<>''",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    CreateLedgerTables(&db);
    RefusedBesideABook(
        {QStringLiteral("INSERT OR REPLACE INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                        "SELECT T,CER,RN,'存现（改）',KNO,F,MY,NU,MK,TT,OPNO,LY,bz FROM P0 "
                        "WHERE CER='记02' AND KNO='1001'"),
         QStringLiteral("UPDATE OR REPLACE P0 SET TT='01',CER='记02',RN=2 "
                        "WHERE CER='记08' AND KNO='4001'")},
        QStringLiteral("P0 的唯一索引 ux"));
}

}  // namespace
