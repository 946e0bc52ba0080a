/*
 * Links a module's page, a list of form entries, with the document templates held by the
 * application. Templates are filtered by module number at each lookup, and an entry is addressed
 * by a running index over all entries of those templates, so the list's selection numbers and the
 * lookups here must count in the same order. Opening goes from the selected index to a template
 * and entry, past the check of the right, to the template's open call. The page's view style
 * passes through m_nPageStyle on its way to and from the parameter database.
 */
#include "forms/ui/formdatatype.h"

#include <QMenu>
#include <memory>

#include "base/kqparam.h"
#include "forms/ui/formchildfrm.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqdoctemplate.h"
#include "forms/ui/kqlogdoc.h"
#include "forms/ui/kqtemplatelist.h"
#include "platform/sys/interaction.h"
#include "platform/ui/mainframe.h"
#include "platform/ui/view.h"
#include "res/menus.h"
#include "shell/operatorinfo.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"

namespace {

constexpr int kPageStyleGroup = 1201;
constexpr int kLogKind = 990;
constexpr unsigned kLogResource = 308;

// Looks at the two low bits, so 6 counts as 2, the small icons. It has to stay the inverse of
// StyleOfView, or a saved view would come back as a different one.
CKqListCtrl::View ViewOfStyle(int style) {
    switch (style & 3) {
        case CFormDataType::StyleReport:
            return CKqListCtrl::Details;
        case CFormDataType::StyleSmallIcon:
            return CKqListCtrl::SmallIcon;
        case CFormDataType::StyleList:
            return CKqListCtrl::List;
        default:
            return CKqListCtrl::LargeIcon;
    }
}

int StyleOfView(CKqListCtrl::View view) {
    switch (view) {
        case CKqListCtrl::Details:
            return CFormDataType::StyleReport;
        case CKqListCtrl::SmallIcon:
            return CFormDataType::StyleSmallIcon;
        case CKqListCtrl::List:
            return CFormDataType::StyleList;
        default:
            return CFormDataType::StyleIcon;
    }
}

// Keeps the application's order and drops templates of other classes through the cast. Without an
// application the list is empty, so callers can loop without a check.
QList<CKqDocTemplate*> AllKqTemplates() {
    QList<CKqDocTemplate*> result;
    if (CKqApp* app = KqApp())
        for (fw::DocTemplate* t : app->GetDocTemplates())
            if (auto* kq = dynamic_cast<CKqDocTemplate*>(t)) result.append(kq);
    return result;
}

}  // namespace

void HideTemplateBox() {
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    if (QWidget* box = frame ? frame->controlBar(CKqMainFrm::kTemplateBoxId) : nullptr) box->hide();
}

void CFormDataType::Create() {
    Initialize();
    RegisterLogTemplate();
}

void CFormDataType::RegisterLogTemplate() {
    // Module number 0 marks the log template. The search covers the templates of all modules, so
    // the Create of a second module finds the first one's and adds nothing.
    for (CKqDocTemplate* t : AllKqTemplates())
        if (t->ModuleNo == 0) return;
    CKqModuleHost* host = KqModuleHost();
    if (!host) return;
    auto* log =
        CKqDocTemplate::create<CKqLogDoc, CFormChildFrm, CKqLogView>(kLogResource, kLogKind, true);
    log->ModuleNo = 0;
    host->AddDocTemplate(log);
    log->AddFormEntry(0, QStringLiteral("操作日志"), QStringLiteral("操作日志查询"), 1,
                      QStringLiteral("0001"), 130, 0);
}

// --- the page -------------------------------------------------------------------------

CKqTemplateList* CFormDataType::TemplateList() const {
    // Null while there is no page or when the page is of another class, so callers test the
    // result.
    return dynamic_cast<CKqTemplateList*>(m_pPage);
}

bool CFormDataType::CreateTreePage(QWidget* parent) {
    // The unique_ptr frees the list if Create fails; m_pPage is assigned after success and
    // otherwise keeps its value.
    auto list = std::make_unique<CKqTemplateList>();
    if (!list->Create(parent, m_nModuleNo)) return false;
    m_pPage = list.release();
    // A style read by LoadPageStyle before the page existed takes effect here.
    ApplyPageStyle();
    RefreshTreePage();
    return true;
}

void CFormDataType::RefreshTreePage() {
    if (CKqTemplateList* list = TemplateList()) list->Refresh();
}

void CFormDataType::ApplyPageStyle() {
    if (CKqTemplateList* list = TemplateList()) list->SetView(ViewOfStyle(m_nPageStyle));
}

void CFormDataType::LoadPageStyle() {
    fw::Database* db = GetParamDatabase();
    if (!db || !db->isOpen()) return;
    CKqParam param(db);
    CKqParam row;
    if (param.Read(kPageStyleGroup, m_nModuleNo, row) > 0) {
        // Text that is no number gives 0, the icon view; a stored 5 is cut to 1, the report view.
        m_nPageStyle = row.CsVal.trimmed().toInt() & 3;
        ApplyPageStyle();
    }
}

void CFormDataType::SavePageStyle() {
    fw::Database* db = GetParamDatabase();
    if (!db || !db->isOpen()) return;
    // Without a page the last known style is written.
    if (CKqTemplateList* list = TemplateList()) m_nPageStyle = StyleOfView(list->GetView());
    CKqParam param(db);
    // Deleting before inserting keeps one style row for the module instead of adding another at
    // each save.
    param.Delete(kPageStyleGroup, m_nModuleNo);
    CKqParam row;
    row.Set(kPageStyleGroup, m_nModuleNo, QString(), QString::number(m_nPageStyle & 3));
    param.Insert(row);
}

QMenu* CFormDataType::GetSettingsMenu() {
    if (m_pSettingsMenu) return m_pSettingsMenu.get();
    const fw::MenuDef menu = res::menu(m_nResourceId);
    if (menu.items.isEmpty() || !menu.items.first().isPopup()) return nullptr;
    // The menu is built once and stays owned by the module, so callers must not delete it. The
    // command target is given as a function that asks for the current main frame, not as a fixed
    // pointer.
    m_pSettingsMenu.reset(fw::buildMenu(menu.items.first(), nullptr, [] {
        return static_cast<fw::CmdTarget*>(fw::MainFrame::current());
    }));
    return m_pSettingsMenu.get();
}

// --- opening --------------------------------------------------------------------------

bool CFormDataType::OpenLogDocument() {
    for (CKqDocTemplate* t : AllKqTemplates()) {
        if (t->ModuleNo != 0) continue;
        if (t->m_entries.isEmpty()) break;
        if (t->DocKind != kLogKind) continue;
        // Opens the first entry in mode 1. A failed open ends the loop, and the caller still gets
        // true.
        if (!t->OpenWithProperties(t->m_entries.first(), 1, true, false)) break;
        HideTemplateBox();
    }
    return true;
}

void CFormDataType::NewDocument() {
    OpenFormDocument(0, false);
}

void CFormDataType::OpenDocument() {
    OpenFormDocument(1, false);
}

void CFormDataType::OpenSelectedProps() {
    OpenFormDocument(1, true);
}

CKqDoc* CFormDataType::OpenFormDocument(int openMode, bool propertiesOnly) {
    CKqTemplateList* list = TemplateList();
    if (!list) return nullptr;
    QList<int> selected;
    list->GetSelectedItems(selected);
    if (selected.size() != 1) return nullptr;
    int kind = 0;
    CKqFormEntry entry;
    CKqDocTemplate* t = EnumFormEntries(selected.first(), kind, entry);
    // The entry is filled only when a template was found, so t is tested before Granted.
    if (t && !entry.Granted) {
        // Say why nothing opens, and who may open it.
        fw::Database* db = GetCurDatabase();
        fw::messageBox(
            QStringLiteral("您无“%1”的使用权！").arg(entry.Name) +
                (db && db->isOpen() ? QStringLiteral("\n\n") + RightHoldersNote(entry.RightCode, db)
                                    : QString()),
            QString(), fw::MsgIcon::Error);
        return nullptr;
    }
    // New on an entry that can only be opened ends here without a message.
    if (!t || (entry.OpenOnly && openMode == 0)) return nullptr;
    CKqDoc* doc = t->OpenWithProperties(entry, openMode, true, propertiesOnly);
    // The box stays when nothing opened, so the user can choose again.
    if (doc) HideTemplateBox();
    return doc;
}

CKqDoc* CFormDataType::OpenDocumentWithArgs(int kind, int form, const QStringList& args) {
    CKqFormEntry entry;
    CKqDocTemplate* t = FindFormEntry(entry, kind, form);
    // Unlike OpenFormDocument, a missing right gives null without a message, so the caller has to
    // tell the user.
    if (!t || !entry.Granted) return nullptr;
    return t->OpenWithArgs(entry, args, true);
}

CKqDoc* CFormDataType::OpenDocumentWithArg(int kind, int form, const QString& arg) {
    return OpenDocumentWithArgs(kind, form, QStringList{arg});
}

// --- lookups --------------------------------------------------------------------------

QList<CKqDocTemplate*> CFormDataType::Templates() const {
    QList<CKqDocTemplate*> result;
    for (CKqDocTemplate* t : AllKqTemplates())
        if (t->ModuleNo == m_nModuleNo) result.append(t);
    return result;
}

// The first template of the kind wins if several share it.
CKqDocTemplate* CFormDataType::FindTemplate(int kind) const {
    for (CKqDocTemplate* t : Templates())
        if (t->DocKind == kind) return t;
    return nullptr;
}

// The caller's entry is left untouched when null is returned.
CKqDocTemplate* CFormDataType::FindFormEntry(CKqFormEntry& entry, int kind, int form) const {
    CKqDocTemplate* t = FindTemplate(kind);
    if (!t) return nullptr;
    for (const CKqFormEntry& e : t->m_entries)
        if (e.nForm == form) {
            entry = e;
            return t;
        }
    return nullptr;
}

CKqDocTemplate* CFormDataType::EnumFormEntries(int index, int& kind, CKqFormEntry& entry) const {
    if (index < 0) return nullptr;
    // Subtracts the size of each template passed over. With templates of 3 and 2 entries, index 4
    // becomes 1 in the second template, its last entry; index 5 runs past the end and gives null.
    for (CKqDocTemplate* t : Templates()) {
        if (index < t->m_entries.size()) {
            kind = t->DocKind;
            entry = t->m_entries.at(index);
            return t;
        }
        index -= int(t->m_entries.size());
    }
    return nullptr;
}

// The inverse of EnumFormEntries, counting in the same order: the second entry after a template of
// 3 entries gives 4. The -1 for no match is an index EnumFormEntries answers with null.
int CFormDataType::FindFormEntryIndex(int kind, int form) const {
    int index = 0;
    for (CKqDocTemplate* t : Templates()) {
        for (const CKqFormEntry& e : t->m_entries) {
            if (t->DocKind == kind && e.nForm == form) return index;
            ++index;
        }
    }
    return -1;
}
