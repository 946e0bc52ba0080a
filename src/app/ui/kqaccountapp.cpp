/*
 * Assembles the accounting program: desktop services, identity, modules, windows and commands.
 * RunAccountProgram sets up the services and then hands control to the application's Run. The
 * command table extends the shell's with two sets of rules, each joined to its handlers. A handler
 * fetches the open year file, does nothing without one, and otherwise runs a modal dialog on that
 * database; only the variables are loaded and stored here, around their dialog.
 */
#include "app/ui/kqaccountapp.h"

#include <QApplication>
#include <QIcon>

#include "admin/admincommandrules.h"
#include "admin/ui/admincommands.h"
#include "app/accountcommands.h"
#include "assets/ui/astcardchildfrm.h"
#include "assets/ui/depreciationdlg.h"
#include "books/booktables.h"
#include "books/ui/bookwindows.h"
#include "generator/pzmaker.h"
#include "generator/ui/pzlinkdlg.h"
#include "generator/ui/pzregisterchooser.h"
#include "generator/ui/pzselectdlg.h"
#include "generator/ui/pzsourcefiledlg.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/closemonthdlg.h"
#include "ledger/ui/currencydlg.h"
#include "ledger/ui/entrytemplatedlg.h"
#include "ledger/ui/entrytypedlg.h"
#include "ledger/ui/voucherclassdlg.h"
#include "ledger/ui/zwdatatype.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/desktopinteraction.h"
#include "platform/ui/translations.h"
#include "platform/ui/windowservices.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqvartabledlg.h"
#include "reportview/ui/kqbbwindows.h"
#include "res/commandids.h"
#include "res/productidentity.h"
#include "shell/kqlogtask.h"
#include "shell/kqvar.h"

namespace {

// The open year file the settings dialogs work on; null while none is open.
fw::Database* OpenYearFile() {
    // A database object can exist while closed, so both cases come back as null and callers need a
    // single test.
    fw::Database* db = GetCurDatabase();
    return db && db->isOpen() ? db : nullptr;
}

}  // namespace

void InstallWindowIcon() {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/korvane.png")));
}

int RunAccountProgram() {
    // The toolkit's buttons and dialogs speak Chinese like the program.
    fw::installQtTranslations();
    fw::installDesktopInteraction();
    fw::installWindowServices();
    InstallWindowIcon();
    CKqAccountApp app;
    return app.Run();
}

// The identity comes from the shared resource function, so no product texts are kept here.
void CKqAccountApp::SetIdentity() {
    SetProductIdentity(res::accountProductIdentity());
}

// The order of the two CreateModule calls decides the module list; whatever walks that list, such
// as the year-end transfer's items, follows it.
void CKqAccountApp::RegisterModules() {
    // The ledger first, then the report module: their order is the module
    // list's. The account books' windows live above the ledger, which
    // builds their templates.
    RegisterBookWindows();
    RegisterAssetWindows();
    RegisterGeneratorWindows();
    RegisterBookTables();
    CreateModule<CZwDataType>();
    CreateModule<CBbDataType>();
    RegisterReportWindows();
    // The ledger's vouchers reach the documents they were generated from
    // through the generator's descriptor.
    CVoucherGeneratorLink::SetFactory([] { return std::make_unique<CPzMaker>(); });
}

// Each id here needs its partner in AccountCommandRules, which says who may run it; a new command
// is entered in both lists.
const QList<CKqCommandHandler<CKqAccountApp>>& CKqAccountApp::Commands() {
    using A = CKqAccountApp;
    static const QList<CKqCommandHandler<CKqAccountApp>> commands = {
        {res::ID_ZW_CURRENCIES, &A::OnCurrencies},
        {res::ID_ZW_ACCOUNTS, &A::OnAccounts},
        {res::ID_ZW_OPENING_BALANCES, &A::OnOpeningBalances},
        {res::ID_ZW_VOUCHER_CLASSES, &A::OnVoucherClasses},
        {res::ID_ZW_ENTRY_TEMPLATES, &A::OnEntryTemplates},
        {res::ID_KQ_VARIABLES, &A::OnVariables},
        {res::ID_ZW_CLOSE_MONTH, &A::OnCloseMonth},
        {res::ID_ZW_GENERATOR_SOURCES, &A::OnGeneratorSources},
        {res::ID_ZW_GENERATOR_LINKS, &A::OnGeneratorLinks},
        {res::ID_ZW_GENERATOR_SELECT, &A::OnGeneratorSelect},
        {res::ID_ZW_DEPRECIATION, &A::OnDepreciation},
        {res::ID_ZW_ENTRY_TYPES, &A::OnEntryTypes},
    };
    return commands;
}

// The table is built on the first call and the same one is returned from then on, so rules or
// handlers must not depend on anything that changes later.
const fw::CommandTable* CKqAccountApp::commandTable() const {
    static const auto table = [this] {
        // The qualified call takes the base's table; an unqualified one would enter this override
        // again while the static is still being initialised.
        fw::CommandTableOf<CKqAccountApp> t(CKqApp::commandTable());
        AddRuledCommands(t, AdminCommandRules(), CKqAdminCommands::Handlers());
        AddRuledCommands(t, AccountCommandRules(), Commands());
        return t;
    }();
    return &table;
}

void CKqAccountApp::OnVariables() {
    fw::Database* db = OpenYearFile();
    if (!db) return;
    // The list carries the module and set number before loading, as they tell LoadVars which
    // variables are meant.
    CKqVarList stored(kLedgerModule, kEntryTemplateVarSet);
    try {
        LoadVars(stored, db);
    } catch (const fw::DbError& e) {
        // Without the stored list there is nothing to edit or compare with, so a read error ends
        // the command before the dialog opens.
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    CKqVarTableDlg dlg(stored);
    // A cancelled dialog and an unchanged list both end here, with no write and no log entry.
    if (dlg.DoModal() != fw::IDOK || dlg.m_result.IsEqual(stored)) return;
    CKqVarList changed = dlg.m_result;
    // Both numbers are set again on the copy, so the result is saved under the ledger's set
    // whatever numbers the dialog left in it.
    changed.m_nSoft = kLedgerModule;
    changed.m_nNo = kEntryTemplateVarSet;
    try {
        SaveVars(changed, db);
        // Reached only when SaveVars has not thrown, so a failed save leaves no entry claiming a
        // change.
        CKqLogTask(kLedgerModule, kVariablesOperation, QStringLiteral("修改分录模板变量表"));
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
}

void CKqAccountApp::OnDepreciation() {
    // The temporary dialog lives until the end of the full expression, and so through the whole of
    // DoModal.
    if (fw::Database* db = OpenYearFile())
        CDepreciationDlg(db, DepreciationMonthText(GetEnvironment().GetMonth(true))).DoModal();
}

void CKqAccountApp::OnCurrencies() {
    if (fw::Database* db = OpenYearFile()) CCurrencyDlg(db).DoModal();
}

void CKqAccountApp::OnAccounts() {
    if (fw::Database* db = OpenYearFile()) CAccountDirDlg(1, db, 0, QString()).DoModal();
}

void CKqAccountApp::OnOpeningBalances() {
    // The same dialog class as OnAccounts, with two further arguments that set the opening
    // balances apart from the plain account list.
    if (fw::Database* db = OpenYearFile())
        CAccountDirDlg(1, db, 0, QString(), false, true).DoModal();
}

void CKqAccountApp::OnVoucherClasses() {
    if (fw::Database* db = OpenYearFile()) CVoucherClassListDlg(db).DoModal();
}

void CKqAccountApp::OnEntryTemplates() {
    if (fw::Database* db = OpenYearFile()) CEntryTemplateDlg(db, false).DoModal();
}

void CKqAccountApp::OnCloseMonth() {
    if (fw::Database* db = OpenYearFile()) CCloseMonthDlg(db).DoModal();
}

void CKqAccountApp::OnGeneratorSources() {
    if (fw::Database* db = OpenYearFile()) CPzSourceFileDlg(db).DoModal();
}

void CKqAccountApp::OnGeneratorLinks() {
    if (fw::Database* db = OpenYearFile()) CPzLinkDlg(db).DoModal();
}

void CKqAccountApp::OnGeneratorSelect() {
    if (fw::Database* db = OpenYearFile()) CPzSelectDlg(db).DoModal();
}

void CKqAccountApp::OnEntryTypes() {
    if (fw::Database* db = OpenYearFile()) CEntryTypeListDlg(db).DoModal();
}
