/*
 * Lets an administrator edit a text of SQL, load it from or save it to a file, and run it. The
 * editor's text is the one shared piece of data: the file handlers replace or write it, and
 * CheckAndSave hands it to CSqlMaintenance and keeps the outcome. The database is asked of the
 * environment at each run, not stored here.
 */
#include "admin/ui/sqldlg.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "ui/kqbusyindicator.h"

CKqSqlDlg::CKqSqlDlg(CKqEnvironment& env, QWidget* parent)
    : CKqDlg(kTemplateId, parent), m_env(env), m_edit(new QPlainTextEdit(this)) {
    m_bEnterToNext = false;
    setWindowTitle(QStringLiteral("SQL语言数据维护"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    auto* read = new QPushButton(QStringLiteral("&R.读取SQL"), this);
    auto* save = new QPushButton(QStringLiteral("&W.保存SQL"), this);
    auto* run = new QPushButton(QStringLiteral("&E.执行SQL"), this);
    auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
    for (QPushButton* button : {read, save, run, close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Index 2 puts the gap between the two file buttons and the run and close buttons.
    buttons->insertStretch(2);
    layout->addLayout(buttons);
    m_edit->setMinimumSize(480, 240);
    m_edit->setTabChangesFocus(false);
    setControlId(m_edit, kTextId);
    setControlId(read, kReadId);
    setControlId(save, kSaveId);
    setControlId(run, fw::IDOK);
    setControlId(close, fw::IDCANCEL);
    connect(read, &QPushButton::clicked, this, &CKqSqlDlg::OnReadSql);
    connect(save, &QPushButton::clicked, this, &CKqSqlDlg::OnSaveSql);
}

bool CKqSqlDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_edit->setFocus();
    return false;
}

fw::FileChoice CKqSqlDlg::Choice(fw::FileChoice::Mode mode) const {
    fw::FileChoice choice;
    choice.mode = mode;
    choice.fileName = m_env.GetUnitName();
    choice.filter = FileFilter();
    choice.defaultSuffix = QStringLiteral("sql");
    choice.overwritePrompt = true;
    return choice;
}

void CKqSqlDlg::OnReadSql() {
    const QString path = fw::interaction().chooseFile(Choice(fw::FileChoice::Mode::Open));
    if (path.isEmpty()) return;
    QString text;
    if (!CSqlMaintenance::ReadFile(path, text)) return;
    // The editor is touched only after the file was read, so a cancelled choice or failed read
    // keeps the typed text. setPlainText also discards the undo history.
    m_edit->setPlainText(text);
    m_edit->setFocus();
}

void CKqSqlDlg::OnSaveSql() {
    const QString text = m_edit->toPlainText();
    if (text.isEmpty()) return;
    const QString path = fw::interaction().chooseFile(Choice(fw::FileChoice::Mode::Save));
    if (path.isEmpty()) return;
    if (!CSqlMaintenance::WriteFile(path, text)) return;
    m_edit->setFocus();
}

bool CKqSqlDlg::CheckAndSave() {
    // Run can take the busy indicator down early through the callback; otherwise it goes when this
    // function ends. The callback refers to this local variable, so it must not be called after
    // Run returns.
    std::optional<CKqBusyIndicator> busy(std::in_place, this);
    m_outcome =
        CSqlMaintenance(m_env.GetDatabase()).Run(m_edit->toPlainText(), [&busy] { busy.reset(); });
    return false;
}
