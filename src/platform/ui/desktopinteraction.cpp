/*
 * Puts the program's questions to the user through Qt's dialogs, most of them over the active
 * window. installDesktopInteraction registers one DesktopInteraction object, and callers then
 * reach it through the Interaction interface. Message boxes, modal dialogs and the waiting box
 * also hold an ActiveWindowReturn, which hands the keyboard back when they close. The help window
 * is separate: it is not modal and is kept for reuse until it is closed.
 */
#include "platform/ui/desktopinteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTextBrowser>
#include <QUrl>

#include "platform/sys/application.h"
#include "platform/sys/interaction.h"
#include "platform/sys/programfiles.h"
#include "platform/ui/dialog.h"
#include "platform/ui/fonts.h"

namespace fw {

namespace {

// Gives the keyboard back once a modal window closes to the window that had
// it, or, while the system has not made that one active yet, to the modal
// window below or the main window: without it a desktop without a window
// manager leaves no window active, and the mnemonics and shortcuts of the
// window in front stop answering.
class ActiveWindowReturn {
public:
    // The window is noted at construction, so the object must be created before the modal window
    // is shown and destroyed after that window has closed.
    ActiveWindowReturn() : m_window(Previous()) {}
    ~ActiveWindowReturn() {
        // A window that was deleted or hidden in the meantime is left alone, and one that is
        // already active needs no call.
        if (m_window && m_window->isVisible() && !m_window->isActiveWindow())
            m_window->activateWindow();
    }

private:
    static QWidget* Previous() {
        // The active window comes first, then the modal window still open, then the main window.
        // Without an application object the answer is null and the destructor does nothing.
        if (QWidget* active = QApplication::activeWindow()) return active;
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        const Application* app = Application::instance();
        return app ? app->mainWindow() : nullptr;
    }

    // A QPointer turns null by itself if the window is deleted while the modal one is open.
    QPointer<QWidget> m_window;
};

// A modal box with a moving bar, the text and 取消, over the active window.
class WaitBox final : public WaitNotice {
public:
    // Minimum and maximum are both 0, which makes Qt show a busy bar without a percentage.
    explicit WaitBox(const QString& text)
        : m_box(text, QStringLiteral("取消"), 0, 0, QApplication::activeWindow()) {
        QString title = defaultMessageCaption();
        if (title.isEmpty()) title = QApplication::applicationDisplayName();
        m_box.setWindowTitle(title);
        m_box.setWindowModality(Qt::ApplicationModal);
        // The box lives as long as this object, so it must not close or reset itself on progress.
        m_box.setAutoClose(false);
        m_box.setAutoReset(false);
        m_box.setMinimumDuration(0);
        m_box.show();
        // The caller goes on working without returning to the event loop, so the box is painted
        // here.
        QApplication::processEvents();
    }
    bool givenUp() override {
        // Clicks on the cancel button arrive only while events are processed, so a long task has
        // to call this regularly. Other events are handled here too, and code they trigger can run
        // in the middle of the task.
        QApplication::processEvents();
        return m_box.wasCanceled();
    }

private:
    // Must stay declared before m_box. Members are built in order and destroyed in reverse, so the
    // old window is noted before the box appears and activated after the box is gone.
    const ActiveWindowReturn m_back;
    QProgressDialog m_box;
};

// Adds no fields of its own, so one call may run inside the event loop of another, as when help is
// asked for from a modal dialog.
class DesktopInteraction : public Interaction {
public:
    MsgAnswer message(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons,
                      MsgAnswer defaultAnswer) override {
        // Declared before the box for the same reason as in WaitBox: it has to outlive it.
        const ActiveWindowReturn back;
        QMessageBox box(QApplication::activeWindow());
        box.setText(text);
        // The title is the given caption, else the default message caption, else the application's
        // display name.
        QString title = caption.isEmpty() ? defaultMessageCaption() : caption;
        if (title.isEmpty()) title = QApplication::applicationDisplayName();
        box.setWindowTitle(title);
        switch (icon) {
            case MsgIcon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case MsgIcon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case MsgIcon::Error:
                box.setIcon(QMessageBox::Critical);
                break;
            case MsgIcon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            case MsgIcon::None:
                break;
        }
        QMessageBox::StandardButtons set;
        switch (buttons) {
            case MsgButtons::Ok:
                set = QMessageBox::Ok;
                break;
            case MsgButtons::OkCancel:
                set = QMessageBox::Ok | QMessageBox::Cancel;
                break;
            case MsgButtons::YesNo:
                set = QMessageBox::Yes | QMessageBox::No;
                break;
            case MsgButtons::YesNoCancel:
                set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
                break;
        }
        // The buttons must exist before the default is chosen, because Qt looks the default up
        // among them; a default outside the set has no effect.
        box.setStandardButtons(set);
        box.setDefaultButton(toButton(defaultAnswer));
        switch (box.exec()) {
            case QMessageBox::Ok:
                return MsgAnswer::Ok;
            case QMessageBox::Yes:
                return MsgAnswer::Yes;
            case QMessageBox::No:
                return MsgAnswer::No;
            // Cancel and any result not listed above count as Cancel.
            default:
                return MsgAnswer::Cancel;
        }
    }

    int runModal(Dialog& dialog) override {
        // Runs OnInitDialog before the window is shown. If that already ends the dialog, its
        // result is returned at once and no window appears; calling exec then would open a dialog
        // that has been closed.
        dialog.beginModal();
        if (dialog.hasEnded()) return dialog.result();
        const ActiveWindowReturn back;
        return dialog.exec();
    }

    // The toolkit's file dialog set up as the choice asks.
    static void setUp(QFileDialog& dialog, const FileChoice& choice) {
        dialog.setAcceptMode(choice.mode == FileChoice::Mode::Save ? QFileDialog::AcceptSave
                                                                   : QFileDialog::AcceptOpen);
        dialog.setFileMode(choice.mode == FileChoice::Mode::Save ? QFileDialog::AnyFile
                           : choice.multiple                     ? QFileDialog::ExistingFiles
                                                                 : QFileDialog::ExistingFile);
        const QString filter = qtFileFilter(choice.filter);
        // An empty filter leaves Qt's default, which shows all files.
        if (!filter.isEmpty()) dialog.setNameFilter(filter);
        if (!choice.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(choice.defaultSuffix);
        if (!choice.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!choice.acceptText.isEmpty()) {
            // Only the toolkit's own dialog takes a button text.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setLabelText(QFileDialog::Accept, choice.acceptText);
        }
        if (!choice.fileName.isEmpty()) {
            // An absolute proposal is split: "/data/a.txt" opens the folder "/data" with "a.txt"
            // selected. For a relative one the folder stays as it is, and only the last part of
            // the name is used.
            const QFileInfo proposed(choice.fileName);
            if (proposed.isAbsolute()) dialog.setDirectory(proposed.absolutePath());
            dialog.selectFile(proposed.fileName());
        }
    }

    QString chooseFile(const FileChoice& choice) override {
        QFileDialog dialog(QApplication::activeWindow(), choice.caption);
        setUp(dialog, choice);
        // An empty string tells the caller that nothing was chosen.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    }

    QStringList chooseFiles(FileChoice& choice) override {
        QFileDialog dialog(QApplication::activeWindow(), choice.caption);
        setUp(dialog, choice);
        QCheckBox* box = nullptr;
        if (!choice.checkBoxText.isEmpty()) {
            // The caller's check box below the standard controls.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            // The dialog owns the check box, so its state has to be read before the dialog goes
            // out of scope.
            box = new QCheckBox(choice.checkBoxText, &dialog);
            box->setChecked(choice.checkBoxChecked);
            // The box goes into a new row under the existing ones, across all columns. With 4
            // rows, numbered 0 to 3, rowCount() gives 4, the first free row.
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
                grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
        }
        // Cancelling returns before the check box is read, so the caller's setting stays
        // unchanged.
        if (dialog.exec() != QDialog::Accepted) return QStringList();
        if (box) choice.checkBoxChecked = box->isChecked();
        return dialog.selectedFiles();
    }

    QString chooseFolder(const QString& caption, const QString& start) override {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start);
    }

    bool chooseColor(QColor& colour, const QString& caption) override {
        const QColor chosen = QColorDialog::getColor(colour, QApplication::activeWindow(), caption);
        // Qt answers an invalid colour when the user cancels; the caller's colour is then kept.
        if (!chosen.isValid()) return false;
        colour = chosen;
        return true;
    }

    bool chooseFont(QFont& font, const QString& caption) override {
        ensureFontSubstitutions();
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow(), caption);
        if (ok) font = chosen;
        return ok;
    }

    bool choosePrint(PrintChoice& choice) override {
        if (!choice.printer) return false;
        // Page setup needs no page range, so this branch returns before the range is looked at.
        if (choice.setupOnly) {
            QPageSetupDialog dialog(choice.printer, QApplication::activeWindow());
            return dialog.exec() == QDialog::Accepted;
        }
        QPrintDialog dialog(choice.printer, QApplication::activeWindow());
        // A maxPage of 0 or less means that the page count is not known, and the choice of a page
        // range is switched off. With minPage 1 and maxPage 12 the user can pick pages from 1 to
        // 12.
        if (choice.maxPage > 0) {
            dialog.setMinMax(choice.minPage, choice.maxPage);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        } else {
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        }
        return dialog.exec() == QDialog::Accepted;
    }

    QAction* popupMenu(QMenu& menu, const QPoint& globalPos) override {
        // Blocks until the menu closes; the answer is null when no item was picked.
        return menu.exec(globalPos);
    }

    std::unique_ptr<WaitNotice> showWait(const QString& text) override {
        // The box is visible as soon as it is built and goes away when the caller releases the
        // pointer.
        return std::make_unique<WaitBox>(text);
    }

    void showHelp(const HelpRequest& request) override {
        const QString path = helpFilePath();
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            message(QStringLiteral("找不到帮助文件“%1”。").arg(path), QString(), MsgIcon::Error,
                    MsgButtons::Ok, MsgAnswer::Ok);
            return;
        }
        QString anchor;
        // A context id such as 120 becomes the anchor "120", and a keyword is used as it is. Any
        // other kind leaves the anchor empty.
        if (request.kind == HelpRequest::Kind::ContextPopup)
            anchor = QString::number(request.contextId);
        else if (request.kind == HelpRequest::Kind::Keyword)
            anchor = request.keyword;
        showHelpPage(path, anchor);
    }

private:
    static QMessageBox::StandardButton toButton(MsgAnswer a) {
        switch (a) {
            case MsgAnswer::Ok:
                return QMessageBox::Ok;
            case MsgAnswer::Yes:
                return QMessageBox::Yes;
            case MsgAnswer::No:
                return QMessageBox::No;
            case MsgAnswer::Cancel:
                return QMessageBox::Cancel;
        }
        // Reached only by a value outside the enumeration.
        return QMessageBox::NoButton;
    }
};

}  // namespace

QWidget* showHelpPage(const QString& path, const QString& anchor) {
    // The window deletes itself on closing, which sets this pointer to null, so the next call
    // builds a new one. While it is open, later calls reuse it.
    static QPointer<QTextBrowser> window;
    if (!window) {
        // Over the main window and closed with it.
        Application* app = Application::instance();
        window = new QTextBrowser(app ? app->mainWindow() : nullptr);
        // A widget with a parent would otherwise be drawn inside the main window instead of having
        // a frame of its own.
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // An open help window must not keep the program running after its last other window has
        // closed.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setOpenExternalLinks(true);
        window->setWindowTitle(QStringLiteral("帮助"));
        window->resize(760, 600);
    }
    const QUrl url = QUrl::fromLocalFile(path);
    // A page that is already shown is not loaded again. The source is set before the scrolling,
    // since the anchor is looked up in the loaded page.
    if (window->source() != url) window->setSource(url);
    if (!anchor.isEmpty()) window->scrollToAnchor(anchor);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void installDesktopInteraction() {
    // Static because setInteraction is given its address, which must stay valid after this
    // function returns.
    static DesktopInteraction desktop;
    setInteraction(&desktop);
}

}  // namespace fw
