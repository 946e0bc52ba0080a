#include "base/kqdatatype.h"

#include "platform/sys/application.h"
#include "platform/sys/registry.h"

CKqModuleHost* KqModuleHost() {
    return dynamic_cast<CKqModuleHost*>(fw::Application::instance());
}

void CKqDataType::Create() {
    Initialize();
}

QString CKqDataType::TabLabelValueName() const {
    return QStringLiteral("tablabel_%1").arg(m_nModuleNo);
}

void CKqDataType::Initialize() {
    CKqModuleHost* host = KqModuleHost();
    if (!host) return;
    fw::RegKey key;
    if (fw::reg::openKey(fw::HKEY_CURRENT_USER, host->GetAppRegistryKey(), key) != fw::RegOk)
        return;
    QString label;
    if (fw::reg::queryString(key, TabLabelValueName(), label) == fw::RegOk) m_strTabLabel = label;
}

void CKqDataType::SaveTabLabel() {
    CKqModuleHost* host = KqModuleHost();
    if (!host) return;
    fw::RegKey key;
    if (fw::reg::createKey(fw::HKEY_CURRENT_USER, host->GetAppRegistryKey(), key) != fw::RegOk)
        return;
    fw::reg::setString(key, TabLabelValueName(), m_strTabLabel);
}

void CKqDataType::AddDocTemplate(fw::DocTemplate* docTemplate) {
    if (CKqModuleHost* host = KqModuleHost()) host->AddModule(this, docTemplate);
}

bool CKqDataType::CreateTreePage(QWidget* /*parent*/) {
    return true;
}

bool CKqDataType::CanChangeOpeningPeriod(int /*dateNo*/, const QString& /*newDate*/,
                                         const QString& /*oldDate*/) {
    return true;
}

int CKqDataType::CallFormulaFunction(CCaculate* /*caller*/, const QString& /*name*/,
                                     const QString& /*arguments*/, QString& /*value*/,
                                     int& /*type*/) {
    return 0;
}

QString CKqDataType::WriteExportDescriptor() {
    return QString();
}

QMenu* CKqDataType::GetSettingsMenu() {
    return nullptr;
}

bool CKqDataType::OpenLogDocument() {
    return false;
}
