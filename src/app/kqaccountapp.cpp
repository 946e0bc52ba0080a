#include "app/kqaccountapp.h"

#include "report/bbdatatype.h"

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
    // The ledger module registers first once it exists; the report module
    // follows it in the module list.
    CreateModule<CBbDataType>();
}
