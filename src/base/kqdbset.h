#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"
#include "platform/db/recordset.h"

// A recordset that binds a chosen number of long, double and text columns to
// the columns of a query by their names. Callers fill the name arrays, open
// on an SQL text and read the value arrays after every move.
class KQ_Dbset {
public:
    KQ_Dbset(int longCount, int doubleCount, int textCount, fw::Database* db);
    ~KQ_Dbset() = default;
    KQ_Dbset(const KQ_Dbset&) = delete;
    KQ_Dbset& operator=(const KQ_Dbset&) = delete;

    // Opens the query with its ? placeholders bound to its values in order
    // and reads the first row. Throws fw::DbError, also when a bound name is
    // not a column of the result or the number of values differs.
    void Open(const fw::BoundSql& query);
    void Close();
    bool IsOpen() const { return m_rs.isOpen(); }

    bool IsEOF() const { return m_rs.isEOF(); }
    void MoveNext();
    void MoveFirst();
    void MoveLast();
    int GetRecordCount() const { return m_rs.recordCount(); }

    int m_nLongCount;
    int m_nDoubleCount;
    int m_nTextCount;
    QVector<qint32> m_lValues;
    QVector<double> m_dValues;
    QStringList m_strValues;
    QStringList m_strLongNames;
    QStringList m_strDoubleNames;
    QStringList m_strTextNames;

private:
    void Exchange();

    fw::Recordset m_rs;
    QVector<int> m_longColumns;
    QVector<int> m_doubleColumns;
    QVector<int> m_textColumns;
};

// Single values: the first column (named "Expr1000") of the first row; 0, 0.0
// or an empty text when the query returns no row. Throw fw::DbError.
qint32 QueryScalarLong(fw::Database* db, const fw::BoundSql& query);
double QueryScalarDouble(fw::Database* db, const fw::BoundSql& query);
QString QueryScalarString(fw::Database* db, const fw::BoundSql& query);
