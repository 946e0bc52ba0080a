#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace fw {

// The process's one application object: start step, message loop, exit step.
// It expects a Qt application object to exist.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* instance() { return s_instance; }

    // Runs the start step, the message loop when it succeeded, and the exit
    // step; returns the process's exit code.
    int Run();

    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return m_exitCode; }

    QWidget* mainWindow() const { return m_mainWindow; }
    void setMainWindow(QWidget* window) { m_mainWindow = window; }

    // Full path of the program file; tests may place it elsewhere.
    QString programPath() const;
    void setProgramPath(const QString& path) { m_programPath = path; }

    // Arguments after the program name.
    QStringList arguments() const;
    void setArguments(const QStringList& args) {
        m_arguments = args;
        m_argumentsSet = true;
    }

    void setExitCode(int code) { m_exitCode = code; }

private:
    static Application* s_instance;
    QWidget* m_mainWindow = nullptr;
    QString m_programPath;
    QStringList m_arguments;
    bool m_argumentsSet = false;
    int m_exitCode = 0;
};

}  // namespace fw
