#pragma once

#include <QString>
#include <QStringList>

#include "assets/astcard.h"
#include "forms/ui/kqcarddoc.h"

class CAstCardFrmView;
class CAstCardListView;

// The card window's document: the asset class whose cards are listed, the
// current card with the copy last loaded or saved (a difference is a
// change to save), the listed codes and names, and the 42 cells of the
// card. The class and the current code are remembered by the template
// between two openings. Without right "0130" the window only shows cards.
//
// Errors: the loads and writes throw fw::DbError, which the template and the
// views report; saving shows the card checks' refusals through the form view.
class CAstCardDoc : public CKqCardDoc {
public:
    static constexpr int kKind = 111;

    void OnCloseDocument() override;
    void OnInitDocument() override;
    bool IsReadOnly() override;
    bool PromptQuery(int openMode) override;
    void LoadData() override;
    bool SaveData(bool saveAs) override;
    bool GetSavePrompt(QString& question) override;
    void OnCardContextMenu(QWidget* window, int x, int y) override;
    QString GetCardCaption(int cardIndex) override;
    int GetCardTitleHeight(int cardIndex) override;

    // The card's cells, with all values when printing.
    void BuildCardCells(bool printing);
    CAstCardListView* ListView() const;
    CAstCardFrmView* FormView() const;

    // The class account's name from the main chart.
    void ReadClassName();

    const fw::CommandTable* commandTable() const override;

    QString m_strClassCode;
    QString m_strClassName;
    CAstCard m_card;
    CAstCard m_saved;
    QStringList m_codes;
    QStringList m_names;

private:
    void OnUpdateSave(fw::CommandState& state);
    void OnUpdateSaveAs(fw::CommandState& state);
};
