#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/ui/menus.h"

class CKqButton;
class CKqDockBar;
class QRubberBand;

// A control bar that docks at any side of the main frame or floats. Docked,
// it has a sizing edge on the side facing the frame's client area, by which
// the user changes its width (docked left or right) or height (docked at the
// top or bottom), a gripper and two small caption buttons: hide, and dock or
// float. Dragging the bar by its client area moves it to another side or
// lets it float; a double-click toggles between docked and floating.
//
// Derived bars put their controls into clientWidget(), in client
// coordinates; OnBarLayout tells them the bar's new size.
class CKqBar : public QWidget {
    Q_OBJECT

public:
    // The dock bars, by the id a bar's side is known by.
    static constexpr int kDockTop = 59419;
    static constexpr int kDockLeft = 59420;
    static constexpr int kDockRight = 59421;
    static constexpr int kDockBottom = 59422;
    // The caption buttons' commands.
    static constexpr unsigned kHideCommand = 43020;
    static constexpr unsigned kToggleDockingCommand = 43021;
    // The style bits a bar keeps.
    static constexpr unsigned kStyleMask = 0x40FFFF;
    // Modes of the floating layout.
    enum LayoutMode : unsigned {
        LM_STRETCH = 0x01,
        LM_HORZ = 0x02,
        LM_MRUWIDTH = 0x04,
        LM_HORZDOCK = 0x08,
        LM_VERTDOCK = 0x10,
        LM_LENGTHY = 0x20,
        LM_COMMIT = 0x40
    };

    explicit CKqBar(QWidget* parent = nullptr);
    ~CKqBar() override;

    // Creates the bar on a frame: its id, title and size (all three sizes),
    // the style's bar bits, and the caption buttons when wanted. The bar
    // stays undocked until a dock bar takes it. False when the bar has no
    // frame.
    bool Create(QWidget* frame, int id, const QString& title, int width, int height,
                unsigned style = 0);
    int barId() const { return m_nId; }
    unsigned barStyle() const { return m_nStyle; }
    QWidget* frame() const { return m_frame; }
    // The widget in which derived bars place their controls.
    QWidget* clientWidget() const { return m_client; }

    // The caption buttons' images (not owned): 0 hide, 1 dock or float while
    // docked left or right, 2 while docked at the top or bottom. Answers the
    // previous list.
    const QList<QIcon>* SetButtonImages(const QList<QIcon>* images);
    // Three images drawn for the caption buttons.
    static QList<QIcon> DefaultButtonImages();

    // The id of the dock bar the bar is docked at; 0 while floating.
    int DockSide() const;
    CKqDockBar* dockBar() const;
    bool IsHorzDocked() const;
    bool IsVertDocked() const;
    bool IsFloating() const;

    // The size along and across the docking side asked by a dock bar: along
    // 32767 when stretching, else the length of the top (horizontal) or left
    // (vertical) dock bar plus 4; across the height of the horizontal size
    // or the width of the vertical size.
    QSize CalcFixedLayout(bool stretch, bool horz) const;
    // The floating layout: a docking request gives the fixed layout, the
    // most recent width the floating size; a committed width or a height is
    // stored as floating size, not below the minimum.
    QSize CalcDynamicLayout(int length, unsigned mode);

    // Sizes while docked horizontally, vertically and floating.
    QSize m_szHorz{200, 200};
    QSize m_szVert{200, 200};
    QSize m_szFloat{200, 200};
    QSize m_szMin{32, 32};
    int m_cxEdge = 5;
    bool m_bGripper = true;
    bool m_bButtons = true;

    // Gives all three states the same size.
    void SetStateSizes(const QSize& size);

    // The sizing edge and the client area, in bar coordinates; the edge is
    // empty while floating.
    QRect SizingEdgeRect() const;
    QRect ClientRect() const;
    // True when a point (bar coordinates) lies on the sizing edge of a
    // docked bar.
    bool HitSizingEdge(const QPoint& pos) const;

    // Dragging the sizing edge: a press on the edge starts it, the moves
    // move the tracker along the docking direction only, the release sets
    // the new size; losing the mouse ends it without a change.
    bool BeginTracking(const QPoint& pos);
    void MoveTracking(const QPoint& pos);
    void EndTracking(const QPoint& pos);
    void CancelTracking();
    bool IsTracking() const { return m_bTracking; }
    QRect TrackerRect() const { return m_rectTracker; }
    // The size after a drag: the old size plus the movement toward the
    // client area, at most the old size plus the client extent, at least
    // the minimum.
    static int TrackedSize(int oldSize, int movement, int clientExtent, int minSize);

    // The caption buttons' commands: hide the bar; dock or float it.
    void OnHide();
    void OnToggleDocking();
    // Floats the bar with its floating size at a point of the screen.
    void Float(const QPoint& globalPos);
    // Docks the bar at the frame's dock bar of that id (the left one when
    // the id is none of the four).
    void DockAt(int dockBarId);

    // The bar's context menu (submenu 0 of the given menu); commands go to
    // the nearest window above the bar. None by default.
    void SetContextMenu(const fw::MenuDef& menu);

    CKqButton* hideButton() const { return m_hide; }
    CKqButton* dockButton() const { return m_dock; }

protected:
    // The bar moved, was resized or changed its side: the derived bar
    // places its controls for the bar's size.
    virtual void OnBarLayout(int cx, int cy) {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class CKqDockBar;
    // The docking side or the floating state changed, or the size did.
    void OnPositionChanged();
    void PlaceButtons();
    void ShowContextMenuAt(const QPoint& pos);
    // The frame's client extent across the docking side.
    int ClientExtent() const;
    void EndDrag(const QPoint& globalPos, bool drop);

    int m_nId = 0;
    unsigned m_nStyle = 0;
    QPointer<QWidget> m_frame;
    QWidget* m_client;
    CKqButton* m_hide = nullptr;
    CKqButton* m_dock = nullptr;
    const QList<QIcon>* m_images = nullptr;
    fw::MenuDef m_menu;
    bool m_bHasMenu = false;
    int m_nLastDockBar = kDockLeft;
    bool m_bInPositionChange = false;

    // Sizing.
    bool m_bTracking = false;
    QRect m_rectTracker;  // in the frame's coordinates
    QPoint m_ptOld;       // the press, in the frame's coordinates
    QRubberBand* m_tracker = nullptr;

    // Moving the bar.
    bool m_bPressed = false;
    bool m_bDragging = false;
    QPoint m_ptDragStart;
    QRubberBand* m_dragOutline = nullptr;
};

// The dock bar of one side of the main frame for CKqBar bars. Its bars
// stand in rows one after the other along the side; rows follow one another
// across it.
class CKqDockBar : public QWidget {
    Q_OBJECT

public:
    CKqDockBar(int id, QWidget* parent);
    ~CKqDockBar() override;

    int dockBarId() const { return m_nId; }
    // Top and bottom dock bars are horizontal.
    bool IsHorz() const;

    // Takes a bar into a new row at the end of the side.
    void DockControlBar(CKqBar* bar);
    // Gives a bar up (it floats or moves to another side).
    void RemoveControlBar(CKqBar* bar);
    QList<CKqBar*> bars() const;

    // One entry of the side for the layout: a bar with its fixed size
    // (along, across) and whether it is a tool bar; a null bar separates
    // rows.
    struct Entry {
        QWidget* bar = nullptr;
        QSize size;  // width along the side, height across it
        bool toolBar = false;
    };
    // Lays the entries out along a side of the given length: the rectangle
    // of every entry (along, across; an empty one for a row separator) and
    // the extent across all rows. A bar that would pass the end of the side
    // starts a new row when the entry before it is a bar (a separator is
    // inserted into entries); bars other than tool bars overlap their
    // neighbours by 2 pixels; a bar outside the side is moved back inside.
    static QList<QRect> LayoutEntries(QList<Entry>& entries, int length, int* extent);

    // Lays the bars out now.
    void RecalcLayout();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Puts the four dock bars of a frame around its client widget inside a
    // container (top and bottom span the width, left and right stand
    // between them); answers the container.
    static QWidget* CreateDockBars(QWidget* client, QWidget* frame);
    // The frame's dock bar of an id; null when it has none.
    static CKqDockBar* Find(QWidget* frame, int id);
    // The widget the dock bars stand around.
    QWidget* frameClient() const { return m_client; }
    // The dock bar whose side of the frame a point of the screen is near
    // enough to dock at; null when none.
    static CKqDockBar* DockBarAt(QWidget* frame, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<Entry> CurrentEntries() const;
    int Length() const;

    int m_nId;
    QPointer<QWidget> m_client;
    QList<QPointer<CKqBar>> m_entries;  // null: row separator
    int m_nExtent = 0;
    bool m_bInLayout = false;
};
