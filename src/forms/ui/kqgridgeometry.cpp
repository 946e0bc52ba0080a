/*
 * Works out where the title, head, body and foot of the grid lie, on the screen or on paper as the
 * printing flag says. The setters store row counts, column widths, note fields and the window
 * size; fonts, margins and scales turn these into pixels, from which GetColumnX gives the
 * horizontal and GetRowY the vertical positions that the rectangles are built on. Apart from
 * character widths nothing is cached, so a changed setting shows in the next call. SetRegionCounts
 * has to come before SetNoteFields, because it empties the note fields, and screen positions need
 * SetClientInfo first.
 */
#include "forms/ui/kqgridgeometry.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "platform/print/printersettings.h"
#include "platform/ui/fonts.h"

using namespace kqgrid;

namespace {

// A rectangle from its left, top, right and bottom, right and bottom outside.
QRect MakeRect(int left, int top, int right, int bottom) {
    // QRect takes a width and a height, and its own right() is one less than the right passed
    // here: left 10 and right 30 give width 20 and right() 29.
    return QRect(left, top, right - left, bottom - top);
}

// The print format's font slot of a region: title, head, body, foot.
int FontSlot(const QString& region) {
    if (region == kTopic) return 0;
    if (region == kHead) return 1;
    if (region == kFormHead || region == kText || region == kFormFoot) return 2;
    return 3;
}

}  // namespace

CKqGridGeometry::CKqGridGeometry() = default;
CKqGridGeometry::~CKqGridGeometry() = default;

// --- layout setters

void CKqGridGeometry::SetRegionCounts(int textRows, int formHeadRows, int formFootRows,
                                      int headLines, int footLines) {
    m_nTextRows = std::max(1, textRows);
    m_nFormHeadRows = std::max(0, formHeadRows);
    m_nFormFootRows = std::max(0, formFootRows);
    m_nHeadLines = std::max(0, headLines);
    m_nFootLines = std::max(0, footLines);
    // Fresh arrays drop the fields of all note lines, even when the counts stay the same, so the
    // fields must be set again after this.
    m_aHeadFieldCount = QVector<int>(m_nHeadLines, 0);
    m_aFootFieldCount = QVector<int>(m_nFootLines, 0);
    m_aHeadFields = CKqNoteLineArray(m_nHeadLines);
    m_aFootFields = CKqNoteLineArray(m_nFootLines);
}

void CKqGridGeometry::SetColumnWidths(const QVector<int>& widths) {
    // An empty list leaves the old columns in place. m_nColumns and the size of m_aColumnWidth
    // have to stay equal, since the loops run to the one and index the other.
    if (widths.isEmpty()) return;
    m_nColumns = int(widths.size());
    m_aColumnWidth = widths;
}

void CKqGridGeometry::SetNoteFields(const QString& region, int line, const CKqPairArray& fields) {
    // An empty field list is ignored and does not clear the line; ClearLayout does that.
    if (line < 0 || fields.GetSize() < 1) return;
    const bool head = region == kHead;
    if (!head && region != kFoot && region != kTail) return;
    QVector<int>& counts = head ? m_aHeadFieldCount : m_aFootFieldCount;
    CKqNoteLineArray& lines = head ? m_aHeadFields : m_aFootFields;
    if (line >= (head ? m_nHeadLines : m_nFootLines) || line >= counts.size()) return;
    counts[line] = fields.GetSize();
    lines[line] = fields;
}

// Empties the note lines but keeps their number, so the head and foot take up the same height as
// before.
void CKqGridGeometry::ClearLayout() {
    m_aHeadFieldCount.fill(0);
    m_aFootFieldCount.fill(0);
    for (CKqPairArray& line : m_aHeadFields) line.RemoveAll();
    for (CKqPairArray& line : m_aFootFields) line.RemoveAll();
}

void CKqGridGeometry::ApplyFieldWidths() {
    QVector<int>& stored = m_printFormat.m_aWidth;
    // Widths go one of two ways. If the print format holds one for each column, the grid takes
    // them over, with 14 for a width of zero or less; otherwise the format's list does not fit
    // this grid and is replaced by the grid's own widths.
    if (stored.size() == m_nColumns) {
        for (int i = 0; i < m_nColumns; ++i) {
            const int width = stored.at(i);
            m_aColumnWidth[i] = width > 0 ? width : 14;
        }
    } else {
        stored = m_aColumnWidth;
    }
}

// --- fonts, colours and measures

fw::LogFont CKqGridGeometry::GetRegionFont(const QString& region, bool printing) const {
    fw::LogFont font = m_printFormat.m_font[FontSlot(region)];
    // A LOGFONT height may be negative, which means character height. The layout adds heights up,
    // so it needs them positive.
    font.lfHeight = std::abs(font.lfHeight);
    // The scale is a hundredth of the printer's vertical resolution: at 600 dots per inch it is 6,
    // and a height of 16 becomes 96.
    if (printing) font.lfHeight = int(font.lfHeight * m_dFontScale);
    return font;
}

int CKqGridGeometry::GetRegionTextColor(const QString& region) const {
    // The regions are grouped as in FontSlot; a region moved there has to move here too.
    if (region == kTopic) return m_printFormat.m_nTopicColor;
    if (region == kHead) return m_printFormat.m_nHeadColor;
    if (region == kFormHead || region == kText || region == kFormFoot)
        return m_printFormat.m_nTextColor;
    return m_printFormat.m_nTailColor;
}

int CKqGridGeometry::GetScaledHeight(bool printing) const {
    // This is the gap that goes with a row on top of its font height, not the height of the row
    // itself.
    return int(m_printFormat.m_nPageRow * (printing ? m_dPrintScaleY : m_dScreenScale));
}

int CKqGridGeometry::MeasureText(const fw::LogFont& font, const QString& text) const {
    return QFontMetrics(fw::toQFont(font)).horizontalAdvance(text);
}

int CKqGridGeometry::GetTextWidth(const QString& text, const QString& region, bool printing) const {
    return MeasureText(GetRegionFont(region, printing), text);
}

const CKqGridGeometry::CharWidthCache& CKqGridGeometry::MeasuredCharWidths(const QString& region,
                                                                           bool printing) const {
    const fw::LogFont font = GetRegionFont(region, printing);
    CharWidthCache& cache = m_charWidth[FontSlot(region)][printing ? 1 : 0];
    // Comparing the font makes the entry renew itself when the print format or the printer scale
    // changes, so no one has to reset the cache. A negative width also forces a measurement.
    if (cache.width < 0 || !(cache.font == font)) {
        cache.font = font;
        cache.width = MeasureText(font, QStringLiteral("T"));
        cache.noteWidth = cache.width;
        // Note fields count their width in the widest of "T" and the ten digits, so that a field
        // of n characters has room for n digits.
        for (char16_t digit = u'0'; digit <= u'9'; ++digit)
            cache.noteWidth = std::max(cache.noteWidth, MeasureText(font, QString(QChar(digit))));
    }
    return cache;
}

int CKqGridGeometry::CharWidth(const QString& region, bool printing) const {
    return MeasuredCharWidths(region, printing).width;
}

int CKqGridGeometry::NoteCharWidth(const QString& region, bool printing) const {
    return MeasuredCharWidths(region, printing).noteWidth;
}

int CKqGridGeometry::FontHeight(const QString& region, bool printing) const {
    return GetRegionFont(region, printing).lfHeight;
}

QMargins CKqGridGeometry::GetMargins(bool printing) const {
    if (!printing) return QMargins(m_nLeftMargin, m_nTopMargin, m_nRightMargin, m_nBottomMargin);
    const CKqPrinterSettings& printer = AppPrinterSettings();
    // Paper margins count from the edge of the sheet, while drawing starts at the printer's
    // offset, so the offset comes off first. With margin 100, offset 42 and scale 2.3627 the
    // result is 137 pixels; a margin smaller than the offset gives 0.
    auto scaled = [](int margin, int offset, double scale) {
        return std::max(0, int((margin - offset) * scale));
    };
    const int ox = printer.m_nPrinterOffsetX;
    const int oy = printer.m_nPrinterOffsetY;
    return QMargins(scaled(m_printFormat.m_nPageLeft, ox, m_dPrintScaleX),
                    scaled(m_printFormat.m_nPageTop, oy, m_dPrintScaleY),
                    scaled(m_printFormat.m_nPageRight, ox, m_dPrintScaleX),
                    scaled(m_printFormat.m_nPageBottom, oy, m_dPrintScaleY));
}

QSize CKqGridGeometry::GetPageExtent(bool printing) const {
    if (printing) {
        const CKqPrinterSettings& printer = AppPrinterSettings();
        // The offset comes off on both sides, which matches the margins of GetMargins, reduced by
        // the same offset.
        return QSize(
            int((m_printFormat.m_nPageWidth - 2 * printer.m_nPrinterOffsetX) * m_dPrintScaleX),
            int((m_printFormat.m_nPageLength - 2 * printer.m_nPrinterOffsetY) * m_dPrintScaleY));
    }
    // Before the window size is known the extent is empty, and GetRowsPerPage then gives 0.
    if (!m_trueClient.isValid()) return QSize(0, 0);
    const QMargins m = GetMargins(false);
    const int width = m.left() + GetTableWidth(false) + m.right();
    int height = m_trueClient.height();
    // A table wider than the window brings up the horizontal scroll bar, which takes its height
    // from the rows.
    if (width > m_trueClient.width()) height -= m_nHScrollHeight;
    return QSize(width, height);
}

int CKqGridGeometry::GetTableWidth(bool printing) const {
    // GetPageExtent(false) calls this, so the screen branch of TextColumnX must not ask for the
    // page extent, or the two would call each other without end.
    return GetColumnX(m_nColumns, printing, kText, 0, true) - GetMargins(printing).left();
}

// --- positions

QString CKqGridGeometry::ColumnRegion(const QString& region) {
    if (region == kFormHead || region == kFormFoot) return kText;
    if (region == kTail) return kFoot;
    return region;
}

bool CKqGridGeometry::IsFootRegion(const QString& region) {
    return region == kFoot || region == kTail;
}

const CKqPairArray* CKqGridGeometry::NoteFields(const QString& region, int line) const {
    const CKqNoteLineArray* lines = region == kHead        ? &m_aHeadFields
                                    : IsFootRegion(region) ? &m_aFootFields
                                                           : nullptr;
    // Callers have to test for null: it stands for a region without note fields or a line out of
    // range.
    if (!lines || line < 0 || line >= lines->size()) return nullptr;
    return &lines->at(line);
}

int CKqGridGeometry::NoteFieldCount(const QString& region, int line) const {
    const QVector<int>* counts = region == kHead        ? &m_aHeadFieldCount
                                 : IsFootRegion(region) ? &m_aFootFieldCount
                                                        : nullptr;
    if (!counts || line < 0 || line >= counts->size()) return 0;
    return counts->at(line);
}

int CKqGridGeometry::TextColumnX(int index, bool printing) const {
    const QMargins m = GetMargins(printing);
    const int cw = CharWidth(kText, printing);
    const int n = m_nColumns;
    // Index n is allowed and stands for the right edge of the last column.
    const int k = std::clamp(index, 0, n);
    if (!printing) {
        if (!m_trueClient.isValid()) return 0;
        const int available = m_trueClient.width() - m_nVScrollWidth;
        int natural = cw;
        for (int i = 0; i < n; ++i) natural += (m_aColumnWidth.at(i) + 1) * cw;
        // Room left over in the window is shared equally among the columns, and the last edge
        // takes the remainder. With 392 pixels available, margins of 10, a character of 8 and
        // three columns of width 10, natural is 272 and slack 100: column 1 starts at 10 + 8 + 88
        // + 33 = 139 and the last edge is 382, right at the margin. A table too wide for the
        // window has no slack and runs past it.
        const int slack = std::max(0, available - m.right() - m.left() - natural);
        const int share = n > 0 ? slack / n : 0;
        int x = m.left() + cw;
        for (int i = 0; i < k; ++i) x += (m_aColumnWidth.at(i) + 1) * cw + share;
        if (k == n) x += slack - n * share;
        return x;
    }
    // On paper the columns share the usable width in proportion to their
    // widths plus one, each cut to whole characters with the cut-off carried
    // forward. The usable width is that of the printable page, as for the
    // note fields, so that the right margin holds.
    const int usable = GetPageExtent(true).width() - m.right() - m.left();
    // The last edge is set directly on the right margin, free of the rounding below.
    if (k == n) return usable + m.left();
    int units = 1;
    for (int i = 0; i < n; ++i) units += m_aColumnWidth.at(i) + 1;
    double carry = 0;
    int x = m.left() + cw;
    for (int i = 0; i < k; ++i) {
        const double share = double(usable) * (m_aColumnWidth.at(i) + 1) / units;
        int c = cw > 0 ? int(share / cw) * cw : int(share);
        carry += share - c;
        // With 1000 pixels usable, a character of 30 and three columns of width 9, units is 31 and
        // a share 322.58. The first column gets 300 and carries 22.58; the second brings the carry
        // to 45.16 and so gets 330.
        if (cw > 0 && carry > cw) {
            carry -= cw;
            c += cw;
        }
        x += c;
    }
    return x;
}

int CKqGridGeometry::GetColumnX(int index, bool printing, const QString& region, int line,
                                bool byField) const {
    const QString r = ColumnRegion(region);
    if (r == kText) return TextColumnX(index, printing);
    if (r != kHead && r != kFoot) return 0;
    int position = index;
    if (byField) {
        const CKqPairArray* fields = NoteFields(r, line);
        // Without byField the index is itself a position in thousandths of the usable width; with
        // it, the index picks a field and its first value is the position. A missing field falls
        // on the left margin. Position 250 of 800 usable pixels with a left margin of 20 gives
        // 220.
        position =
            fields && index >= 0 && index < fields->GetSize() ? fields->GetAt(index).first : 0;
    }
    const QMargins m = GetMargins(printing);
    const int usable = GetPageExtent(printing).width() - m.right() - m.left();
    return m.left() + int(double(usable) * position / 1000);
}

int CKqGridGeometry::GetColumnLineX(int column, bool printing, const QString& region,
                                    int line) const {
    // The ruled line runs in the gap before the column, about half a character to the left of its
    // text: 3 pixels for a character of 8.
    return GetColumnX(column, printing, region, line, true) - (CharWidth(region, printing) - 1) / 2;
}

int CKqGridGeometry::GetCellWidth(int column, bool printing, const QString& region,
                                  int line) const {
    const int cw = CharWidth(region, printing);
    if (region == kHead || IsFootRegion(region)) {
        const CKqPairArray* fields = NoteFields(region, line);
        const int width =
            fields && column >= 0 && column < fields->GetSize() ? fields->GetAt(column).second : 0;
        // The second value of a note field is its width in characters; a missing field has width
        // 0.
        return NoteCharWidth(region, printing) * width;
    }
    // The one-character gap before the next column does not belong to the cell: columns at 18 and
    // 139 with a character of 8 leave 113.
    return GetColumnX(column + 1, printing, kText, line, true) - cw -
           GetColumnX(column, printing, kText, line, true);
}

int CKqGridGeometry::GetLineCellCount(int line, const QString& region) const {
    if (region == kText) return m_nColumns;
    if (region == kHead || IsFootRegion(region)) return NoteFieldCount(region, line);
    return 0;
}

int CKqGridGeometry::GetMaxNoteFields(const QString& region) const {
    // Regions other than the head are all answered with the foot's counts.
    const QVector<int>& counts = region == kHead ? m_aHeadFieldCount : m_aFootFieldCount;
    int most = 0;
    for (int count : counts) most = std::max(most, count);
    return most;
}

int CKqGridGeometry::GetRowY(int row, const CKqGridDC& dc, const QString& region) const {
    const bool p = dc.printing;
    const int y0 = GetMargins(p).top();
    const int s = GetScaledHeight(p);
    const int bodyRow = FontHeight(kText, p) + s;
    if (region == kTopic) return y0 + s;
    // The title has one gap above and one below. With top margin 20, title 24, gap 6, one head
    // line of 16, one form head row and body font 14, the head starts at 56, the form head at 78
    // and the first body row at 98.
    const int headTop = y0 + FontHeight(kTopic, p) + 2 * s;
    if (region == kHead) return headTop + row * (FontHeight(kHead, p) + s);
    const int formHead = headTop + m_nHeadLines * (FontHeight(kHead, p) + s);
    if (region == kFormHead) return formHead + row * bodyRow;
    // Body rows count from dc.first, the first row of the page or window; earlier rows get
    // positions above the body.
    if (region == kText) return formHead + (m_nFormHeadRows + row - dc.first) * bodyRow;
    const int rpp = GetRowsPerPage(p);
    // The foot follows a full page of body rows, so it keeps its place on a last page that is only
    // partly filled.
    if (region == kFormFoot) return formHead + (m_nFormHeadRows + rpp + row) * bodyRow;
    if (IsFootRegion(region))
        return formHead + (m_nFormHeadRows + rpp + m_nFormFootRows) * bodyRow +
               row * (FontHeight(kFoot, p) + s);
    return 0;
}

int CKqGridGeometry::GetRowTop(int row, const CKqGridDC& dc, const QString& region) const {
    // The line above a row runs through the middle of the gap: 3 pixels up for a gap of 6.
    return GetRowY(row, dc, region) - (GetScaledHeight(dc.printing) + 1) / 2;
}

QRect CKqGridGeometry::GetCellRect(int row, int column, const QString& region,
                                   const CKqGridDC& dc) const {
    const bool p = dc.printing;
    const int left = GetColumnLineX(column, p, region, row) + 1;
    int top = GetRowTop(row, dc, region) + 1;
    // For body cells this comes out at the next column's line. With a character of 8 and columns
    // at 18 and 139 the lines are at 15 and 136, left is 16 and right 16 + 113 + 8 - 1 = 136, so
    // the rectangle leaves out both lines.
    const int right = left + GetCellWidth(column, p, region, row) + CharWidth(region, p) - 1;
    int bottom = GetRowTop(row + 1, dc, region);
    // The last head line and the first foot line each give up two pixels on the side facing the
    // table.
    if (region == kHead && row == m_nHeadLines - 1) bottom -= 2;
    if (IsFootRegion(region) && row == 0) top += 2;
    return MakeRect(left, top, right, bottom);
}

int CKqGridGeometry::GetFixedHeight(bool printing) const {
    const QMargins m = GetMargins(printing);
    const int s = GetScaledHeight(printing);
    // This must add up the same parts as GetRowY, or the foot would run over the bottom margin or
    // leave it too wide. The 2 stands for the gaps above and below the title.
    return m.top() + m.bottom() + FontHeight(kTopic, printing) +
           m_nHeadLines * FontHeight(kHead, printing) + m_nFootLines * FontHeight(kFoot, printing) +
           (m_nFormHeadRows + m_nFormFootRows) * FontHeight(kText, printing) +
           s * (m_nFormHeadRows + m_nHeadLines + m_nFootLines + m_nFormFootRows + 2);
}

int CKqGridGeometry::GetRowsPerPage(bool printing) const {
    const int rowHeight = FontHeight(kText, printing) + GetScaledHeight(printing);
    if (rowHeight <= 0) return 0;
    const int rows = (GetPageExtent(printing).height() - GetFixedHeight(printing)) / rowHeight;
    // Zero means that not even one body row fits; callers must not divide by it unchecked.
    return rows < 1 ? 0 : rows;
}

int CKqGridGeometry::GetPageCount(bool printing) const {
    const int rpp = GetRowsPerPage(printing);
    if (rpp < 1) return 0;
    if (m_nTextRows < 1) return 1;
    // Rounds up: with 22 rows to a page, 44 rows take 43 / 22 + 1 = 2 pages and 45 rows take 3.
    return (m_nTextRows - 1) / rpp + 1;
}

QRect CKqGridGeometry::GetBodyRect(const CKqGridDC& dc) const {
    const int rpp = GetRowsPerPage(dc.printing);
    // Covers a full page of rows from dc.first, even where the text rows end sooner.
    return MakeRect(GetColumnLineX(0, dc.printing, kText, 0), GetRowTop(dc.first, dc, kText),
                    GetColumnLineX(m_nColumns, dc.printing, kText, 0),
                    GetRowTop(dc.first + rpp, dc, kText));
}

QRect CKqGridGeometry::GetRangeRect(int row1, int row2, int column1, int column2,
                                    const QString& region1, const QString& region2,
                                    const CKqGridDC& dc) const {
    if (region1 != kText || region2 != kText) return QRect();
    const bool p = dc.printing;
    // The corners may come in either order. The far column and row are taken one further, since a
    // cell ends at the line of the next one.
    const QRect range = MakeRect(GetColumnLineX(std::min(column1, column2), p, kText, 0),
                                 GetRowTop(std::min(row1, row2), dc, kText),
                                 GetColumnLineX(std::max(column1, column2) + 1, p, kText, 0),
                                 GetRowTop(std::max(row1, row2) + 1, dc, kText));
    // Rows scrolled out of sight are cut off; a range wholly outside gives an empty rectangle.
    return range.intersected(GetBodyRect(dc));
}

// --- state

CKqGridDC CKqGridGeometry::ScreenDC() const {
    CKqGridDC dc;
    dc.first = ScrollRow();
    return dc;
}

void CKqGridGeometry::SetClientInfo(const QSize& trueClient, int vScrollWidth, int hScrollHeight) {
    // The size must be that without scroll bars, because TextColumnX and GetPageExtent take off
    // the bars themselves.
    m_trueClient = trueClient;
    m_nVScrollWidth = vScrollWidth;
    m_nHScrollHeight = hScrollHeight;
}
