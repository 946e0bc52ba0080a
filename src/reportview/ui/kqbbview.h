#pragma once

#include "platform/ui/view.h"
#include "res/commandids.h"

class QTableWidget;
class CKqbbDoc;

// The report sheet of a report window, shown read-only in a plain grid: the
// cell texts of the document's editing mode with the sheet's column widths
// and row heights. The four editing-mode commands switch what the cells
// show (mother text, data-fetch formulas, audit formulas, sub-table values).
class CKqbbView : public fw::View {
    Q_OBJECT

public:
    static constexpr fw::CommandId kEditMother = res::ID_BB_EDIT_MOTHER;
    static constexpr fw::CommandId kEditSubTable = res::ID_BB_EDIT_SUBTABLE;
    static constexpr fw::CommandId kEditAudit = res::ID_BB_EDIT_AUDIT;
    static constexpr fw::CommandId kEditFetch = res::ID_BB_EDIT_FETCH;

    CKqbbView();

    CKqbbDoc* GetDocument() const;
    QTableWidget* grid() const { return m_grid; }

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, int hint) override;

    // Fills the grid from the document.
    void Refill();

    const fw::CommandTable* commandTable() const override;

private:
    void OnEditMode(fw::CommandId id);
    void OnUpdateEditMode(fw::CommandState& state);

    QTableWidget* m_grid;
};
