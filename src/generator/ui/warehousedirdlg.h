#pragma once

#include <QList>

#include "generator/ui/relatedlistdlg.h"
#include "generator/ui/relatedrecorddlg.h"
#include "generator/warehouse.h"

class CKqEdit;
class QLabel;

// The list of dialog 916: one row per warehouse of the related file (code,
// name, notes) in code order. Its commands but copy need right "0701"; a
// paste copies the warehouses of the clipboard's rows, also from another
// related file, under the next free codes.
class CWarehouseList : public CRelatedList {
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
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditPaste() override;

private:
    // Dialog 915 on the warehouse; true when it was saved.
    bool Edit(const CWarehouse& record, bool isNew, QString& saved);

    bool m_bRight;
    QStringList m_captions;
};

// Dialog 916 "存货存放仓库目录": the warehouses of the related file, to choose
// one and, with right "0701", to keep them (without it a line says so).
// Enter and double-click choose the selected warehouse and close. After IDOK chosenCode() is its
// code.
class CWarehouseDirDlg : public CRelatedListDlgOf<CWarehouseList> {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 916;

    CWarehouseDirDlg(fw::Database* db, const QString& startCode, int mode,
                     QWidget* parent = nullptr);

    // Ends the dialog with the code chosen.
    void Choose(const QString& code);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

// Dialog 915: one warehouse added or changed, with the notes the related
// file uses. OK saves through CWarehouseEdit; a refusal keeps the dialog
// open with the focus on its field.
class CWarehouseDlg : public CRelatedRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 915;
    static constexpr int kNotes = 10;

    CWarehouseDlg(fw::Database* db, const CWarehouse& record, bool isNew,
                  const QStringList& captions, QWidget* parent = nullptr);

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
};
