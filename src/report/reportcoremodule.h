#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/dbfunctions.h"
#include "base/kqdatatype.h"
#include "res/commandids.h"

class CCaculate;
class CKqVarList;

namespace fw {
class Database;
}

// What the report module answers the shell, none of which needs a window:
// it creates and upgrades the report tables of every year data file with
// their default group-format rows, lists its rights, operation categories
// and transfer groups, carries the report tables into another year, offers
// the 25 default report variables and answers the report formula functions.
//
// Errors. CreateTables, InsertDefaults and TransferTable throw fw::DbError;
// CreateTables tells the user before it upgrades an older file.
struct ReportModuleAnswers {
    static constexpr int kModuleNo = 3;
    static constexpr unsigned kResourceId = res::IDR_REPORT;
    static QString TabLabel();

    // Creates the report tables, or upgrades a file of the older single-level
    // form after telling the user.
    static void CreateTables(fw::Database* db);
    // The default group formats 年报表 and 月报表 with the year of today.
    static void InsertDefaults(fw::Database* db, int year);
    static void GetRightsList(QStringList& codes, QStringList& names);
    static void GetTransferTables(QVector<int>& groups, QStringList& captions,
                                  QStringList& tableLists);
    // Copies the tables of a transfer group; progress hears each row's keys.
    static void TransferTable(int group, int index, fw::Database* source, fw::Database* target,
                              const CopyProgress& progress);
    static int CallFormulaFunction(CCaculate* caller, const QString& name, const QString& arguments,
                                   QString& value, int& type);
    static void GetDefaultVariables(CKqVarList& variables);
    static void GetOperationList(QVector<int>& numbers, QStringList& names);
};

// A module class of the reports over a module base: the program's module
// (CBbDataType, with the report tree and documents) and the module of
// programs and tests without windows (ReportCoreModule) answer alike.
template <class Base>
class ReportModuleOf : public Base {
public:
    static constexpr int kModuleNo = ReportModuleAnswers::kModuleNo;

    // The cells the report windows last copied, with their format codes;
    // shared by every open report.
    QString m_strCopyBuffer;
    static constexpr unsigned kResourceId = ReportModuleAnswers::kResourceId;

    void CreateTables(fw::Database* db) override { ReportModuleAnswers::CreateTables(db); }
    void InsertDefaults(fw::Database* db, int year) override {
        ReportModuleAnswers::InsertDefaults(db, year);
    }
    void GetRightsList(QStringList& codes, QStringList& names) override {
        ReportModuleAnswers::GetRightsList(codes, names);
    }
    void GetTransferTables(QVector<int>& groups, QStringList& captions,
                           QStringList& tableLists) override {
        ReportModuleAnswers::GetTransferTables(groups, captions, tableLists);
    }
    // Without windows the progress widget is not told.
    void TransferTable(int group, int index, fw::Database* source, fw::Database* target,
                       QWidget* /*progress*/) override {
        ReportModuleAnswers::TransferTable(group, index, source, target, {});
    }
    int CallFormulaFunction(CCaculate* caller, const QString& name, const QString& arguments,
                            QString& value, int& type) override {
        return ReportModuleAnswers::CallFormulaFunction(caller, name, arguments, value, type);
    }
    void GetDefaultVariables(CKqVarList& variables) override {
        ReportModuleAnswers::GetDefaultVariables(variables);
    }
    void GetOperationList(QVector<int>& numbers, QStringList& names) override {
        ReportModuleAnswers::GetOperationList(numbers, names);
    }

protected:
    // The module's number, menu resource and default tab label.
    void SetReportIdentity() {
        this->m_nModuleNo = kModuleNo;
        this->m_nResourceId = kResourceId;
        this->m_strTabLabel = ReportModuleAnswers::TabLabel();
    }
};

// The report module without windows: no report tree and no documents; it
// enters the module list when created.
class ReportCoreModule : public ReportModuleOf<CKqDataType> {
public:
    void Initialize() override;
};
