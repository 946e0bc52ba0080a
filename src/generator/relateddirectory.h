#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "base/kqdata.h"
#include "platform/db/database.h"

// What the related book's directories share: the opening of another related
// data file that clipboard rows name, the outcome of an edit dialog's save,
// and the code tree of a coded directory (stock items, parties) with its
// walks, deletes and pastes.

// Opens a related data file that clipboard text names, for reading only, and
// only when it is one: an existing file that holds the directory's table and
// the related file's check table CH. False, with db closed, otherwise.
bool OpenRelatedFileForReading(const QString& path, const QString& table, fw::Database& db);

// Whether a text typed into a name or note field would be taken: at most
// `most` characters and none of | [ ] ' (the input mode "STRING NOT |[]'").
bool IsTypableText(const QString& text, int most = 50);

// What a directory's edit dialog makes of OK: saved, or the refusal to show
// (empty when it has been shown already) and the control to focus (0: none).
struct CRelatedEditOutcome {
    bool saved = false;
    QString message;
    int field = 0;
};

// A coded directory of the related file seen one group at a time. A derived
// class makes the directory's record of a code and writes its log notes;
// this class answers the walks, deletes and pastes on the related database.
//
// Errors. Every call throws fw::DbError for an engine error (the reads of
// the coded-record base show theirs); a delete or paste that fails part-way
// leaves the file as it was. The coded-record base shows its refusals.
class CRelatedCatalog {
public:
    CRelatedCatalog(fw::Database* db, int logOperation)
        : m_pDB(db), m_nLogOperation(logOperation) {}
    virtual ~CRelatedCatalog() = default;

    fw::Database* database() const { return m_pDB; }

    // The directory's record of the code (with the directory's other keys).
    virtual std::unique_ptr<CKqData> MakeRecord(const QString& code) const = 0;
    // Whether the code is one a choice of lowest-level codes returns, and
    // one the directory can walk into.
    virtual bool IsLeafCode(const QString& code) const = 0;
    virtual bool IsGroupCode(const QString& code) const = 0;
    // Whether a record of the directory is a member (a party, a stock item)
    // rather than a group.
    virtual bool IsMember(const CKqData& record) const = 0;
    // The children of a group (the top level for an empty code), groups
    // ordered before items, then by the number of their own last level.
    CKqDataArray ReadLevel(const QString& group) const;
    // The record of the code; false when there is none.
    bool Read(const QString& code, CKqData& record) const;
    bool Exists(const QString& code) const;
    bool IsReferenced(const QString& code) const;
    // The code and the codes below it count as many rows.
    int CountTree(const QString& code) const;

    // Whether the code may be deleted; when not, the reason in message.
    bool CanDelete(const QString& code, QString& message) const;
    // Deletes the code and every code below it, with the log entry; false
    // when refused (the reason shown).
    bool Delete(const QString& code);
    // Pastes the item whose keys the source record holds (read from the
    // source database) under the new code: moved within this file when move
    // is set, else copied with everything below it. The final code is left
    // in newCode. False when refused (the reason shown, a source item that
    // is gone only when reportMissing is set); nothing is half-written.
    bool Paste(fw::Database* source, const CKqData& sourceKey, QString& newCode, bool move,
               bool reportMissing = true);

    // --- the log notes of the directory
    virtual QString DeleteNote(const CKqData& record) const = 0;
    virtual QString MoveNote(const CKqData& from, const CKqData& to) const = 0;
    virtual QString CopyNote(const QString& sourceFile, const CKqData& from, const QString& file,
                             const CKqData& to) const = 0;
    // Writes one entry of the directory's log operation.
    void Log(const QString& note) const;

protected:
    fw::Database* m_pDB;
    int m_nLogOperation;
};
