#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

#include "platform/sys/logfont.h"

class QPaintDevice;

namespace fw {

// Text alignment of textOut: one horizontal and one vertical value.
enum TextAlign : unsigned {
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};
// Options of extTextOut.
enum TextOutOption : unsigned { ETO_OPAQUE = 2, ETO_CLIPPED = 4 };
// Background of text: filled with the background colour or left as it is.
enum BackgroundMode : int { BK_TRANSPARENT = 1, BK_OPAQUE = 2 };

// A colour kept as 0x00BBGGRR.
QColor colorFromRef(unsigned int colorRef);
unsigned int refFromColor(const QColor& colour);

// The release of a device context's painter: one of its own is deleted, a
// borrowed one is left to its owner.
struct PainterRelease {
    bool owned = true;
    void operator()(QPainter* painter) const;
};

// A device context: drawing on a printer, a PDF file or an image in device
// units, with the state the system's printing code expects (selected font,
// text colour and alignment, background, pen). Coordinates start at the
// printable corner of the page. Lengths on paper are tenths of a millimetre
// and font heights of print settings hundredths of an inch: the device's
// pixels per inch and per tenth of a millimetre below turn both into device
// units.
class PrintDC {
public:
    // Over a device that stays owned by the caller; nothing is drawn until
    // begin (a printer's document starts there).
    explicit PrintDC(QPaintDevice* device);
    // Over a painter that is drawing already (a window's paint event); the
    // painter stays the caller's, who saves and restores its state around
    // the drawing, and begin and end leave it as it is.
    explicit PrintDC(QPainter& painter);
    ~PrintDC();
    PrintDC(const PrintDC&) = delete;
    PrintDC& operator=(const PrintDC&) = delete;

    QPaintDevice* device() const { return m_device; }
    bool isPrinter() const;

    // Starts drawing (a printer starts its document); false when the device
    // cannot be drawn on. end finishes the document.
    bool begin();
    void end();
    bool isActive() const;
    // The next page of a printer; false when the printer refuses it.
    bool newPage();
    QPainter* painter() { return m_painter.get(); }

    // Device capabilities: pixels per inch, the printable width and height in
    // device units and in whole millimetres.
    int logPixelsX() const;
    int logPixelsY() const;
    int horzRes() const;
    int vertRes() const;
    int horzSize() const;
    int vertSize() const;

    // Device units per tenth of a millimetre (HORZRES x 0.1 / HORZSIZE).
    double unitsPerTenthMmX() const;
    double unitsPerTenthMmY() const;
    // A length in tenths of a millimetre in device units, truncated.
    int tenthMmToX(int tenths) const;
    int tenthMmToY(int tenths) const;

    // Selects a font whose height is in device units (negative: character
    // height, positive: cell height, 0: a default height); answers the
    // previously selected one. The face name passes through font
    // substitution, so the system's Chinese face names find an installed
    // CJK font.
    LogFont selectFont(const LogFont& font);
    const LogFont& font() const { return m_logFont; }
    // The Qt font drawn for a font description on this device.
    QFont qtFont(const LogFont& font) const;

    unsigned int setTextColor(unsigned int colorRef);
    unsigned int textColor() const { return m_textColor; }
    unsigned int setBkColor(unsigned int colorRef);
    int setBkMode(int mode);
    unsigned int setTextAlign(unsigned int align);
    unsigned int textAlign() const { return m_align; }
    // A solid pen of the width in device units and the colour.
    void setPen(int width, unsigned int colorRef);
    int penWidth() const { return m_penWidth; }

    // The width and the cell height (ascent and descent) of the text in the
    // selected font.
    QSize textExtent(const QString& text) const;

    // Text at the point by the current alignment; with an opaque background
    // its cell is filled first.
    void textOut(int x, int y, const QString& text);
    // Text at the point, clipped to the rectangle and/or over the rectangle
    // filled with the background colour.
    void extTextOut(int x, int y, unsigned int options, const QRect& rect, const QString& text);
    // The outline of the rectangle with the current pen, centred on its edges.
    void rectangle(const QRect& rect);
    void moveTo(int x, int y);
    void lineTo(int x, int y);

private:
    QRectF textBox(int x, int y, const QString& text) const;
    void drawText(const QRectF& box, const QString& text);

    QPaintDevice* m_device;
    std::unique_ptr<QPainter, PainterRelease> m_painter;
    LogFont m_logFont;
    QFont m_font;
    unsigned int m_textColor = 0;
    unsigned int m_bkColor = 0xFFFFFF;
    int m_bkMode = BK_OPAQUE;
    unsigned int m_align = TA_LEFT | TA_TOP;
    int m_penWidth = 1;
    unsigned int m_penColor = 0;
    QPoint m_current;
};

}  // namespace fw
