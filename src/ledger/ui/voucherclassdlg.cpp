/*
 * Lets the user maintain the voucher classes of a year file, with a list dialog and an edit dialog
 * that opens on top of it. Buttons send commands to the list, and the list hands them back through
 * its callbacks to OnNew, OnModify, OnDelete and OnPaste. Those change the database and then call
 * Fill, which reloads m_classes and the rows together; row i must stay the same class as
 * m_classes[i], because a selected index is used on both. The edit dialog counts the classes
 * (CerCls) and vouchers (CerDir) to decide which codes it may accept.
 */
#include "ledger/ui/voucherclassdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "ui/kqedit.h"

namespace {

const QString kCaption = QStringLiteral("Korvane软件");
constexpr int kLedgerModule = 1;
// The ledger's log category of voucher classes (凭证分类设置).
constexpr int kClassesOperation = 2;

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

}  // namespace

// --- the list

bool CVoucherClassList::IsCommandAllowed(fw::CommandId id) {
    // Copy and paste are allowed without asking the base class; other commands get its answer.
    switch (id) {
        case res::ID_EDIT_COPY:
        case res::ID_EDIT_PASTE:
            return true;
        default:
            return CKqbbItemList::IsCommandAllowed(id);
    }
}

// --- dialog 876

CVoucherClassEditDlg::CVoucherClassEditDlg(fw::Database* db, const CCodeName& start, int mode,
                                           QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_db(db),
      m_old(start),
      m_pair(start),
      m_nMode(mode),
      m_code(new CKqEdit(this)),
      m_name(new CKqEdit(this)) {
    auto* layout = new QVBoxLayout(this);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(new QLabel(QStringLiteral("类别字"), this));
    codeRow->addWidget(m_code);
    layout->addLayout(codeRow);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("类别名称"), this));
    nameRow->addWidget(m_name);
    layout->addLayout(nameRow);
    setControlId(m_code, kCodeId);
    setControlId(m_name, kNameId);
    // The button has to exist before the connections below can usefully switch it; until then m_ok
    // is null, which UpdateOk tolerates.
    m_ok = AddOkCancelRow(layout);
    connect(m_code, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(m_name, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
}

int CVoucherClassEditDlg::ClassCodeWidth(fw::Database* db, bool adding) {
    const int classes = QueryScalarLong(db, QStringLiteral("Select Count(*) From CerCls"));
    // No vouchers and at most one class leaves the width open at 2, except when a second class is
    // being added. With the single class "A" and no vouchers, changing it gives 2, but adding
    // beside it gives 1, the length of "A".
    if (QueryScalarLong(db, QStringLiteral("Select Count(*) From CerDir")) == 0 && classes <= 1 &&
        !(classes == 1 && adding))
        return 2;
    CCodeNameArray all;
    LoadVoucherClasses(db, all);
    int width = 0;
    // Lengths are counted in GBK bytes, not characters: 记 counts 2, the same as "AB", and "A"
    // counts 1.
    for (const CCodeName& c : std::as_const(all))
        width = std::max(width, fw::gbk::byteLength(c.code.trimmed()));
    // Reached with 0 when vouchers exist but no class does; 2 is then used.
    return width > 0 ? width : 2;
}

void CVoucherClassEditDlg::UpdateOk() {
    // Trimmed text is tested here as in CheckAndSave, so a field holding nothing but spaces does
    // not enable OK.
    if (m_ok)
        m_ok->setEnabled(!m_code->text().trimmed().isEmpty() &&
                         !m_name->text().trimmed().isEmpty());
}

bool CVoucherClassEditDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    const bool adding = m_nMode == 1;
    // Stays in force when the query below fails, so the dialog still opens after the error box.
    int width = 2;
    try {
        width = ClassCodeWidth(m_db, adding);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // Class codes are capital letters and digits, or a Chinese character (记).
    m_code->SetInputMode(QStringLiteral("STRING NOT |[]'\""), width);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'\""), 20);
    // When adding, the code starts empty but the name of the starting class is filled in as a text
    // to edit.
    m_code->setText(adding ? QString() : m_old.code);
    m_name->setText(m_old.name);
    setWindowTitle(adding ? QStringLiteral("增加凭证类别...") : QStringLiteral("修改凭证类别..."));
    // Needed although textChanged is connected: Qt sends no signal when the text does not change,
    // as with both fields staying empty for the first class.
    UpdateOk();
    return true;
}

// Checks run from the cheap to the costly: empty fields first, then code length and vouchers by
// query, and last the store itself, which finds duplicates.
bool CVoucherClassEditDlg::CheckAndSave() {
    const bool adding = m_nMode == 1;
    const CCodeName pair{m_code->text().trimmed(), m_name->text().trimmed()};
    auto refuse = [this](QWidget* field, const QString& text) {
        fw::messageBox(text, kCaption, fw::MsgIcon::Warning);
        field->setFocus();
        return false;
    };
    if (pair.code.isEmpty()) return refuse(m_code, QStringLiteral("类别字不能为空，请重输!"));
    if (pair.name.isEmpty()) return refuse(m_name, QStringLiteral("类别名称不能为空，请重输!"));
    int stored = 0;
    try {
        // The width is worked out again at the time of saving, and the field's limit is moved
        // along with it, so a corrected code can be typed at the length now asked for.
        const int width = ClassCodeWidth(m_db, adding);
        m_code->SetInputMode(m_code->inputMode(), width);
        const int classes = QueryScalarLong(m_db, QStringLiteral("Select Count(*) From CerCls"));
        const int vouchers = QueryScalarLong(m_db, QStringLiteral("Select Count(*) From CerDir"));
        // A wrong length is refused once there are other classes to match, or vouchers while
        // changing. The first class, or a sole class without vouchers, passes with a shorter code:
        // width is 2, yet "A" is accepted.
        if (fw::gbk::byteLength(pair.code) != width &&
            (classes > 1 || (classes == 1 && adding) || (vouchers > 0 && !adding)))
            return refuse(m_code, QStringLiteral("类别字应为%1个字符，请重输!").arg(width));
        // Classes are added only while the year has no voucher.
        if (adding && vouchers > 0)
            return refuse(m_code, QStringLiteral("本年度已有记账凭证，不能再设置凭证类别!"));
        // Zero means that the code is taken; a database failure arrives as an exception instead.
        stored =
            adding ? InsertVoucherClass(m_db, pair) : UpdateVoucherClass(m_db, m_old.code, pair);
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    if (!stored) return refuse(m_code, QStringLiteral("类别字已存在，请重输!"));
    // Set after the store has succeeded; until then pair() returns the class the dialog was opened
    // with.
    m_pair = pair;
    // The class is already stored, so a failure to log is shown but the dialog still closes with
    // OK.
    try {
        CKqLogTask(kLedgerModule, kClassesOperation,
                   (adding ? QStringLiteral("增加") : QStringLiteral("修改")) +
                       QStringLiteral("凭证类别：") + pair.name + u'(' + pair.code + u')');
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    return true;
}

// --- dialog 875

QString CVoucherClassList::GetListName() {
    return m_db ? m_db->path() : QString();
}

CVoucherClassListDlg::CVoucherClassListDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_db(db),
      m_list(new CVoucherClassList(db, this)),
      m_modify(new QPushButton(QStringLiteral("&M.修改"), this)),
      m_delete(new QPushButton(QStringLiteral("&D.删除"), this)) {
    setWindowTitle(QStringLiteral("设置凭证类别..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("凭 证 类 别 表"), this));
    layout->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&A.新增"), this);
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    row->addWidget(add);
    row->addWidget(m_modify);
    row->addWidget(m_delete);
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    setControlId(m_list, kListId);
    setControlId(add, kNewId);
    setControlId(m_modify, kModifyId);
    setControlId(m_delete, kDeleteId);
    setControlId(close, fw::IDCANCEL);
    // The buttons do not call the handlers directly but go through the list's commands, so a
    // button and the same command given in the list end in the same handler.
    connect(add, &QPushButton::clicked, this, [this] { m_list->SendCommand(res::ID_KQ_NEW); });
    connect(m_modify, &QPushButton::clicked, this,
            [this] { m_list->SendCommand(res::ID_KQ_MODIFY); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { m_list->SendCommand(res::ID_KQ_DELETE); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // These have to be set before the list can act on new, modify, delete or paste; OnEditPaste
    // does nothing while its callback is empty.
    m_list->onNew = [this] { OnNew(); };
    m_list->onModify = [this] { OnModify(); };
    m_list->onDelete = [this] { OnDelete(); };
    m_list->onPaste = [this] { OnPaste(); };
    resize(300, 320);
}

bool CVoucherClassListDlg::OnInitDialog() {
    m_list->Initialize();
    // The columns must be there before Fill adds rows to them.
    m_list->InsertColumns({80, 120}, {QStringLiteral("类别字"), QStringLiteral("类别名称")});
    CKqDlg::OnInitDialog();
    try {
        Fill();
        // Tested after Fill, because it needs the loaded classes. A year with vouchers and at
        // least one class opens normally.
        if (m_classes.isEmpty() &&
            QueryScalarLong(m_db, QStringLiteral("Select Count(*) From CerDir")) > 0) {
            fw::messageBox(QStringLiteral("本年度已有记账凭证，不能再设置凭证类别!"), kCaption,
                           fw::MsgIcon::Warning);
            EndDialog(fw::IDCANCEL);
            return true;
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    m_list->SelectIndex(0);
    UpdateButtons();
    return true;
}

// Rows are added in the order of m_classes, which keeps the indexes of both equal. A DbError
// passes through to the caller, and the old rows are gone by then.
void CVoucherClassListDlg::Fill() {
    m_list->clear();
    m_classes.clear();
    LoadVoucherClasses(m_db, m_classes);
    for (const CCodeName& c : std::as_const(m_classes)) m_list->AddItem({c.code, c.name});
    UpdateButtons();
}

void CVoucherClassListDlg::UpdateButtons() {
    const int selected = int(m_list->selectedItems().size());
    // Changing works on exactly one class, deleting on one or more.
    m_modify->setEnabled(selected == 1);
    m_delete->setEnabled(selected > 0);
}

void CVoucherClassListDlg::RefillAndSelect(const QString& code) {
    try {
        Fill();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // Done even after a failed refill; when no row has the code, the selection is left as it is.
    SelectCode(code);
}

void CVoucherClassListDlg::SelectCode(const QString& code) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == code) return m_list->SelectIndex(i);
}

void CVoucherClassListDlg::OnNew() {
    const int index = m_list->SelectedIndex();
    // The selected class serves as the starting point, or the last one if nothing is selected:
    // with three classes and no selection that is index 2. An empty list gives an empty pair.
    const CCodeName start = m_classes.isEmpty()
                                ? CCodeName{}
                                : m_classes.value(index < 0 ? m_classes.size() - 1 : index);
    CVoucherClassEditDlg dlg(m_db, start, 1, this);
    if (dlg.DoModal() != fw::IDOK) return;
    RefillAndSelect(dlg.pair().code);
}

void CVoucherClassListDlg::OnModify() {
    const int index = m_list->SelectedIndex();
    // Guards at() below, which requires an index within the array.
    if (index < 0 || index >= m_classes.size()) return;
    CVoucherClassEditDlg dlg(m_db, m_classes.at(index), 0, this);
    // OK with an unchanged pair needs no refill. The comparison has to come before
    // RefillAndSelect, which replaces m_classes.
    if (dlg.DoModal() != fw::IDOK || dlg.pair() == m_classes.at(index)) return;
    RefillAndSelect(dlg.pair().code);
}

void CVoucherClassListDlg::OnDelete() {
    // The codes are copied out of the list first, since Fill clears the rows they come from.
    const QStringList codes = m_list->SelectedTexts(0);
    if (codes.isEmpty()) return;
    try {
        DeleteVoucherClasses(m_db, codes);
        Fill();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_list->SelectIndex(int(codes.size()));
}

void CVoucherClassListDlg::OnPaste() {
    QStringList rows;
    // Nothing readable on the clipboard ends the paste without a message. The name of the source
    // file is asked for after this read.
    if (m_list->ReadClipboard(rows, nullptr) == 0) return;
    try {
        const QStringList added =
            PasteVoucherClasses(m_db, m_list->databaseName(), rows, m_list->sourceDatabaseName());
        Fill();
        // The last class added is selected to show where the rows went; if none was added, no row
        // is picked.
        if (!added.isEmpty()) SelectCode(added.last());
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}
