#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "report/reportcoremodule.h"

class CKqbbDoc;
class CKqbbDocTemplate;
class CKqbbTree;

// The report module: brings the report designer into the shell. Over the
// report module's answers to the shell (ReportModuleOf) it registers the
// report document template, shows the report tree as its page, opens
// reports and exchanges them as standard interface text.
class CBbDataType : public ReportModuleOf<CKqDataType> {
public:
    void Initialize() override;
    // The report tree is the module's page; it refills from the year database.
    bool CreateTreePage(QWidget* parent) override;
    void RefreshTreePage() override;
    CKqbbTree* Tree() const;
    // The progress widget (a label, or else a window title) shows the keys
    // of the row being copied.
    void TransferTable(int group, int index, fw::Database* source, fw::Database* target,
                       QWidget* progress) override;
    // The standard interface text: the "[报表]" section, the data files
    // "报表<n>.txt" in the current folder with the cells of every report's
    // first-level sub-tables, and their import as new reports numbered after
    // the stored ones. A data file that cannot be written is skipped; the
    // import is refused, naming it, at a data file that cannot be read. Each
    // imported report is stored in one transaction; engine errors throw
    // fw::DbError.
    QString WriteExportDescriptor() override;
    void ExportText() override;
    QString ImportText(const QString& descriptor) override;
    void NewDocument() override;
    void OpenDocument() override;

    // The report and sub-table the report tree selects at its next fill:
    // the number, then each level of the sub-table path.
    void SetCurrentPath(int reportNo, const QString& subNo);
    const QStringList& currentPath() const { return m_currentPath; }

    CKqbbDocTemplate* docTemplate() const { return m_pTemplate; }

private:
    CKqbbDocTemplate* m_pTemplate = nullptr;  // owned by the application
    QPointer<QWidget> m_tree;                 // the page, owned by the template box
    QStringList m_currentPath;
};

// The running report module; null when none is registered.
CBbDataType* ReportModule();

// Operations of the application on reports.
// Opens a report: a file (fromDatabase false, path given), a report of the
// year database (fromDatabase true, reportNo >= 0) or a new report. Null
// when it was not opened (the reason has been shown).
CKqbbDoc* OpenReportDocument(const QString& path, bool fromDatabase, int reportNo,
                             const QString& subNo, bool readOnly);
// Lets the user choose report files and opens each.
void OpenReportFileDialog();
// Runs the open-by-group dialog and opens the files it composes.
void OpenReportByGroup();
// The report-group and group-format dialogs on the open year database.
void EditReportGroups();
void EditGroupFormats();
