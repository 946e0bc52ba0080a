#pragma once

#include <QList>
#include <QString>

#include "base/kqdata.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"

// Tables of the related data file that hold the codes of one of its coded
// directories (parties, stock items): what keeps a code from being deleted
// and where a changed code is carried.

// "TABLE Where (COLUMN=? Or ...)" with the code bound, for CKqData's delete
// check: the code and every code below it, and the extra condition ("And
// YW=?" with its values) when given.
fw::BoundSql CodeReference(const QString& table, const QString& column, const QString& code,
                           const fw::BoundSql& extra = {});

// Gives every row of the table that holds the old code or a code below it
// the new code followed by the rest of its own ("3-1-2" becomes "5-1-2" when
// "3" becomes "5"), limited by the extra condition. Fail-on-error; throws
// fw::DbError naming the table.
void CarryCode(fw::Database* db, const QString& table, const QString& column,
               const QString& newCode, const QString& oldCode, const fw::BoundSql& extra = {});

// The coded directories of the related file (parties, stock items) on the
// coded-record base: the children of a group list by ISGOODS before their
// own order (the base's order clause of mode 2 with "ISGOODS," put in
// front; other modes keep the base's).
class CRelatedCodedRecord : public CKqData {
public:
    QString BuildOrderBy(int codeIndex, const QString& separator, const QStringList& names,
                         int mode) override;
};
