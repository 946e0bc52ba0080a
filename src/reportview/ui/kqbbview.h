#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include "platform/ui/view.h"
#include "reportview/kqbbcommands.h"
#include "reportview/kqbbgeometry.h"
#include "res/commandids.h"

class CKqbbDoc;
class CKqbbSplitter;
struct CKqbbPane;
class CKqbbChildFrm;

// One pane of a report window: the report sheet at the sheet's zoom,
// scrolled by whole cells, with the column-letter and row-number strips of
// the splitter's first row and column, the current cell with its caret and
// the selection. The mouse selects cells, whole rows and columns, the sheet
// and, with Ctrl, extra ranges, and drags header borders to resize; keys
// move and edit; typed text (input methods included) goes into the current
// cell at the caret. Every change goes through the document's editing
// state and its undo lists, and every pane of the splitter follows.
//
// The panes of one splitter row share their first row, those of one
// splitter column their first column.
class CKqbbView : public fw::View {
    Q_OBJECT

public:
    static constexpr fw::CommandId kEditMother = res::ID_BB_EDIT_MOTHER;
    static constexpr fw::CommandId kEditSubTable = res::ID_BB_EDIT_SUBTABLE;
    static constexpr fw::CommandId kEditAudit = res::ID_BB_EDIT_AUDIT;
    static constexpr fw::CommandId kEditFetch = res::ID_BB_EDIT_FETCH;
    static constexpr fw::CommandId kUndo = res::ID_EDIT_UNDO;
    static constexpr fw::CommandId kRedo = res::ID_EDIT_REDO;
    // The drag timer: the selection grows while the pointer rests outside.
    static constexpr unsigned kDragTimer = 1;
    static constexpr int kDragInterval = 100;

    CKqbbView();

    CKqbbDoc* GetDocument() const;
    const fw::CommandTable* commandTable() const override;

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, int hint) override;

    // ---- geometry ----
    CKqbbGeometry Geometry() const;
    int GetPaneIndex() const;
    QSize GetHeaderSize() const { return Geometry().HeaderSize(); }
    // The client rectangle without the header strips, logical unless
    // client coordinates are asked for.
    QRect GetCellArea(bool clientCoordinates = false) const;
    QPoint ScrollPosition() const;
    int FirstColumn() const { return m_firstColumn; }
    int FirstRow() const { return m_firstRow; }
    // The whole image's size and where the scroll bars of the pane stand.
    QSize ScrollSize() const;

    // ---- the current cell and the caret ----
    // Makes a cell current and places the caret in it (mode 1 keeps the
    // current cell, mode 2 only moves it); byPoint takes the cell and the
    // caret from a logical point.
    void SetCurrentCell(int column, int row, int mode);
    void SetCurrentCellAt(QPoint logical, int mode);
    // The caret's rectangle in client coordinates; empty when hidden.
    QRect CaretRect() const { return m_caretShown ? m_caret : QRect(); }

    // ---- panes ----
    void RedrawAllPanes(bool withScrollSizes);
    void EnsureCellVisible(bool redraw);
    void EnsureCellVisible(CKqbbPair cell, bool redraw);
    void ScrollPanesHorizontally(int code, int position = 0);
    void ScrollPanesVertically(int code, int position = 0);
    void OnHScroll(int code, int position = 0);
    void OnVScroll(int code, int position = 0);
    // Puts the first visible cell, as a new or joined pane takes it.
    void SetFirstCell(int column, int row);

    // ---- the format tool bar and the status bar ----
    void UpdateFormatBar();
    void ShowCellPosition();
    void SetStatusText(int pane, const QString& text);

    // ---- editing ----
    // The sheet's context menu at a point of the screen (a sheet with
    // cells only).
    void OnContextMenu(const QPoint& globalPos);
    // Typed characters into the current cell.
    void OnChar(const QString& text);
    // The clipboard (kqbbviewclipboard.cpp): plain text of the selection;
    // true when Copy put text on the clipboard.
    bool OnCopy();
    void OnCut();
    void OnPaste();
    void UndoRedo(bool undo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;
    void OnTimer(unsigned id) override;

private:
    bool HasCells() const;
    // Where this pane stands, for the painter.
    CKqbbPane Pane(const CKqbbGeometry& geometry) const;
    // Scrolls this pane (rows when vertical) by a scroll request; with the
    // panes of its splitter row (column) following.
    void Scroll(bool vertical, int code, int position);
    void ScrollPanes(bool vertical, int code, int position);
    CKqbbSplitter* Splitter() const;
    CKqbbChildFrm* Frame() const;
    QList<CKqbbView*> Panes() const;

    // Keys and the mouse (kqbbviewkeys.cpp, kqbbviewmouse.cpp).
    static bool ShiftHeld(Qt::KeyboardModifiers m) { return m.testFlag(Qt::ShiftModifier); }
    static bool CtrlHeld(Qt::KeyboardModifiers m) { return m.testFlag(Qt::ControlModifier); }
    void PrepareKey(int key, Qt::KeyboardModifiers modifiers);
    void MoveVertical(int key, Qt::KeyboardModifiers modifiers);
    void MoveHorizontal(int key, Qt::KeyboardModifiers modifiers);
    // One cell on (forward) or back in a direction, or to the last or first
    // one with Ctrl; the range's corner with Shift or while dragging.
    // Enter puts the caret at the start of the cell it goes to.
    void MoveCell(bool vertical, bool forward, Qt::KeyboardModifiers modifiers, bool caretToStart);
    void MovePage(int key, Qt::KeyboardModifiers modifiers);
    void MoveHomeEnd(int key, Qt::KeyboardModifiers modifiers);
    void DeleteAtCaret(bool forward);
    void BeginSelection(const CKqbbGeometry::HitResult& hit, Qt::KeyboardModifiers modifiers,
                        QPoint logical);
    void ExtendSelectionTo(QPoint logical);
    void TrackResize(QPoint logical, int phase);
    void ShowResizeSize(int phase);
    void UpdateCursor(QPoint logical);
    // Whether a cell lies wholly inside the cell area on the side a move
    // goes to.
    bool CellInView(CKqbbPair cell, int dx, int dy) const;

    // The caret.
    void PlaceCaret(bool byPoint, QPoint logical);
    void ShowCaret(bool show);
    void BlinkCaret();

    void OnCopyCommand() { OnCopy(); }

    // Edit states and undo.
    void OnEditMode(fw::CommandId id);
    void OnUndo();
    void OnRedo();
    void OnUpdateUndo(fw::CommandState& state);
    void OnUpdateRedo(fw::CommandState& state);

    // The command layer (kqbbviewcommands.cpp): every command's update
    // rule comes from CKqbbCommands.
    CKqbbCommands Commands() const;
    void OnUpdateCommand(fw::CommandState& state);
    // After a change of the sheet's formats: the panes repainted and the
    // current cell set again (which refreshes the tool bars).
    void AfterFormatChange(bool redraw, bool scrollSizes = false);
    void OnFontAttribute(fw::CommandId id);
    void OnFontDialog();
    void OnLinePreset(fw::CommandId id);
    void OnLinesDialog();
    void OnAlignmentCode(fw::CommandId id);
    void OnLayoutDialog();
    void OnNumberFormatDialog();
    void OnInsertRowsColumns();
    void OnDeleteRowsColumns();
    void RowsColumnsDialog(bool insert);
    void OnSizesDialog();
    // Page set-up and printing (kqbbviewprint.cpp): the print dialog and
    // the print preview.
    void OnPageSetup();
    void OnFilePrint();
    void OnFilePrintPreview();
    // The report's passwords (dialogs 836 and 837).
    void OnSetPassword();
    void OnPrintByRows();
    void OnPrintByColumns();
    void OnHelp();
    void OnCalculate();
    void OnAudit();
    void OnSummarise();
    void OnVariables();
    void OnCalculator();
    // The results of a calculation, an audit or a summary: the sub-table
    // texts (the mother texts without a sub-table) and the formulas of one
    // layer, either when given, as one undo step of the kind given.
    void ApplyFilling(const QStringList* values, const QStringList* formulas, int formulaPart,
                      int kind);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_firstColumn = 0;
    int m_firstRow = 0;
    QPoint m_parkedCaret{-100, -100};
    // The drag: the cell of the last button press (-1 for a whole row or
    // column), the drag mode (a CKqbbGeometry::Hit), the border being moved
    // and the grab offset, the last pointer position.
    CKqbbPair m_hit;
    int m_dragMode = 0;
    bool m_captured = false;
    bool m_resizeColumn = false;
    int m_border = 0;
    int m_grab = 0;
    QPoint m_lastPoint;
    int m_resizeLine = -1;  // where this pane shows a tracking line (-1 none)

    QRect m_caret;  // client coordinates
    bool m_caretShown = false;
    bool m_caretOn = true;
    QTimer m_blink;
    QString m_preedit;

    friend class CKqbbSplitter;
};
