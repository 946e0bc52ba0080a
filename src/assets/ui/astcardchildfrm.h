#pragma once

#include "forms/ui/formchildfrm.h"

class QSplitter;

// The card window's frame: the form documents' bars with the ledger's tool
// bar and the main keys, and a splitter of one row with the card list on
// the left and the card form on the right, both views of the one document.
// F6 moves between the two panes.
class CAstCardChildFrm : public CFormChildFrm {
    Q_OBJECT

public:
    bool OnCreate(fw::Document* document, fw::View* view, fw::DocTemplate* docTemplate) override;

    QSplitter* splitter() const { return m_splitter; }

private:
    QSplitter* m_splitter = nullptr;
};

// Gives the ledger's template of the card window its document, frame and views.
void RegisterAssetWindows();
