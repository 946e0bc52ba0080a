/*
 * Fits the general catalogue dialog of the related file to the parties of one kind, and supplies
 * the dialog that edits a single party or group. The level shown is m_strLevel, which FillList
 * reads again on each call. The attribute captions read by InitColumns decide how many attribute
 * values FillList shows and which note fields the edit dialog gets, so the columns must be set up
 * before the rows. Copied rows carry their kind as an extra last row; ReadClipboardRows takes it
 * off into m_nClipboardKind, which PasteItem and IsSameCodeTree depend on, so the clipboard has to
 * be read before either is asked.
 */
#include "generator/ui/customerdirdlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/kqclipboard.h"
#include "generator/relatedread.h"
#include "generator/ui/directorymenu.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"
#include "shell/yeardatafile.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// The related book's module of parties and its right ("0801").
constexpr int kPartiesModule = 8;
constexpr unsigned kPartyIcon = 651;
// The captions of a kind's attributes: the related file's list 20 + kind.
constexpr int kCaptionList = 20;

}  // namespace

// The base class is constructed before the members, so it receives m_parties before that object
// exists and must not use it in its constructor. The kind is clamped to the known ones: -1 becomes
// 0, and too large a number becomes kKinds - 1.
CCustomerDirDlg::CCustomerDirDlg(fw::Database* db, int mode, int kind, const QString& startCode,
                                 QWidget* parent)
    : CRelatedCatalogDlg(kTemplateId, db, m_parties, QStringLiteral("Frd"), kClipboardFormat, mode,
                         WidenRightCode(kPartiesModule, QStringLiteral("01")), parent),
      m_parties(db, qBound(0, kind, CCustomerCatalog::kKinds - 1)),
      m_kind(new QComboBox(this)),
      m_openAll(MakeButton("打开全部")) {
    m_strLevel = startCode;
    // The order matters: FillList passes index 0 for a party and 1 for a group.
    m_icons = {kPartyIcon, kGroupIcon};
    // The base constructor has already set the layout, so the kind and group row is put in above
    // what stands there. The this-> is needed because the new variable hides the method's name in
    // its own initializer.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("客户类型："), this));
    top->addWidget(m_kind);
    top->addWidget(new QLabel(QStringLiteral("父级组："), this));
    top->addWidget(m_header, 1);
    layout->insertLayout(0, top);
    AddButtonRow(kButtons, "&I.进子目", "&N.增客户", m_openAll);
    setControlId(m_kind, kKindId);
    setControlId(m_openAll, kOpenAllId);
    resize(640, 400);
}

const fw::CommandTable* CCustomerDirDlg::commandTable() const {
    using D = CCustomerDirDlg;
    // The table is built on the first call and shared by all instances; being static, its address
    // stays valid for the caller.
    static const auto table = ButtonCommands<D>(kButtons).on(kOpenAllId, &D::OnOpenAll);
    return &table;
}

// --- set-up

void CCustomerDirDlg::OnInitCatalog() {
    CRelatedCatalogDlg::OnInitCatalog();
    setWindowTitle(QStringLiteral("往来客户目录..."));
    m_kind->addItems(CCustomerCatalog::KindNames());
    m_kind->setCurrentIndex(m_parties.kind());
    // The box only displays the kind, which m_parties fixed at construction.
    m_kind->setEnabled(false);
    m_openAll->setEnabled(m_nMode >= 2);
}

void CCustomerDirDlg::InitColumns() {
    try {
        // Each kind has a caption list of its own: kind 2 reads list 22. If the read fails, the
        // error is shown and the columns are still made, with the captions at hand.
        RelatedNoteCaptions(kCaptionList + m_parties.kind(), m_captions, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    // Cut to the ten attributes the dialog handles; FillList and EditRecord use the shortened list
    // as well.
    m_captions = m_captions.mid(0, kMaxAttributes);
    InsertColumnsWithNotes(
        m_list, {100, m_parties.kind() <= 1 ? 200 : 330, 50},
        {QStringLiteral("客户代码"), QStringLiteral("客户名称"), QStringLiteral("属性")},
        m_captions, 100);
}

void CCustomerDirDlg::FillList() {
    CKqDataArray rows;
    QString header;
    // Rows and header are read one after the other. If ReadLevel throws, both stay empty; if only
    // GroupHeader throws, the rows are still listed under an empty header.
    try {
        rows = m_parties.ReadLevel(m_strLevel);
        header = m_parties.GroupHeader(m_strLevel);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    UpdateCloseText();
    m_list->clear();
    for (const CKqData& row : std::as_const(rows))
        m_list->AddItem(CCustomerCatalog::RowTexts(row, int(m_captions.size())),
                        CCustomerCatalog::IsParty(row) ? 0 : 1);
    m_header->setText(header);
    m_list->setFocus();
}

void CCustomerDirDlg::PrepareListMenu(QMenu* popup) {
    AddNewMemberCommand(popup, QStringLiteral("增客户(&N)\tCtrl+N"));
    InsertCommand(popup, res::ID_KQ_OPEN, QStringLiteral("打开全部"), res::ID_KQ_OPEN_ALL);
}

// --- commands

bool CCustomerDirDlg::IsCommandAllowed(fw::CommandId id) {
    // Edit commands depend on the right alone, whatever the mode; choosing all depends on the mode
    // alone, as the button's state does.
    if (IsEditCommand(id)) return m_bEditRight;
    return id != res::ID_KQ_OPEN_ALL || m_nMode >= 2;
}

bool CCustomerDirDlg::IsListCommandAllowed(fw::CommandId id) {
    // Opening needs exactly one row. The condition stands here because it concerns the list's
    // selection, which IsCommandAllowed does not look at.
    if (id == res::ID_KQ_OPEN && m_list->selectedItems().size() != 1) return false;
    return IsCommandAllowed(id);
}

bool CCustomerDirDlg::OnListCommand(fw::CommandId id) {
    if (id == res::ID_KQ_OPEN_ALL) {
        OnOpenAll();
        return true;
    }
    return CRelatedCatalogDlg::OnListCommand(id);
}

void CCustomerDirDlg::OnOpenAll() {
    // Tested again because both the button and the list's menu command lead here.
    if (!IsCommandAllowed(res::ID_KQ_OPEN_ALL)) return;
    // The empty code is itself the answer, so the dialog ends at once and no selected row is
    // needed.
    m_strLevel.clear();
    EndDialog(fw::IDOK);
}

// --- the catalogue's questions

bool CCustomerDirDlg::EditRecord(QString& code, bool isNew) {
    bool party = false;
    if (!m_bEditRight || !ItemToEdit(code, isNew, party)) return false;
    // When no code came back for a new record, the group on display is asked for its next one as
    // the proposal.
    if (isNew && code.isEmpty()) {
        CFrd group(m_parties.KindText(), m_strLevel);
        group.ParseFields();
        code = group.GetNextCode(m_pDB);
    }
    // Only a party gets the attribute captions; a group is edited with code and name alone.
    CCustomerDlg dlg(m_pDB, m_parties.kind(), code, m_strLevel, isNew, party,
                     party ? m_captions : QStringList(), this);
    return RunEditDialog(dlg, code);
}

bool CCustomerDirDlg::IsSameCodeTree() {
    return m_nClipboardKind == m_parties.kind();
}

void CCustomerDirDlg::CopyRowsToClipboard(bool cut) {
    QStringList rows;
    m_list->GetSelectedRows(rows);
    // With nothing selected the clipboard keeps what it had.
    if (rows.isEmpty()) return;
    // The kind goes last, so that a paste knows what it takes.
    rows << m_parties.KindText();
    PutRowsOnClipboard(cut, m_list->databaseName(), rows, int(kClipboardFormat), this);
}

int CCustomerDirDlg::ReadClipboardRows(QStringList& rows, bool* cut) {
    const int count = CRelatedCatalogDlg::ReadClipboardRows(rows, cut);
    // Reset before any check, so that after a refused read PasteItem refuses too.
    m_nClipboardKind = -1;
    // At least one record and the kind row are needed. Two copied parties arrive as three rows;
    // the last is taken off as the kind and 2 is returned.
    if (count < 2 || rows.size() < 2) return 0;
    bool number = false;
    const int kind = rows.takeLast().toInt(&number);
    // Text of any other program may stand there.
    if (!number || kind < 0 || kind >= CCustomerCatalog::kKinds) return 0;
    m_nClipboardKind = kind;
    return int(rows.size());
}

bool CCustomerDirDlg::PasteItem(fw::Database* source, const QString& sourceCode,
                                const QString& newCode, bool cut) {
    if (m_nClipboardKind < 0) return false;
    // The key is built for the kind the rows came from, not the kind on display. A cut is passed
    // on as a move only when both kinds agree; otherwise the record is copied.
    const auto key = CCustomerCatalog::MakeRecordOfKind(m_nClipboardKind, sourceCode);
    return PasteRecord(source, *key, newCode, cut && IsSameCodeTree());
}

// ---------------------------------------------------------------------------
// CCustomerDlg

CCustomerDlg::CCustomerDlg(fw::Database* db, int kind, const QString& code, const QString& group,
                           bool isNew, bool isParty, const QStringList& captions, QWidget* parent)
    : CRelatedRecordDlg(kTemplateId, parent),
      m_edit(db, kind, code, group, isNew, isParty),
      m_captions(captions) {
    m_nPlacement = 10;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("代码："), this), 0, 0);
    grid->addLayout(PrefixedCodeRow(kPrefixId), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("名称："), this), 0, 2);
    grid->addWidget(m_name, 0, 3);
    AddNoteFields(grid, 1, CFrd::kAttributes, 1004, 1014, 1);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
}

bool CCustomerDlg::OnInitDialog() {
    CRelatedRecordDlg::OnInitDialog();
    const QStringList& values = m_edit.m_record.m_strValues;
    // A group shows no note fields, whatever captions were handed over.
    ShowNoteFields(m_captions, m_edit.m_bParty ? int(m_captions.size()) : 0,
                   values.mid(CFrd::NT0, CFrd::kAttributes));
    setWindowTitle(m_edit.Caption());
    m_prefix->setText(m_edit.m_strPrefix);
    // The maximum is at least 1, so that a segment length of 0 does not give a field that takes no
    // character.
    m_code->setMaxLength(std::max(1, m_edit.m_nSegmentLength));
    m_code->setText(m_edit.m_strSegment);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
    m_name->setText(values.value(CFrd::NA));
    // Done after the note fields are set up, since their number changes the height needed.
    adjustSize();
    m_code->setFocus();
    return false;
}

bool CCustomerDlg::CheckAndSave() {
    const CRelatedEditOutcome outcome =
        Attempt([&] { return m_edit.Save(m_code->text(), m_name->text(), NoteTexts()); });
    // The segment is shown as the edit object holds it after the attempt, and before Settle, so
    // the user sees that form after a refusal as well.
    m_code->setText(m_edit.m_strSegment);
    return Settle(outcome);
}
