#pragma once

#include "platform/ui/childframe.h"

// The base of the system's document windows: every one of them opens
// maximised inside the main frame's MDI area, and is maximised again
// whenever it becomes the active window, unless it is minimised. In between
// it keeps the state the person gives it: minimised to an icon or restored
// to its normal size.
class CKqChildFrm : public fw::ChildFrame {
    Q_OBJECT

public:
    CKqChildFrm();

    const fw::CommandTable* commandTable() const override;

protected:
    bool event(QEvent* event) override;
    void OnContextHelp();

private:
    bool m_shown = false;
};
