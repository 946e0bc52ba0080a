/*
 * Tests a text character by character and quotes it as a literal only if it passes; an empty text
 * passes and becomes two quotes.
 */
#include "platform/db/codepattern.h"

#include "platform/db/dberror.h"

namespace fw {

bool isCodePattern(const QString& text) {
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'*' || c == u'?')) return false;
    return true;
}

QString codePatternLiteral(const QString& text) {
    if (!isCodePattern(text))
        throw DbError(QStringLiteral("科目代码“%1”不能写入 SQL 语句。").arg(text));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

}  // namespace fw
