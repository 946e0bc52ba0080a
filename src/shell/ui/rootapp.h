#pragma once

#include "platform/print/printersettings.h"
#include "platform/ui/commands.h"

// The windows' part that every application object of the family shares: the
// printer settings and the printer set-up command. The application object
// derives from it beside its running application (ApplicationCore); as a
// command target it is the last stop of the command route.
class CRootApp : public fw::CmdTarget {
public:
    CRootApp();
    ~CRootApp() override;

    const fw::CommandTable* commandTable() const override;

    void OnFilePrintSetup() { m_printerSettings.OnFilePrintSetup(); }

private:
    CKqPrinterSettings m_printerSettings;
};
