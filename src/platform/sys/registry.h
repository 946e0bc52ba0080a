#pragma once

#include <QString>
#include <QStringList>

// The program's settings store, addressed like a registry: two roots, keys
// named by paths of names separated by "\" ("Software\RaDevaz\..."), and
// named text values in every key (the empty name is the key's default value).
// Names compare without regard to case and keep the case they were created
// with. The store is an INI file, "registry.ini", in the folder named by the
// environment variable KQ_SETTINGS_DIR, else in the application's config
// folder; each call reads and writes it through QSettings, so several
// processes of the program see each other's changes. A call that changes
// nothing leaves the file alone. It keeps only what the program reads itself:
// the desktop learns the program's file types from fw::registerDesktopApp.
namespace fw {

enum class RegRoot { None, CurrentUser, LocalMachine };

// Answers of the store's operations; 0 is success. The numbers are the
// registry's own codes, which callers compare against.
enum RegStatus : long {
    RegOk = 0,
    RegNotFound = 2,        // the key or the value does not exist
    RegInvalidKey = 6,      // no key is held
    RegBadData = 13,        // a number was asked for and the value is not one
    RegBadPath = 161,       // the key path names no key (empty, or a root to delete)
    RegNoMoreItems = 259,   // enumeration past the last item
    RegWriteFailed = 1013,  // the settings file could not be written
    RegKeyDeleted = 1018,   // the held key was deleted meanwhile
};

// A key handle: a root and the names of the levels below it. An empty handle
// holds no key; closing a handle only forgets it.
class RegKey {
public:
    RegKey() = default;
    explicit RegKey(RegRoot root, const QStringList& names = {}) : m_root(root), m_names(names) {}

    bool isNull() const { return m_root == RegRoot::None; }
    RegRoot root() const { return m_root; }
    const QStringList& names() const { return m_names; }
    // The key path below the root, levels joined by "\".
    QString path() const { return m_names.join(QLatin1Char('\\')); }
    void close() {
        m_root = RegRoot::None;
        m_names.clear();
    }

    bool operator==(const RegKey& other) const = default;

private:
    RegRoot m_root = RegRoot::None;
    QStringList m_names;
};

inline const RegKey HKEY_CURRENT_USER{RegRoot::CurrentUser};
inline const RegKey HKEY_LOCAL_MACHINE{RegRoot::LocalMachine};

namespace reg {

// The settings file the store uses now.
QString settingsFilePath();

// Opens the key subKey below parent (an empty subKey opens parent itself).
long openKey(const RegKey& parent, const QString& subKey, RegKey& result);
// Opens the key, creating it and every missing level above it.
long createKey(const RegKey& parent, const QString& subKey, RegKey& result);
// Deletes the key with its values and everything below it. A root cannot be deleted.
long deleteKey(const RegKey& parent, const QString& subKey);

// Writes the file only when the value is new or differs from the stored one.
long setString(const RegKey& key, const QString& name, const QString& value);
// A number is kept as its decimal text, so it reads back as a text too.
long setNumber(const RegKey& key, const QString& name, qint64 value);
// On failure the output is left unchanged.
long queryString(const RegKey& key, const QString& name, QString& value);
long queryNumber(const RegKey& key, const QString& name, qint64& value);
long deleteValue(const RegKey& key, const QString& name);

// The index-th sub-key or value name (from 0); RegNoMoreItems past the last.
// Names come in natural order: without regard to case, runs of digits by
// their value, so that the values "1", "2", ... "10" come in that order.
long enumKey(const RegKey& key, int index, QString& name);
long enumValue(const RegKey& key, int index, QString& name);
long subKeyNames(const RegKey& key, QStringList& names);
long valueNames(const RegKey& key, QStringList& names);

}  // namespace reg
}  // namespace fw
