#pragma once

// What the window benchmarks share: the heap a window holds and the first
// screen of a grid view painted offscreen.
#include <malloc.h>

#include <QImage>
#include <QPainter>

#include "forms/ui/forthview.h"
#include "platform/print/printdc.h"

namespace kqbench {

// Bytes the heap holds now.
inline double HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The view's first screen of 1280 × 800 pixels.
inline void PaintFirstScreen(CForthView& view) {
    view.OnInitialUpdate();
    view.resize(1280, 800);
    QImage image(QSize(1280, 800), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CKqGridDC dc = view.ScreenDC();
    dc.painter = &painter;
    view.OnDraw(dc);
}

}  // namespace kqbench
