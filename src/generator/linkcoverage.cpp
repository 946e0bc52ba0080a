#include "generator/linkcoverage.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

#include "generator/pzmaker.h"

namespace {

const QString kSeparator = QStringLiteral("-");
constexpr char16_t kSeparatorChar = u'-';

// A row of one or two items as a pair (a missing second item is empty,
// which every second item falls under alike).
struct Pair {
    QString first;
    QString second;
};

Pair PairOf(const QStringList& row) {
    return {row.value(0), row.value(1)};
}

bool Covers(const QStringList& outer, const QStringList& inner) {
    for (qsizetype i = 0; i < inner.size(); ++i)
        if (!CPzMaker::CodeFallsUnder(inner.at(i), outer.value(i), kSeparator)) return false;
    return true;
}

// The codes a code falls under: the empty item, each of its parents and the
// code itself.
QStringList Ancestors(const QString& code) {
    QStringList codes{QString()};
    for (qsizetype i = 0; i < code.size(); ++i)
        if (code.at(i) == kSeparatorChar) codes << code.left(i);
    if (!code.isEmpty()) codes << code;
    return codes;
}

// Calls each on the keys of a sorted range that lie strictly below a
// non-empty code, until it answers true. They follow the code itself, after
// the keys that go on with a character sorting before the separator.
template <typename It, typename Key, typename Each>
bool AnyBelow(It it, It end, const QString& code, Key key, Each each) {
    for (; it != end && key(it).startsWith(code); ++it) {
        const QChar next = key(it).at(code.size());
        if (next > kSeparatorChar) return false;
        if (next == kSeparatorChar && each(it)) return true;
    }
    return false;
}

// Sorted distinct texts.
using Sorted = std::vector<QString>;

// Whether a sorted list holds a code strictly below the code (below every
// code: anything but the empty text).
bool HasBelow(const Sorted& list, const QString& code) {
    if (code.isEmpty()) return !list.empty() && !(list.size() == 1 && list.front().isEmpty());
    return AnyBelow(
        std::upper_bound(list.begin(), list.end(), code), list.end(), code,
        [](Sorted::const_iterator it) -> const QString& { return *it; },
        [](Sorted::const_iterator) { return true; });
}

bool Holds(const Sorted& list, const QString& code) {
    return std::binary_search(list.begin(), list.end(), code);
}

// Whether the second items of a first item hold one at or below the code:
// strictly below when the first items are the same.
bool SecondBelow(bool sameFirst, const Sorted& seconds, const QString& code) {
    if (HasBelow(seconds, code)) return true;
    return !sameFirst && (code.isEmpty() ? !seconds.empty() : Holds(seconds, code));
}

// The rows by their first item, each with the sorted distinct second items.
class RowIndex {
public:
    explicit RowIndex(const std::vector<Pair>& rows) {
        for (const Pair& p : rows) m_rows[p.first].push_back(p.second);
        for (auto& [first, seconds] : m_rows) {
            std::sort(seconds.begin(), seconds.end());
            const auto distinct = std::unique(seconds.begin(), seconds.end());
            m_equalRows = m_equalRows || distinct != seconds.end();
            seconds.erase(distinct, seconds.end());
        }
    }

    // Whether some row occurs more than once.
    bool HasEqualRows() const { return m_equalRows; }

    // Whether a row other than p has both items at or below p's.
    bool HasRowBelow(const Pair& p) const {
        if (p.first.isEmpty()) {
            for (const auto& [first, seconds] : m_rows)
                if (SecondBelow(first.isEmpty(), seconds, p.second)) return true;
            return false;
        }
        const auto same = m_rows.find(p.first);
        if (same != m_rows.end() && SecondBelow(true, same->second, p.second)) return true;
        using It = Rows::const_iterator;
        return AnyBelow(
            same != m_rows.end() ? std::next(same) : m_rows.upper_bound(p.first), m_rows.end(),
            p.first, [](It it) -> const QString& { return it->first; },
            [&](It it) { return SecondBelow(false, it->second, p.second); });
    }

private:
    using Rows = std::map<QString, Sorted>;
    Rows m_rows;
    bool m_equalRows = false;
};

// The links by their first item, with the set of their second items. The
// answers for a code are kept, as the rows repeat their codes.
class LinkIndex {
public:
    explicit LinkIndex(const CItemRows& links) {
        for (const QStringList& link : links) {
            const Pair p = PairOf(link);
            m_links[p.first].insert(p.second);
        }
    }

    bool Covers(const Pair& p) {
        const QSet<QString>& seconds = SecondsOver(p.first);
        if (seconds.isEmpty()) return false;
        for (const QString& second : AncestorsOf(p.second))
            if (seconds.contains(second)) return true;
        return false;
    }

private:
    // The second items of the links whose first item covers the code.
    const QSet<QString>& SecondsOver(const QString& first) {
        if (m_lastFirst && *m_lastFirst == first) return *m_lastSeconds;
        auto it = m_over.find(first);
        if (it == m_over.end()) {
            QSet<QString> seconds;
            for (const QString& code : Ancestors(first)) {
                const auto linked = m_links.constFind(code);
                if (linked != m_links.constEnd()) seconds.unite(*linked);
            }
            it = m_over.insert(first, seconds);
        }
        m_lastFirst = &it.key();
        m_lastSeconds = &it.value();
        return *m_lastSeconds;
    }

    const QStringList& AncestorsOf(const QString& code) {
        auto it = m_ancestors.find(code);
        if (it == m_ancestors.end()) it = m_ancestors.insert(code, Ancestors(code));
        return *it;
    }

    QHash<QString, QSet<QString>> m_links;
    QHash<QString, QSet<QString>> m_over;
    QHash<QString, QStringList> m_ancestors;
    const QString* m_lastFirst = nullptr;
    const QSet<QString>* m_lastSeconds = nullptr;
};

QString ItemsText(const QStringList& items) {
    QString text;
    for (const QString& item : items) text += item + QLatin1Char(' ');
    return text;
}

}  // namespace

bool FindLinkInclusion(const CItemRows& links, int& earlier, int& later) {
    for (int j = 0; j < links.size(); ++j) {
        for (int m = j + 1; m < links.size(); ++m) {
            if (Covers(links[j], links[m]) || Covers(links[m], links[j])) {
                earlier = j;
                later = m;
                return true;
            }
        }
    }
    return false;
}

int FindUncoveredItems(const CItemRows& links, const CItemRows& items, int most,
                       CItemRows& uncovered) {
    uncovered.clear();
    std::vector<Pair> rows;
    rows.reserve(items.size());
    for (const QStringList& row : items) rows.push_back(PairOf(row));
    const RowIndex below(rows);
    LinkIndex linked(links);
    // Of equal rows the first stays; they are rare, so only a book that has
    // them pays for remembering the rows listed.
    const bool equalRows = below.HasEqualRows();
    QSet<QPair<QString, QString>> listed;
    int total = 0;
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
        const Pair& p = rows[size_t(i)];
        if (below.HasRowBelow(p) || linked.Covers(p)) continue;
        if (equalRows) {
            if (listed.contains({p.first, p.second})) continue;
            listed.insert({p.first, p.second});
        }
        if (total++ < most) uncovered << items[i];
    }
    return total;
}

QString LinkInclusionMessage(const QStringList& later, const QStringList& earlier) {
    return QStringLiteral("关联“%1”和“%2”存在包含关系！").arg(ItemsText(later), ItemsText(earlier));
}

QString UncoveredItemsMessage(const QString& file, const CItemRows& shown, int total) {
    QString text = QStringLiteral("数据源文件“%1”中的下列数据项：\n\n\t").arg(file);
    for (const QStringList& row : shown) text += ItemsText(row) + QStringLiteral("\n\t");
    if (total > shown.size()) text += QStringLiteral("…………\n\t");
    return text + QStringLiteral("\n\t没有包含在关联表内！");
}
