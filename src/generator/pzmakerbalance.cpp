/*
 * Builds the text of the Select whose single value is the related book's balance for one account
 * link. The role picks a base and a fixed condition from a table, the month takes the
 * placeholder's place in the base, and the link's items narrow the sum last through conditions
 * that begin with And. Nothing here runs a query or keeps state, and values are quoted into the
 * text instead of being bound.
 */
#include "generator/pzmaker.h"
#include "platform/db/sqltext.h"

namespace {

// The statement of each role: the base with the month, then the fixed
// condition; the items' condition follows.
struct BalanceStatement {
    const char* base;
    const char* fixed;
};
// Indexed by role, 0 to 10, so the row order matters. The iif gives 0 instead of Null when no line
// matches, and the test against '' is needed because an empty month sorts below '01'.
constexpr BalanceStatement kStatements[] = {
    {"Select iif(Count(*)>0,Sum(F*My),0) From P3 Where TT<='%1' And TT<>''", ""},
    {"Select iif(Count(*)>0,Sum(F*Mys),0) From P3 Where TT<='%1'", " And TT<>'' And Yw='1'"},
    {"Select iif(Count(*)>0,-1*Sum(F*My),0) From P3 Where TT<='%1'", " And TT<>'' And Yw='1'"},
    {"Select iif(Count(*)>0,-1*Sum(F*My),0) From P3 Where TT<='%1'", " And TT<>'' And Yw='3'"},
    {"Select iif(Count(*)>0,Sum(F*Tax),0) From P3 Where TT<='%1'", " And TT<>'' And Yw='0'"},
    {"Select iif(Count(*)>0,Sum(F*Tax),0) From P3 Where TT<='%1'", " And TT<>'' And Yw='1'"},
    {"Select iif(Count(*)>0,Sum(F*My),0) From MoneySheet Where JTT<='%1' And JTT<>''",
     " And Yw='0'"},
    {"Select iif(Count(*)>0,Sum(F*My),0) From MoneySheet Where JTT<='%1' And JTT<>''",
     " And Yw='1'"},
    {"Select iif(Count(*)>0,-1*Sum(F*My),0) From MoneySheet Where TT<='%1'", " And TT<>''"},
    {"Select iif(Count(*)>0,-1*Sum(F*Mys),0) From P3 Where TT<='%1'", " And TT<>'' And Yw='2'"},
    {"Select iif(Count(*)>0,-1*Sum(F*(Mys-My)),0) From P3 Where TT<='%1'",
     " And TT<>'' And Yw='2'"},
};

// The text as a quoted literal and as a Like pattern's literal part.
QString Quoted(const QString& text) {
    return fw::sqlQuote(text);
}
// The tail joins after the escaping, so its * stays a wildcard.
QString Pattern(const QString& text, const QString& tail) {
    return fw::sqlQuote(fw::likeLiteral(text) + tail);
}

// " And (KNO='%s' Or KNO Like '%s-*')" of the column, empty for an empty item.
QString TreeCondition(const QString& column, const QString& item) {
    // Item 01 takes in 01 and 01-003 but not 011; the brackets keep the Or from undoing the
    // conditions before it.
    if (item.isEmpty()) return QString();
    return QStringLiteral(" And (%1=%2 Or %1 Like %3)")
        .arg(column, Quoted(item), Pattern(item, QStringLiteral("-*")));
}

QString ExactCondition(const QString& column, const QString& item) {
    if (item.isEmpty()) return QString();
    return QStringLiteral(" And %1=%2").arg(column, Quoted(item));
}

}  // namespace

QString CPzMaker::BuildBalanceQuery(int f, int r, const QString& month,
                                    const CKqStringArray& link) {
    if (f != kStockBook || r < 0 || r > 10) return QString();
    const BalanceStatement& s = kStatements[r];
    // The month is the caller's two digits; quoted all the same.
    const QString base = QString::fromUtf8(s.base);
    // The placeholder is cut out together with its quotes, four characters, since Quoted brings
    // its own.
    QString sql = base.left(base.indexOf(QStringLiteral("'%1'"))) + Quoted(month) +
                  base.mid(base.indexOf(QStringLiteral("'%1'")) + 4) + QString::fromUtf8(s.fixed);
    const QString item1 = link.value(1);
    const QString item2 = link.value(2);
    switch (r) {
        case 0:
            sql += ExactCondition(QStringLiteral("CNO"), item1) +
                   TreeCondition(QStringLiteral("KNO"), item2);
            break;
        case 1:
        case 2:
        case 4:
        case 5:
            sql += TreeCondition(QStringLiteral("KNO"), item1);
            break;
        case 8:
            sql += ExactCondition(QStringLiteral("KNO"), item1);
            break;
        default:
            sql += TreeCondition(QStringLiteral("FNO"), item1);
            break;
    }
    return sql;
}
