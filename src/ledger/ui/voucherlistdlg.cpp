/*
 * Lists the vouchers of a year file under a filter and lets the operator delete, review, unreview,
 * paste or open the chosen ones. The dialog loads the filter from the document's settings into the
 * list's public fields; combo boxes and check boxes then change those fields and query again. A
 * query turns the fields into one bound condition, reads the matching headers and hands them to
 * the list as a row source. The first column is the key of a row: bulk commands take month and
 * number back out of its text. Open and cancel both write the filter and the selection back to the
 * settings.
 */
#include "ledger/ui/voucherlistdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "forms/ui/kqdoc.h"
#include "ledger/chosenvouchers.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/zwdatatype.h"
#include "ledger/voucherclass.h"
#include "ledger/vouchergeneratorlink.h"
#include "platform/db/dberror.h"
#include "platform/db/workerrors.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "shell/kqlogtask.h"
#include "shell/kqperiodlist.h"
#include "shell/operatorinfo.h"
#include "shell/ui/kqapp.h"
#include "ui/kqprogressdlg.h"
#include "ui/kqwaitcursor.h"

namespace {

constexpr int kFilterSettings = 11;

// The code is the part of the right that varies by command; the module number is the same for all
// checks made here.
bool LedgerRight(const char* code) {
    return HasModuleRight(CZwDataType::kModuleNo, QString::fromLatin1(code));
}

// Both conditions test OPN, the reviewer: a blank one means the voucher is not reviewed.
// Condition() joins them into the filter as fixed text without a bound value.
const QString kNoReviewer = BlankTextCondition(QStringLiteral("OPN"));
const QString kHasReviewer = NotBlankTextCondition(QStringLiteral("OPN"));

// The settings list of the document that shows the dialog.
QStringList& SettingsOf(CKqDoc* document) {
    // A voucher document keeps settings of its own, so it is asked first; another document falls
    // back to its template's list. The result is a reference because the dialog writes into it.
    // Without a document or template, the static list stands in, and it keeps its values from one
    // dialog to the next.
    if (auto* voucher = dynamic_cast<CDulkpzDoc*>(document)) return voucher->Settings();
    static QStringList none;
    CKqDocTemplate* t = document ? document->kqTemplate() : nullptr;
    return t ? t->Settings : none;
}

// A missing index gives an empty text, and an empty or non-numeric text converts to 0, so both
// read as off.
bool Flag(const QStringList& settings, int index) {
    return settings.value(index).trimmed().toInt() != 0;
}

// The inverse of Flag: what WriteSettings stores here is read back by the next dialog's
// constructor.
QString FlagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Logs the note of a bulk command, telling an engine error.
void LogVoucherChanges(const QString& note) {
    // The vouchers are already changed when this runs, so a failing log entry is shown and goes no
    // further; the caller has nothing to undo.
    try {
        CKqLogTask(CZwDataType::kModuleNo, CZwDataType::OpVouchers, note);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Warning);
    }
}

// The list's rows over the headers it read: a row's texts are written when
// the list shows, finds, prints or copies it.
class VoucherListRows : public CKqRowSource {
public:
    int RowCount() const override { return heads.Count(); }
    // The case numbers are the column positions that OnInitDialog inserts, so the two must be
    // changed together. An unknown row or column gives an empty text.
    QString Cell(int row, int cell) const override {
        using H = CVoucherHeadList;
        if (row < 0 || row >= RowCount()) return QString();
        switch (cell) {
            case 0:
                // This text is also the key of the row: the bulk commands cut it up with
                // ChosenEntryMonth and ChosenEntryNumber, so it must keep the form
                // ChosenVoucherEntry gives it.
                return ChosenVoucherEntry(heads.Get(row, H::Month), heads.Get(row, H::Number));
            case 1: {
                // The date is stored as eight digits without separators: 20240315 is cut at 4 and
                // 6 and shown as 2024.03.15.
                const QString t = heads.Get(row, H::Date);
                return t.left(4) + QLatin1Char('.') + t.mid(4, 2) + QLatin1Char('.') + t.mid(6, 2);
            }
            case 2:
                return heads.Get(row, H::Maker);
            case 3:
                return heads.Get(row, H::Reviewer);
            case 4:
                return QString::number(heads.Attachments(row));
            case 5:
                return heads.Get(row, H::FetchMark);
            default:
                return QString();
        }
    }

    CVoucherHeadList heads;
};

}  // namespace

// --- the list ----------------------------------------------------------------------

CVoucherListCtrl::CVoucherListCtrl(fw::Database* db, QWidget* parent)
    : CKqListCtrl(parent), m_pDB(db) {
    // Extended selection lets several rows be chosen at once, which the bulk commands and browsing
    // need.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The path of the data file serves as the list's name. OnEditPaste compares the clipboard's source
// name with the same path to refuse a paste into the file it came from.
QString CVoucherListCtrl::GetListName() {
    return m_pDB ? m_pDB->path() : QString();
}

// Each filter that is set adds one part, and the parts are joined with And, so a voucher must meet
// them all. With month 03 and the unreviewed box set, the result is TT=? And the blank-OPN
// condition, with 03 bound.
fw::BoundSql CVoucherListCtrl::Condition() const {
    QList<fw::BoundSql> parts;
    if (!m_filter.m_strMonth.isEmpty())
        parts << fw::BoundSql(QStringLiteral("TT=?"), {m_filter.m_strMonth});
    // The class is matched as a beginning of CER, hence the star after it; likeLiteral treats the
    // class text itself as literal, so only the added star acts as a wildcard.
    if (!m_strClass.isEmpty())
        parts << fw::BoundSql(QStringLiteral("CER Like ?"),
                              {fw::likeLiteral(m_strClass) + QLatin1Char('*')});
    if (!m_filter.m_strMaker.isEmpty())
        parts << fw::BoundSql(QStringLiteral("OPP=?"), {m_filter.m_strMaker});
    if (!m_filter.m_strReviewer.isEmpty())
        parts << fw::BoundSql(QStringLiteral("OPN=?"), {m_filter.m_strReviewer});
    const QString me = CurrentOperator();
    // Reviewable means made by somebody else and not yet reviewed: operators do not get their own
    // vouchers offered for review.
    if (m_bReviewable) parts << fw::BoundSql(QStringLiteral("OPP<>? And ") + kNoReviewer, {me});
    // Cancellable means reviewed by this operator and in a month after the last closed one. Months
    // compare as text, which works because they are written with two digits.
    if (m_bCancellable)
        parts << fw::BoundSql(QStringLiteral("OPN=? And TT>?"), {me, ClosedMonthText(m_pDB)});
    if (m_bUnreviewed) parts << fw::BoundSql(kNoReviewer);
    if (m_bReviewed) parts << fw::BoundSql(kHasReviewer);
    return fw::joinBound(parts, QStringLiteral(" And "));
}

int CVoucherListCtrl::Query() {
    // The old rows go first, so when Load throws the list is left empty and does not show rows of
    // an earlier filter.
    clear();
    auto rows = std::make_unique<VoucherListRows>();
    rows->heads.Load(Condition(), m_pDB);
    // SetRows takes over the row source, which holds the headers for as long as the list displays
    // them.
    return SetRows(std::move(rows));
}

QString CVoucherListCtrl::SelectedEntries() const {
    QString entries;
    // The entries are run together without a separator; SelectEntries can split them again because
    // each is seven characters long.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        if (topLevelItem(i)->isSelected()) entries += topLevelItem(i)->text(0);
    return entries;
}

void CVoucherListCtrl::SelectEntries(const QString& entries) {
    SelectItems(SplitChosenVouchers(entries));
}

void CVoucherListCtrl::PrepareContextMenu(QMenu* popup) {
    // actions() returns a list by value, so adding to and removing from the menu inside the loop
    // does not disturb the iteration.
    for (QAction* action : popup->actions()) {
        switch (fw::commandIdOf(action)) {
            case res::ID_KQ_DELETE: {
                auto* browse = new QAction(QStringLiteral("逐张浏览(&B)"), popup);
                fw::setCommandId(browse, res::ID_ZW_BROWSE_VOUCHERS);
                popup->insertAction(action, browse);
                break;
            }
            case res::ID_EDIT_SELECT_ALL: {
                auto* refresh = new QAction(QStringLiteral("刷新(&R)"), popup);
                fw::setCommandId(refresh, res::ID_KQ_REFRESH);
                popup->insertAction(action, refresh);
                break;
            }
            case res::ID_EDIT_CUT: {
                auto* review = new QAction(QStringLiteral("复核登账(&V)"), popup);
                fw::setCommandId(review, res::ID_ZW_REVIEW_VOUCHERS);
                auto* cancel = new QAction(QStringLiteral("取消复核(&U)"), popup);
                fw::setCommandId(cancel, res::ID_ZW_CANCEL_REVIEW);
                // The cut entry marks the place of the two review commands. It is removed last,
                // since the insertions before it need it to be in the menu still.
                popup->insertAction(action, review);
                popup->insertAction(action, cancel);
                popup->insertSeparator(action);
                popup->removeAction(action);
                break;
            }
            // A voucher is neither created nor edited in the list itself, so these two standard
            // entries are dropped.
            case res::ID_KQ_NEW:
            case res::ID_KQ_MODIFY:
                popup->removeAction(action);
                break;
            default:
                break;
        }
    }
}

bool CVoucherListCtrl::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_OPEN:
            // The conditional binds more loosely than the or: mode 1 needs right 15, while any
            // other mode is content with either 14 or 16.
            return m_nMode == 1 ? LedgerRight("15") : LedgerRight("14") || LedgerRight("16");
        case res::ID_ZW_BROWSE_VOUCHERS:
            // Browsing goes through vouchers one by one, so it takes at least two selected rows,
            // and it exists only in the voucher mode.
            return m_nMode == 0 && selectedItems().size() >= 2 && LedgerRight("14");
        case res::ID_KQ_DELETE:
            return m_nMode == 0 && LedgerRight("16");
        case res::ID_ZW_REVIEW_VOUCHERS:
            return LedgerRight("17");
        case res::ID_ZW_CANCEL_REVIEW:
            return LedgerRight("18");
        case res::ID_EDIT_PASTE:
            return LedgerRight("16");
        default:
            return true;
    }
}

// Browse and refresh depend on IsCommandAllowed alone, which already counts the selection for
// browse. Review and its cancellation also need a selected row; the remaining commands follow the
// base list.
bool CVoucherListCtrl::IsCommandEnabled(fw::CommandId id) {
    if (id == res::ID_ZW_BROWSE_VOUCHERS || id == res::ID_KQ_REFRESH) return IsCommandAllowed(id);
    if (id == res::ID_ZW_REVIEW_VOUCHERS || id == res::ID_ZW_CANCEL_REVIEW)
        return !selectedItems().isEmpty() && IsCommandAllowed(id);
    return CKqListCtrl::IsCommandEnabled(id);
}

const fw::CommandTable* CVoucherListCtrl::commandTable() const {
    using T = CVoucherListCtrl;
    // The table is built once, on the first call, and extends the base list's table, so the
    // inherited commands keep working.
    static const auto table = fw::CommandTableOf<T>(CKqListCtrl::commandTable())
                                  .on(res::ID_ZW_BROWSE_VOUCHERS, &T::OnBrowse)
                                  .on(res::ID_ZW_REVIEW_VOUCHERS, &T::OnReview)
                                  .on(res::ID_ZW_CANCEL_REVIEW, &T::OnCancelReview)
                                  .on(res::ID_KQ_REFRESH, &T::OnRefresh);
    return &table;
}

QStringList CVoucherListCtrl::SelectedTexts() const {
    // The rows are kept as texts and not as items because Query replaces the items; the texts stay
    // valid and can be selected again afterwards.
    QStringList texts;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) texts << topLevelItem(i)->text(0);
    return texts;
}

void CVoucherListCtrl::OnDeleteItem() {
    const QStringList rows = SelectedTexts();
    if (rows.isEmpty() ||
        !fw::askYesNo(QStringLiteral("真的要删除这 %1 张凭证吗？").arg(rows.size()), QString(),
                      fw::MsgAnswer::No))
        return;
    CKqApp* app = KqApp();
    const QString me = CurrentOperator();
    const QString myName = app ? app->GetEnvironment().GetOperatorName() : QString();
    QString note = QStringLiteral("删除凭证：");
    int deleted = 0;
    try {
        // Create may give no link; then nothing is initialised and DeleteWhole receives a null
        // pointer.
        std::unique_ptr<CVoucherGeneratorLink> link = CVoucherGeneratorLink::Create();
        if (link) link->Init(*m_pDB);
        // Read once for the whole batch, so every row is judged against the same closed month.
        const QString closed = ClosedMonthText(m_pDB);
        for (const QString& row : rows) {
            const QString month = ChosenEntryMonth(row);
            const QString number = ChosenEntryNumber(row);
            const QString label =
                month + QStringLiteral("月份 ") + number + QStringLiteral("号凭证");
            CVoucherHead head;
            QString refusal;
            // The tests run in order and the first that fails gives the refusal. The last one is
            // not a mere test: DeleteWhole does the deletion, so it must stay behind all the
            // others. The month comparison is on two-digit texts, so with 05 closed, 03 is refused
            // and 06 passes.
            if (!CVoucherHead::Load(month, number, head, m_pDB))
                refusal = QStringLiteral("不存在！");
            else if (month <= closed)
                refusal = QStringLiteral("已被月结，不能删除！");
            else if (!head.m_strReviewer.isEmpty())
                refusal =
                    QStringLiteral("已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。");
            else if (head.m_strMaker != me)
                refusal = QStringLiteral("不能被") + me + QLatin1Char('(') + myName +
                          QStringLiteral(")操作员删除！");
            else if (!CVoucherHead::DeleteWhole(month, number, m_pDB, link.get()))
                refusal = QStringLiteral("无法被删除！");
            if (!refusal.isEmpty()) {
                fw::messageBox(label + refusal, QString(), fw::MsgIcon::Warning);
                continue;
            }
            // Only vouchers really deleted enter the note, each as month_number with a space after
            // it.
            note += month + QLatin1Char('_') + number + QLatin1Char(' ');
            ++deleted;
        }
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    // With nothing deleted the list is left alone, selection included, and no log entry is
    // written. An engine error part way through still leads on to the query and the log for the
    // vouchers deleted before it.
    if (deleted == 0) return;
    try {
        Query();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    LogVoucherChanges(note);
}

void CVoucherListCtrl::OnEditPaste() {
    QStringList rows;
    // An empty clipboard, or one without rows for this list, ends the command silently.
    if (ReadClipboard(rows, nullptr) == 0) return;
    const QString source = sourceDatabaseName();
    if (IsSameFile(source, m_pDB->path())) {
        fw::messageBox(QStringLiteral("不能在本账中粘贴凭证！"), QString(), fw::MsgIcon::Warning);
        return;
    }
    // The name came with the clipboard: only a year data file is read.
    fw::Database from;
    if (!OpenYearFileForReading(source, from)) {
        fw::messageBox(QStringLiteral("打开源数据库：") + source + QStringLiteral(" 失败！"),
                       QString(), fw::MsgIcon::Warning);
        return;
    }
    QStringList pasted;
    try {
        // The closed month is that of the target file, since that is where the vouchers are to be
        // stored.
        const QString closed = ClosedMonthText(m_pDB);
        CKqProgressDlg progress;
        progress.Create(int(rows.size()));
        progress.Start();
        for (qsizetype i = rows.size() - 1; i >= 0; --i) {
            // The bar advances before the paste, so dropped vouchers count as well and it reaches
            // the end.
            progress.Step();
            const QString text = PasteVoucher(from, rows.at(i), closed);
            if (!text.isEmpty()) pasted << text;
        }
        progress.Hide();
        // The new rows must be in the list before they can be selected below. The filter still
        // applies, so a pasted voucher it excludes does not appear.
        Query();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    clearSelection();
    SelectItems(pasted);
}

QString CVoucherListCtrl::PasteVoucher(fw::Database& source, const QString& row,
                                       const QString& closedMonth) {
    CVoucherHead head;
    // The copied row carries only the key; header and lines are read from the source file now. A
    // voucher no longer found there is dropped.
    if (!CVoucherHead::Load(ChosenEntryMonth(row), ChosenEntryNumber(row), head, &source))
        return QString();
    CVoucherLineArray lines;
    ReadVoucherLines(head.m_strMonth, head.m_strNumber, lines, &source);
    if (CheckDateText(head.m_strDate) != 0) return QString();
    // The date decides the month, counted on the calendar of this file; the month the voucher had
    // in the source is not taken over.
    const int month = CountCalendarDates(head.m_strDate, m_pDB);
    // Adding 100 and dropping the first digit pads to two places: month 3 becomes 103 and then 03.
    // The range check below rejects results outside 1 to 12, and a closed month is refused as
    // well.
    const QString monthText = QString::number(month + 100).mid(1);
    if (month < 1 || month > 12 || monthText <= closedMonth) return QString();
    head.m_strMonth = monthText;
    // The copy starts as a voucher of the current operator without a reviewer, whoever made or
    // reviewed the original.
    head.m_strMaker = CurrentOperator();
    head.m_strReviewer.clear();
    head.m_strState = QStringLiteral("0");
    // Header and lines together, or neither.
    if (CVoucherHead::Save(head, lines, QString(), QString(), m_pDB) != CVoucherHead::Saved)
        return QString();
    // The text is built from the header after saving and has the form of the first column, so
    // OnEditPaste can find the new row by it.
    return ChosenVoucherEntry(head.m_strMonth, head.m_strNumber);
}

void CVoucherListCtrl::ReviewSelected(bool review) {
    const QStringList rows = SelectedTexts();
    if (rows.isEmpty()) return;
    CKqWaitCursor wait;
    CKqProgressDlg progress;
    // For up to three vouchers no progress window is shown; every later use of it is guarded by
    // this flag.
    const bool showProgress = rows.size() > 3;
    if (showProgress) {
        progress.Create(int(rows.size()));
        progress.Start();
    }
    QString note = review ? QStringLiteral("复核：") : QStringLiteral("取消复核：");
    int changed = 0;
    try {
        for (const QString& row : rows) {
            if (showProgress) progress.Step();
            const QString month = ChosenEntryMonth(row);
            const QString number = ChosenEntryNumber(row);
            QString refusal;
            // Zero means refused, and the called method has then put the reason into refusal. The
            // loop goes on with the next voucher, while an engine error ends it.
            const int done = review ? CVoucherHead::Review(refusal, month, number, m_pDB)
                                    : CVoucherHead::CancelReview(refusal, month, number, m_pDB);
            if (!done) {
                fw::messageBox(refusal, QString(), fw::MsgIcon::None);
                continue;
            }
            note += month + QLatin1Char('_') + number + QLatin1Char(' ');
            ++changed;
        }
    } catch (const fw::DbError& e) {
        fw::tellWriteError(e);
    }
    if (showProgress) progress.Hide();
    if (changed == 0) return;
    try {
        Query();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    // The query replaced the rows, so the earlier selection is restored by text; vouchers that no
    // longer pass the filter, such as reviewed ones under the unreviewed box, are gone from the
    // list.
    SelectItems(rows);
    LogVoucherChanges(note);
}

// --- dialog 878 ------------------------------------------------------------------

CVoucherListDlg::CVoucherListDlg(CKqDoc* document, int mode, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_settings(SettingsOf(document)),
      m_pDB(document && document->m_pDB ? document->m_pDB : GetCurDatabase()),
      m_list(new CVoucherListCtrl(m_pDB, this)),
      m_month(new QComboBox(this)),
      m_class(new QComboBox(this)),
      m_maker(new QComboBox(this)),
      m_reviewer(new QComboBox(this)),
      m_reviewable(new QCheckBox(QStringLiteral("&H.可复核"), this)),
      m_cancellable(new QCheckBox(QStringLiteral("&Q.可取消复核"), this)),
      m_unreviewed(new QCheckBox(QStringLiteral("&W.未复核凭证"), this)),
      m_reviewed(new QCheckBox(QStringLiteral("&Y.已复核凭证"), this)) {
    setWindowTitle(QStringLiteral("记账凭证"));
    m_list->m_nMode = mode;
    // Shorter lists are extended with empty texts up to index 10, the highest used, so the at()
    // and [] accesses here and in WriteSettings stay in range. Existing values are kept.
    if (m_settings.size() < kFilterSettings) m_settings.resize(kFilterSettings);
    m_list->m_filter.m_strMonth = m_settings.at(0).trimmed();
    m_list->m_bReviewable = Flag(m_settings, 3);
    m_list->m_bCancellable = Flag(m_settings, 4);
    m_list->m_strClass = m_settings.at(5).trimmed();
    m_list->m_filter.m_strMaker = m_settings.at(6).trimmed();
    m_list->m_filter.m_strReviewer = m_settings.at(7).trimmed();
    m_list->m_bUnreviewed = Flag(m_settings, 9);
    m_list->m_bReviewed = Flag(m_settings, 10);

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QGridLayout;
    // Each filter takes two grid columns, label then box: column 3 fills grid columns 6 and 7. The
    // slot copies id, since it runs long after the constructor's locals are gone.
    const auto addCombo = [&](int column, const QString& label, QComboBox* box, int id) {
        filters->addWidget(fw::mnemonicLabel(label, box, this), 0, column * 2);
        filters->addWidget(box, 0, column * 2 + 1);
        setControlId(box, id);
        // activated comes only from a choice by the user, so setting the current index from code,
        // as FillCombos does, does not start a query.
        connect(box, &QComboBox::activated, this, [this, id] { OnComboChosen(id); });
    };
    addCombo(0, QStringLiteral("&L.类别:"), m_class, kClassId);
    addCombo(1, QStringLiteral("&M.月份:"), m_month, kMonthId);
    addCombo(2, QStringLiteral("&C.制作员:"), m_maker, kMakerId);
    addCombo(3, QStringLiteral("&F.复核员:"), m_reviewer, kReviewerId);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    setControlId(m_list, kListId);
    auto* row = new QHBoxLayout;
    const struct {
        QCheckBox* box;
        int id;
    } checks[] = {{m_reviewable, kReviewableId},
                  {m_cancellable, kCancellableId},
                  {m_unreviewed, kUnreviewedId},
                  {m_reviewed, kReviewedId}};
    for (const auto& c : checks) {
        row->addWidget(c.box);
        setControlId(c.box, c.id);
        // A copy for the slot: c refers to the local array, which does not outlive the
        // constructor.
        const int id = c.id;
        connect(c.box, &QCheckBox::clicked, this, [this, id] { OnCheckClicked(id); });
    }
    row->addStretch();
    auto* open = new QPushButton(QStringLiteral("打开(&S)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    setControlId(open, fw::IDOK);
    setControlId(close, fw::IDCANCEL);
    row->addWidget(open);
    row->addWidget(close);
    layout->addLayout(row);
    // The list does not know the dialog; it reports opening, browsing and refreshing through these
    // callbacks.
    m_list->onOpen = [this] { Open(false); };
    m_list->onBrowse = [this] { Open(true); };
    m_list->onRefresh = [this] { Refresh(); };
    m_bEnterToNext = false;
    resize(560, 400);
}

// Gives null when the id belongs to a control of another type.
QComboBox* CVoucherListDlg::combo(int id) const {
    return qobject_cast<QComboBox*>(control(id));
}

QCheckBox* CVoucherListDlg::checkBox(int id) const {
    return qobject_cast<QCheckBox*>(control(id));
}

bool CVoucherListDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_month->clear();
    // The empty item at index 0 stands for no month filter, which makes each month's index equal
    // to its number. The selection by toInt further down relies on that.
    m_month->addItem(QString());
    for (int m = 1; m <= 12; ++m) m_month->addItem(QString::number(m + 100).mid(1));
    m_list->Initialize();
    m_list->AddExtendedStyle(CKqListCtrl::LVS_EX_FULLROWSELECT | CKqListCtrl::LVS_EX_GRIDLINES);
    m_list->InsertColumns(
        {90, 100, 65, 65, 50, 70},
        {QStringLiteral("凭证号"), QStringLiteral("制作日期"), QStringLiteral("制作员"),
         QStringLiteral("复核员"), QStringLiteral("附件"), QStringLiteral("取数标志")});
    // setChecked does not emit clicked, so restoring the boxes neither runs OnCheckClicked nor
    // queries the list four times.
    m_reviewable->setChecked(m_list->m_bReviewable);
    m_cancellable->setChecked(m_list->m_bCancellable);
    m_unreviewed->setChecked(m_list->m_bUnreviewed);
    m_reviewed->setChecked(m_list->m_bReviewed);
    // The filter is in the list's fields already, so the query does not have to wait for the combo
    // boxes to be filled.
    Requery();
    m_month->setCurrentIndex(std::clamp(m_list->m_filter.m_strMonth.toInt(), 0, 12));
    try {
        FillCombos();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    // Setting 8 holds the vouchers chosen last time; they can be selected only now that the rows
    // exist.
    m_list->SelectEntries(m_settings.value(8));
    m_list->setFocus();
    return false;
}

void CVoucherListDlg::FillCombos() {
    COperatorArray operators;
    ListOperators(operators, m_pDB, true);
    for (auto [box, value] : {std::pair{m_maker, m_list->m_filter.m_strMaker},
                              std::pair{m_reviewer, m_list->m_filter.m_strReviewer}}) {
        box->clear();
        box->addItem(QString());
        // An entry reads number_name. OnComboChosen later cuts the number off its front, so the
        // number must come first.
        for (const COperatorInfo& op : std::as_const(operators))
            box->addItem(op.m_strNo + QLatin1Char('_') + op.m_strName);
        // No filter is the empty item (which every text would begin with);
        // a filter is the first operator whose entry begins with it.
        int chosen = 0;
        for (int i = 1; i < box->count() && !value.isEmpty(); ++i)
            if (box->itemText(i).startsWith(value)) {
                chosen = i;
                break;
            }
        box->setCurrentIndex(chosen);
    }
    CCodeNameArray classes;
    LoadVoucherClasses(m_pDB, classes);
    m_class->clear();
    m_class->addItem(QString());
    for (const CCodeName& c : std::as_const(classes)) m_class->addItem(c.code);
    // findText gives -1 for a class that is not in the list, and max turns that into 0, the empty
    // item.
    m_class->setCurrentIndex(std::max(0, m_class->findText(m_list->m_strClass)));
}

void CVoucherListDlg::Requery() {
    try {
        m_list->Query();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
}

// Changes only what the boxes offer, not the filter. If filling them fails, the error is shown and
// the list is queried all the same.
void CVoucherListDlg::Refresh() {
    try {
        FillCombos();
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    Requery();
}

void CVoucherListDlg::OnComboChosen(int id) {
    QString* filter = nullptr;
    QString value = combo(id)->currentText();
    switch (id) {
        case kMonthId:
            filter = &m_list->m_filter.m_strMonth;
            break;
        case kClassId:
            filter = &m_list->m_strClass;
            break;
        case kMakerId:
            filter = &m_list->m_filter.m_strMaker;
            // Only the operator number in front of the name is the filter value, as OPP is
            // compared for equality. The width is counted in GBK bytes, and the empty item stays
            // empty and so lifts the filter.
            value = fw::gbk::leftBytes(value, kOperatorNoWidth);
            break;
        case kReviewerId:
            filter = &m_list->m_filter.m_strReviewer;
            value = fw::gbk::leftBytes(value, kOperatorNoWidth);
            break;
        default:
            return;
    }
    // Choosing the current value again does not query, which keeps the selection.
    if (*filter == value) return;
    *filter = value;
    Requery();
}

void CVoucherListDlg::OnCheckClicked(int id) {
    // A ticked box clears the two that would contradict it.
    struct Rule {
        int id;
        bool CVoucherListCtrl::*flag;
        QCheckBox* CVoucherListDlg::*box;
        int clears[2];
    };
    // Ticking 可复核 asks for a blank reviewer, so it clears 可取消复核 and 已复核, which need one; 未复核凭证
    // agrees with it and may stay ticked. Left together, contradicting boxes would be joined with
    // And and match nothing. Every id under clears must have a row of its own, because its box and
    // flag are looked up here.
    static const Rule rules[] = {
        {kReviewableId,
         &CVoucherListCtrl::m_bReviewable,
         &CVoucherListDlg::m_reviewable,
         {kCancellableId, kReviewedId}},
        {kCancellableId,
         &CVoucherListCtrl::m_bCancellable,
         &CVoucherListDlg::m_cancellable,
         {kReviewableId, kUnreviewedId}},
        {kUnreviewedId,
         &CVoucherListCtrl::m_bUnreviewed,
         &CVoucherListDlg::m_unreviewed,
         {kReviewedId, kCancellableId}},
        {kReviewedId,
         &CVoucherListCtrl::m_bReviewed,
         &CVoucherListDlg::m_reviewed,
         {kUnreviewedId, kReviewableId}},
    };
    const auto find = [](int wanted) -> const Rule* {
        for (const Rule& r : rules)
            if (r.id == wanted) return &r;
        return nullptr;
    };
    const Rule* rule = find(id);
    if (!rule) return;
    const bool on = (this->*(rule->box))->isChecked();
    m_list->*(rule->flag) = on;
    if (on)
        for (int other : rule->clears) {
            // setChecked emits no clicked signal, so the flag of the cleared box has to be reset
            // by hand, and only one query follows at the end.
            const Rule* cleared = find(other);
            (this->*(cleared->box))->setChecked(false);
            m_list->*(cleared->flag) = false;
        }
    Requery();
}

// The indexes must match those the constructor reads. Settings 1 and 2 are not used by this dialog
// and stay as they were.
void CVoucherListDlg::WriteSettings() {
    m_settings[0] = m_list->m_filter.m_strMonth;
    m_settings[3] = FlagText(m_list->m_bReviewable);
    m_settings[4] = FlagText(m_list->m_bCancellable);
    m_settings[5] = m_list->m_strClass;
    m_settings[6] = m_list->m_filter.m_strMaker;
    m_settings[7] = m_list->m_filter.m_strReviewer;
    m_settings[8] = m_list->SelectedEntries();
    m_settings[9] = FlagText(m_list->m_bUnreviewed);
    m_settings[10] = FlagText(m_list->m_bReviewed);
}

void CVoucherListDlg::Open(bool browse) {
    if (!browse && !m_list->IsCommandAllowed(res::ID_KQ_OPEN)) return;
    // Stored before the test, so an empty selection also empties setting 8 while the dialog stays
    // open.
    m_settings[8] = m_list->SelectedEntries();
    if (m_settings.at(8).isEmpty()) return;
    WriteSettings();
    // Set before EndDialog so that the caller, on getting OK, can tell browsing from opening.
    m_bBrowse = browse;
    EndDialog(fw::IDOK);
}

void CVoucherListDlg::OnOK() {
    Open(false);
}

void CVoucherListDlg::OnCancel() {
    // Closing without opening still keeps the filter and the selection for the next time.
    WriteSettings();
    CKqDlg::OnCancel();
}
