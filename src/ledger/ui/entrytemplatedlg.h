#pragma once

#include <QString>
#include <QVector>

#include "ledger/entrytemplate.h"
#include "report/ui/kqbbgroupdlgs.h"
#include "ui/kqdlg.h"

class CEntryTemplateDlg;
class QLabel;
class QPushButton;

namespace fw {
class Database;
}

// The template list of dialog 872: one row per template (number, name,
// fetch flag). New and modify run dialog 874; delete removes templates with
// their lines; copy and paste carry templates between year files in
// clipboard format 524, the rows naming their data file. Keys and double
// clicks reach the commands without the popup menu's checks, so each
// command tests its own rule again. Engine errors are shown.
class CEntryTemplateList : public CKqbbItemList {
    Q_OBJECT

public:
    static constexpr unsigned kClipboardFormat = 524;

    CEntryTemplateList(CEntryTemplateDlg* owner, QWidget* parent);

    void Setup(bool editRight, bool choosing, fw::Database* db);
    // Reloads the templates from the year file.
    void Fill();

    const QVector<CEntryTemplate>& templates() const { return m_templates; }
    const CEntryTemplate& current() const { return m_current; }

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    QString GetListName() override;
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditPaste() override;
    void OnSelectAll() override;

private:
    CEntryTemplateDlg* m_owner;
    bool m_bEditRight = false;
    bool m_bChoosing = false;
    fw::Database* m_db = nullptr;
    CEntryTemplate m_current;
    QVector<CEntryTemplate> m_templates;
};

// The line list of dialog 872: the lines of the current template. New and
// modify run dialog 873; delete removes lines; copy puts the template number
// and the line numbers in clipboard format 525; paste copies those lines
// into the current template, from this or another year file.
class CEntryTemplateLineList : public CKqbbItemList {
    Q_OBJECT

public:
    static constexpr unsigned kClipboardFormat = 525;

    CEntryTemplateLineList(CEntryTemplateDlg* owner, QWidget* parent);

    void Setup(bool editRight, fw::Database* db);
    // Shows the lines of a template; an empty number empties the list.
    void Load(const QString& templateNumber);

    const QString& templateNumber() const { return m_strTemplateNumber; }
    const QVector<CEntryTemplateLine>& lines() const { return m_lines; }

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    QString GetListName() override;
    void OnNewItem() override;
    void OnOpenItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditCopy() override;
    void OnEditPaste() override;
    void OnSelectAll() override;

private:
    CEntryTemplateDlg* m_owner;
    bool m_bEditRight = false;
    fw::Database* m_db = nullptr;
    QString m_strTemplateNumber;
    CEntryTemplateLine m_current;
    QVector<CEntryTemplateLine> m_lines;
};

// Dialog 872 "模板及分录取数公式定义...": the templates of the year file
// and the lines of the selected one. In choosing mode OK on a template ends
// the dialog with IDOK and chosenNumber() names it; otherwise OK opens the
// active list's selection for modification. The buttons act on the active
// list (the one that last had the focus), marked beside the lists. Without
// right "22" of the ledger the lists only show and, in choosing mode, choose,
// and a line under the buttons says which right is missing and who holds it.
class CEntryTemplateDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 872;
    static constexpr int kTemplateListId = 1013;
    static constexpr int kLineListId = 1014;
    static constexpr int kNewId = 1015;
    static constexpr int kModifyId = 1016;
    static constexpr int kDeleteId = 1017;
    static constexpr int kCaptionId = 1018;
    static constexpr int kMarkerId = 1019;

    CEntryTemplateDlg(fw::Database* db, bool choosing, QWidget* parent = nullptr);

    CEntryTemplateList* templateList() const { return m_templateList; }
    CEntryTemplateLineList* lineList() const { return m_lineList; }
    bool choosing() const { return m_bChoosing; }
    bool hasEditRight() const { return m_bEditRight; }
    const QString& currentNumber() const { return m_strCurrentNumber; }
    const QString& chosenNumber() const { return m_strChosenNumber; }
    QString lineCaption() const;
    bool templateListActive() const { return m_bTemplateListActive; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* modifyButton() const { return m_modify; }
    QPushButton* deleteButton() const { return m_delete; }

    // Makes a list the active one and redraws the marker.
    void SetActiveList(bool templateList);
    // Follows the template list's selection: the lines and the caption.
    void OnTemplateSelectionChanged();
    void UpdateButtons();
    // The template list has no template left.
    void CloseEmpty();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKqbbItemList* ActiveList() const;

    fw::Database* m_db;
    bool m_bChoosing;
    bool m_bEditRight = false;
    bool m_bTemplateListActive = true;
    QString m_strCurrentNumber;
    QString m_strChosenNumber;
    CEntryTemplateList* m_templateList;
    CEntryTemplateLineList* m_lineList;
    QLabel* m_caption;
    QWidget* m_marker;
    QPushButton* m_new;
    QPushButton* m_modify;
    QPushButton* m_delete;
};
