#include "generator/ui/warehousedirdlg.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/kqutil.h"
#include "generator/relateddirectory.h"
#include "generator/warehouseedit.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// The related book's module and its warehouse right ("0701").
constexpr int kRelatedStockModule = 7;
const QString kRight = QStringLiteral("01");

void ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

}  // namespace

// ---------------------------------------------------------------------------
// CWarehouseList

CWarehouseList::CWarehouseList(fw::Database* db, QWidget* parent)
    : CKqListCtrl(parent), m_pDB(db), m_bRight(HasModuleRight(kRelatedStockModule, kRight)) {}

void CWarehouseList::Setup() {
    try {
        CWarehouse::NoteCaptions(m_captions, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    QList<int> widths{50, 200};
    QStringList titles{QStringLiteral("代码"), QStringLiteral("仓库名称")};
    for (const QString& caption : std::as_const(m_captions)) {
        widths << 100;
        titles << caption;
    }
    InsertColumns(widths, titles);
}

void CWarehouseList::Refill() {
    clear();
    CWarehouseArray all;
    try {
        CWarehouse::ReadAll(all, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    for (const CWarehouse& record : std::as_const(all))
        AddItem(QStringList{record.Code, record.Name} + record.Notes, 0);
}

void CWarehouseList::SelectCodes(const QStringList& codes) {
    clearSelection();
    for (const QString& code : codes) {
        int row = -1;
        try {
            row = CWarehouse::GetListIndex(code, *m_pDB);
        } catch (const fw::DbError& e) {
            ShowError(e.text());
        }
        QTreeWidgetItem* item = topLevelItem(row);
        if (!item) continue;
        scrollToItem(item);
        item->setSelected(true);
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

bool CWarehouseList::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
            if (selectedItems().size() > 1) return false;
            [[fallthrough]];
        case res::ID_KQ_NEW:
        case res::ID_KQ_DELETE:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_PASTE:
            return m_bRight;
        default:
            return true;
    }
}

void CWarehouseList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kIcon);
}

QString CWarehouseList::GetListName() {
    return m_pDB ? m_pDB->path() : QString();
}

bool CWarehouseList::Edit(const CWarehouse& record, bool isNew, QString& saved) {
    CWarehouseDlg dlg(m_pDB, record, isNew, m_captions, this);
    if (dlg.DoModal() != fw::IDOK) return false;
    saved = dlg.saved().Code;
    Refill();
    SelectCodes({saved});
    return true;
}

void CWarehouseList::OnNewItem() {
    CWarehouseArray all;
    try {
        CWarehouse::ReadAll(all, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
        return;
    }
    QString saved;
    Edit(CWarehouseEdit::Propose(all, FirstSelectedRow(), int(m_captions.size())), true, saved);
}

void CWarehouseList::OnOpenItem() {
    if (selectedItems().size() != 1) return;
    if (auto* dialog = qobject_cast<CWarehouseDirDlg*>(window()))
        dialog->Choose(CellText(FirstSelectedRow(), 0));
}

void CWarehouseList::OnModifyItem() {
    if (selectedItems().size() != 1) return;
    CWarehouseArray all;
    try {
        CWarehouse::ReadAll(all, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
        return;
    }
    const int row = FirstSelectedRow();
    if (row < 0 || row >= all.size()) return;
    QString saved;
    Edit(all.at(row), false, saved);
}

void CWarehouseList::OnDeleteItem() {
    QStringList codes;
    GetSelectedRows(codes);
    if (codes.isEmpty()) return;
    QStringList refusals, deleted;
    try {
        deleted = CWarehouseEdit::Delete(codes, *m_pDB, refusals);
    } catch (const fw::DbError& e) {
        refusals << e.text();
    }
    for (const QString& refusal : std::as_const(refusals)) fw::messageBox(refusal);
    if (!deleted.isEmpty()) Refill();
}

void CWarehouseList::OnEditPaste() {
    QStringList codes;
    bool cut = false;
    if (ReadClipboard(codes, &cut) <= 0 || codes.isEmpty()) return;
    const QString sourceName = sourceDatabaseName();
    const bool ownFile = IsSameFile(sourceName, m_pDB->path());
    fw::Database other;
    if (!ownFile && !OpenRelatedFileForReading(sourceName, QStringLiteral("GdLib"), other)) {
        fw::messageBox(QStringLiteral("打开源数据库：") + sourceName + QStringLiteral(" 失败！"));
        return;
    }
    QStringList refusals, pasted;
    try {
        // Rows of another file are copied; that file is never changed.
        pasted = CWarehouseEdit::Paste(codes, cut && ownFile, ownFile ? *m_pDB : other, *m_pDB,
                                       refusals);
    } catch (const fw::DbError& e) {
        refusals << e.text();
    }
    if (other.isOpen()) other.close();
    for (const QString& refusal : std::as_const(refusals)) fw::messageBox(refusal);
    Refill();
    SelectCodes(pasted);
}

// ---------------------------------------------------------------------------
// CWarehouseDirDlg

CWarehouseDirDlg::CWarehouseDirDlg(fw::Database* db, const QString& startCode, int mode,
                                   QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_pDB(db),
      m_strCode(startCode),
      m_nMode(mode),
      m_list(new CWarehouseList(db, this)) {
    setWindowTitle(QStringLiteral("存货存放仓库目录"));
    setControlId(m_list, kListId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    m_bEnterToNext = false;
    resize(480, 320);
}

bool CWarehouseDirDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_list->Initialize();
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_list->Setup();
    m_list->Refill();
    if (!m_strCode.isEmpty()) m_list->SelectCodes({m_strCode});
    m_list->setFocus();
    return false;
}

void CWarehouseDirDlg::OnOK() {
    m_list->SendCommand(res::ID_KQ_OPEN);
}

void CWarehouseDirDlg::Choose(const QString& code) {
    m_strCode = code;
    EndDialog(fw::IDOK);
}

// ---------------------------------------------------------------------------
// CWarehouseDlg

CWarehouseDlg::CWarehouseDlg(fw::Database* db, const CWarehouse& record, bool isNew,
                             const QStringList& captions, QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_pDB(db),
      m_before(record),
      m_after(record),
      m_bNew(isNew),
      m_captions(captions),
      m_code(new CKqEdit(this)),
      m_name(new CKqEdit(this)) {
    m_nPlacement = 10;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("仓库代码"), this), 0, 0);
    grid->addWidget(m_code, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("仓库名称"), this), 0, 2);
    grid->addWidget(m_name, 0, 3);
    setControlId(m_code, kCodeId);
    setControlId(m_name, kNameId);
    // The notes stand two to a row.
    for (int i = 0; i < kNotes; ++i) {
        auto* label = new QLabel(captions.value(i), this);
        auto* edit = new CKqEdit(this);
        setControlId(label, 1004 + 2 * i);
        setControlId(edit, 1005 + 2 * i);
        grid->addWidget(label, 1 + i / 2, 2 * (i % 2));
        grid->addWidget(edit, 1 + i / 2, 2 * (i % 2) + 1);
        m_labels << label;
        m_notes << edit;
    }
    layout->addLayout(grid);
    AddOkCancelRow(layout);
}

bool CWarehouseDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    const int n = int(m_captions.size());
    for (int i = 0; i < kNotes; ++i) {
        m_labels[i]->setVisible(i < n);
        m_notes[i]->setVisible(i < n);
        m_notes[i]->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
        m_notes[i]->setText(m_before.Notes.value(i));
    }
    setWindowTitle(m_bNew ? QStringLiteral("新增仓库") : QStringLiteral("修改仓库属性"));
    m_code->SetInputMode(QStringLiteral("STRING DIGIT"), 2);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
    m_code->setText(m_before.Code);
    m_name->setText(m_before.Name);
    adjustSize();
    m_code->setFocus();
    return false;
}

bool CWarehouseDlg::CheckAndSave() {
    m_after = m_before;
    m_after.Code = m_code->text();
    m_after.Name = m_name->text();
    for (int i = 0; i < m_after.Notes.size() && i < kNotes; ++i)
        m_after.Notes[i] = m_notes[i]->text();
    CRelatedEditOutcome outcome;
    try {
        outcome = CWarehouseEdit::Save(*m_pDB, m_bNew, m_before, m_after);
    } catch (const fw::DbError& e) {
        outcome.message = e.text();
    }
    if (outcome.saved) {
        m_code->setText(m_after.Code);
        return true;
    }
    if (!outcome.message.isEmpty()) ShowError(outcome.message);
    if (QWidget* field = control(outcome.field)) field->setFocus();
    return false;
}
