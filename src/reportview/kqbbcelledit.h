#pragma once

#include <QString>

#include "report/kqbbdocstate.h"

class CKqbbGeometry;

// Editing a report sheet from the keyboard and the header strips: typing
// into the current cell at the caret (one undo step per cell while the
// typing goes on), deleting at the caret or the selection, moving the caret
// over whole characters, and the row heights and column widths that a
// dragged header border gives. Texts are those of the document's editing
// mode; every change pushes its undo record.
//
// A read-only document or a sheet without cells changes nothing: the calls
// return false. Nothing here throws or shows anything.
class CKqbbCellEdit {
public:
    explicit CKqbbCellEdit(CKqbbDocState& doc) : m_doc(doc) {}

    // The part of a typed text that goes into a cell: control characters
    // are dropped, and so is any character the GBK code page of the report
    // files cannot hold.
    static QString TypeableText(const QString& typed);

    // Types text at the caret of the current cell: a text selection is
    // deleted first, a range selection collapses onto the current cell
    // (the typed text is kept); true when the cell changed.
    bool TypeText(const QString& typed);
    // Backspace (forward false) or Delete: one character at the caret, or
    // the selection; true when the sheet changed.
    bool DeleteAtCaret(bool forward);
    // Cuts the text selection of the current cell, or empties the cells of
    // the current range and makes its top-left cell current; true when the
    // sheet changed.
    bool DeleteSelection();

    // Moves the caret one character right or left inside the current
    // cell's text (with shift extending the text selection); false when
    // the caret cannot move there (the text's end, Ctrl held, a range, a
    // read-only document), so that the key moves to the next cell.
    bool CaretRight(bool shift, bool ctrl);
    bool CaretLeft(bool shift, bool ctrl);
    // Home and End inside the current cell's text.
    void CaretHome(bool shift);
    void CaretEnd(bool shift);

    // ---- sizes ----
    void SetColumnWidthFromPixels(int column, int pixels, const CKqbbGeometry& geometry);
    void SetRowHeightFromPixels(int row, int pixels, const CKqbbGeometry& geometry);
    // After a header border of the selection was dragged: every selected
    // row (column -1) or column gets the size.
    void ResizeSelectedLines(int column, int row, int pixels, const CKqbbGeometry& geometry);
    // A header border dragged to border (logical pixels): the row or column
    // index gets border minus its start; a border dragged above (left of)
    // it collapses it and shrinks those before it. Pushes the undo record
    // of the sizes; false when nothing changed.
    bool ApplyResize(bool column, int index, int border, const CKqbbGeometry& geometry);

private:
    // The current cell's text of the editing mode.
    QString CurrentText() const;
    void StoreCurrentText(const QString& text);
    // Places the caret after a move: with shift the text selection follows,
    // else it collapses onto the caret.
    void PlaceCaret(int caret, bool shift);

    CKqbbDocState& m_doc;
};
