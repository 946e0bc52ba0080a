/*
 * Turns a parsed Jet SQL statement into SQLite text. The walk goes down the statement tree, and an
 * expression comes back as SQL together with what is known of it: its kind, whether it is a plain
 * column, and which column a text was cut from. Those facts decide the collation, whether + adds
 * or joins, and whether an index range can stand beside a condition. Column kinds are looked up
 * through a stack of scopes, so a FROM clause is translated before the expressions that use its
 * tables. Without a schema, table columns stay of unknown kind: + on them is left to jet_add and
 * they get no range.
 */
#include "platform/db/jet/jetemitter.h"

#include <sqlite3.h>

#include <QHash>
#include <QStringList>

#include "platform/db/dberror.h"
#include "platform/db/jet/jetfunctions.h"
#include "platform/db/jet/jettokenizer.h"

namespace fw::jet {

using namespace syntax;

namespace {

// Being noreturn, it lets callers go on as if the check had passed: jetType dereferences its
// iterator right after, and the Star case of expr has no return. The exception leaves the whole
// translation, so no half-written SQL reaches the caller.
[[noreturn]] void fail(const QString& what) {
    throw DbError(untranslatable(what));
}

// True when SQLite reads the name unquoted: ASCII letters, digits and underscores, no digit first,
// and not a keyword. A column called Order or one with a Chinese name fails here and is bracketed
// by ident.
bool isPlainName(const QString& name) {
    if (name.isEmpty() || name.at(0).isDigit()) return false;
    for (QChar c : name) {
        const ushort u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
              u == '_'))
            return false;
    }
    // The loop above has let only ASCII through, so the conversion loses nothing and the byte
    // count equals the character count.
    const QByteArray latin = name.toLatin1();
    return sqlite3_keyword_check(latin.constData(), int(latin.size())) == 0;
}

// A name as SQLite reads it. Brackets, not double quotes: SQLite would take a
// double-quoted name that matches no column for a text literal.
QString ident(const QString& name) {
    if (isPlainName(name)) return name;
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Quotes inside the text are doubled, so it's becomes 'it''s'. Texts taken from the statement go
// through here before they enter the SQL.
QString textLiteral(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// The leading blank belongs to it: the constant is appended straight after an operand.
const QLatin1String kNoCase(" COLLATE NOCASE");

// Column types by their Jet meaning. Several type words share one entry, and columnDefinition
// picks the SQLite declaration from it.
enum class JetType {
    Long,
    Integer,
    Byte,
    Counter,
    Double,
    Single,
    Text,
    Memo,
    Date,
    Currency,
    Boolean,
    Binary
};

// Looks the type word up without regard to case. INTEGER and INT mean the four-byte Long here,
// while SHORT and SMALLINT give Integer. An unknown word is refused, naming the field, rather than
// passed on, as SQLite would accept nearly any word as a type.
JetType jetType(const ColumnDef& c) {
    static const QHash<QString, JetType> types = {
        {QStringLiteral("LONG"), JetType::Long},
        {QStringLiteral("INTEGER"), JetType::Long},
        {QStringLiteral("INT"), JetType::Long},
        {QStringLiteral("INTEGER4"), JetType::Long},
        {QStringLiteral("SHORT"), JetType::Integer},
        {QStringLiteral("SMALLINT"), JetType::Integer},
        {QStringLiteral("INTEGER2"), JetType::Integer},
        {QStringLiteral("BYTE"), JetType::Byte},
        {QStringLiteral("TINYINT"), JetType::Byte},
        {QStringLiteral("INTEGER1"), JetType::Byte},
        {QStringLiteral("COUNTER"), JetType::Counter},
        {QStringLiteral("AUTOINCREMENT"), JetType::Counter},
        {QStringLiteral("DOUBLE"), JetType::Double},
        {QStringLiteral("FLOAT"), JetType::Double},
        {QStringLiteral("FLOAT8"), JetType::Double},
        {QStringLiteral("NUMBER"), JetType::Double},
        {QStringLiteral("IEEEDOUBLE"), JetType::Double},
        {QStringLiteral("SINGLE"), JetType::Single},
        {QStringLiteral("REAL"), JetType::Single},
        {QStringLiteral("FLOAT4"), JetType::Single},
        {QStringLiteral("IEEESINGLE"), JetType::Single},
        {QStringLiteral("CHAR"), JetType::Text},
        {QStringLiteral("TEXT"), JetType::Text},
        {QStringLiteral("VARCHAR"), JetType::Text},
        {QStringLiteral("CHARACTER"), JetType::Text},
        {QStringLiteral("STRING"), JetType::Text},
        {QStringLiteral("ALPHANUMERIC"), JetType::Text},
        {QStringLiteral("MEMO"), JetType::Memo},
        {QStringLiteral("LONGTEXT"), JetType::Memo},
        {QStringLiteral("NOTE"), JetType::Memo},
        {QStringLiteral("LONGCHAR"), JetType::Memo},
        {QStringLiteral("DATETIME"), JetType::Date},
        {QStringLiteral("DATE"), JetType::Date},
        {QStringLiteral("TIME"), JetType::Date},
        {QStringLiteral("TIMESTAMP"), JetType::Date},
        {QStringLiteral("CURRENCY"), JetType::Currency},
        {QStringLiteral("MONEY"), JetType::Currency},
        {QStringLiteral("BIT"), JetType::Boolean},
        {QStringLiteral("YESNO"), JetType::Boolean},
        {QStringLiteral("LOGICAL"), JetType::Boolean},
        {QStringLiteral("LOGICAL1"), JetType::Boolean},
        {QStringLiteral("BOOLEAN"), JetType::Boolean},
        {QStringLiteral("BINARY"), JetType::Binary},
        {QStringLiteral("VARBINARY"), JetType::Binary},
        {QStringLiteral("LONGBINARY"), JetType::Binary},
        {QStringLiteral("OLEOBJECT"), JetType::Binary},
        {QStringLiteral("GENERAL"), JetType::Binary},
        {QStringLiteral("IMAGE"), JetType::Binary},
    };
    const auto it = types.constFind(c.type.toUpper());
    if (it == types.cend()) fail(QStringLiteral("不支持字段 %1 的类型 %2").arg(c.name, c.type));
    return *it;
}

// How a text is cut from a text column: the column itself, the column
// without its trailing blanks, or a head of it.
enum class Cut { None, Whole, Trailing, Head };

// What the translator knows of an expression it has written.
struct Value {
    // Many returns fill sql and kind by position, so these two must stay first and in this order.
    QString sql;
    ValueKind kind = ValueKind::Unknown;
    // Set only for a column reference with nothing applied to it. Such a value brings its declared
    // collation, so no COLLATE is added to it, whatever its kind.
    bool bareColumn = false;
    // Marks the literal NULL, which needs no collation and lets the other branch of IIf decide the
    // kind.
    bool nullLiteral = false;
    // A text cut from `column` (RTrim, LTrim, Trim, Left, Mid from 1, or the
    // column itself); `stripped` when leading blanks may have been cut off too.
    Cut cut = Cut::None;
    bool stripped = false;
    // SQL of the underlying column, qualifier included, as it is written into the range. It has a
    // value only when cut is not None.
    QString column = {};
};

// A table or sub-select of a FROM clause.
struct Source {
    QString table;  // empty for a sub-select
    QString alias;
    QHash<QString, ValueKind> derived;  // result columns of a sub-select, by upper-case name
};

// Holds the state of one translation. A failure can leave m_scopes half unwound or swapped out,
// which does no harm because emit builds a new Emitter for each statement.
class Emitter {
public:
    Emitter(const Schema* schema, const Options& options) : m_schema(schema), m_options(options) {}

    QString statement(const Statement& st) {
        switch (st.kind) {
            case StatementKind::Select:
                return select(*st.select).sql;
            case StatementKind::Insert:
                return insert(st);
            case StatementKind::Update:
                return update(st);
            case StatementKind::Delete:
                return remove(st);
            case StatementKind::CreateTable:
                return createTable(st);
            case StatementKind::CreateIndex:
                return createIndex(st);
            case StatementKind::DropTable:
                return QStringLiteral("DROP TABLE ") + ident(st.table);
            case StatementKind::DropIndex:
                // SQLite keeps index names in one namespace for the whole database, so the name is
                // built from the table and the index. createIndex must build it the same way or
                // the drop would not find the index.
                return QStringLiteral("DROP INDEX ") + ident(sqliteIndexName(st.table, st.index));
            case StatementKind::AlterTable:
                if (!st.dropColumn.isEmpty())
                    return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                        .arg(ident(st.table), ident(st.dropColumn));
                // Without a column to drop, the statement must hold at least one column
                // definition; only the first is used.
                return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(ident(st.table), columnDefinition(st.columnDefs.front()));
        }
        return {};
    }

private:
    // ---- statements ----

    struct SelectOut {
        QString sql;
        QHash<QString, ValueKind> columns;  // result column kinds by upper-case name
        // Kind of the first result column, which becomes the kind of a scalar sub-select and of
        // the list in IN (SELECT ...). It stays Unknown when the first item is a star.
        ValueKind firstKind = ValueKind::Unknown;
    };

    // Clauses are translated in the order their facts are needed, not only in the order they are
    // written: FROM comes first because the items, WHERE, GROUP BY, HAVING and ORDER BY look up
    // column kinds in its sources. The scope is popped before returning, so the caller's own
    // scopes are in force again.
    SelectOut select(const Select& s) {
        // Sub-selects of the FROM clause see only their own tables.
        std::vector<Source> sources;
        QStringList from;
        for (const FromItem& f : s.from) {
            Source src;
            src.alias = f.alias;
            if (f.select) {
                std::vector<std::vector<Source>> outer;
                // The enclosing scopes are set aside for the inner select and put back after it. A
                // sub-select within an expression keeps them instead, so that it can refer to
                // columns of the outer query.
                outer.swap(m_scopes);
                SelectOut inner = select(*f.select);
                m_scopes.swap(outer);
                // The kinds found inside travel outward under the result names, so a text column
                // of the sub-select is still known as text outside it.
                src.derived = inner.columns;
                from << QLatin1Char('(') + inner.sql + QLatin1String(") AS ") + ident(f.alias);
            } else {
                src.table = f.table;
                from << (f.alias.isEmpty()
                             ? ident(f.table)
                             : ident(f.table) + QLatin1String(" AS ") + ident(f.alias));
            }
            sources.push_back(std::move(src));
        }
        // Pushed only once the whole FROM list is done, as the sources are not visible to one
        // another while they are translated.
        m_scopes.push_back(std::move(sources));

        SelectOut out;
        QString sql = QStringLiteral("SELECT ");
        if (s.distinct) sql += QLatin1String("DISTINCT ");
        QStringList items;
        for (size_t i = 0; i < s.items.size(); ++i) {
            const SelectItem& item = s.items[i];
            if (item.expr->kind == Expr::Star) {
                // Columns brought in by a star are not entered in out.columns. An outer query that
                // names one of them finds no kind for it and treats it as Unknown.
                items << (item.expr->qualifier.isEmpty()
                              ? QStringLiteral("*")
                              : ident(item.expr->qualifier) + QLatin1String(".*"));
                continue;
            }
            Value v = expr(*item.expr);
            QString name = item.alias;
            // An unnamed expression is numbered by its position among the items, not by how many
            // unnamed ones precede it: in SELECT a, b+1 the second item becomes Expr1001. A plain
            // column keeps its own name without the qualifier.
            if (name.isEmpty())
                name = item.expr->kind == Expr::Column ? item.expr->text
                                                       : QStringLiteral("Expr%1").arg(1000 + i);
            QString text = v.sql;
            // DISTINCT compares the result values, so the collation has to be part of the item
            // itself.
            if (s.distinct) text = sorted(v);
            items << text + QLatin1String(" AS ") + ident(name);
            out.columns.insert(name.toUpper(), v.kind);
            if (i == 0) out.firstKind = v.kind;
        }
        sql += items.join(QLatin1Char(','));
        if (!from.isEmpty()) sql += QLatin1String(" FROM ") + from.join(QLatin1Char(','));
        if (s.where) sql += QLatin1String(" WHERE ") + expr(*s.where).sql;
        if (!s.groupBy.empty()) {
            QStringList g;
            for (const ExprPtr& e : s.groupBy) g << sorted(expr(*e));
            sql += QLatin1String(" GROUP BY ") + g.join(QLatin1Char(','));
        }
        if (s.having) sql += QLatin1String(" HAVING ") + expr(*s.having).sql;
        if (!s.orderBy.empty()) {
            QStringList o;
            // An alias used here finds no source column, yet it is written as a bare name and gets
            // no collation added.
            for (const OrderItem& item : s.orderBy)
                o << sorted(expr(*item.expr)) +
                         (item.descending ? QLatin1String(" DESC") : QString());
            sql += QLatin1String(" ORDER BY ") + o.join(QLatin1Char(','));
        }
        // A negative top means that none was given. TOP 0 is written as LIMIT 0 and yields no
        // rows.
        if (s.top >= 0) sql += QStringLiteral(" LIMIT %1").arg(s.top);
        m_scopes.pop_back();
        out.sql = sql;
        return out;
    }

    // A text expression that is sorted, grouped or made distinct compares
    // without regard to case, as in Jet; columns carry their own collation.
    static QString sorted(const Value& v) {
        // These are the values that need no collation. An Unknown value does get one, since it may
        // turn out to be text, and NOCASE has no effect on numbers.
        if (v.bareColumn || v.kind == ValueKind::Number || v.nullLiteral) return v.sql;
        return v.sql + kNoCase;
    }

    // With OR IGNORE a row that breaks a uniqueness or NOT NULL rule is passed over and the
    // statement goes on with the rest. Only INSERT and UPDATE take it.
    QString orIgnore() const {
        return m_options.skipRefusedRows ? QStringLiteral(" OR IGNORE") : QString();
    }

    // Gives UPDATE and DELETE a scope with their one table, so that their expressions know its
    // column kinds. The caller pops it.
    void pushTable(const QString& table) {
        Source src;
        src.table = table;
        m_scopes.push_back({src});
    }

    QString insert(const Statement& st) {
        QString sql =
            QStringLiteral("INSERT") + orIgnore() + QLatin1String(" INTO ") + ident(st.table);
        if (!st.columns.empty()) {
            QStringList cols;
            for (const QString& c : st.columns) cols << ident(c);
            sql += QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // The select sets up its own scope, so nothing is pushed for it here.
        if (st.select) return sql + QLatin1Char(' ') + select(*st.select).sql;
        // VALUES belongs to no table. The empty scope makes a column name found there resolve to
        // Unknown.
        m_scopes.push_back({});
        QStringList values;
        for (const ExprPtr& e : st.values) values << expr(*e).sql;
        m_scopes.pop_back();
        return sql + QLatin1String(" VALUES(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
    }

    QString update(const Statement& st) {
        pushTable(st.table);
        QString sql = QStringLiteral("UPDATE") + orIgnore() + QLatin1Char(' ') + ident(st.table) +
                      QLatin1String(" SET ");
        // The values are translated within the table's scope, which settles their operators: SET a
        // = b + c becomes (b + c) when both are numbers, and jet_add(b,c) when a kind is unknown.
        QStringList sets;
        for (const auto& [column, value] : st.assignments)
            sets << ident(column) + QLatin1String(" = ") + expr(*value).sql;
        sql += sets.join(QLatin1Char(','));
        if (st.where) sql += QLatin1String(" WHERE ") + expr(*st.where).sql;
        m_scopes.pop_back();
        return sql;
    }

    QString remove(const Statement& st) {
        pushTable(st.table);
        QString sql = QStringLiteral("DELETE FROM ") + ident(st.table);
        if (st.where) sql += QLatin1String(" WHERE ") + expr(*st.where).sql;
        m_scopes.pop_back();
        return sql;
    }

    QString createTable(const Statement& st) {
        QStringList cols;
        int counters = 0;
        for (const ColumnDef& c : st.columnDefs) {
            // The counter is raised only for Counter columns, and the second one fails. Each would
            // be written as a primary key, and SQLite allows one per table.
            if (jetType(c) == JetType::Counter && ++counters > 1)
                fail(QStringLiteral("表 %1 只能有一个自动编号字段").arg(st.table));
            cols << columnDefinition(c);
        }
        return QStringLiteral("CREATE TABLE %1(%2)")
            .arg(ident(st.table), cols.join(QLatin1Char(',')));
    }

    QString createIndex(const Statement& st) {
        // No collation is written for the index. SQLite gives an index column the collation of its
        // table column, so an index on a text column is NOCASE and can serve the ranges of
        // withKeyRange.
        QStringList cols;
        for (const IndexColumn& c : st.indexColumns)
            cols << ident(c.name) + (c.descending ? QLatin1String(" DESC") : QString());
        return QStringLiteral("CREATE %1INDEX %2 ON %3(%4)")
            .arg(st.unique ? QStringLiteral("UNIQUE ") : QString(),
                 ident(sqliteIndexName(st.table, st.index)), ident(st.table),
                 cols.join(QLatin1Char(',')));
    }

    // ---- names ----

    ValueKind kindIn(const Source& src, const QString& column, bool* found) const {
        // A sub-select has no table name, so an empty name sends the lookup to the kinds collected
        // from its result columns.
        if (src.table.isEmpty()) {
            const auto it = src.derived.constFind(column.toUpper());
            *found = it != src.derived.cend();
            return *found ? *it : ValueKind::Unknown;
        }
        // Without a schema nothing is found and the search ends in Unknown.
        if (!m_schema) {
            *found = false;
            return ValueKind::Unknown;
        }
        // A column may exist with an unknown kind. The column list is then asked too, so that
        // found tells such a column from a missing one and the search does not move on to a wrong
        // source.
        const ValueKind k = m_schema->columnKind(src.table, column);
        *found = k != ValueKind::Unknown ||
                 m_schema->columns(src.table).contains(column, Qt::CaseInsensitive);
        return k;
    }

    // Searches from the innermost scope outward, so a column of a sub-select hides one of the same
    // name in the query around it. Within a scope the first source that has the column wins.
    ValueKind columnKind(const QString& qualifier, const QString& column) const {
        for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
            for (const Source& src : *scope) {
                bool found = false;
                if (!qualifier.isEmpty()) {
                    // A qualifier may be the alias or the table name, even when the table has an
                    // alias.
                    const QString& own = src.alias.isEmpty() ? src.table : src.alias;
                    if (own.compare(qualifier, Qt::CaseInsensitive) != 0 &&
                        src.table.compare(qualifier, Qt::CaseInsensitive) != 0)
                        continue;
                    // The first source that matches the qualifier settles the answer, even if it
                    // lacks the column; other sources are not tried.
                    return kindIn(src, column, &found);
                }
                const ValueKind k = kindIn(src, column, &found);
                if (found) return k;
            }
        }
        return ValueKind::Unknown;
    }

    // ---- expressions ----

    Value expr(const Expr& e) {
        switch (e.kind) {
            case Expr::Number:
                return {e.text, ValueKind::Number};
            case Expr::String:
            case Expr::Date:
                // Dates are written as texts exactly as e.text holds them, so they compare and
                // sort as texts.
                return {textLiteral(e.text), ValueKind::Text};
            case Expr::Null: {
                Value v{QStringLiteral("NULL"), ValueKind::Unknown};
                v.nullLiteral = true;
                return v;
            }
            case Expr::Parameter:  // "?N": a condition may name its value twice
                return {e.text, ValueKind::Unknown};
            case Expr::Column: {
                Value v;
                v.sql = e.qualifier.isEmpty()
                            ? ident(e.text)
                            : ident(e.qualifier) + QLatin1Char('.') + ident(e.text);
                v.kind = columnKind(e.qualifier, e.text);
                v.bareColumn = true;
                // Only a column known to be text starts a cut. For a number or an unknown column a
                // range of texts would prove nothing about the stored values, so none is ever
                // built on it.
                if (v.kind == ValueKind::Text) {
                    v.cut = Cut::Whole;
                    v.column = v.sql;
                }
                return v;
            }
            case Expr::Star:
                fail(QStringLiteral("“*”只能用在选择列表或 Count(*) 中"));
            case Expr::Unary:
                return unary(e);
            case Expr::Binary:
                return binary(e);
            case Expr::Like:
                return like(e);
            case Expr::In:
                return in(e);
            case Expr::Between:
                return between(e);
            case Expr::IsNull: {
                Value l = expr(*e.args[0]);
                return {QStringLiteral("(%1 IS %2NULL)")
                            .arg(l.sql, e.negated ? QStringLiteral("NOT ") : QString()),
                        ValueKind::Number};
            }
            case Expr::Call:
                return call(e);
            case Expr::SubQuery: {
                // The scopes stay in place here, so the sub-select may refer to the outer query's
                // tables.
                SelectOut s = select(*e.select);
                return {QLatin1Char('(') + s.sql + QLatin1Char(')'), s.firstKind};
            }
        }
        return {};
    }

    Value unary(const Expr& e) {
        Value v = expr(*e.args[0]);
        if (e.text == QLatin1String("NOT"))
            return {QStringLiteral("(NOT %1)").arg(v.sql), ValueKind::Number};
        // The blank after the sign matters: two minus signs in a row would begin an SQL comment.
        if (e.text == QLatin1String("-"))
            return {QStringLiteral("(- %1)").arg(v.sql), ValueKind::Number};
        // Any other sign is dropped, and the operand passes through with all its facts, so a
        // column stays a bare column.
        return v;
    }

    // Jet compares text without regard to case. A column brings its own
    // collation; other text operands are given NOCASE. Numbers keep the binary
    // comparison so that an index on a number column stays usable.
    static bool needsNoCase(const Value& l, const Value& r) {
        // SQLite takes the collation from a column on either side, so one bare column is enough.
        if (l.bareColumn || r.bareColumn) return false;
        if (l.kind == ValueKind::Number || r.kind == ValueKind::Number) return false;
        if (l.nullLiteral || r.nullLiteral) return false;
        return true;
    }

    Value binary(const Expr& e) {
        const QString& op = e.text;
        Value l = expr(*e.args[0]);
        Value r = expr(*e.args[1]);
        if (op == QLatin1String("AND") || op == QLatin1String("OR"))
            return {QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql), ValueKind::Number};
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String("<=") || op == QLatin1String(">") || op == QLatin1String(">=")) {
            // COLLATE is written after the right operand, and an explicit collation on either side
            // governs the whole comparison.
            Value out{QStringLiteral("(%1 %2 %3%4)")
                          .arg(l.sql, op, r.sql, needsNoCase(l, r) ? QString(kNoCase) : QString()),
                      ValueKind::Number};
            if (op == QLatin1String("=") && needsNoCase(l, r)) {
                // Both directions are tried, so 'x' = Trim(c) is served like Trim(c) = 'x'. At
                // most one applies: a range needs a literal or parameter on the other side, and
                // such an operand is never cut from a column.
                withKeyRange(l, *e.args[1], r, false, &out);
                withKeyRange(r, *e.args[0], l, false, &out);
            }
            return out;
        }
        if (op == QLatin1String("+")) {
            // The || operator gives Null when either side is Null, whereas & below treats a Null
            // text as empty.
            if (l.kind == ValueKind::Text && r.kind == ValueKind::Text)
                return {QStringLiteral("(%1 || %2)").arg(l.sql, r.sql), ValueKind::Text};
            if (l.kind == ValueKind::Number && r.kind == ValueKind::Number)
                return {QStringLiteral("(%1 + %2)").arg(l.sql, r.sql), ValueKind::Number};
            // Decided per row by the values, as Jet does.
            return {QStringLiteral("jet_add(%1,%2)").arg(l.sql, r.sql), ValueKind::Unknown};
        }
        if (op == QLatin1String("&")) {
            auto text = [](const Value& v) {
                // A text is joined as it stands; any other kind is turned into text by jet_cstr
                // first. The ifnull keeps one Null operand from making the whole result Null.
                return v.kind == ValueKind::Text
                           ? QStringLiteral("ifnull(%1,'')").arg(v.sql)
                           : QStringLiteral("ifnull(jet_cstr(%1),'')").arg(v.sql);
            };
            return {QStringLiteral("(%1 || %2)").arg(text(l), text(r)), ValueKind::Text};
        }
        // SQLite divides two integers as integers: 7 / 2 would be 3, while with the cast it is
        // 3.5. Casting one side is enough.
        if (op == QLatin1String("/"))  // Jet divides in floating point
            return {QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(l.sql, r.sql), ValueKind::Number};
        return {QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql), ValueKind::Number};
    }

    // Jet wildcards: * any run, ? one character, # one digit, [...] a set.
    // A literal pattern of * and ? alone becomes SQLite's LIKE, which SQLite
    // answers from the index of a bare column; any other pattern is matched
    // by jet_like, with the range of its literal head beside it.
    Value like(const Expr& e) {
        Value l = expr(*e.args[0]);
        const Expr& p = *e.args[1];
        // Only a literal can be judged here. The pattern of a parameter is not known until it is
        // bound, so it goes to jet_like.
        const bool ownLike = p.kind == Expr::String && !p.text.contains(QLatin1Char('#')) &&
                             !p.text.contains(QLatin1Char('['));
        const Value pattern = ownLike ? Value{} : expr(p);
        Value out = ownLike ? sqliteLike(e, l)
                            : Value{QStringLiteral("(%1jet_like(%2,%3))")
                                        .arg(e.negated ? QStringLiteral("NOT ") : QString(), l.sql,
                                             pattern.sql),
                                    ValueKind::Number};
        // A negated condition gets no range, because the rows outside the range are among those it
        // must keep. A bare column under SQLite's own LIKE needs none.
        if (!e.negated && !(l.bareColumn && ownLike)) withKeyRange(l, p, pattern, true, &out);
        return out;
    }

    // A pattern of * and ? alone in SQLite's LIKE; % _ and \ of the text escaped.
    static Value sqliteLike(const Expr& e, const Value& l) {
        const QString& text = e.args[1]->text;
        QString pattern;
        pattern.reserve(text.size() + 4);
        // Escaping is done per character in a single pass, so an added % or _ is not escaped
        // again: 50%* becomes 50\%%, which matches texts beginning with 50%.
        for (QChar c : text) {
            switch (c.unicode()) {
                case '*':
                    pattern += QLatin1Char('%');
                    break;
                case '?':
                    pattern += QLatin1Char('_');
                    break;
                case '\\':
                case '%':
                case '_':
                    pattern += QLatin1Char('\\');
                    pattern += c;
                    break;
                default:
                    pattern += c;
            }
        }
        // All values go into one arg call on purpose. The pattern *1 becomes %1, which a second,
        // chained arg call would take for a placeholder.
        return {
            QStringLiteral("(%1 %2LIKE %3 ESCAPE '\\')")
                .arg(l.sql, e.negated ? QStringLiteral("NOT ") : QString(), textLiteral(pattern)),
            ValueKind::Number};
    }

    // ---- conditions that the index of a text column answers ----

    // A condition on a text cut from a column, (cut = value) or (cut LIKE
    // pattern) with a literal or parameter value, holds only for column values
    // in a range that the column's index finds: the value, the value with
    // trailing blanks, the texts that start with the value or with the
    // pattern's literal head, and when leading blanks were cut off also the
    // texts that start with a blank. The range is written beside the condition
    // as (range AND condition): the answer is the same, Null included, as the
    // range is Null exactly when the column is and the condition then is too.
    // The bounds compare as NOCASE, as the condition does; LIKE folds ASCII
    // letters alone, as NOCASE does.
    void withKeyRange(const Value& cut, const Expr& operand, const Value& operandValue, bool like,
                      Value* condition) {
        // Leaves the condition untouched when ranges are switched off or the value is not cut from
        // a text column. The early returns below do the same, so a missing range costs speed only,
        // never rows.
        if (!m_options.keyRanges || cut.cut == Cut::None) return;
        if (!like && cut.bareColumn) return;  // SQLite's own comparison finds it
        const bool literal = operand.kind == Expr::String;
        // The operand is written a second and even a third time in the range. A literal or
        // numbered parameter can be repeated like that; other expressions are turned away.
        if (!literal && operand.kind != Expr::Parameter) return;
        QString low, high;  // SQL of the bounds; no high bound when empty
        bool equal = false;
        if (like) {
            if (literal) {
                const QString head = likePrefix(operand.text);
                // A pattern that starts with a wildcard, such as *01, has no fixed head and gives
                // no bound.
                if (head.isEmpty()) return;
                low = textLiteral(head);
                high = endLiteral(head);
            } else {
                // The text of a parameter is known only when the statement runs, so both bounds
                // are left to functions: the head is taken from the bound pattern, and the end is
                // computed from that head.
                low = QStringLiteral("jet_like_prefix(%1)").arg(operandValue.sql);
                high = QStringLiteral("jet_prefix_end(%1)").arg(low);
            }
        } else {
            const QString value = literal ? textLiteral(operand.text) : operandValue.sql;
            low = value;
            switch (cut.cut) {
                // Reached by LTrim(c) or Mid(c, 1), which leave the end of the text alone. A bare
                // column in a comparison has already returned above.
                case Cut::Whole:
                    equal = true;
                    break;
                case Cut::Trailing:  // a blank sorts below "!"
                    // For Trim(c) = '101' the range runs from '101' up to but not including
                    // '101!'. It takes in '101' with blanks after it and leaves out '1011',
                    // because a digit sorts above the exclamation mark.
                    high = literal ? textLiteral(operand.text + QLatin1Char('!'))
                                   : QStringLiteral("(%1 || '!')").arg(value);
                    break;
                case Cut::Head:
                    // Every text starts with the empty text, so there would be nothing to narrow.
                    if (literal && operand.text.isEmpty()) return;
                    high = literal ? endLiteral(operand.text)
                                   : QStringLiteral("jet_prefix_end(%1)").arg(value);
                    break;
                case Cut::None:
                    return;
            }
        }
        const QString& c = cut.column;
        QString range;
        // Each bound carries its own NOCASE. The index can answer the range only when the
        // collation of the comparison is that of the column.
        if (equal) {
            range = c + QLatin1String(" = ") + low + kNoCase;
        } else {
            range = QLatin1Char('(') + c + QLatin1String(" >= ") + low + kNoCase;
            if (!high.isEmpty())
                range += QLatin1String(" AND ") + c + QLatin1String(" < ") + high + kNoCase;
            range += QLatin1Char(')');
        }
        // A text such as ' 101' sorts before '101' and would fall outside the range although LTrim
        // makes it equal. The second range, from a blank up to the exclamation mark, brings back
        // the texts that start with a blank; the condition itself then sorts them out.
        if (cut.stripped)
            range = QLatin1Char('(') + range + QLatin1String(" OR (") + c +
                    QLatin1String(" >= ' '") + kNoCase + QLatin1String(" AND ") + c +
                    QLatin1String(" < '!'") + kNoCase + QLatin1String("))");
        // The condition stays whole beside the range and still decides the answer. The outer
        // parentheses keep the pair together when a NOT or OR is written around it.
        condition->sql =
            QLatin1Char('(') + range + QLatin1String(" AND ") + condition->sql + QLatin1Char(')');
    }

    // The upper bound of the texts that start with head; empty when none.
    static QString endLiteral(const QString& head) {
        const QString end = prefixEnd(head);
        return end.isEmpty() ? QString() : textLiteral(end);
    }

    // What RTrim, LTrim, Trim, Left and Mid from the first character keep of
    // a text cut from a column.
    static void cutOf(const QString& function, const Expr& e, const Value& arg, Value* out) {
        // Facts are handed from the inside outward, so nested calls work: Trim(Left(c,3)) arrives
        // with Head and leaves with Head and stripped set, still naming c.
        if (arg.cut == Cut::None) return;
        // A head of the text: a length that cannot fail (a literal, not negative).
        auto count = [](const Expr& n) { return n.kind == Expr::Number && n.text.toDouble() >= 0; };
        Cut cut = Cut::None;
        bool stripped = arg.stripped;
        if (function == QLatin1String("RTRIM")) {
            // Once only a head is left, the text after it is unknown. Trimming that head cannot
            // narrow it to Trailing again, so Head stays.
            cut = arg.cut == Cut::Head ? Cut::Head : Cut::Trailing;
        } else if (function == QLatin1String("LTRIM")) {
            // Cutting leading blanks does not change what is known of the end, so the kind of cut
            // is kept and only stripped is set.
            cut = arg.cut;
            stripped = true;
        } else if (function == QLatin1String("TRIM")) {
            cut = arg.cut == Cut::Head ? Cut::Head : Cut::Trailing;
            stripped = true;
        } else if (function == QLatin1String("LEFT")) {
            // A length that is not a literal might be negative or Null at run time, so the result
            // is then not treated as cut from the column.
            if (count(*e.args[1])) cut = Cut::Head;
        } else if (function == QLatin1String("MID")) {
            const Expr& start = *e.args[1];
            // Only from the first character does the result begin where the column does. Mid(c, 2)
            // says nothing about the start of the stored text and gets no range.
            if (start.kind == Expr::Number && start.text.toDouble() == 1) {
                if (e.args.size() == 2)
                    cut = arg.cut;
                else if (count(*e.args[2]))
                    cut = Cut::Head;
            }
        }
        if (cut == Cut::None) return;
        out->cut = cut;
        out->stripped = stripped;
        out->column = arg.column;
    }

    Value in(const Expr& e) {
        Value l = expr(*e.args[0]);
        QString list;
        bool allNumbers = true;
        if (e.select) {
            SelectOut s = select(*e.select);
            list = s.sql;
            // Only the first column of the sub-select counts, as IN compares with a single column.
            allNumbers = s.firstKind == ValueKind::Number;
        } else {
            QStringList items;
            for (size_t i = 1; i < e.args.size(); ++i) {
                Value v = expr(*e.args[i]);
                if (v.kind != ValueKind::Number) allNumbers = false;
                items << v.sql;
            }
            list = items.join(QLatin1Char(','));
        }
        QString left = l.sql;
        // For IN, SQLite uses the collation of the left operand alone, so NOCASE goes there and
        // not on the list items. One item not known to be a number, such as a parameter, is enough
        // to require it.
        if (!l.bareColumn && l.kind != ValueKind::Number && !allNumbers) left += kNoCase;
        return {QStringLiteral("(%1 %2IN (%3))")
                    .arg(left, e.negated ? QStringLiteral("NOT ") : QString(), list),
                ValueKind::Number};
    }

    Value between(const Expr& e) {
        Value l = expr(*e.args[0]);
        Value a = expr(*e.args[1]);
        Value b = expr(*e.args[2]);
        QString left = l.sql;
        // The collation on the tested value covers both bounds. It is left out only when the value
        // is a column or a number, or when both bounds are numbers.
        if (!l.bareColumn && l.kind != ValueKind::Number &&
            !(a.kind == ValueKind::Number && b.kind == ValueKind::Number))
            left += kNoCase;
        return {QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                    .arg(left, e.negated ? QStringLiteral("NOT ") : QString(), a.sql, b.sql),
                ValueKind::Number};
    }

    Value call(const Expr& e) {
        struct Function {
            const char* sqlName;  // nullptr: written by its own rule below
            int minArgs, maxArgs;
            ValueKind kind;
        };
        // Arguments are counted against this table before any is used. The code below reads
        // args[0], and cutOf reads the second argument of LEFT and MID, so the minimum counts must
        // not fall below those uses.
        static const QHash<QString, Function> functions = {
            {QStringLiteral("RTRIM"), {"jet_rtrim", 1, 1, ValueKind::Text}},
            {QStringLiteral("LTRIM"), {"jet_ltrim", 1, 1, ValueKind::Text}},
            {QStringLiteral("TRIM"), {"jet_trim", 1, 1, ValueKind::Text}},
            {QStringLiteral("LEN"), {"jet_len", 1, 1, ValueKind::Number}},
            {QStringLiteral("LEFT"), {"jet_left", 2, 2, ValueKind::Text}},
            {QStringLiteral("RIGHT"), {"jet_right", 2, 2, ValueKind::Text}},
            {QStringLiteral("MID"), {"jet_mid", 2, 3, ValueKind::Text}},
            {QStringLiteral("INSTR"), {"jet_instr", 2, 4, ValueKind::Number}},
            {QStringLiteral("VAL"), {"jet_val", 1, 1, ValueKind::Number}},
            {QStringLiteral("STRCOMP"), {"jet_strcomp", 2, 3, ValueKind::Number}},
            {QStringLiteral("STR"), {"jet_str", 1, 1, ValueKind::Text}},
            {QStringLiteral("ABS"), {"abs", 1, 1, ValueKind::Number}},
            {QStringLiteral("IIF"), {nullptr, 3, 3, ValueKind::Unknown}},
            {QStringLiteral("COUNT"), {"count", 1, 1, ValueKind::Number}},
            {QStringLiteral("SUM"), {"sum", 1, 1, ValueKind::Number}},
            {QStringLiteral("AVG"), {"avg", 1, 1, ValueKind::Number}},
            {QStringLiteral("MAX"), {"max", 1, 1, ValueKind::Unknown}},
            {QStringLiteral("MIN"), {"min", 1, 1, ValueKind::Unknown}},
        };
        const QString upper = e.text.toUpper();
        const auto it = functions.constFind(upper);
        if (it == functions.cend()) fail(QStringLiteral("不支持函数 %1").arg(e.text));
        const int n = int(e.args.size());
        if (n < it->minArgs || n > it->maxArgs)
            fail(QStringLiteral("函数 %1 的参数个数不对").arg(e.text));

        // Handled before the arguments are translated, because expr refuses a star.
        if (upper == QLatin1String("COUNT") && e.args[0]->kind == Expr::Star) {
            if (!e.args[0]->qualifier.isEmpty()) fail(QStringLiteral("Count 的参数无效"));
            return {QStringLiteral("count(*)"), ValueKind::Number};
        }
        std::vector<Value> args;
        for (const ExprPtr& a : e.args) args.push_back(expr(*a));

        if (upper == QLatin1String("IIF")) {
            // CASE evaluates only the branch taken; a Null condition takes the false one.
            const Value& a = args[1];
            const Value& b = args[2];
            ValueKind kind = ValueKind::Unknown;
            // The kind is known when both branches agree or one is the literal NULL: IIf(x, 1,
            // Null) is a number, while IIf(x, 1, 'a') stays Unknown.
            if (a.kind == b.kind)
                kind = a.kind;
            else if (a.nullLiteral)
                kind = b.kind;
            else if (b.nullLiteral)
                kind = a.kind;
            return {
                QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(args[0].sql, a.sql, b.sql),
                kind};
        }
        if (upper == QLatin1String("MAX") || upper == QLatin1String("MIN")) {
            // The collation goes on the argument, since it decides which text is the largest or
            // smallest. The result has the kind of the argument.
            return {QStringLiteral("%1(%2)").arg(QLatin1String(it->sqlName), sorted(args[0])),
                    args[0].kind};
        }
        QStringList sqlArgs;
        for (const Value& v : args) sqlArgs << v.sql;
        // A text column holds texts only: the engine's own trim cuts the same
        // blanks from them as Jet's, without a call of ours per row.
        const char* name = it->sqlName;
        if (args[0].bareColumn && args[0].kind == ValueKind::Text &&
            (upper == QLatin1String("TRIM") || upper == QLatin1String("RTRIM") ||
             upper == QLatin1String("LTRIM")))
            name = name + 4;  // "jet_trim" -> "trim"
        Value out{QStringLiteral("%1(%2)").arg(QLatin1String(name), sqlArgs.join(QLatin1Char(','))),
                  it->kind};
        // Called for any function that gets this far; those that do not keep the start of a text
        // leave the result without a cut.
        cutOf(upper, e, args[0], &out);
        return out;
    }

    // Not owned and may be null; it must outlive the translation.
    const Schema* m_schema;
    Options m_options;
    // The innermost scope is last. A scope holds the sources of one select, or the single table of
    // an UPDATE or DELETE.
    std::vector<std::vector<Source>> m_scopes;
};

}  // namespace

// The type words are chosen for the affinity SQLite derives from parts of them: INT gives
// integers, CHAR and TEXT text, FLOA and DOUB floating point, BLOB none. Changing a word can
// change how values are stored.
QString columnDefinition(const ColumnDef& c) {
    QString def = ident(c.name) + QLatin1Char(' ');
    switch (jetType(c)) {
        case JetType::Long:
            def += QLatin1String("INTEGER");
            break;
        case JetType::Integer:
            def += QLatin1String("SMALLINT");
            break;
        case JetType::Byte:
            def += QLatin1String("TINYINT");
            break;
        case JetType::Counter:
            // SQLite ties the column to the row id only when the type is exactly INTEGER.
            // AUTOINCREMENT keeps the number of a deleted row from being given out again.
            def += QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT");
            break;
        case JetType::Double:
            def += QLatin1String("DOUBLE");
            break;
        case JetType::Single:
            // SINGLE alone would have numeric affinity; the added FLOAT makes it floating point.
            def += QLatin1String("SINGLE FLOAT");
            break;
        case JetType::Text: {
            // A negative size means that none was given and stands for 255. A size of 255 passes
            // and 256 is refused.
            const int size = c.size < 0 ? 255 : c.size;
            if (size > 255)
                fail(QStringLiteral("字段 %1 的长度 %2 超过 255，请用 MEMO")
                         .arg(c.name, QString::number(size)));
            // The length is checked on the connection (LengthGuard): the file
            // holds nothing that only this program can evaluate.
            def += QStringLiteral("CHAR(%1) COLLATE NOCASE").arg(size);
            break;
        }
        case JetType::Memo:
            // MEMO alone would have numeric affinity and turn the text 0101 into the number 101.
            // The added TEXT prevents that.
            def += QLatin1String("MEMO TEXT COLLATE NOCASE");
            break;
        case JetType::Date:
            // The affinity is numeric, which leaves a date text as it is, since it does not read
            // as a number.
            def += QLatin1String("DATETIME");
            break;
        case JetType::Currency:
            def += QLatin1String("CURRENCY");
            break;
        case JetType::Boolean:
            def += QLatin1String("BIT");
            break;
        case JetType::Binary:
            def += QLatin1String("LONGBINARY BLOB");
            break;
    }
    if (c.notNull) def += QLatin1String(" NOT NULL");
    return def;
}

// Builds a fresh Emitter, so nothing carries over between statements. Throws DbError when the
// statement cannot be translated.
QString emit(const Statement& statement, const Schema* schema, const Options& options) {
    return Emitter(schema, options).statement(statement);
}

}  // namespace fw::jet
