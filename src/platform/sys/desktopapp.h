#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's place on the user's desktop: a desktop entry that starts it
// with a file, and shared-mime-info types that name its files and give them
// its icon, in the user's data folder (XDG_DATA_HOME, else ~/.local/share),
// as a file manager expects them. The same texts are installed with the
// program.
namespace fw {

struct DesktopFileType {
    QString mimeType;     // "application/x-..."
    QString comment;      // the type's description in a file manager
    QStringList globs;    // "*.ext"; matched without regard to case
    QString subClassOf;   // a broader type the files also are; may be empty
    bool opened = false;  // the program opens such a file given on its command line
};

struct DesktopApp {
    QString id;       // names the files: applications/ID.desktop, mime/packages/ID.xml
    QString name;     // the program's title in menus
    QString program;  // the program file: a full path, or a name found on PATH
    QString icon;     // the icon's name in the icon theme
    QStringList categories;
    QList<DesktopFileType> fileTypes;
};

// The desktop entry: the program started with one file ("%f").
QString desktopEntryText(const DesktopApp& app);
// The shared-mime-info package of the file types.
QString mimePackageText(const DesktopApp& app);

// The user's data folder of the desktop: XDG_DATA_HOME, else ~/.local/share.
QString desktopDataHome();

// Writes the desktop entry and the MIME package below dataHome where they
// differ from what is there, then refreshes the desktop's caches with
// update-mime-database and update-desktop-database when those exist and a
// file changed. False when a file cannot be written; the first failure ends
// the registration.
bool registerDesktopApp(const DesktopApp& app, const QString& dataHome = desktopDataHome());

}  // namespace fw
