#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/sys/logfont.h"

// Fonts by the system's names. The system names its fonts as the Chinese
// Windows fonts (宋体, 黑体, 楷体_GB2312, 仿宋_GB2312 ...); each of them is
// mapped by font substitution to a CJK font installed here, so that the
// names stored in settings, print fields and report formats keep working
// and Chinese text is drawn with real glyphs.
namespace fw {

// The system's font names that are substituted (Chinese and Latin spellings).
QStringList systemFontNames();

// The installed font family with simplified Chinese glyphs that the system's
// names map to; empty when none is installed.
QString installedCjkFamily();

// Installs the substitutions once; later calls do nothing. Needs a
// QGuiApplication.
void ensureFontSubstitutions();

// A font for a font description whose height is in pixels of the paint
// device (negative: character height, positive: cell height, 0: the
// default size); weight, italic, underline and strike-out carry over.
QFont toQFont(const LogFont& font);
// The description of a font: the character height (negative) in pixels,
// simplified Chinese character set.
LogFont toLogFont(const QFont& font);

}  // namespace fw
