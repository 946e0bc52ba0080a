#pragma once

#include <QList>

#include "generator/pzmaker.h"
#include "ui/kqdlg.h"

class CKqEdit;
class QLabel;
class QVBoxLayout;

// Dialog 942 "设置凭证生成器的数据源文件": one row per data source of the
// voucher generator, its name and the file pattern or path of its related
// data file. OK stores each text that finds the related file of the year,
// with the back-link in that file (CPzMaker::StoreDataFile), refuses each
// that does not with "数据文件“…”描述不正确！" and its field, and writes the
// log entry of the setting whatever came of it; the dialog closes only when
// every data source's file was found. Engine errors are shown.
class CPzSourceFileDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 942;
    // The first label's id; the edit of data source i is kFirstRowId + 2i + 1.
    static constexpr int kFirstRowId = 1000;
    static constexpr int kMaxText = 200;

    explicit CPzSourceFileDlg(fw::Database* db, QWidget* parent = nullptr);

    CKqEdit* edit(int i) const { return m_edits.value(i); }
    int rowCount() const { return int(m_edits.size()); }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_db;
    CPzMaker m_maker;
    QVBoxLayout* m_rows;
    QList<QLabel*> m_labels;
    QList<CKqEdit*> m_edits;
};
