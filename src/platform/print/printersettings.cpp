/*
 * Keeps the application's printer and fits its device mode to the paper a job asks for.
 * GetPrinterDevMode takes the default printer if none is set, lets BuildPaperDevMode pick a paper
 * and measure the printer, then stores the result through SetDevMode. CreatePrinter later builds
 * the printer from that stored mode. The mode is rebuilt from the driver each time, so
 * SetPrinterOrientation has an effect only when called afterwards.
 */
#include "platform/print/printersettings.h"

#include <QPrinter>
#include <cstdlib>

#include "platform/sys/interaction.h"

namespace {

CKqPrinterSettings g_standIn;
CKqPrinterSettings* g_app = nullptr;

bool Within1(int a, int b) {
    // Allows for rounding between millimetres and tenths: 2159 matches 2160, but 2158 does not.
    return std::abs(a - b) <= 1;
}

}  // namespace

CKqPrinterSettings& AppPrinterSettings() {
    return g_app ? *g_app : g_standIn;
}

void SetAppPrinterSettings(CKqPrinterSettings* settings) {
    g_app = settings;
}

void CKqPrinterSettings::OnFilePrintSetup() {
    if (!HasPrinter()) UseDefaultPrinter();
    std::unique_ptr<QPrinter> printer = CreatePrinter();
    // Lets the dialog open even when no printer could be set up from the stored mode.
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fw::PrintChoice choice;
    choice.printer = printer.get();
    choice.setupOnly = true;
    // Cancelling keeps the stored mode, including a default printer adopted above.
    if (!fw::interaction().choosePrint(choice)) return;
    const fw::DeviceMode base = m_devMode.value_or(fw::DeviceMode());
    SetDevMode(fw::modeOfPrinter(*printer, base));
}

void CKqPrinterSettings::SetPrinterOrientation(int landscape) {
    if (m_devMode) m_devMode->landscape = (landscape & 0xFFFF) != 0;
}

bool CKqPrinterSettings::UseDefaultPrinter() {
    const QString name = fw::printers().defaultPrinterName();
    fw::DeviceMode mode;
    if (name.isEmpty() || !fw::printers().currentMode(name, mode)) return false;
    SetDevMode(mode);
    return true;
}

void CKqPrinterSettings::SetDevMode(const fw::DeviceMode& mode) {
    // Name and mode are set together, so DeviceName names the printer of DevMode.
    m_deviceName = mode.printerName;
    m_devMode = mode;
}

void CKqPrinterSettings::Clear() {
    m_deviceName.clear();
    m_devMode.reset();
}

bool CKqPrinterSettings::GetPrinterDevMode(int& width, int& length, int resolution[2]) {
    if (m_deviceName.isEmpty() && !UseDefaultPrinter()) return false;
    std::optional<fw::DeviceMode> mode = BuildPaperDevMode(m_deviceName, width, length, resolution);
    if (!mode) {
        // A printer that cannot be used is no printer: the caller says so.
        Clear();
        return false;
    }
    SetDevMode(*mode);
    return true;
}

std::optional<fw::DeviceMode> CKqPrinterSettings::BuildPaperDevMode(const QString& device,
                                                                    int& width, int& length,
                                                                    int resolution[2]) {
    // Cleared first, so a failed call leaves 0 here and not an old resolution.
    resolution[0] = resolution[1] = 0;
    fw::PrinterDriver& driver = fw::printers();
    if (!driver.printerNames().contains(device)) return std::nullopt;
    fw::DeviceMode mode;
    if (!driver.currentMode(device, mode)) return std::nullopt;
    const QList<fw::Paper> papers = driver.papers(device);
    // With no papers listed, the printer's own mode is returned; size, offsets and the zero
    // resolution stay as they are.
    if (papers.isEmpty()) return mode;

    fw::Paper chosen;
    if (ChoosePaper(papers, width, length, chosen)) {
        mode.landscape = false;
        mode.paperCode = chosen.code;
        mode.paperWidth = chosen.width;
        mode.paperLength = chosen.length;
    } else {
        // Nothing fits, so the printer's current paper is used and reported back.
        chosen.width = mode.paperWidth;
        chosen.length = mode.paperLength;
    }

    // Created only to be measured; it is released on return.
    std::unique_ptr<QPrinter> printer = driver.createPrinter(mode);
    if (!printer) return std::nullopt;
    resolution[0] = printer->logicalDpiX();
    resolution[1] = printer->logicalDpiY();
    // Paper 2100 wide with 200 mm printable gives (2100 - 2000) / 2 = 50, that is 5 mm per side if
    // the margins are equal.
    m_nPrinterOffsetX = (chosen.width - printer->widthMM() * 10) / 2;
    m_nPrinterOffsetY = (chosen.length - printer->heightMM() * 10) / 2;
    width = chosen.width;
    length = chosen.length;
    return mode;
}

bool CKqPrinterSettings::ChoosePaper(const QList<fw::Paper>& papers, int width, int length,
                                     fw::Paper& chosen) {
    for (const fw::Paper& paper : papers) {
        if ((Within1(paper.width, width) && Within1(paper.length, length)) ||
            paper.code == fw::kPaperUserDefined) {
            chosen = paper;
            // The size asked for is reported even for a listed paper: 2101 stays 2101 on a paper
            // of 2100.
            chosen.width = width;
            chosen.length = length;
            return true;
        }
    }
    for (const fw::Paper& paper : papers) {
        // Takes the first paper that is large enough, not the smallest, so the driver's order
        // decides.
        if (paper.width >= width && paper.length >= length) {
            chosen = paper;
            return true;
        }
    }
    for (const fw::Paper& paper : papers) {
        // One side is enough here: a request of 2000 by 4000 accepts A4 because 2100 covers the
        // width.
        if (paper.width >= width || paper.length >= length) {
            chosen = paper;
            return true;
        }
    }
    return false;
}

std::unique_ptr<QPrinter> CKqPrinterSettings::CreatePrinter() const {
    if (!m_devMode) return nullptr;
    return fw::printers().createPrinter(*m_devMode);
}
