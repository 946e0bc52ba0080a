/*
 * Two dialogs that collect a request about rows and columns: one for inserting or deleting them,
 * one for setting their heights and widths. Both build their fields with the same helper, which
 * pairs an edit with spin arrows, and give each spin a rule that steps the edit's text or refuses.
 * On OK the text is parsed into members and judged by CKqbbRowsColumns, whose refusal supplies the
 * message and the control to focus. Rows are shown counting from 1 and columns as letters, while
 * the members count both from 0, so each crossing between text and members converts.
 */
#include "reportview/ui/kqbbrowcoldlgs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <numeric>

#include "base/kqpathutil.h"
#include "base/smallutil.h"
#include "reportview/kqbbrowcol.h"
#include "reportview/ui/kqbbspin.h"
#include "ui/kqedit.h"

namespace {

using RC = CKqbbRowsColumns;

// A field with the arrows beside it in a row of a grid.
CKqEdit* addField(QGridLayout* grid, int row, int column, const QString& label, fw::Dialog* dialog,
                  int id, CKqbbSpin*& spin, int spinId, bool letters) {
    // Returns the edit and hands the spin back through the reference parameter. The label, edit
    // and spin take three neighbouring grid columns, so callers place further widgets from column
    // + 3 on.
    auto* field = new CKqEdit(dialog);
    if (letters) field->SetInputMode(QStringLiteral("STRING CHAR"), 3);
    spin = new CKqbbSpin(dialog);
    dialog->setControlId(field, id);
    dialog->setControlId(spin, spinId);
    grid->addWidget(fw::mnemonicLabel(label, field, dialog), row, column);
    grid->addWidget(field, row, column + 1);
    grid->addWidget(spin, row, column + 2);
    return field;
}

// One step of a field holding a number (or column letters) within min..max
// (1-based for rows, 0-based for letters).
bool stepField(QLineEdit* field, int step, int min, int max, bool letters) {
    // A refused step leaves the text untouched and returns false. With limits 1 to 10, a field at
    // 10 refuses +1 because 11 is beyond the maximum, and a field at 9 becomes 10.
    int value = letters ? ColumnLettersToNumber(field->text().trimmed())
                        : StrToInt(field->text().trimmed());
    if (value + step < min || value + step > max) return false;
    value += step;
    field->setText(letters ? ColumnNumberToLetters(value) : QString::number(value));
    return true;
}

// A size field in millimetres with one decimal.
bool stepSize(QLineEdit* field, int step) {
    // The limits are tested on the value before the step, with a small tolerance at zero for
    // rounding. From 8.0 a step up gives 8.1; from 0.05 a step down would give -0.05 and is raised
    // to 0.0. Empty text parses as 0, so a step up gives 0.1.
    const double value = field->text().trimmed().toDouble();
    if (step > 0 && value >= 200) return false;
    if (step < 0 && value <= 0.00001) return false;
    field->setText(QString::number(std::max(value + 0.1 * step, 0.0), 'f', 1));
    return true;
}

// Sizes are held as whole tenths of a millimetre: 85 becomes "8.5".
QString millimetres(int tenths) {
    return QString::number(tenths * 0.1, 'f', 1);
}

}  // namespace

// ---- dialog 825 ----

CKqbbRowColDlg::CKqbbRowColDlg(bool insert, int rows, int columns, CKqbbPair current,
                               QWidget* parent)
    : CKqDlg(IDD, parent),
      m_bInsert(insert),
      m_nRowNum(rows),
      m_nColNum(columns),
      m_current(current) {
    // The field array is ordered start row, start column, row count, column count, and the spins
    // use the same indexes. OnInitDialog and CheckAndSave rely on this order, not on the order in
    // which the fields are created here.
    setWindowTitle(QStringLiteral("行、栏操作"));
    auto* grid = new QGridLayout;
    const QString verb = insert ? QStringLiteral("增加") : QStringLiteral("删除");
    m_fields[0] = addField(grid, 0, 0, QStringLiteral("从第"), this, IDC_START_ROW, m_spins[0],
                           IDC_START_ROW_SPIN, false);
    auto* rowLabel = new QLabel(QStringLiteral("行处开始") + verb, this);
    setControlId(rowLabel, 1047);
    grid->addWidget(rowLabel, 0, 3);
    m_fields[2] =
        addField(grid, 0, 4, verb, this, IDC_ROW_COUNT, m_spins[2], IDC_ROW_COUNT_SPIN, false);
    grid->addWidget(new QLabel(QStringLiteral("行"), this), 0, 7);
    m_fields[1] = addField(grid, 1, 0, QStringLiteral("从第"), this, IDC_START_COLUMN, m_spins[1],
                           IDC_START_COLUMN_SPIN, true);
    auto* columnLabel = new QLabel(QStringLiteral("栏处开始") + verb, this);
    setControlId(columnLabel, 1048);
    grid->addWidget(columnLabel, 1, 3);
    m_fields[3] = addField(grid, 1, 4, verb, this, IDC_COLUMN_COUNT, m_spins[3],
                           IDC_COLUMN_COUNT_SPIN, false);
    grid->addWidget(new QLabel(QStringLiteral("栏"), this), 1, 7);
    // The same limits in both modes.
    m_spins[0]->SetRule([this](int s) { return stepField(m_fields[0], s, 1, m_nRowNum, false); });
    // Column numbers start at 0, so a sheet of 5 columns allows 0 to 4, whereas the row rule above
    // runs from 1 to the row count.
    m_spins[1]->SetRule(
        [this](int s) { return stepField(m_fields[1], s, 0, m_nColNum - 1, true); });
    // The count may be 0, and its upper limit is the room left up to kMaxRows: a sheet with 10
    // rows fewer than that can step to 10.
    m_spins[2]->SetRule(
        [this](int s) { return stepField(m_fields[2], s, 0, RC::kMaxRows - m_nRowNum, false); });
    m_spins[3]->SetRule(
        [this](int s) { return stepField(m_fields[3], s, 0, RC::kMaxColumns - m_nColNum, false); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
}

// Gives null when the id belongs to another kind of control, such as a spin.
QLineEdit* CKqbbRowColDlg::Field(int id) const {
    return qobject_cast<QLineEdit*>(control(id));
}

CKqbbSpin* CKqbbRowColDlg::Spin(int id) const {
    return qobject_cast<CKqbbSpin*>(control(id));
}

// Proposes the current cell as the start, so y = 4 shows as row 5. A negative x is raised to 0
// before it is turned into letters. Both counts start at 0, so the user has to ask for a change
// explicitly.
bool CKqbbRowColDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    m_fields[0]->setText(QString::number(m_current.y + 1));
    m_fields[1]->setText(ColumnNumberToLetters(std::max(m_current.x, 0)));
    m_fields[2]->setText(QStringLiteral("0"));
    m_fields[3]->setText(QStringLiteral("0"));
    return true;
}

// Parses the fields into the members before judging them, so after a refusal the members hold the
// rejected request and are replaced at the next OK.
bool CKqbbRowColDlg::CheckAndSave() {
    m_nStartRow = StrToInt(m_fields[0]->text().trimmed()) - 1;
    const QString letters = m_fields[1]->text().trimmed();
    // An empty field becomes -1, which no real column has, leaving CheckRowColRequest to judge it.
    m_nStartColumn = letters.isEmpty() ? -1 : ColumnLettersToNumber(letters);
    m_nRows = StrToInt(m_fields[2]->text().trimmed());
    m_nColumns = StrToInt(m_fields[3]->text().trimmed());
    const RC::Refusal refusal = RC::CheckRowColRequest(m_bInsert, m_nStartRow, m_nStartColumn,
                                                       m_nRows, m_nColumns, m_nRowNum, m_nColNum);
    if (refusal.ok()) return true;
    fw::messageBox(refusal.message, QStringLiteral("Korvane软件"), fw::MsgIcon::Warning);
    // The focus moves only if the refusal names a control that exists; the dialog stays open
    // either way.
    if (QWidget* field = control(refusal.control)) field->setFocus();
    return false;
}

// ---- dialog 829 ----

CKqbbSizeDlg::CKqbbSizeDlg(const QVector<qint32>& heights, const QVector<qint32>& widths,
                           CKqbbRect rect, int width, int height, bool sameWidth, bool sameHeight,
                           QWidget* parent)
    : CKqDlg(IDD, parent),
      m_heights(heights),
      m_widths(widths),
      m_selection(rect),
      m_nPresentWidth(width),
      m_nPresentHeight(height),
      m_bSameWidth(sameWidth),
      m_bSameHeight(sameHeight),
      m_keepWidth(new QCheckBox(QStringLiteral("栏宽保持原状"), this)),
      m_keepHeight(new QCheckBox(QStringLiteral("行高保持原状"), this)) {
    setWindowTitle(QStringLiteral("行高列宽设置"));
    setControlId(m_keepHeight, IDC_KEEP_HEIGHT);
    setControlId(m_keepWidth, IDC_KEEP_WIDTH);
    auto* grid = new QGridLayout;
    const struct {
        int row, column;
        const char* label;
        int id, spinId;
        bool letters;
    } fields[] = {
        {0, 0, "开始行", IDC_START_ROW, IDC_START_ROW_SPIN, false},
        {1, 0, "终止行", IDC_END_ROW, IDC_END_ROW_SPIN, false},
        {2, 0, "行高", IDC_HEIGHT, IDC_HEIGHT_SPIN, false},
        {0, 3, "开始栏", IDC_START_COLUMN, IDC_START_COLUMN_SPIN, true},
        {1, 3, "终止栏", IDC_END_COLUMN, IDC_END_COLUMN_SPIN, true},
        {2, 3, "栏宽", IDC_WIDTH, IDC_WIDTH_SPIN, false},
    };
    // The order of the table fixes the list indexes: 0 to 2 are start row, end row and height, 3
    // to 5 are start column, end column and width. ShowDimension, the spin rules and CheckAndSave
    // use these numbers, so a reordered table would mix up the fields.
    for (const auto& f : fields) {
        CKqbbSpin* spin = nullptr;
        // Doubling the table's column leaves space for the three widgets and a unit label: the row
        // group starts at grid column 0 and the column group at 6, with the units in 3 and 9.
        m_fieldList << addField(grid, f.row, f.column * 2, QString::fromUtf8(f.label), this, f.id,
                                spin, f.spinId, f.letters);
        m_spinList << spin;
    }
    grid->addWidget(new QLabel(QStringLiteral("毫米"), this), 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("毫米"), this), 2, 9);
    grid->addWidget(m_keepHeight, 3, 0, 1, 4);
    grid->addWidget(m_keepWidth, 3, 6, 1, 4);
    const struct {
        int id;
        const char* label;
    } totals[] = {{IDC_TOTAL_ROWS, "总 行 数:"},
                  {IDC_TOTAL_COLUMNS, "总 栏 数:"},
                  {IDC_TOTAL_HEIGHT, "行高合计:"},
                  {IDC_TOTAL_WIDTH, "栏宽合计:"}};
    // Fills two rows of two totals: i = 3 gives grid row 5 and column 6, with its value starting
    // in column 7. OnInitDialog fills the values by the same indexes.
    for (int i = 0; i < 4; ++i) {
        auto* value = new QLabel(this);
        setControlId(value, totals[i].id);
        m_totals << value;
        grid->addWidget(new QLabel(QString::fromUtf8(totals[i].label), this), 4 + i / 2,
                        (i % 2) * 6);
        grid->addWidget(value, 4 + i / 2, (i % 2) * 6 + 1, 1, 3);
    }
    // The rules capture these counts by value, because they run long after the constructor's
    // locals are gone.
    const int rows = int(m_heights.size()), columns = int(m_widths.size());
    m_spinList[0]->SetRule(
        [this, rows](int s) { return stepField(m_fieldList[0], s, 1, rows, false); });
    m_spinList[1]->SetRule(
        [this, rows](int s) { return stepField(m_fieldList[1], s, 1, rows, false); });
    m_spinList[2]->SetRule([this](int s) { return stepSize(m_fieldList[2], s); });
    m_spinList[3]->SetRule(
        [this, columns](int s) { return stepField(m_fieldList[3], s, 0, columns - 1, true); });
    m_spinList[4]->SetRule(
        [this, columns](int s) { return stepField(m_fieldList[4], s, 0, columns - 1, true); });
    m_spinList[5]->SetRule([this](int s) { return stepSize(m_fieldList[5], s); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    AddOkCancelRow(layout);
    // The boxes say "keep", so a checked box is passed on as keep and switches its fields off.
    connect(m_keepHeight, &QCheckBox::toggled, this, [this](bool on) { ShowDimension(false, on); });
    connect(m_keepWidth, &QCheckBox::toggled, this, [this](bool on) { ShowDimension(true, on); });
}

QLineEdit* CKqbbSizeDlg::Field(int id) const {
    return qobject_cast<QLineEdit*>(control(id));
}

CKqbbSpin* CKqbbSizeDlg::Spin(int id) const {
    return qobject_cast<CKqbbSpin*>(control(id));
}

QLabel* CKqbbSizeDlg::Total(int id) const {
    return qobject_cast<QLabel*>(control(id));
}

// Switches one dimension's three fields and spins on or off. The fields are cleared in both cases;
// when the dimension is to be changed they are refilled from the original selection and size, so
// values typed before the box was checked do not come back.
void CKqbbSizeDlg::ShowDimension(bool width, bool keep) {
    const int first = width ? 3 : 0;
    for (int i = first; i < first + 3; ++i) {
        m_fieldList[i]->setEnabled(!keep);
        m_spinList[i]->setEnabled(!keep);
        m_fieldList[i]->clear();
    }
    if (keep) return;
    const CKqbbRect& r = m_selection;
    if (width) {
        m_fieldList[3]->setText(ColumnNumberToLetters(r.left));
        m_fieldList[4]->setText(ColumnNumberToLetters(r.right));
        m_fieldList[5]->setText(millimetres(m_nPresentWidth));
    } else {
        m_fieldList[0]->setText(QString::number(r.top + 1));
        m_fieldList[1]->setText(QString::number(r.bottom + 1));
        m_fieldList[2]->setText(millimetres(m_nPresentHeight));
    }
}

bool CKqbbSizeDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    // Adds in 64 bits, since the qint64 start value sets the type of the sum, then turns tenths of
    // a millimetre into centimetres: 100 rows of 80 add up to 8000, shown as 80.0.
    const auto sum = [](const QVector<qint32>& v) {
        return std::accumulate(v.cbegin(), v.cend(), qint64(0)) * 0.01;
    };
    m_totals[0]->setText(QStringLiteral("%1 行").arg(m_heights.size()));
    m_totals[1]->setText(QStringLiteral("%1 栏").arg(m_widths.size()));
    m_totals[2]->setText(QStringLiteral("%1厘米").arg(sum(m_heights), 0, 'f', 1));
    m_totals[3]->setText(QStringLiteral("%1厘米").arg(sum(m_widths), 0, 'f', 1));
    {
        // Blocked so that setting the boxes does not run ShowDimension through their toggled
        // signals. A box whose state does not change would send no signal at all, so both
        // dimensions are set up by the direct calls below.
        const QSignalBlocker a(m_keepHeight), b(m_keepWidth);
        m_keepHeight->setChecked(!m_bSameHeight);
        m_keepWidth->setChecked(!m_bSameWidth);
    }
    ShowDimension(false, !m_bSameHeight);
    ShowDimension(true, !m_bSameWidth);
    // With one dimension uniform, the other's size shows a default while
    // it stays as it is.
    if (m_bSameWidth != m_bSameHeight) {
        // Has to follow the ShowDimension calls, which clear the fields of a kept dimension. The
        // field stays disabled, and the default is there when the size is read on OK.
        if (!m_bSameWidth) m_fieldList[5]->setText(QStringLiteral("20.0"));
        if (!m_bSameHeight) m_fieldList[2]->setText(QStringLiteral("8.0"));
    }
    return true;
}

// Reads the six fields back into a rectangle, two sizes and two apply flags, then has them checked
// together. The members are overwritten even when the request is refused.
bool CKqbbSizeDlg::CheckAndSave() {
    const auto number = [this](int i) { return StrToInt(m_fieldList[i]->text().trimmed()); };
    const auto letters = [this](int i) {
        const QString text = m_fieldList[i]->text().trimmed();
        return text.isEmpty() ? -1 : ColumnLettersToNumber(text);
    };
    const auto tenths = [this](int i) {
        // The conversion to int cuts off further decimals: "8.25" gives 82.
        return int(m_fieldList[i]->text().trimmed().toDouble() * 10);
    };
    // The order is left, top, right, bottom. Rows typed as 3 and 5 are stored as 2 and 4, and a
    // column field that is empty gives -1.
    m_rect = {letters(3), number(0) - 1, letters(4), number(1) - 1};
    m_nHeight = tenths(2);
    m_nWidth = tenths(5);
    // A kept dimension has had its range fields cleared, so its part of the rectangle is no real
    // range; the flags go to the check along with the values to tell which dimension counts.
    m_bApplyWidth = !m_keepWidth->isChecked();
    m_bApplyHeight = !m_keepHeight->isChecked();
    const RC::Refusal refusal =
        RC::CheckSizeRequest(m_rect, m_nWidth, m_nHeight, m_bApplyWidth, m_bApplyHeight,
                             int(m_heights.size()), int(m_widths.size()));
    if (refusal.ok()) return true;
    fw::messageBox(refusal.message);
    if (QWidget* field = control(refusal.control)) field->setFocus();
    return false;
}
