/*
 * Shows the entry types of the year file in a list and edits them one at a time in a second
 * dialog. Adding, changing, deleting and pasting share one path: a dialog or store function
 * changes the database, RefreshList reads the rows anew, and the affected row is found again by
 * code or position, because the old items no longer exist. Copying and the two checks work from
 * the column texts on screen instead of reading the types again. Edit and RefreshList let database
 * errors through; the handlers that call them catch and show them.
 */
#include "ledger/ui/entrytypedlg.h"

#include "ledger/ui/accountdirdlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "ledger/entrytypecommands.h"
#include "ledger/ui/zwdatatype.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/missingrightline.h"
#include "shell/yeardatafile.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// Shared by the debit and credit fields, so both sides take the same characters: digits, "-", the
// separator ";" and the wildcards "?" and "*".
const QString kPatternMode = QStringLiteral("STRING 0123456789-;?*");
constexpr int kTextBytes = 250;

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// The five column texts of a row.
QStringList RowTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    // The count has to match the five columns that OnInitDialog of dialog 966 inserts. Both the
    // clipboard text and the types rebuilt for the checks are made from these texts, so a missing
    // or moved column would change both.
    for (int column = 0; column < 5; ++column) texts << item->text(column);
    return texts;
}

const QString kEntryTypeRight = QStringLiteral("32");

bool HasEntryTypeRight() {
    return HasModuleRight(CZwDataType::kModuleNo, kEntryTypeRight);
}

}  // namespace

// --- the list

CEntryTypeListCtrl::CEntryTypeListCtrl(fw::Database* db, QWidget* parent)
    : CKqListCtrl(parent), m_db(db) {}

// Puts the two checks and a separator where the cut command stood. Cut serves as the anchor for
// all three insertions and so is removed last. A popup without a cut command stays as it is.
void CEntryTypeListCtrl::PrepareContextMenu(QMenu* popup) {
    for (QAction* cut : popup->actions()) {
        if (fw::commandIdOf(cut) != res::ID_EDIT_CUT) continue;
        auto* check = new QAction(QStringLiteral("检测凭证"), popup);
        fw::setCommandId(check, res::ID_ZW_CHECK_VOUCHERS);
        auto* overlap = new QAction(QStringLiteral("唯一性检测"), popup);
        fw::setCommandId(overlap, res::ID_ZW_CHECK_OVERLAP);
        popup->insertAction(cut, check);
        popup->insertAction(cut, overlap);
        popup->insertSeparator(cut);
        popup->removeAction(cut);
        break;
    }
}

// New needs only the right, while open, modify and delete also need exactly one selected row. The
// checks need no right: one row is enough to check the vouchers, but the overlap check compares
// types with each other and needs two.
bool CEntryTypeListCtrl::IsCommandAllowed(fw::CommandId id) {
    const auto selected = selectedItems().size();
    switch (id) {
        case res::ID_KQ_NEW:
            return HasEntryTypeRight();
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
        case res::ID_KQ_DELETE:
            return selected == 1 && HasEntryTypeRight();
        case res::ID_ZW_CHECK_VOUCHERS:
            return selected > 0;
        case res::ID_ZW_CHECK_OVERLAP:
            return selected > 1;
        // Taking cut out of the popup only hides it there; this refuses the command itself.
        case res::ID_EDIT_CUT:
            return false;
        default:
            return true;
    }
}

// The order matters: RefreshList passes the stored rule of a type as its icon index, so the
// position of each icon here must equal the value of its rule, first forbidden, then the one that
// takes amounts.
void CEntryTypeListCtrl::GetIcons(QList<QIcon>& icons) {
    icons.append(CKqTreeCtrl::ResourceIcon(kForbiddenIcon));
    icons.append(CKqTreeCtrl::ResourceIcon(kTakesIcon));
}

// Clearing deletes all row items, so no item pointer may be kept across this call. It also comes
// before the load, so a load that throws leaves the list empty and not showing outdated rows.
void CEntryTypeListCtrl::RefreshList() {
    clear();
    CEntryTypeArray types;
    CEntryType::LoadAll(types, QString(), m_db);
    for (const CEntryType& type : types) {
        // A rule outside the two that have an icon gets -1, since its value would point past the
        // icon list.
        const bool hasIcon =
            type.m_nUse == CEntryType::Forbidden || type.m_nUse == CEntryType::TakesAmount;
        AddItem(EntryTypeListTexts(type), hasIcon ? type.m_nUse : -1);
    }
}

void CEntryTypeListCtrl::SelectCode(const QString& code) {
    clearSelection();
    FindItem(code);
}

// An empty result means that nothing was stored. The returned code can differ from the one passed
// in, as the code field can be edited, so callers select by the result.
QString CEntryTypeListCtrl::Edit(int mode, const QString& code) {
    CEntryTypeEditDlg dlg(mode, code, m_db, this);
    if (dlg.DoModal() != fw::IDOK) return QString();
    return dlg.type().m_strCode;
}

void CEntryTypeListCtrl::OnNewItem() {
    // One new type after another, until the dialog is cancelled.
    try {
        // The try encloses the loop, so an error ends the series. If the next free code can't be
        // read, the dialog cancels itself, and the empty code ends the series as well.
        for (;;) {
            const QString code = Edit(1, QString());
            if (code.isEmpty()) return;
            RefreshList();
            SelectCode(code);
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

void CEntryTypeListCtrl::OnModifyItem() {
    // The OK of dialog 966 calls this method directly, so the condition is tested here and not
    // left to the menu. The call to first() below needs a selected row.
    if (!IsCommandEnabled(res::ID_KQ_MODIFY)) return;
    try {
        const QString code = Edit(0, selectedItems().first()->text(0));
        if (code.isEmpty()) return;
        RefreshList();
        SelectCode(code);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

void CEntryTypeListCtrl::OnDeleteItem() {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.size() != 1) return;
    // The position is taken now because the refresh destroys the item.
    const int row = indexOfTopLevelItem(selected.first());
    try {
        DeleteEntryType(selected.first()->text(0), m_db);
        RefreshList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    clearSelection();
    // Reached after a failure too. If the reload failed after the deletion, the list is empty and
    // there is no row to select.
    if (topLevelItemCount() == 0) return;
    // Selects the row that moved up into the gap, or the new last row. With five rows, deleting
    // row 2 selects row 2 again, the former row 3; deleting row 4 gives qMin(4, 3), so row 3.
    QTreeWidgetItem* item = topLevelItem(qMin(row, topLevelItemCount() - 1));
    item->setSelected(true);
    // NoUpdate makes the row current without touching the selection set just before.
    setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    scrollToItem(item);
}

void CEntryTypeListCtrl::OnEditCopy() {
    QList<QStringList> rows;
    // Walks the rows from the top, since selectedItems() promises no list order.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        if (item->isSelected()) rows << RowTexts(item);
    }
    // Without a selection the clipboard keeps its content.
    if (!rows.isEmpty())
        PutClipboardText(EntryTypesClipboardText(rows), int(kClipboardFormat), this);
}

void CEntryTypeListCtrl::OnEditPaste() {
    QString text;
    if (!GetClipboardText(text, int(kClipboardFormat), this)) return;
    const QList<CEntryType> types = ParseEntryTypesClipboardText(text);
    if (types.isEmpty()) return;
    try {
        const QStringList inserted = PasteEntryTypes(types, m_db);
        RefreshList();
        // The pasted types may have received other codes than the copied ones, so the codes
        // reported by the insertion are selected.
        SelectItems(inserted);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

// Turns the shown texts back into types, so EntryTypeOfListTexts must be able to read what
// EntryTypeListTexts wrote. Changes made in the database since the last refresh are not seen.
CEntryTypeArray CEntryTypeListCtrl::SelectedTypes() const {
    CEntryTypeArray types;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        if (item->isSelected()) types.Add(EntryTypeOfListTexts(RowTexts(item)));
    }
    return types;
}

void CEntryTypeListCtrl::OnCheckVouchers() {
    const CEntryTypeArray types = SelectedTypes();
    if (types.GetSize() == 0) return;
    // Declared outside the try, so it lives until the function returns, whether the check succeeds
    // or throws.
    CKqBusyIndicator busy(window());
    try {
        CheckVouchersAgainstEntryTypes(types, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

void CEntryTypeListCtrl::OnCheckOverlap() {
    const CEntryTypeArray types = SelectedTypes();
    if (types.GetSize() > 1) CheckEntryTypesOverlap(types);
}

const fw::CommandTable* CEntryTypeListCtrl::commandTable() const {
    using T = CEntryTypeListCtrl;
    // Built once, on the first call, on top of the base class's table. It must be static because
    // its address is returned.
    static const auto table = fw::CommandTableOf<T>(CKqListCtrl::commandTable())
                                  .on(res::ID_ZW_CHECK_VOUCHERS, &T::OnCheckVouchers)
                                  .on(res::ID_ZW_CHECK_OVERLAP, &T::OnCheckOverlap);
    return &table;
}

// --- dialog 966

CEntryTypeListDlg::CEntryTypeListDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent), m_list(new CEntryTypeListCtrl(db, this)) {
    setWindowTitle(QStringLiteral("分录类型"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    setControlId(m_list, kListId);
    setControlId(ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
    m_bEnterToNext = false;
    resize(640, 400);
}

bool CEntryTypeListDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_list->Initialize();
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_list->InsertColumns({60, 45, 250, 125, 125},
                          {QStringLiteral("代码"), QStringLiteral("使用"), QStringLiteral("名称"),
                           QStringLiteral("借方科目"), QStringLiteral("贷方科目")});
    // A failed load is shown, but the dialog still opens, with an empty list.
    try {
        m_list->RefreshList();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    AddMissingRightLine(this, WidenRightCode(CZwDataType::kModuleNo, kEntryTypeRight));
    return true;
}

bool CEntryTypeListDlg::CheckAndSave() {
    m_list->OnModifyItem();
    // The false result keeps OK from closing the dialog, whether or not a type was changed.
    return false;
}

// --- dialog 967

CEntryTypeEditDlg::CEntryTypeEditDlg(int mode, const QString& code, fw::Database* db,
                                     QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_nMode(mode),
      m_strCode(code),
      m_db(db),
      m_code(new CKqEdit(this)),
      m_name(new CKqEdit(this)),
      m_debit(new CKqEdit(this)),
      m_credit(new CKqEdit(this)),
      m_use(new QComboBox(this)),
      m_reverseUse(new QComboBox(this)) {
    m_code->SetInputMode(QStringLiteral("STRING DIGIT"), 4);
    m_name->SetInputMode(QStringLiteral("MDBSTRING"), kTextBytes);
    m_debit->SetInputMode(kPatternMode, kTextBytes);
    m_credit->SetInputMode(kPatternMode, kTextBytes);
    // The index of a choice is the stored value: loading sets it and saving reads it back.
    // Reordering the entries would change the meaning of stored types. The reverse entry has the
    // same first two choices and a third, index 2, of its own.
    m_use->addItems({QStringLiteral("禁止使用"), QStringLiteral("分录取数")});
    m_reverseUse->addItems(
        {QStringLiteral("禁止使用"), QStringLiteral("分录取数"), QStringLiteral("不指定")});

    auto* debitAccounts = new QPushButton(QStringLiteral("..."), this);
    auto* creditAccounts = new QPushButton(QStringLiteral("..."), this);

    auto* layout = new QGridLayout(this);
    const auto addRow = [this, layout](int row, const char* label, QWidget* field,
                                       QWidget* button = nullptr) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        layout->addWidget(field, row, 1);
        if (button) layout->addWidget(button, row, 2);
    };
    addRow(0, "代码", m_code);
    addRow(1, "名称", m_name);
    addRow(2, "借方科目", m_debit, debitAccounts);
    addRow(3, "贷方科目", m_credit, creditAccounts);
    addRow(4, "本分录", m_use);
    addRow(5, "反向分录", m_reverseUse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 6, 0, 1, 3);

    setControlId(m_code, kCodeId);
    setControlId(m_name, kNameId);
    setControlId(m_debit, kDebitId);
    setControlId(m_credit, kCreditId);
    setControlId(m_use, kUseId);
    setControlId(m_reverseUse, kReverseUseId);
    setControlId(debitAccounts, kDebitAccountsId);
    setControlId(creditAccounts, kCreditAccountsId);
    setControlId(ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
}

const fw::CommandTable* CEntryTypeEditDlg::commandTable() const {
    using D = CEntryTypeEditDlg;
    static const auto table = fw::CommandTableOf<D>(CKqRecordDlg::commandTable())
                                  .on(kDebitAccountsId, &D::OnDebitAccounts)
                                  .on(kCreditAccountsId, &D::OnCreditAccounts);
    return &table;
}

// Appends to the pattern and replaces nothing. With "1001" in the field, choosing 1002 and 2001
// gives "1001;1002;2001"; an empty pattern or one already ending in ";" gets no further separator.
// Cancelling or choosing nothing leaves the text alone, and the focus returns to the field either
// way.
void CEntryTypeEditDlg::OnAccountButton(bool debit) {
    CKqEdit* side = debit ? m_debit : m_credit;
    CAccountDirDlg dlg(1, m_db, 2, QString());
    dlg.m_bAcceptOnOpen = true;
    if (dlg.DoModal() == fw::IDOK && !dlg.chosenCodes().isEmpty()) {
        QString pattern = side->text();
        if (!pattern.isEmpty() && !pattern.endsWith(u';')) pattern += u';';
        side->setText(pattern + dlg.chosenCodes().join(u';'));
    }
    side->setFocus();
}

bool CEntryTypeEditDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    try {
        if (m_nMode == 1) {
            setWindowTitle(QStringLiteral("新增分录类型"));
            m_type.Clear();
            m_type.m_strCode = CEntryType::GetNextCode(m_db);
        } else {
            setWindowTitle(QStringLiteral("修改分录类型"));
            m_type.Load(m_strCode, m_db);
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
        // Without a loaded type or a next code there is nothing to edit. The cancel reaches the
        // list as an empty code, so it neither refreshes nor selects.
        EndDialog(fw::IDCANCEL);
        return true;
    }
    m_code->setText(m_type.m_strCode);
    m_name->setText(m_type.m_strName);
    m_debit->setText(m_type.m_strDebit);
    m_credit->setText(m_type.m_strCredit);
    // A stored rule that the combo does not offer leaves it without a choice.
    m_use->setCurrentIndex(m_type.m_nUse < m_use->count() ? m_type.m_nUse : -1);
    // Here 0 to 2 are valid, so a stored 2 selects the third choice and a stored 3 selects none.
    // The combo above has two entries, so there a 2 already selects none.
    m_reverseUse->setCurrentIndex(
        m_type.m_nReverseUse < m_reverseUse->count() ? m_type.m_nReverseUse : -1);
    return true;
}

// Works in two stages: the field check fills a local type and names the first obstacle, and only a
// type that passes goes to the store. m_type is replaced after a successful store, so a refused
// attempt leaves it unchanged.
bool CEntryTypeEditDlg::CheckAndSave() {
    const CEntryTypeFields fields{m_code->text(),        m_name->text(),
                                  m_debit->text(),       m_credit->text(),
                                  m_use->currentIndex(), m_reverseUse->currentIndex()};
    CEntryType type;
    QWidget* faulty = nullptr;
    switch (CheckEntryTypeFields(fields, type)) {
        case EntryTypeField::None:
            break;
        case EntryTypeField::Code:
            faulty = m_code;
            break;
        case EntryTypeField::Name:
            faulty = m_name;
            break;
        case EntryTypeField::Debit:
            faulty = m_debit;
            break;
        case EntryTypeField::Credit:
            faulty = m_credit;
            break;
        case EntryTypeField::Use:
            faulty = m_use;
            break;
        case EntryTypeField::ReverseUse:
            faulty = m_reverseUse;
            break;
    }
    if (!faulty) {
        try {
            // m_strCode is still the code the dialog was opened with, empty for a new type from
            // the list, while type carries the code now in the field. The store needs both when a
            // code is changed.
            if (StoreEntryType(type, m_nMode, m_strCode, m_db)) {
                m_type = type;
                return true;
            }
        } catch (const fw::DbError& e) {
            ShowError(e);
        }
        // A refusal by the store or a database error names no field, so the focus goes to the
        // code.
        faulty = m_code;
    }
    faulty->setFocus();
    return false;
}
