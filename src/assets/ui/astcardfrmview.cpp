/*
 * Lays the input controls of an asset card over the cells of the drawn card and carries their
 * contents to and from the card held by the document. ReadControls copies the controls into the
 * card and WriteControls copies the card back, so a handler reads first, changes the card and then
 * writes; otherwise it would lose what the user has typed. A flag shared by WriteControls and
 * RefreshNames keeps text set by the program from being taken for typing. The document also holds
 * a copy of the card as last shown or stored, and SaveCard skips the write when the card equals
 * it.
 */
#include "assets/ui/astcardfrmview.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "assets/astcardform.h"
#include "assets/ui/astcarddoc.h"
#include "assets/ui/astcardlistview.h"
#include "base/kqutil.h"
#include "ledger/ui/accountdirdlg.h"
#include "platform/db/dberror.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "ui/kqedit.h"
#include "ui/kqwordcombo.h"

namespace {

// The phrase lists of the combo boxes (SYSCSTAB 9007, 1, list).
constexpr int kPhraseOwner = 1;

// The controls over their cells, in the order Enter walks them, with the
// room a "..." button takes at the end of a code's cell.
struct Placement {
    int id;
    int cell;
    int reserve;
};
// OnEnter takes the order of the rows from this table and OnUpdate the cell numbers. The highest
// cell here is 41, which is why OnUpdate wants at least 42 cells; a row with a higher cell needs
// that check raised too.
constexpr Placement kPlacements[] = {
    {kAstCodeId, 1, 36},         {kAstSpecificationId, 5, 0}, {kAstLocationId, 7, 0},
    {kAstDepartmentId, 9, 0},    {kAstQuantityId, 13, 0},     {kAstUnitId, 15, 0},
    {kAstPriceId, 17, 0},        {kAstInstallationId, 19, 0}, {kAstSalvageId, 21, 0},
    {kAstAccumulatedId, 23, 36}, {kAstExpenseId, 26, 36},     {kAstPurchaseMonthId, 29, 0},
    {kAstMethodId, 31, 0},       {kAstWorkUnitId, 33, 0},     {kAstLifeId, 35, 0},
    {kAstChargeId, 39, 0},       {kAstNoteId, 41, 0},
};

// The account fields: edit, "..." button, the cell after the code's.
struct AccountField {
    int edit;
    int button;
    int nextCell;
    int moveTo;  // where Enter goes after a valid code
};
constexpr AccountField kAccountFields[] = {
    {kAstCodeId, kAstCodePickId, 2, kAstSpecificationId},
    {kAstAccumulatedId, kAstAccumulatedPickId, 24, kAstExpenseId},
    {kAstExpenseId, kAstExpensePickId, 27, kAstPurchaseMonthId},
};

QString NumberText(double value, int decimals) {
    return fw::numberText(RoundTo(value, decimals));
}

void ShowDbError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

}  // namespace

CAstCardFrmView::CAstCardFrmView() {
    QWidget* canvas = Canvas();
    auto* caption = new QLabel(QStringLiteral("固定资产类组对应的会计科目："), canvas);
    caption->move(10, 6);
    caption->adjustSize();
    m_classCode = AddEdit(kAstClassCodeId, QString(), -1, -1, 110);
    m_classCode->setReadOnly(true);
    m_classCode->setEnabled(false);
    AddButton(kAstClassPickId, QStringLiteral("&B"));
    m_className = AddEdit(kAstClassNameId, QString(), -1, -1, 180);
    m_className->setReadOnly(true);
    m_className->setEnabled(false);
    // The class controls have no row in kPlacements, so they are lined up once here, 4 pixels
    // apart. If the caption ends at 200, the code goes to 204, the button to 204 + 110 + 4 = 318
    // and the name to 318 + 28 + 4 = 350.
    int x = caption->x() + caption->width() + 4;
    for (QWidget* w : {static_cast<QWidget*>(m_classCode), Control(kAstClassPickId),
                       static_cast<QWidget*>(m_className)}) {
        w->move(x, 2);
        x += w->width() + 4;
    }

    const QString code = QStringLiteral("STRING 0123456789-");
    m_code = AddEdit(kAstCodeId, code, 25, -1, 120);
    AddButton(kAstCodePickId, QStringLiteral("..."));
    m_specification = AddCombo(kAstSpecificationId, 60, 300);
    m_location = AddCombo(kAstLocationId, 60, 200);
    m_department = AddCombo(kAstDepartmentId, 30, 200);
    m_quantity = AddEdit(kAstQuantityId, QStringLiteral("NUMBER"), 14, 6, 110);
    m_unit = AddCombo(kAstUnitId, 10, 110);
    m_price = AddEdit(kAstPriceId, QStringLiteral("NUMBER"), 14, 2, 110);
    m_installation = AddEdit(kAstInstallationId, QStringLiteral("NUMBER"), 14, 2, 110);
    m_salvage = AddEdit(kAstSalvageId, QStringLiteral("NUMBER"), 14, 2, 110);
    m_accumulated = AddEdit(kAstAccumulatedId, code, 25, -1, 120);
    AddButton(kAstAccumulatedPickId, QStringLiteral("..."));
    m_expense = AddEdit(kAstExpenseId, code, 25, -1, 120);
    AddButton(kAstExpensePickId, QStringLiteral("..."));
    m_purchaseMonth = AddEdit(kAstPurchaseMonthId, QStringLiteral("STRING DIGIT"), 6, -1, 110);
    m_method = new QComboBox(Canvas());
    // The position of an item is the value kept in m_nMethod, from 0 to 3, and WriteControls
    // checks for the same four values. Reordering the items would change the meaning of the cards
    // already stored.
    m_method->addItems({QStringLiteral("平均年限法"), QStringLiteral("工作量法"),
                        QStringLiteral("年数总和法"), QStringLiteral("双倍余额递减法")});
    m_controls.insert(kAstMethodId, m_method);
    m_workUnit = AddCombo(kAstWorkUnitId, 10, 110);
    m_life = AddEdit(kAstLifeId, QStringLiteral("NUMBER"), 14, 6, 110);
    m_charge = AddEdit(kAstChargeId, QStringLiteral("NUMBER"), 14, 6, 80);
    m_note = new QPlainTextEdit(Canvas());
    m_note->setTabChangesFocus(true);
    m_controls.insert(kAstNoteId, m_note);

    for (QWidget* control : std::as_const(m_controls)) {
        control->installEventFilter(this);
        // An editable combo box holds a line edit of its own, so both get the filter and Enter is
        // caught whichever of the two the key event is sent to.
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
    for (const AccountField& field : kAccountFields) {
        connect(static_cast<CKqEdit*>(Control(field.edit)), &QLineEdit::textChanged, this,
                [this] { RefreshNames(); });
        const int button = field.button;
        connect(static_cast<QPushButton*>(Control(button)), &QPushButton::clicked, this,
                [this, button] { OnPickAccount(button); });
    }
    connect(static_cast<QPushButton*>(Control(kAstClassPickId)), &QPushButton::clicked, this,
            [this] { OnPickClass(); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // WriteControls can set the method without starting this handler.
    connect(m_method, QOverload<int>::of(&QComboBox::activated), this,
            [this] { OnMethodCloseUp(); });
    // The note holds at most 250 bytes, as its column does.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        // The length is measured in GBK bytes, where a Chinese character takes two: 125 of them
        // make 250 and are kept, one more makes 252 and the text goes back to the last one that
        // fitted.
        const QString text = m_note->toPlainText();
        if (fw::gbk::byteLength(text) <= 250) {
            m_strLastNote = text;
            return;
        }
        // Putting the old text back would emit textChanged again and re-enter this handler.
        const QSignalBlocker quiet(m_note);
        m_note->setPlainText(m_strLastNote);
        m_note->moveCursor(QTextCursor::End);
    });
}

CKqEdit* CAstCardFrmView::AddEdit(int id, const QString& mode, int first, int second, int width) {
    auto* edit = new CKqEdit(Canvas());
    if (!mode.isEmpty()) edit->SetInputMode(mode, first, second);
    edit->resize(width, edit->sizeHint().height());
    m_controls.insert(id, edit);
    return edit;
}

CKqWordCombo* CAstCardFrmView::AddCombo(int id, int limit, int width) {
    auto* combo = new CKqWordCombo(Canvas());
    combo->setEditable(true);
    auto* edit = new CKqEdit(combo);
    edit->SetInputMode(QStringLiteral("STRING NOT"), limit);
    combo->setLineEdit(edit);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->resize(width, combo->sizeHint().height());
    m_controls.insert(id, combo);
    return combo;
}

QPushButton* CAstCardFrmView::AddButton(int id, const QString& text) {
    auto* button = new QPushButton(text, Canvas());
    button->setAutoDefault(false);
    button->resize(28, m_controls.isEmpty() ? 24 : button->sizeHint().height());
    m_controls.insert(id, button);
    return button;
}

CAstCardDoc* CAstCardFrmView::GetDocument() const {
    return dynamic_cast<CAstCardDoc*>(document());
}

void CAstCardFrmView::OnInitialUpdate() {
    CKqCardFrmView::OnInitialUpdate();
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    const struct {
        CKqWordCombo* combo;
        int list;
    } phrases[] = {{m_specification, 9773},
                   {m_location, 9776},
                   {m_department, 9771},
                   {m_unit, 9775},
                   {m_workUnit, 9774}};
    // One failing list ends the loop: the lists after it stay unfilled, the error is shown once
    // and the card is still displayed.
    try {
        for (const auto& p : phrases) {
            const QString typed = p.combo->currentText();
            p.combo->LoadWords(kPhraseOwner, p.list, doc->m_pDB);
            p.combo->model()->sort(0);
            p.combo->setEditText(typed);
        }
    } catch (const fw::DbError& e) {
        ShowDbError(e);
    }
    WriteControls();
    // This has to follow WriteControls, because the work unit is enabled by the method now
    // selected in the combo box.
    EnableControls();
    doc->m_saved = doc->m_card;
}

void CAstCardFrmView::OnUpdate(fw::View* sender, int hint) {
    CKqCardFrmView::OnUpdate(sender, hint);
    if (!Layout() || Layout()->cells.size() < 42) return;
    for (const Placement& p : kPlacements) {
        QWidget* control = Control(p.id);
        const QRect cell = Layout()->GetCellRect(p.cell, false);
        // A cell 200 wide gives a plain control 180 and one with a button 200 - 20 - 36 = 144; in
        // a very narrow cell the control keeps 40.
        const int width = std::max(40, cell.width() - 20 - p.reserve);
        if (p.id == kAstNoteId)
            control->resize(width, std::max(control->sizeHint().height() / 2, cell.height() - 6));
        else
            control->resize(width, control->height());
        PlaceEditor(control, p.cell, 10, false);
    }
    // Each button is placed from the cell after the code's with a negative offset, which puts its
    // 28 pixels into the 36 reserved at the end of the code's cell.
    for (const AccountField& field : kAccountFields)
        PlaceEditor(Control(field.button), field.nextCell, -30, false);
}

void CAstCardFrmView::DrawCard(QPainter& painter, bool printing) {
    CAstCardDoc* doc = GetDocument();
    if (!printing || !doc) {
        CKqCardFrmView::DrawCard(painter, printing);
        return;
    }
    // Screen and printer share the cells in the document, so they are built for printing, drawn
    // and then built for the screen again. Without the last call the window would go on showing
    // the printed form of the cells.
    doc->BuildCardCells(true);
    CKqCardFrmView::DrawCard(painter, true);
    doc->BuildCardCells(false);
}

void CAstCardFrmView::ReadControls() {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    CAstCard& card = doc->m_card;
    card.m_strCode = m_code->text();
    card.m_strSpecification = m_specification->currentText();
    card.m_strLocation = m_location->currentText();
    card.m_strDepartment = m_department->currentText();
    card.m_dQuantity = StrToDouble(m_quantity->text());
    card.m_strUnit = m_unit->currentText();
    card.m_dPrice = StrToDouble(m_price->text());
    card.m_dInstallation = StrToDouble(m_installation->text());
    card.m_dSalvage = StrToDouble(m_salvage->text());
    card.m_strAccumulated = m_accumulated->text();
    card.m_strExpense = m_expense->text();
    card.m_strPurchaseMonth = m_purchaseMonth->text();
    card.m_nMethod = m_method->currentIndex();
    card.m_strWorkUnit = m_workUnit->currentText();
    card.m_dLife = StrToDouble(m_life->text());
    card.m_dCharge = StrToDouble(m_charge->text());
    card.m_strNote = m_note->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void CAstCardFrmView::WriteControls() {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    const CAstCard& card = doc->m_card;
    // Setting the code fields emits textChanged. Without the flag RefreshNames would run in the
    // middle of this method and read the controls not yet written, which still hold the previous
    // card, over the new one.
    m_bWriting = true;
    m_classCode->setText(doc->m_strClassCode);
    m_className->setText(doc->m_strClassName);
    m_code->setText(card.m_strCode);
    m_specification->setEditText(card.m_strSpecification);
    m_location->setEditText(card.m_strLocation);
    m_department->setEditText(card.m_strDepartment);
    m_quantity->setText(NumberText(card.m_dQuantity, 6));
    m_unit->setEditText(card.m_strUnit);
    m_price->setText(NumberText(card.m_dPrice, 2));
    m_installation->setText(NumberText(card.m_dInstallation, 2));
    m_salvage->setText(NumberText(card.m_dSalvage, 2));
    m_accumulated->setText(card.m_strAccumulated);
    m_expense->setText(card.m_strExpense);
    m_purchaseMonth->setText(card.m_strPurchaseMonth);
    // A stored method outside 0 to 3 shows as no choice, and the next ReadControls then puts -1 in
    // the card.
    m_method->setCurrentIndex(card.m_nMethod >= 0 && card.m_nMethod < 4 ? card.m_nMethod : -1);
    m_workUnit->setEditText(card.m_strWorkUnit);
    m_life->setText(NumberText(card.m_dLife, 6));
    m_charge->setText(NumberText(card.m_dCharge, 6));
    const QString note =
        QString(card.m_strNote).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // setPlainText moves the cursor to the start and clears the undo history, so an unchanged note
    // is left alone; RefreshNames comes through here at each change of an account code.
    if (m_note->toPlainText() != note) m_note->setPlainText(note);
    m_bWriting = false;
}

void CAstCardFrmView::Redraw() {
    if (CAstCardDoc* doc = GetDocument()) doc->BuildCardCells(false);
    OnUpdate(nullptr, 0);
}

void CAstCardFrmView::ShowCard() {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    WriteControls();
    Redraw();
    doc->m_saved = doc->m_card;
    EnableControls();
}

void CAstCardFrmView::EnableControls() {
    const bool editable = CanEditAssetCards();
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (it.key() == kAstClassCodeId || it.key() == kAstClassNameId) continue;
        if (it.key() == kAstClassPickId)
            it.value()->setEnabled(true);
        else if (it.key() == kAstWorkUnitId)
            it.value()->setEnabled(editable && m_method->currentIndex() == CAstCard::WorkLoad);
        else
            it.value()->setEnabled(editable);
    }
}

// Runs at each change of one of the three account codes, by typing or by the picker. It reads all
// controls first, so that the WriteControls at the end does not wipe out unsaved entries in the
// other fields.
void CAstCardFrmView::RefreshNames() {
    CAstCardDoc* doc = GetDocument();
    if (m_bWriting || !doc) return;
    ReadControls();
    // The names and the ledger figures follow the codes now typed: a new
    // code shows its own account's value, never the one of the card before.
    try {
        doc->m_card.LoadAccountNames(doc->m_pDB);
        doc->m_card.LoadBalances(doc->m_pDB);
    } catch (const fw::DbError& e) {
        ShowDbError(e);
    }
    WriteControls();
    Redraw();
}

void CAstCardFrmView::OnPickAccount(int buttonId) {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    const AccountField* field = nullptr;
    for (const AccountField& f : kAccountFields)
        if (f.button == buttonId) field = &f;
    if (!field) return;
    ReadControls();
    auto* edit = static_cast<CKqEdit*>(Control(field->edit));
    CAccountDirDlg dlg(1, doc->m_pDB, 1, edit->text());
    if (dlg.DoModal() != fw::IDOK) return;
    edit->setText(dlg.chosenCode());  // refreshes the names
    edit->setFocus();
}

void CAstCardFrmView::OnPickClass() {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    ReadControls();
    CAccountDirDlg dlg(1, doc->m_pDB, 2, doc->m_strClassCode);
    if (dlg.DoModal() != fw::IDOK || dlg.chosenCode() == doc->m_strClassCode) return;
    doc->m_strClassCode = dlg.chosenCode();
    try {
        doc->ReadClassName();
    } catch (const fw::DbError& e) {
        ShowDbError(e);
    }
    WriteControls();
    if (CAstCardListView* list = doc->ListView()) {
        // FillItems blocks the signals of the list, so it is SelectRow that loads the first card
        // and shows it in the form. In a class without cards there is no row 0, and the form keeps
        // the card it shows.
        list->FillItems();
        list->SelectRow(0);
    }
    m_code->setFocus();
}

void CAstCardFrmView::OnMethodCloseUp() {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    ReadControls();
    if (doc->m_card.m_nMethod != CAstCard::WorkLoad) doc->m_card.m_strWorkUnit.clear();
    m_workUnit->setEnabled(CanEditAssetCards() && doc->m_card.m_nMethod == CAstCard::WorkLoad);
    WriteControls();
}

void CAstCardFrmView::OnEnter(QWidget* from) {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return;
    ReadControls();
    QWidget* focus = from ? from : Canvas()->focusWidget();
    for (const AccountField& field : kAccountFields) {
        if (focus != Control(field.edit)) continue;
        bool valid = false;
        try {
            valid = IsLowestLevelAccount(static_cast<CKqEdit*>(focus)->text(), doc->m_pDB);
        } catch (const fw::DbError& e) {
            ShowDbError(e);
            return;
        }
        if (valid)
            Control(field.moveTo)->setFocus();
        else
            OnPickAccount(field.button);
        return;
    }
    // Elsewhere the focus moves to the next field that takes it.
    const int count = int(std::size(kPlacements));
    for (int i = 0; i < count; ++i) {
        QWidget* control = Control(kPlacements[i].id);
        // The focus can be on the line edit inside a combo box, so a control also matches when it
        // contains the focused widget.
        if (control != focus && !control->isAncestorOf(focus)) continue;
        // Wraps round at the end of the table and skips disabled controls. From the method, row 12
        // counted from 0, the next is the work unit in row 13; with a method other than the work
        // load it is disabled, and the focus goes on to the life in row 14.
        for (int j = 1; j < count; ++j) {
            QWidget* next = Control(kPlacements[(i + j) % count].id);
            if (next->isEnabled()) {
                next->setFocus();
                return;
            }
        }
    }
}

// A refusal or a database error returns false and leaves the saved copy alone, so the card still
// counts as changed and a later call tries again.
bool CAstCardFrmView::SaveCard() {
    CAstCardDoc* doc = GetDocument();
    if (!doc) return false;
    ReadControls();
    CAstCard& card = doc->m_card;
    try {
        const AstCardRefusal refusal = CheckAstCard(card, doc->m_pDB);
        if (!refusal.IsEmpty()) {
            fw::messageBox(refusal.message, QString(), fw::MsgIcon::Error);
            if (QWidget* control = Control(refusal.control)) control->setFocus();
            return false;
        }
        WriteControls();  // the work unit a method other than the work load drops
        m_code->setFocus();
        if (card == doc->m_saved) return true;
        card.Save(doc->m_pDB);
    } catch (const fw::DbError& e) {
        ShowDbError(e);
        return false;
    }
    // Only a new or changed code calls for a refill of the list. The test has to come before
    // m_saved is updated below, because it needs the code the card had before this save.
    if (doc->m_saved.m_strCode != card.m_strCode) {
        if (CAstCardListView* list = doc->ListView()) {
            list->FillItems();
            list->SelectCode(card.m_strCode);
        }
    }
    // card refers to the document's own card, so whatever selecting the row has loaded is also
    // what the copy takes.
    doc->m_saved = card;
    return true;
}

bool CAstCardFrmView::eventFilter(QObject* watched, QEvent* event) {
    // The note is left out so that Enter starts a new line in it; elsewhere Enter is consumed here
    // and goes no further.
    if (event->type() == QEvent::KeyPress && watched != m_note) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnEnter(qobject_cast<QWidget*>(watched));
            return true;
        }
    }
    return CKqCardFrmView::eventFilter(watched, event);
}

void CAstCardFrmView::OnSwitchPane() {
    if (CAstCardDoc* doc = GetDocument())
        if (CAstCardListView* list = doc->ListView()) list->list()->setFocus();
}

const fw::CommandTable* CAstCardFrmView::commandTable() const {
    static const auto table = fw::CommandTableOf<CAstCardFrmView>(CKqCardFrmView::commandTable())
                                  .on(res::ID_ZW_SWITCH_PANE, &CAstCardFrmView::OnSwitchPane);
    return &table;
}
