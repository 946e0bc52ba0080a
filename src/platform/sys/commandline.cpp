/*
 * Turns the argument list into a shell command and one file name. Flags are matched without regard
 * to case, and a later known flag replaces the command of an earlier one.
 */
#include "platform/sys/commandline.h"

namespace fw {

namespace {

bool flagCommand(const QString& word, CommandLineInfo::ShellCommand* command) {
    const QString w = word.toLower();
    if (w == QLatin1String("p"))
        *command = CommandLineInfo::FilePrint;
    else if (w == QLatin1String("pt"))
        *command = CommandLineInfo::FilePrintTo;
    else if (w == QLatin1String("dde"))
        *command = CommandLineInfo::FileDDE;
    else if (w == QLatin1String("automation") || w == QLatin1String("embedding"))
        *command = CommandLineInfo::FileNothing;
    else if (w == QLatin1String("register") || w == QLatin1String("regserver"))
        *command = CommandLineInfo::AppRegister;
    else if (w == QLatin1String("unregister") || w == QLatin1String("unregserver"))
        *command = CommandLineInfo::AppUnregister;
    else
        return false;
    return true;
}

}  // namespace

CommandLineInfo CommandLineInfo::parse(const QStringList& args) {
    CommandLineInfo info;
    bool printing = false;
    for (const QString& arg : args) {
        ShellCommand command;
        const bool dash = arg.startsWith(QLatin1Char('-'));
        const bool slash = arg.startsWith(QLatin1Char('/'));
        if ((dash || slash) && flagCommand(arg.mid(1), &command)) {
            info.shellCommand = command;
            printing = command == FilePrint || command == FilePrintTo;
            continue;
        }
        // An unknown word with a slash is not skipped, since it can be an absolute path such as
        // /home/a.txt; it goes on as a file name.
        if (dash) continue;  // an unknown flag changes nothing
        // Only the first name counts; further ones are dropped.
        if (info.fileName.isEmpty()) {
            info.fileName = arg;
            // A print flag before the name keeps its command: "-p a.txt" stays FilePrint, while a
            // bare name turns FileNew into FileOpen.
            if (!printing && info.shellCommand == FileNew) info.shellCommand = FileOpen;
        }
    }
    return info;
}

}  // namespace fw
