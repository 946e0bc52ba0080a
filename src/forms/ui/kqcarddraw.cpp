/*
 * Draws a card through the same code for screen and paper, and readies its layout for printing.
 * DrawCardLayout picks offsets, line width and font sizes for the target, places the title first
 * and hands each rectangle to DrawCardCell. In a print job PrepareCardPrinting comes first, then
 * AdaptToDevice once the device is known, because both set the paper scales used in placing. What
 * has to last between calls sits in the caller's layout and the shared printer settings.
 */
#include "forms/ui/kqcarddraw.h"

#include <QPaintDevice>
#include <QPainter>

#include "base/ui/kqprinterutil.h"
#include "forms/kqcardlayout.h"
#include "forms/kqcardprintsetup.h"
#include "forms/ui/kqcarddoc.h"
#include "forms/ui/kqcardprintsetupdlg.h"
#include "platform/db/dberror.h"
#include "platform/print/printdc.h"
#include "platform/print/printersettings.h"
#include "platform/print/printinfo.h"
#include "platform/sys/interaction.h"
#include "shell/operatorhost.h"

namespace kqcard {

void DrawCardCell(fw::PrintDC& dc, const CKqCardCell& cell, const QRect& rect,
                  const fw::LogFont& font, unsigned int colour, bool formPrint, int w) {
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();
    // The second line of a double frame lies w further right or down, so it falls inside the
    // rectangle at the left and top but outside it at the right and bottom. The right and bottom
    // lines each run w too far to close their corner.
    if (!formPrint) {
        dc.setPen(w, 0);
        auto line = [&dc](int x1, int y1, int x2, int y2) {
            dc.moveTo(x1, y1);
            dc.lineTo(x2, y2);
        };
        if (cell.leftFrame) line(left, top, left, bottom);
        if (cell.leftFrame == CKqCardCell::DoubleLine) line(left + w, top, left + w, bottom);
        if (cell.topFrame) line(left, top, right, top);
        if (cell.topFrame == CKqCardCell::DoubleLine) line(left, top + w, right, top + w);
        if (cell.rightFrame) line(right, top, right, bottom + w);
        if (cell.rightFrame == CKqCardCell::DoubleLine) line(right + w, top, right + w, bottom + w);
        if (cell.bottomFrame) line(left, bottom, right + w, bottom);
        if (cell.bottomFrame == CKqCardCell::DoubleLine)
            line(left, bottom + w, right + w, bottom + w);
    }
    // The inner corner counts the lines whether they are drawn or not.
    const int innerLeft = left + (cell.leftFrame ? 1 : 0) + (cell.leftFrame == 2 ? 1 : 0);
    const int innerTop = top + (cell.topFrame ? 1 : 0) + (cell.topFrame == 2 ? 1 : 0);

    const fw::LogFont oldFont = dc.selectFont(font);
    const unsigned int oldAlign = dc.setTextAlign(static_cast<unsigned int>(cell.align));
    const unsigned int oldColour = dc.setTextColor(colour);
    int x = innerLeft + (right - innerLeft) / 2;
    if (cell.align == fw::TA_LEFT)
        x = innerLeft + 2 * w + 3;
    else if (cell.align == fw::TA_RIGHT)
        x = right - 5;
    if (!(formPrint && !cell.formPrint)) {
        const QStringList lines = cell.Lines();
        const int n = static_cast<int>(lines.size());
        const int h = bottom - innerTop;
        for (int i = 0; i < n; ++i) {
            // Multiplying before dividing lets the bands meet without gaps: an h of 50 with 3
            // lines gives offsets 0, 16, 33 and 50. With no lines the loop is not entered, so
            // nothing is divided by zero.
            const int bandTop = innerTop + i * h / n;
            const int bandBottom = innerTop + (i + 1) * h / n;
            // In a band from 16 to 33 a font height of 12 puts the text at 18.
            const int y = bandTop + (bandBottom - font.lfHeight - bandTop) / 2;
            // The inset keeps the opaque background away from thick frame lines: w 1 gives none, w
            // 3 gives 4 at the left, top and right.
            const QRect clip(QPoint(innerLeft + 2 * w - 2, bandTop + 2 * w - 2),
                             QPoint(right - 2 * w + 2, bandBottom));
            dc.extTextOut(x, y, fw::ETO_CLIPPED | fw::ETO_OPAQUE, clip, lines.at(i));
        }
    }
    dc.setTextColor(oldColour);
    dc.selectFont(oldFont);
    dc.setTextAlign(oldAlign);
}

void DrawCardLayout(QPainter& painter, const CKqCardLayout& layout, bool printing, bool formPrint,
                    const QColor& background) {
    painter.save();
    fw::PrintDC dc(painter);
    dc.setBkColor(fw::refFromColor(background));
    const CKqPrinterSettings& printer = AppPrinterSettings();
    const int offsetX = printing ? printer.m_nPrinterOffsetX : 0;
    const int offsetY = printing ? printer.m_nPrinterOffsetY : 0;
    // The pre-printed form counts only on paper.
    const bool form = printing && formPrint;
    // Kept at 1 or more, as a width of 0 would turn the clip inset in DrawCardCell negative.
    const int w = printing ? std::max(1, GetPixelsPerQuarterMm(painter.device())) : 1;
    const double factor = printing ? layout.printFontFactor : 1.0;
    fw::LogFont titleFont = layout.titleFont;
    fw::LogFont bodyFont = layout.bodyFont;
    // Only local copies are scaled, so the layout keeps its screen font sizes.
    titleFont.lfHeight = static_cast<int>(titleFont.lfHeight * factor);
    bodyFont.lfHeight = static_cast<int>(bodyFont.lfHeight * factor);

    const QRect title = layout.TitleRect(printing, offsetX, offsetY);
    DrawCardCell(dc, layout.title, title, titleFont, layout.titleColour, form, w);
    for (const CKqCardCell& cell : layout.cells)
        DrawCardCell(dc, cell, layout.PlaceCell(cell, title, printing), bodyFont, layout.bodyColour,
                     form, w);
    painter.restore();
}

bool PrepareCardPrinting(CKqCardLayout& layout, fw::PrintInfo* info) {
    CKqPrinterSettings& printer = AppPrinterSettings();
    const bool portrait = layout.orientation == 0;
    // Landscape swaps the sides, so a card 297 wide and 210 high asks the printer for a sheet of
    // 210 by 297.
    int width = portrait ? layout.paperWidth : layout.paperHeight;
    int length = portrait ? layout.paperHeight : layout.paperWidth;
    int resolution[2] = {0, 0};
    if (!printer.GetPrinterDevMode(width, length, resolution)) {
        fw::messageBox(QStringLiteral("未安装打印机！"), QString(), fw::MsgIcon::Error);
        return false;
    }
    printer.SetPrinterOrientation(layout.orientation);
    const QString sides = layout.PreparePaper(resolution[0], resolution[1],
                                              printer.m_nPrinterOffsetX, printer.m_nPrinterOffsetY);
    if (!sides.isEmpty())
        fw::messageBox(sides + QStringLiteral("边纸边距太小！"), QString(), fw::MsgIcon::Error);
    info->maxPage = 1;
    return true;
}

// The resolutions are swapped for landscape like the paper sides in PrepareCardPrinting: 600 by
// 1200 is passed as 1200, 600. The returned margin sides are ignored, since that function has
// already reported them. Without a usable device the earlier scales stay.
void AdaptToDevice(CKqCardLayout& layout, const QPaintDevice* device) {
    if (!device || device->logicalDpiX() <= 0 || device->logicalDpiY() <= 0) return;
    const bool portrait = layout.orientation == 0;
    const CKqPrinterSettings& printer = AppPrinterSettings();
    layout.PreparePaper(portrait ? device->logicalDpiX() : device->logicalDpiY(),
                        portrait ? device->logicalDpiY() : device->logicalDpiX(),
                        printer.m_nPrinterOffsetX, printer.m_nPrinterOffsetY);
}

void LoadCardSetup(CKqCardLayout& layout, CKqCardDoc& doc, int cardIndex) {
    try {
        // Card 2 of kind 3 has key 32. Card indexes must stay below 10, or card 12 of kind 2 would
        // share that key.
        layout.LoadPrintSetup(GetParamDatabase(), cardIndex + 10 * doc.m_nFlag,
                              doc.GetCardTitleHeight(cardIndex), doc.GetCardCaption(cardIndex));
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
    }
}

void RefreshCardLayout(CKqCardLayout& layout, CKqCardDoc* doc, int cardIndex) {
    // The title's present text is passed back, so an update changes the height without restoring
    // the document's caption.
    if (doc) layout.title.SetLabel(doc->GetCardTitleHeight(cardIndex), layout.title.text);
    layout.ComputeScreenScale();
}

bool RunCardSetupDialog(CKqCardLayout& layout, QWidget* parent) {
    CKqCardPrintSetupDlg dialog(parent);
    dialog.m_setup = layout.SetupRecord();
    if (dialog.DoModal() != fw::IDOK) return false;
    layout.ApplyPrintSetup(dialog.m_setup);
    return true;
}

}  // namespace kqcard
