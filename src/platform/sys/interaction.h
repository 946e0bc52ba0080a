#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

class QAction;
class QColor;
class QFont;
class QMenu;
class QPrinter;

namespace fw {

class Dialog;

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The results of a modal dialog; also the command ids of its OK and Cancel
// buttons.
enum DialogResult : int { IDOK = 1, IDCANCEL = 2 };

// A file dialog: what it proposes and how it asks.
struct FileChoice {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString caption;        // the window title; empty: the toolkit's own
    QString fileName;       // the proposed file, a path or a name
    QString filter;         // the system's filter text: "位图文件(*.bmp)|*.bmp||"
    QString defaultSuffix;  // added to a name typed without one ("bmp")
    QString acceptText;     // the text of the accept button ("&S.选定"); empty: the toolkit's
    bool overwritePrompt = true;  // a save asks before replacing a file
    // chooseFiles only: several files may be chosen, and a check box of the
    // caller's below the standard controls (shown when it has a text) gives
    // its state back in checkBoxChecked.
    bool multiple = false;
    QString checkBoxText;
    bool checkBoxChecked = false;
};

// A print dialog (printer, copies, pages) or a printer set-up dialog
// (printer, paper, orientation) over a printer object the caller owns. The
// dialog writes its choices into the printer: printerName, pageLayout,
// copyCount, printRange with fromPage and toPage.
struct PrintChoice {
    QPrinter* printer = nullptr;
    bool setupOnly = false;  // the printer set-up dialog: no copies, no pages
    int minPage = 1;         // the pages the user may choose from;
    int maxPage = 0;         // maxPage 0: the page count is not known
};

// What a help request asks for: the help file's contents, the popup of a
// context id, or the topic of a keyword.
struct HelpRequest {
    enum class Kind { Contents, ContextPopup, Keyword };
    Kind kind = Kind::Contents;
    unsigned contextId = 0;
    QString keyword;
};

// A wait for something outside the program that the user may give up (another
// program writing a data file), shown from Interaction::showWait until the
// object goes.
class WaitNotice {
public:
    virtual ~WaitNotice() = default;
    // Lets the user answer the box; true once the user has given the wait up.
    virtual bool givenUp() = 0;
};

// Every message box, question, modal dialog, file, folder, colour, font and
// print dialog and help request of the program goes through the installed
// interaction: the desktop one shows Qt windows, tests install a scripted one
// that answers from a script and records what was asked.
class Interaction {
public:
    virtual ~Interaction() = default;
    virtual MsgAnswer message(const QString& text, const QString& caption, MsgIcon icon,
                              MsgButtons buttons, MsgAnswer defaultAnswer) = 0;

    // Runs a dialog modally: its start (Dialog::beginModal), then the user's
    // work until it ends. Answers the dialog's result: IDOK, IDCANCEL or the
    // code it ended with.
    virtual int runModal(Dialog& dialog) = 0;

    // The chosen file's path; empty when the user cancelled.
    virtual QString chooseFile(const FileChoice& choice) = 0;
    // The chosen files of an open dialog (several when the choice allows
    // it), with the caller's check box; empty when the user cancelled. By
    // default the one file of chooseFile.
    virtual QStringList chooseFiles(FileChoice& choice);
    // The chosen folder's path; empty when the user cancelled.
    virtual QString chooseFolder(const QString& caption, const QString& start) = 0;
    // The colour and font dialogs change their argument and answer true on
    // OK; on Cancel they leave it and answer false.
    virtual bool chooseColor(QColor& colour, const QString& caption) = 0;
    virtual bool chooseFont(QFont& font, const QString& caption) = 0;
    // The print or printer set-up dialog; true on OK (the printer then holds
    // the choices), false on Cancel (the printer is unchanged).
    virtual bool choosePrint(PrintChoice& choice) = 0;

    // Shows a popup menu at a point of the screen. The chosen item's action
    // is triggered (as the toolkit's menus do) and answered; nullptr when
    // the menu was dismissed.
    virtual QAction* popupMenu(QMenu& menu, const QPoint& globalPos) = 0;

    virtual void showHelp(const HelpRequest& request) = 0;

    // Shows that the program waits for something outside it, with the text
    // and a button 取消 that gives the wait up. By default nothing shows and
    // the wait is never given up.
    virtual std::unique_ptr<WaitNotice> showWait(const QString& text);
};

// The installed interaction. Until one is installed, messages go to the
// error stream and every question is cancelled.
Interaction& interaction();
// Installs an interaction (not owned); nullptr removes it.
void setInteraction(Interaction* ui);

// The title of message boxes that name none: the program's title, set once
// at start-up; empty until then.
const QString& defaultMessageCaption();
void setDefaultMessageCaption(const QString& caption);

// A message box with an OK button.
void messageBox(const QString& text, const QString& caption = QString(),
                MsgIcon icon = MsgIcon::Information);

// A question with Yes and No buttons; true when the answer is Yes.
bool askYesNo(const QString& text, const QString& caption = QString(),
              MsgAnswer defaultAnswer = MsgAnswer::Yes, MsgIcon icon = MsgIcon::Question);

// The system's filter text ("位图文件(*.bmp)|*.bmp||": pairs of a
// description and patterns separated by "|", patterns by ";") as a Qt file
// dialog filter ("位图文件(*.bmp)" entries joined by ";;").
QString qtFileFilter(const QString& systemFilter);

}  // namespace fw
