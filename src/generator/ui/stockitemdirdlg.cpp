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
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// The related book's module and its stock item rights: "0702" keeps the
// directory, "0705" may open the edit dialog.
constexpr int kRelatedStockModule = 7;
constexpr unsigned kGroupIcon = 600;
constexpr unsigned kItemIcon = 650;
constexpr int kNotes = 10;

}  // namespace

CStockItemDirDlg::CStockItemDirDlg(fw::Database* db, int mode, const QString& startCode,
                                   QWidget* parent)
    : CRelatedCatalogDlg(kTemplateId, kListId, db, m_stock, QStringLiteral("CH"), mode,
                         HasModuleRight(kRelatedStockModule, QStringLiteral("02")), parent),
      m_stock(db),
      m_bAddRight(m_bEditRight || HasModuleRight(kRelatedStockModule, QStringLiteral("05"))),
      m_header(new QLabel(this)),
      m_filter(new CKqEdit(this)) {
    QString start = startCode;
    if (start.endsWith(u'-')) start.chop(1);
    m_strLevel = start;
    m_close = MakeButton("&X.关闭");

    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("父类组："), this));
    top->addWidget(m_header, 1);
    top->addWidget(new QLabel(QStringLiteral("名称中包含："), this));
    top->addWidget(m_filter);
    layout->insertLayout(0, top);

    auto* buttons = new QHBoxLayout;
    QPushButton* open = MakeButton("&O.打开");
    QPushButton* forward = MakeButton("&I.进下级");
    QPushButton* newGroup = MakeButton("&Z.增类组");
    QPushButton* newItem = MakeButton("&N.增存货");
    QPushButton* modify = MakeButton("&M.修改");
    QPushButton* remove = MakeButton("&D.删除");
    for (QPushButton* b : {open, forward, m_close, newGroup, newItem, modify, remove})
        buttons->addWidget(b);
    open->setDefault(true);
    layout->addLayout(buttons);
    m_editButtons = {newGroup, newItem, modify, remove};

    setControlId(m_header, kHeaderId);
    setControlId(m_filter, kFilterId);
    setControlId(open, kOpenId);
    setControlId(forward, kForwardId);
    setControlId(m_close, kCloseId);
    setControlId(newGroup, kNewGroupId);
    setControlId(newItem, kNewItemId);
    setControlId(modify, kModifyId);
    setControlId(remove, kDeleteId);
    connect(m_filter, &QLineEdit::textChanged, this, &CStockItemDirDlg::SetFilter);
    resize(640, 400);
}

CStockItemDirDlg::~CStockItemDirDlg() = default;

const fw::CommandTable* CStockItemDirDlg::commandTable() const {
    using D = CStockItemDirDlg;
    static const auto table = fw::CommandTableOf<D>(CKqCatalogDlg::commandTable())
                                  .on(kOpenId, &D::OnOpenButton)
                                  .on(kForwardId, &D::OnForward)
                                  .on(kCloseId, &D::OnClose)
                                  .on(kNewGroupId, &D::OnNewGroup)
                                  .on(kNewItemId, &D::OnNewMember)
                                  .on(kModifyId, &D::OnModify)
                                  .on(kDeleteId, &D::OnDelete);
    return &table;
}

QString CStockItemDirDlg::headerText() const {
    return m_header->text();
}

void CStockItemDirDlg::SetFilter(const QString& text) {
    if (m_filter->text() != text) m_filter->setText(text);
    if (m_strFilter == text) return;
    m_strFilter = text;
    FillList();
}

// --- set-up

void CStockItemDirDlg::OnInitCatalog() {
    setWindowTitle(QStringLiteral("存货目录..."));
    for (QPushButton* b : std::as_const(m_editButtons)) b->setEnabled(m_bEditRight);
}

void CStockItemDirDlg::InitColumns() {
    try {
        m_nNotes = CChSubt::NoteCaptions(m_captions, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    QList<int> widths{90, 180, 50, 90, 70};
    QStringList titles{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("属性"),
                       QStringLiteral("参考成本"), QStringLiteral("税率％")};
    for (const QString& caption : std::as_const(m_captions)) {
        widths << 90;
        titles << caption;
    }
    m_list->InsertColumns(widths, titles);
}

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
    if (m_strFilter.isEmpty()) m_list->setFocus();
}

void CStockItemDirDlg::PrepareListMenu(QMenu* popup) {
    RenameCommand(popup, res::ID_KQ_NEW, QStringLiteral("增类组(&Z)"));
    InsertCommand(popup, res::ID_KQ_NEW, QStringLiteral("增存货(&N)\tCtrl+N"),
                  res::ID_KQ_NEW_MEMBER);
}

void CStockItemDirDlg::GetListIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kGroupIcon) << CKqTreeCtrl::ResourceIcon(kItemIcon);
}

int CStockItemDirDlg::GetColumnFormat(int column) {
    return column == 3 ? 1 : 0;
}

// --- commands

bool CStockItemDirDlg::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_NEW:
        case res::ID_KQ_MODIFY:
        case res::ID_KQ_DELETE:
        case res::ID_KQ_NEW_MEMBER:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_PASTE:
            return m_bEditRight && m_strFilter.isEmpty();
        case res::ID_KQ_GO_BACK:
        case res::ID_KQ_GO_FORWARD:
        case res::ID_EDIT_COPY:
            return m_strFilter.isEmpty();
        default:
            return true;
    }
}

bool CStockItemDirDlg::IsListCommandAllowed(fw::CommandId id) {
    if ((id == res::ID_KQ_OPEN || id == res::ID_KQ_MODIFY) && m_list->selectedItems().size() != 1)
        return false;
    return IsCommandAllowed(id);
}

// --- editing

bool CStockItemDirDlg::EditItem(QString& code, bool isNew) {
    if (!m_bAddRight) return false;
    bool item = m_bNewMember;
    try {
        if (!isNew) {
            CChSubt record;
            record.ParseFields();
            if (!m_stock.Read(code, record)) return false;
            item = !CStockItemCatalog::IsGroup(record);
        }
        CStockItemDlg dlg(m_pDB, m_strLevel, code, isNew, item, this);
        if (item) dlg.SetNotes(m_captions);
        if (!dlg.Load()) return false;
        if (dlg.DoModal() != fw::IDOK) return false;
        code = dlg.finalCode();
        return true;
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

bool CStockItemDirDlg::PasteItem(fw::Database* source, const QString& sourceCode,
                                 const QString& newCode, bool cut) {
    CChSubt key(sourceCode);
    key.ParseFields();
    return PasteRecord(source, key, newCode, cut);
}

// ---------------------------------------------------------------------------
// CStockItemDlg

CStockItemDlg::CStockItemDlg(fw::Database* db, const QString& group, const QString& code,
                             bool isNew, bool isItem, QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_edit(db, group, code, isNew, isItem),
      m_prefix(new QLabel(this)),
      m_code(new CKqEdit(this)),
      m_name(new CKqEdit(this)),
      m_taxRate(new CKqEdit(this)),
      m_costLabel(new QLabel(QStringLiteral("参考成本:"), this)),
      m_cost(new CKqEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_prefix);
    codeRow->addWidget(m_code, 1);
    grid->addWidget(new QLabel(QStringLiteral("代  码:"), this), 0, 0);
    grid->addLayout(codeRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("税率："), this), 0, 2);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(m_taxRate, 1);
    taxRow->addWidget(new QLabel(QStringLiteral("％"), this));
    grid->addLayout(taxRow, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("名  称:"), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_costLabel, 1, 2);
    grid->addWidget(m_cost, 1, 3);
    for (int i = 0; i < kNotes; ++i) {
        auto* label = new QLabel(this);
        auto* edit = new CKqEdit(this);
        setControlId(label, 1004 + i);
        setControlId(edit, 1014 + i);
        grid->addWidget(label, 2 + i / 2, 2 * (i % 2));
        grid->addWidget(edit, 2 + i / 2, 2 * (i % 2) + 1);
        m_noteLabels << label;
        m_notes << edit;
    }
    layout->addLayout(grid);
    AddOkCancelRow(layout);
    setControlId(m_prefix, kPrefixId);
    setControlId(m_code, kCodeId);
    setControlId(m_name, kNameId);
    setControlId(m_taxRate, kTaxRateId);
    setControlId(m_costLabel, kCostLabelId);
    setControlId(m_cost, kCostId);
}

bool CStockItemDlg::Load() {
    return m_edit.Load();
}

bool CStockItemDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    const int n = m_edit.m_bItem ? int(m_captions.size()) : 0;
    for (int i = 0; i < kNotes; ++i) {
        m_noteLabels[i]->setText(m_captions.value(i));
        m_noteLabels[i]->setVisible(i < n);
        m_notes[i]->setVisible(i < n);
        m_notes[i]->setEnabled(i < n);
        m_notes[i]->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
        m_notes[i]->setText(m_edit.m_record.m_strValues.value(CChSubt::NT0 + i));
    }
    m_costLabel->setVisible(m_edit.m_bItem);
    m_cost->setVisible(m_edit.m_bItem);
    m_cost->setEnabled(m_edit.m_bItem);
    m_prefix->setText(m_edit.m_strPrefix);
    setWindowTitle(m_edit.Caption());
    m_code->setMaxLength(std::max(1, m_edit.m_nCodeLength));
    m_code->setText(m_edit.m_strCodePart);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
    m_name->setText(m_edit.m_record.m_strValues.value(CChSubt::NA));
    m_cost->SetInputMode(QStringLiteral("NUMBER"), 14);
    m_cost->setText(m_edit.m_strCost);
    m_taxRate->SetInputMode(QStringLiteral("NUMBER"), 8, 4);
    m_taxRate->setText(m_edit.m_strTaxRate);
    adjustSize();
    m_code->setFocus();
    return false;
}

bool CStockItemDlg::CheckAndSave() {
    QStringList notes;
    for (CKqEdit* edit : std::as_const(m_notes)) notes << edit->text();
    CRelatedEditOutcome outcome;
    try {
        outcome =
            m_edit.Save(m_code->text(), m_name->text(), m_cost->text(), m_taxRate->text(), notes);
    } catch (const fw::DbError& e) {
        outcome.message = e.text();
    }
    m_code->setText(m_edit.m_strCodePart);
    if (outcome.saved) return true;
    if (!outcome.message.isEmpty()) fw::messageBox(outcome.message, QString(), fw::MsgIcon::Error);
    if (QWidget* field = control(outcome.field)) field->setFocus();
    return false;
}
