/*
 * Drives the process through start, message loop and exit step, and keeps the program path and
 * arguments, which can be replaced.
 */
#include "platform/sys/application.h"

#include <QCoreApplication>

namespace fw {

Application* Application::s_instance = nullptr;

Application::Application() {
    s_instance = this;
}

Application::~Application() {
    if (s_instance == this) s_instance = nullptr;
}

int Application::Run() {
    if (!InitInstance()) {
        int code = ExitInstance();
        // A failed start never reports success: an exit code of 0 becomes 1.
        return code ? code : 1;
    }
    int code = QCoreApplication::exec();
    if (code) m_exitCode = code;
    return ExitInstance();
}

QString Application::programPath() const {
    return m_programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_programPath;
}

QStringList Application::arguments() const {
    // The flag lets an empty list that was set count.
    if (m_argumentsSet) return m_arguments;
    return QCoreApplication::arguments().mid(1);
}

}  // namespace fw
