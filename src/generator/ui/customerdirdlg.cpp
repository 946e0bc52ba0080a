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
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// The related book's module of parties and its right ("0801").
constexpr int kPartiesModule = 8;
constexpr unsigned kPartyIcon = 651;
constexpr unsigned kGroupIcon = 600;
// The captions of a kind's attributes: the related file's list 20 + kind.
constexpr int kCaptionList = 20;

}  // namespace

CCustomerDirDlg::CCustomerDirDlg(fw::Database* db, int mode, int kind, const QString& startCode,
                                 QWidget* parent)
    : CRelatedCatalogDlg(kTemplateId, kListId, db, m_parties, QStringLiteral("Frd"), mode,
                         HasModuleRight(kPartiesModule, QStringLiteral("01")), parent),
      m_parties(db, qBound(0, kind, CCustomerCatalog::kKinds - 1)),
      m_kind(new QComboBox(this)),
      m_header(new QLabel(this)),
      m_openAll(MakeButton("打开全部")) {
    m_strLevel = startCode;
    m_close = MakeButton("&X.关闭");

    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("客户类型："), this));
    top->addWidget(m_kind);
    top->addWidget(new QLabel(QStringLiteral("父级组："), this));
    top->addWidget(m_header, 1);
    layout->insertLayout(0, top);

    auto* buttons = new QHBoxLayout;
    QPushButton* open = MakeButton("&O.打开");
    QPushButton* forward = MakeButton("&I.进子目");
    QPushButton* newGroup = MakeButton("&Z.增类组");
    QPushButton* newParty = MakeButton("&N.增客户");
    QPushButton* modify = MakeButton("&M.修改");
    QPushButton* remove = MakeButton("&D.删除");
    for (QPushButton* b : {open, m_openAll, forward, m_close, newGroup, newParty, modify, remove})
        buttons->addWidget(b);
    open->setDefault(true);
    layout->addLayout(buttons);
    m_editButtons = {newGroup, newParty, modify, remove};

    setControlId(m_kind, kKindId);
    setControlId(m_header, kHeaderId);
    setControlId(open, kOpenId);
    setControlId(m_openAll, kOpenAllId);
    setControlId(forward, kForwardId);
    setControlId(m_close, kCloseId);
    setControlId(newGroup, kNewGroupId);
    setControlId(newParty, kNewPartyId);
    setControlId(modify, kModifyId);
    setControlId(remove, kDeleteId);
    resize(640, 400);
}

CCustomerDirDlg::~CCustomerDirDlg() = default;

const fw::CommandTable* CCustomerDirDlg::commandTable() const {
    using D = CCustomerDirDlg;
    static const auto table = fw::CommandTableOf<D>(CKqCatalogDlg::commandTable())
                                  .on(kOpenId, &D::OnOpenButton)
                                  .on(kOpenAllId, &D::OnOpenAll)
                                  .on(kForwardId, &D::OnForward)
                                  .on(kCloseId, &D::OnClose)
                                  .on(kNewGroupId, &D::OnNewGroup)
                                  .on(kNewPartyId, &D::OnNewMember)
                                  .on(kModifyId, &D::OnModify)
                                  .on(kDeleteId, &D::OnDelete);
    return &table;
}

QString CCustomerDirDlg::headerText() const {
    return m_header->text();
}

// --- set-up

void CCustomerDirDlg::OnInitCatalog() {
    setWindowTitle(QStringLiteral("往来客户目录..."));
    m_kind->addItems(CCustomerCatalog::KindNames());
    m_kind->setCurrentIndex(m_parties.kind());
    m_kind->setEnabled(false);
    m_openAll->setEnabled(m_nMode >= 2);
    for (QPushButton* b : std::as_const(m_editButtons)) b->setEnabled(m_bEditRight);
}

void CCustomerDirDlg::InitColumns() {
    try {
        RelatedNoteCaptions(kCaptionList + m_parties.kind(), m_captions, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    m_captions = m_captions.mid(0, kMaxAttributes);
    QList<int> widths{100, m_parties.kind() <= 1 ? 200 : 330, 50};
    QStringList titles{QStringLiteral("客户代码"), QStringLiteral("客户名称"),
                       QStringLiteral("属性")};
    for (const QString& caption : std::as_const(m_captions)) {
        widths << 100;
        titles << caption;
    }
    m_list->InsertColumns(widths, titles);
}

void CCustomerDirDlg::FillList() {
    CKqDataArray rows;
    QString header;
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
    RenameCommand(popup, res::ID_KQ_NEW, QStringLiteral("增类组(&Z)"));
    InsertCommand(popup, res::ID_KQ_NEW, QStringLiteral("增客户(&N)\tCtrl+N"),
                  res::ID_KQ_NEW_MEMBER);
    InsertCommand(popup, res::ID_KQ_OPEN, QStringLiteral("打开全部"), res::ID_KQ_OPEN_ALL);
}

void CCustomerDirDlg::GetListIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kPartyIcon) << CKqTreeCtrl::ResourceIcon(kGroupIcon);
}

// --- commands

bool CCustomerDirDlg::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_NEW:
        case res::ID_KQ_MODIFY:
        case res::ID_KQ_DELETE:
        case res::ID_KQ_NEW_MEMBER:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_PASTE:
            return m_bEditRight;
        case res::ID_KQ_OPEN_ALL:
            return m_nMode >= 2;
        default:
            return true;
    }
}

bool CCustomerDirDlg::IsListCommandAllowed(fw::CommandId id) {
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
    if (!IsCommandAllowed(res::ID_KQ_OPEN_ALL)) return;
    m_strLevel.clear();
    EndDialog(fw::IDOK);
}

// --- the catalogue's questions

bool CCustomerDirDlg::EditItem(QString& code, bool isNew) {
    if (!m_bEditRight) return false;
    try {
        bool party = m_bNewMember;
        if (!isNew) {
            CFrd record;
            record.ParseFields();
            if (!m_parties.Read(code, record)) return false;
            party = CCustomerCatalog::IsParty(record);
        } else if (code.isEmpty()) {
            CFrd group(m_parties.KindText(), m_strLevel);
            group.ParseFields();
            code = group.GetNextCode(m_pDB);
        }
        CCustomerDlg dlg(m_pDB, m_parties.kind(), code, m_strLevel, isNew, party,
                         party ? m_captions : QStringList(), this);
        if (!dlg.Load()) return false;
        if (dlg.DoModal() != fw::IDOK) return false;
        code = dlg.finalCode();
        return true;
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    return false;
}

bool CCustomerDirDlg::IsSameCodeTree() {
    return m_nClipboardKind == m_parties.kind();
}

void CCustomerDirDlg::CopyRowsToClipboard(bool cut) {
    QStringList rows;
    m_list->GetSelectedRows(rows);
    if (rows.isEmpty()) return;
    // The kind goes last, so that a paste knows what it takes.
    rows << m_parties.KindText();
    PutRowsOnClipboard(cut, m_list->databaseName(), rows, int(kClipboardFormat), this);
}

int CCustomerDirDlg::ReadClipboardRows(QStringList& rows, bool* cut) {
    const int count = CRelatedCatalogDlg::ReadClipboardRows(rows, cut);
    m_nClipboardKind = -1;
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
    const auto key = CCustomerCatalog::MakeRecordOfKind(m_nClipboardKind, sourceCode);
    return PasteRecord(source, *key, newCode, cut && IsSameCodeTree());
}

// ---------------------------------------------------------------------------
// CCustomerDlg

CCustomerDlg::CCustomerDlg(fw::Database* db, int kind, const QString& code, const QString& group,
                           bool isNew, bool isParty, const QStringList& captions, QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_edit(db, kind, code, group, isNew, isParty),
      m_captions(captions),
      m_prefix(new QLabel(this)),
      m_segment(new CKqEdit(this)),
      m_name(new CKqEdit(this)) {
    m_nPlacement = 10;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_prefix);
    codeRow->addWidget(m_segment, 1);
    grid->addWidget(new QLabel(QStringLiteral("代码："), this), 0, 0);
    grid->addLayout(codeRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("名称："), this), 0, 2);
    grid->addWidget(m_name, 0, 3);
    for (int i = 0; i < CFrd::kAttributes; ++i) {
        auto* label = new QLabel(captions.value(i), this);
        auto* edit = new CKqEdit(this);
        setControlId(label, 1004 + i);
        setControlId(edit, 1014 + i);
        grid->addWidget(label, 1 + i / 2, 2 * (i % 2));
        grid->addWidget(edit, 1 + i / 2, 2 * (i % 2) + 1);
        m_labels << label;
        m_attributes << edit;
    }
    layout->addLayout(grid);
    AddOkCancelRow(layout);
    setControlId(m_prefix, kPrefixId);
    setControlId(m_segment, kSegmentId);
    setControlId(m_name, kNameId);
}

bool CCustomerDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    const int n = m_edit.m_bParty ? int(m_captions.size()) : 0;
    for (int i = 0; i < CFrd::kAttributes; ++i) {
        m_labels[i]->setVisible(i < n);
        m_attributes[i]->setVisible(i < n);
        m_attributes[i]->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
        m_attributes[i]->setText(m_edit.m_record.m_strValues.value(CFrd::NT0 + i));
    }
    setWindowTitle(m_edit.Caption());
    m_prefix->setText(m_edit.m_strPrefix);
    m_segment->setMaxLength(std::max(1, m_edit.m_nSegmentLength));
    m_segment->setText(m_edit.m_strSegment);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
    m_name->setText(m_edit.m_record.m_strValues.value(CFrd::NA));
    adjustSize();
    m_segment->setFocus();
    return false;
}

bool CCustomerDlg::CheckAndSave() {
    QStringList attributes;
    for (CKqEdit* edit : std::as_const(m_attributes)) attributes << edit->text();
    CRelatedEditOutcome outcome;
    try {
        outcome = m_edit.Save(m_segment->text(), m_name->text(), attributes);
    } catch (const fw::DbError& e) {
        outcome.message = e.text();
    }
    m_segment->setText(m_edit.m_strSegment);
    if (outcome.saved) return true;
    if (!outcome.message.isEmpty()) fw::messageBox(outcome.message, QString(), fw::MsgIcon::Error);
    if (QWidget* field = control(outcome.field)) field->setFocus();
    return false;
}
