// kqsql: runs one Jet-dialect SQL statement through the data layer on a
// database file and prints the result rows tab-separated under a header line.
//
//   kqsql [--create] FILE "SQL"
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "platform/db/database.h"
#include "platform/db/recordset.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool create = false;
    if (!args.isEmpty() && args.first() == QLatin1String("--create")) {
        create = true;
        args.removeFirst();
    }
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: kqsql [--create] FILE \"SQL\"\n";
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
        db.prepare(args[1], false, &kind);
        if (kind == fw::jet::StatementKind::Select) {
            fw::Recordset rs(db);
            rs.open(args[1]);
            QStringList header;
            for (int i = 0; i < rs.columnCount(); ++i) header << rs.columnName(i);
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
        out.flush();
        err << e.text() << '\n';
        return 1;
    }
    return 0;
}
