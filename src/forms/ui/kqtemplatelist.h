#pragma once

#include <QVector>

#include "ui/kqlistctrl.h"

// The form module's page in the template box: one row per form entry of
// every document template of the module, in the application's template
// order and each template's entry order, with the entry's name, document
// kind, form number and description. A row's check mark shows whether the
// logged-in operator holds the entry's right. Opening a row (or the open
// and new commands) goes to the module.
class CKqTemplateList : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr int kControlId = 1301;

    explicit CKqTemplateList(QWidget* parent = nullptr);

    // Creates the four columns for the module; false without a parent.
    bool Create(QWidget* parent, int moduleNo);
    // Refills the rows and grants every entry by the operator's rights.
    void Refresh();
    // Refresh, then selects, shows and focuses the row selected before.
    void RefreshKeepingSelection();

    int m_nModuleNo = 0;
    QVector<int> m_kinds;  // document kind of each row
    QVector<int> m_forms;  // form number of each row

protected:
    QString GetListName() override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void OnNewItem() override;
    void OnOpenItem() override;
};
