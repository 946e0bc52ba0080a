/*
 * Asks for the terms of an interest calculation and, in a second dialog, for the date and summary
 * of its posting. Both build their fields in the constructor, fill them in OnInitDialog and take
 * them over in CheckAndSave, where values reach the members behind the getters only after the
 * check accepts them. The interest query holds its rate as a daily rate; the rate field shows it
 * in the kind m_nKind, so the text and m_nKind must change together.
 */
#include "books/ui/interestdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/kqutil.h"
#include "ledger/ui/accountdirdlg.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "ui/kqedit.h"

using namespace interesttable;

// The result starts as a copy of the query, so query() holds usable values even before a check
// succeeds. The radio buttons and the check box are made here as children of the dialog;
// ButtonGroup later moves the radio buttons into its frames.
CInterestDlg::CInterestDlg(bool mainBook, fw::Database* db, const CInterestQuery& query,
                           int rateKind, QWidget* parent)
    : CBookQueryDlg(kTemplateId, parent),
      m_bMainBook(mainBook),
      m_pDB(db),
      m_query(query),
      m_result(query),
      m_nKind(rateKind),
      m_kind(new QComboBox(this)),
      m_equalMonths(new QRadioButton(QStringLiteral("等月法"), this)),
      m_calendarDays(new QRadioButton(QStringLiteral("实月法"), this)),
      m_debit(new QRadioButton(QStringLiteral("借"), this)),
      m_credit(new QRadioButton(QStringLiteral("贷"), this)),
      m_dropZero(new QCheckBox(QStringLiteral("去掉利息为零的账户"), this)) {
    setWindowTitle(QStringLiteral("Korvane软件(利息计算)"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const auto digits = [this](int id, int length) {
        return Edit(id, QStringLiteral("STRING DIGIT"), length);
    };
    AddDateRow(grid, 0, QStringLiteral("&F.起息时间:"), kStartYearId, kStartMonthId, kStartDayId,
               digits);
    AddDateRow(grid, 1, QStringLiteral("&T.止息时间:"), kEndYearId, kEndMonthId, kEndDayId, digits);
    CKqEdit* account = Edit(kAccountId, QStringLiteral("CLASSNOSTRING"), 25);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&K.账户代码:"), account, this), 2, 0);
    grid->addWidget(account, 2, 1, 1, 5);
    grid->addWidget(BrowseButton(kBrowseId, [this] { OnBrowseAccount(); }), 2, 6);
    CKqEdit* rate = Edit(kRateId, QStringLiteral("NUMBER 0123456789."), 16);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&R.利    率:"), rate, this), 3, 0);
    grid->addWidget(rate, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("‰"), this), 3, 4);
    // The position of an item is the rate kind itself (0 daily, 1 monthly, 2 yearly), so the order
    // here must match what OnKindChanged and OnInitDialog take as the index.
    m_kind->addItems(
        {QStringLiteral("0 日利率"), QStringLiteral("1 月利率"), QStringLiteral("2 年利率")});
    setControlId(m_kind, kKindId);
    grid->addWidget(m_kind, 3, 5, 1, 2);
    layout->addLayout(grid);

    setControlId(m_dropZero, kDropZeroId);
    auto* groups = new QHBoxLayout;
    groups->addWidget(
        ButtonGroup(QStringLiteral("计息方法"),
                    {{m_equalMonths, kEqualMonthsId}, {m_calendarDays, kCalendarDaysId}}, true));
    groups->addWidget(ButtonGroup(QStringLiteral("余额方向"),
                                  {{m_debit, kDebitId}, {m_credit, kCreditId}}, true));
    groups->addWidget(LevelGroup(kNextLevelId, kAllLevelsId));
    groups->addWidget(RecordGroup());
    layout->addLayout(groups);
    layout->addWidget(m_dropZero);
    AddOkCancelRow(layout);
    // Connected after the items are added: the first item added to an empty combo box makes it
    // current and signals a change, which would otherwise run OnKindChanged on a rate field not
    // yet filled.
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this](int kind) { OnKindChanged(kind); });
}

// Gives the length to the input mode and to the line edit alike, and sets the id by which
// FieldText and SetFieldText find the field.
CKqEdit* CInterestDlg::Edit(int id, const QString& mode, int length) {
    auto* edit = new CKqEdit(this);
    edit->SetInputMode(mode, length);
    edit->setMaxLength(length);
    setControlId(edit, id);
    return edit;
}

bool CInterestDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    QString refusal;
    // A refusal of the book and an engine error end in the same text, so both take the one way out
    // below.
    try {
        refusal = CheckInterestBook(m_bMainBook, m_pDB);
    } catch (const fw::DbError& error) {
        refusal = error.text();
    }
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal, kCaption, fw::MsgIcon::Error);
        // Cancels before any field is filled, so the caller sees no IDOK and keeps its own query.
        EndDialog(fw::IDCANCEL);
        return true;
    }
    SetDateFields(kStartYearId, kStartMonthId, kStartDayId, m_query.startDate);
    SetDateFields(kEndYearId, kEndMonthId, kEndDayId, m_query.endDate);
    SetFieldText(kAccountId, m_query.account);
    SetFieldText(kRateId, RateText(RateInKind(m_query.dailyRate, m_nKind)));
    {
        // Only shows the kind: the rate above is already written in m_nKind, so no conversion may
        // follow. The blocker ends with this scope, and later choices of the user signal again.
        const QSignalBlocker quiet(m_kind);
        m_kind->setCurrentIndex(m_nKind);
    }
    (m_query.equalMonths ? m_equalMonths : m_calendarDays)->setChecked(true);
    (m_query.direction ? m_debit : m_credit)->setChecked(true);
    ShowScope(m_bMainBook, m_query.allLevels != 0, m_query.include, m_query.own);
    m_dropZero->setChecked(m_query.dropZero != 0);
    return true;
}

void CInterestDlg::OnKindChanged(int kind) {
    // Leaves out an index that is no rate kind, such as -1 for no selection, and the kind already
    // shown.
    if (kind < 0 || kind > 2 || kind == m_nKind) return;
    // Converts by way of the daily rate and from the field's text, so a rate just typed is kept.
    // Going from kind 1 to kind 2, the text is read as monthly, turned into a daily rate and
    // written as yearly. m_nKind must still be the old kind here; setting it first would misread
    // the text.
    const double daily = DailyRate(StrToDouble(FieldText(kRateId).trimmed()), m_nKind);
    m_nKind = kind;
    SetFieldText(kRateId, RateText(RateInKind(daily, kind)));
}

void CInterestDlg::OnBrowseAccount() {
    BrowseAccount(m_pDB, m_bMainBook, kAccountId);
}

bool CInterestDlg::CheckAndSave() {
    // The values go in by position, so their order must follow the members of CInterestFields.
    const CInterestFields fields{FieldText(kStartYearId), FieldText(kStartMonthId),
                                 FieldText(kStartDayId),  FieldText(kEndYearId),
                                 FieldText(kEndMonthId),  FieldText(kEndDayId),
                                 FieldText(kAccountId),   FieldText(kRateId)};
    // Works on a copy, so a refusal leaves both m_query and m_result as they were and the user can
    // correct the fields and try again.
    CInterestQuery query = m_query;
    if (!Accepts([&] { return CheckInterestFields(fields, m_nKind, m_bMainBook, query, m_pDB); }))
        return false;
    // The choices need no check and are stored as 1 or 0: 等月法 is 1 and 实月法 0, 借 is 1 and 贷 0.
    query.equalMonths = m_equalMonths->isChecked() ? 1 : 0;
    query.direction = m_debit->isChecked() ? 1 : 0;
    query.allLevels = AllLevelsChosen();
    query.include = IncludeChosen(m_bMainBook);
    query.own = OwnChosen();
    query.dropZero = m_dropZero->isChecked() ? 1 : 0;
    m_result = query;
    return true;
}

// --- posting -----------------------------------------------------------------------

CInterestPostDlg::CInterestPostDlg(fw::Database* db, const QString& defaultDate, QWidget* parent)
    : CBookQueryDlg(kTemplateId, parent), m_pDB(db), m_strDate(defaultDate) {
    setWindowTitle(QStringLiteral("Korvane软件(利息记账)"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const auto edit = [this](int id, const QString& mode, int length) {
        auto* e = new CKqEdit(this);
        e->SetInputMode(mode, length);
        e->setMaxLength(length);
        setControlId(e, id);
        // Every change of a field's text, typed or set by the program, decides anew whether 确认 is
        // enabled.
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
        return e;
    };
    CKqEdit* year = edit(kYearId, QStringLiteral("STRING DIGIT"), 4);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&D.记账日期:"), year, this), 0, 0);
    grid->addWidget(year, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("年"), this), 0, 2);
    grid->addWidget(edit(kMonthId, QStringLiteral("STRING DIGIT"), 2), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("月"), this), 0, 4);
    grid->addWidget(edit(kDayId, QStringLiteral("STRING DIGIT"), 2), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("日"), this), 0, 6);
    CKqEdit* summary = edit(kSummaryId, QStringLiteral("STRING NOT |[]'\""), 40);
    grid->addWidget(fw::mnemonicLabel(QStringLiteral("&Z.摘    要:"), summary, this), 1, 0);
    grid->addWidget(summary, 1, 1, 1, 6);
    layout->addLayout(grid);
    m_ok = AddOkCancelRow(layout);
}

bool CInterestPostDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    SetDateFields(kYearId, kMonthId, kDayId, m_strDate);
    SetFieldText(kSummaryId, QStringLiteral("利息"));
    // Settles the button's first state whatever the fields signalled while being filled. With an
    // empty default date the date fields stay empty and 确认 stays disabled.
    UpdateOk();
    return true;
}

void CInterestPostDlg::UpdateOk() {
    // The fields are connected before the button exists, so a change in between must find nothing
    // to do.
    if (!m_ok) return;
    bool filled = true;
    // Only emptiness counts here: a month of "13" leaves the button enabled, and judging the date
    // is left to CheckPostingFields.
    for (int id : {kYearId, kMonthId, kDayId, kSummaryId})
        if (FieldText(id).isEmpty()) filled = false;
    m_ok->setEnabled(filled);
}

bool CInterestPostDlg::CheckAndSave() {
    QString date;
    if (!Accepts([&] {
            return CheckPostingFields(FieldText(kYearId), FieldText(kMonthId), FieldText(kDayId),
                                      FieldText(kSummaryId), date, m_pDB);
        }))
        return false;
    // The date comes from the check, the summary straight from its field as typed.
    m_strDate = date;
    m_strSummary = FieldText(kSummaryId);
    return true;
}
