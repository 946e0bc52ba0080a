#pragma once

#include <QList>
#include <QStringList>

#include "generator/pzmaker.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QGridLayout;
class QLabel;
class QPushButton;

// Dialog 945: one link of the voucher generator added or changed: a ledger
// account of the year data file and the source items of the role in the
// related file, one row of fields each, the rows grown from the role's item
// captions. The browse buttons pick the account from the account directory
// and the items from the related book's directories. OK checks and stores
// the link (CPzLinkItem): a refusal keeps the dialog open with the focus on
// the field at fault. Engine errors are shown and keep it open too.
class CPzLinkItemDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 945;
    static constexpr int kAccountLabelId = 1000;
    static constexpr int kAccountId = 1001;
    static constexpr int kBrowseAccountId = 1002;
    // Row i (from 1) of the source items: label, edit and browse button.
    static constexpr int ItemLabelId(int i) { return 1003 + 3 * (i - 1); }
    static constexpr int ItemEditId(int i) { return 1004 + 3 * (i - 1); }
    static constexpr int ItemBrowseId(int i) { return 1005 + 3 * (i - 1); }

    CPzLinkItemDlg(int items, fw::Database* year, fw::Database* related, QWidget* parent = nullptr);
    ~CPzLinkItemDlg() override;

    // Set before the dialog runs.
    int m_nDataSource = 0;
    int m_nRole = 0;
    bool m_bAdd = true;
    QStringList m_values;  // the account, then five items

    CKqEdit* edit(int row) const { return m_edits.value(row); }
    QLabel* label(int row) const { return m_labels.value(row); }
    int rowCount() const { return int(m_edits.size()); }
    // The values as stored by the last OK.
    const QStringList& values() const { return m_values; }

    void OnBrowseAccount();
    void OnBrowseItem1();
    void OnBrowseItem2();

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void OnBrowseNone() {}
    // The directory of the role's item (from 1) on the related file, started
    // at the field's code; the field takes the code chosen.
    void BrowseItem(int item);

    fw::Database* m_pYear;
    fw::Database* m_pRelated;
    CPzMaker m_maker;
    QStringList m_opening;
    QGridLayout* m_grid;
    QList<QLabel*> m_labels;
    QList<CKqEdit*> m_edits;
    QList<QPushButton*> m_buttons;
};
