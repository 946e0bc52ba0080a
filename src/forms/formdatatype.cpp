#include "forms/formdatatype.h"

#include "base/kqparam.h"
#include "shell/kqapp.h"

namespace {

constexpr int kPageStyleGroup = 1201;

}  // namespace

void CFormDataType::Create() {
    Initialize();
    RegisterLogTemplate();
}

void CFormDataType::RegisterLogTemplate() {
    // The operation-log document template (kind 990, entry "操作日志" under
    // right "0001") registers here once the form documents' templates exist.
}

bool CFormDataType::CreateTreePage(QWidget* /*parent*/) {
    // The template list becomes the page once it exists; the tab stays usable.
    return true;
}

void CFormDataType::RefreshTreePage() {}

void CFormDataType::LoadPageStyle() {
    fw::Database* db = GetParamDatabase();
    if (!db || !db->isOpen()) return;
    CKqParam param(db);
    CKqParam row;
    if (param.Read(kPageStyleGroup, m_nModuleNo, row) > 0)
        m_nPageStyle = row.CsVal.trimmed().toInt() & 3;
}

void CFormDataType::SavePageStyle() {
    fw::Database* db = GetParamDatabase();
    if (!db || !db->isOpen()) return;
    CKqParam param(db);
    param.Delete(kPageStyleGroup, m_nModuleNo);
    CKqParam row;
    row.Set(kPageStyleGroup, m_nModuleNo, QString(), QString::number(m_nPageStyle & 3));
    param.Insert(row);
}

QMenu* CFormDataType::GetSettingsMenu() {
    // The module's settings menu comes from its menu resource once menus exist.
    return nullptr;
}

bool CFormDataType::OpenLogDocument() {
    // The form module answers the log command, so the walk over the modules
    // stops here; the log document opens here once it exists.
    return true;
}

void CFormDataType::NewDocument() {}

void CFormDataType::OpenDocument() {}

void CFormDataType::OpenSelectedProps() {}
