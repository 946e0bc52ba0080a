/*
 * Runs a print job from its preparation to its end, on a printer or in a preview, and lets several
 * jobs share one document. Print and PrintDirect prepare a PrintInfo and hand it to PrintPages;
 * Preview first asks LoopPages for the page numbers and then draws single pages through DrawPage.
 * The PrintInfo carries printer, range and current page from step to step, so the preparation has
 * to come first. A standing PrintBatch adds shared state: a printer, an open document, a page
 * count and a refusal flag that stops the later jobs.
 */
#include "platform/print/printjob.h"

#include <QPrinter>
#include <QWidget>

#include "platform/print/pagepreview.h"
#include "platform/print/printdc.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/sys/application.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"

namespace fw {

namespace {

// The main window, disabled while a job runs.
QWidget* MainWindow() {
    Application* app = Application::instance();
    return app ? app->mainWindow() : nullptr;
}

}  // namespace

QString PrintJob::JobName() const {
    QWidget* main = MainWindow();
    return main ? gbk::leftBytes(main->windowTitle(), 31) : QString();
}

void PrintJob::Print() {
    PrintInfo info;
    if (OnPreparePrinting(&info) && info.printer) PrintPages(&info);
}

void PrintJob::PrintDirect() {
    PrintInfo info;
    info.direct = true;
    if (OnPreparePrinting(&info) && info.printer) PrintPages(&info);
}

void PrintJob::Preview() {
    PrintInfo info;
    info.preview = true;
    if (!OnPreparePrinting(&info) || !info.printer) {
        OnEndPrintPreview();
        return;
    }
    bool print = false;
    {
        // This block ends the dialog and the device before the hooks below run, since
        // OnPrintFromPreview may start a whole new job.
        PrintDC start(info.printer.get());
        OnBeginPrinting(&start, &info);
        const QList<int> pages = LoopPages(&info, 1 << 20);
        // The callback holds info and pages by reference; both outlive the modal run. It maps a
        // preview index to a loop number: for pages 5 down to 2, index 0 draws page 5.
        PagePreviewDialog preview(info.printer.get(), int(pages.size()),
                                  [this, &info, &pages](QPaintDevice* device, int index) {
                                      DrawPage(device, &info, pages.value(index));
                                  });
        print = preview.DoModal() == IDOK;
        OnEndPrinting(&start, &info);
    }
    OnEndPrintPreview();
    if (print) OnPrintFromPreview();
}

bool PrintJob::DoPreparePrinting(PrintInfo* info) {
    if (info->maxPage < info->minPage) info->maxPage = info->minPage;
    PrintBatch* batch = info->preview ? nullptr : PrintBatch::current();
    if (!batch) return PreparePrinter(info);
    if (batch->m_refused) return false;
    if (batch->m_printer) {
        // A later job of a batch prints all its pages where the first printed.
        info->printer = batch->m_printer;
        info->fromPage = info->minPage;
        info->toPage = info->maxPage;
        return true;
    }
    if (!PreparePrinter(info)) {
        // Remembered so that the jobs after a cancelled one return false above without asking the
        // user again.
        batch->m_refused = true;
        return false;
    }
    batch->m_printer = info->printer;
    return true;
}

bool PrintJob::PreparePrinter(PrintInfo* info) {
    CKqPrinterSettings& settings = AppPrinterSettings();

    if (info->direct || info->preview) {
        // A printer that an override already put into info is kept.
        if (!info->printer) {
            if (!settings.HasPrinter() && !settings.UseDefaultPrinter()) {
                // No default printer: the user picks one.
                auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
                PrintChoice choice;
                choice.printer = chosen.get();
                choice.minPage = info->minPage;
                choice.maxPage = info->maxPage;
                if (!interaction().choosePrint(choice)) return false;
                // CreatePrinter below works from these settings, so the choice has to be stored
                // first.
                settings.SetDevMode(modeOfPrinter(*chosen, DeviceMode()));
            }
            info->printer = settings.CreatePrinter();
        }
        if (!info->printer) return false;
        if (!info->preview && !chooseOutputFile(*info->printer, JobName())) return false;
        info->fromPage = info->minPage;
        info->toPage = info->maxPage;
        return true;
    }

    std::unique_ptr<QPrinter> printer = settings.CreatePrinter();
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Clears any earlier range, so that a fromPage above 0 after the dialog means a range was
    // chosen there.
    printer->setFromTo(0, 0);
    printer->setPrintRange(QPrinter::AllPages);
    PrintChoice choice;
    choice.printer = printer.get();
    choice.minPage = info->minPage;
    choice.maxPage = info->maxPage;
    if (!interaction().choosePrint(choice)) return false;
    settings.SetDevMode(modeOfPrinter(*printer, settings.DevMode().value_or(DeviceMode())));
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        info->fromPage = printer->fromPage();
        // An open end runs to the last page: from 3 to 0 becomes 3 to maxPage.
        info->toPage = printer->toPage() > 0 ? printer->toPage() : info->maxPage;
    } else {
        info->fromPage = info->minPage;
        info->toPage = info->maxPage;
    }
    // Asked after the dialog, because the dialog decides the printer. Cancelling here ends the
    // job, but the settings keep the new choice.
    if (!chooseOutputFile(*printer, JobName())) return false;
    info->printer = std::move(printer);
    return true;
}

QList<int> PrintJob::LoopPages(PrintInfo* info, int most) {
    QList<int> pages;
    // No device stands behind this probe, so OnPrepareDC has to decide about continuePrinting
    // without one.
    PrintDC probe(nullptr);
    // From 5 to 2 the step is -1 and the pages come as 5, 4, 3, 2.
    const int step = info->fromPage <= info->toPage ? 1 : -1;
    for (int n = info->fromPage; pages.size() < most; n += step) {
        if (step > 0 ? n > info->toPage : n < info->toPage) break;
        info->currentPage = n;
        info->continuePrinting = true;
        OnPrepareDC(&probe, info);
        if (!info->continuePrinting) break;
        pages << n;
    }
    // A page that stopped the loop has left the flag cleared.
    info->continuePrinting = true;
    return pages;
}

void PrintJob::DrawPage(QPaintDevice* device, PrintInfo* info, int n) {
    PrintDC dc(device);
    if (!dc.begin()) return;
    info->currentPage = n;
    info->continuePrinting = true;
    OnPrepareDC(&dc, info);
    // Set after OnPrepareDC, which therefore still sees the rectangle of the page before.
    info->drawRect = QRect(0, 0, dc.horzRes(), dc.vertRes());
    if (info->continuePrinting) OnPrint(&dc, info);
    dc.end();
}

bool PrintJob::PrintPages(PrintInfo* info) {
    QPrinter* printer = info->printer.get();
    if (!printer) return false;
    // A job of a batch draws into the batch's document, which stays open
    // after it; any other job into a document of its own.
    PrintBatch* batch = PrintBatch::current();
    // A job whose printer is not the batch's gets a document of its own.
    if (batch && (batch->m_printer != info->printer || batch->m_refused)) batch = nullptr;
    std::unique_ptr<PrintDC> own;
    int ownPages = 0;
    if (batch && !batch->m_dc) batch->m_dc = std::make_unique<PrintDC>(printer);
    if (!batch) own = std::make_unique<PrintDC>(printer);
    PrintDC& dc = batch ? *batch->m_dc : *own;
    int& pages = batch ? batch->m_pages : ownPages;

    info->continuePrinting = true;
    // A document that is already open keeps its name, so a batch goes by the job that opened it.
    if (!dc.isActive()) printer->setDocName(JobName());
    OnBeginPrinting(&dc, info);
    QWidget* main = MainWindow();
    if (main) main->setEnabled(false);

    if (!dc.begin()) {
        // OnBeginPrinting has already run, so its counterpart runs too; the window is enabled
        // again before the message shows.
        if (main) main->setEnabled(true);
        OnEndPrinting(&dc, info);
        if (batch) batch->m_refused = true;
        messageBox(QStringLiteral("无法启动打印作业。"), QString(), MsgIcon::Error);
        return false;
    }

    const int step = info->fromPage <= info->toPage ? 1 : -1;
    for (info->currentPage = info->fromPage;; info->currentPage += step) {
        if (step > 0 ? info->currentPage > info->toPage : info->currentPage < info->toPage) break;
        OnPrepareDC(&dc, info);
        if (!info->continuePrinting) break;
        info->drawRect = QRect(0, 0, dc.horzRes(), dc.vertRes());
        // The first page of a document needs no newPage. In a batch the count spans the jobs:
        // after a job of 3 pages, the next one starts with newPage.
        if (pages > 0 && !dc.newPage()) {
            printer->abort();
            if (batch) batch->m_refused = true;
            break;
        }
        ++pages;
        OnPrint(&dc, info);
    }
    if (!batch) dc.end();

    if (main) main->setEnabled(true);
    // The job's own document is closed by now while a batch's is still open, so an override cannot
    // count on drawing here.
    OnEndPrinting(&dc, info);
    return true;
}

// --- batches ---------------------------------------------------------------

namespace {
PrintBatch* g_batch = nullptr;
}  // namespace

PrintBatch::PrintBatch() : m_outer(g_batch) {
    g_batch = this;
}

PrintBatch::~PrintBatch() {
    if (m_dc) m_dc->end();
    // Batches nest, each keeping the one that stood before it, so they must end in the reverse
    // order of their start.
    g_batch = m_outer;
}

PrintBatch* PrintBatch::current() {
    return g_batch;
}

}  // namespace fw
