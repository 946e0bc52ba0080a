/*
 * Shows a print job on the screen one page at a time. Choosing a page drops the old recording, and
 * the next paint has page() call the draw callback into a PrinterPage that reports the printer's
 * measures. paintSheet then plays that picture back at the current zoom, for the window and for
 * renderPage alike, so zooming replays the page without drawing it again. The index is -1 until
 * setCurrentPage has run, which OnInitDialog sees to. The printer is held by pointer and must
 * outlive the dialog.
 */
#include "platform/print/pagepreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fw {

int PrinterPage::metric(PaintDeviceMetric metric) const {
    const QPrinter* p = m_printer;
    switch (metric) {
        case PdmWidth:
            return p->width();
        case PdmHeight:
            return p->height();
        case PdmWidthMM:
            return p->widthMM();
        case PdmHeightMM:
            return p->heightMM();
        case PdmDpiX:
            return p->logicalDpiX();
        case PdmDpiY:
            return p->logicalDpiY();
        case PdmPhysicalDpiX:
            return p->physicalDpiX();
        case PdmPhysicalDpiY:
            return p->physicalDpiY();
        case PdmDevicePixelRatio:
            // With a ratio of 1, one unit of the recording is one printer pixel, which the scaling
            // in paintSheet counts on.
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPicture::metric(metric);
    }
}

// The paper of the shown page.
class PreviewSheet : public QWidget {
public:
    // It starts without a parent because QScrollArea::setWidget takes ownership of it.
    explicit PreviewSheet(PagePreviewDialog* dialog) : QWidget(nullptr), m_dialog(dialog) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_dialog->paintSheet(painter);
    }

private:
    PagePreviewDialog* m_dialog;
};

PagePreviewDialog::PagePreviewDialog(const QPrinter* printer, int pageCount, DrawPage draw,
                                     QWidget* parent)
    : Dialog(0, parent), m_printer(printer), m_nPages(pageCount), m_draw(std::move(draw)) {
    setWindowTitle(QStringLiteral("打印预览"));
    auto* print = new QPushButton(QStringLiteral("打印(&P)"), this);
    auto* previous = new QPushButton(QStringLiteral("上一页(&V)"), this);
    auto* next = new QPushButton(QStringLiteral("下一页(&N)"), this);
    auto* zoomIn = new QPushButton(QStringLiteral("放大(&I)"), this);
    auto* zoomOut = new QPushButton(QStringLiteral("缩小(&O)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    m_label = new QLabel(this);
    setControlId(print, IDOK);
    setControlId(close, IDCANCEL);
    // Stepping past either end is harmless: setCurrentPage clamps the index.
    connect(previous, &QPushButton::clicked, this, [this] { setCurrentPage(m_nCurrent - 1); });
    connect(next, &QPushButton::clicked, this, [this] { setCurrentPage(m_nCurrent + 1); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { setZoom(m_zoom * 1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { setZoom(m_zoom / 1.25); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {print, previous, next, zoomIn, zoomOut, close})
        buttons->addWidget(button);
    buttons->addWidget(m_label);
    buttons->addStretch();
    m_sheet = new PreviewSheet(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_sheet);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_scroll, 1);
    resize(800, 900);
    // Fits the paper's width into the window.
    const QRect paper = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
    // A sheet 4960 pixels wide gets a zoom of about 0.149; without a paper width the initial 0.1
    // stays.
    if (paper.width() > 0) m_zoom = 740.0 / paper.width();
}

bool PagePreviewDialog::OnInitDialog() {
    const bool result = Dialog::OnInitDialog();
    setCurrentPage(0);
    return result;
}

void PagePreviewDialog::setCurrentPage(int index) {
    if (m_nPages < 1) index = 0;
    // With 5 pages, 7 becomes 4 and -1 becomes 0. The inner max keeps the upper bound from falling
    // below 0 when there are no pages.
    index = std::clamp(index, 0, std::max(0, m_nPages - 1));
    // The same index without a recording still goes on, so the label and sheet are refreshed.
    if (index == m_nCurrent && m_page) return;
    m_nCurrent = index;
    m_page.reset();
    updatePage();
}

void PagePreviewDialog::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 0.02, 2.0);
    updatePage();
}

const QPicture& PagePreviewDialog::page() const {
    if (!m_page) {
        m_page = std::make_unique<PrinterPage>(m_printer);
        // The callback must end its painter before it returns, since the picture is played back
        // right after. Without pages or a callback the recording stays empty.
        if (m_nPages > 0 && m_draw) m_draw(m_page.get(), m_nCurrent);
    }
    return *m_page;
}

QSize PagePreviewDialog::sheetSize() const {
    const QRect paper = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
    // Fractions are cut off: 4960 by 7016 at zoom 0.1 gives 496 by 701.
    return QSize(int(paper.width() * m_zoom), int(paper.height() * m_zoom));
}

void PagePreviewDialog::updatePage() {
    m_label->setText(m_nPages > 0
                         ? QStringLiteral("第 %1 页 共 %2 页").arg(m_nCurrent + 1).arg(m_nPages)
                         : QStringLiteral("没有可打印的页"));
    m_sheet->resize(sheetSize());
    // Needed besides resize, which repaints nothing when the new page has the same size.
    m_sheet->update();
}

void PagePreviewDialog::paintSheet(QPainter& painter) const {
    const QSize size = sheetSize();
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle; the
    // adjustment keeps them on the sheet.
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    if (m_nPages < 1) return;
    // The printer draws from the corner of its printable area.
    const QRect paint = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(m_zoom, m_zoom);
    // Coming after scale, the offset counts in printer pixels: a margin of 100 at zoom 0.1 moves
    // the page by 10.
    painter.translate(paint.topLeft());
    painter.drawPicture(0, 0, page());
    painter.restore();
}

QImage PagePreviewDialog::renderPage(int width) const {
    const QSize size = sheetSize();
    // The factor works on top of the zoom: a sheet 496 wide asked for at 992 is drawn at twice its
    // size, so the zoom hardly affects the result.
    const double factor = size.width() > 0 ? double(width) / size.width() : 1;
    QImage image(QSize(width, int(size.height() * factor)), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and rounding may leave an edge that paintSheet does not
    // cover.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(factor, factor);
    paintSheet(painter);
    return image;
}

}  // namespace fw
