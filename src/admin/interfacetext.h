#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/database.h"

class CKqDataType;
class CKqFileWork;
class CKqEnvironment;

// One 期间 line of the descriptor's calendar section: the period, its first
// and last day, its flag (1 closed, 0 open) and the line as written.
struct CInterfacePeriod {
    int number = 0;
    QString start;
    QString end;
    int flag = 0;
    QString line;
};

// What the import takes from a descriptor "Format.int", read and checked
// whole before anything is touched.
struct CInterfaceDescriptor {
    QString text;  // the whole text, every CR made a LF
    QString unitName;
    QString software;
    QString version;
    int year = 0;
    QList<CInterfacePeriod> periods;  // in the order written
    // The business month the import sets: the smallest period whose flag
    // is 0, minus one; 12 when every period is closed or none is given.
    int BusinessMonth() const;
};

// The standard interface text: a folder with the descriptor and the data
// files of the modules, written from the open year data file and read back
// into it. The descriptor is GBK text with lines ending CR LF.
//
// Errors. Nothing throws. Export and ReadDescriptor answer a refusal text
// (empty when all went well), which the caller shows. Import shows its
// question and every message through the interaction seam itself.
class CInterfaceText {
public:
    // The flag the export writes for a period: 1 when the business month
    // has closed it (its number is not above the business month), else 0.
    static int ExportFlag(int businessMonth, int period) { return period <= businessMonth; }

    // Writes the descriptor under the file name into the folder, then lets
    // every module write its files there (the folder is the current one
    // meanwhile). Answers what could not be written, naming the files.
    static QString Export(const QString& folder, const QString& fileName, const QString& descriptor,
                          const QList<CKqDataType*>& modules);
    // What an export that went well says of the folder: where it wrote and
    // the files, the descriptor first.
    static QString ExportedText(const QString& folder, const QString& fileName,
                                const QString& descriptor);

    // Reads and checks the descriptor of the folder for a set of books of
    // the year: the refusal with the system's message, or one that names
    // the line at fault; empty when the descriptor may be imported.
    static QString ReadDescriptor(const QString& folder, const QString& fileName, int year,
                                  CInterfaceDescriptor& out);
};

// The import of a standard interface text into the open year data file,
// which it replaces. The file is taken for the import alone first
// (fw::ExclusiveUse): while another program has it open nothing is done. The
// user is asked; then a program that opens the file through the engine alone
// (a database tool, a script) is waited for with 取消 (patience: the
// database's busy timeout) and kept from writing until the result is final:
// one that keeps reading or writing it, or 取消, ends the import with nothing
// done, as the message says. The old file is kept as a safety copy under a
// name of its own; the new file is built beside it: the schema and default
// rows, the old file's operators with their rights and passwords in place of
// the default ones, the calendar, the unit name (cut to 40 GBK bytes) and
// the business month, then every module imports its files. Only when all of
// it is written does the new file take the old one's place, by one rename; a
// module that refuses its data, or a step that fails, a full disk included,
// throws the new file away and leaves the old file untouched and open again,
// which the message says. A note beside the file names the copy and the
// half-built file while the import runs (CKqFileWork).
class CInterfaceImport {
public:
    using Schema = std::function<void(fw::Database*)>;
    using Defaults = std::function<void(fw::Database*, int year)>;

    enum class Result {
        Refused,   // the descriptor was refused or the user declined: nothing done
        Imported,  // the year data file is the imported one
        FellBack,  // the import failed: the old file, as it was, is open again
        Lost,      // the old file could not be put back: no year file is open
    };

    CInterfaceImport(CKqEnvironment& env, Schema schema, Defaults defaults,
                     QList<CKqDataType*> modules)
        : m_env(env),
          m_schema(std::move(schema)),
          m_defaults(std::move(defaults)),
          m_modules(std::move(modules)) {}

    Result Run(const QString& folder, const QString& fileName);
    // The copy of the old file made by the last Run; empty before.
    const QString& SafetyCopyPath() const { return m_safetyCopy; }

    // A step of the import's own that tests make fail ("create", "schema",
    // "calendar", "header"); empty in the program.
    QString failAt;

private:
    void Build(fw::Database* db, const CInterfaceDescriptor& descriptor);
    // The operators of the file imported into, their rights and passwords,
    // take the place of the default ones in the new file (read from the
    // safety copy). Throws fw::DbError.
    void KeepOperators(fw::Database* db);
    // What the closing message says of operator numbers that the imported
    // rows name (in the columns the modules give for "OPR") and the file
    // has no operator of; empty when there are none. Throws fw::DbError.
    QString MissingOperators(fw::Database* db) const;
    // Drops the half-built file and opens the old one again.
    Result Abandon(const QString& side, const QString& reason);
    // Puts the safety copy back in place of a new file that does not open.
    Result PutBack(const QString& reason);
    // Opens the data file again and tells what happened.
    Result Reopen(const QString& told);
    QString Where() const;

    CKqEnvironment& m_env;
    Schema m_schema;
    Defaults m_defaults;
    QList<CKqDataType*> m_modules;
    QString m_dataFile;
    QString m_safetyCopy;
    CKqFileWork* m_work = nullptr;      // the note of the import that runs
    fw::ExclusiveUse* m_use = nullptr;  // its hold on the file
};
