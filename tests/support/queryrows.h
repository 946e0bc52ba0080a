#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/database.h"
#include "platform/db/recordset.h"

namespace kqtest {

// The rows of a query as texts, each row's values joined by "|", in the
// query's order: what a test compares before and after a change.
inline QStringList QueryRows(fw::Database& db, const QString& sql) {
    QStringList rows;
    fw::Recordset rs(db);
    for (rs.open(sql); !rs.isEOF(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.columnCount(); ++i) values << rs.value(i).toString();
        rows << values.join('|');
    }
    return rows;
}

}  // namespace kqtest
