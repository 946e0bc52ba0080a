#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "base/kqdatatype.h"
#include "ledger/ledgermodule.h"
#include "shell/operatorhost.h"

class CCaculate;
class CKqPrintFormat;
class CKqVarList;

namespace fw {
class Database;
}

// What the general ledger answers the shell as a module, none of which needs
// a window: it creates and upgrades the ledger's tables in each year data
// file and writes the defaults of a new one, lists its rights, its shared
// right "0002", its references, variables and operation categories, supplies
// the default page set-ups of its documents and answers changes of the
// accounting calendar.
//
// Errors. CreateTables, InsertDefaults and ChangeOpeningPeriodOf throw
// fw::DbError. CanChangeOpeningPeriodOf shows its refusal through the
// interaction seam and answers false; an engine error while counting throws.
// The list operations touch no database.
struct LedgerModuleAnswers {
    static constexpr unsigned kResourceId = 309;
    static QString TabLabel();

    static void CreateTables(fw::Database* db);
    // The variables "#z", "#n", "#y" of module 1, set 0, and the print
    // formats of document kinds 100 to 109.
    static void InsertDefaults(fw::Database* db, int year);

    static void GetRightsList(QStringList& codes, QStringList& names);
    // "0002" 外币账户设置.
    static void GetSettingsList(QStringList& codes, QStringList& names);
    // "OPR": CERDIR.OPP, CERDIR.OPN and P0.OPNO; nothing for any other key.
    static void GetReferences(const QString& key, QStringList& tables, QStringList& columns);
    static void GetDefaultPageSetup(int kind, const QString& mode, CKqPrintFormat& format);

    // A later year end is always accepted; any other change is refused,
    // with its message, while vouchers are dated between the two dates.
    static bool CanChangeOpeningPeriodOf(fw::Database* db, int dateNo, const QString& newDate,
                                         const QString& oldDate);
    // A new start of the year (date 1) becomes the date of the opening lines
    // of P0 and PM.
    static void ChangeOpeningPeriodOf(fw::Database* db, int dateNo, const QString& newDate);

    // The standard interface text of the open year data file, in the
    // current folder (CLedgerText); the import answers its refusal.
    static QString WriteExportDescriptor();
    static void ExportText();
    static QString ImportText(const QString& descriptor);
    // The year-end transfer's items and their carry (CYearCarry); the
    // accounts whose balances were not carried are shown with the reason.
    static void GetTransferTables(QVector<int>& numbers, QStringList& captions,
                                  QStringList& tables);
    static void TransferTable(int hundreds, int rest, fw::Database* source, fw::Database* target,
                              const std::function<void(const QString&)>& progress);

    // The ledger's data-fetch functions of report formulas (CLedgerFunctions).
    static int CallFormulaFunction(CCaculate* caller, const QString& name, const QString& arguments,
                                   QString& value, int& type);
    static void GetDefaultVariables(CKqVarList& variables);
    // 20 外币账户设置, 21 变量表.
    static void GetExtraOperationList(QVector<int>& numbers, QStringList& names);
    static void GetOperationList(QVector<int>& numbers, QStringList& names);
};

// A module class of the general ledger over a module base: the program's
// module (CZwDataType, over the form documents' module) and the module of
// programs and tests without windows (LedgerCoreModule) answer alike. The
// calendar changes work on the open year data file.
template <class Base>
class LedgerModuleOf : public Base, public LedgerModule {
public:
    static constexpr unsigned kResourceId = LedgerModuleAnswers::kResourceId;

    void CreateTables(fw::Database* db) override { LedgerModuleAnswers::CreateTables(db); }
    void InsertDefaults(fw::Database* db, int year) override {
        LedgerModuleAnswers::InsertDefaults(db, year);
    }
    void GetRightsList(QStringList& codes, QStringList& names) override {
        LedgerModuleAnswers::GetRightsList(codes, names);
    }
    void GetSettingsList(QStringList& codes, QStringList& names) override {
        LedgerModuleAnswers::GetSettingsList(codes, names);
    }
    void GetReferences(const QString& key, QStringList& tables, QStringList& columns) override {
        LedgerModuleAnswers::GetReferences(key, tables, columns);
    }
    void GetDefaultPageSetup(int kind, const QString& mode, CKqPrintFormat& format) override {
        LedgerModuleAnswers::GetDefaultPageSetup(kind, mode, format);
    }
    bool CanChangeOpeningPeriod(int dateNo, const QString& newDate,
                                const QString& oldDate) override {
        return CanChangeOpeningPeriodOf(GetCurDatabase(), dateNo, newDate, oldDate);
    }
    void ChangeOpeningPeriod(int dateNo, const QString& newDate,
                             const QString& /*oldDate*/) override {
        ChangeOpeningPeriodOf(GetCurDatabase(), dateNo, newDate);
    }
    // The same on a given year database.
    static bool CanChangeOpeningPeriodOf(fw::Database* db, int dateNo, const QString& newDate,
                                         const QString& oldDate) {
        return LedgerModuleAnswers::CanChangeOpeningPeriodOf(db, dateNo, newDate, oldDate);
    }
    static void ChangeOpeningPeriodOf(fw::Database* db, int dateNo, const QString& newDate) {
        LedgerModuleAnswers::ChangeOpeningPeriodOf(db, dateNo, newDate);
    }
    QString WriteExportDescriptor() override {
        return LedgerModuleAnswers::WriteExportDescriptor();
    }
    void ExportText() override { LedgerModuleAnswers::ExportText(); }
    QString ImportText(const QString& descriptor) override {
        return LedgerModuleAnswers::ImportText(descriptor);
    }
    void GetTransferTables(QVector<int>& numbers, QStringList& captions,
                           QStringList& tables) override {
        LedgerModuleAnswers::GetTransferTables(numbers, captions, tables);
    }
    // Without windows the carry shows no progress.
    void TransferTable(int hundreds, int rest, fw::Database* source, fw::Database* target,
                       QWidget* /*progress*/) override {
        LedgerModuleAnswers::TransferTable(hundreds, rest, source, target, {});
    }
    int CallFormulaFunction(CCaculate* caller, const QString& name, const QString& arguments,
                            QString& value, int& type) override {
        return LedgerModuleAnswers::CallFormulaFunction(caller, name, arguments, value, type);
    }
    void GetDefaultVariables(CKqVarList& variables) override {
        LedgerModuleAnswers::GetDefaultVariables(variables);
    }
    void GetExtraOperationList(QVector<int>& numbers, QStringList& names) override {
        LedgerModuleAnswers::GetExtraOperationList(numbers, names);
    }
    void GetOperationList(QVector<int>& numbers, QStringList& names) override {
        LedgerModuleAnswers::GetOperationList(numbers, names);
    }

protected:
    // The module's number, menu resource and default tab label.
    void SetLedgerIdentity() {
        this->m_nModuleNo = kModuleNo;
        this->m_nResourceId = kResourceId;
        this->m_strTabLabel = LedgerModuleAnswers::TabLabel();
    }
};

// The general-ledger module without windows: no document templates and no
// page in the template box; it enters the module list when created.
class LedgerCoreModule : public LedgerModuleOf<CKqDataType> {
public:
    void Initialize() override;
};
