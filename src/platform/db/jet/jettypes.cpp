/*
 * Maps the declared type of an SQLite column to a Jet field type. Exact matches on the part before
 * the parenthesis come first, for the types the translator writes; other declarations fall through
 * substring tests, with Double as the last resort. The order of the tests decides the result,
 * since one declaration can satisfy several.
 */
#include "platform/db/jet/jettypes.h"

#include <QRegularExpression>

namespace fw::jet {

namespace {

// Takes the first number that stands between "(" and a comma or ")": "CHAR(20)" gives 20, while a
// plain "CHAR" gives the fallback.
int declaredSize(const QString& type, int fallback) {
    static const QRegularExpression re(QStringLiteral(R"(\(\s*(\d+)\s*[,)])"));
    const auto m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : fallback;
}

}  // namespace

FieldType fieldTypeOfDeclared(const QString& declaredType, int* size) {
    if (size) *size = 0;
    const QString t = declaredType.trimmed().toUpper();
    // "CHAR(20)" is compared as "CHAR"; t keeps the length for declaredSize.
    const QString head = t.section(QLatin1Char('('), 0, 0).trimmed();

    // The types the translator writes.
    if (head == QLatin1String("INTEGER") ||
        head == QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"))
        return FieldType::Long;
    if (head == QLatin1String("SMALLINT")) return FieldType::Integer;
    if (head == QLatin1String("TINYINT")) return FieldType::Byte;
    if (head == QLatin1String("DOUBLE")) return FieldType::Double;
    if (head == QLatin1String("SINGLE FLOAT")) return FieldType::Single;
    if (head == QLatin1String("MEMO TEXT")) return FieldType::Memo;
    if (head == QLatin1String("DATETIME")) return FieldType::Date;
    if (head == QLatin1String("CURRENCY")) return FieldType::Currency;
    if (head == QLatin1String("BIT")) return FieldType::Boolean;
    if (head == QLatin1String("LONGBINARY BLOB")) return FieldType::LongBinary;
    if (head == QLatin1String("CHAR")) {
        if (size) *size = declaredSize(t, 255);
        return FieldType::Text;
    }

    // Types written by other tools, read by SQLite's rules of affinity.
    if (t.contains(QLatin1String("INT"))) return FieldType::Long;
    // A TEXT counts as sized text only when bare or directly followed by its length. "VARCHAR(40)"
    // is Text of size 40, but "LONGTEXT" goes on to the Memo test below.
    if (t.contains(QLatin1String("CHAR")) || t == QLatin1String("TEXT") ||
        t.startsWith(QLatin1String("TEXT("))) {
        if (size) *size = declaredSize(t, 255);
        return FieldType::Text;
    }
    if (t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return FieldType::Memo;
    // SQLite gives a column declared without a type BLOB affinity, hence the empty case.
    if (t.isEmpty() || t.contains(QLatin1String("BLOB"))) return FieldType::LongBinary;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return FieldType::Double;
    if (t.contains(QLatin1String("BOOL"))) return FieldType::Boolean;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return FieldType::Date;
    return FieldType::Double;  // NUMERIC affinity
}

}  // namespace fw::jet
