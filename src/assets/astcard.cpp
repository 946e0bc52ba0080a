/*
 * Loads, compares, lists and stores asset cards, the rows of AST keyed by KNO. Load reads a card's
 * own columns, then adds what the ledger knows: account names through CZwSubt and balances summed
 * from P0. Insert writes only the card's own columns, so names and balances are worked out anew at
 * each Load. Save replaces a row through Delete and Insert in one transaction.
 */
#include "assets/astcard.h"

#include <QHash>
#include <cmath>

#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"

namespace {

// Absorbs binary rounding: 0.1 + 0.2 counts as equal to 0.3, while 1.00001 and 1 differ.
bool Near(double a, double b) {
    return std::fabs(a - b) < 0.000001;
}

// A stored number as the card writes it: six decimals.
double SixDecimals(double value) {
    // Goes through text to round: 1.23456789 becomes "1.234568" and is stored as 1.234568.
    return QString::number(value, 'f', 6).toDouble();
}

}  // namespace

// An empty code and an unknown account both give an empty name, so callers need no check of their
// own.
QString AccountFullName(const QString& code, fw::Database* db) {
    if (code.isEmpty()) return QString();
    const AccountFacts facts = CZwSubt(1).LookUp(db, code);
    return facts.exists ? facts.fullName : QString();
}

bool IsLowestLevelAccount(const QString& code, fw::Database* db) {
    return !code.isEmpty() && CZwSubt(1).LookUp(db, code).IsLeaf();
}

// Numbers are compared with Near, texts exactly. The looked-up names and balances count too, so
// two cards with the same stored columns differ if the ledger changed between their loads.
bool CAstCard::operator==(const CAstCard& o) const {
    return m_nMethod == o.m_nMethod && Near(m_dLife, o.m_dLife) &&
           Near(m_dQuantity, o.m_dQuantity) && Near(m_dPrice, o.m_dPrice) &&
           Near(m_dInstallation, o.m_dInstallation) && Near(m_dSalvage, o.m_dSalvage) &&
           Near(m_dCharge, o.m_dCharge) && Near(m_dExtra, o.m_dExtra) &&
           Near(m_dValue, o.m_dValue) && Near(m_dDepreciation, o.m_dDepreciation) &&
           m_strCode == o.m_strCode && m_strSpecification == o.m_strSpecification &&
           m_strLocation == o.m_strLocation && m_strDepartment == o.m_strDepartment &&
           m_strUnit == o.m_strUnit && m_strAccumulated == o.m_strAccumulated &&
           m_strExpense == o.m_strExpense && m_strPurchaseMonth == o.m_strPurchaseMonth &&
           m_strWorkUnit == o.m_strWorkUnit && m_strNote == o.m_strNote &&
           m_strCodeName == o.m_strCodeName && m_strAccumulatedName == o.m_strAccumulatedName &&
           m_strExpenseName == o.m_strExpenseName;
}

bool CAstCard::Load(const QString& code, fw::Database* db) {
    Clear();
    KQ_Dbset rs(0, 7, 11, db);
    rs.m_strDoubleNames = QStringList{"uy", "nu", "mmy", "Amy", "zy", "zt", "my"};
    // The RTrim columns have no alias and are fetched by the engine's generated names, numbered by
    // position from Expr1000: after seven plain columns the first is Expr1007, the eleventh
    // Expr1017. Adding a number column to the Select shifts them all.
    for (int i = 0; i < rs.m_nTextCount; ++i)
        rs.m_strTextNames[i] = QStringLiteral("Expr%1").arg(1007 + i);
    rs.Open({QStringLiteral("Select uy,nu,mmy,Amy,zy,zt,my,RTrim(K),RTrim(KNO),RTrim(ggtz),"
                            "RTrim(cfdd),RTrim(sybm),RTrim(dw),RTrim(MO),RTrim(ZO),RTrim(BT),"
                            "RTrim(gb),RTrim(bz) From AST Where KNO=?"),
             {code}});
    // With no such card the object stays as Clear left it, and neither names nor balances are
    // looked up.
    if (rs.IsEOF()) return false;
    const QVector<double>& d = rs.m_dValues;
    m_dLife = d[0];
    m_dQuantity = d[1];
    m_dPrice = d[2];
    m_dInstallation = d[3];
    m_dSalvage = d[4];
    m_dCharge = d[5];
    m_dExtra = d[6];
    const QStringList& t = rs.m_strValues;
    // The method is stored as text in K, hence the conversion here and QString::number in Insert.
    m_nMethod = StrToInt(t[0]);
    m_strCode = t[1];
    m_strSpecification = t[2];
    m_strLocation = t[3];
    m_strDepartment = t[4];
    m_strUnit = t[5];
    m_strAccumulated = t[6];
    m_strExpense = t[7];
    m_strPurchaseMonth = t[8];
    m_strWorkUnit = t[9];
    m_strNote = t[10];
    rs.Close();
    // Both lookups use the account codes just read, so they must follow the assignments above.
    LoadAccountNames(db);
    LoadBalances(db);
    return true;
}

void CAstCard::LoadAccountNames(fw::Database* db) {
    m_strCodeName = AccountFullName(m_strCode, db);
    m_strAccumulatedName = AccountFullName(m_strAccumulated, db);
    m_strExpenseName = AccountFullName(m_strExpense, db);
}

void CAstCard::LoadBalances(fw::Database* db) {
    // Sum over no rows is Null, so the iif turns an account without matching entries into 0.
    m_dValue = m_strCode.isEmpty()
                   ? 0
                   : QueryScalarDouble(db, {QStringLiteral("Select iif(Count(*)>0,sum(f*my),0) "
                                                           "From P0 Where KNO=? And Mk='4'"),
                                            {m_strCode}});
    // The sign is turned for this account: a sum of -500 is shown as a depreciation of 500.
    m_dDepreciation =
        m_strAccumulated.isEmpty()
            ? 0
            : QueryScalarDouble(db, {QStringLiteral("Select iif(Count(*)>0,-sum(f*my),0) "
                                                    "From P0 Where KNO=? And Mk='4'"),
                                     {m_strAccumulated}});
}

int CAstCard::ListCodes(const QString& parent, QStringList& codes, QStringList& names,
                        fw::Database* db) {
    codes.clear();
    // A range below the parent: the code's own characters match only themselves.
    fw::BoundSql below;
    // An empty parent adds no condition and lists every card. The same condition serves both
    // queries, so the names are read for the same range of codes as the cards.
    if (!parent.isEmpty()) {
        below = QStringLiteral(" Where ");
        below += CodesBelowCondition(QStringLiteral("KNO"), parent);
    }
    {
        KQ_Dbset rs(0, 0, 1, db);
        rs.m_strTextNames = QStringList{QStringLiteral("KNO")};
        fw::BoundSql sql(QStringLiteral("Select KNO From AST"));
        sql += below;
        sql += QStringLiteral(" Order By KNO");
        for (rs.Open(sql); !rs.IsEOF(); rs.MoveNext()) codes << rs.m_strValues.at(0).trimmed();
    }
    // Sized like codes, so the lists stay parallel; a card whose account is not found keeps an
    // empty name.
    names = QStringList(codes.size());
    // The first card of each code takes its account's name.
    QHash<QString, int> firstOfCode;
    firstOfCode.reserve(codes.size());
    // Running backwards lets the lowest index overwrite later ones: for codes A, A, B the entry
    // for A is first 1, then 0, so only the first A gets the name.
    for (int i = int(codes.size()) - 1; i >= 0; --i) firstOfCode.insert(codes.at(i), i);
    KQ_Dbset rs(0, 0, 2, db);
    rs.m_strTextNames = QStringList{QStringLiteral("KNO"), QStringLiteral("NA")};
    fw::BoundSql sql(QStringLiteral("Select KNO,NA From SUBT"));
    sql += below;
    sql += QStringLiteral(" Order By KNO");
    for (rs.Open(sql); !rs.IsEOF(); rs.MoveNext()) {
        // Accounts without a card are skipped. Both sides are trimmed, or padded codes would not
        // match.
        const auto found = firstOfCode.constFind(rs.m_strValues.at(0).trimmed());
        if (found != firstOfCode.constEnd()) names[*found] = rs.m_strValues.at(1).trimmed();
    }
    return int(codes.size());
}

void CAstCard::Delete(const QString& code, fw::Database* db) {
    db->execute(QStringLiteral("Delete From AST Where KNO=?"), {code});
}

void CAstCard::Insert(fw::Database* db) const {
    // Values are bound by position: seven numbers, then eleven texts, in the order of the column
    // list. Change both together.
    db->execute(QStringLiteral("Insert Into AST(uy,nu,mmy,Amy,zy,zt,my,K,KNO,ggtz,cfdd,sybm,dw,"
                               "MO,ZO,BT,gb,bz) Values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {SixDecimals(m_dLife), SixDecimals(m_dQuantity), SixDecimals(m_dPrice),
                 SixDecimals(m_dInstallation), SixDecimals(m_dSalvage), SixDecimals(m_dCharge),
                 SixDecimals(m_dExtra), QString::number(m_nMethod), m_strCode, m_strSpecification,
                 m_strLocation, m_strDepartment, m_strUnit, m_strAccumulated, m_strExpense,
                 m_strPurchaseMonth, m_strWorkUnit, m_strNote});
}

void CAstCard::Save(fw::Database* db) const {
    // A failed Insert after a Delete on its own would lose the card, so the two commit together.
    // Only the row under the present code is replaced; if the code was changed, the row under the
    // old one remains until Delete is called for it.
    fw::Transaction transaction(*db);
    Delete(m_strCode, db);
    Insert(db);
    transaction.commit();
}
