#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "base/kqstringarray.h"
#include "platform/db/sqltext.h"

namespace fw {
class Database;
class DbError;
}  // namespace fw

// What the user and the checks know of one column of a coded table.
struct CKqFieldDesc {
    QString m_strName;     // the column name (set by the base)
    QString m_strCaption;  // what the user calls the field
    QString m_strValue;    // the value under check (set by the base)
    QString m_strMode;     // input mode of the value check ("CLASSNOSTRING", "NUMBER 1 13")
    int m_nCanEmpty = 1;   // 1: an empty text is accepted
    int m_nFirst = 0;      // most characters of a text; least decimals of a double
    int m_nSecond = 0;     // most decimals of a double; greatest total length of a code

    void Set(const QString& caption, const QString& mode, int first, int second, int canEmpty) {
        m_strCaption = caption;
        m_strMode = mode;
        m_nFirst = first;
        m_nSecond = second;
        m_nCanEmpty = canEmpty;
    }
};
using CKqFieldDescArray = QVector<CKqFieldDesc>;

// The result of reading the field definitions of a coded table.
struct CKqFieldLayout {
    int longCount = 0;
    int doubleCount = 0;
    int textCount = 0;
    int codeIndex = -1;   // among the text columns
    int nameIndex = -1;   // among the text columns
    int levelIndex = -1;  // among the long columns
    int total() const { return longCount + doubleCount + textCount; }
};

class CKqData;

// A hierarchical code and every code below it in a text column,
// "(KNO=? Or ...)", or only the codes below it: a range the column's index
// answers, in which the code's wildcards and quotes mean nothing.
fw::BoundSql CodeTreeCondition(const QString& column, const QString& code,
                               const QString& separator = QStringLiteral("-"));
fw::BoundSql CodesBelowCondition(const QString& column, const QString& code,
                                 const QString& separator = QStringLiteral("-"));

// Records held by value; records of a derived class are kept as base records.
class CKqDataArray : public QVector<CKqData> {
public:
    int Add(const CKqData& record);
};

// One record of a table whose rows carry hierarchical codes ("1001-01"). A
// derived class declares its table and columns; the base builds every SQL
// statement, reads, checks and writes the records and keeps the hierarchy
// consistent: levels follow codes, renamed codes carry their sub-codes and
// references along, and referenced codes are not deleted.
//
// Errors. An engine error (a missing table, a locked or read-only file) throws
// fw::DbError from every call that counts or writes: CountRows, IsReferenced,
// GetMaxCodeLength, GetNextCode, CanDelete, InsertAndCount, DeleteRows,
// RenameSubtree, and from Insert, Modify, DeleteIfAllowed, CopyRecord and
// ApplyCommonFields through their writes. A write inside a transaction they
// opened is rolled back. Insert, Modify and DeleteIfAllowed write the record,
// its sub-codes and the references RenameCode carries (a first child taking
// over its parent's, a changed code, a parent taking over a deleted only
// child's) in one transaction: an error part-way leaves every table as it
// was, and so does a refusal of RenameRefusal or (Modify) ChangeRefusal,
// which they ask first. The reads catch the error
// instead: ReadByQuery and ReadList show "错误1：" or "错误2：" with the SQL text, or
// "移动记录指针出错！", through the interaction seam and return 0 or the rows read so far;
// a failure of the file rather than of the statement (ReadFailedOnTheFile: a busy, full,
// failing or damaged file, a wait for another program given up, a read that events
// started while the connection is at work below them) is told as every read is
// (fw::tellReadError: the engine's words, nothing for the last two) instead. ReadListOrThrow shows
// nothing and throws those failures. GetPathNames, ReadSubtree and FindCommonFields read through
// them. Refusals are return codes: CheckFields, Insert, Modify, DeleteIfAllowed and CopyRecord give
// false or 0 and show the reason through the seam only when `messages` is set (CopyRecord shows a
// missing source always); CanDelete gives 0, 1 or 2 and puts its reason into `message` without
// showing it.
class CKqData {
public:
    CKqData() = default;
    virtual ~CKqData() = default;
    CKqData(const CKqData& other) { Assign(other); }
    CKqData& operator=(const CKqData& other) {
        Assign(other);
        return *this;
    }
    void Assign(const CKqData& other);

    // A new, empty record of the same class; derived classes return their own.
    virtual std::unique_ptr<CKqData> CreateRecord() const { return std::make_unique<CKqData>(); }

    // --- what a derived class fills
    virtual void Clear();
    virtual void GetTableSpec(QString& table, QStringList& definitions) {}
    virtual void DefineFields() {}
    // References of the code and its sub-codes: "TABLE Where condition",
    // the code and other values bound to the condition's ? placeholders.
    virtual void CheckDelete(QList<fw::BoundSql>& references) {}
    // Moves every reference to other's code (and its sub-codes) to this code.
    virtual void RenameCode(fw::Database* db, const CKqData& other) {}
    // Why the references of other's code may not pass to this code: empty
    // when they may. Insert (a first child taking over), Modify (a changed
    // code) and DeleteIfAllowed (a parent taking over, through CanDelete,
    // whose refusal it becomes) ask it inside their transaction, before
    // RenameCode moves anything.
    virtual QString RenameRefusal(fw::Database* db, const CKqData& other) { return {}; }
    // Why the record stored as other may not take this record's values:
    // empty when it may. Modify asks it inside its transaction for every
    // change, after RenameRefusal, before anything is written.
    virtual QString ChangeRefusal(fw::Database* db, const CKqData& other) { return {}; }
    virtual void DescribeFields(CKqFieldDescArray& descriptions) {}
    virtual void AdjustCommonMask(fw::Database* db, CKqData& mask, const CKqData& templ) {}
    // 0 refused, 1 delete with sub-records, 2 delete and hand over to the parent.
    virtual int CanDelete(fw::Database* db, QString& message);
    // Whether the key columns are equal; parses the definitions first.
    virtual bool Compare(const CKqData& other);
    virtual bool CheckFieldValue(const CKqFieldDesc& description) { return true; }
    virtual fw::BoundSql BuildChildrenWhere(const CKqFieldLayout& layout, const QString& separator,
                                            const QStringList& names, const QVector<int>& keyFlags,
                                            int mode);
    virtual QString BuildOrderBy(int codeIndex, const QString& separator, const QStringList& names,
                                 int mode);

    // --- definitions and statement pieces
    void ParseFields();
    QString JoinNames() const;
    // Statement pieces whose values are bound: "?,?,..." and "Set A=?,...".
    fw::BoundSql BuildValueList() const;
    fw::BoundSql BuildUpdateSet(const CKqData& old) const;
    void BindNames(class KQ_Dbset& set) const;
    // Key condition and order of a mode: 0 this record, 1 with its
    // sub-records, 2 the direct children of its code.
    fw::BoundSql KeyCondition(int mode);
    QString OrderBy(int mode);

    // --- reads
    int ReadByQuery(fw::Database* db, int mode, bool ordered = true);
    // A condition given must begin with "Where"; it replaces the mode's.
    int ReadList(fw::Database* db, CKqDataArray& list, int mode, const fw::BoundSql& condition = {},
                 const QString& order = {});
    // As ReadList, for a caller that shows what it read only when the read
    // came whole: a failure of the file throws fw::DbError in the engine's
    // words, the list left as it was. A statement the engine refuses is
    // shown as ReadList shows it.
    int ReadListOrThrow(fw::Database* db, CKqDataArray& list, int mode,
                        const fw::BoundSql& condition = {}, const QString& order = {});
    // Whether a read failed on the file (busy, full, failing, damaged, a
    // wait given up, a read of events that run while the connection is at
    // work below them: fw::kAtWorkBelowError) rather than on its statement.
    static bool ReadFailedOnTheFile(const fw::DbError& error);
    bool IsReferenced(fw::Database* db);
    bool CheckFields(bool messages);
    int GetMaxCodeLength(fw::Database* db);
    static int SplitCodePrefixes(QStringList& prefixes, const QString& code, QChar separator);
    void ReadSubtree(fw::Database* db, CKqDataArray& list);
    int GetPathNames(fw::Database* db, QString& fullName, QStringList& codes, QStringList& names);
    void CopyFieldsByFlag(const CKqData& other, const QVector<int>& flags, int value);

    // --- writes
    int InsertAndCount(int option, fw::Database* db);
    int Insert(fw::Database* db, bool messages);
    int Modify(fw::Database* db, const CKqData& old, bool messages);
    void RenameSubtree(fw::Database* db, const CKqData& old, int mode);
    int DeleteIfAllowed(fw::Database* db, bool messages);
    void DeleteRows(int option, int mode, fw::Database* db);
    int CopyRecord(fw::Database* target, fw::Database* source, const CKqData& sourceRecord,
                   bool messages);
    QString GetNextCode(fw::Database* db);
    void FindCommonFields(fw::Database* db, CKqData& mask, CKqData& common, CKqDataArray& list);
    void ApplyCommonFields(fw::Database* db, const CKqData& mask, const CKqData& templ,
                           CKqDataArray& list);

    // --- codes
    QString Code() const;
    void SetCode(const QString& code);
    QString Name() const;
    // Segments of a "-" code; 0 for the empty code.
    static int CodeLevel(const QString& code);
    static QString ParentCode(const QString& code);
    // Rows matching the key condition of a mode.
    int CountRows(fw::Database* db, int mode);

    QVector<qint32> m_lValues;
    QVector<double> m_dValues;
    CKqStringArray m_strValues;
    QVector<int> m_nOwn;

    // What ParseFields read from the class's definitions: the table, the
    // layout of the columns, the code's separator, the column names and
    // which of them are keys. Empty until then, also in a copy, which takes
    // the values only.
    const QString& Table() const { return Definition().table; }
    const CKqFieldLayout& Layout() const { return Definition().layout; }
    const QString& Separator() const { return Definition().separator; }
    const QStringList& Names() const { return Definition().names; }
    const QVector<int>& KeyFlags() const { return Definition().keyFlags; }

private:
    int ReadRows(fw::Database* db, CKqDataArray& list, int mode, const fw::BoundSql& condition,
                 const QString& order, bool throwFileFailures);

    struct Parsed {
        QString table;
        CKqFieldLayout layout;
        QString separator;
        QStringList names;
        QVector<int> keyFlags;
    };
    const Parsed& Definition() const;

    // Held apart, so that the records a list holds (which have none) stay
    // small; shared by the reads of one parse.
    std::shared_ptr<const Parsed> m_parsed;

    // The insert of the record and the count of its key.
    void InsertStatements(fw::BoundSql& insert, fw::BoundSql& count);
    void ReadRow(const class KQ_Dbset& set);
    fw::BoundSql SelectText(const fw::BoundSql& condition, const QString& order) const;
    void RefreshList(fw::Database* db, CKqDataArray& list);
};
