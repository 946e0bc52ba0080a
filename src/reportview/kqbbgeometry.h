#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>

#include "report/kqbbdata.h"

// The rows or the columns of a sheet in screen pixels: each size (tenths of
// a millimetre) times zoom, factor and 0.01, truncated by itself, so that
// every position is the sum of truncated sizes. A negative or missing size
// takes no room, as a hidden row or column does.
class CKqbbAxis {
public:
    CKqbbAxis() = default;
    CKqbbAxis(const QVector<qint32>& sizes, int count, int zoom, double factor);

    // Pixels of one size at a zoom and factor.
    static int ToPixels(qint32 size, int zoom, double factor);

    int Count() const { return int(m_start.size()) - 1; }
    int Last() const { return Count() - 1; }
    // Pixels of row or column i; 0 outside the sheet.
    int Pixels(int i) const;
    // Where row or column i starts, counted from row or column 0: nothing
    // for i <= 0, the whole length for i beyond the last.
    int Start(int i) const;
    int End(int i) const { return Start(i) + Pixels(i); }
    int Total() const { return Start(Count()); }

    // The first row or column from `from` on whose end lies after offset
    // (offsets counted like Start); Count() when none does.
    int IndexAt(int offset, int from = 0) const;

    // The next (step 1) or previous (step -1) row or column after `from`
    // that takes room; -1 when there is none.
    int NextShown(int from, int step) const;
    // The first and the last row or column that takes room; -1 when none.
    int FirstShown() const { return NextShown(-1, 1); }
    int LastShown() const { return NextShown(Count(), -1); }

    // The first visible row or column after a scroll request (codes of
    // CKqbbGeometry::Scroll) from the first visible one `first`, in a pane
    // whose cells have `extent` pixels; thumb is the requested position.
    int Scroll(int code, int first, int extent, int thumb) const;

private:
    QVector<int> m_start{0};  // Start of every index, and of the end
};

// The geometry of one pane of a report sheet view: cell rectangles in the
// pane's logical coordinates (pixels of the whole sheet image, whose origin
// is the corner of the header strips), the header strips, scrolling by whole
// cells and the hit tests of the pointer.
//
// The screen zoom is held to 25 ... 200 per cent, whatever the sheet holds.
// Nothing here throws.
class CKqbbGeometry {
public:
    // Pixels per tenth of a millimetre of the screen in both directions.
    static constexpr double kScreenFactor = 0.379147;
    static constexpr int kMinZoom = 25;
    static constexpr int kMaxZoom = 200;

    // Scroll requests.
    enum ScrollCode {
        LineBack,
        LineForward,
        PageBack,
        PageForward,
        ThumbTrack,
        ToStart,  // vertical only: the first row
        ToEnd,    // vertical only: the last row
        Nothing,  // the thumb's release and the end of scrolling
    };

    // What the pointer is over (the drag modes of the view).
    enum Hit {
        HitNothing = 0,
        HitHeader = 1,        // a whole row or column, or the corner
        HitBorder = 2,        // a row or column border in a header strip
        HitHiddenBorder = 3,  // a border before a hidden row or column
        HitCell = 10,
        HitCurrentCell = 11,
    };

    struct HitResult {
        Hit hit = HitNothing;
        int column = 0;         // -1 for a whole row, or left of the cells
        int row = 0;            // -1 for a whole column, or above the cells
        int border = 0;         // the border's position (HitBorder, HitHiddenBorder)
        int grab = 0;           // pointer minus border
        bool vertical = false;  // a column border (else a row border)
    };

    CKqbbGeometry() = default;
    // firstPaneRow and firstPaneColumn: whether the pane lies in the first
    // row or column of the splitter (and so shows a header strip).
    CKqbbGeometry(const CKqbbData& sheet, bool firstPaneRow, bool firstPaneColumn,
                  double factorX = kScreenFactor, double factorY = kScreenFactor);

    // The geometry of a printed page: the print zoom (held to the print
    // zoom's range by the caller) and the printer's factors, no header strips.
    static CKqbbGeometry ForPrinting(const CKqbbData& sheet, int zoom, double factorX,
                                     double factorY);

    static int ClampZoom(int zoom);
    int Zoom() const { return m_zoom; }
    double FactorX() const { return m_factorX; }
    double FactorY() const { return m_factorY; }
    const CKqbbAxis& Columns() const { return m_columns; }
    const CKqbbAxis& Rows() const { return m_rows; }

    // Width of the row-number strip and height of the column-letter strip.
    QSize HeaderSize() const { return m_header; }
    // Header sizes plus the room of the rows and columns before the cell; a
    // negative or zero index adds nothing.
    QPoint CellOrigin(int column, int row) const;
    QRect CellRect(int column, int row) const;
    // The scroll position that puts a cell first: its origin less the headers.
    QPoint ScrollPosition(int firstColumn, int firstRow) const;
    // The whole image, headers and a screen of room past the last cells.
    QSize ScrollSize(QSize screen) const;
    // The client rectangle without the header strips, in logical
    // coordinates for a pane scrolled to scroll.
    QRect CellArea(QSize client, QPoint scroll) const;

    // The cell under a logical point of the cell area (see the view's hit
    // test): HitCurrentCell or HitCell, else HitNothing; while dragging the
    // column (row) is -1 left of (above) the area and the column (row)
    // count right of (below) the last cell.
    HitResult HitTestCell(QPoint point, QRect area, int firstColumn, int firstRow,
                          CKqbbPair current, bool dragging) const;
    // The header strips under a logical point: the corner (the whole sheet,
    // -1, -1), a whole column (column, -1), a whole row (-1, row), or a
    // border within 3 pixels of it.
    HitResult HitTestHeader(QPoint point, QPoint scroll, int firstColumn, int firstRow) const;

private:
    int m_zoom = 100;
    double m_factorX = kScreenFactor;
    double m_factorY = kScreenFactor;
    CKqbbAxis m_columns;
    CKqbbAxis m_rows;
    QSize m_header;
};
