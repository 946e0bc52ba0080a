#pragma once

#include <QPicture>
#include <QWidget>
#include <functional>

#include "platform/ui/dialog.h"

class QLabel;
class QPrinter;
class QScrollArea;

namespace fw {

// A recorded page with the measures of a printer: what is drawn on it is
// laid out exactly as on that printer, and played back at any scale.
class PrinterPage : public QPicture {
public:
    explicit PrinterPage(const QPrinter* printer) : m_printer(printer) {}

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const QPrinter* m_printer;
};

// The print preview: one page of a job at a time at the printer's paper
// size, drawn only when it is shown. "打印" ends it with IDOK (the caller then
// prints), "关闭" with IDCANCEL.
class PagePreviewDialog : public Dialog {
    Q_OBJECT

public:
    // Draws the page of the given index (from 0) on a device with the
    // printer's measures.
    using DrawPage = std::function<void(QPaintDevice* device, int index)>;

    PagePreviewDialog(const QPrinter* printer, int pageCount, DrawPage draw,
                      QWidget* parent = nullptr);

    int pageCount() const { return m_nPages; }
    int currentPage() const { return m_nCurrent; }
    void setCurrentPage(int index);
    // The scale of the shown page against the printer's pixels.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The shown page as recorded (drawn when it was first shown).
    const QPicture& page() const;
    // The shown page as an image of the given width, for the screen.
    QImage renderPage(int width) const;

protected:
    bool OnInitDialog() override;

private:
    friend class PreviewSheet;
    void updatePage();
    void paintSheet(QPainter& painter) const;
    QSize sheetSize() const;

    const QPrinter* m_printer;
    int m_nPages;
    DrawPage m_draw;
    int m_nCurrent = -1;
    double m_zoom = 0.1;
    mutable std::unique_ptr<PrinterPage> m_page;
    QScrollArea* m_scroll;
    QWidget* m_sheet;
    QLabel* m_label;
};

}  // namespace fw
