#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "report/kqbbdocstate.h"
#include "reportview/kqbbgeometry.h"
#include "reportview/kqbbpages.h"

// Where the cells of a printed report page go, in the printer's device
// units: the printable rectangle within the margins (the device's origin
// lies at the printer's own minimum margins), the page of the page division
// that a page number stands for in the print order, and the blocks of cells
// of a page: the fixed columns and rows around the page's body, or with
// printing by rows (columns) one strip per body row (column), each with its
// own copy of the fixed rows (columns).
//
// Sizes come from the print zoom (held to 10 ... 400) and the printer's
// factors, each row and column truncated by itself. Nothing here throws.
class CKqbbPrintLayout {
public:
    // A block of cells, half open, and where its first cell goes; the edge
    // flags say whether its last column and last row draw their right and
    // bottom borders.
    struct Block {
        CKqbbRect cells;
        QPoint origin;
        bool rightEdge = false;
        bool bottomEdge = false;
        bool operator==(const Block&) const = default;
    };
    struct PageIndex {
        int columnPage = 0;
        int rowPage = 0;
        bool operator==(const PageIndex&) const = default;
    };

    // factorX, factorY: device units per tenth of a millimetre; minMarginX,
    // minMarginY: the printer's unprintable margins in tenths of a millimetre.
    CKqbbPrintLayout(const CKqbbDocState& doc, double factorX, double factorY, int minMarginX,
                     int minMarginY);

    // The warning for margins below the printer's minimum: every side that
    // is ("左", "上", "右", "下" in this order) and "边纸边距太小！"; empty
    // when none is.
    static QString MarginWarning(const CKqbbData& sheet, int minMarginX, int minMarginY);
    // The column page and row page of page number p (from 1): print order 1
    // runs across the column pages first, order 0 down the row pages first.
    static PageIndex PageOf(int page, int printOrder, const CKqbbPages::Count& count);

    int Zoom() const { return m_geometry.Zoom(); }
    const CKqbbGeometry& Geometry() const { return m_geometry; }
    CKqbbPages::Count CountPages() const { return m_pages.CountPages(Zoom()); }
    // False (an empty rectangle) when the margins leave no paper.
    bool GetPrintableRect(QRect& rect) const;
    // The device width of the columns and height of the rows of a range.
    QSize MeasureCells(int firstColumn, int firstRow, int columnEnd, int rowEnd) const;
    // The blocks of page p (from 1), empty blocks left out; nothing without
    // a printable rectangle or a body.
    QList<Block> PageBlocks(int page) const;

private:
    const CKqbbDocState& m_doc;
    CKqbbPages m_pages;
    CKqbbGeometry m_geometry;
    int m_minMarginX;
    int m_minMarginY;
};
