/*
 * Creates and deletes year data files, which are named after their year, and runs the dialog for
 * this work. ListYearFiles finds the usable years of a folder, and that list decides whether a
 * typed year may be created and which neighbouring file it is filled from. CNewYearFileMaker does
 * the work on the files and shows the messages; the dialog hands it the folder, the year and the
 * listed years, then refreshes its list. The listed years must come from the folder the new file
 * goes into, because the source file is opened there.
 */
#include "shell/ui/newyearfiledlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "base/dbfunctions.h"
#include "base/kqfilenamechecker.h"
#include "base/kqparam.h"
#include "base/smallutil.h"
#include "platform/db/dberror.h"
#include "platform/db/fileuse.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/operatorinfo.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqlogin.h"
#include "shell/ui/kqpassworddlg.h"
#include "shell/yeardatafile.h"
#include "shell/yearfileheader.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqedit.h"

namespace {

const QString kInvalidFolder = QStringLiteral("账套文件夹名无效！");

// The parameter group of the accounting calendar, whose dates move with the
// year, and the groups that stay with the year they were written in.
constexpr int kCalendarGroup = 4;
constexpr int kGroupsNotCarried[] = {9000, 6};

// No separator is inserted, so the folder must already end with "/", as NormaliseYearFolder leaves
// it.
QString YearFilePath(const QString& folder, const QString& year, const QString& ext) {
    return QStringLiteral("%1%2.%3").arg(folder, year, ext);
}

}  // namespace

QStringList ListYearFiles(const QString& folder, const QString& ext) {
    QStringList years;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return years;
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.") + ext}, QDir::Files | QDir::CaseSensitive);
    for (const QFileInfo& info : entries) {
        if (info.isDir() || info.isHidden() || !info.isWritable()) continue;
        if (info.suffix().compare(ext, Qt::CaseInsensitive) != 0) continue;
        const QString title = info.completeBaseName();
        // The title is tested for its length alone, not for digits.
        if (title.size() != 4 || years.contains(title)) continue;
        CKqEnvironment env;
        const CKqEnvironment::Glance glance =
            env.OpenAtAGlance(info.filePath(), QStringLiteral("101"), ext);
        // Closed before the result is looked at, so that a refused file is released as well.
        env.CloseDatabase();
        if (glance == CKqEnvironment::Glance::Refused) continue;
        years.append(title);
    }
    // ChooseSourceYear relies on this order; for four-digit years the order as text is also the
    // order in time.
    years.sort();
    return years;
}

bool IsNewYearAcceptable(const QString& year, const QStringList& years) {
    // Comparing as text is enough because both sides have four characters: "1989" is refused and
    // "1990" accepted.
    return year.size() == 4 && year >= QLatin1String("1990") && !years.contains(year);
}

// Turns "\data\books" into "/data/books/". The output folder is written on success alone, so a
// caller keeps its old value after a refusal.
bool NormaliseYearFolder(const QString& text, QString& folder) {
    QString f = text;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The root stands where a drive stands elsewhere; a drive letter names a
    // drive that does not exist on this platform.
    if (!f.startsWith(QLatin1Char('/')) || !QDir(QStringLiteral("/")).exists()) return false;
    for (QChar c : f.mid(1)) {
        switch (c.unicode()) {
            case '*':
            case ':':
            case '?':
            case '"':
            case '>':
            case '<':
            case '|':
                return false;
            default:
                break;
        }
    }
    // The final slash is added only where it is missing, before the test for empty folder names;
    // "/data/" would otherwise fail that test.
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    if (f.contains(QLatin1String("//"))) return false;
    folder = f;
    return true;
}

bool CreateYearFolders(const QString& folder) {
    CKqFileNameChecker creator;
    creator.CreateFolder(folder);
    // The folder itself is checked besides the reported status, so success means that it really
    // exists.
    return creator.GetStatus() == 1 && QFileInfo(folder).isDir();
}

QString ChooseSourceYear(const QStringList& sortedYears, const QString& year) {
    if (sortedYears.isEmpty()) return QString();
    QString source;
    // Each smaller year replaces the one before, which gives the largest only on a sorted list.
    // From 2019, 2021 and 2023, the year 2022 takes 2021, while 2018 finds none below it and falls
    // back to 2019.
    for (const QString& listed : sortedYears)
        if (listed < year) source = listed;
    return source.isEmpty() ? sortedYears.first() : source;
}

QString ShiftCalendarDate(const QString& date, int years) {
    const QString text = date.trimmed();
    // A text too short for a full date, an empty one included, comes back unchanged, as does one
    // whose first four characters are not a number.
    if (text.size() < 8) return date;
    bool ok = false;
    const int year = text.left(4).toInt(&ok);
    if (!ok) return date;
    // "20230131" moved by 1 becomes "20240131"; the year is padded with zeros to four digits.
    return QStringLiteral("%1%2").arg(year + years, 4, 10, QLatin1Char('0')).arg(text.right(4));
}

bool CopyFromSourceYear(CKqApp& app, fw::Database* source, fw::Database* target,
                        const QString& year) {
    YearFileHeader header;
    if (!YearFileHeader::Read(source, header)) return false;
    // Kept before the header takes the new year, because the calendar shift below is the
    // difference of the two.
    const int sourceYear = header.year;
    // The unit's texts go over without blanks at either end; the new year
    // starts with no month closed.
    for (QString* text : {&header.unitName, &header.supervisor, &header.identCode, &header.jt,
                          &header.legalRep, &header.t13})
        *text = TrimChars(*text, QStringLiteral(" "));
    header.year = year.toInt();
    header.closedMonths = 0;
    YearFileHeader::Insert(target, header);
    const int newYear = header.year;
    app.CopyShellTables(source, target);

    if (TableExists(target, CKqParam::Table().name)) {
        // The shift is negative when the source is a later year: filling 2022 from 2023 gives -1.
        const int shift = newYear - sourceYear;
        CKqParam param(target);
        CKqParamArray dates;
        param.ReadGroup(kCalendarGroup, dates);
        // The dates are rewritten in the target after the tables were copied, so the source file
        // keeps its own calendar.
        for (const CKqParam& date : dates)
            param.UpdateValue(kCalendarGroup, date.CsN, ShiftCalendarDate(date.CsVal, shift));
        for (int group : kGroupsNotCarried) param.DeleteGroup(group);
    }
    // Reached only when none of the statements above has thrown.
    CKqLogTask(5, QStringLiteral("建立年数据文件：") + year);
    return true;
}

CNewYearFileMaker::Result CNewYearFileMaker::Create(const QString& folderText, const QString& year,
                                                    const QStringList& years) {
    // A bad or already listed year is declined without a message, like a "no" to the question;
    // Failed is kept for cases where the user has been shown an error.
    if (year.size() != 4 || years.contains(year)) return Declined;
    if (!fw::askYesNo(
            QStringLiteral("真的要在：\n%1\n位置下建立%2年的数据文件吗？").arg(folderText, year),
            QString(), fw::MsgAnswer::No))
        return Declined;
    QString folder;
    if (!NormaliseYearFolder(folderText, folder) || !CreateYearFolders(folder)) {
        fw::messageBox(kInvalidFolder, QString(), fw::MsgIcon::Error);
        return Failed;
    }

    CKqBusyIndicator busy;
    const QString path = YearFilePath(folder, year, m_strExt);
    fw::Database target;
    // Taken before the file is created. The year list leaves out files it cannot use, so a file of
    // this name may exist although the year is not listed, and the cleanup must not remove it.
    const bool existedBefore = QFileInfo::exists(path);
    // A file left half made would block the year: it goes again.
    auto fail = [&](const QString& message) {
        // The database is closed first so that the file is no longer held when it is removed, and
        // the busy indicator is hidden before the message waits for the user.
        target.close();
        if (QFileInfo::exists(path) && !existedBefore) QFile::remove(path);
        busy.Hide();
        fw::messageBox(message, QString(), fw::MsgIcon::Error);
        return Failed;
    };
    const QString createFailed = QStringLiteral("创建年度文件“%1” 失败！").arg(path);
    try {
        target.create(path, QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0"));
        m_app.CreateDataFileSchema(&target);
    } catch (const fw::DbError&) {
        return fail(createFailed);
    }

    const QString sourceYear = ChooseSourceYear(years, year);
    // No source year means that the list was empty: this is the first file of the folder, and it
    // starts from defaults for the year.
    if (sourceYear.isEmpty()) {
        try {
            m_app.InsertDefaults(&target, year.toInt());
        } catch (const fw::DbError&) {
            return fail(createFailed);
        }
    } else {
        // The source is looked for in the folder of the new file, which is why the years passed in
        // must be those of this folder.
        const QString sourcePath = YearFilePath(folder, sourceYear, m_strExt);
        fw::Database source;
        try {
            source.open(sourcePath);
        } catch (const fw::DbError&) {
            return fail(QStringLiteral("打开年度文件“%1” 失败！").arg(sourcePath));
        }
        bool copied = false;
        try {
            copied = CopyFromSourceYear(m_app, &source, &target, year);
        } catch (const fw::DbError&) {
            // A database error and a source without a header end in the same message and the same
            // cleanup.
            copied = false;
        }
        if (!copied) return fail(QStringLiteral("从年度文件“%1”拷贝信息失败！").arg(sourcePath));
    }
    // The file is of this program's data version from the start.
    try {
        // This comes after both ways of filling, so nothing copied from the source can replace the
        // marker.
        RewriteVersionMarker(
            &target, ProgramLabel(m_app.GetIdentity().strTitle, m_app.GetIdentity().strEdition));
    } catch (const fw::DbError&) {
        return fail(createFailed);
    }
    // Closed before the success message, so the file is not held open while the message waits or
    // when the dialog lists the folder again.
    target.close();
    busy.Hide();
    // Set on success alone; a later failed or declined attempt leaves the folder and year of the
    // last file created.
    m_strFolder = folder;
    m_strYear = year;
    fw::messageBox(QStringLiteral("年度文件“%1” 创建成功！").arg(path), QString(),
                   fw::MsgIcon::Information);
    return Created;
}

namespace {

// Asks for the password of the year file's administrator (101); false, with
// the reason shown, when it is not given or wrong.
bool CheckAdminPassword(const QString& path, const QString& ext) {
    CKqEnvironment env;
    if (!env.Open(path, QStringLiteral("101"), true, ext)) return false;
    // Closed before the password is asked, so that this check does not hold the file when Delete
    // goes on to claim it exclusively. The operator's number and password are read from env
    // afterwards.
    env.CloseDatabase();
    if (env.GetOperatorNo() != QLatin1String("101")) return false;
    CKqPasswordDlg dlg(CKqPasswordDlg::Mode::Ask,
                       QStringLiteral("删除年度数据文件需要该账套管理员（101）的口令："));
    if (dlg.DoModal() != fw::IDOK) return false;
    if (CheckOperatorPassword(dlg.m_strPassword, env.GetPassword())) return true;
    fw::messageBox(QStringLiteral("操作员口令不正确！"), QString(), fw::MsgIcon::Warning);
    return false;
}

}  // namespace

bool CNewYearFileMaker::Delete(const QString& folderText, const QString& year) {
    // The folder is tidied more simply here than in Create: "\data\books\" becomes "/data/books",
    // and the path puts the separator back.
    QString folder = folderText;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    const QString path = QStringLiteral("%1/%2.%3").arg(folder, year, m_strExt);
    if (!fw::askYesNo(QStringLiteral("%1\n真的要删除此年度数据文件吗？").arg(path), QString(),
                      fw::MsgAnswer::No))
        return false;
    if (m_bDeleteNeedsAdminPassword && !CheckAdminPassword(path, m_strExt)) return false;
    // The file the application works in is never deleted under it.
    const CKqEnvironment& env = m_app.GetEnvironment();
    // Canonical paths recognise the open file through links and other spellings. They are empty
    // for a file that does not exist, so an empty one must not count as a match.
    const QString open = QFileInfo(env.GetDataFilePath()).canonicalFilePath();
    const bool inUse =
        env.IsOpen() && !open.isEmpty() && QFileInfo(path).canonicalFilePath() == open;
    // Nor one that another program has open.
    const fw::ExclusiveUse use(path);
    // For the application's own file this message is skipped, and the general failure below is
    // shown instead. The claim object lives until the function returns, so it spans the removal.
    if (!inUse && !use.taken()) {
        fw::messageBox(use.refusal(QStringLiteral("删除")), QString(), fw::MsgIcon::Error);
        return false;
    }
    // The order matters: when the file is in use, the removal is not even tried.
    if (inUse || !QFile::remove(path)) {
        fw::messageBox(QStringLiteral("删除年度数据文件：\n%1\n失败！").arg(path), QString(),
                       fw::MsgIcon::Error);
        return false;
    }
    return true;
}

// The folder starts as the open environment's data directory; SetStartFolder can replace it until
// the dialog is run, since the edit box is filled from m_strFolder by the data exchange.
CNewYearFileDlg::CNewYearFileDlg(QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_strFolder(KqApp()->GetEnvironment().GetDataDir()),
      m_folderEdit(new CKqEdit(this)),
      m_browse(new QPushButton(QStringLiteral("&B.浏览..."), this)),
      m_yearEdit(new CKqEdit(this)),
      m_yearList(new QListWidget(this)),
      m_ok(new QPushButton(QStringLiteral("&N.新建"), this)),
      m_cancel(new QPushButton(QStringLiteral("&X.关闭"), this)),
      m_maker(*KqApp(), KqApp()->GetIdentity().strDataFileExt) {
    setWindowTitle(QStringLiteral("建立新年度数据文件"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("路径:"), this), 0, 0);
    layout->addWidget(m_folderEdit, 0, 1);
    layout->addWidget(m_browse, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("输入新建年度:"), this), 1, 0);
    layout->addWidget(m_yearEdit, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("已有年度文件->"), this), 2, 0);
    layout->addWidget(m_yearList, 2, 1, 1, 2);
    auto* note = new QLabel(
        QStringLiteral(
            "注意：当建立了新年度文件后，请使用年末转账功能转账。删除年度文件之前请做好备份。"),
        this);
    note->setWordWrap(true);
    layout->addWidget(note, 3, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("删除: Delete"), this), 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 5, 0, 1, 3);
    m_yearList->setSortingEnabled(true);
    // The list has the focus when a year is selected, so the dialog sees its Delete key only
    // through an event filter.
    m_yearList->installEventFilter(this);
    setControlId(m_folderEdit, kFolderId);
    setControlId(m_browse, kBrowseId);
    setControlId(m_yearEdit, kYearId);
    setControlId(m_yearList, kYearListId);
    setControlId(m_ok, fw::IDOK);
    setControlId(m_cancel, fw::IDCANCEL);
    // The signal also fires when the code clears the year, so the button follows those changes
    // too.
    connect(m_yearEdit, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // A folder typed is taken when the user leaves it (or presses Enter).
    connect(m_folderEdit, &QLineEdit::editingFinished, this, [this] { OnFolderTyped(); });
}

const fw::CommandTable* CNewYearFileDlg::commandTable() const {
    // Static because a pointer to it is returned; it extends the base dialog's table with the
    // browse button.
    static const auto table = fw::CommandTableOf<CNewYearFileDlg>(CKqDlg::commandTable())
                                  .on(kBrowseId, &CNewYearFileDlg::OnBrowse);
    return &table;
}

bool CNewYearFileDlg::OnInitDialog() {
    m_folderEdit->SetInputMode(QStringLiteral("MDBSTRING"), 260);
    m_folderEdit->setMaxLength(260);
    m_yearEdit->SetInputMode(QStringLiteral("STRING DIGIT"), 4);
    m_yearEdit->setMaxLength(4);
    CKqDlg::OnInitDialog();
    // This reads the folder from its edit box, so the data exchange that puts m_strFolder there
    // must have run before.
    OnFolderChange();
    return true;
}

void CNewYearFileDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_folderEdit, m_strFolder);
    dx.text(m_yearEdit, m_strYear);
}

QStringList CNewYearFileDlg::ListedYears() const {
    QStringList years;
    for (int i = 0; i < m_yearList->count(); ++i) years << m_yearList->item(i)->text();
    // Sorted again as text because ChooseSourceYear needs ascending years, whatever order the
    // widget shows.
    years.sort();
    return years;
}

void CNewYearFileDlg::UpdateOk() {
    m_ok->setEnabled(IsNewYearAcceptable(m_yearEdit->text(), ListedYears()));
}

void CNewYearFileDlg::OnFolderChange() {
    // The edit boxes are read into the members first, and then the year is cleared in both places,
    // so that no old year comes back with a later exchange.
    UpdateData(true);
    m_strYear.clear();
    m_yearEdit->clear();
    ListFolder();
}

void CNewYearFileDlg::ListFolder() {
    // Remembered so that OnFolderTyped can tell whether the list is out of date.
    m_strListedFolder = m_folderEdit->text();
    m_yearList->clear();
    m_yearList->addItems(ListYearFiles(m_strListedFolder, KqApp()->GetIdentity().strDataFileExt));
    // The typed year stays the same but may now be listed, or no longer be, so the button is
    // judged again.
    UpdateOk();
}

// Leaving the edit box without a change also leads here; the comparison avoids listing again,
// which would open every candidate file.
void CNewYearFileDlg::OnFolderTyped() {
    // The year typed stays: only the list follows the folder.
    if (m_folderEdit->text() != m_strListedFolder) ListFolder();
}

void CNewYearFileDlg::OnBrowse() {
    const QString chosen = fw::interaction().chooseFolder(QString(), m_folderEdit->text());
    if (chosen.isEmpty()) return;
    m_folderEdit->setText(chosen);
    // Setting the text from code does not emit editingFinished, so the list is refreshed here.
    // Unlike a typed folder, a chosen one also empties the year.
    OnFolderChange();
}

void CNewYearFileDlg::OnDeleteYear() {
    QListWidgetItem* item = m_yearList->currentItem();
    // The current item can be unselected, and the Delete key must not act on a year that is not
    // highlighted.
    if (!item || !item->isSelected()) return;
    // Deleting the item also takes it out of the list, after which the same year can be created
    // again.
    if (m_maker.Delete(m_folderEdit->text(), item->text())) delete item;
    UpdateOk();
}

bool CNewYearFileDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_yearList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnDeleteYear();
        // The key press is consumed here, whether or not a file was deleted.
        return true;
    }
    return CKqDlg::eventFilter(watched, event);
}

bool CNewYearFileDlg::CheckAndSave() {
    // The neighbouring years are those of the folder the file goes into.
    OnFolderTyped();
    // A copy is needed because OnFolderChange clears m_strYear before the new year is looked up in
    // the list.
    const QString year = m_strYear;
    const auto result = m_maker.Create(m_strFolder, year, ListedYears());
    if (result == CNewYearFileMaker::Created) {
        // Lists the folder again, so the new file appears only if it passes the same checks as the
        // others; hence the test for an empty result below. A declined creation leaves the list,
        // the texts and the focus alone.
        OnFolderChange();
        const auto found = m_yearList->findItems(year, Qt::MatchExactly);
        if (!found.isEmpty()) m_yearList->setCurrentItem(found.first());
        m_yearEdit->setFocus();
    } else if (result == CNewYearFileMaker::Failed) {
        m_yearEdit->setFocus();
    }
    return false;  // the dialog stays open for the next year
}
