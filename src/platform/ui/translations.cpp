/*
 * Loads a Qt catalogue for a locale and installs it on the application, remembering the first
 * success in a static pointer.
 */
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace fw {

bool installQtTranslations(const QLocale& locale) {
    static QTranslator* installed = nullptr;
    if (installed) return true;
    // Owned by the application object, which therefore has to exist before the call.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" gathers the catalogues of every module; "qtbase" alone serves too.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder) &&
        !translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // The static pointer stays null, so a later call tries again.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace fw
