/*
 * Builds the print set-up dialog in code and edits one CKqCardPrintSetup record, m_setup, through
 * it. OnInitDialog loads the stored record and prepares the paper list, DoDataExchange copies
 * values between record and controls in both directions, and CheckAndSave validates and stores the
 * result. The paper size travels separately as the text m_paperText, which becomes part of the
 * check and not of the exchange. Fonts and colours bypass the exchange too: EditFont writes them
 * straight into m_setup.
 */
#include "forms/ui/kqcardprintsetupdlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "shell/operatorhost.h"
#include "ui/kqedit.h"
#include "ui/kqfontdlg.h"

// Controls get their ids here because CheckAndSave later finds the field to focus by the id that a
// failed check reports.
CKqCardPrintSetupDlg::CKqCardPrintSetupDlg(QWidget* parent) : CKqDlg(IDD, parent) {
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));
    auto* layout = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    m_title = new CKqEdit(this);
    setControlId(m_title, IDC_TITLE);
    auto* titleLabel = new QLabel(QStringLiteral("&T.标题："), this);
    titleLabel->setBuddy(m_title);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(m_title, 1);
    layout->addLayout(titleRow);

    auto* fontRow = new QHBoxLayout;
    auto* titleFont = new QPushButton(QStringLiteral("&B.标题字体"), this);
    auto* bodyFont = new QPushButton(QStringLiteral("&W.正文字体"), this);
    setControlId(titleFont, IDC_TITLE_FONT);
    setControlId(bodyFont, IDC_BODY_FONT);
    // With auto-default off, a focused font button does not take the Enter key away from the
    // confirm button, which is the dialog's default.
    titleFont->setAutoDefault(false);
    bodyFont->setAutoDefault(false);
    connect(titleFont, &QPushButton::clicked, this, [this] { EditFont(true); });
    connect(bodyFont, &QPushButton::clicked, this, [this] { EditFont(false); });
    fontRow->addWidget(titleFont);
    fontRow->addWidget(bodyFont);
    fontRow->addStretch(1);
    layout->addLayout(fontRow);

    auto* paperRow = new QHBoxLayout;
    m_paper = new QComboBox(this);
    // Editable, so that a size missing from the list can be typed; the typed text is judged by
    // m_setup.Check.
    m_paper->setEditable(true);
    setControlId(m_paper, IDC_PAPER);
    auto* paperLabel = new QLabel(QStringLiteral("&P.纸张："), this);
    paperLabel->setBuddy(m_paper);
    paperRow->addWidget(paperLabel);
    paperRow->addWidget(m_paper, 1);
    layout->addLayout(paperRow);

    auto* orientation = new QGroupBox(QStringLiteral("打印方向"), this);
    m_portrait = new QRadioButton(QStringLiteral("纵向(正常)"), orientation);
    m_landscape = new QRadioButton(QStringLiteral("横向"), orientation);
    setControlId(m_portrait, IDC_PORTRAIT);
    setControlId(m_landscape, IDC_LANDSCAPE);
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    layout->addWidget(orientation);

    auto* margins = new QGroupBox(QStringLiteral("纸边距"), this);
    auto* marginGrid = new QGridLayout(margins);
    // The order left, top, right, bottom must match the pointer array in DoDataExchange, since
    // both index m_margins by the same number.
    const struct {
        const char* label;
        int id;
    } sides[4] = {{"左", IDC_LEFT}, {"上", IDC_TOP}, {"右", IDC_RIGHT}, {"下", IDC_BOTTOM}};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QLineEdit(margins);
        setControlId(m_margins[i], sides[i].id);
        // Two sides share a grid row, label before field: i = 2 (right) gives row 1 with the label
        // in column 0 and the field in column 1, and i = 3 (bottom) gives row 1, columns 2 and 3.
        marginGrid->addWidget(new QLabel(QString::fromUtf8(sides[i].label), margins), i / 2,
                              (i % 2) * 2);
        marginGrid->addWidget(m_margins[i], i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(margins);

    auto* screen = new QGroupBox(QStringLiteral("屏幕大小(单位：像素)"), this);
    auto* screenRow = new QHBoxLayout(screen);
    m_screenWidth = new QLineEdit(screen);
    m_screenHeight = new QLineEdit(screen);
    setControlId(m_screenWidth, IDC_SCREEN_WIDTH);
    setControlId(m_screenHeight, IDC_SCREEN_HEIGHT);
    screenRow->addWidget(m_screenWidth);
    screenRow->addWidget(new QLabel(QStringLiteral("×"), screen));
    screenRow->addWidget(m_screenHeight);
    layout->addWidget(screen);

    layout->addWidget(
        new QLabel(QStringLiteral("注：纸张和纸边距的度量\n单位均为0.1毫米。"), this));

    auto* buttons = new QHBoxLayout;
    auto* confirm = new QPushButton(QStringLiteral("&S.确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    setControlId(confirm, IDC_CONFIRM);
    setControlId(cancel, fw::IDCANCEL);
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, [this] { OnOK(); });
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Runs in a fixed order: the record is loaded and turned upright before its paper text is made,
// and the base call comes last, when the values to show are ready.
bool CKqCardPrintSetupDlg::OnInitDialog() {
    // The stored set-up wins over the presets.
    if (fw::Database* db = GetParamDatabase(); db && db->isOpen()) {
        try {
            // A failed load is reported but does not stop the dialog, which goes on with what
            // m_setup holds.
            m_setup.Load(db);
        } catch (const fw::DbError& error) {
            fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        }
    }
    // The dialog edits the upright sheet.
    if (m_setup.orientation != 0) m_setup.SwapPaper();
    m_paper->clear();
    m_paper->addItems(CKqCardPrintSetup::PaperList());
    m_paperText = CKqCardPrintSetup::PaperText(m_setup.paperWidth, m_setup.paperHeight);
    m_title->SetInputMode(QStringLiteral("MDBSTRING"), 200);
    return CKqDlg::OnInitDialog();
}

// One routine serves both directions; dx.saving() tells whether the controls are read into the
// record or filled from it. The two radio buttons have no exchange call of their own and are
// handled by hand.
void CKqCardPrintSetupDlg::DoDataExchange(fw::DataExchange& dx) {
    dx.text(m_title, m_setup.title);
    dx.text(m_paper, m_paperText);
    if (dx.saving()) {
        m_setup.orientation = m_landscape->isChecked() ? 1 : 0;
    } else {
        m_portrait->setChecked(m_setup.orientation == 0);
        m_landscape->setChecked(m_setup.orientation != 0);
    }
    int* margins[4] = {&m_setup.marginLeft, &m_setup.marginTop, &m_setup.marginRight,
                       &m_setup.marginBottom};
    // After a failure the remaining numbers are skipped, so one bad entry is not followed by
    // complaints about the others. Fields before it have already reached m_setup.
    for (int i = 0; i < 4 && !dx.failed(); ++i) dx.number(m_margins[i], *margins[i]);
    if (!dx.failed()) dx.number(m_screenWidth, m_setup.screenWidth);
    if (!dx.failed()) dx.number(m_screenHeight, m_setup.screenHeight);
}

// Expects the controls to have been exchanged into m_setup and m_paperText. False means that a
// check or the save failed and the user has been told.
bool CKqCardPrintSetupDlg::CheckAndSave() {
    if (const auto failure = m_setup.Check(m_paperText)) {
        fw::messageBox(failure->message, QString(), fw::MsgIcon::Error);
        if (QWidget* field = control(failure->controlId)) field->setFocus();
        return false;
    }
    fw::Database* db = GetParamDatabase();
    // Without an open parameter database the checked values still count as accepted; they then
    // live in m_setup alone.
    if (!db || !db->isOpen()) return true;
    try {
        m_setup.Save(db);
    } catch (const fw::DbError& error) {
        fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    return true;
}

// The references point into m_setup, so a confirmed choice changes the record at once, while a
// cancelled font dialog leaves it untouched.
void CKqCardPrintSetupDlg::EditFont(bool titleFont) {
    fw::LogFont& font = titleFont ? m_setup.titleFont : m_setup.bodyFont;
    unsigned int& colour = titleFont ? m_setup.titleColour : m_setup.bodyColour;
    CKqFontDlg dialog(font, colour, QString(), this);
    if (dialog.DoModal() != fw::IDOK) return;
    // The colour goes through a local so that the marker kNoColor, meaning no colour was picked,
    // cannot overwrite the present one.
    unsigned int chosen = colour;
    QString codes;
    dialog.GetFontChanges(&font, &chosen, &codes);
    if (chosen != CKqFontChoice::kNoColor) colour = chosen;
}
