#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "forms/kqformdef.h"

// The column-header blocks of the books' default forms. Columns are counted
// from 1 among the shown ones; a group is given by its field numbers.
namespace bookblocks {

// The shown positions of the group's fields that are shown, in column
// order, their field numbers into shown, and whether they form one
// unbroken run.
QVector<int> Positions(const CKqFormDef& def, const QVector<int>& fields, QVector<int>& shown,
                       bool& adjacent);

// Each shown column of the group gets a block of all header rows with its caption.
void SingleBlocks(CKqFormDef& def, const QVector<int>& fields);

// A caption over the group in the upper half of the header rows and one
// caption per shown column below, or single blocks when the group is
// broken or empty.
void SplitGroup(CKqFormDef& def, const QString& over, const QVector<int>& fields,
                const QHash<int, QString>& below);

// A caption over the group through every header row, or single blocks when
// fewer than least of its columns are shown or they are broken.
void WholeGroup(CKqFormDef& def, const QString& over, const QVector<int>& fields, int least);

// Every shown column its own block, the default of a single header row.
void AllSingleBlocks(CKqFormDef& def);

}  // namespace bookblocks
