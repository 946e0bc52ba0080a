/*
 * Collects the conditions of a search through the ledger lines and hands them over once they have
 * passed the check. Typed is the single place where the controls become a condition; the button
 * states and the final check both start from it. Text changes drive the rest: each one updates
 * which buttons are enabled, and a change of the account also picks the order. AskConditions runs
 * the whole dialog and adds a readable text of the accepted conditions.
 */
#include "books/ui/ledgersearchdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ledger/ui/accountdirdlg.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "ui/kqedit.h"

CLedgerSearchDlg::CLedgerSearchDlg(const CLedgerSearchCondition& condition, fw::Database* db,
                                   QWidget* parent)
    : CBookQueryDlg(kTemplateId, parent),
      m_pDB(db),
      m_condition(condition),
      m_result(condition),
      m_year(new QLabel(this)),
      m_debit(new QRadioButton(QStringLiteral("借方"), this)),
      m_credit(new QRadioButton(QStringLiteral("贷方"), this)),
      m_either(new QRadioButton(QStringLiteral("自动"), this)),
      m_byDate(new QRadioButton(QStringLiteral("按日期"), this)),
      m_byAccount(new QRadioButton(QStringLiteral("按科目"), this)) {
    setWindowTitle(QStringLiteral("模糊账页条件"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    setControlId(m_year, kYearId);
    grid->addWidget(new QLabel(QStringLiteral("年度："), this), 0, 0);
    grid->addWidget(m_year, 0, 1);
    CKqEdit* first = Edit(kFirstMonthId, QStringLiteral("STRING DIGIT"), 2);
    CKqEdit* last = Edit(kLastMonthId, QStringLiteral("STRING DIGIT"), 2);
    auto* months = new QHBoxLayout;
    months->addWidget(first);
    months->addWidget(new QLabel(QStringLiteral("月 至"), this));
    months->addWidget(last);
    months->addWidget(new QLabel(QStringLiteral("月"), this));
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&M.月份："), first, this), 1, 0);
    grid->addLayout(months, 1, 1, 1, 2);
    CKqEdit* account = Edit(kAccountId, QStringLiteral("CLASSNOSTRING"), 25);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&K.账户代码："), account, this), 2, 0);
    grid->addWidget(account, 2, 1);
    auto* browse = new QPushButton(QStringLiteral("浏览科目..."), this);
    setControlId(browse, kBrowseId);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseAccount(); });
    grid->addWidget(browse, 2, 2);
    CKqEdit* words = Edit(kWordsId, QStringLiteral("STRING NOT |[]'\" "), 40);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&Z.摘要包含："), words, this), 3, 0);
    grid->addWidget(words, 3, 1, 1, 2);
    CKqEdit* lower = Edit(kLowerId, QStringLiteral("STRING 0123456789.-"), 16);
    CKqEdit* upper = Edit(kUpperId, QStringLiteral("STRING 0123456789.-"), 16);
    auto* amounts = new QHBoxLayout;
    amounts->addWidget(lower);
    amounts->addWidget(new QLabel(QStringLiteral("至"), this));
    amounts->addWidget(upper);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&J.金额："), lower, this), 4, 0);
    grid->addLayout(amounts, 4, 1, 1, 2);
    layout->addLayout(grid);

    auto* choices = new QHBoxLayout;
    choices->addWidget(
        ButtonGroup(QStringLiteral("金额方向"),
                    {{m_debit, kDebitId}, {m_credit, kCreditId}, {m_either, kEitherId}}, true));
    choices->addWidget(ButtonGroup(QStringLiteral("排序"),
                                   {{m_byDate, kByDateId}, {m_byAccount, kByAccountId}}, true));
    layout->addLayout(choices);
    // The button is kept so that UpdateButtons can enable it; it is set before the connections
    // below, whose handlers use it.
    m_open = AddOkCancelRow(layout, QStringLiteral("&O.打开"), QStringLiteral("&X.关闭"));
    // The account is left out here because its own handler picks the order first and then calls
    // UpdateButtons itself.
    for (CKqEdit* edit : {first, last, words, lower, upper})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(account, &QLineEdit::textChanged, this, [this] { OnAccountChanged(); });
}

CKqEdit* CLedgerSearchDlg::Edit(int id, const QString& mode, int length) {
    auto* edit = new CKqEdit(this);
    edit->SetInputMode(mode, length);
    edit->setMaxLength(length);
    setControlId(edit, id);
    return edit;
}

bool CLedgerSearchDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_year->setText(m_condition.year);
    SetFieldText(kFirstMonthId, m_condition.firstMonth);
    SetFieldText(kLastMonthId, m_condition.lastMonth);
    SetFieldText(kWordsId, m_condition.words);
    SetFieldText(kLowerId, m_condition.lower);
    SetFieldText(kUpperId, m_condition.upper);
    // Filling the account can run OnAccountChanged, which picks the order by itself, so the
    // caller's order has to be set afterwards. With account 1001 and byAccount false, the handler
    // would choose 按科目 and the next statement puts 按日期 back.
    SetFieldText(kAccountId, m_condition.account);
    (m_condition.byAccount ? m_byAccount : m_byDate)->setChecked(true);
    (m_condition.direction == CLedgerSearchCondition::Debit    ? m_debit
     : m_condition.direction == CLedgerSearchCondition::Credit ? m_credit
                                                               : m_either)
        ->setChecked(true);
    // If every field starts empty, no text changes and no handler runs; without this call the
    // buttons would keep the enabled state they were created with.
    UpdateButtons();
    return true;
}

CLedgerSearchCondition CLedgerSearchDlg::Typed() const {
    // The copy brings along the values that cannot be edited here, such as the year and mainBook.
    CLedgerSearchCondition c = m_condition;
    c.firstMonth = FieldText(kFirstMonthId);
    c.lastMonth = FieldText(kLastMonthId);
    c.account = FieldText(kAccountId).trimmed();
    // The words are taken as typed, unlike the trimmed fields around them; CheckLedgerSearch
    // removes their blanks later.
    c.words = FieldText(kWordsId);
    c.lower = FieldText(kLowerId).trimmed();
    c.upper = FieldText(kUpperId).trimmed();
    c.byAccount = m_byAccount->isChecked();
    c.direction = m_debit->isChecked()    ? CLedgerSearchCondition::Debit
                  : m_credit->isChecked() ? CLedgerSearchCondition::Credit
                                          : CLedgerSearchCondition::Either;
    return c;
}

void CLedgerSearchDlg::UpdateButtons() {
    const CLedgerSearchCondition c = Typed();
    // The months do not count: 1 to 12 with nothing else filled leaves 打开 disabled. Nor does the
    // direction, which always has a value.
    const bool any =
        !c.words.isEmpty() || !c.account.isEmpty() || !c.lower.isEmpty() || !c.upper.isEmpty();
    if (m_open) m_open->setEnabled(any);
    m_byDate->setEnabled(!c.account.isEmpty());
    m_byAccount->setEnabled(!c.account.isEmpty());
}

// Runs at every edit of the account, so a choice of 按日期 made earlier is replaced by 按科目 as soon as
// another character is typed. Emptying the field, or leaving only blanks, returns to 按日期, the
// order that remains while both buttons are disabled.
void CLedgerSearchDlg::OnAccountChanged() {
    const bool account = !Typed().account.isEmpty();
    (account ? m_byAccount : m_byDate)->setChecked(true);
    UpdateButtons();
}

void CLedgerSearchDlg::OnBrowseAccount() {
    BrowseAccount(m_pDB, m_condition.mainBook, kAccountId);
}

bool CLedgerSearchDlg::CheckAndSave() {
    CLedgerSearchCondition c = Typed();
    // The condition is captured by reference because the check changes it. The cleaned words go
    // back into the field even when the check refuses, so the user sees what was searched for, and
    // m_result later receives the same words.
    const auto check = [&] {
        const CLedgerSearchRefusal refusal = CheckLedgerSearch(c, m_pDB);
        // The words as the check left them, without blanks.
        SetFieldText(kWordsId, c.words);
        return refusal;
    };
    if (!Accepts(check, fw::MsgIcon::Warning)) return false;
    m_result = c;
    return true;
}

// On cancel neither output is touched.
bool CLedgerSearchDlg::AskConditions(QString& conditionText, CLedgerSearchCondition& condition) {
    if (DoModal() != fw::IDOK) return false;
    condition = m_result;
    try {
        // The text is only a description, so a database error while making it leaves it empty and
        // the accepted conditions still count.
        conditionText = SearchConditionText(condition, m_pDB);
    } catch (const fw::DbError&) {
        conditionText.clear();
    }
    return true;
}
