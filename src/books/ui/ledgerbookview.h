#pragma once

#include "forms/ui/forthview.h"

namespace fw {
class CommandState;
}

// What the windows of the ledger's output documents share: the column of a
// field, the account's name drawn in the code column while the name column
// is hidden, commands enabled by the view's rule, and taking the rows of a
// new query with the current row kept in place. Nothing here throws.
class CLedgerBookView : public CForthView {
    Q_OBJECT

public:
    using CForthView::CForthView;

protected:
    // The shown column of a field; -1 when it is hidden.
    int Column(int field) const;
    bool InBody() const;
    // Draws a body cell of the code column with the name kept in the row's
    // extra cell nameCell, when the name column is hidden; false for every
    // other cell, which the grid then draws itself.
    bool DrawNameInCodeCell(CKqGridDC& dc, int row, int column, const QString& region,
                            int codeField, int nameField, int nameCell);
    // Reads the document's rows again: an engine error is shown (a wait
    // given up with 取消 shows nothing) and what was read stays; no rows at
    // all leave one empty row. False when the read failed.
    bool LoadAgain();
    // Enables a command by IsCommandEnabled; a chart that cannot be read
    // enables nothing.
    void OnUpdateByRule(fw::CommandState& state);
    // After the document's rows were built again: the row whose code (the
    // column of codeField) is `account`, when given and found, else `row`
    // within the rows, becomes current in the body and is brought into view;
    // the main frame's output list is emptied when asked.
    void TakeRows(int row, const QString& account, int codeField, bool clearOutput);
};
