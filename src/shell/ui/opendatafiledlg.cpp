/*
 * Finds year data files under a root folder and lets the user log in to one of them. The free
 * functions read folders and files without touching a widget, and the dialog feeds its lists from
 * them in a cascade: years, then the sets of books of a year, then the operators of a set. Code
 * that changes the root folder updates m_strRootDir and m_strYear and calls FillYears, which runs
 * the later stages itself. m_strPath and m_strOperatorNo hold what to propose on a refill.
 * CheckAndSave passes the final choice to m_env and checks the login.
 */
#include "shell/ui/opendatafiledlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/sys/clock.h"
#include "platform/sys/folderwalk.h"
#include "platform/sys/interaction.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqfindbooksdlg.h"
#include "shell/ui/kqlogin.h"
#include "shell/ui/kqpassworddlg.h"
#include "shell/ui/newyearfiledlg.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqedit.h"
#include "ui/kqfolderdlg.h"
#include "ui/kqtreectrl.h"

namespace {

// Years before this one are not years of a data file; later than this
// no year file is named.
constexpr int kFirstYear = 1990;
constexpr int kLastYear = 9999;

// Without an application object the extension falls back to "zwd", so the functions of the dialog
// that need one still get a usable text.
QString DataFileExt() {
    return KqApp() ? KqApp()->GetIdentity().strDataFileExt : QStringLiteral("zwd");
}

}  // namespace

int YearOfDataFileName(const QFileInfo& file, const QString& ext) {
    if (file.suffix().compare(ext, Qt::CaseInsensitive) != 0) return -1;
    const QString title = file.completeBaseName();
    bool ok = false;
    const int year = title.toInt(&ok);
    // Turning the number back into text rejects other spellings of it: "02007" parses as 2007, but
    // "2007" differs from the title. In "2007.old.zwd" the title is "2007.old", which does not
    // parse at all.
    if (!ok || QString::number(year) != title || year < kFirstYear || year > kLastYear) return -1;
    return year;
}

bool ScanYearRange(const QString& root, const QString& ext, int& smallest, int& largest) {
    // -1 can stand for "none yet" because an accepted year is at least 1990.
    smallest = largest = -1;
    fw::FolderWalk walk;
    walk.onFile = [&](const QFileInfo& file) {
        const int year = YearOfDataFileName(file, ext);
        if (year < 0) return true;
        // The smallest needs its own test for -1, which lies below each real year; the largest
        // does not, since the first year found exceeds -1.
        if (smallest < 0 || year < smallest) smallest = year;
        if (year > largest) largest = year;
        return true;
    };
    // An empty root is not walked: both results stay -1 and the function returns false.
    if (!root.isEmpty()) walk.run({root});
    return smallest >= 0;
}

// Years without a file are included: files for 2005 and 2008 give 2005, 2006, 2007 and 2008, so a
// listed year may have no set of books. A smallest above the largest gives an empty list.
QStringList YearRange(int smallest, int largest) {
    QStringList years;
    for (int year = smallest; year <= largest; ++year) years << QString::number(year);
    return years;
}

QString ChooseYearText(const QString& year, const QStringList& years) {
    if (years.isEmpty()) return QString();
    QString text = year.isEmpty() ? QString::number(fw::clock::today().year()) : year;
    // Comparing texts orders years correctly because the listed ones all have four digits. With
    // 2005 to 2008 listed, an empty year in 2024 becomes "2024" and then "2008", while "1999"
    // becomes "2005". A text between the two ends is returned unchanged, even when it is not in
    // the list.
    if (text > years.last()) text = years.last();
    if (text < years.first()) text = years.first();
    return text;
}

QList<CKqBookSet> ListBookSets(const QString& root, const QString& year, const QString& ext) {
    QList<CKqBookSet> sets;
    const QString name = year + QLatin1Char('.') + ext;
    fw::FolderWalk walk;
    walk.subfoldersFirst = true;
    walk.onFile = [&](const QFileInfo& file) {
        if (file.fileName().compare(name, Qt::CaseInsensitive) != 0) return true;
        // Each matching file gets its own probe, so nothing read from one file carries over to the
        // next.
        CKqEnvironment probe;
        switch (probe.OpenAtAGlance(file.filePath(), QStringLiteral("101"), ext)) {
            case CKqEnvironment::Glance::Opened:
                // The unit, supervisor and path are copied into the entry before the database is
                // closed.
                sets.append({probe.GetUnitName(), probe.GetSupervisor(), probe.GetDataFilePath()});
                probe.CloseDatabase();
                break;
            case CKqEnvironment::Glance::InUse:
                // A file in use still gets a row with its path, so that it can be selected and its
                // login tried.
                sets.append({CKqEnvironment::InUseLabel(), QString(), probe.GetDataFilePath()});
                break;
            case CKqEnvironment::Glance::Refused:
                break;
        }
        return true;
    };
    // Without a year the name sought would be just a dot and the extension, so nothing is walked.
    if (!root.isEmpty() && !year.isEmpty()) walk.run({root});
    return sets;
}

QStringList OperatorEntriesOf(const QString& path, const QString& ext, const QString& wantedNo,
                              int& selected) {
    QStringList entries;
    selected = -1;
    CKqEnvironment probe;
    switch (probe.OpenAtAGlance(path, QStringLiteral("101"), ext)) {
        case CKqEnvironment::Glance::Refused:
            return entries;
        case CKqEnvironment::Glance::InUse:
            // The log-in waits for the other program; the operator is the
            // one asked for.
            if (!wantedNo.isEmpty()) {
                // This entry is the bare number without a blank or a name; CheckAndSave relies on
                // being able to read a number from either form.
                entries << wantedNo;
                selected = 0;
            }
            return entries;
        case CKqEnvironment::Glance::Opened:
            break;
    }
    COperatorArray operators;
    try {
        ListOperators(operators, probe.GetDatabase(), true);
    } catch (const fw::DbError&) {
        // A failed read drops the operators already collected, so the caller gets no entries and
        // -1 rather than part of a list.
        operators.clear();
    }
    probe.CloseDatabase();
    for (const COperatorInfo& op : operators) {
        const QString entry = QStringLiteral("%1 %2").arg(op.m_strNo, op.m_strName);
        // The size before appending is the index this entry will get. Once selected is set, later
        // matches leave it alone, so the first matching entry wins.
        if (selected < 0 && !wantedNo.isEmpty() && entry.startsWith(wantedNo))
            selected = int(entries.size());
        entries << entry;
    }
    // With "101 A" and "102 B" listed and "103" wanted, index 1 is proposed. A single entry that
    // does not match stays unselected, and CheckAndSave then asks for an operator.
    if (selected < 0 && entries.size() >= 2) selected = 1;
    return entries;
}

// ---------------------------------------------------------------------------
// COpenDataFileList

void COpenDataFileList::PrepareContextMenu(QMenu* popup) {
    // 全选, 粘贴, 复制, 剪切, 删除, 修改 and 新增 do not belong to this list.
    const QList<QAction*> actions = popup->actions();
    // The positions refer to the copy taken above, so removing one action does not shift the
    // others. Positions 1, 4 and those from 9 on stay; the size test covers a shorter popup.
    for (int position : {8, 7, 6, 5, 3, 2, 0})
        if (position < actions.size()) popup->removeAction(actions.at(position));
}

bool COpenDataFileList::IsCommandAllowed(fw::CommandId id) {
    if (id == res::ID_KQ_OPEN) return selectedItems().size() == 1;
    return true;
}

void COpenDataFileList::GetIcons(QList<QIcon>& icons) {
    icons << CKqTreeCtrl::ResourceIcon(kItemIcon);
}

void COpenDataFileList::OnOpenItem() {
    // The cast gives null when the list sits in another kind of window, and opening a row then
    // does nothing.
    if (auto* dialog = qobject_cast<COpenDataFileDlg*>(window())) dialog->pressOk();
}

// ---------------------------------------------------------------------------
// COpenDataFileDlg

QString COpenDataFileDlg::ClockText(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    // One-digit values are padded with a blank, not a zero: 09:07:02 reads " 9时 7分 2秒", which
    // keeps the number of characters steady as the clock runs.
    return QString::asprintf("%4d年%2d月%2d日  %2d时%2d分%2d秒", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second());
}

COpenDataFileDlg::COpenDataFileDlg(const QString& operatorNo, const QString& path,
                                   const QString& rootDir, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_root(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("&B.浏览"), this)),
      m_years(new QComboBox(this)),
      m_sets(new COpenDataFileList(this)),
      m_operators(new QComboBox(this)),
      m_password(new CKqEdit(this)),
      m_nextTime(new QCheckBox(QStringLiteral("&G.下次用文件对话框打开"), this)),
      m_clock(new QLabel(this)),
      m_search(new QPushButton(QStringLiteral("&F.搜索"), this)),
      m_new(new QPushButton(QStringLiteral("&N.新建"), this)),
      m_ok(new QPushButton(QStringLiteral("&O.打开"), this)),
      m_cancel(new QPushButton(QStringLiteral("&X.取消"), this)) {
    setWindowTitle(QStringLiteral("打开Korvane数据文件"));
    // The path comes first here but second in the constructor's parameters; both are strings, so
    // the compiler would not notice a swap.
    m_env.SetFileAndOperator(path, operatorNo);
    m_env.SetRootDir(rootDir);

    auto* layout = new QGridLayout(this);
    auto label = [this](const QString& text, QWidget* buddy) {
        return fw::mnemonicLabel(text, buddy, this);
    };
    layout->addWidget(label(QStringLiteral("账套组位置:"), m_root), 0, 0);
    layout->addWidget(m_root, 0, 1, 1, 2);
    layout->addWidget(m_browse, 0, 3);
    layout->addWidget(label(QStringLiteral("&Y.年度:"), m_years), 1, 0);
    layout->addWidget(m_years, 1, 1);
    layout->addWidget(m_search, 1, 3);
    layout->addWidget(m_sets, 2, 0, 1, 4);
    layout->addWidget(label(QStringLiteral("&C.操作员:"), m_operators), 3, 0);
    layout->addWidget(m_operators, 3, 1);
    layout->addWidget(m_new, 3, 3);
    layout->addWidget(label(QStringLiteral("&K.口令:"), m_password), 4, 0);
    layout->addWidget(m_password, 4, 1);
    layout->addWidget(m_nextTime, 5, 0, 1, 3);
    layout->addWidget(m_clock, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 6, 2, 1, 2);
    layout->setColumnStretch(2, 1);
    m_sets->setMinimumSize(600, 160);
    m_years->setMinimumWidth(120);
    m_operators->setMinimumWidth(180);
    m_password->setEchoMode(QLineEdit::Password);
    m_ok->setDefault(true);
    m_bEnterToNext = false;

    // The ids of the browse, search and new buttons are the keys under which commandTable finds
    // their handlers.
    setControlId(m_password, kPasswordId);
    setControlId(m_sets, kSetsId);
    setControlId(m_operators, kOperatorId);
    setControlId(m_root, kRootId);
    setControlId(m_nextTime, kNextTimeId);
    setControlId(m_years, kYearId);
    setControlId(m_clock, kClockId);
    setControlId(m_new, kNewId);
    setControlId(m_search, kSearchId);
    setControlId(m_browse, kBrowseId);
    setControlId(m_ok, fw::IDOK);
    setControlId(m_cancel, fw::IDCANCEL);

    // QComboBox emits activated only for a choice by the user, so filling the boxes from code does
    // not run these handlers.
    connect(m_years, qOverload<int>(&QComboBox::activated), this, [this] { OnYearChosen(); });
    connect(m_operators, qOverload<int>(&QComboBox::activated), this,
            [this] { OnOperatorChosen(); });
    // Unlike activated, this signal also follows selection changes made by code, which is why
    // FillSets blocks it while it rebuilds the list.
    connect(m_sets, &QTreeWidget::itemSelectionChanged, this, [this] { FillOperators(); });
    connect(m_root, &QLineEdit::editingFinished, this, [this] { OnRootTyped(); });
    m_root->installEventFilter(this);
}

const fw::CommandTable* COpenDataFileDlg::commandTable() const {
    // The table is built once, on the first call, and shared by all dialogs of this class; it
    // extends the table of CKqDlg.
    static const auto table = fw::CommandTableOf<COpenDataFileDlg>(CKqDlg::commandTable())
                                  .on(kBrowseId, &COpenDataFileDlg::OnBrowse)
                                  .on(kSearchId, &COpenDataFileDlg::OnSearch)
                                  .on(kNewId, &COpenDataFileDlg::OnNewYearFile);
    return &table;
}

bool COpenDataFileDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_password->SetInputMode(CKqPasswordDlg::PasswordInputMode(), CKqPasswordDlg::kPasswordLength);
    m_password->setMaxLength(CKqPasswordDlg::kPasswordLength);
    SetTimer(kClockTimer, 1000);
    // Called once directly so that the clock shows the time at once instead of after the first
    // second.
    OnTimer(kClockTimer);

    m_strPassword.clear();
    // The proposed file is opened only to learn its year and is closed again. When another program
    // holds it, the year is taken from its name; a refused file leaves the year empty, and
    // FillYears then picks one.
    switch (m_env.OpenAtAGlance(m_env.GetDataFilePath(), m_env.GetOperatorNo(), DataFileExt())) {
        case CKqEnvironment::Glance::Opened:
            m_strYear = QString::number(m_env.GetYear());
            m_env.CloseDatabase();
            break;
        case CKqEnvironment::Glance::InUse:
            m_strYear = QFileInfo(m_env.GetDataFilePath()).completeBaseName();
            break;
        case CKqEnvironment::Glance::Refused:
            m_strYear.clear();
            break;
    }
    m_strRootDir = m_env.GetRootDir();
    m_strPath = m_env.GetDataFilePath();
    m_strOperatorNo = m_env.GetOperatorNo();

    m_sets->Initialize();
    m_sets->AddExtendedStyle(CKqListCtrl::LVS_EX_GRIDLINES | CKqListCtrl::LVS_EX_FULLROWSELECT);
    m_sets->setSelectionMode(QAbstractItemView::SingleSelection);
    // The mask limits the stored style to the values 0 to 3; CheckAndSave writes the view in use
    // back to m_nListStyle.
    m_sets->SetView(CKqListCtrl::View(m_nListStyle & 3));
    m_sets->InsertColumns({130, 65, 400}, {QStringLiteral("账套名"), QStringLiteral("主管"),
                                           QStringLiteral("文件名")});
    UpdateData(false);
    {
        CKqBusyIndicator busy(this);
        FillYears();
    }
    return false;
}

// Only the root folder and the password are exchanged here. The year, path and operator members
// are kept up to date by the fill functions and handlers.
void COpenDataFileDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_root, m_strRootDir);
    dx.text(m_password, m_strPassword);
}

void COpenDataFileDlg::OnTimer(unsigned id) {
    if (id == kClockTimer) m_clock->setText(ClockText(fw::clock::now()));
}

void COpenDataFileDlg::FillYears() {
    // Recorded before the scan, so that a folder without any year file also counts as listed and
    // OnRootTyped does not scan it again.
    m_strListedRoot = m_strRootDir;
    m_years->clear();
    int smallest = 0, largest = 0;
    if (!ScanYearRange(m_strRootDir, DataFileExt(), smallest, largest)) {
        m_strYear.clear();
        // The year box is empty now, so FillSets only clears the sets and, through FillOperators,
        // the operators and password.
        FillSets();
        return;
    }
    const QStringList years = YearRange(smallest, largest);
    m_years->addItems(years);
    m_strYear = ChooseYearText(m_strYear, years);
    int index = -1;
    for (int i = 0; i < years.size() && index < 0; ++i)
        if (years.at(i).startsWith(m_strYear)) index = i;
    m_years->setCurrentIndex(index);
    FillSets();
}

void COpenDataFileDlg::FillSets() {
    {
        // Clearing and selecting would each signal a selection change, and FillOperators would
        // open data files repeatedly. It is called once instead, after the blocker has gone out of
        // scope.
        const QSignalBlocker block(m_sets);
        m_sets->clear();
        if (m_years->currentIndex() >= 0) {
            m_strYear = m_years->currentText();
            for (const CKqBookSet& set : ListBookSets(m_strRootDir, m_strYear, DataFileExt()))
                m_sets->AddItem({set.unitName, set.supervisor, set.path}, 0);
            if (m_sets->topLevelItemCount() > 0) {
                // The first row is the default; a row whose path equals m_strPath, ignoring case,
                // takes its place. This is how a file just searched for or created ends up
                // selected.
                QTreeWidgetItem* chosen = m_sets->topLevelItem(0);
                for (int i = 0; i < m_sets->topLevelItemCount(); ++i)
                    if (m_sets->topLevelItem(i)->text(2).compare(m_strPath, Qt::CaseInsensitive) ==
                        0)
                        chosen = m_sets->topLevelItem(i);
                m_sets->setCurrentItem(chosen);
                chosen->setSelected(true);
                m_sets->scrollToItem(chosen);
            }
        }
    }
    FillOperators();
}

QString COpenDataFileDlg::SelectedPath() const {
    const QList<QTreeWidgetItem*> selected = m_sets->selectedItems();
    // Column 2 holds the file path; its place is fixed by InsertColumns in OnInitDialog and
    // AddItem in FillSets.
    return selected.size() == 1 ? selected.first()->text(2) : QString();
}

void COpenDataFileDlg::FillOperators() {
    // The password goes with every change of set, so one typed for one set of books is not tried
    // on another.
    m_strPassword.clear();
    m_password->clear();
    m_operators->clear();
    const QString path = SelectedPath();
    if (path.isEmpty()) return;
    int selected = -1;
    m_operators->addItems(OperatorEntriesOf(path, DataFileExt(), m_strOperatorNo, selected));
    // Qt makes the first item current when an empty box is filled, so -1 must be set explicitly to
    // leave no operator chosen.
    m_operators->setCurrentIndex(selected);
    m_password->setFocus();
}

bool COpenDataFileDlg::OnRootTyped() {
    if (m_root->text() == m_strListedRoot) return false;
    // As a folder chosen by browsing.
    m_strRootDir = m_root->text();
    m_strYear.clear();
    CKqBusyIndicator busy(this);
    FillYears();
    return true;
}

bool COpenDataFileDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the root folder's field lists the folder typed there, and the
    // dialog stays for the choice among its sets of books; a folder already
    // listed lets Enter open the selected set as elsewhere.
    if (watched == m_root && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric keypad carries KeypadModifier, so that flag is ignored. OnRootTyped
        // comes last because it rescans the folder and must run only for a plain Enter.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && OnRootTyped()) {
            (m_sets->topLevelItemCount() > 0 ? static_cast<QWidget*>(m_password) : m_sets)
                ->setFocus();
            // Consuming the key keeps this same Enter from also pressing the default button.
            return true;
        }
    }
    return CKqDlg::eventFilter(watched, event);
}

void COpenDataFileDlg::OnYearChosen() {
    if (m_years->currentText() == m_strYear) return;
    CKqBusyIndicator busy(this);
    FillSets();
}

void COpenDataFileDlg::OnOperatorChosen() {
    m_password->setFocus();
    // The choice does not alter m_strOperatorNo, the operator proposed; a password already typed
    // is kept only when the chosen entry begins with that number.
    if (!m_operators->currentText().startsWith(m_strOperatorNo)) {
        m_strPassword.clear();
        m_password->clear();
    }
}

void COpenDataFileDlg::OnBrowse() {
    CKqFolderDlg dlg(m_root->text(), this);
    if (dlg.DoModal() != fw::IDOK || dlg.GetFolder() == m_strRootDir) return;
    m_strRootDir = dlg.GetFolder();
    // Setting the text from code does not emit editingFinished, so the lists have to be refilled
    // explicitly below.
    m_root->setText(m_strRootDir);
    m_strYear.clear();
    CKqBusyIndicator busy(this);
    FillYears();
}

void COpenDataFileDlg::OnSearch() {
    CKqFindBooksDlg dlg(true);
    if (dlg.DoModal() != fw::IDOK || dlg.GetResultPath().isEmpty()) return;
    const QFileInfo found(dlg.GetResultPath());
    // For a found "/a/b/2007.zwd" the root becomes "/a/b" and the year "2007", and m_strPath lets
    // FillSets pick that very file among the rows.
    m_strRootDir = found.absolutePath();
    m_root->setText(m_strRootDir);
    m_strPath = found.filePath();
    // The found file's own year, so that it is the one selected.
    m_strYear = found.completeBaseName();
    m_strOperatorNo = QStringLiteral("101");
    CKqBusyIndicator busy(this);
    FillYears();
}

void COpenDataFileDlg::OnNewYearFile() {
    CNewYearFileDlg dlg;
    // With no set of books open yet, a new one starts in the root folder.
    if (KqApp() && KqApp()->GetEnvironment().GetDataDir().isEmpty())
        dlg.SetStartFolder(m_root->text());
    // Nobody has logged in here: a year file is deleted only with the
    // password of its administrator.
    dlg.SetDeleteNeedsAdminPassword(true);
    dlg.DoModal();
    if (dlg.GetCreatedFolder().isEmpty()) return;
    m_strRootDir = dlg.GetCreatedFolder();
    m_root->setText(m_strRootDir);
    m_strYear = dlg.GetCreatedYear();
    // No separator is inserted, so the created folder has to end with one: "D:/books/" and "2008"
    // give "D:/books/2008.zwd".
    m_strPath = QStringLiteral("%1%2.%3").arg(dlg.GetCreatedFolder(), m_strYear, DataFileExt());
    // The new file's bookkeeper, not its administrator, is proposed.
    m_strOperatorNo = DefaultOperatorOf(m_strPath, DataFileExt());
    CKqBusyIndicator busy(this);
    FillYears();
}

bool COpenDataFileDlg::CheckAndSave() {
    // A folder typed and not yet left is listed first: the choice is made
    // among the sets of books shown.
    if (OnRootTyped()) return false;
    // The view, the file dialog mode and the root folder are stored before the checks, so they are
    // kept even when the login then fails.
    m_nListStyle = m_sets->GetView();
    m_env.SetFileDialogMode(m_nextTime->isChecked() ? 1 : 0);
    m_env.SetRootDir(m_strRootDir);

    const QString path = SelectedPath();
    if (path.isEmpty()) {
        fw::messageBox(QStringLiteral("未选择年度文件！"), QString(), fw::MsgIcon::Warning);
        m_sets->setFocus();
        return false;
    }
    m_strPath = path;
    if (m_operators->currentIndex() < 0) {
        fw::messageBox(QStringLiteral("未选择操作员！"), QString(), fw::MsgIcon::Warning);
        m_operators->setFocus();
        return false;
    }
    const QString entry = m_operators->currentText();
    // A bare number has no blank, so indexOf gives -1, and left(-1) returns the whole text: both
    // "101 A" and "101" yield "101".
    const QString operatorNo = entry.left(entry.indexOf(QLatin1Char(' ')));
    m_env.SetFileAndOperator(path, operatorNo);
    switch (CheckLogin(m_env, operatorNo, m_strPassword, m_previousOperator, m_strPreviousDataDir,
                       DataFileExt())) {
        case LoginCheck::WrongPassword:
            m_password->setFocus();
            m_password->selectAll();
            return false;
        case LoginCheck::Refused:
            return false;
        case LoginCheck::Accepted:
            break;
    }
    // From here on relative paths resolve against the folder of the chosen set of books.
    QDir::setCurrent(m_env.GetDataDir());
    // The clock stops only once the login is accepted; after a failed check the dialog stays open
    // and the clock runs on.
    KillTimer(kClockTimer);
    return true;
}

void COpenDataFileDlg::OnCancel() {
    KillTimer(kClockTimer);
    CKqDlg::OnCancel();
}
