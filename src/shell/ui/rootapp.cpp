/*
 * Registers the application's own printer settings while it lives, withdraws the pointer before
 * they are destroyed, and routes the print setup command.
 */
#include "shell/ui/rootapp.h"

#include "res/commandids.h"

CRootApp::CRootApp() {
    SetAppPrinterSettings(&m_printerSettings);
}

CRootApp::~CRootApp() {
    SetAppPrinterSettings(nullptr);
}

const fw::CommandTable* CRootApp::commandTable() const {
    static const auto table = fw::CommandTableOf<CRootApp>(fw::CmdTarget::commandTable())
                                  .on(res::ID_FILE_PRINT_SETUP, &CRootApp::OnFilePrintSetup);
    return &table;
}
