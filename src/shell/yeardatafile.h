#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "base/kqtabledef.h"
#include "platform/db/database.h"

class CKqDataType;
class CKqPrintFormat;

// The shell's part of a year data file: its tables and the rows a new file
// starts with. The application object adds the modules' parts (CKqApp).

// The shell's own tables, declared once: the operators OPR (PSD wide enough
// for a password digest), their rights PWR, and the four form-definition
// tables KqFormList, KqFormFormula, KqFormTopWord and KqFormHeadNote in that
// order. SYSTAB is YearFileHeader's, SYSCSTAB CKqParam's, KQVAR
// CKqVarList's, the print-format tables CKqPrintFormat's.
const CKqTableDef& OperatorTable();
const CKqTableDef& RightTable();
const QVector<CKqTableDef>& FormTables();

// Creates SYSCSTAB and its index (the same table in the parameter database
// and in every year data file). Throws fw::DbError.
void CreateParamTable(fw::Database* db);

// Creates the shell tables with their indexes, in this order: SYSTAB,
// SYSCSTAB, OPR, PWR, the four form-definition tables, KQVAR, KQPAGESET,
// FIELDWIDTH, KQFONT. A failing statement throws fw::DbError and the
// statements after it do not run.
void CreateShellTables(fw::Database* db);

// Writes the shell's default rows of a new year data file: the header row of
// the year, operators 101 and 102 with empty passwords, right "0001" for
// 101, every other code of rightCodes (the rights list, "0001" first) for
// 102, and the default accounting calendar of the year. Throws fw::DbError.
void InsertShellDefaults(fw::Database* db, int year, const QStringList& rightCodes);

// The shell tables whose rows go into another year data file, in copy order.
QStringList ShellCopyTables();

// The shell's own right codes and names, in the order of the rights list.
void AppendShellRights(QStringList& codes, QStringList& names);
// The shell's operation numbers and names of the operation log.
void AppendShellLogOperations(QVector<int>& numbers, QStringList& names);

// A module's two-character right code as a four-character code: the
// right-most four characters of the module number plus 100 followed by the
// code (module 1, "16" gives "0116").
QString WidenRightCode(int moduleNo, const QString& code);

// Stores the default print format (key text "0") of every given form, as
// the modules define it. Throws fw::DbError.
void WriteDefaultPrintFormats(fw::Database* db, const QVector<int>& forms);

// The shell tables of a year data file, then every module's tables. Throws
// fw::DbError.
void CreateYearFileTables(const QList<CKqDataType*>& modules, fw::Database* db);
// Lets every module fill the default print format of a form.
void LoadModulePrintFormats(const QList<CKqDataType*>& modules, int formNo, const QString& name,
                            CKqPrintFormat& target);
