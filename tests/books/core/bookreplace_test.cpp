// A book read in parts, begun before another program's statement that would
// replace one of the lines (REPLACE, which fires no delete trigger): the
// year file refuses the statement with words that say why, so that the book
// ends as the lines stand and the kept totals still equal the lines. The
// statements run on a plain SQLite connection of their own: a summary
// written again, a line written again under another account, a line's rowid
// moved onto a line of the book.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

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

class BookBesideReplaceTest : public kqtest::BookFixture {};

TEST_F(BookBesideReplaceTest, AStatementThatWouldReplaceALineIsRefusedAndTheBookIsOneState) {
    const QString line = QStringLiteral("FROM P0 WHERE CER='记02' AND KNO='1001'");
    const QString write =
        QStringLiteral(
            "INSERT OR REPLACE INTO P0(rowid,T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "SELECT rowid,T,CER,RN,%1,%2,F,MY,NU,MK,TT,OPNO,LY,bz ") +
        line;
    const QString statements[] = {
        write.arg(QStringLiteral("'存现（改）'"), QStringLiteral("KNO")),
        write.arg(QStringLiteral("MRY"), QStringLiteral("'1101'")),
        QStringLiteral("UPDATE OR REPLACE P0 SET rowid=(SELECT rowid ") + line +
            QStringLiteral(") WHERE CER='记08' AND KNO='4001'"),
    };
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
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
        EXPECT_TRUE(QString::fromUtf8(error ? error : "").contains("REPLACE")) << error;
        sqlite3_free(error);

        reader.ReadRest(rows);
        EXPECT_EQ(Shown(rows), Shown(whole));
        EXPECT_EQ(CLineTotals::Stored(&db), CLineTotals::Counted(&db));
    }
    sqlite3_close(other);
}

}  // namespace
