/*
 * Turns a column definition into the display texts of a column list. ColumnTexts parses the stored
 * format once, passes its fields to the naming functions and adds the widths and decimals of the
 * formula record. Its eleven texts, ColumnTitles and ColumnWidths match by index, so a column
 * added or moved in one must be changed in all three.
 */
#include "forms/kqcolumntexts.h"

#include "forms/kqformdef.h"

namespace kqcolumn {

QString KindName(int kind) {
    // Every kind other than Fixed and Formula gets the last name, unknown numbers included.
    if (kind == CKqColumnFormat::Fixed) return QStringLiteral("固定栏");
    if (kind == CKqColumnFormat::Formula) return QStringLiteral("公式栏");
    return QStringLiteral("运算栏");
}

QString ValueTypeName(const QString& type) {
    // Only the prefix counts, so a type with something after NUMBER is numeric too.
    return type.startsWith(QLatin1String("NUMBER")) ? QStringLiteral("数值")
                                                    : QStringLiteral("文字");
}

QString AlignName(const QString& align) {
    if (align.isEmpty() || align == QLatin1String("LEFT")) return QStringLiteral("居左");
    if (align == QLatin1String("RIGHT")) return QStringLiteral("居右");
    return QStringLiteral("居中");
}

const QStringList& ScaleNames() {
    static const QStringList names = {
        QStringLiteral("百万分之一"), QStringLiteral("十万分之一"), QStringLiteral("万分之一"),
        QStringLiteral("千分之一"),   QStringLiteral("百分之一"),   QStringLiteral("十分之一"),
        QStringLiteral("原数"),       QStringLiteral("十倍"),       QStringLiteral("百倍"),
        QStringLiteral("千倍"),       QStringLiteral("万倍"),       QStringLiteral("十万倍"),
        QStringLiteral("百万倍")};
    return names;
}

QString ScaleName(int exponent) {
    // The list starts at exponent -6, hence the shift by 6: exponent 0 gives entry 6, "原数", and 3
    // gives entry 9, "千倍". Exponent 7 is outside and gives "10^7".
    if (exponent >= -6 && exponent <= 6) return ScaleNames().at(exponent + 6);
    return QStringLiteral("10^%1").arg(exponent);
}

QString TotalName(int totalKind) {
    if (totalKind == 0) return QString();
    return totalKind == 1 ? QStringLiteral("√↓") : QStringLiteral("√→");
}

QStringList ColumnTexts(const CKqFormFormula& formula, int position) {
    CKqColumnFormat format;
    // The result is not needed here: a format with a fault still fills the fields, and the list
    // shows them.
    ParseColumnFormat(formula.sFormula, format);
    return {QString::number(position + 1),
            format.caption,
            format.formula,
            KindName(format.kind),
            ValueTypeName(format.type),
            AlignName(format.align),
            QString::number(formula.DisplayWidth()),
            QString::number(formula.EditWidth()),
            QString::number(formula.nLess),
            QString::number(formula.nMore),
            ScaleName(format.scale)};
}

const QStringList& ColumnTitles() {
    static const QStringList titles = {
        QStringLiteral("栏序"),       QStringLiteral("栏名称"),   QStringLiteral("栏公式"),
        QStringLiteral("栏类型"),     QStringLiteral("值类型"),   QStringLiteral("对齐方式"),
        QStringLiteral("显示宽度"),   QStringLiteral("编辑宽度"), QStringLiteral("至少小数位"),
        QStringLiteral("至多小数位"), QStringLiteral("放缩因子")};
    return titles;
}

const QList<int>& ColumnWidths() {
    static const QList<int> widths = {50, 100, 100, 50, 50, 60, 60, 60, 75, 75, 75};
    return widths;
}

}  // namespace kqcolumn
