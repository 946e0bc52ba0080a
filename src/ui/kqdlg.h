#pragma once

#include <QString>
#include <functional>

#include "platform/ui/dialog.h"
#include "res/commandids.h"
#include "ui/kqdibimage.h"

class QBoxLayout;
class QMenu;
class QPushButton;

// The base of the system's dialogs. On top of the platform dialog it gives
// every dialog the application icon, a background picture the user can
// change per dialog (labels stay transparent over it), a popup menu on the
// background (help, calculator, change of the picture), help on F1, the
// calculator on F12, Enter moving to the next field, and an OK that runs
// one overridable check-and-save step before the dialog closes.
class CKqDlg : public fw::Dialog {
    Q_OBJECT

public:
    explicit CKqDlg(unsigned templateId, QWidget* parent = nullptr,
                    unsigned iconId = res::IDI_APPLICATION_ICON);
    ~CKqDlg() override;

    unsigned iconId() const { return m_iconId; }

    // Enter moves the focus to the next control (on by default; a dialog
    // that wants Enter to mean OK clears it in its constructor).
    bool m_bEnterToNext = true;

    // The picture file of one dialog, "<program>_Dlg<id>.bmp", and the one
    // shared by all dialogs, "<program>_Dlg.bmp": beside the program when
    // its folder is writable, else in the user's data folder. Empty when
    // the program has no path.
    static QString PicturePath(unsigned templateId);
    static QString SharedPicturePath();
    // The picture a dialog shows: its own, else the shared one; empty when
    // there is neither.
    static QString FindPicture(unsigned templateId);

    // Loads a picture and draws it in the given mode (1: stretched over the
    // whole dialog); false when the file is no readable bitmap.
    bool SetBackgroundPicture(const QString& path, int mode = 1);
    const CKqDibImage& backgroundPicture() const { return m_picture; }

    // The calculator behind command 43002 and F12: the calculator dialog,
    // without an expression and with sending off, unless a handler was set
    // here in its place.
    static void SetCalculatorHandler(std::function<void()> handler);
    static void ShowCalculator();

    // Shows the background popup menu at a point of the dialog (dialog
    // coordinates); false, and no menu, when the point lies outside the
    // dialog's client area.
    bool ShowContextMenu(const QPoint& pos);

    const fw::CommandTable* commandTable() const override;

protected:
    // Adds the row of the OK button (the default) and the Cancel button,
    // right-aligned, to a layout of the dialog; answers the OK button.
    QPushButton* AddOkCancelRow(QBoxLayout* layout,
                                const QString& okText = QStringLiteral("&S.确认"),
                                const QString& cancelText = QStringLiteral("&X.取消"));
    // Validates the fields and writes the records after the data exchange
    // of OK; false keeps the dialog open (the step has said why).
    virtual bool CheckAndSave();
    // Lets a dialog change the popup menu before it is shown.
    virtual void PrepareContextMenu(QMenu* popup);
    // Asked for every item of the popup menu; false greys it.
    virtual bool IsCommandEnabled(fw::CommandId id);

    bool OnInitDialog() override;
    void OnOK() override;

    void OnEnter();
    void OnCalculator();
    void OnChangeBackground();
    void OnHelpFinder();
    // F1: the popup of the help id of the control with the focus (the
    // "helpId" property of it or a parent), else the help contents.
    void OnHelp();

    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Read-only and disabled edit boxes take the colour of the picture
    // under them; editable ones keep the system's colours.
    void UpdateControlColours();

    unsigned m_iconId;
    CKqDibImage m_picture;
    int m_backgroundMode = 0;
};

// The file dialog that chooses a dialog's background picture.
class CKqPictureFileDlg {
public:
    explicit CKqPictureFileDlg(const QString& proposedPath,
                               const QString& caption = QStringLiteral("选择对话框背景图案"));
    // IDOK when a file was chosen, IDCANCEL otherwise.
    int DoModal();
    const QString& GetPathName() const { return m_path; }
    const fw::FileChoice& choice() const { return m_choice; }

private:
    fw::FileChoice m_choice;
    QString m_path;
};
