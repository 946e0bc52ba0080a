/*
 * Builds the SQL that follows a code and its sub-codes through the tables that hold them.
 * CodeReference and CarryCode both select rows through WhereTree, so the delete check and the
 * renaming use the same tree condition. CRelatedCodedRecord only adjusts how the children of a
 * group are sorted.
 */
#include "generator/relatedcodes.h"

#include "base/kqdata.h"
#include "generator/relatedread.h"

namespace {

// What comes after "Order By " in a clause.
constexpr int kOrderByLength = 9;

fw::BoundSql WhereTree(const QString& column, const QString& code, const fw::BoundSql& extra) {
    fw::BoundSql where(QStringLiteral("Where "));
    where += CodeTreeCondition(column, code);
    if (!extra.isEmpty()) {
        where += QStringLiteral(" ");
        where += extra;
    }
    return where;
}

}  // namespace

fw::BoundSql CodeReference(const QString& table, const QString& column, const QString& code,
                           const fw::BoundSql& extra) {
    fw::BoundSql reference(table + QLatin1Char(' '));
    reference += WhereTree(column, code, extra);
    return reference;
}

void CarryCode(fw::Database* db, const QString& table, const QString& column,
               const QString& newCode, const QString& oldCode, const fw::BoundSql& extra) {
    // Mid counts from 1, so the kept rest starts one past the old code: when "12" becomes "7",
    // Mid("12-4",3) gives "-4" and the row gets "7-4".
    fw::BoundSql update(QStringLiteral("Update %1 Set %2=?+Mid(%2,?) ").arg(table, column),
                        {newCode, int(oldCode.size()) + 1});
    // Comes after the Set part so that the bound values keep the order of their question marks.
    update += WhereTree(column, oldCode, extra);
    OnRelatedTable(table, [&] { db->execute(update.sql, update.params, fw::dbFailOnError); });
}

QString CRelatedCodedRecord::BuildOrderBy(int codeIndex, const QString& separator,
                                          const QStringList& names, int mode) {
    const QString order = CKqData::BuildOrderBy(codeIndex, separator, names, mode);
    if (mode != 2 || order.size() < kOrderByLength) return order;
    return order.left(kOrderByLength) + QStringLiteral("ISGOODS,") + order.mid(kOrderByLength);
}
