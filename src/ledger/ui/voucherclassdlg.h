#pragma once

#include <QString>
#include <functional>

#include "ledger/voucherclass.h"
#include "report/ui/kqbbgroupdlgs.h"
#include "ui/kqdlg.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QPushButton;

// The list of dialog 875: one row per voucher class, copied and pasted
// between data files in its own clipboard format; new, modify, delete and
// paste go to the dialog.
class CVoucherClassList : public CKqbbItemList {
    Q_OBJECT

public:
    static constexpr unsigned kClipboardFormat = 522;

    CVoucherClassList(fw::Database* db, QWidget* parent) : CKqbbItemList(parent, true), m_db(db) {}

    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    // Copied rows carry the year file they came from, so that a paste can
    // read the classes' names there and refuse to paste into that very file.
    QString GetListName() override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void OnEditPaste() override {
        if (onPaste) onPaste();
    }

    std::function<void()> onPaste;

private:
    fw::Database* m_db;
};

// Dialog 876: a voucher class added (mode 1) or changed (mode 0) through
// InsertVoucherClass and UpdateVoucherClass. Once vouchers or other classes
// exist every class code has the byte length of the longest one (the first
// class may have one or two). A refusal is a warning with the focus on the
// field and keeps the dialog open; OK is enabled while both fields hold
// text. After OK pair() holds the class as stored, and the change is logged.
class CVoucherClassEditDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 876;
    static constexpr int kCodeId = 1011;
    static constexpr int kNameId = 1012;

    CVoucherClassEditDlg(fw::Database* db, const CCodeName& start, int mode,
                         QWidget* parent = nullptr);

    const CCodeName& pair() const { return m_pair; }
    CKqEdit* codeEdit() const { return m_code; }
    CKqEdit* nameEdit() const { return m_name; }
    QPushButton* okButton() const { return m_ok; }

    // The byte length every class code must have: the longest code's once
    // vouchers exist, or more than one class, or one class while adding;
    // else 2.
    static int ClassCodeWidth(fw::Database* db, bool adding);

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void UpdateOk();

    fw::Database* m_db;
    CCodeName m_old;
    CCodeName m_pair;
    int m_nMode;
    CKqEdit* m_code;
    CKqEdit* m_name;
    QPushButton* m_ok = nullptr;
};

// Dialog 875 "设置凭证类别...": the voucher classes of the year file, with
// new, modify, delete and paste. Opening it in a year that has vouchers but
// no class refuses and closes it.
class CVoucherClassListDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 875;
    static constexpr int kListId = 1009;
    static constexpr int kNewId = 1006;
    static constexpr int kModifyId = 1007;
    static constexpr int kDeleteId = 1008;

    explicit CVoucherClassListDlg(fw::Database* db, QWidget* parent = nullptr);

    CVoucherClassList* list() const { return m_list; }
    const CCodeNameArray& classes() const { return m_classes; }
    void Fill();
    void OnNew();
    void OnModify();
    void OnDelete();
    void OnPaste();
    // Buttons 1007 and 1008 follow the selection.
    void UpdateButtons();

protected:
    bool OnInitDialog() override;

private:
    void SelectCode(const QString& code);
    void RefillAndSelect(const QString& code);

    fw::Database* m_db;
    CCodeNameArray m_classes;
    CVoucherClassList* m_list;
    QPushButton* m_modify;
    QPushButton* m_delete;
};
