#include "books/ui/bookquerydlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ledger/ui/accountdirdlg.h"
#include "platform/ui/dialog.h"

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
    CAccountDirDlg directory(mainBook ? 1 : 0, db, 3, FieldText(accountId), false, false, false,
                             true, false, false, this);
    if (directory.DoModal() == fw::IDOK) SetFieldText(accountId, directory.chosenCode());
    if (QWidget* field = control(accountId)) field->setFocus();
}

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
