#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CKqFormFormula;

// The texts under which the column lists of save as text and of the
// template properties show a column of a form definition.
namespace kqcolumn {

// "固定栏", "公式栏" or "运算栏" for the column kind.
QString KindName(int kind);
// "数值" for a numeric value type, else "文字".
QString ValueTypeName(const QString& type);
// "居左" for an empty alignment or "LEFT", "居右" for "RIGHT", else "居中".
QString AlignName(const QString& align);
// The name of a scale exponent from -6 ("百万分之一") to 6 ("百万倍");
// another exponent is shown as the power of ten it stands for.
QString ScaleName(int exponent);
// The thirteen scale names in exponent order.
const QStringList& ScaleNames();
// Empty, "√↓" (summed down) or "√→" (computed across).
QString TotalName(int totalKind);
// The eleven texts of a column at a position (from 0): position + 1,
// caption, formula, kind, value type, alignment, display width, edit width,
// fewest and most decimals, scale.
QStringList ColumnTexts(const CKqFormFormula& formula, int position);
// The titles of those eleven texts in a list, and their widths.
const QStringList& ColumnTitles();
const QList<int>& ColumnWidths();

}  // namespace kqcolumn
