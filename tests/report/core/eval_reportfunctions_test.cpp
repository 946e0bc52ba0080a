// The report module's formula functions, as one table of examples over a
// set of books with a report in the year file and two report files.

#include <gtest/gtest.h>

#include "report/caculatechild.h"
#include "report/kqbbfunctions.h"
#include "report_books.h"
#include "support/corescriptedinteraction.h"

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the global
// namespace, where QString lives.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

class ReportFunctionsTest : public ::testing::Test {
protected:
    // Report 12 must be saved before its sub-table 3, because saveSubTable loads the report's
    // layout from the year file and then fills in cell (0, 1).
    void SetUp() override {
        books.saveReport(12, QStringLiteral("资产负债表"));
        books.saveSubTable(12, "3", QStringLiteral("三月"), "7");
        // R1: A1 1, B1 2, A2 x, B2 empty, C1 1,234.50, D1 0, E5 5 (5 x 5).
        writeReport("r1.ZRQ", {{0, "1"}, {1, "2"}, {5, "x"}, {2, "1,234.50"}, {3, "0"}, {24, "5"}});
        // R2: A1 10, B1 20.
        writeReport("r2.ZRQ", {{0, "10"}, {1, "20"}});
        CKqVarList defaults(3, 12);
        FillDefaultVars(defaults);
        eval.m_varList = defaults;
    }

    // Cells are given by row-major index in a 5 x 5 sheet, index = row * 5 + column: 5 is A2 and
    // 24 is E5.
    void writeReport(const QString& name,
                     std::initializer_list<std::pair<int, const char*>> cells) {
        CKqbbData s;
        s.Resize(5, 5);
        for (const auto& [index, text] : cells) s.aText[index] = QString::fromUtf8(text);
        s.SaveFile(books.dir.file(name));
    }

    // The result, or "error N" when the formula fails.
    QString run(const QString& formula, int* type = nullptr) {
        // Each formula gets a fresh evaluator, so an error code left by one case cannot show up in
        // the next.
        CCaculateChild e;
        e.m_varList = eval.m_varList;
        e.m_defaultRef = eval.m_defaultRef;
        QString value;
        int t = 0;
        // A failure may carry code 0, which reads "error 0", as for bbna("a.ZRQ"). The caller's
        // type is written only on success.
        if (!e.Evaluate(formula, value, t)) return QString("error %1").arg(e.GetErrorCode());
        if (type) *type = t;
        return value;
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::ReportBooks books;
    CCaculateChild eval;
};

TEST_F(ReportFunctionsTest, ReportPathsOfADatabaseSubTable) {
    // Sub-table 3 of report 12 in the year file.
    eval.m_defaultRef.m_strName = books.path + "\\12\\3";
    // The number given to dir is how many trailing path parts are cut: from ...\12\3, dir(1)
    // leaves report 12 and dir(2) the year file. dirt returns the last remaining part as text and
    // dirn as a number, so dirn fails with -14 on z.ZRQ.
    struct Case {
        const char* formula;
        QString expected;
        int type;
    } cases[] = {
        {"dir()", books.path + "\\12\\3", 5},
        {"dir(1)", books.path + "/12", 5},
        {"dir(2)", books.path, 5},
        {"dir(2)=zw()", "1", 4},
        {"dirt()", "3", 5},
        {"dirn()", "3", 4},
        {"dirn(1)", "12", 4},
        {"dir(\"a\")", "error -14", 0},
        {"dir(1,\"x/y/z\")", "x/y", 5},
        {"dir(1,2,3)", "error -12", 0},
        {"dirt(0,\"x/y/z.ZRQ\")", "z.ZRQ", 5},
        {"dirn(0,\"x/y/z.ZRQ\")", "error -14", 0},
        {"bbna()", "资产负债表", 5},
        {"bbna(\"12\\3\")", "三月", 5},
        {"bbna(\"a.ZRQ\")", "error 0", 0},
        {"bbna(1,2)", "error -7", 0},
        {"#jc", "1", 4},
        {"#h", "12", 4},
    };
    for (const auto& c : cases) {
        int type = 0;
        EXPECT_EQ(run(c.formula, &type), c.expected) << c.formula;
        if (c.type) {
            EXPECT_EQ(type, c.type) << c.formula;
        }
    }
}

TEST_F(ReportFunctionsTest, CellsRangesAndGroupsOfReportFiles) {
    const QString r1 = books.dir.file("r1.ZRQ"), r2 = books.dir.file("r2.ZRQ");
    ASSERT_TRUE(eval.m_defaultRef.Open(r1));
    // Both are zero-based, column first: 2 and 4 make col() 3, row() 5 and #u C5.
    eval.m_defaultRef.m_nReserved1 = 2;  // the calculated cell C5
    eval.m_defaultRef.m_nReserved2 = 4;
    // Lists are joined by ";" outside quotes; each element is a formula.
    const QString both = "\"" + r1 + "\";\"" + r2 + "\"";
    // A range reaching past the sheet stops at its edge: A1:Z999 gives 1 + 2 + 1234.5 + 0 + 5 =
    // 1242.5, the text x adding nothing. Cell and file lists combine, so A1;B1 over both files
    // gives 1 + 2 + 10 + 20 = 33. get takes one cell of one file: a range or cell list fails with
    // -200, two files with -203.
    struct Case {
        QString formula;
        QString expected;
        int type;
    } cases[] = {
        {"col()", "3", 4},
        {"row()", "5", 4},
        {"row(1)", "error -12", 0},
        {"#u", "C5", 5},
        {"char(1)", "A", 5},
        {"char(26)", "Z", 5},
        {"char(27)", "AA", 5},
        {"char(\"x\")", "error -14", 0},
        {"sum(\"A1:B2\")", "3.000000", 4},
        {"count(\"A1:B2\")", "4.000000", 4},
        {"count(\"A1:B2\",\"\",#k=0)", "3.000000", 4},
        {"sum(\"A1:Z999\")", "1242.500000", 4},
        {"sum(\"A1\";B1," + both + ")", "33.000000", 4},
        {"sum(A1:B2)", "3.000000", 4},
        {"sum(\"A1\",\"" + r2 + "\")+get(\"A1\")", "11", 4},
        {"sum(\"A1:\")", "error -200", 0},
        {"sum()", "error -11", 0},
        {"get(\"A1\")", "1", 4},
        {"get(\"C1\")", "1234.5", 4},
        {"get(\"D1\")", "", 4},
        {"get(\"A2\")", "x", 5},
        {"get(\"A1:B1\")", "error -200", 0},
        {"get(A1;B1)", "error -200", 0},
        {"get(\"A1\"," + both + ")", "error -203", 0},
        {"get(\"B1\",\"" + r2 + "\")", "20", 4},
        {"get(\"F9\")", "error 0", 0},
        {"get(\"A1\",\"nowhere.ZRQ\")", "error -202", 0},
        {"#t", "", 100},
        {"len(page())+len(totalpage())", "2", 4},
    };
    for (const auto& c : cases) {
        int type = 0;
        EXPECT_EQ(run(c.formula, &type), c.expected) << qPrintable(c.formula);
        if (c.type == 4 || c.type == 5) {
            EXPECT_EQ(type, c.type) << qPrintable(c.formula);
        }
    }
    EXPECT_EQ(run("page()"), QString(QChar(20)));
}

TEST(ReportFunctions, GroupFunctionsNeedADefaultReport) {
    kqtest::CoreScriptedInteraction ui;
    kqtest::ReportBooks books;
    // The books are open, but m_defaultRef is not set here, so sum has no report to take A1 from.
    CCaculateChild e;
    QString value;
    int type = 0;
    EXPECT_FALSE(e.Evaluate("sum(\"A1\")", value, type));
    EXPECT_EQ(e.GetErrorCode(), -201);
}

TEST(ReportFunctions, CellNumbersReadLikeIsNumberWithGroupedDigits) {
    // Commas must leave a first group of one to three digits and then groups of exactly three, so
    // 1,23 and 1234,567 are refused. Empty text counts as the number 0.
    struct Case {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"1234.5", true, 1234.5},
        {"1,234.50", true, 1234.5},
        {"-12,345,678", true, -12345678},
        {"", true, 0},
        {"1,23", false, 0},
        {"12,,345", false, 0},
        {",123", false, 0},
        {"1234,567", false, 0},
        {"12abc", false, 0},
        {"1,234.5.6", false, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the 0 for empty text was really written by ReadCellNumber.
        double value = -1;
        EXPECT_EQ(ReadCellNumber(QString::fromUtf8(c.text), value), c.number) << c.text;
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
