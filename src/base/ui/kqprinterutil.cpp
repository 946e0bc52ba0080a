// The printer helper of the base services, which needs a paint device.
#include "base/ui/kqprinterutil.h"

#include <QPaintDevice>

int GetPixelsPerQuarterMm(const QPaintDevice* device) {
    if (!device) return 1;
    if (device->devType() != QInternal::Printer) return 1;
    const int mm = device->widthMM();
    if (mm <= 0) return 1;
    return qMax(1, device->width() / (4 * mm));
}
