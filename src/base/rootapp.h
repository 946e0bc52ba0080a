#pragma once

#include "platform/application.h"

// The lowest of the application classes: what every program of the family
// shares on top of the framework's application. Higher layers reach the
// application object through it.
class CRootApp : public fw::Application {
public:
    CRootApp() = default;
    ~CRootApp() override = default;
};
