/*
 * Lets the user edit a page setup: paper size, margins, fixed rows and columns, print order,
 * orientation, zoom and page breaks, with a live preview. The controls hold the working state;
 * ReadFields turns them back into values whenever a handler, a total line or the preview needs
 * them, while m_values keeps the setup passed in until CheckAndSave accepts a new one. Length
 * texts mean nothing without m_unit, so the unit and the six length fields have to change
 * together. Spin clicks and fields losing focus first compare the paper with its margins, then
 * refresh the totals and the preview. Both pictures are painted by callbacks that read the
 * controls at paint time, so a handler just asks for a repaint.
 */
#include "reportview/ui/kqbbpagesetupdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "base/kqpathutil.h"
#include "base/smallutil.h"
#include "platform/sys/interaction.h"
#include "reportview/ui/kqbbspin.h"

namespace {

using P = CKqbbPageSetup;

const QString kCaption = QStringLiteral("Korvane软件");

// The lengths (paper and margins) and the fixed counts with their spins.
struct FieldDef {
    // Serves as both the value's id in CKqbbPageSetup and the control id of its edit field, so a
    // failed check can name the field to focus.
    int id;
    int spinId;
    // UTF-8 bytes, decoded with fromUtf8 when the label is built.
    const char* label;
};
// The order sets the grid: entries go in pairs, the even index on the left and the odd one on the
// right. OnUnits converts exactly these fields and OnSpin finds a length by its spin id here, so a
// new length field needs an entry.
const FieldDef kLengths[] = {
    {P::PaperWidth, CKqbbPageSetupDlg::IDC_PAPER_WIDTH_SPIN, "纸张宽:"},
    {P::PaperLength, CKqbbPageSetupDlg::IDC_PAPER_LENGTH_SPIN, "纸张长:"},
    {P::TopMargin, CKqbbPageSetupDlg::IDC_TOP_SPIN, "上边距:"},
    {P::BottomMargin, CKqbbPageSetupDlg::IDC_BOTTOM_SPIN, "下边距:"},
    {P::LeftMargin, CKqbbPageSetupDlg::IDC_LEFT_SPIN, "左边距:"},
    {P::RightMargin, CKqbbPageSetupDlg::IDC_RIGHT_SPIN, "右边距:"},
};
const FieldDef kCounts[] = {
    {P::TopRows, CKqbbPageSetupDlg::IDC_TOP_ROWS_SPIN, "上边固定行数:"},
    {P::BottomRows, CKqbbPageSetupDlg::IDC_BOTTOM_ROWS_SPIN, "下边固定行数:"},
    {P::LeftColumns, CKqbbPageSetupDlg::IDC_LEFT_COLUMNS_SPIN, "左边固定栏数:"},
    {P::RightColumns, CKqbbPageSetupDlg::IDC_RIGHT_COLUMNS_SPIN, "右边固定栏数:"},
};

// A control that a function paints.
class PaintedBox : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRect&)>;
    // The size is a minimum; a layout may make the box larger, so the paint function has to work
    // from the rectangle it is given.
    PaintedBox(QWidget* parent, QSize size, Paint paint) : QWidget(parent), m_paint(paint) {
        setMinimumSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_paint(painter, rect());
    }

private:
    Paint m_paint;
};

}  // namespace

// Builds and wires the controls but leaves them empty; OnInitDialog fills them from the values
// copied here. The height and width vectors supply the table's total size and, by their lengths,
// its row and column counts.
CKqbbPageSetupDlg::CKqbbPageSetupDlg(const P::Values& values, const QVector<qint32>& rowHeights,
                                     const QVector<qint32>& columnWidths, QWidget* parent)
    : CKqDlg(IDD, parent),
      m_values(values),
      m_rowHeights(rowHeights),
      m_columnWidths(columnWidths),
      m_rowsFirst(new QRadioButton(QStringLiteral("先行后栏"), this)),
      m_columnsFirst(new QRadioButton(QStringLiteral("先栏后行"), this)),
      m_portrait(new QRadioButton(QStringLiteral("纵向(正常)"), this)),
      m_landscape(new QRadioButton(QStringLiteral("横向"), this)),
      m_millimetres(new QRadioButton(QStringLiteral("毫米"), this)),
      m_centimetres(new QRadioButton(QStringLiteral("厘米"), this)),
      m_zoom(new QComboBox(this)),
      m_widthLine(new QLabel(this)),
      m_lengthLine(new QLabel(this)),
      m_rowLines(new QListWidget(this)),
      m_columnLines(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Korvane软件--页面设置"));
    setControlId(m_rowsFirst, IDC_ROWS_FIRST);
    setControlId(m_columnsFirst, IDC_COLUMNS_FIRST);
    setControlId(m_portrait, IDC_PORTRAIT);
    setControlId(m_landscape, IDC_LANDSCAPE);
    setControlId(m_millimetres, IDC_MILLIMETRES);
    setControlId(m_centimetres, IDC_CENTIMETRES);
    setControlId(m_zoom, IDC_ZOOM);
    setControlId(m_widthLine, IDC_WIDTH_LINE);
    setControlId(m_lengthLine, IDC_LENGTH_LINE);
    // The lists carry the ids of their values, as the edit fields do, so CheckAndSave can move the
    // focus to them by the same route.
    setControlId(m_rowLines, P::RowLines);
    setControlId(m_columnLines, P::ColumnLines);

    // Paper, margins and fixed counts, each with its spin buttons.
    auto* fields = new QGridLayout;
    int row = 0;
    // Adds one label, edit and spin at the current row, taking three grid columns from the given
    // one. The event filter on the edit is what brings a loss of focus to OnFieldLeft.
    const auto addField = [&](const FieldDef& def, int column) {
        auto* edit = new QLineEdit(this);
        edit->setFixedWidth(72);
        setControlId(edit, def.id);
        edit->installEventFilter(this);
        auto* spin = new CKqbbSpin(this);
        setControlId(spin, def.spinId);
        // The spin id is copied into the rule because the rule outlives this call. OnSpin's result
        // tells the spin whether the step was made.
        spin->SetRule([this, id = def.spinId](int step) { return OnSpin(id, step); });
        auto* label = new QLabel(QString::fromUtf8(def.label), this);
        label->setBuddy(edit);
        fields->addWidget(label, row, column);
        fields->addWidget(edit, row, column + 1);
        fields->addWidget(spin, row, column + 2);
    };
    // The index is raised before the row is tested, so the row advances after each second field.
    // The six lengths fill rows 0 to 2 and leave row at 3, where the four counts go on to fill
    // rows 3 and 4.
    for (int i = 0; i < 6; ++i, row += i % 2 == 0 ? 1 : 0) addField(kLengths[i], (i % 2) * 3);
    for (int i = 0; i < 4; ++i, row += i % 2 == 0 ? 1 : 0) addField(kCounts[i], (i % 2) * 3);

    // Radio buttons exclude each other among siblings of one parent. Putting each pair into the
    // layout of its own group box moves it to that parent; left directly on the dialog, all six
    // would form a single group and choosing a unit would clear the orientation.
    auto* units = new QGroupBox(QStringLiteral("单位"), this);
    auto* unitLayout = new QHBoxLayout(units);
    unitLayout->addWidget(m_millimetres);
    unitLayout->addWidget(m_centimetres);
    auto* orientation = new QGroupBox(QStringLiteral("方向"), this);
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    auto* order = new QGroupBox(QStringLiteral("打印顺序"), this);
    setControlId(order, IDC_ORDER_GROUP);
    m_orderPicture = new PaintedBox(
        this, QSize(71, 47), [this](QPainter& p, const QRect& r) { DrawOrderPicture(p, r); });
    auto* orderButtons = new QVBoxLayout;
    orderButtons->addWidget(m_rowsFirst);
    orderButtons->addWidget(m_columnsFirst);
    auto* orderLayout = new QHBoxLayout(order);
    orderLayout->addLayout(orderButtons);
    orderLayout->addWidget(m_orderPicture);

    auto* zoomRow = new QHBoxLayout;
    auto* zoomLabel = new QLabel(QStringLiteral("打印比例:"), this);
    zoomLabel->setBuddy(m_zoom);
    zoomRow->addWidget(zoomLabel);
    zoomRow->addWidget(m_zoom);
    zoomRow->addStretch();

    m_preview = new PaintedBox(this, QSize(160, 160),
                               [this](QPainter& p, const QRect& r) { DrawPreview(p, r); });
    setControlId(m_preview, IDC_PREVIEW);

    // With MultiSelection a plain click toggles one entry and leaves the others marked. The filter
    // adds the Ctrl and arrow handling and notes which list had the focus.
    for (QListWidget* list : {m_rowLines, m_columnLines}) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list->setMaximumWidth(90);
        list->installEventFilter(this);
    }
    auto* lines = new QGridLayout;
    lines->addWidget(fw::mnemonicLabel(QStringLiteral("行分页(&V)"), m_rowLines, this), 0, 0);
    lines->addWidget(fw::mnemonicLabel(QStringLiteral("栏分页(&H)"), m_columnLines, this), 0, 1);
    lines->addWidget(m_rowLines, 1, 0);
    lines->addWidget(m_columnLines, 1, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(units);
    left->addWidget(orientation);
    left->addWidget(order);
    left->addLayout(zoomRow);
    left->addWidget(m_widthLine);
    left->addWidget(m_lengthLine);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(m_preview, 1);
    top->addLayout(lines);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    AddOkCancelRow(layout);

    // These use clicked, which setChecked does not emit, so filling the dialog or setting a button
    // inside a handler does not run the handlers again.
    connect(m_millimetres, &QRadioButton::clicked, this, [this] { OnUnits(P::Millimetres); });
    connect(m_centimetres, &QRadioButton::clicked, this, [this] { OnUnits(P::Centimetres); });
    connect(m_rowsFirst, &QRadioButton::clicked, this, [this] { OnOrder(0); });
    connect(m_columnsFirst, &QRadioButton::clicked, this, [this] { OnOrder(1); });
    // Turning the page changes no length field; DrawPreview swaps the sides itself when it reads
    // the landscape button.
    connect(m_portrait, &QRadioButton::clicked, this, [this] { RedrawPreview(); });
    connect(m_landscape, &QRadioButton::clicked, this, [this] { RedrawPreview(); });
}

// Gives null when the id belongs to no line edit. The callers here use the result unchecked, so
// they must pass the id of an edit field.
QLineEdit* CKqbbPageSetupDlg::Field(int id) const {
    return qobject_cast<QLineEdit*>(control(id));
}

CKqbbSpin* CKqbbPageSetupDlg::Spin(int id) const {
    return qobject_cast<CKqbbSpin*>(control(id));
}

QString CKqbbPageSetupDlg::TotalLine(int id) const {
    return id == IDC_WIDTH_LINE ? m_widthLine->text() : m_lengthLine->text();
}

// Formats for m_unit, so the unit has to be set before a length is shown.
void CKqbbPageSetupDlg::ShowLength(int id, int tenths) {
    Field(id)->setText(P::LengthText(tenths, m_unit));
}

// Fills the controls after the base class has done its part. The totals come last because they are
// computed from the margin fields and the zoom box.
bool CKqbbPageSetupDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    const P::Values& v = m_values;
    m_nTableLength = int(std::accumulate(m_rowHeights.cbegin(), m_rowHeights.cend(), qint64(0)));
    m_nTableWidth = int(std::accumulate(m_columnWidths.cbegin(), m_columnWidths.cend(), qint64(0)));
    m_rowsFirst->setChecked(v.printOrder == 0);
    m_columnsFirst->setChecked(v.printOrder != 0);
    m_portrait->setChecked(v.orientation == 0);
    m_landscape->setChecked(v.orientation != 0);
    // The dialog opens in millimetres whatever the values are, and m_unit must agree with the
    // button before the first ShowLength.
    m_millimetres->setChecked(true);
    m_unit = P::Millimetres;
    ShowLength(P::PaperWidth, v.paperWidth);
    ShowLength(P::PaperLength, v.paperLength);
    ShowLength(P::TopMargin, v.top);
    ShowLength(P::BottomMargin, v.bottom);
    ShowLength(P::LeftMargin, v.left);
    ShowLength(P::RightMargin, v.right);
    Field(P::TopRows)->setText(QString::number(v.topRows));
    Field(P::BottomRows)->setText(QString::number(v.bottomRows));
    Field(P::LeftColumns)->setText(QString::number(v.leftColumns));
    Field(P::RightColumns)->setText(QString::number(v.rightColumns));
    {
        const QSignalBlocker block(m_zoom);
        m_zoom->addItems(P::ZoomEntries());
        m_zoom->setCurrentIndex(P::ZoomIndex(v.zoom));
    }
    // Connected after the entries are in and the index is chosen, so that filling the box does not
    // count as a change by the user.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int i) { OnZoomChange(i); });
    for (int r = 0; r < m_rowHeights.size(); ++r) m_rowLines->addItem(QString::number(r + 1));
    for (int c = 0; c < m_columnWidths.size(); ++c)
        m_columnLines->addItem(ColumnNumberToLetters(c));
    // item gives null for an index outside the list, so a stored break beyond the table is passed
    // over. It is then not selected, and accepting the dialog drops it from the values.
    for (qint32 line : v.rowLines)
        if (QListWidgetItem* item = m_rowLines->item(line)) item->setSelected(true);
    for (qint32 line : v.columnLines)
        if (QListWidgetItem* item = m_columnLines->item(line)) item->setSelected(true);
    ShowTotals();
    return true;
}

// Starts from m_values and overwrites what it reads. With all false it stops after order,
// orientation and the six lengths, so the counts, page breaks and zoom in the result are still the
// stored ones, not those on screen.
P::Values CKqbbPageSetupDlg::ReadFields(bool all) const {
    P::Values v = m_values;
    v.printOrder = m_columnsFirst->isChecked() ? 1 : 0;
    v.orientation = m_landscape->isChecked() ? 1 : 0;
    const auto length = [this](int id) { return P::ReadLength(Field(id)->text(), m_unit); };
    v.paperWidth = length(P::PaperWidth);
    v.paperLength = length(P::PaperLength);
    v.top = length(P::TopMargin);
    v.bottom = length(P::BottomMargin);
    v.left = length(P::LeftMargin);
    v.right = length(P::RightMargin);
    if (!all) return v;
    const auto count = [this](int id) { return StrToInt(Field(id)->text().trimmed()); };
    v.topRows = count(P::TopRows);
    v.bottomRows = count(P::BottomRows);
    v.leftColumns = count(P::LeftColumns);
    v.rightColumns = count(P::RightColumns);
    v.rowLines.clear();
    v.columnLines.clear();
    for (int r = 0; r < m_rowLines->count(); ++r)
        if (m_rowLines->item(r)->isSelected())
            v.rowLines << StrToInt(m_rowLines->item(r)->text()) - 1;
    // The letters convert straight back to the stored number, without the subtraction the rows
    // need.
    for (int c = 0; c < m_columnLines->count(); ++c)
        if (m_columnLines->item(c)->isSelected())
            v.columnLines << ColumnLettersToNumber(m_columnLines->item(c)->text());
    v.zoom = P::ZoomOfEntry(m_zoom->currentText());
    return v;
}

// Compares the paper with the sum of its two margins in each direction. Strict refuses an exact
// fit: paper 2000 with margins 1200 and 800 has no room for a spin step but is accepted when a
// field is left. The sums are made in 64 bits so that large typed margins cannot overflow.
void CKqbbPageSetupDlg::UpdateRoomFlags(bool strict) {
    const P::Values v = ReadFields(false);
    const qint64 width = qint64(v.left) + v.right, length = qint64(v.top) + v.bottom;
    m_bWidthRoom = strict ? v.paperWidth > width : v.paperWidth >= width;
    m_bLengthRoom = strict ? v.paperLength > length : v.paperLength >= length;
}

void CKqbbPageSetupDlg::ShowTotals() {
    const P::Values v = ReadFields(false);
    // Read from the box because ReadFields(false) leaves the stored zoom in v.
    const int zoom = P::ZoomOfEntry(m_zoom->currentText());
    m_widthLine->setText(P::WidthLine(m_nTableWidth, zoom, v.left, v.right));
    m_lengthLine->setText(P::LengthLine(m_nTableLength, zoom, v.top, v.bottom));
}

void CKqbbPageSetupDlg::RedrawPreview() {
    m_preview->update();
}

// ---- handlers ----

void CKqbbPageSetupDlg::OnUnits(P::Unit unit) {
    // Sets both buttons, so the handler also gives a consistent pair when it is called without a
    // click.
    m_millimetres->setChecked(unit == P::Millimetres);
    m_centimetres->setChecked(unit == P::Centimetres);
    // Clicking the unit already in use must not convert the texts a second time.
    if (unit == m_unit) return;
    for (const FieldDef& def : kLengths)
        Field(def.id)->setText(P::ConvertText(Field(def.id)->text(), m_unit, unit));
    // Changed after the loop, since each conversion still needs the old unit as its source.
    m_unit = unit;
}

void CKqbbPageSetupDlg::OnOrder(int order) {
    m_rowsFirst->setChecked(order == 0);
    m_columnsFirst->setChecked(order != 0);
    m_orderPicture->update();
}

// Makes one step for a spin and returns false, changing nothing, when the step is refused. Just
// the sign of step counts: 3 moves a field by one unit, the same as 1.
bool CKqbbPageSetupDlg::OnSpin(int spinId, int step) {
    const bool up = step > 0;
    // Steps a fixed count by one. The limit depends on the table's row or column count and on the
    // count fixed at the opposite edge, which is read from its field so that unsaved edits are
    // respected.
    const auto countSpin = [&](int id, int total, int oppositeId) {
        QLineEdit* field = Field(id);
        const int count = StrToInt(field->text().trimmed());
        const int opposite = StrToInt(Field(oppositeId)->text().trimmed());
        if (!P::CanStepFixed(count, up, total, opposite)) return false;
        field->setText(QString::number(count + (up ? 1 : -1)));
        return true;
    };
    const int rows = int(m_rowHeights.size()), columns = int(m_columnWidths.size());
    switch (spinId) {
        case IDC_TOP_ROWS_SPIN:
            return countSpin(P::TopRows, rows, P::BottomRows);
        case IDC_BOTTOM_ROWS_SPIN:
            return countSpin(P::BottomRows, rows, P::TopRows);
        case IDC_LEFT_COLUMNS_SPIN:
            return countSpin(P::LeftColumns, columns, P::RightColumns);
        case IDC_RIGHT_COLUMNS_SPIN:
            return countSpin(P::RightColumns, columns, P::LeftColumns);
        default:
            break;
    }
    const FieldDef* def = std::find_if(std::begin(kLengths), std::end(kLengths),
                                       [spinId](const FieldDef& d) { return d.spinId == spinId; });
    if (def == std::end(kLengths)) return false;
    // The flags describe the texts before the step, hence the strict comparison.
    UpdateRoomFlags(true);
    QLineEdit* field = Field(def->id);
    // The number as shown, not converted, so the 0.1 step is in the unit on screen: "25.40" goes
    // up to "25.50" in millimetres and in centimetres alike.
    const double shown = P::ReadShown(field->text());
    const bool widthSide =
        def->id == P::PaperWidth || def->id == P::LeftMargin || def->id == P::RightMargin;
    const bool room = widthSide ? m_bWidthRoom : m_bLengthRoom;
    const bool paper = def->id == P::PaperWidth || def->id == P::PaperLength;
    if (!(paper ? P::CanStepPaper(shown, up, room) : P::CanStepMargin(shown, up, room)))
        return false;
    field->setText(QString::asprintf("%.2f", shown + (up ? 0.1 : -0.1)));
    // The total lines are made from the table size, zoom and margins; the paper size does not
    // enter them.
    if (!paper) ShowTotals();
    RedrawPreview();
    return true;
}

// Runs when an edit field loses the focus. The range test relies on the length ids lying between
// PaperWidth and RightMargin, and it turns the fixed counts away.
void CKqbbPageSetupDlg::OnFieldLeft(int id) {
    if (id < P::PaperWidth || id > P::RightMargin) return;
    UpdateRoomFlags(false);
    const bool widthSide = id == P::PaperWidth || id == P::LeftMargin || id == P::RightMargin;
    if (!(widthSide ? m_bWidthRoom : m_bLengthRoom)) {
        // The typed text stays in the field and the totals keep their earlier figures;
        // CheckAndSave judges the values again on OK.
        QApplication::beep();
        return;
    }
    if (id != P::PaperWidth && id != P::PaperLength) ShowTotals();
    RedrawPreview();
}

void CKqbbPageSetupDlg::OnZoomChange(int) {
    ShowTotals();
    RedrawPreview();
}

// Focus events are noted and passed on to the base class, so the controls still handle them. A
// handled Ctrl and arrow key is swallowed instead, or the list would move a second time.
bool CKqbbPageSetupDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) OnFieldLeft(controlId(edit));
    } else if (event->type() == QEvent::FocusIn) {
        // 1 stands for the row list and 2 for the column list.
        if (watched == m_rowLines) m_nLastList = 1;
        if (watched == m_columnLines) m_nLastList = 2;
    } else if (event->type() == QEvent::KeyPress) {
        // Ctrl with an arrow toggles the entry at the caret of a page-line
        // list, then moves on as the arrow does.
        auto* list = qobject_cast<QListWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Up ||
                           key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
        if (list && arrow && key->modifiers().testFlag(Qt::ControlModifier)) {
            if (QListWidgetItem* item = list->currentItem()) item->setSelected(!item->isSelected());
            const int step = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left ? -1 : 1;
            // Stops at the ends: in a list of ten, Ctrl+Down on row 4 toggles it and goes to 5,
            // while on row 9 it toggles and stays.
            const int next = std::clamp(list->currentRow() + step, 0, list->count() - 1);
            // NoUpdate moves the caret alone; the default would also change the selection of the
            // entry reached.
            list->setCurrentRow(next, QItemSelectionModel::NoUpdate);
            return true;
        }
    }
    return CKqDlg::eventFilter(watched, event);
}

// Checks the complete set of values against the table's row and column counts. On a failure it
// shows the message, focuses the control concerned and returns false with m_values untouched, so a
// refused OK leaves no partial result.
bool CKqbbPageSetupDlg::CheckAndSave() {
    const P::Values v = ReadFields(true);
    const auto failure = P::Check(v, int(m_rowHeights.size()), int(m_columnWidths.size()));
    if (failure) {
        fw::messageBox(failure->message, kCaption, fw::MsgIcon::Warning);
        if (QWidget* focus = control(failure->control)) focus->setFocus();
        return false;
    }
    m_values = v;
    return true;
}

// ---- pictures ----

void CKqbbPageSetupDlg::DrawOrderPicture(QPainter& painter, const QRect& rect) const {
    // Four pages numbered in the chosen order, arrows from one to the next.
    const bool columnsFirst = m_columnsFirst->isChecked();
    painter.fillRect(rect, palette().color(QPalette::Window));
    // Half the box less a gap, capped at the 71 by 47 design size. There w is 31 and h is 19, the
    // origin falls on the corner, and the second column starts at 39 and ends at 70, the last
    // pixel. A larger box keeps this size and centres it.
    const int w = std::min(rect.width(), 71) / 2 - 4, h = std::min(rect.height(), 47) / 2 - 4;
    const QPoint origin = rect.center() - QPoint(w + 4, h + 4);
    painter.setPen(Qt::black);
    for (int n = 0; n < 4; ++n) {
        // With columnsFirst pages 1 and 2 lie side by side in the top row; otherwise they stand
        // one above the other in the left column.
        const int column = columnsFirst ? n % 2 : n / 2;
        const int row = columnsFirst ? n / 2 : n % 2;
        const QRect page(origin + QPoint(column * (w + 8), row * (h + 8)), QSize(w, h));
        painter.fillRect(page, Qt::white);
        painter.drawRect(page);
        painter.drawText(page, Qt::AlignCenter, QString::number(n + 1));
    }
}

// Not const, unlike DrawOrderPicture, because it stores the rectangles it has drawn.
void CKqbbPageSetupDlg::DrawPreview(QPainter& painter, const QRect& frame) {
    painter.fillRect(frame.adjusted(-2, -2, 2, 2), palette().color(QPalette::Mid));
    const P::Values v = ReadFields(false);
    // A zero side leaves no page to draw and could make the scale divide by zero. The stored
    // rectangles then keep their values from the previous drawing.
    if (v.paperWidth == 0 || v.paperLength == 0) return;
    const QRect inside = frame.adjusted(2, 2, -2, -2);
    // The page as printed, its longer side across the frame's width.
    const bool landscape = m_landscape->isChecked();
    const double width = std::abs(landscape ? v.paperLength : v.paperWidth);
    const double length = std::abs(landscape ? v.paperWidth : v.paperLength);
    // One scale for both directions keeps the proportions. In a frame 160 wide, inside is 156 and
    // the longer side gets 152 pixels, so paper of 2000 by 4000 is drawn about 76 by 152. The
    // height of the frame is not considered here; the later intersection cuts off what does not
    // fit.
    const double scale = (inside.width() - 4) / std::max(width, length);
    const QSize paperSize(int(width * scale), int(length * scale));
    QRect paper(QPoint(0, 0), paperSize);
    paper.moveCenter(inside.center());
    paper = paper.intersected(inside);
    // Landscape turns the page a quarter anticlockwise and the margins go with it: the top margin
    // lands on the left, the right one on top, the bottom one on the right and the left one at the
    // bottom.
    const int left = landscape ? v.top : v.left, right = landscape ? v.bottom : v.right;
    const int top = landscape ? v.right : v.top, bottom = landscape ? v.left : v.bottom;
    QRect margins(QPoint(paper.left() + int(left * scale), paper.top() + int(top * scale)),
                  QPoint(paper.right() - int(right * scale), paper.bottom() - int(bottom * scale)));
    margins = margins.intersected(paper);
    m_previewPaper = paper;
    m_previewMargins = margins;
    painter.fillRect(paper, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    // A one-pixel outline reaches one pixel past the rectangle's right and bottom edges, so it is
    // drawn one smaller to stay on the paper.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    if (!margins.isEmpty()) {
        painter.drawRect(margins.adjusted(0, 0, -1, -1));
        for (int y = margins.top() + 10; y < margins.bottom(); y += 10)
            painter.drawLine(margins.left(), y, margins.right(), y);
    }
    // The drop shadow.
    painter.fillRect(QRect(paper.right() + 1, paper.top() + 3, 3, paper.height()), Qt::black);
    painter.fillRect(QRect(paper.left() + 3, paper.bottom() + 1, paper.width(), 3), Qt::black);
}
