#pragma once

#include "forms/ui/formdatatype.h"
#include "ledger/ledgermodule.h"

// The general-ledger module (module number 1, menu resource 309, tab
// "复式账"): it registers the ledger's document templates, creates and
// upgrades the ledger's tables in each year data file and writes the
// defaults of a new one, lists its rights, its shared right "0002", its
// references, variables and operation categories, supplies the default page
// set-ups of its documents and answers changes of the accounting calendar.
//
// Errors. CreateTables, InsertDefaults and ChangeOpeningPeriod throw
// fw::DbError. CanChangeOpeningPeriod shows its refusal through the
// interaction seam and answers false; an engine error while counting throws.
// The list operations touch no database.
class CZwDataType : public CFormDataType, public LedgerModule {
public:
    static constexpr unsigned kResourceId = 309;

    CZwDataType() = default;

    // Number, tab label and menu, the nine document templates, then the base.
    void Initialize() override;

    void CreateTables(fw::Database* db) override;
    // The variables "#z", "#n", "#y" of module 1, set 0, and the print
    // formats of document kinds 100 to 109.
    void InsertDefaults(fw::Database* db, int year) override;

    void GetRightsList(QStringList& codes, QStringList& names) override;
    // "0002" 外币账户设置.
    void GetSettingsList(QStringList& codes, QStringList& names) override;
    // "OPR": CERDIR.OPP, CERDIR.OPN and P0.OPNO; nothing for any other key.
    void GetReferences(const QString& key, QStringList& tables, QStringList& columns) override;
    void GetDefaultPageSetup(int kind, const QString& mode, CKqPrintFormat& format) override;

    // A later year end is always accepted; any other change is refused,
    // with its message, while vouchers are dated between the two dates.
    bool CanChangeOpeningPeriod(int dateNo, const QString& newDate,
                                const QString& oldDate) override;
    // A new start of the year (date 1) becomes the date of the opening lines
    // of P0 and PM.
    void ChangeOpeningPeriod(int dateNo, const QString& newDate, const QString& oldDate) override;
    // The same on a given year database.
    static bool CanChangeOpeningPeriodOf(fw::Database* db, int dateNo, const QString& newDate,
                                         const QString& oldDate);
    static void ChangeOpeningPeriodOf(fw::Database* db, int dateNo, const QString& newDate);

    // The ledger's data-fetch functions of report formulas (CLedgerFunctions).
    int CallFormulaFunction(CCaculate* caller, const QString& name, const QString& arguments,
                            QString& value, int& type) override;
    void GetDefaultVariables(CKqVarList& variables) override;
    // 20 外币账户设置, 21 变量表.
    void GetExtraOperationList(QVector<int>& numbers, QStringList& names) override;
    void GetOperationList(QVector<int>& numbers, QStringList& names) override;
};
