/*
 * Reads and writes rows of SysCsTab through bound SQL statements, and turns what is stored into
 * texts, numbers and lists. Operations with a database argument choose the given or the bound
 * database; ReadValue, ReadDouble and ReadList build on one another and use the bound one only.
 * Record set reads run through two loops: ReadRows hands whole rows to a callback, ReadTexts
 * collects a single column. Several rows may share one Cs and CsN, and the numbered lists depend
 * on that, with CsNa telling the lists apart.
 */
#include "base/kqparam.h"

#include <algorithm>

#include "base/kqdbset.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"

namespace {

// A numbered entry's value is its position right-aligned in three bytes
// ("%3d"), then the entry.
constexpr int kNumberedPrefixWidth = 3;

const QString kUndefined = QStringLiteral("未定义");

// Reads rows of "Select Cs,CsN,Rtrim(CsNa) As CsName,Rtrim(CsVal) As CsValue ..."
// into parameter rows.
template <typename Each>
int ReadRows(fw::Database* db, const fw::BoundSql& query, Each each) {
    // The two whole-number and two text columns are read by position below, so the order of these
    // names must match the arguments of Set.
    KQ_Dbset rs(2, 0, 2, db);
    rs.m_strLongNames = {QStringLiteral("Cs"), QStringLiteral("CsN")};
    rs.m_strTextNames = {QStringLiteral("CsName"), QStringLiteral("CsValue")};
    rs.Open(query);
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CKqParam row;
        row.Set(rs.m_lValues[0], rs.m_lValues[1], rs.m_strValues[0], rs.m_strValues[1]);
        // The callback ends the loop by returning false. The loop's own ++n has not run for that
        // row yet, hence n + 1: a stop at the first row gives 1.
        if (!each(row)) return n + 1;
    }
    return n;
}

// The rows of one (Cs, CsN) in stored order.
const QString kItemQuery = QStringLiteral(
    "Select Cs,CsN,Rtrim(CsNa) As CsName,Rtrim(CsVal) As CsValue From SysCsTab "
    "Where Cs=? And CsN=?");

// The values of a single-column query ("Expr1000"), right-trimmed by it.
QStringList ReadTexts(fw::Database* db, const fw::BoundSql& query) {
    // The queries passed in must select one expression without an alias, because the column is
    // looked up as Expr1000.
    KQ_Dbset rs(0, 0, 1, db);
    rs.m_strTextNames[0] = QStringLiteral("Expr1000");
    rs.Open(query);
    QStringList values;
    for (; !rs.IsEOF(); rs.MoveNext()) values << rs.m_strValues[0];
    return values;
}

}  // namespace

const CKqTableDef& CKqParam::Table() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const CKqTableDef table{
        QStringLiteral("SYSCSTAB"),
        {CKqColumnDef::Long("CS"), CKqColumnDef::Long("CSN"), CKqColumnDef::Char("CSNA", 200),
         CKqColumnDef::Char("CSVAL", 200)},
        {{QStringLiteral("SYSCSTAB"), {QStringLiteral("CS")}}}};
    return table;
}

// Leaves m_pDB alone. Read depends on this: the rows ReadRows builds have no database, and copying
// that null would unbind the caller's object. The copy constructor comes through here too, so a
// new column field must be added here as well.
CKqParam& CKqParam::operator=(const CKqParam& other) {
    Cs = other.Cs;
    CsN = other.CsN;
    CsNa = other.CsNa;
    CsVal = other.CsVal;
    return *this;
}

void CKqParam::Clear() {
    Set(0, 0, QString(), QString());
}

void CKqParam::Set(int cs, int csn, const QString& name, const QString& value) {
    Cs = cs;
    CsN = csn;
    CsNa = name;
    CsVal = value;
}

// A missing row and a blank value both give an empty text, so the caller cannot tell them apart
// here.
QString CKqParam::ReadValue(int cs, int csn) {
    if (!m_pDB) return {};
    return QueryScalarString(
        m_pDB,
        {QStringLiteral("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=? And CsN=?"), {cs, csn}});
}

// The answer -1 means a missing or blank value; a stored -1 looks the same.
double CKqParam::ReadDouble(int cs, int csn) {
    const QString value = ReadValue(cs, csn);
    if (value.isEmpty()) return -1;
    return fw::leadingNumber(value);
}

// The count is kept apart from the entries: it is the value at Cs 5, CsN = group, while the
// entries are the rows with Cs = group. With a count of 4 and three rows in group 12, the result
// is those three values, one "未定义" and the return value 4.
int CKqParam::ReadList(int group, QStringList& values, int most) {
    values.clear();
    double count = ReadDouble(5, group);
    // Limiting comes before the cast, so a stored count larger than most is already small when it
    // becomes an int.
    if (most >= 0) count = std::min<double>(count, most);
    // A missing count arrives as -1 and becomes 0 here; a fraction is dropped, so 3.7 gives 3.
    const int n = count > 0 ? static_cast<int>(count) : 0;
    if (n <= 0 || !m_pDB) return 0;
    const QStringList stored = ReadTexts(
        m_pDB,
        {QStringLiteral("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=? Order By CsN"), {group}});
    // The count rules, not the rows: rows beyond n are left out and gaps at the end are filled.
    for (int i = 0; i < n; ++i) values << (i < stored.size() ? stored.at(i) : kUndefined);
    return n;
}

// Removes each row of the pair whatever its name, so all numbered lists kept under it go together.
void CKqParam::Delete(int cs, int csn, fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Delete From SysCsTab Where Cs=? And CsN=?"), {cs, csn},
                   fw::dbFailOnError);
}

// The shift must come first, as it frees number 0 for the new value. With most = 3, rows 0 to 3
// become 1 to 4, row 4 is deleted and the new row takes 0, which leaves numbers 0 to 3.
void CKqParam::PushFront(int cs, const QString& value, int most, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return;
    d->execute(QStringLiteral("Update SysCsTab Set CsN=CsN+1 Where Cs=?"), {cs}, fw::dbFailOnError);
    d->execute(QStringLiteral("Delete From SysCsTab Where Cs=? And CsN>?"), {cs, most},
               fw::dbFailOnError);
    CKqParam row;
    row.Set(cs, 0, QString(), value);
    Insert(row, d, fw::dbFailOnError);
}

// The database comes from the argument or from this object; the m_pDB of the row passed in plays
// no part.
void CKqParam::Insert(CKqParam row, fw::Database* db, int option) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)"),
                   {row.Cs, row.CsN, row.CsNa, row.CsVal}, option);
}

// Rows go in one at a time in array order. When one throws, the rows after it are not tried.
void CKqParam::InsertAll(const CKqParamArray& rows, fw::Database* db, int option) {
    for (const CKqParam& row : rows) Insert(row, db, option);
}

// Clearing first leaves out blank when no row is found or there is no database. Clear keeps m_pDB,
// so an object may pass itself as out. The callback stops at the first row, so the result is 1
// even when several rows match.
int CKqParam::Read(int cs, int csn, CKqParam& out, fw::Database* db) {
    out.Clear();
    fw::Database* d = Use(db);
    if (!d) return -1;
    return ReadRows(d, {kItemQuery, {cs, csn}}, [&out](const CKqParam& row) {
        out = row;
        return false;
    });
}

QString CKqParam::ReadValueByName(int cs, int csn, const QString& name, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return QString(QChar(0xFF));
    return QueryScalarString(
        d, {QStringLiteral("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=? And CsN=? And CsNa=?"),
            {cs, csn, name}});
}

// Appends without clearing, so rows already in the array stay; the return value counts just the
// new ones.
int CKqParam::ReadGroup(int cs, CKqParamArray& rows, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return -1;
    const QString sql = QStringLiteral(
        "Select Cs,CsN,Rtrim(CsNa) As CsName,Rtrim(CsVal) As CsValue From SysCsTab Where Cs=? "
        "Order By CsN");
    return ReadRows(d, {sql, {cs}}, [&rows](const CKqParam& row) {
        rows.append(row);
        return true;
    });
}

// Changes each row that shares the pair and creates none, so a setting that does not exist yet
// needs Insert.
void CKqParam::UpdateValue(int cs, int csn, const QString& value, fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Update SysCsTab Set CsVal=? Where Cs=? And CsN=?"),
                   {value, cs, csn}, fw::dbFailOnError);
}

// Sorting by the stored text restores the list order because positions are padded with blanks: "
// 2" comes before " 10". This holds while a position fits in three digits, up to 999. The prefix
// is cut off afterwards.
int CKqParam::ReadNumbered(int cs, int csn, int list, QStringList& values, fw::Database* db) {
    values.clear();
    fw::Database* d = Use(db);
    if (!d) return -1;
    const QString sql = QStringLiteral(
        "Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=? And CsNa=? Order By CsVal");
    for (const QString& value : ReadTexts(d, {sql, {cs, csn, QString::number(list)}}))
        values << fw::gbk::midBytes(value, kNumberedPrefixWidth);
    return values.size();
}

// Stores {"a", "b"} as "  0a" and "  1b", with the list number as text in CsNa. Rows already there
// are not removed, so replacing a list takes DeleteNumbered first; otherwise old and new entries
// mix when read.
void CKqParam::InsertNumbered(int cs, int csn, int list, const QStringList& values,
                              fw::Database* db) {
    if (!db) return;
    for (int i = 0; i < values.size(); ++i) {
        CKqParam row;
        row.Set(cs, csn, QString::number(list),
                QStringLiteral("%1").arg(i, 3, 10, QLatin1Char(' ')) + values[i]);
        Insert(row, db, fw::dbFailOnError);
    }
}

void CKqParam::DeleteNumbered(int cs, int csn, int list, fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Delete From SysCsTab Where Cs=? And CsN=? And CsNa=?"),
                   {cs, csn, QString::number(list)}, fw::dbFailOnError);
}

// Values come back as stored. For a list written by InsertNumbered they still carry the
// three-character position.
int CKqParam::ReadValuesByName(int cs, int csn, const QString& name, QStringList& values,
                               fw::Database* db) {
    values.clear();
    fw::Database* d = Use(db);
    if (!d) return -1;
    values = ReadTexts(
        d, {QStringLiteral("Select Rtrim(CsVal) From SysCsTab Where Cs=? And CsN=? And CsNa=?"),
            {cs, csn, name}});
    return values.size();
}

int CKqParam::ReadItem(int cs, int csn, CKqParamArray& rows, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return -1;
    return ReadRows(d, {kItemQuery, {cs, csn}}, [&rows](const CKqParam& row) {
        rows.append(row);
        return true;
    });
}

// To remove one entry of a numbered list, the value must include its position prefix, since the
// whole stored text is compared.
void CKqParam::DeleteValue(int cs, int csn, const QString& name, const QString& value,
                           fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Delete From SysCsTab Where Cs=? And CsN=? And CsNa=? And "
                                  "Rtrim(CsVal)=?"),
                   {cs, csn, name, value}, fw::dbFailOnError);
}

// The count ReadList uses lies in group 5, not in the group itself. It survives this call, and
// ReadList would then fill the whole list with "未定义".
void CKqParam::DeleteGroup(int cs, fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Delete From SysCsTab Where Cs=?"), {cs}, fw::dbFailOnError);
}

// AtMost compares texts, not numbers: "10" counts as at most "9" because "1" sorts before "9".
// Blanks on both sides are trimmed here, while CountValuesOfLength keeps leading ones, so " ab "
// equals "ab" here but has length 3 there.
int CKqParam::CountValues(int cs, Compare compare, const QString& value, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return 0;
    const QString sql =
        compare == Compare::AtMost
            ? QStringLiteral("Select Count(*) From SysCsTab Where Cs=? And Trim(CsVal)<=?")
            : QStringLiteral("Select Count(*) From SysCsTab Where Cs=? And Trim(CsVal)=?");
    return QueryScalarLong(d, {sql, {cs, value}});
}

int CKqParam::CountValuesOfLength(int cs, int length, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return 0;
    return QueryScalarLong(
        d, {QStringLiteral("Select Count(*) From SysCsTab Where Cs=? And Len(RTrim(CsVal))=?"),
            {cs, length}});
}

// The stored copy has no database bound, as with any copy of a row.
int AppendParam(CKqParamArray& rows, const CKqParam& row) {
    rows.append(row);
    return rows.size() - 1;
}
