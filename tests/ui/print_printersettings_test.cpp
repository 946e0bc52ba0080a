// The application's printer: paper matching, printer offsets, orientation,
// the printer set-up command.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>

#include "platform/print/printersettings.h"
#include "ui/print_fixture.h"

namespace {

using kqtest::PrintTest;

const fw::Paper kA4{9, 2100, 2970};
const fw::Paper kA3{8, 2970, 4200};
const fw::Paper kA5{11, 1480, 2100};
const fw::Paper kUser{fw::kPaperUserDefined, 0, 0};

TEST(ChoosePaper, ThreePassesOverThePrintersPapers) {
    struct Case {
        QList<fw::Paper> papers;
        int width;
        int length;
        bool found;
        int code;
        int chosenWidth;
        int chosenLength;
    };
    const Case cases[] = {
        // Within 1 of both: the paper, at the size asked for.
        {{kA5, kA4, kA3}, 2100, 2970, true, 9, 2100, 2970},
        {{kA5, kA4, kA3}, 2101, 2969, true, 9, 2101, 2969},
        // The user-defined size listed first goes before an exact match.
        {{kUser, kA4}, 2100, 2970, true, fw::kPaperUserDefined, 2100, 2970},
        {{kA4, kUser}, 2100, 2970, true, 9, 2100, 2970},
        // At least as wide and as long: the first such, at its own size.
        {{kA5, kA3, kA4}, 2000, 2800, true, 8, 2970, 4200},
        // At least as wide or as long.
        {{kA5, kA4}, 2500, 2000, true, 11, 1480, 2100},
        // Wider and longer than all.
        {{kA5, kA4, kA3}, 5000, 6000, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.length);
        fw::Paper chosen;
        ASSERT_EQ(CKqPrinterSettings::ChoosePaper(c.papers, c.width, c.length, chosen), c.found);
        if (!c.found) continue;
        EXPECT_EQ(chosen.code, c.code);
        EXPECT_EQ(chosen.width, c.chosenWidth);
        EXPECT_EQ(chosen.length, c.chosenLength);
    }
}

class PrinterSettingsTest : public PrintTest {
protected:
    void AddPrinter(const QString& name, QList<fw::Paper> papers, QMarginsF unprintable,
                    int currentPaper = 0) {
        fw::PdfPrinters::Printer printer;
        printer.name = name;
        printer.papers = papers;
        printer.unprintableMm = unprintable;
        printer.currentPaper = currentPaper;
        m_pdf.addPrinter(printer);
    }
    CKqPrinterSettings m_settings;
    int m_resolution[2] = {-1, -1};
};

TEST_F(PrinterSettingsTest, BuildsTheDevModeAndTheOffsets) {
    // 200 mm printable of 210: offset 50; 277 of 297: offset 100.
    AddPrinter("Narrow", {kA5, kA4, kA3}, QMarginsF(5, 10, 5, 10));
    int width = 2100;
    int length = 2970;
    const auto mode = m_settings.BuildPaperDevMode("Narrow", width, length, m_resolution);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->paperCode, 9);
    EXPECT_FALSE(mode->landscape);
    EXPECT_EQ(m_settings.m_nPrinterOffsetX, 50);
    EXPECT_EQ(m_settings.m_nPrinterOffsetY, 100);
    EXPECT_EQ(m_resolution[0], 600);
    EXPECT_EQ(m_resolution[1], 600);
    EXPECT_EQ(width, 2100);
    EXPECT_EQ(length, 2970);
}

TEST_F(PrinterSettingsTest, NothingFitsKeepsTheDriversPaper) {
    AddPrinter("Small", {kA5, kA4}, QMarginsF(5, 5, 5, 5), /*currentPaper=*/1);
    int width = 5000;
    int length = 6000;
    const auto mode = m_settings.BuildPaperDevMode("Small", width, length, m_resolution);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->paperCode, 9);
    EXPECT_EQ(width, 2100);
    EXPECT_EQ(length, 2970);

    // An unknown printer gives no device mode and no resolution.
    EXPECT_FALSE(m_settings.BuildPaperDevMode("Nobody", width, length, m_resolution));
    EXPECT_EQ(m_resolution[0], 0);
}

TEST_F(PrinterSettingsTest, GetPrinterDevModeTakesTheDefaultPrinterFirst) {
    int width = 2970;
    int length = 4200;
    ASSERT_TRUE(m_settings.GetPrinterDevMode(width, length, m_resolution));
    EXPECT_EQ(m_settings.DeviceName(), "PDF");
    ASSERT_TRUE(m_settings.DevMode());
    EXPECT_EQ(m_settings.DevMode()->paperCode, 8);  // A3

    // The orientation goes into the device mode and so into the printer.
    m_settings.SetPrinterOrientation(0x10001);
    std::unique_ptr<QPrinter> printer = m_settings.CreatePrinter();
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    m_settings.SetPrinterOrientation(0x10000);  // the low word decides
    EXPECT_FALSE(m_settings.DevMode()->landscape);
}

TEST_F(PrinterSettingsTest, NoPrinterNoDevMode) {
    fw::PdfPrinters none;
    fw::ScopedPrinters installed(&none);
    int width = 2100;
    int length = 2970;
    EXPECT_FALSE(m_settings.GetPrinterDevMode(width, length, m_resolution));
    EXPECT_FALSE(m_settings.HasPrinter());
    m_settings.SetPrinterOrientation(1);  // nothing to change
    EXPECT_FALSE(m_settings.HasPrinter());
}

TEST_F(PrinterSettingsTest, PrintSetupTakesTheChosenPaper) {
    m_ui.onPrint([](fw::PrintChoice& choice) {
        EXPECT_TRUE(choice.setupOnly);
        choice.printer->setPageSize(QPageSize(QPageSize::A5));
        choice.printer->setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    m_settings.OnFilePrintSetup();
    ASSERT_TRUE(m_settings.DevMode());
    EXPECT_EQ(m_settings.DeviceName(), "PDF");
    EXPECT_EQ(m_settings.DevMode()->paperCode, 11);
    EXPECT_TRUE(m_settings.DevMode()->landscape);

    // Cancel leaves the printer as it was.
    m_ui.onPrint([](fw::PrintChoice& choice) {
        choice.printer->setPageSize(QPageSize(QPageSize::A3));
        return false;
    });
    m_settings.OnFilePrintSetup();
    EXPECT_EQ(m_settings.DevMode()->paperCode, 11);
    EXPECT_EQ(m_ui.printDialogs(), 2);
}

}  // namespace
