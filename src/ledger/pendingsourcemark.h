#pragma once

#include <QString>

namespace fw {
class Database;
}

// The write-back of a generated voucher into its source documents, kept in
// the year file until the related data file has it. The two files cannot
// change in one step: the voucher is stored first and its documents are
// marked afterwards in the other file. So the save notes what the documents
// are to carry in the voucher's own transaction (Note), and removes the note
// once they carry it (Done). A note that outlives its save tells of a
// program that ended in between; the next opening of the year file finishes
// the write-back from it (Finish) and says so.
//
// The notes are rows of SysCsTab, group kGroup: CsNa "<month> <number>
// <generator>", CsVal a three-digit piece number and up to kPiece characters
// of the source key, so that a key of many documents takes several rows.
//
// Errors. Note and Done throw fw::DbError. Finish throws nothing: a
// failing engine leaves the notes for the next opening; what it did is told
// through the interaction seam.
class CPendingSourceMark {
public:
    static constexpr int kGroup = 9139;
    static constexpr int kPiece = 90;

    // Inside the transaction that stores the voucher.
    static void Note(fw::Database* db, int generator, const QString& key, const QString& month,
                     const QString& number);
    static void Done(fw::Database* db, int generator, const QString& month, const QString& number);
    // At the opening of the year file: marks the documents of every noted
    // voucher that is still stored and whose documents carry no voucher yet,
    // through the generator's link, and removes the notes. Answers how many
    // notes were found.
    static int Finish(fw::Database* db);
};
