/*
 * Walks the cells of a report's selected ranges and evaluates the formula of each, either to
 * calculate values or to audit the sheet by its check formulas. Prepare comes first; after that
 * each cell goes through LoadCell, EvaluateCurrent and NextCell, which RunToEnd repeats and
 * StepNext does once. Calculated results are put into the evaluator's own value table, not into
 * the document. A calculation may walk a range several times, each pass taking only the formulas
 * whose label matches the wanted one. An audit walks each range once.
 */
#include "reportview/kqbbcalcrun.h"

#include <algorithm>
#include <cmath>

#include "base/formularead.h"
#include "base/kqutil.h"
#include "base/smallutil.h"

namespace {

// Rows count from 0 inside and from 1 in the name, so row 4 is shown as 5.
QString cellName(int column, int row) {
    return ColumnNumberToLetters(column) + QString::number(row + 1);
}

}  // namespace

// The ranges are worked out once here, so a later change of the selection does not affect the run.
CKqbbCalcRun::CKqbbCalcRun(const CKqbbDocState& doc, Mode mode, const QString& name)
    : m_doc(doc), m_mode(mode), m_strName(name), m_ranges(RegionOf(doc.m_data)) {}

// Mode 0 takes the whole sheet and mode 1 the current cell. Any other mode takes the stored ranges
// and, as the last one, the range between the two selection points.
QVector<CKqbbRect> CKqbbCalcRun::RegionOf(const CKqbbData& s) {
    const CKqbbPair cur = s.ptCur;
    switch (s.nSelMode) {
        case 0:
            return {{0, 0, s.nColNum - 1, s.nRowNum - 1}};
        case 1:
            return {{cur.x, cur.y, cur.x, cur.y}};
        default: {
            QVector<CKqbbRect> ranges = s.aSelRect;
            // The selection may have been drawn in any direction: from (5,7) to (2,3) gives left
            // 2, top 3, right 5, bottom 7.
            ranges.append(
                {std::min(s.ptSelFrom.x, s.ptSelTo.x), std::min(s.ptSelFrom.y, s.ptSelTo.y),
                 std::max(s.ptSelFrom.x, s.ptSelTo.x), std::max(s.ptSelFrom.y, s.ptSelTo.y)});
            // Ranges a damaged file brings are held inside the sheet.
            for (CKqbbRect& r : ranges)
                r = {std::clamp(std::min(r.left, r.right), 0, s.nColNum - 1),
                     std::clamp(std::min(r.top, r.bottom), 0, s.nRowNum - 1),
                     std::clamp(std::max(r.left, r.right), 0, s.nColNum - 1),
                     std::clamp(std::max(r.top, r.bottom), 0, s.nRowNum - 1)};
            // Ranges are not merged, so a cell lying in two of them is visited in both.
            return ranges;
        }
    }
}

QString CKqbbCalcRun::RegionText() const {
    if (m_ranges.size() > 1) return QStringLiteral("多区域：共 %1 个区域").arg(m_ranges.size());
    if (m_ranges.isEmpty()) return QString();
    const CKqbbRect& r = m_ranges.first();
    // The single cell is tested before the whole sheet, so a sheet of one cell is described as a
    // cell.
    if (r.left == r.right && r.top == r.bottom)
        return QStringLiteral("单元格：") + cellName(r.left, r.top);
    const CKqbbData& s = m_doc.m_data;
    // Compares the bounds and not the selection mode, so a hand-made selection of every cell also
    // counts as the whole sheet.
    const bool whole = r == CKqbbRect{0, 0, s.nColNum - 1, s.nRowNum - 1};
    return (whole ? QStringLiteral("全部") : QStringLiteral("单区域")) + QStringLiteral("：") +
           cellName(r.left, r.top) + QStringLiteral(" 至 ") + cellName(r.right, r.bottom);
}

// Loads formulas and values, sets up the evaluator and goes to the first cell. The evaluator's own
// Prepare is called only once its values, variables and switches are in place.
void CKqbbCalcRun::Prepare() {
    const CKqbbData& s = m_doc.m_data;
    m_doc.GetAllText(m_formulas, m_mode == Calculation ? CKqbbDocState::FetchFormula
                                                       : CKqbbDocState::AuditFormula);
    QStringList values;
    m_doc.GetAllText(values,
                     m_doc.m_bSubTable ? CKqbbDocState::SubTableValue : CKqbbDocState::MotherText);
    m_eval.m_defaultRef.Set(m_strName, s.nRowNum, s.nColNum, values);
    m_eval.m_varList = s.aVar;
    m_eval.m_bCommentSwitch = true;
    m_eval.m_bLabelFilter = m_mode == Calculation;
    m_eval.m_nWantedLabel = 0;
    m_nPassCounter = 0;
    m_eval.Prepare();
    m_nRange = 0;
    if (!m_ranges.isEmpty()) StartRange();
}

// Leaves the wanted label and the pass counter alone, because NextCell uses it both for another
// pass over the same range and for the next range.
void CKqbbCalcRun::StartRange() {
    m_nColumn = m_ranges[m_nRange].left;
    m_nRow = m_ranges[m_nRange].top;
    m_bCounted = false;
}

// The label has to be 0 as well, since every later pass over the first range returns to the same
// cell.
bool CKqbbCalcRun::AtStart() const {
    return !m_ranges.isEmpty() && m_nRange == 0 && m_nColumn == m_ranges[0].left &&
           m_nRow == m_ranges[0].top && m_eval.m_nWantedLabel == 0;
}

void CKqbbCalcRun::LoadCell() {
    if (Finished()) return;
    m_strFormula = m_formulas.value(Index());
    m_strCellName = cellName(m_nColumn, m_nRow);
    // The evaluator is given the cell's position, column first and then row.
    m_eval.m_defaultRef.m_nReserved1 = m_nColumn;
    m_eval.m_defaultRef.m_nReserved2 = m_nRow;
    m_strHint.clear();
    m_strResult.clear();
    m_bReadFailed = false;
}

// Changes the stored formula only. m_strFormula keeps the old text until LoadCell is called again.
void CKqbbCalcRun::SetCurrentFormula(const QString& formula) {
    if (Finished() || Index() >= m_formulas.size()) return;
    m_formulas[Index()] = formula;
}

bool CKqbbCalcRun::EvaluateCell() {
    m_eval.m_nFoundLabel = 0;
    m_strResult.clear();
    if (QString(m_strFormula).remove(u' ').isEmpty()) {
        m_strHint = QStringLiteral("无公式!");
        return true;
    }
    int type = 0;
    const bool ok = m_eval.Evaluate(m_strFormula, m_strResult, type);
    // Tested before the error, so a formula of another pass is neither reported nor stored now,
    // even when it failed.
    if (m_eval.m_nFoundLabel != m_eval.m_nWantedLabel) return true;  // another pass's
    if (!ok) {
        int code = 0, position = 0;
        QString message;
        m_eval.GetError(code, message, position);
        m_strHint = message.isEmpty() ? QStringLiteral("错误!") : message;
        // When data could not be read, the cell's value is cleared so that an old figure does not
        // pass for a new one. After other errors the earlier value stays.
        if (NoteReadFailure(code)) {
            if (code == CCaculateChild::ErrDataFileGivenUp)
                m_strHint = QStringLiteral("计算已取消。");
            QStringList& values = m_eval.m_defaultRef.m_aValues;
            if (Index() < values.size()) values[Index()].clear();
        }
        return false;
    }
    m_strHint = QStringLiteral("正确!");
    const CKqbbPair format = m_doc.m_data.aNumFormat.value(Index(), {2, 2});
    // A number goes in with the cell's decimals; a text cell has none of
    // its own and keeps the number as the evaluator wrote it.
    if (type == CCaculate::TypeNumber && format.x >= 0)
        m_strResult =
            FormatNumber(CCaculate::ReadNumber(m_strResult), 0, format.x, format.y).remove(u',');
    QStringList& values = m_eval.m_defaultRef.m_aValues;
    // Storing the result in the evaluator's table makes it the cell's value for the formulas
    // evaluated after it.
    if (Index() < values.size()) values[Index()] = m_strResult;
    return true;
}

// The return value tells whether the formula could be evaluated, not whether the check held. A
// failed check therefore does not stop a pausing run.
bool CKqbbCalcRun::AuditCell(AuditLine& line, bool& listed) {
    listed = false;
    QString formula = m_strFormula;
    if (formula.trimmed().isEmpty()) return true;
    m_eval.m_nFoundLabel = 0;
    double value = 0;
    const bool ok = m_eval.EvaluateNumber(formula, value);
    // An audit makes no further passes, so formulas with a label other than 0 are left out of the
    // list.
    if (m_eval.m_nFoundLabel != 0) return true;
    line.cell = m_strCellName;
    line.note = m_eval.GetNote();
    line.formula = m_strFormula;
    if (!ok) {
        int code = 0, position = 0;
        QString message;
        m_eval.GetError(code, message, position);
        line.result = NoteReadFailure(code) ? message : QStringLiteral("公式错误：") + message;
    } else {
        // Only the whole part counts: 1 and -1 are correct, 0 and 0.5 are wrong.
        line.result = std::trunc(value) != 0 ? QStringLiteral("正确!") : QStringLiteral("错误!");
    }
    listed = true;
    return ok;
}

bool CKqbbCalcRun::NoteReadFailure(int code) {
    m_bReadFailed = CCaculateChild::IsReadFailure(code);
    return m_bReadFailed;
}

// Counts a cell at most once per visit, so evaluating the current cell again does not raise the
// counter twice.
void CKqbbCalcRun::Count(bool inPass) {
    if (!inPass || m_bCounted) return;
    ++m_nPassCounter;
    m_bCounted = true;
}

bool CKqbbCalcRun::EvaluateCurrent(QList<AuditLine>* listed) {
    if (m_mode == Audit) {
        AuditLine line;
        bool shown = false;
        const bool ok = AuditCell(line, shown);
        if (shown && listed) {
            // A cell audited again replaces its line.
            const auto same = [&line](const AuditLine& l) { return l.cell == line.cell; };
            const auto it = std::find_if(listed->begin(), listed->end(), same);
            if (it != listed->end())
                *it = line;
            else
                listed->append(line);
        }
        return ok;
    }
    const bool ok = EvaluateCell();
    const bool empty = QString(m_strFormula).remove(u' ').isEmpty();
    // An empty cell belongs to the first pass, any other cell to the pass of its label. The
    // counter thus reaches the number of cells once each has had its turn.
    Count(empty ? m_eval.m_nWantedLabel == 0 : m_eval.m_nFoundLabel == m_eval.m_nWantedLabel);
    return ok;
}

bool CKqbbCalcRun::NextCell() {
    if (Finished()) return false;
    const CKqbbRect& r = m_ranges[m_nRange];
    if (++m_nColumn > r.right) {
        m_nColumn = r.left;
        ++m_nRow;
    }
    if (m_nRow <= r.bottom) {
        m_bCounted = false;
        return true;
    }
    const int cells = (r.right - r.left + 1) * (r.bottom - r.top + 1);
    // In a range of 2 columns and 3 rows with four cells counted in pass 0, 4 is below 6 and a
    // pass for label 1 follows. A label nobody uses does not end the passes; kMaxPasses limits
    // them.
    if (m_mode == Calculation && m_nPassCounter < cells && m_eval.m_nWantedLabel + 1 < kMaxPasses) {
        ++m_eval.m_nWantedLabel;
        StartRange();
        return true;
    }
    // Label and counter belong to one range and start afresh for the next.
    m_eval.m_nWantedLabel = 0;
    m_nPassCounter = 0;
    if (++m_nRange >= m_ranges.size()) return false;
    StartRange();
    return true;
}

bool CKqbbCalcRun::RunToEnd(bool pause, QList<AuditLine>* listed) {
    // The cells read each data file in one read: their figures are one
    // committed state. The run shows nothing, so nothing waits for the
    // person while the read stands; a pause ends it. A file that could not
    // be read fails every later cell on it, so the run stops at the first.
    const CFormulaRead read;
    while (!Finished()) {
        LoadCell();
        // Returns before NextCell, so the run stays on the failed cell with its hint. Without
        // pause, other errors are passed over and only a read failure stops the run.
        if (!EvaluateCurrent(listed) && (pause || m_bReadFailed)) return true;
        NextCell();
    }
    return false;
}

// Moves on first and then evaluates, so the cell being left is not evaluated again. At the end of
// the last range nothing is evaluated.
void CKqbbCalcRun::StepNext(QList<AuditLine>* listed) {
    if (Finished() || !NextCell()) return;
    LoadCell();
    EvaluateCurrent(listed);
}
