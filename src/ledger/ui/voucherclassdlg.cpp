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
#include "ui/kqedit.h"

namespace {

const QString kCaption = QStringLiteral("Korvane软件");

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

}  // namespace

// --- the list

bool CVoucherClassList::IsCommandAllowed(fw::CommandId id) {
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
    : CKqDlg(kTemplateId, parent),
      m_db(db),
      m_old(start),
      m_pair(start),
      m_nMode(mode),
      m_code(new CKqEdit(this)),
      m_name(new CKqEdit(this)) {
    setWindowTitle(mode == 1 ? QStringLiteral("新增凭证类别") : QStringLiteral("修改凭证类别"));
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
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    setControlId(ok, fw::IDOK);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    setControlId(cancel, fw::IDCANCEL);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

bool CVoucherClassEditDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_code->setText(m_nMode == 1 ? QString() : m_old.code);
    m_name->setText(m_nMode == 1 ? QString() : m_old.name);
    return true;
}

bool CVoucherClassEditDlg::CheckAndSave() {
    const CCodeName pair{m_code->text().trimmed(), m_name->text().trimmed()};
    const int codeBytes = fw::gbk::byteLength(pair.code);
    if (codeBytes < 1 || codeBytes > 2) {
        fw::messageBox(QStringLiteral("类别字应为一至两个字节！"), kCaption, fw::MsgIcon::Warning);
        m_code->setFocus();
        return false;
    }
    if (fw::gbk::byteLength(pair.name) > 20) {
        fw::messageBox(QStringLiteral("类别名称不能超过20个字节！"), kCaption,
                       fw::MsgIcon::Warning);
        m_name->setFocus();
        return false;
    }
    int stored = 0;
    try {
        stored = m_nMode == 1 ? InsertVoucherClass(m_db, pair)
                              : UpdateVoucherClass(m_db, m_old.code, pair);
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    if (!stored) {
        fw::messageBox(
            m_nMode == 1
                ? QStringLiteral("类别字“%1”已存在或本年度已有记账凭证，不能新增！").arg(pair.code)
                : QStringLiteral("类别字“%1”已存在，不能修改！").arg(pair.code),
            kCaption, fw::MsgIcon::Warning);
        return false;
    }
    m_pair = pair;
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
    connect(add, &QPushButton::clicked, this, [this] { m_list->SendCommand(res::ID_KQ_NEW); });
    connect(m_modify, &QPushButton::clicked, this,
            [this] { m_list->SendCommand(res::ID_KQ_MODIFY); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { m_list->SendCommand(res::ID_KQ_DELETE); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    m_list->onNew = [this] { OnNew(); };
    m_list->onModify = [this] { OnModify(); };
    m_list->onDelete = [this] { OnDelete(); };
    m_list->onPaste = [this] { OnPaste(); };
    resize(300, 320);
}

bool CVoucherClassListDlg::OnInitDialog() {
    m_list->Initialize();
    m_list->InsertColumns({80, 120}, {QStringLiteral("类别字"), QStringLiteral("类别名称")});
    CKqDlg::OnInitDialog();
    try {
        Fill();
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

void CVoucherClassListDlg::Fill() {
    m_list->clear();
    m_classes.clear();
    LoadVoucherClasses(m_db, m_classes);
    for (const CCodeName& c : std::as_const(m_classes)) m_list->AddItem({c.code, c.name});
    UpdateButtons();
}

void CVoucherClassListDlg::UpdateButtons() {
    const int selected = int(m_list->selectedItems().size());
    m_modify->setEnabled(selected == 1);
    m_delete->setEnabled(selected > 0);
}

void CVoucherClassListDlg::RefillAndSelect(const QString& code) {
    try {
        Fill();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    SelectCode(code);
}

void CVoucherClassListDlg::SelectCode(const QString& code) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->text(0) == code) return m_list->SelectIndex(i);
}

void CVoucherClassListDlg::OnNew() {
    const int index = m_list->SelectedIndex();
    const CCodeName start = m_classes.isEmpty()
                                ? CCodeName{}
                                : m_classes.value(index < 0 ? m_classes.size() - 1 : index);
    CVoucherClassEditDlg dlg(m_db, start, 1, this);
    if (dlg.DoModal() != fw::IDOK) return;
    RefillAndSelect(dlg.pair().code);
}

void CVoucherClassListDlg::OnModify() {
    const int index = m_list->SelectedIndex();
    if (index < 0 || index >= m_classes.size()) return;
    CVoucherClassEditDlg dlg(m_db, m_classes.at(index), 0, this);
    if (dlg.DoModal() != fw::IDOK || dlg.pair() == m_classes.at(index)) return;
    RefillAndSelect(dlg.pair().code);
}

void CVoucherClassListDlg::OnDelete() {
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
    if (m_list->ReadClipboard(rows, nullptr) == 0) return;
    try {
        const QStringList added =
            PasteVoucherClasses(m_db, m_list->databaseName(), rows, m_list->sourceDatabaseName());
        Fill();
        if (!added.isEmpty()) SelectCode(added.last());
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}
