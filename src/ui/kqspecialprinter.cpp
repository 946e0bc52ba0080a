#include "ui/kqspecialprinter.h"

#include <QPrinter>
#include <QWidget>

#include "base/kqparam.h"
#include "base/smallutil.h"
#include "platform/print/printdc.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/print/printpreview.h"
#include "platform/sys/application.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"

namespace {

const int kPaperSizeRow = 0;

// The main window, disabled while a job runs.
QWidget* MainWindow() {
    fw::Application* app = fw::Application::instance();
    return app ? app->mainWindow() : nullptr;
}

// The document name of a job: the main window's caption, at most 31 bytes.
QString DocumentName() {
    QWidget* main = MainWindow();
    return main ? fw::gbk::leftBytes(main->windowTitle(), 31) : QString();
}

// Reads an integer from the start of the text as "%d" does (blanks first,
// a sign, digits) and moves the text past it; false when there is none.
bool ScanInt(QStringView& text, int& value) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    qsizetype digits = i;
    if (digits < text.size() && (text[digits] == u'-' || text[digits] == u'+')) ++digits;
    qsizetype end = digits;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
    if (end == digits) return false;
    value = ScanDecimalInt(text.mid(i, end - i));
    text = text.mid(end);
    return true;
}

}  // namespace

void CKqSpecialPrinter::LoadPaperSize(int group, fw::Database* db) {
    CKqParam row;
    if (CKqParam().Read(group, kPaperSizeRow, row, db) <= 0) return;
    QStringView value(row.CsVal);
    if (ScanInt(value, m_nPaperWidth)) ScanInt(value, m_nPaperLength);
}

void CKqSpecialPrinter::SavePaperSize(int group, fw::Database* db) {
    CKqParam param;
    param.Delete(group, kPaperSizeRow, db);
    CKqParam row;
    row.Set(group, kPaperSizeRow, QStringLiteral("纸张尺寸"),
            QStringLiteral("%1 %2").arg(m_nPaperWidth).arg(m_nPaperLength));
    param.Insert(row, db);
}

bool CKqSpecialPrinter::OnPreparePrinting(fw::PrintInfo* info) {
    int width = m_nPaperWidth;
    int length = m_nPaperLength;
    int resolution[2];
    if (!AppPrinterSettings().GetPrinterDevMode(width, length, resolution)) {
        fw::messageBox(QStringLiteral("未安装打印机！"), QString(), fw::MsgIcon::Error);
        return false;
    }
    info->minPage = 1;
    info->maxPage = 1;
    return DoPreparePrinting(info);
}

bool CKqSpecialPrinter::DoPreparePrinting(fw::PrintInfo* info) {
    if (info->maxPage < info->minPage) info->maxPage = info->minPage;
    CKqPrinterSettings& settings = AppPrinterSettings();

    if (info->direct || info->preview) {
        if (!info->printer) {
            if (!settings.HasPrinter() && !settings.UseDefaultPrinter()) {
                // No default printer: the user picks one.
                auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
                fw::PrintChoice choice;
                choice.printer = chosen.get();
                choice.minPage = info->minPage;
                choice.maxPage = info->maxPage;
                if (!fw::interaction().choosePrint(choice)) return false;
                settings.SetDevMode(fw::modeOfPrinter(*chosen, fw::DeviceMode()));
            }
            info->printer = settings.CreatePrinter();
        }
        if (!info->printer) return false;
        if (!info->preview && !fw::chooseOutputFile(*info->printer, JobName())) return false;
        info->fromPage = info->minPage;
        info->toPage = info->maxPage;
        return true;
    }

    std::unique_ptr<QPrinter> printer = settings.CreatePrinter();
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFromTo(0, 0);
    printer->setPrintRange(QPrinter::AllPages);
    fw::PrintChoice choice;
    choice.printer = printer.get();
    choice.minPage = info->minPage;
    choice.maxPage = info->maxPage;
    if (!fw::interaction().choosePrint(choice)) return false;
    settings.SetDevMode(fw::modeOfPrinter(*printer, settings.DevMode().value_or(fw::DeviceMode())));
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        info->fromPage = printer->fromPage();
        info->toPage = printer->toPage() > 0 ? printer->toPage() : info->maxPage;
    } else {
        info->fromPage = info->minPage;
        info->toPage = info->maxPage;
    }
    if (!fw::chooseOutputFile(*printer, JobName())) return false;
    info->printer = std::move(printer);
    return true;
}

QString CKqSpecialPrinter::JobName() const {
    return DocumentName();
}

void CKqSpecialPrinter::OnPrint(fw::PrintDC* dc, fw::PrintInfo* info) {
    for (const CKqPrintField& field : m_fields) field.Print(dc);
}

void CKqSpecialPrinter::OnFilePrint(unsigned int command) {
    fw::PrintInfo info;
    info.direct = command == res::ID_FILE_PRINT_DIRECT;
    info.preview = command == res::ID_FILE_PRINT_PREVIEW;
    if (!OnPreparePrinting(&info) || !info.printer) return;
    if (!info.preview) {
        PrintPages(&info);
        return;
    }
    QPrinter* printer = info.printer.get();
    fw::PrintPreviewDialog preview(printer, [this, &info](QPrinter*) { PrintPages(&info); });
    if (preview.DoModal() == fw::IDOK) OnFilePrint(res::ID_FILE_PRINT);
}

bool CKqSpecialPrinter::PrintPages(fw::PrintInfo* info) {
    QPrinter* printer = info->printer.get();
    if (!printer) return false;
    info->continuePrinting = true;
    printer->setDocName(DocumentName());
    fw::PrintDC dc(printer);
    OnBeginPrinting(&dc, info);
    QWidget* main = MainWindow();
    if (main) main->setEnabled(false);

    if (!dc.begin()) {
        if (main) main->setEnabled(true);
        OnEndPrinting(&dc, info);
        fw::messageBox(QStringLiteral("无法启动打印作业。"), QString(), fw::MsgIcon::Error);
        return false;
    }

    const int step = info->fromPage <= info->toPage ? 1 : -1;
    bool first = true;
    for (info->currentPage = info->fromPage;; info->currentPage += step) {
        if (step > 0 ? info->currentPage > info->toPage : info->currentPage < info->toPage) break;
        OnPrepareDC(&dc, info);
        if (!info->continuePrinting) break;
        info->drawRect = QRect(0, 0, dc.horzRes(), dc.vertRes());
        if (!first && !dc.newPage()) {
            printer->abort();
            break;
        }
        first = false;
        OnPrint(&dc, info);
    }
    dc.end();

    if (main) main->setEnabled(true);
    OnEndPrinting(&dc, info);
    return true;
}
