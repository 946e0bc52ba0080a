#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include "platform/db/database.h"

namespace kqtest {

// Stands for a disk that is nearly full. While it lives, every database file
// opened whose path contains the given text may not grow beyond the given
// number of pages: SQLite then fails as on a full disk ("database or disk is
// full").
class DiskLimit {
public:
    DiskLimit(const QString& pathPart, int pages) {
        s_part = pathPart.toUtf8();
        s_pages = pages;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Hook));
    }
    ~DiskLimit() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Hook)); }
    DiskLimit(const DiskLimit&) = delete;
    DiskLimit& operator=(const DiskLimit&) = delete;

private:
    static int Hook(sqlite3* db, const char**, const sqlite3_api_routines*) {
        const char* file = sqlite3_db_filename(db, "main");
        if (file && QByteArray(file).contains(s_part)) {
            const QByteArray pragma = "PRAGMA max_page_count=" + QByteArray::number(s_pages);
            sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
        }
        return SQLITE_OK;
    }
    static inline QByteArray s_part;
    static inline int s_pages = 0;
};

// Fills an open database as a full disk would leave it: the file may not
// grow any more and the table's pages hold no room for another row.
inline void FillDisk(fw::Database& db, const char* table, const char* column) {
    sqlite3* handle = db.handle();
    sqlite3_exec(handle, "PRAGMA max_page_count=1", nullptr, nullptr, nullptr);
    const QByteArray insert = QByteArray("INSERT INTO ") + table + "(" + column + ") VALUES(?)";
    for (int size : {1000, 100, 10, 1}) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(handle, insert.constData(), -1, &stmt, nullptr);
        const QByteArray filler(size, 'x');
        int rc = SQLITE_DONE;
        for (int i = 0; i < 100000 && rc == SQLITE_DONE; ++i) {
            sqlite3_reset(stmt);
            sqlite3_bind_text(stmt, 1, filler.constData(), int(filler.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(stmt);
        }
        sqlite3_finalize(stmt);
    }
}

}  // namespace kqtest
