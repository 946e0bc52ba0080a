#pragma once

#include "forms/kqcardprintsetup.h"
#include "ui/kqdlg.h"

class CKqEdit;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The print set-up dialog of a card window (970 "列表视图打印页面设置"): the
// title, the title and body fonts with their colours, the paper (a list of
// sizes or one typed "width x height"), the orientation, the four margins
// and the screen size. Its user presets the title, screen size and key of
// the record; the stored set-up of the key is loaded over them when the
// dialog opens. OK checks the values (CKqCardPrintSetup::Check, its message
// with an error icon and the focus on the field), saves the record to the
// parameter database and closes; the record then holds the upright sheet.
// A database error while saving is shown and keeps the dialog open.
class CKqCardPrintSetupDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 970 };
    enum {
        IDC_TITLE = 1015,
        IDC_TITLE_FONT = 1028,
        IDC_BODY_FONT = 1030,
        IDC_PAPER = 1019,
        IDC_PORTRAIT = 1034,
        IDC_LANDSCAPE = 1035,
        IDC_LEFT = 1023,
        IDC_TOP = 1024,
        IDC_RIGHT = 1026,
        IDC_BOTTOM = 1025,
        IDC_SCREEN_WIDTH = 1029,
        IDC_SCREEN_HEIGHT = 1031,
        IDC_CONFIRM = 1027,
    };

    explicit CKqCardPrintSetupDlg(QWidget* parent = nullptr);

    // The font dialog for the title (true) or body font and its colour.
    void EditFont(bool titleFont);

    CKqCardPrintSetup m_setup;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    CKqEdit* m_title;
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QLineEdit* m_margins[4];  // left, top, right, bottom
    QLineEdit* m_screenWidth;
    QLineEdit* m_screenHeight;
    QString m_paperText;
};
