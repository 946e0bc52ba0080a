#pragma once

#include <QStringList>

#include "ledger/accountproperties.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QCheckBox;
class QComboBox;
class QSpinBox;

// Dialog 862: quantity or foreign-currency accounting and the multi-column
// page of the accounts selected in the directory. What it shows and writes
// is CAccountProperties'; a refusal keeps it open with the focus on the
// field, an account deleted meanwhile cancels it.
class CAccountPropDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 862;
    static constexpr int kUnitId = 1001;
    static constexpr int kQuantityId = 1038;
    static constexpr int kCurrencyId = 1039;
    static constexpr int kCurrencyListId = 1040;
    static constexpr int kMultiId = 1041;
    static constexpr int kDebitColumnId = 1048;
    static constexpr int kWidthId = 1044;
    static constexpr int kSpinId = 1045;

    CAccountPropDlg(int book, fw::Database* db, const QString& parent, const QStringList& codes,
                    QWidget* parent_ = nullptr);

    QCheckBox* quantityBox() const { return m_quantity; }
    QCheckBox* currencyBox() const { return m_currency; }
    QCheckBox* multiBox() const { return m_multi; }
    QCheckBox* debitColumnBox() const { return m_debitColumn; }
    CKqEdit* unitEdit() const { return m_unit; }
    QComboBox* currencyList() const { return m_list; }
    QSpinBox* widthSpin() const { return m_width; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void OnKindClicked(QCheckBox* box);
    void UpdateEnabled();

    CAccountProperties m_props;
    QCheckBox* m_quantity;
    CKqEdit* m_unit;
    QCheckBox* m_currency;
    QComboBox* m_list;
    QCheckBox* m_multi;
    QCheckBox* m_debitColumn;
    QSpinBox* m_width;
};
