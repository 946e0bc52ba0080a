/*
 * Shows the cash account directory: a list with its commands, the dialog around it for viewing or
 * choosing, and a dialog that adds or changes one account. FillList adds rows in the order of
 * m_accounts, so a row number is also an index into that array. After a saved change the list is
 * filled again and the row is looked up by its code, because row numbers from before may no longer
 * fit. Database errors in the list's commands are caught there and shown as messages.
 */
#include "generator/ui/cashaccountdirdlg.h"

#include <QFormLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "generator/cashaccountedit.h"
#include "generator/ui/directorymenu.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "ui/kqedit.h"

namespace {

// The directory's list in its dialog.
constexpr int kListId = 1022;

void ShowError(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

}  // namespace

// ---------------------------------------------------------------------------
// CCashAccountList

CCashAccountList::CCashAccountList(fw::Database* db, QWidget* parent)
    : CRelatedList(db, kIcon, parent) {}

void CCashAccountList::FillList() {
    clear();
    m_accounts.clear();
    try {
        CCashAccount::ReadAll(m_accounts, *m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
    }
    // Runs after a failed read as well and lists whatever m_accounts holds by then.
    for (const CCashAccount& account : std::as_const(m_accounts))
        AddItem({account.code, account.name}, 0);
}

void CCashAccountList::SelectRow(int row) {
    // Drops the old selection first, so that exactly the requested row ends up selected.
    clearSelection();
    AddToSelection(row);
}

void CCashAccountList::PrepareContextMenu(QMenu* popup) {
    // The separator after 删除 goes with the clipboard commands.
    if (QAction* cut = FindCommand(popup, res::ID_EDIT_CUT)) {
        // The separator is found by its place just before the cut command, so this must happen
        // before RemoveCommands takes that command out of the menu.
        const QList<QAction*> actions = popup->actions();
        const qsizetype at = actions.indexOf(cut);
        if (at > 0 && actions.at(at - 1)->isSeparator()) popup->removeAction(actions.at(at - 1));
    }
    RemoveCommands(popup, {res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE});
}

// Opening and modifying need exactly one selected row, deleting takes one or more; other commands
// are not restricted here.
bool CCashAccountList::IsCommandAllowed(fw::CommandId id) {
    const qsizetype selected = selectedItems().size();
    if (id == res::ID_KQ_OPEN || id == res::ID_KQ_MODIFY) return selected == 1;
    if (id == res::ID_KQ_DELETE) return selected >= 1;
    return true;
}

void CCashAccountList::OnNewItem() {
    int reference = FirstSelectedRow();
    // Without a selection the last row serves as neighbour: with five accounts that is row 4. An
    // empty list gives -1 and therefore no name.
    if (reference < 0) reference = topLevelItemCount() - 1;
    // A new account takes the name of its neighbour, except of the first.
    const QString name = reference > 0 ? m_accounts.value(reference).name : QString();
    // The lower left corner of the list in screen coordinates, where the record dialog will be
    // placed.
    const QPoint corner = mapToGlobal(QPoint(0, height()));
    QString proposal;
    // The code is proposed before the dialog exists, so a database error ends the command without
    // opening it.
    try {
        proposal = CCashAccountEdit::ProposedCode(*m_pDB);
    } catch (const fw::DbError& e) {
        ShowError(e.text());
        return;
    }
    CCashAccountDlg dlg(proposal, name, QString(), corner.x(), corner.y(), m_pDB, true, this);
    // Each OK has saved one account; the same dialog then comes up again for the next, until the
    // user leaves it another way.
    while (dlg.DoModal() == fw::IDOK) {
        const QString saved = dlg.code();
        FillList();
        SelectRow(CCashAccount::FindByCode(saved, m_accounts));
        try {
            // Asked anew, because the account just saved changes which code comes next.
            dlg.Restart(CCashAccountEdit::ProposedCode(*m_pDB));
        } catch (const fw::DbError& e) {
            ShowError(e.text());
            return;
        }
    }
}

void CCashAccountList::OnOpenItem() {
    if (selectedItems().isEmpty()) return;
    // Opening an account means confirming the surrounding dialog. In a window that is no
    // fw::Dialog the cast gives null and nothing happens.
    if (auto* dialog = qobject_cast<fw::Dialog*>(window())) dialog->pressOk();
}

void CCashAccountList::OnModifyItem() {
    const int row = FirstSelectedRow();
    if (row < 0 || row >= m_accounts.size()) return;
    const CCashAccount account = m_accounts.at(row);
    const QPoint corner = mapToGlobal(QPoint(0, height()));
    CCashAccountDlg dlg(account.code, account.name, account.extra, corner.x(), corner.y(), m_pDB,
                        false, this);
    if (dlg.DoModal() != fw::IDOK) return;
    FillList();
    // Searches for the code as saved, since the user may have changed it and the account may now
    // stand in another row.
    SelectRow(CCashAccount::FindByCode(dlg.code(), m_accounts));
}

void CCashAccountList::OnDeleteItem() {
    QList<int> rows;
    GetSelectedItems(rows);
    if (rows.isEmpty()) return;
    // Remembered before the refill, which empties the list and its selection.
    const int first = rows.first();
    QStringList codes;
    for (int row : std::as_const(rows)) codes << CellText(row, 0);
    QStringList refusals;
    QStringList deleted;
    try {
        deleted = CCashAccountEdit::Delete(codes, *m_pDB, refusals);
    } catch (const fw::DbError& e) {
        // If Delete throws, the list of deleted codes stays empty, so the error is shown below and
        // the method ends without a refill.
        refusals << e.text();
    }
    for (const QString& refusal : std::as_const(refusals)) fw::messageBox(refusal);
    if (deleted.isEmpty()) return;
    FillList();
    // Selects the row that moved up into the gap, or the last one: with first = 4 and four rows
    // left, min(4, 3) picks row 3.
    SelectRow(std::min(first, topLevelItemCount() - 1));
}

// ---------------------------------------------------------------------------
// CCashAccountDirDlg

CCashAccountDirDlg::CCashAccountDirDlg(fw::Database* db, const QString& startCode, bool choosing,
                                       QWidget* parent)
    : CRelatedListDlgOf(kTemplateId, db, startCode, choosing ? 1 : 0, parent) {
    LayOut(m_list, kListId, QStringLiteral("货币资金帐户目录..."), QSize(440, 320));
}

bool CCashAccountDirDlg::OnInitDialog() {
    CRelatedListDlgOf::OnInitDialog();
    m_list->InsertColumns({100, 300}, {QStringLiteral("账户代码"), QStringLiteral("账户名称")});
    m_list->FillList();
    // Without a start code the first row is selected; this needs the accounts FillList has just
    // loaded.
    m_list->SelectRow(
        m_strStart.isEmpty() ? 0 : CCashAccount::FindByCode(m_strStart, m_list->accounts()));
    m_list->setFocus();
    return false;
}

bool CCashAccountDirDlg::CheckAndSave() {
    const int row = m_list->FirstSelectedRow();
    // With no row selected the answer is false and m_strChosen keeps its value.
    if (row < 0) return false;
    m_strChosen = m_list->CellText(row, 0);
    return true;
}

// ---------------------------------------------------------------------------
// CCashAccountDlg

CCashAccountDlg::CCashAccountDlg(const QString& code, const QString& name, const QString& extra,
                                 int x, int y, fw::Database* db, bool isNew, QWidget* parent)
    : CRelatedRecordDlg(kTemplateId, parent, kCodeId, kNameId),
      m_pDB(db),
      m_strOldCode(code),
      m_strExtra(extra),
      m_place(x, y),
      m_bNew(isNew) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("账户代码："), m_code);
    form->addRow(QStringLiteral("账户名称："), m_name);
    layout->addLayout(form);
    AddOkCancelRow(layout);
    m_code->setText(code);
    m_name->setText(name);
}

bool CCashAccountDlg::OnInitDialog() {
    CRelatedRecordDlg::OnInitDialog();
    move(m_place);
    setWindowTitle(m_bNew ? QStringLiteral("新增...") : QStringLiteral("修改..."));
    m_code->setMaxLength(4);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'"), 50);
    m_code->setFocus();
    // The proposed or present code is selected as a whole, so typing replaces it at once.
    m_code->selectAll();
    return false;
}

// Prepares the dialog for the next new account. The name field is left alone, so the name just
// entered is offered again, while the extra text of the previous account is dropped.
void CCashAccountDlg::Restart(const QString& code) {
    m_strOldCode = code;
    m_strExtra.clear();
    m_code->setText(code);
}

QString CCashAccountDlg::code() const {
    return m_code->text();
}

QString CCashAccountDlg::name() const {
    return m_name->text();
}

bool CCashAccountDlg::CheckAndSave() {
    // A local copy handed to Save, which may put the code into its final form.
    QString code = m_code->text();
    const CRelatedEditOutcome outcome = Attempt([&] {
        return CCashAccountEdit::Save(*m_pDB, m_bNew, m_strOldCode, code, m_name->text(),
                                      m_strExtra);
    });
    // Writes an adjusted code back before the dialog settles, because code() reads the field and
    // the list uses it to find the saved row. An empty result leaves the user's input in place.
    if (code != m_code->text() && !code.isEmpty()) m_code->setText(code);
    return Settle(outcome);
}
