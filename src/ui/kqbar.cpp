/*
 * Implements bars that lie docked along the four sides of a frame's client area or float as tool
 * windows, and the dock strips that arrange them in rows. A bar's parent decides its state: inside
 * a CKqDockBar it is docked, as a window of its own it floats. A mouse press starts either sizing
 * at the inner edge or a drag; nothing but an outline moves until the release, which changes the
 * stored size or calls DockAt or Float. The strips then lay out their bars from the stored sizes.
 * CreateDockBars has to run on the frame before a bar can dock.
 */
#include "ui/kqbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRubberBand>

#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "ui/kqbutton.h"

namespace {

// How far into the client area a side still takes a dragged bar.
constexpr int kDockZone = 32;
// The caption buttons: 12 pixels square, 3 below the client's top; icons
// are drawn 13 pixels square.
constexpr int kButtonSize = 12;
constexpr int kButtonTop = 3;
constexpr int kIconSize = 13;

bool IsHorzSide(int side) {
    return side == CKqBar::kDockTop || side == CKqBar::kDockBottom;
}

}  // namespace

// ---------------------------------------------------------------------------
// CKqBar

CKqBar::CKqBar(QWidget* parent) : QWidget(parent), m_client(new QWidget(this)) {
    // Without mouse tracking, move events come only while a button is down, and the sizing cursor
    // would not show on hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_MouseTracking);
    m_client->setObjectName(QStringLiteral("client"));
}

CKqBar::~CKqBar() {
    // Leaving the strip first closes the gap there and takes the strip's event filter off this
    // bar.
    if (CKqDockBar* bar = dockBar()) bar->RemoveControlBar(this);
    // Neither rubber band is a child of this bar: the tracker belongs to the frame and the outline
    // has no parent, so Qt does not delete them along with it.
    delete m_tracker;
    delete m_dragOutline;
}

bool CKqBar::Create(QWidget* frame, int id, const QString& title, int width, int height,
                    unsigned style) {
    if (!frame) return false;
    m_frame = frame;
    m_nId = id;
    m_nStyle = style & kStyleMask;
    setObjectName(QString::number(id));
    setWindowTitle(title);
    if (parentWidget() != frame) setParent(frame);
    // The docked heights and widths and the floating size all start from the same size and part
    // ways once the user sizes the bar.
    SetStateSizes(QSize(width, height));
    setMinimumSize(m_szMin);
    // The buttons are made here and nowhere else in this class, so m_bButtons must have its value
    // before Create is called.
    if (m_bButtons) {
        m_hide = new CKqButton(m_client);
        m_dock = new CKqButton(m_client);
        m_hide->setObjectName(QString::number(kHideCommand));
        m_dock->setObjectName(QString::number(kToggleDockingCommand));
        m_hide->setGeometry(QRect());
        m_dock->setGeometry(QRect());
        if (m_images && !m_images->isEmpty())
            m_hide->SetIcon(m_images->at(0), kIconSize, kIconSize);
        m_hide->setToolTip(QStringLiteral("Hide Docked Window"));
        m_dock->setToolTip(QStringLiteral("Minimize Docked Window"));
        connect(m_hide, &QAbstractButton::clicked, this, &CKqBar::OnHide);
        connect(m_dock, &QAbstractButton::clicked, this, &CKqBar::OnToggleDocking);
    }
    OnPositionChanged();
    return true;
}

const QList<QIcon>* CKqBar::SetButtonImages(const QList<QIcon>* images) {
    const QList<QIcon>* previous = m_images;
    // Only the pointer is kept, so the list must outlive its use by the bar. Buttons already made
    // take the new icons at the next PlaceButtons while docked.
    m_images = images;
    return previous;
}

QList<QIcon> CKqBar::DefaultButtonImages() {
    QList<QIcon> icons;
    // The order is fixed by PlaceButtons: index 0 is the hide icon, 1 the icon for left and right
    // docking, 2 the one for top and bottom.
    for (int kind = 0; kind < 3; ++kind) {
        QPixmap pixmap(kIconSize, kIconSize);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.5));
        if (kind == 0) {  // hide: a cross
            p.drawLine(QPointF(3, 3), QPointF(10, 10));
            p.drawLine(QPointF(10, 3), QPointF(3, 10));
        } else {  // float: a triangle pointing away from the side
            QPainterPath path;
            if (kind == 1) {  // docked left or right: pointing up
                path.moveTo(6.5, 3);
                path.lineTo(11, 10);
                path.lineTo(2, 10);
            } else {  // docked at the top or bottom: pointing left
                path.moveTo(3, 6.5);
                path.lineTo(10, 2);
                path.lineTo(10, 11);
            }
            path.closeSubpath();
            p.fillPath(path, Qt::black);
        }
        icons << QIcon(pixmap);
    }
    return icons;
}

CKqDockBar* CKqBar::dockBar() const {
    return qobject_cast<CKqDockBar*>(parentWidget());
}

int CKqBar::DockSide() const {
    const CKqDockBar* bar = dockBar();
    // The result is 0 for a bar that is a window or whose parent is no dock strip.
    return bar && !isWindow() ? bar->dockBarId() : 0;
}

bool CKqBar::IsHorzDocked() const {
    return IsHorzSide(DockSide());
}

bool CKqBar::IsVertDocked() const {
    const int side = DockSide();
    return side == kDockLeft || side == kDockRight;
}

bool CKqBar::IsFloating() const {
    // This means docked at no side, so it also holds for a bar that is still a plain child of the
    // frame after Create, before its first docking.
    return !IsHorzDocked() && !IsVertDocked();
}

QSize CKqBar::CalcFixedLayout(bool stretch, bool horz) const {
    int along = 32767;
    if (!stretch) {
        const CKqDockBar* side = CKqDockBar::Find(m_frame, horz ? kDockTop : kDockLeft);
        // The bar asks for slightly more than the strip's length and LayoutEntries cuts it back:
        // in a strip 600 wide it asks for 604 and gets 600. A docked bar thus fills its row.
        along = (side ? (horz ? side->width() : side->height()) : 0) + 4;
    }
    return horz ? QSize(along, m_szHorz.height()) : QSize(m_szVert.width(), along);
}

QSize CKqBar::CalcDynamicLayout(int length, unsigned mode) {
    // The flags are tested in this order, and the first match decides. Only LM_COMMIT and
    // LM_LENGTHY change the stored floating size; the last return answers a query about a width
    // and stores nothing.
    if (mode & (LM_HORZDOCK | LM_VERTDOCK))
        return CalcFixedLayout(mode & LM_STRETCH, mode & LM_HORZDOCK);
    if (mode & LM_MRUWIDTH) return m_szFloat;
    if (mode & LM_COMMIT) {
        m_szFloat.setWidth(length);
        return m_szFloat;
    }
    if (mode & LM_LENGTHY) {
        m_szFloat.setHeight(qMax(m_szMin.height(), length));
        return m_szFloat;
    }
    return {qMax(m_szMin.width(), length), m_szFloat.height()};
}

void CKqBar::SetStateSizes(const QSize& size) {
    m_szHorz = size;
    m_szVert = size;
    m_szFloat = size;
    // Changing the stored sizes moves nothing by itself: a docked bar gets its new geometry from
    // the strip, a floating one is resized directly.
    if (CKqDockBar* bar = dockBar()) bar->RecalcLayout();
    if (isWindow()) resize(size);
}

QRect CKqBar::SizingEdgeRect() const {
    const int edge = m_cxEdge + 2;
    const QRect r = rect();
    // The edge is the one facing the client area, so a bar docked at the top is sized at its
    // bottom. With m_cxEdge at 4, a top bar of 200 x 80 has the edge 0, 74, 200 x 6.
    switch (DockSide()) {
        case kDockTop:
            return {0, r.height() - edge, r.width(), edge};
        case kDockBottom:
            return {0, 0, r.width(), edge};
        case kDockLeft:
            return {r.width() - edge, 0, edge, r.height()};
        case kDockRight:
            return {0, 0, edge, r.height()};
        default:
            return {};
    }
}

QRect CKqBar::ClientRect() const {
    // The same thickness as in SizingEdgeRect is kept free, so the client widget does not cover
    // the sizing edge and mouse events there reach the bar.
    const int edge = m_cxEdge + 2;
    QMargins m(2, 2, 2, 2);
    switch (DockSide()) {
        case kDockTop:
            m.setBottom(edge);
            break;
        case kDockBottom:
            m.setTop(edge);
            break;
        case kDockLeft:
            m.setRight(edge);
            break;
        case kDockRight:
            m.setLeft(edge);
            break;
        default:
            break;
    }
    return rect().marginsRemoved(m);
}

bool CKqBar::HitSizingEdge(const QPoint& pos) const {
    return !IsFloating() && SizingEdgeRect().contains(pos);
}

int CKqBar::ClientExtent() const {
    const CKqDockBar* bar = dockBar();
    const QWidget* client = bar ? bar->frameClient() : nullptr;
    // With an extent of 0, TrackedSize lets the bar shrink but not grow.
    if (!client) return 0;
    return IsVertDocked() ? client->width() : client->height();
}

int CKqBar::TrackedSize(int oldSize, int movement, int clientExtent, int minSize) {
    // Growth is limited to the room the client still has; shrinking is limited by the minimum
    // alone. From size 100 with extent 30 and minimum 20, a movement of 50 gives 130 and one of
    // -90 gives 20.
    const int wanted = oldSize + qMin(movement, clientExtent);
    return qMax(minSize, wanted);
}

bool CKqBar::BeginTracking(const QPoint& pos) {
    // A false result tells mousePressEvent to treat the press as the start of a possible drag.
    if (m_bTracking || !HitSizingEdge(pos) || !m_frame) return false;
    m_bTracking = true;
    m_ptOld = mapTo(m_frame, pos);
    m_rectTracker = QRect(mapTo(m_frame, SizingEdgeRect().topLeft()), SizingEdgeRect().size());
    // The line is a child of the frame so that it can move beyond the bar's own area; positions
    // are therefore kept in frame coordinates. It is made once and reused.
    if (!m_tracker) m_tracker = new QRubberBand(QRubberBand::Line, m_frame);
    m_tracker->setGeometry(m_rectTracker);
    m_tracker->show();
    return true;
}

void CKqBar::MoveTracking(const QPoint& pos) {
    if (!m_bTracking) return;
    const QPoint now = mapTo(m_frame, pos);
    // The line is worked out from the resting edge and the whole movement since the press, so no
    // rounding or lost event adds up.
    QRect r(mapTo(m_frame, SizingEdgeRect().topLeft()), SizingEdgeRect().size());
    // The tracker follows the mouse across the docking side only.
    if (IsVertDocked())
        r.translate(now.x() - m_ptOld.x(), 0);
    else
        r.translate(0, now.y() - m_ptOld.y());
    m_rectTracker = r;
    if (m_tracker) m_tracker->setGeometry(r);
}

void CKqBar::EndTracking(const QPoint& pos) {
    if (!m_bTracking) return;
    const QPoint now = mapTo(m_frame, pos);
    const int dx = now.x() - m_ptOld.x();
    const int dy = now.y() - m_ptOld.y();
    // Sizing ends before the layout changes; the movement was taken above because m_ptOld refers
    // to the geometry at the press.
    CancelTracking();
    const int extent = ClientExtent();
    // Bars at the bottom and right grow when the mouse moves up or left, hence the minus signs. A
    // bottom bar 80 high dragged up by 20 has dy = -20, which counts as +20 and gives 100.
    switch (DockSide()) {
        case kDockTop:
            m_szHorz.setHeight(TrackedSize(m_szHorz.height(), dy, extent, m_szMin.height()));
            break;
        case kDockBottom:
            m_szHorz.setHeight(TrackedSize(m_szHorz.height(), -dy, extent, m_szMin.height()));
            break;
        case kDockLeft:
            m_szVert.setWidth(TrackedSize(m_szVert.width(), dx, extent, m_szMin.width()));
            break;
        case kDockRight:
            m_szVert.setWidth(TrackedSize(m_szVert.width(), -dx, extent, m_szMin.width()));
            break;
        default:
            return;
    }
    // The strip picks up the new size through CalcFixedLayout.
    if (CKqDockBar* bar = dockBar()) bar->RecalcLayout();
}

void CKqBar::CancelTracking() {
    if (!m_bTracking) return;
    m_bTracking = false;
    if (m_tracker) m_tracker->hide();
}

void CKqBar::OnHide() {
    hide();
}

void CKqBar::OnToggleDocking() {
    if (IsFloating())
        DockAt(m_nLastDockBar);
    else
        Float(mapToGlobal(QPoint(0, 0)));
}

void CKqBar::Float(const QPoint& globalPos) {
    if (!m_frame) return;
    // setParent hides a widget, so the visible state is noted first and restored at the end.
    const bool shown = !isHidden();
    if (CKqDockBar* bar = dockBar()) {
        // The side is recorded while the bar still belongs to the strip, so that OnToggleDocking
        // can send it back there.
        m_nLastDockBar = bar->dockBarId();
        bar->RemoveControlBar(this);
    }
    // As a Qt::Tool window the bar stays owned by the frame, while dockBar() becomes null and the
    // bar counts as floating.
    setParent(m_frame, Qt::Tool);
    resize(m_szFloat);
    move(globalPos);
    if (shown) show();
    OnPositionChanged();
}

void CKqBar::DockAt(int dockBarId) {
    CKqDockBar* target = CKqDockBar::Find(m_frame, dockBarId);
    // An unknown side falls back to the left strip. Without that one, or when the bar already lies
    // in the target, nothing happens.
    if (!target) target = CKqDockBar::Find(m_frame, kDockLeft);
    if (!target || (target == dockBar() && !isWindow())) return;
    // The bar leaves its old strip before it joins the new one; otherwise both would list it and
    // set its geometry.
    if (CKqDockBar* bar = dockBar()) bar->RemoveControlBar(this);
    target->DockControlBar(this);
    m_nLastDockBar = target->dockBarId();
}

void CKqBar::SetContextMenu(const fw::MenuDef& menu) {
    m_menu = menu;
    // ShowContextMenuAt takes the first item of the menu, so a menu without items counts as none.
    m_bHasMenu = !menu.items.isEmpty();
}

void CKqBar::OnPositionChanged() {
    // Setting the minimum size can resize the bar, and resizeEvent calls this method again; the
    // flag ends that recursion.
    if (m_bInPositionChange) return;
    m_bInPositionChange = true;
    // A docked bar has no minimum, so that it takes whatever rectangle the strip gives it, even in
    // a narrow frame.
    setMinimumSize(isWindow() ? m_szMin : QSize(0, 0));
    // The client comes first because PlaceButtons measures its width.
    m_client->setGeometry(ClientRect());
    PlaceButtons();
    OnBarLayout(width(), height());
    update();
    m_bInPositionChange = false;
}

void CKqBar::PlaceButtons() {
    if (!m_hide || !m_dock) return;
    if (IsFloating()) {
        m_hide->hide();
        m_dock->hide();
        return;
    }
    const int cx = m_client->width();
    // In a horizontal bar the buttons stand one below the other at the left, at y 3 and 17. In a
    // vertical one they stand side by side at the right: with a client 200 wide, hide is at x 183
    // and dock at 169.
    if (IsHorzDocked()) {
        m_hide->setGeometry(2, kButtonTop, kButtonSize, kButtonSize);
        m_dock->setGeometry(2, kButtonTop + 14, kButtonSize, kButtonSize);
    } else {
        m_hide->setGeometry(cx - 17, kButtonTop, kButtonSize, kButtonSize);
        m_dock->setGeometry(cx - 17 - 14, kButtonTop, kButtonSize, kButtonSize);
    }
    const int image = IsHorzDocked() ? 2 : 1;
    if (m_images && m_images->size() > image) {
        m_hide->SetIcon(m_images->at(0), kIconSize, kIconSize);
        m_dock->SetIcon(m_images->at(image), kIconSize, kIconSize);
    }
    m_hide->show();
    m_dock->show();
    // Raising keeps the buttons above other widgets placed in the client later.
    m_hide->raise();
    m_dock->raise();
}

void CKqBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    painter.fillRect(rect(), face);

    // The frame, without its border on the sizing side.
    const QRect f = rect().adjusted(1, 1, -1, -1);
    const int side = DockSide();
    if (side != kDockBottom) painter.fillRect(f.left(), f.top(), f.width(), 1, light);
    if (side != kDockRight) painter.fillRect(f.left(), f.top(), 1, f.height(), light);
    if (side != kDockLeft) painter.fillRect(f.right(), f.top(), 1, f.height(), dark);
    if (side != kDockTop) painter.fillRect(f.left(), f.bottom(), f.width(), 1, dark);

    if (!m_bGripper || IsFloating()) return;
    const QRect client = ClientRect();
    if (IsHorzDocked()) {
        // The 30 pixels clear the two stacked buttons, the lower of which ends at 17 + 12 = 29.
        const int top = client.top() + (m_bButtons ? 30 : 1);
        QRect line(client.left() + 1, top, 3, client.bottom() - top + 1);
        KqDraw3dRect(painter, line, light, dark);
        KqDraw3dRect(painter, line.translated(4, 0), light, dark);
    } else {
        const int right = client.right() + 1 - (m_bButtons ? 30 : 2);
        QRect line(client.left(), client.top() + 2, right - client.left(), 3);
        KqDraw3dRect(painter, line, light, dark);
        KqDraw3dRect(painter, line.translated(0, 4), light, dark);
    }
}

void CKqBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a floating bar records its size here, width first and then height, so that Float can
    // restore it. A docked size comes from the strip and must not overwrite the floating one.
    if (isWindow()) {
        CalcDynamicLayout(width(), LM_COMMIT);
        CalcDynamicLayout(height(), LM_LENGTHY);
    }
    OnPositionChanged();
}

void CKqBar::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    OnPositionChanged();
}

void CKqBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // The sizing edge goes before dragging. Elsewhere the press is only remembered, and
    // mouseMoveEvent decides whether it becomes a drag.
    if (BeginTracking(pos)) return;
    m_bPressed = true;
    m_bDragging = false;
    m_ptDragStart = event->globalPosition().toPoint();
}

void CKqBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_bTracking) {
        MoveTracking(pos);
        return;
    }
    if (m_bPressed) {
        const QPoint global = event->globalPosition().toPoint();
        // The start distance keeps a click with a slightly unsteady hand from undocking the bar.
        if (!m_bDragging &&
            (global - m_ptDragStart).manhattanLength() >= QApplication::startDragDistance()) {
            m_bDragging = true;
            if (!m_dragOutline) m_dragOutline = new QRubberBand(QRubberBand::Rectangle);
        }
        if (m_bDragging) {
            // The outline keeps its offset to the mouse: for a bar at 100, 100 pressed at 110, 105
            // and now at 160, 125, it stands at 150, 120. The bar itself stays put until the
            // release.
            m_dragOutline->setGeometry(
                QRect(mapToGlobal(QPoint(0, 0)) + global - m_ptDragStart, size()));
            m_dragOutline->show();
        }
        return;
    }
    // The sizing cursor over the sizing edge.
    if (HitSizingEdge(pos))
        setCursor(IsVertDocked() ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    else
        unsetCursor();
}

void CKqBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (m_bTracking) {
        EndTracking(event->position().toPoint());
        return;
    }
    // m_bDragging tells EndDrag whether to drop, so a press without enough movement changes
    // nothing.
    if (m_bPressed) EndDrag(event->globalPosition().toPoint(), m_bDragging);
}

void CKqBar::EndDrag(const QPoint& globalPos, bool drop) {
    const QPoint offset = globalPos - m_ptDragStart;
    // The flags are cleared before the bar moves: DockAt and Float reparent it, which hides it,
    // and event() would otherwise end the same drag a second time.
    m_bPressed = false;
    m_bDragging = false;
    if (m_dragOutline) m_dragOutline->hide();
    if (!drop) return;
    // The mouse position, not the outline, picks the strip. Away from all dock zones the bar
    // floats where the outline stood.
    if (CKqDockBar* target = CKqDockBar::DockBarAt(m_frame, globalPos))
        DockAt(target->dockBarId());
    else
        Float(mapToGlobal(QPoint(0, 0)) + offset);
}

void CKqBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || HitSizingEdge(event->position().toPoint())) return;
    // The release that follows a double click then finds no press to finish.
    m_bPressed = false;
    OnToggleDocking();
}

void CKqBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && (m_bTracking || m_bPressed)) {
        CancelTracking();
        // With drop false EndDrag only clears the drag, so the position given does not matter.
        EndDrag(QPoint(), false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CKqBar::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_bHasMenu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // A menu opened by the keyboard has no useful mouse position and appears near the bar's top
    // left corner.
    const QPoint pos = event->reason() == QContextMenuEvent::Keyboard ? QPoint(5, 5) : event->pos();
    ShowContextMenuAt(mapToGlobal(pos));
}

void CKqBar::ShowContextMenuAt(const QPoint& globalPos) {
    // For a floating bar window() would be the bar itself, so the frame is taken as the command
    // target; a docked bar uses the window around it. The target is null if that widget is no
    // fw::CmdTarget.
    QWidget* owner = isWindow() ? m_frame.data() : window();
    auto* target = dynamic_cast<fw::CmdTarget*>(owner);
    QMenu* popup = fw::buildMenu(m_menu.items.first(), this, [target] { return target; });
    fw::interaction().popupMenu(*popup, globalPos);
    delete popup;
}

void CKqBar::changeEvent(QEvent* event) {
    // Losing the mouse to another window ends a drag without a change.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        CancelTracking();
        EndDrag(QPoint(), false);
    }
    QWidget::changeEvent(event);
}

bool CKqBar::event(QEvent* event) {
    // Hiding the bar does not hide the tracker or the outline, as they are not its children, so
    // sizing or dragging is ended here.
    if (event->type() == QEvent::Hide) {
        CancelTracking();
        if (m_bPressed) EndDrag(QPoint(), false);
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------
// CKqDockBar

CKqDockBar::CKqDockBar(int id, QWidget* parent) : QWidget(parent), m_nId(id) {
    // The size policy is fixed across the strip, so its thickness follows sizeHint, while its
    // length follows the frame.
    setObjectName(QString::number(id));
    if (IsHorz())
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

CKqDockBar::~CKqDockBar() {
    // The docked bars are children, deleted by the QWidget destructor after this body; the filter
    // is taken off them while the list still exists.
    for (const QPointer<CKqBar>& bar : m_entries)
        if (bar) bar->removeEventFilter(this);
}

bool CKqDockBar::IsHorz() const {
    return IsHorzSide(m_nId);
}

QWidget* CKqDockBar::CreateDockBars(QWidget* client, QWidget* frame) {
    auto* container = new QWidget(frame);
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto make = [&](int id) {
        auto* bar = new CKqDockBar(id, container);
        bar->m_client = client;
        return bar;
    };
    // The top and bottom strips span all three columns and so own the corners. The stretch factors
    // give spare room to the client in the middle cell, while an empty strip takes none.
    grid->addWidget(make(CKqBar::kDockTop), 0, 0, 1, 3);
    grid->addWidget(make(CKqBar::kDockLeft), 1, 0);
    grid->addWidget(client, 1, 1);
    grid->addWidget(make(CKqBar::kDockRight), 1, 2);
    grid->addWidget(make(CKqBar::kDockBottom), 2, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return container;
}

void CKqDockBar::DockControlBar(CKqBar* bar) {
    // A null entry separates rows. Docking A and then B gives A, null, B, so each newly docked bar
    // begins a row of its own. Docking a bar twice is ignored.
    if (!bar || m_entries.contains(bar)) return;
    const bool shown = !bar->isHidden();
    if (!m_entries.isEmpty()) m_entries.append(nullptr);
    m_entries.append(bar);
    bar->setParent(this);
    bar->installEventFilter(this);
    if (shown) bar->show();
    RecalcLayout();
    // The side may have changed even if the rectangle has not, and the client, buttons and border
    // depend on it.
    bar->OnPositionChanged();
}

void CKqDockBar::RemoveControlBar(CKqBar* bar) {
    // The bar keeps this strip as its parent; the caller reparents it. Removing A or B from A,
    // null, B leaves the other one alone, without a separator.
    const qsizetype at = m_entries.indexOf(bar);
    if (at < 0) return;
    bar->removeEventFilter(this);
    m_entries.removeAt(at);
    // The row separator before it goes too, or the one after it for the first bar.
    if (at > 0 && m_entries.value(at - 1).isNull())
        m_entries.removeAt(at - 1);
    else if (at < m_entries.size() && m_entries.value(at).isNull())
        m_entries.removeAt(at);
    RecalcLayout();
}

QList<CKqBar*> CKqDockBar::bars() const {
    QList<CKqBar*> list;
    for (const QPointer<CKqBar>& bar : m_entries)
        if (bar) list << bar;
    return list;
}

QList<QRect> CKqDockBar::LayoutEntries(QList<Entry>& entries, int length, int* extent) {
    QList<QRect> rects;
    int along = 0;
    int across = 0;
    int rowExtent = 0;
    bool rowHasBar = false;
    length = qMax(0, length);
    // Works in coordinates along and across the strip, so one routine serves all sides. In length
    // 100, bars of 60 x 20 and 50 x 30 do not fit side by side: the first lies at 0, 0, the second
    // at 0, 20, and the extent is 50.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry e = entries.at(i);
        if (!e.bar) {
            if (rowHasBar) across += rowExtent;
            along = 0;
            rowExtent = 0;
            rowHasBar = false;
            rects << QRect();
            continue;
        }
        const int len = qMin(e.size.width(), length);
        if (rowHasBar && along + len > length && i > 0 && entries.at(i - 1).bar) {
            // The bar does not fit behind its neighbour: it starts a new row.
            entries.insert(i, Entry{});
            // Stepping back makes the next pass handle the inserted break, which closes the row.
            // The break stays in entries so that its indexes match those of rects.
            --i;
            continue;
        }
        int at = along;
        if (at + len > length) at = qMax(0, length - len);
        rects << QRect(at, across, len, e.size.height());
        rowExtent = qMax(rowExtent, e.size.height());
        rowHasBar = true;
        // Neighbours that are not tool bars overlap by 2 pixels: after a bar of 60 the next one
        // starts at 58.
        along = at + len - (e.toolBar ? 0 : 2);
    }
    // No break follows the last row, so its thickness is added here.
    if (rowHasBar) across += rowExtent;
    if (extent) *extent = across;
    return rects;
}

QList<CKqDockBar::Entry> CKqDockBar::CurrentEntries() const {
    QList<Entry> entries;
    for (const QPointer<CKqBar>& bar : m_entries) {
        if (!bar) {
            // A break counts only after a visible bar. With B hidden, A, null, B, null, C becomes
            // A, break, C, and no empty row is left.
            if (!entries.isEmpty() && entries.last().bar) entries << Entry{};
            continue;
        }
        if (bar->isHidden()) continue;
        const QSize fixed = bar->CalcFixedLayout(false, IsHorz());
        // Sizes are handed on as length by thickness, so those of a vertical strip are swapped.
        const QSize size = IsHorz() ? fixed : fixed.transposed();
        entries << Entry{bar, size, false};
    }
    return entries;
}

int CKqDockBar::Length() const {
    return IsHorz() ? width() : height();
}

void CKqDockBar::RecalcLayout() {
    // Setting a bar's geometry sends events that can lead back here; the flag lets the running
    // layout finish first.
    if (m_bInLayout) return;
    m_bInLayout = true;
    QList<Entry> entries = CurrentEntries();
    int extent = 0;
    const QList<QRect> rects = LayoutEntries(entries, Length(), &extent);
    for (qsizetype i = 0; i < entries.size() && i < rects.size(); ++i) {
        if (!entries.at(i).bar) continue;
        const QRect r = rects.at(i);
        // Vertical strips swap the axes back: along becomes y and across becomes x.
        entries.at(i).bar->setGeometry(IsHorz() ? r : QRect(r.y(), r.x(), r.height(), r.width()));
    }
    // The surrounding grid is asked for a new layout only when the thickness changed; otherwise
    // each resize would cause another round.
    if (extent != m_nExtent) {
        m_nExtent = extent;
        updateGeometry();
    }
    m_bInLayout = false;
}

QSize CKqDockBar::sizeHint() const {
    QList<Entry> entries = CurrentEntries();
    int extent = 0;
    // Before the strip has a length, a very large one stands in, so that bars are not wrapped for
    // lack of room.
    LayoutEntries(entries, Length() > 0 ? Length() : 32767, &extent);
    return IsHorz() ? QSize(0, extent) : QSize(extent, 0);
}

void CKqDockBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RecalcLayout();
}

bool CKqDockBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        // Showing or hiding a docked bar changes the rows, so the strip is laid out again; this is
        // how OnHide closes the gap. The event itself goes on to the bar.
        RecalcLayout();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

CKqDockBar* CKqDockBar::Find(QWidget* frame, int id) {
    if (!frame) return nullptr;
    // The search goes through all levels below the frame, since the strips lie inside the
    // container from CreateDockBars.
    for (CKqDockBar* bar : frame->findChildren<CKqDockBar*>())
        if (bar->m_nId == id) return bar;
    return nullptr;
}

CKqDockBar* CKqDockBar::DockBarAt(QWidget* frame, const QPoint& globalPos) {
    if (!frame) return nullptr;
    // The zones overlap at the corners, where this order decides: top, bottom, left, right.
    for (int id : {CKqBar::kDockTop, CKqBar::kDockBottom, CKqBar::kDockLeft, CKqBar::kDockRight}) {
        CKqDockBar* bar = Find(frame, id);
        if (!bar) continue;
        // The zone is the strip widened by 32 pixels towards the client, so even an empty strip
        // can be hit: a top strip of height 0 at y 50 takes y 50 to 81.
        QRect zone(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        switch (id) {
            case CKqBar::kDockTop:
                zone.setHeight(zone.height() + kDockZone);
                break;
            case CKqBar::kDockBottom:
                zone.setTop(zone.top() - kDockZone);
                break;
            case CKqBar::kDockLeft:
                zone.setWidth(zone.width() + kDockZone);
                break;
            default:
                zone.setLeft(zone.left() - kDockZone);
                break;
        }
        if (zone.contains(globalPos)) return bar;
    }
    return nullptr;
}
