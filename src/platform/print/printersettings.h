#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "platform/print/printers.h"

class QPrinter;

// The application's printer: the printer every print job uses, its device
// mode matched to the paper the job wants, and the printer offsets (half the
// unprintable width and length of the paper) in tenths of a millimetre.
// The application object holds one; printing code reaches it through
// AppPrinterSettings().
class CKqPrinterSettings {
public:
    // The printer set-up command: the print dialog in set-up mode; the
    // printer chosen there becomes the application's printer.
    void OnFilePrintSetup();

    // Writes the orientation into the application's device mode, when there
    // is one: landscape when the low word of the argument is nonzero.
    void SetPrinterOrientation(int landscape);

    // Sets the application's device mode to the paper width and length (in
    // tenths of a millimetre), taking the default printer first when the
    // application has none yet. Writes back the paper size chosen and the
    // printer's pixels per inch. False when there is no default printer or
    // the printer cannot be used.
    bool GetPrinterDevMode(int& width, int& length, int resolution[2]);

    // The named printer's device mode set to the best-fitting paper it lists,
    // or nothing when the printer is unknown or cannot be used. Sets the
    // printer offsets and writes the chosen size back.
    std::optional<fw::DeviceMode> BuildPaperDevMode(const QString& device, int& width, int& length,
                                                    int resolution[2]);

    // The paper of the list for a width and length, in three passes: within 1
    // of both (or the user-defined size, which then takes the size asked for),
    // at least as wide and as long, at least as wide or as long. False when
    // none fits.
    static bool ChoosePaper(const QList<fw::Paper>& papers, int width, int length,
                            fw::Paper& chosen);

    // The default printer becomes the application's printer, in its own
    // settings; false when there is none.
    bool UseDefaultPrinter();
    bool HasPrinter() const { return m_devMode.has_value(); }
    const QString& DeviceName() const { return m_deviceName; }
    const std::optional<fw::DeviceMode>& DevMode() const { return m_devMode; }
    void SetDevMode(const fw::DeviceMode& mode);
    void Clear();
    // A printer object set up by the application's device mode; nullptr
    // without one.
    std::unique_ptr<QPrinter> CreatePrinter() const;

    int m_nPrinterOffsetX = 0;
    int m_nPrinterOffsetY = 0;

private:
    QString m_deviceName;
    std::optional<fw::DeviceMode> m_devMode;
};

// The printer settings of the application object.
CKqPrinterSettings& AppPrinterSettings();
// The application object hands its settings over at construction and takes
// them back (nullptr) at destruction; until then a process-wide instance
// stands in.
void SetAppPrinterSettings(CKqPrinterSettings* settings);
