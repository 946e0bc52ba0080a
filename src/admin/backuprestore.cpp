#include "admin/backuprestore.h"

#include "admin/adminlog.h"

#include <QFile>
#include <QFileInfo>

#include "base/kqfilework.h"
#include "base/kqmdbbak.h"
#include "base/kqutil.h"
#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/sys/folderwalk.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "shell/yearfileheader.h"

namespace {

constexpr int kBackupOperation = admin_log::kBackup;
constexpr int kRestoreOperation = admin_log::kRestore;
using admin_log::Write;

bool SameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// A restore that ended before the data file was touched, and why.
QString NotRestoredText(const QString& reason = QString()) {
    return QStringLiteral("数据恢复失败！") +
           (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason) +
           QStringLiteral("\n  数据恢复没有进行，当前数据文件未做任何改动。");
}

// An archive's time as the header holds it has a tab before its 日
// ("12月16\t日0时24分"); shown, the tab goes.
QString ShownTime(QString time) {
    return time.remove(QLatin1Char('\t'));
}

}  // namespace

QString NewSafetyCopyPath(const QString& dataFile, const QString& tag) {
    return CKqFileWork::SafetyCopyPath(dataFile, tag);
}

QString DefaultBackupName(const QString& unitName, const QDate& date, int year,
                          const QString& ext) {
    // The unit's name names a file here: it may not lead into another folder.
    QString unit = unitName;
    for (const QChar c : QStringLiteral("/\\:*?\"<>|")) unit.replace(c, QLatin1Char('_'));
    return unit + QString::number(date.year()) +
           QString::number(10000 + 100 * date.month() + date.day()).mid(1) +
           QStringLiteral("_%1_%2.bak").arg(year).arg(ext);
}

bool IsBackupFileName(const QString& fileName, const QString& ext) {
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    return info.suffix().compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0 &&
           base.size() >= 3 && base.endsWith(ext, Qt::CaseInsensitive);
}

QStringList FindBackupFiles(const QString& folder, const QString& ext) {
    QStringList files;
    fw::FolderWalk walk;
    walk.maxDepth = 64;
    walk.skipHiddenFolders = false;
    walk.onFile = [&](const QFileInfo& file) {
        if (file.isFile() && IsBackupFileName(file.fileName(), ext))
            files << file.absoluteFilePath();
        return true;
    };
    walk.run({folder});
    return files;
}

QString CYearFileBackup::ArchivePath() const {
    return m_db->path() + QStringLiteral(".bak");
}

bool CYearFileBackup::WriteArchive(const fw::Progress& progress) {
    CKqMDBBak archive(m_db, m_host);
    archive.m_progress = progress;
    return archive.SaveArchive(ArchivePath());
}

CYearFileBackup::Copy CYearFileBackup::CopyArchive(const QString& folder, const QString& target,
                                                   const fw::Progress& progress) {
    if (!QFileInfo(folder).isDir()) {
        fw::messageBox(QStringLiteral("“%1”不存在！").arg(folder), QString(), fw::MsgIcon::Warning);
        return Copy::NoFolder;
    }
    if (SameFile(target, m_db->path())) {
        fw::messageBox(QStringLiteral("“%1”是当前年度数据文件，不能用备份件覆盖它！").arg(target),
                       QString(), fw::MsgIcon::Warning);
        return Copy::Declined;
    }
    if (QFileInfo::exists(target) &&
        !fw::askYesNo(QStringLiteral("“%1”已存在，覆盖它吗？").arg(target)))
        return Copy::Declined;
    if (!fw::copyFileWhole(ArchivePath(), target, progress)) {
        Write(kBackupOperation, QStringLiteral("数据备份失败。"));
        fw::messageBox(QStringLiteral("拷贝失败！") + fw::fullDiskNote(target), QString(),
                       fw::MsgIcon::Warning);
        return Copy::Failed;
    }
    Write(kBackupOperation, QStringLiteral("成功地进行了数据备份。"));
    return Copy::Copied;
}

bool CYearFileRestore::ReadHeader(const QString& path, CKqMDBBak& header) const {
    header.m_bQuiet = true;
    const bool usable = header.RestoreArchive(path, CKqMDBBak::modeKindTest) &&
                        header.RestoreArchive(path, CKqMDBBak::modeHeader);
    header.m_bQuiet = false;
    return usable;
}

QStringList CYearFileRestore::Usable(const QStringList& files) const {
    QStringList usable;
    for (const QString& file : files) {
        CKqMDBBak header(m_env.GetDatabase(), m_host);
        if (ReadHeader(file, header)) usable << file;
    }
    return usable;
}

QString CYearFileRestore::NotUsableText(const QString& path, const CKqMDBBak& header) {
    const QString text = QStringLiteral("所选择源文件，不是可用备份件！");
    return header.m_bNotPlain ? text + QLatin1Char('\n') + fw::notPlainFileText(path) : text;
}

QString CYearFileRestore::Describe(const QString& path, const CKqMDBBak& header) {
    const QString indent(4, QLatin1Char(' '));
    const qint64 kilobytes = QFileInfo(path).size() / 1024;
    return indent + QStringLiteral("这是一个可用备份件：\r\n") + indent +
           QStringLiteral("备份件长度为：%1千字节。\r\n")
               .arg(FormatNumber(double(kilobytes), 0, 0, 0)) +
           indent + QStringLiteral("原始数据文件名：%1\r\n").arg(header.m_strDataFileName) +
           indent + QStringLiteral("数据文件的主体：%1\r\n").arg(header.m_strUnitName) + indent +
           QStringLiteral("原备份人：%1\r\n").arg(header.m_strOperator) + indent +
           QStringLiteral("备份时间：%1\r\n").arg(ShownTime(header.m_strTime)) + indent +
           QStringLiteral("请按“恢复数据”按扭即可将所选备份件中的数据替换您当前年度文件中的数据！");
}

CYearFileRestore::Result CYearFileRestore::Restore(const QString& archive,
                                                   const fw::Progress& progress) {
    fw::Database* db = m_env.GetDatabase();
    {
        CKqMDBBak header(db, m_host);
        if (!ReadHeader(archive, header)) {
            fw::messageBox(NotUsableText(archive, header), QString(), fw::MsgIcon::Warning);
            return Result::NotUsable;
        }
    }
    // No other program may have the file while it is copied and replaced:
    // neither one of the suite nor one that opens it through the engine
    // alone, which may read it but not write it until the result is final
    // (a journal a program left when it died is rolled back here, before
    // the copy).
    m_dataFile = db->path();
    fw::ExclusiveUse use(*db);
    if (!use.waitForEngineUsers(*db, CKqEnvironment::UsingWaitText(m_dataFile))) {
        fw::messageBox(use.refusal(QStringLiteral("恢复数据")), QString(), fw::MsgIcon::Warning);
        return Result::InUse;
    }
    // The code the backup's is compared with, as the file holds it now.
    QString identCode;
    try {
        m_env.ReadHeader(false);
        identCode = m_env.GetIdentCode();
    } catch (const fw::DbError& e) {
        fw::messageBox(NotRestoredText(e.text()), QString(), fw::MsgIcon::Error);
        return Result::FellBack;
    }
    CKqFileWork work(m_dataFile, QStringLiteral("数据恢复"));
    // The plain copy to fall back on gets a name of its own, so that it can
    // never be the archive being restored.
    m_safetyCopy = NewSafetyCopyPath(m_dataFile, QStringLiteral("_恢复前"));
    if (!work.MakeSafetyCopy(m_safetyCopy, progress)) {
        if (m_workDone) m_workDone();
        fw::messageBox(
            QStringLiteral("复制当前数据文件：\n%1\n\t成\n%2\n时出错，请退出查看该文件！")
                    .arg(m_dataFile, m_safetyCopy) +
                fw::fullDiskNote(m_safetyCopy),
            QString(), fw::MsgIcon::Error);
        m_safetyCopy.clear();
        return Result::SafetyCopyFailed;
    }
    work.SetSideFile(CKqMDBBak::RebuildPath(m_dataFile));
    CKqMDBBak rebuild(db, m_host);
    rebuild.m_progress = progress;
    // The new file is asked about before it takes the data file's place:
    // a No keeps the data file as it was.
    bool declined = false;
    rebuild.m_accept = [&](fw::Database& built) {
        YearFileHeader header;
        try {
            YearFileHeader::Read(&built, header);
        } catch (const fw::DbError&) {
        }
        if (header.identCode == identCode ||
            fw::askYesNo(QStringLiteral("当前数据文件的标识码为：“%1”，\n备份件的标识码为：“%2”，"
                                        "\n两者不一致！\n用备份件替换当前数据文件吗？")
                             .arg(identCode, header.identCode),
                         QString(), fw::MsgAnswer::No)) {
            work.SetNewFile(built.path());
            return true;
        }
        declined = true;
        return false;
    };
    const bool restored = rebuild.RestoreArchive(archive, CKqMDBBak::modeRestore);
    // The restored file is in place and on the disk: nothing is left for a
    // log-in to finish while the user reads what follows.
    if (restored) {
        work.Finish();
        use.letWritersIn();
    }
    if (m_workDone) m_workDone();
    if (!restored) {
        if (!rebuild.m_bReplaced) {
            // The data file was never touched: there is nothing to put back,
            // and the copy would only take room a full disk lacks.
            QFile::remove(m_safetyCopy);
            m_safetyCopy.clear();
        }
        if (declined) return Result::FellBack;
        Write(kRestoreOperation, QStringLiteral("数据恢复失败。"));
        if (!rebuild.m_bReplaced) {
            if (!db->isOpen()) return Reopen();
            work.Finish();
            use.letWritersIn();
            fw::messageBox(NotRestoredText(), QString(), fw::MsgIcon::Error);
            return Result::FellBack;
        }
        fw::messageBox(QStringLiteral("数据恢复失败！\n  系统将试图复原原数据！"), QString(),
                       fw::MsgIcon::Error);
        const Result result = FallBack(work);
        if (result == Result::Lost) work.Keep();
        return result;
    }
    m_env.GetIdentCode(true);
    fw::messageBox(QStringLiteral("数据恢复成功！\n  请退出重新注册。"), QString(),
                   fw::MsgIcon::Information);
    Write(kRestoreOperation, QStringLiteral("成功地进行了数据恢复"));
    return Result::Restored;
}

CYearFileRestore::Result CYearFileRestore::FallBack(CKqFileWork& work) {
    const QString& dataFile = m_dataFile;
    m_env.CloseDatabase();
    // The copy goes in beside the file and takes its place whole; the
    // safety copy itself stays.
    const QString where = QStringLiteral("\n原数据文件的副本保存在：\n%1").arg(m_safetyCopy);
    const QString side = CKqMDBBak::RebuildPath(dataFile);
    const bool copied = fw::copyFileWhole(m_safetyCopy, side);
    if (copied) work.SetNewFile(side);
    if (!copied || !fw::replaceDataFile(side, dataFile)) {
        QFile::remove(side);
        fw::messageBox(QStringLiteral("复原原数据失败！\n  当前数据文件被破坏，您只有新建一套账，\n"
                                      "然后从其它备件中恢复数据！") +
                           where,
                       QString(), fw::MsgIcon::Error);
        return Result::Lost;
    }
    return Reopen();
}

CYearFileRestore::Result CYearFileRestore::Reopen() {
    try {
        m_env.GetDatabase()->open(m_dataFile);
    } catch (const fw::DbError&) {
        fw::messageBox(
            QStringLiteral("打开当前年度文件 “%1” 失败！").arg(m_dataFile) +
                (m_safetyCopy.isEmpty()
                     ? QString()
                     : QStringLiteral("\n原数据文件的副本保存在：\n%1").arg(m_safetyCopy)),
            QString(), fw::MsgIcon::Error);
        return Result::Lost;
    }
    m_env.GetIdentCode(true);
    return Result::FellBack;
}
