#pragma once

// The application object of the tests of the shell and the layers above: the
// product's identity, a program file in the test's folder, the command line
// the test gives, and the start-up steps a test wants to see or steer.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "shell/ui/kqapp.h"
#include "support/coretestapp.h"

namespace kqtest {

class TestApp : public TestAppOf<CKqApp> {
public:
    // An empty program path leaves the test program's own.
    explicit TestApp(const QString& program = QString(), const QStringList& args = {})
        : TestAppOf(program) {
        setArguments(args);
        SetIdentity();
    }

    // The identity is there from construction on, as modules and the
    // settings store need it before start-up runs.
    void SetIdentity() override { SetProductIdentity(identity); }
    void RegisterModules() override {
        if (registerModules) registerModules(*this);
    }
    // Remembers the file name start-up gives and answers openResult.
    bool OpenDataFileAtStart(const QString& fileName) override {
        openedWith = fileName;
        return openResult;
    }

    CKqProductIdentity identity = res::accountProductIdentity();
    std::function<void(TestApp&)> registerModules;  // the module step of start-up
    QString openedWith = QStringLiteral("-");       // "-" until start-up opens a file
    bool openResult = true;
    std::optional<int> currentTab;  // stands for the template box's selected tab

protected:
    int CurrentTemplateBoxTab() const override {
        return currentTab ? *currentTab : CKqApp::CurrentTemplateBoxTab();
    }
};

}  // namespace kqtest
