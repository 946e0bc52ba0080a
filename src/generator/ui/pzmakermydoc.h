#pragma once

#include "forms/ui/forthview.h"
#include "forms/ui/kqdoc.h"
#include "generator/pzmaker.h"
#include "platform/db/database.h"

// 会计账簿与相关账簿余额对照表 (document kind 110, right "0106"): for every link
// of one data source and account role, the reviewed ledger balance of its
// account up to the end of a month beside the related book's balance of its
// items and the difference, the links of one account under its first row.
// Dialog 946 asks the data source, role and month each time the document
// opens and proposes the last choice; the rows are computed once, the
// document is read-only. Without its related file open it does not open
// ("打开关联数据文件失败！").
//
// Errors: LoadData throws fw::DbError (the template reports it).
class CPzMakerMyDoc : public CKqDoc {
public:
    static constexpr int kKind = 110;
    // The field numbers of the columns.
    enum Field {
        FieldAccount = 1,
        FieldName = 2,
        FieldItems = 3,
        FieldLedger = 30,
        FieldRelated = 31,
        FieldDifference = 32
    };

    void OnInitDocument() override;
    void InitDefaultFormDef(CKqFormDef& def) override;
    void InitDefaultColumns(CKqFormDef& def) override;
    int GetColumnVisibility(const CKqFormDef& def, int formula) override;
    void InitDefaultNotes(CKqFormDef& def) override;
    bool PromptQuery(int openMode) override;
    void LoadData() override;

    // The remembered data source, role and month.
    QStringList& Settings();

    CPzMaker m_maker;
    fw::Database m_related;
    int m_nDataSource = 0;
    int m_nRole = 0;
    int m_nMonth = 1;

private:
    QStringList m_ownSettings;
};

// The comparison's grid: one totals row and the "时间" note, "%d年 %d月末"
// of the year file's year and the month.
class CPzMakerMyView : public CForthView {
    Q_OBJECT

public:
    explicit CPzMakerMyView(QWidget* parent = nullptr) : CForthView(parent) {}

    void InitLayout() override;
    void FillNoteFieldValues(const QString& name, QString& text) override;
};
