#pragma once

#include "ui/kqchildfrm.h"

// The window of one report: the report's tool bar and a status bar whose
// message pane shows what a long save is doing.
class CKqbbChildFrm : public CKqChildFrm {
    Q_OBJECT

public:
    CKqbbChildFrm() = default;

    bool OnCreate(fw::Document* document, fw::View* view, fw::DocTemplate* docTemplate) override;
};
