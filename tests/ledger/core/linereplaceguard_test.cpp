// Another program's statement that would replace a voucher line by another
// one (a REPLACE conflict on P0's rowid, which fires no delete trigger) is
// refused by the year file with words that say why, the file unchanged, so
// that the kept totals, the marks and the other tables the triggers keep
// still follow from the lines; that program's ordinary inserts and updates
// run, a line moved to a free rowid included. A file without the guard gets
// it when it opens.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "base/kqdbset.h"
#include "ledger/linereplaceguard.h"
#include "ledger/linetotals.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

// Another program on the year file: a plain SQLite connection of its own.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    // Empty when the statement ran, else the engine's words.
    QString Run(const QString& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString words = rc == SQLITE_OK ? QString() : QString::fromUtf8(error);
        sqlite3_free(error);
        return words;
    }
    // Every row of the lines, with their rowids, and of the tables their
    // triggers write.
    QString State() {
        QString state;
        for (const char* sql :
             {"SELECT rowid,* FROM P0 ORDER BY rowid", "SELECT * FROM P0SUM", "SELECT * FROM P0BAL",
              "SELECT rowid,* FROM P0PEND", "SELECT * FROM P0MARK", "SELECT * FROM P0CHANGE"})
            sqlite3_exec(
                m_db, sql,
                [](void* to, int columns, char** values, char**) {
                    for (int i = 0; i < columns; ++i)
                        *static_cast<QString*>(to) +=
                            QString::fromUtf8(values[i] ? values[i] : "NULL") + u'|';
                    *static_cast<QString*>(to) += u'\n';
                    return 0;
                },
                &state, nullptr);
        return state;
    }

private:
    sqlite3* m_db = nullptr;
};

// The columns of a line, for a statement that writes one from another.
const QString kColumns = QStringLiteral("T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz");

class LineReplaceGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(book.Make("03", "0001"));
        ASSERT_TRUE(book.Make("04", "0001", VoucherBook::Balanced(5)));
        ASSERT_TRUE(CLineReplaceGuard::Present(&book.db));
        first = QueryScalarLong(&book.db, QStringLiteral("Select Min(rowid) From P0"));
    }
    // A statement that writes the first line again under the rowid given
    // (none: the one the engine gives), the column given changed.
    QString Rewrite(const char* verb, const QString& rowid, const QString& column = {},
                    const QString& value = {}) const {
        QStringList values = kColumns.split(u',');
        if (!column.isEmpty()) values[values.indexOf(column)] = value;
        const QString into = rowid.isEmpty() ? kColumns : QStringLiteral("rowid,") + kColumns;
        if (!rowid.isEmpty()) values.prepend(rowid);
        return QStringLiteral("%1 INTO P0(%2) SELECT %3 FROM P0 WHERE rowid=%4")
            .arg(QLatin1String(verb), into, values.join(u','))
            .arg(first);
    }
    QString Rowid(qint64 offset = 0) const { return QString::number(first + offset); }

    VoucherBook book;
    qint64 first = 0;
};

TEST_F(LineReplaceGuardTest, AStatementThatReplacesALineIsRefusedAndChangesNothing) {
    const struct {
        const char* what;
        QString sql;
        const char* words;
    } cases[] = {
        {"a changed summary", Rewrite("INSERT OR REPLACE", Rowid(), "MRY", "'改过的摘要'"),
         "REPLACE"},
        {"a line moved to another account", Rewrite("REPLACE", Rowid(), "KNO", "'5101'"),
         "REPLACE"},
        {"an insert that would be skipped", Rewrite("INSERT OR IGNORE", Rowid()), "REPLACE"},
        {"a rowid updated onto a line",
         QStringLiteral("UPDATE OR REPLACE P0 SET rowid=%1 WHERE rowid=%2").arg(Rowid(1), Rowid()),
         "REPLACE"},
        {"the rowid under another name",
         QStringLiteral("UPDATE OR REPLACE P0 SET oid=%1 WHERE _ROWID_=%2").arg(Rowid(1), Rowid()),
         "REPLACE"},
        {"the rowid the engine gives", Rewrite("INSERT", "-1"), "rowid -1"},
        {"a line moved to that rowid",
         QStringLiteral("UPDATE P0 SET _ROWID_=-1 WHERE rowid=%1").arg(Rowid()), "rowid -1"},
    };
    OtherProgram other(book.path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = other.State();
        const QString words = other.Run(c.sql);
        EXPECT_TRUE(words.contains(QLatin1String(c.words))) << words.toStdString();
        EXPECT_EQ(other.State(), before);
    }
    EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
}

TEST_F(LineReplaceGuardTest, OrdinaryStatementsOfAnotherProgramRun) {
    const qint64 lines = QueryScalarLong(&book.db, QStringLiteral("Select Count(*) From P0"));
    OtherProgram other(book.path);
    for (const QString& sql : {
             Rewrite("INSERT OR REPLACE", Rowid(100), "MRY", "'新的一行'"),
             Rewrite("INSERT", {}),
             Rewrite("INSERT", "NULL"),
             QStringLiteral("UPDATE P0 SET rowid=%1 WHERE rowid=%2").arg(Rowid(200), Rowid()),
             QStringLiteral("UPDATE OR REPLACE P0 SET MY=MY+1 WHERE TT='04'"),
         }) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(other.Run(sql), QString());
        EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
    }
    EXPECT_EQ(QueryScalarLong(&book.db, QStringLiteral("Select Count(*) From P0")), lines + 3);
}

TEST(LineReplaceGuard, AFileWithoutItGetsItWhenItOpens) {
    for (const char* form : {"DROP TRIGGER P0_REPLACE_INSERT",
                             "DROP TRIGGER P0_ROWID_UPDATE; CREATE TRIGGER P0_ROWID_UPDATE "
                             "AFTER UPDATE ON P0 BEGIN SELECT 1; END"}) {
        SCOPED_TRACE(form);
        VoucherBook book;
        ASSERT_EQ(sqlite3_exec(book.db.handle(), form, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(CLineReplaceGuard::Present(&book.db));
        CreateLedgerTables(&book.db);
        EXPECT_TRUE(CLineReplaceGuard::Present(&book.db));
        EXPECT_FALSE(CLineReplaceGuard::Ensure(&book.db));
    }
}

}  // namespace
