// Jet statements translated and run on SQLite: the schema the system creates,
// its queries and writes, and the texts the translator must refuse.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <QVariant>
#include <algorithm>

#include "platform/db/codepattern.h"
#include "platform/db/dberror.h"
#include "platform/db/jet/jetfunctions.h"
#include "platform/db/jet/jettranslator.h"
#include "platform/db/jet/jettypes.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using fw::FieldType;
using fw::jet::StatementKind;
using fw::jet::ValueKind;

namespace {

// Column kinds read from the connection, as the data layer gives them.
class ConnectionSchema : public fw::jet::Schema {
public:
    explicit ConnectionSchema(sqlite3* db) : m_db(db) {}

    // Names match without regard to case, since the statements spell one column in several ways. A
    // table or column that does not exist ends as Unknown, because info then has no matching
    // entry.
    ValueKind columnKind(const QString& table, const QString& column) const override {
        for (const auto& [name, type] : info(table)) {
            if (name.compare(column, Qt::CaseInsensitive) != 0) continue;
            switch (fw::jet::fieldTypeOfDeclared(type)) {
                case FieldType::Text:
                case FieldType::Memo:
                    return ValueKind::Text;
                // Binary columns are reported as neither text nor number, so no choice between
                // joining and adding is derived from them.
                case FieldType::LongBinary:
                case FieldType::Binary:
                    return ValueKind::Unknown;
                // Everything left over counts as a number, including dates and Boolean columns.
                default:
                    return ValueKind::Number;
            }
        }
        return ValueKind::Unknown;
    }
    QStringList columns(const QString& table) const override {
        QStringList out;
        for (const auto& c : info(table)) out << c.first;
        return out;
    }

private:
    // The schema is read from SQLite at each call and not cached, so a table or column that a test
    // has just created or dropped is seen by the next translation. Fields 1 and 2 of a table_info
    // row are the column's name and its declared type. An unknown table gives no rows and so an
    // empty list.
    QVector<QPair<QString, QString>> info(const QString& table) const {
        QVector<QPair<QString, QString>> out;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = "PRAGMA table_info(\"" + table.toUtf8() + "\")";
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        // The handle stays null if the statement could not be prepared; the loop is then skipped,
        // and finalizing a null handle does nothing.
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out.append(
                {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                 QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))});
        sqlite3_finalize(st);
        return out;
    }
    // Borrowed from the fixture, which opens and closes the connection.
    sqlite3* m_db;
};

// An empty error means success. When a statement fails part way, rows still holds what was read
// before the failure, so check error first.
struct Result {
    QStringList columns;
    QList<QStringList> rows;  // values as text, "NULL" for Null
    QString error;            // SQLite's message when the statement failed
};

// Jet text goes through run, which translates it, and then through sql, which executes it and
// collects a Result. The helpers exec and column are built on run and differ in how they report a
// failure: exec fails the test, column returns the error as text. Calling sql directly skips the
// translator, which lets a test inspect the tables or bind parameters independently of it.
class JetTranslator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        fw::jet::registerFunctions(m_db);
        // The schema keeps the raw handle, so it can be made only once the connection is open.
        m_schema = std::make_unique<ConnectionSchema>(m_db);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // Translates with the connection's schema (or none) and runs the statement.
    Result run(const QString& jet, bool skipRefusedRows = false, bool withSchema = true) {
        // The options start from their defaults, and only the handling of refused rows is set
        // here; key ranges are left as the translator has them.
        fw::jet::Options options;
        options.skipRefusedRows = skipRefusedRows;
        // A text the translator refuses leaves as a DbError exception from here and does not reach
        // Result.error, which holds only what SQLite reports.
        const auto t = fw::jet::translate(jet, withSchema ? m_schema.get() : nullptr, options);
        return sql(t.sql);
    }

    // ASSERT_TRUE leaves only this helper. The calling test is marked as failed but goes on with
    // its next line, so later mismatches can be the result of a failed exec.
    void exec(const QString& jet) {
        const Result r = run(jet);
        ASSERT_TRUE(r.error.isEmpty()) << jet.toStdString() << ": " << r.error.toStdString();
    }

    // The first column of every row, joined by "|".
    QString column(const QString& jet, bool withSchema = true) {
        const Result r = run(jet, false, withSchema);
        if (!r.error.isEmpty()) return QStringLiteral("ERROR: ") + r.error;
        QStringList out;
        // Using value(0) gives an empty text if a row has no columns, where an index would be out
        // of range.
        for (const QStringList& row : r.rows) out << row.value(0);
        return out.join(QLatin1Char('|'));
    }

    QString scalar(const QString& jet) { return column(jet); }

    // Plain SQLite: what a translated statement does, or what it did to the
    // tables. Parameters are bound in order: a QString as text, an int as an
    // integer, a null QVariant as Null.
    Result sql(const QString& text, const QVariantList& params = {}) {
        Result r;
        sqlite3_stmt* st = nullptr;
        // Only the first statement of the text is compiled; SQLite ignores what follows a
        // semicolon here.
        if (sqlite3_prepare_v2(m_db, text.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            r.error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return r;
        }
        // SQLite numbers its parameters from 1, hence i + 1. The UTF-8 text of a parameter is a
        // temporary that ends with the bind call, so SQLITE_TRANSIENT makes SQLite take its own
        // copy.
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            // Null has to be tested first: an empty QVariant is not an int, so it would otherwise
            // be bound as an empty text and Null conditions would test the wrong thing.
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Int)
                sqlite3_bind_int(st, i + 1, v.toInt());
            else
                sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
        }
        // The names are taken from the prepared statement before the first step, so a query that
        // finds no rows still reports its columns.
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            r.columns << QString::fromUtf8(sqlite3_column_name(st, i));
        int rc;
        // The last code is kept after the loop because it tells a finished statement from a failed
        // one; some failures, such as a bad Like pattern, come only while rows are being computed.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* v = sqlite3_column_text(st, i);
                row << (v ? QString::fromUtf8(reinterpret_cast<const char*>(v))
                          : QStringLiteral("NULL"));
            }
            r.rows << row;
        }
        if (rc != SQLITE_DONE) r.error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        return r;
    }

    // Returns SQLite's query plan for a translated statement, one step per line. With keyRanges
    // false the translator leaves out the ranges it adds for cut codes, which gives the plan to
    // compare against. Parameters may stay unbound because the statement is only explained and not
    // run.
    QString plan(const QString& jet, bool keyRanges = true) {
        fw::jet::Options options;
        options.keyRanges = keyRanges;
        QStringList out;
        // Field 3 of a plan row is its readable text; the fields before it are numbers that link
        // the steps.
        for (const QStringList& row :
             sql("EXPLAIN QUERY PLAN " + fw::jet::translate(jet, m_schema.get(), options).sql).rows)
            out << row.value(3);
        return out.join(QLatin1Char('\n'));
    }
    // Creates the ledger tables in the system's own spelling, with mixed case and tabs inside the
    // statements. Index names repeat table names on purpose (SUBT on SUBT, P0 on P0), and the plan
    // tests rely on the indexes on SUBT(KNO) and P0(KNO,T).
    void createLedger() {
        for (const char* sql : {
                 "CREATE TABLE SysCsTab(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))",
                 "CREATE Index SYSCSTAB On SysCsTab(CS)",
                 "CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(30),CLAS LONG,\t\tOP CHAR(1),FZ CHAR(1),"
                 "FZN CHAR(10),DL CHAR(1),DLF LONG,DLW LONG,\t\tK0 CHAR(1),K1 CHAR(1),DW CHAR(1))",
                 "CREATE INDEX SUBT ON SUBT(KNO)",
                 "CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),F "
                 "LONG,"
                 "MY DOUBLE,NU DOUBLE,MK CHAR(1),\t\tTT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz "
                 "Char(1))",
                 "CREATE INDEX P0 ON P0(TT,CER)",
                 "CREATE INDEX P01 ON P0(KNO,T)",
                 "CREATE TABLE WBT(WNO CHAR(4),NA CHAR(10),HO CHAR(25))",
             })
            exec(QString::fromUtf8(sql));
    }

    // Opened in SetUp and closed in TearDown. The schema below shares this handle and does not
    // close it.
    sqlite3* m_db = nullptr;
    std::unique_ptr<ConnectionSchema> m_schema;
};

// SQLite keeps tables and indexes in one name space, so an index P0 beside a table P0 would be
// rejected under its own name. The stored name is therefore built from the table and the index, as
// in ix_P0_P01.
TEST_F(JetTranslator, IndexesLiveApartFromTablesOfTheSameName) {
    createLedger();
    EXPECT_EQ(column("Select name From sqlite_master Where type='index' Order By name"),
              "ix_P0_P0|ix_P0_P01|ix_SUBT_SUBT|ix_SysCsTab_SYSCSTAB");
    // The table named after On is needed to rebuild the stored name: P0 on P0 becomes ix_P0_P0,
    // and the table P0 itself stays.
    exec("DROP INDEX P0 ON P0");
    // Both names are spelled in another case than at creation and must still reach
    // ix_SysCsTab_SYSCSTAB.
    exec("Drop Index syscstab On SYSCSTAB");
    EXPECT_EQ(column("Select name From sqlite_master Where type='index' Order By name"),
              "ix_P0_P01|ix_SUBT_SUBT");
    // Dropping a table in SQLite also drops its indexes, so nothing named SUBT may be left.
    exec("Drop Table SUBT");
    EXPECT_EQ(column("Select Count(*) From sqlite_master Where name='SUBT'"), "0");
}

// The types make a round trip: the translator writes a declaration into the SQLite schema, and
// fieldTypeOfDeclared has to read the same Jet type and length back from it. Changing one side
// without the other breaks this test.
TEST_F(JetTranslator, ColumnTypesKeepTheirJetTypeAndAffinity) {
    exec(
        "create table T1(a Long, b integer, c SHORT, d Byte, e Counter, f Double, g Single, "
        "h Char(8), i Text(12), j Text, k VarChar(3), l Memo, m DateTime, n Currency, o Bit, "
        "p LongBinary, q OleObject, r Number, s Float, t Real, u YesNo, v Smallint, w Int)");
    struct Expect {
        const char* column;
        FieldType type;
        int size;
    };
    // The names do not map one to one: SHORT and Smallint are FieldType::Integer, while integer
    // and Int are FieldType::Long. Text without a length gets 255, and types without a length
    // report size 0.
    const Expect expected[] = {
        {"a", FieldType::Long, 0},       {"b", FieldType::Long, 0},
        {"c", FieldType::Integer, 0},    {"d", FieldType::Byte, 0},
        {"e", FieldType::Long, 0},       {"f", FieldType::Double, 0},
        {"g", FieldType::Single, 0},     {"h", FieldType::Text, 8},
        {"i", FieldType::Text, 12},      {"j", FieldType::Text, 255},
        {"k", FieldType::Text, 3},       {"l", FieldType::Memo, 0},
        {"m", FieldType::Date, 0},       {"n", FieldType::Currency, 0},
        {"o", FieldType::Boolean, 0},    {"p", FieldType::LongBinary, 0},
        {"q", FieldType::LongBinary, 0}, {"r", FieldType::Double, 0},
        {"s", FieldType::Double, 0},     {"t", FieldType::Single, 0},
        {"u", FieldType::Boolean, 0},    {"v", FieldType::Integer, 0},
        {"w", FieldType::Long, 0},
    };
    const Result info = sql("Select name, type From pragma_table_info('T1')");
    // The count has to stop the test when it differs, because the loop below uses the row number
    // as an index into expected.
    ASSERT_EQ(info.rows.size(), int(std::size(expected)));
    for (int i = 0; i < info.rows.size(); ++i) {
        // Starting from -1 shows whether the call sets the size at all; a type without a length
        // must write 0 and not leave the variable alone.
        int size = -1;
        EXPECT_EQ(info.rows[i][0], QString::fromLatin1(expected[i].column));
        EXPECT_EQ(fw::jet::fieldTypeOfDeclared(info.rows[i][1], &size), expected[i].type)
            << expected[i].column << " " << info.rows[i][1].toStdString();
        EXPECT_EQ(size, expected[i].size) << expected[i].column;
    }

    // Types written by other tools fall back on SQLite's affinity rules.
    int size = -1;
    // SQLite looks for parts of the type name, so varchar is text because it contains CHAR, and
    // BIGINT is an integer because it contains INT. A column without a type has no conversion of
    // its own and is treated as binary.
    EXPECT_EQ(fw::jet::fieldTypeOfDeclared("varchar(40)", &size), FieldType::Text);
    EXPECT_EQ(size, 40);
    EXPECT_EQ(fw::jet::fieldTypeOfDeclared("BIGINT"), FieldType::Long);
    EXPECT_EQ(fw::jet::fieldTypeOfDeclared("CLOB"), FieldType::Memo);
    EXPECT_EQ(fw::jet::fieldTypeOfDeclared(""), FieldType::LongBinary);
    EXPECT_EQ(fw::jet::fieldTypeOfDeclared("NUMERIC(10,2)"), FieldType::Double);
    EXPECT_EQ(fw::jet::fieldTypeOfDeclared("REAL"), FieldType::Double);

    // A code with leading zeros stays text in CHAR and MEMO columns, a LONG holds numbers.
    exec("Insert Into T1(a,h,l) Values('0012','0012','0012')");
    EXPECT_EQ(sql("Select typeof(h),h,typeof(l),l,typeof(a),a From T1").rows.value(0),
              QStringList({"text", "0012", "text", "0012", "integer", "12"}));
}

// Trim, LTrim and RTrim of a text column cut blanks (" ") only, as of any
// other text: tabs and line breaks stay, a Null stays Null.
TEST_F(JetTranslator, TrimsOfATextColumnCutBlanksOnly) {
    exec("Create Table W(N Long, S Char(20))");
    // The quotes are part of the values so that Null can go in as the keyword. The position in the
    // array becomes N, which fixes the order of the expected texts.
    const char* values[] = {"'  a b  '", "'\ta\t'", "'   '", "Null"};
    for (int n = 0; n < 4; ++n)
        exec(QStringLiteral("Insert Into W(N,S) Values(%1,%2)").arg(n).arg(values[n]));
    // The brackets make blanks at the ends visible. The operator & takes Null as an empty text, so
    // the last row prints [] just like the row of blanks; the count below is what tells Null
    // apart.
    EXPECT_EQ(column("Select '[' & Trim(S) & ']' From W Order By N"), "[a b]|[\ta\t]|[]|[]");
    EXPECT_EQ(column("Select '[' & LTrim(S) & ']' From W Order By N"), "[a b  ]|[\ta\t]|[]|[]");
    EXPECT_EQ(column("Select '[' & RTrim(S) & ']' From W Order By N"), "[  a b]|[\ta\t]|[]|[]");
    // Two rows match: the three blanks, which trim to an empty text, and the Null. The row with
    // tabs does not, since a tab is not cut.
    EXPECT_EQ(column("Select Count(*) From W Where Trim(S)='' Or Trim(S) Is Null"), "2");
    EXPECT_EQ(column("Select Count(*) From W Where RTrim(S)='  a b'"), "1");
}

// Text must compare without case everywhere a comparison is hidden, not only in =: also in In,
// Like, Distinct, Group By, Order By and Max, and on a trimmed column as well as on a bare one.
TEST_F(JetTranslator, TextComparesSortsAndGroupsWithoutRegardToCase) {
    createLedger();
    exec("Create Table KQVAR(nSoft Long,nNo Long,SVAR Char(20),SEXP Char(200))");
    for (const char* v : {"#y", "#Z", "#Y", "#a"})
        exec(QStringLiteral("Insert Into KQVAR(nSoft,nNo,SVAR) Values(0,1,'%1')").arg(v));
    EXPECT_EQ(column("SELECT RTRIM(SVAR) FROM KQVAR Where nSoft=0 And nNo=1 Order By SVAR"),
              "#a|#y|#Y|#Z");
    EXPECT_EQ(column("Select Count(*) From KQVAR Where SVAR='#A'"), "1");
    EXPECT_EQ(column("Select Count(*) From KQVAR Where Trim(SVAR)='#A'"), "1");
    EXPECT_EQ(column("Select Count(*) From KQVAR Where RTrim(SVAR) In ('#A','#z')"), "2");
    EXPECT_EQ(column("Select Count(*) From KQVAR Where SVAR Like '[#]Y*'"), "2");
    EXPECT_EQ(column("Select Count(*) From KQVAR Where SVAR Like '#Y'"), "0");  // # is a digit
    // Four values were stored, but #y and #Y count as one.
    EXPECT_EQ(run("SELECT distinct RTrim(SVAR) From KQVAR Order By RTrim(SVAR)").rows.size(), 3);
    EXPECT_EQ(column("Select Count(*) From KQVAR Group By Trim(SVAR) Order By Trim(SVAR)"),
              "1|2|1");
    // In a binary comparison lower-case y comes after upper-case Z and the answer would be #y.
    EXPECT_EQ(column("Select Max(Trim(SVAR)) From KQVAR"), "#Z");
    // StrComp with 0 is the exception that compares exactly, so #Y is found and #y is not.
    EXPECT_EQ(column("Select Count(*) From KQVAR Where StrComp(SVAR,'#Y',0)=0"), "1");

    // Numbers keep the binary comparison, so an index on a LONG column is used.
    const QString sql =
        fw::jet::translate("Select Count(*) From SysCsTab Where Cs=9005 And Val(CsVal)>=3",
                           m_schema.get())
            .sql;
    // Both conditions compare numbers, since Val gives a number. A text collation put on them
    // would differ from that of the index on CS and could keep SQLite from using it.
    EXPECT_FALSE(sql.contains("COLLATE")) << sql.toStdString();
    EXPECT_TRUE(plan("Select Count(*) From SysCsTab Where Cs=9005")
                    .contains("INDEX ix_SysCsTab_SYSCSTAB (CS=?)"));
    // A code and its sub-codes are found through the code's index.
    EXPECT_TRUE(plan("Select KNO From SUBT Where KNO='1001' Or KNO Like '1001-*'")
                    .contains("ix_SUBT_SUBT"));
}

// A condition on a code cut by RTrim, Trim, LTrim, Left or Mid, or matched by a
// Jet-only pattern, or given as a parameter, is answered from the code's index.
TEST_F(JetTranslator, ConditionsOnACutCodeSearchTheCodeIndex) {
    createLedger();
    // One search between two bounds is enough when the cut leaves the start of the code alone, as
    // RTrim and Left do: every matching code then begins with the compared text.
    const QString range = "SEARCH SUBT USING INDEX ix_SUBT_SUBT (KNO>? AND KNO<?)";
    // Trim also removes leading blanks, and a code with leading blanks sorts far from its trimmed
    // form. So there are two searches, one for codes that begin with the text and one for codes
    // that begin with a blank.
    const QString blanks =
        "MULTI-INDEX OR\nINDEX 1\nSEARCH SUBT USING INDEX ix_SUBT_SUBT "
        "(KNO>? AND KNO<?)\nINDEX 2\nSEARCH SUBT USING INDEX ix_SUBT_SUBT "
        "(KNO>? AND KNO<?)";
    struct Case {
        const char* where;
        QString plan;
    };
    // LTrim keeps trailing blanks, so a code without leading blanks must equal the text exactly;
    // that is why its first search is KNO=? and not a range. Parameters have to reach the index
    // too, although their values are unknown when the statement is translated.
    const Case cases[] = {
        {"RTrim(KNO) Like '1001-0*'", range},
        {"Trim(KNO)='1001-01-01'", blanks},
        {"KNO Like '1001-0#-*'", range},
        {"Left(KNO,4)='1001'", range},
        {"RTrim(KNO)='1001'", range},
        {"'1001'=RTrim(KNO)", range},
        {"Trim(KNO)=''", blanks},
        {"Mid(KNO,1,4)='1001' And NA<>''", range},
        {"RTrim(Left(KNO,7))='1001-01'", range},
        {"Trim(KNO) Like '1001-*'", blanks},
        {"LTrim(KNO)='1001'",
         "MULTI-INDEX OR\nINDEX 1\nSEARCH SUBT USING INDEX ix_SUBT_SUBT (KNO=?)\nINDEX 2\n"
         "SEARCH SUBT USING INDEX ix_SUBT_SUBT (KNO>? AND KNO<?)"},
        {"RTrim(KNO) Like ?", range},
        {"KNO Like ?", range},
        {"Trim(KNO)=?", blanks},
        {"Left(KNO,4)=?", range},
    };
    for (const Case& c : cases) {
        const QString query = "Select NA From SUBT Where " + QString::fromUtf8(c.where);
        EXPECT_EQ(plan(query), c.plan) << c.where;
        // Without the ranges the same query reads the whole table. This shows that the index
        // search comes from the translator's ranges and not from SQLite's own treatment of the
        // condition.
        EXPECT_EQ(plan(query, false), "SCAN SUBT") << c.where;
    }
    // The ledger's lines of an account and its sub-accounts in a month.
    EXPECT_EQ(plan("Select Sum(MY) From P0 Where RTrim(KNO) Like '1001-*' And T<='20240131'"),
              "SEARCH P0 USING INDEX ix_P0_P01 (KNO>? AND KNO<?)");
    // Ranges are no help to a negated test, nor to a cut the index cannot see.
    for (const char* where : {"Not RTrim(KNO) Like '1001*'", "RTrim(KNO) Not Like '1001*'",
                              "Left(KNO,NA)='1001'", "Mid(KNO,2,3)='001'", "Val(KNO)=1001",
                              "RTrim(KNO)=NA", "Left(KNO,4)=1001", "RTrim(KNO) Like '*01'"})
        EXPECT_EQ(plan("Select NA From SUBT Where " + QString::fromUtf8(where)), "SCAN SUBT")
            << where;
}

// The range beside a condition changes no answer: on awkward codes every
// condition, plain and negated, with a literal and with a parameter, finds the
// rows it finds when written as it stands, and fails where that fails.
TEST_F(JetTranslator, CodeRangesKeepEveryAnswer) {
    exec("Create Table K(N Long, KNO Char(25))");
    exec("Create Index K On K(KNO)");
    // Chosen to sit on the edges of a range. The characters @, [, ` and { are direct neighbours of
    // the letters in ASCII, where folding case can move a bound to the wrong side. Others hold
    // blanks or a tab in front, blanks behind, % and _ as ordinary characters, letters beyond
    // ASCII, a control character, nothing at all, or Null.
    const QVariantList codes = {"1001",
                                "1001 ",
                                "1001   ",
                                " 1001",
                                "  1001 ",
                                "\t1001",
                                "1001-01",
                                "1001-01 ",
                                "1001-01-01",
                                "1001-01-01  ",
                                "1001-02-01",
                                "10011",
                                "1002",
                                "abc",
                                "ABC",
                                "aBc  ",
                                " abc",
                                "Abcd",
                                "ab",
                                "a",
                                "aZ",
                                "az",
                                "a[",
                                "a@",
                                "A@x",
                                "a`",
                                "A`",
                                "10%1",
                                "10_1",
                                "1001-0%",
                                "[x]",
                                "*",
                                "中文",
                                "中文 ",
                                " 中文",
                                "中z",
                                "中",
                                "Ω",
                                "ω",
                                "",
                                " ",
                                "   ",
                                "z",
                                "Z{",
                                "{",
                                "😀",
                                QString("1001") + QChar(1),
                                QVariant()};
    // The rows go in through plain SQL with bound values, so the translator cannot alter the test
    // data. N is the position in codes, which identifies a row in a failure message.
    for (int i = 0; i < codes.size(); ++i)
        ASSERT_TRUE(sql("INSERT INTO K VALUES(?,?)", {i, codes[i]}).error.isEmpty());

    // The numbers of the rows found, sorted, or the error.
    auto found = [&](const QString& where, bool keyRanges, const QVariantList& params) {
        fw::jet::Options options;
        options.keyRanges = keyRanges;
        const auto t =
            fw::jet::translate("Select N From K Where " + where, m_schema.get(), options);
        const Result r = sql(t.sql, params);
        // An error becomes part of the compared answer, so a condition that fails without the
        // range must fail with the same message when the range is there.
        if (!r.error.isEmpty()) return QStringLiteral("ERROR: ") + r.error;
        QList<int> rows;
        for (const QStringList& row : r.rows) rows << row.value(0).toInt();
        // An index search and a table scan deliver rows in different orders; sorting leaves only
        // the set of rows to compare.
        std::sort(rows.begin(), rows.end());
        QStringList out;
        for (int n : rows) out << QString::number(n);
        return out.join(QLatin1Char(','));
    };
    // The negated form catches a range that turns Null into false. For the row with a Null code
    // the condition itself is Null, and so is its negation, so neither finds it; a false from the
    // range would become true under Not and add the row.
    auto same = [&](const QString& where, const QVariantList& params = {}) {
        for (const QString& w : {where, "Not (" + where + ")"}) {
            // The statement without ranges is the reference, so the test needs no list of expected
            // rows.
            const QString plain = found(w, false, params);
            EXPECT_EQ(found(w, true, params), plain)
                << w.toStdString() << " " << QVariant(params).toString().toStdString();
        }
    };
    // Quotes inside the text are doubled as SQL requires. The text is copied first because replace
    // changes the string it is called on.
    auto literal = [](const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; };

    // Covers the bare column, each single cut and nested cuts in both orders. RTrim(Left(KNO,7))
    // cuts blanks after taking a prefix, while Left(Trim(KNO),4) takes the prefix after leading
    // blanks are gone, so the two need different ranges.
    const QStringList cuts = {"KNO",
                              "RTrim(KNO)",
                              "Trim(KNO)",
                              "LTrim(KNO)",
                              "Left(KNO,4)",
                              "Mid(KNO,1,6)",
                              "Mid(KNO,1)",
                              "RTrim(Left(KNO,7))",
                              "LTrim(Left(KNO,6))",
                              "Left(Trim(KNO),4)"};
    // Some values can never equal certain cuts, such as '1001-01' against Left(KNO,4) or '1001 '
    // against RTrim(KNO). The range must not find rows for them either.
    const QStringList values = {"1001",  "1001-01", "1001-01-01", "abc", "ABC",  "aZ",
                                "a@",    "中文",    " 1001",      "",    "10%1", "10_1",
                                "1001 ", "z",       "Ω",          "a`"};
    // Includes patterns with no fixed start ('*01', '[a-c]*'), one without wildcards, and '1001[',
    // whose bracket is not closed. A range that left no rows to test could hide the error of such
    // a pattern.
    const QStringList patterns = {"1001*", "1001-0#-*", "ab*",         "AB?", "中*", "10%*",
                                  "10_*",  "[a-c]*",    "1001-[0-1]*", "*01", " 1*", "1001",
                                  "a@*",   "A[[]*",     "1001[",       "a`*", "Z*",  "Ω*"};
    // Each cut runs 72 conditions: 16 values and 18 patterns, each as literal and as parameter,
    // plus four single cases. Each one is tried plain and negated.
    for (const QString& cut : cuts) {
        for (const QString& v : values) {
            same(cut + "=" + literal(v));
            same(cut + "=?", {v});
        }
        // A number bound where a text is expected: the range has to treat 1001 as the comparison
        // itself does.
        same(cut + "=?", {1001});
        // A comparison with Null finds no row, and neither does its negation.
        same(cut + "=?", {QVariant()});
        same("'1001'=" + cut);
        for (const QString& p : patterns) {
            same(cut + " Like " + literal(p));
            same(cut + " Like ?", {p});
        }
        same(cut + " Like ?", {QVariant()});
    }
    // The check is not vacuous: the ranges are there.
    EXPECT_TRUE(fw::jet::translate("Select N From K Where Trim(KNO)=?", m_schema.get())
                    .sql.contains("KNO >= ?1 COLLATE NOCASE"));
}

// The patterns use Jet's wildcards: * for any run of characters, ? for one character, # for one
// digit, and brackets for a set. SQLite's own % and _ must match only themselves.
TEST_F(JetTranslator, LikeTakesJetWildcardsAndNothingElse) {
    exec("Create Table L(s Char(30))");
    const char* values[] = {"5",   "5\\",  "5\\1", "5\\1\\2", "1001", "1001-01", "10_1",
                            "10%", "1a01", "A-7",  "b-x",     "ab*c", "中文"};
    for (const char* v : values)
        exec(QStringLiteral("Insert Into L(s) Values('%1')").arg(QString::fromUtf8(v)));
    struct Case {
        const char* pattern;
        const char* matches;
    };
    const Case cases[] = {
        {"5\\*", "5\\|5\\1|5\\1\\2"},  // a backslash is an ordinary character
        {"*\\*", "5\\|5\\1|5\\1\\2"},
        {"1001-*", "1001-01"},
        {"10_1", "10_1"},  // % and _ of the text are no wildcards
        {"10%", "10%"},
        {"10?1", "1001|10_1"},
        {"10#1", "1001"},
        {"[a-c]-?", "A-7|b-x"},
        {"[!a]-*", "b-x"},
        {"*[*]*", "ab*c"},
        {"中?", "中文"},
        {"??", "5\\|中文"},
    };
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(column("Select s From L Where s Like '" + pattern + "' Order By s"),
                  QString::fromUtf8(c.matches).split('|').join('|'))
            << c.pattern;
    }
    // The sub-tables of one level: matching 5\* but not 5\*\*.
    EXPECT_EQ(column("Select s From L Where s Like '5\\*' And s not Like '5\\*\\*' Order By s"),
              "5\\|5\\1");
    // Of the 13 values, three contain a dash: 1001-01, A-7 and b-x.
    EXPECT_EQ(column("Select Count(*) From L Where s Not Like '*-*'"), "10");
    // The unclosed bracket is found only when the condition is evaluated, so it appears in
    // Result.error and not as an exception from translate.
    EXPECT_EQ(run("Select s From L Where s Like '[a'").error, "LIKE 的模式字符串无效");
}

// Account-code patterns go into statements as literals, which the engine's
// own LIKE answers with the answers of the bound form; any text that could
// end the literal or carry another wildcard is refused.
TEST_F(JetTranslator, CodePatternsAreLiteralsOnlyOfCodeCharacters) {
    exec("Create Table K(KNO Char(25))");
    for (const char* v : {"1001", "1001-01", "1001-01-02", "10011", "1002", "10_1", "10%1"})
        exec(QStringLiteral("Insert Into K(KNO) Values('%1')").arg(QLatin1String(v)));
    // The empty pattern and one without wildcards are valid too and have to give the same rows in
    // both forms.
    for (const char* p : {"1001-*", "10?1", "1001", "*-01*", "-*", ""}) {
        // The returned text already carries its quotes, which is why it is joined to the statement
        // as it is.
        const QString literal = fw::codePatternLiteral(QLatin1String(p));
        const auto spliced = fw::jet::translate(
            "Select KNO From K Where KNO Like " + literal + " Order By KNO", m_schema.get(), {});
        EXPECT_FALSE(spliced.sql.contains("jet_like")) << spliced.sql.toStdString();
        const auto bound = fw::jet::translate("Select KNO From K Where KNO Like ? Order By KNO",
                                              m_schema.get(), {});
        // Both statements order by KNO, so the lists of rows can be compared directly. For 10?1
        // both have to find 1001, 10_1 and 10%1.
        EXPECT_EQ(sql(spliced.sql).rows, sql(bound.sql, {QString::fromLatin1(p)}).rows) << p;
    }
    // Each text breaks the rule in one way, among them a quote, SQLite's wildcards, Jet's # and
    // brackets, a trailing blank, a letter, a backslash and a semicolon. The last one starts with
    // a full-width digit, which looks like 1 but is another character.
    for (const char* p : {"10'01", "10%1", "10_1", "10#1", "[1]001", "1001 ", "1001a", "10\\1",
                          "1001;1002", "１001"}) {
        const QString text = QString::fromUtf8(p);
        EXPECT_FALSE(fw::isCodePattern(text)) << p;
        // The test function and the function that builds the literal must agree: what
        // isCodePattern denies, codePatternLiteral refuses with an exception.
        EXPECT_THROW(fw::codePatternLiteral(text), fw::DbError) << p;
    }
}

// The operator + means joining for texts and adding for numbers, and SQLite's own + only adds. The
// translator picks || when the kinds are known from literals, functions or the schema; otherwise
// the choice is made from the values of each row.
TEST_F(JetTranslator, PlusJoinsTextsAndAddsNumbers) {
    createLedger();
    for (const char* kno : {"1001", "1001-01", "1001-01-01", "10011", "1002"})
        exec(QStringLiteral("Insert Into SUBT(KNO,NA,CLAS) Values('%1','n',1)").arg(kno));
    // Moves an account with its sub-accounts to a new number. For 1001-01 the call Mid(KNO,5)
    // gives -01 and the result is 2001-01; for 1001 it gives an empty text and the result is 2001.
    // The dash in the pattern keeps 10011 out.
    const QString rename =
        "Update SUBT Set KNO='2001'+Mid(KNO,5) Where KNO='1001' Or KNO Like '1001-*'";
    // Checks the translation itself, because adding '2001' and '-01' as numbers would quietly
    // store 2000 as the new code.
    EXPECT_TRUE(
        fw::jet::translate(rename, m_schema.get()).sql.contains("'2001' || jet_mid(KNO,5)"));
    exec(rename);
    EXPECT_EQ(column("Select KNO From SUBT Order By KNO"), "10011|1002|2001|2001-01|2001-01-01");

    exec("Update SUBT Set CLAS=CLAS+1 Where KNO='1002'");
    // DLF was not filled by the inserts, and a sum with Null is Null.
    EXPECT_EQ(column("Select CLAS+DLF From SUBT Where KNO='1002'"), "NULL");
    EXPECT_EQ(column("Select CLAS From SUBT Where KNO='1002'"), "2");
    // Without the schema the kinds are decided per row.
    EXPECT_EQ(column("Select KNO+NA, CLAS+CLAS From SUBT Where KNO='1002'", false), "1002n");
    // The CLAS value is 2 by now, so the sum is 4. The text 1002 reads as a number beside the
    // number 1 and gives 1003, while the name 'n' in the next check cannot be read as one and
    // fails.
    EXPECT_EQ(run("Select CLAS+CLAS, KNO+1 From SUBT Where KNO='1002'", false, false).rows.value(0),
              QStringList({"4", "1003"}));
    EXPECT_EQ(run("Select NA+1 From SUBT Where KNO='1002'", false, false).error, "数据类型不匹配");

    // INSERT ... SELECT with a number made into text.
    exec("CREATE TABLE CKDW(KNO CHAR(4),Na CHAR(40),Path CHAR(255))");
    exec("Create Table bbinfo7(nNo Long,sSubNo char(15),sNa Char(60),srptNo Char(20))");
    exec("Insert Into CKDW(KNO,Na) Values('0012','仓库')");
    exec(
        "Insert Into bbinfo7(nNo,sSubNo,sNa,srptNo) \t\t\tSelect "
        "3,'1\\'+Rtrim(Mid(Val(KNO),1,15)),NA,'' From CKDW");
    EXPECT_EQ(run("Select nNo,sSubNo,sNa,srptNo From bbinfo7").rows.value(0),
              QStringList({"3", "1\\12", "仓库", ""}));
}

TEST_F(JetTranslator, QueriesOfTheLedgerAndTheirColumnNames) {
    createLedger();
    exec("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(4,1,'一月起始日','20240101   ')");
    exec("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(9005,2,'b','x')");
    exec("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(9005,7,'c','y')");
    // A plain column keeps the spelling used in the query, not the one from Create Table. An
    // expression without an alias is named Expr plus 1000 and its position counted from 0, so the
    // third column is Expr1002.
    Result r = run("Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=4 And CsN=1");
    EXPECT_EQ(r.columns, QStringList({"Cs", "CsN", "Expr1002", "Expr1003"}));
    EXPECT_EQ(r.rows.value(0), QStringList({"4", "1", "一月起始日", "20240101"}));
    // A table alias does not become part of the column name: a.CsN is reported as CsN.
    r = run("Select a.CsN, Cs+1 AS Next, Val(a.CsVal) From SysCsTab a Where a.Cs=4");
    EXPECT_EQ(r.columns, QStringList({"CsN", "Next", "Expr1002"}));

    // Aggregates over no rows are Null; the texts guard them with Count(*).
    r =
        run("Select Sum(CsN), Max(CsNa), iif(Count(*)>0,Max(CsN),0), iif(Count(*)>0,max(CsNa),''), "
            "1+iif(Count(*)>0,max(val(CsVal)),0), Count(*) From SysCsTab Where Cs=1");
    // No row has CS=1. The bare Sum and Max are therefore Null, the guarded ones give their
    // fallback, and 1 plus the fallback 0 is 1.
    EXPECT_EQ(r.rows.value(0), QStringList({"NULL", "NULL", "0", "", "1", "0"}));
    EXPECT_EQ(scalar("Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=9005"), "7");

    // Voucher lines: sums, groups and orders on expressions.
    const char* lines[] = {
        "'20240105','0001',1,'a','1001',1,100,0,'4','01'",
        "'20240105','0001',2,'b','1002-01',-1,100,0,'4','01'",
        "'20240210','0002',1,'c','1002-02',1,30,0,'4','02'",
        "'20240210','0002',2,'d','1001',-1,30,0,'4','02'",
        "'20240101','',1,'open','1002-01',1,5,0,'4','01'",
    };
    // Columns left out here, such as OPNO and LY, stay Null. The last line has an empty CER, which
    // the queries below use to leave it out.
    for (const char* l : lines)
        exec(QStringLiteral("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values(%1)")
                 .arg(QString::fromUtf8(l)));
    // The two lines of account 1001 give 1*100 and -1*30, together 70. MY is a Double column, so
    // the sum is a real number and prints as 70.0.
    EXPECT_EQ(scalar("Select iif(Count(*)>0,sum(f*my),0) From P0 Where KNO='1001' And Mk='4'"),
              "70.0");
    // No line belongs to 9999, so the integer 0 of the iif is returned and prints without a
    // decimal part.
    EXPECT_EQ(scalar("select iif(Count(*)>0,sum(-1*f*my),0) from p0 where kno='9999' \t\t\tand "
                     "TT<='02' And mk='4'"),
              "0");
    EXPECT_EQ(column("Select Count(*) From P0 Where Val(TT)>=1 And Val(TT)<=1 And MK='4'"), "3");
    EXPECT_EQ(
        column(
            "Select TT From P0 Where strcomp(CER,'    ',0)<>0 And CER<>'' Group By TT Order By TT"),
        "01|02");
    // Gives the part of a code before its first dash. In 1002-01 the dash is at 5, so Left takes 4
    // characters and leaves 1002; a code without a dash is taken at its full length.
    const QString level =
        "RTrim(Left(KNO,0+Iif(Instr(MId(KNO,1),'-')>0,Instr(MId(KNO,1),'-')-1,Len(MId(KNO,1)))))";
    // The same long expression stands in Select, Group By and Order By, and the translations must
    // agree for SQLite to group by what it shows. Sorting by -F puts F=1 before F=-1.
    r = run("Select " + level + ",F,Sum(MY) From P0 Where CER<>'' Group By " + level +
            ",F Order By Val(Mid(" + level + ",1)),-F");
    EXPECT_EQ(r.columns, QStringList({"Expr1000", "F", "Expr1002"}));
    QStringList got;
    for (const QStringList& row : r.rows) got << row.join(',');
    // The opening line is left out by CER<>''. The lines of 1002-01 and 1002-02 both fall under
    // 1002 but keep separate rows because their F differs.
    EXPECT_EQ(got, QStringList({"1001,1,100.0", "1001,-1,30.0", "1002,1,30.0", "1002,-1,100.0"}));
    r =
        run("Select Sum(F*MY),RTrim(TT),RTrim(Cer),Max(T),Max(Mry) From P0 \t\tWhere TT>='01' And "
            "TT<='02' "
            "And Cer<>'' Group By TT,Cer Having Count(*)>1 Order By Max(T),Cer");
    EXPECT_EQ(r.rows.size(), 2);
    // Both vouchers have two lines that cancel out: for 0002 it is 30-30, hence 0.0. Ordering by
    // the latest date puts it second.
    EXPECT_EQ(r.rows.value(1), QStringList({"0.0", "02", "0002", "20240210", "d"}));

    // Implicit joins, sub-selects and NOT IN.
    exec("Insert Into WBT(WNO,NA) Values('0001','usd')");
    exec("Insert Into SUBT(KNO,FZ,FZN) Values('1001','2','0001')");
    exec("Insert Into SUBT(KNO,FZ,FZN) Values('1002','2','0009')");
    // Only 0001 exists in WBT, so the account that refers to 0009 is reset and 1001 alone keeps
    // FZ='2'.
    exec("Update SUBT Set FZ='0',FZN='' Where FZ='2' And FZN Not In (Select WNO From Wbt)");
    EXPECT_EQ(column("Select KNO From SUBT Where FZ='2'"), "1001");
    EXPECT_EQ(column("Select Trim(a.KNO) From SUBT a,WBT b Where a.FZN=b.WNO"), "1001");
    EXPECT_EQ(column("Select n From (Select Count(*) AS n From P0 Where TT='01') AS x"), "3");
    // The sub-select yields just 1001, and two of the voucher lines carry that code.
    EXPECT_EQ(column("Select Count(*) From P0 Where KNO In (Select KNO From SUBT Where FZ='2')"),
              "2");
    EXPECT_EQ(column("SELECT DISTINCTROW TOP 2 KNO FROM P0 ORDER BY KNO DESC;"), "1002-02|1002-01");
    // A comparison with NULL is true for no row, so the count comes from the empty CER of the
    // opening line alone.
    EXPECT_EQ(column("Select Count(*) From P0 Where (CER='' Or CER=NULL)"), "1");
    EXPECT_EQ(column("Select Count(*) From P0 Where T Between '20240101' And '20240131'"), "3");
    // The two February lines remain; T holds dates as yyyymmdd text, whose text order is also the
    // order of the dates.
    EXPECT_EQ(column("Select Count(*) From P0 Where Trim(T) Not Between '20240101' And '20240131'"),
              "2");
}

// Kind and table come from the text alone. Nothing is run in the loop and no schema is given, so
// the tables named there need not exist.
TEST_F(JetTranslator, StatementsKnowTheirKindAndTable) {
    struct Case {
        const char* sql;
        StatementKind kind;
        const char* table;
    };
    // For index statements the table is the one after On, not the index. A Select reports an empty
    // table name, even when it reads from a single table.
    const Case cases[] = {
        {"Select * From P0", StatementKind::Select, ""},
        {"Insert Into PWR(OPNO,PWR) Values('101','0001')", StatementKind::Insert, "PWR"},
        {"Update Prg Set UN=''", StatementKind::Update, "Prg"},
        {"Delete From KqLog Where nTask=3", StatementKind::Delete, "KqLog"},
        {"Delete * From KqLog", StatementKind::Delete, "KqLog"},
        {"Create Table KqLogOp(sOp Char(20))", StatementKind::CreateTable, "KqLogOp"},
        {"CREATE INDEX P01 ON P0(KNO,T)", StatementKind::CreateIndex, "P0"},
        {"Drop Table bbInfo6", StatementKind::DropTable, "bbInfo6"},
        {"DROP INDEX P01 ON P0", StatementKind::DropIndex, "P0"},
        {"ALTER TABLE P0 ADD COLUMN CER0 TEXT(10)", StatementKind::AlterTable, "P0"},
        {"alter table P0 drop CER0", StatementKind::AlterTable, "P0"},
    };
    for (const Case& c : cases) {
        const auto t = fw::jet::translate(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.kind, c.kind) << c.sql;
        EXPECT_EQ(t.table, QString::fromUtf8(c.table)) << c.sql;
    }

    // A column added to an old table and dropped again during an import.
    createLedger();
    exec("ALTER TABLE P0 ADD COLUMN CER0 TEXT(10)");
    exec("Insert Into P0(KNO,CER0) Values('1001','记')");
    EXPECT_EQ(column("Select CER0 From P0"), "记");
    exec("ALTER TABLE P0 DROP COLUMN CER0");
    // The ledger's P0 has 13 columns, so the added one is gone and no other went with it.
    EXPECT_EQ(run("Select * From P0").columns.size(), 13);
}

// A refusal is a DbError thrown by translate before SQLite sees any statement. No tables are
// created here, so a text has to be refused by its wording and not because a table is missing.
TEST_F(JetTranslator, RefusesWhatItCannotTranslate) {
    struct Case {
        const char* sql;
        const char* message;
    };
    // The whole message is compared, including the piece of the statement it quotes, so rewording
    // a message in the translator means changing it here as well.
    const Case cases[] = {
        {"Select Nz(KNO,'') From SUBT", "无法转换的 SQL：不支持函数 Nz"},
        {"Select Format(T,'yyyy') From P0", "无法转换的 SQL：不支持函数 Format"},
        {"Select Mid(KNO) From SUBT", "无法转换的 SQL：函数 Mid 的参数个数不对"},
        {"Delete From P0; Delete From SUBT",
         "无法转换的 SQL：只能执行一条语句，“;”之后还有“Delete”"},
        {"Select * From P0 Where KNO='1' Select 2", "无法转换的 SQL：“Select”附近有语法错误"},
        {"Select * From P0 In 'other.mdb'",
         "无法转换的 SQL：不支持引用其他数据库的 IN 'other.mdb' 子句"},
        {"Select KNO Into P9 From P0", "无法转换的 SQL：不支持 SELECT … INTO"},
        {"Select * From P0 Inner Join SUBT On P0.KNO=SUBT.KNO",
         "无法转换的 SQL：不支持 JOIN 连接，请用逗号连接表并在 WHERE 中写连接条件"},
        {"Select a From P0 Union Select b From P1", "无法转换的 SQL：不支持 UNION"},
        {"Select 7 Mod 2", "无法转换的 SQL：不支持运算符 Mod"},
        {"Select * From P0 Where KNO='1001", "无法转换的 SQL：文本常量 '1001 没有结束"},
        {"Select [KNO From P0", "无法转换的 SQL：名称 [KNO From P0 缺少“]”"},
        {"Create Table X(a Char(300))", "无法转换的 SQL：字段 a 的长度 300 超过 255，请用 MEMO"},
        {"Create Table X(a Varray)", "无法转换的 SQL：不支持字段 a 的类型 Varray"},
        {"TRANSFORM Sum(MY) Select KNO From P0 Group By KNO PIVOT TT",
         "无法转换的 SQL：不支持 TRANSFORM 语句"},
        {"Select * From P0 Where T=#2024-13-01#", "无法转换的 SQL：日期“#2024-13-01#”的写法无效"},
        {"Select * From", "无法转换的 SQL：语句不完整"},
        {"   ", "无法转换的 SQL：语句为空"},
        {"Select KNO, From P0", "无法转换的 SQL：“From”附近有语法错误"},
    };
    for (const Case& c : cases) {
        try {
            const auto t = fw::jet::translate(QString::fromUtf8(c.sql));
            // Reached only when translate did not throw; the failure shows what the text was
            // turned into, and the loop goes on with the next one.
            ADD_FAILURE() << c.sql << " was translated to " << t.sql.toStdString();
        } catch (const fw::DbError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.message)) << c.sql;
        }
    }
}

}  // namespace
