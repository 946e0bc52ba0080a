/*
 * Lists the document templates of one module with the operator's right to each, and adds, deletes,
 * pastes, exports and imports them. Refresh is the centre: it reads the user's copies from the
 * current data file into the module's entries and builds the rows, with m_kinds and m_forms
 * holding the key of each row. The commands take these keys from the selection, leave the database
 * work to CKqTemplateStore and call Refresh again. Create must come before that, as it sets the
 * module number and the columns. Export and import pass through a temporary database, saved to or
 * restored from the chosen file.
 */
#include "forms/ui/kqtemplatelist.h"

#include <QFileInfo>
#include <QMenu>
#include <algorithm>

#include "base/kqmdbbak.h"
#include "base/kqparam.h"
#include "base/kqpathutil.h"
#include "forms/kqpagesetuprules.h"
#include "forms/kqtemplatestore.h"
#include "forms/ui/formdatatype.h"
#include "forms/ui/kqdoctemplate.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/sys/interaction.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"
#include "ui/kqbusyindicator.h"

namespace {

constexpr int kTemplateLog = 14;  // 文档模板
// Two items, so that export and import each remember a path of their own.
constexpr int kExportItem = 10;
constexpr int kImportItem = 11;

void ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

// Two paths name one data file when they lead to the same file.
bool SameFile(const QString& a, const QString& b) {
    // canonicalFilePath resolves links and gives an empty text for a file that does not exist;
    // without the test for empty, two missing files would count as the same one.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

}  // namespace

CKqTemplateList::CKqTemplateList(QWidget* parent) : CKqListCtrl(parent) {}

// Second stage of construction. Without a parent it returns false and sets up nothing; the module
// number stored here is what Module() looks up.
bool CKqTemplateList::Create(QWidget* parent, int moduleNo) {
    if (!parent) return false;
    setParent(parent);
    setObjectName(QString::number(kControlId));
    m_nModuleNo = moduleNo;
    InsertColumns({250, 60, 40, 600}, {QStringLiteral("文档模板"), QStringLiteral("模板号"),
                                       QStringLiteral("序号"), QStringLiteral("功能说明")});
    AddExtendedStyle(LVS_EX_CHECKBOXES);
    Initialize();
    return true;
}

// Looked up anew on each call. The result is null when the module is no CFormDataType, so callers
// have to test it.
CFormDataType* CKqTemplateList::Module() const {
    return dynamic_cast<CFormDataType*>(FindModule(m_nModuleNo));
}

QString CKqTemplateList::GetListName() {
    fw::Database* db = GetCurDatabase();
    return db && db->isOpen() ? db->path() : QString();
}

bool CKqTemplateList::MayChangeTemplates() {
    return CKqPageSetupRules::MayStoreFormats();
}

// The gate for the commands that change templates: it tells the operator why nothing happens,
// where MayChangeTemplates only answers.
bool CKqTemplateList::CheckChangeRight() {
    if (MayChangeTemplates()) return true;
    ShowError(QStringLiteral("只有系统管理员或有“特殊打印设置”权限的操作员才能修改文档模板！"));
    return false;
}

// Appends one entry for each copy stored under the kind. What the query does not give, such as the
// right code, comes from the last entry present, so m_entries must not be empty. Refresh sees to
// that and removes the old copies first, or they would appear twice.
void CKqTemplateList::LoadTemplateCopies(CKqDocTemplate* docTemplate, fw::Database* db) {
    CKqFormEntry pattern = docTemplate->m_entries.last();
    pattern.UserCopy = 1;
    fw::Recordset rs(*db);
    rs.open(QStringLiteral("SELECT Trim(sFna),nForm FROM KqFormList WHERE nFlag=? And nOpen<>0 "
                           "ORDER BY nForm"),
            {docTemplate->DocKind});
    for (; !rs.isEOF(); rs.moveNext()) {
        CKqFormEntry entry = pattern;
        QString name = rs.getText(0);
        entry.nForm = rs.getLong(1);
        // A leading tab in the stored title is the page-total mark and not part of the name: a tab
        // followed by A gives PageTotals 1 and the name A.
        entry.PageTotals = name.startsWith(u'\t') ? 1 : 0;
        if (entry.PageTotals) name.remove(0, 1);
        entry.Name = entry.Title = name;
        docTemplate->m_entries.append(entry);
    }
}

// With no data file open the copies disappear and the other entries stay. A database error in one
// kind is reported, and the remaining kinds are still loaded.
void CKqTemplateList::Refresh() {
    m_bRefreshing = true;
    CFormDataType* module = Module();
    fw::Database* db = GetCurDatabase();
    if (module) {
        for (CKqDocTemplate* t : module->Templates()) {
            if (!t->AllowsCopies) continue;
            // Runs from the end, so that a removal does not shift the entries still to be looked
            // at.
            for (int i = int(t->m_entries.size()) - 1; i >= 0; --i)
                if (t->m_entries.at(i).UserCopy) t->m_entries.removeAt(i);
            if (t->m_entries.isEmpty() || !db || !db->isOpen()) continue;
            try {
                LoadTemplateCopies(t, db);
            } catch (const fw::DbError& error) {
                ShowError(error.text());
            }
        }
    }
    LoadItemIcons();
    clear();
    // The keys are cleared and filled together with the rows; an index must mean the same entry in
    // all three.
    m_kinds.clear();
    m_forms.clear();
    if (module) {
        int index = 0;
        for (CKqDocTemplate* t : module->Templates()) {
            for (CKqFormEntry& entry : t->m_entries) {
                // The right is worked out again at each refresh and kept in the entry, where
                // IsCommandAllowed reads it.
                entry.Granted = HasRightCode(entry.RightCode) ? 1 : 0;
                const int row = AddItem({entry.Name, QString::number(t->DocKind),
                                         QString::number(entry.nForm), entry.Title},
                                        index++);
                SetCheck(row, entry.Granted != 0);
                // The mark shows the right; a click does not change it.
                QTreeWidgetItem* item = topLevelItem(row);
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                m_kinds.append(t->DocKind);
                m_forms.append(entry.nForm);
            }
        }
    }
    m_bRefreshing = false;
}

void CKqTemplateList::GetIcons(QList<QIcon>& icons) {
    // One icon per entry, in row order: the entries keep their own.
    CFormDataType* module = Module();
    if (!module) return;
    for (CKqDocTemplate* t : module->Templates())
        for (int i = 0; i < t->m_entries.size(); ++i) icons.append(QIcon());
}

// Keeps the position and not the template: after the reload the same row may hold another entry.
// Only the first selected row comes back, and none when the list has become too short for it.
void CKqTemplateList::RefreshKeepingSelection() {
    QList<int> selected;
    GetSelectedItems(selected);
    Refresh();
    if (selected.isEmpty() || selected.first() >= topLevelItemCount()) return;
    QTreeWidgetItem* item = topLevelItem(selected.first());
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
    setFocus();
}

// Finds a row by kind and form number, which still hold after a Refresh when row numbers may not.
// Without a match it returns false and leaves the selection alone.
bool CKqTemplateList::SelectRow(int kind, int form) {
    for (int row = 0; row < m_kinds.size(); ++row) {
        if (m_kinds.at(row) != kind || m_forms.at(row) != form) continue;
        clearSelection();
        QTreeWidgetItem* item = topLevelItem(row);
        setCurrentItem(item);
        item->setSelected(true);
        scrollToItem(item);
        setFocus();
        return true;
    }
    return false;
}

CKqDocTemplate* CKqTemplateList::TemplateOfRow(int row) const {
    CFormDataType* module = Module();
    if (!module || row < 0 || row >= m_kinds.size()) return nullptr;
    return module->FindTemplate(m_kinds.at(row));
}

// A row becomes its key, kind and form number with a blank between, such as "5 2", and OnEditPaste
// splits it again. The content is not copied; it is read from the source file when pasting.
int CKqTemplateList::GetSelectedRows(QStringList& rows) {
    rows.clear();
    QList<int> selected;
    GetSelectedItems(selected);
    for (int row : selected)
        if (row < m_kinds.size())
            rows << QStringLiteral("%1 %2").arg(m_kinds.at(row)).arg(m_forms.at(row));
    return int(rows.size());
}

bool CKqTemplateList::IsCommandAllowed(fw::CommandId id) {
    QList<int> selected;
    GetSelectedItems(selected);
    CFormDataType* module = Module();
    // False without a module, for a row without a key and for an entry the module does not find;
    // the commands that ask it are then off.
    auto entryOf = [&](int row, CKqFormEntry& entry) {
        return module && row < m_kinds.size() &&
               module->FindFormEntry(entry, m_kinds.at(row), m_forms.at(row));
    };
    CKqFormEntry entry;
    switch (id) {
        case res::ID_KQ_NEW:
            return selected.size() == 1 && entryOf(selected.first(), entry) && entry.Granted &&
                   !entry.OpenOnly;
        case res::ID_KQ_OPEN:
        case res::ID_KQ_DOC_PROPERTIES:
            return selected.size() == 1 && entryOf(selected.first(), entry) && entry.Granted;
        case res::ID_KQ_DELETE:
            // Several rows may be a mix of copies and other entries; OnDeleteItem passes over
            // those that are not the user's copies.
            return selected.size() > 1 ||
                   (selected.size() == 1 && entryOf(selected.first(), entry) && entry.UserCopy);
        case res::ID_KQ_ADD_TEMPLATE: {
            if (selected.size() != 1) return false;
            CKqDocTemplate* t = TemplateOfRow(selected.first());
            return t && t->AllowsCopies;
        }
        case res::ID_KQ_EXPORT_STRUCTURE:
            return !selected.isEmpty();
        default:
            return true;
    }
}

void CKqTemplateList::PrepareContextMenu(QMenu* popup) {
    QAction* afterDelete = nullptr;
    bool deleteSeen = false;
    // actions() returns a copy of the list, so removing from the menu does not upset the loop.
    // afterDelete ends up as the first separator behind Delete.
    for (QAction* action : popup->actions()) {
        const fw::CommandId id = fw::commandIdOf(action);
        if (id == res::ID_KQ_MODIFY || id == res::ID_EDIT_CUT) popup->removeAction(action);
        if (id == res::ID_KQ_DELETE) deleteSeen = true;
        if (deleteSeen && !afterDelete && action->isSeparator()) afterDelete = action;
    }
    QAction* before = nullptr;
    if (afterDelete) {
        // Read again, since actions have been removed. The new entries go in front of the action
        // that follows the separator; before stays null when there is none, and they are then
        // appended. In both cases they stand in the order of the add calls.
        const QList<QAction*> actions = popup->actions();
        const int at = int(actions.indexOf(afterDelete));
        before = at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    }
    auto add = [popup, before](const QString& text, fw::CommandId id) {
        auto* action = new QAction(text, popup);
        fw::setCommandId(action, id);
        popup->insertAction(before, action);
    };
    add(QStringLiteral("增加文档模板(&A)"), res::ID_KQ_ADD_TEMPLATE);
    add(QStringLiteral("文档属性 ..."), res::ID_KQ_DOC_PROPERTIES);
    add(QStringLiteral("卸出文档结构 ..."), res::ID_KQ_EXPORT_STRUCTURE);
    add(QStringLiteral("载入文档结构 ..."), res::ID_KQ_IMPORT_STRUCTURE);
    popup->insertSeparator(before);
    add(QStringLiteral("修改模块标签标题 ..."), CKqTemplateBox::kRenameModuleCommand);
    add(QStringLiteral("关闭文档模板框(&X)"), res::ID_KQ_TEMPLATE_BOX);
    popup->insertSeparator(before);
}

void CKqTemplateList::OnNewItem() {
    if (CFormDataType* module = Module()) module->NewDocument();
}

void CKqTemplateList::OnOpenItem() {
    if (CFormDataType* module = Module()) module->OpenDocument();
}

void CKqTemplateList::OnProperties() {
    if (!CheckChangeRight()) return;
    if (CFormDataType* module = Module()) module->OpenSelectedProps();
}

void CKqTemplateList::OnToggleTemplateBox() {
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    // isHidden tells the box's own state; isVisible would also be false when only a window around
    // it is not shown.
    if (frame && frame->templateBox())
        frame->templateBox()->setVisible(frame->templateBox()->isHidden());
}

void CKqTemplateList::OnRenameModule() {
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    if (frame && frame->templateBox()) frame->templateBox()->OnRenameModule();
}

// Stores a new copy one number above the kind's last entry. The content comes from that last
// entry, whichever row of the kind is selected: with the numbers 0, 1 and 2 it loads 2 and writes
// 3. If that entry is not in the data file, Load returns false and nothing is added.
void CKqTemplateList::OnAddTemplate() {
    QList<int> selected;
    GetSelectedItems(selected);
    if (selected.isEmpty()) return;
    CKqDocTemplate* t = TemplateOfRow(selected.first());
    if (!t || t->m_entries.isEmpty() || !CheckChangeRight()) return;
    fw::Database* db = GetCurDatabase();
    if (!db || !db->isOpen()) return;
    const int last = t->m_entries.last().nForm;
    CKqStoredTemplate stored;
    try {
        if (!CKqTemplateStore::Load(db, t->DocKind, last, stored)) return;
        stored.def.sFna = CKqTemplateStore::CopyTitle(stored.def.sFna);
        // The closing 1 marks the template as a user's copy; LoadTemplateCopies reads only rows
        // whose nOpen is not 0, so the new one is found by the Refresh below.
        CKqTemplateStore::Write(db, stored, last + 1, 1);
    } catch (const fw::DbError& error) {
        ShowError(error.text());
        return;
    }
    Refresh();
    SelectRow(t->DocKind, last + 1);
    CKqLogTask(kTemplateLog, QStringLiteral("增加文档模板：") + stored.def.sFna);
}

// The right and the question come once for the whole selection. Entries that are not copies are
// left in place and selected again at the end.
void CKqTemplateList::OnDeleteItem() {
    if (!CheckChangeRight()) return;
    if (!fw::askYesNo(QStringLiteral("真的要删除文档模扳吗？"), QString(), fw::MsgAnswer::No))
        return;
    fw::Database* db = GetCurDatabase();
    CFormDataType* module = Module();
    if (!db || !db->isOpen() || !module) return;
    QList<int> selected;
    GetSelectedItems(selected);
    QVector<int> kept;
    int deleted = 0;
    for (int row : selected) {
        CKqFormEntry entry;
        if (!module->FindFormEntry(entry, m_kinds.at(row), m_forms.at(row))) continue;
        if (!entry.UserCopy) {
            // The row moves up by the deletions made so far. With rows 3, 4 and 5 taken in that
            // order and only 4 not a copy, 3 is gone by now and 4 will stand at 4 - 1 = 3.
            kept << row - deleted;
            continue;
        }
        try {
            CKqTemplateStore::Remove(db, m_kinds.at(row), m_forms.at(row));
        } catch (const fw::DbError& error) {
            ShowError(error.text());
            // No further template is tried after a failure, but the Refresh below still shows the
            // deletions that went through.
            break;
        }
        ++deleted;
        CKqLogTask(kTemplateLog, QStringLiteral("删除文档模板：") + entry.Name);
    }
    Refresh();
    for (int row : kept) {
        if (row >= topLevelItemCount()) continue;
        QTreeWidgetItem* item = topLevelItem(row);
        item->setSelected(true);
        setCurrentItem(item);
        scrollToItem(item);
    }
}

// Reads the template named on the clipboard from its source data file and writes it to the current
// one. From another file it keeps its number, and replaces an entry of that number only after a
// question. From the same file it becomes a new copy behind the last entry, with a new title.
void CKqTemplateList::OnEditPaste() {
    QStringList rows;
    bool cut = false;
    // Exactly one template can be pasted at a time; an empty clipboard and several rows both end
    // here.
    if (ReadClipboard(rows, &cut) != 1) return;
    if (!CheckChangeRight()) return;
    const QStringList numbers = rows.first().simplified().split(u' ');
    if (numbers.size() < 2) return;
    const int kind = numbers.at(0).toInt();
    const int form = numbers.at(1).toInt();
    fw::Database* db = GetCurDatabase();
    CFormDataType* module = Module();
    if (!db || !db->isOpen() || !module) return;
    const QString sourceName = sourceDatabaseName();
    const bool otherFile = !SameFile(sourceName, db->path());

    // The source is read only, and only when it is a year data file of ours.
    CKqStoredTemplate stored;
    try {
        // stored takes up the whole template, so the source database is needed only inside this
        // block.
        if (otherFile) {
            fw::Database source;
            if (!OpenYearFileForReading(sourceName, source)) {
                ShowError(QStringLiteral("不能打开源数据文件“%1”！").arg(sourceName));
                return;
            }
            if (!CKqTemplateStore::Load(&source, kind, form, stored)) {
                ShowError(QStringLiteral("源文档模板尚未存在盘，无法粘帖！"));
                return;
            }
        } else if (!CKqTemplateStore::Load(db, kind, form, stored)) {
            ShowError(QStringLiteral("源文档模板尚未存在盘，无法粘帖！"));
            return;
        }
    } catch (const fw::DbError& error) {
        ShowError(error.text());
        return;
    }

    int target = form;
    // Replacing an entry keeps its kind of entry: a registered template stays
    // the registered one, as the import does.
    int open = 1;
    CKqFormEntry existing;
    // Pasting within one file must not come here, as the entry found would be the source itself.
    if (otherFile && module->FindFormEntry(existing, kind, form)) {
        if (!fw::askYesNo(QStringLiteral("该文档模扳已存在，覆盖吗？"), QString(),
                          fw::MsgAnswer::No))
            return;
        open = existing.UserCopy;
    } else {
        CKqFormEntry registered;
        // The kind is tried by its entry number 0; when there is none, the module does not take
        // templates of this kind.
        CKqDocTemplate* t = module->FindFormEntry(registered, kind, 0);
        if (!t) {
            ShowError(QStringLiteral("系统不能接受该种文档模扳！"));
            return;
        }
        if (!t->AllowsCopies) {
            ShowError(QStringLiteral("系统不能产生该种文档模扳的复件！"));
            return;
        }
        if (!otherFile) {
            if (t->m_entries.isEmpty()) {
                ShowError(QStringLiteral("文档模扳异常！"));
                return;
            }
            // With the entries 0 and 1 the copy becomes 2. From another file the number is kept,
            // as the lookup above has found it free in the module.
            target = t->m_entries.last().nForm + 1;
            stored.def.sFna = CKqTemplateStore::CopyTitle(stored.def.sFna);
        }
    }
    try {
        CKqTemplateStore::Write(db, stored, target, open);
    } catch (const fw::DbError& error) {
        ShowError(error.text());
        return;
    }
    Refresh();
    SelectRow(kind, target);
    CKqLogTask(kTemplateLog, QStringLiteral("从") + sourceName + QStringLiteral("粘贴文档模板：") +
                                 stored.def.sFna);
}

// Built on the application's own extension; without an application object it comes to "zwdtempl".
QString CKqTemplateList::StructureExtension() {
    CKqApp* app = KqApp();
    const QString ext = app ? app->GetLogFileExtension() : QStringLiteral("zwd");
    return ext + QStringLiteral("templ");
}

// Replaces the item's path: the old row is deleted first so that one is left, and both steps take
// effect with the one commit. Without an open parameter database nothing is remembered.
void CKqTemplateList::RememberPath(int item, const QString& path) {
    fw::Database* params = GetParamDatabase();
    if (!params || !params->isOpen()) return;
    try {
        fw::Transaction transaction(*params);
        CKqParam param(params);
        param.Delete(kPathParamGroup, item, params);
        CKqParam row;
        row.Set(kPathParamGroup, item, QStringLiteral("文档结构文件"), path);
        param.Insert(row, params, fw::dbFailOnError);
        transaction.commit();
    } catch (const fw::DbError& error) {
        ShowError(error.text());
    }
}

// An empty text stands for no path, no parameter database and a read error alike; the callers then
// propose the data file's folder.
QString CKqTemplateList::RememberedPath(int item) {
    fw::Database* params = GetParamDatabase();
    if (!params || !params->isOpen()) return QString();
    try {
        return CKqParam(params).ReadValueByName(kPathParamGroup, item,
                                                QStringLiteral("文档结构文件"), params);
    } catch (const fw::DbError&) {
        return QString();
    }
}

// On success db is open on a new file that has the application's tables; on failure it is closed
// and the message has been shown. An empty path is thrown as an error too, so that it ends in the
// same message.
bool CKqTemplateList::CreateTempDatabase(const QString& path, fw::Database& db) {
    try {
        if (path.isEmpty()) throw fw::DbError(QStringLiteral("没有临时文件夹"));
        db.create(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
        if (CKqApp* app = KqApp()) app->CreateDataFileSchema(&db);
        db.close();
        db.open(path);
        return true;
    } catch (const fw::DbError&) {
        db.close();
        ShowError(QStringLiteral("建立临时数据库“%1”失败！").arg(path));
        return false;
    }
}

// Copies the selected templates into target under their own numbers and with their own nOpen.
// Those not stored in the data file are skipped and not counted; the caller saves an archive only
// for a result above 0. Database errors pass to the caller.
int CKqTemplateList::ExportStructures(fw::Database* target) {
    fw::Database* db = GetCurDatabase();
    int written = 0;
    QList<int> selected;
    GetSelectedItems(selected);
    // The selection may come in the order of clicking; sorting makes the templates go out in row
    // order.
    std::sort(selected.begin(), selected.end());
    for (int row : selected) {
        CKqStoredTemplate stored;
        if (!CKqTemplateStore::Load(db, m_kinds.at(row), m_forms.at(row), stored)) continue;
        CKqTemplateStore::Write(target, stored, m_forms.at(row), stored.def.nOpen);
        ++written;
    }
    if (written == 0) ShowError(QStringLiteral("没有卸出文档结构！"));
    return written;
}

void CKqTemplateList::OnExportStructure() {
    if (!CheckChangeRight()) return;
    const QString ext = StructureExtension();
    // This platform has no floppy drive: the data file's folder stands in.
    fw::Database* db = GetCurDatabase();
    QString folder = db ? QFileInfo(db->path()).absolutePath() : QString();
    const QString remembered = RememberedPath(kExportItem);
    // Only the folder of the remembered path is used; the file name is formed anew from the unit
    // name.
    if (!remembered.isEmpty()) folder = CKqPathUtil().GetFolder(remembered);
    CKqApp* app = KqApp();
    const QString unit = app ? app->GetEnvironment().GetUnitName() : QString();
    fw::FileChoice choice;
    choice.mode = fw::FileChoice::Mode::Save;
    choice.fileName = QStringLiteral("%1/%2文档结构.%3").arg(folder, unit, ext);
    choice.filter = QStringLiteral("文档结构文件(*.%1)|*.%1||").arg(ext);
    choice.defaultSuffix = ext;
    const QString path = fw::interaction().chooseFile(choice);
    if (path.isEmpty()) return;
    {
        CKqBusyIndicator busy;
        const QString temp = CKqTemplateStore::TemporaryPath(ext + QStringLiteral("tmp"));
        fw::Database tempDb;
        bool saved = false;
        if (CreateTempDatabase(temp, tempDb)) {
            try {
                if (ExportStructures(&tempDb) > 0) saved = CKqMDBBak(&tempDb).SaveArchive(path);
            } catch (const fw::DbError& error) {
                // The busy indicator has to go before a message comes up, here and after a
                // successful save.
                busy.Hide();
                ShowError(error.text());
            }
            tempDb.close();
        }
        // Reached after success and failure alike, so the temporary file does not stay behind. The
        // database has been closed by then.
        CKqTemplateStore::RemoveTemporary(temp);
        if (saved) {
            busy.Hide();
            fw::messageBox(QStringLiteral("已成功地将文档结构卸出到文件：%1！").arg(path));
        }
    }
    // The path is kept for the next proposal even if the export did not succeed.
    RememberPath(kExportItem, path);
}

// Writes the structures of source into the current data file and asks about each one the module
// already has. False means that source held none; database errors pass to the caller.
bool CKqTemplateList::ImportStructures(fw::Database* source) {
    const QVector<std::pair<int, int>> keys = CKqTemplateStore::List(source);
    if (keys.isEmpty()) {
        ShowError(QStringLiteral("没有可载入的文档结构！"));
        return false;
    }
    CFormDataType* module = Module();
    fw::Database* db = GetCurDatabase();
    for (const auto& [kind, form] : keys) {
        CKqStoredTemplate stored;
        if (!CKqTemplateStore::Load(source, kind, form, stored)) continue;
        // A structure the module does not know keeps its number and its nOpen; the answers below
        // change both only for one that exists.
        int target = form;
        int open = stored.def.nOpen;
        CKqFormEntry entry;
        CKqDocTemplate* t = module ? module->FindFormEntry(entry, kind, form) : nullptr;
        if (t) {
            const fw::MsgAnswer answer = fw::interaction().message(
                QStringLiteral("%1\n\n　　已存在，覆盖吗？").arg(entry.Name), QString(),
                fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel, fw::MsgAnswer::Cancel);
            // Cancel leaves out this structure only, and the loop goes on with the next.
            if (answer == fw::MsgAnswer::Cancel) continue;
            if (answer == fw::MsgAnswer::Yes) {
                // Overwriting keeps the mark of the entry that is there, so a copy stays a copy
                // and another entry does not turn into one.
                open = entry.UserCopy;
            } else {
                if (!t->AllowsCopies) {
                    fw::messageBox(QStringLiteral("%1\n\n　　系统不能产生该种文档模扳的复件！")
                                       .arg(entry.Name));
                    continue;
                }
                if (t->m_entries.isEmpty()) {
                    fw::messageBox(QStringLiteral("%1\n\n　　文档模扳异常！").arg(entry.Name));
                    continue;
                }
                // The copy is entered in the module at once, so that the next one of the kind gets
                // a higher number: with 0 to 2 present, answering No twice gives 3 and 4. As
                // user's copies, these entries are replaced by the Refresh at the end with what
                // the file holds.
                CKqFormEntry copy = t->m_entries.last();
                copy.nForm += 1;
                copy.UserCopy = 1;
                t->m_entries.append(copy);
                target = copy.nForm;
                open = 1;
            }
        }
        CKqTemplateStore::Write(db, stored, target, open);
    }
    Refresh();
    return true;
}

void CKqTemplateList::OnImportStructure() {
    if (!CheckChangeRight()) return;
    const QString ext = StructureExtension();
    // Unlike the export, the import proposes the whole remembered path, file name included.
    QString proposed = RememberedPath(kImportItem);
    CKqApp* app = KqApp();
    const QString unit = app ? app->GetEnvironment().GetUnitName() : QString();
    if (proposed.isEmpty()) {
        fw::Database* db = GetCurDatabase();
        const QString folder = db ? QFileInfo(db->path()).absolutePath() : QString();
        proposed = QStringLiteral("%1/%2文档结构.%3").arg(folder, unit, ext);
    }
    fw::FileChoice choice;
    choice.mode = fw::FileChoice::Mode::Open;
    choice.fileName = proposed;
    choice.filter = QStringLiteral("文档结构文件(*.%1)|*.%1||").arg(ext);
    choice.defaultSuffix = ext;
    const QString path = fw::interaction().chooseFile(choice);
    if (path.isEmpty()) return;
    {
        CKqBusyIndicator busy;
        const QString temp = CKqTemplateStore::TemporaryPath(ext + QStringLiteral("tmp"));
        fw::Database tempDb;
        bool merged = false;
        if (CreateTempDatabase(temp, tempDb)) {
            try {
                // The archive is restored into the temporary database, so the current data file is
                // not touched until ImportStructures has the user's answers.
                if (CKqMDBBak(&tempDb).RestoreArchive(path, CKqMDBBak::modeRestore))
                    merged = ImportStructures(&tempDb);
            } catch (const fw::DbError& error) {
                busy.Hide();
                ShowError(error.text());
                // Some templates may have been written, and entries added to the module, before
                // the error; this brings both back in line with the data file.
                Refresh();
            }
            tempDb.close();
        }
        CKqTemplateStore::RemoveTemporary(temp);
        if (merged) {
            busy.Hide();
            fw::messageBox(QStringLiteral("已成功地从文件：%1中载入文档结构！").arg(path));
        }
    }
    RememberPath(kImportItem, path);
}

const fw::CommandTable* CKqTemplateList::commandTable() const {
    using L = CKqTemplateList;
    // Built on first use and shared by the lists of this class; it adds the template commands to
    // those of CKqListCtrl.
    static const auto table = [this] {
        fw::CommandTableOf<L> t(CKqListCtrl::commandTable());
        t.on(res::ID_KQ_ADD_TEMPLATE, &L::OnAddTemplate)
            .on(res::ID_KQ_EXPORT_STRUCTURE, &L::OnExportStructure)
            .on(res::ID_KQ_IMPORT_STRUCTURE, &L::OnImportStructure)
            .on(res::ID_KQ_DOC_PROPERTIES, &L::OnProperties)
            .on(res::ID_KQ_TEMPLATE_BOX, &L::OnToggleTemplateBox)
            .on(CKqTemplateBox::kRenameModuleCommand, &L::OnRenameModule);
        return t;
    }();
    return &table;
}
