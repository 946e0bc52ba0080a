#pragma once

#include <QString>

#include "base/kqfilework.h"
#include "platform/db/database.h"
#include "platform/sys/files.h"

// What a log-in says of a whole-file operation that was cut short on the
// year file or its log file, from the note the operation left
// (CKqFileWork): which operation and when it began; whether the file is the
// one from before it or the one it made; that the half-built file it left
// was removed; where its safety copy lies. When the file is the one the
// operation made and the copy is there, it offers to put the copy back,
// which replaces the file whole, holding it for itself meanwhile and
// keeping the file it replaces as a copy of its own. The note is removed
// afterwards. Whether there is a note or not, the pieces of notes that
// ended programs were writing are removed (CKqFileWork::RemovePieces).
//
// The note lies in the book's folder, which every user of a shared folder
// may write and which travels with a copied folder, so the check acts only
// on what it can prove this program made for this file: a mark that names
// this file (as it was when the operation began, or as the new file the
// operation put in its place); a half-built file and a safety copy under
// the names the operations give them, beside this file; a safety copy whose
// header is of the same year and set of books. A note that fails any of
// these is told as a note the program does not recognise, and nothing it
// names is deleted or put back.
//
// A note only stands for an operation cut short once its program has
// ended: while an operation runs, it holds the file for itself, and once it
// has put its new file in place (the hold then being on the old one) its
// note is held as long as the note stands (CKqFileWork). A held note is
// told as the opener tells a file taken by another program, and the note
// and the files stay as they are. So the check runs once the file is open.
//
// Only the safety copy the operation made is put back: the note holds the
// copy's identity, taken when the copy was written, and a file under the
// copy's name that is not that copy, or a note without it, is a note the
// program does not recognise.
//
// Errors. Nothing throws. Check shows what it found and asks through the
// interaction seam.
class CUnfinishedWork {
public:
    enum class Outcome {
        Nothing,  // no note, or told of and removed
        PutBack,  // the safety copy was put back
        InUse,    // another program's operation on the file still runs
    };
    // db is open on the file; it is open on the file again afterwards.
    static Outcome Check(fw::Database& db);
    // What the user is told of the note; replaced: the file is not the one
    // the operation began with; sideRemoved: the half-built file was there
    // and is gone; copyThere: the safety copy is there.
    static QString Describe(const QString& file, const CKqFileWork::Found& found, bool replaced,
                            bool sideRemoved, bool copyThere);
    // What the user is told of a note the check does not recognise.
    static QString DescribeUnknown(const QString& file);

private:
    // True when the note is this program's note on the file; replaced as
    // for Describe.
    static bool Recognise(fw::Database& db, const CKqFileWork::Found& found, bool& replaced);
    // True when the file at the path is a year file of db's year and set
    // of books.
    static bool SameBooks(fw::Database& db, const QString& path);
    // Puts back the copy, while it is still the one identified.
    static bool PutBack(fw::Database& db, const QString& copy, const fw::FileIdentity& identity);
};
