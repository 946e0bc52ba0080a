#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>

#include "reportview/kqbbgeometry.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbtextcodes.h"

class QPainter;
class CKqbbDocState;

// Where one pane of a sheet view stands: its first visible cell, the
// logical point at its client's top-left corner, its client size and its
// place in the splitter.
struct CKqbbPane {
    int firstColumn = 0;
    int firstRow = 0;
    QPoint scroll;
    QSize client;
    bool firstPaneRow = true;     // shows the column letters
    bool firstPaneColumn = true;  // shows the row numbers
    // Whether this pane draws the current cell with its frame; the caret
    // is the view's.
    bool showCurrent = true;
    // The logical rectangle to paint (empty: the whole pane).
    QRect exposed;
};

// Paints a report sheet pane with a QPainter in the pane's logical
// coordinates (the painter already moved by minus the scroll position):
// header strips with column letters and row numbers, cell backgrounds,
// texts with their in-text format codes, alignments and spans, border
// lines, the current cell's frame and the colours of the selection.
//
// DrawRichText also measures texts and finds the character under a point,
// for the caret. Nothing here changes the document or throws.
class CKqbbSheetPainter {
public:
    // Font height and strike-out and underline of a text run are its own;
    // a height beyond this many pixels is drawn at it.
    static constexpr int kMaxFontPixels = 1000;

    CKqbbSheetPainter(const CKqbbDocState& doc, const CKqbbGeometry& geometry,
                      const CKqbbPane& pane);

    // A printed page: characters 20 and 21 show its number and the number
    // of pages; the geometry is the printer's, lines and insets grow with
    // the printer's pixels per quarter millimetre, and nothing is drawn as
    // selected.
    struct PrintPage {
        int pageNumber = 1;
        int pageCount = 1;
    };
    CKqbbSheetPainter(const CKqbbDocState& doc, const CKqbbGeometry& geometry,
                      const PrintPage& page);
    // Draws the cells of a block (half open) where the geometry places
    // them, clipped to the block; its last column draws its right border
    // with rightEdge, its last row its bottom border with bottomEdge.
    void DrawCellBlock(QPainter& painter, const CKqbbRect& block, bool rightEdge, bool bottomEdge);

    // The whole pane: window background, header strips, cells, borders and
    // the current cell.
    void DrawPane(QPainter& painter);
    void DrawHeaders(QPainter& painter);
    void DrawHeaderCell(QPainter& painter, int column, int row, const QRect& rect);
    void DrawCells(QPainter& painter);
    void DrawCell(QPainter& painter, int column, int row, bool asCurrent);
    void DrawCellBorders(QPainter& painter, int column, int row);

    // The text rectangle of the current cell (inside its frame).
    QRect CurrentTextRect() const;

    // One text with format codes, measured, drawn or hit-tested.
    struct RichText {
        QString text;
        int firstChar = 0;  // plain position from which on it counts
        int stopChar = -1;  // plain position where it stops (-1 the end)
        int hitX = -1;      // hit test: the x offset from the pen
        int gap = 0;        // pixels of every spacing point
        QColor background = Qt::white;
        bool selected = false;  // the cell is in the selection: mapped colours
        int selectFrom = 0;     // a text selection drawn mapped (from < to)
        int selectTo = 0;
    };
    struct Measure {
        int width = 0;
        int height = 0;
        int hit = 0;  // hit test: the plain position at hitX
    };
    // Draws at pen (the text's bottom left) clipped to clip when a painter
    // is given, else only measures.
    Measure DrawRichText(QPainter* painter, const RichText& rich, QPoint pen = {},
                         QRect clip = {}) const;
    // The font a state draws with at this zoom.
    QFont FontOf(const CKqbbFontState& state) const;

private:
    // On an empty sheet, the way to its first cells.
    void DrawEmptySheetHint(QPainter& painter, const QRect& client);
    void DrawCellText(QPainter& painter, int column, int row, const QRect& rect,
                      const QString& text, const CKqbbCellFormat& format, bool selected);
    void DrawSpanText(QPainter& painter, int column, int row, const QString& text,
                      const CKqbbCellFormat& format, bool selected);
    // Places and draws one text in an inner rectangle by the alignments.
    void PlaceText(QPainter& painter, const QRect& inner, QString text, int horizontal,
                   int vertical, const QColor& background, bool selected, const QRect& clip);
    void DrawBorderLine(QPainter& painter, QPoint from, QPoint to, int style, unsigned colour,
                        bool selected, bool thin);
    // The span of a cell's format held inside the sheet and in order.
    CKqbbRect SpanOf(int column, int row, const CKqbbCellFormat& format) const;
    QColor Colour(unsigned colourRef, bool selected) const;
    bool Selected(int column, int row) const;
    void FillBackground(QPainter& painter, const QRect& rect, const QColor& colour) const;
    // A run of text as drawn: the page number and count, printed or removed.
    QString ShownRun(const QString& run) const;

    const CKqbbDocState& m_doc;
    const CKqbbGeometry& m_geometry;
    CKqbbPane m_pane;
    CKqbbSelection m_selection;
    QRect m_area;  // the cell area in logical coordinates
    QSet<qint64> m_spansDrawn;
    bool m_printing = false;
    PrintPage m_page;
    int m_q = 1;  // device pixels per quarter millimetre, at least 1
    double m_fontFactor = 1;
    int m_lastColumn = -1;  // the column that draws its right border
    int m_lastRow = -1;     // the row that draws its bottom border
};
