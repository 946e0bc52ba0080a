#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "forms/kqformdef.h"

// The column-header blocks of the forms' default definitions: the one set
// of builders that the form document's defaults and every book's layout
// call. Columns are counted from 1 among the shown ones; a group is given
// by its field numbers. Nothing here touches a database or throws.
namespace headerblocks {

// The position (from 1) of a field's first shown column; 0 when it is not
// shown.
int ShownPosition(const CKqFormDef& def, int field);
// How many of the fields have a shown column.
int ShownCount(const CKqFormDef& def, const QVector<int>& fields);

// The shown positions of the group's fields that are shown, in column
// order, their field numbers into shown, and whether they form one
// unbroken run.
QVector<int> Positions(const CKqFormDef& def, const QVector<int>& fields, QVector<int>& shown,
                       bool& adjacent);

// A block over the field's first shown column through every header row,
// with that column's caption; nothing when the field is not shown.
void FieldBlock(CKqFormDef& def, int field);
// FieldBlock for each field, in the order given.
void FieldBlocks(CKqFormDef& def, const QVector<int>& fields);

// Each shown column of the group gets a block of all header rows with its
// caption, in column order.
void SingleBlocks(CKqFormDef& def, const QVector<int>& fields);

// Every shown column its own block, the default of a single header row.
void AllSingleBlocks(CKqFormDef& def);

// A caption over the group's shown columns (the first to the last of them)
// in the upper half of the header rows and one caption per shown column
// below, whether or not the shown columns are adjacent.
void SpanBlock(CKqFormDef& def, const QString& over, const QVector<int>& fields,
               const QHash<int, QString>& below);

// As SpanBlock when the group's shown columns form one unbroken run;
// single blocks when the group is broken, nothing when none is shown.
void SplitGroup(CKqFormDef& def, const QString& over, const QVector<int>& fields,
                const QHash<int, QString>& below);

// A caption over the group through every header row, or single blocks when
// fewer than least of its columns are shown or they are broken.
void WholeGroup(CKqFormDef& def, const QString& over, const QVector<int>& fields, int least);

}  // namespace headerblocks
