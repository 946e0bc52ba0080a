#pragma once

#include <QString>
#include <algorithm>

#include "report/kqbbdocstate.h"
#include "reportview/kqbbtextcodes.h"

// The selection of a report document and what works on it: the current
// cell with the caret and the text selection inside it, the current range
// (anchor and corner), the extra ranges of Ctrl+click, the selection tests
// the painting asks, the font of the selection and font changes of it, the
// alignment the tool bar shows and the sum expression of the selected
// numbers. The state lives in the sheet (CKqbbData); the selection mode is
// 0 for a current cell, 1 for text editing inside it, 2 for a range.
//
// A column or row of -1 in a test stands for a row header, a column header
// or (both) the corner. Nothing here throws or shows anything.
class CKqbbSelection {
public:
    enum Mode { CellMode = 0, TextMode = 1, RangeMode = 2 };

    explicit CKqbbSelection(CKqbbDocState& doc) : m_doc(doc) {}

    bool HasCells() const { return m_doc.m_data.nRowNum > 0 && m_doc.m_data.nColNum > 0; }

    // The current range with left <= right and top <= bottom.
    CKqbbRect NormalisedRange() const;
    // Whether an inclusive range covers a cell or header of a sheet of that
    // many rows and columns.
    static bool RangeCovers(const CKqbbRect& range, int column, int row, int rows, int columns);
    // In range mode: whether the current range or an extra range covers it.
    bool IsCellSelected(int column, int row) const;
    // A mouse click on a cell: without Shift and Ctrl the extra ranges go
    // (true when there were any); with Ctrl alone the current range joins
    // them and the clicked cell becomes the anchor of a new range.
    bool ExtendSelectionOnClick(int column, int row, bool shift, bool ctrl);
    // Holds the anchor and the corner inside the sheet.
    void ClampSelection();
    // Holds the current cell, the anchor and the corner inside the sheet
    // (a report file may bring any values).
    void ClampToSheet();
    // The selection collapses onto the current cell: text selection onto the
    // caret, range onto the current cell, mode 0.
    void Collapse();
    // Every cell of the current range (normalised) and the extra ranges,
    // each range row by row.
    template <class F>
    void ForEachSelectedCell(F f) const;
    // The numbers among the selected cells' texts of the editing mode,
    // blanks removed, joined by "+"; empty in cell mode.
    QString GetSelectionSumExpression() const;

    // ---- fonts ----
    // The font at the caret or the start of the selection, and in mixed the
    // ESC-and-letter pairs of the attributes that vary in the selection.
    void GetSelectionFont(CKqbbFontState& state, QString& mixed) const;
    // Applies a format request (see CKqbbTextCodes) to the selected cells
    // (true: ranges, the whole view wants painting) or to the current cell's
    // text selection (false), after pushing the undo record of the change.
    bool ApplyFontToSelection(const CKqbbFontState& state, const QString& request);
    // Pushes the undo record of a format change of the selection.
    void PushFormatUndo();

    // ---- alignment shown by the tool bar ----
    struct Alignment {
        int horizontal = 0;
        int vertical = 0;
        bool sameHorizontal = true;
        bool sameVertical = true;
        bool severalRanges = false;
    };
    Alignment GetSelectionAlignment();

private:
    CKqbbDocState& m_doc;
};

template <class F>
void CKqbbSelection::ForEachSelectedCell(F f) const {
    const CKqbbData& s = m_doc.m_data;
    QVector<CKqbbRect> ranges{NormalisedRange()};
    ranges += s.aSelRect;
    for (const CKqbbRect& r : ranges)
        for (int row = std::max(r.top, 0); row <= r.bottom && row < s.nRowNum; ++row)
            for (int column = std::max(r.left, 0); column <= r.right && column < s.nColNum;
                 ++column)
                f(column, row);
}
