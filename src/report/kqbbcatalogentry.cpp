/*
 * Turns a report number and a sub-table path into statements on bbInfo, bbInfo1 to bbInfo7 and
 * KQVAR. An empty path stands for the whole report; otherwise a path takes its descendants along,
 * found by a Like pattern on the text before the next backslash. Renaming first writes the row
 * under its new key and counts the rows there, and only then moves what hangs on the old key.
 * Copying a report passes its contents through a CKqbbData sheet, while copying catalogue entries
 * builds on LoadList, Load and Renumber.
 */
#include "report/kqbbcatalogentry.h"

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "report/kqbbdata.h"

namespace {

constexpr int kReportModule = 3;  // owner of every report's variables
const QString kCopyPrefix = QStringLiteral("复件_");

// The Like pattern of the paths below a sub-table path.
QString below(const QString& path) {
    // The path 3 gives the pattern "3\*", which matches "3\1" and "3\1\2" but neither "3" itself
    // nor "31", because the backslash is part of the pattern.
    return fw::likeLiteral(path) + QStringLiteral("\\*");
}

// The condition on sSubNo that selects a path and everything below it; its
// two values are the path and below(path).
const QString kPathAndBelow = QStringLiteral("(sSubNo=? Or sSubNo Like ?)");

void showError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

}  // namespace

bool CKqbbCatalogEntry::operator==(const CKqbbCatalogEntry& o) const {
    return nNo == o.nNo && sSubNo == o.sSubNo && sNa == o.sNa && srptNo == o.srptNo;
}

bool CKqbbCatalogEntry::Load(int no, const QString& subNo, fw::Database* db) {
    KQ_Dbset rs(0, 0, 2, db);
    // These are the aliases of the Select; m_strValues is read below in the same order.
    rs.m_strTextNames = {QStringLiteral("Name"), QStringLiteral("ReportNo")};
    rs.Open({QStringLiteral("Select rtrim(sNa) As Name,rtrim(srptNo) As ReportNo From bbInfo7 "
                            "Where nNo=? And sSubNo=?"),
             {no, subNo}});
    if (rs.IsEOF()) return false;
    nNo = no;
    sSubNo = subNo;
    sNa = rs.m_strValues[0];
    srptNo = rs.m_strValues[1];
    return true;
}

int CKqbbCatalogEntry::FindIn(int no, const QString& subNo, const CKqbbCatalogEntryArray& array) {
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (array[i].nNo == no && array[i].sSubNo == subNo) {
            *this = array[i];
            return int(i);
        }
    }
    return -1;
}

int CKqbbCatalogEntry::LoadList(const fw::BoundSql& where, CKqbbCatalogEntryArray& array,
                                fw::Database* db) {
    KQ_Dbset rs(1, 0, 3, db);
    rs.m_strLongNames = {QStringLiteral("nNo")};
    rs.m_strTextNames = {QStringLiteral("SubNo"), QStringLiteral("Name"),
                         QStringLiteral("ReportNo")};
    fw::BoundSql query(
        QStringLiteral("Select nNo,rtrim(sSubNo) As SubNo,rtrim(sNa) As Name,"
                       "rtrim(srptNo) As ReportNo From bbInfo7 "));
    rs.Open(query += where);
    for (; !rs.IsEOF(); rs.MoveNext())
        array.append(CKqbbCatalogEntry(rs.m_lValues[0], rs.m_strValues[0], rs.m_strValues[1],
                                       rs.m_strValues[2]));
    return int(array.size());
}

// A sub-table stays a sub-table of the same report and a mother table stays a mother table; any
// other change is answered with false before the first write. Renaming the path 3 to 5 also turns
// "3\1" into "5\1".
bool CKqbbCatalogEntry::Renumber(const CKqbbCatalogEntry& old, fw::Database* db) const {
    if (*this == old) return true;
    // Everything moves in one transaction: a refusal or a failure leaves
    // every row where it was.
    fw::Transaction transaction(*db);
    if (!sSubNo.isEmpty()) {
        if (old.nNo != nNo || old.sSubNo.isEmpty()) return false;
        const int count = GuardedWrite(
            db,
            {QStringLiteral(
                 "Update bbInfo7 Set sSubNo=?,sNa=?,srptNo=? \t\t\tWhere nNo=? And sSubNo=?"),
             {sSubNo, sNa, srptNo, nNo, old.sSubNo}},
            {QStringLiteral("Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?"),
             {nNo, sSubNo}});
        // The count is of the rows at the new number and path. One is the renamed row itself; two
        // mean that another sub-table already had this path.
        if (count != 1) {
            transaction.rollback();
            showError(QStringLiteral("该子表已存在！"));
            return false;
        }
        // The renamed row left the old path; what remains are its descendants.
        int longest = QueryScalarLong(
            db,
            {QStringLiteral("Select iif(Count(*)>0,max(Len(Rtrim(sSubNo))),0) From bbInfo7 Where "
                            "nNo=? And ") +
                 kPathAndBelow,
             {nNo, old.sSubNo, below(old.sSubNo)}});
        // Without descendants the sum below comes down to the length of the new path alone.
        if (longest == 0) longest = fw::gbk::byteLength(old.sSubNo);
        // The longest path grows by the difference between the new and the old one: with "3\1\2"
        // stored, renaming 3 to 10 gives 2 + 5 - 1 = 6 characters.
        if (fw::gbk::byteLength(sSubNo) + longest - fw::gbk::byteLength(old.sSubNo) >
            kSubTablePathBytes) {
            transaction.rollback();
            showError(QStringLiteral("修改成目标表号后表号超长！"));
            return false;
        }
        // When only the name or the submission number changed, the descendants already have the
        // right paths.
        if (sSubNo != old.sSubNo) {
            const QString set = QStringLiteral(" Set sSubNo=?+Mid(sSubNo,?,15) Where nNo=? And ");
            // Mid counts from 1, so this is the first position after the old path. For "3\1" under
            // the old path 3 it is 2, which leaves "\1" to follow the new path.
            const int rest = int(old.sSubNo.size()) + 1;
            db->execute(QStringLiteral("Update bbInfo6") + set + kPathAndBelow,
                        {sSubNo, rest, nNo, old.sSubNo, below(old.sSubNo)});
            // The row of the path itself was already moved by the guarded write, so only the rows
            // below it are left here; bbInfo6 still needed both.
            db->execute(QStringLiteral("Update bbInfo7") + set + QStringLiteral("sSubNo Like ?"),
                        {sSubNo, rest, nNo, below(old.sSubNo)});
        }
        transaction.commit();
        return true;
    }

    if (!old.sSubNo.isEmpty()) return false;
    const int count = GuardedWrite(
        db, {QStringLiteral("Update bbInfo Set nNo=?,sNa=? Where nNo=?"), {nNo, sNa, old.nNo}},
        {QStringLiteral("Select Count(*) From bbInfo Where nNo=?"), {nNo}});
    if (count != 1) {
        transaction.rollback();
        showError(QStringLiteral("该报表已存在！"));
        return false;
    }
    // This must come before the loop, as the row is still stored under the old number here.
    db->execute(QStringLiteral("Update bbInfo7 Set sNa=?,srptNo=? Where nNo=? And sSubNo=''"),
                {sNa, srptNo, old.nNo});
    if (nNo != old.nNo) {
        // The row of bbInfo itself got its number from the guarded write above; the loop moves the
        // numbered tables after it.
        for (int table = 1; table <= 7; ++table)
            db->execute(QStringLiteral("Update bbInfo%1 Set nNo=? Where nNo=?").arg(table),
                        {nNo, old.nNo});
        // KQVAR is filtered by nSoft as well, so rows of another owner with the same number stay
        // as they are.
        db->execute(QStringLiteral("Update KQVAR Set nNo=? Where nSoft=? And nNo=?"),
                    {nNo, kReportModule, old.nNo});
    }
    transaction.commit();
    return true;
}

void CKqbbCatalogEntry::Delete(int no, const QString& subNo, fw::Database* db) {
    fw::Transaction transaction(*db);
    if (!subNo.isEmpty()) {
        for (const char* table :
             {"Delete From bbInfo6 Where nNo=? And ", "Delete From bbInfo7 Where nNo=? And "})
            db->execute(QString::fromLatin1(table) + kPathAndBelow, {no, subNo, below(subNo)});
    } else {
        db->execute(QStringLiteral("Delete From bbInfo Where nNo=?"), {no});
        for (int table = 1; table <= 7; ++table)
            db->execute(QStringLiteral("Delete From bbInfo%1 Where nNo=?").arg(table), {no});
        db->execute(QStringLiteral("Delete From KQVAR Where nSoft=? And nNo=?"),
                    {kReportModule, no});
    }
    transaction.commit();
}

// newNo is set only when the source report could be loaded.
bool CKqbbCatalogEntry::Copy(int sourceNo, int& newNo, fw::Database* target, fw::Database* source) {
    CKqbbData sheet;
    if (!sheet.LoadFromDb(sourceNo, QString(), false, source)) return false;
    CKqbbCatalogEntry existing;
    newNo = sourceNo;
    if (existing.Load(sourceNo, QString(), target)) {
        // With 41 as the highest number the copy gets 42. The iif gives 1 for an empty table,
        // where max would be Null.
        newNo = QueryScalarLong(target,
                                QStringLiteral("Select 1+iif(Count(*)>0,max(nNo),0) From bbInfo"));
        // A copy of a copy keeps a single prefix.
        if (!sheet.sNa.startsWith(kCopyPrefix)) sheet.sNa = kCopyPrefix + sheet.sNa;
    }
    KQ_Dbset rs(0, 0, 1, source);
    rs.m_strTextNames = {QStringLiteral("sSubNo")};
    // The paths are gathered and the recordset closed before the first write, so the walk does not
    // meet rows that the copy adds when source and target are the same database.
    rs.Open({QStringLiteral("Select sSubNo From bbInfo7 Where nNo=? And sSubNo<>''"), {sourceNo}});
    QStringList subTables;
    for (; !rs.IsEOF(); rs.MoveNext()) subTables << rs.m_strValues[0].trimmed();
    rs.Close();

    fw::Transaction transaction(*target);
    // The mother table must be saved first, because the same sheet then takes the values of one
    // sub-table after another.
    sheet.SaveDataToDb(newNo, QString(), false, target);
    for (const QString& subNo : subTables) {
        sheet.LoadValuesFromDb(sourceNo, subNo, true, source);
        sheet.SaveValuesToDb(newNo, subNo, true, target);
    }
    transaction.commit();
    return true;
}

// Going from the path 3 to the prefix 5, "3\1" becomes "5\1". The list is read in full before the
// first insert, so new rows are not copied again within one database.
void CKqbbCatalogEntry::CopySubTableEntries(int sourceNo, const QString& sourcePath, int targetNo,
                                            const QString& targetPrefix, fw::Database* target,
                                            fw::Database* source) {
    CKqbbCatalogEntryArray entries;
    if (sourcePath.isEmpty())
        LoadList({QStringLiteral("Where nNo=? And sSubNo<>''"), {sourceNo}}, entries, source);
    else
        LoadList({QStringLiteral("Where nNo=? And sSubNo Like ?"), {sourceNo, below(sourcePath)}},
                 entries, source);
    fw::Transaction transaction(*target);
    for (CKqbbCatalogEntry entry : entries) {
        QString path = targetPrefix;
        qsizetype skip = sourcePath.size();
        // Paths keep the backslash after the source path, which joins them to the prefix. With no
        // source path it has to be added (1 under 5 gives "5\1"); with no prefix it is skipped too
        // ("3\1" gives 1).
        if (!targetPrefix.isEmpty() && sourcePath.isEmpty()) path += u'\\';
        if (targetPrefix.isEmpty() && !sourcePath.isEmpty()) ++skip;
        path += entry.sSubNo.mid(skip);
        // A path that would be too long is left out without a message and the other rows are still
        // copied. Its descendants are longer still and drop out as well.
        if (fw::gbk::byteLength(path) > kSubTablePathBytes) continue;
        entry.nNo = targetNo;
        entry.sSubNo = path;
        CKqbbCatalogEntry stored;
        if (stored.Load(targetNo, path, target)) {
            // Number and path equal those of the stored row, so only the name and the submission
            // number change.
            entry.Renumber(stored, target);
        } else {
            target->execute(
                QStringLiteral(
                    "Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) \t\t\t\tValues(?,?,?,?)"),
                {targetNo, path, entry.sNa, entry.srptNo});
        }
    }
    transaction.commit();
}

void SplitReportPath(const QString& path, int& no, QString& subNo) {
    subNo.clear();
    if (path.isEmpty()) {
        no = -1;
        return;
    }
    const qsizetype slash = path.indexOf(u'\\');
    // Only the first backslash separates; later ones belong to the sub-table path. "12\" gives 12
    // and an empty path, which is the mother table.
    no = StrToInt(slash < 0 ? path : path.left(slash));
    if (slash >= 0) subNo = path.mid(slash + 1);
}

bool HasSubTableValues(int no, fw::Database* db) {
    return QueryScalarLong(db,
                           {QStringLiteral("Select Count(*) From bbInfo6 Where nNo=?"), {no}}) >= 1;
}
