// The printer helpers of the base services, which need the print layer.
#include "base/ui/kqprinterutil.h"

#include <QPaintDevice>

#include "base/kqpathutil.h"
#include "platform/print/printers.h"

bool CKqPathUtil::GetPrinterPort(QString printer, QString& port) const {
    // The print queue stands in for the port; the installed printer list is
    // the one the printing code uses, so tests see their own printers.
    port.clear();
    if (fw::printers().printerNames().contains(printer)) port = printer;
    return true;
}

int GetPixelsPerQuarterMm(const QPaintDevice* device) {
    if (!device) return 1;
    if (device->devType() != QInternal::Printer) return 1;
    const int mm = device->widthMM();
    if (mm <= 0) return 1;
    return qMax(1, device->width() / (4 * mm));
}
