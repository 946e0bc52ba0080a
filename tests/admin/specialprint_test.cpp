/*
 * Checks the rules behind the special print settings without a dialog: parsing typed paper sizes,
 * numbering and storing fields, and saving the paper. Parsing and storing both answer with a
 * refusal text, and an empty text means success. Fields and paper end up as SysCsTab rows under
 * the item's number, so the tests compare the answers with what the table really holds.
 */
#include <gtest/gtest.h>

#include "admin/adminwindowbook.h"
#include "admin/ui/specialprint.h"
#include "base/kqparam.h"
#include "ui/kqprintfield.h"

namespace {

constexpr int kItem = 2001;

TEST(SpecialPrintPaper, TypedPaperTextsGiveASizeOrTheirRefusal) {
    // The shown text is built from the size alone: "3556 x 2794" gains a paper name that was not
    // typed, and 1000 x 1500, which has no name, gets 自定义.
    const struct {
        QString typed;
        QString refusal;  // empty: accepted
        int width, height;
        QString shown;
    } cases[] = {
        {"2100 x 2970 A4纸", "", 2100, 2970, "2100 x 2970 A4纸"},
        {" 1000x1500 ", "", 1000, 1500, "1000 x 1500 自定义"},
        {"3556 x 2794", "", 3556, 2794, "3556 x 2794 宽行打印纸"},
        {"1400*2030", "", 1400, 2030, "1400 x 2030 大32开"},
        {"400 x 2970", "纸张太小！", 0, 0, ""},
        {"2100", "纸张太小！", 0, 0, ""},  // no height: 0
        {"A4 2100 x 2970", "未录入有效的纸张宽度！", 0, 0, ""},
        {"", "未录入有效的纸张宽度！", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        int width = 0, height = 0;
        EXPECT_EQ(CSpecialPrintSettings::ParsePaper(c.typed, width, height), c.refusal);
        // A refused text promises no size, so width and height are not looked at.
        if (!c.refusal.isEmpty()) continue;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(CSpecialPrintSettings::PaperText(width, height), c.shown);
    }
}

class SpecialPrintFields : public ::testing::Test {
protected:
    // Saves the built-in fields directly, since StoreField refuses a new field numbered below
    // 1000.
    void SetUp() override {
        for (int n = 1; n <= 12; ++n) {
            CKqPrintField f;
            f.m_nNumber = n;
            f.m_strName = QString("字域%1").arg(n);
            f.Save(kItem, book.db());
        }
    }
    CKqPrintField Field(int number) {
        CKqPrintField f;
        f.m_nNumber = number;
        f.m_strName = "金额大写";
        f.m_nX = 120;
        f.m_nY = 340;
        // Height 12 and width 24 differ so that mixing them up would show in the row texts.
        f.m_nHeight = 12;
        f.m_nWeight = 700;
        f.m_nItalic = 1;
        f.m_nUnderline = 1;
        f.m_nWidth = 24;
        f.m_strFace = "黑体";
        return f;
    }

    kqtest::AdminWindowBook book;
    // Must stay below book: members are built in order, and this one needs the open database.
    CSpecialPrintSettings settings{book.db(), kItem};
};

TEST_F(SpecialPrintFields, UserFieldsStartAtAThousandAndNumbersStayUnique) {
    EXPECT_EQ(settings.NextFieldNumber(), 1000);
    EXPECT_EQ(settings.StoreField(Field(999), true, 0), "用户自定义字域的序号应不小于1000！");
    EXPECT_EQ(settings.StoreField(Field(1003), true, 0), "");
    // The proposal is one above the highest number; the gap from 1000 to 1002 is not filled.
    EXPECT_EQ(settings.NextFieldNumber(), 1004);
    EXPECT_EQ(settings.StoreField(Field(1003), true, 0), "字域序号重复！");
    // 12 is both below 1000 and taken; the answer names the duplicate.
    EXPECT_EQ(settings.StoreField(Field(12), false, 1003), "字域序号重复！");
    // Keeping the number and changing the font replaces the row.
    CKqPrintField changed = Field(1003);
    changed.m_strFace = "宋体";
    EXPECT_EQ(settings.StoreField(changed, false, 1003), "");
    CKqParam row;
    // Reads the raw row, past the settings object, to see what was really stored.
    CKqParam().Read(kItem, 1003, row, book.db());
    EXPECT_EQ(row.CsNa, "金额大写");
    EXPECT_EQ(row.CsVal, "120 340 12 700 1 241 宋体");
    EXPECT_EQ(book.count("Select Count(*) From SysCsTab Where Cs=? And CsN=1003", {kItem}), 1);
    // Renumbering moves the row.
    EXPECT_EQ(settings.StoreField(Field(1010), false, 1003), "");
    // Two rows here would mean that the old number was left behind.
    EXPECT_EQ(
        book.count("Select Count(*) From SysCsTab Where Cs=? And CsN In (1003,1010)", {kItem}), 1);
    EXPECT_EQ(
        CSpecialPrintSettings::RowTexts(Field(1010)),
        (QStringList{"1010", "金额大写", "(120,340)", "12", "700", "是", "有", "黑体", "24"}));
}

TEST_F(SpecialPrintFields, ThePaperRowIsReplacedAndReadBack) {
    int width = 0, height = 0;
    // No paper row exists yet, so the size read is the default, 2100 x 2970.
    settings.LoadPaper(width, height);
    EXPECT_EQ(QString("%1 %2").arg(width).arg(height), "2100 2970");
    settings.SavePaper(1000, 1500);
    // Saving a second time shows that row 0 is replaced and not added again.
    settings.SavePaper(1480, 2100);
    settings.LoadPaper(width, height);
    EXPECT_EQ(QString("%1 %2").arg(width).arg(height), "1480 2100");
    EXPECT_EQ(book.count("Select Count(*) From SysCsTab Where Cs=? And CsN=0", {kItem}), 1);
}

}  // namespace
