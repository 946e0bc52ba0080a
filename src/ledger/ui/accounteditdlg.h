#pragma once

#include <QString>

#include "ledger/accountedit.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QLabel;
class QRadioButton;
class QWidget;

// Dialog 861: one account added below the directory's level or changed,
// with its opening balance while the directory keeps opening balances. What
// it shows and saves is CAccountEdit's; OK keeps the dialog open on a
// refusal with the focus on the field. After OK resultCode() is the
// account's code and direction() the direction chosen.
class CAccountEditDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 861;
    static constexpr int kCodePartId = 1023;
    static constexpr int kPrefixId = 1037;
    static constexpr int kNameId = 1024;
    static constexpr int kDebitId = 1025;
    static constexpr int kCreditId = 1026;
    static constexpr int kQuantityId = 1027;
    static constexpr int kPriceId = 1028;
    static constexpr int kAmountId = 1029;
    static constexpr int kUnitId = 1031;
    static constexpr int kQuantityLabelId = 1032;
    static constexpr int kPriceLabelId = 1033;
    static constexpr int kAmountLabelId = 1034;

    CAccountEditDlg(int book, fw::Database* db, const QString& parent, const QString& code,
                    bool isNew, QWidget* parent_ = nullptr);

    // Set before the dialog runs.
    bool m_bOpeningMode = false;
    int m_nDirection = 1;

    QString resultCode() const { return m_edit.m_strPrefix; }
    int direction() const { return m_edit.m_nDirection; }
    const CAccountEdit& edit() const { return m_edit; }

    CKqEdit* codeEdit() const { return m_code; }
    CKqEdit* nameEdit() const { return m_name; }
    CKqEdit* quantityEdit() const { return m_quantity; }
    CKqEdit* priceEdit() const { return m_price; }
    CKqEdit* amountEdit() const { return m_amount; }
    QRadioButton* debitButton() const { return m_debit; }
    QRadioButton* creditButton() const { return m_credit; }
    // The price after the quantity or the amount changed, the amount after
    // the price changed (what leaving those fields does); a quantity left
    // beside a price and no amount gives the amount.
    void OnQuantityOrAmountLeft();
    void OnQuantityLeft();
    void OnPriceLeft();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CAccountEdit m_edit;
    CKqEdit* m_code;
    QLabel* m_prefix;
    CKqEdit* m_name;
    QRadioButton* m_debit;
    QRadioButton* m_credit;
    CKqEdit* m_quantity;
    CKqEdit* m_price;
    CKqEdit* m_amount;
    QLabel* m_unit;
    QLabel* m_quantityLabel;
    QLabel* m_priceLabel;
    QLabel* m_amountLabel;
    QWidget* m_directionRow;
    QWidget* m_quantityRow;
    QWidget* m_priceRow;
    QWidget* m_amountRow;
};
