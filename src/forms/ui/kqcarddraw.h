#pragma once

#include <QColor>
#include <QRect>

#include "platform/sys/logfont.h"

class CKqCardCell;
class CKqCardDoc;
class CKqCardLayout;
class QPaintDevice;
class QPainter;
class QWidget;
namespace fw {
class PrintDC;
struct PrintInfo;
}  // namespace fw

// Drawing and printing a card layout, shared by the card views.
//
// DrawCardCell draws one cell in its rectangle (device units): its frame
// lines (not on a pre-printed form), then its text lines, each centred in its
// band of the cell, clipped to the cell and over the background colour.
// DrawCardLayout draws the title and every cell, placed on the screen or on
// paper; on paper a pre-printed form gets only the texts marked for it.
// PrepareCardPrinting chooses the printer for the card's paper, sets the
// orientation and the paper scales and sets the job to one page; it tells
// "未安装打印机！" and answers false without a printer, and tells a margin
// smaller than the printer's unprintable offset (the card is still printed).
namespace kqcard {

void DrawCardCell(fw::PrintDC& dc, const CKqCardCell& cell, const QRect& rect,
                  const fw::LogFont& font, unsigned int colour, bool formPrint, int lineWidth);
void DrawCardLayout(QPainter& painter, const CKqCardLayout& layout, bool printing, bool formPrint,
                    const QColor& background);
bool PrepareCardPrinting(CKqCardLayout& layout, fw::PrintInfo* info);
// The paper scales again for the device the print dialog chose, which may
// print at another resolution than the one the card was prepared for.
void AdaptToDevice(CKqCardLayout& layout, const QPaintDevice* device);

// What both card views do with their layout: the stored print set-up of the
// card (key card index + 10 x the document kind; a database error is
// shown), the title row's height and the screen scales at every update,
// and the print set-up dialog, whose confirmed values the layout takes
// (true then).
void LoadCardSetup(CKqCardLayout& layout, CKqCardDoc& doc, int cardIndex);
void RefreshCardLayout(CKqCardLayout& layout, CKqCardDoc* doc, int cardIndex);
bool RunCardSetupDialog(CKqCardLayout& layout, QWidget* parent);

}  // namespace kqcard
