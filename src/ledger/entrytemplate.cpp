/*
 * Stores entry templates in table AutDir and their lines in AutCer, and copies either from one
 * open database to another. Number texts are turned into integers by Number before they are bound,
 * and a text that fails there ends the call before any SQL runs. Inserts and updates go through
 * GuardedWrite with a count over the new key and succeed only on exactly 1. Both tables share the
 * key N, so renaming or deleting a template changes AutCer in the same transaction.
 */
#include "ledger/entrytemplate.h"

#include <optional>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/db/database.h"

namespace {

// A number of a list or a dialog as the integer the tables hold.
std::optional<qint32> Number(const QString& text) {
    // toInt clears ok for empty, fractional or out-of-range text, so " 12 " gives 12 while "12.5"
    // gives nullopt instead of a 0 that would pass as a key.
    bool ok = false;
    const qint32 n = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return n;
}

int FlagOf(const QString& text) {
    return text.trimmed().toInt();
}

}  // namespace

QString CEntryTemplate::Load(const QString& n, fw::Database* db) {
    const auto key = Number(n);
    if (!key) return QString();
    KQ_Dbset set(0, 0, 2, db);
    set.m_strTextNames = QStringList{QStringLiteral("NA"), QStringLiteral("BZ")};
    set.Open(
        {QStringLiteral("Select RTrim(NA) As NA,RTrim(bz) As BZ From AutDir Where N=?"), {*key}});
    if (set.IsEOF()) return QString();
    // The members are set only after the row is found, which keeps the record unchanged otherwise.
    // The number is rebuilt from the integer, so "007" is held as "7".
    number = QString::number(*key);
    name = set.m_strValues.at(0);
    flag = FlagOf(set.m_strValues.at(1));
    return name;
}

int CEntryTemplate::LoadAll(QVector<CEntryTemplate>& templates, fw::Database* db) {
    KQ_Dbset set(1, 0, 2, db);
    set.m_strLongNames = QStringList{QStringLiteral("N")};
    set.m_strTextNames = QStringList{QStringLiteral("NA"), QStringLiteral("BZ")};
    // The braces fill CEntryTemplate by member order (number, name, flag); swapping the two text
    // members in the class would compile and exchange them here.
    for (set.Open(
             QStringLiteral("Select N,RTrim(NA) As NA,RTrim(bz) As BZ From AutDir Order By N"));
         !set.IsEOF(); set.MoveNext())
        templates.append({QString::number(set.m_lValues.at(0)), set.m_strValues.at(0),
                          FlagOf(set.m_strValues.at(1))});
    return int(templates.size());
}

int CEntryTemplate::FindIndex(const QString& n, const QVector<CEntryTemplate>& templates) {
    // Texts are compared as they stand, so "07" does not find "7".
    for (qsizetype i = 0; i < templates.size(); ++i)
        if (templates.at(i).number == n) return int(i);
    return 0;
}

// Max over no rows is Null, hence the iif to 0. Gaps are not filled: 1, 2 and 5 give 6. The number
// is not reserved; if it is taken meanwhile, the guarded insert refuses it.
int CEntryTemplate::NextNumber(fw::Database* db) {
    return QueryScalarLong(db, QStringLiteral("Select iif(Count(*)>0,Max(Val(N)),0) From AutDir")) +
           1;
}

int CEntryTemplate::Insert(const CEntryTemplate& r, fw::Database* db) {
    const auto key = Number(r.number);
    if (!key) return 0;
    return GuardedWrite(db,
                        {QStringLiteral("Insert Into AutDir(N,NA,bz) Values(?,?,?)"),
                         {*key, r.name, QString::number(r.flag)}},
                        {QStringLiteral("Select Count(*) From AutDir Where N=?"), {*key}}) == 1;
}

int CEntryTemplate::Update(const QString& oldNumber, const CEntryTemplate& r, fw::Database* db) {
    const auto from = Number(oldNumber);
    const auto to = Number(r.number);
    if (!from || !to) return 0;
    // The template row goes first, because its guard must refuse a taken number before AutCer is
    // touched; otherwise the lines of two templates would be merged under one N. Renaming 3 to 5
    // binds 5 in Set and 3 in Where, and counts the rows with N=5.
    fw::Transaction transaction(*db);
    if (GuardedWrite(db,
                     {QStringLiteral("Update AutDir Set N=?,NA=?,bz=? Where N=?"),
                      {*to, r.name, QString::number(r.flag), *from}},
                     {QStringLiteral("Select Count(*) From AutDir Where N=?"), {*to}}) != 1) {
        transaction.rollback();
        return 0;
    }
    if (*to != *from)
        db->execute(QStringLiteral("Update AutCer Set N=? Where N=?"), {*to, *from},
                    fw::dbFailOnError);
    transaction.commit();
    return 1;
}

void CEntryTemplate::Delete(const QString& n, fw::Database* db) {
    const auto key = Number(n);
    if (!key) return;
    // Lines left behind would surface in a later template, since NextNumber gives a deleted
    // highest number out again: after deleting 5 of 1 to 5 it returns 5.
    fw::Transaction transaction(*db);
    db->execute(QStringLiteral("Delete From AutDir Where N=?"), {*key}, fw::dbFailOnError);
    db->execute(QStringLiteral("Delete From AutCer Where N=?"), {*key}, fw::dbFailOnError);
    transaction.commit();
}

void CEntryTemplate::CopyToDatabase(const QString& n, fw::Database* target, fw::Database* source) {
    CEntryTemplate record;
    if (record.Load(n, source).isEmpty()) return;
    // The template must be inserted before its lines. A refusal ends the copy here, so source
    // lines do not mix with those the target already has under this number.
    if (!Insert(record, target)) return;
    QVector<CEntryTemplateLine> lines;
    CEntryTemplateLine::LoadAll(record.number, lines, source);
    for (const CEntryTemplateLine& line : std::as_const(lines))
        CEntryTemplateLine::Insert(record.number, line, target);
}

bool CEntryTemplateLine::SetStoredDirection(int f) {
    if (f != 1 && f != 2 && f != -1 && f != -2) return false;
    // Undoes StoredDirection: -2 gives direction -1 and rule 2 - 1 = 1, and back again -1 * (1 +
    // 1) = -2.
    direction = f < 0 ? -1 : 1;
    rule = (f < 0 ? -f : f) - 1;
    return true;
}

namespace {

// Reads the rows of a line query: RN (or a given line number), MRY, KNO, F,
// FML, FMLNU. A row whose F is none of the stored directions is left out.
int ReadLines(KQ_Dbset& set, const QString& fixedLineNumber, QVector<CEntryTemplateLine>& lines) {
    int count = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        CEntryTemplateLine line;
        if (!line.SetStoredDirection(set.m_lValues.at(1))) continue;
        line.lineNumber =
            fixedLineNumber.isEmpty() ? QString::number(set.m_lValues.at(0)) : fixedLineNumber;
        line.summary = set.m_strValues.at(0);
        line.account = set.m_strValues.at(1);
        line.amountFormula = set.m_strValues.at(2);
        line.quantityFormula = set.m_strValues.at(3);
        lines.append(line);
        ++count;
    }
    return count;
}

// ReadLines takes values by position in these lists: long 0 is RN and 1 is F, text 0 to 3 follow
// MRY to FMLNU. The sizes 2 and 4 given to the KQ_Dbset match them.
void BindLineNames(KQ_Dbset& set) {
    set.m_strLongNames = QStringList{QStringLiteral("RN"), QStringLiteral("F")};
    set.m_strTextNames = QStringList{QStringLiteral("MRY"), QStringLiteral("KNO"),
                                     QStringLiteral("FML"), QStringLiteral("FMLNU")};
}

// MRY is trimmed at the right only, so leading blanks of a summary survive.
const QString kLineColumns =
    QStringLiteral("RN,F,RTrim(MRY) As MRY,Trim(KNO) As KNO,Trim(FML) As FML,Trim(FMLNU) As FMLNU");

// Seven values in the column order of both the Insert and the Set list of Update; a new column has
// to go into all three places.
fw::SqlParams LineValues(qint32 n, qint32 rn, const CEntryTemplateLine& l) {
    return {n, rn, l.summary, l.account, l.StoredDirection(), l.amountFormula, l.quantityFormula};
}

}  // namespace

int CEntryTemplateLine::LoadAll(const QString& n, QVector<CEntryTemplateLine>& lines,
                                fw::Database* db) {
    const auto key = Number(n);
    if (n.isEmpty() || !key) return 0;
    KQ_Dbset set(2, 0, 4, db);
    BindLineNames(set);
    set.Open({QStringLiteral("Select ") + kLineColumns +
                  QStringLiteral(" From AutCer Where N=? Order By RN"),
              {*key}});
    return ReadLines(set, QString(), lines);
}

int CEntryTemplateLine::FindIndex(const QString& lineNumber,
                                  const QVector<CEntryTemplateLine>& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).lineNumber == lineNumber) return int(i);
    return 0;
}

int CEntryTemplateLine::NextNumber(const QString& n, fw::Database* db) {
    const auto key = Number(n);
    if (!key) return 1;
    return QueryScalarLong(
               db, {QStringLiteral("Select iif(Count(*)>0,Max(Val(RN)),0) From AutCer Where N=?"),
                    {*key}}) +
           1;
}

int CEntryTemplateLine::Insert(const QString& n, const CEntryTemplateLine& l, fw::Database* db) {
    const auto key = Number(n);
    const auto rn = Number(l.lineNumber);
    if (!key || !rn) return 0;
    return GuardedWrite(db,
                        {QStringLiteral(
                             "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(?,?,?,?,?,?,?)"),
                         LineValues(*key, *rn, l)},
                        {QStringLiteral("Select Count(*) From AutCer Where N=? And RN=?"),
                         {*key, *rn}}) == 1;
}

int CEntryTemplateLine::Update(const QString& n, const QString& oldLineNumber,
                               const CEntryTemplateLine& l, fw::Database* db) {
    const auto key = Number(n);
    const auto from = Number(oldLineNumber);
    const auto to = Number(l.lineNumber);
    if (!key || !from || !to) return 0;
    return GuardedWrite(db,
                        {QStringLiteral("Update AutCer Set N=?,RN=?,MRY=?,KNO=?,F=?,FML=?,FMLNU=? "
                                        "Where N=? And RN=?"),
                         LineValues(*key, *to, l) + fw::SqlParams{*key, *from}},
                        {QStringLiteral("Select Count(*) From AutCer Where N=? And RN=?"),
                         {*key, *to}}) == 1;
}

void CEntryTemplateLine::Delete(const QString& n, const QString& lineNumber, fw::Database* db) {
    const auto key = Number(n);
    const auto rn = Number(lineNumber);
    if (!key || !rn) return;
    db->execute(QStringLiteral("Delete From AutCer Where N=? And RN=?"), {*key, *rn},
                fw::dbFailOnError);
}

void CEntryTemplateLine::CopyToDatabase(const QString& targetNumber, fw::Database* target,
                                        const QString& sourceNumber, const QString& lineNumber,
                                        fw::Database* source) {
    const auto key = Number(sourceNumber);
    const auto rn = Number(lineNumber);
    if (!key || !rn) return;
    KQ_Dbset set(2, 0, 4, source);
    BindLineNames(set);
    set.Open({QStringLiteral("Select ") + kLineColumns +
                  QStringLiteral(" From AutCer Where N=? And RN=?"),
              {*key, *rn}});
    QVector<CEntryTemplateLine> lines;
    // No line is appended when the row is missing or its F is refused. first() needs a non-empty
    // vector, so this test has to stay ahead of it.
    if (ReadLines(set, QString::number(*rn), lines) == 0) return;
    Insert(targetNumber, lines.first(), target);
}
