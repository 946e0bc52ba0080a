#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"
#include "shell/operatorinfo.h"

class CKqDataType;

// The operators of a year data file and their rights, written through this
// one door: OPR (number, name, password) and PWR (number, right code). A
// number changed here is carried into every column that a module names for
// the reference key "OPR"; an operator still named there cannot be deleted.
// Operator "101" is the administrator: it stays, keeps its number and its
// rights. Every write is one transaction and writes its log entry (the
// shell's operation 10) only after it succeeded; the password is never
// touched here.
//
// Errors. Check, Add, Modify, Delete and SetRight throw fw::DbError for an
// engine error (the write then changed nothing); their refusals are return
// values. None shows a message.
class COperatorStore {
public:
    static const QString kAdministrator;  // "101"

    COperatorStore(fw::Database* db, const QList<CKqDataType*>& modules)
        : m_db(db), m_modules(modules) {}

    // The next number proposed for a new operator: one above the largest
    // number read as a whole number (a number made of letters counts 0),
    // three digits; "000" after "999".
    static QString NextCode(const COperatorArray& operators);
    // How many GBK bytes OPR's number and name columns hold.
    static int CodeBytes();
    static int NameBytes();

    // What the operator dialog refuses for a number and a name, and which
    // of its two edits the refusal concerns; an empty message accepts.
    enum class Field { None, Code, Name };
    struct Verdict {
        Field field = Field::None;
        QString message;
    };
    Verdict Check(const QString& code, const QString& name, bool adding,
                  const QString& oldCode) const;

    // A new operator without a password; false when the number is taken.
    bool Add(const QString& code, const QString& name);
    // A changed number or name; a new number goes into PWR, the modules'
    // columns and OPR together. False when the new number is taken; true
    // also when nothing changed (nothing is written then).
    bool Modify(const QString& oldCode, const QString& code, const QString& name);

    enum class Deletion { Deleted, Referenced, Refused };
    // Refused for the administrator; Referenced while a module's column
    // still holds the number.
    Deletion Delete(const QString& code, const QString& name);

    // Grants or revokes one right; false (nothing written) for the
    // administrator. Granting a held right or revoking a missing one
    // writes nothing but the log entry.
    bool SetRight(const QString& operatorNo, const QString& rightCode, const QString& rightName,
                  bool granted);

private:
    fw::Database* m_db;
    QList<CKqDataType*> m_modules;
};

// One row of an operator's rights on one tab of the operators dialog.
struct CRightRow {
    QString code;
    QString name;
    bool granted = false;
};

// The right groups of the operators dialog: tab 0 "共享权限" holds the codes
// beginning "00", then one tab per module (its tab label) holds the codes
// beginning with the module number in two digits. The first right of the
// list, "0001", is the administrator's: the administrator sees it alone,
// granted, on every tab, and nobody else sees it.
class CRightGroups {
public:
    // The full right list (codes and names in list order, "0001" first)
    // and the module list in order.
    CRightGroups(const QStringList& codes, const QStringList& names,
                 const QList<CKqDataType*>& modules);

    int TabCount() const { return int(m_prefixes.size()); }
    const QStringList& TabLabels() const { return m_labels; }
    const QStringList& Prefixes() const { return m_prefixes; }

    // The rows of a tab for an operator, read from PWR. Throws fw::DbError.
    QVector<CRightRow> Rows(int tab, const QString& operatorNo, fw::Database* db) const;

private:
    QStringList m_codes;
    QStringList m_names;
    QStringList m_prefixes;
    QStringList m_labels;
};
