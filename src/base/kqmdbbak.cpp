/*
 * Turns the tables of a data file into one sequential archive and rebuilds a data file from such
 * an archive. Saving counts the rows first, then streams the header and one block per table;
 * loading reads the same items in the same order, since nothing in the stream says what comes
 * next. Both directions share the header members, which the constructor fills for a backup and a
 * load overwrites with the archive's values. A rebuild goes from RestoreArchive through Rebuild to
 * RestoreTable, and the caller's database is closed only for the moment its file is exchanged,
 * then opened again.
 */
#include "base/kqmdbbak.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqfilework.h"
#include "platform/db/bulkload.h"
#include "platform/db/fileuse.h"
#include "platform/db/sqltext.h"
#include "platform/sys/application.h"
#include "platform/sys/archivestream.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"

namespace {

// Attribute bits of tables that an archive leaves out: system objects,
// hidden and linked tables.
constexpr unsigned long kSkippedAttributes = 0xE0020003UL;

// The smallest table block: the header text's length byte and five counts.
constexpr qint64 kMinTableBlockBytes = 1 + 5 * 4;

// Serves both forms of the marker: the raw bytes looked for by the kind test, and the text that
// KindMarker makes of them.
const QByteArray& markerBytes() {
    static const QByteArray bytes("\x02\x03\x06\x04\x08\x1b\x15\x10\x07", 9);
    return bytes;
}

// Drops trailing white space of every kind, so a text of blanks alone is archived as an empty one
// and padding does not come back after a restore. Leading blanks stay.
QString rightTrimmed(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace()) --n;
    return text.left(n);
}

// One matching bit of the mask is enough to leave a table out. Derived tables go by name, because
// their attributes look like those of ordinary tables.
bool isArchived(const fw::TableDef& def) {
    return (static_cast<unsigned long>(def.attributes) & kSkippedAttributes) == 0 &&
           !IsDerivedTable(def.name);
}

void showError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

// Reports bad content by the exception type the archive stream uses, so Rebuild's handler removes
// the half-built file and shows the same load failure for both.
[[noreturn]] void damaged() {
    throw fw::ArchiveError(QStringLiteral("备份文件已损坏"));
}

// The name and columns of a table block's header "T(a,b,c)".
void parseHeader(const QString& header, QString& table, QStringList& columns) {
    // The first parenthesis ends the table name, and an empty name is refused. For "T(a,b,c)" open
    // is 1 and the size 8, so the columns are the 5 characters from position 2: "a,b,c". "T()"
    // splits into one empty column and is refused, so a header that passes has at least one
    // column.
    const qsizetype open = header.indexOf(QLatin1Char('('));
    if (open <= 0 || !header.endsWith(QLatin1Char(')'))) damaged();
    table = header.left(open);
    columns = header.mid(open + 1, header.size() - open - 2).split(QLatin1Char(','));
    for (const QString& column : columns)
        if (column.isEmpty()) damaged();
}

}  // namespace

CKqArchiveHost* KqArchiveHost() {
    // The cast gives null both when there is no application object and when it is no archive host.
    // The checked modes then refuse every archive, and a rebuild fails before it has put a table
    // into the new file.
    return dynamic_cast<CKqArchiveHost*>(fw::Application::instance());
}

CKqMDBBak::CKqMDBBak(fw::Database* db, CKqArchiveHost* host)
    : m_strKind(KindMarker()), m_pDB(db), m_pHost(host) {
    if (m_pDB != nullptr) m_strDataFileName = m_pDB->path();
    if (m_pHost != nullptr) {
        m_nProductNo = m_pHost->GetArchiveProductNo();
        m_nYear = m_pHost->GetArchiveYear();
        m_strUnitName = m_pHost->GetArchiveUnitName();
        m_strOperator = QStringLiteral("%1(%2)").arg(m_pHost->GetArchiveOperatorName(),
                                                     m_pHost->GetArchiveOperatorNo());
    }
    // The parts are written without leading zeros, and the time is fixed here, at construction,
    // not when the archive is written.
    const QDateTime now = fw::clock::now();
    m_strTime = QStringLiteral("%1年%2月%3\t日%4时%5分")
                    .arg(now.date().year())
                    .arg(now.date().month())
                    .arg(now.date().day())
                    .arg(now.time().hour())
                    .arg(now.time().minute());
}

QString CKqMDBBak::KindMarker() {
    // Latin-1 maps each byte to one character, so the text has as many characters as the marker
    // has bytes.
    return QString::fromLatin1(markerBytes());
}

QStringList CKqMDBBak::ArchiveTables(fw::Database* db) {
    static const QStringList first = {QStringLiteral("SysTab"), QStringLiteral("SysCsTab"),
                                      QStringLiteral("KqReportSQL")};
    QStringList leading;
    QStringList others;
    const QVector<fw::TableDef> defs = db->tableDefs();
    // Walks the fixed names, not the database, so the leading tables come in this order however
    // the file lists them, and one that is missing is passed over. With Dept, KqReportSQL and
    // systab in the file the result is SysTab, KqReportSQL, Dept.
    for (const QString& name : first) {
        for (const fw::TableDef& def : defs) {
            if (def.name.compare(name, Qt::CaseInsensitive) == 0 && isArchived(def)) {
                leading << name;
                break;
            }
        }
    }
    for (const fw::TableDef& def : defs) {
        if (!isArchived(def) || first.contains(def.name, Qt::CaseInsensitive)) continue;
        others << def.name;
    }
    return leading + others;
}

bool CKqMDBBak::SaveArchive(const QString& path) {
    // The archive is written beside its place and takes it only when whole,
    // so a failed backup never replaces an earlier good one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fw::reportFileFailure(fw::FileFailure::InvalidName, path);
        return false;
    }
    bool written = false;
    try {
        fw::ArchiveStream ar(&file, fw::ArchiveStream::Store);
        const QStringList tables = ArchiveTables(m_pDB);
        m_strMarkerRead = m_strKind;
        // RestoreArchive reads these items back in exactly this sequence and with these types; a
        // change on one side alone makes archives unreadable.
        ar.writeString(m_strKind);
        ar.writeString(m_strDataFileName);
        ar.writeInt32(m_nProductNo);
        ar.writeInt32(m_nYear);
        ar.writeString(m_strUnitName);
        ar.writeString(m_strOperator);
        ar.writeString(m_strTime);
        ar.writeInt32(static_cast<qint32>(tables.size()));
        // The row counts of all tables first, so that the progress knows its end.
        QVector<qint32> rows;
        qint64 total = 0;
        for (const QString& table : tables) {
            rows << QueryScalarLong(m_pDB,
                                    QStringLiteral("Select COUNT(*) From ") + fw::sqlName(table));
            total += rows.last();
        }
        qint64 done = 0;
        Tell(done, total, true);
        for (qsizetype i = 0; i < tables.size(); ++i) {
            if (!WriteTable(ar, tables.at(i), rows.at(i), done, total)) {
                // No general message follows here: WriteTable has shown its reason already, or the
                // table vanished and the answer stays silent.
                file.cancelWriting();
                return false;
            }
        }
        // The stream's buffered bytes must reach the file before commit puts it in place. The
        // final progress is told only once that has succeeded.
        ar.flush();
        written = file.commit();
        if (written) Tell(total, total, true);
    } catch (const std::runtime_error&) {  // fw::ArchiveError or fw::DbError
        file.cancelWriting();
    }
    if (!written)
        showError(fw::fileFailureText(fw::FileFailure::SaveFailed, path) + fw::fullDiskNote(path));
    return written;
}

void CKqMDBBak::Tell(qint64 done, qint64 total, bool edge) {
    constexpr qint64 kRowsBetween = 4096;
    // Calls are counted across tables, so many small tables still give a report after every 4096
    // rows together. Edge calls do not advance the count.
    if (m_progress && (edge || ++m_nTold % kRowsBetween == 0)) m_progress(done, total);
}

bool CKqMDBBak::WriteTable(fw::ArchiveStream& ar, const QString& table, qint32 rows, qint64& done,
                           qint64 total) {
    QVector<fw::FieldDef> fields;
    try {
        fields = m_pDB->fields(table);
    } catch (const fw::DbError&) {
        return false;  // the table went away
    }
    if (fields.isEmpty()) {
        showError(table + QStringLiteral("表中无表栏，备份失败！"));
        return false;
    }
    ColumnGroups groups;
    if (!GroupColumns(fields, groups)) {
        showError(table + QStringLiteral("表中有无效的栏，备份失败！"));
        return false;
    }
    const QStringList& longs = groups.longs;
    const QStringList& doubles = groups.doubles;
    const QStringList& texts = groups.texts;
    // The columns are regrouped as longs, doubles, texts. The header, the query and the values of
    // each row all follow this one order, and RestoreTable relies on it to pair values with names.
    const QStringList columns = groups.all();
    QStringList quoted;
    for (const QString& column : columns) quoted << fw::sqlName(column);

    ar.writeString(table + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')'));
    // Of these five numbers the reader uses the last four; it reads the first only to get past it.
    ar.writeInt32(static_cast<qint32>(fields.size()));
    ar.writeInt32(static_cast<qint32>(longs.size()));
    ar.writeInt32(static_cast<qint32>(doubles.size()));
    ar.writeInt32(static_cast<qint32>(texts.size()));
    ar.writeInt32(rows);

    KQ_Dbset set(static_cast<int>(longs.size()), static_cast<int>(doubles.size()),
                 static_cast<int>(texts.size()), m_pDB);
    set.m_strLongNames = longs;
    set.m_strDoubleNames = doubles;
    set.m_strTextNames = texts;
    try {
        set.Open(QStringLiteral("Select ") + quoted.join(QLatin1Char(',')) +
                 QStringLiteral(" From ") + fw::sqlName(table));
    } catch (const fw::DbError&) {
        showError(table + QStringLiteral("表中的记录行无法打开，备份失败！"));
        return false;
    }
    // Exactly the counted rows follow the count.
    for (qint32 row = 0; row < rows; ++row) {
        // The count is in the archive already, so a shorter table would make the reader take the
        // next block for rows. If 100 were counted and 98 are left, the whole backup is given up;
        // if there are 103 now, the last 3 are not written.
        if (set.IsEOF()) throw fw::DbError(QStringLiteral("表的记录行数已改变"));
        for (qint32 value : set.m_lValues) ar.writeInt32(value);
        for (double value : set.m_dValues) ar.writeDouble(value);
        for (const QString& value : set.m_strValues) ar.writeString(rightTrimmed(value));
        set.MoveNext();
        Tell(++done, total);
    }
    return true;
}

bool CKqMDBBak::RestoreArchive(const QString& path, int mode) {
    QFile file;
    const fw::PlainOpen opened = fw::openPlainFile(file, path);
    m_bNotPlain = opened == fw::PlainOpen::NotPlain;
    if (opened != fw::PlainOpen::Opened) {
        // The kind test answers for files that may be anything, so it never shows a failure to
        // open.
        if (mode != modeKindTest && !m_bQuiet)
            fw::reportFileFailure(
                m_bNotPlain ? fw::FileFailure::NotPlain : fw::FileFailure::OpenForReading, path);
        return false;
    }
    if (mode == modeKindTest) {
        // The archive's first string has its length in front of it, so the marker is searched for
        // within the first 15 bytes, not expected at byte 0. A file too short to hold it is no
        // archive.
        const QByteArray head = file.read(15);
        return head.size() >= markerBytes().size() && head.contains(markerBytes());
    }
    m_nArchiveSize = file.size();
    try {
        fw::ArchiveStream ar(&file, fw::ArchiveStream::Load);
        // modeRestoreAll skips the comparisons of product and year and the question about the
        // table count. The marker and the structure of the blocks are checked in that mode too.
        const bool checked = mode == modeHeader || mode == modeRestore;
        m_strMarkerRead = ar.readString();
        if (m_strMarkerRead != m_strKind) return false;
        // Members are overwritten as they are read, so after a refusal they are mixed: an archive
        // of another product leaves its file name and product number here, but the year and what
        // follows keep their earlier values.
        m_strDataFileName = ar.readString();
        m_nProductNo = ar.readInt32();
        if (checked && (m_pHost == nullptr || m_nProductNo != m_pHost->GetArchiveProductNo()))
            return false;
        m_nYear = ar.readInt32();
        if (checked && (m_pHost == nullptr || m_nYear != m_pHost->GetArchiveYear())) return false;
        m_strUnitName = ar.readString();
        m_strOperator = ar.readString();
        m_strTime = ar.readString();
        if (mode == modeHeader) return true;

        const qint32 tableCount = ar.readInt32();
        // With the smallest block at 21 bytes, the count is checked before any work on the data
        // file begins.
        ar.checkCount(tableCount, kMinTableBlockBytes);
        if (mode == modeRestore && tableCount != ArchiveTables(m_pDB).size() &&
            !fw::askYesNo(QStringLiteral("备份集中的表数目与当前数据文件中的表数目不一致，"
                                         "还要恢复吗？"),
                          QString(), fw::MsgAnswer::Yes))
            return false;
        return Rebuild(ar, tableCount, path);
    } catch (const fw::ArchiveError&) {
        if (!m_bQuiet) fw::reportFileFailure(fw::FileFailure::LoadFailed, path);
        return false;
    } catch (const fw::DbError& e) {
        // The data file could not be read to compare with it.
        showError(QStringLiteral("数据恢复失败：") + e.text());
        return false;
    }
}

QString CKqMDBBak::RebuildPath(const QString& dataFile) {
    return CKqFileWork::SideFilePath(dataFile, CKqFileWork::Side::Restore);
}

bool CKqMDBBak::Rebuild(fw::ArchiveStream& ar, qint32 tableCount, const QString& path) {
    // The new file is built beside the data file and takes its place only
    // when every table was restored; until then the data file stays as it
    // was, and no other program has it meanwhile.
    m_bReplaced = false;
    const QString target = m_pDB->path();
    // Held until the function returns, so it covers the building, the exchange of the files and
    // the reopening.
    fw::ExclusiveUse use(*m_pDB);
    if (!use.taken()) {
        showError(use.refusal(QStringLiteral("恢复数据")));
        return false;
    }
    const QString fresh = RebuildPath(target);
    // Clears away what an interrupted rebuild may have left. This comes after the data file is
    // taken, because another program rebuilding the same data file would build under the same
    // name.
    QFile::remove(fresh);
    fw::Database db;
    QStringList engineTables;
    try {
        db.create(fresh, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
        if (m_pHost == nullptr) throw fw::DbError(QStringLiteral("no application"));
        m_pHost->CreateArchiveSchema(&db);
        // Taken from the new file right after its schema is made, so the list holds the engine's
        // tables there, whatever the archive or the old file contains.
        for (const fw::TableDef& def : db.tableDefs())
            if (!def.updatable || (def.attributes & fw::dbSystemObject)) engineTables << def.name;
    } catch (const fw::DbError& e) {
        db.close();
        QFile::remove(fresh);
        showError(QStringLiteral("创建当前年度数据文件失败！\n") + e.text());
        return false;
    }
    bool restored = false;
    QString failure;
    try {
        // One transaction spans all tables. The load is finished inside it, so its closing work is
        // committed together with the rows. When a table stops the restore, neither is reached and
        // the file is deleted below.
        fw::Transaction trans(db);
        fw::BulkLoad load(db);
        restored = true;
        Tell(0, m_nArchiveSize, true);
        for (qint32 i = 0; i < tableCount && restored; ++i)
            restored = RestoreTable(ar, db, engineTables);
        if (restored) {
            load.finish();
            trans.commit();
        }
        if (restored) Tell(m_nArchiveSize, m_nArchiveSize, true);
    } catch (const fw::ArchiveError&) {
        // The two handlers differ: an unreadable archive is reported under the archive's path and
        // ends here, while an engine error is kept in failure and takes the common way out below.
        db.close();
        QFile::remove(fresh);
        fw::reportFileFailure(fw::FileFailure::LoadFailed, path);
        return false;
    } catch (const fw::DbError& e) {
        restored = false;
        failure = e.text();
    }
    // Asked after the commit, with the new file still open and the data file not yet touched, so a
    // refusal costs only the new file.
    if (restored && m_accept && !m_accept(db)) restored = false;
    db.close();
    if (!restored) {
        QFile::remove(fresh);
        // A refused row the user chose to stop at has been told already.
        if (!failure.isEmpty()) showError(QStringLiteral("数据恢复失败：") + failure);
        return false;
    }
    // Our own connection has to let go of the old file before another takes its name.
    m_pDB->close();
    bool ok = fw::replaceDataFile(fresh, target);
    m_bReplaced = ok;
    if (!ok) {
        QFile::remove(fresh);
        showError(QStringLiteral("新的数据文件不能替换当前数据文件，当前数据文件保持原样！"));
    }
    // Opened again whether or not the exchange succeeded, so the caller's database object is
    // usable in both cases. If only this step fails the answer is false while m_bReplaced stays
    // true: the data file is the new one already.
    try {
        m_pDB->open(target);
    } catch (const fw::DbError&) {
        fw::reportFileFailure(fw::FileFailure::OpenForReading, target);
        ok = false;
    }
    return ok;
}

bool CKqMDBBak::RestoreTable(fw::ArchiveStream& ar, fw::Database& target,
                             const QStringList& engineTables) {
    const QString header = ar.readString();
    ar.readInt32();  // the field count is not needed
    const qint32 longs = ar.readInt32();
    const qint32 doubles = ar.readInt32();
    const qint32 texts = ar.readInt32();
    const qint32 rows = ar.readInt32();
    // Checked one by one, since a negative count could hide in the sum: -1, 3 and 1 also make 3
    // columns.
    if (longs < 0 || doubles < 0 || texts < 0) damaged();
    QString table;
    QStringList columns;
    parseHeader(header, table, columns);
    // Added in 64 bits, because three counts from a file can exceed the 32-bit range.
    if (columns.size() != qint64(longs) + doubles + texts) damaged();
    // The least a row can take: 4 bytes per long, 8 per double and 1 per text. Two longs, one
    // double and three texts need at least 8 + 8 + 3 = 19 bytes.
    ar.checkCount(rows, qint64(longs) * 4 + qint64(doubles) * 8 + texts);
    // Rows of a derived or an engine table are read past, never inserted:
    // the new file builds those tables from its own rows.
    const bool skipped = IsDerivedTable(table) ||
                         engineTables.contains(table, Qt::CaseInsensitive) ||
                         table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);

    // The prefix is kept apart from the full statement because the error question below joins it
    // with the row's real values in place of the marks.
    QString prefix;
    QString insert;
    try {
        QStringList quoted, marks;
        for (const QString& column : columns) {
            quoted << fw::sqlName(column);
            marks << QStringLiteral("?");
        }
        prefix = QStringLiteral("Insert Into ") + fw::sqlName(table) + QLatin1Char('(') +
                 quoted.join(QLatin1Char(',')) + QStringLiteral(") Values(");
        insert = prefix + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    } catch (const fw::DbError&) {
        // A name that cannot be quoted comes from the archive, not from the database, so it counts
        // as damage and not as an engine error.
        damaged();
    }
    fw::SqlParams values;
    values.reserve(columns.size());
    for (qint32 row = 0; row < rows; ++row) {
        values.clear();
        for (qint32 i = 0; i < longs; ++i) values << ar.readInt32();
        for (qint32 i = 0; i < doubles; ++i) {
            const double v = ar.readDouble();
            // Infinities and NaN are stored as 0.
            values << (std::isfinite(v) ? v : 0.0);
        }
        for (qint32 i = 0; i < texts; ++i) values << ar.readString();
        Tell(m_nArchiveSize - ar.remaining(), m_nArchiveSize);
        // The values were read all the same: the rows carry no overall length, so reading them is
        // the only way to the next block.
        if (skipped) continue;
        try {
            target.execute(insert, values, fw::dbFailOnError);
        } catch (const fw::DbError& e) {
            // A full disk or a failing file ends the restore; only a row the
            // new file refuses is asked about.
            if (fw::isEngineFailure(e)) throw;
            // The statement as it would read with its values written in.
            QStringList shown;
            for (const QVariant& v : std::as_const(values)) shown << fw::sqlLiteral(v);
            const QString sql = prefix + shown.join(QLatin1Char(',')) + QLatin1Char(')');
            // Yes leaves out this one row and goes on with the next. No ends the restore with an
            // empty failure text in Rebuild, so no second message appears.
            if (!fw::askYesNo(
                    QStringLiteral("执行下列语句出错：\n") + sql + QStringLiteral("\n\t继续吗？"),
                    QString(), fw::MsgAnswer::Yes))
                return false;
        }
    }
    return true;
}
