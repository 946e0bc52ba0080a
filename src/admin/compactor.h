#pragma once

#include <QString>
#include <functional>

#include "platform/db/database.h"
#include "platform/sys/progress.h"

// Compacting of an open database file: every table is copied into a new,
// empty database beside it ("<file>_kqCopy") made with the file's schema,
// and the copy takes the file's place by a rename when it is smaller. The
// file is taken for the work alone first (fw::ExclusiveUse): while another
// program has it open nothing is done. A program that opens the file through
// the engine alone (a database tool, a script) is waited for with 取消
// (patience: the database's busy timeout) and kept from writing until the
// copy has taken the file's place: one that keeps reading or writing it, or
// 取消, ends the work with nothing done and the file open as it was, which the
// failure says. The file is never deleted: until the rename it stays as it
// was, and a leftover copy of an earlier run is removed only while the file
// itself is there. The database object is closed for the work and opened
// again under its name afterwards. A note beside the file names the copy
// while the work runs (CKqFileWork). The voucher lines of a year file go
// into the copy without the triggers of their change marks (DropLineMarks),
// which are made once they are in (MakeLineMarks), before the copy takes
// the file's place.
//
// Errors. Run throws nothing and shows nothing; its result says what
// happened and what to tell the user.
class CDatabaseCompactor {
public:
    // Creates the tables of a new copy. Throws fw::DbError.
    using Schema = std::function<void(fw::Database*)>;

    // The operation names the work in the note beside the file.
    CDatabaseCompactor(fw::Database& db, Schema schema,
                       QString operation = QStringLiteral("整理数据文件"))
        : m_db(db), m_schema(std::move(schema)), m_operation(std::move(operation)) {}
    virtual ~CDatabaseCompactor() = default;

    struct Result {
        QString name;       // the file
        qint64 before = 0;  // its length before, 0 when it was missing
        qint64 after = 0;   // the copy's length, then the smaller of the two
        // Why the file was left as it was; empty when all went well.
        QString failure;
        // False when the file could not be opened again: the program must end.
        bool reopened = true;
        // A copy that was kept because it may be the only copy left.
        QString keptCopy;
        bool ok() const { return failure.isEmpty() && reopened; }
        // The bytes saved.
        qint64 saved() const { return before - after; }
    };
    Result Run(const fw::Progress& progress = {});

    // The copy's name for a file: its name with "_kqCopy", or a shorter one
    // in its folder when that path would be too long to write (fw::sideFilePath).
    static QString CopyName(const QString& file);
    // What the user is told after a run: the sizes when it went well, else
    // why not and where a kept copy lies; "当前年度文件" or "当前日志文件"
    // names the file. Empty when the file was not opened again and nothing
    // else is to be said first.
    static QString Report(const Result& result, const QString& kind);
    // The message when the file cannot be opened again.
    static QString ReopenFailure(const Result& result, const QString& kind);

protected:
    // Puts the copy in the file's place in one step (a rename that replaces
    // the file); false when it cannot.
    virtual bool Replace(const QString& copy, const QString& file);

private:
    // Copies the file into a new copy; empty on success, else why not.
    QString BuildCopy(const QString& name, const QString& copy, const fw::Progress& progress);

    fw::Database& m_db;
    Schema m_schema;
    QString m_operation;
};
