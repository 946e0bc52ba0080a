#pragma once

#include <QIcon>
#include <QString>

namespace fw {

// The program's own image of a name, ":/icons/<name>.png" with its double
// size "<name>@2x.png"; a null icon when the program carries none. The
// image is read when it is first drawn, and only at the scale it is drawn
// at; every icon of one name shares what has been read.
QIcon programIcon(const QString& name);

// The icon of a freedesktop icon name from the desktop's icon theme, else
// the program's own image of that name. Only a theme that the desktop names
// is asked: the fall-back theme "hicolor" holds the pictures of programs,
// not of their commands, and searching it for each name costs start-up more
// than its window's whole drawing.
QIcon themeIcon(const QString& name);

}  // namespace fw
