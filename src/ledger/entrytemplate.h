#pragma once

#include <QString>
#include <QVector>

namespace fw {
class Database;
}

// Entry templates: a numbered, named list of voucher-line patterns whose
// amounts and quantities are formulas. One AUTDIR row is a CEntryTemplate,
// one AUTCER row a CEntryTemplateLine. Numbers are decimal texts; a number
// that is not a whole number is refused by every write and reads nothing.
// Every value reaches SQL bound.
//
// Errors. Every call throws fw::DbError for an engine error; a write inside
// its transaction is then rolled back. Refused guarded writes return 0.
class CEntryTemplate {
public:
    QString number;  // decimal digits of N
    QString name;
    int flag = 0;  // 取数标志, stored in bz

    void Clear() { *this = CEntryTemplate(); }
    bool operator==(const CEntryTemplate&) const = default;

    // Reads the template of the number into this record and returns its
    // name; empty (the record unchanged) when there is none.
    QString Load(const QString& number, fw::Database* db);
    // Appends every template in number order; returns the array's size.
    static int LoadAll(QVector<CEntryTemplate>& templates, fw::Database* db);
    // Index of the first record of the number; 0 when none has it.
    static int FindIndex(const QString& number, const QVector<CEntryTemplate>& templates);
    // The largest number plus one; 1 for an empty directory.
    static int NextNumber(fw::Database* db);
    // Guarded insert: refused when the number exists.
    static int Insert(const CEntryTemplate& record, fw::Database* db);
    // Guarded rename: the row of the old number takes the record's values;
    // a changed number carries the lines along in the same transaction.
    // Refused when the new number belongs to another template.
    static int Update(const QString& oldNumber, const CEntryTemplate& record, fw::Database* db);
    // Deletes the template and its lines in one transaction.
    static void Delete(const QString& number, fw::Database* db);
    // Copies a template with its lines from another file under the same
    // number; nothing when the source has none or the target has the number.
    static void CopyToDatabase(const QString& number, fw::Database* target, fw::Database* source);
};

class CEntryTemplateLine {
public:
    QString lineNumber;  // decimal digits of RN
    QString summary;
    QString account;    // a code or a pattern
    int direction = 1;  // 1 debit, -1 credit
    int rule = 0;       // 0 every sub-account, 1 the sub-accounts in use
    QString amountFormula;
    QString quantityFormula;

    void Clear() { *this = CEntryTemplateLine(); }
    bool operator==(const CEntryTemplateLine&) const = default;

    // F as stored: direction × (rule + 1), so 1 or 2 for a debit line and -1
    // or -2 for a credit line. Setting it from any other value (a damaged or
    // foreign row) is refused: false, and the line is left as it was.
    int StoredDirection() const { return direction * (rule + 1); }
    bool SetStoredDirection(int f);

    // Appends the lines of the template in line order; 0 for an empty number.
    static int LoadAll(const QString& number, QVector<CEntryTemplateLine>& lines, fw::Database* db);
    static int FindIndex(const QString& lineNumber, const QVector<CEntryTemplateLine>& lines);
    // The template's largest line number plus one; 1 without lines.
    static int NextNumber(const QString& number, fw::Database* db);
    // Guarded insert: refused when the template has the line number.
    static int Insert(const QString& number, const CEntryTemplateLine& line, fw::Database* db);
    // Guarded update of the line of the old line number.
    static int Update(const QString& number, const QString& oldLineNumber,
                      const CEntryTemplateLine& line, fw::Database* db);
    static void Delete(const QString& number, const QString& lineNumber, fw::Database* db);
    // Copies one line of a template of another file into a template here,
    // under its line number; nothing when the target has the number.
    static void CopyToDatabase(const QString& targetNumber, fw::Database* target,
                               const QString& sourceNumber, const QString& lineNumber,
                               fw::Database* source);
};
