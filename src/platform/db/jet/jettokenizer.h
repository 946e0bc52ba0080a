#pragma once

#include <QString>
#include <QVector>

namespace fw::jet {

// One lexical unit of a Jet statement.
struct Token {
    enum Type {
        End,         // after the last token
        Name,        // a plain name or keyword, as written
        QuotedName,  // [bracketed name], without the brackets
        String,      // text literal, quotes removed and doubled quotes undone
        Number,      // numeric literal as written
        Date,        // #date# literal, converted to "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss"
        Parameter,   // ? placeholder of a bound value; text "?N", N its place from 1
        Symbol,      // operator or punctuation: ( ) , . ; = <> < <= > >= + - * / \ & ^ !
    };
    Type type = End;
    QString text;
    int pos = 0;  // character offset in the statement

    bool isSymbol(QLatin1StringView s) const { return type == Symbol && text == s; }
    // Keywords are plain names compared without regard to case.
    bool isKeyword(QLatin1StringView k) const {
        return type == Name && text.compare(k, Qt::CaseInsensitive) == 0;
    }
};

// Splits a Jet statement into tokens. Blanks, TABs and line breaks separate
// tokens. Throws fw::DbError for an unterminated literal or name and for a
// character that has no place in a statement.
QVector<Token> tokenize(const QString& sql);

// The message text of every statement the translator cannot take.
QString untranslatable(const QString& what);

}  // namespace fw::jet
