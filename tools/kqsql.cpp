// kqsql: runs one Jet-dialect SQL statement through the data layer on a
// database file and prints the result rows tab-separated under a header line.
// With --plan it runs nothing: it prints the SQLite text the statement
// becomes and SQLite's query plan of it.
//
//   kqsql [--create] FILE "SQL"
//   kqsql --plan FILE "SQL"
#include <sqlite3.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "platform/db/database.h"
#include "platform/db/recordset.h"

// Returns 0 on success, 1 on a database error and 2 on wrong arguments. Results go to stdout,
// messages and the change count to stderr, so the rows can be piped on their own.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool create = false;
    bool plan = false;
    // One option at most, and it must come first: with both given, three arguments remain and the
    // usage text is printed.
    if (!args.isEmpty() && args.first() == QLatin1String("--create")) {
        create = true;
        args.removeFirst();
    } else if (!args.isEmpty() && args.first() == QLatin1String("--plan")) {
        plan = true;
        args.removeFirst();
    }
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: kqsql [--create | --plan] FILE \"SQL\"\n";
        return 2;
    }
    QTextStream out(stdout);
    try {
        fw::Database db;
        if (create)
            db.create(args[0]);
        else
            db.open(args[0]);
        fw::jet::StatementKind kind;
        // Prepared even without --plan, because the kind found here decides between reading rows
        // and executing.
        std::unique_ptr<fw::Statement> statement = db.prepare(args[1], false, &kind);
        if (plan) {
            // Copied into a QString before the reset below, since SQLite frees this text with its
            // statement.
            const QString sql = QString::fromUtf8(sqlite3_sql(statement->get()));
            out << sql << '\n';
            statement.reset();
            sqlite3_stmt* explain = nullptr;
            const QByteArray text = "EXPLAIN QUERY PLAN " + sql.toUtf8();
            if (sqlite3_prepare_v2(db.handle(), text.constData(), -1, &explain, nullptr) !=
                SQLITE_OK) {
                err << QString::fromUtf8(sqlite3_errmsg(db.handle())) << '\n';
                return 1;
            }
            // Column 3 of an EXPLAIN QUERY PLAN row is the readable detail; the ones before it are
            // numbers.
            while (sqlite3_step(explain) == SQLITE_ROW)
                out << reinterpret_cast<const char*>(sqlite3_column_text(explain, 3)) << '\n';
            sqlite3_finalize(explain);
            return 0;
        }
        // Prepared just to learn the kind; both branches start again from the original text.
        statement.reset();
        if (kind == fw::jet::StatementKind::Select) {
            fw::Recordset rs(db);
            rs.open(args[1]);
            QStringList header;
            for (int i = 0; i < rs.columnCount(); ++i) header << rs.columnName(i);
            // Printed even when the query gives no rows.
            out << header.join(QLatin1Char('\t')) << '\n';
            for (; !rs.isEOF(); rs.moveNext()) {
                QStringList row;
                for (int i = 0; i < rs.columnCount(); ++i) row << rs.getText(i);
                out << row.join(QLatin1Char('\t')) << '\n';
            }
        } else {
            int n = db.execute(args[1]);
            err << n << " row(s) changed\n";
        }
    } catch (const fw::DbError& e) {
        // Pushes out the rows already written, so they come before the error message.
        out.flush();
        err << e.text() << '\n';
        return 1;
    }
    return 0;
}
