/*
 * Runs a dialog over a tree of coded groups and members, with the records held by the catalogue
 * and the level shown kept in m_strLevel. The editing buttons change no records themselves: they
 * send commands to the list, and the overrides here answer the questions behind such commands by
 * asking the catalogue. Engine errors are caught at that boundary, shown, and turned into a plain
 * answer. A derived dialog has to call AddButtonRow before OnInitCatalog runs, because that step
 * enables or disables the buttons collected there.
 */
#include "generator/ui/relatedcatalogdlg.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "generator/ui/directorymenu.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"
#include "shell/ui/missingrightline.h"
#include "ui/kqtreectrl.h"

// The catalogue reference is bound while the derived object is still under construction, so
// nothing here may call it. The right is looked up once, and the later checks read m_bEditRight.
CRelatedCatalogDlg::CRelatedCatalogDlg(unsigned templateId, fw::Database* db,
                                       CRelatedCatalog& catalog, const QString& table,
                                       unsigned clipboardFormat, int mode, const QString& editRight,
                                       QWidget* parent)
    : CKqCatalogDlg(templateId, kListId, db, mode, parent),
      m_catalog(catalog),
      m_strTable(table),
      m_nClipboardFormat(clipboardFormat),
      m_strEditRight(editRight),
      m_bEditRight(HasRightCode(editRight)),
      m_header(new QLabel(this)) {
    setControlId(m_header, kHeaderId);
}

CRelatedCatalogDlg::~CRelatedCatalogDlg() = default;

QString CRelatedCatalogDlg::headerText() const {
    return m_header->text();
}

void CRelatedCatalogDlg::GetListIcons(QList<QIcon>& icons) {
    for (unsigned icon : std::as_const(m_icons)) icons << CKqTreeCtrl::ResourceIcon(icon);
}

bool CRelatedCatalogDlg::EditItem(QString& code, bool isNew) {
    try {
        return EditRecord(code, isNew);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

bool CRelatedCatalogDlg::ItemToEdit(const QString& code, bool isNew, bool& member) const {
    // A new item has no record yet, so the flag of the running command decides. For an existing
    // code this value is provisional until the record is read, and it means nothing when the
    // answer is false.
    member = m_bNewMember;
    if (isNew) return true;
    const std::unique_ptr<CKqData> record = m_catalog.MakeRecord(code);
    if (!m_catalog.Read(code, *record)) return false;
    member = m_catalog.IsMember(*record);
    return true;
}

void CRelatedCatalogDlg::OnInitCatalog() {
    for (QPushButton* b : std::as_const(m_editButtons)) b->setEnabled(m_bEditRight);
    AddMissingRightLine(this, m_strEditRight);
}

QPushButton* CRelatedCatalogDlg::button(int id) const {
    return qobject_cast<QPushButton*>(control(id));
}

QPushButton* CRelatedCatalogDlg::MakeButton(const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    // QDialog would otherwise let a focused button take Enter away from the default one.
    button->setAutoDefault(false);
    return button;
}

bool CRelatedCatalogDlg::IsEditCommand(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_NEW:
        case res::ID_KQ_MODIFY:
        case res::ID_KQ_DELETE:
        case res::ID_KQ_NEW_MEMBER:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_PASTE:
            return true;
        default:
            return false;
    }
}

void CRelatedCatalogDlg::AddNewMemberCommand(QMenu* popup, const QString& text) {
    // ID_KQ_NEW is the anchor of the insertion below, so it gets a new text but keeps its id.
    RenameCommand(popup, res::ID_KQ_NEW, QStringLiteral("增类组(&Z)"));
    InsertCommand(popup, res::ID_KQ_NEW, text, res::ID_KQ_NEW_MEMBER);
}

void CRelatedCatalogDlg::AddButtonRow(const ButtonIds& ids, const char* forward,
                                      const char* newMember, QPushButton* extra) {
    m_close = MakeButton("&X.关闭");
    QPushButton* open = MakeButton("&O.打开");
    QPushButton* forwardButton = MakeButton(forward);
    QPushButton* newGroup = MakeButton("&Z.增类组");
    QPushButton* newMemberButton = MakeButton(newMember);
    QPushButton* modify = MakeButton("&M.修改");
    QPushButton* remove = MakeButton("&D.删除");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    // The extra button does not join m_editButtons, so a missing edit right does not disable it,
    // and its control id is left to the caller.
    if (extra) buttons->addWidget(extra);
    for (QPushButton* b : {forwardButton, m_close, newGroup, newMemberButton, modify, remove})
        buttons->addWidget(b);
    open->setDefault(true);
    // The dialog needs its box layout before this call, since the row is appended to it.
    qobject_cast<QBoxLayout*>(layout())->addLayout(buttons);
    m_editButtons = {newGroup, newMemberButton, modify, remove};
    // ButtonCommands routes by these ids, so both calls need the same ButtonIds for open, forward
    // and close to reach their handlers.
    setControlId(open, ids.open);
    setControlId(forwardButton, ids.forward);
    setControlId(m_close, ids.close);
    setControlId(newGroup, kNewGroupId);
    setControlId(newMemberButton, kNewMemberId);
    setControlId(modify, kModifyId);
    setControlId(remove, kDeleteId);
}

void CRelatedCatalogDlg::ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

void CRelatedCatalogDlg::UpdateCloseText() {
    // m_close is null until AddButtonRow has run. The test on m_strLevel is the one OnClose makes,
    // so the button's text and its action agree.
    if (m_close)
        m_close->setText(m_strLevel.isEmpty() ? QStringLiteral("&X.关闭")
                                              : QStringLiteral("&X.后退"));
}

bool CRelatedCatalogDlg::OnListCommand(fw::CommandId id) {
    if (id != res::ID_KQ_NEW_MEMBER) return false;
    if (!IsCommandAllowed(id)) return true;
    // ItemToEdit reads the flag while NewItems runs; it is cleared right afterwards so that the
    // next ID_KQ_NEW makes a group again.
    m_bNewMember = true;
    NewItems();
    m_bNewMember = false;
    return true;
}

// --- the buttons

void CRelatedCatalogDlg::OnOpenButton() {
    OnOK();
}

void CRelatedCatalogDlg::OnForward() {
    m_list->SendCommand(res::ID_KQ_GO_FORWARD);
}

void CRelatedCatalogDlg::OnClose() {
    if (m_strLevel.isEmpty())
        OnCancel();
    else
        m_list->SendCommand(res::ID_KQ_GO_BACK);
}

void CRelatedCatalogDlg::OnNewGroup() {
    m_list->SendCommand(res::ID_KQ_NEW);
}

void CRelatedCatalogDlg::OnNewMember() {
    m_list->SendCommand(res::ID_KQ_NEW_MEMBER);
}

void CRelatedCatalogDlg::OnModify() {
    m_list->SendCommand(res::ID_KQ_MODIFY);
}

void CRelatedCatalogDlg::OnDelete() {
    m_list->SendCommand(res::ID_KQ_DELETE);
}

// --- the catalogue's questions

bool CRelatedCatalogDlg::CodeExists(const QString& code) {
    try {
        return m_catalog.Exists(code);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

// A failed read answers true, unlike the other yes-or-no questions here, so an item whose use
// could not be determined counts as in use.
bool CRelatedCatalogDlg::IsReferenced(const QString& code) {
    try {
        return m_catalog.IsReferenced(code);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return true;
}

bool CRelatedCatalogDlg::IsLowestLevel(const QString& code) {
    try {
        return m_catalog.IsLeafCode(code);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

bool CRelatedCatalogDlg::CanOpenLevel(const QString& code) {
    try {
        return m_catalog.IsGroupCode(code);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

bool CRelatedCatalogDlg::CanDelete(const QString& code) {
    // Without the right the refusal is silent; otherwise the catalogue's reason or the engine's
    // error text ends up in the same message box.
    if (!m_bEditRight) return false;
    QString refusal;
    try {
        if (m_catalog.CanDelete(code, refusal)) return true;
    } catch (const fw::DbError& e) {
        refusal = e.text();
    }
    fw::messageBox(refusal);
    return false;
}

void CRelatedCatalogDlg::DeleteItem(const QString& code) {
    try {
        m_catalog.Delete(code);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
}

bool CRelatedCatalogDlg::PasteRecord(fw::Database* source, const CKqData& key,
                                     const QString& newCode, bool move) {
    if (!m_bEditRight) return false;
    try {
        QString code = newCode;
        // The last argument is true until a row of this paste has been refused, so of 1000
        // vanished rows the first is reported and the other 999 pass silently.
        if (m_catalog.Paste(source, key, code, move, !m_bMissingReported)) return true;
        // Whatever refused the row was said; a missing one is said once.
        m_bMissingReported = true;
        return false;
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

bool CRelatedCatalogDlg::OpenPasteSource(const QString& path, fw::Database& db) {
    return OpenRelatedFileForReading(path, m_strTable, db);
}

int CRelatedCatalogDlg::ReadClipboardRows(QStringList& rows, bool* cut) {
    // Reading the clipboard rows begins a new paste, so the report of a missing row is armed again
    // first.
    m_bMissingReported = false;
    return CKqCatalogDlg::ReadClipboardRows(rows, cut);
}
