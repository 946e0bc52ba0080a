/*
 * Puts a thin layer over SQLite's default VFS. The constructor makes the layer the default, so a
 * connection opened without a VFS name gets its files through Open, which has the base VFS open
 * the real file and marks the journals to be limited. Later file calls are forwarded to the real
 * file, and only Write may refuse one by itself. SQLite's callbacks carry no JournalLimit object,
 * so the path part and the size are static and shared by the whole process.
 */
#pragma once

// A disk with room for a rollback journal of so many bytes beside the data
// files whose path holds a given part: while the object lives, the
// connections opened to such a file write its journal up to that size, and
// a write beyond it fails as on a full disk (SQLITE_FULL). The file itself
// may still be written and grow, as a nearly full disk lets a commit of a
// few pages through and refuses one of many. Only this process's
// connections see the limit: another program writes its journals as ever.

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

namespace kqtest {

class JournalLimit {
public:
    JournalLimit(const QString& pathPart, sqlite3_int64 bytes) {
        s_part = pathPart.toUtf8();
        s_bytes = bytes;
        s_base = sqlite3_vfs_find(nullptr);
        s_vfs = *s_base;
        s_vfs.zName = "kq_journal_limit";
        // SQLite allocates szOsFile bytes for each file it opens, so the size covers this layer's
        // File and, right behind it, the base VFS's own file structure.
        s_vfs.szOsFile = int(sizeof(File)) + s_base->szOsFile;
        s_vfs.xOpen = &Open;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    // Connections opened meanwhile keep writing through it, without a limit.
    ~JournalLimit() {
        // A negative size switches off the check in Write, also for journals already marked as
        // limited.
        s_bytes = -1;
        sqlite3_vfs_register(s_base, 1);
    }
    JournalLimit(const JournalLimit&) = delete;
    JournalLimit& operator=(const JournalLimit&) = delete;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool limited;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        File* f = reinterpret_cast<File*>(file);
        // The real file lies in the tail of the same allocation, so SQLite frees both together and
        // Close has only to close it.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // Decided once, when the file is opened. SQLite names a rollback journal after its
        // database with "-journal" appended, so a part of the database's path is found in the
        // journal's too. The name can be null for a temporary file, hence the test before it is
        // read.
        f->limited =
            (flags & SQLITE_OPEN_MAIN_JOURNAL) && name && QByteArray(name).contains(s_part);
        const int rc = s_base->xOpen(s_base, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            // SQLite calls xClose even after a failed open if pMethods is set. The real file is
            // therefore closed here, and the null table keeps SQLite from closing it again through
            // this layer.
            if (f->real->pMethods) f->real->pMethods->xClose(f->real);
            f->base.pMethods = nullptr;
            return rc;
        }
        f->base.pMethods = &s_methods;
        return SQLITE_OK;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        // What counts is where the write would end: with s_bytes at 8192, 4 bytes at offset 8188
        // pass and 8 bytes there are refused. A refused write puts none of its bytes into the
        // file.
        if (reinterpret_cast<File*>(f)->limited && s_bytes >= 0 && offset + amount > s_bytes)
            return SQLITE_FULL;
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) {
        return Real(f)->pMethods->xUnlock(Real(f), level);
    }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
    }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    }

    // Version 3 tells SQLite that the shared-memory entries and Fetch and Unfetch exist, so the
    // real file's table must hold them too when they are called.
    static inline const sqlite3_io_methods s_methods = {3,
                                                        &Close,
                                                        &Read,
                                                        &Write,
                                                        &Truncate,
                                                        &Sync,
                                                        &FileSize,
                                                        &Lock,
                                                        &Unlock,
                                                        &CheckReservedLock,
                                                        &FileControl,
                                                        &SectorSize,
                                                        &DeviceCharacteristics,
                                                        &ShmMap,
                                                        &ShmLock,
                                                        &ShmBarrier,
                                                        &ShmUnmap,
                                                        &Fetch,
                                                        &Unfetch};
    // Static because SQLite keeps the registered pointer, not a copy, and connections may go on
    // using it after the object has ended.
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_base = nullptr;
    static inline QByteArray s_part;
    static inline sqlite3_int64 s_bytes = -1;
};

}  // namespace kqtest
