/*
 * Checks how the application builds a year data file and passes questions on to its modules. Books
 * creates module 1 and then module 3, and the application asks them in that order for tables,
 * default rows, rights, references, print formats and formula functions. A test sets the answer
 * fields of a TestModule before the call, then compares the database with what the module noted in
 * calls. A new file is made in a fixed order, create, schema, default rows, because the later
 * steps need the tables of the earlier ones.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>

#include "base/caculate.h"
#include "base/dbfunctions.h"
#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "platform/db/recordset.h"
#include "platform/sys/registry.h"
#include "shell/kqprintformat.h"
#include "shell/kqvar.h"
#include "shell/ui/kqapp.h"
#include "shell/yeardatafile.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// A module standing in for the ledger and the report module: it answers what
// the test gives it and records what it was asked.
class TestModule : public CKqDataType {
public:
    // The label is kept in m_label until Initialize, so that the tab label is set in one place.
    TestModule(int number, const QString& label) : m_label(label) { m_nModuleNo = number; }

    void Initialize() override {
        // Must come before the base call, which puts a stored label in place of this one; the
        // other way round, a renamed tab would lose its new name at the next start.
        m_strTabLabel = m_label;
        AddDocTemplate(nullptr);
        CKqDataType::Initialize();
    }
    void CreateTables(fw::Database* db) override {
        calls << "CreateTables";
        // Counted before the module's own table is created, so the number shows which tables were
        // there already.
        tablesBefore = db->tableDefs().size();
        if (!ownTable.isEmpty())
            db->execute(QStringLiteral("CREATE TABLE %1(OPNO CHAR(3),N LONG)").arg(ownTable));
    }
    void InsertDefaults(fw::Database* db, int year) override {
        calls << QStringLiteral("InsertDefaults %1").arg(year);
        // Becomes 1 when the header row was written before this call; the initial -1 means that
        // the method was not called.
        header = QueryScalarLong(db, "Select Count(*) From SYSTAB");
    }
    void GetRightsList(QStringList& codes, QStringList& names) override {
        // These are short codes within the module; the application widens them, so "16" of module
        // 1 becomes "0116". The shared codes of GetSettingsList are whole codes and stay as they
        // are.
        codes << rights;
        for (const QString& c : std::as_const(rights)) names << "right " + c;
    }
    void GetSettingsList(QStringList& codes, QStringList& names) override {
        codes << shared;
        for (const QString& c : std::as_const(shared)) names << "shared " + c;
    }
    void GetReferences(const QString& key, QStringList& tables, QStringList& columns) override {
        // Keys other than OPR leave both lists as they are, which means that the module has no
        // references to them. The lists run in parallel, so a table with two columns is named
        // twice.
        if (key != "OPR") return;
        for (const auto& [table, column] : std::as_const(references)) {
            tables << table;
            columns << column;
        }
    }
    void GetDefaultPageSetup(int formNo, const QString& text, CKqPrintFormat& format) override {
        calls << QStringLiteral("PageSetup %1 %2").arg(formNo).arg(text);
        // Other forms leave the format untouched, so a module cannot disturb the widths set by
        // another.
        if (formNo == ownForm) SetPrintWidths(format, {300, 450});
    }
    void CopyYearTables(fw::Database*, fw::Database*) override { calls << "CopyYearTables"; }
    bool CanChangeOpeningPeriod(int dateNo, const QString& newDate, const QString&) override {
        // Noted before the answer is given, so a refusal shows in calls as well.
        calls << QStringLiteral("Can %1 %2").arg(dateNo).arg(newDate);
        return allowPeriodChange;
    }
    void ChangeOpeningPeriod(int dateNo, const QString& newDate, const QString&) override {
        calls << QStringLiteral("Change %1 %2").arg(dateNo).arg(newDate);
    }
    int CallFormulaFunction(CCaculate*, const QString& name, const QString& arguments,
                            QString& value, int& type) override {
        // Unknown names are noted too, which lets a test see whether the module was asked at all.
        // Returning 0 means the function is unknown here and the next module should be tried;
        // anything else, negative values included, ends the search.
        calls << "Function " + name;
        if (name != function) return 0;
        value = arguments;
        type = CCaculate::TypeText;
        return functionStatus;
    }
    void GetSpecialPrintFields(int, int, QVector<int>& numbers, QStringList& names,
                               fw::Database*) override {
        numbers << m_nModuleNo;
        names << m_label;
    }
    void GetExtraOperationList(QVector<int>& numbers, QStringList& names) override {
        for (const auto& [n, name] : std::as_const(operations)) {
            numbers << n;
            names << name;
        }
    }
    // The line ends with a newline, so splitting the finished descriptor leaves an empty last
    // entry.
    QString WriteExportDescriptor() override { return QStringLiteral("[%1]\n").arg(m_label); }

    QString m_label;
    QStringList calls;
    QString ownTable;
    qsizetype tablesBefore = 0;
    int header = -1;
    QStringList rights, shared;
    QList<QPair<QString, QString>> references;
    int ownForm = -1;
    bool allowPeriodChange = true;
    QString function;
    int functionStatus = 1;
    QList<QPair<int, QString>> operations;
};

// The two modules of the product in start-up order: ledger-like 1, report-like 3.
struct Books {
    // app must stay the first member, since the initialisers of ledger and report call it. Their
    // order is also the order in which the modules are asked.
    kqtest::TestApp app;
    TestModule* ledger = app.CreateModule<TestModule>(1, "复式账");
    TestModule* report = app.CreateModule<TestModule>(3, "报表");
};

// The first column of every row, as text.
QStringList Column(fw::Database* db, const QString& sql) {
    fw::Recordset rs(*db);
    QStringList values;
    // A query without rows leaves the loop at once and gives an empty list.
    for (rs.open(sql); !rs.isEOF(); rs.moveNext()) values << rs.getText(0);
    return values;
}

// Reads SQLite's own catalogue through the raw handle. The type is pasted into the statement, so
// pass nothing but fixed words such as "index".
QStringList SqliteNames(fw::Database* db, const char* type) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql =
        QByteArray("SELECT name FROM sqlite_master WHERE type='") + type + "' ORDER BY rowid";
    sqlite3_prepare_v2(db->handle(), sql.constData(), -1, &stmt, nullptr);
    QStringList names;
    // The column text is valid only until the next step, so fromUtf8 copies it at once.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // An unfinalized statement would keep the database connection from closing properly.
    sqlite3_finalize(stmt);
    return names;
}

// A new year data file made as the new-year-file dialog makes it.
void CreateYearFile(CKqApp& app, fw::Database& db, const QString& path, int year) {
    db.create(path);
    // The schema has to exist before InsertDefaults, which writes rows into it. The database stays
    // open for the caller.
    app.CreateDataFileSchema(&db);
    app.InsertDefaults(&db, year);
}

TEST(ModulesModuleList, ModulesRegisterInOrderAndAreFoundByNumberAndTab) {
    Books b;
    ASSERT_EQ(b.app.GetModules(), (QList<CKqDataType*>{b.ledger, b.report}));
    EXPECT_EQ(b.app.FindModule(3), b.report);
    // Lookup goes by module number, not by position: 3 is found although it stands at index 1,
    // while 2 belongs to no module.
    EXPECT_EQ(b.app.FindModule(2), nullptr);
    EXPECT_EQ(FindModule(1), b.ledger) << "the free function reaches the application";

    EXPECT_EQ(GetCurModule(), nullptr) << "no tab selected";
    b.app.currentTab = 1;
    EXPECT_EQ(GetCurModule(), b.report);
    // Tab 2 lies past the last index, 1, and gives null like no selection at all.
    b.app.currentTab = 2;
    EXPECT_EQ(GetCurModule(), nullptr);

    kqtest::TestApp empty;
    EXPECT_EQ(empty.FindModule(1), nullptr);
}

TEST(ModulesModuleList, TabLabelsComeFromTheSettingsStoreAfterARename) {
    // Cleared at both ends: a label left by an earlier run would break the first checks, and one
    // left behind would rename the tab in later tests.
    fw::reg::deleteKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz");
    {
        Books b;
        EXPECT_EQ(b.app.GetAppRegistryKey(), "Software\\RaDevaz\\Dulk\\标准");
        EXPECT_EQ(b.ledger->m_strTabLabel, "复式账");
        EXPECT_EQ(b.report->m_strTabLabel, "报表");
        b.report->m_strTabLabel = "月报";
        // Stored under the application's key as tablabel_ plus the module number, hence tablabel_3
        // for the report.
        b.report->SaveTabLabel();
    }
    fw::RegKey key;
    QString stored;
    ASSERT_EQ(fw::reg::openKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Dulk\\标准", key),
              fw::RegOk);
    ASSERT_EQ(fw::reg::queryString(key, "tablabel_3", stored), fw::RegOk);
    EXPECT_EQ(stored, "月报");

    // Creating the modules again reads the store: module 3 finds its label, module 1 has none
    // stored and keeps its own.
    Books next;
    EXPECT_EQ(next.ledger->m_strTabLabel, "复式账");
    EXPECT_EQ(next.report->m_strTabLabel, "月报");
    fw::reg::deleteKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz");
}

TEST(ModulesYearFile, NewFileHoldsTheShellTablesIndexesAndDefaultRows) {
    kqtest::TempDir dir;
    Books b;
    b.ledger->ownTable = "CERDIR";
    b.ledger->shared = {"0002"};
    b.ledger->rights = {"01", "16"};
    b.report->rights = {"01"};
    fw::Database db;
    CreateYearFile(b.app, db, dir.file("2008.zwd"), 2008);

    QStringList tables;
    for (const fw::TableDef& t : db.tableDefs()) tables << t.name;
    // The order is that of creation: twelve shell tables, then CERDIR from the ledger. The
    // failing-schema test relies on the same order.
    EXPECT_EQ(tables, (QStringList{"SYSTAB", "SYSCSTAB", "OPR", "PWR", "KqFormList",
                                   "KqFormFormula", "KqFormTopWord", "KqFormHeadNote", "KQVAR",
                                   "KQPAGESET", "FIELDWIDTH", "KQFONT", "CERDIR"}));
    EXPECT_EQ(b.ledger->tablesBefore, 12) << "modules create their tables after the shell's";
    EXPECT_EQ(SqliteNames(&db, "index").size(), 3)
        << SqliteNames(&db, "index").join(",").toStdString();
    EXPECT_EQ(b.ledger->header, 1) << "modules write their rows after the shell's";
    EXPECT_EQ(b.report->calls.filter("InsertDefaults").value(0), "InsertDefaults 2008");

    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From SYSTAB"), 1);
    // One row is joined into one text: name ××单位, year PY 2008, month MM 0, JT 031. T13 is empty,
    // which shows as two bars in a row, and IIf turns the Null in AN into a visible word.
    EXPECT_EQ(Column(&db,
                     "Select RTrim(NA) & '|' & KJ & '|' & PY & '|' & MM & '|' & JT & '|' & "
                     "T1 & '|' & T13 & '|' & IIf(AN Is Null,'null','') From SYSTAB"),
              QStringList{"××单位|×××|2008|0|031|×××||null"});
    EXPECT_EQ(Column(&db, "Select OPNO & NA & '[' & PSD & ']' From OPR Order By OPNO"),
              (QStringList{"101管理员[]", "102×××[]"}));
    EXPECT_EQ(Column(&db, "Select PWR From PWR Where OPNO='101'"), QStringList{"0001"});
    // Operator 101 gets 0001 alone and 102 the remaining rights. Without Order By the rows come as
    // inserted: shell codes, the shared 0002, then 0101 and 0116 from the ledger and 0301 from the
    // report.
    EXPECT_EQ(
        Column(&db, "Select PWR From PWR Where OPNO='102'"),
        (QStringList{"0006", "0003", "0004", "0005", "0007", "0002", "0101", "0116", "0301"}));

    // Numbers 1 to 12 hold the first day of each month and 13 the last day of the year, so the end
    // of a month follows from the start of the next.
    EXPECT_EQ(Column(&db,
                     "Select CsN & ' ' & RTrim(CsNa) & ' ' & RTrim(CsVal) From SysCsTab "
                     "Where Cs=4 And CsN In (1,2,12,13) Order By CsN"),
              (QStringList{"1 一月起始日 20080101", "2 二月起始日 20080201",
                           "12 十二月起始日 20081201", "13 十二月结束日 20081231"}));
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From SysCsTab Where Cs=4"), 13);

    // The password column holds a salted digest of 128 characters.
    const QString digest(128, QLatin1Char('$'));
    EXPECT_EQ(db.execute("Update OPR Set PSD='" + digest + "' Where OPNO='102'"), 1);
    // One character more, 129, must be refused with an error and not cut silently, since a
    // shortened digest would never match.
    EXPECT_THROW(db.execute("Update OPR Set PSD='" + digest + "x' Where OPNO='102'"), fw::DbError);
}

TEST(ModulesYearFile, AFailingStatementStopsTheSchema) {
    kqtest::TempDir dir;
    Books b;
    fw::Database db;
    db.create(dir.file("2008.zwd"));
    // KQVAR is the ninth table of the schema. The eighth, KqFormHeadNote, is therefore created and
    // stays, while the tenth, KQPAGESET, is never reached.
    CreateTable(&db, CKqVarList::Table());  // KQVAR cannot be created twice
    EXPECT_THROW(b.app.CreateDataFileSchema(&db), fw::DbError);
    EXPECT_TRUE(TableExists(&db, "KqFormHeadNote"));
    EXPECT_FALSE(TableExists(&db, "KQPAGESET"));
    EXPECT_TRUE(b.ledger->calls.isEmpty()) << "no module is asked after a failure";
}

TEST(ModulesYearFile, OpenedAs101And102TheRightsFollowTheDefaultRows) {
    kqtest::TempDir dir;
    Books b;
    b.ledger->shared = {"0002"};
    b.ledger->rights = {"16"};
    {
        // The inner scope closes the database before the environment opens the same file.
        fw::Database db;
        CreateYearFile(b.app, db, dir.file("2008.zwd"), 2008);
    }
    CKqEnvironment& env = b.app.GetEnvironment();
    ASSERT_TRUE(env.Open(dir.file("2008.zwd"), "101", false, "zwd"));
    // Rights belong to the operator given to Open, so LoadRights has to follow every Open, as the
    // second round with 102 shows.
    ASSERT_TRUE(env.LoadRights());
    EXPECT_TRUE(GetCurDatabase()->isOpen());
    EXPECT_EQ(GetCurDatabase(), env.GetDatabase());
    EXPECT_TRUE(HasRightCode("0001"));
    EXPECT_TRUE(b.app.HasRight("0001"));
    EXPECT_FALSE(HasRightCode("0002"));
    EXPECT_FALSE(HasModuleRight(1, "16"));

    ASSERT_TRUE(env.Open(dir.file("2008.zwd"), "102", false, "zwd"));
    ASSERT_TRUE(env.LoadRights());
    EXPECT_FALSE(HasRightCode("0001"));
    EXPECT_TRUE(HasRightCode("0002"));
    EXPECT_TRUE(HasModuleRight(1, "16"));
    // Module 3 would need 0316, which was not granted; the same short code in module 1 is a
    // different right.
    EXPECT_FALSE(HasModuleRight(3, "16"));
    // "011" is the beginning of 0116, which operator 102 does have.
    EXPECT_FALSE(HasRightCode("011")) << "only whole codes match";
}

TEST(ModulesRights, ListMergesSharedCodesAndWidensModuleCodes) {
    struct Case {
        int module;
        QString code;
        QString widened;
    } cases[] = {{1, "16", "0116"}, {3, "01", "0301"}, {1, "01", "0101"}, {12, "5", "1125"}};
    for (const Case& c : cases) EXPECT_EQ(WidenRightCode(c.module, c.code), c.widened);

    Books b;
    b.ledger->shared = {"0002", "0006"};
    b.report->shared = {"0002", "0008"};
    b.ledger->rights = {"01", "01"};
    // The stale entries show that GetRightList empties both lists before it fills them.
    QStringList codes = {"stale"}, names = {"stale"};
    b.app.GetRightList(codes, names);
    // First the six shell codes, then shared codes not yet in the list: 0006 is the shell's
    // already and the second 0002 is dropped, leaving 0002 and 0008. Module codes are widened but
    // not merged, so "01" given twice stays as two entries of 0101.
    EXPECT_EQ(codes, (QStringList{"0001", "0006", "0003", "0004", "0005", "0007", "0002", "0008",
                                  "0101", "0101"}));
    ASSERT_EQ(names.size(), codes.size());
    EXPECT_EQ(names.at(1), "数据备份") << "a shell code keeps the shell's name";
    EXPECT_EQ(names.at(6), "shared 0002");
    EXPECT_EQ(names.at(9), "right 01");
}

TEST(ModulesRights, LogOperationNamesKeepTheFirstNameOfANumber) {
    Books b;
    b.ledger->operations = {{20, "外币账户设置"}, {5, "改名"}, {21, "变量表"}};
    b.report->operations = {{20, "另一个"}};
    QVector<int> numbers;
    QStringList names;
    b.app.GetLogOperationNames(numbers, names);
    // The shell has 22 numbers and the modules add 20 and 21. The ledger's 5 is dropped because
    // the shell already names it, and the report's 20 because the ledger came first.
    ASSERT_EQ(numbers.size(), 24);
    EXPECT_EQ(numbers.mid(0, 8), (QVector<int>{0, 1, 2, 3, 5, 6, 7, 19}));
    EXPECT_EQ(numbers.mid(19), (QVector<int>{22, 23, 24, 20, 21}));
    EXPECT_EQ(names.at(4), "建新年度数据文件");
    EXPECT_EQ(names.mid(19),
              (QStringList{"数据备份", "数据恢复", "SQL语言数据维护", "外币账户设置", "变量表"}));
}

// Operator 102 stands in MAKER, CHECKER and P0, 103 in CHECKER alone and 105 nowhere, which covers
// both columns and both modules. N keeps the rows in a known order and serves as the numeric
// column.
class ModulesReferences : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("refs.zwd"));
        db.execute("CREATE TABLE CERDIR(MAKER CHAR(3),CHECKER CHAR(3),N LONG)");
        db.execute("CREATE TABLE P0(OPNO CHAR(3))");
        db.execute("INSERT INTO CERDIR VALUES('102','103',7)");
        db.execute("INSERT INTO CERDIR VALUES('104','102',8)");
        db.execute("INSERT INTO P0 VALUES('102')");
        b.ledger->references = {{"CERDIR", "MAKER"}, {"CERDIR", "CHECKER"}};
        b.report->references = {{"P0", "OPNO"}};
    }
    // Declared first and so destroyed last, after the database inside it has been closed.
    kqtest::TempDir dir;
    fw::Database db;
    Books b;
};

TEST_F(ModulesReferences, UnreferencedAsksEveryModulesColumns) {
    EXPECT_FALSE(b.app.IsUnreferenced(&db, "OPR", "103")) << "second column of the first module";
    EXPECT_FALSE(b.app.IsUnreferenced(&db, "OPR", "102"));
    EXPECT_TRUE(b.app.IsUnreferenced(&db, "OPR", "105"));
    EXPECT_TRUE(b.app.IsUnreferenced(&db, "SUBT", "102")) << "no module names tables for it";
    // Pasted unescaped, this value would make the condition true for every row and the answer
    // would be false.
    EXPECT_TRUE(b.app.IsUnreferenced(&db, "OPR", "1' Or '1'='1")) << "a quote stays in the value";

    // With a number passed, the number is looked up in place of the text. N holds 7 and 8, so 7 is
    // referenced and 9 is not; the report's text column is taken out of the search.
    b.ledger->references = {{"CERDIR", "N"}};
    b.report->references.clear();
    const int seven = 7, nine = 9;
    EXPECT_FALSE(b.app.IsUnreferenced(&db, "OPR", "", &seven));
    EXPECT_TRUE(b.app.IsUnreferenced(&db, "OPR", "", &nine));
}

TEST_F(ModulesReferences, UpdateRecordCarriesTheValueIntoEveryColumnOrNone) {
    // The rows 102/103 and 104/102 become 202/103 and 104/202: just the matching column changes in
    // each, and P0 of the other module follows.
    b.app.UpdateRecord(&db, "OPR", "102", "202");
    EXPECT_EQ(Column(&db, "Select MAKER & CHECKER From CERDIR Order By N"),
              (QStringList{"202103", "104202"}));
    EXPECT_EQ(Column(&db, "Select OPNO From P0"), QStringList{"202"});

    // A value too long for the last column: nothing is carried over.
    EXPECT_THROW(b.app.UpdateRecord(&db, "OPR", "202", "2020"), fw::DbError);
    EXPECT_EQ(Column(&db, "Select MAKER & CHECKER From CERDIR Order By N"),
              (QStringList{"202103", "104202"}));

    // Three characters, so the value fits CHAR(3), and its quote must arrive as data.
    b.app.UpdateRecord(&db, "OPR", "202", "o'k");
    EXPECT_EQ(Column(&db, "Select OPNO From P0"), QStringList{"o'k"});
}

TEST(ModulesFanOut, FormulaFunctionsStopAtTheFirstModuleThatKnowsThem) {
    Books b;
    b.ledger->function = "ye";
    b.report->function = "bb";
    CCaculate caller;
    QString value;
    int type = 0;
    // The status 1 comes from the ledger, whose functionStatus starts at 1, and the value is the
    // argument text handed back.
    EXPECT_EQ(b.app.CallModuleFunction(&caller, "ye", "1001", value, type), 1);
    EXPECT_EQ(value, "1001");
    EXPECT_TRUE(b.report->calls.isEmpty()) << "the report module is not asked";

    b.ledger->functionStatus = 0;
    EXPECT_EQ(b.app.CallModuleFunction(&caller, "nosuch", "", value, type), 0);
    EXPECT_EQ(b.report->calls, QStringList{"Function nosuch"});

    // A negative status is passed to the caller unchanged; it counts as an answer, not as an
    // unknown function.
    b.report->functionStatus = -3;
    EXPECT_EQ(b.app.CallModuleFunction(&caller, "bb", "", value, type), -3);

    kqtest::TestApp empty;
    EXPECT_EQ(empty.CallModuleFunction(&caller, "ye", "", value, type), 0);
}

TEST(ModulesFanOut, CalendarChangesAreRefusedAtTheFirstRefusal) {
    Books b;
    EXPECT_TRUE(b.app.CanChangeOpeningPeriod(1, "20080102", "20080101"));
    b.ledger->allowPeriodChange = false;
    EXPECT_FALSE(b.app.CanChangeOpeningPeriod(13, "20081230", "20081231"));
    // The report still holds the one question from the first call; the ledger's refusal ended the
    // second before its turn.
    EXPECT_EQ(b.report->calls, QStringList{"Can 1 20080102"});

    // The change goes to both modules without asking again, so the ledger takes part although it
    // would still refuse. Callers have to ask CanChangeOpeningPeriod first.
    b.app.ChangeOpeningPeriod(1, "20080102", "20080101");
    EXPECT_EQ(b.ledger->calls.last(), "Change 1 20080102");
    EXPECT_EQ(b.report->calls.last(), "Change 1 20080102");

    // With no modules there is nobody to refuse, so the answer is yes.
    kqtest::TestApp empty;
    EXPECT_TRUE(empty.CanChangeOpeningPeriod(1, "20080102", "20080101"));
    EXPECT_TRUE(empty.ApproveAccountChange("1001", "1002"));
}

TEST(ModulesFanOut, PrintFormatsSpecialFieldsAndDescriptorsAskEveryModule) {
    kqtest::TempDir dir;
    Books b;
    b.ledger->ownForm = 101;
    fw::Database db;
    CreateYearFile(b.app, db, dir.file("2008.zwd"), 2008);

    WriteDefaultPrintFormats(&db, {101, 102});
    // The report is asked about form 101 too, although the ledger sets its widths: filling in a
    // format does not stop the round.
    EXPECT_EQ(b.report->calls.filter("PageSetup"),
              (QStringList{"PageSetup 101 0", "PageSetup 102 0"}));
    CKqPrintFormat stored;
    stored.ReadFromDatabase(&db, 101, "0");
    EXPECT_EQ(stored.m_aWidth, (QVector<int>{300, 450}));
    // Form 102 is claimed by neither module and still gets its row.
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From KQPAGESET Where nFlag=102"), 1);
    WriteDefaultPrintFormats(&db, {});

    QVector<int> numbers = {9};
    QStringList names = {"stale"};
    b.app.GetSpecialPrintFields(0, -1, numbers, names, &db);
    // The earlier 9 is gone, so the lists are cleared before the modules append to them.
    EXPECT_EQ(numbers, (QVector<int>{1, 3}));
    EXPECT_EQ(names, (QStringList{"复式账", "报表"}));
}

TEST(ModulesFanOut, TheInterfaceDescriptorNamesTheBooksTheCalendarAndTheModules) {
    kqtest::TempDir dir;
    Books b;
    {
        fw::Database db;
        CreateYearFile(b.app, db, dir.file("2008.zwd"), 2008);
        // Makes March the business month, which the closed marks in the calendar below depend on;
        // a new file starts with MM 0.
        db.execute("Update SYSTAB Set MM=3");
    }
    ASSERT_TRUE(b.app.GetEnvironment().Open(dir.file("2008.zwd"), "101", false, "zwd"));
    EXPECT_EQ(b.app.GetInterfaceFileName(), "Format.int");
    const QStringList lines = b.app.BuildInterfaceDescriptor().split('\n');
    EXPECT_EQ(
        lines.mid(0, 11),
        (QStringList{"[帐套]", "帐套名称=××单位", "单位名称=××单位", "启用会计期=20080101",
                     "会计年度=2008", "软件名称=Korvane财务软件", "软件版本=标准", "帐套号=0001",
                     "[会计月历]", "期间数=12", "期间=1,20080101,20080131,1"}));
    // The months up to the business month are closed (1), the others open (0).
    EXPECT_EQ(lines.at(11), "期间=2,20080201,20080229,1");
    EXPECT_EQ(lines.at(12), "期间=3,20080301,20080331,1");
    EXPECT_EQ(lines.at(13), "期间=4,20080401,20080430,0") << "after the business month";
    EXPECT_EQ(lines.at(14), "期间=5,20080501,20080531,0");
    EXPECT_EQ(lines.at(20), "期间=11,20081101,20081130,0");
    EXPECT_EQ(lines.at(21), "期间=12,20081201,20081231,0");
    // The modules appear in their order of creation; the empty last entry comes from the final
    // newline.
    EXPECT_EQ(lines.mid(22), (QStringList{"[复式账]", "[报表]", ""}));
}

TEST(ModulesYearFile, CopyShellTablesCarriesEverythingButTheHeader) {
    kqtest::TempDir dir;
    Books b;
    fw::Database source, target;
    CreateYearFile(b.app, source, dir.file("2007.zwd"), 2007);
    // Extra rows beside the defaults, so that equal counts also cover data entered later.
    source.execute("INSERT INTO KQVAR VALUES(0,1,'#a','1+1','',4)");
    source.execute("INSERT INTO KqFormList VALUES(990,0,'操作日志',0,0)");
    target.create(dir.file("2008.zwd"));
    // The target gets the schema without InsertDefaults, so its tables are empty and every row
    // counted below was copied.
    b.app.CreateDataFileSchema(&target);
    // Building the two files has left entries in calls; they are removed so that the checks below
    // see the copy alone.
    b.ledger->calls.clear();
    b.report->calls.clear();

    b.app.CopyShellTables(&source, &target);
    for (const QString& table : ShellCopyTables())
        EXPECT_EQ(QueryScalarLong(&target, "Select Count(*) From " + table),
                  QueryScalarLong(&source, "Select Count(*) From " + table))
            << table.toStdString();
    // The header stays empty after the copy: a new year needs its own SYSTAB row, which this call
    // leaves to others.
    EXPECT_EQ(QueryScalarLong(&target, "Select Count(*) From SYSTAB"), 0);
    EXPECT_EQ(b.ledger->calls, QStringList{"CopyYearTables"});
    EXPECT_EQ(b.report->calls, QStringList{"CopyYearTables"});
}

}  // namespace
