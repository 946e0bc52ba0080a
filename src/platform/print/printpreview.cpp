/*
 * Shows a print job in a Qt preview widget with a row of buttons for printing, paging, zooming and
 * closing. The widget asks for its pages through paintRequested, which is passed on to the paint
 * function given at construction. OnInitDialog triggers the first drawing, and updatePreview
 * repeats it on demand. The printer is only borrowed and has to outlive the dialog.
 */
#include "platform/print/printpreview.h"

#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace fw {

PrintPreviewDialog::PrintPreviewDialog(QPrinter* printer, PaintPages paint, QWidget* parent)
    : Dialog(0, parent), m_view(new QPrintPreviewWidget(printer, this)), m_paint(std::move(paint)) {
    setWindowTitle(QStringLiteral("打印预览"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
        // An empty paint function is allowed and draws nothing.
        if (m_paint) m_paint(target);
    });

    auto* print = new QPushButton(QStringLiteral("打印(&P)"), this);
    auto* previous = new QPushButton(QStringLiteral("上一页(&V)"), this);
    auto* next = new QPushButton(QStringLiteral("下一页(&N)"), this);
    auto* zoomIn = new QPushButton(QStringLiteral("放大(&I)"), this);
    auto* zoomOut = new QPushButton(QStringLiteral("缩小(&O)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    setControlId(print, IDOK);
    setControlId(close, IDCANCEL);
    connect(previous, &QPushButton::clicked, m_view,
            [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    connect(next, &QPushButton::clicked, m_view,
            [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    connect(zoomIn, &QPushButton::clicked, m_view, [this] { m_view->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, m_view, [this] { m_view->zoomOut(); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {print, previous, next, zoomIn, zoomOut, close})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);
    resize(800, 900);
}

bool PrintPreviewDialog::OnInitDialog() {
    const bool result = Dialog::OnInitDialog();
    // The pages are drawn first, so that fitting to the width has a page to measure.
    updatePreview();
    m_view->fitToWidth();
    return result;
}

void PrintPreviewDialog::updatePreview() {
    m_view->updatePreview();
}

int PrintPreviewDialog::pageCount() const {
    return m_view->pageCount();
}

}  // namespace fw
