/*
 * Connects the report module to the windows of the shell: the document template, the tree page and
 * the dialogs that open reports. The module keeps a guarded pointer to the tree, and its methods
 * work with or without one. Reports are opened through OpenReportDocument, which looks up the
 * template in the application; the dialog functions collect paths and pass them to it one by one.
 */
#include "report/ui/bbdatatype.h"

#include <QLabel>

#include "base/dbfunctions.h"
#include "platform/db/database.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "report/caculatechild.h"
#include "report/kqbbfunctions.h"
#include "report/kqbbtables.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbdoctemplate.h"
#include "report/ui/kqbbfiledialog.h"
#include "report/ui/kqbbgroupdlgs.h"
#include "report/ui/kqbbtree.h"
#include "shell/kqvar.h"
#include "shell/ui/kqapp.h"

// The cast also gives null when the module registered under this number is another class, such as
// ReportCoreModule, which shares it.
CBbDataType* ReportModule() {
    return dynamic_cast<CBbDataType*>(FindModule(CBbDataType::kModuleNo));
}

void CBbDataType::Initialize() {
    SetReportIdentity();
    // Without a module host no template is made, and docTemplate() stays null.
    if (KqModuleHost()) {
        m_pTemplate = new CKqbbDocTemplate(kResourceId);
        AddDocTemplate(m_pTemplate);
    }
    CKqDataType::Initialize();
}

bool CBbDataType::CreateTreePage(QWidget* parent) {
    auto* tree = new CKqbbTree(parent);
    // The page is kept twice: m_pPage for the base class, and m_tree as a QPointer, which turns
    // null by itself when the widget is destroyed.
    m_pPage = tree;
    m_tree = tree;
    return tree->Create(parent);
}

// Null before CreateTreePage and after the page is gone, so callers test the result.
CKqbbTree* CBbDataType::Tree() const {
    // The page goes with the template box; the module outlives it.
    return qobject_cast<CKqbbTree*>(m_tree.data());
}

void CBbDataType::RefreshTreePage() {
    if (CKqbbTree* tree = Tree()) tree->Fill();
}

// The module keeps the path even when there is no tree; an existing tree gets a copy but is not
// refilled here.
void CBbDataType::SetCurrentPath(int reportNo, const QString& subNo) {
    CKqbbTree::SetCurrentPath(m_currentPath, reportNo, subNo);
    if (CKqbbTree* tree = Tree()) tree->m_rememberedPath = m_currentPath;
}

void CBbDataType::TransferTable(int group, int index, fw::Database* source, fw::Database* target,
                                QWidget* progress) {
    CopyProgress report;
    if (progress) {
        // The callback holds the plain widget pointer, so the widget must live until the copy has
        // ended. Without a widget the callback stays empty.
        report = [progress](const QString& keys) {
            if (auto* label = qobject_cast<QLabel*>(progress))
                label->setText(keys);
            else
                progress->setWindowTitle(keys);
        };
    }
    ReportModuleAnswers::TransferTable(group, index, source, target, report);
}

void CBbDataType::NewDocument() {
    // File New is the report tree's new item; without the tree, a new report.
    if (CKqbbTree* tree = Tree())
        tree->OnNewItem();
    else
        OpenReportDocument(QString(), true, -1, QString(), false);
}

void CBbDataType::OpenDocument() {
    // File Open is the report tree's open item; without the tree, report files.
    if (CKqbbTree* tree = Tree())
        tree->OnOpenItem();
    else
        OpenReportFileDialog();
}

// ---- operations of the application on reports ----

CKqbbDoc* OpenReportDocument(const QString& path, bool fromDatabase, int reportNo,
                             const QString& subNo, bool readOnly) {
    CKqbbDocTemplate* docTemplate = nullptr;
    if (CKqApp* app = KqApp()) {
        // The first template of the report type is taken. No application and no such template end
        // in the same message.
        for (fw::DocTemplate* t : app->GetDocTemplates()) {
            docTemplate = dynamic_cast<CKqbbDocTemplate*>(t);
            if (docTemplate) break;
        }
    }
    if (!docTemplate) {
        fw::messageBox(QStringLiteral("没有安装报表处理模块！"), QString(), fw::MsgIcon::Error);
        return nullptr;
    }
    return docTemplate->OpenReportDocument(path, fromDatabase, reportNo, subNo, readOnly, true);
}

void OpenReportFileDialog() {
    // Captions and patterns alternate between single bars, and the double bar ends the list.
    CKqbbFileDialog dlg(QStringLiteral("Korvane报表文件(*.YMV;*.ZRQ)|*.YMV;*.ZRQ|") +
                            QStringLiteral("Korvane报表子表文件(*.YMV)|*.YMV|") +
                            QStringLiteral("Korvane报表文件(*.ZRQ)|*.ZRQ||"),
                        QStringLiteral("YMV"), QStringLiteral("打开报表文件"));
    if (dlg.DoModal() != fw::IDOK) return;
    // The result is not tested: a file that fails to open has already shown its reason, and the
    // next ones are still tried.
    for (const QString& file : dlg.GetPathNames())
        OpenReportDocument(file, false, -1, QString(), dlg.m_bReadOnly);
}

void OpenReportByGroup() {
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return;
    CKqbbOpenByGroupDlg dlg(db);
    if (dlg.DoModal() != fw::IDOK) return;
    // The composed paths are opened as files, not as reports of the year database, and for
    // writing.
    for (const QString& file : dlg.paths()) OpenReportDocument(file, false, -1, QString(), false);
}

void EditReportGroups() {
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return;
    CKqbbGroupsDlg dlg(db);
    dlg.DoModal();
}

void EditGroupFormats() {
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return;
    CKqbbGroupFormatsDlg dlg(db);
    dlg.DoModal();
}
