#pragma once

#include <QList>

#include "generator/warehouse.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class QLabel;

// The list of dialog 916: one row per warehouse of the related file (code,
// name, notes) in code order. Its commands but copy need right "0701"; a
// paste copies the warehouses of the clipboard's rows, also from another
// related file, under the next free codes.
class CWarehouseList : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kIcon = 606;
    static constexpr unsigned kClipboardFormat = 516;

    CWarehouseList(fw::Database* db, QWidget* parent = nullptr);

    // Reads the note count and captions and makes the columns.
    void Setup();
    // Reads the warehouses again and shows them; engine errors are shown.
    void Refill();
    // Selects and shows the rows of the codes (the row of the last code
    // before a missing one).
    void SelectCodes(const QStringList& codes);
    const QStringList& noteCaptions() const { return m_captions; }

    bool IsCommandAllowed(fw::CommandId id) override;
    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditPaste() override;

private:
    // Dialog 915 on the warehouse; true when it was saved.
    bool Edit(const CWarehouse& record, bool isNew, QString& saved);

    fw::Database* m_pDB;
    bool m_bRight;
    QStringList m_captions;
};

// Dialog 916 "存货存放仓库目录": the warehouses of the related file, to choose
// one and, with right "0701", to keep them. Enter and double-click choose
// the selected warehouse and close. After IDOK chosenCode() is its code.
class CWarehouseDirDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 916;
    static constexpr int kListId = 1000;

    CWarehouseDirDlg(fw::Database* db, const QString& startCode, int mode,
                     QWidget* parent = nullptr);

    CWarehouseList* list() const { return m_list; }
    const QString& chosenCode() const { return m_strCode; }
    // Ends the dialog with the code chosen.
    void Choose(const QString& code);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    fw::Database* m_pDB;
    QString m_strCode;
    int m_nMode;
    CWarehouseList* m_list;
};

// Dialog 915: one warehouse added or changed, with the notes the related
// file uses. OK saves through CWarehouseEdit; a refusal keeps the dialog
// open with the focus on its field.
class CWarehouseDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 915;
    static constexpr int kCodeId = 1001;
    static constexpr int kNameId = 1003;
    static constexpr int kNotes = 10;

    CWarehouseDlg(fw::Database* db, const CWarehouse& record, bool isNew,
                  const QStringList& captions, QWidget* parent = nullptr);

    CKqEdit* codeEdit() const { return m_code; }
    CKqEdit* nameEdit() const { return m_name; }
    CKqEdit* noteEdit(int i) const { return m_notes.value(i); }
    const CWarehouse& saved() const { return m_after; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_pDB;
    CWarehouse m_before;
    CWarehouse m_after;
    bool m_bNew;
    QStringList m_captions;
    CKqEdit* m_code;
    CKqEdit* m_name;
    QList<QLabel*> m_labels;
    QList<CKqEdit*> m_notes;
};
