#pragma once

#include "platform/ui/childframe.h"

// The base of the system's document windows: every one of them opens
// maximised inside the main frame's MDI area.
class CKqChildFrm : public fw::ChildFrame {
    Q_OBJECT

public:
    CKqChildFrm() = default;

    const fw::CommandTable* commandTable() const override;

protected:
    bool event(QEvent* event) override;
    void OnContextHelp();
};
