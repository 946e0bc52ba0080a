#include "app/kqaccountapp.h"

void CKqAccountApp::SetIdentity() {
    CKqProductIdentity identity;
    identity.nProductNo = 1;
    identity.strEdition = QStringLiteral("标准");
    identity.strDataFileExt = QStringLiteral("zwd");
    identity.strDataFileTypeDesc = QStringLiteral("Korvane财务数据文件");
    identity.strInternalName = QStringLiteral("Dulk");
    identity.strTitle = QStringLiteral("Korvane财务软件");
    SetProductIdentity(identity);
}

void CKqAccountApp::RegisterModules() {
    // The ledger and report modules register here through CreateModule once they exist.
}
