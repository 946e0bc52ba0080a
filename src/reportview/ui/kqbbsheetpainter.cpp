/*
 * Paints a sheet with QPainter, either as a scrolled pane on the screen or as a block of cells on
 * a printed page. Both ways work in sheet coordinates and share one path: a pass over the cells
 * draws backgrounds and texts, and a second pass lays the borders over them. Text of a cell, of a
 * span or of the current cell ends in DrawRichText, which walks the embedded format codes once and
 * can measure, draw or find a character. The clip area, the last column and row that own an outer
 * border, and the set of spans already drawn are members, set before the cell passes start.
 */
#include "reportview/ui/kqbbsheetpainter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <memory>

#include "base/smallutil.h"
#include "platform/print/printdc.h"
#include "platform/sys/gbk.h"
#include "platform/ui/fonts.h"
#include "report/kqbbdocstate.h"
#include "reportview/kqbbcommands.h"

namespace {

using T = CKqbbTextCodes;

// Fonts and their metrics by description: the same few fonts serve every
// cell of a sheet, and measuring is what painting spends most on.
struct FontEntry {
    QFont font;
    QFontMetrics metrics;
};

// The key holds the face, height, weight and three one-digit flags, so a plain-weight italic of
// height -16 ends in |-16|400|100. Descriptions that differ in some other field share one entry.
// The returned reference points into the cache and a later call may clear it, so copy the font or
// finish with the entry before asking for another one.
const FontEntry& fontEntry(const fw::LogFont& f) {
    static QHash<QString, std::shared_ptr<FontEntry>> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4%5%6")
                            .arg(f.lfFaceName)
                            .arg(f.lfHeight)
                            .arg(f.lfWeight)
                            .arg(f.lfItalic ? 1 : 0)
                            .arg(f.lfUnderline ? 1 : 0)
                            .arg(f.lfStrikeOut ? 1 : 0);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return **it;
    // Dropping everything keeps the cache bounded without tracking use; at most 513 entries exist
    // at a time. Zooming makes new heights, and with them new keys.
    if (cache.size() > 512) cache.clear();
    const QFont font = fw::toQFont(f);
    auto entry = std::make_shared<FontEntry>(FontEntry{font, QFontMetrics(font)});
    cache.insert(key, entry);
    return *entry;
}

unsigned refOf(const QColor& c) {
    return fw::refFromColor(c);
}

QColor systemColour(QPalette::ColorRole role) {
    return QGuiApplication::palette().color(role);
}

}  // namespace

// The selection helper wants a document it may change, hence the const_cast; the painter just asks
// it which cells are selected and whether there are cells. The font factor joins zoom and vertical
// resolution: at zoom 150 with FactorY equal to kScreenFactor it is 1.5.
CKqbbSheetPainter::CKqbbSheetPainter(const CKqbbDocState& doc, const CKqbbGeometry& geometry,
                                     const CKqbbPane& pane)
    : m_doc(doc),
      m_geometry(geometry),
      m_pane(pane),
      m_selection(const_cast<CKqbbDocState&>(doc)),
      m_area(geometry.CellArea(pane.client, pane.scroll)),
      m_fontFactor(geometry.Zoom() / 100.0 * (geometry.FactorY() / CKqbbGeometry::kScreenFactor)),
      m_lastColumn(doc.m_data.nColNum - 1),
      m_lastRow(doc.m_data.nRowNum - 1) {}

// Printing starts from an empty pane with no scroll, no current cell and no exposed rectangle. The
// clip area made from that pane is of no use, so DrawCellBlock sets its own before it draws. m_q
// scales line widths and text margins to the device: a FactorX of 1.2 gives 3, so a normal line is
// 3 pixels wide, a thick one 9, and the side margin 15.
CKqbbSheetPainter::CKqbbSheetPainter(const CKqbbDocState& doc, const CKqbbGeometry& geometry,
                                     const PrintPage& page)
    : CKqbbSheetPainter(doc, geometry, CKqbbPane{0, 0, {}, {}, false, false, false, {}}) {
    m_printing = true;
    m_page = page;
    m_q = std::max(1, int(geometry.FactorX() * 2.5));
}

void CKqbbSheetPainter::FillBackground(QPainter& painter, const QRect& rect,
                                       const QColor& colour) const {
    // Paper is white already: a printed page skips white backgrounds.
    if (m_printing && colour == Qt::white) return;
    painter.fillRect(rect, colour);
}

// A selection made on the screen must not show on paper, so this is false for a printed page
// whatever the document holds.
bool CKqbbSheetPainter::Selected(int column, int row) const {
    return !m_printing && m_selection.IsCellSelected(column, row);
}

// On the screen the page number and the number of pages show nothing.
QString CKqbbSheetPainter::ShownRun(const QString& run) const {
    // Measuring, drawing and hit testing take their widths from this text, not from the stored
    // markers, so a page number occupies the width of its digits.
    QString shown = run;
    if (!shown.contains(T::kPageNumber) && !shown.contains(T::kPageCount)) return shown;
    shown.replace(T::kPageNumber, m_printing ? QString::number(m_page.pageNumber) : QString());
    shown.replace(T::kPageCount, m_printing ? QString::number(m_page.pageCount) : QString());
    return shown;
}

// The block's right and bottom are exclusive, unlike the inclusive ends of SpanOf, and the
// geometry must give an origin for the position one past the last cell. A span that crosses the
// block's edge is laid out at its full size and cut by m_area, so neighbouring pages show matching
// parts of it.
void CKqbbSheetPainter::DrawCellBlock(QPainter& painter, const CKqbbRect& block, bool rightEdge,
                                      bool bottomEdge) {
    m_area = QRect(m_geometry.CellOrigin(block.left, block.top),
                   m_geometry.CellOrigin(block.right, block.bottom) - QPoint(1, 1));
    // An index of -1 matches no column or row, so an inner edge of the page gets no closing
    // border; the caller asks for one with rightEdge and bottomEdge.
    m_lastColumn = rightEdge ? block.right - 1 : -1;
    m_lastRow = bottomEdge ? block.bottom - 1 : -1;
    // The set must start empty for each block, or a span begun on an earlier page would be missing
    // on this one.
    m_spansDrawn.clear();
    const auto each = [&](auto f) {
        for (int r = block.top; r < block.bottom; ++r) {
            if (m_geometry.Rows().Pixels(r) == 0) continue;
            for (int c = block.left; c < block.right; ++c)
                if (m_geometry.Columns().Pixels(c) > 0) f(c, r);
        }
    };
    painter.save();
    // Backgrounds and texts are held inside the block, and the border pass runs after all of them
    // because a line lies partly over the cell before it.
    painter.setClipRect(m_area);
    each([&](int c, int r) { DrawCell(painter, c, r, false); });
    painter.restore();
    // Borders may stand a line's width outside the block.
    painter.save();
    each([&](int c, int r) { DrawCellBorders(painter, c, r); });
    painter.restore();
}

QColor CKqbbSheetPainter::Colour(unsigned colourRef, bool selected) const {
    return fw::colorFromRef(selected ? MapColorCode(colourRef, false) : colourRef);
}

QFont CKqbbSheetPainter::FontOf(const CKqbbFontState& state) const {
    fw::LogFont font = state.font;
    // The product is cut to a whole pixel and then limited on both sides, as the sign of the
    // height is kept: -16 at factor 1.5 becomes -24. DrawRichText scales heights by the same
    // formula, so change both together.
    font.lfHeight = std::clamp(int(font.lfHeight * m_fontFactor), -kMaxFontPixels, kMaxFontPixels);
    return fontEntry(font).font;
}

// ---- the pane ----

void CKqbbSheetPainter::DrawPane(QPainter& painter) {
    // The client rectangle stands at the scroll position, so the painter must already be shifted
    // by the scroll when this is called. An empty exposed rectangle means that the whole pane is
    // repainted.
    const QRect client(m_pane.scroll, m_pane.client);
    painter.fillRect(m_pane.exposed.isEmpty() ? client : client.intersected(m_pane.exposed),
                     systemColour(QPalette::Base));
    // A sheet without rows or columns still shows the corner of its strips,
    // and in the first pane the way to its first cells.
    if (m_selection.HasCells())
        DrawCells(painter);
    else if (m_pane.firstPaneRow && m_pane.firstPaneColumn)
        DrawEmptySheetHint(painter, client);
    DrawHeaders(painter);
}

void CKqbbSheetPainter::DrawEmptySheetHint(QPainter& painter, const QRect& client) {
    const QSize strip = m_geometry.HeaderSize();
    // Keeps the hint 12 pixels clear of the header strips and of the pane's other two edges.
    const QRect area = client.adjusted(strip.width() + 12, strip.height() + 12, -12, -12);
    painter.save();
    painter.setPen(systemColour(QPalette::PlaceholderText));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     CKqbbCommands::EmptySheetHint());
    painter.restore();
}

// The strips are placed at the scroll position, so they stay at the pane's edges while the cells
// move under them. Columns give just their horizontal place and rows their vertical one. An index
// of -1 tells DrawHeaderCell that there is no column or no row, and the corner has neither.
void CKqbbSheetPainter::DrawHeaders(QPainter& painter) {
    const int sx = m_pane.scroll.x(), sy = m_pane.scroll.y();
    const QSize strip = m_geometry.HeaderSize();
    const CKqbbData& s = m_doc.m_data;
    if (strip.width() > 0 && strip.height() > 0)
        DrawHeaderCell(painter, -1, -1, QRect(sx, sy, strip.width(), strip.height()));
    if (strip.height() > 0) {
        // Starts at the pane's first column and stops at the first one past the right edge, which
        // relies on positions growing with the index.
        for (int c = std::max(m_pane.firstColumn, 0); c < s.nColNum; ++c) {
            const QRect cell = m_geometry.CellRect(c, 0);
            if (cell.left() > sx + m_pane.client.width()) break;
            DrawHeaderCell(painter, c, -1, QRect(cell.left(), sy, cell.width(), strip.height()));
        }
    }
    if (strip.width() > 0) {
        for (int r = std::max(m_pane.firstRow, 0); r < s.nRowNum; ++r) {
            const QRect cell = m_geometry.CellRect(0, r);
            if (cell.top() > sy + m_pane.client.height()) break;
            DrawHeaderCell(painter, -1, r, QRect(sx, cell.top(), strip.width(), cell.height()));
        }
    }
}

void CKqbbSheetPainter::DrawHeaderCell(QPainter& painter, int column, int row, const QRect& rect) {
    const bool selected = m_selection.IsCellSelected(column, row);
    const auto colour = [selected](QPalette::ColorRole role) {
        const QColor c = systemColour(role);
        return selected ? fw::colorFromRef(MapColorCode(refOf(c), false)) : c;
    };
    const QColor face = colour(QPalette::Button), dark = colour(QPalette::WindowText),
                 light = colour(QPalette::Base);
    // A 2-pixel light strip on the left and the top, even for a hidden row
    // (the next row's header paints over it).
    painter.fillRect(QRect(rect.left(), rect.top(), 2, std::max(rect.height(), 2)), light);
    painter.fillRect(QRect(rect.left(), rect.top(), std::max(rect.width(), 2), 2), light);
    // Leaves two pixels at the left and top for the light strip and one at the right and bottom
    // for the dark line. A header 50 pixels wide starting at 0 has its face from 2 to 48 and the
    // dark line at 49.
    const QRect text(QPoint(rect.left() + 2, rect.top() + 2),
                     QPoint(rect.right() - 1, rect.bottom() - 1));
    // A hidden or very narrow row or column has no room for a face, so it shows the light strip
    // alone.
    if (text.width() <= 0 || text.height() <= 0) return;
    painter.fillRect(text, face);
    QString label;
    if (column >= 0)
        label = ColumnNumberToLetters(column);
    else if (row >= 0)
        label = QString::number(row + 1);
    if (!label.isEmpty()) {
        QFont font = fw::toQFont(fw::LogFont{});
        // The label grows with the zoom: 16 pixels at 100, 6 at 50. At 20 the formula gives 0, and
        // the lower limit of 1 keeps the size one that Qt accepts.
        font.setPixelSize(std::max(m_geometry.Zoom() * 20 / 100 - 4, 1));
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(dark);
        painter.save();
        painter.setClipRect(text);
        const int width = QFontMetrics(font).horizontalAdvance(label);
        painter.drawText(QPoint(text.center().x() - width / 2 + 1, text.bottom() + 1 - 3), label);
        painter.restore();
    }
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), dark);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), dark);
}

void CKqbbSheetPainter::DrawCells(QPainter& painter) {
    const CKqbbData& s = m_doc.m_data;
    const int right = m_pane.scroll.x() + m_pane.client.width();
    const int bottom = m_pane.scroll.y() + m_pane.client.height();
    m_spansDrawn.clear();
    // Calls f for the cells of the pane, row by row, passing over hidden rows and columns. The
    // breaks stop at the first origin beyond the right or bottom edge, so the cost follows the
    // pane and not the sheet.
    const auto visible = [&](auto f) {
        for (int r = std::max(m_pane.firstRow, 0); r < s.nRowNum; ++r) {
            const QPoint origin = m_geometry.CellOrigin(0, r);
            if (origin.y() > bottom) break;
            if (m_geometry.Rows().Pixels(r) == 0) continue;
            for (int c = std::max(m_pane.firstColumn, 0); c < s.nColNum; ++c) {
                if (m_geometry.CellOrigin(c, r).x() > right) break;
                if (m_geometry.Columns().Pixels(c) == 0) continue;
                f(c, r);
            }
        }
    };
    const CKqbbPair current = s.ptCur;
    // Only what lies in the exposed rectangle, and spans reaching into it.
    const QRect exposed = m_pane.exposed.adjusted(-3, -3, 3, 3);
    // With spans set, a cell of a span counts even when it lies outside the exposed part, since
    // the span's text may reach into it. The border pass leaves spans out, as a border stays at
    // its own cell.
    const auto exposes = [&](int c, int r, bool spans) {
        if (m_pane.exposed.isEmpty() || m_geometry.CellRect(c, r).intersects(exposed)) return true;
        if (!spans) return false;
        const CKqbbPair align = s.aAlign.value(s.CellIndex(r, c));
        return align.x > 3 || align.y == 4;
    };
    painter.save();
    painter.setClipRect(m_pane.exposed.isEmpty() ? m_area : m_area.intersected(exposed));
    // Texts and backgrounds first, then every border over them, then the
    // current cell with its frame.
    visible([&](int c, int r) {
        // The current cell is left out here because it is drawn last, with its own background,
        // frame and the text under edit.
        if (!(m_pane.showCurrent && c == current.x && r == current.y) && exposes(c, r, true))
            DrawCell(painter, c, r, false);
    });
    visible([&](int c, int r) {
        if (exposes(c, r, false)) DrawCellBorders(painter, c, r);
    });
    // The current cell may belong to another pane or to a hidden row or column, and then nothing
    // is drawn for it here.
    if (m_pane.showCurrent && current.x >= m_pane.firstColumn && current.y >= m_pane.firstRow &&
        m_geometry.Columns().Pixels(current.x) > 0 && m_geometry.Rows().Pixels(current.y) > 0)
        DrawCell(painter, current.x, current.y, true);
    painter.restore();
}

// Gives the inclusive range of cells that this cell is joined with, or the cell itself when it is
// not joined. Stored ends outside the sheet are pulled in, and the far end is kept from falling
// before the near one: in a sheet of 5 columns, 3 to 9 becomes 3 to 4. The sheet must have at
// least one column and one row.
CKqbbRect CKqbbSheetPainter::SpanOf(int column, int row, const CKqbbCellFormat& format) const {
    const CKqbbData& s = m_doc.m_data;
    CKqbbRect span{column, row, column, row};
    // Horizontal values above 3 mark cells joined across columns, and the value modulo 4 is still
    // the alignment: 6 is a centred span, just as 2 is a centred cell.
    if (format.align.x > 3) {
        span.left = std::clamp(format.spanFrom.x, 0, s.nColNum - 1);
        span.right = std::clamp(format.spanTo.x, span.left, s.nColNum - 1);
    }
    if (format.align.y > 3) {
        span.top = std::clamp(format.spanFrom.y, 0, s.nRowNum - 1);
        span.bottom = std::clamp(format.spanTo.y, span.top, s.nRowNum - 1);
    }
    return span;
}

// An ordinary cell takes its text, alignment and span from the document. As the current cell it is
// drawn within its own rectangle, with the text starting at the lower left whatever its alignment,
// so that it can be shown from the first visible character.
void CKqbbSheetPainter::DrawCell(QPainter& painter, int column, int row, bool asCurrent) {
    if (column < m_pane.firstColumn || row < m_pane.firstRow) return;
    const CKqbbData& s = m_doc.m_data;
    const QRect rect = m_geometry.CellRect(column, row);
    const CKqbbCellFormat format = m_doc.GetCellFormat(column, row);
    const bool selected = Selected(column, row);
    if (!asCurrent) {
        const QString text = m_doc.GetCellEditText(column, row, true, true);
        DrawCellText(painter, column, row, rect, text, format, selected);
        return;
    }
    const QColor background = Colour(unsigned(format.back), selected);
    painter.fillRect(rect, background);
    // The fill above covers the pixels where the cell's own left and top lines end, so the borders
    // are drawn again over it.
    DrawCellBorders(painter, column, row);
    const QRect frame = rect.adjusted(2, 2, -2, -2);
    if (frame.width() > 0 && frame.height() > 0) {
        painter.save();
        painter.setPen(systemColour(QPalette::Highlight));
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and
        // height, so the size is reduced by one to keep the frame even on all sides.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.restore();
    }
    const QRect textRect = CurrentTextRect();
    if (textRect.width() <= 0 || textRect.height() <= 0) return;
    RichText rich;
    rich.text = m_doc.GetCurrentCellText(column, row);
    rich.firstChar = s.nTextFirst;
    rich.background = background;
    rich.selected = selected;
    if (s.nSelMode == CKqbbSelection::TextMode) {
        // The selection may have been dragged backwards, so its ends are put in order;
        // DrawRichText sees a selection when from is less than to.
        rich.selectFrom = std::min(s.nTextSelFrom, s.nTextSelTo);
        rich.selectTo = std::max(s.nTextSelFrom, s.nTextSelTo);
    }
    painter.save();
    painter.setClipRect(textRect.intersected(m_area));
    DrawRichText(&painter, rich, QPoint(textRect.left(), textRect.bottom() + 1), textRect);
    painter.restore();
}

QRect CKqbbSheetPainter::CurrentTextRect() const {
    const CKqbbPair c = m_doc.m_data.ptCur;
    // The 3 pixels are the gap of 2 in front of the frame plus the frame's own line. Change them
    // together with the frame in DrawCell.
    return m_geometry.CellRect(c.x, c.y).adjusted(3, 3, -3, -3);
}

void CKqbbSheetPainter::DrawCellText(QPainter& painter, int column, int row, const QRect& cell,
                                     const QString& text, const CKqbbCellFormat& format,
                                     bool selected) {
    if (column < 0 || row < 0) return;
    if (format.align.y == 4 || format.align.x > 3) {
        DrawSpanText(painter, column, row, text, format, selected);
        return;
    }
    QRect rect = cell;
    // A thick line (style 2) ends on the cell's first pixel column or row, so the background
    // starts one pixel further in.
    if (format.style[0] == 2) rect.setLeft(rect.left() + 1);
    if (format.style[1] == 2) rect.setTop(rect.top() + 1);
    const QColor background = Colour(unsigned(format.back), selected);
    FillBackground(painter, rect, background);
    // The background has been painted by now, so an empty cell still shows its colour.
    if (text.isEmpty()) return;
    const QRect inner = rect.adjusted(5 * m_q, m_q + 2, -5 * m_q, -m_q - 2);
    PlaceText(painter, inner, text, format.align.x, format.align.y, background, selected, inner);
}

// Measures the text first and then draws it from a pen at its lower left corner. The text is taken
// by value because spreading it puts break marks into this copy. Text too large for the space
// stays at the left and the bottom, and the clip cuts off the rest.
void CKqbbSheetPainter::PlaceText(QPainter& painter, const QRect& inner, QString text,
                                  int horizontal, int vertical, const QColor& background,
                                  bool selected, const QRect& clip) {
    if (inner.width() <= 0 || inner.height() <= 0) return;
    int gaps = 0;
    if (horizontal % 4 == 3) gaps = T::MarkBreakOpportunities(text);
    RichText rich;
    rich.text = text;
    rich.background = background;
    rich.selected = selected;
    const Measure m = DrawRichText(nullptr, rich);
    const int w = inner.width(), h = inner.height();
    QPoint pen(inner.left(), inner.bottom() + 1);
    // Vertical 0 and 4 centre the text, 2 puts it at the top and other values leave it at the
    // bottom. With 30 pixels of height and a text of 16, centring lifts the pen by 7.
    if (vertical % 4 == 0 && m.height < h) pen.ry() -= (h - m.height) / 2;
    if (vertical == 2 && m.height < h) pen.setY(inner.top() + m.height);
    switch (horizontal % 4) {
        case 1:
            if (m.width < w) pen.setX(inner.right() + 1 - m.width);
            break;
        case 2:
            if (m.width < w) pen.setX(inner.left() + (w - m.width) / 2);
            break;
        case 3:
            if (m.width < w) {
                // The free width is shared among the marked gaps and the two ends. With 100
                // pixels, a text of 60 and 2 gaps, each share is 10: one before the text, one at
                // each gap and one left after it. The measuring pass ran before the gap was set,
                // so the text's width does not contain it.
                rich.gap = (w - m.width) / (gaps + 2);
                pen.setX(inner.left() + rich.gap);
            }
            break;
        default:
            break;
    }
    painter.save();
    painter.setClipRect(clip.intersected(m_area));
    DrawRichText(&painter, rich, pen, clip);
    painter.restore();
}

// Whichever cell of the span is reached first draws all of it, so the span still appears when its
// first cell is scrolled away or not repainted. Colour and alignment come from that cell; the text
// and the test for thick lines use the span's first row and column.
void CKqbbSheetPainter::DrawSpanText(QPainter& painter, int column, int row, const QString& text,
                                     const CKqbbCellFormat& format, bool selected) {
    const CKqbbRect span = SpanOf(column, row, format);
    // The right, left and top ends take 12 bits each and the bottom the bits above them, so keys
    // are distinct while the first three stay below 4096.
    const qint64 key = qint64(span.top) * 4096 * 4096 + qint64(span.left) * 4096 + span.right +
                       qint64(span.bottom) * 4096 * 4096 * 4096;
    if (m_spansDrawn.contains(key)) return;  // every cell of a span draws the same
    m_spansDrawn.insert(key);
    const CKqbbCellFormat first = m_doc.GetCellFormat(span.left, span.top);
    QRect rect(m_geometry.CellOrigin(span.left, span.top),
               m_geometry.CellOrigin(span.right + 1, span.bottom + 1) - QPoint(1, 1));
    if (first.style[0] == 2) rect.setLeft(rect.left() + 1);
    if (first.style[1] == 2) rect.setTop(rect.top() + 1);
    const QColor background = Colour(unsigned(format.back), selected);
    FillBackground(painter, rect.intersected(m_area), background);
    const QRect inner = rect.adjusted(5 * m_q, m_q + 2, -5 * m_q, -m_q - 2);
    if (format.align.y != 4) {
        // Columns spanned: the first cell's text across them.
        const QString shown = span.left == column && span.top == row
                                  ? text
                                  : m_doc.GetCellEditText(span.left, span.top, true, true);
        if (!shown.isEmpty())
            PlaceText(painter, inner, shown, format.align.x,
                      format.align.y == 1 ? 1 : format.align.y, background, selected, rect);
        return;
    }
    // Rows spanned: the texts of the span's first column stacked.
    QStringList texts;
    int total = 0, count = 0;
    QVector<int> heights;
    // Measures each text on its own. Empty ones get height 0 and are not counted, so they take
    // neither space nor a share of the gap.
    for (int r = span.top; r <= span.bottom; ++r) {
        const QString t = m_doc.GetCellEditText(span.left, r, true, true);
        texts << t;
        RichText rich;
        rich.text = t;
        const int h = t.isEmpty() ? 0 : DrawRichText(nullptr, rich).height;
        heights << h;
        if (!t.isEmpty()) {
            total += h;
            ++count;
        }
    }
    if (count == 0) return;
    // Texts taller than the span start at its top without gaps.
    const int gap = std::max(rect.height() - total, 0) / count;
    int y = rect.top();
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty()) continue;
        y += gap / 2 + heights[i];
        // The clip is a little wider than the text's slot, and for the first text also taller, so
        // the background filled around the text reaches the margins; it is then cut to the span.
        const QRect line(rect.left() - 3, y - heights[i] - (i == 0 ? 3 : 0), rect.width() + 6,
                         heights[i] + (i == 0 ? 3 : 0));
        PlaceText(painter, QRect(inner.left(), y - heights[i], inner.width(), heights[i]), texts[i],
                  format.align.x, 1, background, selected, line.intersected(rect));
        y += gap / 2;
    }
}

// Walks the text once, collecting characters of equal format into runs. Without a painter it just
// measures; with hitX at 0 or more it also finds the character at that distance from the pen.
// First, stop, selection and hit positions count plain bytes, in which format codes take none. The
// pen marks the bottom of the line, not the baseline.
CKqbbSheetPainter::Measure CKqbbSheetPainter::DrawRichText(QPainter* painter, const RichText& r,
                                                           QPoint pen, QRect clip) const {
    Measure result;
    const double f = m_fontFactor;
    // The state as the codes set it; heights are zoomed when drawn.
    CKqbbFontState state = CKqbbFontState::Default();
    const auto zoomed = [f](CKqbbFontState s) {
        s.font.lfHeight = std::clamp(int(s.font.lfHeight * f), -kMaxFontPixels, kMaxFontPixels);
        return s.font;
    };
    const QString& text = r.text;
    FormatCodeScanner codes(text);
    int x = pen.x();
    int plain = 0;  // plain bytes walked
    bool hitDone = r.hitX < 0;
    const int hitAt = pen.x() + r.hitX;

    // Fills the background left of the text, as the end of the method does on the right. The fill
    // goes a pixel beyond the clip, so the caller must have set the painter's clip.
    if (painter && pen.x() > clip.left()) {
        const QRect wide = clip.adjusted(-1, -1, 2, 1);
        FillBackground(*painter, QRect(wide.topLeft(), QPoint(pen.x() - 1, wide.bottom())),
                       r.background);
    }
    const auto drawRun = [&](const QString& run, const CKqbbFontState& s, bool marked) {
        const QString shown = ShownRun(run);
        const FontEntry& font = fontEntry(zoomed(s));
        const int width = font.metrics.horizontalAdvance(shown);
        result.height = std::max(result.height, font.metrics.height());
        if (painter && !shown.isEmpty()) {
            // In a selected cell the background arrives already mapped, so there just the ink is
            // mapped here. Characters marked by a text selection get both mapped.
            const bool mapped = r.selected || marked;
            const QColor back =
                marked ? fw::colorFromRef(MapColorCode(refOf(r.background), false)) : r.background;
            FillBackground(*painter, QRect(x, clip.top(), width, clip.height()).intersected(clip),
                           back);
            // Unchanged state is not set again: a printer writes every change.
            if (painter->font() != font.font) painter->setFont(font.font);
            const QColor ink = mapped ? fw::colorFromRef(MapColorCode(s.colour, false))
                                      : fw::colorFromRef(s.colour);
            if (painter->pen().color() != ink || painter->pen().style() != Qt::SolidLine ||
                painter->pen().widthF() > 1)
                painter->setPen(ink);
            // Taking the descent off the pen sets runs of different sizes on a common bottom edge:
            // with the pen at 40 and a descent of 4, the baseline is 36.
            painter->drawText(QPoint(x, pen.y() - font.metrics.descent()), shown);
        }
        x += width;
    };
    // The character under the hit point: the nearer boundary of the
    // character the point is over.
    const auto hitRun = [&](const QString& run, const CKqbbFontState& s, int runStart) {
        const FontEntry& font = fontEntry(zoomed(s));
        int at = x, bytes = runStart;
        for (qsizetype i = 0; i < run.size(); ++i) {
            qsizetype step = run.at(i).isHighSurrogate() && i + 1 < run.size() ? 2 : 1;
            const QString c = run.mid(i, step);
            const int w = font.metrics.horizontalAdvance(ShownRun(c));
            // A character 10 wide that starts at 30 is hit from its front at 34, while at 35 the
            // walk moves on to the boundary behind it.
            if (hitAt < at + w / 2) {
                result.hit = bytes;
                hitDone = true;
                return;
            }
            at += w;
            bytes += fw::gbk::byteLength(c);
            i += step - 1;
        }
        // The point lies beyond this run. hitDone stays unset, so the next run continues the
        // search.
        result.hit = bytes;
    };

    QString run;
    int runStart = 0;
    bool runMarked = false;
    CKqbbFontState runState = state;
    const auto flush = [&]() {
        if (run.isEmpty()) return;
        // The hit test must come before drawRun, which moves x past the run.
        if (!hitDone) hitRun(run, runState, runStart);
        drawRun(run, runState, runMarked);
        run.clear();
    };
    // A negative stop means the whole text. With a stop, the resulting width is the distance to
    // that character.
    const int stop = r.stopChar < 0 ? INT_MAX : r.stopChar;
    const bool hasTextSelection = r.selectFrom < r.selectTo;
    qsizetype pos = 0;
    while (pos < text.size() && plain < stop) {
        if (text.at(pos) == T::kEsc) {
            const qsizetype end = codes.CodeEnd(pos);
            if (end - pos == 2 && text.at(pos + 1) == u'I') {
                flush();
                // A gap in the part scrolled away before firstChar takes no width, like the
                // characters there.
                if (plain >= r.firstChar) {
                    if (painter && r.gap > 0)
                        FillBackground(*painter,
                                       QRect(x, clip.top(), r.gap, clip.height()).intersected(clip),
                                       r.background);
                    x += r.gap;
                }
            } else {
                const CKqbbFontState next =
                    T::ApplyFormatCodes(text.mid(pos, end - pos), 0, &state);
                // A code that changes nothing does not split the run. The run is drawn with
                // runState, kept from its start, so the new state affects just the text that
                // follows.
                if (!(next == state)) flush();
                state = next;
            }
            pos = end;
            continue;
        }
        qsizetype step = 1;
        if (text.at(pos).isHighSurrogate() && pos + 1 < text.size() &&
            text.at(pos + 1).isLowSurrogate())
            step = 2;
        // Positions count ASCII as one byte and other characters as two, a surrogate pair also
        // being two in all: a letter followed by one Chinese character takes 3.
        const int bytes = text.at(pos).unicode() < 0x80 ? 1 : 2;
        if (plain >= r.firstChar) {
            const bool marked = hasTextSelection && plain >= r.selectFrom && plain < r.selectTo;
            if (!run.isEmpty() && (marked != runMarked || !(runState == state))) flush();
            if (run.isEmpty()) {
                runState = state;
                runMarked = marked;
                runStart = plain;
            }
            run += QStringView(text).mid(pos, step);
        }
        plain += bytes;
        pos += step;
    }
    flush();
    // A point behind the last character gives the position where the walk ended.
    if (!hitDone) result.hit = plain;
    // A text without visible characters still gets the height of the font in force, so a line
    // never measures zero for want of text.
    if (result.height == 0) result.height = fontEntry(zoomed(state)).metrics.height();
    result.width = x - pen.x();
    if (painter && x < clip.right() + 1) {
        const QRect wide = clip.adjusted(-1, -1, 2, 1);
        FillBackground(*painter, QRect(QPoint(x, wide.top()), wide.bottomRight()), r.background);
    }
    return result;
}

// ---- borders ----

void CKqbbSheetPainter::DrawCellBorders(QPainter& painter, int column, int row) {
    const CKqbbCellFormat format = m_doc.GetCellFormat(column, row);
    const bool selected = Selected(column, row);
    const QRect rect = m_geometry.CellRect(column, row);
    const QPoint topLeft = rect.topLeft();
    // The right and bottom corners lie one pixel past the cell, on the first pixel of its
    // neighbour, so a closing line falls where the neighbour's own left or top line would.
    const QPoint topRight(rect.left() + rect.width(), rect.top());
    const QPoint bottomLeft(rect.left(), rect.top() + rect.height());
    const QPoint bottomRight(topRight.x(), bottomLeft.y());
    const CKqbbRect span = SpanOf(column, row, format);
    // Inside a span only its first column draws a left border, its first
    // row a top border.
    if (!(format.align.x > 3 && column != span.left))
        DrawBorderLine(painter, topLeft, bottomLeft, format.style[0], unsigned(format.colour[0]),
                       selected, !m_printing && column == m_pane.firstColumn);
    if (!(format.align.y == 4 && row != span.top))
        DrawBorderLine(painter, topLeft, topRight, format.style[1], unsigned(format.colour[1]),
                       selected, !m_printing && row == m_pane.firstRow);
    // Between two cells the line belongs to the right or lower one as its left or top border. The
    // last column and row have no such neighbour, so they close the sheet themselves.
    if (column == m_lastColumn)
        DrawBorderLine(painter, topRight, bottomRight, format.style[2], unsigned(format.colour[2]),
                       selected, false);
    if (row == m_lastRow)
        DrawBorderLine(painter, bottomLeft, bottomRight, format.style[3],
                       unsigned(format.colour[3]), selected, false);
}

// Styles 1, 2 and 3 are a normal, a thick and a dotted line; others draw nothing. The extra width
// of a thick line lies in front of the cell, which for the pane's first column or row is outside
// its cells, so thin reduces it to normal width there.
void CKqbbSheetPainter::DrawBorderLine(QPainter& painter, QPoint from, QPoint to, int style,
                                       unsigned colour, bool selected, bool thin) {
    if (style <= 0 || style > 3) return;
    const int w = style == 2 && !thin ? 3 * m_q : m_q;
    const QColor c = Colour(colour, selected);
    if (style == 3) {
        painter.save();
        QPen pen(c, m_q, Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        // drawLine includes its end point, so the line stops one pixel short to stay out of the
        // next cell.
        painter.drawLine(from, to - (from.x() == to.x() ? QPoint(0, 1) : QPoint(1, 0)));
        painter.restore();
        return;
    }
    // A line of width w ends at the border's pixel and lies before it.
    if (from.x() == to.x())
        painter.fillRect(QRect(from.x() - w + 1, from.y() - w + 1, w, to.y() - from.y() + w - 1),
                         c);
    else
        painter.fillRect(QRect(from.x() - w + 1, from.y() - w + 1, to.x() - from.x() + w - 1, w),
                         c);
}
