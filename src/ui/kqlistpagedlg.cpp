/*
 * Edits one list's print settings in a modal window and stores them on confirmation. The
 * constructor builds the controls and gives them ids; OnInitDialog loads the settings through
 * m_database and fills the controls by way of DoDataExchange, which also carries the entries back.
 * The paper size travels as text in m_strPaper, so CheckAndSave needs an exchange before it and
 * has CheckPage take width and length out of that text. Both stay as entered here, not turned for
 * landscape. Font changes go straight into m_settings and reach the database together with the
 * other values.
 */
#include "ui/kqlistpagedlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "base/smallutil.h"
#include "platform/db/dberror.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "ui/kqfontdlg.h"

namespace {

using Settings = CKqListPrintSettings;

// Title, header and footer share this limit. GBK takes two bytes for a Chinese character, so 200
// bytes hold 100 of them or 200 ASCII letters.
constexpr int kMaxTextBytes = 200;

// Keeps a multi-line box within a number of GBK bytes.
void LimitBytes(QPlainTextEdit* edit, int maxBytes) {
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxBytes] {
        const QString text = edit->toPlainText();
        if (fw::gbk::byteLength(text) <= maxBytes) return;
        // setPlainText would emit textChanged again from inside this handler; the blocker holds
        // the signal back until the lambda returns.
        const QSignalBlocker block(edit);
        edit->setPlainText(fw::gbk::leftBytes(text, maxBytes));
        // setPlainText leaves the cursor at the start, and further typing would land in front of
        // the text.
        edit->moveCursor(QTextCursor::End);
    });
}

// The leading digits of a text as a number; false when it has none.
bool LeadingDigits(QStringView text, int& value, qsizetype& end) {
    // end doubles as the number of digits read: "2100x2970" gives 2100 with end 4. Without digits
    // value is left alone, which CheckPage relies on to keep the old length.
    end = 0;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
    if (end == 0) return false;
    value = ScanDecimalInt(text.left(end));
    return true;
}

// The part a font button sets.
int PartOfFontButton(fw::CommandId id) {
    // The ids do not follow the order of the parts: the body button (1030) comes before the footer
    // button (1031), while the part arrays hold the footer before the body. Subtracting
    // IDC_TITLE_FONT would therefore mix the two up.
    switch (id) {
        case CKqListPageDlg::IDC_TITLE_FONT:
            return Settings::Title;
        case CKqListPageDlg::IDC_HEADER_FONT:
            return Settings::Header;
        case CKqListPageDlg::IDC_FOOTER_FONT:
            return Settings::Footer;
        default:
            return Settings::Body;
    }
}

}  // namespace

// Builds the window in dependent steps: the edit boxes exist before they get ids, and the ids are
// what commandTable and the focus change in CheckAndSave go by. The controls are children of the
// dialog, which deletes them, so the member pointers own nothing.
CKqListPageDlg::CKqListPageDlg(QWidget* parent)
    : CKqDlg(IDD, parent),
      m_title(new CKqEdit(this)),
      m_header(new QPlainTextEdit(this)),
      m_footer(new QPlainTextEdit(this)),
      m_paper(new QComboBox(this)),
      m_portrait(new QRadioButton(QStringLiteral("纵向(正常)"), this)),
      m_landscape(new QRadioButton(QStringLiteral("横向"), this)) {
    setWindowTitle(QStringLiteral("列表视图打印页面设置"));
    m_paper->setEditable(true);
    for (QPlainTextEdit* edit : {m_header, m_footer}) {
        // Tab moves on to the next control instead of going into the text.
        edit->setTabChangesFocus(true);
        edit->setFixedHeight(60);
        LimitBytes(edit, kMaxTextBytes);
    }
    // The two arrays hold no usable pointers before these loops, so ids and layouts have to come
    // after them.
    for (auto& edit : m_rowHeights) edit = new CKqEdit(this);
    for (auto& edit : m_margins) edit = new CKqEdit(this);

    setControlId(m_title, IDC_TITLE);
    setControlId(m_header, IDC_HEADER);
    setControlId(m_footer, IDC_FOOTER);
    setControlId(m_paper, IDC_PAPER);
    setControlId(m_rowHeights[Settings::Title], IDC_TITLE_HEIGHT);
    setControlId(m_rowHeights[Settings::Header], IDC_HEADER_HEIGHT);
    setControlId(m_rowHeights[Settings::Footer], IDC_FOOTER_HEIGHT);
    setControlId(m_rowHeights[Settings::Body], IDC_BODY_HEIGHT);
    // The margin ids are not in array order (bottom is 1025, right 1026), so each box is named
    // here rather than counted up in a loop.
    setControlId(m_margins[Settings::Left], IDC_MARGIN_LEFT);
    setControlId(m_margins[Settings::Top], IDC_MARGIN_TOP);
    setControlId(m_margins[Settings::Right], IDC_MARGIN_RIGHT);
    setControlId(m_margins[Settings::Bottom], IDC_MARGIN_BOTTOM);
    setControlId(m_portrait, IDC_PORTRAIT);
    setControlId(m_landscape, IDC_LANDSCAPE);

    auto button = [this](const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        // Push buttons in a Qt dialog are auto-default by themselves; a focused font button would
        // then take the Enter key from the confirm button.
        b->setAutoDefault(false);
        setControlId(b, id);
        return b;
    };
    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* field, QWidget* font = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1, 1, font ? 1 : 2);
        if (font) grid->addWidget(font, row, 2);
        ++row;
    };
    addRow(QStringLiteral("标题："), m_title, button(QStringLiteral("标题"), IDC_TITLE_FONT));
    addRow(QStringLiteral("页头："), m_header, button(QStringLiteral("页头"), IDC_HEADER_FONT));
    addRow(QStringLiteral("页脚："), m_footer, button(QStringLiteral("页脚"), IDC_FOOTER_FONT));
    // The body has no text of its own, so its font button stands alone in the column of the other
    // font buttons.
    grid->addWidget(button(QStringLiteral("正文"), IDC_BODY_FONT), row++, 2);

    auto* heights = new QGroupBox(QStringLiteral("行高"), this);
    auto* heightGrid = new QGridLayout(heights);
    // The rows on screen run title, header, body, footer, unlike the array, which ends with the
    // body. Each label therefore carries its array index.
    const std::pair<QString, int> heightRows[] = {{QStringLiteral("标题："), Settings::Title},
                                                  {QStringLiteral("页头："), Settings::Header},
                                                  {QStringLiteral("正文："), Settings::Body},
                                                  {QStringLiteral("页脚："), Settings::Footer}};
    for (int i = 0; i < 4; ++i) {
        heightGrid->addWidget(new QLabel(heightRows[i].first, heights), i, 0);
        heightGrid->addWidget(m_rowHeights[heightRows[i].second], i, 1);
    }
    auto* margins = new QGroupBox(QStringLiteral("纸边距"), this);
    auto* marginGrid = new QGridLayout(margins);
    // These labels have to keep the order of m_margins, because one index picks both the label and
    // the box.
    const QString marginLabels[] = {QStringLiteral("左："), QStringLiteral("上："),
                                    QStringLiteral("右："), QStringLiteral("下：")};
    for (int i = 0; i < 4; ++i) {
        marginGrid->addWidget(new QLabel(marginLabels[i], margins), i, 0);
        marginGrid->addWidget(m_margins[i], i, 1);
    }
    auto* paper = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperLayout = new QVBoxLayout(paper);
    paperLayout->addWidget(m_paper);
    paperLayout->addWidget(m_portrait);
    paperLayout->addWidget(m_landscape);
    paperLayout->addStretch();

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(heights);
    boxes->addWidget(margins);
    boxes->addWidget(paper, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* confirm = button(QStringLiteral("&S.确认"), IDC_CONFIRM);
    confirm->setDefault(true);
    buttons->addWidget(confirm);
    buttons->addWidget(button(QStringLiteral("&X.取消"), fw::IDCANCEL));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(boxes);
    layout->addWidget(
        new QLabel(QStringLiteral("    注：行高、纸张和纸边距的度量单位均为0.1毫米。"), this));
    layout->addLayout(buttons);
}

// The table is built on the first call and shared by all instances. It starts from the base
// class's table, and the range covers the four font buttons, 1028 to 1031, the body's included.
const fw::CommandTable* CKqListPageDlg::commandTable() const {
    static const auto table =
        fw::CommandTableOf<CKqListPageDlg>(CKqDlg::commandTable())
            .on(IDC_CONFIRM, &CKqListPageDlg::OnConfirm)
            .onRange(IDC_TITLE_FONT, IDC_FOOTER_FONT, &CKqListPageDlg::OnFont);
    return &table;
}

// An entry has to begin with the exact form "width x length", in tenths of a millimetre: PaperText
// compares that prefix and CheckPage reads the two leading numbers. Digits in the name, as in
// "A4", do no harm because they come after the length.
QStringList CKqListPageDlg::PaperList() {
    return {
        QStringLiteral("3556 x 2794 宽行打印纸"), QStringLiteral("2100 x 2970 A4纸"),
        QStringLiteral("2970 x 4200 A3纸"),       QStringLiteral("1480 x 2100 A5纸"),
        QStringLiteral("1820 x 2570 B5纸"),       QStringLiteral("2600 x 3680 8开"),
        QStringLiteral("1840 x 2600 16开"),       QStringLiteral("1400 x 2030 大32开"),
    };
}

QString CKqListPageDlg::PaperText(int width, int length) {
    // 2100 and 2970 give "2100 x 2970" and so the A4 entry; 2100 and 2000 match no entry and
    // become "2100 x 2000 自定义".
    const QString size = QStringLiteral("%1 x %2").arg(width).arg(length);
    for (const QString& paper : PaperList())
        if (paper.startsWith(size)) return paper;
    return size + QStringLiteral(" 自定义");
}

CKqListPageDlg::PageCheck CKqListPageDlg::CheckPage(const QString& paperText, Settings& settings) {
    const QString text = paperText.trimmed();
    int width = 0;
    qsizetype end = 0;
    if (!LeadingDigits(text, width, end))
        return {QStringLiteral("未录入有效的纸张宽度！"), IDC_PAPER};
    // The length is the next number after the width; without one it stays.
    int length = settings.m_nPaperLength;
    // For "2100x2970" the rest is "x2970"; dropping characters up to the next digit leaves "2970".
    QStringView rest = QStringView(text).mid(end);
    while (!rest.isEmpty() && !(rest[0] >= u'0' && rest[0] <= u'9')) rest = rest.mid(1);
    LeadingDigits(rest, length, end);
    // The size is stored before it is checked, so a refused page still changes the settings
    // object, and its length is the one kept if the next text has only a width.
    settings.m_nPaperWidth = width;
    settings.m_nPaperLength = length;

    // 500 is 50 mm.
    if (width < 500 || length < 500) return {QStringLiteral("纸张术小！"), IDC_PAPER};
    const auto& m = settings.m_margins;
    // Only margins that overlap are refused here, for instance 600 and 500 on a width of 1000.
    // Whether a table row fits between them is tested in CKqListPrinter::OnPreparePrinting.
    if (width < m[Settings::Left] + m[Settings::Right])
        return {QStringLiteral("纸张宽度无法与纸边距匹配！"), IDC_MARGIN_LEFT};
    if (length < m[Settings::Top] + m[Settings::Bottom])
        return {QStringLiteral("纸张长度无法与纸边距匹配！"), IDC_MARGIN_TOP};
    return {};
}

bool CKqListPageDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    try {
        // After a failed read the dialog still opens, with the values m_settings held before.
        m_settings.Load(&m_database);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
    }
    // Load hands out a landscape page turned, A4 as 2970 x 2100. Turning it back lets PaperText
    // find the A4 entry and lets Save store the size the way Load expects it.
    if (m_settings.m_nOrientation == 1)
        std::swap(m_settings.m_nPaperWidth, m_settings.m_nPaperLength);
    m_paper->clear();
    // Filling an empty combo box selects its first item, so the list goes in before UpdateData
    // puts the real paper text there.
    m_paper->addItems(PaperList());
    m_strPaper = PaperText(m_settings.m_nPaperWidth, m_settings.m_nPaperLength);
    m_title->SetInputMode(QStringLiteral("MDBSTRING"), kMaxTextBytes, -1);
    for (CKqEdit* edit : m_rowHeights) edit->SetInputMode(QStringLiteral("STRING DIGIT"), 3, -1);
    for (CKqEdit* edit : m_margins) edit->SetInputMode(QStringLiteral("STRING DIGIT"), 3, -1);
    UpdateData(false);
    return true;
}

void CKqListPageDlg::DoDataExchange(fw::DataExchange& dx) {
    CKqDlg::DoDataExchange(dx);
    dx.text(m_title, m_settings.m_strTitle);
    // Header and footer keep their lines separated by "\r\n".
    if (dx.saving()) {
        // toPlainText separates lines by "\n", while CKqListPrinter::SplitLines cuts at "\r\n"
        // only.
        m_settings.m_strHeader = m_header->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
        m_settings.m_strFooter = m_footer->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    } else {
        // replace works in place, hence the temporary copy that leaves the settings untouched.
        m_header->setPlainText(
            QString(m_settings.m_strHeader).replace(QStringLiteral("\r\n"), "\n"));
        m_footer->setPlainText(
            QString(m_settings.m_strFooter).replace(QStringLiteral("\r\n"), "\n"));
    }
    for (int i = 0; i < 4; ++i) dx.number(m_rowHeights[i], m_settings.m_rowHeights[i]);
    for (int i = 0; i < 4; ++i) dx.number(m_margins[i], m_settings.m_margins[i]);
    dx.text(m_paper, m_strPaper);
    // Any stored value other than 1 counts as portrait. The number is also the position in the
    // radio list, 0 for portrait and 1 for landscape.
    int orientation = m_settings.m_nOrientation == 1 ? 1 : 0;
    dx.radio({m_portrait, m_landscape}, orientation);
    if (dx.saving()) m_settings.m_nOrientation = orientation == 1 ? 1 : 0;
}

// Returns true only after the settings are stored. A page that fails the check is reported and its
// control gets the focus; a database error is reported and also gives false.
bool CKqListPageDlg::CheckAndSave() {
    const PageCheck check = CheckPage(m_strPaper, m_settings);
    if (!check.message.isEmpty()) {
        fw::messageBox(check.message, QString(), fw::MsgIcon::Error);
        if (QWidget* focus = control(check.focusId)) focus->setFocus();
        return false;
    }
    try {
        m_settings.Save(&m_database);
    } catch (const fw::DbError& e) {
        fw::messageBox(e.text(), QString(), fw::MsgIcon::Error);
        return false;
    }
    return true;
}

void CKqListPageDlg::OnConfirm() {
    OnOK();
}

void CKqListPageDlg::OnFont(fw::CommandId id) {
    // One part's font and colour, none of them mixed; the codes of the
    // changes are not needed here.
    const int part = PartOfFontButton(id);
    // The current font and colour go in as starting values and are overwritten only after OK. They
    // stay in memory until CheckAndSave stores them, so cancelling the page dialog leaves the
    // stored ones as they were.
    CKqFontDlg dlg(m_settings.m_fonts[part], m_settings.m_colors[part], QString(), this);
    if (dlg.DoModal() != fw::IDOK) return;
    QString codes;
    dlg.GetFontChanges(&m_settings.m_fonts[part], &m_settings.m_colors[part], &codes);
}
