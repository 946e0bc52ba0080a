// The device context: units, text placement and clipping on an image, CJK
// glyphs through the system's font names, and PDF printers.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPrinter>
#include <QRawFont>

#include "platform/print/printdc.h"
#include "platform/print/printers.h"
#include "platform/print_pdf.h"
#include "support/tempdir.h"

namespace {

// A white image of 254 pixels per inch: ten pixels per millimetre.
QImage WhitePage(int width = 600, int height = 400) {
    // 10000 dots per metre are 10 per millimetre, so one pixel is a tenth of a millimetre and
    // logical units, pixels and tenths agree in the tests on this page.
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    return image;
}

// The bounding box of the non-white pixels; empty when there are none.
QRect Ink(const QImage& image) {
    // A null rectangle united with another gives the other, so the first inked pixel sets the box
    // and later ones only widen it.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

fw::LogFont Font(const QString& face, int height) {
    fw::LogFont font;
    font.lfHeight = height;
    font.lfWeight = 400;
    font.lfFaceName = face;
    return font;
}

// Each call starts from a fresh white page, so two results can be compared pixel by pixel. The
// painting is ended before the image is returned.
QImage Draw(const QString& text, unsigned align, int x, int y, const QString& face = "宋体") {
    QImage image = WhitePage();
    fw::PrintDC dc(&image);
    EXPECT_TRUE(dc.begin());
    dc.selectFont(Font(face, 60));
    dc.setTextAlign(align);
    dc.textOut(x, y, text);
    dc.end();
    return image;
}

// The metrics are asked without begin(), so they come from the device alone: 600 pixels at 10 per
// millimetre give a width of 60 mm, and 125 tenths are 125 units.
TEST(PrintDc, ConvertsTenthsOfMillimetreByTheDevice) {
    QImage image = WhitePage();
    fw::PrintDC dc(&image);
    EXPECT_EQ(dc.logPixelsX(), 254);
    EXPECT_EQ(dc.horzRes(), 600);
    EXPECT_EQ(dc.horzSize(), 60);
    EXPECT_DOUBLE_EQ(dc.unitsPerTenthMmX(), 1.0);
    EXPECT_EQ(dc.tenthMmToX(125), 125);
    EXPECT_EQ(dc.tenthMmToY(-40), -40);
}

TEST(PrintDc, PlacesTextByAlignment) {
    struct Case {
        unsigned align;
        bool inkLeftOfX;
        bool inkRightOfX;
        bool inkAboveY;
        bool inkBelowY;
    };
    const Case cases[] = {
        {fw::TA_LEFT | fw::TA_TOP, false, true, false, true},
        {fw::TA_RIGHT | fw::TA_TOP, true, false, false, true},
        {fw::TA_CENTER | fw::TA_TOP, true, true, false, true},
        {fw::TA_LEFT | fw::TA_BOTTOM, false, true, true, false},
        {fw::TA_LEFT | fw::TA_BASELINE, false, true, true, false},
    };
    const int x = 300;
    const int y = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        // Capital H has no descender, so with TA_BASELINE the ink stays above y just as with
        // TA_BOTTOM.
        const QRect ink = Ink(Draw("HH", c.align, x, y));
        ASSERT_FALSE(ink.isEmpty());
        // The two pixels of tolerance keep smoothed edges at the reference point from counting as
        // ink on the other side. Centred text must pass the point on both sides.
        EXPECT_EQ(ink.left() < x - 2, c.inkLeftOfX);
        EXPECT_EQ(ink.right() > x + 2, c.inkRightOfX);
        EXPECT_EQ(ink.top() < y - 2, c.inkAboveY);
        EXPECT_EQ(ink.bottom() > y + 2, c.inkBelowY);
    }
}

TEST(PrintDc, CellHeightAndClipping) {
    QImage image = WhitePage();
    fw::PrintDC dc(&image);
    ASSERT_TRUE(dc.begin());
    // A positive height is the cell height: ascent and descent.
    dc.selectFont(Font("宋体", 80));
    // One pixel of slack allows for rounding of the font metrics.
    EXPECT_NEAR(dc.textExtent("A").height(), 80, 1);
    dc.selectFont(Font("宋体", 60));
    // A long text clipped to a small box leaves no ink outside it; the
    // opaque box is filled with the background colour.
    dc.setBkColor(0x00FF00);
    // The box covers x 100 to 179 and y 100 to 169. QRect's right() and bottom() are these last
    // pixels inside, so the corner read below must carry the fill.
    const QRect box(100, 100, 80, 70);
    dc.extTextOut(100, 100, fw::ETO_CLIPPED | fw::ETO_OPAQUE, box, "中文中文中文中文");
    dc.end();
    // The green fill counts as ink too, so the bounding box equals the clip box only if the fill
    // reaches every edge and no glyph passes one.
    EXPECT_EQ(Ink(image), box);
    EXPECT_EQ(image.pixel(box.right(), box.bottom()), qRgb(0, 255, 0));
}

TEST(PrintDc, ChineseFaceNamesDrawChineseGlyphs) {
    // Missing glyphs all draw the same box; real glyphs of two characters
    // differ from each other and have ink.
    for (const QString face : {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312"}) {
        SCOPED_TRACE(face.toStdString());
        QImage image = WhitePage();
        fw::PrintDC dc(&image);
        // Only the font lookup is needed from this context, so nothing is begun or drawn on its
        // image.
        const QFont font = dc.qtFont(Font(face, 60));
        EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(QChar(0x4E2D)))
            << QFontInfo(font).family().toStdString();
        const QImage zhong = Draw("中", fw::TA_LEFT, 50, 50, face);
        const QImage guo = Draw("国", fw::TA_LEFT, 50, 50, face);
        EXPECT_FALSE(Ink(zhong).isEmpty());
        // Both characters are drawn at the same place on equal pages, so the images can differ
        // only through their glyphs.
        EXPECT_NE(zhong, guo);
    }
}

TEST(PrintDc, RectangleAndLinesUseThePen) {
    QImage image = WhitePage();
    fw::PrintDC dc(&image);
    ASSERT_TRUE(dc.begin());
    // Colours here keep red in the low byte, so 0x0000FF is the pure red that qRgb(255, 0, 0)
    // checks below.
    dc.setPen(1, 0x0000FF);
    dc.rectangle(QRect(10, 20, 100, 50));
    dc.moveTo(200, 10);
    dc.lineTo(200, 90);
    dc.end();
    // The point (60, 20) lies on the top edge of the rectangle, (60, 45) well inside it, and (200,
    // 50) midway along the vertical line.
    EXPECT_EQ(image.pixel(60, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(60, 45), qRgb(255, 255, 255));  // hollow
    EXPECT_EQ(image.pixel(200, 50), qRgb(255, 0, 0));
}

// Installs a PDF printer named "PDF" for each test, writing into a temporary folder. Print() runs
// a whole job through the installed printers and reads the page sizes back from the finished file.
class PdfPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::PdfPrinters::Printer printer;
        printer.name = "PDF";
        m_pdf.addPrinter(printer);
        m_pdf.setOutputFile(m_dir.file("out.pdf"));
    }

    // Prints the pages with one mark each; answers the page sizes in mm.
    QList<QSizeF> Print(const fw::DeviceMode& mode, int pages) {
        std::unique_ptr<QPrinter> printer = fw::printers().createPrinter(mode);
        EXPECT_TRUE(printer);
        if (!printer) return {};
        fw::PrintDC dc(printer.get());
        EXPECT_TRUE(dc.begin());
        for (int page = 0; page < pages; ++page) {
            // begin() already opens the first page, so newPage() is called only between pages:
            // three pages take two calls.
            if (page > 0) {
                EXPECT_TRUE(dc.newPage());
            }
            dc.textOut(0, 0, QString::number(page + 1));
        }
        // The job has to be ended before the file is read, since the PDF is complete only then.
        dc.end();
        return kqtest::pdfPageSizesMm(m_dir.file("out.pdf"));
    }

    kqtest::TempDir m_dir;
    fw::PdfPrinters m_pdf;
    // Declared after m_pdf because it holds its address: members are destroyed in reverse order,
    // so the scope goes before the printers it points to.
    fw::ScopedPrinters m_installed{&m_pdf};
};

TEST_F(PdfPrinterTest, WritesPagesOfTheModesPaper) {
    EXPECT_EQ(fw::printers().defaultPrinterName(), "PDF");
    fw::DeviceMode mode;
    ASSERT_TRUE(fw::printers().currentMode("PDF", mode));
    EXPECT_EQ(mode.paperCode, 9);  // A4
    // Paper sizes are in tenths of a millimetre, so 2100 by 2970 is 210 by 297 mm.
    EXPECT_EQ(mode.paperWidth, 2100);
    EXPECT_EQ(mode.paperLength, 2970);

    QList<QSizeF> pages = Print(mode, 3);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(kqtest::sameSizeMm(pages[2], 210, 297));

    // The flag alone turns the page. Paper width and length keep their upright values, and the
    // file's page comes out 297 by 210.
    mode.landscape = true;
    pages = Print(mode, 1);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(kqtest::sameSizeMm(pages[0], 297, 210));

    // The whole mode is replaced, so the landscape flag set above does not carry over: 3556 by
    // 2794 tenths come out as 355.6 by 279.4 mm.
    mode = fw::DeviceMode{"PDF", fw::kPaperUserDefined, 3556, 2794};
    pages = Print(mode, 1);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(kqtest::sameSizeMm(pages[0], 355.6, 279.4));
}

TEST_F(PdfPrinterTest, PrintableAreaLeavesTheUnprintableMargins) {
    fw::DeviceMode mode;
    ASSERT_TRUE(fw::printers().currentMode("PDF", mode));
    std::unique_ptr<QPrinter> printer = fw::printers().createPrinter(mode);
    ASSERT_TRUE(printer);
    fw::PrintDC dc(printer.get());
    // The sizes are those of the printable area, not of the paper: 210 - 10 = 200 and 297 - 10 =
    // 287 mm.
    EXPECT_EQ(dc.horzSize(), 200);
    EXPECT_EQ(dc.vertSize(), 287);
    EXPECT_EQ(dc.logPixelsX(), 600);
    // An inch has 254 tenths of a millimetre, so 600 dots per inch give about 2.36 units for each
    // tenth.
    EXPECT_NEAR(dc.unitsPerTenthMmX(), 600 / 254.0, 0.01);
    // An unknown printer name gives a null pointer, which is why Print() tests the result before
    // using it.
    EXPECT_FALSE(fw::printers().createPrinter(fw::DeviceMode{"nobody"}));
}

}  // namespace
