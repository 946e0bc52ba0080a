#pragma once

#include "platform/print/printersettings.h"
#include "platform/sys/application.h"
#include "platform/ui/commands.h"

// The lowest of the application classes: what every program of the family
// shares on top of the framework's application, with the printer settings
// and the printer set-up command. Higher layers reach the application object
// through it; it is the last stop of the command route.
class CRootApp : public fw::Application, public fw::CmdTarget {
public:
    CRootApp();
    ~CRootApp() override;

    const fw::CommandTable* commandTable() const override;

    void OnFilePrintSetup() { m_printerSettings.OnFilePrintSetup(); }

private:
    CKqPrinterSettings m_printerSettings;
};
