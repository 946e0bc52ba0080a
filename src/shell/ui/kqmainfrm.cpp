/*
 * Builds the program's main window around an MDI area and answers its view, help and background
 * commands. Create makes the status bar, tool bar, menu, dock bars, template box and information
 * box in that order, and the other methods reach them through member pointers that are null until
 * then. The bar-toggling commands use the bars' own control ids, so one handler and one updater
 * serve them. The template box's size, side and tab go as text into parameter rows: closeEvent has
 * SaveBarState write them, and RestoreTemplateBox reads the size and side back. The background
 * picture is found from the program's path and the user data folder.
 */
#include "shell/ui/kqmainfrm.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>

#include "base/kqdatatype.h"
#include "base/kqparam.h"
#include "platform/db/dberror.h"
#include "platform/sys/interaction.h"
#include "platform/sys/programfiles.h"
#include "platform/ui/childframe.h"
#include "res/menus.h"
#include "res/strings.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/outbox.h"
#include "ui/kqdlg.h"

namespace {

// The Cs key of the template box's parameter rows: CsN -1 holds the size and side, CsN -2 the
// index of the selected tab.
constexpr int kBoxGroup = 1201;

// One of the four dock bars; any other id stands for the left one.
int KnownDockBar(int dockBar) {
    switch (dockBar) {
        case CKqMainFrm::kDockTop:
        case CKqMainFrm::kDockRight:
        case CKqMainFrm::kDockBottom:
            return dockBar;
        default:
            return CKqMainFrm::kDockLeft;
    }
}

}  // namespace

// The popup sits inside an untitled outer definition, so a caller builds its menu from
// items.first(), as contextMenuEvent does.
fw::MenuDef MainFramePopupMenu() {
    return {
        QString(),
        0,
        {fw::MenuDef::popup(
            QStringLiteral("查看"),
            {
                {QStringLiteral("操作环境注册..."), CKqMainFrm::kLoginCommand, {}},
                fw::MenuDef::separator(),
                {QStringLiteral("工具栏"), CKqMainFrm::kToolBarId, {}},
                {QStringLiteral("状态栏"), CKqMainFrm::kStatusBarId, {}},
                {QStringLiteral("模板框\tAlt+2"), CKqMainFrm::kTemplateBoxId, {}},
                {QStringLiteral("信息框\tAlt+3"), CKqMainFrm::kOutBoxId, {}},
                fw::MenuDef::separator(),
                {QStringLiteral("帮助"), res::ID_HELP_FINDER, {}},
                {QStringLiteral("计算器"), res::ID_KQ_CALCULATOR, {}},
                {QStringLiteral("改变框架背景图案..."), CKqMainFrm::kChangeBackgroundCommand, {}},
            })}};
}

CKqMainFrm::CKqMainFrm(CKqApp* app) : m_app(app) {
    // Closing must not delete the frame: the object outlives its window, and the code that made it
    // destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The lambda drops the signal's window argument and uses the default addToTitle, so the title
    // follows the active document. The signal can come before Create has run, when the operator
    // pane is still null.
    connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this] { OnUpdateFrameTitle(); });
}

CKqMainFrm::~CKqMainFrm() = default;

// The application's module list must be filled before this call, because the template box makes
// its tabs from the list handed over here. Without an application the box gets no modules and so
// no tabs. A false return stops at the box that failed and does not undo the earlier steps.
bool CKqMainFrm::Create() {
    // Status bar: the message pane, the operator pane, caps and num lock.
    m_pStatusBar = new QStatusBar(this);
    m_pStatusBar->setObjectName(QString::number(kStatusBarId));
    setStatusBar(m_pStatusBar);
    auto* caps = new QLabel(res::loadString(res::IDS_INDICATOR_CAPS), m_pStatusBar);
    auto* num = new QLabel(res::loadString(res::IDS_INDICATOR_NUM), m_pStatusBar);
    m_pOperatorPane = new QLabel(m_pStatusBar);
    // Keeps room for the operator even while the text is empty: a num lock label 30 pixels wide
    // gives a pane of at least 150.
    m_pOperatorPane->setMinimumWidth(5 * num->sizeHint().width());
    // Permanent widgets stand at the right end in the order they are added, and temporary messages
    // do not cover them.
    m_pStatusBar->addPermanentWidget(m_pOperatorPane);
    m_pStatusBar->addPermanentWidget(caps);
    m_pStatusBar->addPermanentWidget(num);

    // Tool bar; its buttons send their commands to the frame.
    m_pToolBar = addToolBarFrom(
        QStringLiteral("工具栏"),
        {
            {res::ID_FILE_NEW, QStringLiteral("新建"), QStringLiteral("document-new")},
            {res::ID_FILE_OPEN, QStringLiteral("打开"), QStringLiteral("document-open")},
            {0, QString(), QString()},
            {res::ID_FILE_PRINT, QStringLiteral("打印"), QStringLiteral("document-print")},
            {0, QString(), QString()},
            {res::ID_KQ_CALCULATOR, QStringLiteral("计算器"),
             QStringLiteral("accessories-calculator")},
            {res::ID_HELP_FINDER, QStringLiteral("帮助"), QStringLiteral("help-contents")},
        });
    m_pToolBar->setObjectName(QString::number(kToolBarId));
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);

    // The main menu and its keys; a module's settings menu joins the menu
    // when its template-box tab is selected.
    setMainMenu(res::mainMenu());
    setAccelerators(res::accelerators(res::IDR_MAINFRAME));

    // The dock bars go in before the two boxes, which are docked further down.
    EnableDocking();
    // Filled before the boxes are created, since both are handed its address. As a member it lasts
    // as long as the frame.
    m_barImages = CKqBar::DefaultButtonImages();

    // Template box, docked on the left.
    m_pTemplateBox = new CKqTemplateBox(m_app ? m_app->GetModules() : QList<CKqDataType*>{}, this);
    if (!m_pTemplateBox->Create(&m_barImages)) return false;
    m_pTemplateBox->DockAt(kDockLeft);
    m_pTemplateBox->show();

    // Information box, docked at the bottom and hidden at first.
    m_pOutBox = new COutBox(this);
    if (!m_pOutBox->Create(this, &m_barImages)) return false;
    m_pOutBox->hide();
    m_pOutBox->DockAt(kDockBottom);

    LoadBackground();
    return true;
}

// A second call does nothing: a left dock bar that is already there shows that the document area
// has been wrapped.
void CKqMainFrm::EnableDocking() {
    if (CKqDockBar::Find(this, kDockLeft)) return;
    // takeCentralWidget gives up the document area without deleting it. Calling setCentralWidget
    // while the old widget was still in place would have Qt delete that widget.
    QWidget* client = takeCentralWidget();
    setCentralWidget(CKqDockBar::CreateDockBars(client, this));
}

// Null also comes back for a known id whose bar has not been made yet, so callers test the result.
QWidget* CKqMainFrm::controlBar(unsigned id) const {
    switch (id) {
        case kToolBarId:
            return m_pToolBar;
        case kStatusBarId:
            return m_pStatusBar;
        case kTemplateBoxId:
            return m_pTemplateBox;
        case kOutBoxId:
            return m_pOutBox;
        default:
            return nullptr;
    }
}

// The table is built once, on first use, on top of the base frame's table. The range from
// kToolBarId to kStatusBarId needs the ids in that order. An id between them would also reach the
// bar handlers, where controlBar gives null: the toggle then does nothing and the entry is
// disabled.
const fw::CommandTable* CKqMainFrm::commandTable() const {
    static const auto table =
        fw::CommandTableOf<CKqMainFrm>(fw::MainFrame::commandTable())
            .on(kOpenCommand, &CKqMainFrm::OnOpen)
            .onRange(kTemplateBoxId, kTemplateBoxId, &CKqMainFrm::OnToggleBar)
            .onRange(kOutBoxId, kOutBoxId, &CKqMainFrm::OnToggleBar)
            .onRange(kToolBarId, kStatusBarId, &CKqMainFrm::OnToggleBar)
            .updateRange(kTemplateBoxId, kTemplateBoxId, &CKqMainFrm::OnUpdateToggleBar)
            .updateRange(kOutBoxId, kOutBoxId, &CKqMainFrm::OnUpdateToggleBar)
            .updateRange(kToolBarId, kStatusBarId, &CKqMainFrm::OnUpdateToggleBar)
            .on(kChangeBackgroundCommand, &CKqMainFrm::OnChangeBackground)
            .on(res::ID_HELP_FINDER, &CKqMainFrm::OnHelp)
            .on(res::ID_KQ_CALCULATOR, &CKqMainFrm::OnCalculator)
            .on(res::ID_APP_EXIT, &CKqMainFrm::OnAppExit);
    return &table;
}

// Sends the command out again under the id of the open command, starting at the frame, so opening
// has a single handler to maintain.
void CKqMainFrm::OnOpen() {
    fw::routeCommand(*this, res::ID_FILE_OPEN);
}

void CKqMainFrm::OnToggleBar(fw::CommandId id) {
    if (QWidget* bar = controlBar(id)) bar->setVisible(!bar->isVisible());
}

// The check mark uses the same isVisible test as OnToggleBar, so a checked entry is one that the
// command would hide. A bar that does not exist yet gives a disabled, unchecked entry.
void CKqMainFrm::OnUpdateToggleBar(fw::CommandState& state) {
    QWidget* bar = controlBar(state.id());
    state.enable(bar != nullptr);
    state.setCheck(bar && bar->isVisible());
}

void CKqMainFrm::OnHelp() {
    WinHelp(0);
}

void CKqMainFrm::OnCalculator() {
    CKqDlg::ShowCalculator();
}

// close() passes through closeEvent, so the session state is saved on this way out too.
void CKqMainFrm::OnAppExit() {
    close();
}

// For example, 0x10064 gives a context popup, while 0x20000 falls in the gap between the two
// ranges and gives the contents, as does the 0 that OnHelp passes.
fw::HelpRequest CKqMainFrm::HelpRequestFor(unsigned data) {
    const bool popup = (data >= 0x10000 && data <= 0x1FFFF) || (data >= 0x30000 && data <= 0x5FFFF);
    if (popup) return {fw::HelpRequest::Kind::ContextPopup, data, QString()};
    return {fw::HelpRequest::Kind::Contents, data, QString()};
}

void CKqMainFrm::WinHelp(unsigned data) {
    fw::interaction().showHelp(HelpRequestFor(data));
}

// Builds the title as product(edition)：unit(data file), followed by " - " and the document's title
// if a document is active and has one. Without an application the first part and the operator text
// are empty.
void CKqMainFrm::OnUpdateFrameTitle(bool addToTitle) {
    QString title;
    QString operatorText;
    if (m_app) {
        // arg with two strings fills both markers in one pass, so a percent sign inside the
        // product title is not taken for a marker.
        title = QStringLiteral("%1(%2)：")
                    .arg(m_app->GetIdentity().strTitle, m_app->GetIdentity().strEdition) +
                m_app->GetEnvironment().GetUnitName() + QLatin1Char('(') +
                m_app->GetEnvironment().GetDataFilePath() + QLatin1Char(')');
        operatorText = QStringLiteral("操作：") + m_app->GetEnvironment().GetOperatorNo() +
                       QLatin1Char(',') + m_app->GetEnvironment().GetOperatorName();
    }
    if (addToTitle) {
        if (QMdiSubWindow* child = mdiArea()->activeSubWindow()) {
            const QString docTitle = child->windowTitle();
            if (!docTitle.isEmpty()) title += QStringLiteral(" - ") + docTitle;
        }
    }
    setWindowTitle(title);
    if (m_pOperatorPane) m_pOperatorPane->setText(operatorText);
}

// This is the one path that OnChangeBackground writes to. LoadBackground looks through a list of
// candidates made from the same program path, folder and suffix.
QString CKqMainFrm::BackgroundPicturePath(const QString& programPath) {
    if (programPath.isEmpty()) return QString();
    return fw::besideProgram(programPath, fw::userDataFolder(), QStringLiteral("_MainFrm.bmp"));
}

// The first candidate that exists is used and ends the search. If there is none, the document area
// is not subclassed here.
void CKqMainFrm::LoadBackground() {
    const QString program = fw::currentProgramPath();
    if (program.isEmpty()) return;
    for (const QString& path : fw::besideProgramCandidates(program, fw::userDataFolder(),
                                                           QStringLiteral("_MainFrm.bmp"))) {
        if (!QFileInfo::exists(path)) continue;
        m_mdiClient.SubclassWindow(mdiArea());
        m_mdiClient.SetBackgroundDib(path);
        return;
    }
}

void CKqMainFrm::OnChangeBackground() {
    const QString target = BackgroundPicturePath(fw::currentProgramPath());
    if (target.isEmpty()) return;
    CKqPictureFileDlg dlg(target, QStringLiteral("选择框架背景图案"));
    dlg.DoModal();
    const QString chosen = dlg.GetPathName();
    // Nothing is copied when no path came back or when the picture already in use was picked. The
    // comparison ignores case, so the same path in other letters counts as the same file.
    if (chosen.isEmpty() || chosen.compare(target, Qt::CaseInsensitive) == 0) return;

    // QFile::copy does not create folders, so the target's folder has to exist first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The old picture goes only once the new one is in place.
    const QString staged = target + QStringLiteral(".new");
    // QFile::copy refuses to overwrite, so a staged file left by an earlier run would make each
    // later copy fail.
    QFile::remove(staged);
    if (!QFile::copy(chosen, staged)) {
        fw::messageBox(QStringLiteral("拷贝文件失败！"), QString(), fw::MsgIcon::Error);
        return;
    }
    // QFile::rename does not replace an existing file either, so the target's name must be free
    // before the staged copy can take it.
    QFile::remove(target);
    if (!QFile::rename(staged, target)) {
        QFile::remove(staged);
        fw::messageBox(QStringLiteral("拷贝文件失败！"), QString(), fw::MsgIcon::Error);
        return;
    }
    // LoadBackground subclasses the area only when it finds a picture, so the first picture ever
    // chosen needs the call here.
    m_mdiClient.SubclassWindow(mdiArea());
    m_mdiClient.SetBackgroundDib(target);
    // A QMdiArea paints its background on its viewport, so it is the viewport that must be
    // repainted.
    mdiArea()->viewport()->update();
}

// The order width, height, side is the one ParseBoxPlace expects; a place of 300 by 200 starts
// with "300 200 ".
QString CKqMainFrm::BoxPlaceText(const BoxPlace& place) {
    return QStringLiteral("%1 %2 %3").arg(place.width).arg(place.height).arg(place.dockBar);
}

// Takes the first three fields split at white space and ignores further ones. Fewer than three, or
// one that is not a whole number, returns the defaults of BoxPlace, side included.
CKqMainFrm::BoxPlace CKqMainFrm::ParseBoxPlace(const QString& value, const QSize& client) {
    BoxPlace place;
    const QStringList parts =
        value.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool ok = parts.size() >= 3;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; ok && i < 3; ++i) numbers[i] = parts.at(i).toInt(&ok);
    if (!ok) return place;
    place.width = numbers[0];
    place.height = numbers[1];
    const int cx = client.width();
    const int cy = client.height();
    // The limits are a sixth and five sixths of the client area. With 1200 by 900, widths from 200
    // to 1000 and heights from 150 to 750 pass. A stored 300 by 100 fails on its height, and both
    // numbers are then replaced, not just the bad one.
    if (place.width < cx / 6 || place.width > cx * 5 / 6 || place.height < cy / 6 ||
        place.height > cy * 5 / 6) {
        place.width = 250;
        place.height = 150;
    }
    // The side is judged apart from the size, so a rejected size still keeps its stored side.
    place.dockBar = KnownDockBar(numbers[2] & 0xE81F);
    return place;
}

// A floating box has no side to store, so it is written as docked left with its floating size.
// Before Create the defaults of BoxPlace are returned.
CKqMainFrm::BoxPlace CKqMainFrm::CurrentBoxPlace() const {
    BoxPlace place;
    if (!m_pTemplateBox) return place;
    const QSize size = m_pTemplateBox->StoredSize();
    place.width = size.width();
    place.height = size.height();
    place.dockBar = m_pTemplateBox->IsFloating() ? kDockLeft : m_pTemplateBox->DockSide();
    return place;
}

// Of three tabs, index 2 is stored as 2, while 3 and the -1 of an empty tab bar become 0.
int CKqMainFrm::StoredTabIndex(int selected, int tabCount) {
    return selected < 0 || selected >= tabCount ? 0 : selected;
}

// Each row is deleted before it is inserted, so repeated saves leave one row per key instead of
// adding duplicates.
void CKqMainFrm::SaveBarState(CKqParam& param) {
    CKqParam size;
    size.Cs = kBoxGroup;
    size.CsN = -1;
    size.CsVal = BoxPlaceText(CurrentBoxPlace());
    param.Delete(kBoxGroup, -1);
    param.Insert(size);

    CKqParam tab;
    tab.Cs = kBoxGroup;
    tab.CsN = -2;
    tab.CsNa = QStringLiteral("初始模块标签索引");
    const int count = m_pTemplateBox ? m_pTemplateBox->GetTabCount() : 0;
    const int selected = m_pTemplateBox ? m_pTemplateBox->GetCurTab() : -1;
    tab.CsVal = QString::number(StoredTabIndex(selected, count));
    param.Delete(kBoxGroup, -2);
    param.Insert(tab);
}

// Call this after Create and once the frame has its size, because the stored size is judged
// against ClientAreaSize. A missing row leaves the value empty, which ParseBoxPlace turns into the
// default place, so the box is sized and docked either way.
void CKqMainFrm::RestoreTemplateBox(CKqParam& param) {
    if (!m_pTemplateBox) return;
    CKqParam row;
    QString value;
    if (param.Read(kBoxGroup, -1, row) > 0) value = row.CsVal;
    const BoxPlace place = ParseBoxPlace(value, ClientAreaSize());
    m_pTemplateBox->SetStateSizes(QSize(place.width, place.height));
    m_pTemplateBox->DockAt(place.dockBar);
}

// Once EnableDocking has run, the central widget is the one that holds the dock bars, so the space
// of docked boxes counts as client area.
QSize CKqMainFrm::ClientAreaSize() const {
    // The area inside the frame between its tool bars and status bar.
    return centralWidget() ? centralWidget()->size() : size();
}

// The state is collected before the base class handles the event, while the bars and module pages
// still exist. Without an application nothing is saved.
void CKqMainFrm::closeEvent(QCloseEvent* event) {
    if (m_app) {
        // The box's size and tab and the modules' page styles go to the disk
        // in one write with the window rectangles.
        m_app->SaveSessionState([this] {
            // If this throws, the loop after it does not run and no page style is saved.
            SaveBarState(m_app->GetParam());
            for (CKqDataType* module : m_app->GetModules()) module->SavePageStyle();
        });
    }
    fw::MainFrame::closeEvent(event);
}

// The event's position is relative to the frame, and the document area may lie several widgets
// deeper, so the point is mapped before the test. Clicks outside the area are left to the base
// class.
void CKqMainFrm::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint inArea = mdiArea()->mapFrom(this, event->pos());
    if (!mdiArea()->rect().contains(inArea)) {
        fw::MainFrame::contextMenuEvent(event);
        return;
    }
    const fw::MenuDef menu = MainFramePopupMenu();
    QMenu* popup = fw::buildMenu(menu.items.first(), this,
                                 [this] { return static_cast<fw::CmdTarget*>(this); });
    // Sets the enabled and checked states just before showing, so the bar entries match what is
    // visible now.
    fw::updateMenu(popup, *this);
    fw::interaction().popupMenu(*popup, event->globalPos());
    // The menu is a child of the frame, so without this delete one menu would pile up for each
    // right click until the frame is destroyed.
    delete popup;
}
