#pragma once

#include <QString>
#include <QStringList>

#include "ledger/entrytemplate.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QComboBox;
class QPlainTextEdit;
class QRadioButton;

namespace fw {
class Database;
}

// Writes a log entry of the entry templates under the ledger's category of
// them (分录模板), or, for a changed template header, under the category
// the headers are logged under (结转汇兑损益). A failing write is shown; the
// change it reports stays.
void LogEntryTemplateChange(const QString& note, bool header = false);

// Dialog 874: the header of one entry template (number, name, fetch flag),
// added (mode 1) or changed (mode 0) through the template store. OK checks
// the fields, writes the header with a guarded insert or update and logs
// the change; every refusal is a message box and keeps the dialog open with
// the focus on the field to correct. After OK the record holds the stored
// values. An engine error is shown and keeps the dialog open too.
class CEntryTemplateEditDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 874;
    static constexpr int kNumberId = 1028;
    static constexpr int kNameId = 1029;
    static constexpr int kFlagId = 1035;

    CEntryTemplateEditDlg(fw::Database* db, CEntryTemplate& record, int mode,
                          QWidget* parent = nullptr);

    CKqEdit* numberEdit() const { return m_number; }
    CKqEdit* nameEdit() const { return m_name; }
    QComboBox* flagCombo() const { return m_flag; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_db;
    CEntryTemplate& m_record;
    QString m_strOldNumber;
    int m_nMode;
    CKqEdit* m_number;
    CKqEdit* m_name;
    QComboBox* m_flag;
};

// Dialog 873: one line of an entry template with its fetch formulas, added
// (mode 1) or changed (mode 0) within the template of the given number.
// Like dialog 874, OK checks, writes through a guarded insert or update,
// logs, and leaves the stored line in the record.
//
// The account field takes a pattern typed by hand. Every ";"-part of it
// that names an account outright (digits and "-" only) must be an account of
// the main chart; parts with wildcards and expressions are kept as typed.
class CTemplateLineEditDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 873;
    static constexpr int kLineNumberId = 1019;
    static constexpr int kSummaryId = 1020;
    static constexpr int kAccountId = 1021;
    static constexpr int kDebitId = 1022;
    static constexpr int kCreditId = 1023;
    static constexpr int kAmountId = 1024;
    static constexpr int kQuantityId = 1025;
    static constexpr int kAllSubAccountsId = 1036;
    static constexpr int kUsedSubAccountsId = 1037;
    static constexpr int kBrowseAccountId = 1027;

    CTemplateLineEditDlg(fw::Database* db, const QString& templateNumber,
                         CEntryTemplateLine& record, int mode, QWidget* parent = nullptr);

    CKqEdit* lineNumberEdit() const { return m_lineNumber; }
    CKqEdit* summaryEdit() const { return m_summary; }
    CKqEdit* accountEdit() const { return m_account; }
    QRadioButton* debitButton() const { return m_debit; }
    QRadioButton* creditButton() const { return m_credit; }
    QRadioButton* allSubAccountsButton() const { return m_all; }
    QRadioButton* usedSubAccountsButton() const { return m_used; }
    QPlainTextEdit* amountEdit() const { return m_amount; }
    QPlainTextEdit* quantityEdit() const { return m_quantity; }

    // The account codes a pattern names outright: its ";"-parts of digits
    // and "-" only; none for an expression (a text with a quote).
    static QStringList NamedAccountCodes(const QString& pattern);

    // The … button: the account chosen in the account directory.
    void OnBrowseAccount();
    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_db;
    QString m_strTemplateNumber;
    CEntryTemplateLine& m_record;
    QString m_strOldLineNumber;
    int m_nMode;
    CKqEdit* m_lineNumber;
    CKqEdit* m_summary;
    CKqEdit* m_account;
    QRadioButton* m_all;
    QRadioButton* m_used;
    QRadioButton* m_debit;
    QRadioButton* m_credit;
    QPlainTextEdit* m_amount;
    QPlainTextEdit* m_quantity;
};
