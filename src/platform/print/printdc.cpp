/*
 * Draws text, lines and rectangles on a paint device through a QPainter that begin creates or a
 * constructor borrows. Font and pen are kept here and also pushed into the painter, while text
 * colours, background mode and alignment are only stored and read when text is drawn. Both text
 * functions take their position from textBox and paint through drawText. Without an active painter
 * nothing is drawn, but state can be set before begin, which carries font and pen over.
 */
#include "platform/print/printdc.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPen>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/fonts.h"

namespace fw {

QColor colorFromRef(unsigned int colorRef) {
    // Red sits in the low byte, so 0xFF8000 gives red 0, green 128 and blue 255. Bits above the
    // low 24 are ignored.
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

unsigned int refFromColor(const QColor& colour) {
    return static_cast<unsigned int>(colour.red()) |
           (static_cast<unsigned int>(colour.green()) << 8) |
           (static_cast<unsigned int>(colour.blue()) << 16);
}

PrintDC::PrintDC(QPaintDevice* device) : m_device(device) {
    m_font = qtFont(m_logFont);
}

PrintDC::PrintDC(QPainter& painter)
    : m_device(painter.device()), m_painter(&painter, PainterRelease{false}) {
    m_font = qtFont(m_logFont);
}

void PainterRelease::operator()(QPainter* painter) const {
    if (owned) delete painter;
}

PrintDC::~PrintDC() {
    end();
}

bool PrintDC::isPrinter() const {
    return m_device && m_device->devType() == QInternal::Printer;
}

bool PrintDC::begin() {
    if (isActive()) return true;
    if (!m_device) return false;
    // Held locally until it has begun, so a failure deletes it and leaves m_painter unchanged.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_device)) return false;
    // The reset comes before the flag: it releases the old painter under the old flag, and a
    // borrowed one would be deleted if owned were already true.
    m_painter.reset(painter.release());
    m_painter.get_deleter().owned = true;
    m_painter->setFont(m_font);
    setPen(m_penWidth, m_penColor);
    return true;
}

void PrintDC::end() {
    // A borrowed painter stays attached, so drawing still works after end.
    if (m_painter && !m_painter.get_deleter().owned) return;
    if (m_painter && m_painter->isActive()) m_painter->end();
    m_painter.reset();
}

bool PrintDC::isActive() const {
    return m_painter && m_painter->isActive();
}

bool PrintDC::newPage() {
    if (!isPrinter() || !isActive()) return false;
    return static_cast<QPrinter*>(m_device)->newPage();
}

int PrintDC::logPixelsX() const {
    return m_device ? m_device->logicalDpiX() : 96;
}

int PrintDC::logPixelsY() const {
    return m_device ? m_device->logicalDpiY() : 96;
}

int PrintDC::horzRes() const {
    return m_device ? m_device->width() : 0;
}

int PrintDC::vertRes() const {
    return m_device ? m_device->height() : 0;
}

int PrintDC::horzSize() const {
    return m_device ? m_device->widthMM() : 0;
}

int PrintDC::vertSize() const {
    return m_device ? m_device->heightMM() : 0;
}

double PrintDC::unitsPerTenthMmX() const {
    const int mm = horzSize();
    // 4800 units over 200 mm give 2.4 per tenth. Without a size in millimetres the resolution
    // serves instead, an inch being 254 tenths.
    return mm > 0 ? horzRes() * 0.1 / mm : logPixelsX() / 254.0;
}

double PrintDC::unitsPerTenthMmY() const {
    const int mm = vertSize();
    return mm > 0 ? vertRes() * 0.1 / mm : logPixelsY() / 254.0;
}

int PrintDC::tenthMmToX(int tenths) const {
    return static_cast<int>(tenths * unitsPerTenthMmX());
}

int PrintDC::tenthMmToY(int tenths) const {
    return static_cast<int>(tenths * unitsPerTenthMmY());
}

QFont PrintDC::qtFont(const LogFont& lf) const {
    QFont font = toQFont(lf);
    if (lf.lfHeight > 0) {
        // A cell height: the character height whose ascent + descent on this
        // device make that height.
        constexpr int kProbe = 1000;
        // Measuring at a large size gives the ratio of cell to character height with little
        // rounding: if the cell is 1250 at 1000 pixels, a height of 50 becomes 40 pixels.
        font.setPixelSize(kProbe);
        const QFontMetricsF metrics(font, m_device);
        const qreal cell = metrics.ascent() + metrics.descent();
        const int pixels =
            cell > 0 ? static_cast<int>(std::lround(lf.lfHeight * kProbe / cell)) : lf.lfHeight;
        // A tiny height can round to 0, which Qt does not accept as a pixel size.
        font.setPixelSize(std::max(1, pixels));
    }
    return font;
}

LogFont PrintDC::selectFont(const LogFont& font) {
    LogFont previous = m_logFont;
    m_logFont = font;
    m_font = qtFont(font);
    if (m_painter) m_painter->setFont(m_font);
    return previous;
}

unsigned int PrintDC::setTextColor(unsigned int colorRef) {
    return std::exchange(m_textColor, colorRef);
}

unsigned int PrintDC::setBkColor(unsigned int colorRef) {
    return std::exchange(m_bkColor, colorRef);
}

int PrintDC::setBkMode(int mode) {
    return std::exchange(m_bkMode, mode);
}

unsigned int PrintDC::setTextAlign(unsigned int align) {
    return std::exchange(m_align, align);
}

void PrintDC::setPen(int width, unsigned int colorRef) {
    m_penWidth = width;
    m_penColor = colorRef;
    if (!m_painter) return;
    QPen pen(colorFromRef(colorRef));
    // Qt draws width 0 as a one-pixel line at any scale, and negative widths end up the same;
    // penWidth still returns the value given.
    pen.setWidth(std::max(0, width));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
}

QSize PrintDC::textExtent(const QString& text) const {
    const QFontMetricsF metrics(m_font, m_device);
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))),
                 static_cast<int>(std::ceil(metrics.ascent() + metrics.descent())));
}

QRectF PrintDC::textBox(int x, int y, const QString& text) const {
    const QFontMetricsF metrics(m_font, m_device);
    const qreal width = metrics.horizontalAdvance(text);
    const qreal height = metrics.ascent() + metrics.descent();
    qreal left = x;
    // TA_CENTER contains the TA_RIGHT bit, so it is compared whole and first. With x 100 and width
    // 40 the left edge is 80 centred and 60 right-aligned.
    if ((m_align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (m_align & TA_RIGHT)
        left = x - width;
    qreal top = y;
    // TA_BASELINE likewise contains TA_BOTTOM. With y 200, ascent 30 and height 40 the top is 170
    // for baseline and 160 for bottom.
    if ((m_align & TA_BASELINE) == TA_BASELINE)
        top = y - metrics.ascent();
    else if (m_align & TA_BOTTOM)
        top = y - height;
    return QRectF(left, top, width, height);
}

void PrintDC::drawText(const QRectF& box, const QString& text) {
    if (m_bkMode == BK_OPAQUE) m_painter->fillRect(box, colorFromRef(m_bkColor));
    const QFontMetricsF metrics(m_font, m_device);
    // Qt draws text in the pen's colour, so the pen used for lines is put back afterwards.
    const QPen pen = m_painter->pen();
    m_painter->setPen(colorFromRef(m_textColor));
    // Qt takes the point as the start of the baseline, hence the ascent below the top of the box.
    m_painter->drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
    m_painter->setPen(pen);
}

void PrintDC::textOut(int x, int y, const QString& text) {
    if (!isActive() || text.isEmpty()) return;
    drawText(textBox(x, y, text), text);
}

void PrintDC::extTextOut(int x, int y, unsigned int options, const QRect& rect,
                         const QString& text) {
    if (!isActive()) return;
    m_painter->save();
    if (options & ETO_OPAQUE) m_painter->fillRect(rect, colorFromRef(m_bkColor));
    // Narrows a clip that is already set instead of replacing it; restore below brings the earlier
    // one back.
    if (options & ETO_CLIPPED) m_painter->setClipRect(rect, Qt::IntersectClip);
    if (!text.isEmpty()) drawText(textBox(x, y, text), text);
    m_painter->restore();
}

void PrintDC::rectangle(const QRect& rect) {
    if (!isActive()) return;
    m_painter->save();
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(QRectF(rect));
    m_painter->restore();
}

void PrintDC::moveTo(int x, int y) {
    m_current = QPoint(x, y);
}

void PrintDC::lineTo(int x, int y) {
    if (isActive()) m_painter->drawLine(m_current, QPoint(x, y));
    // The position moves on even when nothing is drawn, so a chain of lineTo calls keeps its
    // points.
    m_current = QPoint(x, y);
}

}  // namespace fw
