/*
 * Runs a borderless popup that lets the user pick one of sixteen fixed colours. The constructor
 * builds the swatch area and two buttons; OnInitDialog then places the window, computes the swatch
 * rectangles and highlights the current colour. The swatch area has no logic of its own: it hands
 * painting, pointer moves and left clicks back to the dialog, which hit-tests them against the
 * shared rectangles. A pick and the keep button both end with IDOK, so a caller must read
 * m_bChosen before using m_crChosen.
 */
#include "ui/kqcolordlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/print/printdc.h"

namespace {

// Red goes into the lowest byte: Rgb(255, 0, 0) gives 0x0000FF and Rgb(0, 0, 255) gives 0xFF0000.
// Components must stay within 0 to 255, or they spill into the next byte.
constexpr unsigned int Rgb(unsigned int r, unsigned int g, unsigned int b) {
    return r | (g << 8) | (b << 16);
}

struct NamedColor {
    unsigned int colour;
    const char16_t* label;
};

// Indexes 0-7 are the left column, 8-15 the right one.
constexpr NamedColor kColors[CKqColorDlg::kColorCount] = {
    {Rgb(0, 0, 0), u"黑色"},       {Rgb(255, 255, 255), u"白色"}, {Rgb(128, 128, 128), u"深灰"},
    {Rgb(192, 192, 192), u"灰色"}, {Rgb(128, 0, 0), u"紫色"},     {Rgb(255, 0, 0), u"红色"},
    {Rgb(128, 128, 0), u"深黄"},   {Rgb(255, 255, 0), u"黄色"},   {Rgb(0, 128, 0), u"绿色"},
    {Rgb(0, 255, 0), u"鲜绿"},     {Rgb(0, 128, 128), u"青色"},   {Rgb(0, 255, 255), u"蓝绿"},
    {Rgb(0, 0, 128), u"深蓝"},     {Rgb(0, 0, 255), u"蓝色"},     {Rgb(128, 0, 128), u"深红"},
    {Rgb(255, 0, 255), u"粉红"},
};

// Must stay half of kColorCount, because index r + kRows is the right-hand neighbour of swatch r.
constexpr int kRows = 8;

// The area of the swatches: paints them and passes the mouse on.
class ColorArea : public QWidget {
public:
    ColorArea(CKqColorDlg* dlg) : QWidget(dlg), m_dlg(dlg) {
        // Without tracking, Qt sends move events only while a button is held, and pointing alone
        // would highlight nothing.
        setMouseTracking(true);
        setFixedSize(184, 156);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_dlg->PaintSwatches(painter);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_dlg->MouseMovedTo(event->position().toPoint());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) m_dlg->ClickedAt(event->position().toPoint());
    }

private:
    CKqColorDlg* m_dlg;
};

}  // namespace

CKqColorDlg::CKqColorDlg(unsigned int colour, int x, int y, int anchorHeight, QWidget* parent)
    : fw::Dialog(IDD, parent),
      m_crCurrent(colour),
      m_x(x),
      m_y(y),
      m_nAnchorHeight(anchorHeight),
      m_area(new ColorArea(this)) {
    // It drops down from its anchor like a list.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setControlId(m_area, IDC_COLORS);

    auto* keep = new QPushButton(QStringLiteral("保持原状"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消选择"), this);
    // Push buttons in a Qt dialog are auto-default, so Enter could otherwise press one of them.
    for (QPushButton* button : {keep, cancel}) button->setAutoDefault(false);
    setControlId(keep, IDC_KEEP);
    setControlId(cancel, fw::IDCANCEL);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(keep);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_area);
    layout->addLayout(buttons);
}

const fw::CommandTable* CKqColorDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqColorDlg>(fw::Dialog::commandTable())
                                  .on(IDC_KEEP, &CKqColorDlg::OnKeep);
    return &table;
}

// An index out of range gives 0, which is also black, the colour at index 0.
unsigned int CKqColorDlg::Color(int index) {
    return index >= 0 && index < kColorCount ? kColors[index].colour : 0;
}

QString CKqColorDlg::ColorLabel(int index) {
    return index >= 0 && index < kColorCount ? QString::fromUtf16(kColors[index].label) : QString();
}

// Example: y 1000, anchor height 20, dialog height 200 and screen bottom 1080. 1200 passes the
// bottom, so the result is 1000 - 25 - 200 = 775; the dialog ends at 975, five pixels above the
// anchor's top edge at 980.
int CKqColorDlg::PlaceY(int y, int anchorHeight, int clientHeight, int screenBottom) {
    if (y + clientHeight > screenBottom) return y - anchorHeight * 5 / 4 - clientHeight;
    return y;
}

// For the 184 by 156 area, inner is 180 by 148, rowHeight 18 and q 45. Swatch 0 becomes x 7, y 7,
// 42 by 16, and swatch 8 becomes x 96, y 7, 41 by 16.
std::array<QRect, CKqColorDlg::kColorCount> CKqColorDlg::LayoutSwatches(const QRect& area) {
    const QRect inner = area.adjusted(2, 4, -2, -4);
    const int rowHeight = inner.height() / kRows;
    const int q = inner.width() / 4;
    std::array<QRect, kColorCount> rects;
    for (int r = 0; r < kRows; ++r) {
        const int top = inner.top() + 2 + r * rowHeight;
        // Edges as the left and the right one past the last pixel, then
        // shrunk by one on every side.
        rects[r] = QRect(inner.left() + 4, top, q - 1, rowHeight).adjusted(1, 1, -1, -1);
        rects[r + kRows] =
            QRect(inner.left() + 2 * q + 3, top, q - 2, rowHeight).adjusted(1, 1, -1, -1);
    }
    return rects;
}

int CKqColorDlg::SwatchAt(const QPoint& pos) const {
    for (int i = 0; i < kColorCount; ++i)
        if (m_rects[i].contains(pos)) return i;
    return -1;
}

bool CKqColorDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    // The height must be final before PlaceY uses it.
    adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(QPoint(m_x, m_y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    // QRect::bottom() is the last pixel inside, hence the + 1. With no screen at all, the limit
    // equals the dialog's own bottom edge, so y stays.
    const int screenBottom = screen ? screen->geometry().bottom() + 1 : m_y + height();
    move(m_x, PlaceY(m_y, m_nAnchorHeight, height(), screenBottom));

    m_rects = LayoutSwatches(m_area->rect());
    m_nHighlighted = -1;
    // kNoColor equals no table entry, so the highlight then stays at -1.
    for (int i = 0; i < kColorCount; ++i)
        if (kColors[i].colour == m_crCurrent) {
            m_nHighlighted = i;
            break;
        }
    m_area->update();
    return true;
}

void CKqColorDlg::OnKeep() {
    m_bChosen = false;
    EndDialog(fw::IDOK);
}

void CKqColorDlg::MouseMovedTo(const QPoint& pos) {
    const int index = SwatchAt(pos);
    // Gaps and labels keep the last highlight, and a move within the same swatch causes no
    // repaint.
    if (index < 0 || index == m_nHighlighted) return;
    m_nHighlighted = index;
    m_area->update();
}

void CKqColorDlg::ClickedAt(const QPoint& pos) {
    const int index = SwatchAt(pos);
    if (index < 0) return;
    m_crChosen = kColors[index].colour;
    m_bChosen = true;
    EndDialog(fw::IDOK);
}

void CKqColorDlg::PaintSwatch(QPainter& painter, int index, bool highlighted) const {
    const QRect& rect = m_rects[index];
    painter.fillRect(rect.adjusted(-2, -2, 2, 2),
                     highlighted ? QColor(Qt::black) : palette().color(QPalette::Window));
    painter.fillRect(rect, fw::colorFromRef(kColors[index].colour));
}

void CKqColorDlg::PaintSwatches(QPainter& painter) const {
    painter.setPen(palette().color(QPalette::WindowText));
    const int right = m_area->width();
    for (int i = 0; i < kColorCount; ++i) {
        PaintSwatch(painter, i, false);
        // The label beside the swatch, up to the next column.
        const QRect& swatch = m_rects[i];
        const int labelRight = i < kRows ? m_rects[i + kRows].left() - 3 : right;
        painter.drawText(QRect(QPoint(swatch.right() + 6, swatch.top() - 2),
                               QPoint(labelRight, swatch.bottom() + 2)),
                         Qt::AlignLeft | Qt::AlignVCenter, ColorLabel(i));
    }
    // Swatches in a column are two pixels apart and their frames two pixels wide, so neighbours
    // share that gap. Painted in index order, the black frame would be partly erased by the next
    // swatch.
    if (m_nHighlighted >= 0) PaintSwatch(painter, m_nHighlighted, true);
}
