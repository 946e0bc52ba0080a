/*
 * Gives dialogs a shared layer of keyboard, menu, help and background handling. Enter, F12 and
 * popup choices are routed as commands through the command table, while F1 calls OnHelp directly.
 * On opening, the dialog looks for its own picture file and then for the shared one; a loaded
 * picture is painted behind the controls and also sets the base colour of edit boxes that cannot
 * be edited. OK runs the data exchange, then CheckAndSave, then the base class, and stops at the
 * first step that fails.
 */
#include "ui/kqdlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include "platform/sys/programfiles.h"
#include "platform/ui/menus.h"
#include "res/menus.h"
#include "ui/kqcalcdlg.h"

namespace {

// One handler serves the whole program. It is a local static, so it is constructed on first use;
// while it is empty, ShowCalculator opens the built-in dialog.
std::function<void()>& calculatorHandler() {
    static std::function<void()> handler;
    return handler;
}

QString pictureSuffix(unsigned templateId) {
    return QStringLiteral("_Dlg%1.bmp").arg(templateId);
}

const QString kSharedSuffix = QStringLiteral("_Dlg.bmp");

// The order of the list decides which file wins. A folder of the same name does not count, and the
// result is empty when nothing matches.
QString firstExisting(const QStringList& paths) {
    for (const QString& path : paths)
        if (QFileInfo(path).isFile()) return path;
    return QString();
}

}  // namespace

// ---------------------------------------------------------------------------
// CKqDlg

CKqDlg::CKqDlg(unsigned templateId, QWidget* parent, unsigned iconId)
    : fw::Dialog(templateId, parent), m_iconId(iconId) {}

CKqDlg::~CKqDlg() = default;

const fw::CommandTable* CKqDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqDlg>(fw::Dialog::commandTable())
                                  .on(res::ID_DLG_ENTER, &CKqDlg::OnEnter)
                                  .on(res::ID_KQ_CALCULATOR, &CKqDlg::OnCalculator)
                                  .on(res::ID_KQ_CHANGE_BACKGROUND, &CKqDlg::OnChangeBackground)
                                  .on(res::ID_HELP_FINDER, &CKqDlg::OnHelpFinder);
    return &table;
}

QString CKqDlg::PicturePath(unsigned templateId) {
    return fw::besideProgram(fw::currentProgramPath(), fw::userDataFolder(),
                             pictureSuffix(templateId));
}

QString CKqDlg::SharedPicturePath() {
    return fw::besideProgram(fw::currentProgramPath(), fw::userDataFolder(), kSharedSuffix);
}

// All candidate places for the dialog's own picture are tried before any place for the shared one,
// so an own picture wins wherever it lies.
QString CKqDlg::FindPicture(unsigned templateId) {
    const QString program = fw::currentProgramPath();
    const QString own = firstExisting(
        fw::besideProgramCandidates(program, fw::userDataFolder(), pictureSuffix(templateId)));
    if (!own.isEmpty()) return own;
    return firstExisting(fw::besideProgramCandidates(program, fw::userDataFolder(), kSharedSuffix));
}

bool CKqDlg::SetBackgroundPicture(const QString& path, int mode) {
    m_backgroundMode = mode;
    const bool ok = m_picture.Load(path);
    // Runs even when loading failed, because the picture may have been emptied and tinted boxes
    // must then return to their normal colours.
    UpdateControlColours();
    update();
    return ok;
}

void CKqDlg::SetCalculatorHandler(std::function<void()> handler) {
    calculatorHandler() = std::move(handler);
}

void CKqDlg::ShowCalculator() {
    if (calculatorHandler()) {
        calculatorHandler()();
        return;
    }
    CKqCalcDlg calculator(false, QString(), nullptr);
    calculator.DoModal();
}

QPushButton* CKqDlg::AddOkCancelRow(QBoxLayout* layout, const QString& okText,
                                    const QString& cancelText) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(okText, this);
    ok->setDefault(true);
    setControlId(ok, fw::IDOK);
    auto* cancel = new QPushButton(cancelText, this);
    setControlId(cancel, fw::IDCANCEL);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    return ok;
}

bool CKqDlg::CheckAndSave() {
    return true;
}

void CKqDlg::PrepareContextMenu(QMenu*) {}

bool CKqDlg::IsCommandEnabled(fw::CommandId) {
    return true;
}

bool CKqDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    setWindowIcon(QApplication::windowIcon());
    const QString picture = FindPicture(templateId());
    if (!picture.isEmpty()) SetBackgroundPicture(picture, 1);
    return true;
}

void CKqDlg::OnOK() {
    // The exchange comes first so that CheckAndSave works on the values just entered.
    if (!UpdateData(true)) return;
    if (!CheckAndSave()) return;
    fw::Dialog::OnOK();
}

void CKqDlg::OnEnter() {
    QWidget* focus = focusWidget();
    // Only the OK button, or a cleared m_bEnterToNext, lets Enter confirm. On any other control,
    // Cancel included, Enter moves the focus on.
    if (m_bEnterToNext && (!focus || focus != control(fw::IDOK))) {
        focusNextChild();
        return;
    }
    OnOK();
}

void CKqDlg::OnCalculator() {
    ShowCalculator();
}

void CKqDlg::OnChangeBackground() {
    const QString target = PicturePath(templateId());
    if (target.isEmpty()) return;
    CKqPictureFileDlg fileDlg(target);
    if (fileDlg.DoModal() != fw::IDOK) return;
    const QString chosen = fileDlg.GetPathName();
    // Choosing the present picture must end here: the code below removes the target before
    // copying, which would delete the very file to be copied.
    if (chosen.compare(target, Qt::CaseInsensitive) == 0) return;

    // A file that is no bitmap is not copied over the dialog's picture.
    CKqDibImage check;
    // Tested in a separate object, so a refused file leaves the displayed picture alone.
    if (!check.Load(chosen)) {
        fw::messageBox(QStringLiteral("不是有效的位图文件！"), QString(), fw::MsgIcon::Error);
        return;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy never overwrites, so an existing target has to go first.
    if (QFileInfo::exists(target)) QFile::remove(target);
    if (!QFile::copy(chosen, target)) {
        fw::messageBox(QStringLiteral("拷贝文件失败！"), QString(), fw::MsgIcon::Error);
        return;
    }
    SetBackgroundPicture(target, 1);
}

void CKqDlg::OnHelpFinder() {
    fw::interaction().showHelp({fw::HelpRequest::Kind::Contents, 0, QString()});
}

void CKqDlg::OnHelp() {
    // The search climbs from the focused control and stops before the dialog itself. A widget
    // without the property reads as 0 and is passed over, so a box inside a group can use the
    // group's help id.
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget()) {
        const unsigned id = w->property("helpId").toUInt();
        if (id != 0) {
            fw::interaction().showHelp({fw::HelpRequest::Kind::ContextPopup, id, QString()});
            return;
        }
    }
    OnHelpFinder();
}

bool CKqDlg::ShowContextMenu(const QPoint& pos) {
    if (!rect().contains(pos)) return false;
    const fw::MenuDef menu = res::menu(res::IDR_DIALOG_POPUP);
    if (menu.items.isEmpty()) return false;
    QMenu popup(this);
    fw::fillMenu(&popup, menu.items.first(), {});
    // Comes before the loop so that items added by a derived dialog are also checked by
    // IsCommandEnabled. Actions without a command id keep their state.
    PrepareContextMenu(&popup);
    for (QAction* action : popup.actions()) {
        const fw::CommandId id = fw::commandIdOf(action);
        if (id) action->setEnabled(IsCommandEnabled(id));
    }
    QAction* chosen = fw::interaction().popupMenu(popup, mapToGlobal(pos));
    if (chosen && chosen->isEnabled()) {
        // The chosen action may belong to the local popup, so its id is used before the popup is
        // destroyed.
        if (const fw::CommandId id = fw::commandIdOf(chosen)) fw::routeCommand(*this, id);
    }
    // True even when nothing was chosen: the menu was offered, and contextMenuEvent must not pass
    // the event on.
    return true;
}

void CKqDlg::paintEvent(QPaintEvent* event) {
    if (!m_picture.HasPicture()) {
        fw::Dialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    if (m_backgroundMode == 1)
        m_picture.StretchDraw(painter, 0, 0, width(), height());
    else
        m_picture.Draw(painter, 0, 0);
}

void CKqDlg::contextMenuEvent(QContextMenuEvent* event) {
    if (!ShowContextMenu(event->pos())) fw::Dialog::contextMenuEvent(event);
}

void CKqDlg::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped so that the keypad's Enter counts as a plain key. With Shift,
    // Ctrl or Alt held, the keys fall through to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // No button is the default: Enter arrives as a command of its own.
                fw::routeCommand(*this, res::ID_DLG_ENTER);
                return;
            case Qt::Key_F1:
                OnHelp();
                return;
            case Qt::Key_F12:
                fw::routeCommand(*this, res::ID_KQ_CALCULATOR);
                return;
            default:
                break;
        }
    }
    fw::Dialog::keyPressEvent(event);
}

void CKqDlg::resizeEvent(QResizeEvent* event) {
    fw::Dialog::resizeEvent(event);
    // The stretched picture changes with the dialog's size, so the pixel under each box does too.
    UpdateControlColours();
}

void CKqDlg::showEvent(QShowEvent* event) {
    fw::Dialog::showEvent(event);
    UpdateControlColours();
}

// The kqTinted property marks boxes coloured here. Only those get their palette reset once they
// become editable or the picture goes, so a palette set elsewhere on an untinted box stays.
void CKqDlg::UpdateControlColours() {
    const QImage& image = m_picture.image();
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits) {
        const bool tinted = edit->property("kqTinted").toBool();
        if (image.isNull() || width() <= 0 || height() <= 0 ||
            (!edit->isReadOnly() && edit->isEnabled())) {
            if (tinted) {
                edit->setPalette(QPalette());
                edit->setProperty("kqTinted", false);
            }
            continue;
        }
        // The colour of the picture at the control's pixel (1,1).
        const QPoint at = edit->mapTo(this, QPoint(1, 1));
        // Scales dialog coordinates to picture coordinates: in a dialog 400 wide with a picture
        // 200 wide, x 100 reads column 50. The bound keeps boxes that reach outside the dialog
        // within the picture, as pixelColor needs a valid position.
        const int x = qBound(0, at.x() * image.width() / width(), image.width() - 1);
        const int y = qBound(0, at.y() * image.height() / height(), image.height() - 1);
        const QColor colour = image.pixelColor(x, y);
        QPalette palette = edit->palette();
        // Disabled boxes use their own colour group, so setting only the active one would leave
        // them untinted.
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, colour);
        edit->setPalette(palette);
        edit->setProperty("kqTinted", true);
    }
}

// ---------------------------------------------------------------------------
// CKqPictureFileDlg

CKqPictureFileDlg::CKqPictureFileDlg(const QString& proposedPath, const QString& caption) {
    m_choice.mode = fw::FileChoice::Mode::Open;
    m_choice.caption = caption;
    m_choice.fileName = proposedPath;
    m_choice.filter = QStringLiteral("位图文件(*.bmp)|*.bmp||");
    m_choice.defaultSuffix = QStringLiteral("bmp");
    m_choice.acceptText = QStringLiteral("&S.选定");
    m_choice.overwritePrompt = true;
}

int CKqPictureFileDlg::DoModal() {
    // An empty path means no choice was made. It also replaces the result of an earlier call, so
    // GetPathName is empty after a cancel.
    m_path = fw::interaction().chooseFile(m_choice);
    return m_path.isEmpty() ? fw::IDCANCEL : fw::IDOK;
}
