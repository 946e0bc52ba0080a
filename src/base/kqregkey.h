#pragma once

#include <QString>
#include <QStringList>

#include "platform/sys/registry.h"

// One key of the settings store: a root key or a key the caller opened with
// fw::reg::openKey or fw::reg::createKey and placed into m_hKey. Closing, and
// destroying the object, forgets the key.
class CKqRegKey {
public:
    CKqRegKey() = default;
    virtual ~CKqRegKey() { Close(); }

    void Close() { m_hKey.close(); }

    // Reads the value as text. 0 on success; otherwise the store's error code
    // (fw::RegNotFound for a missing value) and the text unchanged.
    long QueryString(const QString& valueName, QString& text) const;
    // Reads every value of the sub-key, in the store's order, into values and
    // their names into names (both emptied first). 0, or the first error; on a
    // read error the arrays keep what was read before it.
    long EnumValues(QStringList& values, QStringList& names, const QString& subKey) const;

    fw::RegKey m_hKey;
};
