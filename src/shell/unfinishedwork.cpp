#include "shell/unfinishedwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "platform/sys/files.h"
#include "platform/sys/interaction.h"

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A file and the journal the engine may have left beside it.
void RemoveWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// The pieces a copy cut short left: "<copy>.XXXXXX", written beside it
// before it is renamed whole.
void RemovePartialCopies(const QString& copy) {
    const QFileInfo info(copy);
    const QString prefix = info.fileName() + QLatin1Char('.');
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files))
        if (name.size() == prefix.size() + 6) QFile::remove(folder.filePath(name));
}

}  // namespace

QString CUnfinishedWork::Describe(const QString& file, const CKqFileWork::Found& found,
                                  bool replaced, bool sideRemoved, bool copyThere) {
    const QString& work = found.operation;
    QString text =
        QStringLiteral("上次的“%1”（开始于%2）没有做完，程序就中断了。\n").arg(work, found.started);
    text +=
        replaced
            ? QStringLiteral("文件“%1”已是%2之后的文件。\n").arg(Native(file), work)
            : QStringLiteral("文件“%1”仍是%2之前的原文件，完整可用。\n").arg(Native(file), work);
    if (sideRemoved)
        text += QStringLiteral("未做完的文件已删除：\n%1\n").arg(Native(found.sideFile));
    if (copyThere)
        text += QStringLiteral("%1之前的副本保存在：\n%2\n").arg(work, Native(found.safetyCopy));
    return text;
}

bool CUnfinishedWork::Check(fw::Database& db) {
    const QString file = db.path();
    CKqFileWork::Found found;
    if (file.isEmpty() || !CKqFileWork::Find(file, found)) return false;
    const bool replaced = found.mark.valid() && fw::DataFileMark::of(file) != found.mark;
    bool sideRemoved = false;
    if (!found.sideFile.isEmpty() && QFileInfo::exists(found.sideFile)) {
        RemoveWithJournal(found.sideFile);
        sideRemoved = !QFileInfo::exists(found.sideFile);
    }
    const bool copyThere = !found.safetyCopy.isEmpty() && QFileInfo(found.safetyCopy).isFile();
    if (!found.safetyCopy.isEmpty() && !copyThere) RemovePartialCopies(found.safetyCopy);
    const QString text = Describe(file, found, replaced, sideRemoved, copyThere);
    bool putBack = false;
    if (replaced && copyThere) {
        if (fw::askYesNo(text + QStringLiteral("\n要用这个副本替换现在的文件吗？"), QString(),
                         fw::MsgAnswer::No))
            putBack = PutBack(db, found.safetyCopy);
    } else {
        fw::messageBox(text, QString(), fw::MsgIcon::Information);
    }
    CKqFileWork::Remove(file);
    return putBack;
}

bool CUnfinishedWork::PutBack(fw::Database& db, const QString& copy) {
    const QString file = db.path();
    fw::ExclusiveUse use(db);
    if (!use.taken()) {
        fw::messageBox(use.refusal(QStringLiteral("换回副本")), QString(), fw::MsgIcon::Warning);
        return false;
    }
    const QString side = fw::sideFilePath(file, QStringLiteral(".putback"));
    db.close();
    const bool replaced = fw::copyFileWhole(copy, side) && fw::replaceDataFile(side, file);
    if (!replaced) QFile::remove(side);
    try {
        db.open(file);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    if (!replaced)
        fw::messageBox(QStringLiteral("副本未能换回，文件“%1”保持原样。").arg(Native(file)),
                       QString(), fw::MsgIcon::Error);
    return replaced;
}
