#pragma once

#include <QString>
#include <memory>

#include "report/bbexchange.h"
#include "report/ui/kqbbtree.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CBbExChangeDlg;
class CKqEdit;
class QPushButton;

// The report tree of the exchange dialog. Export mode: the year database's
// reports, of which open (Ctrl+O, Ctrl+M, the menu, a double-click on an
// item without sub-tables) adds the selected report or sub-table to the
// list. Import mode: the receiving books' catalogue as the import would
// leave it, the new places marked "?" or named after the unit.
class CBbExChangeTree : public CKqbbTree {
    Q_OBJECT

public:
    CBbExChangeTree(CBbExChangeDlg* dialog, fw::Database* db);

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void OnOpenItem() override;
    void OnModifyItem() override { OnOpenItem(); }
    void Fill() override;

    // The key of an item: its report number, "\" and sub-table path.
    QString ItemKey(QTreeWidgetItem* item);
    // Selects the item of a key (exact search).
    void SelectKey(const QString& key);

private:
    CBbExChangeDlg* m_dialog;
};

// The rows to exchange: submission number (editable), source number and
// source name; the valid or invalid image in import mode.
class CBbExChangeList : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kValidIcon = 625;
    static constexpr unsigned kInvalidIcon = 700;

    explicit CBbExChangeList(CBbExChangeDlg* dialog);

    void GetIcons(QList<QIcon>& icons) override;
    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void OnOpenItem() override { OnModifyItem(); }
    // Starts editing the submission number of the first selected row.
    void OnModifyItem() override;
    void OnDeleteItem() override;

    // Shows the exchange's rows again.
    void FillRows();
    void SelectRow(int row);
    // The edited submission number of a row: refused with a message,
    // dropped when unchanged, else taken (the tree follows in import mode).
    bool CommitSubmissionNumber(int row, const QString& text);

private:
    CBbExChangeDlg* m_dialog;
};

// Dialog 794: exports chosen reports and sub-tables of the year database
// into a report data file, or imports those of such a file into it. OK
// (导出 or 载入) keeps the dialog open; 关闭 ends it.
class CBbExChangeDlg : public CKqDlg {
    Q_OBJECT

public:
    enum Mode { ExportMode = CBbExchange::ExportMode, ImportMode = CBbExchange::ImportMode };
    static constexpr unsigned kTemplateId = 794;
    static constexpr int kPathId = 1045;
    static constexpr int kBrowseId = 1096;
    static constexpr int kTreeId = 1094;
    static constexpr int kListId = 1095;
    static constexpr int kUnitId = 1046;
    static constexpr int kCloseId = 2;

    CBbExChangeDlg(int mode, fw::Database* db, QWidget* parent = nullptr);

    int mode() const { return m_exchange.mode(); }
    CBbExchange& exchange() { return m_exchange; }
    CBbExChangeTree* tree() const { return m_tree; }
    CBbExChangeList* list() const { return m_list; }
    CKqEdit* pathEdit() const { return m_pathEdit; }
    CKqEdit* unitEdit() const { return m_unitEdit; }

    // Adds a report or sub-table of the tree to the list (export mode).
    void AddRow(int reportNo, const QString& subNo);
    // The tree and the list follow each other's selection.
    void TreeSelectionChanged();
    void ListSelectionChanged();

    void OnBrowse();
    // 导出 or 载入: the dialog stays open.
    void OnExchange();
    void OnClose();

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    void OnOK() override { OnExchange(); }
    void OnCancel() override { OnClose(); }

private:
    void SetBusy(bool on);

    CBbExchange m_exchange;
    CKqEdit* m_pathEdit;
    CKqEdit* m_unitEdit;
    CBbExChangeTree* m_tree;
    CBbExChangeList* m_list;
    QPushButton* m_ok;
    std::unique_ptr<CKqBusyIndicator> m_busy;
    bool m_bSyncing = false;
};
