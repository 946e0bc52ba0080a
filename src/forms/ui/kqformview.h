#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <memory>

#include "forms/kqformundo.h"
#include "forms/ui/kqgridgeometry.h"
#include "platform/ui/view.h"

class CKqEnvironment;
class CKqGridArea;
class QInputMethodEvent;
class QMenu;
class QPainter;
namespace fw {
class Database;
class PrintJob;
struct PrintInfo;
}  // namespace fw

// A cell of the grid: row (or head and foot line), column (or note field)
// and region.
struct CKqCellRef {
    int row = 0;
    int column = 0;
    QString region;
    bool operator==(const CKqCellRef&) const = default;
};

// What lies under a point: the cell and the zone, "OUTCLIENT", "HEAD",
// "FOOT", "FORMHEAD", "TEXT", "FORMFOOT", or one of the last three with "L"
// (left of the first column), "H" (on a column boundary, column = the column
// right of it) or "V" (on a row boundary, row = the row below it).
struct CKqGridHit {
    int row = 0;
    int column = 0;
    QString zone = QStringLiteral("OUTCLIENT");
};

// The grid view under every document window: a printed-form-like page of
// regions (title, head note lines, column headers, body rows, foot rows and
// foot note lines) painted by the view itself in one scrolling widget. The
// view holds no cell data: every text comes from GetCellValue and goes to
// SetCellValue, which the layers above bind to their document.
//
// The current cell is the editor: its text is drawn in place, scrolled so
// that the two-pixel caret stays in view, and typing, Backspace and Delete
// change it through SetCellValue; caret positions are GBK byte indexes.
// When the current cell moves away from a cell whose text changed since it
// became current, OnCellCommitted receives the new text. The selection is
// the rectangle of body cells between the anchor and the current cell, or
// the characters between the anchor's and the caret's index inside one
// cell.
//
// The vertical scroll position counts body rows; the horizontal one pixels.
// The first OnInitialUpdate resets the view (PreCreateWindow) and sizes the
// scroll ranges; a view used alone calls OnInitialUpdate once after
// construction.
//
// Commands: copy, cut, paste and delete of text ranges and blocks as
// tab-and-line-feed text, undo and redo of cell edits (bounded, a paste of
// many cells is one step), and the calculator over the selection. A typed
// character that a cell's value type or CellTakesText refuses is dropped
// silently, the text typed so far staying; a paste that a cell refuses is
// refused whole with a message, and a paste cut at the table's edge or at a
// cell's width says so. Several characters that arrive together (an input
// method's commit, a key that brings more than one) go into a number cell
// as a paste does, whole or refused whole with its message, so that the
// characters it refuses do not leave another number behind ("5OO" 5); a
// number written with thousands separators ("1,234.56"), typed together or
// pasted, goes in without them. A pasted text of several lines without tabs
// that does not end with a line feed is text for the current cell, not a
// block: its lines are joined by blanks. Nothing here throws.
class CKqFormView : public fw::View, public CKqGridGeometry {
    Q_OBJECT

public:
    explicit CKqFormView(QWidget* parent = nullptr);
    ~CKqFormView() override;

    // --- view operations, overridden by the layers above
    // The default layout: five columns, ten body rows, one line of each
    // other region and note fields on the head and foot lines.
    virtual void InitLayout();
    // n > 0 appends n empty body rows, n < 0 removes -n from the end.
    virtual void AppendRows(int n) {}
    virtual void DrawExtras(CKqGridDC& dc) {}
    virtual void DrawCell(CKqGridDC& dc, int row, int column, const QString& region) {}
    // The cell's text, its value type ("NUMBER", "STRING", ...), width and
    // decimals; true when the cell exists.
    virtual bool GetCellValue(int row, int column, const QString& region, QString& text,
                              QString& type, int& width, int& decimals);
    virtual void SetCellValue(int row, int column, const QString& region, const QString& text) {}
    virtual bool IsCellEditable(int row, int column, const QString& region) { return true; }
    // Whether a cell takes the text that typing or a paste would leave in
    // it, beyond what its value type lets in; a derived view narrows a cell
    // whose rule the type cannot say.
    virtual bool CellTakesText(int row, int column, const QString& region, const QString& text) {
        return true;
    }
    // The new text of a cell that was changed.
    virtual void OnCellCommitted(const QString& text, int row, int column, const QString& region) {}
    // A character, Backspace or Delete typed while the whole view is only
    // read; a derived view may say why.
    virtual void OnReadOnlyEdit() {}
    // Moves the `count` rows just appended after `lastOldRow` to `row`.
    virtual void InsertRows(int row, int lastOldRow, int count) {}
    virtual void OnCellEntered(int row, int column, const QString& region) {}
    virtual void OnCellLeaving(int row, int column, const QString& region) {}
    virtual void DrawBody(CKqGridDC& dc);
    virtual void DrawGridLines(CKqGridDC& dc);
    // A text on a line of a region: "MID" centred over the table, "LEFT" at
    // its left, anything else at its right.
    virtual void DrawNoteText(int line, CKqGridDC& dc, const QString& text, const QString& align,
                              const QString& region);
    virtual void DrawCellText(int row, int column, CKqGridDC& dc, const QString& text,
                              const QString& align, const QString& region, int yOffset) {}
    virtual void ResetView();
    virtual void OnViewDestroy();
    // Appends a body row when the current (last) row holds a value.
    virtual void AppendRowIfFilled();
    virtual bool CanAppendRows() { return true; }
    virtual void PreparePrintRows() {}
    // Paints a page: grid lines and page decorations, extras, head fields,
    // body, foot fields.
    virtual void OnDraw(CKqGridDC& dc);
    // What every page shows around the body (title, notes, column headers);
    // nothing here.
    virtual void DrawPageDecorations(CKqGridDC& dc) {}
    // Whether the page gets its grid lines and decorations; a pre-printed
    // form takes its texts only.
    virtual bool DrawsFormLines(const CKqGridDC& dc) const { return true; }
    // Resets the view; the first OnInitialUpdate calls it.
    virtual void PreCreateWindow();

    void OnInitialUpdate() override;

    // --- printing: one print job through the steps below, each page drawn
    // by OnDraw on paper
    // Prepares a job: printer and margin checks, the scales, the page count
    // and the orientation, then the print dialog unless printing directly;
    // false (after the message) ends the job.
    virtual bool OnPreparePrinting(fw::PrintInfo* info);
    // The page of the job's current page: its first body row.
    virtual void OnPrepareDC(CKqGridDC& dc, fw::PrintInfo* info);
    // The device the pages are drawn on is known: the scales follow its
    // resolution.
    virtual void OnBeginPrinting(const QPaintDevice* device, fw::PrintInfo* info);
    virtual void OnEndPrinting(fw::PrintInfo* info) {}
    // 57607: the print dialog, then the pages.
    virtual void OnFilePrint();
    // 57608: the pages on the application's printer, without the dialog.
    void OnFilePrintDirect();
    // 57609: the print preview.
    virtual void OnFilePrintPreview();
    // After the preview closed.
    virtual void OnEndPrintPreview() {}
    // The preview's 打印 button.
    virtual void OnPrintFromPreview() { OnFilePrint(); }
    // 57605: the page set-up dialog; the format changed there is stored when
    // the operator may change the shared formats.
    virtual void OnPageSetup();
    // The title of the document the view shows (the job's name); empty here.
    virtual QString PrintTitle() const { return QString(); }
    // The job being prepared or printed; null outside one.
    fw::PrintJob* RunningJob() const { return m_pJob; }

    // Scroll ranges from the layout; with invalidate the whole window is
    // repainted.
    virtual void RecalcLayout(bool invalidate);

    // --- current cell and editing
    // Makes a cell current ("TEXT", "HEAD" or "FOOT"; other regions are
    // refused). Commits the previous cell when its text changed; a click
    // position (document coordinates) puts the caret at the clicked
    // character. With redraw the selection follows: it collapses to the
    // cell unless it is being extended (whole lines, the mouse button held
    // over cells, or Shift).
    void SetCurrentCell(int row, int column, int caretIndex, const QString& region, int clickX = 0,
                        int clickY = 0, bool redraw = true);
    // Takes the current cell's text as the base of change detection and
    // collapses the selection to the caret; after data was loaded or rebuilt.
    void RefreshCurrentCell();
    // Commits the current cell now when its text changed since it became
    // current, as leaving it would; before its document is saved.
    void CommitCurrentCell();
    // Types the characters of a key or of an input method's commit: one by
    // one (OnChar), but in a number cell several at once as one text.
    void OnTyped(const QString& text);
    // Types a text at the caret (after deleting a selected range): one
    // character, or the characters that arrive together in a number cell.
    void OnChar(const QString& character);
    // Backspace (Qt::Key_Backspace) or Delete (Qt::Key_Delete) at the caret.
    void DeleteChar(int key);
    // Brings the current cell into view.
    void EnsureCurrentCellVisible();
    // Selects a whole row ("TEXTL"), column ("FORMHEAD") or the table
    // ("FORMHEADL"); false for other zones.
    bool SelectWholeRowOrColumn(int row, int column, const QString& zone);
    CKqGridHit HitTest(int x, int y) const;
    // The column of a point on the empty body lines below the last row, -1
    // elsewhere.
    int ColumnBelowLastRow(int x, int y) const;

    // --- commands
    // Copies the selection, or the whole current cell when nothing is
    // selected; true when the clipboard was written.
    bool OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditClear();
    void OnEditUndo() { ApplyUndoStep(true); }
    void OnEditRedo() { ApplyUndoStep(false); }
    void OnCalculator();
    const fw::CommandTable* commandTable() const override;

    // --- scrolling
    // Vertical scroll codes of OnVScroll.
    enum ScrollCode {
        SB_LINEUP,
        SB_LINEDOWN,
        SB_PAGEUP,
        SB_PAGEDOWN,
        SB_THUMBPOSITION,
        SB_THUMBTRACK,
        SB_TOP,
        SB_BOTTOM
    };
    void OnVScroll(int code, int thumb = 0);
    // A wheel turn: zero or below scrolls one row down, above one row up.
    void OnMouseWheel(int delta);
    int ScrollRow() const override;
    int ScrollX() const override;
    void ScrollToRow(int first);
    void ScrollToX(int x);

    // --- state
    bool IsEditable() const { return m_bEditable; }
    void SetEditable(bool on) { m_bEditable = on; }
    bool IsChanged() const { return m_bChanged; }
    void SetChanged(bool on) { m_bChanged = on; }
    CKqCellRef CurrentCell() const { return m_cur; }
    int CaretIndex() const { return m_nCaretIndex; }
    CKqCellRef AnchorCell() const { return m_anchor; }
    int AnchorIndex() const { return m_nAnchorIndex; }
    // Anchor and current cell differ, or the anchor's and caret's index.
    bool HasSelection() const;
    // Whether 复制 has something to copy: the selection, or the current cell
    // alone, within one region.
    bool CanCopy() const;
    const CKqFormUndoArray& UndoStack() const { return m_aUndo; }
    const CKqFormUndoArray& RedoStack() const { return m_aRedo; }
    int FormNo() const { return m_nFormNo; }
    // The year database the view reads and stores its settings in.
    fw::Database* Database() const { return m_pDB; }
    void SetFormNo(int form) { m_nFormNo = form; }
    QMenu* ContextMenu() const { return m_pContextMenu.get(); }
    // The caret: shown (editable, focused, in view), its point in window
    // pixels and its height.
    bool IsCaretShown() const { return m_bCaretShown; }
    QPoint CaretPoint() const { return m_caretPoint; }
    int CaretHeight() const;
    // The scrolling widget that paints the grid and takes its input.
    CKqGridArea* area() const { return m_area; }

protected:
    friend class CKqGridArea;

    // --- what the scrolling widget hands on
    // Paints the part of the window within the rectangle (window pixels).
    virtual void OnPaint(QPainter& painter, const QRect& rect);
    // A key: the grid's key map; returns after the key's move.
    virtual void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void OnLButtonDown(const QPoint& point);
    virtual void OnMouseMove(const QPoint& point);
    virtual void OnLButtonUp(const QPoint& point);
    // Sets the context menu's entries by their commands; the base does not
    // show it.
    virtual void OnContextMenu(const QPoint& globalPos);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    virtual void OnSize();
    void OnScrolled();
    void OnInputMethod(QInputMethodEvent* event);
    QVariant InputMethodQuery(Qt::InputMethodQuery query) const;
    // The keyboard modifiers of the event being handled.
    bool IsShiftDown() const { return m_modifiers.testFlag(Qt::ShiftModifier); }

    // --- current cell and selection
    // The current cell drawn as the editor, with its frame (screen only).
    void DrawCurrentCell(CKqGridDC& dc);
    // The frame of the current cell.
    void FrameCell(int row, int column, const QString& region, CKqGridDC& dc);
    // What the editor shows of a cell: the text cut to the cell's width
    // around the caret.
    struct EditorText {
        QString shown;  // the part of the text shown
        int cut = 0;    // bytes cut at the front
        int caret = 0;  // caret index in the whole text
        int textX = 0;  // document x of the shown text
        int textY = 0;  // window y of its top
        int width = 0;  // the cell's width for text
    };
    EditorText LayoutEditor(int row, int column, int caretIndex, const QString& region, int clickX,
                            int clickY, bool onCurrentCell);
    // Byte length of the longest head of whole characters not wider than
    // the width.
    int CharIndexAtX(const fw::LogFont& font, int width, const QString& text) const;
    // Cuts the text to what fits the width around the caret; gives the bytes
    // cut at the front.
    int ClipTextToWidth(const fw::LogFont& font, int width, QString& text, int& caretIndex) const;
    // Window area to repaint for a cell (its rectangle and frame).
    QRect CellPaintRect(const CKqCellRef& cell) const;
    void UpdateCell(const CKqCellRef& cell);
    // Repaints what the selection change from the old corners to the new
    // ones touches, and collapses the anchor when the selection is not being
    // extended.
    void UpdateSelection(int row, int column, int caretIndex, const QString& region);
    bool IsExtendingSelection() const;
    QRect SelectionRect(const CKqGridDC& dc) const;
    void ShowEditCaret(bool show);
    // The current cell's text, with its type, width and decimals stored.
    QString ReadCurrentText();
    QString ReadCell(int row, int column, const QString& region);

    // --- moves
    bool MoveCaretInText(int key, int& caretIndex);
    void MoveRight(int key);
    void MoveLeft(int key);
    void MoveBackByTab();
    void MoveUp();
    void MoveDown();
    void MoveHomeEnd(int key, Qt::KeyboardModifiers modifiers);
    void SetHoverCursor(const CKqGridHit& hit);
    bool IsInSelection(const CKqGridHit& hit) const;
    void TrackBoundaryDrag(const QPoint& point, const QString& phase, const CKqGridHit& hit);

    // --- edits
    void DeleteInCell();
    // Removes `count` body rows from `first` on, moving the rows below up
    // (cells reported as committed) and dropping rows off the end; rows with
    // a cell that may not be edited stay when keepLocked. Keeps at least one
    // row; gives the row where the first row after the block landed.
    int RemoveBodyRows(int first, int count, bool keepLocked);
    // After rows were removed or inserted: the first cell of the row (within
    // the rows) becomes current and is brought into view; the view changed.
    void AfterRowsChanged(int row);
    void PushUndoStep(const CKqFormUndoRecord& step);
    void ApplyUndoStep(bool isUndo);
    bool UndoCellExists(const CKqFormUndoRecord& step) const;
    // Whether the current cell takes a text inserted at a character position
    // of its text: its value type and CellTakesText.
    bool TakesInserted(const QString& inserted, const QString& text, qsizetype at);
    // The words of a pasted text that a cell refuses whole.
    static QString PasteRefusal(const QString& text);
    // What a cell of the value type read last takes of a text that arrives
    // whole, typed together or pasted: a number cell takes 。 as the decimal
    // point and a number written with thousands separators ("1,234.56")
    // without them; any other text as it is.
    QString TakenWhole(const QString& text) const;
    // Inserts a pasted text at the caret of the current cell when the cell
    // takes it (else a message says it was not pasted), as one undo step;
    // with cutToWidth a text wider than the cell is cut to it and told.
    void PasteIntoCell(const QString& pasted, bool cutToWidth);
    // Pastes lines of fields as a block over the body from the current cell,
    // or as new rows at it; refuses the whole paste when a cell refuses its
    // field.
    void PasteBlock(const QVector<QStringList>& lines, int lineCount, int fieldCount);
    // Whether a cell takes a pasted text as its whole text, which then
    // becomes what the cell takes of it (TakenWhole); the message that says
    // why not otherwise.
    bool AcceptsPasted(int row, int column, const QString& region, QString& text, QString& refusal);
    // The calculator's start expression for the selection.
    QString CalculatorExpression();

    // --- update handlers of the commands
    void OnUpdateEditCopy(fw::CommandState& state);
    void OnUpdateEditCut(fw::CommandState& state);
    void OnUpdateEditPaste(fw::CommandState& state);
    void OnUpdateEditClear(fw::CommandState& state);
    void OnUpdateEditUndo(fw::CommandState& state);
    void OnUpdateEditRedo(fw::CommandState& state);
    void OnUpdateFileNew(fw::CommandState& state);

    // Runs a job of the view: the print dialog, direct printing or the preview.
    enum class JobKind { Dialog, Direct, Preview };
    void RunPrintJob(JobKind kind);
    // The print dialog of the running job (its framework step).
    bool DoPreparePrinting(fw::PrintInfo* info);
    void OnUpdatePrint(fw::CommandState& state);

    fw::PrintJob* m_pJob = nullptr;
    CKqFormUndoArray m_aUndo;
    CKqFormUndoArray m_aRedo;
    fw::Database* m_pDB = nullptr;
    CKqEnvironment* m_pEnv = nullptr;
    bool m_bEditable = false;
    bool m_bChanged = false;
    bool m_bWholeLine = false;
    QString m_strValueType;  // of the last cell read
    int m_nValueWidth = 0;
    int m_nValueDecimals = 0;
    int m_nMouseMode = 0;  // 0 none, 1 selecting with the button held, 2 dragging a boundary
    int m_nCaretIndex = 0;
    CKqCellRef m_cur{0, 0, kqgrid::kText};
    int m_nAnchorIndex = 0;
    CKqCellRef m_anchor{0, 0, kqgrid::kText};
    CKqCellRef m_prev{0, 0, kqgrid::kText};
    QString m_strPrevText;  // the previous cell's text when it became current
    std::unique_ptr<QMenu> m_pContextMenu;
    int m_nFormNo = 0;
    bool m_bCaretShown = false;
    bool m_bFocus = false;
    // Boundary drag.
    CKqGridHit m_drag;
    QPoint m_dragStart;
    QPoint m_guide;  // the guide line shown, window pixels; (-1, -1) none

private:
    void DrawGuideLine(QPainter& painter);
    void BlinkCaret();

    CKqGridArea* m_area = nullptr;
    bool m_bCreated = false;
    Qt::KeyboardModifiers m_modifiers;
    QPoint m_caretPoint;
    bool m_bCaretOn = true;  // the blink phase
    QTimer m_blink;
    QString m_strPreedit;  // input-method text being composed
};
