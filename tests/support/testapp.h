#pragma once

// The application object of the tests of the shell and the layers above: the
// product's identity, a program file in the test's folder, the command line
// the test gives, and the start-up steps a test wants to see or steer.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/ui/kqapp.h"

namespace kqtest {

// The identity the accounting product gives itself at start-up.
inline CKqProductIdentity ProductIdentity() {
    CKqProductIdentity identity;
    identity.nProductNo = 1;
    identity.strEdition = QStringLiteral("标准");
    identity.strDataFileExt = QStringLiteral("zwd");
    identity.strDataFileTypeDesc = QStringLiteral("Korvane财务数据文件");
    identity.strInternalName = QStringLiteral("Dulk");
    identity.strTitle = QStringLiteral("Korvane财务软件");
    return identity;
}

class TestApp : public CKqApp {
public:
    // An empty program path leaves the test program's own.
    explicit TestApp(const QString& program = QString(), const QStringList& args = {}) {
        if (!program.isEmpty()) setProgramPath(program);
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

    // Enters a module into the module list without its creation step, as a
    // module that registered itself would stand there; the test application
    // keeps it until it ends.
    template <typename Module, typename... Args>
    Module* ListModule(Args&&... args) {
        auto module = std::make_unique<Module>(std::forward<Args>(args)...);
        Module* listed = module.get();
        m_listed.push_back(std::move(module));
        AddModule(listed, nullptr);
        return listed;
    }

    CKqProductIdentity identity = ProductIdentity();
    std::function<void(TestApp&)> registerModules;  // the module step of start-up
    QString openedWith = QStringLiteral("-");       // "-" until start-up opens a file
    bool openResult = true;
    std::optional<int> currentTab;  // stands for the template box's selected tab

protected:
    int CurrentTemplateBoxTab() const override {
        return currentTab ? *currentTab : CKqApp::CurrentTemplateBoxTab();
    }

private:
    std::vector<std::unique_ptr<CKqDataType>> m_listed;
};

}  // namespace kqtest
