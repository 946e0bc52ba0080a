#include "admin/compactor.h"

#include <QFile>
#include <QFileInfo>

#include "base/dbfunctions.h"
#include "base/kqfilework.h"
#include "ledger/ledgertables.h"
#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "platform/sys/files.h"
#include "shell/kqenvironment.h"

namespace {

qint64 Length(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

}  // namespace

bool CDatabaseCompactor::Replace(const QString& copy, const QString& file) {
    return fw::replaceDataFile(copy, file);
}

QString CDatabaseCompactor::CopyName(const QString& file) {
    return CKqFileWork::SideFilePath(file, CKqFileWork::Side::Compact);
}

QString CDatabaseCompactor::BuildCopy(const QString& name, const QString& copy,
                                      const fw::Progress& progress) {
    // The voucher lines go in without the triggers of their change marks,
    // which are made once they are in.
    bool marked = false;
    {
        fw::Database target;
        try {
            target.create(copy, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
        } catch (const fw::DbError&) {
            return QStringLiteral("创建 “%1” 失败！").arg(copy) + fw::fullDiskNote(copy);
        }
        try {
            m_schema(&target);
            marked = DropLineMarks(&target);
        } catch (const fw::DbError&) {
            target.close();
            QFile::remove(copy);
            return QStringLiteral("创建 “%1” 失败！").arg(copy) + fw::fullDiskNote(copy);
        }
    }
    QString failure = CopyDatabase(name, copy, progress);
    if (failure.isEmpty() && marked) {
        try {
            fw::Database target;
            target.open(copy);
            MakeLineMarks(&target);
        } catch (const fw::DbError& e) {
            failure =
                QStringLiteral("“%1” 写入失败！\n").arg(copy) + e.text() + fw::fullDiskNote(copy);
        }
    }
    if (!failure.isEmpty()) QFile::remove(copy);
    return failure;
}

CDatabaseCompactor::Result CDatabaseCompactor::Run(const fw::Progress& progress) {
    Result result;
    result.name = m_db.path();
    result.before = Length(result.name);
    // No other program may have the file while it is copied and replaced:
    // neither one of the suite nor one that opens it through the engine
    // alone, which may read it but not write it until the copy has taken
    // its place (a journal a program left when it died is rolled back here,
    // before the copy). Refused, the database stays open as it was.
    fw::ExclusiveUse use(m_db);
    if (!use.waitForEngineUsers(m_db, CKqEnvironment::UsingWaitText(result.name))) {
        result.failure = use.refusal(QStringLiteral("整理"));
        result.after = result.before;
        return result;
    }
    CKqFileWork work(result.name, m_operation);
    m_db.close();
    result.before = Length(result.name);
    const QString copy = CopyName(result.name);
    work.SetSideFile(copy);
    const bool fileThere = QFileInfo::exists(result.name);
    if (fileThere) {
        if (QFileInfo::exists(copy))
            result.failure = QStringLiteral("“%1” 已存在！").arg(copy);
        else
            result.failure = BuildCopy(result.name, copy, progress);
    } else {
        result.failure = QStringLiteral("“%1” 不存在！").arg(result.name);
    }
    result.after = Length(copy);
    const bool smaller = result.failure.isEmpty() && result.before > result.after;
    if (smaller) work.SetNewFile(copy);
    if (smaller && !Replace(copy, result.name))
        result.failure = QStringLiteral("更新数据库文件“%1” 失败！").arg(result.name);
    // While the file is there, a copy that did not take its place is only a
    // copy (a leftover of an earlier run included); without the file it may
    // be all that is left.
    if (fileThere)
        QFile::remove(copy);
    else if (QFileInfo::exists(copy))
        result.keptCopy = copy;
    try {
        m_db.open(result.name);
    } catch (const fw::DbError&) {
        result.reopened = false;
    }
    if (result.failure.isEmpty()) result.after = std::min(result.before, result.after);
    return result;
}

QString CDatabaseCompactor::Report(const Result& result, const QString& kind) {
    QString text = result.failure;
    if (result.failure.isEmpty() && result.reopened)
        text = kind + QStringLiteral("：“") + result.name + QStringLiteral("”\n") +
               QStringLiteral("\t整理前：%1个字节\n\t整理后：%2个字节\n\t压缩了：%3个字节")
                   .arg(result.before)
                   .arg(result.after)
                   .arg(result.saved());
    if (!result.keptCopy.isEmpty())
        text += QStringLiteral("\n数据的副本保存在：“%1”").arg(result.keptCopy);
    return text;
}

QString CDatabaseCompactor::ReopenFailure(const Result& result, const QString& kind) {
    return QStringLiteral("打开%1 “%2” 失败！").arg(kind, result.name);
}
