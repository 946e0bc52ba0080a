/*
 * Answers the shell's questions about reports from fixed lists and short SQL statements, without
 * any window. The functions of ReportModuleAnswers are static and keep no state; the module
 * classes forward to them. Table creation goes on to CreateReportTables, formula calls to
 * CallReportFunction and copying to CopyTable. InsertDefaults writes into FMT1 to FMT3, so
 * CreateTables must have run on the file first.
 */
#include "report/reportcoremodule.h"

#include "base/dbfunctions.h"
#include "platform/db/database.h"
#include "platform/sys/clock.h"
#include "report/caculatechild.h"
#include "report/kqbbfunctions.h"
#include "report/kqbbtables.h"
#include "shell/kqvar.h"

namespace {

// Plain UTF-8 literals, turned into QString when GetDefaultVariables hands them out. An expression
// is passed on as text and may name a variable further down the table, as #z1 does with #n. For
// #y2, a dirn() of 2 gives the bounds 3*(2-1)+1 = 4 and 3*2 = 6, the months of the second quarter.
struct DefaultVariable {
    const char* name;
    const char* expression;
    int type;
    const char* note;
};

// The variables every new report starts with. The unquoted words 参照栏号,
// 起始行号 … are placeholders that the user replaces.
const DefaultVariable kDefaultVariables[] = {
    {"#z", R"x(zw())x", 5, "当前年度文件名"},
    {"#z1", R"x(zw()+"\..\"+str(#n-1)+right(zw(),4))x", 5, "上年年度文件名"},
    {"#z2", R"x("账套路径"+right(zw(),9))x", 5, "某一账套的当前年度文件名"},
    {"#d", R"x(dir())x", 5, "当前报表名"},
    {"#d1", R"x(#z1+str(dir(),len(zw())))x", 5, "上年此表名(数据库格式的报表用)"},
    {"#c", R"x(col())x", 4, "当前表栏"},
    {"#r", R"x(row())x", 4, "当前表行"},
    {"#n", R"x(val(left(right(zw(),8),4)))x", 4, "当前年"},
    {"#y", R"x(dirn())x", 4, "当前月(此级表序号为月份数)"},
    {"#h", R"x(dirn(1))x", 4, "当前表号(一级子表用)"},
    {"#m", R"x(day(#n,#y))x", 4, "当前月的月末日"},
    {"#ymd", R"x(str(#n)+"年 "+#y+"月 "+#m+日)x", 5, "年、月、月末日，常用于负债表"},
    {"#ym", R"x(str(#n)+"年 "+#y+月)x", 5, "年、月，常用于月报表的报告期"},
    {"#u", R"x(char(col())+row())x", 5, "当前单元格坐标"},
    {"#t", R"x(get(#u))x", 100, "当前单元格内容"},
    {"#tc", R"x(get(参照栏号+row()))x", 100, "取参照栏中对应单元格的内容"},
    {"#tr", R"x(get(char(col())+参照行号))x", 100, "取参照行中对应单元格的内容"},
    {"#sr", R"x(sum(char(col())+起始行号+:+char(col())+终止行号))x", 4, "起止行固定纵向求和"},
    {"#sc", R"x(sum(起始栏号+row()+:+终止栏号+row()))x", 4, "起止栏固定横向求和"},
    {"#v", R"x(char(horz())+vert())x", 5, "组函数当前单元格坐标"},
    {"#k", R"x(len(trim(get(#v)))=0)x", 4, "组函数当前单元格内容为空"},
    {"#y1", R"x("1:"+dirt())x", 5, "第一期至当期(取累计数时常用于作报告期)"},
    {"#y2", R"x(str(3*(dirn()-1)+1)+":"+str(3*dirn()))x", 5, "季报报告期变量(当前表号为季数)"},
    {"#ty", R"x(iif(#y<10,num(#y),iif(#y=10,"十","十"+right(num(#y),2))))x", 5, "月份转换变量"},
    {"#jc", R"x(iif(dir(2)=zw(),1,iif(dir(3)=zw(),2,iif(dir(4)=zw(),3,4))))x", 4,
     "子表级次(1、2、3、4)"},
};

// A transfer group: its tables and their key columns.
struct TransferTableDef {
    const char* table;
    QStringList keys;
};

// The id is group * 100 + index, as TransferTable builds it: group 0 with index 1 gives 1. An id
// without a list returns no tables, so nothing is copied. The sheet tables leave out bbInfo6, so
// the sub-table values are not carried over, while the catalogue bbInfo7 is.
QList<TransferTableDef> transferTables(int id) {
    if (id == 0)
        return {{"bbInfo", {"nNo"}},
                {"bbInfo1", {"nNo"}},
                {"bbInfo2", {"nNo", "sFlg"}},
                {"bbInfo3", {"nNo", "sFlg", "nxy"}},
                {"bbInfo4", {"nNo", "sFlg", "nx", "ny"}},
                {"bbInfo5", {"nNo", "sFlg", "nx", "ny"}},
                {"bbInfo7", {"nNo", "sSubNo"}}};
    if (id == 1)
        return {{"FMT1", {"N1"}},
                {"FMT2", {"N1", "N2"}},
                {"FMT3", {"N1", "N2", "N3"}},
                {"SheetTab", {"N1"}}};
    return {};
}

}  // namespace

QString ReportModuleAnswers::TabLabel() {
    return QStringLiteral("报表");
}

void ReportModuleAnswers::CreateTables(fw::Database* db) {
    CreateReportTables(db);
}

void ReportModuleAnswers::InsertDefaults(fw::Database* db, int /*year*/) {
    // The year rows take the year of the day the file is made.
    const int year = fw::clock::today().year();
    // The three tables form a tree: N1 is the format, N2 a level below it and N3 an entry of that
    // level. A row of FMT2 or FMT3 repeats the numbers of its parents.
    db->execute(QStringLiteral("Insert Into FMT1(N1,Na) Values(1,'年报表')"), fw::dbFailOnError);
    db->execute(QStringLiteral("Insert Into FMT1(N1,Na) Values(2,'月报表')"), fw::dbFailOnError);
    db->execute(QStringLiteral("Insert Into FMT2(N1,N2,Na) Values(1,1,'年度')"), fw::dbFailOnError);
    db->execute(QStringLiteral("Insert Into FMT2(N1,N2,Na) Values(2,1,'年度')"), fw::dbFailOnError);
    db->execute(QStringLiteral("Insert Into FMT2(N1,N2,Na) Values(2,2,'月份')"), fw::dbFailOnError);
    // Both formats get the year as entry 1 of their level 1, that is (1,1,1) and (2,1,1).
    for (int format = 1; format <= 2; ++format)
        db->execute(QStringLiteral("Insert Into FMT3(N1,N2,N3,Na) Values(?,1,1,?)"),
                    {format, QString::number(year)}, fw::dbFailOnError);
    // The months hang below level 2 of the monthly format: March is the row (2,2,3) with the name
    // '3'.
    for (int month = 1; month <= 12; ++month)
        db->execute(QStringLiteral("Insert Into FMT3(N1,N2,N3,Na) Values(2,2,?,?)"),
                    {month, QString::number(month)}, fw::dbFailOnError);
}

void ReportModuleAnswers::GetRightsList(QStringList& codes, QStringList& names) {
    // Code and name belong together by position, so an entry added to one list needs its partner
    // at the same place in the other.
    codes << QStringLiteral("01") << QStringLiteral("02") << QStringLiteral("03")
          << QStringLiteral("04");
    names << QStringLiteral("报表文件组格式设置") << QStringLiteral("报表文件组的格式指定")
          << QStringLiteral("导出报表") << QStringLiteral("载入报表");
}

void ReportModuleAnswers::GetTransferTables(QVector<int>& groups, QStringList& captions,
                                            QStringList& tableLists) {
    // The three lists run in parallel. A table list is one string with the names separated by
    // blanks.
    groups << 0 << 1;
    captions << QStringLiteral("报表表样") << QStringLiteral("报表文件组");
    tableLists << QStringLiteral("bbInfo bbInfo1") << QStringLiteral("FMT1 FMT2 FMT3 SheetTab");
}

int ReportModuleAnswers::CallFormulaFunction(CCaculate* caller, const QString& name,
                                             const QString& arguments, QString& value, int& type) {
    // The report functions need the evaluation state of a CCaculateChild. For another kind of
    // caller, or null, the answer is 0 and value and type stay as they were.
    auto* eval = dynamic_cast<CCaculateChild*>(caller);
    return eval ? CallReportFunction(*eval, name, arguments, value, type) : 0;
}

void ReportModuleAnswers::GetDefaultVariables(CKqVarList& variables) {
    // The variables are added in table order.
    for (const DefaultVariable& v : kDefaultVariables)
        variables.Add(CKqVar(QString::fromUtf8(v.name), QString::fromUtf8(v.expression), v.type,
                             QString::fromUtf8(v.note)));
}

void ReportModuleAnswers::GetOperationList(QVector<int>& numbers, QStringList& names) {
    // The numbers pair with the names by position; the two names are the same texts as the first
    // two rights.
    numbers << 0 << 1;
    names << QStringLiteral("报表文件组格式设置") << QStringLiteral("报表文件组的格式指定");
}

void ReportModuleAnswers::TransferTable(int group, int index, fw::Database* source,
                                        fw::Database* target, const CopyProgress& progress) {
    // The key columns go along with each table; CopyTable gets them as its last argument.
    for (const TransferTableDef& def : transferTables(group * 100 + index))
        CopyTable(source, target, QString::fromLatin1(def.table), progress, def.keys);
}

void ReportCoreModule::Initialize() {
    // Number, resource and label are set before the module enters the list, so it is not found
    // there without them.
    SetReportIdentity();
    AddDocTemplate(nullptr);  // enters the module into the module list
    CKqDataType::Initialize();
}
