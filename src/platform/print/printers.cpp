/*
 * Finds printers, describes their papers and settings, and builds QPrinter objects from a
 * DeviceMode. Callers go through printers(), which answers the installed driver or else a PDF
 * fallback wrapped around the system's printers. Each driver turns Qt page sizes into Paper
 * entries with paperOf, and its createPrinter hands the mode and the paper list to applyMode,
 * which sets page size, orientation and copies. modeOfPrinter goes the opposite way and reads a
 * mode back from a QPrinter. Sizes are tenths of a millimetre throughout and become millimetres
 * only for Qt.
 */
#include "platform/print/printers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <cmath>

#include "platform/sys/interaction.h"

namespace fw {

namespace {

SystemPrinters g_cups;
// Keeps a reference to g_cups, which therefore has to be defined first.
PdfFileFallback g_system(g_cups);
PrinterDriver* g_installed = nullptr;

int tenthsOfMm(qreal mm) {
    // Rounded, not truncated, since a product such as 215.9 * 10 may fall just below 2159.
    return static_cast<int>(std::lround(mm * 10));
}

}  // namespace

Paper paperOf(const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    Paper paper;
    // A4, for example, gets its Windows code 9 and the size 2100 by 2970.
    paper.code = size.id() == QPageSize::Custom ? kPaperUserDefined : size.windowsId();
    paper.width = tenthsOfMm(mm.width());
    paper.length = tenthsOfMm(mm.height());
    paper.name = size.name();
    return paper;
}

DeviceMode modeOfPrinter(const QPrinter& printer, const DeviceMode& base) {
    DeviceMode mode = base;
    if (!printer.printerName().isEmpty()) mode.printerName = printer.printerName();
    const QPageLayout layout = printer.pageLayout();
    // The layout's page size does not turn with the orientation: landscape A4 is still 2100 by
    // 2970, with the landscape flag set.
    const Paper paper = paperOf(layout.pageSize());
    mode.paperCode = paper.code;
    mode.paperWidth = paper.width;
    mode.paperLength = paper.length;
    mode.landscape = layout.orientation() == QPageLayout::Landscape;
    mode.copies = printer.copyCount();
    return mode;
}

namespace {

// The page size a mode asks for: the listed paper of its code, else its own
// width and length.
QPageSize pageSizeOf(const DeviceMode& mode, const QList<Paper>& papers) {
    // The user-defined entry is listed as 0 by 0, so its code goes straight to the mode's own
    // width and length.
    if (mode.paperCode != kPaperUserDefined) {
        for (const Paper& paper : papers) {
            // A listed paper wins over the size in the mode. Its 2100 by 2970 becomes 210 by 297
            // mm.
            if (paper.code == mode.paperCode && paper.width > 0 && paper.length > 0)
                return QPageSize(QSizeF(paper.width / 10.0, paper.length / 10.0),
                                 QPageSize::Millimeter, paper.name);
        }
    }
    if (mode.paperWidth > 0 && mode.paperLength > 0)
        return QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0),
                         QPageSize::Millimeter);
    // Last resort for a mode with neither a usable listed code nor a size, such as a default
    // DeviceMode.
    return QPageSize(QPageSize::A4);
}

void applyMode(QPrinter& printer, const DeviceMode& mode, const QList<Paper>& papers) {
    printer.setPageSize(pageSizeOf(mode, papers));
    printer.setPageOrientation(mode.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(mode.copies > 0 ? mode.copies : 1);
}

}  // namespace

PrinterDriver& printers() {
    return g_installed ? *g_installed : g_system;
}

void setPrinters(PrinterDriver* driver) {
    // Only the pointer is kept, so the driver must outlive its installation. The previous driver
    // is not remembered: when a nested ScopedPrinters ends, the system's printers are back, not
    // the outer driver.
    g_installed = driver;
}

// --- the print system ------------------------------------------------------

QStringList SystemPrinters::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinters::defaultPrinterName() const {
    return QPrinterInfo::defaultPrinterName();
}

bool SystemPrinters::currentMode(const QString& printer, DeviceMode& mode) const {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull()) return false;
    // Starts from the defaults so that nothing of the caller's old mode, such as landscape or
    // copies, survives. For an unknown printer the mode is left untouched.
    mode = DeviceMode();
    mode.printerName = printer;
    const Paper paper = paperOf(info.defaultPageSize());
    mode.paperCode = paper.code;
    mode.paperWidth = paper.width;
    mode.paperLength = paper.length;
    return true;
}

QList<Paper> SystemPrinters::papers(const QString& printer) const {
    QList<Paper> list;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull()) return list;
    for (const QPageSize& size : info.supportedPageSizes()) list << paperOf(size);
    // Goes last because ChoosePaper takes the first match and this entry matches any size; placed
    // earlier it would hide the exact papers after it.
    if (info.supportsCustomPageSizes()) list << Paper{kPaperUserDefined, 0, 0, QString()};
    return list;
}

std::unique_ptr<QPrinter> SystemPrinters::createPrinter(const DeviceMode& mode) const {
    const QPrinterInfo info = QPrinterInfo::printerInfo(mode.printerName);
    if (info.isNull()) return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    applyMode(*printer, mode, papers(mode.printerName));
    return printer;
}

// --- a PDF file where there is no printer ----------------------------------

QString PdfFileFallback::printerName() {
    return QStringLiteral("打印到PDF文件");
}

QStringList PdfFileFallback::printerNames() const {
    // The inner driver is asked on each call, so the PDF printer disappears as soon as that driver
    // lists a printer.
    return offersPdf() ? QStringList{printerName()} : m_inner.printerNames();
}

QString PdfFileFallback::defaultPrinterName() const {
    return offersPdf() ? printerName() : m_inner.defaultPrinterName();
}

bool PdfFileFallback::currentMode(const QString& printer, DeviceMode& mode) const {
    // Once the inner driver has printers, even the PDF printer's name is passed on to it.
    if (!offersPdf() || printer != printerName()) return m_inner.currentMode(printer, mode);
    mode = DeviceMode();
    mode.printerName = printer;
    const Paper a4 = paperOf(QPageSize(QPageSize::A4));
    mode.paperCode = a4.code;
    mode.paperWidth = a4.width;
    mode.paperLength = a4.length;
    return true;
}

QList<Paper> PdfFileFallback::papers(const QString& printer) const {
    if (!offersPdf() || printer != printerName()) return m_inner.papers(printer);
    return PdfPrinters::defaultPapers();
}

std::unique_ptr<QPrinter> PdfFileFallback::createPrinter(const DeviceMode& mode) const {
    if (!offersPdf() || mode.printerName != printerName()) return m_inner.createPrinter(mode);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPrinterName(QString());
    printer->setOutputFileName(QString());
    applyMode(*printer, mode, PdfPrinters::defaultPapers());
    return printer;
}

bool chooseOutputFile(QPrinter& printer, const QString& documentName) {
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    FileChoice choice;
    choice.mode = FileChoice::Mode::Save;
    choice.caption = QStringLiteral("打印到PDF文件");
    choice.filter = QStringLiteral("PDF文件(*.pdf)|*.pdf||");
    choice.defaultSuffix = QStringLiteral("pdf");
    QString name = documentName;
    // Characters that file names cannot hold on some systems become underscores, so a title like
    // "a/b:c" is proposed as "a_b_c" and its slash does not read as a folder.
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    choice.fileName = (name.isEmpty() ? QStringLiteral("打印") : name) + QStringLiteral(".pdf");
    const QString path = interaction().chooseFile(choice);
    // The printer still has no file after a cancel, so a later call asks again.
    if (path.isEmpty()) return false;
    printer.setOutputFileName(path);
    return true;
}

// --- PDF printers ----------------------------------------------------------

QList<Paper> PdfPrinters::defaultPapers() {
    // A4 stays first because a Printer's currentPaper defaults to index 0; the user-defined size
    // stays last for ChoosePaper.
    QList<Paper> list;
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::JisB5,
                                     QPageSize::Letter, QPageSize::Legal})
        list << paperOf(QPageSize(id));
    list << Paper{kPaperUserDefined, 0, 0, QStringLiteral("自定义")};
    return list;
}

void PdfPrinters::addPrinter(Printer printer) {
    if (printer.papers.isEmpty()) printer.papers = defaultPapers();
    // Only an empty default is filled, so a name given to setDefaultPrinter beforehand is kept.
    if (m_default.isEmpty()) m_default = printer.name;
    m_printers << printer;
}

const PdfPrinters::Printer* PdfPrinters::find(const QString& name) const {
    // The first of several printers with one name is found, though printerNames lists them all.
    // The pointer leads into m_printers and must not be kept across addPrinter.
    for (const Printer& p : m_printers)
        if (p.name == name) return &p;
    return nullptr;
}

QStringList PdfPrinters::printerNames() const {
    QStringList names;
    for (const Printer& p : m_printers) names << p.name;
    return names;
}

QString PdfPrinters::defaultPrinterName() const {
    // A default that names no added printer counts as having none.
    return find(m_default) ? m_default : QString();
}

bool PdfPrinters::currentMode(const QString& printer, DeviceMode& mode) const {
    const Printer* p = find(printer);
    if (!p) return false;
    mode = DeviceMode();
    mode.printerName = printer;
    // An index outside the list leaves paper code and size at 0, and the call still succeeds.
    if (p->currentPaper >= 0 && p->currentPaper < p->papers.size()) {
        const Paper& paper = p->papers.at(p->currentPaper);
        mode.paperCode = paper.code;
        mode.paperWidth = paper.width;
        mode.paperLength = paper.length;
    }
    return true;
}

QList<Paper> PdfPrinters::papers(const QString& printer) const {
    const Printer* p = find(printer);
    return p ? p->papers : QList<Paper>();
}

std::unique_ptr<QPrinter> PdfPrinters::createPrinter(const DeviceMode& mode) const {
    const Printer* p = find(mode.printerName);
    if (!p) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(p->dpi);
    printer->setPrinterName(QString());
    // The path is read here, so setOutputFile has to come before createPrinter; printers already
    // created keep their file.
    printer->setOutputFileName(m_outputFile);
    applyMode(*printer, mode, p->papers);
    // Set after the paper because Qt checks margins against the page size. With 5 mm on each side,
    // A4 has a printable width of 200 mm.
    printer->setPageMargins(p->unprintableMm, QPageLayout::Millimeter);
    return printer;
}

}  // namespace fw
