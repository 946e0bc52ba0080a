#pragma once

#include "forms/ui/formdatatype.h"
#include "ledger/ledgercoremodule.h"
#include "platform/ui/doctemplate.h"

// The general-ledger module of the program (module number 1, menu resource
// 309, tab "复式账"): the ledger's answers to the shell (LedgerModuleOf)
// with the form documents' module, and the ledger's nine document
// templates, which it registers.
class CZwDataType : public LedgerModuleOf<CFormDataType> {
public:
    CZwDataType() = default;

    // Number, tab label and menu, the nine document templates, then the base.
    void Initialize() override;

    // The document and view of a kind whose windows live above the ledger
    // (the account books); set before the module is made, its template is
    // then built with them.
    // A frame factory left empty gives the form documents' frame.
    static void SetDocumentWindows(int kind, fw::DocTemplate::DocumentFactory makeDocument,
                                   fw::DocTemplate::ViewFactory makeView,
                                   fw::DocTemplate::FrameFactory makeFrame = {});
    // The carry with its progress shown in the transfer dialog's status window.
    void TransferTable(int hundreds, int rest, fw::Database* source, fw::Database* target,
                       QWidget* progress) override;
};
