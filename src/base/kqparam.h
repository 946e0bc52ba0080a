#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

class CKqParam;
using CKqParamArray = QVector<CKqParam>;

// One row (Cs, CsN, CsNa, CsVal) of the settings table SYSCSTAB, bound to the
// database it belongs to. Operations that take a database use it when given and
// the bound one otherwise (InsertNumbered only a given one). SYSCSTAB has this
// one door: other code reads and writes its rows through these operations only.
//
// Errors: every operation that reaches a database throws fw::DbError for an
// engine error (a missing table, a locked file); none shows a message.
// Insert with option 0 skips a row the engine refuses without an error. A
// missing row is no error: reads give an empty text, -1 (ReadDouble) or 0,
// and ReadList fills the rows its count promises but the group lacks with
// "未定义". Without any database an operation does nothing and returns a
// code: -1 from Read, ReadGroup, ReadItem, ReadNumbered and ReadValuesByName,
// 0 from ReadList and the counts, an empty text from ReadValue and the text
// of the one character U+00FF from ReadValueByName.
class CKqParam {
public:
    // SYSCSTAB as the parameter database and every year data file hold it.
    static const CKqTableDef& Table();

    CKqParam() = default;
    explicit CKqParam(fw::Database* db) : m_pDB(db) {}
    // A copy takes the row, not the database.
    CKqParam(const CKqParam& other) { *this = other; }
    CKqParam& operator=(const CKqParam& other);

    void Clear();
    void Set(int cs, int csn, const QString& name, const QString& value);

    QString ReadValue(int cs, int csn);
    double ReadDouble(int cs, int csn);
    // The count is ReadDouble(5, group) cut to an integer and, when most is
    // not negative, to at most that many: a list of another program's file
    // reads no more entries than its reader has room for.
    int ReadList(int group, QStringList& values, int most = -1);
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

    // Every value of (cs, csn) whose name is the given text, in stored order;
    // returns the count, -1 without a database.
    int ReadValuesByName(int cs, int csn, const QString& name, QStringList& values,
                         fw::Database* db = nullptr);
    // Appends every row of (cs, csn) in stored order; returns the count, -1
    // without a database.
    int ReadItem(int cs, int csn, CKqParamArray& rows, fw::Database* db = nullptr);
    // Deletes the rows of (cs, csn) with that name and that value (trailing
    // blanks of the stored value aside).
    void DeleteValue(int cs, int csn, const QString& name, const QString& value,
                     fw::Database* db = nullptr);
    // Deletes every row of the group.
    void DeleteGroup(int cs, fw::Database* db = nullptr);
    // A remembered list, newest first: every row of the group moves one
    // number up, rows beyond `most` are deleted and the value is inserted at
    // number 0, each statement failing on error.
    void PushFront(int cs, const QString& value, int most, fw::Database* db = nullptr);
    // Counts the rows of the group whose trimmed value compares as stated
    // with the text (texts compared as the engine compares them), or whose
    // right-trimmed value is that many characters long; 0 without a database.
    enum class Compare { Equal, AtMost };
    int CountValues(int cs, Compare compare, const QString& value, fw::Database* db = nullptr);
    int CountValuesOfLength(int cs, int length, fw::Database* db = nullptr);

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
