/*
 * Edits one account's code, name and opening balance on behalf of CAccountEdit, which loads,
 * checks and saves the record. OnInitDialog hands the caller's settings to m_edit, loads it, and
 * then fills and hides controls according to the layout it reports. While the user types, the
 * leave handlers keep quantity, price and amount in step. CheckAndSave passes the texts to m_edit
 * and shows the outcome. The caller's settings must therefore be in place before the dialog runs.
 */
#include "ledger/ui/accounteditdlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "ui/kqedit.h"

namespace {

// Shared by loading and saving, so that an engine error is shown in the same way and does not
// leave the dialog as an exception.
void ShowDbError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// A row of a label, a field and what follows it.
QWidget* Row(QWidget* parent, QLabel* label, QWidget* field, QWidget* after = nullptr) {
    // The row is a widget, not a bare layout, so OnInitDialog can hide the label, the field and
    // the trailing unit together. The field takes the spare width.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(field, 1);
    if (after) layout->addWidget(after);
    return row;
}

}  // namespace

// Builds the controls for every layout, as the account's layout is known only after Load. The code
// field gets its input mode there too, because its length comes from the loaded record.
CAccountEditDlg::CAccountEditDlg(int book, fw::Database* db, const QString& parent,
                                 const QString& code, bool isNew, QWidget* parent_)
    : CKqRecordDlg(kTemplateId, parent_),
      m_edit(book, db, parent, code, isNew),
      m_code(new CKqEdit(this)),
      m_prefix(new QLabel(this)),
      m_name(new CKqEdit(this)),
      m_debit(new QRadioButton(QStringLiteral("借方"), this)),
      m_credit(new QRadioButton(QStringLiteral("贷方"), this)),
      m_quantity(new CKqEdit(this)),
      m_price(new CKqEdit(this)),
      m_amount(new CKqEdit(this)),
      m_unit(new QLabel(this)),
      m_quantityLabel(new QLabel(QStringLiteral("数    量："), this)),
      m_priceLabel(new QLabel(QStringLiteral("单    价："), this)),
      m_amountLabel(new QLabel(QStringLiteral("金    额："), this)) {
    m_name->SetInputMode(QStringLiteral("MDBSTRING"), 30);
    m_quantity->SetInputMode(QStringLiteral("NUMBER"), 16, 4);
    m_price->SetInputMode(QStringLiteral("NUMBER"), 16, 4);
    m_amount->SetInputMode(QStringLiteral("NUMBER"), 16, 2);
    // The group keeps debit and credit mutually exclusive whichever widget they end up in.
    auto* sides = new QButtonGroup(this);
    sides->addButton(m_debit);
    sides->addButton(m_credit);

    auto* layout = new QVBoxLayout(this);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("账户代码："), this));
    codeRow->addWidget(m_prefix);
    codeRow->addWidget(m_code, 1);
    layout->addLayout(codeRow);
    layout->addWidget(Row(this, new QLabel(QStringLiteral("账户名称："), this), m_name));
    auto* sideBox = new QWidget(this);
    auto* sideLayout = new QHBoxLayout(sideBox);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_debit);
    sideLayout->addWidget(m_credit);
    sideLayout->addStretch();
    m_directionRow = Row(this, new QLabel(QStringLiteral("金额方向："), this), sideBox);
    m_quantityRow = Row(this, m_quantityLabel, m_quantity, m_unit);
    m_priceRow = Row(this, m_priceLabel, m_price);
    m_amountRow = Row(this, m_amountLabel, m_amount);
    for (QWidget* row : {m_directionRow, m_quantityRow, m_priceRow, m_amountRow})
        layout->addWidget(row);
    AddOkCancelRow(layout);

    setControlId(m_code, kCodePartId);
    setControlId(m_prefix, kPrefixId);
    setControlId(m_name, kNameId);
    setControlId(m_debit, kDebitId);
    setControlId(m_credit, kCreditId);
    setControlId(m_quantity, kQuantityId);
    setControlId(m_price, kPriceId);
    setControlId(m_amount, kAmountId);
    setControlId(m_unit, kUnitId);
    setControlId(m_quantityLabel, kQuantityLabelId);
    setControlId(m_priceLabel, kPriceLabelId);
    setControlId(m_amountLabel, kAmountLabelId);

    // editingFinished comes when a field is left or Enter is pressed, not at each keystroke, and
    // setText does not raise it. The handlers can thus write into each other's fields without
    // starting a loop.
    connect(m_quantity, &QLineEdit::editingFinished, this, &CAccountEditDlg::OnQuantityLeft);
    connect(m_amount, &QLineEdit::editingFinished, this, &CAccountEditDlg::OnQuantityOrAmountLeft);
    connect(m_price, &QLineEdit::editingFinished, this, &CAccountEditDlg::OnPriceLeft);
}

bool CAccountEditDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    // The mode and the proposed side go in before Load, so that they are already set when the
    // record is read.
    m_edit.m_bOpeningMode = m_bOpeningMode;
    m_edit.m_nDirection = m_nDirection;
    try {
        m_edit.Load();
    } catch (const fw::DbError& e) {
        ShowDbError(e);
        // Without a loaded record there is nothing to edit, so the dialog ends as cancelled and
        // the caller sees no change.
        EndDialog(fw::IDCANCEL);
        return true;
    }
    m_code->SetInputMode(QStringLiteral("STRING DIGIT"), m_edit.m_nCodeLength);
    m_prefix->setText(m_edit.m_strPrefix);
    m_code->setText(m_edit.m_strCodePart);
    m_name->setText(m_edit.m_strName);
    (m_edit.m_nDirection == 1 ? m_debit : m_credit)->setChecked(true);
    m_quantity->setText(m_edit.m_strQuantity);
    m_price->setText(m_edit.m_strPrice);
    m_amount->setText(m_edit.m_strAmount);
    m_unit->setText(m_edit.m_strUnit);

    // The layout decides the rows: NoBalance hides all four, QuantityPriceAmount shows them all,
    // and with any other layout only the side and the amount remain.
    const CAccountEdit::Layout kind = m_edit.m_nLayout;
    m_directionRow->setVisible(kind != CAccountEdit::NoBalance);
    m_quantityRow->setVisible(kind == CAccountEdit::QuantityPriceAmount);
    m_priceRow->setVisible(kind == CAccountEdit::QuantityPriceAmount);
    m_amountRow->setVisible(kind != CAccountEdit::NoBalance);
    if (kind == CAccountEdit::QuantityPriceAmount) {
        m_quantityLabel->setText(m_edit.Label(0));
        m_priceLabel->setText(m_edit.Label(1));
    }
    m_amountLabel->setText(m_edit.Label(2));
    // A balance that may not be changed stays readable: its fields are disabled, not hidden.
    for (QWidget* w : {static_cast<QWidget*>(m_debit), static_cast<QWidget*>(m_credit),
                       static_cast<QWidget*>(m_quantity), static_cast<QWidget*>(m_price),
                       static_cast<QWidget*>(m_amount)})
        w->setEnabled(m_edit.m_bBalanceEnabled);
    // Sized after the rows are hidden, so the window fits those that remain.
    adjustSize();
    setWindowTitle(m_edit.Caption());
    // An existing account's balance is typed first: the caret waits in the
    // amount (or the quantity), not in the selected code, where the typed
    // figure would replace the account's code.
    if (kind == CAccountEdit::AmountOnly && !m_edit.IsNew()) {
        // Returning false says that the focus has been placed here; true leaves it to the dialog's
        // usual first field.
        m_amount->setFocus();
        return false;
    }
    if (kind == CAccountEdit::QuantityPriceAmount) {
        m_quantity->setFocus();
        return false;
    }
    return true;
}

void CAccountEditDlg::OnQuantityOrAmountLeft() {
    m_price->setText(
        CAccountEdit::PriceText(m_quantity->text().toDouble(), m_amount->text().toDouble()));
}

// Chooses which figure to derive. A quantity of 100 beside a price of 6.5 and a blank amount goes
// to OnPriceLeft, which asks for AmountText(6.5, 100). Once the amount holds text, a changed
// quantity renews the price instead.
void CAccountEditDlg::OnQuantityLeft() {
    // A quantity typed beside a price and no amount yet (the rate proposed
    // for a foreign currency) gives the amount, as the price does.
    if (m_amount->text().trimmed().isEmpty() && !m_price->text().trimmed().isEmpty())
        OnPriceLeft();
    else
        OnQuantityOrAmountLeft();
}

void CAccountEditDlg::OnPriceLeft() {
    // A blank price must not count as 0 here, or merely passing through the field would overwrite
    // an amount already typed.
    if (m_price->text().trimmed().isEmpty()) return;
    m_amount->setText(
        CAccountEdit::AmountText(m_price->text().toDouble(), m_quantity->text().toDouble()));
}

// Returns true only when the record was saved. On a database error or a refusal the typed texts
// stay in the fields for another try.
bool CAccountEditDlg::CheckAndSave() {
    CAccountEdit::Outcome out;
    try {
        // The side travels as 1 for debit and -1 for credit. The price is not passed on: quantity
        // and amount are what gets saved.
        out = m_edit.Save(m_code->text(), m_name->text(), m_debit->isChecked() ? 1 : -1,
                          m_quantity->text(), m_amount->text());
    } catch (const fw::DbError& e) {
        ShowDbError(e);
        return false;
    }
    // The message comes before the focus change, so the caret is in the named field once the box
    // is closed. A field of 0 means that no control is singled out.
    if (!out.message.isEmpty()) fw::messageBox(out.message);
    if (out.field != 0)
        if (QWidget* w = control(out.field)) w->setFocus();
    if (!out.saved) return false;
    // The notice accompanies a successful save and is therefore shown only after the saved test.
    if (!out.notice.isEmpty()) fw::messageBox(out.notice);
    return true;
}
