// The life of a report document: new, open, the modified test and the
// prompt before closing, the save road between file and database, the
// title, saving as text and closing.
#include "report/ui/kqbbdoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

#include "base/kqdbset.h"
#include "platform/sys/archivestream.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/mainframe.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqbbsavedlg.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqwaitcursor.h"

namespace {

// Both limits count GBK bytes, in which a Chinese character takes two: a title of 15 such
// characters (30 bytes) is shown whole, while one of 16 (32 bytes) is cut to its first 14 and the
// dots.
constexpr int kMaxTitleBytes = 30;
constexpr int kCutTitleBytes = 28;

}  // namespace

CKqbbDoc::CKqbbDoc() = default;

CKqbbDoc::~CKqbbDoc() = default;

const fw::CommandTable* CKqbbDoc::commandTable() const {
    // The table is static, so it is built on the first call and then shared by all report
    // documents. It starts from the base document's table. The saving commands share one update
    // handler, so they are enabled and disabled together.
    static const auto table = fw::CommandTableOf<CKqbbDoc>(fw::Document::commandTable())
                                  .on(res::ID_FILE_SAVE, &CKqbbDoc::OnFileSave)
                                  .update(res::ID_FILE_SAVE, &CKqbbDoc::OnUpdateSaveCommand)
                                  .on(res::ID_FILE_CLOSE, &CKqbbDoc::OnFileClose)
                                  .on(res::ID_FILE_SAVE_AS, &CKqbbDoc::OnFileSaveAs)
                                  .update(res::ID_FILE_SAVE_AS, &CKqbbDoc::OnUpdateSaveCommand)
                                  .on(kSaveAsText, &CKqbbDoc::SaveAsText)
                                  .update(kSaveAsText, &CKqbbDoc::OnUpdateSaveCommand)
                                  .on(kStoreInFile, &CKqbbDoc::OnStoreInFile)
                                  .update(kStoreInFile, &CKqbbDoc::OnUpdateStoreInFile)
                                  .on(kStoreInDatabase, &CKqbbDoc::OnStoreInDatabase)
                                  .update(kStoreInDatabase, &CKqbbDoc::OnUpdateStoreInDatabase);
    return &table;
}

void CKqbbDoc::Serialize(fw::ArchiveStream& ar) {
    if (ar.isStoring()) m_data.Store(ar);
}

void CKqbbDoc::SetTitle(const QString& title) {
    QString shown = title;
    if (fw::gbk::byteLength(title) > kMaxTitleBytes)
        shown = fw::gbk::leftBytes(title, kCutTitleBytes) + QStringLiteral("...");
    fw::Document::SetTitle(shown);
}

// Callers in this class pass an empty string and set the storage, number, paths and name first,
// since the title is put together from those. In the database, report 12 named X shows as "(12)X",
// and its sub-table a\b as "(12)X\a\b". A negative number or an empty mother path marks a report
// that has no place yet.
void CKqbbDoc::SetPathName(const QString& /*path*/) {
    QString name;
    if (m_nStorage == DatabaseStorage) {
        if (m_nReportNo < 0)
            name = QStringLiteral("新报表");
        else if (m_bSubTable)
            name = QStringLiteral("(%1)%2\\%3").arg(m_nReportNo).arg(m_data.sNa, m_strSubNo);
        else
            name = QStringLiteral("(%1)%2").arg(m_nReportNo).arg(m_data.sNa);
    } else if (m_strMotherPath.isEmpty()) {
        name = QStringLiteral("新报表文件");
    } else {
        name = m_bSubTable ? m_strSubPath : m_strMotherPath;
    }
    fw::Document::SetPathName(name);
    SetTitle(name);
}

// An empty sheet or a read-only document never counts as modified, so closing it asks nothing.
bool CKqbbDoc::IsModified() const {
    if (m_data.nRowNum <= 0 || m_data.nColNum <= 0 || m_bReadOnly) return false;
    // Only the place that belongs to the current storage counts. A sheet without one is modified
    // even when no cell was touched, because it has never been saved there.
    const bool placed =
        m_nStorage == DatabaseStorage ? m_nReportNo >= 0 : !m_strMotherPath.isEmpty();
    return !placed || HasUnsavedChanges();
}

// Runs after the data is written and needs m_nReportNo, m_strSubNo and the report name already
// set, because the tree selection and the title are taken from them.
void CKqbbDoc::AfterDatabaseSave() {
    if (CBbDataType* module = ReportModule()) {
        module->SetCurrentPath(m_nReportNo, m_bSubTable ? m_strSubNo : QString());
        module->RefreshTreePage();
    }
    ClearChangeMarks();
    // The log has been dealt with by now. Left in place, it would make the next save insert or
    // delete the same rows and columns in the stored sub-tables again.
    m_structLog.clear();
    SetPathName(QString());
}

void CKqbbDoc::ReportReadOnlyNotSaved() {
    fw::messageBox(QStringLiteral("此报表以只读方式打开，没有存盘！"), QString(),
                   fw::MsgIcon::Warning);
}

// Call this only after a successful load or save: SaveToDb receives m_saved as the earlier state
// of the sheet, so it has to match what is stored.
void CKqbbDoc::TakeSavedCopy() {
    m_saved = m_data;
    m_saved.aVar = m_data.aVar;
}

// Only the two file paths are cleared here. The storage and the report number stay as they were
// set before, and ResetNewReport copies the number into the sheet's variables.
bool CKqbbDoc::OnNewDocument() {
    if (!fw::Document::OnNewDocument()) return false;
    m_strMotherPath.clear();
    m_strSubPath.clear();
    ResetNewReport();
    TakeSavedCopy();
    return true;
}

// In database storage the path is ignored, so m_nReportNo and m_strSubNo must be set before this
// call. The saved copy is replaced only when loading succeeded.
bool CKqbbDoc::OnOpenDocument(const QString& path) {
    if (!LoadReport(path)) return false;
    TakeSavedCopy();
    return true;
}

// The frame is fetched first because the base call deletes this object. After that call only
// locals may be used, no member of the document.
void CKqbbDoc::OnCloseDocument() {
    auto* frame = qobject_cast<CKqMainFrm*>(fw::MainFrame::current());
    fw::Document::OnCloseDocument();  // deletes this document
    if (!frame || !frame->mdiArea()) return;
    // Hidden windows do not count as open. One visible window is enough to leave the bars as they
    // are.
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList())
        if (!window->isHidden()) return;
    // The last document window closed: the bars the report windows hid come back.
    if (CKqTemplateBox* box = frame->templateBox()) {
        box->show();
        box->SwitchModuleMenu(box->GetCurTab());
        box->update();
        if (QWidget* page = box->currentPage()) page->setFocus();
    }
    if (frame->statusBarWidget()) frame->statusBarWidget()->show();
    if (frame->toolBar()) frame->toolBar()->show();
}

QString CKqbbDoc::DatabaseIdentity() const {
    QString text = QStringLiteral("(%1)%2").arg(m_nReportNo).arg(m_data.sNa);
    if (m_bSubTable) text += u'\\' + m_strSubNo;
    return text;
}

// True means that closing may go on. The wording of the question depends on whether the report is
// new, has logged row or column changes, or has other changes only. The structure test comes
// before the sub-table test, so a file sub-table with changed rows or columns is named by its
// mother path alone.
bool CKqbbDoc::SaveModified() {
    if (!IsModified()) return true;
    QString question;
    const bool changedStructure = !m_structLog.isEmpty();
    if (m_nStorage == DatabaseStorage) {
        if (m_nReportNo < 0)
            question = QStringLiteral("新建报表存盘吗？");
        else if (changedStructure)
            question = QStringLiteral("当前报表：\n\n  %1\n\n    的行栏数已被改变，存盘吗？")
                           .arg(DatabaseIdentity());
        else
            question = QStringLiteral("当前报表：\n\n  %1\n\n    已被改变，存盘吗？")
                           .arg(DatabaseIdentity());
    } else if (m_strMotherPath.isEmpty()) {
        question = QStringLiteral("新建报表存盘吗？");
    } else if (changedStructure) {
        question = QStringLiteral("当前报表：\n\n  %1\n\n    的行栏数已被改变，存盘吗？")
                       .arg(m_strMotherPath);
    } else if (m_bSubTable) {
        question = QStringLiteral("当前报表：\n\n  %1\n  %2\n\n    已被改变，存盘吗？")
                       .arg(m_strMotherPath, m_strSubPath);
    } else {
        question =
            QStringLiteral("当前报表：\n\n  %1\n\n    已被改变，存盘吗？").arg(m_strMotherPath);
    }
    return AskToSave(question);
}

bool CKqbbDoc::DoFileSave() {
    if (m_nStorage == DatabaseStorage) {
        fw::Database* db = GetCurDatabase();
        // Stays 0 when the database is closed or the report has no number. SaveAs then gets -1 and
        // asks for a number, as it also does when the report's row is gone from bbInfo.
        int stored = 0;
        try {
            if (db && db->isOpen() && m_nReportNo >= 0)
                stored = QueryScalarLong(
                    db, {QStringLiteral("Select Count(*) From bbInfo Where nNo=?"), {m_nReportNo}});
        } catch (const fw::DbError& e) {
            fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
            return false;
        }
        return SaveAs(QString(), stored > 0 ? m_nReportNo : -1) != 0;
    }
    if (!m_bSubTable) {
        // A mother file that is missing or cannot be written leads to the file dialog through the
        // empty path. An empty mother path ends there too, as no such file exists.
        const QFileInfo file(m_strMotherPath);
        if (!file.exists() || !file.isWritable()) return SaveAs(QString(), -1) != 0;
    }
    return SaveAs(m_strMotherPath, -1) != 0;
}

// Both storages pass through the read-only test here. After it just one argument is used: the
// number for the database, the path for files.
int CKqbbDoc::SaveAs(const QString& path, int reportNo) {
    if (m_bReadOnly) {
        ReportReadOnlyNotSaved();
        return 0;
    }
    if (m_nStorage == DatabaseStorage) return SaveToDatabase(reportNo);
    return SaveToChosenFile(path);
}

int CKqbbDoc::SaveToDatabase(int reportNo) {
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return 0;
    m_nIncremental = 1;
    try {
        if (reportNo < 0) {
            CKqbbSaveDlg dlg(m_bSubTable ? CKqbbSaveDlg::NewMotherAndSub : CKqbbSaveDlg::SaveMother,
                             -1, QString(), nullptr, db);
            // Cancelling leaves here before any field of the document has changed.
            if (dlg.DoModal() != fw::IDOK) return 0;
            m_data.sNa = dlg.m_mother.sNa;
            m_nReportNo = dlg.m_mother.nNo;
            if (m_bSubTable) {
                m_strSubNo = dlg.m_sub.sSubNo;
                m_data.sEntryNa = dlg.m_sub.sNa;
            } else {
                m_data.srptNo = dlg.m_mother.srptNo;
            }
            m_nIncremental = 0;
        } else if (!m_structLog.isEmpty()) {
            // This branch writes the sub-tables and the report itself and also calls
            // AfterDatabaseSave, so it returns without reaching the common save below. It works on
            // m_nReportNo, not on the argument.
            const bool saved = SaveWithStructureChanges();
            if (saved) TakeSavedCopy();
            m_nIncremental = 1;
            return saved ? 1 : 0;
        } else {
            m_nReportNo = reportNo;
        }
        {
            // The block ends the wait cursor before the tree is refreshed, and a database error
            // ends it before the message box opens.
            CKqWaitCursor wait;
            m_data.SaveToDb(&m_saved, m_nIncremental != 0, m_nReportNo,
                            m_bSubTable ? m_strSubNo : QString(), db);
        }
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        m_nIncremental = 1;
        return 0;
    }
    AfterDatabaseSave();
    TakeSavedCopy();
    m_nIncremental = 1;
    return 1;
}

// The argument only decides whether to ask. What gets written is m_strMotherPath, and m_strSubPath
// for a sub-table, so a chosen name must be stored there before SaveToFile runs. The structure log
// is applied to existing sub-table files only when a path was given.
int CKqbbDoc::SaveToChosenFile(const QString& path) {
    m_nIncremental = 1;
    if (path.isEmpty()) {
        fw::FileChoice choice;
        choice.mode = fw::FileChoice::Mode::Save;
        choice.filter = QStringLiteral("Korvane报表文件(*.ZRQ)|*.ZRQ||");
        choice.defaultSuffix = QStringLiteral("ZRQ");
        choice.overwritePrompt = true;
        const QString chosen = fw::interaction().chooseFile(choice);
        if (chosen.isEmpty()) return 0;
        m_strMotherPath = chosen;
        if (m_bSubTable) {
            // A mother file holds no values: the values typed into this
            // sub-table go to the new report's own sub-table file beside it.
            const QFileInfo mother(chosen);
            // completeBaseName drops only the last extension: a mother chosen as r/a.b.ZRQ gets
            // r/a.b.YMV.
            m_strSubPath =
                mother.dir().filePath(mother.completeBaseName() + QStringLiteral(".YMV"));
        } else {
            m_nEditMode = MotherText;
        }
    } else if (!m_structLog.isEmpty()) {
        const bool saved = SaveWithStructureChanges();
        if (saved) TakeSavedCopy();
        return saved ? 1 : 0;
    }
    bool saved;
    {
        CKqWaitCursor wait;
        saved = SaveToFile();
    }
    if (saved) TakeSavedCopy();
    return saved ? 1 : 0;
}

// Report X with sub-table a\b and entry name Y gives "X(a-bY).TXT". The backslashes are replaced
// because they would read as folder separators in a file name.
QString CKqbbDoc::ProposedTextFileName() const {
    if (m_data.sNa.isEmpty()) return QStringLiteral("××表.TXT");
    if (!m_strSubNo.isEmpty())
        return QStringLiteral("%1(%2%3).TXT")
            .arg(m_data.sNa, QString(m_strSubNo).replace(u'\\', u'-'), m_data.sEntryNa);
    return m_data.sNa + QStringLiteral(".TXT");
}

bool CKqbbDoc::WriteTextFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QString text;
    for (int row = 0; row < m_data.nRowNum; ++row) {
        for (int column = 0; column < m_data.nColNum; ++column) {
            const QString cell = m_data.aText.value(m_data.CellIndex(row, column));
            QString shown = GetCellPartPlain(cell, MotherText);
            // The sub-table value is used only where the mother text is blank, so a cell never
            // yields both.
            if (shown.trimmed().isEmpty()) shown = GetCellPartPlain(cell, SubTableValue);
            if (column > 0) text += u'\t';
            text += shown;
        }
        text += u'\n';
    }
    // The flush brings out write errors that buffering would otherwise hide until the file closes.
    return file.write(fw::gbk::encode(text)) >= 0 && file.flush();
}

void CKqbbDoc::SaveAsText() {
    fw::FileChoice choice;
    choice.mode = fw::FileChoice::Mode::Save;
    choice.fileName = ProposedTextFileName();
    choice.filter = QStringLiteral("文本文档(*.TXT;*.XLS)|*.TXT;*.XLS||");
    choice.defaultSuffix = QStringLiteral("TXT");
    choice.overwritePrompt = true;
    const QString path = fw::interaction().chooseFile(choice);
    if (path.isEmpty()) return;
    bool written;
    {
        // The block ends the busy indicator before a failure message can appear.
        CKqBusyIndicator busy;
        written = WriteTextFile(path);
    }
    if (!written) fw::reportFileFailure(fw::FileFailure::InvalidName, path);
}

// ---- commands ----

void CKqbbDoc::OnFileSave() {
    DoFileSave();
}

void CKqbbDoc::OnFileClose() {
    // The document no longer exists once OnCloseDocument returns, so nothing may follow it here.
    if (SaveModified()) OnCloseDocument();
}

void CKqbbDoc::OnFileSaveAs() {
    // The empty path and -1 make either storage ask for a new place, even when the report already
    // has one.
    SaveAs(QString(), -1);
}

void CKqbbDoc::OnUpdateSaveCommand(fw::CommandState& state) {
    state.enable(m_data.nRowNum > 0 && m_data.nColNum > 0 && !m_bReadOnly);
}

// Nothing is moved or written: only the target of the next save and the title change. A report
// that has a number but no mother path then counts as unplaced, so IsModified answers true for a
// non-empty, writable sheet.
void CKqbbDoc::OnStoreInFile() {
    m_nStorage = FileStorage;
    SetPathName(QString());
}

void CKqbbDoc::OnStoreInDatabase() {
    m_nStorage = DatabaseStorage;
    SetPathName(QString());
}

void CKqbbDoc::OnUpdateStoreInFile(fw::CommandState& state) {
    state.enable();
    state.setCheck(m_nStorage == FileStorage);
}

// The two storage commands act as a pair of which exactly one carries the check mark, according to
// m_nStorage.
void CKqbbDoc::OnUpdateStoreInDatabase(fw::CommandState& state) {
    state.enable();
    state.setCheck(m_nStorage == DatabaseStorage);
}
