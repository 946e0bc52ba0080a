#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ledger/entrytype.h"
#include "platform/db/database.h"

// What the entry-type dialogs do with entry types, callable without them:
// the list's texts and clipboard text, the checks and the store of the edit
// dialog, delete and paste, and the two checks of the selected types.
// Every change writes one entry of the ledger's operation log.
//
// Errors. Calls that reach the year file or the log throw fw::DbError for
// an engine error. Refusals and the checks' results are shown through the
// interaction seam with the texts of the dialogs.

// The list's columns: code, use symbols, name, debit and credit patterns.
// A use rule shows as "×" (0), "√" (1) or nothing (2).
QStringList EntryTypeListTexts(const CEntryType& type);
// The entry type of such texts: the first use symbol gives the rule of the
// entry, the second the rule of the reverse ("×" 0, "√" 1, else 2).
CEntryType EntryTypeOfListTexts(const QStringList& texts);

// The clipboard text of list rows: every text followed by "\n".
QString EntryTypesClipboardText(const QList<QStringList>& rows);
// The entry types of a clipboard text made of groups of five "\n"-ended
// fields; none for any other text. Codes are taken as they stand here.
QList<CEntryType> ParseEntryTypesClipboardText(const QString& text);

// Inserts pasted entry types: a code that is no number from 1 to 9999 or is
// in use gives way to the next free code; a type whose insert is refused is
// skipped. Returns the codes inserted; one log entry names them.
QStringList PasteEntryTypes(const QList<CEntryType>& types, fw::Database* db);
// Deletes the entry type of the code and logs it.
void DeleteEntryType(const QString& code, fw::Database* db);

// The fields of the edit dialog as typed; the rules are the combos'
// selected indexes (-1 when none).
struct CEntryTypeFields {
    QString code;
    QString name;
    QString debit;
    QString credit;
    int use = -1;
    int reverseUse = -1;
};

// The field a refusal of the edit dialog points at.
enum class EntryTypeField { None, Code, Name, Debit, Credit, Use, ReverseUse };

// Checks the typed fields in the order of the dialog; a refusal is shown
// and its field returned. When they pass, the type receives the code
// padded to four digits, the trimmed texts and the rules, and None is
// returned.
EntryTypeField CheckEntryTypeFields(const CEntryTypeFields& fields, CEntryType& type);
// "%s方科目不合适！" filled with the side when the pattern list is not
// acceptable; empty when it is.
QString CheckEntryTypePatterns(const QString& patterns, bool debit);
// Stores a checked type: mode 1 inserts it, 0 rewrites the row of oldCode.
// 1 after the write and its log entry; 0 when the store refused (it has
// said why).
int StoreEntryType(const CEntryType& type, int mode, const QString& oldCode, fw::Database* db);

// 检测凭证: every voucher of the year, month by month in number order,
// against each type in turn. Each violation asks whether to go on; at the
// end the result is shown. 1 when no voucher breaks a type, 0 when some
// do, -1 when the user stopped the check.
int CheckVouchersAgainstEntryTypes(const CEntryTypeArray& types, fw::Database* db);
// 唯一性检测: shows whether two of the types can match one account; true
// when none can.
bool CheckEntryTypesOverlap(const CEntryTypeArray& types);
