/*
 * Builds the controls that the query dialogs have in common and moves values between them and a
 * query, finding each control by its id. A derived dialog makes its rows and groups first, then
 * fills them with SetDateFields, SetFieldText and ShowScope, and reads them back through FieldText
 * and the Chosen methods. LevelGroup keeps the ids it was given, because ShowScope and
 * AllLevelsChosen find the level buttons by them.
 */
#include "books/ui/bookquerydlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ledger/ui/accountdirdlg.h"
#include "platform/ui/dialog.h"

// Takes the seven grid columns 0 to 6 of the row. The caption's mnemonic belongs to the year
// field, so the shortcut lands at the start of the date.
void CBookQueryDlg::AddDateRow(QGridLayout* grid, int row, const QString& caption, int yearId,
                               int monthId, int dayId,
                               const std::function<QLineEdit*(int id, int length)>& edit) {
    QLineEdit* year = edit(yearId, 4);
    grid->addWidget(fw::mnemonicLabel(caption, year, this), row, 0);
    grid->addWidget(year, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("年"), this), row, 2);
    grid->addWidget(edit(monthId, 2), row, 3);
    grid->addWidget(new QLabel(QStringLiteral("月"), this), row, 4);
    grid->addWidget(edit(dayId, 2), row, 5);
    grid->addWidget(new QLabel(QStringLiteral("日"), this), row, 6);
}

QPushButton* CBookQueryDlg::BrowseButton(int id, const std::function<void()>& browse) {
    auto* button = new QPushButton(QStringLiteral("浏览..."), this);
    setControlId(button, id);
    connect(button, &QPushButton::clicked, this, browse);
    return button;
}

void CBookQueryDlg::BrowseAccount(fw::Database* db, bool mainBook, int accountId) {
    // The directory starts from the code now in the field. Leaving it without IDOK keeps that
    // code, and the focus returns to the field either way.
    CAccountDirDlg directory(mainBook ? 1 : 0, db, 3, FieldText(accountId), false, false, false,
                             true, false, false, this);
    if (directory.DoModal() == fw::IDOK) SetFieldText(accountId, directory.chosenCode());
    if (QWidget* field = control(accountId)) field->setFocus();
}

// Cuts by position: "20240315" gives "2024", "03" and "15". An empty date empties the three
// fields.
void CBookQueryDlg::SetDateFields(int yearId, int monthId, int dayId, const QString& date) {
    SetFieldText(yearId, date.mid(0, 4));
    SetFieldText(monthId, date.mid(4, 2));
    SetFieldText(dayId, date.mid(6, 2));
}

QString CBookQueryDlg::FieldText(int id) const {
    auto* edit = qobject_cast<QLineEdit*>(control(id));
    return edit ? edit->text() : QString();
}

void CBookQueryDlg::SetFieldText(int id, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control(id))) edit->setText(text);
}

QGroupBox* CBookQueryDlg::ButtonGroup(
    const QString& title, std::initializer_list<std::pair<QAbstractButton*, int>> buttons,
    bool exclusive) {
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    // A QButtonGroup is exclusive by default, so check boxes get none and stay independent. The
    // frame owns the group and, through its layout, the buttons.
    auto* group = exclusive ? new QButtonGroup(box) : nullptr;
    for (const auto& [button, id] : buttons) {
        setControlId(button, id);
        if (group) group->addButton(button);
        layout->addWidget(button);
    }
    return box;
}

QGroupBox* CBookQueryDlg::LevelGroup(int nextLevelId, int allLevelsId) {
    m_nextLevelId = nextLevelId;
    m_allLevelsId = allLevelsId;
    return ButtonGroup(QStringLiteral("账户"),
                       {{new QRadioButton(QStringLiteral("下一级"), this), nextLevelId},
                        {new QRadioButton(QStringLiteral("所有下级"), this), allLevelsId}},
                       true);
}

QGroupBox* CBookQueryDlg::RecordGroup() {
    return ButtonGroup(QStringLiteral("账簿记录状态"),
                       {{new QCheckBox(QStringLiteral("&P.包含未复核凭证"), this), kIncludeId},
                        {new QCheckBox(QStringLiteral("本账"), this), kOwnId},
                        {new QCheckBox(QStringLiteral("对方账户"), this), kOtherSideId}},
                       false);
}

// LevelGroup and RecordGroup must have run, as the boxes to hide are used without a null check.
void CBookQueryDlg::ShowScope(bool mainBook, bool allLevels, int include, int own) {
    for (int id : mainBook ? QList<int>{kOwnId, kOtherSideId} : QList<int>{kIncludeId}) {
        control(id)->setEnabled(false);
        control(id)->hide();
    }
    if (auto* level =
            qobject_cast<QAbstractButton*>(control(allLevels ? m_allLevelsId : m_nextLevelId)))
        level->setChecked(true);
    // Hidden boxes are set too. For the main book `own` goes into the hidden 本账 box, so OwnChosen
    // later returns the query's setting, as 1 or 0, though the user never saw it.
    for (int id : {kIncludeId, kOtherSideId, kOwnId})
        if (auto* box = qobject_cast<QAbstractButton*>(control(id)))
            box->setChecked((id == kOwnId ? own : include) != 0);
}

namespace {

// A control that is missing or is no button counts as not chosen.
int Chosen(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    return button && button->isChecked() ? 1 : 0;
}

}  // namespace

int CBookQueryDlg::AllLevelsChosen() const {
    return Chosen(control(m_allLevelsId));
}

// Must read the box that ShowScope left visible for the same book; both boxes were filled from the
// one `include` value.
int CBookQueryDlg::IncludeChosen(bool mainBook) const {
    return Chosen(control(mainBook ? kIncludeId : kOtherSideId));
}

int CBookQueryDlg::OwnChosen() const {
    return Chosen(control(kOwnId));
}
