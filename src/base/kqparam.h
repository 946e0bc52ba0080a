#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"

class CKqParam;
using CKqParamArray = QVector<CKqParam>;

// One row (Cs, CsN, CsNa, CsVal) of the settings table SYSCSTAB, bound to the
// database it belongs to. Operations that take a database use it when given
// and the bound one otherwise.
class CKqParam {
public:
    CKqParam() = default;
    explicit CKqParam(fw::Database* db) : m_pDB(db) {}
    // A copy takes the row, not the database.
    CKqParam(const CKqParam& other) { *this = other; }
    CKqParam& operator=(const CKqParam& other);

    void Clear();
    void Set(int cs, int csn, const QString& name, const QString& value);

    QString ReadValue(int cs, int csn);
    double ReadDouble(int cs, int csn);
    int ReadList(int group, QStringList& values);
    void Delete(int cs, int csn, fw::Database* db = nullptr);
    void Insert(CKqParam row, fw::Database* db = nullptr, int option = fw::dbNoOption);
    void InsertAll(const CKqParamArray& rows, fw::Database* db, int option = fw::dbNoOption);
    int Read(int cs, int csn, CKqParam& out, fw::Database* db = nullptr);
    QString ReadValueByName(int cs, int csn, const QString& name, fw::Database* db = nullptr);
    int ReadGroup(int cs, CKqParamArray& rows, fw::Database* db = nullptr);
    void UpdateValue(int cs, int csn, const QString& value, fw::Database* db = nullptr);
    int ReadNumbered(int cs, int csn, int list, QStringList& values, fw::Database* db = nullptr);
    void InsertNumbered(int cs, int csn, int list, const QStringList& values, fw::Database* db);
    void DeleteNumbered(int cs, int csn, int list, fw::Database* db = nullptr);

    fw::Database* m_pDB = nullptr;
    qint32 Cs = 0;
    qint32 CsN = 0;
    QString CsNa;
    QString CsVal;

private:
    fw::Database* Use(fw::Database* db) const { return db ? db : m_pDB; }
};

// Appends a copy of the row and returns its index.
int AppendParam(CKqParamArray& rows, const CKqParam& row);
