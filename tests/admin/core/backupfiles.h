#pragma once

// Archive files for the tests of backup and restore: the table archive of a
// year data file written by the program, and crafted ones that claim to be.

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/sys/archivestream.h"

namespace kqtest {

// Writes an archive header (the marker, the data file, product, year, unit,
// person and time, the table count), then whatever the body writes.
inline bool WriteCraftedArchive(const QString& path, int product, int year, qint32 tables,
                                const std::function<void(fw::ArchiveStream&)>& body = {}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    fw::ArchiveStream ar(&file, fw::ArchiveStream::Store);
    ar.writeString(QString::fromLatin1("\x02\x03\x06\x04\x08\x1b\x15\x10\x07", 9));
    ar.writeString(QStringLiteral("/某处/2007.zwd"));
    ar.writeInt32(product);
    ar.writeInt32(year);
    ar.writeString(QStringLiteral("东方公司"));
    ar.writeString(QStringLiteral("管理员(101)"));
    ar.writeString(QStringLiteral("2007年3月5\t日10时0分"));
    ar.writeInt32(tables);
    if (body) body(ar);
    ar.flush();
    return true;
}

// One table block of an archive: header "T(a,b)", counts and the rows of
// one text column each.
inline void WriteTextTable(fw::ArchiveStream& ar, const QString& header, const QStringList& rows,
                           qint32 claimedRows = -1) {
    ar.writeString(header);
    ar.writeInt32(1);
    ar.writeInt32(0);
    ar.writeInt32(0);
    ar.writeInt32(1);
    ar.writeInt32(claimedRows < 0 ? qint32(rows.size()) : claimedRows);
    for (const QString& row : rows) ar.writeString(row);
}

}  // namespace kqtest
