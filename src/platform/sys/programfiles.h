#pragma once

#include <QString>
#include <QStringList>

// Files the program keeps beside itself (background pictures, the help
// file): named after the program's path without its extension, in the
// program's folder when that folder is writable, else in the user's data
// folder.
namespace fw {

// The path without its extension: "/opt/kq/zw" for "/opt/kq/zw.exe" and for
// "/opt/kq/zw" (a program file on Linux has none).
QString pathStem(const QString& path);

// The path for a file named by the program's stem and a suffix
// ("_Dlg815.bmp"): beside the program when its folder is writable, else in
// userDataFolder.
QString besideProgram(const QString& programPath, const QString& userDataFolder,
                      const QString& suffix);

// Where such a file may be found, in the order to look: the place
// besideProgram gives, then the program's own folder when that differs (a
// file installed with a program whose folder is not writable).
QStringList besideProgramCandidates(const QString& programPath, const QString& userDataFolder,
                                    const QString& suffix);

// The running program's path (the application object's, else the process's).
QString currentProgramPath();
// The user's data folder of the program.
QString userDataFolder();

// The program's help file: its stem with ".html", where besideProgramCandidates
// finds one or in the program's shared data folder ("../share/<stem>/" from
// the program's folder, where an installed program keeps it), else where
// besideProgram puts it.
QString helpFilePath();

}  // namespace fw
