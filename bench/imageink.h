#pragma once

#include <QImage>

// Pixels of an image that are not white: shows that a benchmark and its
// plain reference both drew their texts and lines.
inline double ImageInk(const QImage& image) {
    double count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) count += (line[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    return count;
}
