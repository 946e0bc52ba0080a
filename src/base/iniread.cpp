/*
 * Looks up sections and key values in an ini-like text by substring search on a copy without
 * blanks. Nothing is split into lines beforehand, so a "[" inside a value also ends a section.
 */
#include "base/iniread.h"

namespace {

QString withoutBlanks(const QString& text) {
    QString t = text;
    return t.remove(u' ');
}

}  // namespace

QString ReadIniSection(const QString& text, const QString& name) {
    const QString t = withoutBlanks(text);
    const QString marker = u'[' + name + u']';
    const qsizetype at = t.indexOf(marker);
    if (at < 0) return {};
    const qsizetype begin = at + marker.size();
    const qsizetype end = t.indexOf(u'[', begin);
    return t.mid(begin, end < 0 ? -1 : end - begin);
}

QString ReadIniKey(const QString& text, const QString& key, int occurrence) {
    if (occurrence < 0) return {};
    const QString t = withoutBlanks(text);
    const QString needle = key + u'=';
    qsizetype from = 0;
    for (int i = 0; i <= occurrence; ++i) {
        const qsizetype at = t.indexOf(needle, from);
        if (at < 0) return {};
        // Going on behind the match lets the next round find the following occurrence, so
        // occurrence 1 needs two hits.
        from = at + needle.size();
    }
    const qsizetype end = t.indexOf(u'\n', from);
    return t.mid(from, end < 0 ? -1 : end - from);
}

int CountIniKeys(const QString& text, const QString& key) {
    return int(withoutBlanks(text).count(key + u'='));
}
