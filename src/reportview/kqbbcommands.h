#pragma once

#include <QString>

#include "report/kqbbdocstate.h"
#include "reportview/kqbbformats.h"

// The report window's command layer without the window: which commands are
// enabled and marked, and what the commands do to the document once their
// dialogs (if any) have answered: font attributes, table-line presets and
// line values, alignment codes and values, sizes, number formats, inserting
// and deleting rows and columns, the edit states, the print-by switches and
// the help keyword. Every change pushes its undo record (kinds 3, 4, 5, 6
// and 10 of CKqbbUndo); a change that changes nothing pushes none.
//
// Command ids are those of the report menu (res/commandids.h). Nothing here
// throws or shows anything.
class CKqbbCommands {
public:
    // Where the report lives, as the enabling of the filling commands needs it.
    struct Place {
        bool inDatabase = false;  // in the year data file's report tables
        int reportNo = -1;
        QString subNo;
        bool clipboardHasText = false;
    };
    struct State {
        bool enabled = false;
        bool checkSet = false;
        bool checked = false;
        QString hint;  // why a grey command cannot run now, when that needs saying
    };
    // What an empty sheet says of the way to its first cells.
    static QString EmptySheetHint();

    explicit CKqbbCommands(CKqbbDocState& doc) : m_doc(doc) {}
    CKqbbCommands(CKqbbDocState& doc, Place place) : m_doc(doc), m_place(std::move(place)) {}

    // The update rule of a command of the report view.
    State Query(unsigned id) const;
    // The item of the sheet's context menu that carries the command.
    State ContextMenuState(unsigned id) const;
    // Calculation, audit and summarising need an open sub-table that is
    // named in full when the report lives in the year data file.
    bool CanFill() const;
    // Why calculation, audit or summarising (the command id) cannot run
    // now; empty when it can.
    QString FillRefusal(unsigned id) const;

    // ---- font attributes (bold, italic, underline) ----
    // Sets or clears the attribute in the selection as the command's rule
    // says and keeps the new state as the tool bar's; true when ranges
    // were changed (every pane wants painting).
    bool ToggleFontAttribute(unsigned id);

    // ---- lines ----
    // The values a table-line preset applies; false for another id.
    static bool PresetLines(unsigned id, CKqbbFormats::Lines& values);
    // Applies line values (flags: apply); true when the sheet changed.
    bool ApplyLines(const CKqbbFormats::Lines& values);

    // ---- alignment ----
    // A tool-bar code (0-7 horizontal, 10 and above vertical + 10); true
    // when the sheet changed.
    bool ApplyAlignmentCode(int code);
    // The command id's code; -1 for an id that is no alignment command.
    static int AlignmentCode(unsigned id);
    bool ApplyAlignment(int horizontal, int vertical, bool applyHorizontal, bool applyVertical);

    // ---- sizes, number formats ----
    bool ApplySizes(CKqbbRect rect, int width, int height, bool applyWidth, bool applyHeight);
    bool ApplyNumberFormat(int least, int most, bool apply);

    // ---- rows and columns ----
    // Keeps a copy of the sheet and the change for undo and for the
    // report's sub-tables, then inserts (or deletes) the columns and rows;
    // false when both counts are 0.
    bool InsertRowsColumns(int startColumn, int startRow, int columns, int rows);
    bool DeleteRowsColumns(int startColumn, int startRow, int columns, int rows);

    // ---- edit states, print switches, help ----
    // The part the cells show and edit; false when it was that already.
    bool SetEditState(int state);
    void TogglePrintByRows();
    void TogglePrintByColumns();
    // The formula word at the caret: "#" next to a "#", else the word the
    // caret stands in or after; empty in range mode or without a word.
    QString GetHelpKeyword() const;

private:
    bool HasCells() const { return m_doc.m_data.nRowNum > 0 && m_doc.m_data.nColNum > 0; }
    bool Editable() const { return HasCells() && !m_doc.m_bReadOnly; }
    bool Structural(int startColumn, int startRow, int columns, int rows, bool insert);

    CKqbbDocState& m_doc;
    Place m_place;
};
