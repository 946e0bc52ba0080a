#pragma once

#include <QString>

#include "ledger/entrytype.h"
#include "ui/kqlistctrl.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QComboBox;
class QPushButton;

// The list of dialog 966: one row per entry type in code order (code, use
// symbols, name, debit and credit patterns), its icon by the rule of the
// entry. New, modify and delete need the operator's right "0132"; copies go
// to the clipboard under format 544 as the five column texts of each row,
// each followed by "\n", and paste inserts them under free codes. 检测凭证
// checks every voucher of the year against the selected types, 唯一性检测
// checks them for overlapping patterns. Engine errors are shown.
class CEntryTypeListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kClipboardFormat = 544;
    static constexpr unsigned kForbiddenIcon = 700;
    static constexpr unsigned kTakesIcon = 701;

    explicit CEntryTypeListCtrl(fw::Database* db, QWidget* parent = nullptr);

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    void GetIcons(QList<QIcon>& icons) override;
    void OnNewItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditCopy() override;
    void OnEditPaste() override;
    // Reads every entry type again and shows one row each.
    void RefreshList();
    void OnCheckVouchers();
    void OnCheckOverlap();

    // The entry types of the selected rows, in list order, as the rows show them.
    CEntryTypeArray SelectedTypes() const;

    const fw::CommandTable* commandTable() const override;

private:
    // Makes the row of the code the only selected one.
    void SelectCode(const QString& code);
    // Runs the edit dialog; the stored code after OK, else empty.
    QString Edit(int mode, const QString& code);

    fw::Database* m_db;
};

// Dialog 966 "分录类型": the entry types of the year file. Its OK modifies
// the selected type and keeps the dialog open; it closes by Cancel. Without
// right "0132" the types are only shown, and a line says so.
class CEntryTypeListDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 966;
    static constexpr int kListId = 1037;

    explicit CEntryTypeListDlg(fw::Database* db, QWidget* parent = nullptr);

    CEntryTypeListCtrl* list() const { return m_list; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CEntryTypeListCtrl* m_list;
};

// Dialog 967: one entry type added (mode 1, under the next free code) or
// changed (mode 0, the type of the code it was opened with). OK checks the
// fields and stores the type; a refusal keeps the dialog open with the
// focus on the faulty field. After OK type() holds the type as stored.
class CEntryTypeEditDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 967;
    static constexpr int kCodeId = 1038;
    static constexpr int kNameId = 1039;
    static constexpr int kDebitId = 1040;
    static constexpr int kCreditId = 1041;
    static constexpr int kUseId = 1042;
    static constexpr int kReverseUseId = 1043;
    static constexpr int kDebitAccountsId = 1044;
    static constexpr int kCreditAccountsId = 1045;

    CEntryTypeEditDlg(int mode, const QString& code, fw::Database* db, QWidget* parent = nullptr);

    const CEntryType& type() const { return m_type; }
    CKqEdit* codeEdit() const { return m_code; }
    CKqEdit* nameEdit() const { return m_name; }
    CKqEdit* debitEdit() const { return m_debit; }
    CKqEdit* creditEdit() const { return m_credit; }
    QComboBox* useCombo() const { return m_use; }
    QComboBox* reverseUseCombo() const { return m_reverseUse; }

    // 1044 and 1045: the accounts chosen in the account directory added to
    // that side's pattern.
    void OnAccountButton(bool debit);
    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void OnDebitAccounts() { OnAccountButton(true); }
    void OnCreditAccounts() { OnAccountButton(false); }

    int m_nMode;
    QString m_strCode;
    fw::Database* m_db;
    CEntryType m_type;
    CKqEdit* m_code;
    CKqEdit* m_name;
    CKqEdit* m_debit;
    CKqEdit* m_credit;
    QComboBox* m_use;
    QComboBox* m_reverseUse;
};
