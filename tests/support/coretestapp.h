#pragma once

// The application object of the tests without windows: the running
// application's core with the product's identity, a program file in the
// test's folder and modules entered into its module list.

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "res/productidentity.h"
#include "shell/applicationcore.h"

namespace kqtest {

// What the test application objects with and without windows share: a
// program path of the test's choice (an empty one leaves the test program's
// own) and modules listed without their creation step.
template <class App>
class TestAppOf : public App {
public:
    explicit TestAppOf(const QString& program = QString()) {
        if (!program.isEmpty()) this->setProgramPath(program);
    }

    // Enters a module into the module list without its creation step, as a
    // module that registered itself would stand there; the test application
    // keeps it until it ends.
    template <typename Module, typename... Args>
    Module* ListModule(Args&&... args) {
        auto module = std::make_unique<Module>(std::forward<Args>(args)...);
        Module* listed = module.get();
        m_listed.push_back(std::move(module));
        this->AddModule(listed, nullptr);
        return listed;
    }

private:
    std::vector<std::unique_ptr<CKqDataType>> m_listed;
};

class CoreTestApp : public TestAppOf<ApplicationCore> {
public:
    explicit CoreTestApp(const QString& program = QString()) : TestAppOf(program) {
        SetProductIdentity(res::accountProductIdentity());
    }

    // Modules below the windows register no document template.
    void AddDocTemplate(fw::DocTemplate* docTemplate) override {
        if (docTemplate) ADD_FAILURE() << "a document template registered without windows";
    }
};

}  // namespace kqtest
