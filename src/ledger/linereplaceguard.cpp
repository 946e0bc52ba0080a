#include "ledger/linereplaceguard.h"

#include <QMap>

#include "base/dbfunctions.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"

namespace {

// The rowid the engine gives an insert's trigger when the statement leaves
// the rowid to it.
#define KQ_ENGINE_ROWID "-1"
// The rowid under each of its names. The engine fires an update's triggers
// by the columns it sets: an update that leaves the rowid as it is (almost
// every one) runs none of the guard's, which would cost it a program run
// for every line.
#define KQ_ROWID "rowid,oid,_rowid_"

const QStringList& Triggers() {
    static const QStringList triggers = {
        QStringLiteral(
            "CREATE TRIGGER P0_REPLACE_INSERT BEFORE INSERT ON P0 WHEN NEW.rowid<>" KQ_ENGINE_ROWID
            " AND EXISTS (SELECT 1 FROM P0 WHERE rowid=NEW.rowid) BEGIN SELECT RAISE(ABORT,"
            "'P0 中已有该 rowid 的凭证分录，不能用插入覆盖它（REPLACE）：请先删除原分录，"
            "或不指定 rowid。'); END"),
        QStringLiteral(
            "CREATE TRIGGER P0_REPLACE_UPDATE BEFORE UPDATE OF " KQ_ROWID
            " ON P0 WHEN NEW.rowid<>OLD.rowid AND EXISTS (SELECT 1 FROM P0 WHERE "
            "rowid=NEW.rowid) BEGIN SELECT RAISE(ABORT,"
            "'P0 中已有该 rowid 的凭证分录，不能把另一条分录改到这个 rowid 上（REPLACE）。'); END"),
        // Written under -1, a line could be replaced by an insert that
        // names -1, which its trigger takes for one that names no rowid.
        QStringLiteral("CREATE TRIGGER P0_ROWID_INSERT AFTER INSERT ON P0 WHEN "
                       "NEW.rowid=" KQ_ENGINE_ROWID " BEGIN SELECT RAISE(ABORT,"
                       "'P0 的凭证分录不能使用 rowid " KQ_ENGINE_ROWID "。'); END"),
        QStringLiteral("CREATE TRIGGER P0_ROWID_UPDATE AFTER UPDATE OF " KQ_ROWID " ON P0 WHEN "
                       "NEW.rowid=" KQ_ENGINE_ROWID " AND OLD.rowid<>" KQ_ENGINE_ROWID
                       " BEGIN SELECT RAISE(ABORT,'P0 的凭证分录不能使用 rowid " KQ_ENGINE_ROWID
                       "。'); END"),
    };
    return triggers;
}

// The triggers of the unique indexes, there only while P0 has one.
const QString kKeyInsert = QStringLiteral("P0_UNIQUE_INSERT");
const QString kKeyUpdate = QStringLiteral("P0_UNIQUE_UPDATE");

// One column of a unique index's key: a column of P0, or an expression
// over its columns, in the index's collation.
struct KeyPart {
    QString column, expression;
    QString collation;
};

// A unique index of P0 as the guard compares its keys. Its expressions and
// its WHERE clause are read from the text the file keeps of it; one whose
// text the guard cannot read keeps its plain columns alone.
struct UniqueIndex {
    QString name;
    QVector<KeyPart> parts;
    QString where;
    bool partly = false;  // on expressions, or with a WHERE clause
};

// Whether the character belongs to a bare name or number.
bool NameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 0x7F;
}

// The column texts of a CREATE INDEX text and its WHERE condition (empty
// without one), read outside quotes and comments as the engine reads them,
// each comment a blank. False when the text is not of that form.
bool ReadIndexText(const QString& sql, QStringList& columns, QString& where) {
    // The text with its comments made blanks, and in it the column list's
    // bounds: its "(", each comma between two columns, its ")".
    QString text;
    QList<qsizetype> cuts;
    bool listRead = false;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            const bool line = c == u'-';
            const qsizetype end = line ? sql.indexOf(u'\n', i) : sql.indexOf(u"*/", i + 2);
            i = end < 0 ? sql.size() : end + (line ? 1 : 2);
            text += u' ';
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar quote = c == u'[' ? QChar(u']') : c;
            qsizetype end = i + 1;
            // A doubled quote stands for one; a bracket ends at the first.
            for (;; end += 2) {
                end = sql.indexOf(quote, end);
                if (end < 0) return false;
                if (quote == u']' || end + 1 >= sql.size() || sql.at(end + 1) != quote) break;
            }
            text += sql.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (!listRead) {
            if (c == u'(' && depth++ == 0) cuts << text.size();
            if (c == u',' && depth == 1) cuts << text.size();
            if (c == u')' && --depth == 0) {
                cuts << text.size();
                listRead = true;
            }
            if (depth < 0) return false;
        }
        text += c;
        ++i;
    }
    if (!listRead) return false;
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        QString column = text.mid(cuts.at(i) + 1, cuts.at(i + 1) - cuts.at(i) - 1).trimmed();
        // The order of the index is no part of the key.
        for (const QLatin1String order : {QLatin1String("ASC"), QLatin1String("DESC")}) {
            const qsizetype at = column.size() - order.size();
            if (at > 0 && column.endsWith(order, Qt::CaseInsensitive) &&
                !NameCharacter(column.at(at - 1)))
                column = column.left(at).trimmed();
        }
        if (column.isEmpty()) return false;
        columns << column;
    }
    QString rest = text.mid(cuts.last() + 1).trimmed();
    while (rest.endsWith(u';')) rest = rest.chopped(1).trimmed();
    where.clear();
    if (rest.isEmpty()) return true;
    if (!rest.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive) || rest.size() < 6 ||
        NameCharacter(rest.at(5)))
        return false;
    where = rest.mid(5).trimmed();
    return !where.isEmpty();
}

QVector<UniqueIndex> UniqueIndexes(fw::Database* db) {
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral(
        "SELECT l.name,l.partial,x.cid,x.name,x.coll,m.sql FROM pragma_index_list('P0') AS l "
        "JOIN pragma_index_xinfo(l.name) AS x LEFT JOIN sqlite_master AS m ON m.type='index' "
        "AND m.name=l.name WHERE l.\"unique\" AND x.key ORDER BY l.name,x.seqno"));
    QVector<UniqueIndex> indexes;
    QStringList texts;
    for (; !rs.isEOF(); rs.moveNext()) {
        if (indexes.isEmpty() || indexes.last().name != rs.getText(0)) {
            indexes.append({rs.getText(0), {}, {}, rs.getLong(1) != 0});
            texts << rs.getText(5);
        }
        UniqueIndex& index = indexes.last();
        const bool expression = rs.getLong(2) < 0;
        index.partly = index.partly || expression;
        index.parts.append({expression ? QString() : rs.getText(3), QString(), rs.getText(4)});
    }
    rs.close();
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        UniqueIndex& index = indexes[i];
        if (!index.partly) continue;
        QStringList columns;
        QString where;
        bool read =
            ReadIndexText(texts.at(i), columns, where) && columns.size() == index.parts.size();
        if (read) {
            QStringList expressions;
            for (qsizetype p = 0; p < columns.size(); ++p)
                if (index.parts.at(p).column.isEmpty()) expressions << u'(' + columns.at(p) + u')';
            // What the guard read must be what the engine reads: expressions
            // over P0, nothing more.
            try {
                db->prepareNative(
                    QStringLiteral("SELECT ") +
                    (expressions.isEmpty() ? QStringLiteral("1") : expressions.join(u',')) +
                    QStringLiteral(" FROM P0") +
                    (where.isEmpty() ? QString() : QStringLiteral(" WHERE (") + where + u')'));
            } catch (const fw::DbError&) {
                read = false;
            }
        }
        if (read) {
            for (qsizetype p = 0; p < columns.size(); ++p)
                if (index.parts.at(p).column.isEmpty()) index.parts[p].expression = columns.at(p);
            index.where = where;
        } else {
            // Its plain columns alone: it refuses more, never less.
            index.parts.removeIf([](const KeyPart& part) { return part.column.isEmpty(); });
        }
    }
    return indexes;
}

// The columns of P0, each taken from the line NEW as a row of its own: what
// an index's expressions and WHERE clause read of the line being written.
QString NewLine(fw::Database* db) {
    QStringList columns;
    for (const fw::FieldDef& field : db->fields(QStringLiteral("P0"))) {
        const QString name = fw::sqlQuotedName(field.name);
        columns << QStringLiteral("NEW.") + name + QStringLiteral(" AS ") + name;
    }
    return QStringLiteral("(SELECT ") + columns.join(u',') + u')';
}

// The statement of a trigger that refuses the line when another line has
// its key in the index; of an update, a line other than the one it updates.
QString KeyCheck(const UniqueIndex& index, const QString& newLine, bool update) {
    // The line has a key in the index: none of its parts NULL, the WHERE
    // clause true of it.
    QStringList conditions, inIndex, same;
    if (!index.where.isEmpty()) inIndex << u'(' + index.where + u')';
    for (const KeyPart& part : index.parts) {
        const QString collation = QStringLiteral(" COLLATE ") + fw::sqlQuotedName(part.collation);
        if (part.column.isEmpty()) {
            const QString value = u'(' + part.expression + u')';
            inIndex << value + QStringLiteral(" IS NOT NULL");
            same << value + collation + QStringLiteral("=(SELECT ") + value +
                        QStringLiteral(" FROM ") + newLine + u')';
            continue;
        }
        const QString column = fw::sqlQuotedName(part.column);
        conditions << QStringLiteral("NEW.") + column + QStringLiteral(" IS NOT NULL");
        same << column + QStringLiteral("=NEW.") + column + collation;
    }
    if (!inIndex.isEmpty())
        conditions << QStringLiteral("EXISTS (SELECT 1 FROM ") + newLine +
                          QStringLiteral(" WHERE ") + inIndex.join(QStringLiteral(" AND ")) + u')';
    if (!index.where.isEmpty()) same << u'(' + index.where + u')';
    if (update) same << QStringLiteral("rowid<>OLD.rowid");
    conditions << QStringLiteral("EXISTS (SELECT 1 FROM P0") +
                      (same.isEmpty()
                           ? QString()
                           : QStringLiteral(" WHERE ") + same.join(QStringLiteral(" AND "))) +
                      u')';
    const QString words = update ? QStringLiteral(
                                       "P0 的唯一索引 %1 中已有相同的凭证分录，"
                                       "不能把另一条分录改成与它相同（REPLACE）。")
                                 : QStringLiteral(
                                       "P0 的唯一索引 %1 中已有相同的凭证分录，不能用插入覆盖它"
                                       "（REPLACE），也不能再插入一条：请先删除或修改原分录。");
    return QStringLiteral("SELECT RAISE(ABORT,") + fw::sqlQuote(words.arg(index.name)) +
           QStringLiteral(") WHERE ") + conditions.join(QStringLiteral(" AND ")) + u';';
}

// Every trigger of the guard by name, with its text, for the unique
// indexes P0 has.
QMap<QString, QString> Expected(fw::Database* db, const QVector<UniqueIndex>& indexes) {
    QMap<QString, QString> triggers;
    for (const QString& text : Triggers()) triggers.insert(text.section(u' ', 2, 2), text);
    if (indexes.isEmpty()) return triggers;
    const QString newLine = NewLine(db);
    QStringList inserts, updates, columns;
    // An update of any column can give a line a key in an index on
    // expressions or with a WHERE clause.
    bool everyUpdate = false;
    for (const UniqueIndex& index : indexes) {
        inserts << KeyCheck(index, newLine, false);
        updates << KeyCheck(index, newLine, true);
        everyUpdate = everyUpdate || index.partly;
        for (const KeyPart& part : index.parts)
            if (!part.column.isEmpty() && !columns.contains(part.column, Qt::CaseInsensitive))
                columns << part.column;
    }
    QStringList names;
    for (const QString& column : std::as_const(columns)) names << fw::sqlQuotedName(column);
    const QString of =
        everyUpdate || names.isEmpty() ? QString() : QStringLiteral(" OF ") + names.join(u',');
    triggers.insert(kKeyInsert, QStringLiteral("CREATE TRIGGER ") + kKeyInsert +
                                    QStringLiteral(" BEFORE INSERT ON P0 BEGIN ") +
                                    inserts.join(u' ') + QStringLiteral(" END"));
    triggers.insert(kKeyUpdate, QStringLiteral("CREATE TRIGGER ") + kKeyUpdate +
                                    QStringLiteral(" BEFORE UPDATE") + of +
                                    QStringLiteral(" ON P0 BEGIN ") + updates.join(u' ') +
                                    QStringLiteral(" END"));
    return triggers;
}

// The guard's triggers the file holds, by name, with their texts.
QMap<QString, QString> Held(fw::Database* db) {
    fw::SqlParams names{kKeyInsert, kKeyUpdate};
    for (const QString& text : Triggers()) names << text.section(u' ', 2, 2);
    fw::Recordset rs(*db);
    rs.openNative(QStringLiteral("SELECT name,sql FROM sqlite_master WHERE type='trigger' AND "
                                 "name COLLATE NOCASE IN (") +
                      QStringList(names.size(), QStringLiteral("?")).join(u',') + u')',
                  names);
    QMap<QString, QString> held;
    for (; !rs.isEOF(); rs.moveNext()) held.insert(rs.getText(0), rs.getText(1));
    return held;
}

}  // namespace

bool CLineReplaceGuard::Present(fw::Database* db) {
    return Held(db) == Expected(db, UniqueIndexes(db));
}

bool CLineReplaceGuard::NewUniqueIndex(fw::Database* db) {
    const QVector<UniqueIndex> indexes = UniqueIndexes(db);
    if (indexes.isEmpty()) return false;
    const QString held = Held(db).value(kKeyInsert);
    const QString newLine = NewLine(db);
    for (const UniqueIndex& index : indexes)
        if (!held.contains(KeyCheck(index, newLine, false))) return true;
    return false;
}

bool CLineReplaceGuard::Ensure(fw::Database* db) {
    if (!TableExists(db, QStringLiteral("P0")) || Present(db)) return false;
    fw::Transaction transaction(*db);
    // Read inside the transaction: no index comes or goes meanwhile.
    const QMap<QString, QString> triggers = Expected(db, UniqueIndexes(db));
    for (const QString& name : Held(db).keys())
        db->executeNative(QStringLiteral("DROP TRIGGER ") + name);
    for (const QString& text : triggers) db->executeNative(text);
    transaction.commit();
    return true;
}
