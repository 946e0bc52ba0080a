// The report and ledger evaluator over a set of books: its functions, the
// variables, the modules' functions, the choice of data files and the
// read-only formula SQL.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include "base/kqdbset.h"
#include "eval_books.h"
#include "report/caculatechild.h"
#include "support/corescriptedinteraction.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

class EvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        eval.m_defaultRef.m_nYear = 2007;
        eval.m_defaultRef.m_nMonth = 3;
        eval.m_defaultRef.m_nDay = 1;
        books.ledger->GetDefaultVariables(eval.m_varList);
        eval.m_bCommentSwitch = true;
        ASSERT_TRUE(eval.SelectDataFile(books.path));
        ASSERT_TRUE(eval.Prepare());
    }

    // The result, or "error N" when the formula fails.
    QString run(const QString& formula, int* type = nullptr) {
        QString value;
        int t = 0;
        if (!eval.Evaluate(formula, value, t)) return QString("error %1").arg(eval.GetErrorCode());
        if (type) *type = t;
        return value;
    }

    QString unitName() {
        return QueryScalarString(books.app.GetEnvironment().GetDatabase(),
                                 "SELECT rtrim(NA) FROM SYSTAB");
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::EvalBooks books;
    CCaculateChild eval;
};

TEST_F(EvalTest, FunctionsOfTheEvaluatorAndTheLedger) {
    struct Case {
        const char* formula;
        const char* expected;  // "error N" for a failure
        int type;
    } cases[] = {
        {"day(2008, 2)", "29", 4},
        {"day(2007, 2)+1", "29", 4},
        {"day(2007, 13)", "error -205", 0},
        {"day(-1, 2)", "error -204", 0},
        {"day(2007)", "error -11", 0},
        {"zw(1)", "error -12", 0},
        {"co(0)", "测试单位", 5},
        {"co(1)", "主管", 5},
        {"co(2)", "法人", 5},
        {"co(3)", "×××", 5},  // the logged-in operator (102 by default)
        {"co(0, #z)", "测试单位", 5},
        {"co()", "error -11", 0},
        {"foo(1)", "error -7", 0},
        // The ledger's functions, answered by the module.
        {"pzt(1)", "3", 4},
        {"#y+1", "4", 4},
        {"k(\"1001\")", "1150", 4},
        {"k(1001, 1)", "100", 4},
        {"k(1001, \"1:3\")", "150", 4},
        {"k(\"1001;1002\", \"1:3\")", "157", 4},
        {"k(\"10*\", #y)", "7", 4},
        {"t(1001, 2)", "1100", 4},
        {"k(1001, \":3\")", "error -207", 0},
        {"t(1001, \"1:3\")", "error -208", 0},
        {"k()", "error -11", 0},
        // The formula's own SQL.
        {"sql(\"select count(*) from OPR\")", "2", 4},
        {"sql(\"select count(*) from OPR\", \"\", \"\")", "2", 4},
        {"sql(\"select Sum(JE)/3 from TESTPZ where MK='4'\", 1)", "385.666667", 4},
        {"sql(\"select rtrim(NA) from SYSTAB\", 2)", "测试单位", 5},
        {"sql(\"select count(*) from OPR where 1=0\")", "", 4},
        {"sql(\"\")", "error 0", 0},
        {"sql(\"select * from NOSUCH\")", "error 0", 0},
    };
    for (const Case& c : cases) {
        int type = 0;
        EXPECT_EQ(run(c.formula, &type), QString(c.expected)) << c.formula;
        if (c.type) {
            EXPECT_EQ(type, c.type) << c.formula;
        }
    }
    EXPECT_EQ(run("zw()"), books.path);

    int code = 0, position = 0;
    QString message;
    run("day(2007, 13)");
    EXPECT_TRUE(eval.GetError(code, message, position));
    EXPECT_EQ(message, "取月末日函数据的月参数出错！");
    run("foo(1)");
    EXPECT_TRUE(eval.GetError(code, message, position));
    EXPECT_EQ(message, "函数名出错！");
}

TEST_F(EvalTest, FormulaSqlOnlyReads) {
    const QString before = unitName();
    const char* refused[] = {
        "sql(\"delete from SYSTAB\")",
        "sql(\"update SYSTAB set NA='x'\")",
        "sql(\"insert into OPR(OPNO,NA,PSD) values('999','x','')\")",
        "sql(\"drop table TESTPZ\")",
        "sql(\"create table X (A LONG)\")",
        "sql(\"select * into X from OPR\")",
        "sql(\"select count(*) from OPR; delete from SYSTAB\")",
        "sql(\"attach 'x.db' as x\")",
        "sql(\"pragma user_version=7\")",
        "sql(\"select count(*) from pragma_table_info('OPR')\")",
    };
    for (const char* formula : refused) EXPECT_EQ(run(formula), "error 0") << formula;
    EXPECT_EQ(unitName(), before);
    EXPECT_EQ(QueryScalarLong(books.app.GetEnvironment().GetDatabase(), "SELECT count(*) FROM OPR"),
              2);
    EXPECT_EQ(
        QueryScalarLong(books.app.GetEnvironment().GetDatabase(), "SELECT count(*) FROM TESTPZ"),
        5);
    // The database is still writable for the program itself.
    books.app.GetEnvironment().GetDatabase()->execute("UPDATE SYSTAB SET KJ='新主管'");
    EXPECT_EQ(run("co(1)"), "新主管");
    EXPECT_EQ(run("sql(\"select trim(KJ) from SYSTAB\", 2)"), "新主管");
}

TEST_F(EvalTest, FormulaSqlReadsNoPasswordDigest) {
    fw::Database& db = *books.app.GetEnvironment().GetDatabase();
    db.execute("UPDATE OPR SET PSD='$argon2id$v=19$digest'");
    EXPECT_EQ(run("sql(\"select max(PSD) from OPR\", 2)"), "");
    EXPECT_EQ(run("sql(\"select count(*) from OPR where PSD Is Null\")"), "2");
    EXPECT_EQ(run("sql(\"select count(*) from OPR where OPNO Is Not Null\")"), "2");
    EXPECT_EQ(QueryScalarString(&db, "SELECT max(PSD) FROM OPR"), "$argon2id$v=19$digest");
}

// The guard under the formula's SQL, at the level of the database.
TEST_F(EvalTest, ReadOnlyScopeRefusesEveryWrite) {
    fw::Database& db = *books.app.GetEnvironment().GetDatabase();
    {
        fw::ReadOnlyScope readOnly(db);
        for (const char* sql :
             {"DELETE FROM SYSTAB", "UPDATE OPR SET NA='x'", "CREATE TABLE X (A LONG)",
              "DROP TABLE TESTPZ", "ATTACH 'x.db' AS x", "PRAGMA user_version=7"}) {
            EXPECT_THROW(db.prepare(sql), fw::DbError) << sql;
            EXPECT_THROW(db.execute(sql), fw::DbError) << sql;
        }
        EXPECT_EQ(QueryScalarLong(&db, "SELECT count(*) FROM TESTPZ WHERE MK='4'"), 4);
    }
    EXPECT_EQ(db.execute("DELETE FROM TESTPZ WHERE MK='0'"), 1);  // writable again
}

TEST_F(EvalTest, VariablesAndTheirTypes) {
    eval.m_varList.Add(CKqVar("#text", "1+1", 5, ""));
    eval.m_varList.Add(CKqVar("#any", "1+1", 100, ""));
    eval.m_varList.Add(CKqVar("#note", "2 // a remark", 4, ""));
    eval.m_varList.Add(CKqVar("#self", "#self+1", 4, ""));
    eval.m_varList.Add(CKqVar("#ping", "#pong", 4, ""));
    eval.m_varList.Add(CKqVar("#pong", "#ping", 4, ""));
    EXPECT_EQ(run("#text"), "error -14");
    EXPECT_EQ(run("#any"), "2");
    EXPECT_EQ(run("#note*3"), "6");    // variables are read with comments stripped
    EXPECT_EQ(run("#Y"), "error -6");  // names are case-sensitive
    EXPECT_EQ(run("#self"), QString("error %1").arg(CCaculate::ErrTooDeep));
    EXPECT_EQ(run("#ping"), QString("error %1").arg(CCaculate::ErrTooDeep));
}

TEST_F(EvalTest, ModulesAnswerInListOrder) {
    // A second module that knows "k" too is never asked for it, and one
    // that fails keeps its own error code.
    struct Other : CKqDataType {
        int CallFormulaFunction(CCaculate* caller, const QString& name, const QString&, QString&,
                                int&) override {
            asked << name;
            if (name != "bad") return 0;
            caller->SetError(-14);
            return -1;
        }
        QStringList asked;
    };
    auto* other = books.app.ListModule<Other>();
    EXPECT_EQ(run("k(1001, 1)"), "100");
    EXPECT_EQ(run("bad(1)"), "error -14");
    EXPECT_EQ(run("unknown()"), "error -7");
    EXPECT_EQ(other->asked, QStringList({"bad", "unknown"}));
}

TEST_F(EvalTest, DataFilesNamedByFormulas) {
    // Another year's file in the same folder.
    const QString previous =
        kqtest::EvalBooks::CreateYearFile(books.dir.path(), 2006, QStringLiteral("上年单位"));
    EXPECT_EQ(run(QString("co(0, \"%1\")").arg(previous)), "上年单位");
    fw::Database* file = eval.GetCurDataFile();
    ASSERT_NE(file, books.app.GetEnvironment().GetDatabase());
    // Opened read-only: neither the formula's SQL nor anything else writes.
    EXPECT_THROW(file->execute("DELETE FROM SYSTAB"), fw::DbError);
    EXPECT_EQ(run(QString("sql(\"delete from SYSTAB\", 0, \"%1\")").arg(previous)), "error 0");
    EXPECT_EQ(run(QString("k(1001, 1, \"%1\")").arg(previous)), "100");
    // A path written the old way, through the current year's file name.
    QString relative = books.path + "\\..\\2006.zwd";
    EXPECT_EQ(run(QString("co(0, \"%1\")").arg(relative)), "上年单位");
    // The open year file by name is the environment's own database.
    EXPECT_EQ(run(QString("co(0, \"%1\")").arg(books.path)), "测试单位");
    EXPECT_EQ(eval.GetCurDataFile(), books.app.GetEnvironment().GetDatabase());

    // Files that are not year data files are refused.
    QFile text(books.dir.file("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    fw::Database other;
    other.create(books.dir.file("other.db"));
    other.close();
    const QString missing = books.dir.file("2001.zwd");
    for (const QString& path :
         {books.dir.file("notes.txt"), books.dir.file("other.db"), missing, books.dir.path()}) {
        EXPECT_EQ(run(QString("co(0, \"%1\")").arg(path)), "error -206") << qPrintable(path);
        EXPECT_EQ(run(QString("sql(\"select 1\", 0, \"%1\")").arg(path)), "error -206")
            << qPrintable(path);
    }
    int code = 0, position = 0;
    QString message;
    EXPECT_TRUE(eval.GetError(code, message, position));
    EXPECT_EQ(message, "打开数据库失败！");
}

// A formula that names two files one after the other holds each in a read
// of its own until the formula ends: the first file's read ends as that
// file closes for the second, which is then held as well, so that a program
// that would write the second file waits while the formula goes on in the
// year file. Once the formula has ended the file is free.
TEST_F(EvalTest, EachFileAFormulaNamesIsHeldInOneReadUntilItEnds) {
    const QString first =
        kqtest::EvalBooks::CreateYearFile(books.dir.path(), 2006, QStringLiteral("上年单位"));
    const QString second =
        kqtest::EvalBooks::CreateYearFile(books.dir.path(), 2005, QStringLiteral("前年单位"));
    // Whether a write of another connection could take the second file
    // when the formula read the year file last.
    struct Probe {
        sqlite3* second = nullptr;
        int taken = -1;
        int Take() {
            const int rc = sqlite3_exec(second, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) sqlite3_exec(second, "ROLLBACK", nullptr, nullptr, nullptr);
            return rc;
        }
    } probe;
    ASSERT_EQ(sqlite3_open(second.toUtf8().constData(), &probe.second), SQLITE_OK);
    sqlite3* year = books.app.GetEnvironment().GetDatabase()->handle();
    sqlite3_trace_v2(
        year, SQLITE_TRACE_STMT,
        [](unsigned, void* p, void*, void*) {
            auto* me = static_cast<Probe*>(p);
            me->taken = me->Take();
            return 0;
        },
        &probe);
    const QString formula = QString("k(1001, 1, \"%1\")+k(1001, 1, \"%2\")+k(1001, 1, \"%3\")")
                                .arg(first, second, books.path);
    EXPECT_EQ(run(formula), "300");
    sqlite3_trace_v2(year, 0, nullptr, nullptr);
    EXPECT_EQ(probe.taken, SQLITE_BUSY);
    EXPECT_EQ(probe.Take(), SQLITE_OK);
    sqlite3_close(probe.second);
}

TEST_F(EvalTest, VariableZChoosesTheDataFile) {
    const QString previous =
        kqtest::EvalBooks::CreateYearFile(books.dir.path(), 2006, QStringLiteral("上年单位"));
    CCaculateChild other;
    other.m_varList.Add(CKqVar("#z", QString("\"%1\"").arg(previous), 5, ""));
    QString value;
    int type = 0;
    ASSERT_TRUE(other.Evaluate("co(0)", value, type));
    EXPECT_EQ(value, "上年单位");
    fw::Database* fileA = other.GetCurDataFile();
    ASSERT_TRUE(other.Evaluate("co(0, \"" + books.path + "\")", value, type));
    EXPECT_EQ(value, "测试单位");
    ASSERT_TRUE(other.Evaluate("co(0)", value, type));
    EXPECT_EQ(value, "上年单位");
    EXPECT_EQ(other.GetCurDataFile(), fileA);  // the file of "#z" stays open

    // "#z" that fails otherwise than by its absence.
    CCaculateChild broken;
    broken.m_varList.Add(CKqVar("#z", "1/0", 100, ""));
    EXPECT_FALSE(broken.OpenDataFile(previous));
    EXPECT_EQ(broken.GetErrorCode(), CCaculateChild::ErrDefaultReport);

    // Without "#z" another file leaves the selection as it is.
    CCaculateChild plain;
    ASSERT_TRUE(plain.SelectDataFile(books.path));
    EXPECT_TRUE(plain.SelectDataFile(previous));
    EXPECT_EQ(plain.GetCurDataFile(), books.app.GetEnvironment().GetDatabase());
    CCaculateChild none;
    EXPECT_TRUE(none.SelectDataFile(previous));
    EXPECT_EQ(none.GetCurDataFile(), nullptr);
    EXPECT_FALSE(none.Evaluate("co(0)", value, type));  // nothing selected to query
    EXPECT_EQ(none.GetErrorCode(), CCaculateChild::ErrOpenDatabase);
}

TEST_F(EvalTest, PrepareWithoutDefaultReport) {
    CCaculateChild plain;
    EXPECT_TRUE(plain.Prepare());
    EXPECT_FALSE(plain.m_defaultRef.IsValid());
    QString value;
    int type = 0;
    EXPECT_FALSE(plain.Evaluate("rownum()", value, type));
    EXPECT_EQ(plain.GetErrorCode(), CCaculateChild::ErrNoDefaultReport);

    CCaculateChild broken;
    broken.m_varList.Add(CKqVar("#d", "1/0", 100, ""));
    EXPECT_FALSE(broken.Prepare());
    EXPECT_EQ(broken.GetErrorCode(), CCaculateChild::ErrDefaultDataFile);
    CCaculateChild missing;
    missing.m_varList.Add(CKqVar("#d", "\"nosuch.ZRQ\"", 100, ""));
    EXPECT_FALSE(missing.Prepare());
    EXPECT_EQ(missing.GetErrorCode(), CCaculateChild::ErrDefaultReport);
}

}  // namespace
