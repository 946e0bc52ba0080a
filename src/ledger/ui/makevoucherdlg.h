#pragma once

#include <QString>

#include "ledger/makevoucher.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QLabel;

// Dialog 796 "生成会计记账凭证": the base of dialogs that compute a voucher's
// lines themselves. The user gives the date, the number and the number of
// attachments; a derived dialog builds the lines (BuildLines), the base
// merges and checks them (CheckLines) and saves the voucher in one step.
// Every refusal is an error box with the focus on the field to correct and
// keeps the dialog open; after a save the dialog says so and closes.
class CMakeVoucherDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 796;
    static constexpr int kYearId = 1001;
    static constexpr int kMonthId = 1002;
    static constexpr int kDayId = 1003;
    static constexpr int kNumberId = 1004;
    static constexpr int kAttachmentsId = 1005;
    static constexpr int kMaxNumberId = 1006;
    static constexpr int kExplanationId = 1007;

    CMakeVoucherDlg(fw::Database* db, const QString& month, const QString& title,
                    QWidget* parent = nullptr);

    CKqEdit* yearEdit() const { return m_year; }
    CKqEdit* monthEdit() const { return m_month; }
    CKqEdit* dayEdit() const { return m_day; }
    CKqEdit* numberEdit() const { return m_number; }
    CKqEdit* attachmentsEdit() const { return m_attachments; }
    const CVoucherHead& head() const { return m_made.m_head; }

    // Button 1006: the next number of the class the typed number begins with.
    void SetMaxNumber();
    // The month typed: a number still as proposed becomes the next number
    // of that month; a number the user typed stays.
    void OnMonthChanged();
    QLabel* noteLabel() const { return m_note; }
    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

    // Merges the lines and checks their accounts; false when they may not
    // be saved (the refusal has been shown).
    virtual bool CheckLines();
    // Fills m_lines; false ends the save without a word from the base.
    virtual bool BuildLines() { return false; }
    // After the save, before the confirmation.
    virtual void OnVoucherSaved() {}
    // The month of the voucher is now the one given (two digits), at the
    // start and whenever the user changes it.
    virtual void OnMonthChosen(const QString& /*month*/) {}
    // A warning shown below the explanation; hidden while empty.
    void SetNote(const QString& text);

    fw::Database* m_db;
    QString m_strExplanation;  // shown below the fields
    CMadeVoucher m_made;
    CVoucherLineArray m_lines;

private:
    bool Refuse(const CMadeVoucher::Refusal& refusal);
    // The month text as two digits; empty when it names no month.
    QString TypedMonth() const;

    QString m_strTitle;
    CKqEdit* m_year;
    CKqEdit* m_month;
    CKqEdit* m_day;
    CKqEdit* m_number;
    CKqEdit* m_attachments;
    QLabel* m_explanation;
    QLabel* m_note;
    QString m_strProposed;  // the number last proposed
};
