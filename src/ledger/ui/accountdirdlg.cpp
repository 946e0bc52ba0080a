/*
 * Shows one level of a chart of accounts as a list and turns button, menu and Enter actions into
 * work on that level. m_strLevel is the shared state: FillList reads the level it names through
 * m_dir, and the list, the header and the close button's caption follow from it. Input then takes
 * one of two ways: browsing and editing go through the list's commands into the overrides below,
 * while choosing goes through AcceptSelection, which copies the fields into result members before
 * the dialog ends. Database errors are caught here, shown as messages and turned into a plain
 * answer.
 */
#include "ledger/ui/accountdirdlg.h"

#include "ledger/ui/accounteditdlg.h"
#include "ledger/ui/accountpropdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "shell/operatorhost.h"
#include "shell/ui/missingrightline.h"
#include "ui/kqedit.h"
#include "ui/kqtreectrl.h"

namespace {

// GetListIcons loads this one resource for the account rows.
constexpr unsigned kAccountIcon = 600;

// The text passes through fromUtf8 because the captions hold Chinese characters in plain char
// literals.
QPushButton* Button(const char* text, QWidget* parent) {
    return new QPushButton(QString::fromUtf8(text), parent);
}

}  // namespace

// Creates the controls, the layout and the control ids only. The texts, check marks and visibility
// wait for OnInitCatalog, because m_strPeriod and m_bAcceptOnOpen are public members that the
// caller fills in between construction and running the dialog.
CAccountDirDlg::CAccountDirDlg(int book, fw::Database* db, int catalogMode,
                               const QString& startCode, bool query, bool openingBalances,
                               bool includeUnreviewed, bool ownBook, bool multiColumn,
                               bool hideEmpty, QWidget* parent)
    : CKqCatalogDlg(kTemplateId, kListId, db, catalogMode, parent),
      m_dir(book, db, catalogMode, query, openingBalances),
      m_bInclude(includeUnreviewed),
      m_bOwn(ownBook),
      m_bMultiColumn(multiColumn),
      m_bHideEmpty(hideEmpty),
      m_header(new QLabel(this)),
      m_account(new CKqEdit(this)),
      m_startMonth(new CKqEdit(this)),
      m_endMonth(new CKqEdit(this)),
      m_period(new QLabel(this)),
      m_include(new QCheckBox(QStringLiteral("&P.包含未复核凭证"), this)),
      m_own(new QCheckBox(QStringLiteral("本账"), this)),
      m_otherSide(new QCheckBox(QStringLiteral("对方账户"), this)),
      m_multi(new QCheckBox(QStringLiteral("多栏账"), this)),
      m_hideEmpty(new QCheckBox(QStringLiteral("隐藏空栏"), this)),
      m_debitTotal(new QLabel(this)),
      m_creditTotal(new QLabel(this)),
      m_balanceTotal(new QLabel(this)),
      m_periodRow(new QWidget(this)),
      m_totalsRow(new QWidget(this)),
      m_close(Button("&X.关闭", this)) {
    // One trailing dash is dropped, so a start code of "1001-" opens level "1001", and "1001"
    // stays as it is. An empty start code means the top level.
    QString start = startCode;
    if (start.endsWith(u'-')) start.chop(1);
    m_strLevel = start;
    // The right is looked up once here. The buttons, the command check and the editing overrides
    // all rely on this flag for the dialog's whole life.
    m_bEditRight = HasRightCode(m_dir.EditRight());

    // The catalogue base has already installed a vertical layout. The account row goes in at index
    // 0, above what the base placed there, and the other rows are appended below.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    auto* top = new QHBoxLayout;
    top->addWidget(m_account);
    top->addWidget(m_header, 1);
    layout->insertLayout(0, top);

    auto* buttons = new QHBoxLayout;
    QPushButton* add = Button("&A.新增", this);
    QPushButton* modify = Button("&M.修改", this);
    QPushButton* remove = Button("&D.删除", this);
    QPushButton* forward = Button("&I.进子目", this);
    QPushButton* open = Button("&O.打开", this);
    QPushButton* properties = Button("&P.属性", this);
    for (QPushButton* b : {add, modify, remove, forward, open, m_close, properties}) {
        // Without autoDefault a focused button does not become the default one, so Enter keeps
        // going to the open button, which is made the default after the loop.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    open->setDefault(true);
    layout->addLayout(buttons);
    // These are the buttons greyed without the edit right. Entering a level, opening and closing
    // stay usable, since they change nothing in the chart.
    m_editButtons = {add, modify, remove, properties};

    // The period fields and the totals each sit in a widget of their own, so OnInitCatalog can
    // hide a whole row with one call.
    auto* periodLayout = new QHBoxLayout(m_periodRow);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->addWidget(m_period);
    periodLayout->addWidget(new QLabel(QStringLiteral("从"), m_periodRow));
    periodLayout->addWidget(m_startMonth);
    periodLayout->addWidget(new QLabel(QStringLiteral("月至"), m_periodRow));
    periodLayout->addWidget(m_endMonth);
    periodLayout->addWidget(new QLabel(QStringLiteral("月"), m_periodRow));
    for (QCheckBox* box : {m_include, m_own, m_otherSide, m_multi, m_hideEmpty})
        periodLayout->addWidget(box);
    periodLayout->addStretch();
    layout->addWidget(m_periodRow);

    auto* totals = new QHBoxLayout(m_totalsRow);
    totals->setContentsMargins(0, 0, 0, 0);
    totals->addWidget(new QLabel(QStringLiteral("借方："), m_totalsRow));
    totals->addWidget(m_debitTotal);
    totals->addWidget(new QLabel(QStringLiteral("贷方："), m_totalsRow));
    totals->addWidget(m_creditTotal);
    totals->addWidget(new QLabel(QStringLiteral("借－贷："), m_totalsRow));
    totals->addWidget(m_balanceTotal);
    totals->addStretch();
    layout->addWidget(m_totalsRow);

    // The ids tie the controls to the rest of the code: commandTable() maps button ids to
    // handlers, and AcceptSelection finds the field to focus by its id.
    setControlId(m_account, kAccountId);
    setControlId(m_startMonth, kStartMonthId);
    setControlId(m_endMonth, kEndMonthId);
    setControlId(m_period, kPeriodId);
    setControlId(m_header, kHeaderId);
    setControlId(add, kNewId);
    setControlId(modify, kModifyId);
    setControlId(remove, kDeleteId);
    setControlId(forward, kForwardId);
    setControlId(open, kOpenId);
    setControlId(m_close, kCloseId);
    setControlId(properties, kPropertiesId);
    setControlId(m_include, kIncludeId);
    setControlId(m_own, kOwnId);
    setControlId(m_otherSide, kOtherSideId);
    setControlId(m_multi, kMultiColumnId);
    setControlId(m_hideEmpty, kHideEmptyId);
    setControlId(m_debitTotal, kDebitTotalId);
    setControlId(m_creditTotal, kCreditTotalId);
    setControlId(m_balanceTotal, kBalanceTotalId);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CAccountDirDlg::OnSelectionChanged);
    // textEdited reports typing only, not setText. OnSelectionChanged can therefore write the
    // field without coming back through this handler.
    connect(m_account, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_strAccount = text;
        UpdateMultiColumnOptions();
    });
    // clicked comes from the user and not from setChecked, so restoring the box in OnInitCatalog
    // does not run the update; OnCatalogReady does that later.
    connect(m_multi, &QCheckBox::clicked, this, &CAccountDirDlg::UpdateMultiColumnOptions);
}

CAccountDirDlg::~CAccountDirDlg() = default;

const fw::CommandTable* CAccountDirDlg::commandTable() const {
    using D = CAccountDirDlg;
    // Built on the first call and shared by all instances. It starts from the base class's table,
    // so the catalogue's own commands keep working beside these.
    static const auto table = fw::CommandTableOf<D>(CKqCatalogDlg::commandTable())
                                  .on(kNewId, &D::OnNew)
                                  .on(kModifyId, &D::OnModify)
                                  .on(kDeleteId, &D::OnDelete)
                                  .on(kForwardId, &D::OnForward)
                                  .on(kOpenId, &D::OnOpenButton)
                                  .on(kCloseId, &D::OnClose)
                                  .on(kPropertiesId, &D::OnProperties);
    return &table;
}

void CAccountDirDlg::ShowMessage(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

// --- set-up

void CAccountDirDlg::OnInitCatalog() {
    // Fills the controls from the constructor arguments and m_strPeriod, then hides what the mode
    // does not need. Hidden controls are filled as well, because TakeCheckBoxes reads the boxes in
    // whatever mode the dialog runs.
    setWindowTitle(m_dir.Caption());
    const bool query = m_dir.mode() == CAccountDirectory::Mode::Query;
    m_account->SetInputMode(QStringLiteral("STRING 0123456789-;*?"), 200);
    // The account text can be typed only in a query with catalogue mode 3. Otherwise the field
    // merely mirrors the selected row.
    m_account->setEnabled(query && m_dir.catalogMode() == 3);
    m_account->setReadOnly(!m_account->isEnabled());
    m_startMonth->SetInputMode(QStringLiteral("STRING DIGIT"), 2);
    m_endMonth->SetInputMode(QStringLiteral("STRING DIGIT"), 2);
    if (query) {
        // The period is cut by position: "20080112" gives start month "01", end month "12" and,
        // for the label, the year "2008". Outside a query the months keep their initial empty
        // text.
        m_strStartMonth = m_strPeriod.mid(4, 2);
        m_strEndMonth = m_strPeriod.mid(6, 2);
        m_period->setText(QStringLiteral("查询时间：") + m_strPeriod.left(4) +
                          QStringLiteral(" 年"));
    }
    m_startMonth->setText(m_strStartMonth);
    m_endMonth->setText(m_strEndMonth);
    // One flag feeds two boxes, since the main book shows it as m_include and the other book as
    // m_otherSide. TakeCheckBoxes makes the same choice when it reads the flag back.
    m_include->setChecked(m_bInclude);
    m_otherSide->setChecked(m_bInclude);
    m_own->setChecked(m_bOwn);
    m_multi->setChecked(m_bMultiColumn);
    m_hideEmpty->setChecked(m_bHideEmpty);
    for (QPushButton* b : m_editButtons) b->setEnabled(m_bEditRight);
    AddMissingRightLine(this, m_dir.EditRight());

    // Maintenance shows neither extra row, opening balances show the totals, and a query shows the
    // period. Within the period row the book decides which boxes remain.
    switch (m_dir.mode()) {
        case CAccountDirectory::Mode::Maintain:
            m_periodRow->hide();
            m_totalsRow->hide();
            break;
        case CAccountDirectory::Mode::OpeningBalances:
            m_periodRow->hide();
            break;
        case CAccountDirectory::Mode::Query:
            m_totalsRow->hide();
            if (m_dir.IsMainBook()) {
                m_own->hide();
                m_otherSide->hide();
            } else {
                m_include->hide();
            }
            break;
    }
}

void CAccountDirDlg::InitColumns() {
    QList<int> widths;
    QStringList titles;
    // The order of Columns() fixes the column numbers. GetColumnFormat indexes the same sequence,
    // and the code must stay in column 0, where rowCodes reads it.
    for (const CAccountDirectory::Column& c : m_dir.Columns()) {
        widths << c.width;
        titles << c.caption;
    }
    m_list->InsertColumns(widths, titles);
}

void CAccountDirDlg::OnCatalogReady() {
    // A row may already be selected by now, and its code must reach m_strAccount. The second call
    // covers the case of no selection, where OnSelectionChanged is skipped.
    if (!m_list->selectedItems().isEmpty()) OnSelectionChanged();
    UpdateMultiColumnOptions();
}

// --- the list

void CAccountDirDlg::FillList() {
    // Stays as constructed when ReadLevel throws. The code below then runs with no rows, so after
    // an error the list is emptied instead of showing another level's accounts.
    CAccountDirectory::Level level;
    try {
        level = m_dir.ReadLevel(m_strLevel);
    } catch (const fw::DbError& e) {
        ShowMessage(e.text());
    }
    m_header->setText(level.header);
    // The caption must use the same test as OnClose: at the top level the button closes the
    // dialog, deeper down it goes back.
    m_close->setText(m_strLevel.isEmpty() ? QStringLiteral("&X.关闭") : QStringLiteral("&X.后退"));
    m_list->clear();
    for (const CAccountDirectory::Row& row : level.rows) m_list->AddItem(row.texts, 0);
    // The totals belong to the level just read, so they are renewed with each fill. The third
    // figure is debit minus credit: 500 against 800 gives -300.
    if (m_dir.mode() == CAccountDirectory::Mode::OpeningBalances) {
        m_debitTotal->setText(CAccountDirectory::TotalText(level.debit));
        m_creditTotal->setText(CAccountDirectory::TotalText(level.credit));
        m_balanceTotal->setText(CAccountDirectory::TotalText(level.debit - level.credit));
    }
    m_list->setFocus();
}

// FillList reads m_strLevel, so the level has to be set before the fill, and the first row can be
// selected only after it.
void CAccountDirDlg::ShowLevel(const QString& level) {
    m_strLevel = level;
    FillList();
    SelectRow(0);
}

QStringList CAccountDirDlg::rowCodes() const {
    QStringList codes;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) codes << m_list->CellText(i, 0);
    return codes;
}

QStringList CAccountDirDlg::selectedCodes() const {
    QStringList codes;
    m_list->GetSelectedRows(codes);
    return codes;
}

QStringList CAccountDirDlg::rowTexts(int row) const {
    QStringList texts;
    for (int c = 0; c < m_list->columnCount(); ++c) texts << m_list->CellText(row, c);
    return texts;
}

QString CAccountDirDlg::headerText() const {
    return m_header->text();
}

// Any id other than the debit and credit ones gives the balance text.
QString CAccountDirDlg::totalText(int id) const {
    if (id == kDebitTotalId) return m_debitTotal->text();
    if (id == kCreditTotalId) return m_creditTotal->text();
    return m_balanceTotal->text();
}

void CAccountDirDlg::OnSelectionChanged() {
    const QStringList codes = selectedCodes();
    // Only a single selected row replaces the account text. With no row or several rows selected,
    // the last account, typed or selected, stays in force.
    if (codes.size() == 1) {
        m_strAccount = codes.first();
        m_account->setText(m_strAccount);
    }
    UpdateMultiColumnOptions();
}

// The two boxes depend on each other: the multi-column box shows if the directory allows it for
// the current account, and the hide-empty box shows only if the first is also checked. A database
// error leaves both hidden.
void CAccountDirDlg::UpdateMultiColumnOptions() {
    bool shown = false;
    try {
        shown = m_dir.ShowsMultiColumn(m_strAccount);
    } catch (const fw::DbError& e) {
        ShowMessage(e.text());
    }
    m_multi->setVisible(shown);
    m_multi->setEnabled(shown);
    const bool hideShown = shown && m_multi->isChecked();
    m_hideEmpty->setVisible(hideShown);
    m_hideEmpty->setEnabled(hideShown);
}

// --- the catalogue's questions

bool CAccountDirDlg::IsCommandAllowed(fw::CommandId id) {
    // One rule decides for the list's commands and for this class's own handlers. OnOpenChoose,
    // OnProperties and OnOK ask it again, because a button or Enter can reach them without passing
    // through a menu.
    return CAccountDirectory::IsCommandEnabled(id, m_bEditRight, int(selectedCodes().size()),
                                               m_bAcceptOnOpen);
}

bool CAccountDirDlg::OnListCommand(fw::CommandId id) {
    // The two commands this dialog adds to the list's menu are handled here; false reports any
    // other command as not handled.
    if (id == res::ID_KQ_PROPERTIES) {
        OnProperties();
        return true;
    }
    if (id == res::ID_KQ_OPEN_CHOOSE) {
        OnOpenChoose();
        return true;
    }
    return false;
}

void CAccountDirDlg::PrepareListMenu(QMenu* popup) {
    // The actions are found by command id, not by position or caption. If there is no delete
    // action, remove stays null and Qt's insertAction appends the properties entry at the end.
    QAction* remove = nullptr;
    QAction* open = nullptr;
    for (QAction* action : popup->actions()) {
        if (fw::commandIdOf(action) == res::ID_KQ_DELETE) remove = action;
        if (fw::commandIdOf(action) == res::ID_KQ_OPEN) open = action;
    }
    auto* properties = new QAction(QStringLiteral("属性(&K)"), popup);
    fw::setCommandId(properties, res::ID_KQ_PROPERTIES);
    popup->insertAction(remove, properties);
    // When opening means choosing, an entry of the same purpose but another command takes the old
    // one's place. It must be inserted before the old action is removed, because that action marks
    // the position.
    if (m_bAcceptOnOpen && open) {
        auto* choose = new QAction(QStringLiteral("打开(&O)"), popup);
        fw::setCommandId(choose, res::ID_KQ_OPEN_CHOOSE);
        popup->insertAction(open, choose);
        popup->removeAction(open);
    }
}

void CAccountDirDlg::GetListIcons(QList<QIcon>& icons) {
    icons.append(CKqTreeCtrl::ResourceIcon(kAccountIcon));
}

int CAccountDirDlg::GetColumnFormat(int column) {
    const QVector<CAccountDirectory::Column> columns = m_dir.Columns();
    // A column outside the directory's range is treated as left-aligned. The results are 0 for
    // left, 1 for right and 2 for centre.
    if (column < 0 || column >= columns.size()) return 0;
    switch (columns.at(column).align) {
        case CAccountDirectory::Align::Right:
            return 1;
        case CAccountDirectory::Align::Centre:
            return 2;
        case CAccountDirectory::Align::Left:
            break;
    }
    return 0;
}

unsigned CAccountDirDlg::GetClipboardFormat() {
    // Each book has its own format, so rows copied from one book are not taken for rows of the
    // other.
    return m_dir.IsMainBook() ? kMainClipboardFormat : kSecondClipboardFormat;
}

bool CAccountDirDlg::CodeExists(const QString& code) {
    try {
        return m_dir.CodeExists(code);
    } catch (const fw::DbError& e) {
        ShowMessage(e.text());
    }
    return false;
}

// Unlike the other questions, this one answers true after a database error: an account whose use
// could not be checked counts as referenced.
bool CAccountDirDlg::IsReferenced(const QString& code) {
    try {
        return m_dir.IsReferenced(code);
    } catch (const fw::DbError& e) {
        ShowMessage(e.text());
    }
    return true;
}

bool CAccountDirDlg::IsLowestLevel(const QString& code) {
    try {
        return m_dir.IsLeafCode(code);
    } catch (const fw::DbError& e) {
        ShowMessage(e.text());
    }
    return false;
}

// False after an error keeps OpenItem from entering a level that could not be checked.
bool CAccountDirDlg::CanOpenLevel(const QString& code) {
    try {
        return m_dir.CanOpenCode(code);
    } catch (const fw::DbError& e) {
        ShowMessage(e.text());
    }
    return false;
}

// --- choosing

void CAccountDirDlg::TakeCheckBoxes() {
    // Only one of the two boxes is visible for a given book, and that one carries the answer.
    m_bInclude = m_dir.IsMainBook() ? m_include->isChecked() : m_otherSide->isChecked();
    m_bOwn = m_own->isChecked();
    m_bMultiColumn = m_multi->isChecked();
    m_bHideEmpty = m_hideEmpty->isChecked();
}

// Collects the results and ends the dialog with IDOK. In a query the months are checked first; a
// refusal shows its text, puts the focus on the field CheckMonths names and leaves the dialog
// open.
void CAccountDirDlg::AcceptSelection() {
    if (m_dir.mode() == CAccountDirectory::Mode::Query) {
        m_strAccount = m_account->text();
        QString start = m_startMonth->text(), end = m_endMonth->text();
        int field = 0;
        const QString refusal = CAccountDirectory::CheckMonths(start, end, &field);
        if (!refusal.isEmpty()) {
            fw::messageBox(refusal, QString(), fw::MsgIcon::Warning);
            if (QWidget* w = control(field)) w->setFocus();
            return;
        }
        // The months are stored and written back from the variables handed to CheckMonths, so the
        // fields and the results agree.
        m_strStartMonth = start;
        m_strEndMonth = end;
        m_startMonth->setText(start);
        m_endMonth->setText(end);
    }
    TakeCheckBoxes();
    // The selection must be read before EndDialog, since callers use chosenCodes() after the
    // dialog has ended.
    m_chosen = selectedCodes();
    EndDialog(fw::IDOK);
}

// The first selected code becomes the current level because chosenCode() returns the current
// level. first() needs a non-empty selection, so the command check has to come before it.
void CAccountDirDlg::OnOpenChoose() {
    if (!IsCommandAllowed(res::ID_KQ_OPEN_CHOOSE)) return;
    m_strLevel = selectedCodes().first();
    AcceptSelection();
}

void CAccountDirDlg::OpenItem() {
    if (m_dir.mode() != CAccountDirectory::Mode::OpeningBalances) {
        CKqCatalogDlg::OpenItem();
        return;
    }
    // With opening balances a lowest-level account opens its balance.
    const QStringList codes = selectedCodes();
    // Only a single row can be opened. An account that is neither lowest-level nor able to open a
    // level is left alone without a message.
    if (codes.size() != 1) return;
    if (IsLowestLevel(codes.first()))
        ModifyItem();
    else if (CanOpenLevel(codes.first()))
        GoForward();
}

// Enter and the open button both end here. With the accept-on-open flag they choose the selection
// at once; otherwise they open the row, which may mean entering its level.
void CAccountDirDlg::OnOK() {
    if (m_bAcceptOnOpen) {
        OnOpenChoose();
        return;
    }
    if (IsCommandAllowed(res::ID_KQ_OPEN)) OpenItem();
}

void CAccountDirDlg::OnCancel() {
    // The second book's other-side box answers even a cancelled query.
    if (!m_dir.IsMainBook()) m_bInclude = m_otherSide->isChecked();
    CKqCatalogDlg::OnCancel();
}

// --- the buttons

void CAccountDirDlg::OnNew() {
    // This button and the three after it send the list's commands instead of calling the editing
    // methods, so a button and its menu entry follow one path.
    m_list->SendCommand(res::ID_KQ_NEW);
}

void CAccountDirDlg::OnModify() {
    m_list->SendCommand(res::ID_KQ_MODIFY);
}

void CAccountDirDlg::OnDelete() {
    m_list->SendCommand(res::ID_KQ_DELETE);
}

void CAccountDirDlg::OnForward() {
    m_list->SendCommand(res::ID_KQ_GO_FORWARD);
}

void CAccountDirDlg::OnOpenButton() {
    OnOK();
}

// Inside a level this steps back towards the top; only at the top level, where m_strLevel is
// empty, does it cancel the dialog.
void CAccountDirDlg::OnClose() {
    if (m_strLevel.isEmpty())
        OnCancel();
    else
        m_list->SendCommand(res::ID_KQ_GO_BACK);
}

// --- editing

bool CAccountDirDlg::EditItem(QString& code, bool isNew) {
    // The editing overrides test the right themselves, so a greyed button is not the only barrier
    // to a change.
    if (!m_bEditRight) return false;
    CAccountEditDlg dlg(m_dir.IsMainBook() ? 1 : 0, m_pDB, m_strLevel, code, isNew, this);
    // Both members must be set before DoModal, because the edit dialog copies them into its record
    // while it initialises.
    dlg.m_bOpeningMode = m_dir.mode() == CAccountDirectory::Mode::OpeningBalances;
    dlg.m_nDirection = m_nLastDirection;
    if (dlg.DoModal() != fw::IDOK) return false;
    // The code and the remembered side change only after OK. The next edit is offered the side
    // used last, which starts as 1, debit.
    code = dlg.resultCode();
    m_nLastDirection = dlg.direction();
    return true;
}

void CAccountDirDlg::OnProperties() {
    if (!IsCommandAllowed(res::ID_KQ_PROPERTIES)) return;
    // The codes and the first row are noted before the dialog opens, since FillList clears the
    // list and the selection with it.
    const QStringList codes = selectedCodes();
    const int first = m_list->FirstSelectedRow();
    CAccountPropDlg dlg(m_dir.IsMainBook() ? 1 : 0, m_pDB, m_strLevel, codes, this);
    if (dlg.DoModal() != fw::IDOK) return;
    FillList();
    m_list->clearSelection();
    // Rows are selected again by code, which survives a refill, while the scroll position is
    // restored by row number. topLevelItem gives null for a number out of range, and that step is
    // then skipped.
    m_list->SelectItems(codes);
    if (QTreeWidgetItem* item = m_list->topLevelItem(first)) {
        m_list->scrollToItem(item);
        item->setSelected(true);
    }
    m_list->setFocus();
}

bool CAccountDirDlg::CanDelete(const QString& code) {
    if (!m_bEditRight) return false;
    // Carries either the directory's reason or the database error's text, so both kinds of refusal
    // end in the same message below.
    QString refusal;
    try {
        if (m_dir.CanDeleteAccount(code, refusal)) return true;
    } catch (const fw::DbError& e) {
        refusal = e.text();
    }
    fw::messageBox(refusal);
    return false;
}

void CAccountDirDlg::DeleteItem(const QString& code) {
    if (!m_bEditRight) return;
    try {
        m_dir.DeleteAccount(code);
    } catch (const fw::DbError& e) {
        ShowMessage(e.text());
    }
}

bool CAccountDirDlg::PasteItem(fw::Database* source, const QString& sourceCode,
                               const QString& newCode, bool cut) {
    // False covers a missing right, a database error, which is shown first, and a paste that the
    // directory itself reports as failed.
    if (!m_bEditRight) return false;
    try {
        return m_dir.PasteAccount(source, sourceCode, newCode, cut);
    } catch (const fw::DbError& e) {
        ShowMessage(e.text());
    }
    return false;
}
