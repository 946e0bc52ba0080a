/*
 * Builds the page set-up dialog and moves values between its controls and the format it holds by
 * reference. Each length exists three times: as the text in its edit, as the last stored text in
 * m_texts and as a number in m_values. ShowValues fills all three from the format, OnSpin steps
 * one number and writes the texts back, and CheckAndSave takes the edits' texts through the rules
 * into the format. Fonts and colours skip this path: their handlers change the format directly and
 * then redraw the region list or the swatches.
 */
#include "forms/ui/kqpagesetupdlg.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/print/printdc.h"
#include "platform/sys/interaction.h"
#include "ui/kqfontdlg.h"

namespace {

using Rules = CKqPageSetupRules;

const QString kCaption = QStringLiteral("Korvane软件-页面设置");

// Ties a length field of the rules to its edit, its pair of spin buttons and its label; the letter
// after & in the label is the Alt key that reaches the edit.
struct FieldDef {
    Rules::Field field;
    int id;
    int spinId;
    const char* label;
};
// Each field below Rules::FieldCount needs a row here, because ShowStoredTexts and CheckAndSave
// use every entry of m_edits without a null test.
const FieldDef kFields[] = {
    {Rules::Width, CKqPageSetupDlg::IDC_WIDTH, 1026, "宽(&W)"},
    {Rules::Length, CKqPageSetupDlg::IDC_LENGTH, 1027, "长(&L)"},
    {Rules::Spacing, CKqPageSetupDlg::IDC_SPACING, 1040, "行距(&R)"},
    {Rules::Top, CKqPageSetupDlg::IDC_TOP, 1028, "上(&I)"},
    {Rules::Bottom, CKqPageSetupDlg::IDC_BOTTOM, 1000, "下(&M)"},
    {Rules::Left, CKqPageSetupDlg::IDC_LEFT, 1030, "左(&J)"},
    {Rules::Right, CKqPageSetupDlg::IDC_RIGHT, 1031, "右(&K)"},
};

// Indexed by region number in FillRegionList, so it needs at least CKqPrintFormat::kFontCount
// names, in the same order as the fonts and as RegionColour.
const char* const kRegionNames[] = {"标题", "页头", "正文", "页脚"};

// The text colour of a region of the format: title, head, body, foot.
int& RegionColour(CKqPrintFormat& format, int region) {
    // The result is a reference into the format, so assigning to it changes the format. A number
    // outside 0 to 2 yields the foot's colour, so the caller has to check the range first.
    switch (region) {
        case 0:
            return format.m_nTopicColor;
        case 1:
            return format.m_nHeadColor;
        case 2:
            return format.m_nTextColor;
        default:
            return format.m_nTailColor;
    }
}

}  // namespace

// Only creates and connects the controls; OnInitDialog puts the values in. The format is kept by
// reference and must outlive the dialog.
CKqPageSetupDlg::CKqPageSetupDlg(CKqPrintFormat& format, int formNo, QWidget* parent)
    : CKqDlg(IDD, parent), m_format(format), m_nFormNo(formNo) {
    setWindowTitle(QStringLiteral("Korvane软件－页面设置"));
    auto* grid = new QGridLayout;
    for (const FieldDef& def : kFields) {
        // The field's number is the grid row as well as the index into m_edits, so the order of
        // kFields does not affect the layout.
        const int row = def.field;
        auto* edit = new QLineEdit(this);
        m_edits[def.field] = edit;
        setControlId(edit, def.id);
        // Lets eventFilter see the edits gain the focus.
        edit->installEventFilter(this);
        auto* label = new QLabel(QString::fromUtf8(def.label), this);
        label->setBuddy(edit);
        auto* up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        // Both arrows sit in one small widget, so that a single control id stands for the pair.
        auto* spin = new QWidget(this);
        setControlId(spin, def.spinId);
        auto* spinLayout = new QVBoxLayout(spin);
        spinLayout->setContentsMargins(0, 0, 0, 0);
        spinLayout->setSpacing(0);
        spinLayout->addWidget(up);
        spinLayout->addWidget(down);
        connect(up, &QToolButton::clicked, this, [this, f = def.field] { OnSpin(f, true); });
        connect(down, &QToolButton::clicked, this, [this, f = def.field] { OnSpin(f, false); });
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(spin, row, 2);
        grid->addWidget(new QLabel(QStringLiteral("毫米"), this), row, 3);
    }
    auto* orientation = new QGroupBox(QStringLiteral("方向"), this);
    // Sharing the group box as parent makes the two buttons exclude each other.
    m_portrait = new QRadioButton(QStringLiteral("纵向(正常)"), orientation);
    m_landscape = new QRadioButton(QStringLiteral("横向"), orientation);
    setControlId(m_portrait, IDC_PORTRAIT);
    setControlId(m_landscape, IDC_LANDSCAPE);
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);

    m_regions = new QTreeWidget(this);
    setControlId(m_regions, IDC_REGIONS);
    m_regions->setRootIsDecorated(false);
    m_regions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_regions->setHeaderLabels({QStringLiteral("区域"), QStringLiteral("字体"),
                                QStringLiteral("字样"), QStringLiteral("字号"),
                                QStringLiteral("删除线"), QStringLiteral("下划线"),
                                QStringLiteral("颜色")});
    // One width for each of the seven header labels; the loop below counts on seven.
    const int widths[] = {60, 100, 50, 50, 60, 60, 50};
    for (int i = 0; i < 7; ++i) m_regions->setColumnWidth(i, widths[i]);
    // The row index serves as the region number, which holds because FillRegionList adds the
    // regions in order and the list is not sorted.
    connect(m_regions, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        EditRegionFont(m_regions->indexOfTopLevelItem(item));
    });

    auto button = [this](const QString& text, int id) {
        auto* b = new QPushButton(text, this);
        setControlId(b, id);
        return b;
    };
    auto* tableLine = button(QStringLiteral("表线..."), IDC_TABLE_LINE);
    auto* frameLine = button(QStringLiteral("框线..."), IDC_FRAME_LINE);
    auto* defaults = button(QStringLiteral("取默认值(&G)"), IDC_DEFAULTS);
    connect(tableLine, &QPushButton::clicked, this, [this] { OnLineColour(true); });
    connect(frameLine, &QPushButton::clicked, this, [this] { OnLineColour(false); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefaults(); });
    auto swatch = [this](int id) {
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::Box);
        frame->setFixedSize(40, 20);
        // Without this the frame would not fill itself with the Window colour that PaintSwatches
        // sets.
        frame->setAutoFillBackground(true);
        setControlId(frame, id);
        return frame;
    };
    m_tableSwatch = swatch(IDC_TABLE_SWATCH);
    m_frameSwatch = swatch(IDC_FRAME_SWATCH);
    auto* lines = new QHBoxLayout;
    lines->addWidget(tableLine);
    lines->addWidget(m_tableSwatch);
    lines->addWidget(frameLine);
    lines->addWidget(m_frameSwatch);
    lines->addStretch();
    lines->addWidget(defaults);

    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(orientation);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_regions);
    layout->addLayout(lines);
    AddOkCancelRow(layout, QStringLiteral("确认(&S)"), QStringLiteral("取消(&X)"));
}

bool CKqPageSetupDlg::OnInitDialog() {
    const bool result = CKqDlg::OnInitDialog();
    ShowValues();
    FillRegionList();
    PaintSwatches();
    return result;
}

// Replaces whatever was typed: numbers, stored texts and edits are all derived anew from the
// format, and FromFormat reports the orientation through its second argument.
void CKqPageSetupDlg::ShowValues() {
    bool portrait = true;
    m_values = Rules::FromFormat(m_format, portrait);
    m_portrait->setChecked(portrait);
    m_landscape->setChecked(!portrait);
    for (int f = 0; f < Rules::FieldCount; ++f) m_texts[f] = Rules::FormatValue(m_values[f]);
    ShowStoredTexts();
}

void CKqPageSetupDlg::ShowStoredTexts() {
    for (int f = 0; f < Rules::FieldCount; ++f) m_edits[f]->setText(m_texts[f]);
}

void CKqPageSetupDlg::FillRegionList() {
    // The selection is remembered as an index because clear() deletes the items; -1 means there
    // was no current row to restore.
    const int selected =
        m_regions->currentItem() ? m_regions->indexOfTopLevelItem(m_regions->currentItem()) : -1;
    m_regions->clear();
    for (int region = 0; region < CKqPrintFormat::kFontCount; ++region) {
        const fw::LogFont& font = m_format.m_font[region];
        auto* item = new QTreeWidgetItem(m_regions);
        item->setText(0, QString::fromUtf8(kRegionNames[region]));
        item->setText(1, font.lfFaceName);
        item->setText(2, Rules::StyleName(font.lfWeight, font.lfItalic != 0));
        // A LOGFONT height may be negative, which marks it as a character height; the sign is
        // dropped, so -12 is listed as 12.
        item->setText(3, QString::number(std::abs(font.lfHeight)));
        item->setText(4, font.lfStrikeOut ? QStringLiteral("√") : QStringLiteral("×"));
        item->setText(5, font.lfUnderline ? QStringLiteral("√") : QStringLiteral("×"));
        item->setText(6, Rules::ColourName(RegionColour(m_format, region)));
    }
    if (selected >= 0) m_regions->setCurrentItem(m_regions->topLevelItem(selected));
}

// Called with false before a nested dialog opens and with true after it, so that OK, Cancel, the
// defaults and the line colours cannot be used meanwhile. The int casts give ids from different
// enums one type for the loop.
void CKqPageSetupDlg::EnableButtons(bool enable) {
    for (int id : {int(fw::IDOK), int(fw::IDCANCEL), int(IDC_DEFAULTS), int(IDC_TABLE_LINE),
                   int(IDC_FRAME_LINE)})
        if (QWidget* w = control(id)) w->setEnabled(enable);
}

void CKqPageSetupDlg::EditRegionFont(int region) {
    // Also stops the -1 that indexOfTopLevelItem gives for an item that is not a top-level row.
    if (region < 0 || region >= CKqPrintFormat::kFontCount) return;
    EnableButtons(false);
    int& colour = RegionColour(m_format, region);
    CKqFontDlg dialog(m_format.m_font[region], unsigned(colour), QString(), this);
    if (dialog.DoModal() == fw::IDOK) {
        // Starts as the present colour; kNoColor coming back means that no colour was picked, and
        // the old one stays.
        unsigned int chosen = unsigned(colour);
        QString codes;
        dialog.GetFontChanges(&m_format.m_font[region], &chosen, &codes);
        if (chosen != CKqFontChoice::kNoColor) colour = int(chosen);
        FillRegionList();
        // The refill restores the row that was current before, which need not be the edited one
        // when this is called from code.
        m_regions->setCurrentItem(m_regions->topLevelItem(region));
    }
    EnableButtons(true);
}

void CKqPageSetupDlg::OnSpin(Field field, bool up) {
    // The step starts from what is typed now; text that is not a number leaves the last good value
    // as the start. With 210 in the field, one click up gives 210.1 and one click down 209.9.
    double value = m_values[field];
    if (Rules::ReadNumber(m_edits[field]->text(), value)) m_values[field] = value;
    // Asked before the step and with all the values, since the limit of one length depends on
    // others. A refused step changes no text.
    if (!Rules::CanSpin(field, up, m_values)) {
        QApplication::beep();
        return;
    }
    m_values[field] += up ? 0.1 : -0.1;
    m_texts[field] = Rules::FormatValue(m_values[field]);
    ShowStoredTexts();
}

bool CKqPageSetupDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The limits of the spin buttons use the margins as they stand.
        auto reread = [this](Field f) {
            // Reads into a local first, so an unreadable margin leaves its stored number alone.
            double v = 0;
            if (Rules::ReadNumber(m_edits[f]->text(), v)) m_values[f] = v;
        };
        // Width is bounded by the left and right margins and length by the top and bottom ones, so
        // only that pair is read again.
        if (watched == m_edits[Rules::Width]) {
            reread(Rules::Left);
            reread(Rules::Right);
        } else if (watched == m_edits[Rules::Length]) {
            reread(Rules::Top);
            reread(Rules::Bottom);
        }
    }
    return CKqDlg::eventFilter(watched, event);
}

void CKqPageSetupDlg::OnLineColour(bool table) {
    EnableButtons(false);
    // A reference into the format: the chosen colour is stored there on acceptance, and cancelling
    // the colour dialog leaves it untouched.
    int& colour = table ? m_format.m_nFormLine : m_format.m_nOutBox;
    QColor chosen = fw::colorFromRef(unsigned(colour));
    if (fw::interaction().chooseColor(chosen,
                                      table ? QStringLiteral("表线") : QStringLiteral("框线"))) {
        colour = int(fw::refFromColor(chosen));
        PaintSwatches();
    }
    EnableButtons(true);
}

void CKqPageSetupDlg::OnDefaults() {
    // The format is loaded again in place for the same form number and its own field mode, so
    // fields, list and swatches all have to be refreshed afterwards.
    m_format.LoadForForm(m_nFormNo, m_format.m_strFieldMode);
    ShowValues();
    FillRegionList();
    PaintSwatches();
}

void CKqPageSetupDlg::PaintSwatches() {
    auto paint = [](QFrame* swatch, int colour) {
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, fw::colorFromRef(unsigned(colour)));
        swatch->setPalette(palette);
        swatch->update();
    };
    paint(m_tableSwatch, m_format.m_nFormLine);
    paint(m_frameSwatch, m_format.m_nOutBox);
}

bool CKqPageSetupDlg::CheckAndSave() {
    // OK that arrives while the region list has the focus, as with Enter, edits the current
    // region's font instead of closing; false keeps the dialog open.
    if (m_regions->hasFocus() && m_regions->currentItem()) {
        EditRegionFont(m_regions->indexOfTopLevelItem(m_regions->currentItem()));
        return false;
    }
    Rules::Texts texts;
    for (int f = 0; f < Rules::FieldCount; ++f) texts[f] = m_edits[f]->text();
    // The check works on a copy, so a refusal leaves both m_values and the format as they were.
    Rules::Values values = m_values;
    if (const auto failure = Rules::Check(texts, values)) {
        fw::messageBox(failure->message, kCaption, fw::MsgIcon::Error);
        m_edits[failure->field]->setFocus();
        m_edits[failure->field]->selectAll();
        return false;
    }
    m_values = values;
    Rules::ToFormat(values, m_portrait->isChecked(), m_format);
    return true;
}
