/*
 * Cuts the text of a Jet statement into a flat list of tokens in one pass from left to right. The
 * first character at the current position picks the kind of token, and each branch moves the
 * position past what it took. Quotes, brackets and date marks are stripped, so a token holds the
 * bare value, with dates already rewritten to ISO form. The list ends with a closing token placed
 * at the end of the text. Text that fits no branch, or a literal left open, throws DbError and no
 * list is returned.
 */
#include "platform/db/jet/jettokenizer.h"

#include <QRegularExpression>

#include "platform/db/dberror.h"

namespace fw::jet {

QString untranslatable(const QString& what) {
    return QStringLiteral("无法转换的 SQL：") + what;
}

namespace {

[[noreturn]] void fail(const QString& what) {
    throw DbError(untranslatable(what));
}

// Beyond letters and the underscore, every non-space code unit from 0x80 up counts. This also lets
// both halves of a surrogate pair through, since a QChar is a single UTF-16 unit.
bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || (c.unicode() >= 0x80 && !c.isSpace());
}

bool isNamePart(QChar c) {
    return isNameStart(c) || c.isDigit();
}

// A dot right after a name qualifies it (a.KNO); elsewhere ".5" is a number.
bool followsName(const QVector<Token>& out, qsizetype i) {
    // The last token's end is worked out from its start and text length, plus 2 for the brackets
    // stripped from a quoted name. In "a.5" the name ends at 1, where the dot stands, so the dot
    // is a symbol; in "a .5" it ends at 1 but the dot is at 2, so ".5" is a number.
    if (out.isEmpty()) return false;
    const Token& last = out.last();
    if (last.type != Token::Name && last.type != Token::QuotedName) return false;
    const qsizetype end = last.pos + last.text.size() + (last.type == Token::QuotedName ? 2 : 0);
    return end == i;
}

// A date literal as Jet reads it: month/day/year or year-month-day, with an
// optional time of day. The result is the ISO form stored in date columns.
QString isoDate(const QString& body) {
    // Groups 1-3 are month, day, year; 4-6 year, month, day; 7-10 hour, minute, second and AM/PM.
    // Date and time are both optional, so a blank body matches too and has to be refused
    // separately below.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{1,2})[/-](\d{1,2})[/-](\d{2,4})|(\d{4})[/-](\d{1,2})[/-](\d{1,2}))?)"
        R"(\s*(?:(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const auto m = re.match(body);
    if (!m.hasMatch() || body.trimmed().isEmpty())
        fail(QStringLiteral("日期“#%1#”的写法无效").arg(body));
    int year = 1899, month = 12, day = 30;  // a time alone is a time of the zero day
    bool hasDate = true;
    if (!m.captured(1).isEmpty()) {
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
        if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
    } else if (!m.captured(4).isEmpty()) {
        year = m.captured(4).toInt();
        month = m.captured(5).toInt();
        day = m.captured(6).toInt();
    } else {
        hasDate = false;
    }
    const bool hasTime = !m.captured(7).isEmpty();
    // Groups that took no part in the match are empty and convert to 0, so missing seconds, or a
    // missing time, pass the range check below.
    int hour = m.captured(7).toInt(), minute = m.captured(8).toInt(),
        second = m.captured(9).toInt();
    const QString ampm = m.captured(10).toUpper();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12) fail(QStringLiteral("日期“#%1#”的写法无效").arg(body));
        // 1 PM becomes 13 and 12 PM stays 12, while 12 AM becomes 0.
        if (ampm == QLatin1String("PM") && hour != 12) hour += 12;
        if (ampm == QLatin1String("AM") && hour == 12) hour = 0;
    }
    auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month test must come first, as it keeps the index into the days table within bounds.
    const bool dateOk = month >= 1 && month <= 12 && day >= 1 &&
                        day <= days[month - 1] + (month == 2 && leap(year) ? 1 : 0);
    if ((hasDate && !dateOk) || hour > 23 || minute > 59 || second > 59)
        fail(QStringLiteral("日期“#%1#”的写法无效").arg(body));
    QString out = QStringLiteral("%1-%2-%3")
                      .arg(year, 4, 10, QLatin1Char('0'))
                      .arg(month, 2, 10, QLatin1Char('0'))
                      .arg(day, 2, 10, QLatin1Char('0'));
    // The time is added only when one was written: "1/2/2024" gives "2024-01-02", and "2:05 PM"
    // gives "1899-12-30 14:05:00".
    if (hasTime)
        out += QStringLiteral(" %1:%2:%3")
                   .arg(hour, 2, 10, QLatin1Char('0'))
                   .arg(minute, 2, 10, QLatin1Char('0'))
                   .arg(second, 2, 10, QLatin1Char('0'));
    return out;
}

}  // namespace

QVector<Token> tokenize(const QString& sql) {
    QVector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int parameters = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace() || c.unicode() < 0x20) {
            ++i;
            continue;
        }
        Token t;
        // Offset in the source text, not in the token list; followsName relies on it.
        t.pos = int(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Jet takes both quote characters for text literals; a doubled
            // quote stands for one.
            t.type = Token::String;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) fail(QStringLiteral("文本常量 %1 没有结束").arg(sql.mid(i, 20)));
                if (sql.at(j) == c) {
                    // 'it''s' yields it's. Only the quote character that opened the literal is
                    // special; the other kind is ordinary text inside it.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        t.text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                t.text += sql.at(j++);
            }
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            const qsizetype j = sql.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0) fail(QStringLiteral("名称 %1 缺少“]”").arg(sql.mid(i, 20)));
            t.type = Token::QuotedName;
            t.text = sql.mid(i + 1, j - i - 1);
            if (t.text.trimmed().isEmpty()) fail(QStringLiteral("名称“[]”为空"));
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype j = sql.indexOf(QLatin1Char('#'), i + 1);
            if (j < 0) fail(QStringLiteral("日期 %1 缺少结束的“#”").arg(sql.mid(i, 20)));
            t.type = Token::Date;
            t.text = isoDate(sql.mid(i + 1, j - i - 1));
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql.at(i + 1).isDigit() &&
                                   !followsName(out, i))) {
            qsizetype j = i;
            while (j < n && sql.at(j).isDigit()) ++j;
            if (j < n && sql.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && sql.at(j).isDigit()) ++j;
            }
            // The exponent is taken only if a digit follows it, after an optional sign. Otherwise
            // j stays in front of the "e", and the name check below rejects input such as "1e+".
            if (j < n && (sql.at(j) == QLatin1Char('e') || sql.at(j) == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (sql.at(k) == QLatin1Char('+') || sql.at(k) == QLatin1Char('-'))) ++k;
                if (k < n && sql.at(k).isDigit()) {
                    while (k < n && sql.at(k).isDigit()) ++k;
                    j = k;
                }
            }
            // "12abc" is an error here rather than a number followed by a name.
            if (j < n && isNameStart(sql.at(j)))
                fail(QStringLiteral("“%1”不是有效的数字或名称").arg(sql.mid(i, j - i + 1)));
            t.type = Token::Number;
            t.text = sql.mid(i, j - i);
            // Gives the number digits on both sides of its point or no point at all: ".5" becomes
            // "0.5" and "5." becomes "5".
            if (t.text.startsWith(QLatin1Char('.'))) t.text.prepend(QLatin1Char('0'));
            if (t.text.endsWith(QLatin1Char('.'))) t.text.chop(1);
            i = j;
        } else if (isNameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql.at(j))) ++j;
            t.type = Token::Name;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?')) {
            // Numbered by its place in the Jet text, so that the value bound to
            // it stays the same wherever the translation puts it.
            t.type = Token::Parameter;
            t.text = QLatin1Char('?') + QString::number(++parameters);
            ++i;
        } else {
            t.type = Token::Symbol;
            // Two-character operators are tried first, or "<=" would come out as "<" and "=".
            const QString two = sql.mid(i, 2);
            if (two == QLatin1String("<>") || two == QLatin1String("<=") ||
                two == QLatin1String(">=")) {
                t.text = two;
                i += 2;
            } else if (QStringLiteral("(),.;=<>+-*/\\&^!").contains(c)) {
                t.text = c;
                ++i;
            } else {
                fail(QStringLiteral("不能识别的字符“%1”").arg(c));
            }
        }
        out.append(t);
    }
    // Appended even for empty text, so the list always has at least one token.
    Token end;
    end.pos = int(n);
    out.append(end);
    return out;
}

}  // namespace fw::jet
