// The Jet functions as translated expressions evaluate them on SQLite.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/dberror.h"
#include "platform/db/jet/jetfunctions.h"
#include "platform/db/jet/jettranslator.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Each test gets its own empty in-memory database holding no tables, just the Jet functions. An
// expression goes through the translator and then through SQLite, so a wrong value can come from
// either side. The tests list pairs of expression and expected text in tables, and expectAll runs
// each pair through eval.
class JetFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        fw::jet::registerFunctions(m_db);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // The value of one Jet expression as text ("NULL" for Null), or "ERROR: "
    // and SQLite's message when evaluating it fails.
    QString eval(const QString& jetExpr) {
        // No schema is passed, so the translator has to settle the kind of each operand from the
        // expression itself.
        const QString sql = fw::jet::translate(QStringLiteral("Select ") + jetExpr).sql;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        QString out;
        if (sqlite3_step(st) == SQLITE_ROW) {
            // SQLite gives a null pointer for Null but a valid pointer for an empty text, which
            // keeps Trim(Null) apart from Right('ab',0). The bytes belong to the statement, so
            // they are copied into out before it is finalized.
            const auto* text = sqlite3_column_text(st, 0);
            out = text ? QString::fromUtf8(reinterpret_cast<const char*>(text))
                       : QStringLiteral("NULL");
        } else {
            // An argument that a function rejects, such as the start 0 in Mid('abc',0), shows up
            // here when the row is computed. The message is read before finalize.
            out = QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        }
        sqlite3_finalize(st);
        return out;
    }

    struct Case {
        const char* expr;
        const char* expected;
    };
    // The array is taken by reference so that N is deduced and a table needs neither a count nor
    // an end mark. A mismatch prints the expression and the remaining rows still run.
    template <size_t N>
    void expectAll(const Case (&cases)[N]) {
        for (const Case& c : cases)
            EXPECT_EQ(eval(QString::fromUtf8(c.expr)), QString::fromUtf8(c.expected)) << c.expr;
    }

    sqlite3* m_db = nullptr;
};

TEST_F(JetFunctions, ValReadsTheLeadingNumberByVbaRules) {
    // The exponent may be written with D, so '2D3' is 2 times 1000. Hexadecimal up to four digits
    // is read as a signed 16-bit number, which makes &HFFFF -1, while &H10000 no longer fits and
    // stays 65536. Octal 17 is 8+7=15. An exponent mark without digits is dropped, so '1e' is 1.
    const Case cases[] = {
        {"Val('1001')", "1001"},     {"Val('  12.5kg')", "12.5"},
        {"Val(' 1 2 3abc')", "123"},  // blanks inside the number are ignored
        {"Val('\t\n-7')", "-7"},     {"Val('+3')", "3"},
        {"Val('- 12')", "-12"},      {"Val('1.5e2x')", "150"},
        {"Val('2D3')", "2000"},      {"Val('1e')", "1"},
        {"Val('1.2.3')", "1.2"},     {"Val('.5')", "0.5"},
        {"Val('abc')", "0"},         {"Val('')", "0"},
        {"Val('--1')", "0"},         {"Val('&H10')", "16"},
        {"Val('&HFFFF')", "-1"},     {"Val('&H10000')", "65536"},
        {"Val('&O17')", "15"},       {"Val('&X1')", "0"},
        {"Val(12.5)", "12.5"},       {"Val(Null)", "NULL"},
        {"Val('01')", "1"},          {"Val('000000000000007')", "7"},
        {"Val('0012')+1", "13"},
    };
    expectAll(cases);
}

TEST_F(JetFunctions, TextFunctionsCountCharactersAndWriteNumbersAsJet) {
    // Positions count characters and not UTF-8 bytes, so Mid('中文字符',2,2) takes the second and
    // third character. The sum 0.1+0.2 is not exactly 0.3 in binary floating point, and the text
    // form has to round that away. Str keeps a leading place for the sign, which is a blank for
    // zero and positive numbers.
    const Case cases[] = {
        {"RTrim('ab  ')", "ab"},
        {"LTrim('  ab ')", "ab "},
        {"Trim('  a b  ')", "a b"},
        {"Trim('\tab\t')", "\tab\t"},  // blanks only
        {"Trim(Null)", "NULL"},
        {"Len('中文ab')", "4"},
        {"Len('')", "0"},
        {"Len(Null)", "NULL"},
        {"Left('中文字符',2)", "中文"},
        {"Left('ab',5)", "ab"},
        {"Right('中文字符',3)", "文字符"},
        {"Right('ab',0)", ""},
        {"Mid('1001-01',5)", "-01"},
        {"Mid('中文字符',2,2)", "文字"},
        {"Mid('abc',5)", ""},
        {"Mid('abc',2,0)", ""},
        {"Mid(Null,1)", "NULL"},
        // numbers become text first, written as Jet writes them
        {"Mid(Val('1001'),1,15)", "1001"},
        {"Mid(12345,2,2)", "23"},
        {"Left(2024,2)", "20"},
        {"Trim(1001.0)", "1001"},
        {"Trim(12.5)", "12.5"},
        {"Trim(0.1+0.2)", "0.3"},
        {"Trim(-0.25)", "-0.25"},
        {"Trim(123456789012345)", "123456789012345"},
        {"Trim(1e15)", "1E+15"},
        {"Trim(0.00001)", "1E-05"},
        {"Str(12.5)", " 12.5"},
        {"Str(-3)", "-3"},
        {"Str(0)", " 0"},
        {"Str(Null)", "NULL"},
        {"'a' & Null & 3.0", "a3"},
        {"1 & 2", "12"},
        {"#1/31/2024#", "2024-01-31"},
        {"#2024-01-31 1:05 PM#", "2024-01-31 13:05:00"},
        {"Mid('abc',0)", "ERROR: 无效的过程调用或参数：Mid"},
        {"Left('abc',-1)", "ERROR: 无效的过程调用或参数：Left"},
    };
    expectAll(cases);
}

TEST_F(JetFunctions, InstrStrCompIIfAndPlus) {
    // A found position counts from the start of the whole text even when the search starts later:
    // from 6 in '1001-01-02' the next dash is at 8. The last argument of Instr and StrComp selects
    // exact comparison with 0 and comparison without case with 1. The final row expects "3.0"
    // because a bare arithmetic result is written by SQLite, whereas & in the table above writes
    // 3.0 as 3.
    const Case cases[] = {
        {"Instr('1001-01-02','-')", "5"},
        {"Instr(6,'1001-01-02','-')", "8"},
        {"Instr(1,'中文-字','-',0)", "3"},
        {"Instr('abc','x')", "0"},
        {"Instr('abc','')", "1"},
        {"Instr('','a')", "0"},
        {"Instr(4,'abc','c')", "0"},
        {"Instr(1,'aBc','b',0)", "0"},
        {"Instr(1,'aBc','b',1)", "2"},
        {"Instr(Null,'a')", "NULL"},
        {"StrComp('a','A',0)", "1"},
        {"StrComp('A','a',0)", "-1"},
        {"StrComp('a','A',1)", "0"},
        {"StrComp('ab','a',0)", "1"},
        {"StrComp('    ','    ',0)", "0"},
        {"StrComp(Null,'a',0)", "NULL"},
        {"IIf(Null,'t','f')", "f"},
        {"IIf(1=1,'t','f')", "t"},
        {"IIf(Instr(Mid('1001-01',5),'-')>0,'sub','top')", "sub"},
        {"1+IIf(0,5,2)", "3"},
        {"'2001'+Mid('1001-01',5)", "2001-01"},
        {"'12'+Null", "NULL"},
        {"1+2", "3"},
        {"1/2", "0.5"},
        {"-1*3", "-3"},
        {"0.5*(1+1)*3", "3.0"},
    };
    expectAll(cases);
}

}  // namespace
