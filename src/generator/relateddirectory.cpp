/*
 * Opens related files named by outside text and carries out reads, deletes and pastes on a coded
 * directory. Each catalog call has MakeRecord build a fresh record for its code and lets that
 * record do the database work, so the catalog keeps no rows between calls. Deletes and pastes
 * write their log note only after the change has succeeded.
 */
#include "generator/relateddirectory.h"

#include <QFileInfo>

#include "base/dbfunctions.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"

namespace {

// The related file's check table.
const QString kCheckTable = QStringLiteral("CH");

}  // namespace

bool OpenRelatedFileForReading(const QString& path, const QString& table, fw::Database& db) {
    QString name = path;
    // Backslashes become slashes because Qt takes only the slash as a separator on every platform.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo file(name);
    if (name.isEmpty() || !file.isFile() || !file.isReadable()) return false;
    try {
        db.open(file.absoluteFilePath(), true);
        if (TableExists(&db, table) && TableExists(&db, kCheckTable)) return true;
    } catch (const fw::DbError&) {
    }
    // Reached when a table is missing as well as when an engine error was caught, so the caller's
    // database object is not left open on a rejected file.
    if (db.isOpen()) db.close();
    return false;
}

bool IsTypableText(const QString& text, int most) {
    if (text.size() > most) return false;
    for (const QChar c : text)
        if (c == u'|' || c == u'[' || c == u']' || c == u'\'') return false;
    return true;
}

CKqDataArray CRelatedCatalog::ReadLevel(const QString& group) const {
    std::unique_ptr<CKqData> record = MakeRecord(group);
    CKqDataArray rows;
    record->ReadList(m_pDB, rows, 2);
    return rows;
}

// Reads into a separate record first, so the caller's record stays unchanged when the code is
// empty or not found.
bool CRelatedCatalog::Read(const QString& code, CKqData& record) const {
    if (code.isEmpty()) return false;
    std::unique_ptr<CKqData> reader = MakeRecord(code);
    if (reader->ReadByQuery(m_pDB, 0, false) <= 0) return false;
    record.Assign(*reader);
    return true;
}

bool CRelatedCatalog::Exists(const QString& code) const {
    return !code.isEmpty() && MakeRecord(code)->CountRows(m_pDB, 0) > 0;
}

bool CRelatedCatalog::IsReferenced(const QString& code) const {
    return MakeRecord(code)->IsReferenced(m_pDB);
}

// Counts with mode 1, where Exists uses mode 0 for the code alone; an empty code answers 0 without
// a query.
int CRelatedCatalog::CountTree(const QString& code) const {
    return code.isEmpty() ? 0 : MakeRecord(code)->CountRows(m_pDB, 1);
}

bool CRelatedCatalog::CanDelete(const QString& code, QString& message) const {
    return MakeRecord(code)->CanDelete(m_pDB, message) != 0;
}

bool CRelatedCatalog::Delete(const QString& code) {
    std::unique_ptr<CKqData> record = MakeRecord(code);
    if (!record->DeleteIfAllowed(m_pDB, true)) return false;
    Log(DeleteNote(*record));
    return true;
}

bool CRelatedCatalog::Paste(fw::Database* source, const CKqData& sourceKey, QString& newCode,
                            bool move, bool reportMissing) {
    std::unique_ptr<CKqData> from = MakeRecord(QString());
    // Only the keys of sourceKey matter here: the read that follows fetches the row afresh from
    // the source database, so a stale clipboard row is noticed.
    from->Assign(sourceKey);
    if (from->ReadByQuery(source, 0, false) <= 0) {
        if (reportMissing)
            fw::messageBox(QStringLiteral("源对象“%1”已不存在，不能粘贴！").arg(from->Code()),
                           QString(), fw::MsgIcon::Warning);
        return false;
    }
    std::unique_ptr<CKqData> to = MakeRecord(newCode);
    // Both refusals below return before the commit, which leaves the file as it was.
    fw::Transaction transaction(*m_pDB);
    if (move) {
        // The record itself under the new code; the codes below it and the
        // documents follow.
        to->Assign(*from);
        // Must follow Assign, which brings in the source's fields, its old code among them.
        to->SetCode(newCode);
        if (!to->Modify(m_pDB, *from, true)) return false;
    } else if (!to->CopyRecord(m_pDB, source, *from, true)) {
        return false;
    }
    transaction.commit();
    // Taken from the record, since the code it ends up with may differ from the one asked for; the
    // caller and the log note both use it.
    newCode = to->Code();
    Log(move ? MoveNote(*from, *to) : CopyNote(source->path(), *from, m_pDB->path(), *to));
    return true;
}

void CRelatedCatalog::Log(const QString& note) const {
    CKqLogTask(m_nLogOperation, note);
}
