#pragma once

#include "platform/ui/view.h"

class CKqCardDoc;
class CKqCardLayout;
class QScrollArea;

// The view of a card window on whose surface the deriving view places its
// own edit controls over the cells (PlaceEditor, after the base OnUpdate, so
// that the controls follow the card's scale). The card is drawn on the
// surface in the system's active-border colour so that the texts stand on
// it; the view prints and previews the card as the card view does, onto a
// pre-printed form with only the marked texts, and runs the card's print
// set-up dialog (970).
class CKqCardFrmView : public fw::View {
    Q_OBJECT

public:
    explicit CKqCardFrmView(QWidget* parent = nullptr);

    // The layout to draw; the document's by default.
    virtual CKqCardLayout* GetCardLayout(CKqCardDoc* document);
    CKqCardDoc* GetCardDoc() const;
    CKqCardLayout* Layout() const { return m_pLayout; }
    // The surface the card is drawn on: the parent of the deriving view's controls.
    QWidget* Canvas() const { return m_canvas; }

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, int hint) override;

    // Places a control over a cell: it keeps its height and, unless
    // stretched to the cell's width less twice the inset, its width; it
    // starts inset right of the cell's left (left of it for a negative
    // inset), centred vertically.
    void PlaceEditor(QWidget* control, int cellIndex, int inset, bool stretch);

    // The print commands.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    void OnFormPrint();
    void OnFormPrintPreview();
    void OnPageSetup();
    bool RunPrintSetupDialog();
    void OnCalculator();
    void OnEndPrintPreview() { m_bFormPrint = false; }

    // Draws the card (on the canvas or a page); a derived view may give the
    // cells other texts on paper around the base's drawing.
    virtual void DrawCard(QPainter& painter, bool printing);
    bool IsFormPrint() const { return m_bFormPrint; }
    void SetFormPrint(bool on) { m_bFormPrint = on; }

    const fw::CommandTable* commandTable() const override;

    int m_nCardIndex = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class Job { Dialog, Direct, Preview };
    void RunJob(Job kind);

    CKqCardLayout* m_pLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_canvas = nullptr;
    bool m_bFormPrint = false;
};
