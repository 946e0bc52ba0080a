#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include "base/kqrowsource.h"

namespace fw {
class Database;
}

// Saving a form document's rows as a text file: the ticked columns of every
// row, in column order, separated by one TAB, each line ended by CR LF, in
// the GBK code page; an empty cell of a numeric column is written "0",
// unless the rows say that no figure belongs there (a total row that shows
// no balance), which is written empty as it is shown. No
// header, quoting or escaping: a cell text is written as it stands. The
// choice of columns is remembered per document kind and form number in the
// year data file (SYSCSTAB group 1358, name = the form number, value = a
// blank and "%d " for every ticked shown column).
//
// Errors: ReadChoice and StoreChoice throw fw::DbError; WriteFile answers
// false with the reason.
class CKqSaveAsText {
public:
    static constexpr int kParamGroup = 1358;

    // The stored choice of (kind, form); empty when none is stored.
    static QString ReadChoice(fw::Database* db, int kind, int form);
    // Replaces the stored choice of (kind, form), in one transaction.
    static void StoreChoice(fw::Database* db, int kind, int form, const QVector<bool>& ticked);
    // Whether the shown column at the position is ticked in a stored choice.
    static bool IsTicked(const QString& choice, int position);
    // The stored text of a choice: " 0 2 3 " for the first, third and fourth.
    static QString ChoiceText(const QVector<bool>& ticked);

    // The lines of the file, each ended by lineEnd, as text.
    static QString BuildText(const CKqRowSource& rows, const QVector<bool>& ticked,
                             const QVector<bool>& numeric, const QString& lineEnd);
    // The file's bytes: the text with CR LF line ends in GBK.
    static QByteArray BuildFile(const CKqRowSource& rows, const QVector<bool>& ticked,
                                const QVector<bool>& numeric);
    // Writes the bytes to the path (created or replaced whole); false with
    // the reason when the file cannot be written.
    static bool WriteFile(const QString& path, const QByteArray& bytes, QString& error);
};
