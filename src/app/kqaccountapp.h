#pragma once

#include "shell/kqapp.h"

// The accounting product: its identity and its modules.
class CKqAccountApp : public CKqApp {
public:
    void SetIdentity() override;
    void RegisterModules() override;
};
