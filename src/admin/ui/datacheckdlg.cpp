/*
 * Maintains a table of numbered check formulas and runs them for one month, showing the outcome as
 * a row icon. CDataCheck does the reading, writing and testing; CDataCheckList turns user commands
 * into calls on it, while CDataCheckDlg holds the results and the subjects as last loaded. After a
 * change the list is loaded again from the database and handed back through SetSubjects, so
 * copying and checking work on the rows that are shown. The subject dialog stores its record
 * itself, and the list then asks it which number to select.
 */
#include "admin/ui/datacheckdlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/kqclipboard.h"
#include "platform/db/dberror.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/ui/dialog.h"
#include "report/ui/kqvartabledlg.h"
#include "res/commandids.h"
#include "shell/kqenvironment.h"
#include "shell/kqvar.h"
#include "shell/ui/missingrightline.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

const QString kRun = QStringLiteral("0003");
const QString kEdit = QStringLiteral("0004");

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

}  // namespace

// --- the list

CDataCheckList::CDataCheckList(CDataCheckDlg& dialog, QWidget* parent)
    : CKqListCtrl(parent), m_dialog(dialog) {}

QString CDataCheckList::GetListName() {
    return m_dialog.DatabasePath();
}

// Fill passes a CDataCheck::Result as the icon index, so the order here must follow the values of
// that enum.
void CDataCheckList::GetIcons(QList<QIcon>& icons) {
    for (unsigned id : {703u, 702u, 700u, 701u}) icons.append(CKqTreeCtrl::ResourceIcon(id));
}

// The selection is remembered by subject number, not by row, because clear() destroys the items
// and the reloaded rows may stand elsewhere.
void CDataCheckList::Fill(bool keep) {
    QStringList selected;
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->isSelected()) selected << topLevelItem(row)->text(0);
    clear();
    QList<CCheckSubject> subjects;
    try {
        // When loading fails, subjects stays empty, so both the list and the dialog's copy end up
        // empty after the message.
        subjects = m_dialog.check().Load();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    for (const CCheckSubject& s : std::as_const(subjects))
        AddItem({QString::number(s.number), s.title, s.formula}, m_dialog.ResultOf(s.number));
    // The dialog's copy gets the same order as the rows; OnEditCopy and CheckAndSave read it
    // instead of the database.
    m_dialog.SetSubjects(subjects);
    if (keep) SelectItems(selected);
}

// Column 0 must stay the bare number, since it is parsed back here and also serves as the search
// text of FindItem and SelectItems.
QList<int> CDataCheckList::SelectedNumbers() const {
    QList<int> numbers;
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->isSelected()) numbers << topLevelItem(row)->text(0).toInt();
    return numbers;
}

void CDataCheckList::PrepareContextMenu(QMenu* popup) {
    RemoveCommands(popup, {res::ID_EDIT_CUT});
    // Only the caption changes. The command keeps its id, so it still arrives at OnOpenItem and is
    // judged under ID_KQ_OPEN in IsCommandAllowed.
    for (QAction* action : popup->actions())
        if (fw::commandIdOf(action) == res::ID_KQ_OPEN) action->setText(QStringLiteral("检测"));
}

bool CDataCheckList::IsCommandAllowed(fw::CommandId id) {
    const bool one = selectedItems().size() == 1;
    switch (id) {
        case res::ID_KQ_NEW:
            return m_dialog.HasRight(kEdit);
        // No selection is asked for, because a check without selected rows covers all subjects.
        case res::ID_KQ_OPEN:
            return m_dialog.HasRight(kRun);
        case res::ID_KQ_MODIFY:
        case res::ID_KQ_DELETE:
            return one && m_dialog.HasRight(kEdit);
        case res::ID_EDIT_CUT:
            return false;
        default:
            return true;
    }
}

// Each OK leads to another empty dialog, so several subjects can be entered in a row until one is
// cancelled. The dialog is built anew each time and thus asks for the next number after the
// previous one was stored.
void CDataCheckList::OnNewItem() {
    for (;;) {
        CDataCheckSubjectDlg dlg(m_dialog.check(), true, 0, &m_dialog);
        if (dlg.DoModal() != fw::IDOK) return;
        // The reload must come first: the new row does not exist in the list before it.
        Fill(false);
        FindItem(QString::number(dlg.savedNumber()));
    }
}

void CDataCheckList::OnOpenItem() {
    // Goes the way of the OK button, so the check itself stays in CDataCheckDlg::CheckAndSave.
    m_dialog.press(fw::IDOK);
}

void CDataCheckList::OnModifyItem() {
    const QList<int> numbers = SelectedNumbers();
    if (numbers.size() != 1) return;
    CDataCheckSubjectDlg dlg(m_dialog.check(), false, numbers.first(), &m_dialog);
    if (dlg.DoModal() != fw::IDOK) return;
    Fill(false);
    // The number may have been edited in the dialog, so the row is looked up by the stored number
    // and not by the old one.
    FindItem(QString::number(dlg.savedNumber()));
}

void CDataCheckList::OnDeleteItem() {
    const QList<int> numbers = SelectedNumbers();
    if (numbers.size() != 1) return;
    if (!fw::askYesNo(QStringLiteral("真的以删除此主题吗？"))) return;
    // The row index is taken before the reload, which discards the items and their selection.
    int row = 0;
    for (; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->isSelected()) break;
    try {
        m_dialog.check().Delete(numbers.first());
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // Also runs after a failed deletion; the subject is then still there and its row is selected
    // again.
    Fill(false);
    if (topLevelItemCount() == 0) return;
    // The row that moved up takes the selection, or the new last row if the last was deleted: with
    // 5 rows, deleting row 4 leaves 4 rows and min(4, 3) selects row 3.
    QTreeWidgetItem* item = topLevelItem(std::min(row, topLevelItemCount() - 1));
    item->setSelected(true);
    setCurrentItem(item);
    scrollToItem(item);
}

void CDataCheckList::OnEditCopy() {
    QList<CCheckSubject> chosen;
    const QList<int> numbers = SelectedNumbers();
    // Walking the subjects rather than the selection puts the copies in row order. With nothing
    // selected the clipboard keeps its content.
    for (const CCheckSubject& s : m_dialog.subjects())
        if (numbers.contains(s.number)) chosen << s;
    if (!chosen.isEmpty()) PutClipboardText(CDataCheck::CopyText(chosen), kClipboardFormat, this);
}

void CDataCheckList::OnEditPaste() {
    QString text;
    if (!GetClipboardText(text, kClipboardFormat, this)) return;
    QList<CCheckSubject> pasted;
    // The whole text is parsed before anything is written; a non-empty refusal ends the paste with
    // the database untouched.
    const QString refusal = CDataCheck::ParsePaste(text, pasted);
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal, QString(), fw::MsgIcon::Warning);
        return;
    }
    QList<int> numbers;
    try {
        // The subjects may be stored under other numbers than they were copied with, so the
        // returned numbers decide what is selected. After an error the list of numbers is empty
        // and no row is selected.
        numbers = m_dialog.check().Paste(pasted);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    Fill(false);
    QStringList texts;
    for (int n : std::as_const(numbers)) texts << QString::number(n);
    SelectItems(texts);
}

// --- dialog 797

CDataCheckDlg::CDataCheckDlg(CKqEnvironment& env, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_env(env),
      m_check(env.GetDatabase(), env.GetYear()),
      m_list(new CDataCheckList(*this, this)),
      m_month(new QComboBox(this)),
      m_variables(new QPushButton(QStringLiteral("&V.变量表"), this)),
      m_ok(new QPushButton(QStringLiteral("&S.检测"), this)),
      m_cancel(new QPushButton(QStringLiteral("&X.取消"), this)) {
    m_bEnterToNext = false;
    setWindowTitle(QStringLiteral("数据关系检测..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    row->addWidget(m_variables);
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("月份："), this));
    row->addWidget(m_month);
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    m_list->setMinimumSize(640, 300);
    m_month->setEditable(false);
    setControlId(m_list, kListId);
    setControlId(m_variables, kVariablesId);
    setControlId(m_month, kMonthId);
    // With the ids IDOK and IDCANCEL the two buttons act as the dialog's standard ones;
    // press(fw::IDOK) in the list relies on the first.
    setControlId(m_ok, fw::IDOK);
    setControlId(m_cancel, fw::IDCANCEL);
    connect(m_variables, &QPushButton::clicked, this, &CDataCheckDlg::OnVariables);
}

QString CDataCheckDlg::DatabasePath() const {
    fw::Database* db = const_cast<CKqEnvironment&>(m_env).GetDatabase();
    // Without a database the path, and with it the list name, is empty.
    return db ? db->path() : QString();
}

bool CDataCheckDlg::HasRight(const QString& code) const {
    return m_env.HasRight(code);
}

bool CDataCheckDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    // A failure here is shown but does not stop the dialog from opening.
    try {
        m_check.EnsureDefaultVariables();
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_list->InsertColumns({60, 250, 400},
                          {QStringLiteral("序号"), QStringLiteral("主题"), QStringLiteral("公式")});
    m_list->Initialize();
    m_list->Fill(false);
    // The months go in without gaps from January, so index + 1 is the month, as CheckAndSave
    // computes it. The width -3 pads on the right: 1 becomes "1  月" and 12 becomes "12 月".
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QStringLiteral("%1月").arg(month, -3));
    m_month->setCurrentIndex(fw::clock::now().date().month() - 1);
    if (!HasRight(kEdit)) AddMissingRightLine(this, kEdit);
    return true;
}

void CDataCheckDlg::EnableControls(bool enable) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_cancel, m_ok, m_variables, m_list, m_month})
        w->setEnabled(enable);
}

// Returns false on every path, after a successful check too, because true would let the dialog
// close and its results would be lost.
bool CDataCheckDlg::CheckAndSave() {
    const int month = m_month->currentIndex() + 1;
    // Without a chosen entry currentIndex() is -1, which makes the month 0.
    if (month < 1) {
        fw::messageBox(QStringLiteral("未选择月份！"), QString(), fw::MsgIcon::Error);
        m_month->setFocus();
        return false;
    }
    const QList<int> selected = m_list->SelectedNumbers();
    QList<CCheckSubject> tested;
    for (const CCheckSubject& s : std::as_const(m_subjects))
        if (selected.isEmpty() || selected.contains(s.number)) tested << s;
    // The controls are off while the check runs. Database errors are caught inside the block, so
    // the line that turns them on again is reached after a failure too.
    EnableControls(false);
    {
        CKqBusyIndicator busy(this);
        try {
            // Results are merged into the map: subjects outside this run keep their earlier
            // result, and when Run throws, none is changed.
            const QMap<int, CDataCheck::Result> results = m_check.Run(tested, month);
            for (auto it = results.begin(); it != results.end(); ++it)
                m_results[it.key()] = it.value();
        } catch (const fw::DbError& e) {
            ShowError(e);
        }
    }
    EnableControls(true);
    // The reload picks up the new icons and keeps the selection, so the same subjects can be
    // checked again at once.
    m_list->Fill(true);
    return false;
}

void CDataCheckDlg::OnVariables() {
    fw::Database* db = m_env.GetDatabase();
    CKqVarList stored(0, 0);
    try {
        LoadVars(stored, db);
        // The dialog edits a list of its own; the stored one stays as loaded for the comparison
        // below.
        CKqVarTableDlg dlg(stored, this);
        if (dlg.DoModal() != fw::IDOK) return;
        CKqVarList edited = dlg.m_result;
        // Both fields are set to zero, like the arguments stored was built with, before the lists
        // are compared. An unchanged table is not written.
        edited.m_nSoft = 0;
        edited.m_nNo = 0;
        if (!edited.IsEqual(stored)) SaveVars(edited, db);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

// --- dialog 798

CDataCheckSubjectDlg::CDataCheckSubjectDlg(CDataCheck& check, bool adding, int number,
                                           QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_check(check),
      m_adding(adding),
      m_oldNumber(adding ? -1 : number),
      m_number(new CKqEdit(this)),
      m_title(new CKqEdit(this)),
      m_formula(new CKqEdit(this)) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(fw::mnemonicLabel(QStringLiteral("&H.序号："), m_number, this), 0, 0);
    layout->addWidget(m_number, 0, 1);
    layout->addWidget(fw::mnemonicLabel(QStringLiteral("&H.主题："), m_title, this), 1, 0);
    layout->addWidget(m_title, 1, 1);
    layout->addWidget(fw::mnemonicLabel(QStringLiteral("&H.公式："), m_formula, this), 2, 0);
    layout->addWidget(m_formula, 2, 1);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons, 3, 0, 1, 2);
    AddOkCancelRow(buttons);
    m_title->setMinimumWidth(420);
    setControlId(m_number, kNumberId);
    setControlId(m_title, kTitleId);
    setControlId(m_formula, kFormulaId);
}

// For a new subject only the next number is proposed. For an existing one the record is read from
// the database again, not taken from the list's copy, and a number no longer found there ends the
// dialog as cancelled.
bool CDataCheckSubjectDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    m_number->SetInputMode(QStringLiteral("STRING DIGIT"), 4);
    m_title->SetInputMode(QStringLiteral("MDBSTRING"), CDataCheck::kMaxText);
    m_formula->SetInputMode(QStringLiteral("MDBSTRING"), CDataCheck::kMaxText);
    try {
        if (m_adding) {
            setWindowTitle(QStringLiteral("新增数据关系检测主题"));
            m_number->setText(QString::number(m_check.NextNumber()));
            return true;
        }
        setWindowTitle(QStringLiteral("修改数据关系检测主题"));
        for (const CCheckSubject& s : m_check.Load()) {
            if (s.number != m_oldNumber) continue;
            m_number->setText(QString::number(s.number));
            m_title->setText(s.title);
            m_formula->setText(s.formula);
            return true;
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // Reached when loading failed or the number was not found; an adding dialog gets here only
    // through an error, which was already shown.
    if (!m_adding) fw::messageBox(QStringLiteral("无此主题！"), QString(), fw::MsgIcon::Error);
    EndDialog(fw::IDCANCEL);
    return false;
}

// Store both judges and writes: an empty answer means stored, other text is the reason for
// refusing. The old number tells it which record is meant and is -1 for a new subject. A refusal
// or an error keeps the dialog open with the input intact.
bool CDataCheckSubjectDlg::CheckAndSave() {
    const CCheckSubject subject{m_number->text().toInt(), m_title->text(), m_formula->text()};
    try {
        const QString refusal = m_check.Store(subject, m_oldNumber);
        if (!refusal.isEmpty()) {
            fw::messageBox(refusal, QString(), fw::MsgIcon::Error);
            m_number->setFocus();
            return false;
        }
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    // Set only after the write succeeded, as the list uses it to find the row.
    m_saved = subject.number;
    return true;
}
