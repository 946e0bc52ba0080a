/*
 * Runs the log-in dialog: the user picks a year data file in an embedded file list, by the search
 * or by creating one, then an operator and a password. A newly picked path goes through
 * OnSelChange, which probes the file, takes it into m_env and has FillOperators load the operators
 * by ReadOperatorEntries. OnOK passes the choice to CheckLogin and closes the dialog only when the
 * log-in is accepted. Members and widgets are kept in step by UpdateData, so a changed member
 * shows only after UpdateData(false).
 */
#include "shell/ui/dulkfiledlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "shell/operatorinfo.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqfindbooksdlg.h"
#include "shell/ui/newyearfiledlg.h"

namespace {

// The embedded file list: its accept and cancel are the dialog's.
class FilePane : public QFileDialog {
public:
    FilePane(CDulkFileDlg* owner) : QFileDialog(owner), m_owner(owner) {
        // Qt::Widget makes the file dialog an ordinary child that a layout can hold. Only Qt's own
        // dialog, not the native one, can be embedded this way and searched for its name field.
        setWindowFlags(Qt::Widget);
        setOption(QFileDialog::DontUseNativeDialog);
    }
    // The base accept is not called, so a double click on a file runs the outer dialog's OK and
    // the pane itself stays open.
    void accept() override { m_owner->pressOk(); }
    void reject() override { m_owner->pressCancel(); }

private:
    CDulkFileDlg* m_owner;
};

}  // namespace

bool ReadOperatorEntries(CKqEnvironment& env, const QString& wantedOperatorNo, const QString& ext,
                         QString& unitName, QStringList& entries, int& selected) {
    // All opening happens on the copy; env changes only at the end, after a successful opening.
    CKqEnvironment copy(env);
    entries.clear();
    selected = -1;
    switch (copy.OpenAtAGlance(env.GetDataFilePath(), env.GetOperatorNo(), ext)) {
        case CKqEnvironment::Glance::Refused:
            return false;
        case CKqEnvironment::Glance::InUse:
            // The log-in waits for the other program; the operator is the
            // one asked for.
            unitName = CKqEnvironment::InUseLabel();
            if (!wantedOperatorNo.isEmpty()) {
                // The field width pads on the left: "7" becomes "  7", as in the full list.
                entries << QStringLiteral("%1").arg(wantedOperatorNo, 3);
                selected = 0;
            }
            return true;
        case CKqEnvironment::Glance::Opened:
            break;
    }
    unitName = copy.GetUnitName();
    try {
        fw::Recordset rs(*copy.GetDatabase());
        for (rs.open(QStringLiteral("SELECT RTRIM(OPNO),RTRIM(NA) FROM OPR ORDER BY VAL(OPNO)"));
             !rs.isEOF(); rs.moveNext()) {
            const QString no = rs.getText(0);
            // The size before the append is the index of the coming entry: a match in the third
            // row gives 2.
            if (no == wantedOperatorNo) selected = static_cast<int>(entries.size());
            entries << QStringLiteral("%1  %2").arg(no, 3).arg(rs.getText(1));
        }
    } catch (const fw::DbError&) {
        // A failed read drops the half-filled list, but the result is still true: the file opened,
        // so its unit name and environment are passed on.
        entries.clear();
        selected = -1;
    }
    // The recordset ended with the try block, so it no longer uses the database being closed.
    copy.CloseDatabase();
    env = copy;
    return true;
}

QString CDulkFileDlg::TitleFor(const QString& filter) {
    const qsizetype paren = filter.indexOf(QLatin1Char('('));
    // "账套(*.dat)" gives "打开账套"; a filter without "(" gives "打开" alone.
    return QStringLiteral("打开") + (paren < 0 ? QString() : filter.left(paren));
}

CDulkFileDlg::CDulkFileDlg(const QString& operatorNo, bool /*open*/, const QString& defaultExt,
                           const QString& fileName, unsigned /*flags*/, const QString& filter,
                           QWidget* parent)
    : fw::Dialog(kTemplateId, parent),
      m_strOperatorNo(operatorNo),
      m_strDefaultExt(defaultExt),
      m_files(new FilePane(this)),
      m_operators(new QComboBox(this)),
      m_password(new QLineEdit(this)),
      m_unit(new QLabel(this)),
      m_time(new QLabel(this)),
      m_year(new QLabel(this)),
      m_search(new QPushButton(QStringLiteral("搜索"), this)),
      m_new(new QPushButton(QStringLiteral("新建"), this)),
      m_nextTime(new QCheckBox(QStringLiteral("下次用账套组框打开"), this)) {
    const qsizetype paren = filter.indexOf(QLatin1Char('('));
    if (paren >= 0) m_strTypeDesc = filter.left(paren);
    setWindowTitle(TitleFor(filter));
    m_files->setNameFilter(fw::qtFileFilter(filter));
    m_files->setDefaultSuffix(defaultExt);
    m_files->setFileMode(QFileDialog::ExistingFile);
    const QFileInfo initial(fileName);
    if (!fileName.isEmpty()) m_files->setDirectory(initial.absolutePath());
    // "fileNameEdit" is the object name Qt gives the name field of its own file dialog. If it is
    // not found, a separate edit takes its place, so m_fileName is never null.
    m_fileName = m_files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!m_fileName) m_fileName = new QLineEdit(this);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("放弃"), this);
    m_files->setLabelText(QFileDialog::Accept, QStringLiteral("确定"));
    m_files->setLabelText(QFileDialog::Reject, QStringLiteral("放弃"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_files, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("单位名："), this), 1, 0);
    layout->addWidget(m_unit, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("年度："), this), 1, 2);
    layout->addWidget(m_year, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("操作员："), this), 2, 0);
    layout->addWidget(m_operators, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("操作员口令："), this), 2, 2);
    layout->addWidget(m_password, 2, 3);
    layout->addWidget(m_time, 3, 0, 1, 2);
    layout->addWidget(m_search, 3, 2);
    layout->addWidget(m_new, 3, 3);
    layout->addWidget(m_nextTime, 4, 0, 1, 2);
    layout->addWidget(m_ok, 4, 2);
    layout->addWidget(m_cancel, 4, 3);
    setControlId(m_operators, kOperatorId);
    setControlId(m_password, kPasswordId);
    setControlId(m_unit, kUnitId);
    setControlId(m_time, kTimeId);
    setControlId(m_year, kYearId);
    setControlId(m_search, kSearchId);
    setControlId(m_new, kNewId);
    setControlId(m_nextTime, kNextTimeId);
    setControlId(m_ok, fw::IDOK);
    setControlId(m_cancel, fw::IDCANCEL);

    // OnInitDialog takes the starting path from m_env, so it must be set before the dialog runs.
    m_env.SetFileAndOperator(fileName, operatorNo);
    connect(m_files, &QFileDialog::currentChanged, this,
            [this](const QString& path) { OnSelChange(path); });
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // refilling the list does not move the focus.
    connect(m_operators, qOverload<int>(&QComboBox::activated), this,
            [this] { m_password->setFocus(); });
}

const fw::CommandTable* CDulkFileDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CDulkFileDlg>(fw::Dialog::commandTable())
                                  .on(kNewId, &CDulkFileDlg::OnNewYearFile)
                                  .on(kSearchId, &CDulkFileDlg::OnSearch);
    return &table;
}

bool CDulkFileDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    setWindowTitle(QStringLiteral("打开") + m_strTypeDesc);
    // The field only shows the path; typing there would bypass the probe in OnSelChange.
    m_fileName->setReadOnly(true);
    const QDate today = fw::clock::today();
    m_strTime =
        QStringLiteral("%1 年 %2 月 %3 日").arg(today.year()).arg(today.month()).arg(today.day());
    m_fileName->setText(m_env.GetDataFilePath());
    // Without a starting file there is nothing to read, and UpdateEnabling keeps the operator, the
    // password and OK disabled until one is chosen.
    if (!m_env.GetDataFilePath().isEmpty()) FillOperators();
    UpdateData(false);
    UpdateEnabling();
    return true;
}

void CDulkFileDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::Dialog::DoDataExchange(dx);
    dx.text(m_password, m_strPassword);
    dx.check(m_nextTime, m_bNextTimeGroups);
    // The labels are written only on the way to the screen; there is nothing to read back from
    // them.
    if (!dx.saving()) {
        m_time->setText(m_strTime);
        m_unit->setText(m_strUnitName);
        m_year->setText(m_strYear);
    }
}

// The search and new-file buttons are left alone here, because they are ways to get a first file.
void CDulkFileDlg::UpdateEnabling() {
    const bool chosen = !m_env.GetDataFilePath().isEmpty();
    m_operators->setEnabled(chosen);
    m_ok->setEnabled(chosen);
    m_password->setEnabled(chosen);
}

// Also runs for the path already chosen: the probe is then skipped, but the operators are read
// again and the password is emptied.
void CDulkFileDlg::OnSelChange(const QString& path) {
    m_fileName->setText(path);
    if (path != m_env.GetDataFilePath()) {
        // The probe is a fresh environment, so a refused file leaves m_env as it was and the name
        // field returns to the former path. A file in use is not refused; it becomes the chosen
        // one.
        CKqEnvironment probe;
        if (probe.OpenAtAGlance(path, QString(), m_strDefaultExt) !=
            CKqEnvironment::Glance::Refused) {
            probe.CloseDatabase();
            m_env = probe;
        } else {
            m_fileName->setText(m_env.GetDataFilePath());
            return;
        }
    }
    UpdateEnabling();
    if (!m_env.GetDataFilePath().isEmpty()) {
        m_password->setFocus();
        m_strUnitName.clear();
        FillOperators();
    }
}

void CDulkFileDlg::FillOperators() {
    // The year shown is the file name up to its last dot: "2024.dat" gives "2024".
    m_strYear = QFileInfo(m_env.GetDataFilePath()).completeBaseName();
    // A password typed for the former file must not stay for the new one.
    m_strPassword.clear();
    QStringList entries;
    int selected = -1;
    if (ReadOperatorEntries(m_env, m_strOperatorNo, m_strDefaultExt, m_strUnitName, entries,
                            selected)) {
        m_operators->clear();
        m_operators->addItems(entries);
        // Qt selects the first entry when an empty combo box is filled, so the index is always set
        // afterwards. With -1 no operator is selected, and OnOK then asks for one.
        m_operators->setCurrentIndex(selected);
    }
    UpdateData(false);
}

void CDulkFileDlg::OnSearch() {
    CKqFindBooksDlg dlg(true, this);
    if (dlg.DoModal() != fw::IDOK) return;
    const QString path = dlg.GetResultPath();
    m_fileName->setText(path);
    // Finding the file that is already chosen changes nothing, so the selected operator and a
    // typed password stay.
    if (path != m_env.GetDataFilePath()) OnSelChange(path);
}

void CDulkFileDlg::OnNewYearFile() {
    CNewYearFileDlg dlg(this);
    // Nobody has logged in here: a year file is deleted only with the
    // password of its administrator.
    dlg.SetDeleteNeedsAdminPassword(true);
    dlg.DoModal();
    // The created folder decides, not the result of DoModal: a file made before the dialog was
    // cancelled is still taken.
    if (dlg.GetCreatedFolder().isEmpty()) return;
    // Folder and year are joined without a separator, so the folder has to end with one:
    // "D:/books/", "2025" and "dat" give "D:/books/2025.dat".
    const QString path = QStringLiteral("%1%2.%3").arg(dlg.GetCreatedFolder(), dlg.GetCreatedYear(),
                                                       m_strDefaultExt);
    m_fileName->setText(path);
    // The new file's bookkeeper, not its administrator, is proposed.
    m_strOperatorNo = DefaultOperatorOf(path, m_strDefaultExt);
    if (path != m_env.GetDataFilePath()) OnSelChange(path);
}

void CDulkFileDlg::OnOK() {
    // Brings the password and the check box into the members that the lines below read.
    if (!UpdateData(true)) return;
    // Set before the log-in is checked, so a refused attempt does not undo it.
    m_env.SetFileDialogMode(m_bNextTimeGroups ? 0 : 1);
    const QString entry = m_operators->currentText();
    if (entry.isEmpty()) {
        fw::messageBox(QStringLiteral("没有选择操作员！"), QString(), fw::MsgIcon::Warning);
        return;
    }
    const LoginCheck check =
        CheckLogin(m_env, fw::gbk::leftBytes(entry, kOperatorNoWidth).trimmed(), m_strPassword,
                   m_previousOperator, m_strPreviousDataDir, m_strDefaultExt);
    // After any refusal the dialog stays open for another try; a wrong password also puts the
    // cursor back in its field.
    if (check == LoginCheck::WrongPassword) m_password->setFocus();
    if (check != LoginCheck::Accepted) return;
    EndDialog(fw::IDOK);
}
