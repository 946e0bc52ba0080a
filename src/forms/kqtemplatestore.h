#pragma once

#include <QString>
#include <QVector>
#include <utility>

#include "forms/kqformdef.h"
#include "shell/kqprintformat.h"

namespace fw {
class Database;
}

// One stored document template: its form definition (list row, column
// formulas, column-header blocks, head and tail note fields) and its print
// format (page set-up, fonts, column widths under the kind and the form
// number written as text).
struct CKqStoredTemplate {
    CKqFormDef def;
    CKqPrintFormat format;
};

// The stored templates of a data file, as the template manager and the
// template properties copy, paste, export, import, renumber and delete
// them. Each write of a whole template runs in one transaction: a
// refusal (a text too long for its column, an engine error) leaves the
// file as it was. Everything throws fw::DbError; nothing shows a message.
class CKqTemplateStore {
public:
    // Loads (kind, form) of the file; false when no definition is stored.
    static bool Load(fw::Database* db, int kind, int form, CKqStoredTemplate& out);
    // Writes a template under (its kind, form) with nOpen, replacing what
    // is stored there.
    static void Write(fw::Database* db, CKqStoredTemplate& stored, int form, int open);
    // Deletes the definition and print format of (kind, form).
    static void Remove(fw::Database* db, int kind, int form);
    // The kinds and form numbers of every stored definition, in that order.
    static QVector<std::pair<int, int>> List(fw::Database* db);
    // The copy's title: "复件_" before the title unless it is there already.
    static QString CopyTitle(const QString& title);

    // Renumbers a template: its print format rows and its save-as-text
    // choice (year data file) move to the new number, in one transaction;
    // the per-document settings (parameter database, shared by every set
    // of books) are copied to the new number, the old ones left for the
    // other sets of books.
    static void Renumber(fw::Database* db, fw::Database* paramDb, int kind, int oldForm,
                         int newForm);

    // The path of a temporary database in a private folder of the system's
    // temporary folder (empty when none can be made); RemoveTemporary
    // removes the file and the folder.
    static QString TemporaryPath(const QString& extension);
    static void RemoveTemporary(const QString& path);
};
