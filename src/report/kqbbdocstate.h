#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "report/kqbbdata.h"

// One insertion or deletion of rows or columns made by the view since the
// last save: the first column and row (from 0) and the change of the column
// and row counts (negative: deleted). Both changes of one entry have the
// same sign.
struct CKqbbStructChange {
    int nCol = 0;
    int nRow = 0;
    int nColChange = 0;
    int nRowChange = 0;
    bool operator==(const CKqbbStructChange&) const = default;
};

// One step of the sheet's undo or redo: what to put back and where. The
// text's form depends on the kind (the sheet view's undo code reads and
// writes it): a cell's whole stored text, a block of cell texts, or lines
// of old sizes, alignments, lines or number formats; for a structural
// change the four numbers of the change, the old sheet being kept apart.
struct CKqbbUndoRecord {
    int nCaret = 0;  // the caret in the cell's text when the record was made
    int nCol = 0;    // the cell (for blocks the top-left cell)
    int nRow = 0;
    int nEditState = 0;  // the document's editing mode when the record was pushed
    int nKind = 0;
    QString sText;
    bool operator==(const CKqbbUndoRecord&) const = default;
};

// What the view draws of one cell: border styles and colours (left, top,
// right, bottom), background, alignment and the spanned range.
struct CKqbbCellFormat {
    int style[4] = {0, 0, 0, 0};
    int colour[4] = {0, 0, 0, 0};
    int back = 0xFFFFFF;
    CKqbbPair align;
    CKqbbPair spanFrom;
    CKqbbPair spanTo;
};

// The part of a report document that works without a window: the sheet
// being edited, the editing mode, the read-only and sub-table flags, the
// undo and redo lists with their sheet copies, the structural changes since
// the last save and the ten change counters; and the reading and writing of
// cell texts by part.
//
// A cell text holds four parts joined by the character 1: the mother-table
// text (fixed text, may begin with in-text format codes), the data-fetch
// formula, the audit formula and the sub-table value. The editing mode names
// the part the user edits.
//
// Nothing here throws or shows a message; a cell outside the sheet reads as
// an empty text and is not written.
class CKqbbDocState {
public:
    enum Part { MotherText = 0, FetchFormula = 1, AuditFormula = 2, SubTableValue = 3 };
    static constexpr int kChangeKinds = 10;
    // The counter of changes to the report's settings (zoom, page set-up,
    // variables, passwords).
    static constexpr int kSettingsCounter = 8;

    CKqbbDocState() = default;
    virtual ~CKqbbDocState() = default;

    // ---- cell texts (column and row from 0) ----
    QString GetCellText(int column, int row, int part) const;
    QString GetCellEditText(int column, int row, bool keepCodes, bool applyNumberFormat) const;
    static QString GetCellPartForEdit(const QString& cellText, int part, bool keepCodes);
    // The text the current cell shows while it is edited: the layer of the
    // edit state, except that in the sub-table state a caption (a cell whose
    // mother-table text keeps it from holding a value) shows its caption.
    QString GetCurrentCellText(int column, int row) const;
    // True when the cell's mother-table text holds more than commas: such a
    // cell keeps no sub-table value.
    static bool IsCaption(const QString& cellText);
    void SetCellText(int column, int row, const QString& text);
    static QString SetCellPart(const QString& cellText, const QString& newText, int part);
    static QString StripValue(const QString& text);
    static QString GetCellPartPlain(const QString& cellText, int part);
    void GetAllText(QStringList& texts, int part) const;
    void SetAllText(const QStringList& texts, int part);
    static QString PrefixFormatCodes(const QString& withCodes, const QString& text);
    // The leading in-text format codes of a text.
    static QString LeadingFormatCodes(const QString& text);
    CKqbbCellFormat GetCellFormat(int column, int row) const;
    bool IsInSheet(int column, int row) const;

    // True while any change counter is not 0 or the structural-change list
    // holds an entry: the sheet differs from its last saved state.
    bool HasUnsavedChanges() const;

    // ---- members ----
    CKqbbData m_data;  // the edited sheet
    int m_nEditMode = MotherText;
    bool m_bReadOnly = false;
    bool m_bSubTable = false;
    int m_aChanged[kChangeKinds] = {};
    QList<CKqbbUndoRecord> m_undo;
    QList<CKqbbUndoRecord> m_redo;
    QList<CKqbbData> m_undoSheets;  // one per structural record of m_undo, in order
    QList<CKqbbData> m_redoSheets;  // one per structural record of m_redo
    QVector<CKqbbStructChange> m_structLog;
    // What the format tool bar marks, as the view last found it in the
    // selection: bold, italic and underline 0 or 1, alignments -1 when mixed.
    int m_nBold = 0;
    int m_nItalic = 0;
    int m_nUnderline = 0;
    int m_nHAlign = -1;
    int m_nVAlign = -1;
    // Printing goes row by row, or column by column, through the pages;
    // at most one of them is set.
    bool m_bPrintByRows = false;
    bool m_bPrintByColumns = false;
};
