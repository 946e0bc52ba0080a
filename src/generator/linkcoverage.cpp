#include "generator/linkcoverage.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

#include "generator/pzmaker.h"

namespace {

const QString kSeparator = QStringLiteral("-");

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
        if (code.at(i) == u'-') codes << code.left(i);
    if (!code.isEmpty()) codes << code;
    return codes;
}

// Sorted distinct texts.
using Sorted = std::vector<QString>;

// Whether a sorted list holds a code strictly below the code (below every
// code: anything but the empty text).
bool HasBelow(const Sorted& list, const QString& code) {
    if (code.isEmpty()) return !list.empty() && !(list.size() == 1 && list.front().isEmpty());
    const QString prefix = code + kSeparator;
    const auto at = std::lower_bound(list.begin(), list.end(), prefix);
    return at != list.end() && at->startsWith(prefix);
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
            seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
        }
    }

    // Whether a row other than p has both items at or below p's.
    bool HasRowBelow(const Pair& p) const {
        if (p.first.isEmpty()) {
            for (const auto& [first, seconds] : m_rows)
                if (SecondBelow(first.isEmpty(), seconds, p.second)) return true;
            return false;
        }
        const auto same = m_rows.find(p.first);
        if (same != m_rows.end() && SecondBelow(true, same->second, p.second)) return true;
        const QString prefix = p.first + kSeparator;
        for (auto it = m_rows.lower_bound(prefix);
             it != m_rows.end() && it->first.startsWith(prefix); ++it)
            if (SecondBelow(false, it->second, p.second)) return true;
        return false;
    }

private:
    std::map<QString, Sorted> m_rows;
};

// The links by their first item, with the set of their second items.
class LinkIndex {
public:
    explicit LinkIndex(const CItemRows& links) {
        for (const QStringList& link : links) {
            const Pair p = PairOf(link);
            m_links[p.first].insert(p.second);
        }
    }

    bool Covers(const Pair& p) const {
        const QStringList seconds = Ancestors(p.second);
        for (const QString& first : Ancestors(p.first)) {
            const auto it = m_links.constFind(first);
            if (it == m_links.constEnd()) continue;
            for (const QString& second : seconds)
                if (it->contains(second)) return true;
        }
        return false;
    }

private:
    QHash<QString, QSet<QString>> m_links;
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
    const LinkIndex linked(links);
    QSet<QPair<QString, QString>> seen;
    int total = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Pair& p = rows[size_t(i)];
        // Of equal rows the first stays.
        if (seen.contains({p.first, p.second})) continue;
        seen.insert({p.first, p.second});
        if (below.HasRowBelow(p) || linked.Covers(p)) continue;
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
