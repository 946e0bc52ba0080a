/*
 * Keeps a tree of keys and text values in an INI file. An operation builds a Store, which takes a
 * process-wide lock and opens the file, walks the key's names from its root down to a QSettings
 * group, and then reads or changes entries there. Changes go out through commit, whose result
 * becomes the operation's answer. A key handle carries only names, so it is looked up anew for
 * each operation and may turn out to be deleted.
 */
#include "platform/sys/registry.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace fw {
namespace {

// In the INI file every key is a QSettings group below its root's group, and
// every value a QSettings key in it. Names are escaped so that "/" and "\"
// never act as QSettings' own level separators and "@" starts only the
// store's own entries: "@" is the default value (the empty name) and "@key"
// marks a key that exists even while it holds nothing.
const QString kDefaultValue = QStringLiteral("@");
const QString kKeyMarker = QStringLiteral("@key");

// Not recursive: a thread that builds a second Store while its first one lives blocks itself.
QMutex& storeMutex() {
    static QMutex mutex;
    return mutex;
}

QString rootGroup(RegRoot root) {
    switch (root) {
        case RegRoot::CurrentUser:
            return QStringLiteral("HKEY_CURRENT_USER");
        case RegRoot::LocalMachine:
            return QStringLiteral("HKEY_LOCAL_MACHINE");
        case RegRoot::None:
            break;
    }
    // An empty group would address the top of the file, so callers turn away a null key before
    // they resolve it.
    return {};
}

// "a/b" becomes "a%2Fb" and stays one level. The percent sign is escaped too, so a name that
// really contains "%2F" is stored as "%252F" and comes back unchanged.
QString escapeName(const QString& name) {
    if (name.isEmpty()) return kDefaultValue;
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        switch (c.unicode()) {
            case '%':
                out += QLatin1String("%25");
                break;
            case '/':
                out += QLatin1String("%2F");
                break;
            case '\\':
                out += QLatin1String("%5C");
                break;
            case '@':
                out += QLatin1String("%40");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Undoes escapeName. A percent sign without a hex code after it, as a hand-edited file may hold,
// is kept as it stands.
QString unescapeName(const QString& stored) {
    if (stored == kDefaultValue) return {};
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored.at(i) == QLatin1Char('%') && i + 2 < stored.size()) {
            bool ok = false;
            const ushort code = stored.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += stored.at(i);
    }
    return out;
}

// Natural order: case folded, runs of digits compared by value.
int naturalCompare(const QString& a, const QString& b) {
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && isDigit(a.at(ei))) ++ei;
            while (ej < b.size() && isDigit(b.at(ej))) ++ej;
            // Leading zeros do not count, but the last digit stays, so "000" compares as "0".
            qsizetype si = i, sj = j;
            while (si + 1 < ei && a.at(si) == QLatin1Char('0')) ++si;
            while (sj + 1 < ej && b.at(sj) == QLatin1Char('0')) ++sj;
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare as text. "a2" comes before "a10" because one digit is fewer than two.
            // Nothing is converted to an integer, so long runs cannot overflow.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            const int c = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (c != 0) return c;
            i = ei;
            j = ej;
        } else {
            const QChar ca = a.at(i).toCaseFolded(), cb = b.at(j).toCaseFolded();
            if (ca != cb) return ca < cb ? -1 : 1;
            ++i;
            ++j;
        }
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    // Names equal so far, such as "01" and "1" or "A" and "a", are told apart by their plain text,
    // so 0 comes back only for identical names.
    return a.compare(b);
}

// Leading, doubled and trailing separators drop out, and an empty path gives no names.
QStringList splitPath(const QString& subKey) {
    return subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// One locked pass over the settings file.
class Store {
public:
    Store() : m_lock(&storeMutex()), m_settings(reg::settingsFilePath(), QSettings::IniFormat) {}

    QStringList groupsIn(const QString& group) {
        m_settings.beginGroup(group);
        QStringList names = m_settings.childGroups();
        m_settings.endGroup();
        return names;
    }

    QStringList keysIn(const QString& group) {
        m_settings.beginGroup(group);
        QStringList names = m_settings.childKeys();
        m_settings.endGroup();
        return names;
    }

    // The stored spelling of a child group or key whose name equals name
    // without regard to case; a null text when there is none.
    static QString findName(const QStringList& stored, const QString& name) {
        for (const QString& s : stored) {
            // The marker is not one of the key's values. A value the caller names "@key" is stored
            // as "%40key" and is still found.
            if (s == kKeyMarker) continue;
            if (unescapeName(s).compare(name, Qt::CaseInsensitive) == 0) return s;
        }
        return {};
    }

    // The group of the key, walking down from the root's group; false when a
    // level no longer exists. stored receives the names as the file spells them.
    bool resolve(const RegKey& key, QString& group, QStringList* stored = nullptr) {
        // When the walk fails, group holds only the levels found so far and must not be used.
        group = rootGroup(key.root());
        for (const QString& name : key.names()) {
            const QString found = findName(groupsIn(group), name);
            if (found.isNull()) return false;
            group += QLatin1Char('/') + found;
            if (stored) stored->append(unescapeName(found));
        }
        return true;
    }

    QSettings& settings() { return m_settings; }

    // sync writes the pending changes and takes in those of other processes. Any status but
    // NoError is answered as a failed write.
    long commit() {
        m_settings.sync();
        return m_settings.status() == QSettings::NoError ? RegOk : RegWriteFailed;
    }

private:
    // Declared before the settings so that the lock is taken first and released last: the
    // QSettings destructor may still write.
    QMutexLocker<QMutex> m_lock;
    QSettings m_settings;
};

// Resolves a held key for an operation on it.
long resolveHeld(Store& store, const RegKey& key, QString& group) {
    if (key.isNull()) return RegInvalidKey;
    return store.resolve(key, group) ? RegOk : RegKeyDeleted;
}

QStringList sortedNames(const QStringList& stored) {
    QStringList names;
    for (const QString& s : stored)
        if (s != kKeyMarker) names.append(unescapeName(s));
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return naturalCompare(a, b) < 0; });
    return names;
}

}  // namespace

namespace reg {

// The Store constructor calls this with the lock held, so it must not build a Store itself. The
// environment is read at each call, so a changed folder counts from the next operation.
QString settingsFilePath() {
    QString dir = qEnvironmentVariable("KQ_SETTINGS_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("registry.ini"));
}

long openKey(const RegKey& parent, const QString& subKey, RegKey& result) {
    Store store;
    QString group;
    QStringList stored;
    if (parent.isNull()) return RegInvalidKey;
    if (!store.resolve(parent, group, &stored)) return RegKeyDeleted;
    for (const QString& name : splitPath(subKey)) {
        const QString found = Store::findName(store.groupsIn(group), name);
        if (found.isNull()) return RegNotFound;
        group += QLatin1Char('/') + found;
        stored.append(unescapeName(found));
    }
    // Set only on success, with the names as the file spells them, whatever case the caller used.
    result = RegKey(parent.root(), stored);
    return RegOk;
}

long createKey(const RegKey& parent, const QString& subKey, RegKey& result) {
    Store store;
    QString group;
    QStringList stored;
    if (parent.isNull()) return RegInvalidKey;
    if (!store.resolve(parent, group, &stored)) return RegKeyDeleted;
    bool created = false;
    for (const QString& name : splitPath(subKey)) {
        QString found = Store::findName(store.groupsIn(group), name);
        if (found.isNull()) {
            found = escapeName(name);
            // QSettings knows a group only by the entries in it, so the marker lets a key without
            // values exist. Each missing level gets its own marker, so a parent created here
            // outlives the removal of its child.
            store.settings().setValue(
                group + QLatin1Char('/') + found + QLatin1Char('/') + kKeyMarker, QString());
            created = true;
        }
        group += QLatin1Char('/') + found;
        stored.append(unescapeName(found));
    }
    if (created) {
        if (long rc = store.commit()) return rc;
    }
    result = RegKey(parent.root(), stored);
    return RegOk;
}

long deleteKey(const RegKey& parent, const QString& subKey) {
    RegKey key;
    if (splitPath(subKey).isEmpty()) return parent.isNull() ? RegInvalidKey : RegBadPath;
    // openKey has released the lock by the time the Store below is built. Building that Store
    // first would make this call wait for its own thread.
    if (long rc = openKey(parent, subKey, key)) return rc;
    Store store;
    QString group;
    // The lock was free for a moment, so the key may have gone since it was opened.
    if (!store.resolve(key, group)) return RegNotFound;
    store.settings().remove(group);
    return store.commit();
}

long setString(const RegKey& key, const QString& name, const QString& value) {
    Store store;
    QString group;
    if (long rc = resolveHeld(store, key, group)) return rc;
    QString found = Store::findName(store.keysIn(group), name);
    if (found.isNull()) {
        found = escapeName(name);
    } else {
        const QVariant stored = store.settings().value(group + QLatin1Char('/') + found);
        // The type is compared as well: a line that reads back as a list counts as different and
        // is rewritten as one text.
        if (stored.typeId() == QMetaType::QString && stored.toString() == value) return RegOk;
    }
    store.settings().setValue(group + QLatin1Char('/') + found, value);
    return store.commit();
}

long setNumber(const RegKey& key, const QString& name, qint64 value) {
    return setString(key, name, QString::number(value));
}

long queryString(const RegKey& key, const QString& name, QString& value) {
    Store store;
    QString group;
    if (long rc = resolveHeld(store, key, group)) return rc;
    const QString found = Store::findName(store.keysIn(group), name);
    if (found.isNull()) return RegNotFound;
    const QVariant v = store.settings().value(group + QLatin1Char('/') + found);
    // A hand-edited line with unquoted commas reads back as a list.
    value = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(','))
                                                 : v.toString();
    return RegOk;
}

long queryNumber(const RegKey& key, const QString& name, qint64& value) {
    QString text;
    if (long rc = queryString(key, name, text)) return rc;
    bool ok = false;
    // An empty text, one with other characters such as "12px", and a number beyond 64 bits all
    // fail here.
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok) return RegBadData;
    value = n;
    return RegOk;
}

long deleteValue(const RegKey& key, const QString& name) {
    Store store;
    QString group;
    if (long rc = resolveHeld(store, key, group)) return rc;
    const QString found = Store::findName(store.keysIn(group), name);
    if (found.isNull()) return RegNotFound;
    // Keep the key itself when its last value goes.
    store.settings().setValue(group + QLatin1Char('/') + kKeyMarker, QString());
    store.settings().remove(group + QLatin1Char('/') + found);
    return store.commit();
}

long subKeyNames(const RegKey& key, QStringList& names) {
    Store store;
    QString group;
    if (long rc = resolveHeld(store, key, group)) return rc;
    names = sortedNames(store.groupsIn(group));
    return RegOk;
}

long valueNames(const RegKey& key, QStringList& names) {
    Store store;
    QString group;
    if (long rc = resolveHeld(store, key, group)) return rc;
    // The default value, when set, is listed as an empty name and sorts first.
    names = sortedNames(store.keysIn(group));
    return RegOk;
}

namespace {
long enumName(long rc, const QStringList& names, int index, QString& name) {
    if (rc) return rc;
    if (index < 0 || index >= names.size()) return RegNoMoreItems;
    name = names.at(index);
    return RegOk;
}
}  // namespace

// Every call reads and sorts all names again, so an index holds only while the key stays
// unchanged. Once the name at 0 is deleted, the one from 1 moves to 0: delete from the last index
// down, or fetch the list once with subKeyNames.
long enumKey(const RegKey& key, int index, QString& name) {
    QStringList names;
    const long rc = subKeyNames(key, names);
    return enumName(rc, names, index, name);
}

long enumValue(const RegKey& key, int index, QString& name) {
    QStringList names;
    const long rc = valueNames(key, names);
    return enumName(rc, names, index, name);
}

}  // namespace reg
}  // namespace fw
