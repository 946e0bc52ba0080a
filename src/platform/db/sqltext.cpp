/*
 * Turns outside values into SQL in two ways: as pieces that carry their placeholder values beside
 * the text, and as text with the values, names or Like patterns escaped in place. withLiterals
 * leads from the first form to the second: it walks the text once and hands each value to
 * sqlLiteral, which quotes texts with sqlQuote and writes floating-point values with sqlNumber.
 * The remaining functions read numbers from text and compare texts with only ASCII capitals
 * folded.
 */
#include "platform/db/sqltext.h"

#include <QVariant>
#include <algorithm>
#include <charconv>

#include <cmath>
#include "platform/db/dberror.h"
#include "platform/db/jet/jetvba.h"

namespace fw {

// An empty piece still gets its separator, so callers leave out pieces that should not show. An
// empty list gives an empty BoundSql.
BoundSql joinBound(const QList<BoundSql>& pieces, const QString& separator) {
    BoundSql out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) out.sql += separator;
        out += pieces.at(i);
    }
    return out;
}

BoundSql inBrackets(const BoundSql& piece) {
    return BoundSql(QLatin1Char('(') + piece.sql + QLatin1Char(')'), piece.params);
}

QString sqlQuote(const QString& value) {
    QString out;
    out.reserve(value.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : value) {
        if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString sqlName(const QString& name) {
    // A doubled bracket is not tried as an escape: a name holding either bracket is refused, and
    // so is an empty one, which would give [].
    if (name.isEmpty() || name.contains(QLatin1Char(']')) || name.contains(QLatin1Char('[')))
        throw DbError(QStringLiteral("名称“%1”不能用在 SQL 语句中。").arg(name));
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString sqlQuotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

QString sqlLiteral(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("Null");
    switch (value.typeId()) {
        case QMetaType::QString:
        case QMetaType::QChar:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return sqlQuote(value.toString());
        case QMetaType::Double:
        // Floating-point values bypass QVariant's own text conversion, so that sqlNumber alone
        // decides their digits.
        case QMetaType::Float:
            return sqlNumber(value.toDouble());
        default:
            return value.toString();
    }
}

QString withLiterals(const BoundSql& bound) {
    const auto wrongCount = [] { return DbError(QStringLiteral("SQL 语句的参数个数不对。")); };
    QString out;
    out.reserve(bound.sql.size() + 8 * bound.params.size());
    qsizetype next = 0;
    QChar closing;  // the end of the quoted literal or bracketed name we are in
    for (const QChar c : bound.sql) {
        if (!closing.isNull()) {
            // A doubled quote needs no case of its own: in 'it''s ?' the second quote closes the
            // literal and the third opens it again at once, so the ? still counts as inside.
            if (c == closing) closing = QChar();
        } else if (c == u'\'' || c == u'"') {
            closing = c;
        } else if (c == u'[') {
            closing = u']';
        } else if (c == u'?') {
            // Too few values are caught here, before the list is read past its end; values left
            // over are caught after the loop.
            if (next >= bound.params.size()) throw wrongCount();
            out += sqlLiteral(bound.params.at(next++));
            continue;
        }
        out += c;
    }
    if (next != bound.params.size()) throw wrongCount();
    return out;
}

QString sqlNumber(double value) {
    // SQL has no literal for infinity or NaN, so both are written as 0.
    if (!std::isfinite(value)) return QStringLiteral("0");
    // std::to_chars ignores the process locale (the application sets the user's).
    char buf[64];
    // 17 significant digits identify any double, at the price of longer texts: 0.1 becomes
    // 0.10000000000000001.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString numberText(double value) {
    char buf[jet::vba::kNumberTextSize];
    return QString::fromLatin1(buf, jet::vba::formatNumber(value, buf));
}

double leadingNumber(const QString& text) {
    QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    // The sign is consumed by hand because from_chars does not accept a leading plus.
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    double value = 0;
    auto res = std::from_chars(p, end, value, std::chars_format::general);
    // Besides a text without a number, this covers one out of range for a double. Trailing text is
    // no error: "12abc" gives 12.
    if (res.ec != std::errc()) return 0;
    return negative ? -value : value;
}

QString likeLiteral(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A closing bracket has no meaning outside a bracketed group and stays as it is: "50*]"
        // becomes "50[*]]".
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

QString noCaseKey(const QString& text) {
    for (const QChar c : text)
        if (c >= u'A' && c <= u'Z') {
            // The copy is made only once a capital is found; otherwise the given text is returned
            // and no new characters are allocated.
            QString folded = text;
            for (QChar& f : folded)
                if (f >= u'A' && f <= u'Z') f = QChar(f.unicode() + (u'a' - u'A'));
            return folded;
        }
    return text;
}

int compareNoCase(QByteArrayView a, QByteArrayView b) {
    // As the engine compares: byte by byte over the shorter length with ASCII
    // capitals folded, stopping at a zero byte of the first, then by length.
    const auto fold = [](char c) {
        // Unsigned, so that the UTF-8 bytes of non-ASCII letters sort after all ASCII ones whether
        // or not char is signed.
        const auto u = static_cast<unsigned char>(c);
        return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : int(u);
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i]) {
            if (a[i] == 0) break;
            continue;
        }
        const int left = fold(a[i]), right = fold(b[i]);
        if (left != right) return left - right;
    }
    // Reached when no byte differed: "ab" comes before "ABC" because it is shorter.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace fw
