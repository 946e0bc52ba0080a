/*
 * Reads and filters the tables of the related file and makes their engine errors name the table
 * concerned. Database steps here run inside OnRelatedTable, which rethrows through
 * RelatedTableError. The filter functions append to a condition the caller has already begun,
 * since each piece starts with " And ".
 */
#include "generator/relatedread.h"

#include <QStringList>
#include <algorithm>

#include "base/dbfunctions.h"
#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "platform/sys/gbk.h"

namespace {

// Nt0 to Nt9.
constexpr int kMostNotes = 10;
// The parameter group that holds the counts of the lists.
constexpr int kListCounts = 5;

const QString kParamTable = QStringLiteral("SysCsTab");
const QString kNamedPrefix = QStringLiteral("关联数据文件的表“");

}  // namespace

// The width counts GBK bytes, not characters, so a Chinese character takes two of the six; a text
// of 14 bytes holds two numbers and a rest that is dropped.
QStringList ChosenDocumentNumbers(const QString& chosen) {
    return fw::gbk::splitBytes(chosen, kDocumentNumberWidth);
}

fw::DbError RelatedTableError(const QString& table, const fw::DbError& error) {
    // The prefix marks an error that was already named, so with nested OnRelatedTable calls the
    // innermost table stays in the text and the prefix is not doubled.
    if (error.text().startsWith(kNamedPrefix)) return error;
    return fw::DbError(kNamedPrefix + table + QStringLiteral("”：") + error.text(), error.code());
}

int RelatedNoteCount(int list, fw::Database& db) {
    const double count =
        OnRelatedTable(kParamTable, [&] { return CKqParam(&db).ReadDouble(kListCounts, list); });
    // The cap is applied before the cast, so a huge value cannot overflow int: 3.7 gives 3, 0.5
    // gives 0 and 25 gives 10.
    return count > 0 ? static_cast<int>(std::min<double>(count, kMostNotes)) : 0;
}

int RelatedNoteCaptions(int list, QStringList& captions, fw::Database& db) {
    return OnRelatedTable(kParamTable,
                          [&] { return CKqParam(&db).ReadList(list, captions, kMostNotes); });
}

void AddEqualsFilter(fw::BoundSql& where, const QString& column, const QString& value) {
    if (!value.isEmpty())
        where += fw::BoundSql(QStringLiteral(" And ") + column + QStringLiteral("=?"), {value});
}

void AddStateFilter(fw::BoundSql& where, const QString& column, CFilterState state) {
    if (state == CFilterState::Done)
        where += QStringLiteral(" And ") + NotBlankTextCondition(column);
    else if (state == CFilterState::NotDone)
        where += QStringLiteral(" And ") + BlankTextCondition(column);
}

void AddCodeTreeFilter(fw::BoundSql& where, const QString& column, const QString& code) {
    if (code.isEmpty()) return;
    where += QStringLiteral(" And ");
    where += CodeTreeCondition(column, code);
}

// Adds both conditions unconditionally, even for an empty month or number, unlike the filters
// above that skip an unset value.
void AddVoucherFilter(fw::BoundSql& where, const QString& monthColumn, const QString& month,
                      const QString& numberColumn, const QString& number) {
    where += fw::BoundSql(QStringLiteral(" And %1=? And %2=?").arg(monthColumn, numberColumn),
                          {month, number});
}

bool DeleteUnlessUsed(fw::Database& db, const QString& usedBy, const fw::BoundSql& useCount,
                      const QString& table, const fw::BoundSql& deletion) {
    fw::Transaction transaction(db);
    // Counting inside the transaction that also deletes keeps check and deletion together; an
    // error here names the using table, not the one to be deleted from.
    const bool used = OnRelatedTable(usedBy, [&] { return QueryScalarLong(&db, useCount) > 0; });
    if (used) return false;
    OnRelatedTable(table, [&] { db.execute(deletion.sql, deletion.params, fw::dbFailOnError); });
    transaction.commit();
    return true;
}
