/*
 * Reads settings values as text, either one by name or all those of a sub-key in turn.
 */
#include "base/kqregkey.h"

long CKqRegKey::QueryString(const QString& valueName, QString& text) const {
    return fw::reg::queryString(m_hKey, valueName, text);
}

long CKqRegKey::EnumValues(QStringList& values, QStringList& names, const QString& subKey) const {
    values.clear();
    names.clear();
    CKqRegKey sub;
    if (long rc = fw::reg::openKey(m_hKey, subKey, sub.m_hKey)) return rc;
    for (int i = 0;; ++i) {
        QString name;
        const long rc = fw::reg::enumValue(sub.m_hKey, i, name);
        if (rc == fw::RegNoMoreItems) return fw::RegOk;
        if (rc) return rc;
        QString value;
        // Both lists grow only after a successful read, so index i pairs a value with its name.
        if (long read = sub.QueryString(name, value)) return read;
        values.append(value);
        names.append(name);
    }
}
