// References to reports: loading, the cache of the default, current and
// previous reports, the report functions, and the summing of reports.

#include <gtest/gtest.h>

#include <QFile>

#include "eval_books.h"
#include "report/caculatechild.h"
#include "report/kqbbdata.h"
#include "report/kqbbref.h"
#include "report/kqbbtables.h"
#include "support/corescriptedinteraction.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QChar kSep(CKqbbData::kCellSeparator);

class RefTest : public ::testing::Test {
protected:
    // A report sheet of the given size whose first cell holds `first`,
    // saved as a file (by its extension) or into report tables.
    static CKqbbData sheet(int rows, int columns, const QString& first) {
        CKqbbData data;
        data.SetDefaults();
        data.sNa = QStringLiteral("测试表");
        data.Resize(rows, columns);
        data.aText[0] = first;
        return data;
    }
    QString writeFile(const QString& name, int rows, int columns, const QString& first) {
        const QString path = books.dir.file(name);
        CKqbbData data = sheet(rows, columns, first);
        EXPECT_TRUE(data.SaveFile(path)) << name.toStdString();
        return path;
    }

    QString run(CCaculateChild& e, const QString& formula) {
        QString value;
        int type = 0;
        if (!e.Evaluate(formula, value, type)) return QString("error %1").arg(e.GetErrorCode());
        return value;
    }
    QString run(const QString& formula) { return run(eval, formula); }

    // Resolves a report and answers its first cell text, or "error N".
    QString resolve(CCaculateChild& e, const QString& name) {
        if (!e.ResolveReport(name)) return QString("error %1").arg(e.GetErrorCode());
        return e.m_curRef.CellText(0, 0);
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::EvalBooks books;
    CCaculateChild eval;
};

TEST_F(RefTest, ReportFunctionsOnFiles) {
    const QString r0 = writeFile("R0.ZRQ", 20, 3, "a");
    const QString r1 = writeFile("R1.ZRQ", 5, 7, "b");
    QDir(books.dir.path()).mkdir("R0");
    const QString sub = writeFile("R0/1.YMV", 20, 3, "c");
    eval.m_varList.Add(CKqVar("#d", QString("\"%1\"").arg(r0), 5, ""));
    ASSERT_TRUE(eval.Prepare());
    ASSERT_TRUE(eval.m_defaultRef.IsValid());

    struct Case {
        QString formula;
        QString expected;
    } cases[] = {
        {"rownum()", "20"},
        {"colnum()", "3"},
        {"bb()", r0},
        {"zrq()", r0},
        {"ymv()", ""},
        {QString("rownum(\"%1\")").arg(r1), "5"},
        {QString("colnum(\"%1\")").arg(r1), "7"},
        {QString("ymv(\"%1\")").arg(sub), sub},
        {QString("zrq(\"%1\")").arg(sub), r0},
        {QString("rownum(\"%1\")").arg(books.dir.file("missing.ZRQ")), "error -202"},
        {QString("rownum(\"%1\")").arg(books.dir.file("R0.TXT")), "error -202"},
        {"bb(a.ZRQ;b.ZRQ)", "error -203"},
        {"rownum(1, 2)", "error -12"},
        {"rownum(#nosuch)", "error -6"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.formula), c.expected) << c.formula.toStdString();
    // A failed reference leaves the current report as it was.
    EXPECT_EQ(eval.m_curRef.m_strName, sub);
}

// A formula reads its data files in one read held to its end: a report file
// that cannot be read is the formula's error, never a box that waits for the
// person while the read stands.
TEST_F(RefTest, AReportFileThatCannotBeReadIsTheFormulasErrorWithoutABox) {
    const QString foreign = books.dir.file("foreign.ZRQ");
    const QString empty = books.dir.file("empty.YMV");
    for (const auto& [path, bytes] : {std::pair{foreign, QByteArray("no report here at all")},
                                      std::pair{empty, QByteArray(8, '\0')}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    for (const QString& path : {foreign, empty})
        EXPECT_EQ(run(QString("rownum(\"%1\")").arg(path)), "error -202") << path.toStdString();
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();
    // Opened as a report, the same file still says what is wrong with it.
    CKqbbData opened;
    EXPECT_FALSE(opened.LoadFile(foreign));
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(RefTest, ResolvedReportsAreLoadedOnce) {
    const QString r0 = writeFile("R0.ZRQ", 2, 2, "r0");
    const QString r1 = writeFile("R1.ZRQ", 2, 2, "r1");
    const QString r2 = writeFile("R2.ZRQ", 2, 2, "r2");
    const QString r3 = writeFile("R3.ZRQ", 2, 2, "r3");
    ASSERT_TRUE(eval.m_defaultRef.Open(r0));
    // Each file changes on disk after it was read: what is seen tells
    // whether a resolution loaded the report again.
    writeFile("R0.ZRQ", 2, 2, "r0 new");
    EXPECT_EQ(resolve(eval, r0), "r0");  // from the default report

    EXPECT_EQ(resolve(eval, r1), "r1");
    writeFile("R1.ZRQ", 2, 2, "r1 new");
    EXPECT_EQ(resolve(eval, r2), "r2");
    EXPECT_EQ(resolve(eval, r1), "r1");  // from the previous report
    EXPECT_EQ(resolve(eval, r1), "r1");  // the current one
    EXPECT_EQ(resolve(eval, r2), "r2");
    EXPECT_EQ(resolve(eval, r3), "r3");
    EXPECT_EQ(resolve(eval, r1), "r1 new");  // only one previous report is kept

    // A report that cannot be opened: the current one stays, the previous
    // one already holds it.
    EXPECT_EQ(resolve(eval, books.dir.file("nosuch.ZRQ")), "error -202");
    EXPECT_EQ(eval.m_curRef.m_strName, r1);
    EXPECT_EQ(eval.m_prevRef.m_strName, r1);

    // Without a default report the first one resolved becomes the default
    // and is never loaded again.
    CCaculateChild fresh;
    EXPECT_EQ(resolve(fresh, r2), "r2");
    EXPECT_EQ(fresh.m_defaultRef.m_strName, r2);
    writeFile("R2.ZRQ", 2, 2, "r2 new");
    resolve(fresh, r0);
    resolve(fresh, r1);
    EXPECT_EQ(resolve(fresh, r2), "r2");

    // Children see the same reports without loading them.
    EXPECT_EQ(run(fresh, QString("rownum(\"%1\")+colnum()").arg(r2)), "4");
}

TEST_F(RefTest, PeriodAndContextStayWhenReportsChange) {
    const QString r1 = writeFile("R1.ZRQ", 2, 2, "r1");
    eval.m_defaultRef.m_nYear = 2006;
    eval.m_defaultRef.m_nMonth = 12;
    eval.m_defaultRef.m_strText = QStringLiteral("上下文");
    eval.m_defaultRef.m_dNumber2 = 1.5;
    ASSERT_TRUE(eval.m_defaultRef.Open(r1));
    EXPECT_EQ(eval.m_defaultRef.m_nYear, 2006);
    EXPECT_EQ(eval.m_defaultRef.m_strText, "上下文");
    EXPECT_EQ(run("pzt(0)*100+pzt(1)"), "200612");
    EXPECT_FALSE(eval.m_defaultRef.Open(books.dir.file("nosuch.ZRQ")));
    EXPECT_EQ(eval.m_defaultRef.m_strName, r1);  // a failed load changes nothing
    EXPECT_EQ(eval.m_defaultRef.m_dNumber2, 1.5);

    CKqbbRef today;
    EXPECT_EQ(today.m_nYear, QDate::currentDate().year());
    EXPECT_FALSE(today.IsValid());
}

TEST_F(RefTest, ReportsInTheReportTables) {
    fw::Database* db = books.app.GetEnvironment().GetDatabase();
    fw::Transaction transaction(*db);
    CreateReportTables(db);
    CKqbbData report = sheet(4, 2, "fixed" + QString(kSep) + "k(1001)" + kSep + kSep + "123");
    report.SaveDataToDb(5, "", false, db);
    report.SaveDataToDb(5, "1", false, db);
    report.aText[0] = "fixed" + QString(kSep) + kSep + kSep + "456";
    report.SaveDataToDb(5, "2", false, db);
    transaction.commit();

    const QString previous =
        kqtest::EvalBooks::CreateYearFile(books.dir.path(), 2006, QStringLiteral("上年单位"));
    {
        fw::Database old;
        old.open(previous);
        fw::Transaction oldTransaction(old);
        CreateReportTables(&old);
        report.aText[0] = "fixed" + QString(kSep) + kSep + kSep + "77";
        report.SaveDataToDb(5, "1", false, &old);
        oldTransaction.commit();
    }

    EXPECT_EQ(resolve(eval, "5/1"), "123");
    EXPECT_EQ(eval.m_defaultRef.m_strName, "5/1");
    EXPECT_EQ(run("rownum()"), "4");
    EXPECT_EQ(run("ymv()"), "1");
    EXPECT_EQ(run("zrq()"), "5");
    // A reference relative to the default report names a sibling sub-table.
    EXPECT_EQ(resolve(eval, "2"), "456");
    EXPECT_EQ(eval.m_curRef.m_strName, "5/2");
    EXPECT_EQ(resolve(eval, "9/1"), "error -202");
    // Another year's file, read-only; a file that is no year data file is refused.
    EXPECT_EQ(resolve(eval, previous + "/5/1"), "77");
    EXPECT_EQ(resolve(eval, books.path + "\\..\\2006.zwd/5/1"), "77");
    fw::Database plain;
    plain.create(books.dir.file("plain.db"));
    {
        fw::Transaction plainTransaction(plain);
        CreateShellTables(&plain);
        CreateReportTables(&plain);
        report.SaveDataToDb(5, "1", false, &plain);
        plainTransaction.commit();
    }
    plain.close();
    EXPECT_EQ(resolve(eval, books.dir.file("plain.db") + "/5/1"), "error -202");
}

TEST(KqbbRefTest, AddValuesSumsNumberCells) {
    CKqbbRef total, part;
    total.Set("total", 2, 3, {"", "1.5", "text", "10", "x", "5"});
    part.Set("part", 3, 2, {"1234", "500", "7", "8", "9", "9"});
    // Only the cells both reports have: rows 0-1, columns 0-1. The total's
    // cell (0, 1) is a text cell by its number format, which decides also
    // where the two reports have other widths.
    QVector<CKqbbPair> formats = {{2, 2}, {0, 2}, {2, 2}, {-1, 0}, {2, 2}, {2, 2}};
    total.AddValues(part, formats, 3, 2);
    EXPECT_EQ(total.m_aValues, QStringList({"1.23", "2", "text", "10", "x", "5"}));
    formats[3] = {2, 2};
    total.AddValues(part, formats, 0, 2);
    EXPECT_EQ(total.m_aValues, QStringList({"1235.23", "502", "text", "17", "x", "5"}));

    CKqbbRef zero;
    zero.Set("zero", 1, 1, {"0.001"});
    CKqbbRef minus;
    minus.Set("minus", 1, 1, {"-0.001"});
    zero.AddValues(minus, {{2, 2}}, 0, 2);
    EXPECT_EQ(zero.m_aValues, QStringList({""}));  // a zero sum is the empty text
}

TEST(KqbbRefTest, CleanCellTextOfReportFiles) {
    CKqbbRef file;
    file.Set("/data/r.zrq", 1, 1, {""});
    QString text =
        "\x1b"
        "A合计" +
        QString(kSep) + "sum(A1:A3)";
    file.CleanCellText(text);
    EXPECT_EQ(text, "合计");
    CKqbbRef table;
    table.Set("5/1", 1, 1, {""});
    text =
        "\x1b"
        "A合计" +
        QString(kSep) + "x";
    table.CleanCellText(text);
    EXPECT_EQ(text,
              "\x1b"
              "A合计" +
                  QString(kSep) + "x");
}

}  // namespace
