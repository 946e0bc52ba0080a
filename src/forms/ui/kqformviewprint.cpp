// Printing the grid: preparing a job (printer, margins, scales, pages,
// orientation), addressing its pages and the page set-up command.
#include <QPaintDevice>
#include <QPrinter>
#include <optional>

#include "forms/kqpagesetuprules.h"
#include "forms/kqprintpages.h"
#include "forms/ui/kqformview.h"
#include "forms/ui/kqgridarea.h"
#include "forms/ui/kqpagesetupdlg.h"
#include "platform/db/dberror.h"
#include "platform/print/printdc.h"
#include "platform/print/printersettings.h"
#include "platform/print/printjob.h"
#include "platform/sys/interaction.h"
#include "ui/kqbusyindicator.h"

namespace {

// Device pixels per tenth of a millimetre for a number of pixels per inch.
constexpr double kInchPerTenthMm = 0.003937824;

void Error(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

// The steps of a print job, each handed to the view.
class ViewPrintJob : public fw::PrintJob {
public:
    explicit ViewPrintJob(CKqFormView& view) : m_view(view) { m_dc.printing = true; }

    bool OnPreparePrinting(fw::PrintInfo* info) override { return m_view.OnPreparePrinting(info); }
    QString JobName() const override {
        const QString title = m_view.PrintTitle();
        return title.isEmpty() ? fw::PrintJob::JobName() : title;
    }
    void OnBeginPrinting(fw::PrintDC* dc, fw::PrintInfo* info) override {
        m_view.OnBeginPrinting(dc->device(), info);
    }
    void OnPrepareDC(fw::PrintDC* dc, fw::PrintInfo* info) override {
        m_dc.painter = dc->painter();
        m_view.OnPrepareDC(m_dc, info);
    }
    void OnPrint(fw::PrintDC* dc, fw::PrintInfo*) override {
        m_dc.painter = dc->painter();
        if (m_dc.painter) m_view.OnDraw(m_dc);
    }
    void OnEndPrinting(fw::PrintDC*, fw::PrintInfo* info) override { m_view.OnEndPrinting(info); }
    void OnEndPrintPreview() override { m_view.OnEndPrintPreview(); }
    void OnPrintFromPreview() override { m_view.OnPrintFromPreview(); }

private:
    CKqFormView& m_view;
    CKqGridDC m_dc;
};

}  // namespace

void CKqFormView::RunPrintJob(JobKind kind) {
    ViewPrintJob job(*this);
    fw::PrintJob* outer = m_pJob;
    m_pJob = &job;
    switch (kind) {
        case JobKind::Dialog:
            job.Print();
            break;
        case JobKind::Direct:
            job.PrintDirect();
            break;
        case JobKind::Preview:
            job.Preview();
            break;
    }
    m_pJob = outer;
    // The screen's scales and rows come back.
    RecalcLayout(true);
}

bool CKqFormView::DoPreparePrinting(fw::PrintInfo* info) {
    return m_pJob && m_pJob->DoPreparePrinting(info);
}

void CKqFormView::OnFilePrint() {
    RunPrintJob(JobKind::Dialog);
    if (m_area) m_area->viewport()->repaint();
}

void CKqFormView::OnFilePrintDirect() {
    RunPrintJob(JobKind::Direct);
}

void CKqFormView::OnFilePrintPreview() {
    RunPrintJob(JobKind::Preview);
}

bool CKqFormView::OnPreparePrinting(fw::PrintInfo* info) {
    // The busy box stands for the preparation, not over the print dialog.
    std::optional<CKqBusyIndicator> busy(std::in_place);
    CKqPrinterSettings& printer = AppPrinterSettings();
    const bool portrait = m_printFormat.m_nPageCopies != 0;
    int width = portrait ? m_printFormat.m_nPageWidth : m_printFormat.m_nPageLength;
    int length = portrait ? m_printFormat.m_nPageLength : m_printFormat.m_nPageWidth;
    int resolution[2] = {0, 0};
    if (!printer.GetPrinterDevMode(width, length, resolution)) {
        Error(QStringLiteral("未安装打印机！"));
        return false;
    }

    const int offsetX = printer.m_nPrinterOffsetX;
    const int offsetY = printer.m_nPrinterOffsetY;
    QString sides;
    if (m_printFormat.m_nPageLeft < offsetX) sides += QStringLiteral("左");
    if (m_printFormat.m_nPageTop < offsetY) sides += QStringLiteral("上");
    if (m_printFormat.m_nPageRight < offsetX) sides += QStringLiteral("右");
    if (m_printFormat.m_nPageBottom < offsetY) sides += QStringLiteral("下");
    if (!sides.isEmpty()) Error(sides + QStringLiteral("边纸边距太小！"));

    m_dPrintScaleX = resolution[0] * kInchPerTenthMm;
    m_dPrintScaleY = resolution[1] * kInchPerTenthMm;
    m_dFontScale = resolution[1] * 0.01;

    PreparePrintRows();
    const int pages = GetPageCount(true);
    if (pages < 1) {
        Error(QStringLiteral("行距太大，或纸张太小！"));
        return false;
    }
    if (pages > m_nTextRows) return false;
    info->minPage = 1;
    info->maxPage = pages;
    printer.SetPrinterOrientation(portrait ? 0 : 1);
    busy.reset();
    return DoPreparePrinting(info);
}

void CKqFormView::OnBeginPrinting(const QPaintDevice* device, fw::PrintInfo*) {
    // The printer chosen in the print dialog may print at another resolution
    // than the one the job was prepared for.
    if (!device || device->logicalDpiX() <= 0 || device->logicalDpiY() <= 0) return;
    m_dPrintScaleX = device->logicalDpiX() * kInchPerTenthMm;
    m_dPrintScaleY = device->logicalDpiY() * kInchPerTenthMm;
    m_dFontScale = device->logicalDpiY() * 0.01;
}

void CKqFormView::OnPrepareDC(CKqGridDC& dc, fw::PrintInfo* info) {
    dc.printing = true;
    dc.first = kqprint::FirstRowOfPage(info->currentPage, GetRowsPerPage(true));
}

void CKqFormView::OnUpdatePrint(fw::CommandState& state) {
    state.enable(true);
}

void CKqFormView::OnPageSetup() {
    m_printFormat.m_aWidth = m_aColumnWidth;
    CKqPrintFormat edited = m_printFormat;
    CKqPageSetupDlg dialog(edited, m_nFormNo, this);
    const bool ok = dialog.DoModal() == fw::IDOK;
    if (ok && edited != m_printFormat) {
        m_printFormat = edited;
        RecalcLayout(true);
    }
    // The fonts may have changed: the caret takes the new height.
    if (m_bEditable) {
        ShowEditCaret(false);
        ShowEditCaret(true);
    }
    if (!ok) return;
    m_printFormat = edited;
    ApplyFieldWidths();
    RecalcLayout(true);
    if (!m_pDB || !m_pDB->isOpen()) return;
    // The formats are shared by every operator of the set of books: the
    // window keeps the change, the store only takes it from one who may
    // change them.
    if (!CKqPageSetupRules::MayStoreFormats()) {
        fw::messageBox(QStringLiteral("页面设置只用于本窗口：只有系统管理员或有“特殊打印设置”"
                                      "权限的操作员才能保存打印格式。"),
                       QString(), fw::MsgIcon::Warning);
        return;
    }
    try {
        CKqPageSetupRules::StoreFormat(m_printFormat, m_pDB, m_nFormNo,
                                       m_printFormat.m_strFieldMode, PrintTitle());
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
    }
}
