#pragma once

#include <QString>
#include <QVector>

#include "report/kqbbdocstate.h"

// Undo and redo of a report sheet's edits on a document's lists: at most 20
// undo records, an unlimited redo list, a sheet copy beside every
// structural record, and the ten change counters that tell whether the
// sheet differs from its last saved state.
//
// Record texts by kind (lines end with "\n", numbers are separated by one
// blank):
//   0, 1   the whole stored text of the cell (1: typing still going on)
//   2, 102, 103  a block of stored cell texts from the record's cell: tab
//          between cells, "\n" after each row, the character 3 for a cell
//          left as it is
//   3      "0 column width" and "1 row height"
//   4      "0 cell h v", "1 cell spanStartColumn spanStartRow",
//          "2 cell spanEndColumn spanEndRow"
//   5      "0 point vStyle hStyle", "1 point vColour hColour",
//          "2 cell background 0"
//   6      "column row least most" (number formats)
//   10     "column row columns rows " of an insertion (counts negative for
//          a deletion); the old sheet is the matching sheet copy
// A cell is column + row x columns, a grid point column + row x (columns + 1).
//
// Nothing here throws or shows anything. Values of a record that point
// outside the sheet are skipped.
class CKqbbUndo {
public:
    enum Kind {
        CellText = 0,
        Typing = 1,
        Block = 2,
        Sizes = 3,
        Alignment = 4,
        Lines = 5,
        NumberFormats = 6,
        Structure = 10,
        Calculation = 102,
        Audit = 103,
    };
    static constexpr int kLimit = 20;

    // What an undo or redo did, for the view to show.
    struct Replay {
        bool handled = false;           // a record was replayed
        int kind = -1;                  // its kind
        bool editStateChanged = false;  // the record's editing mode was another
        bool newScrollSizes = false;    // sizes or the sheet's shape changed
    };

    explicit CKqbbUndo(CKqbbDocState& doc) : m_doc(doc) {}

    // The one way into the lists. A new user action (toUndo and clearRedo)
    // empties the redo list; useCurrentCell takes the caret and cell from the
    // document; the record always takes the document's editing mode.
    void PushUndo(CKqbbUndoRecord record, bool useCurrentCell, bool toUndo, bool clearRedo);
    // Takes the top record of the undo (or redo) list; false when it is empty.
    bool PopUndoRecord(CKqbbUndoRecord& record, bool fromUndo);
    // Ends the typing into a cell: the open typing record becomes a plain one.
    void CloseTypingRecord();
    // Counts a change done or redone (add) or undone.
    void CountChange(bool add, int editState, int kind);
    // Whether typing into the current cell goes on in the top record.
    bool TypingContinues() const;

    // Build: the record's text of every element that differs from the old
    // copies (holding the old values) and its kind; false when none differs.
    bool BuildSizesUndoText(const QVector<qint32>& oldWidths, const QVector<qint32>& oldHeights,
                            CKqbbUndoRecord& record) const;
    bool BuildAlignmentUndoText(const QVector<CKqbbPair>& oldAlign,
                                const QVector<CKqbbPair>& oldSpanFrom,
                                const QVector<CKqbbPair>& oldSpanTo, CKqbbUndoRecord& record) const;
    bool BuildLinesUndoText(const QVector<CKqbbPair>& oldStyles,
                            const QVector<CKqbbPair>& oldColours, const QVector<qint32>& oldBack,
                            CKqbbUndoRecord& record) const;
    // Apply: stores the record's values and puts the caret and the current
    // cell where the record says.
    void ApplySizesText(const CKqbbUndoRecord& record);
    void ApplyAlignmentText(const CKqbbUndoRecord& record);
    void ApplyLinesText(const CKqbbUndoRecord& record);
    // Stores the number formats of a kind-6 text and returns the text that
    // puts back the ones it replaced (empty when none changed).
    QString ApplyNumberFormatText(const QString& text);

    // Takes the top record of the undo (undo true) or redo list, puts back
    // what it holds and pushes the opposite record onto the other list.
    Replay UndoRedo(bool undo);

private:
    void ReplayCellText(CKqbbUndoRecord& record, bool undo);
    bool ReplayBlockText(CKqbbUndoRecord& record, bool undo);
    void ReplaySheetCopy(CKqbbUndoRecord& record, bool undo);

    CKqbbDocState& m_doc;
};
