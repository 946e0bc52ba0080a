/*
 * Checks the print format of a form: its defaults, its storage in three tables and its comparison.
 * SaveToDatabase spreads a format over a page row, four font rows and one row per column width,
 * all under a form number and a field mode, and ReadFromDatabase puts it together again. When no
 * page row is stored, the module that owns the form supplies the page values, while stored fonts
 * and widths still count. The fixture creates the empty tables anew for each test.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "platform/db/dberror.h"
#include "shell/kqprintformat.h"
#include "shell/ui/kqapp.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// Owns form 100: a landscape page and three printed columns.
class FormModule : public CKqDataType {
public:
    FormModule() { m_nModuleNo = 1; }
    // Other forms are left untouched, so a form the module does not know keeps the defaults it
    // came with. A PageCopies of 0 marks a landscape page, and 1 a portrait one.
    void GetDefaultPageSetup(int formNo, const QString&, CKqPrintFormat& format) override {
        if (formNo != 100) return;
        format.m_nPageCopies = 0;
        format.m_nPageLeft = 150;
        SetPrintWidths(format, {300, 400, 500});
    }
};

class PrintFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("2008.zwd"));
        CKqPrintFormat::CreatePageSetTables(&db);
        CKqPrintFormat::CreateFontTable(&db);
    }
    qint32 scalar(const QString& sql) { return QueryScalarLong(&db, sql); }
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(PrintFormatTest, TablesHaveTheStoredColumns) {
    // Lists the columns in table order and appends the size to text columns alone, so sFieldMode
    // with room for 20 shows as sFieldMode20. A changed order, type or text size makes the
    // comparison fail.
    auto columns = [this](const QString& table) {
        QStringList out;
        for (const fw::FieldDef& f : db.fields(table))
            out << f.name + (f.type == fw::FieldType::Text ? QString::number(f.size) : "");
        return out.join(',');
    };
    EXPECT_EQ(columns("KQPAGESET"),
              "nFlag,sFieldMode20,AllPage,SelectPage,MaxPage,FromPage,ToPage,PageRow,PageWidth,"
              "PageLength,PageLeft,PageTop,PageRight,PageBottom,PageCopies,TopicColor,HeadColor,"
              "TextColor,TailColor,OutBox,FormLine");
    EXPECT_EQ(columns("KQFONT"),
              "nFlag,sFieldMode20,nOrd,lfHeight,lfWidth,lfEscapement,lfOrientation,lfWeight,"
              "lfItalic,lfUnderline,lfStrikeOut,lfCharSet,lfOutPrecision,lfClipPrecision,"
              "lfQuality,lfPitchAndFamily,lfFaceName60");
    EXPECT_EQ(columns("FIELDWIDTH"), "NFLAG,SFIELDMODE20,NFIELD,NWIDTH");
}

TEST_F(PrintFormatTest, Defaults) {
    const CKqPrintFormat f;
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    // Colours are stored with blue in the high byte and red in the low one, the reverse of Qt's
    // order: red 1, green 2, blue 3 gives 0x030201.
    const int colour = (text.blue() << 16) | (text.green() << 8) | text.red();
    // In the same order as the fields in actual, so a failing index names the field. The last two,
    // OutBox and FormLine, hold colours like the four before them.
    const int expected[] = {1,   0,   5, 1,      1,      25,     2100,   2970,   200,   200,
                            200, 200, 1, colour, colour, colour, colour, colour, colour};
    const int actual[] = {f.m_nAllPage,    f.m_nSelectPage, f.m_nMaxPage,   f.m_nFromPage,
                          f.m_nToPage,     f.m_nPageRow,    f.m_nPageWidth, f.m_nPageLength,
                          f.m_nPageLeft,   f.m_nPageTop,    f.m_nPageRight, f.m_nPageBottom,
                          f.m_nPageCopies, f.m_nTopicColor, f.m_nHeadColor, f.m_nTextColor,
                          f.m_nTailColor,  f.m_nOutBox,     f.m_nFormLine};
    for (int i = 0; i < 19; ++i) EXPECT_EQ(actual[i], expected[i]) << i;

    // In a Windows font description a negative height measures the characters themselves, without
    // the internal leading that a positive one includes.
    const int heights[] = {-29, -14, -14, -14};
    const char* faces[] = {"黑体", "楷体_GB2312", "宋体", "楷体_GB2312"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.m_font[i].lfHeight, heights[i]);
        EXPECT_EQ(f.m_font[i].lfFaceName, QString::fromUtf8(faces[i]));
        EXPECT_EQ(f.m_font[i].lfWeight, 400);
        EXPECT_EQ(f.m_font[i].lfCharSet, 134);
        EXPECT_EQ(f.m_font[i].lfPitchAndFamily, 32);
    }
    EXPECT_TRUE(f.m_aWidth.isEmpty());
    EXPECT_TRUE(f.m_strFieldMode.isEmpty());
}

TEST_F(PrintFormatTest, LandscapeFormatRoundTrip) {
    CKqPrintFormat f;
    f.m_nPageCopies = 0;
    f.m_nPageWidth = 2970;
    f.m_nPageLength = 2100;
    f.m_nTopicColor = 0x0000FF;
    f.m_font[2].lfItalic = 1;
    // The largest value of one byte; a signed byte would bring it back as -1.
    f.m_font[2].lfQuality = 255;
    f.m_font[3].lfFaceName = "O'Font";
    // The zero in the middle must be kept, because a width belongs to its column by position: 355
    // is stored as NFIELD 2, counted from 0.
    SetPrintWidths(f, {120, 0, 355});
    f.SaveToDatabase(&db, 7, "O'K");

    // A landscape page is stored with its sides exchanged: 2970 by 2100 in memory becomes 2100 by
    // 2970 in the table, and reading exchanges them back. Doing this on one side alone would turn
    // the page.
    EXPECT_EQ(scalar("Select Max(PageWidth) From KQPAGESET Where nFlag=7"), 2100);
    EXPECT_EQ(scalar("Select Max(PageLength) From KQPAGESET Where nFlag=7"), 2970);
    EXPECT_EQ(scalar("Select Max(PageCopies) From KQPAGESET Where nFlag=7"), 0);
    EXPECT_EQ(scalar("Select Count(*) From KQFONT Where nFlag=7"), 4);
    EXPECT_EQ(scalar("Select Max(NWIDTH) From FIELDWIDTH Where nFlag=7 And NFIELD=2"), 355);

    CKqPrintFormat read;
    read.ReadFromDatabase(&db, 7, "O'K");
    EXPECT_EQ(read.m_nPageWidth, 2970);
    EXPECT_EQ(read.m_nPageLength, 2100);
    EXPECT_EQ(read, f);
    // Checked separately because the comparison above does not look at the field mode.
    EXPECT_EQ(read.m_strFieldMode, "O'K");
    EXPECT_EQ(read.m_font[3].lfFaceName, "O'Font");

    // Saving again replaces the rows; fewer widths leave no old ones behind.
    SetPrintWidths(f, {90});
    f.m_nPageCopies = 1;
    // Now portrait, so the same 2970 by 2100 goes into the table without an exchange.
    f.SaveToDatabase(&db, 7, "O'K");
    EXPECT_EQ(scalar("Select Count(*) From KQPAGESET Where nFlag=7"), 1);
    EXPECT_EQ(scalar("Select Count(*) From KQFONT Where nFlag=7"), 4);
    EXPECT_EQ(scalar("Select Count(*) From FIELDWIDTH Where nFlag=7"), 1);
    read.ReadFromDatabase(&db, 7, "O'K");
    EXPECT_EQ(read, f);
    EXPECT_EQ(read.m_nPageWidth, 2970) << "portrait is stored as it stands";
}

TEST_F(PrintFormatTest, RefusedSaveKeepsTheStoredFormat) {
    CKqPrintFormat stored;
    SetPrintWidths(stored, {100, 200});
    stored.SaveToDatabase(&db, 3, "0");

    CKqPrintFormat changed = stored;
    // A valid change to the page goes along with the bad face name, so the test also notices a
    // page row that was replaced before the font was refused.
    changed.m_nPageLeft = 10;
    changed.m_font[1].lfFaceName = QString(31, QChar(0x6977));  // 62 GBK bytes, column holds 60
    EXPECT_THROW(changed.SaveToDatabase(&db, 3, "0"), fw::DbError);
    EXPECT_EQ(db.transactionDepth(), 0);

    CKqPrintFormat read;
    read.ReadFromDatabase(&db, 3, "0");
    EXPECT_EQ(read, stored);
}

TEST_F(PrintFormatTest, MissingPageRowTakesTheModulesDefaults) {
    // A font and widths stored without a page set-up row.
    CKqPrintFormat partial;
    partial.m_font[1].lfFaceName = "仿宋";
    partial.m_font[1].lfWeight = 700;
    partial.SaveToDatabase(&db, 100, "2");
    // Cuts the stored format down to the one font row with nOrd 1. No widths were set, so
    // FIELDWIDTH has no rows for this form either.
    db.execute("Delete From KQPAGESET");
    db.execute("Delete From KQFONT Where nOrd<>1");

    kqtest::TestApp app;
    auto* module = app.ListModule<FormModule>();
    ASSERT_EQ(FindModule(1), module);

    CKqPrintFormat read;
    // Reading has to reset the format first; otherwise this name would survive, since the row for
    // font 0 is gone.
    read.m_font[0].lfFaceName = "changed";
    read.ReadFromDatabase(&db, 100, "2");
    EXPECT_EQ(read.m_nPageCopies, 0);
    EXPECT_EQ(read.m_nPageLeft, 150);
    // The module asks for landscape, yet the width stays 2100: the sides are exchanged for a
    // stored row, not for values that come from the module.
    EXPECT_EQ(read.m_nPageWidth, 2100) << "module values are taken as they are";
    EXPECT_EQ(read.m_font[0].lfFaceName, "黑体") << "defaults first";
    EXPECT_EQ(read.m_font[1].lfFaceName, "仿宋");
    EXPECT_EQ(read.m_font[1].lfWeight, 700);
    EXPECT_TRUE(read.m_aWidth.isEmpty()) << "stored widths win, also when none are stored";

    CKqPrintFormat defaults;
    // Without a database the module's widths do arrive, unlike in the read above, where the
    // absence of stored widths emptied the list.
    defaults.LoadForForm(100, "2");
    EXPECT_EQ(defaults.m_aWidth, QVector<int>({300, 400, 500}));
    CKqPrintFormat unowned;
    unowned.LoadForForm(101, "2");
    EXPECT_EQ(unowned, CKqPrintFormat()) << "forms no module owns keep the defaults";
}

TEST_F(PrintFormatTest, EqualityAndWidths) {
    CKqPrintFormat a, b;
    a.m_strFieldMode = "1";
    b.m_strFieldMode = "2";
    // The field mode tells where a format is stored and takes no part in equality, although
    // assignment copies it.
    EXPECT_EQ(a, b);

    b.m_font[3].lfFaceName = "宋体";
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(b.m_strFieldMode, "1");
    b.m_nFormLine = 1;
    EXPECT_NE(a, b);

    EXPECT_EQ(SetPrintWidths(a, {10, 20}), 2);
    // A new format has no widths, so this difference comes from the widths as well as from the
    // field mode being ignored.
    b = CKqPrintFormat();
    EXPECT_NE(a, b);
    // An empty list returns 0 and changes nothing: the widths 10 and 20 set above remain.
    EXPECT_EQ(SetPrintWidths(a, {}), 0);
    EXPECT_EQ(a.m_aWidth, QVector<int>({10, 20}));
}

}  // namespace
