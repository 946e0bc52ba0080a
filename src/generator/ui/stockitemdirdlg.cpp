/*
 * Shows the stock items of one group, or those found by name, and opens a dialog to add or change
 * one. The current level and the filter text decide what FillList reads, and a set filter also
 * shuts off the commands that depend on the level. InitColumns fetches the note captions that the
 * rows and the edit dialog use later. The edit dialog keeps its data in a CStockItemEdit: Load
 * fills it, OnInitDialog shows it and CheckAndSave passes the typed texts back to it.
 */
#include "generator/ui/stockitemdirdlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "generator/ui/directorymenu.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"
#include "shell/yeardatafile.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// The related book's module and its stock item rights: "0702" keeps the
// directory, "0705" may open the edit dialog.
constexpr int kRelatedStockModule = 7;
// The icon of a stock item, second in m_icons after the group icon.
constexpr unsigned kItemIcon = 650;
// Both the number of note fields created and the number of note values taken from a record, so the
// two stay equal.
constexpr int kNotes = 10;

}  // namespace

// The base class is handed m_stock before that member is constructed, so its constructor may only
// keep the reference, not use it. The add right holds for whoever has the edit right or right
// "05".
CStockItemDirDlg::CStockItemDirDlg(fw::Database* db, int mode, const QString& startCode,
                                   QWidget* parent)
    : CRelatedCatalogDlg(kTemplateId, db, m_stock, QStringLiteral("CH"), kClipboardFormat, mode,
                         WidenRightCode(kRelatedStockModule, QStringLiteral("02")), parent),
      m_stock(db),
      m_bAddRight(m_bEditRight || HasModuleRight(kRelatedStockModule, QStringLiteral("05"))),
      m_filter(new CKqEdit(this)) {
    // A group code may come with its closing dash: "01-" opens level "01", and a code without a
    // dash is taken as it is.
    QString start = startCode;
    if (start.endsWith(u'-')) start.chop(1);
    m_strLevel = start;
    // The order matters: FillList passes 0 for a group and 1 for a stock item.
    m_icons = {kGroupIcon, kItemIcon};
    // Relies on the base class having set a QVBoxLayout; with another kind of layout the cast
    // would give null. Position 0 puts the header and filter row on top.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("父类组："), this));
    top->addWidget(m_header, 1);
    top->addWidget(new QLabel(QStringLiteral("名称中包含："), this));
    top->addWidget(m_filter);
    layout->insertLayout(0, top);
    AddButtonRow(kButtons, "&I.进下级", "&N.增存货");
    setControlId(m_filter, kFilterId);
    connect(m_filter, &QLineEdit::textChanged, this, &CStockItemDirDlg::SetFilter);
    resize(640, 400);
}

const fw::CommandTable* CStockItemDirDlg::commandTable() const {
    static const auto table = ButtonCommands<CStockItemDirDlg>(kButtons);
    return &table;
}

// Serves both typing and calls from code. SetFilter("ab") from code changes the box, whose signal
// enters here again; that inner call stores "ab" and fills the list, and the outer one then finds
// the filter equal and returns. So the list is read once.
void CStockItemDirDlg::SetFilter(const QString& text) {
    if (m_filter->text() != text) m_filter->setText(text);
    if (m_strFilter == text) return;
    m_strFilter = text;
    FillList();
}

// --- set-up

void CStockItemDirDlg::OnInitCatalog() {
    CRelatedCatalogDlg::OnInitCatalog();
    setWindowTitle(QStringLiteral("存货目录..."));
}

// When the captions cannot be read the error is shown and the fixed columns are still made;
// m_nNotes then keeps its former value, at first 0.
void CStockItemDirDlg::InitColumns() {
    try {
        m_nNotes = CChSubt::NoteCaptions(m_captions, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    InsertColumnsWithNotes(m_list, {90, 180, 50, 90, 70},
                           {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("属性"),
                            QStringLiteral("参考成本"), QStringLiteral("税率％")},
                           m_captions, 90);
}

// The header stays empty while a filter is set, as the rows then belong to no single group. After
// an error the list is still cleared and shows only what had been read: if just the group header
// fails, the rows appear without it.
void CStockItemDirDlg::FillList() {
    CKqDataArray rows;
    QString header;
    try {
        if (m_strFilter.isEmpty()) {
            rows = m_stock.ReadLevel(m_strLevel);
            header = m_stock.GroupHeader(m_strLevel);
        } else {
            rows = m_stock.ReadByName(m_strFilter);
        }
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    m_header->setText(header);
    UpdateCloseText();
    m_list->clear();
    for (const CKqData& row : std::as_const(rows))
        m_list->AddItem(CStockItemCatalog::RowTexts(row, m_nNotes),
                        CStockItemCatalog::IsGroup(row) ? 0 : 1);
    // With a filter set the focus stays where it is; otherwise the first letter typed would take
    // it away from the filter box.
    if (m_strFilter.isEmpty()) m_list->setFocus();
}

void CStockItemDirDlg::PrepareListMenu(QMenu* popup) {
    AddNewMemberCommand(popup, QStringLiteral("增存货(&N)\tCtrl+N"));
}

// Column 3, counted from 0, is the reference cost of InitColumns. A column inserted before it
// there needs a new number here.
int CStockItemDirDlg::GetColumnFormat(int column) {
    return column == 3 ? 1 : 0;
}

// --- commands

bool CStockItemDirDlg::IsCommandAllowed(fw::CommandId id) {
    // Rows found by name need not belong to m_strLevel, while editing works on that level, so a
    // set filter refuses these commands even to a user with the right.
    if (IsEditCommand(id)) return m_bEditRight && m_strFilter.isEmpty();
    switch (id) {
        case res::ID_KQ_GO_BACK:
        case res::ID_KQ_GO_FORWARD:
        case res::ID_EDIT_COPY:
            return m_strFilter.isEmpty();
        default:
            return true;
    }
}

// Opening and changing need exactly one selected row, so an empty selection is refused too. The
// general test still applies after that.
bool CStockItemDirDlg::IsListCommandAllowed(fw::CommandId id) {
    if ((id == res::ID_KQ_OPEN || id == res::ID_KQ_MODIFY) && m_list->selectedItems().size() != 1)
        return false;
    return IsCommandAllowed(id);
}

// --- editing

bool CStockItemDirDlg::EditRecord(QString& code, bool isNew) {
    // The right is tested first, so without it ItemToEdit is not called. ItemToEdit also settles
    // whether the record is a group or a stock item; a group gets no note captions.
    bool item = false;
    if (!m_bAddRight || !ItemToEdit(code, isNew, item)) return false;
    CStockItemDlg dlg(m_pDB, m_strLevel, code, isNew, item, this);
    if (item) dlg.SetNotes(m_captions);
    return RunEditDialog(dlg, code);
}

bool CStockItemDirDlg::PasteItem(fw::Database* source, const QString& sourceCode,
                                 const QString& newCode, bool cut) {
    // The key is made from the source code alone and has its fields parsed before PasteRecord
    // receives it.
    CChSubt key(sourceCode);
    key.ParseFields();
    return PasteRecord(source, key, newCode, cut);
}

// ---------------------------------------------------------------------------
// CStockItemDlg

CStockItemDlg::CStockItemDlg(fw::Database* db, const QString& group, const QString& code,
                             bool isNew, bool isItem, QWidget* parent)
    : CRelatedRecordDlg(kTemplateId, parent),
      m_edit(db, group, code, isNew, isItem),
      m_taxRate(new CKqEdit(this)),
      m_costLabel(new QLabel(QStringLiteral("参考成本:"), this)),
      m_cost(new CKqEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("代  码:"), this), 0, 0);
    grid->addLayout(PrefixedCodeRow(kPrefixId), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("税率："), this), 0, 2);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(m_taxRate, 1);
    taxRow->addWidget(new QLabel(QStringLiteral("％"), this));
    grid->addLayout(taxRow, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("名  称:"), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_costLabel, 1, 2);
    grid->addWidget(m_cost, 1, 3);
    // Rows 0 and 1 of the grid hold the fixed fields, so the notes start in row 2.
    AddNoteFields(grid, 2, kNotes, 1004, 1014, 1);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
    setControlId(m_taxRate, kTaxRateId);
    setControlId(m_costLabel, kCostLabelId);
    setControlId(m_cost, kCostId);
}

// Fills m_edit only; the fields get their texts in OnInitDialog, so this has to run before it.
bool CStockItemDlg::Load() {
    return m_edit.Load();
}

bool CStockItemDlg::OnInitDialog() {
    CRelatedRecordDlg::OnInitDialog();
    const QStringList& values = m_edit.m_record.m_strValues;
    // A group passes 0 as its note count and has its cost field hidden and disabled; a stock item
    // with three captions passes 3.
    ShowNoteFields(m_captions, m_edit.m_bItem ? int(m_captions.size()) : 0,
                   values.mid(CChSubt::NT0, kNotes), true);
    m_costLabel->setVisible(m_edit.m_bItem);
    m_cost->setVisible(m_edit.m_bItem);
    m_cost->setEnabled(m_edit.m_bItem);
    m_prefix->setText(m_edit.m_strPrefix);
    setWindowTitle(m_edit.Caption());
    // At least 1, since a maximum length of 0 would let nothing be typed.
    m_code->setMaxLength(std::max(1, m_edit.m_nCodeLength));
    m_code->setText(m_edit.m_strCodePart);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
    m_name->setText(values.value(CChSubt::NA));
    m_cost->SetInputMode(QStringLiteral("NUMBER"), 14);
    m_cost->setText(m_edit.m_strCost);
    m_taxRate->SetInputMode(QStringLiteral("NUMBER"), 8, 4);
    m_taxRate->setText(m_edit.m_strTaxRate);
    adjustSize();
    m_code->setFocus();
    return false;
}

// The code field is written back whether or not the save succeeded, so it shows the code part as
// m_edit now holds it. This comes before Settle, which acts on the outcome.
bool CStockItemDlg::CheckAndSave() {
    const CRelatedEditOutcome outcome = Attempt([&] {
        return m_edit.Save(m_code->text(), m_name->text(), m_cost->text(), m_taxRate->text(),
                           NoteTexts());
    });
    m_code->setText(m_edit.m_strCodePart);
    return Settle(outcome);
}
