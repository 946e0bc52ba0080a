/*
 * Tests how report sheets are kept in the tables bbInfo to bbInfo7 of a year data file: making and
 * upgrading the tables, saving a sheet, loading it back and reading its values by reference. The
 * fixture gives every test a database with the tables already made, a sample sheet and small query
 * helpers. A typical test saves the sheet and checks it from two sides: SQL queries show the
 * stored rows, and a second sheet loaded from them is compared part by part. Storage errors
 * surface as fw::DbError, while messages to the user are collected in ui.
 */
#include <gtest/gtest.h>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "report/kqbbdata.h"
#include "report/kqbbtables.h"
#include "shell/kqvar.h"
#include "shell/operatorhost.h"
#include "support/corescriptedinteraction.h"
#include "support/tempdir.h"

namespace {

class SheetDbTest : public ::testing::Test {
protected:
    void SetUp() override { makeYearFile(db, dir.file("2007.zwd")); }

    static void makeYearFile(fw::Database& d, const QString& path) {
        d.create(path);
        CreateTable(&d, CKqVarList::Table());
        CreateReportTables(&d);
    }

    // Rows of a query as "a|b|c" texts.
    QStringList rows(const QString& sql, int columns) {
        // Rows come in the order of the query, so a query that can give several rows needs an
        // Order By before its texts can be compared.
        fw::Recordset rs(db);
        rs.open(sql);
        QStringList out;
        for (; !rs.isEOF(); rs.moveNext()) {
            QStringList row;
            for (int i = 0; i < columns; ++i) row << rs.getText(i);
            out << row.join(u'|');
        }
        return out;
    }
    int count(const QString& table) {
        return QueryScalarLong(&db, QStringLiteral("Select Count(*) From ") + table);
    }

    // A 2 x 3 report with formulas, formats, sizes, breaks, a script and variables.
    static CKqbbData report() {
        CKqbbData s;
        // Cells lie row by row, index = row * 3 + column, so the six texts below fill both rows.
        // Line points form a grid one larger each way, 3 * 4 = 12, which makes 11 the last index
        // of aLineColor.
        s.Resize(2, 3);
        s.sNa = QStringLiteral("资产负债表");
        s.srptNo = "R01";
        s.sWritePsd = "pw";
        // The literals are split after \x01 because a hex escape takes in all hex digits that
        // follow: \x01 directly before A1 would be read as one long escape.
        s.aText = {QStringLiteral("项目"),
                   QStringLiteral("O'Brien\x01"
                                  "A1+1\x01"
                                  "B1>0"),
                   QStringLiteral("\x01"
                                  "sum(A1:A2)"),
                   "",
                   "x",
                   QStringLiteral("y\x01\x01")};
        s.aAlign[1] = {6, 4};
        // Positions are pairs of column and row. Cell 1 is column 1, row 0, and its span ends at
        // column 2, row 1.
        s.aSpanFrom[1] = {1, 0};
        s.aSpanTo[1] = {2, 1};
        s.aNumFormat[4] = {-1, 0};
        s.aBackColor[5] = 0x00FF00;
        s.aLineStyle[0] = {2, 3};
        s.aLineColor[11] = {0xFF, 0};  // the last point
        s.aRowHeight = {60, 70};
        s.aColWidth = {300, 200, 100};
        s.aRowBreak = {1};
        s.aColBreak = {2};
        s.rectBound = {10, 20, 30, 40};
        // With 2 here the paper sides are swapped in the table, 2970 before 2100, while sizePaper
        // in memory stays 2100 x 2970.
        s.bIsRowFirst = 2;
        s.nLpFact = 90;
        s.sizePaper = {2100, 2970};
        s.sSumScript = QStringLiteral("123\x1bsum(1, 2)");
        s.aVar.Add(CKqVar("#y", "pzt(1)", 4, "月"));
        s.ptCur = {2, 1};
        s.nSelMode = 2;
        s.aSelRect = {{0, 0, 1, 1}};
        return s;
    }

    // Members are destroyed in reverse order, so db goes before the folder that holds its file.
    kqtest::TempDir dir;
    kqtest::CoreScriptedInteraction ui;
    fw::Database db;
};

TEST_F(SheetDbTest, TablesAndIndexesAreCreatedOnce) {
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5",
                              "bbInfo6", "bbInfo7", "FMT1", "FMT2", "FMT3", "SheetTab"})
        EXPECT_TRUE(TableExists(&db, table)) << table;
    EXPECT_FALSE(TableExists(&db, "bbInfotmp"));
    // An index named as its table works through the data layer.
    EXPECT_THROW(db.execute("Create Index bbInfo6 On bbInfo6(nNo)"), fw::DbError);
    EXPECT_EQ(db.fields("bbInfo6")[1].name, "sSubNo");
    // A second run over finished tables must neither throw nor announce an upgrade.
    CreateReportTables(&db);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(SheetDbTest, WholeReportRoundTrip) {
    CKqbbData saved = report();
    saved.SaveDataToDb(5, QString(), false, &db);

    CKqbbData back;
    // A leftover break: if the load added to the list and did not replace it, SameBreaks would
    // fail.
    back.aRowBreak = {9};
    ASSERT_TRUE(back.LoadFromDb(5, QString(), false, &db));
    EXPECT_TRUE(back.SameHeader(saved));
    EXPECT_TRUE(back.SameLayout(saved));
    EXPECT_TRUE(back.SameBreaks(saved));
    EXPECT_TRUE(back.SameSizes(saved));
    EXPECT_TRUE(back.SameFormats(saved));
    EXPECT_TRUE(back.SameVars(saved));
    EXPECT_EQ(back.sizePaper, (CKqbbPair{2100, 2970}));
    EXPECT_EQ(back.sEntryNa, saved.sNa);
    EXPECT_EQ(back.srptNo, "R01");
    // The load ties the variable list to its report: m_nNo takes the number 5 passed in.
    EXPECT_EQ(back.aVar.m_nSoft, 3);
    EXPECT_EQ(back.aVar.m_nNo, 5);
    // The editing state is not stored in the tables.
    EXPECT_EQ(back.ptCur, CKqbbPair{});
    EXPECT_EQ(back.nSelMode, 0);
    EXPECT_TRUE(back.aSelRect.isEmpty());
    // A mother table comes back with its three first parts and two separators.
    const QStringList texts(back.aText.begin(), back.aText.end());
    // Texts saved with fewer separators come back padded to two, "x" as x and two separators, the
    // empty text as two separators alone. SameTexts(saved) would therefore be false here.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("项目\x01\x01"),
                                  QStringLiteral("O'Brien\x01"
                                                 "A1+1\x01"
                                                 "B1>0"),
                                  QStringLiteral("\x01"
                                                 "sum(A1:A2)\x01"),
                                  QStringLiteral("\x01\x01"), QStringLiteral("x\x01\x01"),
                                  QStringLiteral("y\x01\x01")}));

    EXPECT_EQ(rows("Select sizePaper From bbInfo1", 1), QStringList{"2970 2100"});
    // nx is the column and ny the row, both counted from 1, so cell 1 of the sheet has nx=2 and
    // ny=1. Its three parts are separate rows told apart by sFlg, and the apostrophe is stored as
    // character 15.
    EXPECT_EQ(rows("Select sFlg,nx,ny,sValue From bbInfo5 Where nx=2 And ny=1 Order By sFlg", 4),
              (QStringList{"0|2|1|O\x0F"
                           "Brien",
                           "1|2|1|A1+1", "2|2|1|B1>0"}));
    EXPECT_EQ(rows("Select sNa,sSubNo From bbInfo7", 2), QStringList{"资产负债表|"});

    // A second load of the same report does not double the variables.
    ASSERT_TRUE(back.LoadFromDb(5, QString(), false, &db));
    EXPECT_EQ(back.aVar.GetSize(), 1);
}

TEST_F(SheetDbTest, DefaultFormatsWriteNoRows) {
    CKqbbData s;
    s.Resize(3, 3);
    s.SaveDataToDb(1, QString(), false, &db);
    // Nine cells in default format leave the table empty, so the load has to supply the defaults
    // itself where it finds no row.
    EXPECT_EQ(count("bbInfo4"), 0);
    CKqbbData back;
    ASSERT_TRUE(back.LoadFromDb(1, QString(), false, &db));
    EXPECT_TRUE(back.SameFormats(s));
}

TEST_F(SheetDbTest, SummaryScriptPieces) {
    // Scripts are cut into pieces of 27 characters. 57 letters and 3 blanks make 60, thus 27 + 27
    // + 6; 26 letters and 表 make 27, which leaves 格 for a second piece. Each piece is closed by
    // character 15, so blanks at the end of the script lie inside the stored text and must survive
    // the round trip.
    struct Case {
        QString script;
        QStringList pieces;  // without the closing blank and character 15
    } cases[] = {
        {QString(57, u'a') + "   ",
         {QString(27, u'a'), QString(27, u'a'), QStringLiteral("aaa   ")}},
        {QString(26, u'b') + QStringLiteral("表格"), {QString(26, u'b') + "表", "格"}},
    };
    for (const Case& c : cases) {
        CKqbbData s;
        s.Resize(1, 1);
        s.sSumScript = c.script;
        s.SaveFormatsToDb(2, &db);
        QStringList expected;
        for (int k = 0; k < c.pieces.size(); ++k)
            expected << QStringLiteral("0|%1|%2 \x0F").arg(k).arg(c.pieces[k]);
        EXPECT_EQ(rows("Select nx,ny,sValue From bbInfo4 Where sFlg='7' Order By ny", 3), expected);
        CKqbbData back;
        // Only formats were saved, so the sheet gets its size by hand before they are loaded.
        back.Resize(1, 1);
        back.LoadFormatsFromDb(2, &db);
        EXPECT_EQ(back.sSumScript, c.script);
    }
}

TEST_F(SheetDbTest, SubTableValues) {
    CKqbbData s = report();
    // The fourth part, behind the third separator, is the value of a sub-table cell. No other text
    // of this sheet has three separators, so 12.5 gives the single row expected in bbInfo6.
    s.aText[0] = QStringLiteral(
        "a\x01\x01\x01"
        "12.5");
    s.aText[4] = QStringLiteral(
        "a\x01"
        "b");  // fewer than three separators: no value
    s.sEntryNa = "一月";
    // A sub number given with a slash is stored with a backslash: 1/2 becomes 1\2. The doubled
    // backslashes below exist only in the C++ literals.
    s.SaveDataToDb(5, "1/2", false, &db);
    EXPECT_EQ(rows("Select sSubNo,nx,ny,sValue From bbInfo6", 4), QStringList{"1\\2|1|1|12.5"});
    EXPECT_EQ(rows("Select sNa From bbInfo7 Where sSubNo='1\\2'", 1), QStringList{"一月"});

    CKqbbData full;
    ASSERT_TRUE(full.LoadFromDb(5, "1\\2", false, &db));
    EXPECT_EQ(full.aText[0], QStringLiteral("a\x01\x01\x01"
                                            "12.5"));
    EXPECT_EQ(full.sEntryNa, "一月");
    CKqbbData values;
    // With true as third argument a cell receives its bare value, without the other parts and
    // separators, and no variables are loaded.
    ASSERT_TRUE(values.LoadFromDb(5, "1\\2", true, &db));
    EXPECT_EQ(values.aText[0], "12.5");
    EXPECT_EQ(values.aText[1], "");
    EXPECT_EQ(values.aVar.GetSize(), 0);

    // With the whole-text flag every non-empty text is a value.
    s.SaveValuesToDb(5, "3", true, &db);
    // Five of the six texts count, since aText[3] is empty.
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From bbInfo6 Where sSubNo='3'"), 5);
}

TEST_F(SheetDbTest, CompareSavesOnlyWhatChanged) {
    CKqbbData s = report();
    s.SaveDataToDb(5, QString(), false, &db);
    // These two changes go past the sheet and act as tracers: a save that rewrote the header would
    // wipe out the marker, and one that rewrote bbInfo3 would fill it again.
    db.execute("Update bbInfo Set sNa='marker'");
    db.execute("Delete From bbInfo3");

    // Copying a sheet leaves its variables out. Without the separate assignment below, the two
    // sheets would differ in that part and the comparison would find a change.
    CKqbbData earlier = s;
    earlier.aVar = s.aVar;  // the document keeps the variables of its copy itself
    s.SaveToDb(&earlier, true, 5, QString(), &db);
    EXPECT_EQ(QueryScalarString(&db, "Select rtrim(sNa) From bbInfo"), "marker");
    EXPECT_EQ(count("bbInfo3"), 0);

    // Now only the texts differ. The z must reach bbInfo5 and the new sub number 4 must enter
    // bbInfo7, while the header keeps its marker.
    s.aText[5] = "z";
    s.SaveToDb(&earlier, true, 5, "4", &db);
    EXPECT_EQ(QueryScalarString(&db, "Select rtrim(sNa) From bbInfo"), "marker");
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From bbInfo5 Where sValue='z'"), 1);
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From bbInfo7 Where sSubNo='4'"), 1);

    // With false the comparison is off: unchanged parts are written too, so the real name and the
    // bbInfo3 rows return.
    s.SaveToDb(&earlier, false, 5, QString(), &db);
    EXPECT_EQ(QueryScalarString(&db, "Select rtrim(sNa) From bbInfo"), s.sNa);
    EXPECT_EQ(count("bbInfo3"), 5);
}

TEST_F(SheetDbTest, AFailedSaveLeavesTheOldReport) {
    CKqbbData s = report();
    s.SaveDataToDb(5, "1", true, &db);
    const QStringList before = rows("Select nx,ny,sValue From bbInfo5 Order By nx,ny,sFlg", 3);
    const QStringList values = rows("Select nx,ny,sValue From bbInfo6 Order By nx,ny", 3);

    CKqbbData changed = s;
    changed.sNa = "changed";
    // This text is valid and stands before the overlong one, so a save that wrote cell by cell
    // without undoing its work would leave it behind.
    changed.aText[0] = "new";
    changed.aText[3] = QString(300, u'v');  // longer than its column
    EXPECT_THROW(changed.SaveDataToDb(5, "1", true, &db), fw::DbError);
    EXPECT_THROW(changed.SaveToDb(&s, true, 5, "1", &db), fw::DbError);
    EXPECT_EQ(QueryScalarString(&db, "Select rtrim(sNa) From bbInfo"), s.sNa);
    EXPECT_EQ(rows("Select nx,ny,sValue From bbInfo5 Order By nx,ny,sFlg", 3), before);
    EXPECT_EQ(rows("Select nx,ny,sValue From bbInfo6 Order By nx,ny", 3), values);
    // A failed save must also end its transaction; one left open would take in whatever is written
    // next.
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(SheetDbTest, MissingReportsAndRows) {
    CKqbbData s = report();
    const CKqbbData before = s;
    EXPECT_FALSE(s.LoadFromDb(8, QString(), false, &db));
    EXPECT_TRUE(s.SameHeader(before) && s.SameTexts(before) && s.SameLayout(before));

    // A header without a layout row keeps the layout the sheet had.
    db.execute(
        "Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) "
        "Values(8,'bare','Kqbb-> 1.0','','',1,1)");
    // The header announces a 1 x 1 grid, so the load has to pass over this cell at 5, 5 and not
    // write outside the text array.
    db.execute("Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(8,'0',5,5,'outside')");
    ASSERT_TRUE(s.LoadFromDb(8, QString(), false, &db));
    EXPECT_EQ(s.rectBound, before.rectBound);
    EXPECT_EQ(s.aText, QVector<QString>{QStringLiteral("\x01\x01")});

    // A header whose counts no grid can have is no report.
    db.execute("Update bbInfo Set nRowNum=2000000000, nColNum=2000000000 Where nNo=8");
    // The counts multiply to 4 * 10^18 cells, far beyond 32 bits, so they have to be checked
    // before any array is sized.
    EXPECT_FALSE(CKqbbData().LoadFromDb(8, QString(), false, &db));
}

TEST_F(SheetDbTest, UpgradesTheOlderForm) {
    fw::Database old;
    old.create(dir.file("2006.zwd"));
    CreateTable(&old, ReportTable("bbInfo"));
    CreateTable(&old, ReportTable("bbInfo1"));
    // The older bbInfo6 identifies sub-tables by a number in nSubNo, the present one by a text in
    // sSubNo.
    CreateTable(&old, OlderValueTable());
    old.execute("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(4,'损益表',1,1)");
    old.execute("Insert Into bbInfo6(nNo,nSubNo,nx,ny,sValue) Values(4,3,1,1,'9.5')");
    old.execute("Insert Into bbInfo6(nNo,nSubNo,nx,ny,sValue) Values(4,3,2,1,'1')");
    old.execute("Insert Into bbInfo6(nNo,nSubNo,nx,ny,sValue) Values(4,12,1,1,'2')");

    CreateReportTables(&old);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, "需要为“报表的多级化”而升级本年度数据");
    EXPECT_FALSE(TableExists(&old, "bbInfotmp"));
    EXPECT_EQ(QueryScalarString(&old, "Select rtrim(sSubNo) From bbInfo6 Where sValue='9.5'"), "3");
    fw::Recordset rs(old);
    rs.open("Select sSubNo,sNa From bbInfo7 Order By sSubNo");
    QStringList catalogue;
    for (; !rs.isEOF(); rs.moveNext()) catalogue << rs.getText(0) + "=" + rs.getText(1);
    // The report itself is listed with an empty sub number and its name from bbInfo, followed by
    // one row for each sub number in use: the two values of sub-table 3 give a single row. The
    // numbers are texts now, so 12 sorts before 3.
    EXPECT_EQ(catalogue, (QStringList{"=损益表", "12=月", "3=月"}));

    CreateReportTables(&old);  // once only
    EXPECT_EQ(ui.messages().size(), 1);
}

TEST_F(SheetDbTest, AFailedUpgradeChangesNothing) {
    fw::Database old;
    old.create(dir.file("2005.zwd"));
    CreateTable(&old, ReportTable("bbInfo1"));
    // No bbInfo table: the catalogue insert fails after bbInfo6 was rebuilt.
    CreateTable(&old, OlderValueTable());
    old.execute("Insert Into bbInfo6(nNo,nSubNo,nx,ny,sValue) Values(4,3,1,1,'9.5')");
    EXPECT_THROW(CreateReportTables(&old), fw::DbError);
    // The upgrade is all or nothing: the old field and its value are back, and neither the new
    // catalogue nor the working table remains.
    EXPECT_TRUE(FieldExists(&old, "bbInfo6", "nSubNo"));
    EXPECT_FALSE(TableExists(&old, "bbInfo7"));
    EXPECT_FALSE(TableExists(&old, "bbInfotmp"));
    EXPECT_EQ(QueryScalarString(&old, "Select rtrim(sValue) From bbInfo6"), "9.5");
}

TEST_F(SheetDbTest, ValuesByReference) {
    CKqbbData s = report();
    s.aText[2] = QStringLiteral(
        "\x01\x01\x01"
        "7");
    s.SaveDataToDb(5, "1", false, &db);

    CKqbbData here;
    ASSERT_TRUE(here.LoadValuesByRef("5/1", &db));
    EXPECT_EQ(here.aText[2], "7");
    ASSERT_TRUE(here.LoadValuesByRef("5", &db));  // a mother table has no values
    // Report 5 exists, so the load succeeds with six empty cells; the 7 from the load before must
    // be gone.
    EXPECT_EQ(here.aText, QVector<QString>(6));
    EXPECT_FALSE(here.LoadValuesByRef("6", &db));
    EXPECT_FALSE(here.LoadValuesByRef("x.ZRQ", &db));
    EXPECT_FALSE(here.LoadValuesByRef("5/1", nullptr));

    // Another year data file, opened for reading only.
    const QString other = dir.file("2008.zwd");
    {
        // The block ends the life of d before the same file is opened again through a reference.
        fw::Database d;
        makeYearFile(d, other);
        CKqbbData r = report();
        r.aText[2] = QStringLiteral(
            "\x01\x01\x01"
            "8");
        r.SaveDataToDb(3, "2", false, &d);
    }
    CKqbbData there;
    // A file path in front sends the load to that file and not to db: report 3, sub-table 2.
    ASSERT_TRUE(there.LoadValuesByRef(other + "/3/2", &db));
    EXPECT_EQ(there.aText[2], "8");

    fw::Database probe;
    ASSERT_TRUE(OpenYearFileForReading(other, probe));
    EXPECT_THROW(probe.execute("Delete From bbInfo"), fw::DbError);
    probe.close();

    // Only files the environment accepts as year data files.
    QFile::copy(other, dir.file("notes.zwd"));
    // notes.zwd has the contents of 2008.zwd and is refused for its name alone; 2009.zwd does not
    // exist.
    EXPECT_FALSE(there.LoadValuesByRef(dir.file("notes.zwd") + "/3/2", &db));
    EXPECT_FALSE(there.LoadValuesByRef(dir.file("2009.zwd") + "/3/2", &db));
}

}  // namespace
