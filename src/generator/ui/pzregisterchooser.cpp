/*
 * Opens the register dialogs in which the source documents for vouchers are chosen, and runs the
 * generator that uses them. RunVoucherGenerator prepares a CPzMaker, has it check readiness with
 * the related database, and hands both to CPzGenerator together with a chooser.
 * RegisterGeneratorWindows plugs that function and the comparison's document and view into the
 * ledger classes.
 */
#include "generator/ui/pzregisterchooser.h"

#include "forms/ui/kqdoctemplate.h"
#include "generator/pzmaker.h"
#include "generator/ui/costsheetregisterdlg.h"
#include "generator/ui/pzmakermydoc.h"
#include "generator/ui/settlementregisterdlg.h"
#include "generator/ui/stockdocregisterdlg.h"
#include "ledger/ui/dulkpzview.h"
#include "ledger/ui/zwdatatype.h"
#include "ui/kqbusyindicator.h"

namespace {

// The form entry that opens a register in choosing mode.
CKqFormEntry ChoosingEntry(int kind, const QString& caption, int icon) {
    CKqFormEntry entry;
    entry.nForm = kind;
    entry.Name = caption;
    entry.Title = QStringLiteral("ZW");
    entry.IconId = icon;
    return entry;
}

}  // namespace

// Defined here, where CKqBusyIndicator is a complete type, as destroying m_busy requires.
CPzRegisterChooser::CPzRegisterChooser() = default;
CPzRegisterChooser::~CPzRegisterChooser() = default;

// settings goes in as the starting state and comes back changed only on OK; on Cancel both it and
// chosen stay untouched.
bool CPzRegisterChooser::ChooseSlips(int kind, QStringList& settings, const QString& caption,
                                     int icon, fw::Database& related, QString& chosen) {
    CStockDocRegisterDlg dlg(kind, settings, ChoosingEntry(kind, caption, icon), &related);
    if (dlg.DoModal() != fw::IDOK) return false;
    chosen = dlg.chosen();
    settings = dlg.settings();
    return true;
}

bool CPzRegisterChooser::ChooseSettlements(int kind, QStringList& settings, const QString& caption,
                                           int icon, fw::Database& related, QString& chosen) {
    CSettlementRegisterDlg dlg(kind, settings, ChoosingEntry(kind, caption, icon), &related);
    if (dlg.DoModal() != fw::IDOK) return false;
    chosen = dlg.chosen();
    settings = dlg.settings();
    return true;
}

bool CPzRegisterChooser::ChooseCostMonth(int kind, int startMonth, const QString& caption, int icon,
                                         fw::Database& related, int& month) {
    CCostSheetRegisterDlg dlg(startMonth, caption, unsigned(icon), &related);
    // The constructor does not take the kind, so it must be set before the dialog runs.
    dlg.m_nKind = kind;
    if (dlg.DoModal() != fw::IDOK) return false;
    month = dlg.month();
    return true;
}

void CPzRegisterChooser::SetBusy(bool busy) {
    // A repeated true replaces the indicator, and a repeated false does nothing.
    if (busy)
        m_busy = std::make_unique<CKqBusyIndicator>();
    else
        m_busy.reset();
}

// Returns -1 when the generator is not ready, 0 when no voucher was made and 1 when out holds one.
// On 0 only out.generator has been set.
int RunVoucherGenerator(fw::Database& yearDb, CVoucherGeneration& out) {
    CPzMaker maker;
    maker.Init(yearDb);
    fw::Database related;
    out.generator = -1;
    if (!maker.CheckReady(related)) return -1;
    out.generator = maker.m_nGeneratorInUse;
    // Only the stock book's generators make vouchers.
    if (maker.DataSourceOf(out.generator) != CPzMaker::kStockBook) return 0;
    CPzRegisterChooser chooser;
    // Declared last, so it is destroyed before the maker, database and chooser it was given.
    CPzGenerator run(maker, related, &chooser);
    if (!run.Run()) return 0;
    out.source = run.SourceText();
    out.lines = run.Lines();
    // An imbalance only fills the notice; the lines are still delivered and the result is still 1.
    out.notice = CPzGenerator::ImbalanceMessage(run.Lines());
    return 1;
}

void RegisterGeneratorWindows() {
    CZwDataType::SetDocumentWindows(
        CPzMakerMyDoc::kKind, [] { return new CPzMakerMyDoc; }, [] { return new CPzMakerMyView; });
    CDulkpzView::SetGeneratorRun(&RunVoucherGenerator);
}
