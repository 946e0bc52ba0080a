/*
 * Moves whole form templates in and out of a data file: Load fills a CKqStoredTemplate with a
 * definition and a print format, and Write puts such a pair back under a form number after
 * clearing what is there. Write, Remove and Renumber commit as the last step of their
 * transactions, so an exception on the way leaves without a commit. Renumber runs one transaction
 * per database, the data file first.
 */
#include "forms/kqtemplatestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "forms/kqsaveastext.h"
#include "platform/db/database.h"

namespace {

constexpr int kDocSettingsGroup = 9000;

}  // namespace

bool CKqTemplateStore::Load(fw::Database* db, int kind, int form, CKqStoredTemplate& out) {
    // The caller may pass an object that still holds another template, so it is reset first. On a
    // false return out.def is already cleared, while out.format still has its old content.
    out.def = CKqFormDef();
    out.def.SetKey(db, kind, form);
    if (out.def.LoadListRow() == 0) return false;
    out.def.LoadFormulas();
    out.def.LoadHeaderBlocks();
    out.def.LoadNotes();
    out.format = CKqPrintFormat();
    out.format.ReadFromDatabase(db, kind, QString::number(form));
    return true;
}

void CKqTemplateStore::Write(fw::Database* db, CKqStoredTemplate& stored, int form, int open) {
    // The kind comes from the definition itself; the caller chooses the form number alone. The
    // passed template is changed in place.
    stored.def.SetKey(db, stored.def.nFlag, form);
    stored.def.nOpen = open;
    // A text that does not fit is refused before anything is deleted.
    const QString refusal = stored.def.CheckTexts();
    if (!refusal.isEmpty()) throw fw::DbError(refusal);
    fw::Transaction transaction(*db);
    RemoveFormTemplate(stored.def.nFlag, form, db);
    stored.def.StoreDefinition();
    stored.format.SaveToDatabase(db, stored.def.nFlag, QString::number(form));
    transaction.commit();
}

void CKqTemplateStore::Remove(fw::Database* db, int kind, int form) {
    fw::Transaction transaction(*db);
    RemoveFormTemplate(kind, form, db);
    transaction.commit();
}

QVector<std::pair<int, int>> CKqTemplateStore::List(fw::Database* db) {
    QVector<std::pair<int, int>> keys;
    fw::Recordset rs(*db);
    for (rs.open(QStringLiteral("SELECT nFlag,nForm FROM KqFormList Order by nFlag,nForm"));
         !rs.isEOF(); rs.moveNext())
        keys.append({rs.getLong(0), rs.getLong(1)});
    return keys;
}

QString CKqTemplateStore::CopyTitle(const QString& title) {
    const QString prefix = QStringLiteral("复件_");
    // A copy of a copy keeps a single prefix: "复件_A" stays "复件_A".
    return title.startsWith(prefix) ? title : prefix + title;
}

void CKqTemplateStore::Renumber(fw::Database* db, fw::Database* paramDb, int kind, int oldForm,
                                int newForm) {
    const QString oldText = QString::number(oldForm);
    const QString newText = QString::number(newForm);
    {
        fw::Transaction transaction(*db);
        // These tables hold the form number as text; RTrim lets a value with trailing blanks
        // match.
        for (const QString& table :
             {QStringLiteral("KQPAGESET"), QStringLiteral("KQFONT"), QStringLiteral("FIELDWIDTH")})
            db->execute(QStringLiteral("Update %1 Set SFIELDMODE=? WHERE nFlag=? AND "
                                       "RTrim(SFIELDMODE)=?")
                            .arg(table),
                        {newText, kind, oldText});
        // A row left under the new number would stand beside the renamed one, so it goes first.
        db->execute(QStringLiteral("Delete From SysCsTab Where Cs=? And CsN=? And CsNa=?"),
                    {CKqSaveAsText::kParamGroup, kind, newText});
        db->execute(QStringLiteral("Update SysCsTab Set CsNa=? Where Cs=? And CsN=? And CsNa=?"),
                    {newText, CKqSaveAsText::kParamGroup, kind, oldText});
        transaction.commit();
    }
    if (!paramDb || !paramDb->isOpen()) return;
    // The settings rows are named by the form number, a long element's
    // further parts by the number, "+" and the part's number.
    CKqParamArray rows;
    // Reads the rows of the whole kind into memory before the delete below; the loop then picks
    // those of the old number.
    CKqParam(paramDb).ReadItem(kDocSettingsGroup, kind, rows, paramDb);
    fw::Transaction transaction(*paramDb);
    paramDb->execute(
        QStringLiteral("Delete From SysCsTab Where Cs=? And CsN=? And (CsNa=? Or CsNa Like ?)"),
        {kDocSettingsGroup, kind, newText, newText + QStringLiteral("+*")});
    for (CKqParam row : rows) {
        if (row.CsNa != oldText && !row.CsNa.startsWith(oldText + u'+')) continue;
        // From 7 to 12, "7" becomes "12" and "7+2" becomes "12+2"; "71" was skipped above.
        row.CsNa = newText + row.CsNa.mid(oldText.size());
        CKqParam(paramDb).Insert(row, paramDb, fw::dbFailOnError);
    }
    transaction.commit();
}

QString CKqTemplateStore::TemporaryPath(const QString& extension) {
    // A folder of our own in the system's temporary folder: nobody else can
    // put a file in the database's place.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("korvane-XXXXXX")));
    if (!dir.isValid()) return QString();
    // The folder must outlive this object, so RemoveTemporary has to delete it.
    dir.setAutoRemove(false);
    return QDir(dir.path()).filePath(QStringLiteral("FormTemplMDB.") + extension);
}

void CKqTemplateStore::RemoveTemporary(const QString& path) {
    if (path.isEmpty()) return;
    QFile::remove(path);
    // rmdir removes an empty folder only, so the file goes first.
    QDir().rmdir(QFileInfo(path).absolutePath());
}
