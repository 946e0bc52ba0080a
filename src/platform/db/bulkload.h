#pragma once

#include <QStringList>

#include "platform/db/database.h"

namespace fw {

// Many rows loaded into a database in one go: the indexes that cannot refuse
// a row are dropped while the rows go in and built again at the end, which
// sorts each once instead of updating it row by row, and the connection may
// keep more pages in memory meanwhile. Unique indexes stay, so a row they
// refuse is refused at its insert as before.
//
// Errors. The constructor and finish() throw DbError. Without finish() the
// dropped indexes stay dropped: meant for a new file that is thrown away
// when its load fails.
class BulkLoad {
public:
    explicit BulkLoad(Database& db);
    // Makes the length checks set aside again when finish() was not reached.
    ~BulkLoad();
    BulkLoad(const BulkLoad&) = delete;
    BulkLoad& operator=(const BulkLoad&) = delete;

    // For a table whose writer checks the length of every text itself: the
    // connection's length checks of the table (the data layer's length
    // guard) are set aside while the rows go in, as they would test every
    // row once more. finish() makes them again as they were; a statement of
    // the data layer that writes the table meanwhile makes them at once.
    void skipLengthChecks(const QString& table);
    // Makes the length checks set aside again, builds the dropped indexes
    // again, their keys sorted by worker threads, and gives the connection
    // back its cache settings.
    void finish();

private:
    void exec(const QString& sql);
    void restoreLengthChecks();

    Database& m_db;
    QStringList m_indexes;   // the statements that create the dropped indexes
    QStringList m_setAside;  // the tables whose length checks were set aside
    int m_cacheSize = 0;
    int m_cacheSpill = 0;
};

// A pass over most of a large file in one go (an index built from every
// row): while the scope lives, the connection reads the file through its own
// few pages rather than the file's mapping, whose pages would count in the
// program's memory as long as the file stays open, so that the memory of
// the pass does not grow with the file. The mapping comes back with the
// end of the scope. The constructor throws DbError.
class UnmappedPass {
public:
    explicit UnmappedPass(Database& db);
    ~UnmappedPass();
    UnmappedPass(const UnmappedPass&) = delete;
    UnmappedPass& operator=(const UnmappedPass&) = delete;

private:
    Database& m_db;
    qint64 m_mapped = 0;
};

}  // namespace fw
