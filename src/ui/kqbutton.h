#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QTimer>

class QColor;
class QPainter;
class QRect;

// A frame one pixel wide: topLeft colour above and left, bottomRight below
// and right.
void KqDraw3dRect(QPainter& painter, const QRect& r, const QColor& topLeft,
                  const QColor& bottomRight);

// An owner-drawn icon button. In the flat style it shows a raised border only
// while the mouse is over it: a mouse move starts a 10 ms timer that watches
// the cursor until it leaves the button or the button is pressed.
class CKqButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit CKqButton(QWidget* parent = nullptr);

    // Sets the button's icon and the size it is kept at.
    virtual void SetIcon(const QIcon& icon, int width, int height);
    // Draws the button: face, borders of the style and the icon stretched to
    // the icon rectangle. The raised border of the hover state is not part of
    // it.
    virtual void DrawItem(QPainter& painter, bool selected);

    void SetFlat(bool flat) { m_bFlat = flat; }
    bool IsFlat() const { return m_bFlat; }
    bool IsPressed() const { return m_bPressed; }
    // True while the raised hover border is shown.
    bool IsRaised() const { return m_bHover; }
    bool IsHoverTimerActive() const { return m_timer.isActive(); }
    QSize IconSize() const { return {m_nIconWidth, m_nIconHeight}; }
    const QIcon& Icon() const { return m_icon; }
    // The client rectangle, moved 1 pixel right and down while the button is
    // pressed with the cursor over it.
    QRect IconRect() const;

    // One tick of the hover timer.
    void OnHoverTimer();

protected:
    // The cursor in the button's coordinates.
    virtual QPoint CursorPosition() const;
    bool CursorInside() const { return rect().contains(CursorPosition()); }

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override { return {m_nIconWidth + 4, m_nIconHeight + 4}; }

private:
    void DrawRaised(QPainter& painter);

    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    bool m_bFlat = true;
    bool m_bPressed = false;
    bool m_bHover = false;
    bool m_lastSelected = false;
    QIcon m_icon;
    QTimer m_timer;
};
