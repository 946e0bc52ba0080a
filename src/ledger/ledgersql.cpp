/*
 * Builds the shared opening-line test from the blank-text condition on CER.
 */
#include "ledger/ledgersql.h"

#include "base/dbfunctions.h"

QString OpeningLineCondition() {
    return BlankTextCondition(QStringLiteral("CER"));
}
