/*
 * Defines the tables and starting rows that the shell puts into a year data file. The table
 * definitions serve both creation and copying: CreateShellTables builds from the same functions
 * that ShellCopyTables takes its names from. In a new file the tables must exist before
 * InsertShellDefaults writes rows into them. Database errors pass straight to the caller, and no
 * transaction is opened here.
 */
#include "shell/yeardatafile.h"

#include "base/kqdatatype.h"
#include "base/kqparam.h"
#include "shell/kqperiodlist.h"
#include "shell/kqprintformat.h"
#include "shell/kqvar.h"
#include "shell/operatorinfo.h"
#include "shell/yearfileheader.h"

namespace {

void Run(fw::Database* db, const QString& sql) {
    db->execute(sql, fw::dbFailOnError);
}

using C = CKqColumnDef;

}  // namespace

const CKqTableDef& OperatorTable() {
    // PSD holds a salted digest of the password, not the password itself.
    static const CKqTableDef table{
        QStringLiteral("OPR"),
        {C::Char("OPNO", 3), C::Char("NA", 8), C::Char("PSD", kPasswordColumnWidth)},
        {}};
    // The static is built on the first call and lives until the program ends, so callers may hold
    // the reference.
    return table;
}

// One row is one right of one operator, so an operator with three rights has three rows, which the
// index on OPNO brings together.
const CKqTableDef& RightTable() {
    static const CKqTableDef table{QStringLiteral("PWR"),
                                   {C::Char("OPNO", 3), C::Char("PWR", 4)},
                                   {{QStringLiteral("PWR"), {QStringLiteral("OPNO")}}}};
    return table;
}

const QVector<CKqTableDef>& FormTables() {
    // CreateShellTables and ShellCopyTables both walk this list, so a table added here is created
    // and copied without further change.
    static const QVector<CKqTableDef> tables{
        {QStringLiteral("KqFormList"),
         {C::Long("nFlag"), C::Long("nForm"), C::Char("sFna", 200), C::Long("nOpen"),
          C::Long("nTopNum")},
         {}},
        {QStringLiteral("KqFormFormula"),
         {C::Long("nFlag"), C::Long("nForm"), C::Long("nCol"), C::Long("nType"), C::Long("nFact"),
          C::Long("nLess"), C::Long("nMore"), C::Char("sFormula", 200)},
         {}},
        {QStringLiteral("KqFormTopWord"),
         {C::Long("nFlag"), C::Long("nForm"), C::Long("nCol1"), C::Long("nRow1"), C::Long("nCol2"),
          C::Long("nRow2"), C::Char("sWords", 100)},
         {}},
        {QStringLiteral("KqFormHeadNote"),
         {C::Long("nFlag"), C::Long("nForm"), C::Long("bIsTail"), C::Long("nRow"),
          C::Long("nColPecent"), C::Long("bIsUse"), C::Long("bIsSystem"), C::Char("sNote", 20),
          C::Char("sWords", 200)},
         {}},
    };
    return tables;
}

void CreateParamTable(fw::Database* db) {
    CreateTable(db, CKqParam::Table());
}

void CreateShellTables(fw::Database* db) {
    CreateTable(db, YearFileHeader::Table());
    CreateParamTable(db);
    CreateTable(db, OperatorTable());
    CreateTable(db, RightTable());
    for (const CKqTableDef& table : FormTables()) CreateTable(db, table);
    CreateTable(db, CKqVarList::Table());
    CKqPrintFormat::CreatePageSetTables(db);
    CKqPrintFormat::CreateFontTable(db);
}

void InsertShellDefaults(fw::Database* db, int year, const QStringList& rightCodes) {
    // identCode and closedMonths keep their defaults, so AN is stored as NULL and MM as 0.
    YearFileHeader header;
    header.unitName = QStringLiteral("××单位");
    header.supervisor = QStringLiteral("×××");
    header.year = year;
    header.jt = QStringLiteral("031");
    header.legalRep = QStringLiteral("×××");
    header.t13 = QStringLiteral("");
    YearFileHeader::Insert(db, header);
    Run(db, QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')"));
    Run(db, QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','×××','')"));
    // The loop below starts at index 1, so rightCodes must have 0001 first: with 0001, 0006, 0003,
    // operator 102 gets 0006 and 0003. A list of one code or none gives 102 nothing.
    Run(db, QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('101','0001')"));
    // The administrator's system commands test the operator number; 102 gets
    // every other right.
    for (qsizetype i = 1; i < rightCodes.size(); ++i)
        db->execute(QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)"), {rightCodes.at(i)},
                    fw::dbFailOnError);
    WriteDefaultCalendar(db, year);
}

QStringList ShellCopyTables() {
    // SYSTAB is left out, so the target file keeps its own year, unit and closed months.
    QStringList names{OperatorTable().name, RightTable().name, CKqPrintFormat::FontTable().name,
                      CKqPrintFormat::PageSetTable().name, CKqPrintFormat::WidthTable().name};
    for (const CKqTableDef& table : FormTables()) names << table.name;
    return names << CKqParam::Table().name << CKqVarList::Table().name;
}

void AppendShellRights(QStringList& codes, QStringList& names) {
    static const char* const kRights[][2] = {
        {"0001", "系统管理"},         {"0006", "数据备份"},     {"0003", "数据关系检测"},
        {"0004", "数据关系主题操纵"}, {"0005", "特殊打印设置"}, {"0007", "SQL语言数据维护"},
    };
    for (const auto& r : kRights) {
        codes << QString::fromUtf8(r[0]);
        names << QString::fromUtf8(r[1]);
    }
}

void AppendShellLogOperations(QVector<int>& numbers, QStringList& names) {
    static const struct {
        int number;
        const char* name;
    } kOperations[] = {
        {0, "操作员注册"},       {1, "结束工作"},         {2, "年度文件信息"},
        {3, "口令更改"},         {5, "建新年度数据文件"}, {6, "年末转账"},
        {7, "设置业务月"},       {19, "设置相关账套"},    {8, "整理数据文件"},
        {9, "整理日志文件"},     {10, "操作员管理"},      {11, "操作日志清理"},
        {12, "新建文档"},        {13, "打开文档"},        {14, "文档模板"},
        {15, "文档属性"},        {16, "文档页面设置"},    {17, "打印文档"},
        {18, "套打页面设置"},    {22, "数据备份"},        {23, "数据恢复"},
        {24, "SQL语言数据维护"},
    };
    // Number and position differ: 4, 20 and 21 are absent and 19 stands at index 7, so a number
    // must not be used as an index into the names.
    for (const auto& op : kOperations) {
        numbers << op.number;
        names << QString::fromUtf8(op.name);
    }
}

QString WidenRightCode(int moduleNo, const QString& code) {
    // The 100 keeps the leading zero of a one-digit module: module 1 with 16 makes 10116, cut to
    // 0116, where 1 alone would give only 116. Module 12 with 05 makes 11205, cut to 1205.
    return QStringLiteral("%1%2").arg(moduleNo + 100).arg(code).right(4);
}

void WriteDefaultPrintFormats(fw::Database* db, const QVector<int>& forms) {
    const QString key = QStringLiteral("0");
    for (int form : forms) {
        CKqPrintFormat format;
        format.LoadForForm(form, key);
        format.SaveToDatabase(db, form, key);
    }
}

void CreateYearFileTables(const QList<CKqDataType*>& modules, fw::Database* db) {
    CreateShellTables(db);
    for (CKqDataType* module : modules) module->CreateTables(db);
}

void LoadModulePrintFormats(const QList<CKqDataType*>& modules, int formNo, const QString& name,
                            CKqPrintFormat& target) {
    // The modules fill one target in list order, so where two set the same item the later one
    // wins.
    for (CKqDataType* module : modules) module->GetDefaultPageSetup(formNo, name, target);
}
