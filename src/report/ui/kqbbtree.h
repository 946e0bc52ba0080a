#pragma once

#include <QString>
#include <QStringList>

#include "report/kqbbcatalogentry.h"
#include "ui/kqtreectrl.h"

namespace fw {
class Database;
}

// The report module's page in the template box: the reports of the year
// database's catalogue with their sub-tables at any depth. From it the user
// creates, opens, renames, renumbers, deletes, copies and pastes reports and
// sub-tables, generates month, quarter and unit sub-tables, opens report
// files and groups and starts the exchange of reports with other sets of
// books.
//
// Items: the root "我的报表"; below it "(n)name" per report in report-number
// order; below a report or sub-table "(k)name" per direct sub-table, k the
// last level of its path, in numeric order. An item path is the numbers in
// the leading brackets from the report down.
//
// Errors: the refusals of the commands ("该表已有子表！", "该表子表的长度不够！",
// "打开源数据库：…失败！", "源报表已不存在！") are error boxes; a report that
// cannot be read or a cancelled password ends a command silently. Engine
// errors of a command are shown as an error box and leave the catalogue as
// it was (each write runs in one transaction).
class CKqbbTree : public CKqTreeCtrl {
    Q_OBJECT

public:
    static constexpr int kClipboardFormat = 531;
    static constexpr int kControlId = 2003;
    static constexpr fw::CommandId kGenerateMonths = 33355;
    static constexpr fw::CommandId kGenerateQuarters = 33356;
    static constexpr fw::CommandId kGenerateUnits = 33357;
    static constexpr fw::CommandId kToggleTemplateBox = 43101;
    static constexpr fw::CommandId kRefresh = 43112;
    static constexpr fw::CommandId kRenameModule = 43122;
    static constexpr fw::CommandId kReportGroups = 43345;
    static constexpr fw::CommandId kGroupFormats = 43346;
    static constexpr fw::CommandId kOpenByGroup = 43347;
    static constexpr fw::CommandId kOpenFileDialog = 43350;
    static constexpr fw::CommandId kPasteStructure = 43351;
    static constexpr fw::CommandId kExportReports = 43352;
    static constexpr fw::CommandId kImportReports = 43353;

    // The tree of a year database; null follows the operating environment's
    // year database, whichever file is open at the time.
    explicit CKqbbTree(QWidget* parent = nullptr, fw::Database* db = nullptr);

    // Initialises and shows the tree in its parent.
    bool Create(QWidget* parent);

    // ---- overrides of the tree control
    int GetClipboardFormat() override { return kClipboardFormat; }
    // The year database's file while it is open, else empty.
    QString GetTreeName() override;
    void GetIcons(QList<unsigned>& normalIcons, QList<unsigned>& secondIcons) override;
    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    // [report number, level 1, ..., level n] of the item (the caret item when
    // null): n + 1 for a report or sub-table, 0 for the root, -1 without an
    // item or for a text without its closing bracket.
    int GetItemPath(QStringList& path, QTreeWidgetItem* item = nullptr) override;
    void OnDeleteItem() override;
    void OnNewItem() override;
    void OnModifyItem() override;
    void OnOpenItem() override;
    void OnEditPaste() override;

    // ---- the tree's own operations
    // Refills the tree from the catalogue and selects the remembered path.
    virtual void Fill();
    void OnOpenByGroup();
    void OnReportGroups();
    void OnGroupFormats();
    void OnRefresh();
    void OnPasteStructure() { PasteReports(true); }
    void OnGenerateSubTables(fw::CommandId id);
    void OnExportReports();
    void OnImportReports();

    // The array [number, level 1, ...] of a report and sub-table path; empty
    // for a number below 0.
    static void SetCurrentPath(QStringList& path, int reportNo, const QString& subNo);
    // Report number (-1 for an empty path) and sub-table path of an item path.
    static void SplitItemPath(const QStringList& path, int& reportNo, QString& subNo);
    // The number after the opening bracket of an item's text.
    static int ItemNumber(const QTreeWidgetItem* item);

    // Selects the remembered item: with `exact` an item of exactly that
    // number at each level (else the last sibling), otherwise the first
    // sibling not below it.
    void SelectRememberedPath(bool exact);
    void AddSubTables(int reportNo, const QString& parentPath, QTreeWidgetItem* parent);
    // Pastes a copied report (plain) or the sub-table rows of a copied
    // report or sub-table below the selected item (structure).
    void PasteReports(bool structure);

    fw::Database* Db() const;
    QTreeWidgetItem* rootItem() const { return topLevelItem(0); }

    QStringList m_rememberedPath;

    const fw::CommandTable* commandTable() const override;

protected:
    // The calculator, refresh and help: allowed to every operator. Every
    // other command is refused to the operator who may only look.
    static bool IsAlwaysAllowed(fw::CommandId id);
    static bool IsViewerLoggedIn();
    // Asks for the write password of a protected report; false when the
    // report cannot be read or the password was not given.
    bool CheckWritePassword(int reportNo);
    // A new item with its text and image.
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const QString& text, int image);
    void OnItemExpanded(QTreeWidgetItem* item, bool expanded);

    fw::Database* m_pDB;  // null: the environment's

private:
    void OnToggleTemplateBox();
    void OnOpenFileDialog();
    void OnRenameModule();
    void OnGenerateMonths() { OnGenerateSubTables(kGenerateMonths); }
    void OnGenerateQuarters() { OnGenerateSubTables(kGenerateQuarters); }
    void OnGenerateUnits() { OnGenerateSubTables(kGenerateUnits); }
};
