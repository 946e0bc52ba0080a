#pragma once

#include <QString>
#include <QVector>

#include "report/kqbbdocstate.h"

// The look of the selected cells: alignment with blocks across columns or
// rows, border lines with their colours and the background, and number
// formats. Each attribute is read with a flag telling whether every selected
// cell has the same value, and later applied where the caller asks.
//
// "The ranges" are, in range mode, the normalised current range followed by
// the extra ranges; outside range mode the current cell alone. Arrays that
// are shorter than an index are grown. Nothing here throws, shows anything
// or pushes undo records: the commands take the copies for undo.
class CKqbbFormats {
public:
    // Horizontal alignments from this value on spread across the columns of
    // a block, vertical ones across its rows.
    static constexpr int kBlock = 4;

    struct Alignment {
        int horizontal = 0;
        int vertical = 0;
        bool applyHorizontal = true;  // uniform (read) or to be applied
        bool applyVertical = true;
        bool severalRanges = false;
    };

    // The sides of the outer frame, in the order of the arrays below.
    enum Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    // Line styles: 0 none, 1 thin, 2 thick, 3 dotted; colours 0x00BBGGRR.
    // Reading fills the flags with "uniform"; applying reads them as
    // "apply this value".
    struct Lines {
        int outerStyle[4] = {1, 1, 1, 1};
        bool outerStyleFlag[4] = {true, true, true, true};
        int outerColour[4] = {0, 0, 0, 0};
        bool outerColourFlag[4] = {true, true, true, true};
        int innerStyle = 1;
        bool innerStyleFlag = true;
        int innerColour = 0;
        bool innerColourFlag = true;
        int back = 0xFFFFFF;
        bool backFlag = true;
    };

    static constexpr int kDefaultLineStyle = 1;
    static constexpr int kDefaultLineColour = 0xC0C0C0;  // RGB(192, 192, 192)

    explicit CKqbbFormats(CKqbbDocState& doc) : m_doc(doc) {}

    // ---- alignment ----
    Alignment GetSelectionAlignment();
    // Applies the values marked to be applied; true when something changed.
    // A block value is refused with several ranges; a single cell takes the
    // block value's plain counterpart.
    bool SetAlignment(int horizontal, int vertical, bool applyHorizontal, bool applyVertical);
    // Dissolves the blocks of the cells of a rectangle.
    void ClearSpans(int left, int top, int right, int bottom, bool applyHorizontal,
                    bool applyVertical);
    // Dissolves the block a cell belongs to, in every cell of the block.
    void ClearSpan(int column, int row, bool applyHorizontal, bool applyVertical);
    void ApplyAlignmentToRange(int horizontal, int vertical, int left, int top, int right,
                               int bottom, bool applyHorizontal, bool applyVertical);

    // ---- lines and background ----
    // False on an empty sheet and with extra ranges: nothing to read.
    bool GetSelectionLines(Lines& lines) const;
    // Applies to the same rectangle; nothing on an empty sheet or with
    // extra ranges.
    void SetLines(const Lines& lines);

    // ---- number formats (least, most decimals; least < 0 a text cell) ----
    CKqbbPair GetSelectionNumberFormat(bool& same) const;
    // The undo text ("column row oldLeast oldMost" lines) of the cells it
    // changed; empty when apply is false or nothing changed.
    QString ApplyNumberFormat(int least, int most, bool apply);

    // The normalised current range in range mode, else the current cell.
    CKqbbRect SelectionRectangle() const;
    // The ranges as described above.
    QVector<CKqbbRect> Ranges() const;

private:
    bool HasCells() const { return m_doc.m_data.nRowNum > 0 && m_doc.m_data.nColNum > 0; }
    bool SeveralRanges() const;

    CKqbbDocState& m_doc;
};
