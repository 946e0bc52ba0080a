#include "books/accountreads.h"

#include <QByteArray>
#include <algorithm>

#include "books/ledgerrow.h"
#include "platform/db/codepattern.h"

namespace {

// Codes from low up to high, high itself only when it is included: one code
// is the interval from the code to itself. Bounds are taken as the column's
// NOCASE collation compares them (ASCII letters folded), their keys ordered
// as it orders them.
struct Interval {
    QString low, high;
    bool highIncluded = false;
    QByteArray lowKey, highKey;
};

Interval Make(const QString& low, const QString& high, bool highIncluded) {
    Interval iv{fw::noCaseKey(low), fw::noCaseKey(high), highIncluded, {}, {}};
    iv.lowKey = iv.low.toUtf8();
    iv.highKey = iv.high.toUtf8();
    return iv;
}

// The codes that begin with the prefix: up to the prefix whose last
// character is the next one, as the sub-tree condition reads them.
bool Beginning(const QString& prefix, Interval& out) {
    const QString low = fw::noCaseKey(prefix);
    if (low.isEmpty()) return false;
    const QChar last = low.back();
    if (last.isSurrogate() || last.unicode() >= 0xD7FF) return false;
    QString high = low;
    high.back() = QChar(last.unicode() + 1);
    out = Make(low, high, false);
    return true;
}

// The intervals of one code of the list; false for a pattern no interval
// holds exactly.
bool Alternative(const QString& code, QList<Interval>& out) {
    Interval iv;
    if (!code.contains(QLatin1Char('*')) && !code.contains(QLatin1Char('?'))) {
        out << Make(code, code, true);
        if (!Beginning(code + QLatin1Char('-'), iv)) return false;
        out << iv;
        return true;
    }
    // RTrim(KNO) Like "<digits and ->*": the codes that begin so, whatever
    // blanks end them.
    const QString prefix = code.chopped(1);
    if (!code.endsWith(QLatin1Char('*')) || prefix.isEmpty() || !fw::isCodePattern(prefix) ||
        prefix.contains(QLatin1Char('*')) || prefix.contains(QLatin1Char('?')))
        return false;
    if (!Beginning(prefix, iv)) return false;
    out << iv;
    return true;
}

// Whether `next` holds a code that `iv` reaches, or the code just after it.
bool Joins(const Interval& iv, const Interval& next) {
    return next.lowKey <= iv.highKey;
}

// Whether the two lie apart by the codes between an account and its first
// sub-code only.
bool SubCodesFollow(const Interval& iv, const Interval& next) {
    return iv.highIncluded && next.lowKey == iv.highKey + '-';
}

fw::BoundSql ReadOf(const QList<Interval>& group) {
    const Interval& first = group.first();
    const Interval& last = group.last();
    if (group.size() == 1 && first.highIncluded && first.lowKey == first.highKey)
        return {QStringLiteral("KNO=?"), {first.low}};
    fw::BoundSql read{QStringLiteral("KNO>=? And KNO") +
                          (last.highIncluded ? QStringLiteral("<=?") : QStringLiteral("<?")),
                      {first.low, last.high}};
    for (qsizetype i = 1; i < group.size(); ++i)
        read.andAlso(
            {QStringLiteral("Not (KNO>? And KNO<?)"), {group.at(i - 1).high, group.at(i).low}});
    return read;
}

}  // namespace

QList<fw::BoundSql> AccountReads(const QString& codes) {
    QList<Interval> intervals;
    for (const QString& code : codes.split(QLatin1Char(';')))
        if (!Alternative(code, intervals)) return {};
    std::sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) {
        return a.lowKey != b.lowKey ? a.lowKey < b.lowKey : a.highKey < b.highKey;
    });
    QList<Interval> merged;
    for (const Interval& iv : intervals) {
        if (merged.isEmpty() || !Joins(merged.last(), iv)) {
            merged << iv;
            continue;
        }
        Interval& to = merged.last();
        if (iv.highKey > to.highKey) {
            to.high = iv.high;
            to.highKey = iv.highKey;
            to.highIncluded = iv.highIncluded;
        } else if (iv.highKey == to.highKey) {
            to.highIncluded = to.highIncluded || iv.highIncluded;
        }
    }
    QList<fw::BoundSql> reads;
    QList<Interval> group;
    for (const Interval& iv : merged) {
        if (!group.isEmpty() && !SubCodesFollow(group.last(), iv)) {
            reads << ReadOf(group);
            group.clear();
        }
        group << iv;
    }
    if (!group.isEmpty()) reads << ReadOf(group);
    return reads;
}

QList<fw::BoundSql> AccountReadsOrFilter(const QString& codes) {
    QList<fw::BoundSql> reads = AccountReads(codes);
    if (reads.isEmpty()) reads << CLedgerRow::BuildAccountFilter(codes);
    return reads;
}
