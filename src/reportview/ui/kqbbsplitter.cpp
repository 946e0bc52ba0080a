/*
 * Lays out a grid of panes and turns mouse and scroll bar input into splits, joins and scroll
 * requests. m_rows and m_columns say how much of m_panes is in use, m_splitX and m_splitY how
 * large the first part is; a change to them takes effect on screen through Arrange. A mouse press
 * picks a Drag with DragAt, moves shift a split bar at once, and the release splits or joins.
 * Scroll bar actions reach a pane through OnScrollAction, while SyncScrollBars carries the panes'
 * positions back to the bars.
 */
#include "reportview/ui/kqbbsplitter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "reportview/kqbbgeometry.h"
#include "reportview/ui/kqbbview.h"

namespace {

using G = CKqbbGeometry;

// The scroll request of a scroll bar action.
int scrollCode(int action, bool horizontal) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return G::LineForward;
        case QAbstractSlider::SliderSingleStepSub:
            return G::LineBack;
        case QAbstractSlider::SliderPageStepAdd:
            return G::PageForward;
        case QAbstractSlider::SliderPageStepSub:
            return G::PageBack;
        case QAbstractSlider::SliderMove:
            return G::ThumbTrack;
        // Jumps to either end are passed on for the vertical bar alone; the horizontal bar answers
        // Nothing and OnScrollAction puts its thumb back.
        case QAbstractSlider::SliderToMinimum:
            return horizontal ? G::Nothing : G::ToStart;
        case QAbstractSlider::SliderToMaximum:
            return horizontal ? G::Nothing : G::ToEnd;
        default:
            return G::Nothing;
    }
}

}  // namespace

CKqbbSplitter::CKqbbSplitter(CKqbbView* first, ViewMaker makeView, QWidget* parent)
    : QWidget(parent), m_makeView(std::move(makeView)) {
    // Move events must arrive without a pressed button too, or the cursor would not change over
    // the split boxes and bars.
    setMouseTracking(true);
    m_panes[0][0] = first;
    first->setParent(this);
    // Setting a new parent hides a widget, so it has to be shown again.
    first->show();
    for (int i = 0; i < 2; ++i) {
        m_hbars[i] = new QScrollBar(Qt::Horizontal, this);
        m_vbars[i] = new QScrollBar(Qt::Vertical, this);
        for (bool horizontal : {true, false}) {
            QScrollBar* bar = horizontal ? m_hbars[i] : m_vbars[i];
            bar->setFocusPolicy(Qt::NoFocus);
            // The index is captured by value: it names the pane column of a horizontal bar or the
            // pane row of a vertical one.
            connect(bar, &QAbstractSlider::actionTriggered, this,
                    [this, bar, horizontal, i](int action) {
                        OnScrollAction(bar, horizontal, i, action);
                    });
        }
    }
    // The second bars exist from the start and are merely hidden, so Arrange can show them without
    // creating anything.
    m_hbars[1]->hide();
    m_vbars[1]->hide();
}

CKqbbView* CKqbbSplitter::Pane(int row, int column) const {
    // The bounds are the rows and columns in use, not the array's size, so an unsplit direction
    // answers null for index 1.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return nullptr;
    return m_panes[row][column];
}

QList<CKqbbView*> CKqbbSplitter::Panes() const {
    QList<CKqbbView*> panes;
    // Empty slots are skipped because a split raises the count before its new panes are filled in.
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (m_panes[r][c]) panes << m_panes[r][c];
    return panes;
}

int CKqbbSplitter::PaneRow(const CKqbbView* view) const {
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (m_panes[r][c] == view) return r;
    // A view that is not found answers 0 like one in the first row, so the result does not prove
    // that the view is a pane.
    return 0;
}

int CKqbbSplitter::PaneColumn(const CKqbbView* view) const {
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (m_panes[r][c] == view) return c;
    return 0;
}

int CKqbbSplitter::PaneIndex(const CKqbbView* view) const {
    // With two columns the first pane of the second row has index 1 * 2 + 0 = 2; with one column
    // it has index 1. Splitting or joining columns therefore renumbers the second row.
    return PaneRow(view) * m_columns + PaneColumn(view);
}

QRect CKqbbSplitter::PaneArea() const {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The strip for the scroll bars is kept free at the right and bottom even when there is
    // nothing to scroll. In a tiny window the size stops at 0.
    return QRect(0, 0, std::max(width() - bar, 0), std::max(height() - bar, 0));
}

void CKqbbSplitter::Arrange() {
    const QRect area = PaneArea();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Spans of the pane columns and rows: (start, length).
    const auto spans = [](int count, int split, int length) {
        if (count == 1) return std::array<QPair<int, int>, 2>{{{0, length}, {0, 0}}};
        // Leaves each part at least kMinPane. The inner max keeps the upper bound from falling
        // below the lower one, which std::clamp does not allow. For length 400 and split 150 the
        // parts are (0, 150) and (154, 246); a split of 0 becomes 1. The clamped value stays
        // local, so the member keeps the position asked for.
        split = std::clamp(split, kMinPane, std::max(length - kBar - kMinPane, kMinPane));
        return std::array<QPair<int, int>, 2>{
            {{0, split}, {split + kBar, std::max(length - split - kBar, 0)}}};
    };
    const auto xs = spans(m_columns, m_splitX, area.width());
    const auto ys = spans(m_rows, m_splitY, area.height());
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            if (m_panes[r][c])
                m_panes[r][c]->setGeometry(xs[c].first, ys[r].first, xs[c].second, ys[r].second);
    for (int c = 0; c < 2; ++c) {
        const bool shown = c < m_columns;
        m_hbars[c]->setVisible(shown);
        if (!shown) continue;
        // While the columns are unsplit, the bar starts 7 pixels further right and is 7 shorter,
        // which leaves the box uncovered for DragAt and paintEvent.
        const int box = m_columns == 1 ? kBox : 0;  // the split box before it
        m_hbars[c]->setGeometry(xs[c].first + box, area.height(), xs[c].second - box, bar);
    }
    for (int r = 0; r < 2; ++r) {
        const bool shown = r < m_rows;
        m_vbars[r]->setVisible(shown);
        if (!shown) continue;
        const int box = m_rows == 1 ? kBox : 0;
        m_vbars[r]->setGeometry(area.width(), ys[r].first + box, bar, ys[r].second - box);
    }
    // Ranges and page steps depend on the pane sizes just set, so this has to come after the panes
    // are placed.
    for (CKqbbView* pane : Panes()) SyncScrollBars(pane);
    update();
}

void CKqbbSplitter::resizeEvent(QResizeEvent*) {
    Arrange();
}

void CKqbbSplitter::SyncScrollBars(CKqbbView* view) {
    if (!view) return;
    const CKqbbGeometry g = view->Geometry();
    const QSize total = view->ScrollSize();
    const QPoint at = g.ScrollPosition(view->FirstColumn(), view->FirstRow());
    const struct {
        QScrollBar* bar;
        // The range is what does not fit: 1000 pixels of content in a 300 pixel pane give 0 to 700
        // with a page step of 300. Content smaller than the pane gives 0 to 0.
        int range, page, value;
    } bars[] = {
        {m_hbars[PaneColumn(view)], total.width() - view->width(), view->width(), at.x()},
        {m_vbars[PaneRow(view)], total.height() - view->height(), view->height(), at.y()},
    };
    for (const auto& b : bars) {
        // Bars are only following the view here, so their change signals are held back.
        const QSignalBlocker block(b.bar);
        b.bar->setRange(0, std::max(b.range, 0));
        b.bar->setPageStep(std::max(b.page, 1));
        b.bar->setValue(b.value);
    }
}

void CKqbbSplitter::OnScrollAction(QScrollBar* bar, bool horizontal, int index, int action) {
    // The first pane of the column or row stands for all of it; the view's ScrollPanes methods
    // receive the request.
    CKqbbView* pane = horizontal ? Pane(0, index) : Pane(index, 0);
    if (!pane) return;
    const int code = scrollCode(action, horizontal);
    if (code == G::Nothing) {
        // Qt has already moved the slider position when it reports an action but has not yet taken
        // it over as the value. Setting it back to the old value cancels the action.
        bar->setSliderPosition(bar->value());
        return;
    }
    if (horizontal)
        pane->ScrollPanesHorizontally(code, bar->sliderPosition());
    else
        pane->ScrollPanesVertically(code, bar->sliderPosition());
    // The thumb stands at the start of the first visible cell.
    const QPoint at = pane->ScrollPosition();
    // Corrects the slider position before Qt makes it the value, so a thumb dragged into the
    // middle of a cell snaps to where the view really stands.
    bar->setSliderPosition(horizontal ? at.x() : at.y());
}

// ---- splitting and joining ----

void CKqbbSplitter::SplitRows(int y) {
    const QRect area = PaneArea();
    // In an area 400 pixels high, y may run from 1 to 395, which leaves the 4 pixel bar and one
    // pixel of pane below it.
    if (m_rows == 2 || y < kMinPane || y > area.height() - kBar - kMinPane) return;
    m_splitY = y;
    m_rows = 2;
    for (int c = 0; c < m_columns; ++c) {
        CKqbbView* view = m_makeView();
        view->setParent(this);
        m_panes[1][c] = view;
        view->show();
        view->OnInitialUpdate();
        // The new pane keeps the first column of the pane above it, as both share a horizontal
        // bar, and starts at the first row.
        view->SetFirstCell(m_panes[0][c]->FirstColumn(), 0);
    }
    Arrange();
}

void CKqbbSplitter::SplitColumns(int x) {
    const QRect area = PaneArea();
    if (m_columns == 2 || x < kMinPane || x > area.width() - kBar - kMinPane) return;
    m_splitX = x;
    m_columns = 2;
    // With two rows, each gets its own new pane, which takes over the first row of its left
    // neighbour.
    for (int r = 0; r < m_rows; ++r) {
        CKqbbView* view = m_makeView();
        view->setParent(this);
        m_panes[r][1] = view;
        view->show();
        view->OnInitialUpdate();
        view->SetFirstCell(0, m_panes[r][0]->FirstRow());
    }
    Arrange();
}

void CKqbbSplitter::JoinRows() {
    if (m_rows == 1) return;
    // Focus has to be read before the panes are deleted. The second slot is null when there is
    // only one column.
    const bool hadFocus = m_panes[1][0]->hasFocus() || (m_panes[1][1] && m_panes[1][1]->hasFocus());
    for (int c = 0; c < 2; ++c) {
        // The views are destroyed at once, so pointers to them kept elsewhere end here; clearing
        // the slot lets a later split fill it again.
        delete m_panes[1][c];
        m_panes[1][c] = nullptr;
    }
    m_rows = 1;
    Arrange();
    if (hadFocus) m_panes[0][0]->setFocus();
}

void CKqbbSplitter::JoinColumns() {
    if (m_columns == 1) return;
    const bool hadFocus = m_panes[0][1]->hasFocus() || (m_panes[1][1] && m_panes[1][1]->hasFocus());
    for (int r = 0; r < 2; ++r) {
        delete m_panes[r][1];
        m_panes[r][1] = nullptr;
    }
    m_columns = 1;
    Arrange();
    // Keyboard input would otherwise have no pane to go to after the focused one is gone.
    if (hadFocus) m_panes[0][0]->setFocus();
}

// ---- split boxes and bars ----

CKqbbSplitter::Drag CKqbbSplitter::DragAt(QPoint p) const {
    const QRect area = PaneArea();
    const int bar = width() - area.width();
    // The box for rows sits at the top of the vertical bar's strip, the one for columns at the
    // left of the horizontal strip. Each exists only while its direction is unsplit. Where two
    // split bars cross, the row bar wins.
    if (m_rows == 1 && QRect(area.width(), 0, bar, kBox).contains(p)) return RowBox;
    if (m_columns == 1 && QRect(0, area.height(), kBox, bar).contains(p)) return ColumnBox;
    if (m_rows == 2 && p.y() >= m_splitY && p.y() < m_splitY + kBar) return RowBar;
    if (m_columns == 2 && p.x() >= m_splitX && p.x() < m_splitX + kBar) return ColumnBar;
    return NoDrag;
}

void CKqbbSplitter::mousePressEvent(QMouseEvent* event) {
    m_drag = event->button() == Qt::LeftButton ? DragAt(event->position().toPoint()) : NoDrag;
    m_pressPoint = m_dragPoint = event->position().toPoint();
}

void CKqbbSplitter::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // During a drag the cursor keeps the shape of what was grabbed, even when the pointer runs
    // ahead of it.
    const Drag over = m_drag != NoDrag ? m_drag : DragAt(p);
    setCursor(over == RowBox || over == RowBar         ? Qt::SplitVCursor
              : over == ColumnBox || over == ColumnBar ? Qt::SplitHCursor
                                                       : Qt::ArrowCursor);
    m_dragPoint = p;
    // A split bar moves live; a dragged box changes nothing until the button is released.
    if (m_drag == RowBar) {
        m_splitY = p.y();
        Arrange();
    } else if (m_drag == ColumnBar) {
        m_splitX = p.x();
        Arrange();
    }
}

void CKqbbSplitter::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const QRect area = PaneArea();
    // A box splits where it is dragged to; a click alone does nothing.
    const bool dragged = (p - m_pressPoint).manhattanLength() >= QApplication::startDragDistance();
    switch (m_drag) {
        case RowBox:
            if (dragged) SplitRows(p.y());
            break;
        case ColumnBox:
            if (dragged) SplitColumns(p.x());
            break;
        case RowBar:
            // Dragged to an edge: one row of panes again.
            if (p.y() < 2 * kBar || p.y() > area.height() - 2 * kBar) JoinRows();
            break;
        case ColumnBar:
            // The edge zone is two bar widths: in an area 600 wide, a release at x below 8 or
            // above 592 joins. Elsewhere the position set by the last move stays.
            if (p.x() < 2 * kBar || p.x() > area.width() - 2 * kBar) JoinColumns();
            break;
        default:
            break;
    }
    m_drag = NoDrag;
}

void CKqbbSplitter::mouseDoubleClickEvent(QMouseEvent* event) {
    const QRect area = PaneArea();
    switch (DragAt(event->position().toPoint())) {
        case RowBox:
            // A double click splits in the middle, so an area 400 high is split at 200.
            SplitRows(area.height() / 2);
            break;
        case ColumnBox:
            SplitColumns(area.width() / 2);
            break;
        default:
            break;
    }
    // The release that follows a double click must find no drag, or it would be handled as the end
    // of one.
    m_drag = NoDrag;
}

void CKqbbSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Panes and scroll bars are child widgets that cover their own places, so this fill shows as
    // the split bars and the corner.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QRect area = PaneArea();
    const QColor dark = palette().color(QPalette::Mid);
    if (m_rows == 1)
        painter.fillRect(QRect(area.width(), 0, width() - area.width(), kBox - 1), dark);
    if (m_columns == 1)
        painter.fillRect(QRect(0, area.height(), kBox - 1, height() - area.height()), dark);
}
