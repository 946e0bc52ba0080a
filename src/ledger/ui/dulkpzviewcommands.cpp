// The voucher view's commands: numbering, review and its cancellation,
// browsing the chosen vouchers, with one rule per command deciding when it
// may run and the grid's context menu entries of the voucher.
#include <QApplication>
#include <QListWidget>
#include <QMenu>

#include "base/kqutil.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqgridarea.h"
#include "ledger/chosenvouchers.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/dulkpzview.h"

#include "ledger/exchangetransfer.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/entrytemplatedlg.h"
#include "ledger/ui/templatevoucherdlg.h"
#include "ledger/ui/zwdatatype.h"
#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/print/printjob.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqprogressdlg.h"

using namespace kqgrid;

namespace {

// The name NoteName returns for the head cell that holds the voucher number. F2, the free-number
// command and the numbering rule all compare against it, so it has to match the cell's name in the
// form exactly.
const QString kNumberCell = QStringLiteral("凭证号");

// Asks for a right within the ledger's own module, so callers pass only the code of the right.
bool LedgerRight(const char* code) {
    return HasModuleRight(CZwDataType::kModuleNo, QString::fromLatin1(code));
}

// The business month as two digits; reread from the year file on request.
QString BusinessMonth(bool reread) {
    // The result is empty when there is no application object; otherwise it is text, and callers
    // compare it as text with a voucher's month.
    CKqApp* app = KqApp();
    return app ? app->GetEnvironment().GetMonthText(reread) : QString();
}

// The commands with a rule of their own.
constexpr unsigned kRuled[] = {
    res::ID_ZW_LARGEST_NUMBER,    res::ID_ZW_FREE_NUMBER,       res::ID_ZW_OPEN_ACCOUNT_BOOK,
    res::ID_ZW_ENTRY_TEMPLATES,   res::ID_ZW_VOUCHER_GENERATOR, res::ID_KQ_GO_BACK,
    res::ID_KQ_GO_FORWARD,        res::ID_ZW_REVIEW_VOUCHERS,   res::ID_ZW_CANCEL_REVIEW,
    res::ID_ZW_TRANSFER_EXCHANGE, res::ID_ZW_PRINT_SEVERAL,     res::ID_ZW_FORM_PRINT_SEVERAL};

}  // namespace

// Extends the grid's own table with the voucher's commands. A command needs an entry here to reach
// its handler, and a second entry with update() if its menu state is to follow IsCommandEnabled.
const fw::CommandTable* CDulkpzView::commandTable() const {
    using View = CDulkpzView;
    // Built once, at the first call, and then shared by all voucher views. The entries are member
    // function pointers, so they name no particular view.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CForthView::commandTable());
        t.on(res::ID_ZW_KEY_F2, &View::OnKeyF2)
            .on(res::ID_ZW_ACCOUNTS, &View::OnAccountDirectory)
            .on(res::ID_ZW_LARGEST_NUMBER, &View::OnMakeLargestNumber)
            .on(res::ID_ZW_FREE_NUMBER, &View::OnMakeFreeNumber)
            .on(res::ID_KQ_GO_BACK, &View::OnPreviousVoucher)
            .on(res::ID_KQ_GO_FORWARD, &View::OnNextVoucher)
            .on(res::ID_ZW_REVIEW_VOUCHERS, &View::OnReviewToggle)
            .on(res::ID_ZW_CANCEL_REVIEW, &View::OnReviewToggle)
            .on(res::ID_ZW_REVIEW_TOGGLE, &View::OnReviewToggle)
            .on(res::ID_ZW_ENTRY_TEMPLATES, &View::OnEntryTemplate)
            .on(res::ID_ZW_TRANSFER_EXCHANGE, &View::OnTransferExchange)
            .on(res::ID_ZW_VOUCHER_GENERATOR, &View::OnFillFromGenerator)
            .on(res::ID_ZW_PRINT_SEVERAL, &View::OnPrintSeveral)
            .on(res::ID_ZW_FORM_PRINT_SEVERAL, &View::OnFormPrintSeveral);
        // Only the commands this view carries out get its rule; the others
        // stay with whoever handles them (or disabled when nobody does).
        for (unsigned id :
             {res::ID_ZW_LARGEST_NUMBER, res::ID_ZW_FREE_NUMBER, res::ID_KQ_GO_BACK,
              res::ID_KQ_GO_FORWARD, res::ID_ZW_REVIEW_VOUCHERS, res::ID_ZW_CANCEL_REVIEW,
              res::ID_ZW_ENTRY_TEMPLATES, res::ID_ZW_TRANSFER_EXCHANGE, res::ID_ZW_PRINT_SEVERAL,
              res::ID_ZW_VOUCHER_GENERATOR, res::ID_ZW_FORM_PRINT_SEVERAL})
            t.update(id, &View::OnUpdateCommand);
        return t;
    }();
    return &table;
}

// One update handler serves all the commands registered with update(); the id carried by the state
// selects the rule.
void CDulkpzView::OnUpdateCommand(fw::CommandState& state) {
    state.enable(IsCommandEnabled(state.id()) != 0);
}

// Holds the rules in one place for the menu state and for handlers that ask again before acting,
// as OnFillFromGenerator does. A command outside kRuled is allowed even without a document, while
// a ruled one needs a document. A new rule therefore needs both an entry in kRuled and a case
// below; without the entry the case is never reached.
int CDulkpzView::IsCommandEnabled(unsigned id) {
    if (std::find(std::begin(kRuled), std::end(kRuled), id) == std::end(kRuled)) return 1;
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return 0;
    const bool inBody = m_cur.region == kText;
    const CVoucherHead& head = doc->m_head;
    switch (id) {
        case res::ID_ZW_LARGEST_NUMBER:
        case res::ID_ZW_FREE_NUMBER:
            // Numbering writes into the number cell, so that cell must be the current one and the
            // voucher must be editable. The number cell lies outside the body, which is why inBody
            // rules the command out.
            return !doc->IsReadOnly() && !inBody &&
                   NoteName(m_cur.row, m_cur.column, m_cur.region) == kNumberCell;
        case res::ID_ZW_OPEN_ACCOUNT_BOOK:
            return inBody && LedgerRight("0101");
        case res::ID_ZW_ENTRY_TEMPLATES:
            return LedgerRight("0121") || LedgerRight("0122");
        case res::ID_ZW_VOUCHER_GENERATOR:
            // A voucher that already carries a generator key is not filled a second time. The
            // lines go in at the current row, hence the condition that the current cell is in the
            // body.
            return inBody && doc->m_strGeneratorKey.isEmpty() && LedgerRight("25") &&
                   !doc->IsReadOnly() && head.m_strSource == QLatin1String("0");
        case res::ID_KQ_GO_BACK:
        case res::ID_KQ_GO_FORWARD:
        case res::ID_ZW_PRINT_SEVERAL:
        case res::ID_ZW_FORM_PRINT_SEVERAL:
            // Browsing and printing several vouchers work on the chosen list, so the shown voucher
            // needs a position in it; a negative index means it has none.
            return doc->m_nCurrent >= 0;
        case res::ID_ZW_REVIEW_VOUCHERS:
            // Nobody reviews a voucher of their own making, and one that already has a reviewer is
            // not reviewed again.
            return head.m_strMaker != CurrentOperator() && head.m_strReviewer.isEmpty() &&
                   LedgerRight("0117");
        case res::ID_ZW_CANCEL_REVIEW:
            // Only the reviewer may cancel, and only while the voucher's month lies after the
            // business month. The months are compared as text, which gives the right order for two
            // digits: with business month "03" a voucher of "04" qualifies, one of "03" does not.
            return head.m_strReviewer == CurrentOperator() &&
                   BusinessMonth(true) < head.m_strMonth && LedgerRight("0118");
        case res::ID_ZW_TRANSFER_EXCHANGE:
            return inBody && LedgerRight("0124") && !doc->IsReadOnly();
        default:
            return 1;
    }
}

void CDulkpzView::OnInitialUpdate() {
    CForthView::OnInitialUpdate();
}

// F2 appears beside two entries because OnKeyF2 decides by the current cell which of the two it
// carries out.
void CDulkpzView::AddContextMenuItems(QMenu* menu) {
    auto item = [](const char* text, fw::CommandId id) {
        return fw::MenuDef{QString::fromUtf8(text), id, {}};
    };
    const fw::MenuDef entries = fw::MenuDef::popup(
        QString(), {item("查找连续可用凭证号(&Y)\tF2", res::ID_ZW_FREE_NUMBER),
                    item("查找最大凭证号(&M)\tCtrl+F2", res::ID_ZW_LARGEST_NUMBER),
                    item("会计科目...(&S)\tF2", res::ID_ZW_ACCOUNTS),
                    item("分录模板...", res::ID_ZW_ENTRY_TEMPLATES),
                    item("凭证生成器...", res::ID_ZW_VOUCHER_GENERATOR),
                    item("查分类账", res::ID_ZW_OPEN_ACCOUNT_BOOK), fw::MenuDef::separator(),
                    item("上一张凭证\tCtrl+PaUp", res::ID_KQ_GO_BACK),
                    item("下一张凭证\tCtrl+PaDn", res::ID_KQ_GO_FORWARD), fw::MenuDef::separator(),
                    item("复核登账\tF11", res::ID_ZW_REVIEW_VOUCHERS),
                    item("取消复核\tF11", res::ID_ZW_CANCEL_REVIEW), fw::MenuDef::separator(),
                    item("结转汇兑损益", res::ID_ZW_TRANSFER_EXCHANGE), fw::MenuDef::separator(),
                    item("打印多张凭证", res::ID_ZW_PRINT_SEVERAL),
                    item("套打多张凭证", res::ID_ZW_FORM_PRINT_SEVERAL), fw::MenuDef::separator()});
    // The entries are built in a menu of their own (kept by the grid menu,
    // which owns them through it) and moved in before 剪切.
    auto* holder = fw::buildMenu(entries, menu, [this] { return this; });
    // If the grid menu has no cut entry, before stays null and Qt appends the actions at the end
    // of the menu. The closing separator of the list keeps the voucher's entries apart from the
    // cut entry that follows them.
    QAction* before = nullptr;
    for (QAction* action : menu->actions())
        if (fw::commandIdOf(action) == res::ID_EDIT_CUT) before = action;
    menu->insertActions(before, holder->actions());
}

// On the number cell the key looks for the first free number; on any other cell, in the head, foot
// or body, it opens the account directory.
void CDulkpzView::OnKeyF2() {
    if (m_cur.region != kText && NoteName(m_cur.row, m_cur.column, m_cur.region) == kNumberCell)
        MakeVoucherNumber(0);
    else
        fw::runCommand(*this, res::ID_ZW_ACCOUNTS);
}

// The dialog opens in either case, but its result is used only when pick is set. The current
// cell's text is handed over as the preset only then, so browsing from another cell starts without
// one.
void CDulkpzView::OnAccountDirectory() {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    const bool pick = m_cur.region == kText && !doc->IsReadOnly() &&
                      FieldOf(m_cur.column) == CDulkpzDoc::FieldAccount;
    const QString preset = pick ? ReadCurrentText().trimmed() : QString();
    CAccountDirDlg dlg(1, doc->m_pDB, pick ? 1 : 0, preset);
    if (dlg.DoModal() != fw::IDOK || !pick) return;
    const QString code = dlg.chosenCode();
    // The chosen code takes the path of a typed one: it is stored in the document first, then the
    // commit sets off the account's name and kind and the layout switch data that depend on it,
    // and entering the cell again shows the account's information. Committing before storing would
    // let those steps read the old code from the row.
    doc->SetCellValue(m_cur.row, m_cur.column, m_cur.region, code);
    OnCellCommitted(code, m_cur.row, m_cur.column, m_cur.region);
    OnCellEntered(m_cur.row, m_cur.column, m_cur.region);
    RefreshCurrentCell();
    UpdateCell(m_cur);
    SetChanged(true);
}

// Unlike F2, this does nothing outside the number cell; it never falls back to the account
// directory.
void CDulkpzView::OnMakeFreeNumber() {
    if (m_cur.region != kText && NoteName(m_cur.row, m_cur.column, m_cur.region) == kNumberCell)
        MakeVoucherNumber(0);
}

// Serves the review, cancel and toggle commands alike: an empty reviewer means review, a filled
// one means cancel. The toggle command has no rule in IsCommandEnabled, so the conditions are
// checked here again, and a voucher that does not meet them is left alone without a message.
void CDulkpzView::OnReviewToggle() {
    CDulkpzDoc* doc = GetDoc();
    if (!doc || !doc->IsReadOnly()) return;
    CVoucherHead& head = doc->m_head;
    const QString me = CurrentOperator();
    const bool review = head.m_strReviewer.isEmpty();
    if (review ? head.m_strMaker == me || !LedgerRight("0117")
               : !(BusinessMonth(false) < head.m_strMonth && head.m_strReviewer == me &&
                   LedgerRight("0118")))
        return;
    // Copies, because head refers to the document's header, which is overwritten below, while the
    // log entry at the end still needs the month and number.
    const QString month = head.m_strMonth;
    const QString number = head.m_strNumber;
    QString refusal;
    int done = 0;
    try {
        done = review ? CVoucherHead::Review(refusal, month, number, doc->m_pDB)
                      : CVoucherHead::CancelReview(refusal, month, number, doc->m_pDB);
    } catch (const fw::DbError& e) {
        fw::tellWriteError(e);
        return;
    }
    // Zero means the store declined; the reason is in refusal and the shown header stays as it
    // was.
    if (!done) {
        fw::messageBox(refusal, QString(), fw::MsgIcon::None);
        return;
    }
    try {
        // The store set the reviewer and the lines' state; the header is read
        // back so that what is shown is what is stored.
        CVoucherHead stored;
        if (CVoucherHead::Load(month, number, stored, doc->m_pDB)) {
            head = stored;
            doc->m_storedHead = stored;
        } else {
            // When the voucher cannot be read back, only the reviewer is adjusted, to match what
            // the store has just done.
            head.m_strReviewer = review ? me : QString();
        }
        doc->m_strReviewerText = OperatorText(head.m_strReviewer, doc->m_pDB);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    // The header was changed directly in the document, so the grid has to be told to paint itself
    // again.
    if (area()) area()->viewport()->update();
    try {
        CKqLogTask(CZwDataType::kModuleNo, CZwDataType::OpVouchers,
                   (review ? QStringLiteral("复核：") : QStringLiteral("取消复核：")) + month +
                       QLatin1Char('_') + number);
    } catch (const fw::DbError& e) {
        // The review is already stored at this point, so a failed log entry only brings a warning
        // and undoes nothing.
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Warning);
    }
}

// The document changes first. If it has no voucher to move to, or the database fails, the view
// returns 0 with its layout and current cell untouched.
int CDulkpzView::MoveToVoucher(int previous) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return 0;
    try {
        if (!doc->BrowseVoucher(previous != 0)) return 0;
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return 0;
    }
    // The newly shown voucher may have other rows, so the layout is set up before the current
    // cell, the selection anchor and the caret go back to the first body cell. The information
    // list is emptied because its lines were about the voucher just left.
    InitLayout();
    m_cur = CKqCellRef{0, 0, kText};
    m_anchor = m_cur;
    m_nCaretIndex = m_nAnchorIndex = 0;
    EnsureCurrentCellVisible();
    RefreshCurrentCell();
    RecalcLayout(true);
    if (QListWidget* list = GetOutputListBox()) list->clear();
    return 1;
}

void CDulkpzView::PrintChosenVouchers(bool formPrint) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    // Every chosen voucher once, from the shown one on, without the print
    // dialog and into one document (one PDF file); the shown one comes back
    // at the end.
    const int count = int(SplitChosenVouchers(doc->m_strChosen).size());
    // Direct printing stays on for the whole run. The inner block ends the batch, and with it the
    // common document, before the mode is switched off again.
    SetPrintDirect(true);
    {
        fw::PrintBatch batch;
        for (int i = 0; i < count; ++i) {
            if (formPrint)
                OnFormPrint();
            else
                OnFilePrint();
            MoveToVoucher(1);
        }
    }
    SetPrintDirect(false);
}

void CDulkpzView::FillFromLines(const CVoucherLineArray& lines) {
    if (lines.GetSize() == 0) {
        fw::messageBox(QStringLiteral("没有有效的凭证分录行！"), QString(),
                       fw::MsgIcon::Information);
        return;
    }
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return;
    // With the current cell in the head or foot the lines go in at the top. A row past the end is
    // pulled back to the last one: with 5 rows, row 7 becomes 4.
    const int at = m_cur.region == kText ? std::clamp(m_cur.row, 0, m_nTextRows - 1) : 0;
    const int n = lines.GetSize();
    // A true result means the lines' accounts asked for the other form. The layout has to be
    // switched before the account column is looked up, since its position belongs to the form in
    // use.
    if (doc->InsertLines(at, lines, m_nFilling != 0)) ShowSwitchedForm();
    // The grid keeps at least one body row, even for a document without lines; the clamping of the
    // current row relies on that.
    m_nTextRows = std::max(1, doc->GetRowCount());
    const int account = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
    // One beep for the lines whose account is no lowest-level one.
    for (int row = at; row < at + n && account >= 0; ++row) {
        // The row's state holds one character per column, and anything but '0' in the account's
        // place marks the code. A row without a state yields an empty text, which the size test
        // passes over.
        const QString state = doc->m_rowStates.value(row);
        if (account < state.size() && state.at(account) != u'0') {
            QApplication::beep();
            break;
        }
    }
    // The current cell moves to the row after the inserted ones: 3 lines inserted at row 2 fill
    // rows 2 to 4, and row 5 becomes current, or the last row if there is no row 5.
    m_cur = CKqCellRef{std::clamp(at + n, 0, std::max(0, m_nTextRows - 1)), 0, kText};
    m_anchor = m_cur;
    m_nCaretIndex = m_nAnchorIndex = 0;
    RefreshCurrentCell();
    RecalcLayout(true);
    EnsureCurrentCellVisible();
    SetChanged(true);
}

// The header as the cells hold it, with its date checked; a refusal or an
// engine error is shown.
bool CDulkpzView::HeaderIsValid(CDulkpzDoc* doc) {
    QString error;
    try {
        error = doc->ValidateHeader();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    if (!error.isEmpty()) fw::messageBox(error, QString(), fw::MsgIcon::Warning);
    return error.isEmpty();
}

// Nothing in the voucher's lines changes until both dialogs are confirmed. The header is checked
// in between because the second dialog starts from the voucher's date.
void CDulkpzView::OnEntryTemplate() {
    CDulkpzDoc* doc = GetDoc();
    if (!doc || m_cur.region != kText || doc->IsReadOnly()) return;
    CEntryTemplateDlg choose(doc->m_pDB, true);
    if (choose.DoModal() != fw::IDOK) return;
    const QString number = choose.chosenNumber();
    CEntryTemplate entry;
    try {
        if (entry.Load(number, doc->m_pDB).isEmpty()) return;
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    if (!HeaderIsValid(doc)) return;
    const QString date = doc->m_head.m_strDate;
    // The date is text of the form yyyyMMdd: "20240315" is split into 2024, 3 and 15.
    CTemplateVoucherDlg dlg(doc->m_pDB, number, date.mid(0, 4).toInt(), date.mid(4, 2).toInt(),
                            date.mid(6, 2).toInt());
    if (dlg.DoModal() != fw::IDOK) return;
    // Set only after the second dialog is confirmed, so a cancelled template leaves the voucher's
    // mark as it was.
    doc->m_head.m_strFetchMark = QString::number(entry.flag);
    FillFromLines(dlg.Lines());
}

namespace {
// A local static is constructed at first use, so a run can be installed during start-up whatever
// the order in which other static objects are set up. Until then the function is empty and
// OnFillFromGenerator returns at once.
CDulkpzView::GeneratorRun& InstalledGeneratorRun() {
    static CDulkpzView::GeneratorRun run;
    return run;
}
}  // namespace

void CDulkpzView::SetGeneratorRun(GeneratorRun run) {
    InstalledGeneratorRun() = std::move(run);
}

// Asks IsCommandEnabled itself, so the conditions hold however the call was made.
void CDulkpzView::OnFillFromGenerator() {
    CDulkpzDoc* doc = GetDoc();
    const GeneratorRun& run = InstalledGeneratorRun();
    if (!doc || !run || !IsCommandEnabled(res::ID_ZW_VOUCHER_GENERATOR)) return;
    CVoucherGeneration generation;
    int result = 0;
    try {
        result = run(*doc->m_pDB, generation);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return;
    }
    if (generation.generator < 0) return;
    // The generator in use is remembered even when the run brought no result; the documents' key
    // is taken over only with a positive one.
    doc->m_nGeneratorKind = generation.generator;
    if (result <= 0) return;
    doc->m_strGeneratorKey = generation.source;
    // Raised only around the filling: FillFromLines passes it on to InsertLines, and cells that
    // are otherwise locked count as editable meanwhile.
    m_nFilling = 1;
    FillFromLines(generation.lines);
    m_nFilling = 0;
    if (!generation.notice.isEmpty())
        fw::messageBox(generation.notice, QString(), fw::MsgIcon::Warning);
    try {
        CKqLogTask(CZwDataType::kModuleNo, CZwDataType::OpGenerateVoucher, QString());
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Warning);
    }
}

void CDulkpzView::OnTransferExchange() {
    CDulkpzDoc* doc = GetDoc();
    // The check comes first because it brings the header up to what the cells hold, and the month
    // below is taken from that header.
    if (!doc || !HeaderIsValid(doc)) return;
    CVoucherLineArray lines;
    MakeExchangeLines(doc->m_head.m_strMonth, lines);
    // After an engine error the list is empty, so FillFromLines shows its message and leaves the
    // rows alone.
    FillFromLines(lines);
    try {
        CKqLogTask(CZwDataType::kModuleNo, CZwDataType::OpExchangeTransfer,
                   QStringLiteral("结转汇兑损益"));
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Warning);
    }
}

int CDulkpzView::MakeExchangeLines(const QString& month, CVoucherLineArray& lines) {
    CDulkpzDoc* doc = GetDoc();
    lines.RemoveAll();
    if (!doc) return 0;
    CKqBusyIndicator busy(this);
    CKqProgressDlg progress;
    try {
        // A negative index announces the work and count gives its size; any other index is one
        // step done. A call with (-1, 12) replaces the busy indicator by a box of 12 steps, and
        // each later call advances it by one.
        CExchangeTransfer::MakeExchangeLines(month, lines, doc->m_pDB, [&](int index, int count) {
            if (index < 0) {
                busy.Hide();
                progress.Create(count);
                progress.Start();
            } else {
                progress.Step();
            }
        });
    } catch (const fw::DbError& e) {
        progress.Hide();
        // Lines made before the error are dropped, so the caller gets the month's complete set or
        // nothing.
        lines.RemoveAll();
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return 0;
    }
    progress.Hide();
    return lines.GetSize();
}
