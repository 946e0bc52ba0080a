// Print fields of special forms and the special print job.
#include <gtest/gtest.h>

#include <QImage>

#include "base/kqparam.h"
#include "platform/print/printdc.h"
#include "res/commandids.h"
#include "ui/kqprintfield.h"
#include "ui/kqspecialprinter.h"
#include "ui/print_fixture.h"

namespace {

using kqtest::PrintTest;

// Builds a field the way loading does, from a parameter row of group 70, so the tests can state a
// field as its stored text. The printed text m_strText is not part of that value and has to be set
// separately.
CKqPrintField Parsed(int number, const QString& name, const QString& value) {
    CKqParam row;
    row.Set(70, number, name, value);
    CKqPrintField field;
    field.Parse(row);
    return field;
}

TEST(PrintField, ParsesTheStoredValueText) {
    struct Case {
        QString value;
        int x, y, height, weight, italic, underline, width;
        QString face;
    };
    // The numbers are x, y, height, weight, italic and a last one that holds two values: its units
    // digit is the underline and the rest the width. So 31 gives underline 1 and width 3, and 250
    // gives underline 0 and width 25. Everything after the sixth number is the face, spaces
    // included.
    const Case cases[] = {
        {"300 450 16 700 0 31 黑体", 300, 450, 16, 700, 0, 1, 3, "黑体"},
        {"1 2 20 400 1 0 Arial Unicode MS", 1, 2, 20, 400, 1, 0, 0, "Arial Unicode MS"},
        // Six numbers without a face keep the default face.
        {"10 20 12 400 0 250", 10, 20, 12, 400, 0, 0, 25, "宋体"},
        // What an incomplete text lacks keeps its default.
        {"300 450", 300, 450, 16, 400, 0, 0, 0, "宋体"},
        {"", 0, 0, 16, 400, 0, 0, 0, "宋体"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const CKqPrintField f = Parsed(7, "日期", c.value);
        EXPECT_EQ(f.m_nNumber, 7);
        EXPECT_EQ(f.m_strName, "日期");
        EXPECT_EQ(f.m_nX, c.x);
        EXPECT_EQ(f.m_nY, c.y);
        EXPECT_EQ(f.m_nHeight, c.height);
        EXPECT_EQ(f.m_nWeight, c.weight);
        EXPECT_EQ(f.m_nItalic, c.italic);
        EXPECT_EQ(f.m_nUnderline, c.underline);
        EXPECT_EQ(f.m_nWidth, c.width);
        EXPECT_EQ(f.m_strFace, c.face);
    }
}

TEST(PrintField, SplitsLinesInGbkBytes) {
    struct Case {
        int number;
        QString name;
        QString text;
        int width;
        QStringList lines;
    };
    // The width counts GBK bytes, and a character is not split. In "ab中cd" with width 3, "ab"
    // takes 2 bytes and 中 would make 4, so it starts the next line, where "中c" fills 3. Width 0
    // does not wrap, and an empty text still gives one empty line. The last two cases sit on both
    // sides of number 1000, where the name replaces the text.
    const Case cases[] = {
        // Five Chinese characters wrapped every 3 bytes: 2 bytes a line.
        {1, "", "一二三四五", 3, {"一", "二", "三", "四", "五"}},
        {1, "", "ab中cd", 3, {"ab", "中c", "d"}},
        {1, "", "abcdef", 0, {"abcdef"}},
        {1, "", "", 0, {""}},
        // A user's field prints its name; a program's field its text.
        {1000, "收款人", "ignored", 4, {"收款", "人"}},
        {999, "收款人", "", 4, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        CKqPrintField f;
        f.m_nNumber = c.number;
        f.m_strName = c.name;
        f.m_strText = c.text;
        f.m_nWidth = c.width;
        QStringList lines;
        // The return value is the number of lines, and it must agree with the list filled.
        EXPECT_EQ(f.SplitLines(lines), c.lines.size());
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(PrintField, PrintsItsLinesAroundItsPoint) {
    // 254 pixels per inch: ten pixels per millimetre.
    QImage image(1000, 1000, QImage::Format_RGB32);
    // 10000 dots per metre are 10 per millimetre. Positions are in tenths of a millimetre, so here
    // x 200 and y 500 are also pixel positions.
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    fw::PrintDC dc(&image);
    ASSERT_TRUE(dc.begin());
    // The last number, 30, means no underline and width 3, which leaves room for one two-byte
    // character a line and so gives five lines.
    CKqPrintField f = Parsed(1, "", "200 500 16 400 0 30 宋体");
    f.m_strText = "一二三四五";
    f.Print(&dc);
    dc.end();

    // The union of all pixels that are not white, edge smoothing included, is the box around the
    // printed text. The checks below allow some slack because glyphs do not fill their cells.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    // At x 20 mm; five lines of a font 16/100 inch (40 pixels) high, the
    // first one two lines above y 50 mm: the lines fill 420 .. 620.
    EXPECT_NEAR(ink.left(), 200, 10);
    EXPECT_GE(ink.top(), 420);
    EXPECT_LT(ink.top(), 420 + 20);
    EXPECT_LE(ink.bottom(), 620);
    EXPECT_GT(ink.bottom(), 620 - 20);
    EXPECT_LT(ink.width(), 60);  // one character a line
}

class SpecialPrinterTest : public PrintTest {};

// Writes through one set of objects and reads through fresh ones, so the values compared must have
// come from the data file.
TEST_F(SpecialPrinterTest, FieldsAndPaperSizeRoundTrip) {
    CKqSpecialPrinter printer;
    printer.LoadPaperSize(70, &m_db);  // no row: the defaults stay
    EXPECT_EQ(printer.m_nPaperWidth, 2100);
    EXPECT_EQ(printer.m_nPaperLength, 2970);
    printer.m_nPaperWidth = 2400;
    printer.m_nPaperLength = 1200;
    printer.SavePaperSize(70, &m_db);
    printer.SavePaperSize(70, &m_db);  // replaces its row

    // The quote in the name checks that it survives being written to and read from the database.
    CKqPrintField field = Parsed(1000, "O'Neil 先生", "300 450 16 700 0 31 黑体");
    field.Save(70, &m_db);
    Parsed(3, "金额", "10 20 12 400 1 0 宋体").Save(70, &m_db);

    CKqSpecialPrinter loaded;
    loaded.LoadPaperSize(70, &m_db);
    EXPECT_EQ(loaded.m_nPaperWidth, 2400);
    EXPECT_EQ(loaded.m_nPaperLength, 1200);
    // Field 1000 was saved first but comes back second, so the fields are ordered by number. The
    // paper size saved under the same 70 is not counted as a field.
    EXPECT_EQ(CKqPrintField::LoadAll(70, loaded.m_fields, &m_db), 2);
    EXPECT_EQ(loaded.m_fields[0].m_nNumber, 3);
    EXPECT_EQ(loaded.m_fields[1].m_strName, "O'Neil 先生");
    EXPECT_EQ(loaded.m_fields[1].ValueText(), "300 450 16 700 0 31 黑体");

    CKqPrintField one;
    // Load answers 1 for a field found, 0 when there is no such number, and -1 without a database.
    EXPECT_EQ(one.Load(70, 3, &m_db), 1);
    EXPECT_EQ(one.m_nItalic, 1);
    EXPECT_EQ(one.Load(70, 4, &m_db), 0);
    EXPECT_EQ(one.Load(70, 3, nullptr), -1);
}

TEST_F(SpecialPrinterTest, PrintsOnePageOnThePaperAsked) {
    CKqSpecialPrinter printer;
    // Paper sizes are in tenths of a millimetre: 2970 by 4200 must give a page of 297 by 420 mm.
    // The direct command prints without opening the print dialog.
    printer.m_nPaperWidth = 2970;
    printer.m_nPaperLength = 4200;
    printer.m_fields << Parsed(1000, "付款单位", "100 100 16 400 0 0 宋体");
    printer.OnFilePrint(res::ID_FILE_PRINT_DIRECT);
    EXPECT_TRUE(m_ui.messages().isEmpty());
    EXPECT_EQ(m_ui.printDialogs(), 0);
    const QList<QSizeF> sizes = pages();
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_TRUE(kqtest::sameSizeMm(sizes[0], 297, 420));
}

TEST_F(SpecialPrinterTest, PrintDialogChoosesThePrinterOrCancels) {
    CKqSpecialPrinter printer;
    printer.OnFilePrint(res::ID_FILE_PRINT);  // the script cancels
    EXPECT_EQ(m_ui.printDialogs(), 1);
    EXPECT_TRUE(pages().isEmpty());

    // From here on the script accepts the dialog. A special form is one page, so the range offered
    // is 1 to 1.
    m_ui.onPrint([](fw::PrintChoice& choice) {
        EXPECT_EQ(choice.minPage, 1);
        EXPECT_EQ(choice.maxPage, 1);
        return true;
    });
    printer.OnFilePrint(res::ID_FILE_PRINT);
    EXPECT_EQ(pages().size(), 1);
}

TEST_F(SpecialPrinterTest, AJobThatCannotStartSaysSo) {
    // The folder does not exist, so the printer cannot create its output and the job fails at its
    // start.
    m_pdf.setOutputFile(m_dir.file("no such folder/out.pdf"));
    CKqSpecialPrinter printer;
    printer.OnFilePrint(res::ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(m_ui.messageTexts(), QStringList{"无法启动打印作业。"});
}

TEST_F(SpecialPrinterTest, NoPrinterInstalled) {
    // Declared before the scope object that is given its address, and therefore destroyed after
    // it.
    fw::PdfPrinters none;
    fw::ScopedPrinters installed(&none);
    CKqSpecialPrinter printer;
    printer.OnFilePrint(res::ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(m_ui.messages().size(), 1);
    EXPECT_EQ(m_ui.messages()[0].text, "未安装打印机！");
    EXPECT_EQ(m_ui.messages()[0].icon, fw::MsgIcon::Error);
    EXPECT_TRUE(pages().isEmpty());
}

}  // namespace
