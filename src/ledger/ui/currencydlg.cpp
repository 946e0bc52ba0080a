/*
 * Maintains foreign currencies and their dated exchange rates. CCurrencyDlg shows both in two
 * lists, where the rates belong to the one selected currency, and its buttons send commands to
 * whichever list last had the focus. The lists hand those commands back through callbacks, which
 * open CCurrencyEditDlg or CRateEditDlg, or delete and paste directly. The edit dialogs check and
 * store their own entry; afterwards the main dialog reloads from the database. m_currencyRows and
 * m_rateRows mirror the lists row by row, so a list index is also an index into them.
 */
#include "ledger/ui/currencydlg.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/operatorhost.h"
#include "ui/kqedit.h"

namespace {

const QString kCaption = QStringLiteral("Korvane软件");
// The shell's operation number of the currency settings (外币账户设置).
constexpr int kCurrencyOperation = 20;

void ShowError(const fw::DbError& e) {
    fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
}

// Shows the reason first and then moves the focus, so the user returns to the field that has to be
// corrected.
void Refuse(QWidget* field, const QString& text, fw::MsgIcon icon) {
    fw::messageBox(text, kCaption, icon);
    field->setFocus();
}

// Called after the change has been stored. An error while logging is shown but not passed on, so
// it does not turn a successful save into a failed one.
void LogChange(const QString& note) {
    try {
        CKqLogTask(kCurrencyOperation, note);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
}

// A whole number typed into an edit; -1 when it is none.
int WholeNumber(const CKqEdit* edit) {
    // The -1 for unreadable text lies below the lower limit of the year, month and day checks, so
    // they need no separate test for it.
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : -1;
}

double Amount(const CKqEdit* edit) {
    QString text = edit->text().trimmed();
    text.remove(u',');
    return text.toDouble();
}

}  // namespace

// --- the lists

QString CCurrencyListCtrl::GetListName() {
    // The database path identifies the list; without a database the name is empty.
    return m_db ? m_db->path() : QString();
}

bool CCurrencyListCtrl::IsCommandAllowed(fw::CommandId id) {
    // Cutting is refused outright, while copy and paste are allowed whatever the selection.
    // Opening needs exactly one row, and the remaining commands follow the base class.
    switch (id) {
        case res::ID_EDIT_CUT:
            return false;
        case res::ID_EDIT_COPY:
        case res::ID_EDIT_PASTE:
            return true;
        case res::ID_KQ_OPEN:
            return selectedItems().size() == 1;
        default:
            return CKqbbItemList::IsCommandAllowed(id);
    }
}

bool CRateListCtrl::IsCommandAllowed(fw::CommandId id) {
    switch (id) {
        case res::ID_KQ_NEW:
            // canAdd is optional, and a list without it may always add. CCurrencyDlg sets it so
            // that a rate can be added only while exactly one currency is selected.
            return !canAdd || canAdd();
        case res::ID_KQ_OPEN:
            return selectedItems().size() == 1;
        case res::ID_EDIT_SELECT_ALL:
        case res::ID_KQ_INVERT_SELECTION:
            return false;
        default:
            return CKqbbItemList::IsCommandAllowed(id);
    }
}

int CRateListCtrl::GetColumnFormat(int column) {
    // Columns 1 and 2 hold the foreign and home amounts; column 0 is the date.
    return column == 1 || column == 2 ? 1 : 0;
}

// --- dialog 865

CCurrencyEditDlg::CCurrencyEditDlg(fw::Database* db, const CCodeNameExtra& currency, bool add,
                                   QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_db(db),
      m_currency(currency),
      m_strOldCode(currency.code),
      m_bAdd(add),
      m_code(new CKqEdit(this)),
      m_name(new CKqEdit(this)),
      m_account(new CKqEdit(this)) {
    m_code->SetInputMode(QStringLiteral("STRING DIGIT"), 4);
    m_name->SetInputMode(QStringLiteral("STRING NOT |[]'\""), 10);
    m_account->SetInputMode(QStringLiteral("CLASSNOSTRING"), 25);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&1.币种代码："), m_code, this), 0, 0);
    grid->addWidget(m_code, 0, 1);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&2.外币名称："), m_name, this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&3.汇兑损益科目："), m_account, this), 2, 0);
    grid->addWidget(m_account, 2, 1);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
    setControlId(m_code, kCodeId);
    setControlId(m_name, kNameId);
    setControlId(m_account, kAccountId);
}

bool CCurrencyEditDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    setWindowTitle(m_bAdd ? QStringLiteral("增加外币币种...") : QStringLiteral("修改外币币种..."));
    if (m_bAdd) {
        int next = 1;
        try {
            // Limits the suggestion to the highest code the dialog accepts, so 10000 would be
            // offered as 9999. If the query fails, the suggestion stays at 1.
            next = std::min(NextCurrencyCode(m_db), 9999);
        } catch (const fw::DbError& e) {
            ShowError(e);
        }
        m_code->setText(QString::number(next));
    } else {
        m_code->setText(m_currency.code);
    }
    m_name->setText(m_bAdd ? QString() : m_currency.name);
    m_account->setText(m_bAdd ? QString() : m_currency.extra);
    return true;
}

// The checks run from cheap to costly: code, name, then the account in the database. Each refusal
// leaves the dialog open with the focus on the field concerned.
bool CCurrencyEditDlg::CheckAndSave() {
    const QString code = CurrencyCodeText(m_code->text());
    // CurrencyCodeText gives an empty string for a code it does not accept.
    if (code.isEmpty()) {
        Refuse(m_code, QStringLiteral("币种代码不能小于1或大于9999，请重输！"),
               fw::MsgIcon::Warning);
        return false;
    }
    // Puts the code back in the form that will be stored, so the field and the record agree.
    m_code->setText(code);
    const CCodeNameExtra currency{code, m_name->text().trimmed(), m_account->text().trimmed()};
    if (currency.name.isEmpty()) {
        Refuse(m_name, QStringLiteral("币名不能为空，请重输!"), fw::MsgIcon::Warning);
        return false;
    }
    bool stored = false;
    // A separate copy, because the account may still be cleared before storing.
    CCodeNameExtra written = currency;
    try {
        if (!written.extra.isEmpty()) {
            // Without a SUBT table no account can be looked up, so the currency is stored with an
            // empty account.
            if (!TableExists(m_db, QStringLiteral("SUBT"))) {
                written.extra.clear();
            } else if (QueryScalarLong(m_db, {QStringLiteral("Select Count(*) From Subt Where "
                                                             "Trim(KNO)=? or Trim(KNO) Like ?"),
                                              {written.extra, fw::likeLiteral(written.extra) +
                                                                  QStringLiteral("-*")}}) != 1) {
                Refuse(m_account, QStringLiteral("汇兑损益科目不存在或非最低明细科目，请重输！"),
                       fw::MsgIcon::Warning);
                return false;
            }
        }
        stored =
            m_bAdd ? InsertCurrency(written, m_db) : UpdateCurrency(m_strOldCode, written, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    // A false result without an exception is reported as a code that is already taken.
    if (!stored) {
        Refuse(m_code,
               QStringLiteral("代码为") + code + QStringLiteral("的外币已存在，重新指定代码！"),
               fw::MsgIcon::Warning);
        return false;
    }
    // Updated only after a successful store, so after OK currency() gives the caller what was
    // written, including a cleared account.
    m_currency = written;
    LogChange(m_bAdd ? QStringLiteral("设置外币(") + code + QStringLiteral(")：") + written.name
                     : QStringLiteral("修改外币(") + m_strOldCode + QStringLiteral(")为：") + code);
    return true;
}

// --- dialog 864

CRateEditDlg::CRateEditDlg(fw::Database* db, const QString& currency, const CExchangeRate& rate,
                           bool add, QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_db(db),
      m_strCurrency(currency),
      m_rate(rate),
      m_strOldDate(rate.date),
      m_bAdd(add),
      m_year(new CKqEdit(this)),
      m_month(new CKqEdit(this)),
      m_day(new CKqEdit(this)),
      m_foreign(new CKqEdit(this)),
      m_home(new CKqEdit(this)) {
    m_year->SetInputMode(QStringLiteral("STRING DIGIT"), 4);
    m_month->SetInputMode(QStringLiteral("STRING DIGIT"), 2);
    m_day->SetInputMode(QStringLiteral("STRING DIGIT"), 2);
    // Rates keep the decimals they are given.
    m_foreign->SetInputMode(QStringLiteral("NUMBER"), 12, 6);
    m_home->SetInputMode(QStringLiteral("NUMBER"), 12, 6);
    auto* layout = new QVBoxLayout(this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(fw::mnemonicLabel(QStringLiteral("&1.设置日期："), m_year, this));
    dateRow->addWidget(m_year);
    dateRow->addWidget(new QLabel(QStringLiteral("年"), this));
    dateRow->addWidget(m_month);
    dateRow->addWidget(new QLabel(QStringLiteral("月"), this));
    dateRow->addWidget(m_day);
    dateRow->addWidget(new QLabel(QStringLiteral("日"), this));
    layout->addLayout(dateRow);
    auto* grid = new QGridLayout;
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&2.外币数："), m_foreign, this), 0, 0);
    grid->addWidget(m_foreign, 0, 1);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&3.本位币数："), m_home, this), 1, 0);
    grid->addWidget(m_home, 1, 1);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
    setControlId(m_year, kYearId);
    setControlId(m_month, kMonthId);
    setControlId(m_day, kDayId);
    setControlId(m_foreign, kForeignId);
    setControlId(m_home, kHomeId);
}

// Writes six decimals and strips the zeros at the end: 8.2765 goes from "8.276500" to "8.2765".
// For 100 the zeros after the point go first and then the point itself; as the point stops the
// loop, the zeros of "100" survive.
QString CRateEditDlg::AmountText(double value) {
    QString text = QString::number(value, 'f', 6);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

bool CRateEditDlg::OnInitDialog() {
    CKqRecordDlg::OnInitDialog();
    setWindowTitle(m_bAdd ? QStringLiteral("增加汇率...") : QStringLiteral("修改汇率..."));
    if (m_bAdd) {
        OperatorHost* host = RunningOperator();
        const int year = host ? host->GetOperatorEnvironment().GetYear() : 0;
        const QDate today = fw::clock::today();
        // The year comes from the operator's environment when it is set, month and day from
        // today's date. The mix may not exist, such as 29 February in 2023, and the day check on
        // OK refuses it then.
        m_year->setText(QString::number(year > 0 ? year : today.year()));
        m_month->setText(QString::number(today.month()));
        m_day->setText(QString::number(today.day()));
        m_foreign->setText(QStringLiteral("100"));
        m_home->clear();
    } else {
        // The stored date is eight digits, year, month and day: "20240305" splits into "2024",
        // "03" and "05".
        m_year->setText(m_rate.date.left(4));
        m_month->setText(m_rate.date.mid(4, 2));
        m_day->setText(m_rate.date.mid(6, 2));
        m_foreign->setText(AmountText(m_rate.foreign));
        m_home->setText(AmountText(m_rate.home));
    }
    return true;
}

bool CRateEditDlg::CheckAndSave() {
    const int year = WholeNumber(m_year);
    if (year < 1990 || year > 9999) {
        Refuse(m_year, QStringLiteral("设置的年份不合理，输入一数!"), fw::MsgIcon::Error);
        return false;
    }
    const int month = WholeNumber(m_month);
    if (month < 1 || month > 12) {
        Refuse(m_month, QStringLiteral("设置的月份不合理，输入一数!"), fw::MsgIcon::Error);
        return false;
    }
    const int day = WholeNumber(m_day);
    // Year and month have to be checked first, because the month's length depends on both:
    // February allows 29 days in 2024 and 28 in 2023.
    if (day < 1 || day > QDate(year, month, 1).daysInMonth()) {
        Refuse(m_day, QStringLiteral("设置的日期不合理，输入一数!"), fw::MsgIcon::Error);
        return false;
    }
    CExchangeRate rate;
    rate.foreign = Amount(m_foreign);
    // The limit is the smallest step of the six decimals, so zero, negative and unreadable amounts
    // are refused alike.
    if (rate.foreign < 0.000001) {
        Refuse(m_foreign, QStringLiteral("外币数不合理，输入一数!"), fw::MsgIcon::Error);
        return false;
    }
    rate.home = Amount(m_home);
    if (rate.home < 0.000001) {
        Refuse(m_home, QStringLiteral("本位币数不合理，输入一数!"), fw::MsgIcon::Error);
        return false;
    }
    // Zero padding gives a fixed eight digits, which OnInitDialog relies on when it splits the
    // date: 2024, 3 and 5 become "20240305".
    rate.date = QStringLiteral("%1%2%3")
                    .arg(year, 4, 10, QLatin1Char('0'))
                    .arg(month, 2, 10, QLatin1Char('0'))
                    .arg(day, 2, 10, QLatin1Char('0'));
    bool stored = false;
    try {
        stored = m_bAdd ? InsertExchangeRate(m_strCurrency, rate, m_db)
                        : ReplaceExchangeRate(m_strCurrency, m_strOldDate, rate, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
        return false;
    }
    // False means the currency already has a rate for this date; the focus goes to the year so
    // another date can be entered.
    if (!stored) {
        Refuse(m_year, QStringLiteral("当前设置日期的汇率已存在，重新指定一个日期！"),
               fw::MsgIcon::Error);
        return false;
    }
    m_rate = rate;
    LogChange((m_bAdd ? QStringLiteral("设置外币(") : QStringLiteral("修改外币(")) + m_strCurrency +
              QStringLiteral(")的汇率，时间：") + rate.date);
    return true;
}

// --- dialog 863

CCurrencyDlg::CCurrencyDlg(fw::Database* db, QWidget* parent)
    : CKqRecordDlg(kTemplateId, parent),
      m_db(db),
      m_currencies(new CCurrencyListCtrl(db, this)),
      m_rates(new CRateListCtrl(this)),
      m_marker(new QLabel(this)),
      m_add(new QPushButton(QStringLiteral("&A.增加"), this)),
      m_modify(new QPushButton(QStringLiteral("&R.修改"), this)),
      m_delete(new QPushButton(QStringLiteral("&D.删除"), this)) {
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("币 种 目 录 资 料"), this));
    left->addWidget(m_currencies, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("汇  率"), this));
    right->addWidget(m_rates, 1);
    lists->addLayout(left, 3);
    lists->addLayout(right, 3);
    layout->addLayout(lists, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_marker);
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    for (QPushButton* b : {m_add, m_modify, m_delete, close}) {
        // Qt would otherwise make a focused button the one that Enter presses.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addLayout(row);
    setControlId(m_currencies, kCurrencyListId);
    setControlId(m_rates, kRateListId);
    setControlId(m_marker, kMarkerId);
    setControlId(m_add, kAddId);
    setControlId(m_modify, kModifyId);
    setControlId(m_delete, kDeleteId);
    setControlId(close, fw::IDCANCEL);
    // Evaluated at each click, so the buttons follow the current list. Clicking a button may take
    // the focus from a list, but m_bRatesCurrent changes only when one of the lists gains it.
    auto current = [this] {
        return m_bRatesCurrent ? static_cast<CKqbbItemList*>(m_rates)
                               : static_cast<CKqbbItemList*>(m_currencies);
    };
    connect(m_add, &QPushButton::clicked, this,
            [current] { current()->SendCommand(res::ID_KQ_NEW); });
    connect(m_modify, &QPushButton::clicked, this,
            [current] { current()->SendCommand(res::ID_KQ_MODIFY); });
    connect(m_delete, &QPushButton::clicked, this,
            [current] { current()->SendCommand(res::ID_KQ_DELETE); });
    m_currencies->onNew = [this] { OnNewCurrency(); };
    m_currencies->onModify = [this] { OnModifyCurrency(); };
    m_currencies->onDelete = [this] { OnDeleteCurrencies(); };
    m_currencies->onPaste = [this] { OnPasteCurrencies(); };
    m_rates->onNew = [this] { OnNewRate(); };
    m_rates->onModify = [this] { OnModifyRate(); };
    m_rates->onDelete = [this] { OnDeleteRates(); };
    m_rates->canAdd = [this] { return m_currencies->selectedItems().size() == 1; };
    connect(m_currencies, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Reloads the rates only when the single selected currency has changed. Selecting several
        // rows makes SelectedCurrency empty, which counts as a change too.
        if (SelectedCurrency() != m_strShownCurrency) FillRates(QString());
        UpdateButtons();
    });
    connect(m_rates, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    m_currencies->installEventFilter(this);
    m_rates->installEventFilter(this);
    resize(620, 360);
}

bool CCurrencyDlg::OnInitDialog() {
    // The columns are set up before FillCurrencies adds the first rows further down.
    m_currencies->Initialize();
    m_currencies->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES |
                                   CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_currencies->InsertColumns({80, 120, 120}, {QStringLiteral("代码"), QStringLiteral("外币名称"),
                                                 QStringLiteral("汇兑损益科目")});
    m_rates->Initialize();
    m_rates->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_rates->InsertColumns({90, 90, 90}, {QStringLiteral("设置日期"), QStringLiteral("外币数"),
                                          QStringLiteral("本位币数")});
    CKqRecordDlg::OnInitDialog();
    setWindowTitle(QStringLiteral("外币币种设置..."));
    FillCurrencies(QString());
    SetRateListCurrent(false);
    return true;
}

// Empty unless exactly one currency is selected; callers take the empty string to mean that there
// is no currency to work on.
QString CCurrencyDlg::SelectedCurrency() const {
    const QList<QTreeWidgetItem*> items = m_currencies->selectedItems();
    return items.size() == 1 ? items.first()->text(0) : QString();
}

void CCurrencyDlg::FillCurrencies(const QString& select) {
    // Clearing and selecting would otherwise run the selection handler while the list is half
    // filled. As it is blocked, the rates are loaded explicitly at the end.
    const QSignalBlocker block(m_currencies);
    m_currencies->clear();
    m_currencyRows.clear();
    try {
        LoadCurrencyList(m_currencyRows, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    for (const CCodeNameExtra& c : std::as_const(m_currencyRows))
        m_currencies->AddItem({c.code, c.name, c.extra});
    // Row 0 is selected when the wanted code is empty or not found.
    int index = 0;
    for (int i = 0; i < m_currencyRows.size(); ++i)
        if (m_currencyRows.at(i).code == select) index = i;
    if (!m_currencyRows.isEmpty()) m_currencies->SelectIndex(index);
    FillRates(QString());
}

void CCurrencyDlg::FillRates(const QString& select) {
    const QSignalBlocker block(m_rates);
    m_rates->clear();
    m_rateRows.clear();
    // Remembers which currency the rate rows belong to. The selection handler compares against it,
    // and changing or deleting a rate uses it.
    m_strShownCurrency = SelectedCurrency();
    try {
        LoadExchangeRates(m_strShownCurrency, m_rateRows, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    int index = 0;
    for (int i = 0; i < m_rateRows.size(); ++i) {
        const CExchangeRate& r = m_rateRows.at(i);
        m_rates->AddItem(
            {r.date, CRateEditDlg::AmountText(r.foreign), CRateEditDlg::AmountText(r.home)});
        if (r.date == select) index = i;
    }
    if (!m_rateRows.isEmpty()) m_rates->SelectIndex(select.isEmpty() ? 0 : index);
    // Needed here because the blocked list does not report its new selection.
    UpdateButtons();
}

void CCurrencyDlg::SetRateListCurrent(bool rates) {
    m_bRatesCurrent = rates;
    m_marker->setText(rates ? QStringLiteral("当前：汇率") : QStringLiteral("当前：币种"));
    UpdateButtons();
}

void CCurrencyDlg::UpdateButtons() {
    const CKqbbItemList* list = m_bRatesCurrent ? static_cast<CKqbbItemList*>(m_rates)
                                                : static_cast<CKqbbItemList*>(m_currencies);
    const bool rows = list->topLevelItemCount() > 0;
    // Modifying needs exactly one row, whereas deleting is enabled as soon as the list has rows;
    // the delete handlers return when nothing is selected.
    m_modify->setEnabled(rows && list->selectedItems().size() == 1);
    m_delete->setEnabled(rows);
    // A currency can be added at any time, a rate only when one currency is selected to own it.
    m_add->setEnabled(!m_bRatesCurrent || m_currencies->selectedItems().size() == 1);
}

bool CCurrencyDlg::eventFilter(QObject* watched, QEvent* event) {
    // Focus on either list makes it the current one. The event is still passed to the base class,
    // so the list handles its focus as usual.
    if (event->type() == QEvent::FocusIn && (watched == m_currencies || watched == m_rates))
        SetRateListCurrent(watched == m_rates);
    return CKqRecordDlg::eventFilter(watched, event);
}

// OK does not save here but modifies the selected row of the current list; returning false keeps
// the dialog open.
bool CCurrencyDlg::CheckAndSave() {
    (m_bRatesCurrent ? static_cast<CKqbbItemList*>(m_rates)
                     : static_cast<CKqbbItemList*>(m_currencies))
        ->SendCommand(res::ID_KQ_MODIFY);
    return false;
}

void CCurrencyDlg::OnNewCurrency() {
    const int index = m_currencies->SelectedIndex();
    CCodeNameExtra start;
    if (!m_currencyRows.isEmpty())
        start = m_currencyRows.value(index < 0 ? m_currencyRows.size() - 1 : index);
    // Currencies are added one after the other until the dialog is cancelled.
    for (;;) {
        CCurrencyEditDlg dlg(m_db, start, true, this);
        if (dlg.DoModal() != fw::IDOK) break;
        start = dlg.currency();
        // Reloads after each addition and selects the new currency, so the list behind the next
        // dialog is up to date.
        FillCurrencies(start.code);
    }
}

void CCurrencyDlg::OnModifyCurrency() {
    const int index = m_currencies->SelectedIndex();
    if (index < 0 || index >= m_currencyRows.size()) return;
    const CCodeNameExtra old = m_currencyRows.at(index);
    CCurrencyEditDlg dlg(m_db, old, false, this);
    // Nothing is reloaded when the dialog was cancelled or the stored values equal the old ones.
    if (dlg.DoModal() != fw::IDOK || dlg.currency() == old) return;
    FillCurrencies(dlg.currency().code);
}

void CCurrencyDlg::OnDeleteCurrencies() {
    const QStringList codes = m_currencies->SelectedTexts(0);
    if (codes.isEmpty()) return;
    if (!fw::askYesNo(QStringLiteral("删除所选外币及其全部汇率吗？"), kCaption, fw::MsgAnswer::No))
        return;
    try {
        const CurrencyDeletion result = DeleteCurrencies(codes, m_db);
        // Currencies that could not be deleted come back with a reason each, shown one after the
        // other.
        for (const QString& refusal : result.refusals)
            fw::messageBox(refusal, kCaption, fw::MsgIcon::Warning);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // Reloads even after an error, so the list shows what the database really holds.
    FillCurrencies(QString());
    // The signal blocker of FillCurrencies has ended by now, so a changed selection here loads the
    // matching rates through the handler.
    if (!m_currencyRows.isEmpty())
        m_currencies->SelectIndex(std::min(int(codes.size()), int(m_currencyRows.size()) - 1));
}

void CCurrencyDlg::OnPasteCurrencies() {
    QStringList rows;
    if (m_currencies->ReadClipboard(rows, nullptr) == 0) return;
    QString refusal;
    QStringList pasted;
    try {
        pasted = PasteCurrencies(rows, m_currencies->sourceDatabaseName(), m_db, refusal);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    // A refusal leaves the list as it was. After a database error the text is still empty, so the
    // list is reloaded with the first row selected.
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal, kCaption, fw::MsgIcon::Warning);
        return;
    }
    // Selects the last currency that was pasted.
    FillCurrencies(pasted.isEmpty() ? QString() : pasted.last());
}

void CCurrencyDlg::OnNewRate() {
    const QString currency = SelectedCurrency();
    if (currency.isEmpty()) return;
    // Opens a fresh dialog after each stored rate until one is cancelled; the currency stays the
    // one selected at the start.
    for (;;) {
        CRateEditDlg dlg(m_db, currency, CExchangeRate(), true, this);
        if (dlg.DoModal() != fw::IDOK) break;
        FillRates(dlg.rate().date);
    }
}

void CCurrencyDlg::OnModifyRate() {
    const int index = m_rates->SelectedIndex();
    if (m_strShownCurrency.isEmpty() || index < 0 || index >= m_rateRows.size()) return;
    // A copy, because FillRates empties m_rateRows.
    const CExchangeRate old = m_rateRows.at(index);
    CRateEditDlg dlg(m_db, m_strShownCurrency, old, false, this);
    if (dlg.DoModal() != fw::IDOK || dlg.rate() == old) return;
    FillRates(dlg.rate().date);
}

void CCurrencyDlg::OnDeleteRates() {
    const QStringList dates = m_rates->SelectedTexts(0);
    if (dates.isEmpty() || m_strShownCurrency.isEmpty()) return;
    if (!fw::askYesNo(QStringLiteral("删除所选汇率吗？"), kCaption, fw::MsgAnswer::No)) return;
    try {
        DeleteExchangeRates(m_strShownCurrency, dates, m_db);
    } catch (const fw::DbError& e) {
        ShowError(e);
    }
    FillRates(QString());
    // After deleting, the selection goes to the last remaining rate.
    if (!m_rateRows.isEmpty()) m_rates->SelectIndex(int(m_rateRows.size()) - 1);
}
