#pragma once

#include <QString>
#include <QStringList>

#include "forms/ui/kqdoc.h"
#include "ledger/voucherline.h"

class QListWidget;

// The voucher summary (记账凭证汇总表, document kind 101, template code 0115):
// the debit and credit totals of a chosen set of vouchers for every account
// of one level of the chart. The level is given by the level account, whose
// direct sub-accounts are summed; an empty level account sums the first
// level. The vouchers are chosen in the voucher list (CVoucherListDlg, summary
// mode), which leaves them in setting 8 as seven-byte entries (month,
// "_", number). The document only reads.
//
// Every row carries one hidden cell after the shown columns: the account's
// name when the account-name column is not shown.
//
// Errors. SumByAccount throws fw::DbError; its temporary parameter rows are
// rolled back in every case. Compute shows an engine error in a message box
// and leaves the rows it could not fill empty.
class CDulkpzAllDoc : public CKqDoc {
public:
    static constexpr int kKind = 101;
    // The group of the temporary parameter rows naming the chosen vouchers.
    static constexpr int kChosenGroup = 2000;
    enum Field { FieldAccount = 2, FieldName = 3, FieldDebit = 20, FieldCredit = 22 };
    // The remembered settings: the voucher list's query state.
    enum Setting { SetChosen = 8, SettingCount = 11 };

    void OnInitDocument() override;
    void InitDefaultFormDef(CKqFormDef& def) override;
    void InitDefaultColumns(CKqFormDef& def) override;
    int GetColumnVisibility(const CKqFormDef& def, int formula) override;
    void InitDefaultNotes(CKqFormDef& def) override;
    // Runs the voucher list; false unless at least one voucher was chosen.
    bool PromptQuery(int openMode) override;
    void LoadData() override { Compute(); }

    // Rebuilds the rows from the chosen list at the level account.
    void Compute();
    // Appends one line per account of the level below `level` and direction
    // (debit before credit, accounts in the numeric order of the level's
    // code) with the summed amount and quantity of the chosen vouchers' lines;
    // the number of lines appended.
    static int SumByAccount(const QString& chosen, const QString& level, CVoucherLineArray& lines,
                            fw::Database* db);

    // The account code of a row; empty without an account column.
    QString AccountOf(int row) const;
    int ChosenCount() const;
    QStringList& Settings();

    QString m_strLevel;   // the account whose sub-accounts are summed; empty: first level
    QString m_strChosen;  // the chosen list (chosenvouchers.h)
    QListWidget* m_pInfoList = nullptr;

private:
    QStringList m_ownSettings;
};
