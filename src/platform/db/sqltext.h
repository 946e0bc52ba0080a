#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariantList>

// The only ways values enter an SQL text.
namespace fw {

// Values bound in order to the ? placeholders of a statement (see Database).
using SqlParams = QVariantList;

// An SQL text, or a piece of one, with the values of its ? placeholders in
// order: what a statement is built from when values come from outside.
struct BoundSql {
    BoundSql() = default;
    // A text without placeholders converts implicitly.
    BoundSql(QString text, SqlParams values = {})
        : sql(std::move(text)), params(std::move(values)) {}
    BoundSql(const char* text) : sql(QString::fromUtf8(text)) {}

    QString sql;
    SqlParams params;

    bool isEmpty() const { return sql.isEmpty(); }
    // Appends another piece, its values after ours.
    BoundSql& operator+=(const BoundSql& other) {
        sql += other.sql;
        params += other.params;
        return *this;
    }
    BoundSql& operator+=(const QString& text) {
        sql += text;
        return *this;
    }
    // Joins another condition with " And "; either side may be empty.
    BoundSql& andAlso(const BoundSql& other) {
        if (other.isEmpty()) return *this;
        if (!isEmpty()) sql += QStringLiteral(" And ");
        return *this += other;
    }
};

// The pieces joined by the separator, their values in the same order.
BoundSql joinBound(const QList<BoundSql>& pieces, const QString& separator);
// The piece in round brackets, as one term of a longer condition.
BoundSql inBrackets(const BoundSql& piece);

// A text as an SQL literal: in single quotes, every single quote doubled.
QString sqlQuote(const QString& value);

// A table or column name as a bracketed SQL name. Names come from data files
// too, so a name that could end the brackets is refused with DbError.
QString sqlName(const QString& name);
// Any name the engine's schema holds, in double quotes with each double
// quote doubled, for a statement in the engine's own dialect.
QString sqlQuotedName(const QString& name);

// A bound value written as a literal (texts quoted, doubles with every
// digit, Null as Null), for showing a statement to a person. Such a text is
// shown, never run.
QString sqlLiteral(const QVariant& value);

// The text with each ? placeholder (outside quoted literals and bracketed
// names) replaced by its value written as a literal (sqlLiteral), for the
// callers that take a condition as plain text. A placeholder count that
// differs from the values raises DbError.
QString withLiterals(const BoundSql& bound);

// A double in the C locale with enough digits to read back the same value.
QString sqlNumber(double value);

// A number as the original engine writes it when a number becomes text:
// integers without decimals, else up to 15 significant digits, C locale.
QString numberText(double value);

// The number at the start of a text (after white space), read in the C
// locale as "%lf" reads it; 0 when the text does not start with a number.
double leadingNumber(const QString& text);

// The text as a column of NOCASE collation compares it: ASCII letters
// folded to lower case, the rest as it is (the same text when it holds no
// capital ASCII letter).
QString noCaseKey(const QString& text);
// Two texts in UTF-8 in the order of the engine's NOCASE collation:
// negative when a comes first, 0 when they count as equal, else positive.
int compareNoCase(QByteArrayView a, QByteArrayView b);

// A text placed in a Like pattern so that it matches only itself: each of
// Jet's wildcard characters * ? # and [ stands in brackets.
QString likeLiteral(const QString& text);

}  // namespace fw
