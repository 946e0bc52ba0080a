// Another program's statement that would replace a voucher line by another
// one (a REPLACE conflict on P0's rowid, which fires no delete trigger) is
// refused by the year file with words that say why, the file unchanged, so
// that the kept totals, the marks and the other tables the triggers keep
// still follow from the lines; that program's ordinary inserts and updates
// run, a line moved to a free rowid included. A file without the guard gets
// it when it opens. A unique index that program puts on the lines is guarded
// alike from the next opening on, which counts again what a replace on it
// may have left behind.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "base/kqdbset.h"
#include "ledger/accountmarks.h"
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

// A statement of another program that writes the first line of 03 0001
// again, the column given changed.
QString LineAgain(const char* verb, const QString& column, const QString& value) {
    QStringList values = kColumns.split(u',');
    values[values.indexOf(column)] = value;
    return QStringLiteral("%1 INTO P0(%2) SELECT %3 FROM P0 WHERE TT='03' AND CER='0001' AND RN=1")
        .arg(QLatin1String(verb), kColumns, values.join(u','));
}

// A line another program adds of the month, voucher number and line number
// given as SQL values.
QString NewLine(const char* verb, const char* month, const char* number, const char* line) {
    return QStringLiteral(
               "%1 INTO P0(%2) VALUES('20260510',%3,%4,'外来','5101',1,10,0,'0',%5,"
               "'102','0','0')")
        .arg(QLatin1String(verb), kColumns, QLatin1String(number), QLatin1String(line),
             QLatin1String(month));
}

TEST(LineReplaceGuard, AUniqueIndexOfAnotherProgramIsGuardedFromTheNextOpening) {
    const struct {
        const char* form;
        const char* index;
        bool lettersFolded;  // a number in other letter case is the same key
        bool openingsApart;  // opening rows (no voucher number) are not in it
    } forms[] = {
        // The number's column folds letter case.
        {"the natural key", "CREATE UNIQUE INDEX ux ON P0(TT,CER,RN)", true, false},
        {"a name to quote, an order, a collation of its own",
         "CREATE UNIQUE INDEX \"凭证 \"\"键\"\"\" ON P0(TT DESC,CER COLLATE BINARY,RN)", false,
         false},
        {"the lines with a voucher number",
         "CREATE UNIQUE INDEX ux ON P0(TT,CER,RN) /* 开头的行除外, */ WHERE trim(CER)<>'' -- 注",
         true, true},
        {"expressions", "CREATE UNIQUE INDEX ux ON P0(TT,upper(CER),[RN]+0 ASC)", true, false},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        VoucherBook book;
        ASSERT_TRUE(book.Make("03", "0001"));
        ASSERT_TRUE(book.Make("04", "0001", VoucherBook::Balanced(5)));
        OtherProgram other(book.path);
        ASSERT_EQ(other.Run(QString::fromUtf8(f.index)), QString());
        EXPECT_FALSE(CLineReplaceGuard::Present(&book.db));
        EXPECT_TRUE(CLineReplaceGuard::NewUniqueIndex(&book.db));
        CreateLedgerTables(&book.db);
        EXPECT_TRUE(CLineReplaceGuard::Present(&book.db));
        EXPECT_FALSE(CLineReplaceGuard::NewUniqueIndex(&book.db));

        // A line written again by its key, and another line given its key.
        for (const QString& sql : {
                 LineAgain("INSERT OR REPLACE", "MRY", "'改过的摘要'"),
                 LineAgain("REPLACE", "MY", "MY+900"),
                 LineAgain("INSERT OR IGNORE", "MRY", "'改过的摘要'"),
                 QStringLiteral("UPDATE OR REPLACE P0 SET TT='03',CER='0001',RN=1 "
                                "WHERE TT='04' AND RN=2"),
             }) {
            SCOPED_TRACE(sql.toStdString());
            const QString before = other.State();
            const QString words = other.Run(sql);
            EXPECT_TRUE(words.contains(QStringLiteral("的唯一索引")) && words.contains("REPLACE"))
                << words.toStdString();
            EXPECT_EQ(other.State(), before);
        }
        // Statements that give no line the key of another.
        for (const QString& sql : {
                 NewLine("INSERT", "'04'", "'0001'", "3"),
                 QStringLiteral("UPDATE P0 SET MRY='新摘要' WHERE TT='03'"),
                 QStringLiteral("UPDATE P0 SET RN=RN+10 WHERE TT='04'"),
                 QStringLiteral("UPDATE P0 SET CER=CER,RN=RN WHERE TT='03'"),
                 NewLine("INSERT", "'05'", "'0009'", "NULL"),
                 NewLine("INSERT", "'05'", "'0009'", "NULL"),
                 NewLine("INSERT", "'05'", "'ab01'", "1"),
             }) {
            SCOPED_TRACE(sql.toStdString());
            EXPECT_EQ(other.Run(sql), QString());
        }
        EXPECT_EQ(other.Run(NewLine("INSERT OR REPLACE", "'05'", "'AB01'", "1")).isEmpty(),
                  !f.lettersFolded);
        EXPECT_EQ(other.Run(NewLine("INSERT", "'01'", "'    '", "0")), QString());
        EXPECT_EQ(other.Run(NewLine("INSERT", "'01'", "'    '", "0")).isEmpty(), f.openingsApart);
        EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
    }
}

// A replace on a unique index made since the last opening, before the guard
// knew it, removed a line past its triggers: the next opening counts the
// totals again from the lines and marks every account anew. An index
// dropped takes its guard with it at the next opening.
TEST(LineReplaceGuard, TheOpeningAfterANewUniqueIndexCountsTheTotalsAgain) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("04", "0001", VoucherBook::Balanced(5)));
    book.LogIn("103");
    QString message;
    ASSERT_EQ(CVoucherHead::Review(message, "04", "0001", &book.db), 1) << message.toStdString();
    const QHash<QString, qint64> marks = CAccountMarks::Read(&book.db);
    ASSERT_TRUE(marks.contains("1002-01"));

    OtherProgram other(book.path);
    ASSERT_EQ(other.Run("CREATE UNIQUE INDEX ux ON P0(TT,CER,RN)"), QString());
    ASSERT_EQ(other.Run(LineAgain("INSERT OR REPLACE", "MY", "MY+900")), QString());
    EXPECT_NE(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));

    CreateLedgerTables(&book.db);
    EXPECT_TRUE(CLineTotals::Present(&book.db));
    EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
    EXPECT_TRUE(CAccountMarks::Present(&book.db));
    // The replace of a line not reviewed moved no mark.
    for (const char* account : {"1001", "1002-01"})
        EXPECT_NE(CAccountMarks::Read(&book.db).value(account), marks.value(account)) << account;
    EXPECT_NE(other.Run(LineAgain("INSERT OR REPLACE", "MY", "MY+900")), QString());

    ASSERT_EQ(other.Run("DROP INDEX ux"), QString());
    EXPECT_FALSE(CLineReplaceGuard::Present(&book.db));
    EXPECT_FALSE(CLineReplaceGuard::NewUniqueIndex(&book.db));
    CreateLedgerTables(&book.db);
    EXPECT_TRUE(CLineReplaceGuard::Present(&book.db));
    EXPECT_EQ(QueryScalarLong(&book.db,
                              "Select Count(*) From sqlite_master Where name Like "
                              "'P0_UNIQUE%'"),
              0);
    EXPECT_EQ(other.Run(LineAgain("INSERT", "MRY", "'又一行'")), QString());
    EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db));
}

}  // namespace
