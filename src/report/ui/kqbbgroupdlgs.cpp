/*
 * Opens report files by keyword values picked from lists, and maintains the groups and formats
 * that supply those lists. Each list dialog reads its records through a CKqbbGroupStore into a
 * vector and adds them in the same order to a CKqbbItemList, so a row index also finds the record.
 * List commands come back to the dialog through callbacks, which start an edit dialog with
 * runPlaced. The edit dialogs write to the store themselves, in CheckAndSave by way of
 * saveChecked, so the caller only refills its list and selects the row again.
 */
#include "report/ui/kqbbgroupdlgs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/smallutil.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/mainframe.h"
#include "res/commandids.h"
#include "ui/kqedit.h"

namespace {

// Paths on this system are written with "/", so the path format refuses
// only the characters no file name may hold and the quotes.
const QString kPathMode = QStringLiteral("STRING NOT *?\"'|");

void warn(const QString& text, const QString& caption) {
    fw::messageBox(text, caption, fw::MsgIcon::Warning);
}

void showDbError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// An empty okText leaves out the OK button and returns null; the list dialogs use this because
// their changes are written one by one and only closing remains. No click handler is connected
// here: the buttons are known by the control ids IDOK and IDCANCEL.
QPushButton* addButtons(fw::Dialog* dialog, QBoxLayout* layout, const QString& okText,
                        const QString& cancelText) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* ok = nullptr;
    if (!okText.isEmpty()) {
        ok = new QPushButton(okText, dialog);
        ok->setDefault(true);
        row->addWidget(ok);
        dialog->setControlId(ok, fw::IDOK);
    }
    auto* cancel = new QPushButton(cancelText, dialog);
    row->addWidget(cancel);
    dialog->setControlId(cancel, fw::IDCANCEL);
    layout->addLayout(row);
    return ok;
}

// The OK step of an edit dialog: the check's refusal, else the write; a
// number that is taken is refused with the focus on the number.
bool saveChecked(fw::Dialog& dialog, const QString& refusal, QWidget* number,
                 const QString& duplicate, const std::function<bool()>& write) {
    if (!refusal.isEmpty()) {
        warn(refusal, dialog.windowTitle());
        return false;
    }
    // A false result from write() stands for a number already in use, while other failures arrive
    // as DbError. Both end in the same false as a refusal, so the caller sees success only after a
    // completed write.
    try {
        if (write()) return true;
        warn(duplicate, dialog.windowTitle());
        number->setFocus();
    } catch (const fw::DbError& e) {
        showDbError(e);
    }
    return false;
}

// Runs an edit dialog where it was last closed (else near the top left of
// the main window) and remembers where it closes.
int runPlaced(fw::Dialog& dialog, QRect& last) {
    // A default QRect is invalid, so the first run takes the second branch: a main window at (100,
    // 80) sized 1200 x 800 puts the dialog at (400, 280). Without a main window the position is
    // left alone.
    if (last.isValid()) {
        dialog.setGeometry(last);
    } else if (fw::MainFrame* main = fw::MainFrame::current()) {
        const QRect frame = main->geometry();
        dialog.move(frame.left() + frame.width() / 4, frame.top() + frame.height() / 4);
    }
    const int result = dialog.DoModal();
    // The geometry is kept whatever the result, so a cancelled dialog also reopens where the user
    // left it.
    last = dialog.geometry();
    return result;
}

}  // namespace

// ---------------------------------------------------------------------------
// CKqbbItemList

CKqbbItemList::CKqbbItemList(QWidget* parent, bool editable)
    : CKqListCtrl(parent), m_bEditable(editable) {}

bool CKqbbItemList::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_NEW:
        case res::ID_KQ_DELETE:
            return m_bEditable;
        // An empty selection passes as well, since 0 <= 1; the dialogs' modify handlers then get
        // -1 from SelectedIndex and return.
        case res::ID_KQ_MODIFY:
            return m_bEditable && selectedItems().size() <= 1;
        case res::ID_KQ_OPEN:
        case res::ID_EDIT_CUT:
        case res::ID_EDIT_COPY:
        case res::ID_EDIT_PASTE:
            return false;
        default:
            return true;
    }
}

void CKqbbItemList::OnNewItem() {
    // The callback may be unset, as in the read-only lists of CKqbbOpenByGroupDlg, and calling an
    // empty std::function would throw.
    if (onNew) onNew();
}

void CKqbbItemList::OnModifyItem() {
    if (onModify) onModify();
}

void CKqbbItemList::OnDeleteItem() {
    if (onDelete) onDelete();
}

int CKqbbItemList::SelectedIndex() const {
    // Scans from the top, so with several rows selected the uppermost one counts, not the one
    // clicked last.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) return i;
    return -1;
}

// Leaves exactly one row selected, current and visible. The clamp serves deletion: after removing
// row 4 of five rows, index 4 becomes 3, the new last row. An empty list must return before the
// clamp, whose upper bound would be -1, below its lower bound.
void CKqbbItemList::SelectIndex(int index) {
    clearSelection();
    const int count = topLevelItemCount();
    if (count == 0) return;
    QTreeWidgetItem* item = topLevelItem(std::clamp(index, 0, count - 1));
    item->setSelected(true);
    setCurrentItem(item);
    scrollToItem(item);
}

// Compares text, so it relies on the first column being written with QString::number, as the Fill
// methods do: 7 finds "7" but not "007". When nothing matches, the present selection stays.
bool CKqbbItemList::SelectNumber(int number) {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->text(0) == QString::number(number)) {
            SelectIndex(i);
            return true;
        }
    }
    return false;
}

QStringList CKqbbItemList::SelectedTexts(int column) const {
    QStringList texts;
    // The texts come in row order, regardless of the order in which the rows were selected.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) texts << topLevelItem(i)->text(column);
    return texts;
}

// ---------------------------------------------------------------------------
// CKqbbOpenByGroupDlg

CKqbbOpenByGroupDlg::CKqbbOpenByGroupDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_store(db),
      m_combo(new QComboBox(this)),
      m_listLayout(new QHBoxLayout) {
    setWindowTitle(QStringLiteral("打开"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("报表："), this);
    top->addWidget(label);
    top->addWidget(m_combo, 1);
    layout->addLayout(top);
    m_listLayout->setSpacing(12);
    layout->addLayout(m_listLayout, 1);
    addButtons(this, layout, QStringLiteral("&O.打开"), QStringLiteral("&X.取消"));
    setControlId(m_combo, kGroupComboId);
    setControlId(label, kLabelId);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why OnInitDialog calls OnGroupChanged itself for the first group.
    connect(m_combo, qOverload<int>(&QComboBox::activated), this, [this] { OnGroupChanged(); });
}

bool CKqbbOpenByGroupDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    try {
        m_groups = m_store.ListGroups();
    } catch (const fw::DbError& e) {
        showDbError(e);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    if (m_groups.isEmpty()) {
        warn(QStringLiteral("未定义格式化报表组！"), windowTitle());
        EndDialog(fw::IDCANCEL);
        return true;
    }
    // The combo box is filled in the order of m_groups, so its current index is used directly as
    // an index into that vector.
    for (const CKqbbGroup& group : m_groups) m_combo->addItem(group.sNa);
    m_combo->setCurrentIndex(0);
    OnGroupChanged();
    return true;
}

void CKqbbOpenByGroupDlg::OnGroupChanged() {
    // Deleting a list widget also takes it out of the layout. The pointers must be cleared before
    // anything can return, since m_lists would otherwise hold deleted widgets.
    qDeleteAll(m_lists);
    m_lists.clear();
    m_keywords.clear();
    const int index = m_combo->currentIndex();
    if (index < 0 || index >= m_groups.size()) return;
    const int format = m_groups[index].nFormat;
    try {
        const QVector<CKqbbFormatItem> keywords =
            m_store.ListItems(CKqbbGroupStore::KeywordLevel, format);
        for (int i = 0; i < keywords.size(); ++i) {
            auto* list = new CKqbbItemList(this, false);
            list->Initialize();
            list->InsertColumns({120}, {keywords[i].sNa});
            for (const CKqbbFormatItem& value :
                 m_store.ListItems(CKqbbGroupStore::ValueLevel, format, keywords[i].nNo))
                list->AddItem({value.sNa});
            // Each list's share of the width follows its longest value.
            const int longest = m_store.LongestValue(format, keywords[i].nNo);
            // The second argument is a stretch factor, not a width in pixels: longest values of 10
            // and 20 give 110 and 180, so the two lists divide the space 110 to 180. The added 40
            // keeps a list with very short values from shrinking to almost nothing.
            m_listLayout->addWidget(list, 7 * longest + 40);
            // Control ids run on from kFirstListId in keyword order: 1010, 1011 and so forth.
            setControlId(list, kFirstListId + i);
            // m_lists and m_keywords are parallel, and CheckAndSave pairs them by index. Both grow
            // after the queries of this pass, so a DbError leaves them equally long.
            m_lists << list;
            m_keywords << keywords[i].nNo;
        }
    } catch (const fw::DbError& e) {
        showDbError(e);
    }
}

// Pairs each keyword number with the value names selected in its list and lets the store compose
// the paths from the group's path format. With no path composed the dialog refuses, and m_paths
// keeps its former content.
bool CKqbbOpenByGroupDlg::CheckAndSave() {
    const int index = m_combo->currentIndex();
    if (index < 0 || index >= m_groups.size()) return false;
    QList<QPair<int, QStringList>> selections;
    for (int i = 0; i < m_lists.size(); ++i)
        selections.append({m_keywords[i], m_lists[i]->SelectedTexts(0)});
    const QStringList paths = CKqbbGroupStore::ComposePaths(m_groups[index].sPath, selections);
    if (paths.isEmpty()) {
        warn(QStringLiteral("没有选择报表！"), windowTitle());
        return false;
    }
    m_paths = paths;
    return true;
}

// ---------------------------------------------------------------------------
// CKqbbGroupDlg

CKqbbGroupDlg::CKqbbGroupDlg(CKqbbGroupStore& store, bool add, const CKqbbGroup& start,
                             QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_store(store),
      m_bAdd(add),
      m_nOldNo(start.nNo),
      m_group(start),
      m_number(new CKqEdit(this)),
      m_name(new CKqEdit(this)),
      m_path(new CKqEdit(this)),
      m_formatCombo(new QComboBox(this)) {
    setWindowTitle(add ? QStringLiteral("增加格式组报表") : QStringLiteral("修改格式组报表"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("报表序号："), this), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("格 式 组："), this), 1, 0);
    grid->addWidget(m_formatCombo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("报表名称："), this), 2, 0);
    grid->addWidget(m_name, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("路径格式："), this), 3, 0);
    grid->addWidget(m_path, 3, 1);
    auto* browse = new QPushButton(QStringLiteral("浏览路径..."), this);
    grid->addWidget(browse, 3, 2);
    layout->addLayout(grid);
    addButtons(this, layout, QStringLiteral("确定"), QStringLiteral("取消"));
    setControlId(m_number, kNumberId);
    setControlId(m_name, kNameId);
    setControlId(m_path, kPathId);
    setControlId(m_formatCombo, kFormatId);
    setControlId(browse, kBrowseId);
    // Adding proposes the number after `start`, so 7 leads to 8, and keeps its name, path and
    // format as a prefill. m_nOldNo still holds the number of `start`.
    if (add) m_group.nNo = start.nNo + 1;
    // The condition covers the first group of all: OnNewGroup then passes number -1 and an empty
    // name, which would propose 0, and the field is left blank instead.
    m_strNumber = add && start.sNa.isEmpty() ? QString() : QString::number(m_group.nNo);
}

const fw::CommandTable* CKqbbGroupDlg::commandTable() const {
    // Built once on first use and chained to the base class's table, so the inherited commands
    // keep working beside the browse button.
    static const auto table = fw::CommandTableOf<CKqbbGroupDlg>(CKqDlg::commandTable())
                                  .on(kBrowseId, &CKqbbGroupDlg::OnBrowse);
    return &table;
}

CKqEdit* CKqbbGroupDlg::edit(int id) const {
    // An id other than kNumberId and kNameId yields the path field.
    return id == kNumberId ? m_number : id == kNameId ? m_name : m_path;
}

bool CKqbbGroupDlg::OnInitDialog() {
    m_number->SetInputMode(QStringLiteral("STRING DIGIT"), 3);
    m_name->SetInputMode(QStringLiteral("MDBSTRING"), 250);
    m_path->SetInputMode(kPathMode, 250);
    try {
        m_formats = m_store.ListItems(CKqbbGroupStore::FormatLevel);
    } catch (const fw::DbError& e) {
        showDbError(e);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    if (m_formats.isEmpty()) {
        warn(QStringLiteral("未定义报表格式组！"), windowTitle());
        EndDialog(fw::IDCANCEL);
        return true;
    }
    for (const CKqbbFormatItem& format : m_formats) {
        // The format number travels as item data, so CheckAndSave reads it from the combo box
        // without looking into m_formats.
        m_formatCombo->addItem(format.sNa, format.nNo);
        if (format.nNo == m_group.nFormat)
            m_formatCombo->setCurrentIndex(m_formatCombo->count() - 1);
    }
    // A QComboBox selects its first item by itself when it is filled. For the very first group
    // that choice is removed, and CheckAndSave returns false until the user picks a format.
    if (m_group.sNa.isEmpty() && m_bAdd) m_formatCombo->setCurrentIndex(-1);
    return CKqDlg::OnInitDialog();
}

void CKqbbGroupDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    // The number is exchanged as text, which lets the field be blank; CheckAndSave turns it into
    // m_group.nNo.
    dx.text(m_number, m_strNumber);
    dx.maxChars(m_number, m_strNumber, 3);
    dx.text(m_name, m_group.sNa);
    dx.maxChars(m_name, m_group.sNa, 250);
    dx.text(m_path, m_group.sPath);
    dx.maxChars(m_path, m_group.sPath, 250);
}

void CKqbbGroupDlg::OnBrowse() {
    fw::FileChoice choice;
    choice.mode = fw::FileChoice::Mode::Open;
    choice.fileName = m_path->text();
    choice.filter = QStringLiteral("Korvane报表文件(*.YMV;*.ZRQ)|*.YMV;*.ZRQ|所有文件(*.*)|*.*||");
    const QString chosen = fw::interaction().chooseFile(choice);
    // An empty result means no file was chosen, and the path typed so far stays.
    if (!chosen.isEmpty()) m_path->setText(chosen);
}

bool CKqbbGroupDlg::CheckAndSave() {
    const int formatIndex = m_formatCombo->currentIndex();
    if (formatIndex < 0) return false;
    // m_group must be complete before saveChecked is called, because both the check and the write
    // lambda read it.
    m_group.nFormat = m_formatCombo->itemData(formatIndex).toInt();
    m_group.sFormatNa = m_formatCombo->itemText(formatIndex);
    m_group.nNo = ScanDecimalInt(m_strNumber);
    // The store gets the old number besides the new record, so a group can be renumbered: changing
    // 5 to 8 passes m_nOldNo 5 with m_group.nNo 8. A refusal from CheckGroup keeps the write from
    // being tried.
    return saveChecked(*this, CKqbbGroupStore::CheckGroup(m_group.nNo, m_group.sNa, m_group.sPath),
                       m_number, QStringLiteral("报表序号重复！"),
                       [this] { return m_store.SaveGroup(m_bAdd, m_nOldNo, m_group); });
}

// ---------------------------------------------------------------------------
// CKqbbGroupsDlg

CKqbbGroupsDlg::CKqbbGroupsDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent), m_store(db), m_list(new CKqbbItemList(this, true)) {
    setWindowTitle(QStringLiteral("报表组"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    addButtons(this, layout, QString(), QStringLiteral("&X.关闭"));
    setControlId(m_list, kListId);
    m_list->onNew = [this] { OnNewGroup(); };
    m_list->onModify = [this] { OnModifyGroup(); };
    m_list->onDelete = [this] { OnDeleteGroup(); };
    resize(680, 360);
}

bool CKqbbGroupsDlg::OnInitDialog() {
    // The columns have to exist before Fill adds rows to them.
    m_list->Initialize();
    m_list->InsertColumns({50, 200, 80, 300},
                          {QStringLiteral("序号"), QStringLiteral("表名"), QStringLiteral("组格式"),
                           QStringLiteral("路径格式")});
    CKqDlg::OnInitDialog();
    Fill();
    m_list->SelectIndex(0);
    return true;
}

// Reloads list and vector together. On a database error both end up empty, so no row can point to
// an outdated record.
void CKqbbGroupsDlg::Fill() {
    m_list->clear();
    try {
        m_groups = m_store.ListGroupsWithFormats();
    } catch (const fw::DbError& e) {
        showDbError(e);
        m_groups.clear();
    }
    for (const CKqbbGroup& g : m_groups)
        m_list->AddItem({QString::number(g.nNo), g.sNa, g.sFormatNa, g.sPath});
}

void CKqbbGroupsDlg::OnNewGroup() {
    // Each successful OK opens the next dialog, prefilled from the group that is now last in the
    // list, so a series can be entered in one go; cancelling ends it. With no groups the number -1
    // makes the dialog start from 0.
    for (;;) {
        const CKqbbGroup last =
            m_groups.isEmpty() ? CKqbbGroup{-1, 0, {}, {}, {}} : m_groups.last();
        CKqbbGroupDlg dlg(m_store, true, last, this);
        if (runPlaced(dlg, m_editRect) != fw::IDOK) return;
        Fill();
        m_list->SelectNumber(dlg.group().nNo);
    }
}

void CKqbbGroupsDlg::OnModifyGroup() {
    const int index = m_list->SelectedIndex();
    if (index < 0 || index >= m_groups.size()) return;
    CKqbbGroupDlg dlg(m_store, false, m_groups[index], this);
    const bool changed = runPlaced(dlg, m_editRect) == fw::IDOK;
    Fill();
    // The row is looked up by number because renumbering may have moved it. m_groups has been
    // reloaded by now, so value() is used: it gives a default group instead of reading past the
    // end if the list became shorter.
    m_list->SelectNumber(changed ? dlg.group().nNo : m_groups.value(index).nNo);
}

void CKqbbGroupsDlg::OnDeleteGroup() {
    const int index = m_list->SelectedIndex();
    if (index < 0 || index >= m_groups.size()) return;
    // A copy, so the question and the deletion speak of the same group whatever happens to
    // m_groups.
    const CKqbbGroup group = m_groups[index];
    // The answer No is preselected. The name is inserted last, so a "%1" inside it is not taken
    // for a placeholder.
    if (!fw::askYesNo(
            QStringLiteral("确定删除报表组定义：(%1)%2 吗？").arg(group.nNo).arg(group.sNa),
            windowTitle(), fw::MsgAnswer::No))
        return;
    try {
        m_store.DeleteGroup(group.nNo);
    } catch (const fw::DbError& e) {
        showDbError(e);
    }
    // Runs after a failed deletion too, so the list shows what the store really holds. SelectIndex
    // then picks the row that moved up, or the last one.
    Fill();
    m_list->SelectIndex(index);
}

// ---------------------------------------------------------------------------
// CKqbbFormatItemDlg

CKqbbFormatItemDlg::CKqbbFormatItemDlg(CKqbbGroupStore& store, int level, int format, int keyword,
                                       bool add, const CKqbbFormatItem& start, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_store(store),
      m_nLevel(level),
      m_nFormat(format),
      m_nKeyword(keyword),
      m_bAdd(add),
      m_nOldNo(start.nNo),
      m_item(start),
      m_number(new CKqEdit(this)),
      m_name(new CKqEdit(this)) {
    setWindowTitle(add ? QStringLiteral("增加") : QStringLiteral("修改"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("序号："), this), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("名称："), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    layout->addLayout(grid);
    addButtons(this, layout, QStringLiteral("确定"), QStringLiteral("取消"));
    setControlId(m_number, kNumberId);
    setControlId(m_name, kNameId);
    // Callers pass 0 for an empty level, so the first proposal is 1; after an item 4 it is 5.
    // Unlike the group dialog, the number is shown for the first item as well.
    if (add) m_item.nNo = start.nNo + 1;
    m_strNumber = QString::number(m_item.nNo);
}

bool CKqbbFormatItemDlg::OnInitDialog() {
    m_number->SetInputMode(QStringLiteral("STRING DIGIT"), 3);
    m_name->SetInputMode(QStringLiteral("MDBSTRING"), 100);
    return CKqDlg::OnInitDialog();
}

void CKqbbFormatItemDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_number, m_strNumber);
    dx.maxChars(m_number, m_strNumber, 3);
    dx.text(m_name, m_item.sNa);
    dx.maxChars(m_name, m_item.sNa, 100);
}

bool CKqbbFormatItemDlg::CheckAndSave() {
    m_item.nNo = ScanDecimalInt(m_strNumber);
    // Level, format and keyword were fixed at construction and tell the store where the item
    // belongs; only its number and name can change here. The old number goes along so that an item
    // can be renumbered.
    return saveChecked(*this, CKqbbGroupStore::CheckItem(m_item.nNo, m_item.sNa), m_number,
                       QStringLiteral("序号重复！"), [this] {
                           return m_store.SaveItem(m_nLevel, m_bAdd, m_nFormat, m_nKeyword,
                                                   m_nOldNo, m_item.nNo, m_item.sNa);
                       });
}

// ---------------------------------------------------------------------------
// CKqbbGroupFormatsDlg

CKqbbGroupFormatsDlg::CKqbbGroupFormatsDlg(fw::Database* db, QWidget* parent)
    : CKqDlg(kTemplateId, parent), m_store(db) {
    setWindowTitle(QStringLiteral("报表组格式"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* labels[3] = {"报表组格式表：", "组格式的关键字表：", ""};
    const int ids[3] = {kFormatListId, kKeywordListId, kValueListId};
    // The level is the index into m_lists and m_items and also the level given to the store. The
    // callbacks capture it by value, since the loop variable is gone when they run.
    for (int level = 0; level < 3; ++level) {
        m_lists[level] = new CKqbbItemList(this, true);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[level]), this), 0, level);
        grid->addWidget(m_lists[level], 1, level);
        setControlId(m_lists[level], ids[level]);
        m_lists[level]->onNew = [this, level] { OnNew(level); };
        m_lists[level]->onModify = [this, level] { OnModify(level); };
        m_lists[level]->onDelete = [this, level] { OnDelete(level); };
        if (level < 2)
            connect(m_lists[level], &QTreeWidget::itemSelectionChanged, this, [this, level] {
                // Fill itself changes the selection and goes on to the next level on its own;
                // without this check its signals would refill the lower lists in the middle of its
                // work.
                if (m_bFilling) return;
                Fill(level + 1);
            });
    }
    layout->addLayout(grid, 1);
    addButtons(this, layout, QString(), QStringLiteral("&X.关闭"));
    resize(760, 360);
}

bool CKqbbGroupFormatsDlg::OnInitDialog() {
    for (int level = 0; level < 3; ++level) {
        m_lists[level]->Initialize();
        m_lists[level]->InsertColumns({50, level == 2 ? 280 : 140},
                                      {QStringLiteral("序号"), QStringLiteral("名称")});
    }
    CKqDlg::OnInitDialog();
    Fill(0);
    return true;
}

// Level 0 has no parents and succeeds with both keys 0; level 1 needs a selected format, level 2 a
// selected keyword too. With format 3 and its keyword 2 selected, level 2 yields 3 and 2. The keys
// come from m_items, so these must match the rows shown.
bool CKqbbGroupFormatsDlg::Parents(int level, int& format, int& keyword) const {
    format = keyword = 0;
    if (level >= 1) {
        const int index = m_lists[0]->SelectedIndex();
        if (index < 0 || index >= m_items[0].size()) return false;
        format = m_items[0][index].nNo;
    }
    if (level >= 2) {
        const int index = m_lists[1]->SelectedIndex();
        if (index < 0 || index >= m_items[1].size()) return false;
        keyword = m_items[1][index].nNo;
    }
    return true;
}

// Works down from the given level and stops past level 2. A level whose parent has no selection
// stays empty, and so do the levels below it, so no values of a former parent remain visible.
void CKqbbGroupFormatsDlg::Fill(int level) {
    if (level > 2) return;
    m_bFilling = true;
    m_lists[level]->clear();
    m_items[level].clear();
    int format = 0, keyword = 0;
    if (Parents(level, format, keyword)) {
        try {
            m_items[level] = m_store.ListItems(level, format, keyword);
        } catch (const fw::DbError& e) {
            showDbError(e);
        }
        for (const CKqbbFormatItem& item : m_items[level])
            m_lists[level]->AddItem({QString::number(item.nNo), item.sNa});
        // Selecting the first row gives the next level its parent; the recursive call reads it
        // through Parents.
        m_lists[level]->SelectIndex(0);
    }
    m_bFilling = false;
    Fill(level + 1);
}

void CKqbbGroupFormatsDlg::OnNew(int level) {
    int format = 0, keyword = 0;
    // The parent keys are read once for the whole series: Fill(level) rebuilds this level and
    // those below, never the parents.
    if (!Parents(level, format, keyword)) return;
    for (;;) {
        const CKqbbFormatItem last =
            m_items[level].isEmpty() ? CKqbbFormatItem{0, {}} : m_items[level].last();
        // Only the last number is carried over; the name starts blank, unlike in OnNewGroup.
        CKqbbFormatItemDlg dlg(m_store, level, format, keyword, true, {last.nNo, {}}, this);
        if (runPlaced(dlg, m_editRect) != fw::IDOK) return;
        Fill(level);
        // Fill has selected the first row, and this moves the selection to the new item.
        // m_bFilling is false again, so the selection signal refills the level below for that
        // item.
        m_lists[level]->SelectNumber(dlg.item().nNo);
    }
}

void CKqbbGroupFormatsDlg::OnModify(int level) {
    int format = 0, keyword = 0;
    const int index = m_lists[level]->SelectedIndex();
    if (!Parents(level, format, keyword) || index < 0 || index >= m_items[level].size()) return;
    CKqbbFormatItemDlg dlg(m_store, level, format, keyword, false, m_items[level][index], this);
    const bool changed = runPlaced(dlg, m_editRect) == fw::IDOK;
    Fill(level);
    // After a cancel the former number is looked up again, because Fill has put the selection on
    // the first row.
    m_lists[level]->SelectNumber(changed ? dlg.item().nNo : m_items[level].value(index).nNo);
}

void CKqbbGroupFormatsDlg::OnDelete(int level) {
    int format = 0, keyword = 0;
    const int index = m_lists[level]->SelectedIndex();
    if (!Parents(level, format, keyword) || index < 0 || index >= m_items[level].size()) return;
    const CKqbbFormatItem item = m_items[level][index];
    QString question;
    // For a format or a keyword the question also names the dependent entries that go with it.
    if (level == CKqbbGroupStore::FormatLevel)
        question =
            QStringLiteral("确定删除组格式：(%1)%2 及其关键字和值吗？").arg(item.nNo).arg(item.sNa);
    else if (level == CKqbbGroupStore::KeywordLevel)
        question = QStringLiteral("确定删除组格式(%1)的关键字：(%2)%3 及其值吗？")
                       .arg(format)
                       .arg(item.nNo)
                       .arg(item.sNa);
    else
        question = QStringLiteral("确定删除组格式(%1)的关键字(%2)的值：(%3)%4 吗？")
                       .arg(format)
                       .arg(keyword)
                       .arg(item.nNo)
                       .arg(item.sNa);
    if (!fw::askYesNo(question, windowTitle(), fw::MsgAnswer::No)) return;
    try {
        // A non-empty text is the store's refusal: it is shown and the lists stay as they are. A
        // DbError, by contrast, falls through to the refill.
        const QString refusal = m_store.DeleteItem(level, format, keyword, item.nNo);
        if (!refusal.isEmpty()) {
            warn(refusal, windowTitle());
            return;
        }
    } catch (const fw::DbError& e) {
        showDbError(e);
    }
    Fill(level);
    m_lists[level]->SelectIndex(index);
}
