#pragma once

#include <QWidget>
#include <functional>

class QScrollBar;
class CKqbbView;

// The panes of a report window: up to two rows and two columns of sheet
// views of one document. Every pane column has its horizontal scroll bar
// below it and every pane row its vertical scroll bar beside it; the panes
// of one row scroll together vertically, those of one column horizontally.
// A split box at the head of each scroll bar (or a double click on it)
// splits the window; dragging a split bar to the window's edge joins the
// panes again.
class CKqbbSplitter : public QWidget {
    Q_OBJECT

public:
    using ViewMaker = std::function<CKqbbView*()>;
    static constexpr int kBar = 4;  // width of a split bar
    static constexpr int kBox = 7;  // length of a split box
    static constexpr int kMinPane = 1;

    // The first pane; makeView makes the views of new panes (already
    // attached to the document).
    CKqbbSplitter(CKqbbView* first, ViewMaker makeView, QWidget* parent = nullptr);

    int RowCount() const { return m_rows; }
    int ColumnCount() const { return m_columns; }
    CKqbbView* Pane(int row, int column) const;
    // Every pane, row by row.
    QList<CKqbbView*> Panes() const;
    int PaneRow(const CKqbbView* view) const;
    int PaneColumn(const CKqbbView* view) const;
    // row x number of columns + column; 0 for a view that is no pane.
    int PaneIndex(const CKqbbView* view) const;
    QScrollBar* HorizontalBar(int column) const { return m_hbars[column]; }
    QScrollBar* VerticalBar(int row) const { return m_vbars[row]; }

    // Splits at a position (pixels from the top or the left); nothing when
    // already split that way or the position leaves no room.
    void SplitRows(int y);
    void SplitColumns(int x);
    // Removes the second row (column) of panes.
    void JoinRows();
    void JoinColumns();

    // Puts a pane's scroll bars where its first visible cell stands.
    void SyncScrollBars(CKqbbView* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Drag { NoDrag, RowBox, ColumnBox, RowBar, ColumnBar };
    Drag DragAt(QPoint point) const;
    void Arrange();
    QRect PaneArea() const;
    void OnScrollAction(QScrollBar* bar, bool horizontal, int index, int action);

    ViewMaker m_makeView;
    CKqbbView* m_panes[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    QScrollBar* m_hbars[2] = {nullptr, nullptr};
    QScrollBar* m_vbars[2] = {nullptr, nullptr};
    int m_rows = 1;
    int m_columns = 1;
    int m_splitY = 0;  // height of the first pane row
    int m_splitX = 0;  // width of the first pane column
    Drag m_drag = NoDrag;
    QPoint m_dragPoint;
    QPoint m_pressPoint;
};
