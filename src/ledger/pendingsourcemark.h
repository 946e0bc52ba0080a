#pragma once

#include <QString>

namespace fw {
class Database;
}

// The references of the related data file's documents to a generated
// voucher, kept in the year file until the related file has them. The two
// files cannot change in one step: the voucher is stored, renumbered or
// deleted first and its documents follow afterwards in the other file. So
// each of these writes notes what the documents are to carry in the
// voucher's own transaction, and removes the note once they carry it. A note
// that outlives its write tells of a program that ended in between (or of a
// related file that could not be written); the next opening of the year file
// finishes the documents' part from it (Finish) and says so.
//
// The notes are rows of SysCsTab, group kGroup:
// - a generated voucher's save (Note, Done): CsNa "<month>|<number>|
//   <generator>", CsN a piece number and CsVal up to kPiece characters of the
//   source key, so that a key of many documents takes several rows;
// - a stored generated voucher renumbered or deleted (NoteMove, DoneMove):
//   CsNa "<month>|<number>|<source>|<new month>|<new number>", the new month
//   and number empty for a delete; the documents of the source kind that
//   carry the old month and number are to carry the new ones.
// While a voucher is renumbered or deleted, the notes that name it follow it
// (Follow), so that every note names the voucher where it is stored now.
//
// Errors. Note, Done, NoteMove, DoneMove and Follow throw fw::DbError.
// Finish throws nothing: a failing engine leaves the notes for the next
// opening; what it did is told through the interaction seam.
class CPendingSourceMark {
public:
    static constexpr int kGroup = 9139;
    static constexpr int kPiece = 90;

    // Inside the transaction that stores the voucher.
    static void Note(fw::Database* db, int generator, const QString& key, const QString& month,
                     const QString& number);
    static void Done(fw::Database* db, int generator, const QString& month, const QString& number);
    // Inside the transaction that renumbers or deletes the voucher (the new
    // month and number empty).
    static void NoteMove(fw::Database* db, const QString& source, const QString& month,
                         const QString& number, const QString& newMonth, const QString& newNumber);
    static void DoneMove(fw::Database* db, const QString& source, const QString& month,
                         const QString& number, const QString& newMonth, const QString& newNumber);
    // Inside the same transaction: the notes that name the voucher at its
    // old month and number name it at the new ones; for a delete the notes
    // of its save are dropped and those that move documents to it clear them.
    static void Follow(fw::Database* db, const QString& month, const QString& number,
                       const QString& newMonth, const QString& newNumber);
    // At the opening of the year file, through the generator's link:
    // - a renumbered or deleted voucher whose documents still carry its old
    //   month and number: they take the new ones when that voucher is
    //   stored, else they are cleared; when another generated voucher holds
    //   the old number by now they are left as they are and named for a check;
    // - a saved voucher that is still stored and whose documents carry no
    //   voucher yet: they are marked;
    // then the notes are removed. Answers how many notes were found.
    static int Finish(fw::Database* db);
};
