/*
 * Lists the warehouses of the related file, lets one be chosen and carries out adding, changing,
 * deleting and pasting. The list works by row number: a row is looked up in a fresh ReadAll, and a
 * code is turned into a row by the database, so the rows must stay in the order ReadAll gives.
 * Changes therefore refill the list before selecting anything. Choosing runs from the dialog's
 * OnOK through the list's open command and back to the dialog's Choose, which ends it.
 */
#include "generator/ui/warehousedirdlg.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/kqutil.h"
#include "generator/relateddirectory.h"
#include "generator/ui/directorymenu.h"
#include "generator/warehouseedit.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"
#include "shell/ui/missingrightline.h"
#include "shell/yeardatafile.h"
#include "ui/kqedit.h"

namespace {

// The directory's list in its dialog.
constexpr int kListId = 1000;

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
    : CRelatedList(db, kIcon, parent), m_bRight(HasModuleRight(kRelatedStockModule, kRight)) {}

// Has to run before Refill, which adds rows to these columns. The captions are kept for the edit
// dialog, and their count for proposing a new record. If they cannot be read, the code and name
// columns are still made.
void CWarehouseList::Setup() {
    try {
        CWarehouse::NoteCaptions(m_captions, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    InsertColumnsWithNotes(this, {50, 200}, {QStringLiteral("代码"), QStringLiteral("仓库名称")},
                           m_captions, 100);
}

// The list is emptied first, so after an error it shows no old rows, only what was read before the
// error. The texts follow the column order of Setup; OnOpenItem relies on the code being in column
// 0.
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

// The row numbers come from the database and not from the list, so the list must have been
// refilled after the last change; otherwise another row could be selected.
void CWarehouseList::SelectCodes(const QStringList& codes) {
    clearSelection();
    for (const QString& code : codes) {
        int row = -1;
        try {
            row = CWarehouse::GetListIndex(code, *m_pDB);
        } catch (const fw::DbError& e) {
            ShowError(e.text());
        }
        AddToSelection(row);
    }
}

bool CWarehouseList::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
            // Only a multiple selection is refused here. An empty one passes, and OnOpenItem and
            // OnModifyItem test for exactly one row themselves.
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

// saved is set only when the dialog ends with OK. It takes the code from the dialog and not from
// record, since the user may have typed another one.
bool CWarehouseList::Edit(const CWarehouse& record, bool isNew, QString& saved) {
    CWarehouseDlg dlg(m_pDB, record, isNew, m_captions, this);
    if (dlg.DoModal() != fw::IDOK) return false;
    saved = dlg.saved().Code;
    Refill();
    SelectCodes({saved});
    return true;
}

// Reads the warehouses afresh, so the proposal rests on the present records and not on the rows on
// show. After a read error no dialog opens, as a proposal from an incomplete list could be wrong.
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
    // The list finds its dialog through its top-level window; inside any other window the cast
    // gives null and nothing happens.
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
    // The selected row is used as an index into the array just read: row 2 takes all.at(2). The
    // range test covers a table that has become shorter since the list was filled.
    const int row = FirstSelectedRow();
    if (row < 0 || row >= all.size()) return;
    QString saved;
    Edit(all.at(row), false, saved);
}

// Refusals and an engine error are gathered and shown one by one after the work is done. The list
// is read again only when a code was reported deleted, so a full refusal keeps the selection.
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
    // For rows of the same file the open database serves as source and target, and other stays
    // closed. Only a different file is opened, for reading, and a failure there ends the paste
    // with a message.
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
    // The source file is closed before the messages, so it is not held open while the user reads
    // them.
    if (other.isOpen()) other.close();
    for (const QString& refusal : std::as_const(refusals)) fw::messageBox(refusal);
    // Unlike deletion, a paste refills the list whatever the outcome. The codes selected are those
    // Paste returned, not those on the clipboard.
    Refill();
    SelectCodes(pasted);
}

// ---------------------------------------------------------------------------
// CWarehouseDirDlg

CWarehouseDirDlg::CWarehouseDirDlg(fw::Database* db, const QString& startCode, int mode,
                                   QWidget* parent)
    : CRelatedListDlgOf(kTemplateId, db, startCode, mode, parent) {
    LayOut(m_list, kListId, QStringLiteral("存货存放仓库目录"), QSize(480, 320));
}

// The order is fixed: columns, then rows, then the selection, which needs the rows. With an empty
// start code nothing is selected.
bool CWarehouseDirDlg::OnInitDialog() {
    CRelatedListDlgOf::OnInitDialog();
    m_list->Setup();
    m_list->Refill();
    if (!m_strStart.isEmpty()) m_list->SelectCodes({m_strStart});
    AddMissingRightLine(this, WidenRightCode(kRelatedStockModule, kRight));
    m_list->setFocus();
    return false;
}

// Does not close the dialog itself. The open command ends in Choose only when exactly one row is
// selected; with none or several the dialog stays open.
void CWarehouseDirDlg::OnOK() {
    m_list->SendCommand(res::ID_KQ_OPEN);
}

// The code is stored before the dialog ends, so it is there when the caller gets IDOK.
void CWarehouseDirDlg::Choose(const QString& code) {
    m_strChosen = code;
    EndDialog(fw::IDOK);
}

// ---------------------------------------------------------------------------
// CWarehouseDlg

CWarehouseDlg::CWarehouseDlg(fw::Database* db, const CWarehouse& record, bool isNew,
                             const QStringList& captions, QWidget* parent)
    : CRelatedRecordDlg(kTemplateId, parent),
      m_pDB(db),
      m_before(record),
      m_after(record),
      m_bNew(isNew),
      m_captions(captions) {
    m_nPlacement = 10;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("仓库代码"), this), 0, 0);
    grid->addWidget(m_code, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("仓库名称"), this), 0, 2);
    grid->addWidget(m_name, 0, 3);
    AddNoteFields(grid, 1, kNotes, 1004, 1005, 2);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
}

bool CWarehouseDlg::OnInitDialog() {
    CRelatedRecordDlg::OnInitDialog();
    // The number of captions sets how many notes are shown, so the dialog follows the related file
    // and not the size of the record.
    ShowNoteFields(m_captions, int(m_captions.size()), m_before.Notes);
    setWindowTitle(m_bNew ? QStringLiteral("新增仓库") : QStringLiteral("修改仓库属性"));
    m_code->SetInputMode(QStringLiteral("STRING DIGIT"), 2);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
    m_code->setText(m_before.Code);
    m_name->setText(m_before.Name);
    adjustSize();
    m_code->setFocus();
    return false;
}

// m_after is built anew from m_before at each try, so nothing from a refused try is left in it.
// Save receives both states, and saved() later returns m_after.
bool CWarehouseDlg::CheckAndSave() {
    m_after = m_before;
    m_after.Code = m_code->text();
    m_after.Name = m_name->text();
    const QStringList notes = NoteTexts();
    // Stops at the shorter of the record's notes and kNotes: a record with 3 notes takes texts 0
    // to 2, and one with 12 would keep its last two unchanged.
    for (int i = 0; i < m_after.Notes.size() && i < kNotes; ++i) m_after.Notes[i] = notes[i];
    const CRelatedEditOutcome outcome =
        Attempt([&] { return CWarehouseEdit::Save(*m_pDB, m_bNew, m_before, m_after); });
    // After a refusal the code field keeps what the user typed, ready to be corrected.
    if (outcome.saved) m_code->setText(m_after.Code);
    return Settle(outcome);
}
