#pragma once

#include "generator/pzmaker.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

// The list of dialog 944: the nine voucher generators, the one in use
// selected. Its popup menu keeps 选择 (43005, which presses OK), the
// separator after it and the commands from 反向选择 on.
class CPzSelectList : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kIcon = 645;

    explicit CPzSelectList(fw::Database* db, QWidget* parent = nullptr);

    void PrepareContextMenu(QMenu* popup) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnOpenItem() override;
    // One row per generator; the one in use selected and shown. Throws
    // fw::DbError.
    void FillGenerators();

    CPzMaker m_maker;

private:
    fw::Database* m_db;
};

// Dialog 944 "选择当前在使用凭证生成器": the set of books' generator in use.
// OK stores the selected generator (or, with none selected, that none is
// in use) when it differs from the stored one, with the log entry of the
// choice, and always closes. Engine errors are shown.
class CPzSelectDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 944;
    static constexpr int kListId = 1004;

    explicit CPzSelectDlg(fw::Database* db, QWidget* parent = nullptr);

    CPzSelectList* list() const { return m_list; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_db;
    CPzSelectList* m_list;
};
