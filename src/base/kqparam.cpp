#include "base/kqparam.h"

#include "base/kqdbset.h"
#include "platform/db/sqltext.h"

namespace {

const QString kUndefined = QStringLiteral("未定义");

// Reads rows of "Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) ..." into parameter rows.
template <typename Each>
int ReadRows(fw::Database* db, const QString& sql, Each each) {
    KQ_Dbset rs(2, 0, 2, db);
    rs.m_strLongNames = {QStringLiteral("Cs"), QStringLiteral("CsN")};
    rs.m_strTextNames = {QStringLiteral("Expr1002"), QStringLiteral("Expr1003")};
    rs.Open(sql);
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CKqParam row;
        row.Set(rs.m_lValues[0], rs.m_lValues[1], rs.m_strValues[0], rs.m_strValues[1]);
        if (!each(row)) return n + 1;
    }
    return n;
}

// The rows of one (Cs, CsN) in stored order.
QString ItemQuery(int cs, int csn) {
    return QStringLiteral(
               "Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=%1 And CsN=%2")
        .arg(cs)
        .arg(csn);
}

}  // namespace

const CKqTableDef& CKqParam::Table() {
    static const CKqTableDef table{
        QStringLiteral("SYSCSTAB"),
        {CKqColumnDef::Long("CS"), CKqColumnDef::Long("CSN"), CKqColumnDef::Char("CSNA", 200),
         CKqColumnDef::Char("CSVAL", 200)},
        {{QStringLiteral("SYSCSTAB"), {QStringLiteral("CS")}}}};
    return table;
}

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

QString CKqParam::ReadValue(int cs, int csn) {
    if (!m_pDB) return {};
    return QueryScalarString(
        m_pDB, QStringLiteral("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=%1 And CsN=%2")
                   .arg(cs)
                   .arg(csn));
}

double CKqParam::ReadDouble(int cs, int csn) {
    const QString value = ReadValue(cs, csn);
    if (value.isEmpty()) return -1;
    return fw::leadingNumber(value);
}

int CKqParam::ReadList(int group, QStringList& values) {
    values.clear();
    const double count = ReadDouble(5, group);
    const int n = count > 0 ? static_cast<int>(count) : 0;
    if (n <= 0 || !m_pDB) return 0;
    KQ_Dbset rs(0, 0, 1, m_pDB);
    rs.m_strTextNames[0] = QStringLiteral("Expr1000");
    rs.Open(
        QStringLiteral("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=%1 Order By CsN").arg(group));
    for (int i = 0; i < n; ++i) {
        if (!rs.IsEOF()) {
            values << rs.m_strValues[0];
            rs.MoveNext();
        } else {
            values << kUndefined;
        }
    }
    return n;
}

void CKqParam::Delete(int cs, int csn, fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Delete From SysCsTab Where Cs=%1 And CsN=%2").arg(cs).arg(csn),
                   fw::dbFailOnError);
}

void CKqParam::Insert(CKqParam row, fw::Database* db, int option) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(%1,%2,%3,%4)")
                       .arg(row.Cs)
                       .arg(row.CsN)
                       .arg(fw::sqlQuote(row.CsNa), fw::sqlQuote(row.CsVal)),
                   option);
}

void CKqParam::InsertAll(const CKqParamArray& rows, fw::Database* db, int option) {
    for (const CKqParam& row : rows) Insert(row, db, option);
}

int CKqParam::Read(int cs, int csn, CKqParam& out, fw::Database* db) {
    out.Clear();
    fw::Database* d = Use(db);
    if (!d) return -1;
    return ReadRows(d, ItemQuery(cs, csn), [&out](const CKqParam& row) {
        out = row;
        return false;
    });
}

QString CKqParam::ReadValueByName(int cs, int csn, const QString& name, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return QString(QChar(0xFF));
    return QueryScalarString(
        d, QStringLiteral("SELECT Rtrim(CsVal) FROM SysCsTab Where Cs=%1 And CsN=%2 And CsNa=%3")
               .arg(cs)
               .arg(csn)
               .arg(fw::sqlQuote(name)));
}

int CKqParam::ReadGroup(int cs, CKqParamArray& rows, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return -1;
    const QString sql =
        QStringLiteral(
            "Select Cs,CsN,Rtrim(CsNa),Rtrim(CsVal) From SysCsTab Where Cs=%1 Order By CsN")
            .arg(cs);
    return ReadRows(d, sql, [&rows](const CKqParam& row) {
        rows.append(row);
        return true;
    });
}

void CKqParam::UpdateValue(int cs, int csn, const QString& value, fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Update SysCsTab Set CsVal=%1 Where Cs=%2 And CsN=%3")
                       .arg(fw::sqlQuote(value))
                       .arg(cs)
                       .arg(csn),
                   fw::dbFailOnError);
}

int CKqParam::ReadNumbered(int cs, int csn, int list, QStringList& values, fw::Database* db) {
    values.clear();
    fw::Database* d = Use(db);
    if (!d) return -1;
    KQ_Dbset rs(0, 0, 1, d);
    rs.m_strTextNames[0] = QStringLiteral("Expr1000");
    rs.Open(QStringLiteral("Select Rtrim(CsVal) From SysCsTab Where Cs=%1 And CsN=%2 And "
                           "CsNa='%3' Order By CsVal")
                .arg(cs)
                .arg(csn)
                .arg(list));
    for (; !rs.IsEOF(); rs.MoveNext()) values << rs.m_strValues[0].mid(3);
    return values.size();
}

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
        d->execute(QStringLiteral("Delete From SysCsTab Where Cs=%1 And CsN=%2 And CsNa='%3'")
                       .arg(cs)
                       .arg(csn)
                       .arg(list),
                   fw::dbFailOnError);
}

int CKqParam::ReadValuesByName(int cs, int csn, const QString& name, QStringList& values,
                               fw::Database* db) {
    values.clear();
    fw::Database* d = Use(db);
    if (!d) return -1;
    KQ_Dbset rs(0, 0, 1, d);
    rs.m_strTextNames[0] = QStringLiteral("Expr1000");
    rs.Open(QStringLiteral("Select Rtrim(CsVal) From SysCsTab Where Cs=%1 And CsN=%2 And CsNa=")
                .arg(cs)
                .arg(csn) +
            fw::sqlQuote(name));
    for (; !rs.IsEOF(); rs.MoveNext()) values << rs.m_strValues[0];
    return values.size();
}

int CKqParam::ReadItem(int cs, int csn, CKqParamArray& rows, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return -1;
    return ReadRows(d, ItemQuery(cs, csn), [&rows](const CKqParam& row) {
        rows.append(row);
        return true;
    });
}

void CKqParam::DeleteValue(int cs, int csn, const QString& name, const QString& value,
                           fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Delete From SysCsTab Where Cs=%1 And CsN=%2 And CsNa=")
                           .arg(cs)
                           .arg(csn) +
                       fw::sqlQuote(name) + QStringLiteral(" And Rtrim(CsVal)=") +
                       fw::sqlQuote(value),
                   fw::dbFailOnError);
}

void CKqParam::DeleteGroup(int cs, fw::Database* db) {
    if (fw::Database* d = Use(db))
        d->execute(QStringLiteral("Delete From SysCsTab Where Cs=%1").arg(cs), fw::dbFailOnError);
}

int CKqParam::CountValues(int cs, Compare compare, const QString& value, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return 0;
    const QLatin1String op(compare == Compare::AtMost ? "<=" : "=");
    return QueryScalarLong(d, QStringLiteral("Select Count(*) From SysCsTab Where Cs=%1 And "
                                             "Trim(CsVal)%2")
                                      .arg(cs)
                                      .arg(op) +
                                  fw::sqlQuote(value));
}

int CKqParam::CountValuesOfLength(int cs, int length, fw::Database* db) {
    fw::Database* d = Use(db);
    if (!d) return 0;
    return QueryScalarLong(
        d, QStringLiteral("Select Count(*) From SysCsTab Where Cs=%1 And Len(RTrim(CsVal))=%2")
               .arg(cs)
               .arg(length));
}

int AppendParam(CKqParamArray& rows, const CKqParam& row) {
    rows.append(row);
    return rows.size() - 1;
}
