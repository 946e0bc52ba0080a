#include "generator/ui/relatedcatalogdlg.h"

#include <QPushButton>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"

CRelatedCatalogDlg::CRelatedCatalogDlg(unsigned templateId, int listId, fw::Database* db,
                                       CRelatedCatalog& catalog, const QString& table, int mode,
                                       bool editRight, QWidget* parent)
    : CKqCatalogDlg(templateId, listId, db, mode, parent),
      m_catalog(catalog),
      m_strTable(table),
      m_bEditRight(editRight) {}

CRelatedCatalogDlg::~CRelatedCatalogDlg() = default;

QPushButton* CRelatedCatalogDlg::button(int id) const {
    return qobject_cast<QPushButton*>(control(id));
}

QPushButton* CRelatedCatalogDlg::MakeButton(const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setAutoDefault(false);
    return button;
}

void CRelatedCatalogDlg::ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

void CRelatedCatalogDlg::UpdateCloseText() {
    if (m_close)
        m_close->setText(m_strLevel.isEmpty() ? QStringLiteral("&X.关闭")
                                              : QStringLiteral("&X.后退"));
}

bool CRelatedCatalogDlg::OnListCommand(fw::CommandId id) {
    if (id != res::ID_KQ_NEW_MEMBER) return false;
    if (!IsCommandAllowed(id)) return true;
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
        return IsLeafCode(code);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

bool CRelatedCatalogDlg::CanOpenLevel(const QString& code) {
    try {
        return IsGroupCode(code);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

bool CRelatedCatalogDlg::CanDelete(const QString& code) {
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
    m_bMissingReported = false;
    return CKqCatalogDlg::ReadClipboardRows(rows, cut);
}
