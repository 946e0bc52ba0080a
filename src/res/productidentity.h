#pragma once

#include <QString>

// What the product says of itself: its number in table archives, its edition
// label, the data-file extension and type description, the internal name
// that names its settings key, and its title.
struct CKqProductIdentity {
    int nProductNo = 0;
    QString strEdition;
    QString strDataFileExt;
    QString strDataFileTypeDesc;
    QString strInternalName;
    QString strTitle;
};

namespace res {

// The identity the accounting product gives itself at start-up.
inline CKqProductIdentity accountProductIdentity() {
    CKqProductIdentity identity;
    identity.nProductNo = 1;
    identity.strEdition = QStringLiteral("标准");
    identity.strDataFileExt = QStringLiteral("zwd");
    identity.strDataFileTypeDesc = QStringLiteral("Korvane财务数据文件");
    identity.strInternalName = QStringLiteral("Dulk");
    identity.strTitle = QStringLiteral("Korvane财务软件");
    return identity;
}

}  // namespace res
