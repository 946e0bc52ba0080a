#pragma once

#include <QList>
#include <QString>

#include "platform/db/sqltext.h"

// The accounts of a code list as CLedgerRow::BuildAccountFilter selects them
// (a code with its sub-tree, a ";"-separated list, a pattern), as reads of
// the account index (KNO) that each answer with one range: no alternatives
// for the engine to gather and de-duplicate line by line. The reads are
// apart from each other, so that no line is read twice, and in the order of
// the index; codes that overlap or follow each other share one read. A code
// and its sub-codes are one read that leaves out the codes between the code
// and its first sub-code ("1001 x", "1001!"), which its sub-tree does not
// hold.
//
// A code without "*" and "?" is its account and the codes that begin with it
// and "-"; a pattern of digits and "-" followed by one "*" at its end is the
// codes that begin so. Another pattern ("?", "*" inside it, other
// characters) gives no reads: the caller asks the filter itself. Nothing
// throws.
QList<fw::BoundSql> AccountReads(const QString& codes);

// The reads of a code list, or the list's filter as its only read when it
// has none.
QList<fw::BoundSql> AccountReadsOrFilter(const QString& codes);
