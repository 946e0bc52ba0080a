#pragma once

#include "forms/ui/forthview.h"

class CKqCardDoc;
class CKqCardLayout;

// The view of a card window that only shows and prints the card: the layout
// scaled to fill the screen area, scrolling by pixels, and printed scaled to
// fill the printable part of the paper, onto a pre-printed form with only
// the texts marked for it. It keeps the print and preview commands of the
// document views; the grid's cells, editing and clipboard commands do
// nothing here, and clicking selects no cell. 打印页面设置 runs the card's
// print set-up dialog (970).
class CKqCardView : public CForthView {
    Q_OBJECT

public:
    explicit CKqCardView(QWidget* parent = nullptr);

    // The layout to draw; the document's by default.
    virtual CKqCardLayout* GetCardLayout(CKqCardDoc* document);
    CKqCardDoc* GetCardDoc() const;
    CKqCardLayout* Layout() const { return m_pLayout; }

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, int hint) override;
    void InitLayout() override;
    void RecalcLayout(bool invalidate) override;
    void OnDraw(CKqGridDC& dc) override;
    bool OnPreparePrinting(fw::PrintInfo* info) override;
    void OnPrepareDC(CKqGridDC& dc, fw::PrintInfo* info) override;
    void OnBeginPrinting(const QPaintDevice* device, fw::PrintInfo* info) override;
    void OnEndPrintPreview() override;
    void OnPageSetup() override;
    // 打印页面设置: the print set-up dialog; true when it was confirmed.
    bool RunPrintSetupDialog();

    const fw::CommandTable* commandTable() const override;

    int m_nCardIndex = 0;

protected:
    void OnPaint(QPainter& painter, const QRect& rect) override;
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override {}
    void OnLButtonDown(const QPoint& point) override {}
    void OnLButtonUp(const QPoint& point) override {}
    void OnMouseMove(const QPoint& point) override;
    void OnContextMenu(const QPoint& globalPos) override;
    void OnSetFocus() override {}
    void OnKillFocus() override {}
    void OnSize() override;

private:
    void OnUpdateDisabled(fw::CommandState& state);
    void OnDisabled() {}
    void OnCalculatorCommand();

    CKqCardLayout* m_pLayout = nullptr;
};
