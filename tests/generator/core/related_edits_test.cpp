// What the related book's edit dialogs make of typed codes and tax rates,
// and which files a paste may read.
#include <gtest/gtest.h>

#include "generator/cashaccountedit.h"
#include "generator/relateddirectory.h"
#include "generator/stockitemedit.h"
#include "generator/warehouseedit.h"
#include "relatedbook.h"

namespace {

// One table of typed texts drives both padders, so each row shows where the two code widths part:
// "123" becomes "0123" for a cash account, while the two-digit warehouse code refuses it with an
// empty text. Zero, negative numbers and letters are refused by both.
TEST(RelatedEdits, TypedCodesAndRates) {
    const struct {
        const char* typed;
        const char* cash;       // four digits, empty when refused
        const char* warehouse;  // two digits, empty when refused
    } codes[] = {
        {"12", "0012", "12"}, {"5", "0005", "05"}, {"0", "", ""},       {"00", "", ""},
        {"-5", "", ""},       {"abc", "", ""},     {"123", "0123", ""}, {"99", "0099", "99"},
    };
    for (const auto& c : codes) {
        EXPECT_EQ(CCashAccountEdit::PaddedCode(c.typed), c.cash) << c.typed;
        EXPECT_EQ(CWarehouseEdit::PaddedCode(c.typed), c.warehouse) << c.typed;
    }
    // The bounds 0 and 100 carry a small tolerance: 100.001 still passes and 100.01 does not, and
    // below zero -0.000001 passes and -0.01 does not.
    const struct {
        double rate;
        bool allowed;
    } rates[] = {{100.0005, true},  {100.001, true}, {100.01, false},
                 {-0.000001, true}, {-0.01, false},  {0, true}};
    for (const auto& r : rates)
        EXPECT_EQ(CStockItemEdit::IsTaxRateAllowed(r.rate), r.allowed) << r.rate;
    // A stored rate comes back as it was.
    EXPECT_EQ(CStockItemEdit::FieldNumber(13.0005), "13.0005");
    // Two decimals are the least shown, more are kept when the rate has them, and zero leaves the
    // field empty.
    EXPECT_EQ(CStockItemEdit::FieldNumber(1234.5), "1234.50");
    EXPECT_EQ(CStockItemEdit::FieldNumber(0), "");
}

TEST(RelatedEdits, WarehouseProposals) {
    CWarehouseArray all;
    EXPECT_EQ(CWarehouseEdit::Propose(all, -1, 2).Code, "01");
    for (const char* code : {"01", "02", "99"})
        all.Add({code, QStringLiteral("库") + code, {"甲", "乙"}});
    const CWarehouse next = CWarehouseEdit::Propose(all, 1, 2);
    // With 99 taken the proposal runs out of two-digit codes and gives 00, a text PaddedCode turns
    // into an empty one.
    EXPECT_EQ(next.Code, "00");  // refused by the dialog
    // Name and notes are copied from the row at the given index, here 1; with -1 there is no row
    // to copy and the name stays empty.
    EXPECT_EQ(next.Name, "库02");
    EXPECT_EQ(next.Notes, (QStringList{"甲", "乙"}));
    EXPECT_EQ(CWarehouseEdit::Propose(all, -1, 2).Name, "");
}

TEST(RelatedEdits, PastesReadOnlyRelatedFiles) {
    kqtest::RelatedFile file;
    const QString notRelated = file.dir.file("2007.zwd");
    // Leaves out CH alone. GdLib is there, so the refusal below comes from the missing CH and not
    // from the table asked for.
    kqtest::MakeRelatedFile(notRelated, [](const QString& t) { return t != "CH"; });
    const QString text = file.dir.file("rows.txt");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("复制\n1\n");
    }
    const struct {
        QString path;
        QString table;
        bool opens;
    } cases[] = {
        {file.relatedPath, "GdLib", true},
        {QString(file.relatedPath).replace('/', '\\'), "Frd", true},
        {notRelated, "GdLib", false},  // no check table
        {file.relatedPath, "NoSuchTable", false},
        {text, "GdLib", false},
        {file.dir.file("missing.CHD"), "GdLib", false},
        {QString(), "GdLib", false},
    };
    for (const auto& c : cases) {
        fw::Database db;
        EXPECT_EQ(OpenRelatedFileForReading(c.path, c.table, db), c.opens) << c.path.toStdString();
        EXPECT_EQ(db.isOpen(), c.opens);
        if (!c.opens) continue;
        // The file is opened for reading only, so a statement that writes must throw.
        EXPECT_THROW(db.execute("Delete From GdLib"), fw::DbError);
    }
}

TEST(RelatedEdits, CashAccountDeleteNote) {
    QStringList codes;
    // 21 codes are one more than a line of the note holds, which puts the single line break
    // between 0020 and 0021.
    for (int i = 1; i <= 21; ++i) codes << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
    const QString note = CCashAccountEdit::DeleteNote(codes);
    EXPECT_TRUE(note.startsWith("删除：  0001  0002"));
    EXPECT_EQ(note.count('\n'), 1);
    EXPECT_TRUE(note.endsWith("0020\n  0021"));
}

}  // namespace
