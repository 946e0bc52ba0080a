#pragma once

#include "base/kqdatatype.h"

// The module of the form documents; the ledger module derives from it. It
// keeps the view style of its template-list page in the parameter database
// (group 1201, item = module number) and hosts the operation-log document.
class CFormDataType : public CKqDataType {
public:
    // The list view styles of the template-list page.
    enum PageStyle { StyleIcon = 0, StyleReport = 1, StyleSmallIcon = 2, StyleList = 3 };

    // Initialize, then the operation-log template (kind 990, "操作日志",
    // right "0001").
    void Create() override;
    bool CreateTreePage(QWidget* parent) override;
    void RefreshTreePage() override;
    // The page's view style from the parameter database; unchanged without a row.
    void LoadPageStyle() override;
    // Replaces the stored view style by the page's current one.
    void SavePageStyle() override;
    QMenu* GetSettingsMenu() override;
    bool OpenLogDocument() override;
    void NewDocument() override;
    void OpenDocument() override;

    // Opens the template selected in the template list with its properties.
    virtual void OpenSelectedProps();

    // The view style of the template-list page (the two lowest bits count).
    int m_nPageStyle = StyleIcon;

protected:
    void RegisterLogTemplate();
};
