/*
 * Holds the layout of the report tables as data and brings a year data file to that layout.
 * CreateReportTables looks at which tables exist and either creates the whole list, runs Upgrade
 * or leaves the file alone. Upgrade takes its SQL from the same definitions, so a column changed
 * in ReportTables changes for new and upgraded files together. The work happens inside a
 * transaction that the caller of Upgrade opens and commits.
 */
#include "report/kqbbtables.h"

#include "base/dbfunctions.h"
#include "platform/sys/interaction.h"

namespace {

using C = CKqColumnDef;

CKqIndexDef Index(const QString& table, const QStringList& columns) {
    return {table, columns};
}

// With dbFailOnError a failing statement raises an error, which leaves Upgrade before the commit
// is reached.
void Run(fw::Database* db, const QString& sql) {
    db->execute(sql, fw::dbFailOnError);
}

void RunAll(fw::Database* db, const QStringList& statements) {
    for (const QString& sql : statements) Run(db, sql);
}

// From a year file whose bbInfo6 numbers its sub-tables to sub-table paths
// with a catalogue. Values keep their place; the catalogue gets a row per
// report and one per sub-table.
void Upgrade(fw::Database* db) {
    // The work table has the older columns under another name, because bbInfo6 must be free before
    // the new form can be created.
    const CKqTableDef work = OlderValueTable().Renamed(QStringLiteral("bbInfotmp"));
    const CKqTableDef& values = ReportTable(QStringLiteral("bbInfo6"));
    const CKqTableDef& entries = ReportTable(QStringLiteral("bbInfo7"));
    Run(db, work.CreateSql());
    Run(db, QStringLiteral("Insert Into bbInfotmp(nNo,nSubNo,nx,ny,sValue) Select "
                           "nNo,nSubNo,nx,ny,sValue From bbInfo6"));
    // The rows must be in bbInfotmp before this drop; from here on it holds the only copy of the
    // values.
    Run(db, QStringLiteral("Drop Table bbInfo6"));
    Run(db, values.CreateSql());
    // Left turns the sub-table number into the text key of the new column: number 3 becomes '3'.
    Run(db, QStringLiteral("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Select "
                           "nNo,Left(nSubNo,15),nx,ny,sValue From bbInfotmp"));
    Run(db, QStringLiteral("Drop Table bbInfotmp"));
    RunAll(db, values.IndexSql());
    Run(db, entries.CreateSql());
    // An empty sSubNo marks the row of the report itself; the text export finds its reports by it.
    Run(db, QStringLiteral(
                "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select nNo,'',sNa,'' From bbInfo"));
    // bbInfo6 has a row per cell, so distinct is needed: a report with cells in sub-tables 1 and 2
    // gets two rows. It reads sSubNo and so must follow the refill above.
    Run(db, QStringLiteral("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Select distinct "
                           "nNo,sSubNo,'月','' From bbInfo6"));
    RunAll(db, entries.IndexSql());
}

}  // namespace

const QVector<CKqTableDef>& ReportTables() {
    // Built at the first call and kept until the program ends, so references into the list stay
    // valid.
    static const QVector<CKqTableDef> tables{
        {QStringLiteral("bbInfo"),
         {C::Long("nNo"), C::Char("sNa", 60), C::Char("sCopyRight", 10), C::Char("sWritePsd", 20),
          C::Char("sReadPsd", 20), C::Long("nRowNum"), C::Long("nColNum")},
         {Index("bbInfo", {"nNo"})}},
        {QStringLiteral("bbInfo1"),
         {C::Long("nNo"), C::Char("rectBound", 30), C::Char("rectStatic", 30),
          C::Char("sizePaper", 12), C::Long("bIsRowFirst"), C::Long("nScrFact"),
          C::Long("nLpFact")},
         {Index("bbInfo1", {"nNo"})}},
        {QStringLiteral("bbInfo2"),
         {C::Long("nNo"), C::Char("sFlg", 1), C::Char("sValue", 20)},
         {Index("bbInfo2", {"nNo", "sFlg"})}},
        {QStringLiteral("bbInfo3"),
         {C::Long("nNo"), C::Char("sFlg", 1), C::Long("nxy"), C::Long("nValue")},
         {Index("bbInfo3", {"nNo", "sFlg", "nxy"})}},
        {QStringLiteral("bbInfo4"),
         {C::Long("nNo"), C::Char("sFlg", 1), C::Long("nx"), C::Long("ny"), C::Char("sValue", 30)},
         {Index("bbInfo4", {"nNo", "sFlg", "nx", "ny"})}},
        {QStringLiteral("bbInfo5"),
         {C::Long("nNo"), C::Char("sFlg", 1), C::Long("nx"), C::Long("ny"), C::Char("sValue", 250)},
         {Index("bbInfo5", {"nNo", "sFlg", "nx", "ny"})}},
        {QStringLiteral("bbInfo6"),
         {C::Long("nNo"), C::Char("sSubNo", 15), C::Long("nx"), C::Long("ny"),
          C::Char("sValue", 250)},
         {Index("bbInfo6", {"nNo", "sSubNo", "nx", "ny"})}},
        {QStringLiteral("bbInfo7"),
         {C::Long("nNo"), C::Char("sSubNo", 15), C::Char("sNa", 60), C::Char("srptNo", 20)},
         {Index("bbInfo7", {"nNo", "sSubNo"})}},
        {QStringLiteral("FMT1"), {C::Long("N1"), C::Char("Na", 100)}, {}},
        {QStringLiteral("FMT2"), {C::Long("N1"), C::Long("N2"), C::Char("Na", 100)}, {}},
        {QStringLiteral("FMT3"),
         {C::Long("N1"), C::Long("N2"), C::Long("N3"), C::Char("Na", 100)},
         {}},
        {QStringLiteral("SheetTab"),
         {C::Long("N1"), C::Long("N2"), C::Char("Na", 250), C::Char("pth", 250)},
         {}},
    };
    return tables;
}

const CKqTableDef& ReportTable(const QString& name) {
    for (const CKqTableDef& table : ReportTables())
        if (table.name == name) return table;
    // A wrong name is a programming error and ends the program; no caller has to handle a missing
    // table.
    qFatal("no report table %s", qPrintable(name));
}

const CKqTableDef& OlderValueTable() {
    static const CKqTableDef table{
        QStringLiteral("bbInfo6"),
        {C::Long("nNo"), C::Long("nSubNo"), C::Long("nx"), C::Long("ny"), C::Char("sValue", 250)},
        {}};
    return table;
}

void CreateReportTables(fw::Database* db) {
    // bbInfo1 tells a file with report tables from one without, and bbInfo7 tells the two forms
    // apart. A file with both is not touched.
    if (!TableExists(db, QStringLiteral("bbInfo1"))) {
        fw::Transaction transaction(*db);
        for (const CKqTableDef& table : ReportTables()) CreateTable(db, table);
        transaction.commit();
    } else if (!TableExists(db, QStringLiteral("bbInfo7"))) {
        // The message comes before the transaction starts, so none is held open while the user
        // reads it.
        fw::messageBox(QStringLiteral("需要为“报表的多级化”而升级本年度数据"), QString(),
                       fw::MsgIcon::Information);
        fw::Transaction transaction(*db);
        Upgrade(db);
        transaction.commit();
    }
}
