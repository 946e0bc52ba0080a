#pragma once

#include "ui/kqlistview.h"

class CAstCardDoc;

// The left pane of the card window: the cards of the asset class, code and
// the account's own name. Selecting one card shows it in the form, without
// asking about the changes of the card shown before; Delete (without Shift,
// Ctrl or Alt) deletes the selected cards after a question, with the edit
// right only. Printing, its preview and its page set-up print the card
// shown, whichever pane has the focus. Database errors are shown; nothing throws.
class CAstCardListView : public CKqListView {
    Q_OBJECT

public:
    CAstCardListView();

    CAstCardDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void GetColumns(QList<int>& widths, QStringList& names) override;
    void FillItems() override;
    void PrepareContextMenu(QMenu* popup) override;
    void GetIcons(QList<unsigned>& iconIds) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void OnDeleteItem() override;

    // Selects, focuses and shows the card of the code; false when it is not listed.
    bool SelectCode(const QString& code);
    // Selects the row and shows its card.
    void SelectRow(int row);
    void ShowContextMenu(const QPoint& globalPos);

    const fw::CommandTable* commandTable() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window prints its card: the print commands go to the form.
    void OnCardPrint(fw::CommandId id);
    void OnUpdateCardPrint(fw::CommandState& state);
    void OnItemChanged();
    void OnSwitchPane();
};
