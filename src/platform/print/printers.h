#pragma once

#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <memory>

class QPageSize;
class QPrinter;

namespace fw {

// Paper code of a size the user gives (any width and length).
constexpr int kPaperUserDefined = 256;

// One paper a printer offers: its code and its size upright, in tenths of a
// millimetre. The user-defined entry carries the size 0 by 0.
struct Paper {
    int code = 0;
    int width = 0;
    int length = 0;
    QString name = {};
};

// The settings of one printer for a print job: which printer, which paper
// (code and upright size in tenths of a millimetre), orientation and copies.
struct DeviceMode {
    QString printerName;
    int paperCode = 0;
    int paperWidth = 0;
    int paperLength = 0;
    bool landscape = false;
    int copies = 1;
};

// The paper of a page size (a size of no listed kind is user-defined).
Paper paperOf(const QPageSize& size);
// The mode a printer stands in after a print dialog: its printer (the
// base's when the printer has no name, as a PDF printer), paper,
// orientation and copies.
DeviceMode modeOfPrinter(const QPrinter& printer, const DeviceMode& base);

// The printers of the system. Printing code reaches them only through the
// installed instance, so that tests can put PDF printers in their place.
class PrinterDriver {
public:
    virtual ~PrinterDriver() = default;

    virtual QStringList printerNames() const = 0;
    // The default printer; empty when there is none.
    virtual QString defaultPrinterName() const = 0;
    // The printer's own current settings; false for an unknown printer.
    virtual bool currentMode(const QString& printer, DeviceMode& mode) const = 0;
    // The papers the printer lists, in its own order.
    virtual QList<Paper> papers(const QString& printer) const = 0;
    // A printer set up by the mode; nullptr when the printer is unknown.
    // The printer's coordinates start at the printable corner of the page.
    virtual std::unique_ptr<QPrinter> createPrinter(const DeviceMode& mode) const = 0;
};

// The printers of another driver; when it has none, one printer that
// writes a PDF file, so that a machine without a printer still prints.
// Its printers have no output file: the job asks for one
// (chooseOutputFile).
class PdfFileFallback : public PrinterDriver {
public:
    explicit PdfFileFallback(const PrinterDriver& inner) : m_inner(inner) {}

    // The name of the PDF file printer.
    static QString printerName();

    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    bool currentMode(const QString& printer, DeviceMode& mode) const override;
    QList<Paper> papers(const QString& printer) const override;
    std::unique_ptr<QPrinter> createPrinter(const DeviceMode& mode) const override;

private:
    bool offersPdf() const { return m_inner.printerNames().isEmpty(); }

    const PrinterDriver& m_inner;
};

// A printer that writes a PDF file without a file named yet asks the user
// for one (the document's name proposed); false when the user cancels.
// Any other printer passes unchanged.
bool chooseOutputFile(QPrinter& printer, const QString& documentName);

// The installed printers: the system's, or the PDF file printer on a
// machine without any, unless others were installed.
PrinterDriver& printers();
// Installs printers (not owned); nullptr restores the system's.
void setPrinters(PrinterDriver* driver);

// The printers of the print system (CUPS through Qt).
class SystemPrinters : public PrinterDriver {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    bool currentMode(const QString& printer, DeviceMode& mode) const override;
    QList<Paper> papers(const QString& printer) const override;
    std::unique_ptr<QPrinter> createPrinter(const DeviceMode& mode) const override;
};

// Printers that write PDF files: each job goes to the output file set last.
// Each printer has its papers, resolution and unprintable margins, so that
// paper matching and printer offsets behave as on a real printer.
class PdfPrinters : public PrinterDriver {
public:
    struct Printer {
        QString name = {};
        QList<Paper> papers = {};  // defaultPapers() when empty at addPrinter
        int currentPaper = 0;      // index into papers of the printer's own paper
        int dpi = 600;
        QMarginsF unprintableMm{5, 5, 5, 5};
    };

    // A4, A3, A5, B5, letter and legal, then the user-defined size.
    static QList<Paper> defaultPapers();

    // Adds a printer; the first one added is the default printer.
    void addPrinter(Printer printer);
    void setDefaultPrinter(const QString& name) { m_default = name; }
    void setOutputFile(const QString& path) { m_outputFile = path; }
    const QString& outputFile() const { return m_outputFile; }

    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    bool currentMode(const QString& printer, DeviceMode& mode) const override;
    QList<Paper> papers(const QString& printer) const override;
    std::unique_ptr<QPrinter> createPrinter(const DeviceMode& mode) const override;

private:
    const Printer* find(const QString& name) const;

    QList<Printer> m_printers;
    QString m_default;
    QString m_outputFile;
};

// Installs the printers for the lifetime of the object.
class ScopedPrinters {
public:
    explicit ScopedPrinters(PrinterDriver* driver) { setPrinters(driver); }
    ~ScopedPrinters() { setPrinters(nullptr); }
    ScopedPrinters(const ScopedPrinters&) = delete;
    ScopedPrinters& operator=(const ScopedPrinters&) = delete;
};

}  // namespace fw
