#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/sqltext.h"

// The related data file belongs to another program: a table or a column this
// system relies on may be missing there, or the file held by that program.

// The records of the related file read into memory: Add appends a copy and
// answers its index.
template <typename Record>
class CRecordArray : public QVector<Record> {
public:
    int Add(const Record& record) {
        this->append(record);
        return int(this->size()) - 1;
    }
};

// Stock document numbers (GdDir.GNo) and settlement sheet numbers
// (MoneySheetDir.JNo) take six GBK bytes; a set of chosen ones travels as one
// text of such numbers without separators.
constexpr int kDocumentNumberWidth = 6;
// The numbers of such a text, in order; a shorter rest is no number.
QStringList ChosenDocumentNumbers(const QString& chosen);

// An engine error on a table of the related file as an error that names the
// table: "关联数据文件的表“GdDir”：" followed by the engine's text.
fw::DbError RelatedTableError(const QString& table, const fw::DbError& error);

// Runs one step on a table of the related file; an fw::DbError it throws
// comes back as RelatedTableError (an error that names a table already stays
// as it is).
template <typename Step>
auto OnRelatedTable(const QString& table, Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const fw::DbError& e) {
        throw RelatedTableError(table, e);
    }
}

// The number of note columns of a list of the related file (parameter row
// Cs 5, CsN = list): its value cut to an integer, 0 when the row is missing,
// empty, negative or no number, and at most ten, the note columns there
// are. Throws fw::DbError naming SysCsTab.
int RelatedNoteCount(int list, fw::Database& db);
// The captions of those notes (rows Cs = list in CsN order, "未定义" for a
// missing one), as many as RelatedNoteCount says. Throws fw::DbError.
int RelatedNoteCaptions(int list, QStringList& captions, fw::Database& db);

// A state filter of a register: every row, the rows where a column is
// filled in (a voucher made, a receipt confirmed), or those where it is blank
// (empty, blanks or NULL).
enum class CFilterState { All, Done, NotDone };

// Condition pieces of the register reads, each added as " And ..." and only
// when its filter is set; values are bound.
void AddEqualsFilter(fw::BoundSql& where, const QString& column, const QString& value);
void AddStateFilter(fw::BoundSql& where, const QString& column, CFilterState state);
// The code and every code below it.
void AddCodeTreeFilter(fw::BoundSql& where, const QString& column, const QString& code);
// Only the rows of one voucher: its month and number columns as given.
void AddVoucherFilter(fw::BoundSql& where, const QString& monthColumn, const QString& month,
                      const QString& numberColumn, const QString& number);

// Deletes rows of a table unless a row of another table uses them: false,
// with nothing deleted, when the count on that table finds one. One
// transaction; throws fw::DbError naming the table it failed on.
bool DeleteUnlessUsed(fw::Database& db, const QString& usedBy, const fw::BoundSql& useCount,
                      const QString& table, const fw::BoundSql& deletion);
