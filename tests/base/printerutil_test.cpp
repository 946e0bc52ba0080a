// The base's printer helpers: the port of a printer and the width of a thin
// line on a printer.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>

#include "base/kqpathutil.h"
#include "base/ui/kqprinterutil.h"
#include "platform/print/printers.h"

namespace {

TEST(PrinterUtilTest, PortIsTheInstalledPrintersQueue) {
    fw::PdfPrinters printers;
    printers.addPrinter({QStringLiteral("财务部打印机")});
    fw::ScopedPrinters installed(&printers);
    QString port = "stale";
    EXPECT_TRUE(CKqPathUtil().GetPrinterPort(QStringLiteral("财务部打印机"), port));
    EXPECT_EQ(port, QStringLiteral("财务部打印机"));
    EXPECT_TRUE(CKqPathUtil().GetPrinterPort("no such printer", port));
    EXPECT_EQ(port, "");
}

TEST(PrinterUtilTest, ThinLineWidthOnPrintersOnly) {
    EXPECT_EQ(GetPixelsPerQuarterMm(nullptr), 1);
    QImage image(100, 100, QImage::Format_RGB32);
    EXPECT_EQ(GetPixelsPerQuarterMm(&image), 1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    ASSERT_GT(printer.widthMM(), 0);
    EXPECT_EQ(GetPixelsPerQuarterMm(&printer), printer.width() / (4 * printer.widthMM()));
    EXPECT_GT(GetPixelsPerQuarterMm(&printer), 1);  // 1200 dpi: about 11 pixels per 0.25 mm
}

}  // namespace
