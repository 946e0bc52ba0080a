#pragma once

#include <QString>
#include <QVector>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

// One formula variable: a name beginning with "#" that stands for an
// expression of the formula language.
class CKqVar {
public:
    enum Type { TypeNumber = 4, TypeText = 5, TypeAuto = 100 };

    CKqVar() = default;
    CKqVar(const QString& name, const QString& expression, int type, const QString& note)
        : m_strName(name), m_strExp(expression), m_nType(type), m_strNote(note) {}
    virtual ~CKqVar() = default;
    CKqVar(const CKqVar&) = default;
    CKqVar& operator=(const CKqVar&) = default;

    // Equal when name, expression, type and note are all exactly equal.
    bool operator==(const CKqVar& other) const;
    bool operator!=(const CKqVar& other) const { return !(*this == other); }

    QString m_strName;  // KQVAR.SVAR
    QString m_strExp;   // KQVAR.SEXP
    int m_nType = 0;    // KQVAR.NTYPE: 5 text, 4 number, 100 whatever the expression yields
    QString m_strNote;  // KQVAR.SNOTE
};

// One set of formula variables, identified by the owning module's number
// (0 the shell, 1 the ledger, 3 the report module) and the set's number
// within the module; stored in table KQVAR of the year data file.
class CKqVarList {
public:
    // KQVAR of the year data file, with its index on (nSoft, nNo).
    static const CKqTableDef& Table();

    CKqVarList() = default;
    CKqVarList(int module, int setNo) : m_nSoft(module), m_nNo(setNo) {}
    virtual ~CKqVarList() = default;
    CKqVarList(const CKqVarList&) = default;
    CKqVarList& operator=(const CKqVarList&) = default;

    // Empties the list and sets module number, set number and flag to 0.
    void RemoveAll();
    // Appends a copy and returns its index.
    int Add(const CKqVar& var);
    CKqVar GetAt(int index) const { return m_aVar.at(index); }
    int GetSize() const { return m_aVar.size(); }
    // The first variable whose name equals the given one exactly (case counts).
    bool Find(const QString& name, CKqVar& out) const;
    // Same variables in the same order; module, set number and flag are not compared.
    bool IsEqual(const CKqVarList& other) const;

    int m_nSoft = 0;  // KQVAR.nSoft
    int m_nNo = 0;    // KQVAR.nNo
    int m_nFlag = 0;
    QVector<CKqVar> m_aVar;
};

// Appends the stored variables of the list's set, ordered by name; the list
// is not emptied first. Throws fw::DbError.
void LoadVars(CKqVarList& list, fw::Database* db);
// Replaces the stored set by the list's variables in list order. The delete
// and the inserts run in one transaction: when a row is refused (a text too
// long for its column) fw::DbError is thrown and the stored set stays as it was.
void SaveVars(const CKqVarList& list, fw::Database* db);
// Appends the default variables of the list's module: those of the module
// with that number, or for module 0 the shell's three general variables.
void FillDefaultVars(CKqVarList& list);
