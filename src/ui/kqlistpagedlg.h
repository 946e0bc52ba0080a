#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "platform/db/database.h"
#include "ui/kqdlg.h"
#include "ui/kqedit.h"
#include "ui/kqlistprintsettings.h"

class QComboBox;
class QPlainTextEdit;
class QRadioButton;

// The page set-up of list printing (dialog 947): title, header and footer
// texts, the fonts of the four parts, row heights, margins, paper and
// orientation of one list's print settings. The list sets the print id and
// the title in m_settings and opens m_database on its data file first.
class CKqListPageDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 947 };
    // Control ids.
    enum {
        IDC_TITLE = 1015,
        IDC_HEADER = 1016,
        IDC_FOOTER = 1017,
        IDC_PAPER = 1019,
        IDC_TITLE_HEIGHT = 1021,
        IDC_HEADER_HEIGHT = 1022,
        IDC_MARGIN_LEFT = 1023,
        IDC_MARGIN_TOP = 1024,
        IDC_MARGIN_BOTTOM = 1025,
        IDC_MARGIN_RIGHT = 1026,
        IDC_CONFIRM = 1027,
        IDC_TITLE_FONT = 1028,
        IDC_HEADER_FONT = 1029,
        IDC_BODY_FONT = 1030,
        IDC_FOOTER_FONT = 1031,
        IDC_BODY_HEIGHT = 1032,
        IDC_FOOTER_HEIGHT = 1033,
        IDC_PORTRAIT = 1034,
        IDC_LANDSCAPE = 1035,
    };

    // What OK found wrong with a page: the message and the control to go
    // to; an empty message when the page can be saved.
    struct PageCheck {
        QString message;
        int focusId = 0;
    };

    explicit CKqListPageDlg(QWidget* parent = nullptr);

    // The papers the paper box offers, "width x length name".
    static QStringList PaperList();
    // The text of the paper box for a paper size: the first listed paper
    // that begins with "width x length", else that text with " 自定义".
    static QString PaperText(int width, int length);
    // Reads width and length from a paper text such as "2100 x 2970 A4纸"
    // or "2100x2970" into the settings and checks them against the margins.
    static PageCheck CheckPage(const QString& paperText, CKqListPrintSettings& settings);

    fw::Database m_database;
    CKqListPrintSettings m_settings;
    QString m_strPaper;

    CKqEdit* m_title;
    QPlainTextEdit* m_header;
    QPlainTextEdit* m_footer;
    QComboBox* m_paper;
    std::array<CKqEdit*, 4> m_rowHeights;  // by part: title, header, footer, body
    std::array<CKqEdit*, 4> m_margins;     // left, top, right, bottom
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

    void OnConfirm();
    void OnFont(fw::CommandId id);
};
