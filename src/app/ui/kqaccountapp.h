#pragma once

#include "shell/ui/kqapp.h"

// Gives every window and document window the product's icon.
void InstallWindowIcon();

// The program's run once its Qt application object exists: the desktop's
// services, the application object, its start, message loop and exit.
int RunAccountProgram();

// The accounting product: its identity, its modules, the system
// administration's commands and the commands of the ledger's settings menu
// with the entry-template variables.
class CKqAccountApp : public CKqApp {
public:
    void SetIdentity() override;
    void RegisterModules() override;

    // The shell's commands, the system administration's (AdminCommandRules)
    // and the product's own (AccountCommandRules).
    const fw::CommandTable* commandTable() const override;
    static const QList<CKqCommandHandler<CKqAccountApp>>& Commands();

protected:
    void OnCurrencies();
    void OnAccounts();
    void OnOpeningBalances();
    void OnVoucherClasses();
    void OnEntryTemplates();
    // The ledger's entry-template variables (module 1, set 0): edited in the
    // variable table and stored, with a log entry, only when they changed.
    void OnVariables();
    void OnCloseMonth();
    void OnGeneratorSources();
    void OnGeneratorLinks();
    void OnGeneratorSelect();
    void OnDepreciation();
    void OnEntryTypes();
};
