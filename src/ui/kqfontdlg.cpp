#include "ui/kqfontdlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/print/printdc.h"
#include "platform/sys/gbk.h"
#include "platform/ui/fonts.h"
#include "ui/kqcolordlg.h"

namespace {

using Choice = CKqFontChoice;

// The letters of the four attributes: on, off.
constexpr char kOnCode[4] = {'G', 'A', 'C', 'E'};
constexpr char kOffCode[4] = {'H', 'B', 'D', 'F'};

const QString kSample = QStringLiteral("Korvane软件Good 598");

unsigned char& AttributeByte(fw::LogFont& font, int attribute) {
    switch (attribute) {
        case Choice::Italic:
            return font.lfItalic;
        case Choice::Underline:
            return font.lfUnderline;
        default:
            return font.lfStrikeOut;
    }
}

// Applies the attributes that are not kept; answers their codes.
QString ApplyAttributes(const Choice& choice, fw::LogFont& font) {
    QString codes;
    for (int a = Choice::Bold; a <= Choice::StrikeOut; ++a) {
        const Choice::State state = choice.state(a);
        if (state == Choice::Keep) continue;
        const bool on = state == Choice::Yes;
        if (a == Choice::Bold)
            font.lfWeight = on ? 700 : 400;
        else
            AttributeByte(font, a) = on ? 1 : 0;
        codes += kqfontcode::Code(on ? kOnCode[a] : kOffCode[a]);
    }
    return codes;
}

}  // namespace

namespace {

// The colour swatch: the current colour, or white with "保持原状" while the
// colour is kept.
class CKqFontDlgSwatch : public QWidget {
public:
    CKqFontDlgSwatch(const Choice& choice, QWidget* parent) : QWidget(parent), m_choice(choice) {
        setMinimumSize(80, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = rect().adjusted(2, 2, -2, -2);
        if (m_choice.ColorDefined()) {
            painter.fillRect(area, fw::colorFromRef(m_choice.CurrentColor()));
            return;
        }
        painter.fillRect(area, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("保持原状"));
    }

private:
    const Choice& m_choice;
};

// The sample text in the font and colour as they stand.
class CKqFontDlgPreview : public QWidget {
public:
    explicit CKqFontDlgPreview(CKqFontDlg* dlg) : QWidget(dlg), m_dlg(dlg) {
        setMinimumSize(240, 60);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor window = palette().color(QPalette::Base);
        QRect area = rect().adjusted(2, 2, -2, -2);
        painter.fillRect(area, window);
        area.adjust(2, 2, -2, -2);
        painter.setClipRect(area);
        painter.setFont(fw::toQFont(m_dlg->PreviewFont()));
        painter.setPen(fw::colorFromRef(m_dlg->choice().ShownColor()));
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(window);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, kSample);
    }

private:
    CKqFontDlg* m_dlg;
};

}  // namespace

// ---------------------------------------------------------------------------
// CKqFontChoice

CKqFontChoice::CKqFontChoice(const fw::LogFont& font, unsigned int colour, const QString& codes)
    : m_font(font),
      m_strCodes(codes),
      m_crGiven(colour),
      m_crCurrent(colour),
      m_bColorDefined(!kqfontcode::Has(codes, 'Q')) {
    const auto initial = [&](int attribute, bool on) {
        const bool mixed = kqfontcode::Has(codes, kOnCode[attribute]) ||
                           kqfontcode::Has(codes, kOffCode[attribute]);
        return mixed ? Keep : (on ? Yes : No);
    };
    m_states[Bold] = initial(Bold, font.lfWeight == 700);
    m_states[Italic] = initial(Italic, font.lfItalic != 0);
    m_states[Underline] = initial(Underline, font.lfUnderline != 0);
    m_states[StrikeOut] = initial(StrikeOut, font.lfStrikeOut != 0);
}

void CKqFontChoice::ColorChosen(bool picked, unsigned int colour) {
    m_bColorDefined = picked;
    if (!picked) return;
    m_bColorChanged = true;
    m_crCurrent = colour;
}

void CKqFontChoice::SetResults(const QString& selectedFace, const QString& selectedSize) {
    m_strFaceResult = m_bFaceChanged ? selectedFace : QString();
    m_strSizeResult = m_bSizeChanged ? selectedSize : QString();
}

fw::LogFont CKqFontChoice::PreviewFont(const fw::LogFont& base, const QString& selectedFace,
                                       const QString& selectedSize) const {
    fw::LogFont font = base;
    if (!selectedFace.isEmpty()) font.lfFaceName = selectedFace;
    if (!selectedSize.isEmpty()) font.lfHeight = selectedSize.toInt();
    ApplyAttributes(*this, font);
    return font;
}

void CKqFontChoice::GetFontChanges(fw::LogFont* font, unsigned int* colour, QString* codes) const {
    QString result;
    if (!m_strFaceResult.isEmpty()) {
        font->lfFaceName = fw::gbk::leftBytes(m_strFaceResult, fw::LogFont::kFaceNameBytes);
        result += kqfontcode::Code('O');
    }
    if (!m_strSizeResult.isEmpty()) {
        font->lfHeight = m_strSizeResult.toInt();
        result += kqfontcode::Code('P');
    }
    if (m_bColorChanged && m_bColorDefined) {
        *colour = m_crCurrent;
        result += kqfontcode::Code('Q');
    }
    result += ApplyAttributes(*this, *font);
    *codes = result;
}

// ---------------------------------------------------------------------------
// CKqFontDlg

CKqFontDlg::CKqFontDlg(const fw::LogFont& font, unsigned int colour, const QString& codes,
                       QWidget* parent)
    : CKqDlg(IDD, parent),
      m_face(new QComboBox(this)),
      m_size(new QComboBox(this)),
      m_tabs(new QTabBar(this)),
      m_yes(new QRadioButton(QStringLiteral("需要"), this)),
      m_no(new QRadioButton(QStringLiteral("不需要"), this)),
      m_keep(new QRadioButton(QStringLiteral("保持原状"), this)),
      m_colorButton(new QToolButton(this)),
      m_swatch(nullptr),
      m_preview(new CKqFontDlgPreview(this)),
      m_choice(font, colour, codes),
      m_stateGroup(new QButtonGroup(this)) {
    setWindowTitle(QStringLiteral("字体"));
    m_swatch = new CKqFontDlgSwatch(m_choice, this);
    m_colorButton->setArrowType(Qt::DownArrow);
    for (const QString& tab : {QStringLiteral("加粗"), QStringLiteral("斜体"),
                               QStringLiteral("下划线"), QStringLiteral("删除线")})
        m_tabs->addTab(tab);
    m_stateGroup->addButton(m_yes, Choice::Yes);
    m_stateGroup->addButton(m_no, Choice::No);
    m_stateGroup->addButton(m_keep, Choice::Keep);

    setControlId(m_face, IDC_FACE);
    setControlId(m_size, IDC_SIZE);
    setControlId(m_tabs, IDC_TABS);
    setControlId(m_yes, IDC_YES);
    setControlId(m_no, IDC_NO);
    setControlId(m_keep, IDC_KEEP);
    setControlId(m_colorButton, IDC_COLOR_BUTTON);
    setControlId(m_swatch, IDC_SWATCH);
    setControlId(m_preview, IDC_PREVIEW);

    // Picking from a list changes that attribute; any selection redraws.
    connect(m_face, &QComboBox::activated, this, [this] { m_choice.FaceChosen(); });
    connect(m_size, &QComboBox::activated, this, [this] { m_choice.SizeChosen(); });
    connect(m_face, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    connect(m_tabs, &QTabBar::currentChanged, this, &CKqFontDlg::OnTabChanged);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("字体："), this), 0, 0);
    lists->addWidget(m_face, 0, 1);
    lists->addWidget(new QLabel(QStringLiteral("大小："), this), 0, 2);
    lists->addWidget(m_size, 0, 3);
    lists->setColumnStretch(1, 1);

    auto* states = new QHBoxLayout;
    for (QRadioButton* radio : {m_yes, m_no, m_keep}) states->addWidget(radio);
    states->addStretch();

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("颜色："), this));
    colourRow->addWidget(m_swatch);
    colourRow->addWidget(m_colorButton);
    colourRow->addStretch();

    auto* previewBox = new QGroupBox(QStringLiteral("预  览"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    m_preview->setParent(previewBox);
    previewLayout->addWidget(m_preview);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* button : {ok, cancel}) button->setAutoDefault(false);
    setControlId(ok, fw::IDOK);
    setControlId(cancel, fw::IDCANCEL);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(m_tabs);
    layout->addLayout(states);
    layout->addLayout(colourRow);
    layout->addWidget(previewBox, 1);
    layout->addLayout(buttons);
}

const fw::CommandTable* CKqFontDlg::commandTable() const {
    static const auto table = fw::CommandTableOf<CKqFontDlg>(CKqDlg::commandTable())
                                  .onRange(IDC_YES, IDC_KEEP, &CKqFontDlg::OnState)
                                  .on(IDC_COLOR_BUTTON, &CKqFontDlg::OnColorButton);
    return &table;
}

QStringList CKqFontDlg::SizeList() {
    return {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
            QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
            QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
            QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
}

QStringList CKqFontDlg::FaceList() {
    fw::ensureFontSubstitutions();
    QStringList faces;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family)) faces << family;
    faces << fw::systemFontNames();
    faces.removeDuplicates();
    std::stable_sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return faces;
}

fw::LogFont CKqFontDlg::PreviewFont() const {
    const QString face = m_face->currentIndex() >= 0 ? m_face->currentText() : QString();
    const QString size = m_size->currentIndex() >= 0 ? m_size->currentText() : QString();
    return m_choice.PreviewFont(fw::toLogFont(font()), face, size);
}

bool CKqFontDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    {
        const QSignalBlocker blockFace(m_face);
        const QSignalBlocker blockSize(m_size);
        m_face->clear();
        m_face->addItems(FaceList());
        m_size->clear();
        m_size->addItems(SizeList());
        // Attributes that differ select nothing; a value not listed neither.
        const fw::LogFont& font = m_choice.font();
        m_face->setCurrentIndex(m_choice.KeepsFace() ? -1 : m_face->findText(font.lfFaceName));
        m_size->setCurrentIndex(
            m_choice.KeepsSize() ? -1 : m_size->findText(QString::number(font.lfHeight)));
    }
    m_nCurTab = 0;
    {
        const QSignalBlocker blockTabs(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    ShowTabState();
    Redraw();
    return true;
}

bool CKqFontDlg::CheckAndSave() {
    m_choice.SetResults(m_face->currentIndex() >= 0 ? m_face->currentText() : QString(),
                        m_size->currentIndex() >= 0 ? m_size->currentText() : QString());
    return true;
}

void CKqFontDlg::OnState(fw::CommandId id) {
    m_choice.SetState(m_nCurTab, Choice::State(id - IDC_YES));
    ShowTabState();
    Redraw();
}

void CKqFontDlg::OnTabChanged(int tab) {
    if (tab < Choice::Bold || tab > Choice::StrikeOut) return;
    m_nCurTab = tab;
    ShowTabState();
}

void CKqFontDlg::OnColorButton() {
    // The chooser drops down from the swatch's lower-left corner.
    const QPoint corner = m_swatch->mapToGlobal(QPoint(0, m_swatch->height()));
    CKqColorDlg dlg(m_choice.ColorToOffer(), corner.x(), corner.y(), m_swatch->height(), this);
    if (dlg.DoModal() != fw::IDOK) return;
    m_choice.ColorChosen(dlg.m_bChosen, dlg.m_crChosen);
    Redraw();
}

void CKqFontDlg::ShowTabState() {
    if (QAbstractButton* button = m_stateGroup->button(m_choice.state(m_nCurTab)))
        button->setChecked(true);
}

void CKqFontDlg::Redraw() {
    m_swatch->update();
    m_preview->update();
}
