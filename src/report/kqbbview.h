#pragma once

#include "platform/ui/view.h"

class QTableWidget;
class CKqbbDoc;

// The report sheet of a report window, shown read-only in a plain grid: the
// cell texts of the document's editing mode with the sheet's column widths
// and row heights. The four editing-mode commands switch what the cells
// show (mother text, data-fetch formulas, audit formulas, sub-table values).
class CKqbbView : public fw::View {
    Q_OBJECT

public:
    static constexpr fw::CommandId kEditMother = 43313;
    static constexpr fw::CommandId kEditSubTable = 43314;
    static constexpr fw::CommandId kEditAudit = 43315;
    static constexpr fw::CommandId kEditFetch = 43316;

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
