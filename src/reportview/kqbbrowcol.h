#pragma once

#include <QString>

#include "report/kqbbdocstate.h"

// Rows and columns of a report sheet: inserting and deleting them with every
// per-cell and per-line array, the spans that cross them and the selection,
// and the sizes of a selection. A sheet has at most kMaxRows rows and
// kMaxColumns columns; the operations refuse bad arguments silently (an
// insertion start outside the sheet means "after the last"), and the
// dialogs keep the limits (CheckRowColRequest, CheckSizeRequest).
//
// Nothing here throws, shows anything or pushes undo records.
class CKqbbRowsColumns {
public:
    static constexpr int kMaxRows = 900;
    static constexpr int kMaxColumns = 60;
    static constexpr int kNewRowHeight = 70;     // 7 mm
    static constexpr int kNewColumnWidth = 300;  // 30 mm

    explicit CKqbbRowsColumns(CKqbbDocState& doc) : m_doc(doc) {}

    void InsertRows(int start, int count);
    void InsertColumns(int start, int count);
    void DeleteRowsColumns(int startColumn, int startRow, int columns, int rows);
    // Moves a cell of the selection out of deleted rows and columns and
    // holds it inside the sheet that remains.
    void AdjustCellForDeletion(CKqbbPair& cell, int startColumn, int startRow, int columns,
                               int rows) const;

    struct Sizes {
        CKqbbRect rect;  // the normalised range, or the current cell
        int width = 0;   // of its left column
        int height = 0;  // of its top row
        bool sameWidth = true;
        bool sameHeight = true;
    };
    Sizes GetSelectionSizes() const;
    void SetSizes(CKqbbRect rect, int width, int height, bool applyWidth, bool applyHeight);

    // ---- the checks of the two dialogs ----
    // A refusal: the message and the control that takes the focus; an
    // empty message when the request is accepted.
    struct Refusal {
        QString message;
        int control = 0;
        bool ok() const { return message.isEmpty(); }
    };
    // Insert (or delete) from a start row and column (from 0) so many rows
    // and columns, on a sheet of rows x columns.
    static Refusal CheckRowColRequest(bool insert, int startRow, int startColumn, int rowCount,
                                      int columnCount, int rows, int columns);
    // Sizes of a rectangle in tenths of a millimetre (at most 2000).
    static Refusal CheckSizeRequest(CKqbbRect rect, int width, int height, bool applyWidth,
                                    bool applyHeight, int rows, int columns);

    // Control ids that the checks name.
    enum {
        IDC_START_ROW = 1025,
        IDC_START_COLUMN = 1027,
        IDC_ROW_COUNT = 1029,
        IDC_COLUMN_COUNT = 1031,
        IDC_SIZE_START_ROW = 1004,
        IDC_SIZE_START_COLUMN = 1024,
        IDC_SIZE_VALUE = 1009,
    };

private:
    void InsertLines(bool rows, int start, int count);

    CKqbbDocState& m_doc;
};
