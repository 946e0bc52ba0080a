/*
 * Three dialogs that gather alignment, table-line and number-format choices for a selection
 * without touching the document: each opens from values its caller passes in and leaves the
 * choices in its own members. Leaving something as it is counts as a choice of its own, held as
 * -1, kKeep or a cleared flag, so that a mixed selection can stay mixed. The alignment dialog
 * reads its buttons only in CheckAndSave. The other two change their members at every click, and
 * their previews read those members while painting, so each change has to be followed by a
 * repaint.
 */
#include "reportview/ui/kqbbformatdlgs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/kqutil.h"
#include "platform/print/printdc.h"
#include "reportview/ui/kqbbspin.h"
#include "ui/kqcolordlg.h"

namespace {

// The same id serves the button group and the dialog. A group's checkedId is therefore a control
// id, and subtracting the first id of the row gives the index of the choice.
QRadioButton* choice(QWidget* parent, QButtonGroup* group, int id, const char* text,
                     fw::Dialog* dialog) {
    auto* button = new QRadioButton(QString::fromUtf8(text), parent);
    group->addButton(button, id);
    dialog->setControlId(button, id);
    return button;
}

// A sample of a colour, or white with "保持原状" when it stays as it is.
void showColour(QLabel* sample, bool set, int colour) {
    const QColor c = set ? fw::colorFromRef(unsigned(colour)) : QColor(Qt::white);
    // A label does not fill its background by default, so without this the palette colour set
    // below would not show.
    sample->setAutoFillBackground(true);
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, c);
    sample->setPalette(palette);
    sample->setText(set ? QString() : QStringLiteral("保持原状"));
}

}  // namespace

// ---- dialog 826 ----

CKqbbAlignDlg::CKqbbAlignDlg(const CKqbbFormats::Alignment& present, QWidget* parent)
    : CKqDlg(IDD, parent),
      m_present(present),
      m_horizontal(new QButtonGroup(this)),
      m_vertical(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("对齐格式"));
    auto* hBox = new QGroupBox(QStringLiteral("水平对齐"), this);
    auto* hLayout = new QGridLayout(hBox);
    // The position in this list is the stored horizontal value, 0 to 7, so the order must not
    // change. The grid fills by columns, which puts each spanning form beside its plain one: index
    // 5, "跨栏居右", goes to row 1, column 1, next to "居右".
    const char* hTexts[] = {"居左(&A)",     "居右(&B)",     "居中(&C)",     "分散(&D)",
                            "跨栏居左(&E)", "跨栏居右(&F)", "跨栏居中(&G)", "跨栏分散(&H)"};
    for (int i = 0; i < 8; ++i)
        hLayout->addWidget(choice(hBox, m_horizontal, IDC_FIRST_HORIZONTAL + i, hTexts[i], this),
                           i % 4, i / 4);
    auto* vBox = new QGroupBox(QStringLiteral("垂直对齐"), this);
    auto* vLayout = new QVBoxLayout(vBox);
    // These positions are the vertical values 0 to 2; the last button stands for kBlock, which
    // OnInitDialog and CheckAndSave translate.
    const char* vTexts[] = {"居中(&I)", "靠下(&J)", "靠上(&K)", "跨行(&L)"};
    for (int i = 0; i < 4; ++i)
        vLayout->addWidget(choice(vBox, m_vertical, IDC_FIRST_VERTICAL + i, vTexts[i], this));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(hBox);
    groups->addWidget(vBox);
    layout->addLayout(groups);
    AddOkCancelRow(layout);
}

// Looks a button up by control id in both groups and gives null when neither has it.
QAbstractButton* CKqbbAlignDlg::Choice(int id) const {
    if (QAbstractButton* b = m_horizontal->button(id)) return b;
    return m_vertical->button(id);
}

bool CKqbbAlignDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    // A direction whose flag is not set opens with no button checked, which CheckAndSave reads as
    // no choice.
    m_nHorizontal = m_nVertical = -1;
    if (m_present.applyHorizontal) {
        // The clamp guarantees that a button with this id exists, since the result is used without
        // a null check.
        m_nHorizontal = std::clamp(m_present.horizontal, 0, 7);
        m_horizontal->button(IDC_FIRST_HORIZONTAL + m_nHorizontal)->setChecked(true);
    }
    if (m_present.applyVertical) {
        const int v = m_present.vertical;
        // Every value other than 0, 1 or 2 counts as a block. The button index is held to 3
        // because there are only four buttons.
        m_nVertical = v >= 0 && v <= 2 ? v : CKqbbFormats::kBlock;
        m_vertical->button(IDC_FIRST_VERTICAL + std::min(m_nVertical, 3))->setChecked(true);
    }
    // A block cannot span several ranges.
    if (m_present.severalRanges) {
        // Offsets 4 to 7 are the four forms that span columns; offset 3 of the vertical group is
        // the one that spans rows.
        for (int id = IDC_FIRST_HORIZONTAL + 4; id < IDC_FIRST_HORIZONTAL + 8; ++id)
            m_horizontal->button(id)->setEnabled(false);
        m_vertical->button(IDC_FIRST_VERTICAL + 3)->setEnabled(false);
    }
    return true;
}

bool CKqbbAlignDlg::CheckAndSave() {
    // checkedId is -1 when nothing is checked, so the sign has to be tested before the first id is
    // taken off. The button at offset 6 gives 6, "跨栏居中".
    const int h = m_horizontal->checkedId();
    const int v = m_vertical->checkedId();
    m_nHorizontal = h >= 0 ? h - IDC_FIRST_HORIZONTAL : -1;
    m_nVertical =
        v < 0 ? -1 : (v == IDC_FIRST_VERTICAL + 3 ? CKqbbFormats::kBlock : v - IDC_FIRST_VERTICAL);
    // A direction that opened without a common value and was not touched is not applied, so the
    // cells keep their different alignments.
    m_bApplyHorizontal = m_present.applyHorizontal || m_nHorizontal >= 0;
    m_bApplyVertical = m_present.applyVertical || m_nVertical >= 0;
    return true;
}

// ---- dialog 828 ----

// The preview of dialog 828: the background and the five lines as chosen.
class CKqbbLinesPreview : public QWidget {
public:
    // The dialog creates the preview in its own initialiser list, before its lines are filled in,
    // so the constructor must not read the dialog; only paintEvent does. As the Qt parent, the
    // dialog also owns the preview.
    explicit CKqbbLinesPreview(CKqbbLinesDlg* dialog) : QWidget(dialog), m_dialog(dialog) {
        setMinimumSize(160, 90);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect area = rect().adjusted(2, 2, -2, -2);
        p.fillRect(area, palette().color(QPalette::Window));
        const QRect inner = area.adjusted(20, 10, -20, -10);
        // A background that stays as it is has no single colour to show and is painted white.
        p.fillRect(inner, m_dialog->m_bBackSet ? fw::colorFromRef(unsigned(m_dialog->m_nBack))
                                               : QColor(Qt::white));
        const QRect box = inner.adjusted(4, 4, -4, -4);
        const auto line = [&](int which, QPoint a, QPoint b) {
            const CKqbbLinesDlg::LineState& l = m_dialog->m_lines[which];
            // Style 0 draws nothing, 2 is three pixels wide and 3 is dotted. All else, a kept
            // style included, appears as a thin solid line, so the preview alone does not tell
            // "细实线" from "保持原状".
            if (l.style == 0) return;
            QPen pen(l.colourSet ? fw::colorFromRef(unsigned(l.colour)) : QColor(Qt::black));
            pen.setWidth(l.style == 2 ? 3 : 1);
            if (l.style == 3) pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.drawLine(a, b);
        };
        line(CKqbbLinesDlg::TopLine, box.topLeft(), box.topRight());
        line(CKqbbLinesDlg::BottomLine, box.bottomLeft(), box.bottomRight());
        line(CKqbbLinesDlg::LeftLine, box.topLeft(), box.bottomLeft());
        line(CKqbbLinesDlg::RightLine, box.topRight(), box.bottomRight());
        const QPoint c = box.center();
        // The inner grid is shown as a cross through the middle, both strokes taken from the one
        // grid-line state.
        line(CKqbbLinesDlg::GridLine, {c.x(), box.top()}, {c.x(), box.bottom()});
        line(CKqbbLinesDlg::GridLine, {box.left(), c.y()}, {box.right(), c.y()});
    }

private:
    CKqbbLinesDlg* m_dialog;
};

CKqbbLinesDlg::CKqbbLinesDlg(const CKqbbFormats::Lines& present, QWidget* parent)
    : CKqDlg(IDD, parent),
      m_lineGroup(new QButtonGroup(this)),
      m_styleGroup(new QButtonGroup(this)),
      m_lineSample(new QLabel(this)),
      m_backSample(new QLabel(this)),
      m_preview(new CKqbbLinesPreview(this)) {
    setWindowTitle(QStringLiteral("表线设置"));
    // The outer sides map onto the dialog's lines.
    const int sides[4] = {TopLine, BottomLine, LeftLine, RightLine};
    // Pairs with the array above by index, so neither enum has to number its sides like the other.
    // GetResults holds the same two arrays for the way back; change them together.
    const int outerOf[4] = {CKqbbFormats::Top, CKqbbFormats::Bottom, CKqbbFormats::Left,
                            CKqbbFormats::Right};
    for (int i = 0; i < 4; ++i) {
        LineState& l = m_lines[sides[i]];
        const int o = outerOf[i];
        // A side without a common style starts as kKeep. Its colour number is copied in any case
        // but has a meaning only while colourSet is true.
        l.style = present.outerStyleFlag[o] ? present.outerStyle[o] : kKeep;
        l.colourSet = present.outerColourFlag[o];
        l.colour = present.outerColour[o];
    }
    // Filled by position: style, then colourSet, then colour. The order of the fields in LineState
    // matters here.
    m_lines[GridLine] = {present.innerStyleFlag ? present.innerStyle : kKeep,
                         present.innerColourFlag, present.innerColour};
    m_bBackSet = present.backFlag;
    m_nBack = present.back;

    auto* lineBox = new QGroupBox(QStringLiteral("表线"), this);
    auto* lineLayout = new QVBoxLayout(lineBox);
    lineLayout->addWidget(choice(lineBox, m_lineGroup, IDC_TOP, "外框上边", this));
    lineLayout->addWidget(choice(lineBox, m_lineGroup, IDC_BOTTOM, "外框下边", this));
    lineLayout->addWidget(choice(lineBox, m_lineGroup, IDC_LEFT, "外框左边", this));
    lineLayout->addWidget(choice(lineBox, m_lineGroup, IDC_RIGHT, "外框右边", this));
    lineLayout->addWidget(choice(lineBox, m_lineGroup, IDC_GRID, "网格线", this));
    auto* styleBox = new QGroupBox(QStringLiteral("线型"), this);
    auto* styleLayout = new QVBoxLayout(styleBox);
    styleLayout->addWidget(choice(styleBox, m_styleGroup, IDC_NONE, "无  线", this));
    styleLayout->addWidget(choice(styleBox, m_styleGroup, IDC_THIN, "细实线", this));
    styleLayout->addWidget(choice(styleBox, m_styleGroup, IDC_THICK, "粗实线", this));
    styleLayout->addWidget(choice(styleBox, m_styleGroup, IDC_DOTTED, "虚  线", this));
    styleLayout->addWidget(choice(styleBox, m_styleGroup, IDC_KEEP, "保持原状", this));
    auto* lineColour = new QPushButton(QStringLiteral("线色(&C)"), this);
    auto* backColour = new QPushButton(QStringLiteral("背景色(&B)"), this);
    setControlId(lineColour, IDC_LINE_COLOUR);
    setControlId(backColour, IDC_BACK_COLOUR);
    setControlId(m_lineSample, 1015);
    setControlId(m_backSample, 1014);
    setControlId(m_preview, 1026);
    for (QLabel* sample : {m_lineSample, m_backSample}) {
        sample->setMinimumSize(60, 20);
        sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sample->setAlignment(Qt::AlignCenter);
    }
    auto* grid = new QGridLayout;
    // The line and style boxes span both rows, with the colours beside them in the upper row and
    // the preview in the lower.
    grid->addWidget(lineBox, 0, 0, 2, 1);
    grid->addWidget(styleBox, 0, 1, 2, 1);
    auto* colours = new QGridLayout;
    colours->addWidget(lineColour, 0, 0);
    colours->addWidget(m_lineSample, 0, 1);
    colours->addWidget(backColour, 1, 0);
    colours->addWidget(m_backSample, 1, 1);
    grid->addLayout(colours, 0, 2);
    auto* previewBox = new QGroupBox(QStringLiteral("预览"), this);
    (new QVBoxLayout(previewBox))->addWidget(m_preview);
    grid->addWidget(previewBox, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
    // idClicked comes from a user's click and not from setChecked, so SelectLine and SetStyle can
    // check buttons without being called again.
    connect(m_lineGroup, &QButtonGroup::idClicked, this, [this](int id) {
        // Indexed by the distance from IDC_GRID, so the ids of the grid, top, bottom, left and
        // right buttons must follow one another in that order. A click on the bottom line has
        // distance 2 and gives BottomLine.
        const int lines[] = {GridLine, TopLine, BottomLine, LeftLine, RightLine};
        SelectLine(lines[id - IDC_GRID]);
    });
    connect(m_styleGroup, &QButtonGroup::idClicked, this,
            [this](int id) { SetStyle(id == IDC_KEEP ? kKeep : id - IDC_NONE); });
}

const fw::CommandTable* CKqbbLinesDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqbbLinesDlg>(CKqDlg::commandTable())
                                  .on(IDC_LINE_COLOUR, &CKqbbLinesDlg::OnLineColour)
                                  .on(IDC_BACK_COLOUR, &CKqbbLinesDlg::OnBackColour);
    return &table;
}

bool CKqbbLinesDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    // Selecting a line at the start makes the current line, the checked buttons and the colour
    // samples agree before the first click.
    SelectLine(TopLine);
    return true;
}

// Makes one line the target of the style buttons and the line colour, and shows what it holds now.
// Choices already made for the other lines stay in m_lines.
void CKqbbLinesDlg::SelectLine(int line) {
    m_nCurrent = std::clamp(line, 0, 4);
    // The reverse of the table in the constructor: here the index is the line constant, so the
    // order is top, bottom, left, right, grid.
    const int ids[] = {IDC_TOP, IDC_BOTTOM, IDC_LEFT, IDC_RIGHT, IDC_GRID};
    m_lineGroup->button(ids[m_nCurrent])->setChecked(true);
    const int style = m_lines[m_nCurrent].style;
    m_styleGroup->button(style == kKeep ? IDC_KEEP : IDC_NONE + style)->setChecked(true);
    ShowSamples();
}

// Changes only the current line. The colour samples do not depend on the style, so repainting the
// preview is enough.
void CKqbbLinesDlg::SetStyle(int style) {
    m_lines[m_nCurrent].style = style < 0 || style > 3 ? kKeep : style;
    m_styleGroup->button(style == kKeep ? IDC_KEEP : IDC_NONE + style)->setChecked(true);
    m_preview->update();
}

// The line sample follows the current line, while the background is one value for the whole
// selection and stays the same whichever line is chosen.
void CKqbbLinesDlg::ShowSamples() {
    const LineState& l = m_lines[m_nCurrent];
    showColour(m_lineSample, l.colourSet, l.colour);
    showColour(m_backSample, m_bBackSet, m_nBack);
    m_preview->update();
}

// set and colour refer to the caller's members and are written only after OK; a cancelled picker
// leaves both as they were and returns false.
bool CKqbbLinesDlg::PickColour(QWidget* anchor, bool& set, int& colour) {
    // The lower left corner of the button in screen coordinates, so that the picker opens just
    // below it.
    const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    CKqColorDlg picker(set ? unsigned(colour) : CKqColorDlg::kNoColor, at.x(), at.y(),
                       anchor->height(), this);
    if (picker.DoModal() != fw::IDOK) return false;
    // OK without a chosen colour clears the flag, which means keep as it is. The old number then
    // stays in colour but is ignored.
    set = picker.m_bChosen;
    if (set) colour = int(picker.m_crChosen);
    ShowSamples();
    return true;
}

void CKqbbLinesDlg::OnLineColour() {
    // A reference into m_lines, so PickColour stores the choice directly in the current line.
    LineState& l = m_lines[m_nCurrent];
    PickColour(control(IDC_LINE_COLOUR), l.colourSet, l.colour);
}

void CKqbbLinesDlg::OnBackColour() {
    PickColour(control(IDC_BACK_COLOUR), m_bBackSet, m_nBack);
}

// The way back from the constructor: each kKeep becomes a cleared flag. A top line set to thick
// gives flag true and style 2; a kept one gives flag false.
CKqbbFormats::Lines CKqbbLinesDlg::GetResults() const {
    CKqbbFormats::Lines v;
    const int sides[4] = {TopLine, BottomLine, LeftLine, RightLine};
    const int outerOf[4] = {CKqbbFormats::Top, CKqbbFormats::Bottom, CKqbbFormats::Left,
                            CKqbbFormats::Right};
    for (int i = 0; i < 4; ++i) {
        const LineState& l = m_lines[sides[i]];
        const int o = outerOf[i];
        v.outerStyleFlag[o] = l.style != kKeep;
        // Keeps a negative style out of the result; the 0 stored instead says nothing, because the
        // flag beside it is false. The inner lines are handled alike.
        v.outerStyle[o] = std::max(l.style, 0);
        v.outerColourFlag[o] = l.colourSet;
        v.outerColour[o] = l.colour;
    }
    const LineState& grid = m_lines[GridLine];
    v.innerStyleFlag = grid.style != kKeep;
    v.innerStyle = std::max(grid.style, 0);
    v.innerColourFlag = grid.colourSet;
    v.innerColour = grid.colour;
    v.backFlag = m_bBackSet;
    v.back = m_nBack;
    return v;
}

// ---- dialog 833 ----

namespace {

QString decimalsText(int n) {
    return QStringLiteral("%1 位小数").arg(n);
}

}  // namespace

// The preview of dialog 833: sample numbers and how the format shows them.
class CKqbbNumberPreview : public QWidget {
public:
    explicit CKqbbNumberPreview(CKqbbNumberFormatDlg* dialog) : QWidget(dialog), m_dialog(dialog) {
        setMinimumSize(200, 70);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        const QStringList lines = CKqbbNumberFormatDlg::PreviewLines(
            m_dialog->m_bText, m_dialog->m_nLeast, m_dialog->m_nMost);
        const int step = fontMetrics().height();
        // drawText takes the baseline, not the top, so the first line sits one line height down.
        // With a height of 16 the baselines are 16, 32 and 48; PreviewLines gives three lines at
        // most.
        for (int i = 0; i < lines.size(); ++i) p.drawText(4, step * (i + 1), lines[i]);
    }

private:
    CKqbbNumberFormatDlg* m_dialog;
};

// A negative least stands for a text format, whose decimals then start at 0. When the selection
// has no common format, the keep box starts ticked. The opening values are also stored unchanged,
// because GetFormat returns them when the format is kept.
CKqbbNumberFormatDlg::CKqbbNumberFormatDlg(int least, int most, bool same, QWidget* parent)
    : CKqDlg(IDD, parent),
      m_nLeast(least < 0 ? 0 : least),
      m_nMost(least < 0 ? 0 : most),
      m_bText(least < 0),
      m_bKeep(!same),
      m_nOpenLeast(least),
      m_nOpenMost(most),
      m_numeric(new QRadioButton(QStringLiteral("&N.数值型"), this)),
      m_textType(new QRadioButton(QStringLiteral("&C.文字型"), this)),
      m_keep(new QCheckBox(QStringLiteral("保持原状"), this)),
      m_least(new QLineEdit(this)),
      m_most(new QLineEdit(this)),
      m_leastSpin(new CKqbbSpin(this)),
      m_mostSpin(new CKqbbSpin(this)),
      m_preview(new CKqbbNumberPreview(this)) {
    setWindowTitle(QStringLiteral("Korvane软件"));
    // least is brought into range first because it is the lower bound for most. With least 3 and
    // most 1, most is raised to 3.
    m_nLeast = std::clamp(m_nLeast, 0, kMaxDecimals);
    m_nMost = std::clamp(m_nMost, m_nLeast, kMaxDecimals);
    setControlId(m_numeric, IDC_NUMERIC);
    setControlId(m_textType, IDC_TEXT);
    setControlId(m_keep, IDC_KEEP);
    setControlId(m_least, IDC_LEAST);
    setControlId(m_most, IDC_MOST);
    setControlId(m_leastSpin, IDC_LEAST_SPIN);
    setControlId(m_mostSpin, IDC_MOST_SPIN);
    setControlId(m_preview, 1026);
    // The fields only display. With no typing possible, each change passes through the spin rules
    // below.
    for (QLineEdit* field : {m_least, m_most}) {
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
    }
    // Both rules expect a step of 1 or -1, refuse it by returning false and together keep 0 <=
    // least <= most <= kMaxDecimals. With both at 2, least cannot go up until most has gone up.
    m_leastSpin->SetRule([this](int step) {
        if (step > 0 && (m_nLeast >= kMaxDecimals || m_nLeast >= m_nMost)) return false;
        if (step < 0 && m_nLeast <= 0) return false;
        m_nLeast += step;
        Refresh();
        return true;
    });
    m_mostSpin->SetRule([this](int step) {
        if (step > 0 && m_nMost >= kMaxDecimals) return false;
        // Refuses the step that would take most below least: with both at 2, 1 < 2 holds and most
        // stays.
        if (step < 0 && m_nMost - 1 < m_nLeast) return false;
        m_nMost += step;
        Refresh();
        return true;
    });
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(m_numeric);
    typeRow->addWidget(m_textType);
    typeRow->addWidget(m_keep);
    auto* range = new QGroupBox(QStringLiteral("小数范围"), this);
    auto* grid = new QGridLayout(range);
    grid->addWidget(new QLabel(QStringLiteral("至少保留"), range), 0, 0);
    grid->addWidget(m_least, 0, 1);
    grid->addWidget(m_leastSpin, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("最多保留"), range), 1, 0);
    grid->addWidget(m_most, 1, 1);
    grid->addWidget(m_mostSpin, 1, 2);
    auto* previewBox = new QGroupBox(QStringLiteral("格式预览"), this);
    (new QVBoxLayout(previewBox))->addWidget(m_preview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(typeRow);
    layout->addWidget(range);
    layout->addWidget(previewBox);
    AddOkCancelRow(layout);
    // toggled also fires when code changes the box, which is why Refresh blocks its signals. The
    // two radio buttons use clicked, which setChecked does not send.
    connect(m_keep, &QCheckBox::toggled, this, [this](bool on) { SetKeep(on); });
    connect(m_numeric, &QRadioButton::clicked, this, [this] { SetText(false); });
    connect(m_textType, &QRadioButton::clicked, this, [this] { SetText(true); });
}

bool CKqbbNumberFormatDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    Refresh();
    return true;
}

// The type and the decimals are left alone, so clearing the box again brings back the former
// choice.
void CKqbbNumberFormatDlg::SetKeep(bool keep) {
    m_bKeep = keep;
    Refresh();
}

// The decimals are not reset, so going to text and back to numeric restores the range.
void CKqbbNumberFormatDlg::SetText(bool text) {
    m_bText = text;
    Refresh();
}

void CKqbbNumberFormatDlg::Refresh() {
    // Without the block, a changed tick would call SetKeep and through it this method again.
    const QSignalBlocker block(m_keep);
    m_keep->setChecked(m_bKeep);
    (m_bText ? m_textType : m_numeric)->setChecked(true);
    // Blank while the format is kept, since the cells may differ. A text format shows 0 decimals,
    // though m_nLeast and m_nMost keep their values for a return to numeric.
    m_least->setText(m_bKeep ? QString() : decimalsText(m_bText ? 0 : m_nLeast));
    m_most->setText(m_bKeep ? QString() : decimalsText(m_bText ? 0 : m_nMost));
    const bool spins = !m_bText && !m_bKeep;
    m_leastSpin->setEnabled(spins);
    m_mostSpin->setEnabled(spins);
    m_preview->update();
}

// Builds the sample lines from its arguments alone, so it needs no open dialog. A text format has
// no decimals to show and gets one fixed line.
QStringList CKqbbNumberFormatDlg::PreviewLines(bool text, int least, int most) {
    if (text) return {QStringLiteral("Korvane软件公司")};
    const auto shown = [least, most](double value) { return FormatNumber(value, 0, least, most); };
    QStringList lines{QStringLiteral("123 --> ") + shown(123)};
    const QString digits = QStringLiteral("123.1234567");
    // The first four characters are "123.", so two decimals take seven characters, "123.123", and
    // four take "123.12345". The extra digit shows what the format does with decimals beyond its
    // limit; the sample has seven decimals, which is where the length is capped.
    for (int decimals : {least, most}) {
        // A sample one decimal longer than the format keeps.
        const QString sample = digits.left(4 + std::min(decimals + 1, 7));
        const QString line = sample + QStringLiteral(" --> ") + shown(sample.toDouble());
        // When least and most are equal, both passes give the same line, which is listed once.
        if (!lines.contains(line)) lines << line;
    }
    return lines;
}

// Uses the constructor's coding, with -1 and 0 for text, so a result can be passed in again when
// the dialog next opens. Keep is tested first and overrides the type: apply is then false and the
// opening values come back unchanged.
void CKqbbNumberFormatDlg::GetFormat(int& least, int& most, bool& apply) const {
    apply = !m_bKeep;
    if (m_bKeep) {
        least = m_nOpenLeast;
        most = m_nOpenMost;
    } else if (m_bText) {
        least = -1;
        most = 0;
    } else {
        least = m_nLeast;
        most = m_nMost;
    }
}

bool CKqbbNumberFormatDlg::CheckAndSave() {
    // There is nothing left to check: the clamps and the spin rules hold the range at all times,
    // and GetFormat reads the members directly.
    return true;
}
