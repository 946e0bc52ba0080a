/*
 * Lets the user view and change the properties that CAccountProperties holds for a set of account
 * codes. OnInitDialog has m_props load them and copies the result into the controls. CheckAndSave
 * gathers the controls into an Input, passes it to Save on the same object and turns the Outcome
 * into a message, a focus change or a cancel. In between, the click handlers keep quantity and
 * currency accounting from being ticked together.
 */
#include "ledger/ui/accountpropdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "ui/kqedit.h"
#include "ui/kqwaitcursor.h"

namespace {

// Undecided becomes Qt's partially checked state. CheckOf is the inverse, so a box the user leaves
// alone gives back the value it was filled with.
Qt::CheckState StateOf(CAccountProperties::Check check) {
    switch (check) {
        case CAccountProperties::Checked:
            return Qt::Checked;
        case CAccountProperties::Undecided:
            return Qt::PartiallyChecked;
        case CAccountProperties::Unchecked:
            break;
    }
    return Qt::Unchecked;
}

// Used for the two multi-column boxes, which may still be undecided on saving; quantity and
// currency go into the Input as plain booleans.
CAccountProperties::Check CheckOf(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked:
            return CAccountProperties::Checked;
        case Qt::PartiallyChecked:
            return CAccountProperties::Undecided;
        case Qt::Unchecked:
            break;
    }
    return CAccountProperties::Unchecked;
}

}  // namespace

CAccountPropDlg::CAccountPropDlg(int book, fw::Database* db, const QString& parent,
                                 const QStringList& codes, QWidget* parent_)
    : CKqRecordDlg(kTemplateId, parent_),
      m_props(book, db, parent, codes),
      m_quantity(new QCheckBox(QStringLiteral("数量金额"), this)),
      m_unit(new CKqEdit(this)),
      m_currency(new QCheckBox(QStringLiteral("外币核算"), this)),
      m_list(new QComboBox(this)),
      m_multi(new QCheckBox(QStringLiteral("需要"), this)),
      m_debitColumn(new QCheckBox(QStringLiteral("借方栏"), this)),
      m_width(new QSpinBox(this)) {
    m_unit->SetInputMode(QStringLiteral("STRING NOT |[]'\""), 10);
    m_width->setRange(0, 50);
    auto* layout = new QVBoxLayout(this);
    auto* kinds = new QGroupBox(QStringLiteral("辅助核算"), this);
    auto* kindGrid = new QGridLayout(kinds);
    kindGrid->addWidget(m_quantity, 0, 0);
    kindGrid->addWidget(new QLabel(QStringLiteral("数量单位："), kinds), 0, 1);
    kindGrid->addWidget(m_unit, 0, 2);
    kindGrid->addWidget(m_currency, 1, 0);
    kindGrid->addWidget(new QLabel(QStringLiteral("币种："), kinds), 1, 1);
    kindGrid->addWidget(m_list, 1, 2);
    layout->addWidget(kinds);
    auto* pages = new QGroupBox(QStringLiteral("多栏式账页"), this);
    auto* pageGrid = new QGridLayout(pages);
    pageGrid->addWidget(m_multi, 0, 0);
    pageGrid->addWidget(new QLabel(QStringLiteral("多栏方向："), pages), 1, 0);
    pageGrid->addWidget(m_debitColumn, 1, 1);
    pageGrid->addWidget(new QLabel(QStringLiteral("输出栏宽："), pages), 2, 0);
    pageGrid->addWidget(m_width, 2, 1);
    pageGrid->addWidget(new QLabel(QStringLiteral("个汉字"), pages), 2, 2);
    layout->addWidget(pages);
    AddOkCancelRow(layout);

    setControlId(m_unit, kUnitId);
    setControlId(m_quantity, kQuantityId);
    setControlId(m_currency, kCurrencyId);
    setControlId(m_list, kCurrencyListId);
    setControlId(m_multi, kMultiId);
    setControlId(m_debitColumn, kDebitColumnId);
    // The spin box and the line edit inside it carry separate ids, so the inner edit has to be
    // looked up as a child of the spin box.
    setControlId(m_width->findChild<QLineEdit*>(), kWidthId);
    setControlId(m_width, kSpinId);
    // Qt emits clicked for user clicks but not for setChecked, so neither filling the dialog nor
    // unticking the other box re-enters OnKindClicked.
    connect(m_quantity, &QCheckBox::clicked, this, [this] { OnKindClicked(m_quantity); });
    connect(m_currency, &QCheckBox::clicked, this, [this] { OnKindClicked(m_currency); });
    // A box that opened undecided becomes a plain two-state box at the first click.
    for (QCheckBox* box : {m_multi, m_debitColumn})
        connect(box, &QCheckBox::clicked, box, [box] {
            // The tristate flag marks a box that has not been clicked since it opened undecided.
            // Were it left on, further clicks could bring the undecided state back.
            if (!box->isTristate()) return;
            box->setTristate(false);
            box->setCheckState(Qt::Checked);
        });
}

void CAccountPropDlg::OnKindClicked(QCheckBox* box) {
    // Ticking one kind unticks the other, while unticking leaves the other alone, so both may be
    // off.
    if (box->isChecked()) (box == m_quantity ? m_currency : m_quantity)->setChecked(false);
    UpdateEnabled();
}

// Each detail field follows its box, but only while that box is enabled. For a disabled box the
// field keeps the enabled state that OnInitDialog took from m_props.
void CAccountPropDlg::UpdateEnabled() {
    if (m_quantity->isEnabled()) m_unit->setEnabled(m_quantity->isChecked());
    if (m_currency->isEnabled()) m_list->setEnabled(m_currency->isChecked());
}

bool CAccountPropDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    try {
        m_props.Load();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        // Without loaded properties there is nothing to edit, so the dialog ends before a control
        // is filled.
        EndDialog(fw::IDCANCEL);
        return true;
    }
    m_list->clear();
    // Stays -1 when no listed currency has the loaded code, which leaves the combo box without a
    // selection.
    int selected = -1;
    for (const CAccountProperties::Currency& c : std::as_const(m_props.m_currencies)) {
        // The count is read before the item is added, so it equals the index that item will get: 0
        // for the first, 1 for the second.
        if (c.code == m_props.m_strCurrency.trimmed()) selected = m_list->count();
        m_list->addItem(c.ItemText());
    }
    m_list->setCurrentIndex(selected);
    m_quantity->setCheckState(StateOf(m_props.m_quantity));
    m_currency->setCheckState(StateOf(m_props.m_currency));
    for (auto [box, check] :
         {std::pair{m_multi, m_props.m_multi}, std::pair{m_debitColumn, m_props.m_debitColumn}}) {
        // Only an undecided value turns the third state on; the click handler from the constructor
        // relies on this.
        box->setTristate(check == CAccountProperties::Undecided);
        box->setCheckState(StateOf(check));
    }
    m_unit->setText(m_props.m_strUnit);
    m_width->setValue(m_props.m_nWidth);
    m_quantity->setEnabled(m_props.m_bQuantityEnabled);
    m_unit->setEnabled(m_props.m_bUnitEnabled);
    m_currency->setEnabled(m_props.m_bCurrencyEnabled);
    m_list->setEnabled(m_props.m_bListEnabled);
    m_multi->setEnabled(m_props.m_bMultiEnabled);
    m_debitColumn->setEnabled(m_props.m_bColumns);
    m_width->setEnabled(m_props.m_bColumns);
    setWindowTitle(QStringLiteral("账户属性设置、修改"));
    return true;
}

bool CAccountPropDlg::CheckAndSave() {
    CAccountProperties::Input in;
    in.quantity = m_quantity->isChecked();
    in.unit = m_unit->text();
    in.currency = m_currency->isChecked();
    // The whole item text is passed on, not just the code; without a selection it is an empty
    // string.
    in.currencyItem = m_list->currentIndex() >= 0 ? m_list->currentText() : QString();
    in.multi = CheckOf(m_multi);
    in.debitColumn = CheckOf(m_debitColumn);
    in.width = m_width->value();
    CAccountProperties::Outcome out;
    try {
        CKqWaitCursor busy;
        out = m_props.Save(in);
    } catch (const fw::DbError& e) {
        // A database error keeps the dialog open with the entries intact, so OK can be tried
        // again.
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    if (!out.message.isEmpty()) fw::messageBox(out.message, QString(), out.icon);
    if (out.cancel) {
        EndDialog(fw::IDCANCEL);
        return false;
    }
    // A field of 0 means there is no control to focus; otherwise it is a control id.
    if (out.field != 0)
        if (QWidget* w = control(out.field)) w->setFocus();
    return out.saved;
}
