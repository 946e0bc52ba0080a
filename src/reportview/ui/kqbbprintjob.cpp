/*
 * Prints or previews a report sheet page by page. Preparation matches the printer to the paper and
 * stores the margins and page count; the start of printing stores the scale; each page then builds
 * a layout from those stored values and paints its blocks. The calls therefore have to come in
 * that order, since OnPrint computes none of these values itself.
 */
#include "reportview/ui/kqbbprintjob.h"

#include <QDialog>
#include <QPainter>
#include <QToolBar>
#include <optional>

#include "platform/print/printdc.h"
#include "platform/print/printersettings.h"
#include "platform/sys/interaction.h"
#include "reportview/kqbbprintlayout.h"
#include "reportview/ui/kqbbsheetpainter.h"
#include "ui/kqbusyindicator.h"

CKqbbPrintJob::CKqbbPrintJob(CKqbbDocState& doc, QToolBar* toolBar)
    : m_doc(doc), m_toolBar(toolBar) {}

bool CKqbbPrintJob::OnPreparePrinting(fw::PrintInfo* info) {
    // Held in an optional so that it can be ended before a message box or the print dialog step
    // and started again afterwards.
    std::optional<CKqBusyIndicator> busy(std::in_place);
    const CKqbbData& s = m_doc.m_data;
    const bool landscape = s.IsLandscape();
    // The printer is asked for the paper in portrait order.
    int width = landscape ? s.sizePaper.y : s.sizePaper.x;
    // A landscape sheet of 2970 by 2100 is requested as 2100 by 2970.
    int length = landscape ? s.sizePaper.x : s.sizePaper.y;
    int resolution[2] = {0, 0};
    CKqPrinterSettings& printer = AppPrinterSettings();
    if (!printer.GetPrinterDevMode(width, length, resolution)) {
        busy.reset();
        fw::messageBox(QStringLiteral("未安装打印机！"), QString(), fw::MsgIcon::Error);
        return false;
    }
    // The printer's margins across and down the page as printed.
    m_minX = landscape ? printer.m_nPrinterOffsetY : printer.m_nPrinterOffsetX;
    m_minY = landscape ? printer.m_nPrinterOffsetX : printer.m_nPrinterOffsetY;
    const QString warning = CKqbbPrintLayout::MarginWarning(s, m_minX, m_minY);
    if (!warning.isEmpty()) {
        busy.reset();
        fw::messageBox(warning, QString(), fw::MsgIcon::Error);
        busy.emplace();
    }
    // Pages form a grid: 3 column pages by 2 row pages print as pages 1 to 6.
    m_count = CKqbbPages(m_doc).CountPages(s.nLpFact);
    const int pages = m_count.columnPages * m_count.rowPages;
    if (pages <= 0) return false;
    info->minPage = 1;
    info->maxPage = pages;
    printer.SetPrinterOrientation(landscape ? 1 : 0);
    busy.reset();
    return DoPreparePrinting(info);
}

// Keeps the device's scale for OnPrint, which builds its layout with it.
void CKqbbPrintJob::OnBeginPrinting(fw::PrintDC* dc, fw::PrintInfo* info) {
    m_factorX = dc->unitsPerTenthMmX();
    m_factorY = dc->unitsPerTenthMmY();
    if (info->preview && m_toolBar) m_toolBar->hide();
}

void CKqbbPrintJob::OnEndPrinting(fw::PrintDC*, fw::PrintInfo* info) {
    if (info->preview && m_toolBar) m_toolBar->show();
}

void CKqbbPrintJob::OnPrint(fw::PrintDC* dc, fw::PrintInfo* info) {
    QPainter* painter = dc->painter();
    if (!painter) return;
    const CKqbbPrintLayout layout(m_doc, m_factorX, m_factorY, m_minX, m_minY);
    const CKqbbSheetPainter::PrintPage page{info->currentPage, info->maxPage};
    CKqbbSheetPainter cells(m_doc, layout.Geometry(), page);
    for (const CKqbbPrintLayout::Block& block : layout.PageBlocks(info->currentPage)) {
        painter->save();
        // Cells are drawn at their sheet positions, so the painter is shifted by the difference: a
        // block whose first cell lies at 500 and belongs at 50 is moved by -450. Save and restore
        // keep the shifts of successive blocks from adding up.
        painter->translate(block.origin -
                           layout.Geometry().CellOrigin(block.cells.left, block.cells.top));
        cells.DrawCellBlock(*painter, block.cells, block.rightEdge, block.bottomEdge);
        painter->restore();
    }
}
