#pragma once

#include <QString>

#include "forms/kqcardlayout.h"
#include "forms/ui/kqdoc.h"

class QWidget;

// The document of a card window: a fixed form of positioned cells under a
// title row, kept in one card layout. A card has no form definition and no
// rows of its own; the deriving card fills the layout's cells after it is
// made, loads and saves its data and answers its read-only rule and query.
// The layout, the formula columns, new rows and scale factors of the form
// documents do nothing here, and a card cannot be saved as text.
class CKqCardDoc : public CKqDoc {
public:
    // The card's context menu at a point of the window; nothing here.
    virtual void OnCardContextMenu(QWidget* window, int x, int y) {}
    // The default title of a card: the name of the document's form entry.
    virtual QString GetCardCaption(int cardIndex) { return m_entry.Name; }
    // The height of the title row in layout units.
    virtual int GetCardTitleHeight(int cardIndex) { return 30; }

    bool RebuildLayout() override { return true; }
    void NewData() override {}
    void ComputeFormulaColumns() override {}
    void ApplyScaleFactors() override {}
    void AppendEmptyRow() override {}

    const fw::CommandTable* commandTable() const override;

    CKqCardLayout m_layout;

private:
    void OnUpdateSaveAsText(fw::CommandState& state);
};
