#include "shell/yeardatafile.h"

#include "platform/db/sqltext.h"
#include "shell/kqperiodlist.h"
#include "shell/kqprintformat.h"
#include "shell/operatorinfo.h"

namespace {

void Run(fw::Database* db, const QString& sql) {
    db->execute(sql, fw::dbFailOnError);
}

}  // namespace

void CreateParamTable(fw::Database* db) {
    Run(db, QStringLiteral("CREATE TABLE SYSCSTAB (CS LONG, CSN LONG, CSNA CHAR(200), "
                           "CSVAL CHAR(200))"));
    Run(db, QStringLiteral("CREATE Index SYSCSTAB On SysCsTab(CS)"));
}

void CreateShellTables(fw::Database* db) {
    Run(db, QStringLiteral("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,"
                           "MM LONG,JT CHAR(3),T1 CHAR(8),T13 CHAR(8))"));
    CreateParamTable(db);
    // PSD holds a salted digest of the password, not the password itself.
    Run(db, QStringLiteral("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(%1))")
                .arg(kPasswordColumnWidth));
    Run(db, QStringLiteral("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))"));
    Run(db, QStringLiteral("CREATE INDEX PWR ON PWR(OPNO)"));
    Run(db, QStringLiteral("CREATE TABLE KqFormList(nFlag Long,nForm Long,sFna Char(200),"
                           "nOpen Long,nTopNum Long)"));
    Run(db, QStringLiteral("CREATE TABLE KqFormFormula(nFlag Long,nForm Long,nCol Long,"
                           "nType Long,nFact Long,nLess Long,nMore Long,sFormula Char(200))"));
    Run(db, QStringLiteral("CREATE TABLE KqFormTopWord(nFlag Long,nForm Long,nCol1 Long,"
                           "nRow1 Long,nCol2 Long,nRow2 Long,sWords Char(100))"));
    Run(db, QStringLiteral("CREATE TABLE KqFormHeadNote(nFlag Long,nForm Long,bIsTail Long,"
                           "nRow Long,nColPecent Long,bIsUse Long,bIsSystem Long,"
                           "sNote Char(20),sWords Char(200))"));
    Run(db, QStringLiteral("CREATE TABLE KQVAR(nSoft Long,nNo Long,SVAR CHAR(10),"
                           "SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)"));
    Run(db, QStringLiteral("CREATE INDEX KQVAR ON KQVAR(nSoft,nNo)"));
    CKqPrintFormat::CreatePageSetTables(db);
    CKqPrintFormat::CreateFontTable(db);
}

void InsertShellDefaults(fw::Database* db, int year, const QStringList& rightCodes) {
    Run(db, QStringLiteral("INSERT INTO SYSTAB(NA,KJ,PY,MM,JT,T1,T13) "
                           "VALUES('××单位','×××',%1,0,'031','×××','')")
                .arg(year));
    Run(db, QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')"));
    Run(db, QStringLiteral("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','×××','')"));
    Run(db, QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('101','0001')"));
    // The administrator's system commands test the operator number; 102 gets
    // every other right.
    for (qsizetype i = 1; i < rightCodes.size(); ++i)
        Run(db, QStringLiteral("INSERT INTO PWR(OPNO,PWR) VALUES('102',%1)")
                    .arg(fw::sqlQuote(rightCodes.at(i))));
    WriteDefaultCalendar(db, year);
}

QStringList ShellCopyTables() {
    return {QStringLiteral("OPR"),
            QStringLiteral("PWR"),
            QStringLiteral("KQFONT"),
            QStringLiteral("KQPAGESET"),
            QStringLiteral("FIELDWIDTH"),
            QStringLiteral("KqFormList"),
            QStringLiteral("KqFormFormula"),
            QStringLiteral("KqFormTopWord"),
            QStringLiteral("KqFormHeadNote"),
            QStringLiteral("SysCsTab"),
            QStringLiteral("KQVAR")};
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
        {0, "操作员注册"},       {1, "结束工作"},     {2, "年度文件信息"},  {3, "口令更改"},
        {5, "建新年度数据文件"}, {6, "年末转账"},     {7, "设置业务月"},    {19, "设置相关账套"},
        {8, "整理数据文件"},     {9, "整理日志文件"}, {10, "操作员管理"},   {11, "操作日志清理"},
        {12, "新建文档"},        {13, "打开文档"},    {14, "文档模板"},     {15, "文档属性"},
        {16, "文档页面设置"},    {17, "打印文档"},    {18, "套打页面设置"}, {22, "数据备份"},
        {23, "数据恢复"},
    };
    for (const auto& op : kOperations) {
        numbers << op.number;
        names << QString::fromUtf8(op.name);
    }
}

QString WidenRightCode(int moduleNo, const QString& code) {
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
