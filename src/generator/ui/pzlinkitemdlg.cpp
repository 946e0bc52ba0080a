/*
 * Builds one row for the account and one per source item, fills them from m_values, and on OK
 * passes the edited texts to CPzLinkItem::Save. The constructor needs only the item count;
 * m_nDataSource, m_nRole, m_bAdd and m_values are read when the dialog opens, so they must be set
 * before it runs. A row number is at once the index into m_labels, m_edits, m_buttons and
 * m_values. Browse buttons reach their handlers through the command table, and BrowseItem picks
 * the directory by role.
 */
#include "generator/ui/pzlinkitemdlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "generator/pzlinkitem.h"
#include "generator/ui/cashaccountdirdlg.h"
#include "generator/ui/customerdirdlg.h"
#include "generator/ui/stockitemdirdlg.h"
#include "generator/ui/warehousedirdlg.h"
#include "ledger/ui/accountdirdlg.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "ui/kqedit.h"

namespace {

constexpr int kMaxCode = 25;
// The browse button of a third source item, which no role has.
constexpr int kBrowseItem3Id = 1011;

void ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

// The party kind of a role whose items are parties; -1 for the others.
int PartyKind(int role) {
    // Kind 0 is a real kind (role 6), so callers must test for >= 0, not for non-zero.
    switch (role) {
        case 3:
            return 3;
        case 6:
            return 0;
        case 7:
            return 1;
        case 9:
        case 10:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

CPzLinkItemDlg::CPzLinkItemDlg(int items, fw::Database* year, fw::Database* related,
                               QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_pYear(year),
      m_pRelated(related),
      m_grid(new QGridLayout) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    // Row 0 is the account; the item rows are made when the dialog opens.
    for (int row = 0; row <= items; ++row) {
        // With items = 2 this makes rows 0 to 2; row 2 gets the ids 1006 (label), 1007 (edit) and
        // 1008 (button).
        auto* label = new QLabel(this);
        auto* edit = new CKqEdit(this);
        auto* button =
            new QPushButton(row == 0 ? QStringLiteral("&B.浏览") : QStringLiteral("浏览"), this);
        // An auto-default button could take the Enter key that is meant for OK.
        button->setAutoDefault(false);
        // Tab then steps from item field to item field; only the account's button stays in the tab
        // order.
        if (row > 0) button->setFocusPolicy(Qt::NoFocus);
        setControlId(label, row == 0 ? kAccountLabelId : ItemLabelId(row));
        setControlId(edit, row == 0 ? kAccountId : ItemEditId(row));
        setControlId(button, row == 0 ? kBrowseAccountId : ItemBrowseId(row));
        label->setBuddy(edit);
        m_grid->addWidget(label, row, 0);
        m_grid->addWidget(edit, row, 1);
        m_grid->addWidget(button, row, 2);
        m_labels << label;
        m_edits << edit;
        m_buttons << button;
    }
    m_labels.first()->setText(QStringLiteral("&K.会计科目："));
    AddOkCancelRow(layout);
    setMinimumWidth(360);
}

CPzLinkItemDlg::~CPzLinkItemDlg() = default;

const fw::CommandTable* CPzLinkItemDlg::commandTable() const {
    using D = CPzLinkItemDlg;
    // The table is built once and shared by all instances, whatever their row count, so the item
    // handlers must check that their row exists.
    static const auto table = fw::CommandTableOf<D>(CKqRecordDlg::commandTable())
                                  .on(kBrowseAccountId, &D::OnBrowseAccount)
                                  .on(ItemBrowseId(1), &D::OnBrowseItem1)
                                  .on(ItemBrowseId(2), &D::OnBrowseItem2)
                                  .on(kBrowseItem3Id, &D::OnBrowseNone);
    return &table;
}

bool CPzLinkItemDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    setWindowTitle(m_bAdd ? QStringLiteral("增加凭证生成器数据关联项")
                          : QStringLiteral("修改凭证生成器数据关联项"));
    while (m_values.size() < CPzLinkItem::kValues) m_values << QString();
    // Taken after the padding and before any editing: Save receives it beside the new values as
    // the link's state at opening.
    m_opening = m_values;
    m_maker.Init(*m_pYear);
    // Stays empty when the data source or role is out of range; value() then yields empty captions
    // instead of failing.
    QStringList captions;
    if (m_nDataSource >= 0 && m_nDataSource < m_maker.m_dataSources.size() && m_nRole >= 0 &&
        m_nRole < m_maker.m_dataSources[m_nDataSource].roles.size())
        captions = m_maker.m_dataSources[m_nDataSource].roles[m_nRole].itemCaptions;
    for (int row = 0; row < m_edits.size(); ++row) {
        if (row > 0) m_labels[row]->setText(captions.value(row - 1) + QStringLiteral("："));
        m_edits[row]->SetInputMode(QStringLiteral("MDBSTRING"), kMaxCode);
        m_edits[row]->setText(m_values.value(row));
    }
    // Only now are the captions, and so the width of the labels, known.
    adjustSize();
    m_edits.first()->setFocus();
    return false;
}

bool CPzLinkItemDlg::CheckAndSave() {
    // Starting from m_values keeps the entries that have no row: with two items only indexes 0 to
    // 2 are overwritten.
    QStringList values = m_values;
    for (int row = 0; row < m_edits.size() && row < values.size(); ++row)
        values[row] = m_edits[row]->text();
    CPzLinkItem::Outcome outcome;
    try {
        outcome = CPzLinkItem::Save(m_maker, *m_pYear, *m_pRelated, m_nDataSource, m_nRole, m_bAdd,
                                    m_opening, values);
    } catch (const fw::DbError& e) {
        // When Save throws, nothing is assigned to outcome, so it keeps its initial state and
        // gains only the message.
        outcome.message = e.text();
    }
    if (!outcome.message.isEmpty()) ShowError(outcome.message);
    if (outcome.field >= 0 && outcome.field < m_edits.size()) m_edits[outcome.field]->setFocus();
    if (!outcome.saved) return false;
    // Updated only after a successful save, so a refused attempt leaves the previous values in
    // place.
    m_values = values;
    return true;
}

void CPzLinkItemDlg::OnBrowseAccount() {
    CAccountDirDlg dlg(1, m_pYear, 1, m_edits.first()->text(), false, false, false, true, false,
                       false, this);
    if (dlg.DoModal() == fw::IDOK) m_edits.first()->setText(dlg.chosenCode());
}

void CPzLinkItemDlg::OnBrowseItem1() {
    // The shared command table also covers roles without this row and other data sources, hence
    // both conditions.
    if (m_nDataSource == CPzMaker::kStockBook && m_edits.size() > 1) BrowseItem(1);
}

void CPzLinkItemDlg::OnBrowseItem2() {
    if (m_nDataSource == CPzMaker::kStockBook && m_nRole == 0 && m_edits.size() > 2) BrowseItem(2);
}

void CPzLinkItemDlg::BrowseItem(int item) {
    if (!m_pRelated || !m_pRelated->isOpen()) return;
    CKqEdit* field = m_edits.value(item);
    const QString start = field->text();
    QString chosen;
    bool ok = false;
    // The order of the tests matters: role 0 opens the warehouses for item 1, but its item 2 has
    // no party kind (-1) and falls through to the stock items. Role 6 gives kind 0 and opens the
    // customer directory.
    const int party = PartyKind(m_nRole);
    if (m_nRole == 0 && item == 1) {
        CWarehouseDirDlg dlg(m_pRelated, start, 1, this);
        ok = dlg.DoModal() == fw::IDOK;
        chosen = dlg.chosenCode();
    } else if (m_nRole == 8) {
        CCashAccountDirDlg dlg(m_pRelated, start, true, this);
        ok = dlg.DoModal() == fw::IDOK;
        chosen = dlg.chosenCode();
    } else if (party >= 0) {
        CCustomerDirDlg dlg(m_pRelated, 2, party, start, this);
        ok = dlg.DoModal() == fw::IDOK;
        chosen = dlg.chosenCode();
    } else {
        CStockItemDirDlg dlg(m_pRelated, 2, start, this);
        ok = dlg.DoModal() == fw::IDOK;
        chosen = dlg.chosenCode();
    }
    if (ok) field->setText(chosen);
}
