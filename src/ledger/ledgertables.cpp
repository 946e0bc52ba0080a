/*
 * Holds the declaration of the ledger's tables as data and brings a year data file up to it.
 * CreateLedgerTables decides by the presence of SUBT whether to create a new file or upgrade an
 * older one, then puts the indexes, the replace guard, the totals and the marks in place, and last
 * runs the steps registered from above. The upgrade steps take the columns they add from the same
 * declaration, so older and new files get the same definitions. Each upgrade is recognised by one
 * table or column alone, which is why everything belonging to it is committed together.
 */
#include "ledger/ledgertables.h"

#include "base/dbfunctions.h"
#include "ledger/accountmarks.h"
#include "ledger/lineoperators.h"
#include "ledger/linereplaceguard.h"
#include "ledger/linetotals.h"
#include "ledger/monthmarks.h"
#include "platform/sys/interaction.h"

namespace {

using C = CKqColumnDef;

// Each entry gives the name, the columns and the indexes; an empty last list, as for WBT, declares
// no index. The list is built at the first call and lives until the program ends, so references
// into it, such as those LedgerTable returns, stay valid.
const QVector<CKqTableDef>& Tables() {
    static const QVector<CKqTableDef> tables{
        {QStringLiteral("SUBT"),
         {C::Char("KNO", 25), C::Char("NA", 30), C::Long("CLAS"), C::Char("OP", 1),
          C::Char("FZ", 1), C::Char("FZN", 10), C::Char("DL", 1), C::Long("DLF"), C::Long("DLW"),
          C::Char("K0", 1), C::Char("K1", 1), C::Char("DW", 1)},
         {{QStringLiteral("SUBT"), {"KNO"}}, {QStringLiteral("SUBT1"), {"CLAS", "KNO"}}}},
        {QStringLiteral("P0"),
         {C::Char("T", 8), C::Char("CER", 4), C::Long("RN"), C::Char("MRY", 40), C::Char("KNO", 25),
          C::Long("F"), C::Double("MY"), C::Double("NU"), C::Char("MK", 1), C::Char("TT", 2),
          C::Char("OPNO", 3), C::Char("LY", 1), C::Char("bz", 1)},
         {{QStringLiteral("P0"), {"TT", "CER"}},
          {QStringLiteral("P01"), {"KNO", "TT", "T", "MK", "CER", "F", "MY", "NU"}}}},
        {QStringLiteral("Flxz"),
         {C::Char("KNO", 4), C::Char("NA", 250), C::Char("KNOj", 250), C::Char("KNOd", 250),
          C::Char("Use0", 1), C::Char("Use1", 1)},
         {}},
        {QStringLiteral("PRG"),
         {C::Char("KNO", 16), C::Char("Na", 40), C::Char("UN", 10)},
         {{QStringLiteral("PRG"), {"KNO"}}}},
        {QStringLiteral("CKDW"),
         {C::Char("KNO", 4), C::Char("Na", 40), C::Char("Path", 255)},
         {{QStringLiteral("CKDW"), {"KNO"}}}},
        {QStringLiteral("PM"),
         {C::Char("T", 8), C::Char("CER", 4), C::Long("RN"), C::Char("MRY", 40), C::Char("KNO", 25),
          C::Char("KNO0", 16), C::Char("KNO1", 16), C::Char("DW", 4), C::Long("F"), C::Double("MY"),
          C::Double("NU"), C::Char("MK", 1), C::Char("TT", 2), C::Char("OPNO", 3), C::Char("LY", 1),
          C::Char("bz", 1), C::Char("JC", 1)},
         {{QStringLiteral("PM"), {"TT", "CER"}},
          {QStringLiteral("PM0"), {"KNO"}},
          {QStringLiteral("PM1"), {"KNO0"}},
          {QStringLiteral("PM2"), {"KNO1"}},
          {QStringLiteral("PM3"), {"DW"}}}},
        {QStringLiteral("CERCLS"), {C::Char("CNO", 2), C::Char("NA", 20)}, {}},
        {QStringLiteral("AUTDIR"), {C::Long("N"), C::Char("NA", 40), C::Char("bz", 1)}, {}},
        {QStringLiteral("AUTCER"),
         {C::Long("N"), C::Long("RN"), C::Char("MRY", 40), C::Char("KNO", 200), C::Long("F"),
          C::Char("FML", 250), C::Char("FMLNU", 250)},
         {}},
        {QStringLiteral("CERDIR"),
         {C::Char("T", 8), C::Char("CER", 4), C::Char("OPP", 3), C::Char("OPN", 3), C::Long("PN"),
          C::Char("LY", 1), C::Char("MK", 1), C::Char("TT", 2), C::Char("bz", 1)},
         {{QStringLiteral("CERDIR"), {"T", "CER"}}, {QStringLiteral("CERDIR1"), {"TT", "CER"}}}},
        {QStringLiteral("WBT"), {C::Char("WNO", 4), C::Char("NA", 10), C::Char("HO", 25)}, {}},
        {QStringLiteral("WBR"),
         {C::Char("WNO", 4), C::Char("T", 8), C::Double("MY1"), C::Double("MY2")},
         {{QStringLiteral("WBR"), {"WNO", "T"}}}},
        {QStringLiteral("AST"),
         {C::Char("KNO", 25), C::Char("ggtz", 60), C::Char("cfdd", 60), C::Char("sybm", 30),
          C::Double("uy"), C::Double("nu"), C::Char("dw", 10), C::Double("mmy"), C::Double("Amy"),
          C::Double("zy"), C::Char("MO", 25), C::Char("ZO", 25), C::Char("BT", 6), C::Char("K", 1),
          C::Char("gb", 10), C::Char("bz", 250), C::Double("zt"), C::Double("my")},
         {{QStringLiteral("AST"), {"KNO"}}}},
        {QStringLiteral("PzMakerKno"),
         {C::Long("Fn"), C::Long("Rn"), C::Char("ZWNO", 25), C::Char("FNO1", 25),
          C::Char("FNO2", 25), C::Char("FNO3", 25), C::Char("FNO4", 25), C::Char("FNO5", 25)},
         {}},
    };
    return tables;
}

// The list sits inside the function so that it is constructed at first use: a step may then be
// added even while another source file's static objects are being initialised.
QVector<LedgerTableStep>& StepsAbove() {
    static QVector<LedgerTableStep> steps;
    return steps;
}

// The index names P0 carried before its account index became covering.
const QString kOldAccountMonthIndex = QStringLiteral("P02");

void Inform(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Information);
}

// The upgrade steps rely on a failing statement throwing: the exception leaves the block before
// its commit, and the step is rolled back.
void Run(fw::Database* db, const QString& sql) {
    db->execute(sql, fw::dbFailOnError);
}

// The column must be declared in Tables(), because the looked-up pointer is used without a test. A
// column new to older files is therefore declared there first and then added here.
void AddColumn(fw::Database* db, const QString& table, const QString& column) {
    const CKqTableDef& def = LedgerTable(table);
    Run(db, def.AddColumnSql(*def.Column(column)));
}

void Create(fw::Database* db, const QString& table) {
    CreateTable(db, LedgerTable(table));
}

bool Missing(fw::Database* db, const QString& table) {
    return !TableExists(db, table);
}

// Older files: the steps of their generations, each in one transaction.
void UpgradeOlderFile(fw::Database* db) {
    // The message is shown before the transaction begins, so none is held open while the user
    // reads it. The makers are filled in the same transaction as the column: OPNO's presence is
    // the only sign that this step was done, and a column committed alone would make the next run
    // skip the filling.
    if (!FieldExists(db, QStringLiteral("P0"), QStringLiteral("OPNO"))) {
        Inform(QStringLiteral("该年度数据需要升级！"));
        fw::Transaction transaction(*db);
        AddColumn(db, QStringLiteral("P0"), QStringLiteral("OPNO"));
        FillMissingLineOperators(db);
        transaction.commit();
    }
    // PRG stands for the whole project and unit book. Where it exists, only the columns added to
    // the book later are tested; where it is missing, the else branch creates the three tables
    // from the current declaration, which already has NU, UN and Path.
    if (!Missing(db, QStringLiteral("PRG"))) {
        // PM.NU also answers for PRG.UN, which is never tested itself, so the two columns have to
        // be committed together.
        if (!FieldExists(db, QStringLiteral("PM"), QStringLiteral("NU"))) {
            Inform(QStringLiteral("该年度数据需要升级：支持分项目的数量核算！"));
            fw::Transaction transaction(*db);
            AddColumn(db, QStringLiteral("PM"), QStringLiteral("NU"));
            Run(db, QStringLiteral("Update PM Set NU=0"));
            AddColumn(db, QStringLiteral("PRG"), QStringLiteral("UN"));
            Run(db, QStringLiteral("Update Prg Set UN=''"));
            transaction.commit();
        }
        // Tested apart from NU: a file that has PM.NU but no CKDW.Path gets this step alone.
        if (!FieldExists(db, QStringLiteral("CKDW"), QStringLiteral("Path"))) {
            Inform(QStringLiteral("该年度数据需要升级：支持单位的账套位置！"));
            fw::Transaction transaction(*db);
            AddColumn(db, QStringLiteral("CKDW"), QStringLiteral("Path"));
            Run(db, QStringLiteral("Update CkDw Set Path=''"));
            transaction.commit();
        }
    } else {
        Inform(QStringLiteral("该年度数据需要升级：支持分项目、单位核算！"));
        // Three tables and seven columns hang on the one test for PRG. If PRG were committed
        // without the columns, the next run would take the branch above and never add them.
        fw::Transaction transaction(*db);
        for (const char* table : {"PRG", "CKDW", "PM"}) Create(db, QString::fromLatin1(table));
        AddColumn(db, QStringLiteral("P0"), QStringLiteral("LY"));
        AddColumn(db, QStringLiteral("P0"), QStringLiteral("bz"));
        AddColumn(db, QStringLiteral("CERDIR"), QStringLiteral("bz"));
        AddColumn(db, QStringLiteral("AUTDIR"), QStringLiteral("bz"));
        Run(db, QStringLiteral("Update P0 Set LY='0',bz='0'"));
        Run(db, QStringLiteral("Update CerDir Set bz='0'"));
        Run(db, QStringLiteral("Update AUTDIR Set bz='0'"));
        for (const char* column : {"K0", "K1", "DW"})
            AddColumn(db, QStringLiteral("SUBT"), QString::fromLatin1(column));
        Run(db, QStringLiteral("Update SUBT Set K0='',K1='',DW=''"));
        transaction.commit();
    }
    // A missing Flxz is created with Use0 and Use1 already in it. An existing one is tested by
    // Use0 for both columns, and its rows are set to '1' in both.
    if (Missing(db, QStringLiteral("Flxz"))) {
        Inform(QStringLiteral("该年度数据需要升级：支持分录类型定义！"));
        Create(db, QStringLiteral("Flxz"));
    } else if (!FieldExists(db, QStringLiteral("Flxz"), QStringLiteral("Use0"))) {
        fw::Transaction transaction(*db);
        AddColumn(db, QStringLiteral("Flxz"), QStringLiteral("Use0"));
        AddColumn(db, QStringLiteral("Flxz"), QStringLiteral("Use1"));
        Run(db, QStringLiteral("Update Flxz Set Use0='1',Use1='1'"));
        transaction.commit();
    }
}

// All ten tables go into one transaction because SUBT decides what counts as a new file: a
// half-made file holding SUBT would be taken for an older one at the next opening. PzMakerKno,
// AST, WBT and WBR are not listed, as CreateLedgerTables makes them for both kinds of file.
void CreateNewFile(fw::Database* db) {
    fw::Transaction transaction(*db);
    for (const char* table :
         {"SUBT", "P0", "Flxz", "PRG", "CKDW", "PM", "CERCLS", "AUTDIR", "AUTCER", "CERDIR"})
        Create(db, QString::fromLatin1(table));
    transaction.commit();
}

// The indexes the ledger's queries are measured with; a file made before
// the account index of P0 covered its sums gets the covering one.
void EnsureLedgerIndexes(fw::Database* db) {
    for (const fw::IndexDef& index : db->indexDefs(QStringLiteral("P0")))
        if (index.name.compare(kOldAccountMonthIndex, Qt::CaseInsensitive) == 0)
            Run(db, QStringLiteral("DROP INDEX ") + index.name + QStringLiteral(" ON P0"));
    // The upgrade does not create every declared table, CERCLS for one, so a table the file lacks
    // is passed over here.
    for (const CKqTableDef& table : Tables())
        if (TableExists(db, table.name)) EnsureIndexes(db, table);
}

}  // namespace

const QVector<CKqTableDef>& LedgerTables() {
    return Tables();
}

// Case is ignored because the SQL texts here spell the names differently, such as CkDw for CKDW.
const CKqTableDef& LedgerTable(const QString& name) {
    for (const CKqTableDef& table : Tables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0) return table;
    qFatal("no ledger table %s", qPrintable(name));
}

void CreateLedgerTables(fw::Database* db) {
    // These two tables are tested on their own, outside the choice between new and older file,
    // since either kind may lack them.
    if (Missing(db, QStringLiteral("PzMakerKno"))) Create(db, QStringLiteral("PzMakerKno"));
    if (Missing(db, QStringLiteral("AST"))) Create(db, QStringLiteral("AST"));
    if (Missing(db, QStringLiteral("SUBT")))
        CreateNewFile(db);
    else
        UpgradeOlderFile(db);
    // Every file has its currencies and rates: the account checks read them.
    if (Missing(db, QStringLiteral("WBT"))) Create(db, QStringLiteral("WBT"));
    if (Missing(db, QStringLiteral("WBR"))) Create(db, QStringLiteral("WBR"));
    // This comes before the guard, whose key triggers are built from the unique indexes P0 has at
    // that moment.
    EnsureLedgerIndexes(db);
    // A unique index of the lines that the guard did not know yet may have
    // let a REPLACE remove lines past their triggers: the totals and the
    // marks are made again from the lines. Dropped before the guard is made,
    // so that a program stopped in between drops them again.
    if (CLineReplaceGuard::NewUniqueIndex(db)) {
        CLineTotals::Drop(db);
        DropLineMarks(db);
    }
    // This has to follow the NewUniqueIndex test. That test looks for each index's check in the
    // trigger the file holds, and Ensure writes exactly those checks, so afterwards a new index
    // could no longer be told from a known one.
    CLineReplaceGuard::Ensure(db);
    CLineTotals::Ensure(db);
    CAccountMarks::Ensure(db);
    CMonthMarks::Ensure(db);
    // The steps run last and so find the tables, indexes and triggers complete. One that throws
    // stops those after it.
    for (LedgerTableStep step : std::as_const(StepsAbove())) step(db);
}

// Both kinds of marks are dropped in one transaction, so a failure leaves the two as they were.
bool DropLineMarks(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0"))) return false;
    fw::Transaction transaction(*db);
    CAccountMarks::Drop(db);
    CMonthMarks::Drop(db);
    transaction.commit();
    return true;
}

void MakeLineMarks(fw::Database* db) {
    CAccountMarks::Ensure(db);
    CMonthMarks::Ensure(db);
}

// Steps are compared by function address. A file already brought up to date does not get a step
// added later until CreateLedgerTables runs for it again.
void AddLedgerTableStep(LedgerTableStep step) {
    if (!StepsAbove().contains(step)) StepsAbove().append(step);
}
