#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include "base/kqpairarray.h"
#include "platform/sys/logfont.h"
#include "shell/kqprintformat.h"

class QPainter;

// Region names of the grid, compared exactly. "TAIL" is another name of
// "FOOT" wherever a region is given.
namespace kqgrid {
inline const QString kTopic = QStringLiteral("TOPIC");
inline const QString kHead = QStringLiteral("HEAD");
inline const QString kFormHead = QStringLiteral("FORMHEAD");
inline const QString kText = QStringLiteral("TEXT");
inline const QString kFormFoot = QStringLiteral("FORMFOOT");
inline const QString kFoot = QStringLiteral("FOOT");
inline const QString kTail = QStringLiteral("TAIL");
}  // namespace kqgrid

// Where the grid is drawn or measured: a painter (none when only positions
// are asked), whether it is paper, and the first body row that the window or
// the page shows (the vertical scroll position on the screen, the page's
// first row on paper). Positions are in window pixels on the screen, with x
// counted from the left of the whole table (the painter is shifted by the
// horizontal scroll position), and in device pixels of the printable area
// on paper.
struct CKqGridDC {
    QPainter* painter = nullptr;
    bool printing = false;
    int first = 0;
};

// The (position, width) pairs of the note fields of every head or foot line.
using CKqNoteLineArray = QVector<CKqPairArray>;

// The layout of a grid view and every position computed from it, on the
// screen and on paper from the same functions, so that what is printed is
// what is shown: the regions stacked top to bottom (TOPIC, HEAD, FORMHEAD,
// TEXT, FORMFOOT, FOOT), their line counts, the column widths in characters,
// the note fields of the head and foot lines, the margins, the scales and the
// print format with its fonts, colours and line spacing.
//
// Widths of columns and note fields count characters: one character is the
// width of "T" in the region's font. The body (TEXT) always takes the room
// of a full page of rows, so FORMFOOT and FOOT sit at the bottom of the
// window or page. On the screen the positions need the true client size (as
// if no scroll bar were shown) and the scroll bar sizes; a view sets them on
// every resize, and until then every column boundary is 0.
//
// Nothing here throws or shows a message; setters ignore arguments outside
// their rules and leave the layout as it was.
class CKqGridGeometry {
public:
    CKqGridGeometry();
    virtual ~CKqGridGeometry();

    // --- layout setters
    // Empties both note field tables; text rows at least 1, the rest at
    // least 0; the per-line field counts sized to the lines, all 0.
    void SetRegionCounts(int textRows, int formHeadRows, int formFootRows, int headLines,
                         int footLines);
    // Column count and widths in characters; an empty list does nothing.
    void SetColumnWidths(const QVector<int>& widths);
    // The (position, width) pairs of one line of "HEAD" or "FOOT" ("TAIL");
    // nothing for another region, a line outside the region or no pairs.
    // Positions are thousandths of the usable page width from the left
    // margin, widths characters.
    void SetNoteFields(const QString& region, int line, const CKqPairArray& fields);
    // Empties the field counts of the head and foot lines and their fields.
    void ClearLayout();
    // The stored widths of the print format become the column widths when
    // there is one per column (14 for a width below 1); otherwise the column
    // widths replace the stored ones.
    void ApplyFieldWidths();

    // --- fonts, colours and measures
    // The region's font; its height made positive and, on paper, multiplied
    // by the font scale and truncated.
    fw::LogFont GetRegionFont(const QString& region, bool printing) const;
    // The region's text colour, 0x00BBGGRR.
    int GetRegionTextColor(const QString& region) const;
    // The line spacing of the print format in pixels of the screen or paper.
    int GetScaledHeight(bool printing) const;
    // The width of a text in the region's font.
    int GetTextWidth(const QString& text, const QString& region, bool printing) const;
    // The width of one character ("T") and the font height of a region.
    int CharWidth(const QString& region, bool printing) const;
    // The width of one character of a note field: that of "T" or of the
    // widest digit, whichever is wider, so that a field of n characters
    // holds n digits (a month, a day, a voucher number) in any font.
    int NoteCharWidth(const QString& region, bool printing) const;
    int FontHeight(const QString& region, bool printing) const;
    // Left, top, right and bottom margins: the view's own on the screen, the
    // print format's less the printer's offsets (never below 0) on paper.
    QMargins GetMargins(bool printing) const;
    // The page: on paper the printable area of the sheet; on the screen the
    // table with its margins and the client height (less the horizontal
    // scroll bar when the table is wider than the client), (0, 0) without a
    // client size.
    QSize GetPageExtent(bool printing) const;
    int GetTableWidth(bool printing) const;

    // --- positions (view slots)
    // Rows of the body on one window or page; 0 when not one fits.
    virtual int GetRowsPerPage(bool printing) const;
    // The x where the text of a column ("TEXT", "FORMHEAD", "FORMFOOT") or of
    // a note field ("HEAD", "FOOT") starts: for note fields with byField the
    // stored position of field `index` on `line`, else `index` itself taken
    // as a position in thousandths.
    virtual int GetColumnX(int index, bool printing, const QString& region, int line,
                           bool byField) const;
    // The x of the vertical line before a column or field.
    virtual int GetColumnLineX(int column, bool printing, const QString& region, int line) const;
    // The y of the text top of a row or line.
    virtual int GetRowY(int row, const CKqGridDC& dc, const QString& region) const;

    int GetCellWidth(int column, bool printing, const QString& region, int line) const;
    int GetLineCellCount(int line, const QString& region) const;
    int GetMaxNoteFields(const QString& region) const;
    // The y of the line above a row.
    int GetRowTop(int row, const CKqGridDC& dc, const QString& region) const;
    // The inside of a cell's lines.
    QRect GetCellRect(int row, int column, const QString& region, const CKqGridDC& dc) const;
    // The height of everything but the body rows.
    int GetFixedHeight(bool printing) const;
    // Pages of the body; 0 when not one row fits a page.
    int GetPageCount(bool printing) const;
    int GetScrollTop(const CKqGridDC& dc) const { return dc.first; }
    // The rectangle of the TEXT cells between two corners, within the shown
    // body; empty unless both regions are "TEXT".
    QRect GetRangeRect(int row1, int row2, int column1, int column2, const QString& region1,
                       const QString& region2, const CKqGridDC& dc) const;
    // The shown body: columns 0 to n, rows first to first + rows per page.
    QRect GetBodyRect(const CKqGridDC& dc) const;

    // --- state the positions read
    // The screen's context: no painter, the current scroll row.
    CKqGridDC ScreenDC() const;
    virtual int ScrollRow() const { return 0; }
    virtual int ScrollX() const { return 0; }
    // The client size as if no scroll bar were shown (invalid when unknown),
    // the vertical scroll bar's width and the horizontal one's height.
    void SetClientInfo(const QSize& trueClient, int vScrollWidth, int hScrollHeight);
    const QSize& TrueClientSize() const { return m_trueClient; }

    // Text widths in a font whose height is in pixels of the device; the
    // screen's font metrics here.
    virtual int MeasureText(const fw::LogFont& font, const QString& text) const;

    // --- layout, read by the view and its layers
    int TextRows() const { return m_nTextRows; }
    int Columns() const { return m_nColumns; }
    int HeadLines() const { return m_nHeadLines; }
    int FootLines() const { return m_nFootLines; }
    int FormHeadRows() const { return m_nFormHeadRows; }
    int FormFootRows() const { return m_nFormFootRows; }
    const QVector<int>& ColumnWidths() const { return m_aColumnWidth; }
    const CKqPrintFormat& PrintFormat() const { return m_printFormat; }
    CKqPrintFormat& PrintFormat() { return m_printFormat; }
    // The number of fields of a head or foot line; 0 outside the lines.
    int NoteFieldCount(const QString& region, int line) const;

    // Scales of print jobs (device pixels per tenth of a millimetre and font
    // height factor) and of the screen's line spacing.
    double m_dPrintScaleX = 0.7085;
    double m_dPrintScaleY = 0.7085;
    double m_dScreenScale = 0.2;
    double m_dFontScale = 1.8;
    // 1: the column lines run from the column headers to the foot; 0: through
    // the shown body and FORMFOOT only.
    bool m_bVerticalLines = true;
    int m_nLeftMargin = 10;
    int m_nTopMargin = 10;
    int m_nRightMargin = 10;
    int m_nBottomMargin = 20;

protected:
    // "TAIL" as "FOOT", "FORMHEAD" and "FORMFOOT" as "TEXT" where columns are
    // measured.
    static QString ColumnRegion(const QString& region);
    static bool IsFootRegion(const QString& region);
    const CKqPairArray* NoteFields(const QString& region, int line) const;
    int TextColumnX(int index, bool printing) const;

    int m_nHeadLines = 0;
    int m_nFormHeadRows = 0;
    int m_nTextRows = 1;
    int m_nFormFootRows = 0;
    int m_nFootLines = 0;
    int m_nColumns = 0;
    QVector<int> m_aHeadFieldCount;
    QVector<int> m_aFootFieldCount;
    QVector<int> m_aColumnWidth;
    CKqNoteLineArray m_aHeadFields;
    CKqNoteLineArray m_aFootFields;
    CKqPrintFormat m_printFormat;

private:
    QSize m_trueClient;
    int m_nVScrollWidth = 0;
    int m_nHScrollHeight = 0;
    // The width of "T" and that of a note field's character per font and
    // device, measured once per font.
    struct CharWidthCache {
        fw::LogFont font;
        int width = -1;
        int noteWidth = -1;
    };
    const CharWidthCache& MeasuredCharWidths(const QString& region, bool printing) const;
    mutable CharWidthCache m_charWidth[CKqPrintFormat::kFontCount][2];
};
