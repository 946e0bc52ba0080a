#include "ledger/ledgersql.h"

#include "base/dbfunctions.h"
#include "platform/db/sqltext.h"

namespace {

// Codes below a code c run from "c-" up to, not including, "c." ("." is the
// character after "-").
QString Lower(const QString& code) {
    return code + QLatin1Char('-');
}

QString Upper(const QString& code) {
    return code + QLatin1Char('.');
}

}  // namespace

QString OpeningLineCondition() {
    return BlankTextCondition(QStringLiteral("CER"));
}

QString AccountTreeCondition(const QString& column) {
    return QStringLiteral("(%1=? Or (%1>=? And %1<?))").arg(column);
}

fw::SqlParams AccountTreeParams(const QString& code) {
    return {code, Lower(code), Upper(code)};
}
