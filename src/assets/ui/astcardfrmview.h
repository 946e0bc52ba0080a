#pragma once

#include <QHash>

#include "forms/ui/kqcardfrmview.h"

class CAstCardDoc;
class CKqEdit;
class CKqWordCombo;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// The right pane of the card window: the card drawn by the card form view
// with a control over each field's cell (the form 977). It binds the
// controls to the document's current card, shows the full names of the
// accounts and the ledger's figures of the asset and accumulated-depreciation
// accounts as their codes are typed, picks accounts and the asset class
// from the account directory, moves on with Enter, and checks and writes
// the card when the document saves. Refusals and database errors are shown
// in message boxes; nothing throws.
class CAstCardFrmView : public CKqCardFrmView {
    Q_OBJECT

public:
    CAstCardFrmView();

    CAstCardDoc* GetDocument() const;
    // The control of an id of the form; null for an unknown id.
    QWidget* Control(int id) const { return m_controls.value(id); }

    void OnInitialUpdate() override;
    void OnUpdate(fw::View* sender, int hint) override;

    // The controls into the document's card, and the card into the controls.
    void ReadControls();
    void WriteControls();
    // The card shown afresh: controls, cells, the saved copy and the rights.
    void ShowCard();
    // Enables the controls by the edit right; the work unit only for the
    // work load, the class button always.
    void EnableControls();
    // The card checks, then the write of a changed card; true when the card
    // is stored or unchanged.
    bool SaveCard();

    // Enter in a control (the focused one when none is named): a valid
    // account code moves on, another opens its picker; the other controls
    // pass the focus on.
    void OnEnter(QWidget* from = nullptr);
    // The account pickers of the asset, accumulated-depreciation and
    // expense codes (by their button ids), and of the asset class.
    void OnPickAccount(int buttonId);
    void OnPickClass();
    void OnMethodCloseUp();
    void DrawCard(QPainter& painter, bool printing) override;

    const fw::CommandTable* commandTable() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKqEdit* AddEdit(int id, const QString& mode, int first, int second, int width);
    CKqWordCombo* AddCombo(int id, int limit, int width);
    QPushButton* AddButton(int id, const QString& text);
    void RefreshNames();
    void Redraw();
    void OnSwitchPane();

    QHash<int, QWidget*> m_controls;
    CKqEdit* m_classCode;
    CKqEdit* m_className;
    CKqEdit* m_code;
    CKqWordCombo* m_specification;
    CKqWordCombo* m_location;
    CKqWordCombo* m_department;
    CKqEdit* m_quantity;
    CKqWordCombo* m_unit;
    CKqEdit* m_price;
    CKqEdit* m_installation;
    CKqEdit* m_salvage;
    CKqEdit* m_accumulated;
    CKqEdit* m_expense;
    CKqEdit* m_purchaseMonth;
    QComboBox* m_method;
    CKqWordCombo* m_workUnit;
    CKqEdit* m_life;
    CKqEdit* m_charge;
    QPlainTextEdit* m_note;
    QString m_strLastNote;
    bool m_bWriting = false;
};
