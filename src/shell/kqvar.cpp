/*
 * Keeps sets of formula variables and moves them to and from table KQVAR. The list's m_nSoft and
 * m_nNo select the set, so both must be right before LoadVars or SaveVars runs. Loading appends to
 * the list, while saving replaces the stored set as a whole.
 */
#include "shell/kqvar.h"

#include "base/kqdatatype.h"
#include "base/kqdbset.h"

bool CKqVar::operator==(const CKqVar& other) const {
    return m_strName == other.m_strName && m_strExp == other.m_strExp && m_nType == other.m_nType &&
           m_strNote == other.m_strNote;
}

// Because module and set number go back to 0 too, a list emptied here needs them set again before
// LoadVars, or set 0 of module 0 is read.
void CKqVarList::RemoveAll() {
    m_aVar.clear();
    m_nSoft = 0;
    m_nNo = 0;
    m_nFlag = 0;
}

int CKqVarList::Add(const CKqVar& var) {
    m_aVar.append(var);
    return m_aVar.size() - 1;
}

bool CKqVarList::Find(const QString& name, CKqVar& out) const {
    for (const CKqVar& var : m_aVar) {
        if (var.m_strName == name) {
            out = var;
            return true;
        }
    }
    return false;
}

const CKqTableDef& CKqVarList::Table() {
    static const CKqTableDef table{
        QStringLiteral("KQVAR"),
        {CKqColumnDef::Long("nSoft"), CKqColumnDef::Long("nNo"), CKqColumnDef::Char("SVAR", 10),
         CKqColumnDef::Char("SEXP", 200), CKqColumnDef::Char("SNOTE", 60),
         CKqColumnDef::Long("NTYPE")},
        {{QStringLiteral("KQVAR"), {QStringLiteral("nSoft"), QStringLiteral("nNo")}}}};
    return table;
}

bool CKqVarList::IsEqual(const CKqVarList& other) const {
    return m_aVar == other.m_aVar;
}

void LoadVars(CKqVarList& list, fw::Database* db) {
    KQ_Dbset rs(1, 0, 3, db);
    rs.m_strTextNames = {QStringLiteral("EXpr1000"), QStringLiteral("EXpr1001"),
                         QStringLiteral("EXpr1002")};
    rs.m_strLongNames = {QStringLiteral("NTYPE")};
    rs.Open({QStringLiteral("SELECT RTRIM(SVAR),RTRIM(SEXP),RTRIM(SNOTE),NTYPE FROM KQVAR "
                            "\t\tWhere nSoft=? And nNo=? Order By SVAR"),
             {list.m_nSoft, list.m_nNo}});
    // The constructor takes the type before the note, whereas the table has the note first; hence
    // the index 2 at the end.
    for (; !rs.IsEOF(); rs.MoveNext())
        list.Add(CKqVar(rs.m_strValues[0], rs.m_strValues[1], rs.m_lValues[0], rs.m_strValues[2]));
}

void SaveVars(const CKqVarList& list, fw::Database* db) {
    if (!db) throw fw::DbError(QStringLiteral("没有数据库。"));
    fw::Transaction trans(*db);
    db->execute(QStringLiteral("DELETE FROM KQVAR Where nSoft=? And nNo=?"),
                {list.m_nSoft, list.m_nNo}, fw::dbFailOnError);
    // List order is not stored: LoadVars sorts by SVAR, so a set saved as #z, #y comes back as #y,
    // #z and IsEqual then reports a difference.
    for (const CKqVar& var : list.m_aVar)
        db->execute(
            CKqVarList::Table().InsertSql(),
            {list.m_nSoft, list.m_nNo, var.m_strName, var.m_strExp, var.m_strNote, var.m_nType},
            fw::dbFailOnError);
    trans.commit();
}

void FillDefaultVars(CKqVarList& list) {
    if (list.m_nSoft != 0) {
        // A number without a module adds nothing and raises no error.
        if (CKqDataType* module = FindModule(list.m_nSoft)) module->GetDefaultVariables(list);
        return;
    }
    list.m_nNo = 0;
    list.m_nFlag = 0;
    list.Add(CKqVar(QStringLiteral("#z"), QStringLiteral("zw()"), CKqVar::TypeText,
                    QStringLiteral("当前账务数据文件名")));
    list.Add(CKqVar(QStringLiteral("#y"), QStringLiteral("pzt(1)"), CKqVar::TypeNumber,
                    QStringLiteral("当前业务月")));
    list.Add(CKqVar(QStringLiteral("#y1"), QStringLiteral("\"1:\"+str(pzt(1))"), CKqVar::TypeText,
                    QStringLiteral("一月至当前业务月")));
}
