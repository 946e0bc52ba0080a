#pragma once

#include <QString>

#include "admin/sqlmaintenance.h"
#include "ui/kqdlg.h"

class CKqEnvironment;
class QPlainTextEdit;

// Dialog 795 "SQL语言数据维护": the administrator types, reads or saves one
// SQL statement and runs it on the open year data file (CSqlMaintenance);
// the dialog stays open with the text for the next run.
class CKqSqlDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 795;
    static constexpr int kTextId = 1000;
    static constexpr int kReadId = 1063;
    static constexpr int kSaveId = 1064;

    CKqSqlDlg(CKqEnvironment& env, QWidget* parent = nullptr);

    QPlainTextEdit* textEdit() const { return m_edit; }
    // The filter of both file boxes.
    static QString FileFilter() { return QStringLiteral("SQL语句(*.sql)|*.sql||"); }

    void OnReadSql();
    void OnSaveSql();
    CSqlMaintenance::Outcome lastOutcome() const { return m_outcome; }

protected:
    bool OnInitDialog() override;
    // Runs the statement; never closes the dialog.
    bool CheckAndSave() override;

private:
    fw::FileChoice Choice(fw::FileChoice::Mode mode) const;

    CKqEnvironment& m_env;
    QPlainTextEdit* m_edit;
    CSqlMaintenance::Outcome m_outcome = CSqlMaintenance::Outcome::Failed;
};
