/*
 * Declares the layout of the related file's tables as data and looks a table up by name. Tables
 * builds the list once, and both public functions hand out references into it. Columns that recur
 * come from helpers, so the settlement header and lines, or the tables with notes, cannot drift
 * apart. The operator table is taken from the year data file's declaration.
 */
#include "generator/relatedtables.h"

#include "shell/yeardatafile.h"

namespace {

using C = CKqColumnDef;

// The header columns of a settlement sheet, which its lines repeat.
QVector<CKqColumnDef> SettleHeadColumns() {
    // Returned by value, so MoneySheetDir uses the list as it is while MoneySheet appends its own
    // line columns to it. A column added here therefore appears in both tables. JNo has the six
    // places that kDocumentNumberWidth counts on when a text of chosen numbers is split.
    return {C::Char("Yw", 2),  C::Char("JTT", 2),  C::Char("JT", 8),
            C::Char("JNo", 6), C::Char("FNo", 25), C::Char("Op2", 10),
            C::Char("TT", 2),  C::Char("Cer", 4),  C::Char("Op3", 10)};
}

// Ten note columns of fifty characters: prefix0 .. prefix9.
QVector<CKqColumnDef> NoteColumns(const char* prefix) {
    // The prefix keeps the case it is given: "Nt" yields Nt0 to Nt9 and "NT" yields NT0 to NT9.
    // The ten columns match kMostNotes in relatedread.cpp, which caps the number of notes read, so
    // the two must change together.
    QVector<CKqColumnDef> notes;
    for (int i = 0; i < 10; ++i)
        notes << C::Char(QString::fromLatin1(prefix) + QString::number(i), 50);
    return notes;
}

const QVector<CKqTableDef>& Tables() {
    // Built on the first call and never changed afterwards, so references to its elements stay
    // valid until the program ends. Each entry gives the table name, its columns and a named list
    // of key columns. Those keys need not be unique: several MoneySheet lines can share one Yw and
    // JNo. Where note columns are added, the QVector type is written out because a bare braced
    // list cannot be an operand of +.
    static const QVector<CKqTableDef> tables{
        {QStringLiteral("GdDir"),
         QVector<CKqColumnDef>{C::Char("Yw", 2), C::Char("GNo", 6), C::Char("PTT", 2),
                               C::Char("PT", 8), C::Char("TT", 2), C::Char("T", 8),
                               C::Char("Cer", 4), C::Char("STT", 2), C::Char("ST", 8),
                               C::Char("SCer", 4), C::Char("DPY", 4), C::Char("DNo", 20),
                               C::Char("FNo", 25), C::Char("Op0", 10), C::Char("Op1", 10),
                               C::Char("Op2", 10), C::Char("Op3", 10)} +
             NoteColumns("Nt"),
         {{QStringLiteral("GdDir"), {"Yw", "GNo"}}}},
        {QStringLiteral("P3"),
         {C::Char("YW", 2),   C::Char("GNO", 6),  C::Char("PTT", 2),  C::Char("PT", 8),
          C::Char("TT", 2),   C::Char("CER", 4),  C::Char("T", 8),    C::Char("FNO", 25),
          C::Char("OP0", 10), C::Char("OP1", 10), C::Char("OP2", 10), C::Char("OP3", 10),
          C::Char("CNO", 10), C::Char("KNO", 14), C::Char("MRY", 40), C::Double("NU"),
          C::Long("F"),       C::Double("MY"),    C::Double("MYM"),   C::Double("MyPercent"),
          C::Double("MYS"),   C::Double("TAX"),   C::Long("RN")},
         {{QStringLiteral("P3"), {"YW", "GNO"}}}},
        {QStringLiteral("MoneySheetDir"),
         SettleHeadColumns(),
         {{QStringLiteral("MoneySheetDir"), {"Yw", "JNo"}}}},
        {QStringLiteral("MoneySheet"),
         SettleHeadColumns() + QVector<CKqColumnDef>{C::Char("KNo", 10), C::Char("PY", 4),
                                                     C::Char("PTT", 2), C::Char("PT", 8),
                                                     C::Char("GNo", 6), C::Long("F"),
                                                     C::Double("My")},
         {{QStringLiteral("MoneySheet"), {"Yw", "JNo"}}}},
        {QStringLiteral("CH"),
         QVector<CKqColumnDef>{C::Char("KNO", 14), C::Char("NA", 50), C::Long("CLAS"),
                               C::Char("ISGOODS", 1), C::Double("BEN"), C::Double("TAXRATE")} +
             NoteColumns("NT"),
         {{QStringLiteral("CH"), {"KNO"}}}},
        {QStringLiteral("Frd"),
         QVector<CKqColumnDef>{C::Char("YW", 1), C::Char("KNO", 14), C::Char("NA", 50),
                               C::Char("FNO", 1), C::Char("ISGOODS", 1), C::Long("CLAS")} +
             NoteColumns("NT"),
         {{QStringLiteral("Frd"), {"YW", "KNO"}}}},
        {QStringLiteral("MoneyDir"),
         {C::Char("KNO", 10), C::Char("NA", 50), C::Char("MNO", 10)},
         {{QStringLiteral("MoneyDir"), {"KNO"}}}},
        {QStringLiteral("GdLib"),
         QVector<CKqColumnDef>{C::Char("KNo", 10), C::Char("Na", 50)} + NoteColumns("Nt"),
         {{QStringLiteral("GdLib"), {"KNo"}}}},
        {QStringLiteral("GdNum"),
         {C::Char("CNO", 10), C::Char("KNO", 14), C::Double("NU"), C::Double("MY")},
         {{QStringLiteral("GdNum"), {"KNO"}}}},
        {QStringLiteral("GdPrice"),
         {C::Char("KNO", 14), C::Double("PRICE")},
         {{QStringLiteral("GdPrice"), {"KNO"}}}},
        {QStringLiteral("BenToZw"),
         {C::Char("CNO", 10), C::Char("KNO", 14), C::Char("ZWNO", 25)},
         {{QStringLiteral("BenToZw"), {"CNO"}}}},
        OperatorTable(),
    };
    return tables;
}

}  // namespace

const QVector<CKqTableDef>& RelatedTables() {
    return Tables();
}

// Searches the list from the front ignoring case, so "gddir" finds GdDir. The result refers to the
// shared declaration and needs no copy.
const CKqTableDef& RelatedTable(const QString& name) {
    for (const CKqTableDef& table : Tables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0) return table;
    // qFatal ends the program, so no return has to follow; a name taken from user input must be
    // checked before it gets here.
    qFatal("no related table %s", qPrintable(name));
}
