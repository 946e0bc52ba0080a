#include "app/kqaccountapp.h"

void CKqAccountApp::SetIdentity() {
    m_nProductNo = 1;
    m_strEdition = QStringLiteral("标准");
    m_strDataFileExt = QStringLiteral("zwd");
    m_strDataFileTypeDesc = QStringLiteral("Korvane财务数据文件");
    m_strInternalName = QStringLiteral("Dulk");
    m_strTitle = QStringLiteral("Korvane财务软件");
}

void CKqAccountApp::RegisterModules() {
    // The ledger and report modules register here once they exist.
}
