/*
 * Runs a dialog of two linked lists: the entry templates of a year file and the lines of the one
 * selected. Buttons send their command to the active list, which tests its own rule, changes the
 * store, reloads its rows and selects again by number or index. A selection change in the template
 * list makes the dialog load the line list and refresh caption and buttons, while focus events
 * caught by the event filter decide which list is active. The dialog and both lists share one
 * database pointer, and Setup must hand it over, with the edit right, before Fill or Load runs.
 */
#include "ledger/ui/entrytemplatedlg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "ledger/ui/entrytemplateeditdlg.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/missingrightline.h"
#include "shell/yeardatafile.h"

namespace {

constexpr int kLedgerModule = 1;
const QString kEditRight = QStringLiteral("22");
constexpr int kMarkerSize = 29;

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// A number of a list row or of the clipboard as the store takes it; empty
// for a text that is no whole number.
QString WholeNumber(const QString& text) {
    // Surrounding blanks and leading zeros go: " 007 " becomes "7". "12a", an empty text or a
    // number too large for an int gives an empty string, which the paste loops skip.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? QString::number(n) : QString();
}

// The record a new one starts from: the selected one, else the last one,
// else an empty one.
template <class Record>
Record StartRecord(const QVector<Record>& records, int selected) {
    // An index outside the vector, such as the negative one for no selection, falls through to the
    // last record.
    if (selected >= 0 && selected < records.size()) return records.at(selected);
    return records.isEmpty() ? Record() : records.last();
}

// Opens the data file that clipboard rows name: read only, and only when it
// is a year data file of this program; a refusal is shown.
bool OpenSource(const QString& name, fw::Database& db) {
    if (OpenYearFileForReading(name, db)) return true;
    fw::messageBox(QStringLiteral("打开源数据库：") + name + QStringLiteral(" 失败！"), QString(),
                   fw::MsgIcon::Error);
    return false;
}

// The popup menus of both lists have no cut entry.
void RemoveCut(QMenu* popup) {
    // actions() returns its list by value, so removing an action from the popup does not disturb
    // the loop.
    for (QAction* action : popup->actions())
        if (fw::commandIdOf(action) == res::ID_EDIT_CUT) popup->removeAction(action);
}

// The marker of the active list: an arrow pointing up at the template list
// while it is active, down at the line list otherwise.
class ActiveListMarker : public QWidget {
public:
    ActiveListMarker(const CEntryTemplateDlg* owner, QWidget* parent)
        : QWidget(parent), m_owner(owner) {
        setFixedSize(kMarkerSize, kMarkerSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The direction is read from the dialog at each paint and not kept here, so a change of
        // the active list needs no more than an update() of this widget.
        const bool up = m_owner->templateListActive();
        const qreal w = width(), h = height();
        QPainterPath arrow;
        if (up) {
            arrow.moveTo(w / 2, 2);
            arrow.lineTo(w - 3, h / 2);
            arrow.lineTo(3, h / 2);
        } else {
            arrow.moveTo(w / 2, h - 2);
            arrow.lineTo(w - 3, h / 2);
            arrow.lineTo(3, h / 2);
        }
        arrow.closeSubpath();
        painter.fillPath(arrow, up ? QColor(0, 96, 192) : QColor(0, 144, 64));
        // The shaft is 6 wide, centred, and meets the head at half height. With a height of 29 it
        // runs from 14.5 to 25 for the upward arrow and from 4 to 14.5 for the downward one.
        painter.fillRect(QRectF(w / 2 - 3, up ? h / 2 : 4, 6, h / 2 - 4),
                         up ? QColor(0, 96, 192) : QColor(0, 144, 64));
    }

private:
    const CEntryTemplateDlg* m_owner;
};

}  // namespace

// --- the template list

CEntryTemplateList::CEntryTemplateList(CEntryTemplateDlg* owner, QWidget* parent)
    : CKqbbItemList(parent, true), m_owner(owner) {}

// Until this has run there is no connection and no edit right, so new, modify, delete and paste
// are refused.
void CEntryTemplateList::Setup(bool editRight, bool choosing, fw::Database* db) {
    m_bEditRight = editRight;
    m_bChoosing = choosing;
    m_db = db;
}

QString CEntryTemplateList::GetListName() {
    return m_db ? m_db->path() : QString();
}

// Rows are added in the order of m_templates, so a row index is also an index into that vector;
// the commands below depend on it. The selection goes with the old rows, so callers select again
// afterwards. After a failed load the list shows whatever had reached m_templates.
void CEntryTemplateList::Fill() {
    m_templates.clear();
    clear();
    try {
        CEntryTemplate::LoadAll(m_templates, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    for (const CEntryTemplate& t : std::as_const(m_templates))
        AddItem({t.number, t.name, QString::number(t.flag)});
}

void CEntryTemplateList::PrepareContextMenu(QMenu* popup) {
    RemoveCut(popup);
    if (!m_bChoosing) return;
    // When choosing, opening a template means generating a voucher from it, so the entry is worded
    // for that.
    for (QAction* action : popup->actions())
        if (fw::commandIdOf(action) == res::ID_KQ_OPEN)
            action->setText(QStringLiteral("利用模板生成凭证(&O)"));
}

bool CEntryTemplateList::IsCommandAllowed(fw::CommandId id) {
    const qsizetype selected = selectedItems().size();
    switch (id) {
        case res::ID_KQ_NEW:
            return m_bEditRight;
        case res::ID_KQ_OPEN:
            // Opening has two meanings: in choosing mode it picks the template and needs no edit
            // right, otherwise it leads to OnModifyItem and needs that right.
            return selected == 1 && (m_bEditRight || m_bChoosing);
        case res::ID_KQ_MODIFY:
            return m_bEditRight && selected == 1;
        case res::ID_KQ_DELETE:
            return m_bEditRight && selected > 0;
        // The popup has lost its cut entry, but a key could still ask for the command, so it is
        // refused here too.
        case res::ID_EDIT_CUT:
            return false;
        case res::ID_EDIT_COPY:
            return selected > 0;
        case res::ID_EDIT_PASTE:
            return m_bEditRight && fw::clipboard::hasFormat(int(kClipboardFormat));
        default:
            return true;
    }
}

void CEntryTemplateList::OnNewItem() {
    if (!IsCommandAllowed(res::ID_KQ_NEW)) return;
    const int index = SelectedIndex();
    m_current = StartRecord(m_templates, index);
    // The form comes back after each stored template until it is cancelled, which lets several be
    // entered in a row. It writes the stored record into m_current through a reference, so the
    // next round starts from the template just added. Fill drops the selection, hence the search
    // by number.
    for (;;) {
        CEntryTemplateEditDlg dlg(m_db, m_current, 1, m_owner);
        if (dlg.DoModal() != fw::IDOK) break;
        Fill();
        SelectNumber(m_current.number.toInt());
    }
    if (index < 0) m_owner->UpdateButtons();
}

void CEntryTemplateList::OnOpenItem() {
    if (!IsCommandAllowed(res::ID_KQ_OPEN)) return;
    if (!m_bChoosing) return OnModifyItem();
    // CheckAndSave takes a template as the choice when the template list is active. With the line
    // list active, OK would ask for a line to be modified instead, so the switch must come before
    // the press.
    m_owner->SetActiveList(true);
    m_owner->press(fw::IDOK);
}

void CEntryTemplateList::OnModifyItem() {
    if (!IsCommandAllowed(res::ID_KQ_MODIFY)) return;
    const int index = SelectedIndex();
    if (index < 0 || index >= m_templates.size()) return;
    // A copy is kept because the form changes m_current in place. Comparing the two afterwards
    // skips the reload when OK was given without a change.
    const CEntryTemplate before = m_templates.at(index);
    m_current = before;
    CEntryTemplateEditDlg dlg(m_db, m_current, 0, m_owner);
    if (dlg.DoModal() != fw::IDOK || m_current == before) return;
    Fill();
    // The number itself can be edited, so the row is found by the new number and not by the old
    // index.
    SelectNumber(m_current.number.toInt());
}

void CEntryTemplateList::OnDeleteItem() {
    if (!IsCommandAllowed(res::ID_KQ_DELETE)) return;
    QList<int> rows;
    GetSelectedItems(rows);
    QString note = QStringLiteral("删除分录模板：");
    int deleted = 0;
    try {
        // m_templates stays as it is until Fill below, so the row numbers collected before the
        // loop keep pointing at the right templates while the records go.
        for (const int row : std::as_const(rows)) {
            const CEntryTemplate& t = m_templates.at(row);
            CEntryTemplate::Delete(t.number, m_db);
            note += t.name + QLatin1Char(' ');
            ++deleted;
        }
    } catch (const fw::DbError& e) {
        // An error ends the loop, but templates deleted before it are gone from the store. The
        // reload and the log note therefore still follow, and the note names those that were
        // deleted.
        ShowError(e);
    }
    Fill();
    if (deleted > 0) LogEntryTemplateChange(note);
    // With no template left the dialog closes, and there is no row to select.
    if (m_templates.isEmpty()) return m_owner->CloseEmpty();
    SelectIndex(deleted);
}

void CEntryTemplateList::OnEditPaste() {
    if (!IsCommandAllowed(res::ID_EDIT_PASTE)) return;
    QStringList rows;
    // Here each clipboard row stands for one template number; the line list puts a template number
    // in front of its rows instead.
    if (ReadClipboard(rows, nullptr) == 0) return;
    const QString source = sourceDatabaseName();
    // Templates are not pasted into the file they come from. The line list allows that and then
    // uses its own connection.
    if (IsSameFile(source, databaseName())) {
        fw::messageBox(QStringLiteral("不能就地粘贴！"));
        return;
    }
    // The count before pasting tells later whether the list grew; without growth no log entry is
    // written.
    const qsizetype before = m_templates.size();
    QString last;
    fw::Database from;
    if (!OpenSource(source, from)) return;
    try {
        for (const QString& row : std::as_const(rows)) {
            const QString number = WholeNumber(row);
            if (number.isEmpty()) continue;
            // Each template is copied on its own, so after an error the list is still reloaded to
            // show those that made it.
            CEntryTemplate::CopyToDatabase(number, m_db, &from);
            last = number;
        }
        from.close();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    Fill();
    if (m_templates.isEmpty()) return;
    SelectNumber(last.toInt());
    if (m_templates.size() > before)
        LogEntryTemplateChange(QStringLiteral("从") + source + QStringLiteral("粘贴凭证分录模板"));
}

void CEntryTemplateList::OnSelectAll() {
    CKqbbItemList::OnSelectAll();
    m_owner->UpdateButtons();
}

// --- the line list

CEntryTemplateLineList::CEntryTemplateLineList(CEntryTemplateDlg* owner, QWidget* parent)
    : CKqbbItemList(parent, true), m_owner(owner) {}

void CEntryTemplateLineList::Setup(bool editRight, fw::Database* db) {
    m_bEditRight = editRight;
    m_db = db;
}

QString CEntryTemplateLineList::GetListName() {
    return m_db ? m_db->path() : QString();
}

// Besides following the template selection, this is the reload after each change of a line, called
// then with the number already held.
void CEntryTemplateLineList::Load(const QString& templateNumber) {
    // The number is set even when it is empty, because IsCommandAllowed and OnEditCopy take an
    // empty one to mean that there is no template to work on.
    m_strTemplateNumber = templateNumber;
    m_lines.clear();
    clear();
    try {
        CEntryTemplateLine::LoadAll(templateNumber, m_lines, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // The line number must stay in column 0, since delete and copy read it back with
    // SelectedTexts(0). A direction of -1 shows as 贷, any other value as 借.
    for (const CEntryTemplateLine& l : std::as_const(m_lines))
        AddItem({l.lineNumber, l.summary, l.account,
                 l.direction == -1 ? QStringLiteral("贷") : QStringLiteral("借"), l.amountFormula,
                 l.quantityFormula});
}

void CEntryTemplateLineList::PrepareContextMenu(QMenu* popup) {
    RemoveCut(popup);
}

bool CEntryTemplateLineList::IsCommandAllowed(fw::CommandId id) {
    // Every change needs one selected template and the right to edit.
    const bool editable = m_bEditRight && !m_strTemplateNumber.isEmpty() &&
                          m_owner->templateList()->selectedItems().size() == 1;
    const qsizetype selected = selectedItems().size();
    switch (id) {
        case res::ID_KQ_NEW:
            return editable;
        case res::ID_KQ_OPEN:
        case res::ID_KQ_MODIFY:
            return editable && selected == 1;
        case res::ID_KQ_DELETE:
            return editable && selected > 0;
        case res::ID_EDIT_PASTE:
            return editable && fw::clipboard::hasFormat(int(kClipboardFormat));
        case res::ID_EDIT_CUT:
            return false;
        // Copy is not listed above and so counts as allowed without the edit right; OnEditCopy
        // itself turns away an empty selection or a missing template.
        default:
            return true;
    }
}

void CEntryTemplateLineList::OnNewItem() {
    if (!IsCommandAllowed(res::ID_KQ_NEW)) return;
    m_current = StartRecord(m_lines, SelectedIndex());
    // As with templates, the form returns after each stored line until it is cancelled, and each
    // new one starts from the line just stored in m_current. Load has to run first so that the new
    // number is there to select.
    for (;;) {
        CTemplateLineEditDlg dlg(m_db, m_strTemplateNumber, m_current, 1, m_owner);
        if (dlg.DoModal() != fw::IDOK) break;
        Load(m_strTemplateNumber);
        SelectNumber(m_current.lineNumber.toInt());
    }
    m_owner->UpdateButtons();
}

void CEntryTemplateLineList::OnOpenItem() {
    OnModifyItem();
}

void CEntryTemplateLineList::OnModifyItem() {
    if (!IsCommandAllowed(res::ID_KQ_MODIFY)) return;
    const int index = SelectedIndex();
    if (index < 0 || index >= m_lines.size()) return;
    const CEntryTemplateLine before = m_lines.at(index);
    m_current = before;
    CTemplateLineEditDlg dlg(m_db, m_strTemplateNumber, m_current, 0, m_owner);
    // An OK that changed nothing ends here, without a reload and with the selection kept.
    if (dlg.DoModal() != fw::IDOK || m_current == before) return;
    Load(m_strTemplateNumber);
    SelectNumber(m_current.lineNumber.toInt());
}

void CEntryTemplateLineList::OnDeleteItem() {
    if (!IsCommandAllowed(res::ID_KQ_DELETE)) return;
    // The numbers are taken as texts before anything is deleted, so the loop does not depend on
    // rows or on m_lines.
    const QStringList numbers = SelectedTexts(0);
    try {
        for (const QString& n : numbers) CEntryTemplateLine::Delete(m_strTemplateNumber, n, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    Load(m_strTemplateNumber);
    if (!m_lines.isEmpty()) SelectIndex(topLevelItemCount() - 1);
    LogEntryTemplateChange(QStringLiteral("删除凭证分录模板记录"));
    m_owner->UpdateButtons();
}

void CEntryTemplateLineList::OnEditCopy() {
    const QStringList numbers = SelectedTexts(0);
    if (numbers.isEmpty() || m_strTemplateNumber.isEmpty()) return;
    PutRowsOnClipboard(false, databaseName(), QStringList{m_strTemplateNumber} + numbers,
                       int(kClipboardFormat), this);
}

void CEntryTemplateLineList::OnEditPaste() {
    if (!IsCommandAllowed(res::ID_EDIT_PASTE)) return;
    QStringList rows;
    // Fewer than two rows means a template number without a line, so there is nothing to paste.
    if (ReadClipboard(rows, nullptr) < 2) return;
    const QString sourceTemplate = WholeNumber(rows.first());
    if (sourceTemplate.isEmpty()) return;
    const QString source = sourceDatabaseName();
    const qsizetype before = m_lines.size();
    QString last;
    try {
        // Lines of this year file are read through its own connection: a
        // second one would hold a read lock while the copies are written.
        fw::Database other;
        fw::Database* from = m_db;
        if (!IsSameFile(source, databaseName())) {
            if (!OpenSource(source, other)) return;
            // other is declared outside this branch because from points to it, and the connection
            // has to live until the copying loop has ended.
            from = &other;
        }
        // Counting starts at 1, as row 0 holds the number of the source template.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const QString line = WholeNumber(rows.at(i));
            if (line.isEmpty()) continue;
            CEntryTemplateLine::CopyToDatabase(m_strTemplateNumber, m_db, sourceTemplate, line,
                                               from);
            last = line;
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // The reload follows an error too, so lines copied before it come into view.
    Load(m_strTemplateNumber);
    if (m_lines.isEmpty()) return;
    SelectNumber(last.toInt());
    if (m_lines.size() > before)
        LogEntryTemplateChange(QStringLiteral("从") + source +
                               QStringLiteral("粘贴凭证分录模板记录"));
}

void CEntryTemplateLineList::OnSelectAll() {
    CKqbbItemList::OnSelectAll();
    m_owner->UpdateButtons();
}

// --- dialog 872

CEntryTemplateDlg::CEntryTemplateDlg(fw::Database* db, bool choosing, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_db(db),
      m_bChoosing(choosing),
      m_templateList(new CEntryTemplateList(this, this)),
      m_lineList(new CEntryTemplateLineList(this, this)),
      m_caption(new QLabel(this)),
      m_marker(new ActiveListMarker(this, this)),
      m_new(new QPushButton(QStringLiteral("&A.新增"), this)),
      m_modify(new QPushButton(QStringLiteral("&M.修改"), this)),
      m_delete(new QPushButton(QStringLiteral("&D.删除"), this)) {
    setWindowTitle(QStringLiteral("模板及分录取数公式定义..."));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_marker, 0, Qt::AlignTop);
    top->addWidget(m_templateList, 1);
    layout->addLayout(top, 1);
    layout->addWidget(m_caption);
    layout->addWidget(m_lineList, 1);
    auto* row = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("&O.打开"), this);
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    row->addWidget(m_new);
    row->addWidget(m_modify);
    row->addWidget(m_delete);
    row->addStretch();
    row->addWidget(open);
    row->addWidget(close);
    layout->addLayout(row);
    setControlId(m_templateList, kTemplateListId);
    setControlId(m_lineList, kLineListId);
    setControlId(m_caption, kCaptionId);
    setControlId(m_marker, kMarkerId);
    setControlId(m_new, kNewId);
    setControlId(m_modify, kModifyId);
    setControlId(m_delete, kDeleteId);
    // 打开 and 关闭 carry the dialog's OK and cancel ids, so 打开 comes to CheckAndSave, which decides
    // between choosing and modifying.
    setControlId(open, fw::IDOK);
    setControlId(close, fw::IDCANCEL);
    // ActiveList() is asked at the moment of the click, so one set of buttons serves both lists.
    connect(m_new, &QPushButton::clicked, this,
            [this] { ActiveList()->SendCommand(res::ID_KQ_NEW); });
    connect(m_modify, &QPushButton::clicked, this,
            [this] { ActiveList()->SendCommand(res::ID_KQ_MODIFY); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { ActiveList()->SendCommand(res::ID_KQ_DELETE); });
    // The lines must follow the new template before the buttons are set, since reloading them
    // changes the selection that the buttons depend on.
    connect(m_templateList, &QTreeWidget::itemSelectionChanged, this, [this] {
        OnTemplateSelectionChanged();
        UpdateButtons();
    });
    connect(m_lineList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    for (CKqListCtrl* list :
         {static_cast<CKqListCtrl*>(m_templateList), static_cast<CKqListCtrl*>(m_lineList)}) {
        list->installEventFilter(this);
        // In Qt's scrolling views the mouse events arrive at the viewport and focus and keys at
        // the view itself, so the filter has to sit on both.
        list->viewport()->installEventFilter(this);
    }
    resize(760, 480);
}

CKqbbItemList* CEntryTemplateDlg::ActiveList() const {
    return m_bTemplateListActive ? static_cast<CKqbbItemList*>(m_templateList) : m_lineList;
}

QString CEntryTemplateDlg::lineCaption() const {
    return m_caption->text();
}

bool CEntryTemplateDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    // The order from here on matters: the right is read before Setup passes it on, and both lists
    // have connection and columns before Fill and the first selection, because selecting a
    // template loads its lines.
    m_bEditRight = HasModuleRight(kLedgerModule, kEditRight);
    m_templateList->Setup(m_bEditRight, m_bChoosing, m_db);
    m_lineList->Setup(m_bEditRight, m_db);
    m_templateList->Initialize();
    m_lineList->Initialize();
    for (CKqListCtrl* list :
         {static_cast<CKqListCtrl*>(m_templateList), static_cast<CKqListCtrl*>(m_lineList)})
        list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_templateList->InsertColumns(
        {80, 280, 140},
        {QStringLiteral("模板序号"), QStringLiteral("模板名称"), QStringLiteral("取数标志")});
    m_lineList->InsertColumns({50, 150, 150, 50, 110, 120},
                              {QStringLiteral("序号"), QStringLiteral("摘   要"),
                               QStringLiteral("会计科目"), QStringLiteral("借/贷"),
                               QStringLiteral("金额取数公式"), QStringLiteral("取数量外币数公式")});
    m_templateList->Fill();
    if (m_templateList->topLevelItemCount() > 0) m_templateList->SelectIndex(0);
    // This is done once, as UpdateButtons returns at once without the right and so never enables
    // the buttons again.
    if (!m_bEditRight)
        for (QPushButton* button : {m_new, m_modify, m_delete}) button->setEnabled(false);
    AddMissingRightLine(this, WidenRightCode(kLedgerModule, kEditRight));
    SetActiveList(true);
    return true;
}

// Returns true, which lets OK end the dialog, in one case: choosing mode with the template list
// active and one template selected. In the other modes OK opens the selected row for modification,
// and false keeps the dialog open.
bool CEntryTemplateDlg::CheckAndSave() {
    CKqbbItemList* list = ActiveList();
    if (list->selectedItems().size() != 1) return false;
    if (m_bChoosing && m_bTemplateListActive) {
        // value() yields a default template for an index out of range, so a lost selection ends as
        // an empty number and is refused.
        m_strChosenNumber =
            m_templateList->templates().value(m_templateList->SelectedIndex()).number;
        return !m_strChosenNumber.isEmpty();
    }
    list->SendCommand(res::ID_KQ_MODIFY);
    return false;
}

void CEntryTemplateDlg::SetActiveList(bool templateList) {
    // The flag is set first because both the marker's painting and UpdateButtons read it.
    m_bTemplateListActive = templateList;
    m_marker->update();
    UpdateButtons();
}

void CEntryTemplateDlg::OnTemplateSelectionChanged() {
    QList<int> rows;
    m_templateList->GetSelectedItems(rows);
    if (rows.size() != 1) {
        // None or several selected leaves no current template. Forgetting the number also makes
        // sure that selecting the same template again loads its lines instead of stopping at the
        // comparison below.
        m_strCurrentNumber.clear();
        m_caption->clear();
        m_lineList->Load(QString());
        return;
    }
    const CEntryTemplate t = m_templateList->templates().value(rows.first());
    if (t.number == m_strCurrentNumber) return;
    m_strCurrentNumber = t.number;
    m_lineList->Load(t.number);
    // Both texts go in with one arg() call, so a template name that itself contains %1 is not
    // taken for a placeholder. Template 3 named 工资 gives (3)工资的分录：.
    m_caption->setText(QStringLiteral("(%1)%2的分录：").arg(t.number, t.name));
}

void CEntryTemplateDlg::UpdateButtons() {
    if (!m_bEditRight) return;
    const qsizetype selected = ActiveList()->selectedItems().size();
    m_modify->setEnabled(selected == 1);
    m_delete->setEnabled(selected > 0);
    // A template can be added at any time, a line only while exactly one template is selected to
    // receive it.
    m_new->setEnabled(m_bTemplateListActive || m_templateList->selectedItems().size() == 1);
}

void CEntryTemplateDlg::CloseEmpty() {
    EndDialog(fw::IDCANCEL);
}

bool CEntryTemplateDlg::eventFilter(QObject* watched, QEvent* event) {
    const bool onTemplates = watched == m_templateList || watched == m_templateList->viewport();
    const bool onLines = watched == m_lineList || watched == m_lineList->viewport();
    if (onTemplates || onLines) {
        switch (event->type()) {
            case QEvent::FocusIn:
                // The lists alone are watched, so moving the focus to a button leaves the active
                // list as it was and the button's command reaches the list used last.
                SetActiveList(onTemplates);
                break;
            case QEvent::MouseButtonRelease:
            case QEvent::KeyRelease:
                UpdateButtons();
                break;
            default:
                break;
        }
    }
    // The event is observed and passed on to the base class, so the lists still handle their own
    // clicks and keys.
    return CKqDlg::eventFilter(watched, event);
}
