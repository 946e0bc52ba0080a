#include "shell/unfinishedwork.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "platform/sys/files.h"
#include "platform/sys/interaction.h"
#include "shell/yearfileheader.h"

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

QString CUnfinishedWork::DescribeUnknown(const QString& file) {
    return QStringLiteral(
               "文件“%1”旁有一个本程序不能识别的操作记录：\n%2\n"
               "它不是本程序为这个文件写下的（可能随文件夹一起复制而来，或已被改动），"
               "程序没有按它删除或替换任何文件，这个记录已删除。\n"
               "文件“%1”没有改动。")
        .arg(Native(file), Native(CKqFileWork::NotePath(file)));
}

bool CUnfinishedWork::SameBooks(fw::Database& db, const QString& path) {
    YearFileHeader mine;
    YearFileHeader theirs;
    try {
        if (!YearFileHeader::Read(&db, mine)) return false;
        fw::Database other;
        other.open(path, true);
        if (!YearFileHeader::Read(&other, theirs)) return false;
    } catch (const fw::DbError&) {
        return false;
    }
    return theirs.year == mine.year &&
           (theirs.unitName == mine.unitName ||
            (!mine.identCode.isEmpty() && theirs.identCode == mine.identCode));
}

bool CUnfinishedWork::Recognise(fw::Database& db, const CKqFileWork::Found& found, bool& replaced) {
    const QString file = db.path();
    if (!found.readable || !CKqFileWork::IsKnownOperation(found.operation) ||
        !QDateTime::fromString(found.started, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        return false;
    // The file as the operation began with it, perhaps changed in place
    // since, or the file it put in its place; no other.
    const fw::DataFileMark now = fw::DataFileMark::of(file);
    const auto names = [&now](const fw::DataFileMark& mark) {
        return now.valid() && mark.valid() && mark.device == now.device && mark.inode == now.inode;
    };
    if (names(found.mark))
        replaced = found.mark.counter != now.counter;
    else if (names(found.newMark))
        replaced = true;
    else
        return false;
    if (!found.sideFile.isEmpty() && !CKqFileWork::IsSideFile(file, found.sideFile)) return false;
    if (found.safetyCopy.isEmpty()) return true;
    if (!CKqFileWork::IsSafetyCopyName(file, found.safetyCopy)) return false;
    const QFileInfo copy(found.safetyCopy);
    if (!copy.exists() && !copy.isSymLink()) return true;  // the copy was cut short
    // The copy the operation made, as it made it, and of these books.
    return !copy.isSymLink() && found.copy.valid() &&
           fw::FileIdentity::of(found.safetyCopy) == found.copy && SameBooks(db, found.safetyCopy);
}

CUnfinishedWork::Outcome CUnfinishedWork::Check(fw::Database& db) {
    const QString file = db.path();
    if (file.isEmpty()) return Outcome::Nothing;
    // What programs that ended while writing a note left of it, with a note
    // or without one (a program ended while it wrote its first).
    CKqFileWork::RemovePieces(file);
    CKqFileWork::Found found;
    if (!CKqFileWork::Find(file, found)) return Outcome::Nothing;
    if (found.held) {
        // The operation runs in another program: its note is its own.
        fw::messageBox(fw::takenText(file), QString(), fw::MsgIcon::Warning);
        return Outcome::InUse;
    }
    bool replaced = false;
    if (!Recognise(db, found, replaced)) {
        fw::messageBox(DescribeUnknown(file), QString(), fw::MsgIcon::Warning);
        CKqFileWork::Remove(file);
        return Outcome::Nothing;
    }
    bool sideRemoved = false;
    if (!found.sideFile.isEmpty() && QFileInfo::exists(found.sideFile)) {
        RemoveWithJournal(found.sideFile);
        sideRemoved = !QFileInfo::exists(found.sideFile);
    }
    const bool copyThere = !found.safetyCopy.isEmpty() && QFileInfo(found.safetyCopy).isFile();
    if (!found.safetyCopy.isEmpty() && !copyThere) RemovePartialCopies(found.safetyCopy);
    const QString text = Describe(file, found, replaced, sideRemoved, copyThere);
    const bool ask = replaced && copyThere;
    if (!ask) fw::messageBox(text, QString(), fw::MsgIcon::Information);
    const bool putBack =
        ask && fw::askYesNo(text + QStringLiteral("\n要用这个副本替换现在的文件吗？"), QString(),
                            fw::MsgAnswer::No);
    // The note has been told; putting back keeps a note of its own.
    CKqFileWork::Remove(file);
    return putBack && PutBack(db, found.safetyCopy, found.copy) ? Outcome::PutBack
                                                                : Outcome::Nothing;
}

bool CUnfinishedWork::PutBack(fw::Database& db, const QString& copy,
                              const fw::FileIdentity& identity) {
    const QString file = db.path();
    fw::ExclusiveUse use(db);
    if (!use.taken()) {
        fw::messageBox(use.refusal(QStringLiteral("换回副本")), QString(), fw::MsgIcon::Warning);
        return false;
    }
    // Putting back is a whole-file operation of its own, noted as such; the
    // file it replaces is kept first, so that a wrong answer loses nothing.
    CKqFileWork work(file, QStringLiteral("换回副本"));
    const QString kept = CKqFileWork::SafetyCopyPath(file, QStringLiteral("_换回前"));
    const QString side = CKqFileWork::SideFilePath(file, CKqFileWork::Side::PutBack);
    work.SetSideFile(side);
    db.close();
    bool replaced = false;
    QString failure;
    if (fw::FileIdentity::of(copy) != identity) {
        // Changed or replaced since the user was asked.
    } else if (!work.MakeSafetyCopy(kept)) {
        failure = fw::fullDiskNote(kept);
    } else if (!fw::copyFileWhole(copy, side)) {
        QFile::remove(kept);
        failure = fw::fullDiskNote(side);
    } else {
        work.SetNewFile(side);
        replaced = fw::replaceDataFile(side, file);
        if (!replaced) QFile::remove(kept);
    }
    if (!replaced) QFile::remove(side);
    try {
        db.open(file);
    } catch (const fw::DbError& e) {
        work.Keep();
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    if (!replaced) {
        fw::messageBox(
            QStringLiteral("副本未能换回，文件“%1”保持原样。").arg(Native(file)) + failure,
            QString(), fw::MsgIcon::Error);
        return false;
    }
    fw::messageBox(QStringLiteral("副本已换回。换回之前的文件保存在：\n%1").arg(Native(kept)),
                   QString(), fw::MsgIcon::Information);
    return true;
}
