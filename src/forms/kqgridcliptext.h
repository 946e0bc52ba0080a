#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The grid's clipboard text: plain text that other programs exchange. A
// block of cells is written row by row from the top, each cell's text
// followed by a tab, the last cell of a row by a line feed; no carriage
// return, no header. A range of text inside one cell is just those
// characters.
namespace kqgrid {

// The text of a block of cells given row by row.
QString BuildClipboardText(const QVector<QStringList>& rows);

// The lines and fields of a clipboard text: lines end at line feeds (a
// carriage return before a line feed belongs to the line end), fields at
// tabs. A text without line feeds is one line; the part after the last line
// feed is kept as a further line, which a block paste does not count.
QVector<QStringList> SplitClipboardText(const QString& text);

// The field of a split text; an absent field is empty.
QString ClipboardField(const QVector<QStringList>& lines, int line, int column);

// A text of several lines meant for one cell rather than a block of cells:
// it holds a line break (line feed, carriage return or both) but no tab,
// and does not end with a line break, as every row of a block copied from
// a grid or a sheet does. Its lines, trimmed, are joined by one blank,
// empty lines left out; a null text for any other text.
QString JoinedCellText(const QString& text);

}  // namespace kqgrid
