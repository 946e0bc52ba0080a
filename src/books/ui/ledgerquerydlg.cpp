/*
 * Builds the ledger query form, fills it from the caller's query and turns the fields back into a
 * query on OK. The constructor only creates and connects the controls; OnInitDialog loads the
 * values and gives up early if the chart is unreadable or empty. OnTableKind keeps the controls
 * that concern the period in step with the chosen table. CheckAndSave works on a copy and replaces
 * m_result only after the check has passed, so a refusal leaves the result as it was.
 */
#include "books/ui/ledgerquerydlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ledger/ui/accountdirdlg.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/ui/dialog.h"
#include "shell/kqenvironment.h"
#include "shell/operatorhost.h"
#include "shell/yearfileheader.h"
#include "ui/kqedit.h"

// Both m_query and m_result start as the caller's query, so query() has a usable answer even if
// the dialog is cancelled.
CLedgerQueryDlg::CLedgerQueryDlg(const CLedgerQuery& query, fw::Database* db, unsigned dialogId,
                                 QWidget* parent)
    : CBookQueryDlg(dialogId, parent),
      m_pDB(db),
      m_query(query),
      m_result(query),
      m_year(new QLabel(this)),
      m_account(new CKqEdit(this)),
      m_balanceOnly(new QRadioButton(QStringLiteral("余额表"), this)),
      m_withPeriod(new QRadioButton(QStringLiteral("余额及发生额表"), this)) {
    setWindowTitle(QStringLiteral("账簿余额发生额查询"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("年度："), this));
    setControlId(m_year, kYearId);
    top->addWidget(m_year);
    top->addStretch();
    layout->addLayout(top);

    auto* dates = new QGridLayout;
    const auto edit = [this](int id, int length) { return Edit(id, length); };
    AddDateRow(dates, 0, QStringLiteral("&F.起始时间："), kStartYearId, kStartMonthId, kStartDayId,
               edit);
    AddDateRow(dates, 1, QStringLiteral("&T.终止时间："), kEndYearId, kEndMonthId, kEndDayId, edit);
    dates->addWidget(fw::mnemonicLabel(QStringLiteral("&K.科目代码："), m_account, this), 2, 0);
    m_account->SetInputMode(QStringLiteral("CLASSNOSTRING"), 25);
    m_account->setMaxLength(25);
    setControlId(m_account, kAccountId);
    dates->addWidget(m_account, 2, 1, 1, 5);
    dates->addWidget(BrowseButton(kBrowseId, [this] { OnBrowseAccount(); }), 2, 6);
    layout->addLayout(dates);

    auto* groups = new QHBoxLayout;
    groups->addWidget(LevelGroup(kNextLevelId, kAllLevelsId));
    groups->addWidget(RecordGroup());
    groups->addWidget(ButtonGroup(
        QStringLiteral("账户经济内容"),
        {{new QCheckBox(QStringLiteral("去掉期末余额平的账户"), this), kDropLevelId},
         {new QCheckBox(QStringLiteral("去掉零发生额的账户"), this), kDropNoMovementId}},
        false));
    layout->addLayout(groups);

    auto* kinds = new QHBoxLayout;
    // Qt makes radio buttons with the same parent exclude each other. This widget becomes the
    // parent of the two table kinds, so choosing one does not clear a radio button elsewhere in
    // the dialog.
    auto* kindGroup = new QWidget(this);
    auto* kindBox = new QHBoxLayout(kindGroup);
    kindBox->setContentsMargins(0, 0, 0, 0);
    setControlId(m_balanceOnly, kBalanceOnlyId);
    setControlId(m_withPeriod, kWithPeriodId);
    kindBox->addWidget(m_balanceOnly);
    kindBox->addWidget(m_withPeriod);
    // One connection covers both buttons, because choosing the other one switches this one off and
    // so toggles it too.
    connect(m_balanceOnly, &QRadioButton::toggled, this, [this] { OnTableKind(); });
    kinds->addWidget(kindGroup);
    kinds->addStretch();
    layout->addLayout(kinds);
    AddOkCancelRow(layout, QStringLiteral("&O.打开"), QStringLiteral("&X.关闭"));
}

QLineEdit* CLedgerQueryDlg::Edit(int id, int maxLength) {
    auto* edit = new QLineEdit(this);
    edit->setMaxLength(maxLength);
    setControlId(edit, id);
    return edit;
}

bool CLedgerQueryDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    OperatorHost* host = RunningOperator();
    // The same rule as CLedgerBookDoc::OpenYear; the two must agree, or the dialog would show
    // another year than the document reports.
    const int year = host && host->GetOperatorEnvironment().IsOpen()
                         ? host->GetOperatorEnvironment().GetYear()
                         : YearFileHeader::Year(m_pDB);
    m_year->setText(QString::number(year));
    int accounts = 0;
    try {
        // The chart is counted before any field is filled. Both early exits end the dialog with
        // IDCANCEL, so the caller does not take a query from it.
        accounts = CountChartAccounts(m_query.mainBook, m_pDB);
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), kCaption, fw::MsgIcon::Error);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    if (accounts < 1) {
        fw::messageBox(QStringLiteral("本年度尚未建立会计科目"), kCaption, fw::MsgIcon::Error);
        EndDialog(fw::IDCANCEL);
        return true;
    }
    // Level mode "0" stands for every level; CheckAndSave writes the same code back, and "1" for
    // the next level only.
    ShowScope(m_query.mainBook, m_query.levelMode == QLatin1String("0"), m_query.include,
              m_query.own);
    (m_query.balanceOnly ? m_balanceOnly : m_withPeriod)->setChecked(true);
    SetDateFields(kStartYearId, kStartMonthId, kStartDayId, m_query.startDate);
    SetDateFields(kEndYearId, kEndMonthId, kEndDayId, m_query.endDate);
    m_account->setText(m_query.account);
    const auto check = [this](int id, bool on) {
        if (auto* box = qobject_cast<QCheckBox*>(control(id))) box->setChecked(on);
    };
    check(kDropLevelId, m_query.dropLevel != 0);
    check(kDropNoMovementId, m_query.dropNoMovement != 0);
    // Needed although the radio button is connected: if 余额及发生额表 is chosen at the start,
    // m_balanceOnly never toggles. It must also follow the check boxes. With balanceOnly 1 and
    // dropNoMovement 1, the lines above tick 去掉零发生额的账户 again, and this call clears it.
    OnTableKind();
    return true;
}

void CLedgerQueryDlg::OnTableKind() {
    const bool balanceOnly = m_balanceOnly->isChecked();
    // The start fields keep their text while disabled, so it is back in use when the other table
    // is chosen. The check box below is different: its tick is cleared and does not return.
    for (int id : {kStartYearId, kStartMonthId, kStartDayId, kDropNoMovementId})
        control(id)->setEnabled(!balanceOnly);
    if (balanceOnly)
        if (auto* box = qobject_cast<QCheckBox*>(control(kDropNoMovementId)))
            box->setChecked(false);
}

void CLedgerQueryDlg::OnBrowseAccount() {
    BrowseAccount(m_pDB, m_query.mainBook, kAccountId);
}

bool CLedgerQueryDlg::CheckAndSave() {
    const auto checked = [this](int id) {
        auto* box = qobject_cast<QCheckBox*>(control(id));
        // A control that is missing or is not a check box counts as not ticked.
        return box && box->isChecked() ? 1 : 0;
    };
    // Starting from m_query carries over what the dialog has no control for, such as mainBook.
    CLedgerQuery query = m_query;
    query.balanceOnly = m_balanceOnly->isChecked() ? 1 : 0;
    // The table kind and the account are set before the check, which receives them in query. The
    // dates go separately as typed text, since they may not yet form valid dates.
    query.account = m_account->text().trimmed();
    const CLedgerQueryDates dates{FieldText(kStartYearId), FieldText(kStartMonthId),
                                  FieldText(kStartDayId),  FieldText(kEndYearId),
                                  FieldText(kEndMonthId),  FieldText(kEndDayId)};
    if (!Accepts([&] { return CheckLedgerQuery(query, dates, m_pDB); })) return false;
    query.levelMode = AllLevelsChosen() ? QStringLiteral("0") : QStringLiteral("1");
    query.include = IncludeChosen(query.mainBook);
    query.own = OwnChosen();
    query.dropLevel = checked(kDropLevelId);
    // A balance table has no period amounts to test for zero, so the choice is forced to 0
    // whatever the box says.
    query.dropNoMovement = query.balanceOnly ? 0 : checked(kDropNoMovementId);
    m_result = query;
    return true;
}
