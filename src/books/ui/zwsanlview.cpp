/*
 * Shows an account book in a grid and turns commands, timer ticks and print jobs into calls on its
 * document. Commands that change what the book contains set a field of the document and then go
 * through Reload. A book that is not read to its end is continued by timer ticks, and StartLoading
 * is where the timer, the label and the grid's row count are brought in line with the document's
 * load state. For printing, carry rows are put into the document and taken out again, and
 * m_nTextRows has to change with them each time.
 */
#include "books/ui/zwsanlview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "books/accountbookform.h"
#include "books/bookrowtexts.h"
#include "books/pagelines.h"
#include "books/ui/zwsanldoc.h"
#include "forms/ui/formdatatype.h"
#include "ledger/ui/accountdirdlg.h"
#include "ledger/zwsubt.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/db/writerwait.h"
#include "platform/print/printjob.h"
#include "platform/sys/eventwork.h"
#include "platform/sys/interaction.h"
#include "platform/ui/commands.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/kqperiodlist.h"
#include "shell/operatorhost.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"
#include "ui/kqwaitcursor.h"

using namespace accountbook;

namespace {

using kqgrid::kText;

// The voucher document of the ledger.
constexpr int kVoucherKind = 100;

}  // namespace

CZwSanLView::CZwSanLView(QWidget* parent) : CLedgerBookView(parent) {}

// Null when there is no document or it is of another class, so callers test the result before they
// use it.
CZwSanLDoc* CZwSanLView::GetDoc() const {
    return dynamic_cast<CZwSanLDoc*>(document());
}

// --- layout and notes ----------------------------------------------------------------

void CZwSanLView::InitLayout() {
    // The base layout comes first because the remembered widths are laid over it. Other forms, and
    // a view without an open database, keep the base layout alone.
    CForthView::InitLayout();
    CZwSanLDoc* doc = GetDoc();
    if (!doc || doc->FormNo() != kMultiColumn || !m_pDB || !m_pDB->isOpen()) return;
    // Multi-column books remember their widths per number of sub-account columns.
    try {
        // The key is the number of sub-account columns added to kMultiColumn, so a book with 5
        // such columns finds its widths under kMultiColumn + 5 and does not share them with one of
        // 6.
        m_printFormat.LoadFieldWidths(m_pDB, m_nFormNo,
                                      QString::number(doc->m_nColumnCount + kMultiColumn));
        // Inside the try, so that a failed read skips it and the widths set up by the base class
        // stay in use.
        ApplyFieldWidths();
    } catch (const fw::DbError& error) {
        fw::tellReadError(error);
    }
}

// Fills the text of a note field from the document. A name that matches none of the four leaves
// text as the caller passed it.
void CZwSanLView::FillNoteFieldValues(const QString& name, QString& text) {
    const CZwSanLDoc* doc = GetDoc();
    if (!doc) return;
    if (name == QStringLiteral("账户代码"))
        text = doc->m_strAccount;
    else if (name == QStringLiteral("账户名称"))
        text = doc->m_strAccountName;
    else if (name == QStringLiteral("日期"))
        text = doc->m_strPeriodCaption;
    else if (name == QStringLiteral("辅助核算"))
        text = doc->m_strUnitNote;
}

void CZwSanLView::AddContextMenuItems(QMenu* menu) {
    const CZwSanLDoc* doc = GetDoc();
    if (!doc) return;
    const bool main = doc->IsMainBook();
    const int form = doc->FormNo();
    QList<fw::MenuDef> items;
    // The output modes are offered for these two forms only. Their three command ids must stay
    // consecutive, because OnOutputMode computes the mode from the id.
    if (form == kThreeColumn || form == kMultiColumn)
        items << fw::MenuDef{QStringLiteral("自动选择输出方式"), res::ID_ZW_OUTPUT_AUTO}
              << fw::MenuDef{QStringLiteral("输出明细记录"), res::ID_ZW_OUTPUT_DETAIL}
              << fw::MenuDef{QStringLiteral("输出汇总记录"), res::ID_ZW_OUTPUT_MONTHLY};
    if (main) items << fw::MenuDef{QStringLiteral("查凭证"), res::ID_ZW_VIEW_VOUCHER};
    items << fw::MenuDef::separator();
    if (!main) items << fw::MenuDef{QStringLiteral("含本账户账簿记录"), res::ID_ZW_OWN_RECORDS};
    // One command with two captions: in both kinds of book it flips m_nInclude, which stands for
    // unreviewed vouchers in the main book and for the other side's records elsewhere.
    items << fw::MenuDef{main ? QStringLiteral("包含未核凭证")
                              : QStringLiteral("含对方账户账簿记录"),
                         res::ID_ZW_INCLUDE_RECORDS}
          << fw::MenuDef::separator()
          << fw::MenuDef{QStringLiteral("打印多个账户账页"), res::ID_ZW_PRINT_SEVERAL_BOOKS}
          << fw::MenuDef{QStringLiteral("套打多个账户账页"), res::ID_ZW_FORM_PRINT_SEVERAL_BOOKS}
          << fw::MenuDef::separator() << fw::MenuDef{QStringLiteral("刷新"), res::ID_KQ_REFRESH};
    CLedgerBookDoc::InsertContextMenuItems(this, menu, items);
}

// Returns 1 for enabled and 0 for disabled. Ids without a case of their own count as enabled as
// long as there is a document.
int CZwSanLView::IsCommandEnabled(unsigned id) {
    const CZwSanLDoc* doc = GetDoc();
    if (!doc) return 0;
    switch (id) {
        case res::ID_ZW_VIEW_VOUCHER: {
            if (!doc->IsMainBook() || !HasModuleRight(1, QStringLiteral("14"))) return 0;
            // Column gives a negative index for a field the grid does not show, and m_cur.row is a
            // book row only while the cursor is in the text region.
            if (Column(FieldVoucher) < 0 || m_cur.region != kText) return 0;
            return doc->RowVoucher(m_cur.row).isEmpty() ? 0 : 1;
        }
        // The mode in force is the one that is disabled: with m_nOutputMode 1, the detail command
        // is off and the other two are on.
        case res::ID_ZW_OUTPUT_AUTO:
            return doc->m_nOutputMode != 0;
        case res::ID_ZW_OUTPUT_DETAIL:
            return doc->m_nOutputMode != 1;
        case res::ID_ZW_OUTPUT_MONTHLY:
            return doc->m_nOutputMode != 2;
        default:
            return 1;
    }
}

// Serves both record toggles: the include command shows m_nInclude, and any other id bound to this
// method would show m_nOwn.
void CZwSanLView::OnUpdateToggle(fw::CommandState& state) {
    const CZwSanLDoc* doc = GetDoc();
    state.enable(doc != nullptr);
    if (!doc) return;
    state.setCheck(state.id() == res::ID_ZW_INCLUDE_RECORDS ? doc->m_nInclude != 0
                                                            : doc->m_nOwn != 0);
}

// --- commands ----------------------------------------------------------------------

void CZwSanLView::TakeRowCount() {
    CZwSanLDoc* doc = GetDoc();
    if (!doc) return;
    // Runs again on each reload because the widths of a multi-column book depend on its column
    // count, which the rows just read may have changed.
    InitLayout();
    // Index of the last row, 0 for an empty book. A cursor on row 40 of a book that now has 12
    // rows moves to row 11; one that still fits stays where it is.
    const int last = std::max(doc->GetRowCount() - 1, 0);
    if (m_cur.region == kText && m_cur.row > last) m_cur.row = last;
    RecalcLayout(true);
    RefreshCurrentCell();
    EnsureCurrentCellVisible();
}

// Reads the account's data and then its first rows. Both the success and the failure path end in
// TakeRowCount and StartLoading, so layout, timer and label fit the document either way.
bool CZwSanLView::Reload() {
    CZwSanLDoc* doc = GetDoc();
    if (!doc) return false;
    try {
        doc->PrepareAccount();
        doc->LoadRows();
    } catch (const fw::DbError& error) {
        fw::tellReadError(error);
        // The rows stay those read before: a book that loads goes on with
        // the file as it is now, one that stopped stays so, and a whole book
        // says that it is as it was until it is read again.
        if (!doc->IsLoading() && !doc->IsStopped())
            doc->KeepAsItWas(fw::tellsNothing(error) ? QString() : error.text());
        // The grid keeps at least one row to put the cursor on, even when nothing has been read
        // yet.
        if (doc->GetRowCount() == 0) doc->AppendEmptyRow();
        TakeRowCount();
        StartLoading();
        return false;
    }
    // Forgets what the previous load waited for, so that StartLoading begins with interval 0
    // instead of the retry pause.
    m_loadWait = LoadWait::None;
    TakeRowCount();
    StartLoading();
    return true;
}

// --- loading on ----------------------------------------------------------------------

void CZwSanLView::OnInitialUpdate() {
    CForthView::OnInitialUpdate();
    StartLoading();
}

// Can be called at any time and repeatedly: it derives the timer from the document's state and
// m_loadWait, so whoever changes either of them calls it afterwards.
void CZwSanLView::StartLoading() {
    const CZwSanLDoc* doc = GetDoc();
    if (doc && doc->IsLoading()) {
        // A book that waits for the file tries it again a moment later.
        const int interval = m_loadWait == LoadWait::None ? 0 : kLoadRetryMs;
        // A timer already running at the wanted interval is left alone, since setting it again on
        // every call would keep pushing the next try back.
        if (timers().interval(kLoadTimer) != interval) SetTimer(kLoadTimer, interval);
    } else {
        KillTimer(kLoadTimer);
    }
    // Also needed when nothing loads, because the label has to disappear or change to its final
    // text, and the last rows have to be counted.
    ShowLoadedRows();
}

void CZwSanLView::StopLoading() {
    CZwSanLDoc* doc = GetDoc();
    // Only a load in progress can be stopped. A complete book must not be marked as incomplete by
    // a stray call.
    if (!doc || !doc->IsLoading()) return;
    doc->StopLoading();
    m_loadWait = LoadWait::None;
    // The document no longer loads at this point, so this kills the timer and shows the label for
    // the stopped book.
    StartLoading();
}

QString CZwSanLView::LoadNote() const {
    // Tests isHidden and not isVisible: a label that was shown inside a window not yet on screen
    // is not visible, but its text already counts.
    return m_loadLabel && !m_loadLabel->isHidden() ? m_loadLabel->text() : QString();
}

// Chooses the label's text by state: a failed refresh first, then a stopped load, then a load in
// progress. The row count at the end is updated in all cases, also when no label is needed.
void CZwSanLView::ShowLoadedRows() {
    CZwSanLDoc* doc = GetDoc();
    if (!doc) return;
    if (!doc->IsLoading() && !doc->IsStopped() && !doc->IsAsItWas()) {
        if (m_loadLabel) m_loadLabel->hide();
    } else {
        // Made when first needed, so a book read in one go never gets one. The view is its parent
        // and deletes it.
        if (!m_loadLabel) {
            m_loadLabel = new QLabel(this);
            m_loadLabel->setAutoFillBackground(true);
            m_loadLabel->setMargin(4);
        }
        // Progress as months read of months to read, for example "3/12 月".
        const QString months =
            QStringLiteral("%1/%2 月").arg(doc->MonthsLoaded()).arg(doc->MonthsToLoad());
        QString text;
        if (doc->IsAsItWas()) {
            // The text is empty when the error had nothing to tell, and the label then leaves out
            // the reason.
            const QString& failure = doc->RefreshFailure();
            text = (failure.isEmpty() ? QStringLiteral("账页仍是刷新前的内容，没有重新读取。")
                                      : QStringLiteral("账页仍是刷新前的内容，重新读取出错：%1\n")
                                            .arg(failure.trimmed())) +
                   QStringLiteral("请按“刷新”重新读取。");
        } else if (doc->IsStopped()) {
            // What the rows show: the months read whole, and the day up to
            // which the month after them is shown, as the grid shows it.
            QString shown = months;
            // When a month was read in part, the day is put before the count. With month 3, day 15
            // and "2/12 月" read whole, the label says "3 月 15 日（读完 2/12 月）".
            if (const QString day = doc->DayLoaded(); !day.isEmpty()) {
                CBookRowTexts date;
                date.SetDate(day);
                shown = QStringLiteral("%1 月 %2 日（读完 %3）")
                            .arg(date.m_strMonth, date.m_strDay, months);
            }
            // Empty after a stop with Esc, which passes no text; a read that failed in OnTimer
            // hands its words to StopLoading.
            const QString& failure = doc->LoadFailure();
            text = (failure.isEmpty()
                        ? QStringLiteral("账页不完整：只读到 %1，停止了读取。").arg(shown)
                        : QStringLiteral("账页不完整：只读到 %1，读取出错：%2\n")
                              .arg(shown, failure.trimmed())) +
                   QStringLiteral("请按“刷新”重新读取。");
        } else {
            // A commit that changed what the book read makes it read that
            // again, the count of months going back: the label says why.
            const bool again = doc->ReadingAgain();
            const QString reads = again ? QStringLiteral("重新读取") : QStringLiteral("读取");
            if (m_loadWait == LoadWait::OtherProgram)
                text =
                    QStringLiteral("等待其他程序写完数据文件，再继续%1账页：%2").arg(reads, months);
            else if (m_loadWait == LoadWait::OtherWork)
                text = QStringLiteral("等待当前的工作完成，再继续%1账页：%2").arg(reads, months);
            else
                text = QStringLiteral("%1正在%2账页：%3（按 Esc 停止）")
                           .arg(again ? QStringLiteral("已读的凭证行有了改动，") : QString(), reads,
                                months);
        }
        // Red marks the two states that last until the book is read again; progress and waiting
        // keep the normal colour.
        const bool red = doc->IsStopped() || doc->IsAsItWas();
        m_loadLabel->setStyleSheet(red ? QStringLiteral("color: #c00000;") : QString());
        m_loadLabel->setText(text);
        // The size must be settled before PlaceLoadLabel, which computes the position from the
        // label's width and height.
        m_loadLabel->adjustSize();
        PlaceLoadLabel();
        m_loadLabel->show();
        m_loadLabel->raise();
    }
    // Never below 1, also for a book without rows. As this runs after each part, the layout is
    // recomputed only when the count has really changed.
    const int rows = std::max(1, doc->GetRowCount());
    if (rows != m_nTextRows) {
        m_nTextRows = rows;
        RecalcLayout(true);
    }
}

void CZwSanLView::PlaceLoadLabel() {
    // Keeps 24 pixels from the right and bottom edges: a label 200 wide in a view 800 wide starts
    // at 576. In a view too small for it the position stops at 0, so the start of the text stays
    // readable.
    if (m_loadLabel)
        m_loadLabel->move(std::max(0, width() - m_loadLabel->width() - 24),
                          std::max(0, height() - m_loadLabel->height() - 24));
}

void CZwSanLView::resizeEvent(QResizeEvent* event) {
    CLedgerBookView::resizeEvent(event);
    // The label keeps to the lower right corner whatever changes the
    // window's size, the bars a print preview hides and shows again too.
    PlaceLoadLabel();
}

// Reads one part of the book per tick and sorts the outcome into going on, waiting or stopping.
// Errors are not shown in a box here, because nobody asked for this read.
void CZwSanLView::OnTimer(unsigned id) {
    if (id != kLoadTimer) {
        CForthView::OnTimer(id);
        return;
    }
    CZwSanLDoc* doc = GetDoc();
    // A tick can arrive after the load has ended; StartLoading then removes the timer.
    if (!doc || !doc->IsLoading()) {
        StartLoading();
        return;
    }
    LoadWait wait = LoadWait::None;
    if (fw::EventsUnderWork::level() > 0) {
        // Another piece of work stands below these events (a wait box, a
        // progress bar), which may hold the file or have closed it: the
        // book goes on once it is over, and reads what it left committed.
        wait = LoadWait::OtherWork;
    } else {
        // A part read in the background waits for no other program and
        // shows no box: a file another program keeps busy is tried again
        // a moment later.
        const fw::PersonAction background(fw::PersonAction::WaitsNot);
        try {
            CKqWaitCursor cursor;
            doc->LoadMore();
        } catch (const fw::DbError& error) {
            // Three outcomes: a busy file or a wait given up means another program, work further
            // down this program means OtherWork, and both are retried. Any other error ends the
            // load.
            if (fw::isBusy(error) || error.code() == fw::kWaitGivenUpError) {
                wait = LoadWait::OtherProgram;
            } else if (error.code() == fw::kAtWorkBelowError) {
                wait = LoadWait::OtherWork;
            } else {
                // A read that no waiting mends: the book says that it is
                // incomplete, with the read's words, until it is read again.
                doc->StopLoading(error.text());
            }
        }
    }
    // Must be set before StartLoading, which takes both the interval (0, or kLoadRetryMs after a
    // wait) and the label's words from it.
    m_loadWait = wait;
    StartLoading();
}

void CZwSanLView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const CZwSanLDoc* doc = GetDoc();
    // Esc is used up here only while the book loads; otherwise it goes on to the base class like
    // other keys.
    if (key == Qt::Key_Escape && doc && doc->IsLoading()) {
        StopLoading();
        return;
    }
    CLedgerBookView::OnKeyDown(key, modifiers);
}

void CZwSanLView::OnUpdate(fw::View* sender, int hint) {
    CLedgerBookView::OnUpdate(sender, hint);
    StartLoading();
}

bool CZwSanLView::FinishLoading() {
    CZwSanLDoc* doc = GetDoc();
    // Complete books return at once, and so does a book left as it was by a failed refresh: its
    // rows are old but whole.
    if (!doc || (!doc->IsLoading() && !doc->IsStopped())) return true;
    // No tick may start a part of its own while the rest is read here. If the read fails on a
    // loading book, StartLoading sets the timer again.
    KillTimer(kLoadTimer);
    bool done = true;
    try {
        doc->FinishLoading();
    } catch (const fw::DbError& error) {
        fw::tellReadError(error);
        done = false;
    }
    // A book whose rest could not be read loads on; one that was stopped
    // stays stopped, with the failure's words.
    m_loadWait = LoadWait::None;
    StartLoading();
    return done;
}

void CZwSanLView::OnRefresh() {
    Reload();
}

void CZwSanLView::OnOutputMode(fw::CommandId id) {
    CZwSanLDoc* doc = GetDoc();
    if (!doc) return;
    // The mode is the distance from the first id: automatic 0, detail 1, month totals 2, the same
    // numbers IsCommandEnabled compares with.
    const int mode = int(id) - int(res::ID_ZW_OUTPUT_AUTO);
    doc->m_nOutputMode = mode;
    // Automatic picks month totals when the book covers several accounts and detail lines
    // otherwise. So mode 0 on a single account gives 1, and mode 2 gives 0.
    const int detail = mode == 0 ? (doc->m_nSeveralAccounts ? 0 : 1) : (mode == 1 ? 1 : 0);
    // Rows are read again only if the kind of line changes. Going from automatic to detail on a
    // single account changes just the stored mode.
    if (detail != doc->m_nDetail) {
        doc->m_nDetail = detail;
        OnRefresh();
    }
    doc->StoreSetting(SetOutputMode, QString::number(doc->m_nOutputMode));
    doc->StoreSetting(SetDetail, QString::number(doc->m_nDetail));
}

void CZwSanLView::OnToggleIncludeFlag() {
    if (CZwSanLDoc* doc = GetDoc()) {
        // The flag only takes effect through the reload, which reads the rows under the new
        // setting.
        doc->m_nInclude = doc->m_nInclude ? 0 : 1;
        OnRefresh();
    }
}

void CZwSanLView::OnToggleOwnFlag() {
    if (CZwSanLDoc* doc = GetDoc()) {
        doc->m_nOwn = doc->m_nOwn ? 0 : 1;
        OnRefresh();
    }
}

// Builds the argument from the row's date and voucher number: month 3 and voucher 12 give "03_12".
// The month is worked out with the document's database, so that must be set.
QString CZwSanLView::VoucherArgument(int row) const {
    const CZwSanLDoc* doc = GetDoc();
    if (!doc) return QString();
    const QString voucher = doc->RowVoucher(row);
    if (voucher.isEmpty()) return QString();
    const int month = CountCalendarDates(doc->RowDate(row), doc->m_pDB);
    return QStringLiteral("%1_").arg(month, 2, 10, QLatin1Char('0')) + voucher;
}

void CZwSanLView::OnViewVoucher() {
    const CZwSanLDoc* doc = GetDoc();
    // The menu state may be older than the cursor's position, so the conditions on book, column
    // and region are tested again for the current row.
    if (!doc || !doc->IsMainBook() || Column(FieldVoucher) < 0 || m_cur.region != kText) return;
    const QString argument = VoucherArgument(m_cur.row);
    if (argument.isEmpty()) return;
    // Nothing opens if the module is not found or is of another class, as the cast then gives
    // null.
    if (auto* module = dynamic_cast<CFormDataType*>(FindModule(doc->m_nModuleNo)))
        module->OpenDocumentWithArg(kVoucherKind, 0, argument);
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    if (frame && frame->outBox()) frame->outBox()->hide();
}

// Prints the book of each chosen account as a job of its own, by moving this one document from
// account to account and returning to the first at the end.
void CZwSanLView::PrintSeveralAccounts(int flag) {
    CZwSanLDoc* doc = GetDoc();
    if (!doc) return;
    const QString remembered = doc->m_strAccount;
    CAccountDirDlg dialog(doc->IsMainBook() ? 1 : 0, doc->m_pDB, 3, doc->m_strAccount, true, false,
                          doc->m_nInclude != 0, doc->m_nOwn != 0, doc->m_nMultiColumn != 0,
                          doc->m_nHideEmptyColumns != 0);
    dialog.m_strPeriod = doc->m_strYear + doc->m_strFirstMonth + doc->m_strLastMonth;
    dialog.m_bAcceptOnOpen = true;
    // Nothing in the document has changed up to here, so cancelling needs no undoing.
    if (dialog.DoModal() != fw::IDOK) return;
    // Period and toggles from the dialog stay in the document after the job. Only the account is
    // put back, and the final refresh shows it with these settings.
    doc->m_strFirstMonth = dialog.startMonth();
    doc->m_strLastMonth = dialog.endMonth();
    doc->m_nInclude = dialog.includeUnreviewed() ? 1 : 0;
    doc->m_nOwn = dialog.ownBook() ? 1 : 0;
    QStringList chosen = dialog.chosenCodes();
    // Falls back on the single code when no list was marked.
    if (chosen.isEmpty() && !dialog.chosenCode().isEmpty()) chosen << dialog.chosenCode();

    SetPrintDirect(true);
    m_bPrintingSeveral = true;
    // One try around the whole loop: the first failed query ends the run, and the accounts after
    // it are not printed.
    try {
        for (const QString& code : chosen) {
            CZwSubt chart(doc->IsMainBook() ? 1 : 0);
            chart.ParseFields();
            chart.SetCode(code);
            CKqDataArray accounts;
            // A chosen code can stand for several accounts in the chart; each account read here
            // gets its own book.
            chart.ReadList(doc->m_pDB, accounts, 1);
            for (const CKqData& account : accounts) {
                doc->m_strAccount = account.m_strValues.value(CZwSubt::KNO);
                doc->PrepareAccount();
                // An account without rows is passed over and produces no job.
                if (doc->LoadRows() <= 0) continue;
                // The layout must fit this account's rows and columns before its pages are
                // counted.
                TakeRowCount();
                if (flag == 0)
                    OnFilePrint();
                else
                    OnFormPrint();
            }
        }
    } catch (const fw::DbError& error) {
        fw::tellReadError(error);
    }
    // Placed after the catch so that both flags are cleared after a failure too; otherwise later
    // single prints would skip the dialog and carry the account in their title.
    SetPrintDirect(false);
    m_bPrintingSeveral = false;
    doc->m_strAccount = remembered;
    OnRefresh();
}

// --- printing ----------------------------------------------------------------------

QString CZwSanLView::PrintTitle() const {
    const QString title = CLedgerBookView::PrintTitle();
    const CZwSanLDoc* doc = GetDoc();
    if (!m_bPrintingSeveral || !doc || doc->m_strAccount.isEmpty()) return title;
    return title + QLatin1Char(' ') + doc->m_strAccount;
}

int CZwSanLView::GetRowsPerPage(bool printing) const {
    // A page too short for the carry rows prints nothing: the job says the
    // lines are too wide or the paper too small.
    if (printing && m_bPagingRefused) return 0;
    return CForthView::GetRowsPerPage(printing);
}

bool CZwSanLView::InsertPageLines() {
    CZwSanLDoc* doc = GetDoc();
    // Books of month totals get no carry rows, and true tells PreparePrintRows that their pages
    // are fine.
    if (!doc || !doc->m_nDetail) return true;
    pagelines::Columns columns;
    columns.summary = Column(FieldSummary);
    columns.debitQuantity = Column(FieldDebitQuantity);
    columns.debitPrice = Column(FieldDebitPrice);
    columns.debit = Column(FieldDebit);
    columns.creditQuantity = Column(FieldCreditQuantity);
    columns.creditPrice = Column(FieldCreditPrice);
    columns.credit = Column(FieldCredit);
    columns.subColumns = doc->FormNo() == kMultiColumn ? doc->m_nColumnCount : 0;
    // An index into the row's cells, where the extra cells follow the shown columns, whereas
    // voucherColumn is a position in the grid.
    columns.voucherCell = doc->GetColumnCount() + kVoucherCell;
    columns.voucherColumn = Column(FieldVoucher);
    QVector<CKqInsertedRow> lines;
    // Asks the base class for the page length, because the override answers 0 while
    // m_bPagingRefused is still set.
    const bool done = pagelines::PageLines(doc->Rows(), doc->GetColumnCount() + kExtraCells,
                                           columns, CForthView::GetRowsPerPage(true), lines);
    doc->SetPrintRows(std::move(lines));
    // The inserted rows count as rows of the book from here on, so the grid's count has to follow.
    m_nTextRows = std::max(1, doc->GetRowCount());
    return done;
}

void CZwSanLView::RemovePageLines() {
    CZwSanLDoc* doc = GetDoc();
    if (!doc) return;
    doc->TakePrintRows();
    m_nTextRows = std::max(1, doc->GetRowCount());
}

void CZwSanLView::PreparePrintRows() {
    m_bPagingRefused = !InsertPageLines();
}

bool CZwSanLView::OnPreparePrinting(fw::PrintInfo* info) {
    // Page breaks and totals need every row, so the rest is read first. If that fails, the job is
    // not started.
    if (!FinishLoading()) return false;
    const bool ready = CForthView::OnPreparePrinting(info);
    // The refusal has done its work during the preparation; left set, it would keep GetRowsPerPage
    // at 0 for the next job.
    m_bPagingRefused = false;
    CZwSanLDoc* doc = GetDoc();
    if (ready) {
        if (doc) m_nTextRows = std::max(1, doc->GetRowCount());
        return true;
    }
    // A job that does not start must not leave its carry rows in the book.
    if (doc && doc->m_nDetail) RemovePageLines();
    return false;
}

void CZwSanLView::OnEndPrinting(fw::PrintInfo* info) {
    const CZwSanLDoc* doc = GetDoc();
    if (doc && doc->m_nDetail) RemovePageLines();
    CForthView::OnEndPrinting(info);
}

// Lifts the carry rows out for one drawing and puts them back with the former row count, so the
// print job finds its pages unchanged. The caller has already made sure of the document.
void CZwSanLView::DrawOwnRows(CKqGridDC& dc) {
    CZwSanLDoc* doc = GetDoc();
    const int textRows = m_nTextRows;
    QVector<CKqInsertedRow> lines = doc->TakePrintRows();
    m_nTextRows = std::max(1, doc->GetRowCount());
    CLedgerBookView::OnDraw(dc);
    doc->SetPrintRows(std::move(lines));
    m_nTextRows = textRows;
}

QVector<int> CZwSanLView::PageLineRows() const {
    QVector<int> rows;
    if (const CZwSanLDoc* doc = GetDoc())
        for (const CKqInsertedRow& line : doc->PrintRows()) rows << line.position;
    return rows;
}

void CZwSanLView::OnDraw(CKqGridDC& dc) {
    CZwSanLDoc* doc = GetDoc();
    if (doc && !dc.printing && doc->HasPrintRows()) {
        // While a print job holds its carry rows (behind its print dialog),
        // the screen keeps showing the book's own rows.
        DrawOwnRows(dc);
        return;
    }
    CLedgerBookView::OnDraw(dc);
    // Only printed detail books get rules, and at least two columns are needed because the inset
    // is measured from the first one.
    if (!doc || !dc.printing || !dc.painter || !doc->m_nDetail || m_nColumns < 2) return;
    const int perPage = GetRowsPerPage(true);
    if (perPage < 1) return;
    QPainter& painter = *dc.painter;
    painter.save();
    painter.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
    const int x0 = GetColumnLineX(0, true, kText, 0);
    const int x1 = GetColumnLineX(1, true, kText, 0);
    const int xn = GetColumnLineX(m_nColumns, true, kText, 0);
    // Rules start and end half a first column inside the table: with lines at 0, 40 and 500 they
    // run from 20 to 480.
    const int inset = (x1 - x0) / 2;
    const int rowHeight = FontHeight(kText, true) + GetScaledHeight(true);
    const int summary = Column(FieldSummary);
    const int dateCell = doc->GetColumnCount() + kDateCell;
    const int voucherCell = doc->GetColumnCount() + kVoucherCell;
    // Covers the rows of this page and stops at the book's end: from row 40 with 20 rows a page, a
    // book of 50 rows is checked up to row 49.
    for (int b = dc.first; b < dc.first + perPage && b < doc->GetRowCount(); ++b) {
        const int rule = pagelines::RuleUnderRow(doc->Rows(), b, summary, dateCell, voucherCell);
        if (rule == 0) continue;
        // The top of the next row is the lower edge of row b, and one rule may consist of several
        // lines.
        for (int y : pagelines::RuleLines(GetRowTop(b + 1, dc, kText), rowHeight, rule))
            painter.drawLine(x0 + inset, y, xn - inset, y);
    }
    painter.restore();
}

const fw::CommandTable* CZwSanLView::commandTable() const {
    using View = CZwSanLView;
    // Built once, on the first call, and shared by all views of this class. It extends the base
    // class's table, so commands not listed here are still found there.
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CLedgerBookView::commandTable());
        t.onRange(res::ID_ZW_OUTPUT_AUTO, res::ID_ZW_OUTPUT_MONTHLY, &View::OnOutputMode)
            .on(res::ID_ZW_VIEW_VOUCHER, &View::OnViewVoucher)
            .on(res::ID_ZW_INCLUDE_RECORDS, &View::OnToggleIncludeFlag)
            .on(res::ID_ZW_OWN_RECORDS, &View::OnToggleOwnFlag)
            .on(res::ID_ZW_PRINT_SEVERAL_BOOKS, &View::OnPrintSeveral)
            .on(res::ID_ZW_FORM_PRINT_SEVERAL_BOOKS, &View::OnOverprintSeveral)
            .on(res::ID_KQ_REFRESH, &View::OnRefresh)
            .updateRange(res::ID_ZW_OUTPUT_AUTO, res::ID_ZW_OUTPUT_MONTHLY, &View::OnUpdateByRule)
            .update(res::ID_ZW_VIEW_VOUCHER, &View::OnUpdateByRule)
            .update(res::ID_ZW_INCLUDE_RECORDS, &View::OnUpdateToggle)
            .update(res::ID_ZW_OWN_RECORDS, &View::OnUpdateToggle);
        return t;
    }();
    return &table;
}
