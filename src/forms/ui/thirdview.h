#pragma once

#include "forms/ui/secondview.h"

class CKqFormNote;
class QMenu;

// The grid of a form window made printable and driven from the mouse and the
// keyboard: the full context menu with each entry enabled by its command's
// rule, printing of odd or even pages only, the head and foot lines laid out
// from the definition's note fields, the macros of the page note fields
// (页码, 套打页码, 主体名, 主管名, 操作员, 当前时间) and the standard editing
// keys. It takes its form definition from GetFormDefinition, which the
// document-bound layer answers. Nothing here throws or shows a message.
class CThirdView : public CSecondView {
    Q_OBJECT

public:
    explicit CThirdView(QWidget* parent = nullptr);

    // --- hooks of the document views
    // Draws a text on a line of a region ("MID", "LEFT", else right).
    virtual void DrawRegionText(int line, CKqGridDC& dc, const QString& text, const QString& align,
                                const QString& region);
    // Draws a text into a cell or field ("LEFT", "MID" or "RIGHT"; "PERCENT"
    // at a head or foot field's place), in the cell's text colour.
    virtual void DrawFieldText(CKqGridDC& dc, int row, int column, const QString& region,
                               const QString& text, const QString& align);
    // Adds a document view's own commands to the context menu.
    virtual void AddContextMenuItems(QMenu* menu) {}
    // The last gate of every context-menu entry; true here.
    virtual int IsCommandEnabled(unsigned id) { return 1; }
    // The definition to lay out; none here.
    virtual const CKqFormDef* GetFormDefinition() const { return nullptr; }
    // Enter on an editable view; true when it was handled.
    virtual bool OnEnterKey() { return false; }
    // Fills a note's words from the macro its name begins with.
    virtual void ExpandPageMacro(const CKqGridDC& dc, CKqFormNote& note);
    // A page-number note: blank on the screen; on paper its words (or
    // "第 #pp 页", on a pre-printed form "#pp") with #pp the page and #pt the
    // pages; 页码 fields print normally, 套打页码 fields on pre-printed forms.
    virtual void FormatPageNumber(const CKqGridDC& dc, CKqFormNote& note);
    // Draws every note field that is not a cell, its macro expanded first.
    virtual void DrawNoteFields(CKqGridDC& dc);
    // The words of a note field as they are drawn, after FillNoteFieldValues;
    // false leaves the note undrawn.
    virtual bool PrepareNoteText(const CKqGridDC& dc, const CKqFormNote& note, QString& text);

    void InitLayout() override;
    void ResetView() override;
    void OnInitialUpdate() override;
    void DrawExtras(CKqGridDC& dc) override;
    void DrawPageDecorations(CKqGridDC& dc) override;
    void OnPrepareDC(CKqGridDC& dc, fw::PrintInfo* info) override;

    // 57607: the print command, then the window is repainted at once.
    void OnFilePrint() override;
    void OnPrintOddPages();
    void OnPrintEvenPages();
    // 0 every page, 1 odd pages only, 2 even pages only.
    int PageParity() const { return m_nParity; }
    // The grid's context menu with this layer's entries, each enabled by its
    // command's rule, shown at the point.
    void OnContextMenu(const QPoint& globalPos) override;

    const fw::CommandTable* commandTable() const override;

protected:
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnSize() override;
    // Whether a context-menu entry's own rule enables it.
    bool ContextEntryRule(unsigned id);

    int m_nParity = 0;
    bool m_bInitialized = false;
    bool m_bMenuBuilt = false;
};
