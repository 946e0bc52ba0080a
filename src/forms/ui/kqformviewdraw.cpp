// Drawing the grid on the screen and on paper: the page, the grid lines and
// frame, the selection, aligned note texts and the current cell's editor.
#include <QPainter>

#include "forms/ui/kqformview.h"
#include "forms/ui/kqgridarea.h"
#include "platform/print/printdc.h"
#include "platform/sys/gbk.h"
#include "platform/ui/fonts.h"

using namespace kqgrid;

namespace {

// The system's window colour and window text colour.
QColor WindowColor(const QWidget* widget) {
    return widget->palette().color(QPalette::Base);
}

// The grid line width on a device: one pixel on the screen, a quarter
// millimetre on paper.
int LineWidth(const CKqGridDC& dc) {
    // Without a painter or a device there is no size to scale from, so the width stays at one
    // pixel.
    if (!dc.printing || !dc.painter || !dc.painter->device()) return 1;
    const QPaintDevice* device = dc.painter->device();
    const int mm = device->widthMM();
    if (mm <= 0) return 1;
    // The width divided by widthMM() gives pixels per millimetre, and a quarter of that is the
    // line. A page of 2480 pixels and 210 mm gives 2480 / 840 = 2. On a coarse device the integer
    // division gives 0, which the floor of 1 below catches.
    const int width = device->width() / (4 * mm);
    return std::max(1, width);
}

// Flips the pixels already painted, so the black brush has no influence on the result. Inverting
// the same pixels twice brings the old picture back, so callers must not overlap their rectangles.
// The mode is restored afterwards, or later drawing would invert as well.
void InvertRect(QPainter& painter, const QRect& rect) {
    if (rect.isEmpty()) return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(rect, Qt::black);
    painter.restore();
}

}  // namespace

// Paints in layers, and the order matters because later layers cover earlier ones: lines and
// frame, extras, head notes, body, foot notes. Nothing is drawn when the page has no room for a
// single body row. DrawBody takes care of the current cell when it lies in the body, so the last
// step here concerns the note regions.
void CKqFormView::OnDraw(CKqGridDC& dc) {
    if (GetRowsPerPage(dc.printing) < 1) return;
    if (DrawsFormLines(dc)) {
        DrawGridLines(dc);
        DrawPageDecorations(dc);
    }
    DrawExtras(dc);
    for (int line = 0; line < m_nHeadLines; ++line)
        for (int field = 0; field < NoteFieldCount(kHead, line); ++field)
            DrawCell(dc, line, field, kHead);
    DrawBody(dc);
    for (int line = 0; line < m_nFootLines; ++line)
        for (int field = 0; field < NoteFieldCount(kFoot, line); ++field)
            DrawCell(dc, line, field, kFoot);
    // A current note field is drawn as the editor over its field.
    if (!dc.printing && m_cur.region != kText) DrawCurrentCell(dc);
}

// The anchor and the current cell are passed as they stand, without sorting, and their regions may
// differ.
QRect CKqFormView::SelectionRect(const CKqGridDC& dc) const {
    return GetRangeRect(m_anchor.row, m_cur.row, m_anchor.column, m_cur.column, m_anchor.region,
                        m_cur.region, dc);
}

void CKqFormView::DrawBody(CKqGridDC& dc) {
    const int first = GetScrollTop(dc);
    const int rpp = GetRowsPerPage(dc.printing);
    if (rpp < 1 || !dc.painter) return;
    // The grid lines are drawn before the body (OnDraw), so that a selection
    // inverts them with its cells.
    const QRect selection = SelectionRect(dc);
    // Only the rows and columns that the painter's clip reaches.
    const QRect clip = dc.painter->hasClipping()
                           ? dc.painter->clipBoundingRect().toAlignedRect()
                           : QRect(QPoint(-1000000, -1000000), QPoint(1000000, 1000000));
    // A short table ends the loop before the page does: from row 10 with 20 rows a page and 25
    // rows in the table, last is 25 and not 30.
    const int last = std::min(first + rpp, m_nTextRows);
    // The cells' usual font and colour for the whole body, so that a cell
    // drawn in them changes nothing of the painter's state.
    QPainter& painter = *dc.painter;
    painter.save();
    painter.setFont(fw::toQFont(GetRegionFont(kText, dc.printing)));
    painter.setPen(QPen(fw::colorFromRef(GetRegionTextColor(kText))));
    for (int r = first; r < last; ++r) {
        const int top = GetRowTop(r, dc, kText);
        const int bottom = GetRowTop(r + 1, dc, kText);
        // A row's bottom is the top line of the next row. The comparisons are strict, so a row
        // that merely touches the clip is still drawn.
        if (bottom < clip.top() || top > clip.bottom()) continue;
        for (int c = 0; c < m_nColumns; ++c) {
            const int left = GetColumnLineX(c, dc.printing, kText, 0);
            const int right = GetColumnLineX(c + 1, dc.printing, kText, 0);
            if (right < clip.left() || left > clip.right()) continue;
            DrawCell(dc, r, c, kText);
            // The current cell stays uninverted because DrawCurrentCell paints over it after the
            // loop. Paper shows no selection at all.
            if (dc.printing || selection.isEmpty() || (m_cur == CKqCellRef{r, c, kText})) continue;
            // Inverting cell by cell, and not the selection as a whole, limits the effect to cells
            // drawn in this pass and lets the current cell be left out.
            InvertRect(*dc.painter,
                       GetRangeRect(r, r, c, c, kText, kText, dc).intersected(selection));
        }
    }
    painter.restore();
    // This comes after the loop so that the editor and the frame lie over the neighbouring cells,
    // and after restore() because DrawCurrentCell sets its own font and pen. A current row
    // scrolled out of the page is not drawn.
    if (!dc.printing && m_cur.region == kText && m_cur.row >= first && m_cur.row < first + rpp)
        DrawCurrentCell(dc);
}

// Draws the thin lines first and the thick outer frame over them. The positions come from the same
// GetRowTop and GetColumnLineX that DrawBody uses, so lines and cells keep together on screen and
// paper.
void CKqFormView::DrawGridLines(CKqGridDC& dc) {
    if (!dc.painter) return;
    QPainter& painter = *dc.painter;
    const int w = LineWidth(dc);
    const int rpp = GetRowsPerPage(dc.printing);
    const int first = GetScrollTop(dc);
    if (rpp < 1) return;
    const bool p = dc.printing;
    const int n = m_nColumns;
    auto lineX = [&](int i) { return GetColumnLineX(i, p, kText, 0); };
    const int formHead = GetRowTop(0, dc, kFormHead);
    const int foot = GetRowTop(0, dc, kFoot);
    painter.save();
    auto line = [&](int x1, int y1, int x2, int y2) { painter.drawLine(x1, y1, x2, y2); };

    // A flat cap ends a line exactly at its end points. A square cap would let the wide lines on
    // paper stick out of the table.
    QPen thin(fw::colorFromRef(m_printFormat.m_nFormLine), w, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(thin);
    // The loop runs to first + rpp inclusive, because rpp rows need rpp + 1 lines. It does not
    // stop at the table's last row, so a short table still shows empty lines down to the end of
    // the page.
    for (int r = first; r <= first + rpp; ++r) {
        const int y = GetRowTop(r, dc, kText);
        line(lineX(0), y, lineX(n), y);
    }
    // With m_bVerticalLines the column lines run through the form head and form foot too. Without
    // it they cover the body rows alone.
    const int top = m_bVerticalLines ? formHead : GetRowTop(first, dc, kText);
    const int bottom = m_bVerticalLines ? foot : GetRowTop(0, dc, kFormFoot);
    for (int i = 0; i <= n; ++i) line(lineX(i), top, lineX(i), bottom);
    // The two outer sides and the bottom line span the full height whatever m_bVerticalLines says,
    // so the table is closed in both cases.
    line(lineX(0), formHead, lineX(0), foot);
    line(lineX(n), formHead, lineX(n), foot);
    line(lineX(0), foot, lineX(n), foot);

    QPen thick(fw::colorFromRef(m_printFormat.m_nOutBox), 3 * w, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(thick);
    const int left = lineX(0) - w;
    const int right = lineX(n) + 1;
    line(left, formHead - w, left, foot + 1);
    line(right, formHead - w, right, foot + 1);
    line(left, formHead - w, right, formHead - w);
    line(left, foot + 1, right, foot + 1);
    painter.restore();
}

// Aligns the text to the width of the table, not of the page. With a table of 600 and a text of
// 200, MID gives 200, LEFT gives 0 and any other value counts as right aligned and gives 400. A
// text wider than the table starts left of it unless it is LEFT.
void CKqFormView::DrawNoteText(int line, CKqGridDC& dc, const QString& text, const QString& align,
                               const QString& region) {
    if (!dc.painter) return;
    const fw::LogFont font = GetRegionFont(region, dc.printing);
    const int y = GetRowY(line, dc, region);
    const int tw = GetTextWidth(text, region, dc.printing);
    const int table = GetTableWidth(dc.printing);
    int x = align == QStringLiteral("MID")    ? (table - tw) / 2
            : align == QStringLiteral("LEFT") ? 0
                                              : table - tw;
    // So far x counts from the table's left edge; the margin turns it into a position on the page.
    x += GetMargins(dc.printing).left();
    QPainter& painter = *dc.painter;
    painter.save();
    const QFont qfont = fw::toQFont(font);
    painter.setFont(qfont);
    painter.setPen(fw::colorFromRef(GetRegionTextColor(region)));
    // drawText expects the baseline while y is the top of the line, hence the ascent. The metrics
    // are taken for the painter's device, since a printer's resolution differs from the screen's.
    painter.drawText(x, y + QFontMetrics(qfont, painter.device()).ascent(), text);
    painter.restore();
}

void CKqFormView::FrameCell(int row, int column, const QString& region, CKqGridDC& dc) {
    if (dc.printing || !dc.painter) return;
    const int first = GetScrollTop(dc);
    // Body rows scroll, so one outside the window must not be framed. Note lines have no such
    // test.
    if (region == kText && (row < first || row >= first + GetRowsPerPage(false))) return;
    const QRect rect = GetCellRect(row, column, region, dc);
    if (rect.isEmpty()) return;
    QPainter& painter = *dc.painter;
    painter.save();
    painter.setPen(QPen(fw::colorFromRef(m_printFormat.m_nOutBox), 1));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom sides one pixel past the rectangle's size, so it
    // is shrunk by one to keep the frame inside the cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void CKqFormView::DrawCurrentCell(CKqGridDC& dc) {
    if (dc.printing || !dc.painter) return;
    const int first = GetScrollTop(dc);
    if (m_cur.region == kText && (m_cur.row < first || m_cur.row >= first + GetRowsPerPage(false)))
        return;
    // A view that cannot be edited has no editor: its current cell keeps the
    // cell's own drawing (a name for a code, grouped amounts) inside the frame.
    if (!m_bEditable) {
        FrameCell(m_cur.row, m_cur.column, m_cur.region, dc);
        return;
    }
    // The layout depends on the caret: ed.shown is the part of the text on view, and ed.cut is the
    // number of bytes hidden before it.
    const EditorText ed =
        LayoutEditor(m_cur.row, m_cur.column, m_nCaretIndex, m_cur.region, 0, 0, false);
    const fw::LogFont logFont = GetRegionFont(m_cur.region, false);
    const int height = logFont.lfHeight;
    QPainter& painter = *dc.painter;
    painter.save();
    // The editor's text covers the cell's own drawing.
    painter.fillRect(QRect(ed.textX, ed.textY, std::max(0, ed.width), height),
                     WindowColor(m_area->viewport()));
    const QFont font = fw::toQFont(logFont);
    painter.setFont(font);
    painter.setPen(fw::colorFromRef(GetRegionTextColor(m_cur.region)));
    painter.drawText(ed.textX, ed.textY + QFontMetrics(font).ascent(), ed.shown);
    painter.restore();
    // A range of text selected inside the cell shows inverted.
    if (m_anchor == m_cur && m_nAnchorIndex != m_nCaretIndex) {
        const int shownBytes = fw::gbk::byteLength(ed.shown);
        auto xAt = [&](int index) {
            // Indexes count GBK bytes of the whole text, so the hidden part is taken off and the
            // rest is held within the shown text. With cut 4 and 10 bytes shown, a selection from
            // 2 to 9 becomes 0 to 5 and starts at the left edge.
            const int at = std::clamp(index - ed.cut, 0, shownBytes);
            return ed.textX + MeasureText(logFont, fw::gbk::midBytes(ed.shown, 0, at));
        };
        const int x1 = xAt(std::min(m_nAnchorIndex, m_nCaretIndex));
        const int x2 = xAt(std::max(m_nAnchorIndex, m_nCaretIndex));
        InvertRect(painter, QRect(x1, ed.textY, x2 - x1, height));
    }
    FrameCell(m_cur.row, m_cur.column, m_cur.region, dc);
}

// Shows where a dragged boundary would land, in mouse mode 2. TrackBoundaryDrag sets m_guide and
// puts it at (-1, -1) on release, which stops the drawing here. A TEXTH drag moves a column
// boundary and gets an upright line, any other drag a level one.
void CKqFormView::DrawGuideLine(QPainter& painter) {
    if (m_nMouseMode != 2 || m_guide.x() < 0) return;
    const CKqGridDC dc = ScreenDC();
    QRect line;
    if (m_drag.zone == QStringLiteral("TEXTH")) {
        const int top = GetRowTop(0, dc, kFormHead);
        line = QRect(m_guide.x(), top, 1, GetRowTop(0, dc, kFoot) - top);
    } else {
        // m_guide is already in window coordinates, but column line positions ignore scrolling, so
        // ScrollX() is taken off here.
        const int left = GetColumnLineX(0, false, kText, 0) - ScrollX();
        line = QRect(left, m_guide.y(),
                     GetColumnLineX(m_nColumns, false, kText, 0) - ScrollX() - left, 1);
    }
    InvertRect(painter, line);
}
