#pragma once

#include <QString>
#include <functional>

namespace fw {

class Database;

// How putting a new data file at its path went.
enum class NewFilePlaced {
    Placed,    // the new file took the path
    Existing,  // a file was there already, and stays
    Failed,    // the new file could not be written to the disk or named
};

// Puts a file built beside a data file at the data file's path unless a
// file is there, which it never replaces: once the side file is on the
// disk whole it gets the path as a second name, which the system gives
// only while the name is free, and loses its own. On a file system without
// second names it is renamed there under the same condition; where the
// system offers neither, only when nothing is there as it looks. The side
// file is gone afterwards, whatever the answer, and the folder's new entry
// is on the disk.
NewFilePlaced placeNewDataFile(const QString& sideFile, const QString& dataFile);

// Makes the data file at the path unless a file is there, for a file that
// several programs may make at the same moment (the parameter database, a
// year's log): build fills a new database under a name of this program's
// own beside the path, in one transaction, and the whole file then takes
// the path only while it is free (placeNewDataFile). Two programs that make
// the file together both end with the one that came first, whole; neither
// removes or replaces the other's.
//
// True when this program's file took the path; false when another file was
// there first (this program's is removed). Throws DbError when the file
// could not be built (build's own DbError passes) or put in place; nothing
// of this program's is left beside the path then.
bool createDataFileOnce(const QString& path, const std::function<void(Database&)>& build);

}  // namespace fw
