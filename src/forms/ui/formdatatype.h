#pragma once

#include <QList>
#include <QMenu>
#include <QStringList>
#include <memory>

#include "base/kqdatatype.h"

class CKqDoc;
class CKqDocTemplate;
class CKqFormEntry;
class CKqTemplateList;

// The module of the form documents; the ledger module derives from it. Its
// page in the template box is the template list of its document templates'
// entries; it keeps that page's view style in the parameter database (group
// 1201, item = module number), opens the selected entry, finds templates
// and entries by document kind and form number, opens documents with
// drill-down arguments and registers the operation-log template once.
class CFormDataType : public CKqDataType {
public:
    // The list view styles of the template-list page.
    enum PageStyle { StyleIcon = 0, StyleReport = 1, StyleSmallIcon = 2, StyleList = 3 };

    // Initialize, then the operation-log template (kind 990, "操作日志",
    // right "0001") unless one is registered.
    void Create() override;
    // The template list as the module's page; false when it cannot be made.
    bool CreateTreePage(QWidget* parent) override;
    void RefreshTreePage() override;
    // The page's view style from the parameter database; unchanged without a row.
    void LoadPageStyle() override;
    // Replaces the stored view style by the page's current one.
    void SavePageStyle() override;
    // The first popup of the module's menu resource; null when it has none.
    QMenu* GetSettingsMenu() override;
    // Opens the operation-log document; true in every case.
    bool OpenLogDocument() override;
    void NewDocument() override;
    void OpenDocument() override;
    // Opens the template selected in the template list with its properties.
    virtual void OpenSelectedProps();

    // The module's document templates in the application's order.
    QList<CKqDocTemplate*> Templates() const;
    CKqDocTemplate* FindTemplate(int kind) const;
    // Copies out the entry of that form number of the template of that kind.
    CKqDocTemplate* FindFormEntry(CKqFormEntry& entry, int kind, int form) const;
    // Entry number index counted over all templates' entries in order.
    CKqDocTemplate* EnumFormEntries(int index, int& kind, CKqFormEntry& entry) const;
    int FindFormEntryIndex(int kind, int form) const;
    // The selected entry of the page: new (mode 0) or opened (mode 1), or its
    // properties only. Nothing unless exactly one granted entry is selected;
    // an entry not granted is refused with a message naming who holds its right.
    CKqDoc* OpenFormDocument(int openMode, bool propertiesOnly);
    CKqDoc* OpenDocumentWithArgs(int kind, int form, const QStringList& args);
    CKqDoc* OpenDocumentWithArg(int kind, int form, const QString& arg);

    CKqTemplateList* TemplateList() const;

    // The view style of the template-list page (the two lowest bits count).
    int m_nPageStyle = StyleIcon;

protected:
    void RegisterLogTemplate();
    void ApplyPageStyle();

private:
    std::unique_ptr<QMenu> m_pSettingsMenu;
};

// Hides the main frame's template box (after a document opened from it).
void HideTemplateBox();
