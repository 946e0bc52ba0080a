#pragma once

#include <QString>
#include <QStringList>

namespace fw {

// What the command line asks the program to do: open a file, start empty, or
// one of the other shell commands the program does not serve.
struct CommandLineInfo {
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing,
    };
    ShellCommand shellCommand = FileNew;
    QString fileName;

    // Flags begin with "-", or with "/" when the word is a known flag (a
    // Linux path also begins with "/"). The first other word is the file.
    static CommandLineInfo parse(const QStringList& args);
};

}  // namespace fw
