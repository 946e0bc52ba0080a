#pragma once

#include <QVector>

#include "report/kqbbdocstate.h"

// The division of a report sheet into printed pages. The body of the sheet
// lies between the fixed rows and columns of its page set-up; its columns
// are walked left to right and its rows top to bottom, a page ending where
// the next column (row) would reach the printable width (length), where
// the running width (length) reaches it, or after a page line. Printing by
// columns (rows) counts the fixed columns (rows) again with every body
// column (row) and ignores the column (row) page lines.
//
// Ranges are half open: (first column, first row, column end, row end).
// Sizes and margins are in tenths of a millimetre; negative sizes take no
// room and fixed counts a file may hold out of range are held inside the
// sheet. The print zoom is held to 10 ... 400 per cent. Nothing is kept
// between calls; nothing here throws.
class CKqbbPages {
public:
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 400;

    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Count {
        int columnPages = 0;
        int rowPages = 0;
        bool operator==(const Count&) const = default;
    };

    explicit CKqbbPages(const CKqbbDocState& doc) : m_doc(doc) {}

    static int ClampZoom(int zoom);

    // Sum of the column widths and of the row heights over the ranges.
    Size SumSizes(int firstColumn, int firstRow, int columnEnd, int rowEnd) const;
    // The body between the fixed rows and columns; false when it has no
    // column or no row.
    bool GetBodyRange(CKqbbRect& body) const;
    // The room for body cells on a page in sheet units at a zoom: the paper
    // within the margins, less the fixed columns and rows; false unless both
    // sides are positive.
    bool GetPrintableBodySize(int zoom, Size& size) const;
    // Column pages and row pages; (0, 0) without a body or without room.
    Count CountPages(int zoom) const;
    // The body cells of one page; an empty range (all 0) without a body,
    // without room or for a page beyond the last.
    CKqbbRect GetPageRange(int columnPage, int rowPage, int zoom) const;
    bool IsColumnBreak(int column) const;
    bool IsRowBreak(int row) const;

    // The fixed counts (left columns, top rows, right columns, bottom rows)
    // held inside the sheet.
    CKqbbRect FixedCounts() const;

private:
    // The first index after every page end of one direction's walk over
    // [first, end): the starts of the pages after the first.
    QVector<int> PageStarts(bool columns, int first, int end, int room, int fixed) const;
    int SizeOf(bool columns, int i) const;
    // Both walks at a zoom with the body they cover; false without a body
    // or without room.
    bool Walks(int zoom, QVector<int>& columnStarts, QVector<int>& rowStarts,
               CKqbbRect& body) const;

    const CKqbbDocState& m_doc;
};
