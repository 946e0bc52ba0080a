#pragma once

#include <QList>

#include "generator/stockitemedit.h"
#include "generator/ui/relatedcatalogdlg.h"
#include "generator/ui/relatedrecorddlg.h"

class CKqEdit;
class QLabel;

// Dialog 917 "存货目录...": the stock items of the related file one group at a
// time, or every stock item whose name holds the filter text, to choose one
// (mode 2: any code) and, with right "0702", to keep them: groups and stock
// items are added (one after another until Cancel), changed, deleted and
// cut, copied and pasted, also from another related file (whose rows are
// copied, never moved). While the filter is set only opening and choosing
// work. After IDOK chosenCode() is the code chosen.
class CStockItemDirDlg : public CRelatedCatalogDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 917;
    static constexpr int kFilterId = 1096;
    // &O.打开, &I.进下级 and &X.关闭.
    static constexpr ButtonIds kButtons{1005, 1011, 1006};
    static constexpr unsigned kClipboardFormat = 515;

    CStockItemDirDlg(fw::Database* db, int mode, const QString& startCode,
                     QWidget* parent = nullptr);

    // Sets the name filter as typing it would.
    void SetFilter(const QString& text);

    // --- the catalogue's questions
    bool IsCommandAllowed(fw::CommandId id) override;
    void InitColumns() override;
    void FillList() override;
    void PrepareListMenu(QMenu* popup) override;
    bool IsListCommandAllowed(fw::CommandId id) override;
    int GetColumnFormat(int column) override;
    bool PasteItem(fw::Database* source, const QString& sourceCode, const QString& newCode,
                   bool cut) override;
    void OnInitCatalog() override;

    const fw::CommandTable* commandTable() const override;

protected:
    bool EditRecord(QString& code, bool isNew) override;

private:
    CStockItemCatalog m_stock;
    bool m_bAddRight;
    QString m_strFilter;
    int m_nNotes = 0;
    QStringList m_captions;
    CKqEdit* m_filter;
};

// Dialog 918: one group or stock item added or changed (CStockItemEdit).
// After IDOK finalCode() is its whole code.
class CStockItemDlg : public CRelatedRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 918;
    static constexpr int kPrefixId = 1024;
    static constexpr int kTaxRateId = 1094;
    static constexpr int kCostLabelId = 1025;
    static constexpr int kCostId = 1026;

    CStockItemDlg(fw::Database* db, const QString& group, const QString& code, bool isNew,
                  bool isItem, QWidget* parent = nullptr);

    void SetNotes(const QStringList& captions) { m_captions = captions; }
    // False when the record to change is gone.
    bool Load();
    QString finalCode() const { return m_edit.FinalCode(); }
    const CStockItemEdit& edit() const { return m_edit; }

    CKqEdit* costEdit() const { return m_cost; }
    CKqEdit* taxRateEdit() const { return m_taxRate; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CStockItemEdit m_edit;
    QStringList m_captions;
    CKqEdit* m_taxRate;
    QLabel* m_costLabel;
    CKqEdit* m_cost;
};
