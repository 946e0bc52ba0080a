#pragma once

#include <QAbstractScrollArea>

class CKqFormView;

// The scrolling widget of a grid view: one viewport that the view paints
// itself, a vertical scroll bar that counts body rows and a horizontal one
// that counts pixels. It hands painting, keys, typed and composed text, the
// mouse, the wheel, focus and resizing on to its view.
class CKqGridArea : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CKqGridArea(CKqFormView* view);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Tab and Shift+Tab move between cells, not out of the grid.
    bool focusNextPrevChild(bool next) override;

private:
    CKqFormView* m_view;
};
