/*
 * Edits one document template in a tabbed dialog and stores it on OK. The constructor makes a
 * working copy of the definition, and the three lists refer to that same copy, so a change on one
 * page is seen at once by the checks for the others. After a change a list redraws itself from the
 * copy with Fill; only the check marks of the columns go the other way, through OnItemChanged.
 * CheckAndSave moves the fields of the general page into the copy, checks it as a whole, stores it
 * and brings the template list up to date.
 */
#include "forms/ui/kqpublicsheet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

#include "forms/kqcolumntexts.h"
#include "forms/kqtemplateprops.h"
#include "forms/ui/formdatatype.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqpropeditors.h"
#include "forms/ui/kqtemplatelist.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"
#include "ui/kqedit.h"

namespace {

// Blocks and note fields have numbers of their own, so that rows copied from one kind of list are
// told apart from the other's.
constexpr unsigned kBlockFormat = 541;
constexpr unsigned kNoteFormat = 542;

}  // namespace

// The definition is held by reference and edited in place, so it must outlive the list. The kind
// is fixed here and later decides which of the definition's three collections a method works on.
CKqPropList::CKqPropList(Kind kind, CKqDoc* doc, CKqFormDef& def, QWidget* parent)
    : CKqListCtrl(parent), m_kind(kind), m_pDoc(doc), m_def(def) {
    setSelectionMode(kind == Columns ? QAbstractItemView::SingleSelection
                                     : QAbstractItemView::ExtendedSelection);
    if (kind == Columns) {
        AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
        // The columns save as text shows, and the total.
        InsertColumns(kqcolumn::ColumnWidths() + QList<int>{70},
                      kqcolumn::ColumnTitles() + QStringList{QStringLiteral("合计栏")});
        // Only the columns have check boxes, so only they need the signal that carries a mark back
        // into the definition.
        connect(this, &QTreeWidget::itemChanged, this, &CKqPropList::OnItemChanged);
    } else if (kind == Blocks) {
        AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        InsertColumns({250, 100, 100}, {QStringLiteral("栏名"), QStringLiteral("左上角(栏,行)"),
                                        QStringLiteral("右下角(栏,行)")});
    } else {
        AddExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        InsertColumns({100, 75, 50, 40, 50, 75, 50},
                      {QStringLiteral("字域提示"), QStringLiteral("显示内容"),
                       QStringLiteral("头或尾"), QStringLiteral("行次"), QStringLiteral("栏位置"),
                       QStringLiteral("编辑框长度"), QStringLiteral("套打吗")});
    }
}

// Columns return 0, as they have no clipboard format; OnEditPaste turns them away as well.
unsigned CKqPropList::GetClipboardFormat() {
    return m_kind == Blocks ? kBlockFormat : m_kind == Notes ? kNoteFormat : 0;
}

// Rebuilds the rows so that row n is element n of its collection; the other methods use row
// numbers as indexes on that ground. A select outside the new rows, such as the default -1,
// selects nothing and does not move the focus.
void CKqPropList::Fill(int select) {
    // Building the rows raises itemChanged too; the flag keeps OnItemChanged from taking a
    // half-built row for a click.
    m_bRefreshing = true;
    clear();
    if (m_kind == Columns) {
        for (int i = 0; i < m_def.m_formulas.size(); ++i) {
            CKqFormFormula& f = m_def.m_formulas[i];
            if (f.FieldNo() != 0 && m_pDoc) {
                const int rule = m_pDoc->GetColumnVisibility(m_def, i);
                // The hundreds of nType hold the shown mark and the rest must survive: 3 becomes
                // 103 here, and 103 becomes 3 when the rule is 0. With another rule the stored
                // mark stays.
                if (rule == 1) f.nType = f.nType % 100 + 100;
                if (rule == 0) f.nType = f.nType % 100;
            }
            CKqColumnFormat format;
            ParseColumnFormat(f.sFormula, format);
            QStringList texts = kqcolumn::ColumnTexts(f, i);
            // The total has to come last, to fall under the title the constructor put after those
            // of kqcolumn.
            texts << kqcolumn::TotalName(format.totalKind);
            const int row = AddItem(texts, 0);
            SetCheck(row, f.IsShown());
        }
    } else if (m_kind == Blocks) {
        for (const CKqFormTopWord& b : m_def.m_topWords)
            AddItem({b.sWords, QStringLiteral("(%1,%2)").arg(b.nCol1).arg(b.nRow1),
                     QStringLiteral("(%1,%2)").arg(b.nCol2).arg(b.nRow2)},
                    0);
    } else {
        // The definition counts rows from 0 and the screen from 1, so nRow 0 shows as 1.
        for (const CKqFormNote& n : m_def.m_notes)
            AddItem({n.sNote, n.sWords, n.bIsTail ? QStringLiteral("表尾") : QStringLiteral("表头"),
                     QString::number(n.nRow + 1), QStringLiteral("%1％").arg(n.Position()),
                     QString::number(n.EditLength()),
                     n.bIsUse ? QStringLiteral("套打") : QStringLiteral("不套打")},
                    0);
    }
    m_bRefreshing = false;
    if (select >= 0 && select < topLevelItemCount()) {
        clearSelection();
        QTreeWidgetItem* item = topLevelItem(select);
        item->setSelected(true);
        setCurrentItem(item);
        scrollToItem(item);
        setFocus();
    }
}

// Writes a clicked mark into the column's type, or takes the click back where the document rules
// on the column.
void CKqPropList::OnItemChanged(QTreeWidgetItem* item, int) {
    if (m_bRefreshing || m_kind != Columns) return;
    const int row = indexOfTopLevelItem(item);
    if (row < 0 || row >= m_def.m_formulas.size()) return;
    CKqFormFormula& f = m_def.m_formulas[row];
    const bool checked = GetCheck(row);
    // A column the document always shows or hides keeps its mark.
    if (f.FieldNo() != 0 && m_pDoc && m_pDoc->GetColumnVisibility(m_def, row) != 2) {
        if (checked != f.IsShown()) {
            // SetCheck raises itemChanged again; the flag stops it from leading back in here.
            m_bRefreshing = true;
            SetCheck(row, f.IsShown());
            m_bRefreshing = false;
        }
        return;
    }
    f.nType = f.nType % 100 + (checked ? 100 : 0);
}

// Gives -1 for no selection and also for several rows, so Modify and Delete act on a single
// element only.
int CKqPropList::SelectedRow() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.size() == 1 ? indexOfTopLevelItem(items.first()) : -1;
}

// OnDeleteItem asks this as well, so the rule for what may be deleted stands in one place.
bool CKqPropList::IsCommandAllowed(fw::CommandId id) {
    const int row = SelectedRow();
    switch (id) {
        case res::ID_KQ_MODIFY:
            return row >= 0;
        case res::ID_KQ_OPEN:
            return m_kind != Columns && row >= 0;
        case res::ID_KQ_DELETE:
            if (row < 0) return false;
            if (m_kind == Columns) return m_def.m_formulas.at(row).FieldNo() == 0;
            if (m_kind == Notes) return m_def.m_notes.at(row).bIsSystem == 0;
            return true;
        default:
            return true;
    }
}

void CKqPropList::PrepareContextMenu(QMenu* popup) {
    QList<QAction*> actions = popup->actions();
    for (QAction* action : actions) {
        const fw::CommandId id = fw::commandIdOf(action);
        // Open would only run Modify again. The columns also lose the commands that need the
        // clipboard or several rows.
        const bool drop = id == res::ID_KQ_OPEN || id == res::ID_EDIT_CUT ||
                          (m_kind == Columns &&
                           (id == res::ID_EDIT_COPY || id == res::ID_EDIT_PASTE ||
                            id == res::ID_EDIT_SELECT_ALL || id == res::ID_KQ_INVERT_SELECTION));
        if (drop) popup->removeAction(action);
    }
    actions = popup->actions();
    auto* defaults = new QAction(QStringLiteral("取默认值(De&f)"), popup);
    fw::setCommandId(defaults, res::ID_KQ_TAKE_DEFAULTS_FORM);
    // The place is counted after the removals: second, or at the end when fewer than two actions
    // are left, as a null position appends.
    popup->insertAction(actions.size() > 1 ? actions.at(1) : nullptr, defaults);
}

void CKqPropList::OnNewItem() {
    if (m_kind == Columns) {
        // A new column goes in at the selected row, or in front when none is selected (-1 becomes
        // 0). The user may choose another position in the editor, so the row to select comes from
        // Placed(), less 1.
        const int at = std::max(0, SelectedRow());
        CColumnPropDlg dialog(m_pDoc, m_def, at, true, this);
        if (dialog.DoModal() == fw::IDOK) Fill(dialog.Placed() - 1);
    } else if (m_kind == Blocks) {
        // Index -1 asks for a new element; the last row is selected afterwards, where an appended
        // one stands.
        CColumnBlockDlg dialog(m_def, -1, this);
        if (dialog.DoModal() == fw::IDOK) Fill(int(m_def.m_topWords.size()) - 1);
    } else {
        CHeadFootNoteDlg dialog(m_pDoc, m_def, -1, this);
        if (dialog.DoModal() == fw::IDOK) Fill(int(m_def.m_notes.size()) - 1);
    }
}

void CKqPropList::OnModifyItem() {
    const int row = SelectedRow();
    if (row < 0) return;
    if (m_kind == Columns) {
        CColumnPropDlg dialog(m_pDoc, m_def, row, false, this);
        if (dialog.DoModal() == fw::IDOK) Fill(dialog.Placed() - 1);
    } else if (m_kind == Blocks) {
        CColumnBlockDlg dialog(m_def, row, this);
        if (dialog.DoModal() == fw::IDOK) Fill(row);
    } else {
        CHeadFootNoteDlg dialog(m_pDoc, m_def, row, this);
        if (dialog.DoModal() == fw::IDOK) Fill(row);
    }
}

void CKqPropList::OnDeleteItem() {
    const int row = SelectedRow();
    if (row < 0 || !IsCommandAllowed(res::ID_KQ_DELETE)) return;
    if (m_kind == Columns)
        m_def.m_formulas.removeAt(row);
    else if (m_kind == Blocks)
        m_def.m_topWords.removeAt(row);
    else
        m_def.m_notes.removeAt(row);
    // The count is still the old one here. With 5 rows the last index after the removal is 3, so
    // deleting row 4 selects 3, and deleting row 1 selects the element that moved up to 1.
    // Deleting the only row gives -1 and no selection.
    Fill(std::min(row, topLevelItemCount() - 2));
}

// The collection is emptied first, so that no old element survives among the defaults. Without a
// document nothing is cleared, since nothing could refill it.
void CKqPropList::OnTakeDefaults() {
    if (!m_pDoc) return;
    if (m_kind == Columns) {
        m_def.m_formulas.clear();
        m_pDoc->InitDefaultColumns(m_def);
    } else if (m_kind == Blocks) {
        m_def.m_topWords.clear();
        m_pDoc->InitDefaultHeaderBlocks(m_def);
    } else {
        m_def.m_notes.clear();
        m_pDoc->InitDefaultNotes(m_def);
    }
    Fill();
}

// Each element becomes one line of text; chopped(1) takes off the closing line break, which
// OnEditPaste puts back when it joins the lines. For columns nothing is added and the result is 0.
int CKqPropList::GetSelectedRows(QStringList& rows) {
    rows.clear();
    QList<int> selected;
    GetSelectedItems(selected);
    for (int row : selected) {
        if (m_kind == Blocks)
            rows << CKqTemplateProps::BlocksText({m_def.m_topWords.at(row)}).chopped(1);
        else if (m_kind == Notes)
            rows << CKqTemplateProps::NotesText({m_def.m_notes.at(row)}).chopped(1);
    }
    return int(rows.size());
}

void CKqPropList::OnEditPaste() {
    if (m_kind == Columns) return;
    QStringList rows;
    bool cut = false;
    if (ReadClipboard(rows, &cut) <= 0) return;
    const QString text = rows.join(u'\n') + u'\n';
    // Taken before the pasted elements are appended: with 4 there and 2 pasted, first is 4 and
    // rows 4 and 5 end up selected.
    const int first = m_kind == Blocks ? int(m_def.m_topWords.size()) : int(m_def.m_notes.size());
    if (m_kind == Blocks)
        m_def.m_topWords += CKqTemplateProps::BlocksFromText(text);
    else
        m_def.m_notes += CKqTemplateProps::NotesFromText(text);
    Fill();
    for (int row = first; row < topLevelItemCount(); ++row) topLevelItem(row)->setSelected(true);
}

const fw::CommandTable* CKqPropList::commandTable() const {
    static const auto table = [this] {
        fw::CommandTableOf<CKqPropList> t(CKqListCtrl::commandTable());
        t.on(res::ID_KQ_TAKE_DEFAULTS_FORM, &CKqPropList::OnTakeDefaults);
        return t;
    }();
    return &table;
}

// --- the sheet ----------------------------------------------------------------------

CKqPublicSheet::CKqPublicSheet(CKqDoc* doc, const QString& caption, QWidget* parent)
    : CKqDlg(IDD, parent), m_pDoc(doc) {
    setWindowTitle(caption);
    m_bEnterToNext = false;
    // The stored definition, else the document's own.
    m_original = doc->m_formDef;
    try {
        // Loaded apart and copied over only when complete, so a database error half-way leaves the
        // document's own definition in use.
        CKqFormDef stored;
        stored.SetKey(doc->m_pDB, doc->m_nFlag, doc->m_entry.nForm);
        if (stored.LoadListRow() != 0) {
            stored.LoadFormulas();
            stored.LoadHeaderBlocks();
            stored.LoadNotes();
            doc->ApplyColumnVisibility(stored);
            m_original = stored;
        }
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
    }
    // m_original stays as it was before the edits: Store gets both, and the old number and title
    // are compared after storing.
    m_working = m_original;

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages, 1);

    auto* general = new QWidget(m_pages);
    auto* form = new QFormLayout(general);
    m_title = new CKqEdit(general);
    setControlId(m_title, 1004);
    m_title->SetInputMode(QStringLiteral("STRING NOT |[]'/\"\\"), 200);
    form->addRow(QStringLiteral("标题名称："), m_title);
    form->addRow(QStringLiteral("模 板 号："), new QLabel(QString::number(doc->m_nFlag), general));
    m_form = new QLineEdit(general);
    setControlId(m_form, 1011);
    form->addRow(QStringLiteral("序    号："), m_form);
    m_topRows = new QLineEdit(general);
    setControlId(m_topRows, 1005);
    m_topRange = new QLabel(general);
    form->addRow(QStringLiteral("栏头行数："), m_topRows);
    form->addRow(QString(), m_topRange);
    m_pageTotals = new QCheckBox(QStringLiteral("打印输出时单页求和"), general);
    setControlId(m_pageTotals, 1031);
    form->addRow(m_pageTotals);
    m_pages->addTab(general, QStringLiteral("综合设置"));

    // The order fixes the page numbers: m_lists[i] is page i + 1, behind the general page. list()
    // and the jump to page 2 in CheckAndSave depend on it.
    const struct {
        CKqPropList::Kind kind;
        int id;
        const char* caption;
    } lists[3] = {{CKqPropList::Columns, 1007, "栏 属 性  "},
                  {CKqPropList::Blocks, 1008, "栏头属性"},
                  {CKqPropList::Notes, 1009, "表头表尾属性"}};
    for (int i = 0; i < 3; ++i) {
        m_lists[i] = new CKqPropList(lists[i].kind, doc, m_working, m_pages);
        setControlId(m_lists[i], lists[i].id);
        m_pages->addTab(m_lists[i], QString::fromUtf8(lists[i].caption));
    }
    // The lowest header row count is worked out from the definition, which the other pages can
    // change, so it is shown anew on each return to the first page.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0) ShowGeneral();
    });
    AddOkCancelRow(layout);
    resize(760, 440);
}

CKqPropList* CKqPublicSheet::list(int page) const {
    return page >= 1 && page <= 3 ? m_lists[page - 1] : nullptr;
}

void CKqPublicSheet::ShowGeneral() {
    m_topRange->setText(
        QStringLiteral("（%1 至 10）").arg(CKqTemplateProps::LowestHeaderRows(m_working)));
}

bool CKqPublicSheet::OnInitDialog() {
    for (CKqPropList* l : m_lists) {
        l->Initialize();
        l->Fill();
    }
    m_title->setText(m_working.sFna);
    m_form->setText(QString::number(m_working.nForm));
    m_form->setEnabled(m_pDoc->m_entry.UserCopy != 0);
    m_topRows->setText(QString::number(m_working.nTopNum));
    m_pageTotals->setChecked(m_working.m_bPageTotals);
    ShowGeneral();
    return CKqDlg::OnInitDialog();
}

bool CKqPublicSheet::CheckAndSave() {
    // Only trailing blanks go: a title of nothing but blanks becomes empty and is refused, while
    // leading blanks are kept.
    QString title = m_title->text();
    while (!title.isEmpty() && title.back().isSpace()) title.chop(1);
    if (title.isEmpty()) {
        fw::messageBox(QStringLiteral("标题名称不能为空，返回修改。"));
        m_pages->setCurrentIndex(0);
        m_title->setFocus();
        return false;
    }
    bool ok = false;
    const int rows = m_topRows->text().trimmed().toInt(&ok);
    // With a lowest count of 3, the entries 2 and 11 are refused and 3 to 10 pass; text that is no
    // number fails through ok.
    if (!ok || rows < CKqTemplateProps::LowestHeaderRows(m_working) || rows > 10) {
        fw::messageBox(QStringLiteral("栏头行数不合适，返回修改。"));
        m_pages->setCurrentIndex(0);
        m_topRows->setFocus();
        return false;
    }
    const int form = m_form->isEnabled() ? m_form->text().trimmed().toInt() : m_working.nForm;
    // The block checks read the definition, so the new row count must be in it first. If one of
    // them refuses, these values stay in the working copy and the next OK writes them again.
    m_working.sFna = title;
    m_working.nTopNum = rows;
    m_working.m_bPageTotals = m_pageTotals->isChecked();
    m_working.nForm = form;
    const QString bounds = CKqTemplateProps::CheckBlockBounds(m_working);
    if (!bounds.isEmpty()) {
        fw::messageBox(bounds);
        m_pages->setCurrentIndex(2);
        return false;
    }
    const QString warning = CKqTemplateProps::CheckHeaderBlocks(m_working);
    if (!warning.isEmpty() && !fw::askYesNo(warning, QString(), fw::MsgAnswer::No)) return false;

    const int oldForm = m_original.nForm;
    // The columns may have been edited or replaced since loading, so the document's rules on
    // showing them are applied once more before storing.
    m_pDoc->ApplyColumnVisibility(m_working);
    auto* module = dynamic_cast<CFormDataType*>(FindModule(m_pDoc->m_nModuleNo));
    // Only a changed number is looked up; otherwise the template would find its own entry and
    // count as taken.
    CKqFormEntry entry;
    const bool taken =
        form != oldForm && module && module->FindFormEntry(entry, m_pDoc->m_nFlag, form);
    try {
        // A refusal comes back as a value and leads the user to the number field; a database
        // failure is thrown and leaves the page as it is.
        if (const auto failure = CKqTemplateProps::Store(m_pDoc->m_pDB, GetParamDatabase(),
                                                         m_original, m_working, oldForm, taken)) {
            fw::messageBox(failure->message, QString(), fw::MsgIcon::Error);
            m_pages->setCurrentIndex(0);
            m_form->setFocus();
            return false;
        }
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    // The list shows the title and the number, so other changes need no refresh. The row is then
    // found under the new number.
    if (form != oldForm || title != m_original.sFna) {
        if (CKqTemplateList* list = module ? module->TemplateList() : nullptr) {
            list->Refresh();
            list->SelectRow(m_pDoc->m_nFlag, form);
        }
    }
    return true;
}
