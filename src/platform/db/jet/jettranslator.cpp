/*
 * Parses one Jet statement, emits it as SQLite SQL and carries its kind, table and uniqueness over
 * to the result.
 */
#include "platform/db/jet/jettranslator.h"

#include "platform/db/jet/jetemitter.h"
#include "platform/db/jet/jetparser.h"

namespace fw::jet {

Translation translate(const QString& jetSql, const Schema* schema, const Options& options) {
    const syntax::Statement st = parse(jetSql);
    Translation t;
    t.sql = emit(st, schema, options);
    t.kind = st.kind;
    t.table = st.table;
    t.unique = st.unique;
    return t;
}

// An empty index name gives the bare prefix, "ix_T_" for table T, which Database::indexDefs
// matches against.
QString sqliteIndexName(const QString& table, const QString& index) {
    return QStringLiteral("ix_%1_%2").arg(table, index);
}

}  // namespace fw::jet
