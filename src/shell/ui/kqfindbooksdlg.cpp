/*
 * Finds the folders that hold year data files and lets the user pick one file from them.
 * CKqBookSearch hangs its tests on a folder walk and reports through two callbacks, which the
 * dialog uses to show progress and to fill its folder list. The walk runs inside OnSearch() on the
 * user interface thread, so clicks are answered only because the folder callback processes events.
 * m_pSearch is set for just that time, and the other methods use it to keep out of a running
 * search. Choosing a folder fills the year list, and CheckAndSave() joins folder and year into the
 * result path.
 */
#include "shell/ui/kqfindbooksdlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "platform/sys/files.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "ui/kqedit.h"
#include "ui/kqfolderdlg.h"

namespace {

constexpr int kFrameSize = 47;

// Stops at one character so that the root "/" survives; "/data//" becomes "/data".
QString WithoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 &&
           (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

}  // namespace

// The cheap tests on name and attributes come first, because the last one opens the file as a
// database and a walk may meet a great many files.
bool IsSearchYearFile(const QFileInfo& file, const QString& ext) {
    if (file.isDir() || file.isHidden() || !file.isWritable()) return false;
    if (file.suffix().compare(ext, Qt::CaseInsensitive) != 0) return false;
    // completeBaseName() reaches to the last dot: "2007.zwd" gives "2007" and passes,
    // "2007.bak.zwd" gives "2007.bak" and fails. The four characters need not be digits.
    if (file.completeBaseName().size() != 4) return false;
    CKqEnvironment probe;
    const CKqEnvironment::Glance glance =
        probe.OpenAtAGlance(file.filePath(), QStringLiteral("101"), ext);
    probe.CloseDatabase();
    return glance != CKqEnvironment::Glance::Refused;
}

QStringList SearchFolderYears(const QString& folder, const QString& ext) {
    QStringList years;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.suffix().compare(ext, Qt::CaseInsensitive) != 0) continue;
        const QString title = file.completeBaseName();
        // On a disk that tells case apart, 2007.zwd and 2007.ZWD share one title. The list is
        // asked first, so the second is not opened once the first was accepted; if the first was
        // refused, the second still gets its chance.
        if (!years.contains(title) && IsSearchYearFile(file, ext)) years << title;
    }
    return years;
}

// Both lambdas keep the address of this object, so it must stay in place, neither copied nor
// moved, as long as the walk can call them.
CKqBookSearch::CKqBookSearch(const QString& ext) : m_ext(ext) {
    m_walk.onFolder = [this](const QString& folder) {
        m_current = folder;
        if (onFolder) onFolder(folder);
        return true;
    };
    m_walk.onFile = [this](const QFileInfo& file) {
        if (!IsSearchYearFile(file, m_ext)) return true;
        const QString folder = file.absolutePath();
        // A folder reached a second time is neither listed nor reported again.
        if (!m_folders.contains(folder)) {
            m_folders << folder;
            if (onFound) onFound(folder);
        }
        return false;  // one year file is enough for its folder
    };
}

// Blocks until the walk has ended or was stopped. The folders of an earlier run are dropped first.
// " /data/ " is searched as "/data"; a location of blanks counts as empty and selects the default
// roots.
bool CKqBookSearch::Run(const QString& location) {
    m_folders.clear();
    const QString folder = WithoutTrailingSeparator(location.trimmed());
    return m_walk.run(folder.isEmpty() ? fw::defaultSearchRoots() : QStringList{folder});
}

const QString& CKqFindBooksDlg::LocationInputMode() {
    // The separator "/" is a folder's, so it may be typed here.
    static const QString mode = QStringLiteral("STRING NOT *?\"><|");
    return mode;
}

QPixmap CKqFindBooksDlg::AnimationFrame(int index) {
    QPixmap pixmap(kFrameSize, kFrameSize);
    // A new QPixmap has undefined content, so it must be filled before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A magnifier over a folder, its glass moving along three places.
    p.setPen(QPen(QColor(0x80, 0x60, 0x10), 1));
    p.setBrush(QColor(0xF0, 0xD0, 0x60));
    p.drawRect(4, 14, 34, 24);
    p.drawRect(4, 10, 14, 5);
    const QPointF centres[3] = {{16, 22}, {24, 26}, {32, 22}};
    // Maps any index, even a negative one, to 0, 1 or 2: 7 gives 1, and -1 gives (-1 + 3) % 3 = 2.
    const QPointF c = centres[((index % 3) + 3) % 3];
    p.setBrush(QColor(0xC0, 0xE0, 0xFF, 0xC0));
    p.setPen(QPen(Qt::darkGray, 2.5));
    p.drawEllipse(c, 8, 8);
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    // At the rightmost place the handle ends at x = 32 + 12 = 44, and half the pen width takes it
    // to 46, still inside the 47 pixels.
    p.drawLine(c + QPointF(6, 6), c + QPointF(12, 12));
    return pixmap;
}

CKqFindBooksDlg::CKqFindBooksDlg(bool open, QWidget* parent)
    : CKqDlg(kTemplateId, parent),
      m_bOpen(open),
      m_search(new QPushButton(QStringLiteral("搜索"), this)),
      m_folders(new QListWidget(this)),
      m_years(new QListWidget(this)),
      m_location(new CKqEdit(this)),
      m_browse(new QPushButton(QStringLiteral("浏览..."), this)),
      m_open(new QPushButton(QStringLiteral("打开"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_animation(new QLabel(this)) {
    setWindowTitle(QStringLiteral("建立新账套"));
    auto* layout = new QGridLayout(this);
    QLabel* locationLabel = fw::mnemonicLabel(QStringLiteral("&N.搜索位置："), m_location, this);
    layout->addWidget(locationLabel, 0, 0);
    layout->addWidget(m_location, 0, 1);
    layout->addWidget(m_browse, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("账套文件夹："), this), 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("年度："), this), 1, 2);
    layout->addWidget(m_folders, 2, 0, 2, 2);
    layout->addWidget(m_years, 2, 2);
    layout->addWidget(m_animation, 3, 2, Qt::AlignLeft | Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_search);
    buttons->addWidget(m_open);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 4, 0, 1, 3);
    layout->setColumnStretch(1, 1);
    m_folders->setMinimumWidth(320);
    m_years->setMaximumWidth(120);
    // The 3 extra pixels of height make up for the top margin set below; without them the frame
    // would be cut.
    m_animation->setFixedSize(kFrameSize, kFrameSize + 3);
    m_animation->setContentsMargins(0, 3, 0, 0);
    m_location->setMaxLength(260);
    setControlId(m_search, kSearchId);
    setControlId(m_folders, kFolderListId);
    setControlId(m_years, kYearListId);
    setControlId(m_location, kLocationId);
    setControlId(m_browse, kBrowseId);
    setControlId(m_open, kOpenId);
    setControlId(m_cancel, fw::IDCANCEL);
    connect(m_folders, &QListWidget::currentRowChanged, this, [this] {
        // During a search m_strLocation shows the folder being examined, so a change of row must
        // not overwrite it or start reading years.
        if (!IsSearching()) OnFolderSelected();
    });
    connect(m_years, &QListWidget::itemDoubleClicked, this, [this] { pressOk(); });
}

const fw::CommandTable* CKqFindBooksDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqFindBooksDlg>(CKqDlg::commandTable())
                                  .on(kSearchId, &CKqFindBooksDlg::OnSearch)
                                  .on(kBrowseId, &CKqFindBooksDlg::OnBrowse)
                                  .on(kOpenId, &CKqFindBooksDlg::OnOpen);
    return &table;
}

bool CKqFindBooksDlg::OnInitDialog() {
    m_location->SetInputMode(LocationInputMode(), 260);
    m_open->setEnabled(m_bOpen);
    CKqDlg::OnInitDialog();
    return true;
}

void CKqFindBooksDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_location, m_strLocation);
}

// Locks what could change the location or end the dialog during the walk. Afterwards the open
// button comes back only if the dialog was made for opening.
void CKqFindBooksDlg::SetSearching(bool searching) {
    m_search->setText(searching ? QStringLiteral("停止") : QStringLiteral("搜索"));
    m_open->setEnabled(!searching && m_bOpen);
    m_cancel->setEnabled(!searching);
    m_browse->setEnabled(!searching);
    m_location->setReadOnly(searching);
    if (searching)
        SetTimer(kTimerId, 5000);
    else
        KillTimer(kTimerId);
}

// Can be entered a second time while the first call is still inside Run(): processEvents()
// delivers the click, this call asks the walk to stop and returns, and the first call then carries
// on behind Run().
void CKqFindBooksDlg::OnSearch() {
    if (m_pSearch) {
        m_pSearch->Stop();
        return;
    }
    UpdateData(true);
    // The folder callback overwrites m_strLocation to show progress, so the user's entry is kept
    // here and put back after the search.
    const QString location = m_strLocation;
    m_folders->clear();
    m_years->clear();

    CKqBookSearch search(KqApp() ? KqApp()->GetIdentity().strDataFileExt : QStringLiteral("zwd"));
    search.onFolder = [this](const QString& folder) {
        m_strLocation = folder;
        OnTick();
        // The stop button answers while the search runs.
        QCoreApplication::processEvents();
    };
    search.onFound = [this](const QString& folder) { m_folders->addItem(folder); };
    m_pSearch = &search;
    SetSearching(true);
    search.Run(location);
    // The search is a local object, so the pointer must be cleared before it goes out of scope. It
    // must also be null before SelectOpenSetOfBooks(), since the row handler ignores changes
    // during a search.
    m_pSearch = nullptr;
    SetSearching(false);

    m_strLocation = location;
    UpdateData(false);
    SelectOpenSetOfBooks();
}

// Preselects the set of books now open in the application, if the search found it. The folder must
// match the listed text exactly, and the year is looked up as a file title, 2007 as "2007".
void CKqFindBooksDlg::SelectOpenSetOfBooks() {
    CKqApp* app = KqApp();
    if (!app || app->GetEnvironment().GetDataDir().isEmpty()) return;
    const auto folders = m_folders->findItems(app->GetEnvironment().GetDataDir(), Qt::MatchExactly);
    if (folders.isEmpty()) return;
    m_folders->setCurrentItem(folders.first());
    // Called directly because currentRowChanged is not sent when the row was already the current
    // one.
    OnFolderSelected();
    const auto years =
        m_years->findItems(QString::number(app->GetEnvironment().GetYear()), Qt::MatchExactly);
    if (years.isEmpty()) return;
    m_years->setCurrentItem(years.first());
    if (app->GetLogDatabase().isOpen()) CKqLogTask(4, QStringLiteral("搜索账套"));
}

void CKqFindBooksDlg::OnFolderSelected() {
    QListWidgetItem* item = m_folders->currentItem();
    if (!item) return;
    m_strLocation = item->text();
    m_location->setText(m_strLocation);
    FillYears(m_strLocation);
}

void CKqFindBooksDlg::FillYears(const QString& folder) {
    m_years->clear();
    m_years->addItems(SearchFolderYears(
        folder, KqApp() ? KqApp()->GetIdentity().strDataFileExt : QStringLiteral("zwd")));
    // The titles come in name order, so the last row is the latest year: 2005, 2006, 2007 selects
    // 2007.
    if (m_years->count() > 0) m_years->setCurrentRow(m_years->count() - 1);
}

void CKqFindBooksDlg::OnBrowse() {
    UpdateData(true);
    CKqFolderDlg dlg(m_strLocation, this);
    if (dlg.DoModal() != fw::IDOK) return;
    m_strLocation = dlg.GetFolder();
    UpdateData(false);
}

// Called for each folder entered and by the timer. Ticks 0, 5, 10 and so on draw a frame; the wrap
// at 100, a multiple of 5, keeps that rhythm, as tick 95 is followed by tick 0 five calls later.
void CKqFindBooksDlg::OnTick() {
    if (m_nTicks % 5 == 0) {
        m_animation->setPixmap(AnimationFrame(m_nFrames % 3));
        ++m_nFrames;
    }
    m_nTicks = (m_nTicks + 1) % 100;
    m_location->setText(m_strLocation);
    // Paints at once, since the walk holds up the normal event loop.
    repaint();
}

void CKqFindBooksDlg::OnTimer(unsigned id) {
    if (id == kTimerId) OnTick();
}

void CKqFindBooksDlg::OnOpen() {
    OnOK();
}

bool CKqFindBooksDlg::CheckAndSave() {
    if (IsSearching() || !m_bOpen) return false;
    QListWidgetItem* folder = m_folders->currentItem();
    QListWidgetItem* year = m_years->currentItem();
    // A list item can be current without being selected, so both are asked for before the choice
    // counts.
    if (!folder || !year || !folder->isSelected() || !year->isSelected()) return false;
    const QString ext = KqApp() ? KqApp()->GetIdentity().strDataFileExt : QStringLiteral("zwd");
    // "/data/books/" and 2007 give "/data/books/2007.zwd". If the disk holds no such file in any
    // spelling, this path itself becomes the result.
    const QString path =
        QStringLiteral("%1/%2.%3").arg(WithoutTrailingSeparator(folder->text()), year->text(), ext);
    // The file as it is spelt on the disk (2007.ZWD for 2007.zwd).
    const QString found = fw::findExistingNoCase(path);
    m_strResult = found.isEmpty() ? path : found;
    return true;
}

void CKqFindBooksDlg::OnCancel() {
    // The running search lives in the stack frame of OnSearch() and its callbacks use this
    // dialog's widgets, so the dialog must not end before Run() returns.
    if (IsSearching()) return;  // the search button stops a search
    CKqDlg::OnCancel();
}
