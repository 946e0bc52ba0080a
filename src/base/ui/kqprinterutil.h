#pragma once

class QPaintDevice;

// Device pixels per quarter millimetre of a printer (at least 1), the width
// of a thin line; 1 for any other device.
int GetPixelsPerQuarterMm(const QPaintDevice* device);
