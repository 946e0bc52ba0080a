/*
 * Converts a card from its own layout units to rectangles on the screen or on paper. ComputeBounds
 * measures the cells, ComputeScreenScale or PreparePaper derives the scales from those bounds,
 * TitleRect then places the title, and PlaceCell hangs the cells under it. The scales are stored
 * in the layout, so they have to be computed again after the cells, the title height, the margins
 * or the sizes change. Horizontal and vertical scales are independent, so the card is stretched to
 * fill its area. The print set-up functions move sizes, margins, fonts and colours between the
 * layout and a CKqCardPrintSetup.
 */
#include "forms/kqcardlayout.h"

#include <QStringList>
#include <algorithm>

#include "forms/kqcardprintsetup.h"

namespace {

// Device pixels per tenth of a millimetre for one pixel per inch.
constexpr double kInchPerTenthMm = 0.003937824;

// room / extent, 0 when the extent is empty.
double Scale(int room, int extent) {
    return extent > 0 ? static_cast<double>(room) / extent : 0.0;
}

}  // namespace

void CKqCardCell::Set(const QString& text_, int left_, int top_, int right_, int bottom_,
                      int leftFrame_, int topFrame_, int rightFrame_, int bottomFrame_,
                      int formPrint_, int extra1, int extra2, int align_, int extra3, int extra4,
                      int extra5, int extra6) {
    text = text_;
    left = left_;
    top = top_;
    right = right_;
    bottom = bottom_;
    leftFrame = leftFrame_;
    topFrame = topFrame_;
    rightFrame = rightFrame_;
    bottomFrame = bottomFrame_;
    formPrint = formPrint_;
    align = align_;
    // The parameter list has align between extra2 and extra3, but the array is contiguous: extra3
    // lands in extra[2] and extra6 in extra[5].
    const int extras[6] = {extra1, extra2, extra3, extra4, extra5, extra6};
    std::copy(std::begin(extras), std::end(extras), std::begin(extra));
}

void CKqCardCell::SetLabel(int height, const QString& text_) {
    const QString label = text_;  // the text may be this cell's own
    *this = CKqCardCell();
    text = label;
    bottom = top + height;
    leftFrame = topFrame = rightFrame = bottomFrame = NoLine;
    formPrint = 0;
    extra[0] = 0;
}

QStringList CKqCardCell::Lines() const {
    // Empty parts are kept: a trailing "\" adds an empty last line, and an empty text gives one
    // empty line.
    return text.split(QLatin1Char('\\'));
}

void CKqCardLayout::ComputeBounds() {
    if (cells.isEmpty()) {
        minLeft = minTop = maxRight = maxBottom = 0;
        return;
    }
    // Start values that the first cell replaces. They must not survive the loop, as the extents
    // are differences of these fields; hence the early return without cells.
    minLeft = minTop = INT_MAX;
    maxRight = maxBottom = INT_MIN;
    for (const CKqCardCell& cell : cells) {
        minLeft = std::min(minLeft, cell.left);
        minTop = std::min(minTop, cell.top);
        maxRight = std::max(maxRight, cell.right);
        maxBottom = std::max(maxBottom, cell.bottom);
    }
}

void CKqCardLayout::ComputeScreenScale() {
    ComputeBounds();
    // With the default 790 pixels and margins of 10 there are 770 left; cells spanning 1540 units
    // get a scale of 0.5. Vertically the title height counts as part of the extent, so title and
    // cells share one scale.
    screenScaleX = Scale(screenWidth - screenMarginLeft - screenMarginRight, maxRight - minLeft);
    screenScaleY = Scale(screenHeight - screenMarginTop - screenMarginBottom,
                         TitleHeight() + maxBottom - minTop);
}

double CKqCardLayout::PaperScaleTenthsX() const {
    // Uses the bounds as they stand. A 2100 wide page with margins of 200 leaves 1700 tenths of a
    // millimetre, so cells spanning 850 units get 2.0.
    return Scale(paperWidth - paperMarginLeft - paperMarginRight, maxRight - minLeft);
}

double CKqCardLayout::PaperScaleTenthsY() const {
    return Scale(paperHeight - paperMarginTop - paperMarginBottom,
                 TitleHeight() + maxBottom - minTop);
}

QString CKqCardLayout::PreparePaper(int dpiWidth, int dpiLength, int offsetX, int offsetY) {
    // The paper scales below divide by the extents, so the bounds come first.
    ComputeBounds();
    QString sides;
    // A margin of 20 with an offset of 42 names the side. This only reports: the scales are
    // computed all the same, and the caller decides what to do with the words.
    if (paperMarginLeft - offsetX < 0) sides += QStringLiteral("左");
    if (paperMarginTop - offsetY < 0) sides += QStringLiteral("上");
    if (paperMarginRight - offsetX < 0) sides += QStringLiteral("右");
    if (paperMarginBottom - offsetY < 0) sides += QStringLiteral("下");
    const bool portrait = orientation == 0;
    // On a landscape page the sheet's length runs horizontally, so the two resolutions change
    // places. At 300 pixels per inch the unit is about 1.18 device pixels per tenth of a
    // millimetre.
    printUnitX = (portrait ? dpiWidth : dpiLength) * kInchPerTenthMm;
    printUnitY = (portrait ? dpiLength : dpiWidth) * kInchPerTenthMm;
    paperScaleX = PaperScaleTenthsX() * printUnitX;
    paperScaleY = PaperScaleTenthsY() * printUnitY;
    // Follows the resolution along the page's vertical direction; 300 pixels per inch give 3.0.
    printFontFactor = (portrait ? dpiLength : dpiWidth) * 0.01;
    return sides;
}

QRect CKqCardLayout::TitleRect(bool printing, int offsetX, int offsetY) const {
    // On the screen the margins are pixels already.
    const double unitX = printing ? printUnitX : 1.0;
    const double unitY = printing ? printUnitY : 1.0;
    // Device coordinates start at the printable corner, so the unprintable offset is taken off the
    // margin. The screen ignores both offsets.
    const int marginLeft = printing ? paperMarginLeft - offsetX : screenMarginLeft;
    const int marginTop = printing ? paperMarginTop - offsetY : screenMarginTop;
    const double scaleX = printing ? paperScaleX : screenScaleX;
    const double scaleY = printing ? paperScaleY : screenScaleY;
    const int left = static_cast<int>(marginLeft * unitX);
    const int top = static_cast<int>(marginTop * unitY);
    const int right = left + static_cast<int>((maxRight - minLeft) * scaleX);
    const int bottom = top + static_cast<int>(TitleHeight() * scaleY);
    // Built from two corner points, so bottom() returns exactly the value computed here, which
    // PlaceCell uses as the origin of the cells; width() and height() are one larger than the
    // differences.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect CKqCardLayout::PlaceCell(const CKqCardCell& cell, const QRect& titleRect,
                               bool printing) const {
    const double scaleX = printing ? paperScaleX : screenScaleX;
    const double scaleY = printing ? paperScaleY : screenScaleY;
    // All four edges are scaled from the same origin, so two cells sharing a layout edge get the
    // same device coordinate despite the truncation. With minLeft 10, scale 2.0 and the title at
    // 10, a left of 30 becomes 50. titleRect must come from TitleRect with the same `printing`.
    const int left = static_cast<int>((cell.left - minLeft) * scaleX) + titleRect.left();
    const int top = static_cast<int>((cell.top - minTop) * scaleY) + titleRect.bottom();
    const int right = static_cast<int>((cell.right - minLeft) * scaleX) + titleRect.left();
    const int bottom = static_cast<int>((cell.bottom - minTop) * scaleY) + titleRect.bottom();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect CKqCardLayout::GetCellRect(int index, bool titleOnly) const {
    const QRect titleRect = TitleRect(false);
    // Answered before the index is checked, so any index will do for the title.
    if (titleOnly) return titleRect;
    if (index < 0 || index >= cells.size()) return QRect();
    return PlaceCell(cells.at(index), titleRect, false);
}

void CKqCardLayout::LoadPrintSetup(fw::Database* paramDb, int key, int titleHeight,
                                   const QString& caption) {
    setupKey = key;
    CKqCardPrintSetup setup;
    setup.key = key;
    if (paramDb) setup.Load(paramDb);
    title.SetLabel(titleHeight, setup.title.isEmpty() ? caption : setup.title);
    // Both sizes must be stored; otherwise the layout keeps the screen size it had.
    if (setup.screenWidth != 0 && setup.screenHeight != 0) {
        screenWidth = setup.screenWidth;
        screenHeight = setup.screenHeight;
    }
    paperMarginLeft = setup.marginLeft;
    paperMarginTop = setup.marginTop;
    paperMarginRight = setup.marginRight;
    paperMarginBottom = setup.marginBottom;
    // Load has already turned the paper for a non-zero orientation, so it is copied as it is,
    // unlike in ApplyPrintSetup.
    paperWidth = setup.paperWidth;
    paperHeight = setup.paperHeight;
    titleColour = setup.titleColour;
    bodyColour = setup.bodyColour;
    titleFont = setup.titleFont;
    bodyFont = setup.bodyFont;
    orientation = setup.orientation;
}

// Margins, paper, colours, fonts and orientation are left as a new record has them.
CKqCardPrintSetup CKqCardLayout::SetupRecord() const {
    CKqCardPrintSetup setup;
    setup.title = title.text;
    setup.screenWidth = screenWidth;
    setup.screenHeight = screenHeight;
    setup.key = setupKey;
    return setup;
}

void CKqCardLayout::ApplyPrintSetup(const CKqCardPrintSetup& setup) {
    if (!setup.title.isEmpty()) title.text = setup.title;
    paperMarginLeft = setup.marginLeft;
    paperMarginTop = setup.marginTop;
    paperMarginRight = setup.marginRight;
    paperMarginBottom = setup.marginBottom;
    screenWidth = setup.screenWidth;
    screenHeight = setup.screenHeight;
    // The dialog edits the upright sheet; the layout keeps the page as it lies.
    paperWidth = setup.orientation != 0 ? setup.paperHeight : setup.paperWidth;
    // An upright 2100 x 2970 sheet in landscape thus becomes 2970 wide and 2100 high.
    paperHeight = setup.orientation != 0 ? setup.paperWidth : setup.paperHeight;
    titleColour = setup.titleColour;
    bodyColour = setup.bodyColour;
    titleFont = setup.titleFont;
    bodyFont = setup.bodyFont;
    orientation = setup.orientation;
}
