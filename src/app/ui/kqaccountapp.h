#pragma once

#include "shell/ui/kqapp.h"

// Gives every window and document window the product's icon.
void InstallWindowIcon();

// The program's run once its Qt application object exists: the desktop's
// services, the application object, its start, message loop and exit.
int RunAccountProgram();

// The accounting product: its identity, its modules and the commands of the
// ledger's settings menu with the entry-template variables.
class CKqAccountApp : public CKqApp {
public:
    void SetIdentity() override;
    void RegisterModules() override;

    const fw::CommandTable* commandTable() const override;
    static const QList<CKqRuledCommand<CKqAccountApp>>& Commands();

    // The month the depreciation runs for: the month after the business
    // month (the months closed so far), two digits; "12" once the year is
    // closed.
    static QString DepreciationMonthText(int businessMonth);

protected:
    // The system administration's commands.
    void OnOperatorsAndRights() override;
    void OnPassword() override;
    void OnYearFileInfo() override;
    void OnBackup() override;
    void OnRestore() override;
    void OnCompactDataFile() override;
    void OnCompactLogFile() override;
    void OnSqlMaintenance() override;
    void OnBusinessMonth() override;
    void OnYearEndTransfer() override;
    void OnDataCheck() override;
    void OnSpecialPrint() override;
    void OnExportInterfaceData() override;
    void OnImportInterfaceData() override;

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
