#pragma once

#include <QLocale>

namespace fw {

// Loads the toolkit's own texts in Chinese (the standard buttons of message
// boxes, the file, colour, font and print dialogs) from the toolkit's
// translations folder, so that they read like the rest of the program
// ("确定", not "OK"). Later calls do nothing. False when the translations
// are not installed; the toolkit's texts then stay in English.
bool installQtTranslations(const QLocale& locale = QLocale(QLocale::Chinese, QLocale::China));

}  // namespace fw
