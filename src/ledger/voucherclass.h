#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace fw {
class Database;
}

// A pair of texts: a voucher class (CERCLS.CNO, CERCLS.NA) and lists of the
// same shape.
struct CCodeName {
    QString code;
    QString name;
    bool operator==(const CCodeName&) const = default;
};
using CCodeNameArray = QVector<CCodeName>;

// Three texts: a currency (WNO, NA, HO) and lists of that shape.
struct CCodeNameExtra {
    QString code;
    QString name;
    QString extra;
    bool operator==(const CCodeNameExtra&) const = default;
};
using CCodeNameExtraArray = QVector<CCodeNameExtra>;

// The voucher classes of a year file. A class code (one or two bytes of the
// stored text, a Chinese character counting two) begins every voucher
// number of its class; the number is four bytes, the rest the sequence
// written with leading zeros. Codes, names and numbers reach SQL bound.
//
// Errors. Every call that reads or writes throws fw::DbError for an engine
// error; a write inside its transaction is then rolled back. Refusals are
// return values; nothing here shows a message.

// The pair of the class whose trimmed code equals the code; the name only
// when found. Returns whether the class exists.
bool GetVoucherClassName(fw::Database* db, const QString& code, CCodeName& pair);
// Appends every class in code order; returns their number.
int LoadVoucherClasses(fw::Database* db, CCodeNameArray& classes);
// The code when it names a class; else the first class's code; empty
// without classes.
QString ResolveVoucherClass(fw::Database* db, const QString& code);
// The first class, in code order, whose code begins the number; empty when none.
QString FindVoucherClassOfNumber(fw::Database* db, const QString& number);
// Checks a typed voucher number against the classes and completes it: the
// class code followed by the sequence padded to the four bytes ("记5"
// becomes "记05"; a sequence of 0 or less becomes 1). A number without a
// class code is cleared and "未录入有效分类号！" returned; empty when good.
QString CheckVoucherClassPrefix(fw::Database* db, QString& number);
// Whether a text being typed into a voucher number can still become one:
// as far as the class code goes (the first class's length in bytes), the
// beginning of a code of that length, after it that code and digits only.
// Without classes the number is digits only. An empty text can.
bool IsVoucherNumberBeginning(const CCodeNameArray& classes, const QString& text);
// Adds a class: refused (0) when its code exists or the year has a voucher.
int InsertVoucherClass(fw::Database* db, const CCodeName& pair);
// Gives the class of the old code the new pair; a changed code renumbers
// the vouchers of the class in CERDIR, P0 and PM, all in one transaction.
// Refused (0) when the new code belongs to another class or the old one
// does not exist.
int UpdateVoucherClass(fw::Database* db, const QString& oldCode, const CCodeName& pair);
// The name of the class, or empty.
QString LookupVoucherClassName(fw::Database* db, const QString& code);
// Position of the first pair with the code; 0 when none has it.
int FindVoucherClassIndex(const QString& code, const CCodeNameArray& classes);
// The vouchers of the year whose number begins with the code (compared
// exactly, case and all).
int CountVouchersOfClass(fw::Database* db, const QString& code);

// The delete of the voucher-class list: each class without vouchers is
// deleted, each other one refused with its message; one log entry names
// the deleted codes. Returns the codes deleted.
QStringList DeleteVoucherClasses(fw::Database* db, const QStringList& codes);
// The paste of the voucher-class list: the classes copied from the data
// file `sourceFile` are added to this file with their names there (a class
// refused by the insert is skipped); refused with its message when the
// codes' length differs from this file's classes or the source is this
// file. One log entry names the pasted codes. Returns the codes added.
QStringList PasteVoucherClasses(fw::Database* db, const QString& currentFile,
                                const QStringList& codes, const QString& sourceFile);
