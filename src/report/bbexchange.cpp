/*
 * Moves reports between the year database and an archive file by way of a temporary database.
 * Export copies the rows gathered by AddRow into the temporary database and packs that into the
 * archive. Import takes two steps: OpenArchive unpacks a file into the temporary database and
 * builds the rows from it, then Import plans targets from those rows and writes them to the year
 * database. The temporary database stays open between the two steps, so Import needs an
 * OpenArchive that succeeded.
 */
#include "report/bbexchange.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>

#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "base/kqmdbbak.h"
#include "base/kqparam.h"
#include "base/smallutil.h"
#include "platform/db/database.h"
#include "platform/sys/archivestream.h"
#include "platform/sys/interaction.h"
#include "report/kqbbdata.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "shell/yeardatafile.h"

namespace {

const QString kFileRowName = QStringLiteral("报表数据文件");
const QString kUnitRowName = QStringLiteral("上报表单位名称");
const QString kLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");

void showError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

// "12\3" names sub-table 3 of report 12; a number without a backslash names a report itself.
bool hasPath(const QString& number) {
    return number.contains(u'\\');
}

// Replaces the parameter row (group 9010, item) of a database.
void storeParam(fw::Database* db, int item, const QString& name, const QString& value) {
    if (!db || !db->isOpen()) return;
    CKqParam param(db);
    param.Delete(CBbExchange::kParamGroup, item);
    CKqParam row;
    row.Set(CBbExchange::kParamGroup, item, name, value);
    param.Insert(row, nullptr, fw::dbFailOnError);
}

QString readParam(fw::Database* db, int item) {
    if (!db || !db->isOpen()) return QString();
    return CKqParam(db).ReadValue(CBbExchange::kParamGroup, item).trimmed();
}

// Answers the position in the list, negative when absent. FindIn also fills the entry it is called
// on, so a throwaway one serves here.
int indexOf(const CKqbbCatalogEntryArray& entries, int no, const QString& subNo) {
    CKqbbCatalogEntry found;
    return found.FindIn(no, subNo, entries);
}

}  // namespace

CBbExchange::CBbExchange(int mode, fw::Database* yearDb) : m_nMode(mode), m_pDB(yearDb) {}

CBbExchange::~CBbExchange() {
    if (m_temp || m_tempDir) {
        // Closed and dropped before its folder is removed, since some systems refuse to delete an
        // open file.
        if (m_temp) m_temp->close();
        m_temp.reset();
        m_tempDir.reset();  // removes the folder with the file
    }
}

fw::Database* CBbExchange::tempDatabase() const {
    return m_temp && m_temp->isOpen() ? m_temp.get() : nullptr;
}

QString CBbExchange::InitialUnitName() const {
    QString unit;
    // Only an export starts from a stored unit name; an import goes straight to the operator's.
    if (m_nMode == ExportMode) unit = readParam(GetParamDatabase(), kUnitNameItem);
    if (unit.isEmpty() && RunningOperator())
        unit = RunningOperator()->GetOperatorEnvironment().GetUnitName().trimmed();
    return unit;
}

QString CBbExchange::ProposedPath() const {
    // The mode serves as the item number, so export and import each remember a path of their own.
    const QString stored = readParam(GetParamDatabase(), m_nMode);
    if (!stored.isEmpty()) return stored;
    return QDir::home().filePath(m_strUnitName + QStringLiteral("报表数据.") + kExtension);
}

void CBbExchange::StorePath(const QString& path) const {
    try {
        storeParam(GetParamDatabase(), m_nMode, kFileRowName, path);
    } catch (const fw::DbError&) {
        // Only the proposal of the next browse is lost.
    }
}

bool CBbExchange::CreateTempDb() {
    // Clears what an earlier call left, so the object holds one temporary database at a time.
    DeleteTempDb();
    // A folder of its own: two running programs never share the file.
    m_tempDir =
        std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("BbDataMDB-XXXXXX")));
    // Without a valid folder this path is there for the error message below; the throw comes
    // before create.
    m_strTempPath = m_tempDir->isValid()
                        ? m_tempDir->filePath(QStringLiteral("BbDataMDB.") + kExtension)
                        : QDir::temp().filePath(QStringLiteral("BbDataMDB.") + kExtension);
    m_temp = std::make_unique<fw::Database>();
    try {
        if (!m_tempDir->isValid()) throw fw::DbError(QStringLiteral("no temporary folder"));
        m_temp->create(m_strTempPath, kLocale);
    } catch (const fw::DbError&) {
        showError(QStringLiteral("建立临时数据库“%1”失败！").arg(m_strTempPath));
        m_temp.reset();
        m_tempDir.reset();
        return false;
    }
    try {
        if (KqModuleHost()) CreateYearFileTables(RunningModules(), m_temp.get());
        m_temp->close();
        m_temp->open(m_strTempPath);
    } catch (const fw::DbError& e) {
        showError(e.text());
        DeleteTempDb();
        return false;
    }
    return true;
}

bool CBbExchange::DeleteTempDb() {
    if (m_temp && m_temp->isOpen()) m_temp->close();
    m_temp.reset();
    bool removed = true;
    // Removing the file here lets a failure be shown, which the folder's own clean-up would not
    // do. An empty path or a file already gone counts as removed.
    if (!m_strTempPath.isEmpty() && QFile::exists(m_strTempPath) && !QFile::remove(m_strTempPath)) {
        showError(QStringLiteral("删除临时数据库“%1”失败！").arg(m_strTempPath));
        removed = false;
    }
    m_tempDir.reset();
    return removed;
}

bool CBbExchange::IsValidSubmissionNumber(const QString& text) {
    return !text.isEmpty() && CheckCodeChar(text, -1, u'\\');
}

// Source and target must be of one kind: "12\3" fits source "5\1" and "12" fits "5", but "12" does
// not fit "5\1". A sub-table also needs its report in the year database, because ImportTarget
// loads that report's sheet first.
bool CBbExchange::CheckTarget(const QString& rptNo, const QString& sourceNo) const {
    if (rptNo.isEmpty() || hasPath(rptNo) != hasPath(sourceNo)) return false;
    if (!hasPath(rptNo)) return true;
    int no = -1;
    QString subNo;
    SplitReportPath(rptNo, no, subNo);
    CKqbbCatalogEntry report;
    return report.Load(no, QString(), m_pDB);
}

// Answers the index of the row, which is the existing one when the report is already listed. The
// answer is -1 outside export mode or when the catalogue lacks the entry. Report 12 with sub-table
// 3 gets the key "12\3".
int CBbExchange::AddRow(int reportNo, const QString& subNo) {
    if (m_nMode != ExportMode) return -1;
    const QString key =
        QString::number(reportNo) + (subNo.isEmpty() ? QString() : QStringLiteral("\\") + subNo);
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).sourceNo == key) return int(i);
    CKqbbCatalogEntry entry;
    if (!entry.Load(reportNo, subNo, m_pDB)) return -1;
    QString name = entry.sNa;
    if (!subNo.isEmpty()) {
        // A sub-table is shown under the name of its report.
        CKqbbCatalogEntry report;
        if (!report.Load(reportNo, QString(), m_pDB)) return -1;
        name = report.sNa;
    }
    // The submission number comes from the entry itself, even where the name is that of the report
    // above it.
    m_rows.append({entry.srptNo, key, name, true});
    return int(m_rows.size() - 1);
}

// A refused number leaves the row as it was. On import the number names the target, so the row's
// validity is worked out again; on export it stays as AddRow set it.
bool CBbExchange::SetSubmissionNumber(int row, const QString& typed) {
    if (row < 0 || row >= m_rows.size()) return false;
    const QString text = TrimChars(typed, QStringLiteral(" \t\r\n"));
    if (!IsValidSubmissionNumber(text)) {
        showError(QStringLiteral("上报表号中有非法字符！"));
        return false;
    }
    CBbExchangeRow& r = m_rows[row];
    r.rptNo = text;
    if (m_nMode == ImportMode) r.valid = CheckTarget(r.rptNo, r.sourceNo);
    return true;
}

void CBbExchange::RemoveRow(int row) {
    if (row >= 0 && row < m_rows.size()) m_rows.removeAt(row);
}

void CBbExchange::ExportRow(const CBbExchangeRow& row) {
    int no = -1;
    QString subNo;
    SplitReportPath(row.sourceNo, no, subNo);
    CKqbbCatalogEntry entry;
    // An entry that cannot be loaded is left out and the export goes on with the next row.
    if (!entry.Load(no, subNo, m_pDB)) return;
    // A number edited in the list is also stored in the year database, where AddRow reads its
    // proposals.
    if (entry.srptNo != row.rptNo) {
        CKqbbCatalogEntry renamed = entry;
        renamed.srptNo = row.rptNo;
        renamed.Renumber(entry, m_pDB);
    }
    CKqbbData sheet;
    if (!sheet.LoadFromDb(no, subNo, !subNo.isEmpty(), m_pDB)) return;
    sheet.srptNo = row.rptNo;
    // A report is saved with SaveDataToDb; a sub-table saves only its values, and its commit is
    // reached only if the save did not throw.
    if (subNo.isEmpty()) {
        sheet.SaveDataToDb(no, QString(), false, m_temp.get());
        return;
    }
    fw::Transaction transaction(*m_temp);
    sheet.SaveValuesToDb(no, subNo, true, m_temp.get());
    transaction.commit();
}

bool CBbExchange::Export() {
    if (m_rows.isEmpty()) {
        showError(QStringLiteral("未选择源报表！"));
        return false;
    }
    Busy(true);
    if (!CreateTempDb()) {
        Busy(false);
        return false;
    }
    bool written = false;
    try {
        for (const CBbExchangeRow& row : std::as_const(m_rows))
            if (!row.sourceNo.isEmpty()) ExportRow(row);
        // The unit name travels inside the archive, where OpenArchive picks it up.
        storeParam(m_temp.get(), kUnitNameItem, kUnitRowName, m_strUnitName);
        written = CKqMDBBak(m_temp.get()).SaveArchive(m_strPath);
    } catch (const fw::DbError& e) {
        Busy(false);
        showError(e.text());
    }
    Busy(false);
    if (written)
        fw::messageBox(QStringLiteral("已成功地将报表卸出到文件：\n\t%1！").arg(m_strPath));
    // The archive has been written or has failed by now, so the temporary database is no longer
    // needed either way.
    DeleteTempDb();
    try {
        // This copy is the one InitialUnitName reads; it is stored even when the archive could not
        // be written.
        storeParam(GetParamDatabase(), kUnitNameItem, kUnitRowName, m_strUnitName);
    } catch (const fw::DbError&) {
        // Only the proposal of the next export is lost.
    }
    return written;
}

// Replaces the rows with the contents of the archive at m_strPath. If no temporary database can be
// made the old rows stay; after that they are cleared, whether or not the archive can be read.
// Success leaves the temporary database open for Import.
bool CBbExchange::OpenArchive() {
    Busy(true);
    if (!CreateTempDb()) {
        Busy(false);
        return false;
    }
    m_rows.clear();
    bool restored = false;
    try {
        CKqMDBBak archive(m_temp.get());
        // A file of another kind is refused with the message of a damaged one.
        if (QFile::exists(m_strPath) && !archive.RestoreArchive(m_strPath, CKqMDBBak::modeKindTest))
            fw::reportFileFailure(fw::FileFailure::LoadFailed, m_strPath);
        else
            restored = archive.RestoreArchive(m_strPath, CKqMDBBak::modeRestoreAll);
        if (restored) {
            FillRowsFromTemp();
            const QString unit = readParam(m_temp.get(), kUnitNameItem);
            // PlanImport gives this name to sub-tables that are new to the year database.
            if (!unit.isEmpty()) m_strUnitName = unit;
        }
    } catch (const fw::DbError& e) {
        // The restore may have succeeded before reading the rows threw, so the flag is reset to
        // reach the clean-up below.
        restored = false;
        m_rows.clear();
        Busy(false);
        showError(e.text());
    }
    Busy(false);
    if (!restored) {
        DeleteTempDb();
        return false;
    }
    fw::messageBox(
        QStringLiteral("已成功打开报表数据文件：\n\t%1，\n请选择要载入的报表！").arg(m_strPath));
    return true;
}

void CBbExchange::FillRowsFromTemp() {
    m_rows.clear();
    CKqbbCatalogEntryArray entries;
    CKqbbCatalogEntry::LoadList(QString(), entries, m_temp.get());
    for (const CKqbbCatalogEntry& e : std::as_const(entries)) {
        // Same form as the key in AddRow. Each row first aims at the submission number stored in
        // the archive.
        const QString key =
            QString::number(e.nNo) + (e.sSubNo.isEmpty() ? QString() : u'\\' + e.sSubNo);
        m_rows.append({e.srptNo, key, e.sNa, CheckTarget(e.srptNo, key)});
    }
}

// Plans the import without writing anything. The entry at an index of sources supplies the target
// at the same index, so both lists must grow and be reordered together. The preview shows the
// targets together with the stored entries above them.
void CBbExchange::PlanImport(CKqbbCatalogEntryArray& sources, CKqbbCatalogEntryArray& targets,
                             CKqbbCatalogEntryArray& preview) const {
    sources.clear();
    targets.clear();
    preview.clear();
    CKqbbCatalogEntryArray current;
    CKqbbCatalogEntry::LoadList(QString(), current, m_pDB);
    for (const CBbExchangeRow& row : m_rows) {
        if (!IsValidSubmissionNumber(row.rptNo)) continue;
        int targetNo = -1, sourceNo = -1;
        QString targetPath, sourcePath;
        SplitReportPath(row.rptNo, targetNo, targetPath);
        SplitReportPath(row.sourceNo, sourceNo, sourcePath);
        if (targetNo < 0 || sourceNo < 0 || targetPath.isEmpty() != sourcePath.isEmpty()) continue;
        CKqbbCatalogEntry target(targetNo, targetPath, row.sourceName, QString());
        if (!targetPath.isEmpty()) {
            // Only reports already stored count: a row that brings in report 12 does not make room
            // for "12\3" in the same import.
            if (indexOf(current, targetNo, QString()) < 0) continue;
            CKqbbCatalogEntry stored;
            // A sub-table already stored keeps its name; a new one is named after the unit.
            target.sNa =
                stored.FindIn(targetNo, targetPath, current) >= 0 ? stored.sNa : m_strUnitName;
        }
        sources.append(CKqbbCatalogEntry(sourceNo, sourcePath, QString(), QString()));
        targets.append(target);
    }
    // Parents of new sub-tables come first, without values, named "?".
    for (qsizetype i = 0; i < targets.size(); ++i) {
        // A copy, because the append below may move the list's storage. The list grows during the
        // loop, so added parents are visited too.
        const CKqbbCatalogEntry target = targets.at(i);
        // For "3\1\2" this visits "3\1", then "3", and ends at the empty path.
        for (QString parent = StripTail(target.sSubNo, u'\\'); !parent.isEmpty();
             parent = StripTail(parent, u'\\')) {
            const int stored = indexOf(current, target.nNo, parent);
            const int planned = indexOf(targets, target.nNo, parent);
            if (stored < 0 && planned < 0) {
                targets.append(
                    CKqbbCatalogEntry(target.nNo, parent, QStringLiteral("?"), QString()));
                // A placeholder source keeps the two lists in step.
                sources.append(CKqbbCatalogEntry(0, QString(), QString(), QString()));
            } else if (stored >= 0 && planned >= 0) {
                // A parent that is both stored and planned keeps its stored name; its number and
                // path are the same, so it still matches its source.
                targets[planned] = current.at(stored);
                targets[planned].srptNo.clear();
            }
        }
    }
    // Parents are stored before their children.
    QVector<qsizetype> order(targets.size());
    // Positions are sorted instead of entries, so that one order can be applied to both lists.
    // Being stable, the sort keeps the row order within a depth.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&targets](qsizetype a, qsizetype b) {
        const auto depth = [](const CKqbbCatalogEntry& e) {
            // A report has depth 0, "3" has 1 and "3\1" has 2.
            return e.sSubNo.isEmpty() ? 0 : e.sSubNo.count(u'\\') + 1;
        };
        return depth(targets.at(a)) < depth(targets.at(b));
    });
    CKqbbCatalogEntryArray orderedSources, orderedTargets;
    for (qsizetype i : order) {
        orderedSources.append(sources.at(i));
        orderedTargets.append(targets.at(i));
    }
    sources = orderedSources;
    targets = orderedTargets;

    // Picks the stored entries that are not replaced themselves but stand above a target.
    for (const CKqbbCatalogEntry& entry : std::as_const(current)) {
        if (indexOf(targets, entry.nNo, entry.sSubNo) >= 0) continue;
        for (const CKqbbCatalogEntry& target : std::as_const(targets)) {
            if (target.nNo != entry.nNo) continue;
            // The added backslash lets "3" match "3\1" but not "31".
            if (entry.sSubNo.isEmpty() || target.sSubNo.startsWith(entry.sSubNo + u'\\')) {
                preview.append(entry);
                break;
            }
        }
    }
    preview += targets;
}

// False means that nothing was written: the sheet could not be loaded or the user declined to
// overwrite. Import goes on with the next target in either case.
bool CBbExchange::ImportTarget(const CKqbbCatalogEntry& source, const CKqbbCatalogEntry& target) {
    CKqbbData sheet;
    if (target.sSubNo.isEmpty()) {
        if (!sheet.LoadFromDb(source.nNo, QString(), false, m_temp.get())) return false;
        CKqbbCatalogEntry stored;
        if (stored.Load(target.nNo, QString(), m_pDB) &&
            !fw::askYesNo(QStringLiteral("已有表号为 %1 的报表“%2”，要覆盖它吗？")
                              .arg(target.nNo)
                              .arg(stored.sNa),
                          QString(), fw::MsgAnswer::No))
            return false;
        sheet.sNa = target.sNa;
        // The number from the archive is not carried over into the year database.
        sheet.srptNo.clear();
        sheet.SaveDataToDb(target.nNo, QString(), false, m_pDB);
        return true;
    }
    // The sheet of a sub-table starts from the report in the year database; the archive then
    // supplies its values, so this load has to come first.
    if (!sheet.LoadFromDb(target.nNo, QString(), true, m_pDB)) return false;
    sheet.LoadValuesFromDb(source.nNo, source.sSubNo, true, m_temp.get());
    sheet.sEntryNa = target.sNa;
    sheet.srptNo.clear();
    fw::Transaction transaction(*m_pDB);
    sheet.SaveValuesToDb(target.nNo, target.sSubNo, true, m_pDB);
    transaction.commit();
    return true;
}

bool CBbExchange::Import() {
    if (!tempDatabase()) {
        showError(QStringLiteral("未未打开指定备份件！"));
        return false;
    }
    Busy(true);
    try {
        CKqbbCatalogEntryArray sources, targets, preview;
        PlanImport(sources, targets, preview);
        // Can happen with rows present, when PlanImport has dropped each of them.
        if (targets.isEmpty()) {
            Busy(false);
            showError(QStringLiteral("没有可载入的报表！"));
            return false;
        }
        // Runs in planned order, parents first. No transaction spans the loop, so targets already
        // saved stay when a later one throws.
        for (qsizetype i = 0; i < targets.size(); ++i) ImportTarget(sources.at(i), targets.at(i));
    } catch (const fw::DbError& e) {
        Busy(false);
        showError(e.text());
        return false;
    }
    Busy(false);
    fw::messageBox(QStringLiteral("数据载入完毕！"));
    return true;
}
