#pragma once

#include <QString>

#include "base/kqfilework.h"
#include "platform/db/database.h"

// What a log-in says of a whole-file operation that was cut short on the
// year file or its log file, from the note the operation left
// (CKqFileWork): which operation and when it began; whether the file is the
// one from before it or the one it made; that the half-built file it left
// was removed; where its safety copy lies. When the file is the one the
// operation made and the copy is there, it offers to put the copy back,
// which replaces the file whole, holding it for itself meanwhile and
// keeping the file it replaces as a copy of its own. The note is removed
// afterwards.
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
// A note only stands for an operation cut short while no program holds the
// file for itself: an operation that runs holds it so, and the file does
// not open meanwhile. So the check runs once the file is open.
//
// Errors. Nothing throws. Check shows what it found and asks through the
// interaction seam.
class CUnfinishedWork {
public:
    // db is open on the file; it is open on the file again afterwards. True
    // when the safety copy was put back.
    static bool Check(fw::Database& db);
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
    static bool PutBack(fw::Database& db, const QString& copy);
};
