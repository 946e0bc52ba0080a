/*
 * Leads the user through a backup or a restore in one dialog whose main button does whatever
 * m_nStep stands for. A backup starts at step 0, moves to 1 once the archive is written and to 2
 * after the first copy; a restore starts at 10 and moves to 11 when the file is rebuilt.
 * CheckAndSave turns the step into the work, and its false result keeps the dialog open for the
 * next press. The folder in m_strFolder is where copies go and where backups are searched, and a
 * folder chosen by browsing is stored in the parameter database for the next time.
 */
#include "admin/ui/backuprestoredlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/kqmdbbak.h"
#include "base/kqparam.h"
#include "base/kqutil.h"
#include "platform/db/dberror.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqedit.h"
#include "ui/kqfolderdlg.h"

namespace {

// Every piece of a prompt that starts a paragraph is indented by four blanks.
const QString kIndent(4, QLatin1Char(' '));

// Lets callers append a file name directly. A folder that already ends in a slash, such as the
// root D:/, is left as it is, so the slash is not doubled. Only the forward slash counts, so paths
// are expected in Qt's form.
QString WithSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The division is done in whole numbers before the conversion to double, so the size is rounded
// down: 2047 bytes give 1 and 1000 bytes give 0. A file that does not exist gives 0 too.
QString Kilobytes(const QString& path) {
    return FormatNumber(double(QFileInfo(path).size() / 1024), 0, 0, 0);
}

}  // namespace

// The first step is the mode times ten: Backup (0) starts at step 0 and Restore (1) at step 10.
// The values of the enum must therefore keep matching the cases in CheckAndSave. The date in the
// default file name is that of the dialog's opening, even if the copy is made after midnight.
CBackupRestoreDlg::CBackupRestoreDlg(Mode mode, CKqEnvironment& env, fw::Database* paramDb,
                                     CKqArchiveHost* host, const QString& ext, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_nMode(mode),
      m_nStep(mode * 10),
      m_env(env),
      m_paramDb(paramDb),
      m_host(host),
      m_backup(env.GetDatabase(), host),
      m_restore(env, host),
      m_strExt(ext),
      m_strDefaultName(
          DefaultBackupName(env.GetUnitName(), fw::clock::today(), env.GetYear(), ext)),
      m_prompt(new QPlainTextEdit(this)),
      m_target(new CKqEdit(this)),
      m_backups(new QComboBox(this)),
      m_folderLabel(new QLabel(this)),
      m_browse(new QPushButton(QStringLiteral("&B.浏览"), this)),
      m_fileBox(new QPushButton(QStringLiteral("&F.文件框"), this)),
      m_ok(new QPushButton(QStringLiteral("&S.确认"), this)),
      m_cancel(new QPushButton(QStringLiteral("&X.取消"), this)) {
    m_bEnterToNext = false;
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("操作提示"), this), 0, 0, 1, 3);
    layout->addWidget(m_prompt, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("备份件："), this), 2, 0);
    layout->addWidget(m_target, 2, 1, 1, 2);
    layout->addWidget(m_backups, 3, 0, 1, 3);
    layout->addWidget(m_folderLabel, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_browse);
    buttons->addWidget(m_fileBox);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 5, 0, 1, 3);
    m_prompt->setReadOnly(true);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The ids tie the buttons to their commands: browse and file box are found in commandTable,
    // while the main button and cancel carry the standard OK and cancel ids.
    setControlId(m_prompt, kPromptId);
    setControlId(m_target, kTargetId);
    setControlId(m_backups, kBackupsId);
    setControlId(m_folderLabel, kFolderId);
    setControlId(m_browse, kBrowseId);
    setControlId(m_fileBox, kFileBoxId);
    setControlId(m_ok, fw::IDOK);
    setControlId(m_cancel, fw::IDCANCEL);
    // The signal comes when the user picks an entry, not when the code sets the index. That is why
    // OnBrowse calls ShowChosen itself after it has selected the first backup.
    connect(m_backups, &QComboBox::activated, this, &CBackupRestoreDlg::OnBackupChosen);
    resize(560, 360);
}

const fw::CommandTable* CBackupRestoreDlg::commandTable() const {
    // Built once for the class and chained to the base table, so that the commands of CKqDlg keep
    // working here.
    static const auto table = fw::CommandTableOf<CBackupRestoreDlg>(CKqDlg::commandTable())
                                  .on(kBrowseId, &CBackupRestoreDlg::OnBrowse)
                                  .on(kFileBoxId, &CBackupRestoreDlg::OnFileBox);
    return &table;
}

void CBackupRestoreDlg::SetMainCaption(const QString& caption) {
    m_ok->setText(caption);
}

QString CBackupRestoreDlg::StartFolder() {
    QString folder;
    try {
        CKqParam remembered;
        if (CKqParam(m_paramDb).Read(kFolderGroup, 1, remembered) > 0) folder = remembered.CsVal;
    } catch (const fw::DbError&) {
        // Without the remembered folder the year data file's folder serves.
    }
    // Reached when nothing was remembered, when the stored text is empty and when reading failed.
    if (folder.isEmpty()) folder = QFileInfo(m_env.GetDatabase()->path()).absolutePath();
    return WithSeparator(folder);
}

void CBackupRestoreDlg::RememberFolder(const QString& folder) {
    try {
        // Deleting and inserting belong in one transaction: if the insert fails, the folder stored
        // before must not be gone. Deleting first also lets the same insert serve the first time
        // and each later change.
        fw::Transaction transaction(*m_paramDb);
        CKqParam param(m_paramDb);
        param.Delete(kFolderGroup, 1);
        CKqParam row;
        row.Set(kFolderGroup, 1, QString(), folder);
        param.Insert(row, nullptr, fw::dbFailOnError);
        transaction.commit();
    } catch (const fw::DbError& e) {
        // Failing to store the folder is told but does not stop the browsing; the dialog goes on
        // with the chosen folder.
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
}

bool CBackupRestoreDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    // The copy's path takes no character a file name cannot hold.
    m_target->SetInputMode(QStringLiteral("STRING NOT :*?\"<>|"), 260);
    m_backups->setEditable(false);
    // Each mode hides the field the other one uses and disables the button that would come too
    // early: in a backup, browsing waits until the archive is written, and in a restore the main
    // button waits until a backup has been found.
    if (m_nMode == Backup) {
        setWindowTitle(QStringLiteral("数据备份"));
        m_backups->hide();
        m_backups->setEnabled(false);
        m_browse->setEnabled(false);
        SetMainCaption(QStringLiteral("&S.卸出数据"));
        // Shows where the archive will be written. WriteArchive replaces it with the path proposed
        // for the copy.
        m_target->setText(m_backup.ArchivePath());
        m_strFolder = WithSeparator(QFileInfo(m_backup.ArchivePath()).absolutePath());
        m_prompt->setPlainText(kIndent + QStringLiteral("备份数据前应当先从数据库中卸出数据，"
                                                        "请按“卸出数据”按扭卸出数据。"));
    } else {
        setWindowTitle(QStringLiteral("数据恢复"));
        m_target->hide();
        m_target->setEnabled(false);
        m_ok->setEnabled(false);
        SetMainCaption(QStringLiteral("&S.拷贝"));
        m_strFolder = StartFolder();
        m_prompt->setPlainText(kIndent + QStringLiteral("恢复数据前应当先从存储介质中选择备份文件，"
                                                        "请按“浏览”按扭选择备份文件所处的位置"
                                                        "（即所处的文件夹）。"));
    }
    m_folderLabel->setText(m_strFolder);
    return true;
}

void CBackupRestoreDlg::OnBrowse() {
    CKqFolderDlg chooser(m_strFolder, this);
    if (chooser.DoModal() != fw::IDOK) return;
    m_strFolder = WithSeparator(chooser.GetFolder());
    // Choosing a folder puts the default name back, so a file name typed before is replaced.
    m_target->setText(m_strFolder + m_strDefaultName);
    RememberFolder(m_strFolder);
    m_folderLabel->setText(m_strFolder);
    // In a backup the new folder and target path are all that is needed; the rest searches for
    // backups.
    if (m_nMode != Restore) return;
    m_backups->clear();
    {
        CKqBusyIndicator busy(this);
        // The files found by their extension are cut down to those that Usable accepts before they
        // are offered in the list.
        m_backups->addItems(m_restore.Usable(FindBackupFiles(m_strFolder, m_strExt)));
    }
    // Browse stays enabled and the main button disabled here, so the user can try another folder.
    if (m_backups->count() == 0) {
        fw::messageBox(
            QStringLiteral("在“%1”及其下的文件夹中没有找到可用的备份件！").arg(m_strFolder),
            QString(), fw::MsgIcon::Warning);
        return;
    }
    m_backups->setCurrentIndex(0);
    // Once backups are found the folder is settled: nothing in restore mode enables this button
    // again.
    m_browse->setEnabled(false);
    m_ok->setEnabled(true);
    SetMainCaption(QStringLiteral("&S.恢复数据"));
    ShowChosen();
}

void CBackupRestoreDlg::OnFileBox() {
    // A look at the files only: nothing is taken from the box.
    fw::FileChoice look;
    look.caption = QStringLiteral("文件框");
    look.fileName = m_strFolder;
    fw::interaction().chooseFile(look);
}

void CBackupRestoreDlg::OnBackupChosen() {
    ShowChosen();
}

bool CBackupRestoreDlg::ShowChosen() {
    if (m_backups->count() == 0) return false;
    if (m_backups->currentIndex() < 0) {
        fw::messageBox(QStringLiteral("未选择源文件！"), QString(), fw::MsgIcon::Warning);
        return false;
    }
    const QString path = m_backups->currentText();
    // A new object for each look. It is passed on even when reading fails, because the message is
    // made from the path and this header.
    CKqMDBBak header(m_env.GetDatabase(), m_host);
    if (!m_restore.ReadHeader(path, header)) {
        fw::messageBox(CYearFileRestore::NotUsableText(path, header), QString(),
                       fw::MsgIcon::Warning);
        return false;
    }
    m_prompt->setPlainText(CYearFileRestore::Describe(path, header));
    return true;
}

// Returning true lets the dialog close with OK. The backup steps return false whether their work
// succeeded or not, since progress shows in m_nStep; a restore returns true at once only when the
// file was lost. Steps 1 and 2 do the same work, so each further press makes another copy.
bool CBackupRestoreDlg::CheckAndSave() {
    switch (m_nStep) {
        case 0:
            WriteArchive();
            return false;
        case 1:
        case 2:
            CopyArchive();
            return false;
        case 10:
            return RestoreChosen();
        case 11:
            return true;
        default:
            return false;
    }
}

bool CBackupRestoreDlg::WriteArchive() {
    {
        CKqBusyIndicator busy(this);
        // On failure the step stays 0 and nothing in the dialog changes, so the same button tries
        // again.
        if (!m_backup.WriteArchive(busy.Progress())) return false;
    }
    m_browse->setEnabled(true);
    m_target->setEnabled(true);
    SetMainCaption(QStringLiteral("&S.拷贝"));
    const QString archive = m_backup.ArchivePath();
    m_prompt->setPlainText(
        kIndent + QStringLiteral("已成功地卸出数据！\r\n") + kIndent +
        QStringLiteral("备份件长度为：%1千字节。\r\n").arg(Kilobytes(archive)) + kIndent +
        QStringLiteral("准备好备份介质，系统为您默认当前年度文件所在的文件夹，"
                       "若不是默认备份介质，请按“浏览”按扭找出您的备份文件存放位置。"
                       "然后请按“拷贝”按扭拷贝备份文件。\r\n") +
        kIndent +
        QStringLiteral("此时您也可以使用其它备份工具将文件“%1”拷贝到您的介质上").arg(archive) +
        QStringLiteral("(如光盘刻录程序)，若这样，现在您即可退出！"));
    // From here on the folder and the path shown are those of the copy, no longer those of the
    // archive.
    m_strFolder = StartFolder();
    m_folderLabel->setText(m_strFolder);
    m_target->setText(m_strFolder + m_strDefaultName);
    m_nStep = 1;
    return true;
}

bool CBackupRestoreDlg::CopyArchive() {
    CYearFileBackup::Copy copied;
    {
        CKqBusyIndicator busy(this);
        // The path is read from the field at this moment, so a name the user has typed over the
        // default one counts.
        copied = m_backup.CopyArchive(m_strFolder, m_target->text(), busy.Progress());
    }
    // Any other result leaves step and prompt as they were, and the next press tries the copy
    // again.
    if (copied != CYearFileBackup::Copy::Copied) return false;
    m_prompt->setPlainText(kIndent +
                           QStringLiteral("备份成功，若还想拷贝一个备件，请更换存储介质(或位置)后，"
                                          "再按“拷贝”按扭拷贝！"));
    m_nStep = 2;
    return true;
}

bool CBackupRestoreDlg::RestoreChosen() {
    if (m_backups->count() == 0) return false;
    // Checked before the documents are closed, so that a missing choice does not cost the user the
    // open windows.
    if (m_backups->currentIndex() < 0) {
        fw::messageBox(QStringLiteral("未选择源文件！"), QString(), fw::MsgIcon::Warning);
        return false;
    }
    // The documents' windows go first, each asking to save what it holds.
    if (closeDocuments && !closeDocuments()) {
        fw::messageBox(QStringLiteral("请先关闭所有文档窗口，再做此项操作！"), QString(),
                       fw::MsgIcon::Warning);
        return false;
    }
    CYearFileRestore::Result result;
    {
        CKqBusyIndicator busy(this);
        // Lets the restore hide the indicator before Restore returns. The function refers to the
        // local indicator, so it must be taken away again before this block ends; otherwise
        // m_restore would keep a reference to a destroyed object.
        m_restore.m_workDone = [&busy] { busy.Hide(); };
        result = m_restore.Restore(m_backups->currentText(), busy.Progress());
        m_restore.m_workDone = nullptr;
    }
    switch (result) {
        case CYearFileRestore::Result::Restored:
            // The dialog stays open with one way on: the main button, whose next press meets step
            // 11 and closes with OK.
            m_nStep = 11;
            m_cancel->setEnabled(false);
            m_backups->setEnabled(false);
            SetMainCaption(QStringLiteral("&S.重新注册"));
            return false;
        case CYearFileRestore::Result::Lost:
            // No year data file is open: the program goes on only with a new log-in.
            m_bLost = true;
            return true;
        // The step stays 10, so the user may pick another backup and try again.
        default:
            return false;
    }
}

void CBackupRestoreDlg::OnCancel() {
    // After a restore the dialog must end with OK, because the caller starts the new log-in on
    // that result alone. The disabled button does not cover a cancel that arrives another way, so
    // it is ignored here.
    if (m_nStep == 11) return;
    CKqDlg::OnCancel();
}
