/*
 * Turns a form definition into the columns, rows and note lines of a document window, and handles
 * saving and closing it. RebuildLayout loads or creates the definition, and BuildColumns derives
 * two arrays from it: m_columns, indexed by formula, and m_colFormula, which maps a shown column
 * to its formula. Rows live either in m_rows or behind a read-through m_source; writing to them
 * first calls HoldRowTexts, which copies a source into m_rows. Print rows are laid over both, so
 * row numbers from outside go through BaseRow. Formula columns are computed row by row, in the
 * order of their labels.
 */
#include "forms/ui/kqdoc.h"

#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "forms/kqdocsettings.h"
#include "forms/kqformcaculate.h"
#include "forms/kqheaderblocks.h"
#include "forms/ui/kqformview.h"
#include "forms/ui/kqpublicsheet.h"
#include "forms/ui/kqtemplatelist.h"
#include "forms/ui/saveastextsheet.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "res/commandids.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqtemplatebox.h"

namespace {

// Region names tested by GetCellValue and SetCellValue; a name that is neither of these is taken
// as the tail.
const QString kText = QStringLiteral("TEXT");
const QString kHead = QStringLiteral("HEAD");

// Error codes of a formula that cannot be read at all, whatever the row holds.
bool IsSyntaxError(int code) {
    switch (code) {
        case CCaculate::ErrBracket:
        case CCaculate::ErrNumber:
        case CCaculate::ErrIllegalName:
        case CCaculate::ErrNoClosingBracket:
        case CCaculate::ErrVariable:
        case CCaculate::ErrFunction:
        case CCaculate::ErrSymbol:
        case CCaculate::ErrOperator:
        case CCaculate::ErrTooFewArgs:
        case CCaculate::ErrTooManyArgs:
        case CCaculate::ErrQuote:
        case CCaculate::ErrTooDeep:
        case CCaculate::ErrTooLong:
            return true;
        default:
            return false;
    }
}

QString FormulaFault(const QString& formula) {
    return QStringLiteral("栏公式：“") + formula + QStringLiteral("”出错！");
}

// Makes grouped figures readable as numbers: "1,234.50" becomes "1234.50".
QString WithoutCommas(const QString& text) {
    if (!text.contains(QLatin1Char(','))) return text;
    QString t = text;
    t.remove(QLatin1Char(','));
    return t;
}

// Every "@" + two-digit index of formula i is replaced by formula i's text,
// one pass in index order. False, with the formula that outgrew the longest
// formula the evaluator reads, when the references multiply beyond it.
bool ResolveFormulaReferences(QStringList& formulas, int& tooLong) {
    // The index has two digits, so formulas past the 99th cannot be referred to. References to a
    // later formula are met when the loop reaches that formula. Formulas that refer to each other
    // do not loop: a token is simply left in the text.
    for (int i = 0; i < formulas.size() && i < 99; ++i) {
        const QString token = QStringLiteral("@%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        for (int j = 0; j < formulas.size(); ++j) {
            if (j == i || !formulas.at(j).contains(token)) continue;
            const qsizetype uses = formulas.at(j).count(token);
            // The length is worked out before replacing. With "#c1+#c2" (7 characters) as formula
            // 1, the text "@01*2" grows from 5 to 5 + 1 * (7 - 3) = 9, giving "#c1+#c2*2".
            const qsizetype grown =
                formulas.at(j).size() + uses * (formulas.at(i).size() - token.size());
            if (grown > CCaculate::MaxFormulaLength) {
                tooLong = j;
                return false;
            }
            formulas[j].replace(token, formulas.at(i));
        }
    }
    return true;
}

// Comments and the evaluation-order label off, column ranges expanded.
bool PrepareFormulaText(const CKqDoc& doc, QString& text, int& label) {
    // Comments go first, so that a label or a colon inside one is not taken for part of the
    // formula. On failure the text may be partly stripped; callers keep the original for the
    // message.
    CCaculate stripper;
    label = 0;
    if (!stripper.StripLineComments(text)) return false;
    if (!stripper.StripBlockComments(text, QStringLiteral("/*"), QStringLiteral("*/")))
        return false;
    if (!stripper.StripBlockComments(text, QStringLiteral("{"), QStringLiteral("}"))) return false;
    label = CCaculate::SplitLabel(text);
    return doc.ExpandColumnRanges(text);
}

CKqMainFrm* MainFrame() {
    CKqApp* app = KqApp();
    return app ? app->GetMainFrm() : nullptr;
}

}  // namespace

CKqDoc::CKqDoc() = default;

CKqDoc::~CKqDoc() = default;

CKqDocTemplate* CKqDoc::kqTemplate() const {
    return dynamic_cast<CKqDocTemplate*>(docTemplate());
}

// --- identity and settings ------------------------------------------------------

void CKqDoc::InitDocument() {
    // The key must be set before OnInitDocument, whose override may already use the definition.
    // The settings are kept on the template, and OnCloseDocument writes them back from there.
    m_formDef.SetKey(m_pDB, m_nFlag, m_entry.nForm);
    m_nExtraCells = 0;
    if (CKqDocTemplate* t = kqTemplate()) {
        fw::Database* params = GetParamDatabase();
        t->Settings = params && params->isOpen() ? LoadDocSettings(params, m_nFlag, m_entry.nForm)
                                                 : QStringList();
    }
    OnInitDocument();
}

// --- layout -------------------------------------------------------------------------

void CKqDoc::ClearLayout() {
    m_nColumns = 0;
    m_colWidths.clear();
    m_colFormula.clear();
    m_columns.clear();
    ClearRows();
    m_headLines.clear();
    m_tailLines.clear();
    m_bScaled = false;
}

void CKqDoc::MakeDefaultDefinition() {
    // A fresh object drops leftovers of a definition that failed to build, but its key as well,
    // which is therefore set again.
    m_formDef = CKqFormDef();
    m_formDef.SetKey(m_pDB, m_nFlag, m_entry.nForm);
    InitDefaultFormDef(m_formDef);
    InitDefaultColumns(m_formDef);
    InitDefaultNotes(m_formDef);
}

// Returns false only when even the default definition has a fault; the layout is then cleared.
// Otherwise the columns are built twice, before and after the OnColumnsBuilt hook, and the notes
// are placed last, because they keep indexes into m_formDef.m_notes.
bool CKqDoc::RebuildLayout() {
    ClearLayout();
    m_formDef = CKqFormDef();
    m_formDef.SetKey(m_pDB, m_nFlag, m_entry.nForm);
    const bool stored = m_formDef.LoadListRow() != 0;
    if (stored) {
        m_entry.PageTotals = m_formDef.m_bPageTotals;
        m_formDef.LoadFormulas();
        m_formDef.LoadHeaderBlocks();
        m_formDef.LoadNotes();
        ApplyColumnVisibility(m_formDef);
    } else {
        MakeDefaultDefinition();
    }
    OnFormDefLoaded(m_formDef);

    QString fault = BuildColumns();
    // A stored definition that cannot be read stays as it is for the
    // properties sheet to mend; the document opens with its default one.
    const bool fallback = stored && !fault.isEmpty();
    if (fallback) {
        fw::messageBox(fault + QStringLiteral("\n文档按默认格式打开。"), QString(),
                       fw::MsgIcon::Warning);
        MakeDefaultDefinition();
        OnFormDefLoaded(m_formDef);
        fault = BuildColumns();
    }
    if (!fault.isEmpty()) {
        fw::messageBox(fault + QStringLiteral("\n文档不能打开。"), QString(), fw::MsgIcon::Error);
        ClearLayout();
        return false;
    }
    // A definition without formulas is accepted as it stands: it gets no header blocks, no hook
    // call and no note lines.
    if (m_formDef.m_formulas.isEmpty()) return true;

    // Both default cases need header blocks, but only a definition that was not stored before is
    // written. Storing in the fallback case would replace the user's faulty definition.
    if (!stored || fallback) {
        InitDefaultHeaderBlocks(m_formDef);
        if (!stored) m_formDef.StoreDefinition();
    }
    OnColumnsBuilt(m_formDef);
    // The hook may have changed the formulas: the arrays follow them.
    BuildColumns();
    PlaceNotes(1, m_tailLines);
    PlaceNotes(0, m_headLines);
    return true;
}

// Returns the first fault as text, or an empty string. With three formulas of which the second is
// hidden, m_columns has three entries, m_colFormula is {0, 2} and m_nColumns is 2. The count is
// set before the checks because range expansion and the trial evaluation depend on it.
QString CKqDoc::BuildColumns() {
    m_nColumns = 0;
    m_colWidths.clear();
    m_colFormula.clear();
    m_columns.clear();
    const QVector<CKqFormFormula>& formulas = m_formDef.m_formulas;
    for (int i = 0; i < formulas.size(); ++i) {
        if (!formulas.at(i).IsShown()) continue;
        m_colWidths.append(formulas.at(i).DisplayWidth());
        m_colFormula.append(i);
    }
    m_nColumns = int(m_colFormula.size());

    // The first fault names the template and the column.
    QString fault;
    // Reads the caption from m_columns, so a formula's column must be appended before a fault is
    // noted for it.
    const auto noteFault = [this, &fault](int formula, const QString& problem) {
        if (fault.isEmpty())
            fault = QStringLiteral("文档“%1”第%2栏“%3”：%4")
                        .arg(m_entry.Name, QString::number(formula + 1),
                             m_columns.at(formula).colFormat.caption, problem);
    };
    QStringList texts;
    for (int i = 0; i < formulas.size(); ++i) {
        const CKqFormFormula& f = formulas.at(i);
        Column column;
        QString problem;
        const bool sound = ParseColumnFormat(f.sFormula, column.colFormat, &problem);
        column.editWidth = f.EditWidth();
        column.moreDecimals = f.nMore;
        column.lessDecimals = f.nLess;
        m_columns.append(column);
        texts.append(column.colFormat.formula);
        if (!sound) noteFault(i, problem);
    }
    int tooLong = -1;
    if (!ResolveFormulaReferences(texts, tooLong))
        noteFault(tooLong, QStringLiteral("栏公式引用其它栏公式过多！"));
    // From here on colFormat.formula holds the text with its references resolved; the definition
    // itself keeps the "@" tokens.
    for (int i = 0; i < m_columns.size(); ++i) m_columns[i].colFormat.formula = texts.at(i);
    for (int c = 0; c < m_nColumns && fault.isEmpty(); ++c) {
        const QString problem = CheckColumn(m_colFormula.at(c));
        if (!problem.isEmpty()) noteFault(m_colFormula.at(c), problem);
    }
    return fault;
}

// Takes a formula index, not a column number. Columns of a kind other than Computed pass
// unexamined.
QString CKqDoc::CheckColumn(int formula) {
    const CKqColumnFormat& colFormat = m_columns.at(formula).colFormat;
    if (colFormat.kind != CKqColumnFormat::Computed) return QString();
    QString text = colFormat.formula;
    int label = 0;
    if (!PrepareFormulaText(*this, text, label)) return FormulaFault(colFormat.formula);
    // A trial on an empty row: what no row can make readable is refused now.
    CKqFormCaculate eval;
    QVector<bool> numeric;
    for (int c = 0; c < m_nColumns; ++c) numeric.append(ColumnOf(c).colFormat.IsNumber());
    eval.DefineColumns(numeric);
    QString result;
    int type = CCaculate::TypeNumber;
    // An error outside the syntax list is let through, since it may come from the empty trial row
    // and vanish with real values.
    if (!eval.Evaluate(text, result, type) && IsSyntaxError(eval.GetErrorCode())) {
        int code = 0, position = 0;
        QString message;
        eval.GetError(code, message, position);
        return FormulaFault(colFormat.formula) + message;
    }
    return QString();
}

// Collects the system notes of one side, 0 for the head and 1 for the tail, by line. In a NoteLine
// the fields, texts and state characters run in parallel, and a field is an index into
// m_formDef.m_notes, so the lines must be placed again when the notes change.
void CKqDoc::PlaceNotes(int side, QVector<NoteLine>& lines) {
    lines.clear();
    const int count = m_formDef.CountNoteLines(side, true);
    lines.resize(count);
    const QVector<CKqFormNote>& notes = m_formDef.m_notes;
    for (int i = 0; i < notes.size(); ++i) {
        const CKqFormNote& note = notes.at(i);
        // A row number outside the counted lines is skipped, as it would index past the array.
        if (note.bIsTail != side || !note.bIsSystem || note.nRow < 0 || note.nRow >= count)
            continue;
        NoteLine& line = lines[note.nRow];
        line.fields.append(i);
        line.texts.append(QString());
        line.state += QLatin1Char('0');
    }
}

// Lets GetColumnVisibility overrule the stored choice by way of the type number: for field 7, the
// answer 0 stores 7 and the answer 1 stores 107. Other answers keep what the definition says.
// Formulas with field number 0 are not asked about in this pass.
void CKqDoc::ApplyColumnVisibility(CKqFormDef& def) {
    bool anyShown = false;
    for (int i = 0; i < def.m_formulas.size(); ++i) {
        CKqFormFormula& f = def.m_formulas[i];
        const int field = f.FieldNo();
        if (field != 0) {
            switch (GetColumnVisibility(def, i)) {
                case 0:
                    f.nType = field;
                    break;
                case 1:
                    f.nType = field + 100;
                    break;
                default:
                    break;
            }
        }
        anyShown = anyShown || f.IsShown();
    }
    if (anyShown) return;
    // With no column shown, the first formula that may be shown is switched on. Those answered
    // with 0 or 1 are passed over, so the hook's decision still holds.
    for (int i = 0; i < def.m_formulas.size(); ++i) {
        CKqFormFormula& f = def.m_formulas[i];
        if (f.FieldNo() == 0 || GetColumnVisibility(def, i) == 2) {
            f.nType = f.FieldNo() + 100;
            return;
        }
    }
}

void CKqDoc::InitDefaultHeaderBlocks(CKqFormDef& def) {
    headerblocks::AllSingleBlocks(def);
}

void CKqDoc::AddFieldHeaderBlocks(CKqFormDef& def, const QVector<int>& fields) {
    headerblocks::FieldBlocks(def, fields);
}

// --- formula columns ----------------------------------------------------------------

bool CKqDoc::ExpandColumnRanges(QString& formula) const {
    for (;;) {
        const qsizetype colon = formula.indexOf(QLatin1Char(':'));
        if (colon < 0) return true;
        const QString left = formula.left(colon);
        const QString right = formula.mid(colon + 1);
        const qsizetype hash = left.lastIndexOf(QLatin1Char('#'));
        if (left.size() < 3 || right.isEmpty() || hash < 0 || hash + 2 >= left.size() ||
            left.at(hash + 1) != QLatin1Char('c'))
            return true;
        const QString first = left.mid(hash + 2);
        if (!std::all_of(first.begin(), first.end(),
                         [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            return true;
        qsizetype digits = 0;
        while (digits < right.size() && right.at(digits) >= QLatin1Char('0') &&
               right.at(digits) <= QLatin1Char('9'))
            ++digits;
        // A run of more than six digits is not converted but replaced by a number past the last
        // column, which the test below refuses.
        const qint64 n = first.size() > 6 ? m_nColumns + 1 : first.toLongLong();
        const qint64 m = digits > 6 ? m_nColumns + 1 : right.left(digits).toLongLong();
        // A range names shown columns only: beyond them nothing is expanded.
        if (n < 1 || m < 1 || n > m_nColumns || m > m_nColumns) return false;
        // For "#c2:4" n is 2 and m is 4: the loop adds "2+#c" and "3+#c", then the end adds "4)",
        // which makes "(#c2+#c3+#c4)". The brackets keep the sum together inside a larger formula.
        QString expanded = left.left(hash) + QStringLiteral("(#c");
        for (qint64 k = n; k < m; ++k) expanded += QStringLiteral("%1+#c").arg(k);
        expanded += QString::number(m) + QLatin1Char(')') + right.mid(digits);
        formula = expanded;
    }
}

// Collects the computed columns and readies the evaluator for repeated rows. On return, positions
// and formulas have the same length and order. Both are empty when there is nothing to compute,
// which is a success, and also on a fault, which is shown and returns false.
bool CKqDoc::PrepareColumnFormulas(CKqFormCaculate& eval, QVector<int>& positions,
                                   QStringList& formulas) {
    positions.clear();
    formulas.clear();
    for (int c = 0; c < m_nColumns; ++c) {
        if (ColumnOf(c).colFormat.kind != CKqColumnFormat::Computed) continue;
        positions.append(c);
        formulas.append(ColumnOf(c).colFormat.formula);
    }
    if (positions.isEmpty() || BaseRowCount() == 0) {
        positions.clear();
        formulas.clear();
        return true;
    }
    QVector<int> labels;
    for (QString& text : formulas) {
        const QString original = text;
        int label = 0;
        if (!PrepareFormulaText(*this, text, label)) {
            fw::messageBox(FormulaFault(original), QString(), fw::MsgIcon::Error);
            positions.clear();
            formulas.clear();
            return false;
        }
        labels.append(label);
    }
    // Sorts by label, smallest first, moving the three lists together: labels 2, 0, 1 become 0, 2,
    // 1 and then 0, 1, 2. A formula that reads another computed column needs the higher label,
    // since results are passed on in this order.
    for (int j = 0; j < labels.size(); ++j)
        for (int k = j + 1; k < labels.size(); ++k)
            if (labels.at(k) < labels.at(j)) {
                std::swap(labels[j], labels[k]);
                std::swap(positions[j], positions[k]);
                formulas.swapItemsAt(j, k);
            }
    QVector<bool> numeric;
    for (int c = 0; c < m_nColumns; ++c) numeric.append(ColumnOf(c).colFormat.IsNumber());
    eval.DefineColumns(numeric);
    if (m_pDB && m_pDB->isOpen()) eval.SelectDataFile(m_pDB->path());
    eval.Prepare();
    return true;
}

void CKqDoc::EvaluateRowFormulas(CKqFormCaculate& eval, const QVector<int>& positions,
                                 const QStringList& formulas, int row) {
    // Without a source the results are written straight into the stored row.
    if (!m_source) {
        EvaluateCellFormulas(eval, positions, formulas, m_rows.ElementAt(row));
        return;
    }
    // The records stay as they are: the computed texts go beside them.
    ++m_nRowsStamp;
    CKqStringArray cells = RowCells(row);
    EvaluateCellFormulas(eval, positions, formulas, cells);
    for (int c : positions) {
        // m_computedColumns and m_computedTexts are parallel: a column's place in the first is the
        // place of its texts in the second. BaseCell looks here before it asks the source.
        qsizetype at = m_computedColumns.indexOf(c);
        if (at < 0) {
            at = m_computedColumns.size();
            m_computedColumns.append(c);
            m_computedTexts.append(QVector<QString>());
        }
        QVector<QString>& texts = m_computedTexts[at];
        // Source rows may have been added since the last run, so the list is stretched to the
        // present row count before it is written.
        if (texts.size() < m_source->RowCount()) texts.resize(m_source->RowCount());
        texts[row] = cells.value(c);
    }
}

void CKqDoc::EvaluateCellFormulas(CKqFormCaculate& eval, const QVector<int>& positions,
                                  const QStringList& formulas, CKqStringArray& cells) {
    const int columns = std::min(m_nColumns, int(cells.size()));
    // One evaluator serves many rows, so the shown columns are set anew for this row, with empty
    // text where the row is too short. Otherwise a value of the previous row would remain.
    for (int c = 0; c < m_nColumns; ++c) {
        const QString cell = c < columns ? cells.at(c) : QString();
        eval.SetColumnValue(c, eval.IsNumericColumn(c) ? WithoutCommas(cell) : cell);
    }
    QString result;
    int type = CCaculate::TypeNumber;
    for (int i = 0; i < positions.size(); ++i) {
        const int c = positions.at(i);
        if (c >= columns) continue;
        // A formula that fails on this row gives an empty cell and does not stop the others.
        if (!eval.Evaluate(formulas.at(i), result, type)) result.clear();
        cells[c] = result;
        // Handing the result back lets formulas later in the order use it.
        eval.SetColumnValue(c, result);
    }
}

void CKqDoc::ComputeFormulaColumns() {
    ComputeFormulaColumnsFrom(0);
}

// Rows before first keep the texts they have, so a caller must pass the first row whose values
// changed. A negative first counts as 0.
void CKqDoc::ComputeFormulaColumnsFrom(int first) {
    const int rows = BaseRowCount();
    if (first >= rows) return;
    CKqFormCaculate eval;
    QVector<int> positions;
    QStringList formulas;
    if (!PrepareColumnFormulas(eval, positions, formulas) || positions.isEmpty()) return;
    for (int row = std::max(first, 0); row < rows; ++row)
        EvaluateRowFormulas(eval, positions, formulas, row);
}

void CKqDoc::SourceRowsChanged(int first) {
    ++m_nRowsStamp;
    ComputeFormulaColumnsFrom(first);
}

void CKqDoc::ApplyScaleFactors() {
    UpdateReadOnly();
    m_bScaled = true;
}

// Applies the column's power of ten when reading a scaled, read-only document: with scale -3 the
// value 12345 becomes 12.345 before it is formatted with the column's moreDecimals. Extra cells
// beyond the shown columns and columns that are not numbers come back unchanged.
QString CKqDoc::GetShownText(int row, int column) const {
    const QString text = CellText(row, column);
    // Scaled numbers are for reading: a document that can be saved shows
    // and keeps what was typed.
    if (!m_bScaled || !m_bReadOnly || column >= m_nColumns) return text;
    const Column& info = ColumnOf(column);
    if (!info.colFormat.IsNumber()) return text;
    const double value = StrToDouble(WithoutCommas(text).trimmed());
    const double shown =
        info.colFormat.scale ? value * std::pow(10.0, info.colFormat.scale) : value;
    return WithoutCommas(FormatNumber(shown, 0, 0, info.moreDecimals));
}

// --- rows and cells -----------------------------------------------------------------

int CKqDoc::BaseRowCount() const {
    return m_source ? m_source->RowCount() : m_rows.GetSize();
}

int CKqDoc::GetRowCount() const {
    return BaseRowCount() + int(m_printRows.size());
}

// Translates a row number that counts print rows into one that does not. With print rows at 2 and
// 5, row 1 stays 1, row 3 becomes 2 and row 6 becomes 4, while row 2 gives -1 and, if asked for,
// the print row. The search needs m_printRows sorted by position, and positions count the print
// rows too. The pointer is valid until the list changes.
int CKqDoc::BaseRow(int row, const PrintRow** print) const {
    if (m_printRows.isEmpty()) return row;
    // The print rows before the row shift it; one at the row is the row.
    const auto after = std::upper_bound(m_printRows.begin(), m_printRows.end(), row,
                                        [](int r, const PrintRow& p) { return r < p.position; });
    if (after != m_printRows.begin() && (after - 1)->position == row) {
        if (print) *print = &*(after - 1);
        return -1;
    }
    return row - int(after - m_printRows.begin());
}

// Takes a base row. A missing row or cell gives an empty string, and a computed text takes
// precedence over the source's own cell.
QString CKqDoc::BaseCell(int row, int cell) const {
    if (row < 0 || cell < 0) return QString();
    if (!m_source) return row < m_rows.GetSize() ? m_rows.GetAt(row).value(cell) : QString();
    if (const qsizetype at = m_computedColumns.indexOf(cell); at >= 0)
        return m_computedTexts.at(at).value(row);
    return m_source->Cell(row, cell);
}

QString CKqDoc::CellText(int row, int cell) const {
    const PrintRow* print = nullptr;
    const int base = BaseRow(row, &print);
    return print ? print->cells.value(cell) : BaseCell(base, cell);
}

// Print rows, computed columns and documents without a source answer false; the question is for
// the source alone.
bool CKqDoc::CellShowsNoFigure(int row, int cell) const {
    const int base = BaseRow(row);
    if (base < 0 || cell < 0 || !m_source || m_computedColumns.contains(cell)) return false;
    return m_source->ShowsNoFigure(base, cell);
}

CKqStringArray CKqDoc::RowCells(int row) const {
    const PrintRow* print = nullptr;
    const int base = BaseRow(row, &print);
    if (print) return print->cells;
    if (!m_source)
        return base >= 0 && base < m_rows.GetSize() ? m_rows.GetAt(base) : CKqStringArray();
    if (base < 0 || base >= m_source->RowCount()) return CKqStringArray();
    return Rows().Cells(row, m_nColumns + m_nExtraCells);
}

int CKqDoc::CellCount(int row) const {
    const PrintRow* print = nullptr;
    const int base = BaseRow(row, &print);
    if (print) return int(print->cells.size());
    if (!m_source) return base >= 0 && base < m_rows.GetSize() ? int(m_rows.GetAt(base).size()) : 0;
    return m_nColumns + m_nExtraCells;
}

// Holds one '0' for each shown column. Source rows and print rows have no state of their own, so
// they share one text, rebuilt when the column count changes.
QString CKqDoc::RowState(int row) const {
    const int base = BaseRow(row);
    if (!m_source && base >= 0) return m_rowStates.value(base);
    if (m_emptyState.size() != m_nColumns) m_emptyState = QString(m_nColumns, QLatin1Char('0'));
    return m_emptyState;
}

// Takes ownership of the source. ClearRows must come first: it resets m_source, and it also drops
// computed texts that belong to the former rows.
void CKqDoc::SetRowSource(std::unique_ptr<CKqRowSource> source) {
    ++m_nRowsStamp;
    ClearRows();
    m_source = std::move(source);
}

// Empties the three kinds of rows together with the computed texts. m_rows and m_rowStates are
// cleared as a pair because they share row numbers.
void CKqDoc::ClearRows() {
    ++m_nRowsStamp;
    m_rows.RemoveAll();
    m_rowStates.clear();
    m_source.reset();
    m_computedColumns.clear();
    m_computedTexts.clear();
    m_printRows.clear();
}

// Copies the source's rows into m_rows so that they can be changed; without a source it does
// nothing, so calling it before each write costs little.
void CKqDoc::HoldRowTexts() {
    if (!m_source) return;
    // The print rows are lifted off during the copy, so that RowCells(r) counts source rows alone
    // and RowState(0) gives the plain state. They are put back at the end.
    QVector<PrintRow> print = TakePrintRows();
    CStringRowArray rows;
    rows.SetSize(0, std::max(1024, m_source->RowCount()));
    for (int r = 0; r < m_source->RowCount(); ++r) rows.Add(RowCells(r));
    const QString state = RowState(0);
    // Releases the source, and must therefore wait until its rows have been copied.
    ClearRows();
    m_rows = std::move(rows);
    m_rowStates = CKqStringArray(QStringList(m_rows.GetSize(), state));
    m_printRows = std::move(print);
}

void CKqDoc::SetPrintRows(QVector<PrintRow> rows) {
    ++m_nRowsStamp;
    m_printRows = std::move(rows);
}

QVector<CKqDoc::PrintRow> CKqDoc::TakePrintRows() {
    ++m_nRowsStamp;
    return std::exchange(m_printRows, {});
}

void CKqDoc::MakeEmptyRow(CKqStringArray& row, QString& state) {
    row.clear();
    row.SetSize(m_nColumns + m_nExtraCells);
    // Rows share one state text until a view marks a cell of theirs.
    if (m_emptyState.size() != m_nColumns) m_emptyState = QString(m_nColumns, QLatin1Char('0'));
    state = m_emptyState;
}

void CKqDoc::AppendEmptyRow() {
    CKqStringArray row;
    QString state;
    MakeEmptyRow(row, state);
    AddRow(row, state);
}

// Returns the new row's index in m_rows. The state is appended alongside, to keep both lists the
// same length.
int CKqDoc::AddRow(const CKqStringArray& row, const QString& state) {
    HoldRowTexts();
    const int size = m_rows.GetSize();
    // Raises the growth step with the size: a full array of 5000 rows then grows by 5000 at a
    // time, so that long lists are not copied again after every 1024 rows.
    if (size == m_rows.GetCapacity()) m_rows.SetSize(size, std::max(1024, size));
    m_rowStates.append(state);
    return m_rows.Add(row);
}

void CKqDoc::AddRows(const QVector<CKqStringArray>& rows) {
    CKqStringArray empty;
    QString state;
    MakeEmptyRow(empty, state);
    for (const CKqStringArray& row : rows) AddRow(row, state);
}

// Adds n empty rows, or for a negative n removes rows from the end. The document is left with at
// least one row: -3 on two rows removes both and then adds an empty one.
void CKqDoc::AppendRows(int n) {
    HoldRowTexts();
    if (n > 0) {
        for (int i = 0; i < n; ++i) AppendEmptyRow();
        return;
    }
    const int remove = std::min(-n, m_rows.GetSize());
    if (remove > 0) {
        m_rows.RemoveAt(m_rows.GetSize() - remove, remove);
        m_rowStates.remove(m_rowStates.size() - remove, remove);
    }
    if (m_rows.GetSize() == 0) AppendEmptyRow();
}

// Moves a gap of empty rows while the rows outside at and from stay in place. A positive n drops n
// rows after from and opens n empty ones at at: for A B C D E with at 1, from 2 and n 1, D goes
// and the result is A _ B C E. A negative n closes the gap before at and opens one after from.
// Positions refer to the rows as they were before the call.
void CKqDoc::InsertRows(int at, int from, int n) {
    HoldRowTexts();
    const auto insertEmpty = [this](int position, int count) {
        position = std::clamp(position, 0, m_rows.GetSize());
        CKqStringArray row;
        QString state;
        MakeEmptyRow(row, state);
        for (int i = 0; i < count; ++i) {
            m_rows.InsertAt(position, row);
            m_rowStates.insert(position, state);
        }
    };
    const auto removeRows = [this](int first, int count) {
        first = std::clamp(first, 0, m_rows.GetSize());
        count = std::min(count, m_rows.GetSize() - first);
        if (count <= 0) return;
        m_rows.RemoveAt(first, count);
        m_rowStates.remove(first, count);
    };
    if (n > 0) {
        // Removing first keeps from in the old numbering, which an insertion at a lower row would
        // shift.
        removeRows(from + 1, n);
        insertEmpty(at, n);
    } else if (n < 0) {
        const int count = -n;
        insertEmpty(from + 1, count);
        // The rows just inserted after from push down what follows, so an end below from moves by
        // count; an end at or above it stays. For A _ B C E with at 2, from 3 and n -1, row 1 is
        // removed and A B C _ E remains.
        const int end = at > from ? at + count : at;
        removeRows(end - count, count);
    }
}

// Reads a cell for display together with its type, width and decimals. Row and column are checked
// first, and false leaves the outputs at their defaults. Extra cells beyond the shown columns have
// a text but keep type STRING and width 0.
bool CKqDoc::GetCellValue(int row, int column, const QString& region, QString& text, QString& type,
                          int& width, int& decimals) {
    text.clear();
    type = QStringLiteral("STRING");
    width = 0;
    decimals = 0;
    if (region == kText) {
        if (row < 0 || row >= GetRowCount() || column < 0 || column >= CellCount(row)) return false;
        text = GetShownText(row, column);
        if (column < m_nColumns) {
            const Column& info = ColumnOf(column);
            type = info.colFormat.type;
            width = info.editWidth;
            decimals = info.moreDecimals;
        }
        return true;
    }
    const QVector<NoteLine>& lines = region == kHead ? m_headLines : m_tailLines;
    if (row < 0 || row >= lines.size() || column < 0 || column >= lines.at(row).texts.size())
        return false;
    text = lines.at(row).texts.at(column);
    const int field = lines.at(row).fields.at(column);
    width = m_formDef.m_notes.at(field).EditLength();
    return true;
}

void CKqDoc::SetCellValue(int row, int column, const QString& region, const QString& text) {
    if (region == kText) {
        if (row < 0 || row >= GetRowCount() || column < 0 || column >= CellCount(row)) return;
        // The texts must be held before the write, because with a source m_rows is empty. The
        // print rows survive this, so the row number still means the same row.
        HoldRowTexts();
        const int base = BaseRow(row);
        // A print row is the printout's: it is not written.
        if (base >= 0) m_rows.ElementAt(base)[column] = text;
        return;
    }
    QVector<NoteLine>& lines = region == kHead ? m_headLines : m_tailLines;
    if (row < 0 || row >= lines.size() || column < 0 || column >= lines.at(row).texts.size())
        return;
    lines[row].texts[column] = text;
}

// Without the right to change templates the sheet does not open. Afterwards the first view, if it
// is a grid, has its current cell set again.
void CKqDoc::ShowProperties() {
    if (!CKqTemplateList::CheckChangeRight()) return;
    CKqPublicSheet sheet(this, QStringLiteral("文档属性"));
    sheet.DoModal();
    if (views().isEmpty()) return;
    if (auto* view = dynamic_cast<CKqFormView*>(views().first())) {
        const CKqCellRef cell = view->CurrentCell();
        view->SetCurrentCell(cell.row, cell.column, 0, cell.region);
    }
}

void CKqDoc::SaveAsText() {
    CSaveAsTextSheet sheet(this);
    sheet.DoModal();
}

QString CKqDoc::GetTextFileName() {
    return m_formDef.sFna + QStringLiteral(".TXT");
}

// --- lookups ------------------------------------------------------------------------

int CKqDoc::FindColumnByField(int field, const CKqFormDef* def) const {
    const CKqFormDef& d = def ? *def : m_formDef;
    int column = 0;
    for (const CKqFormFormula& f : d.m_formulas) {
        if (!f.IsShown()) continue;
        if (f.nType % 100 == field % 100) return column;
        ++column;
    }
    return -1;
}

int CKqDoc::FindFormulaIndexByField(int field, const CKqFormDef* def) const {
    const CKqFormDef& d = def ? *def : m_formDef;
    for (int i = 0; i < d.m_formulas.size(); ++i)
        if (d.m_formulas.at(i).nType % 100 == field % 100) return i;
    return -1;
}

// Reports which of the fields are shown, in column order, and whether their columns adjoin. With
// columns for fields 3, 7, 8, 5, asking for 7 and 8 gives first 1 and true, while 3 and 8 give
// first 0 and false. When none is found the result is also true, with first at -1, so first has to
// be checked.
bool CKqDoc::FindColumnsOfFields(const CKqFormDef& def, int& first, QVector<int>& found,
                                 const QVector<int>& fields) {
    first = -1;
    found.clear();
    int column = 0;
    int last = -1;
    bool unbroken = true;
    for (const CKqFormFormula& f : def.m_formulas) {
        if (!f.IsShown()) continue;
        for (int field : fields) {
            if (f.nType % 100 != field % 100) continue;
            found.append(field);
            if (first < 0) first = column;
            if (last >= 0 && last != column - 1) unbroken = false;
            last = column;
            break;
        }
        ++column;
    }
    return unbroken;
}

// Looks through the head before the tail and stops at the first note with that text. The outputs
// are left alone when nothing matches.
bool CKqDoc::FindNoteFieldByText(const QString& name, int& line, int& position, bool& tail) const {
    for (int side = 0; side < 2; ++side) {
        const QVector<NoteLine>& lines = side == 0 ? m_headLines : m_tailLines;
        for (int l = 0; l < lines.size(); ++l)
            for (int p = 0; p < lines.at(l).fields.size(); ++p)
                if (m_formDef.m_notes.at(lines.at(l).fields.at(p)).sNote == name) {
                    line = l;
                    position = p;
                    tail = side == 1;
                    return true;
                }
    }
    return false;
}

// The argument works both ways: it comes in as the note's text to look for and goes out as the
// field's present value, or empty when there is no such note.
bool CKqDoc::GetNoteFieldText(QString& name) const {
    int line = 0, position = 0;
    bool tail = false;
    if (!FindNoteFieldByText(name, line, position, tail)) {
        name.clear();
        return false;
    }
    name = (tail ? m_tailLines : m_headLines).at(line).texts.at(position);
    return true;
}

// Hands GetNoteFieldValue a reference to the stored text, so what it writes lands directly in the
// note line.
void CKqDoc::FillNoteFields(const QVariant& argument) {
    for (QVector<NoteLine>* lines : {&m_headLines, &m_tailLines})
        for (NoteLine& line : *lines)
            for (int p = 0; p < line.fields.size(); ++p)
                GetNoteFieldValue(line.fields.at(p), line.texts[p], argument);
}

// --- framework steps ----------------------------------------------------------------

void CKqDoc::SetTitle(const QString&) {
    QString name = m_entry.Name;
    if (fw::gbk::byteLength(name) > 30) name = fw::gbk::leftBytes(name, 28) + QStringLiteral("...");
    fw::Document::SetTitle(name);
}

// Refuses a file path, since the content comes from the definition and from rows set by the
// document's own methods.
bool CKqDoc::OnOpenDocument(const QString&) {
    return false;
}

// True means that closing may go on. The read-only state is refreshed first, and a read-only
// document is not asked about. An override of GetSavePrompt may return true with an empty question
// to get the standard wording.
bool CKqDoc::SaveModified() {
    UpdateReadOnly();
    if (m_bReadOnly) return true;
    QString question;
    if (!GetSavePrompt(question)) return true;
    if (question.isEmpty()) question = QStringLiteral("当前文档已发生了变化，存盘吗？");
    return AskToSave(question);
}

// The cell being edited is committed first, or its text would be missing from the save. The change
// marks are cleared only after success, so a failed save still counts as unsaved.
bool CKqDoc::DoFileSave() {
    CommitEditedCells();
    if (!SaveData(false)) return false;
    SetModifiedFlag(false);
    ClearViewChanges();
    return true;
}

// Uses the read-only flag as last refreshed, and then needs at least one grid view with changes.
bool CKqDoc::CanSave() const {
    if (m_bReadOnly) return false;
    for (fw::View* view : views())
        if (auto* grid = dynamic_cast<CKqFormView*>(view); grid && grid->IsChanged()) return true;
    return false;
}

void CKqDoc::CommitEditedCells() {
    for (fw::View* view : views())
        if (auto* grid = dynamic_cast<CKqFormView*>(view)) grid->CommitCurrentCell();
}

void CKqDoc::ClearViewChanges() {
    for (fw::View* view : views())
        if (auto* grid = dynamic_cast<CKqFormView*>(view)) grid->SetChanged(false);
}

namespace {
void RestoreMainFrame();
}

void CKqDoc::OnCloseDocument() {
    const int moduleNo = m_nModuleNo;
    if (CKqDocTemplate* t = kqTemplate()) {
        fw::Database* params = GetParamDatabase();
        if (params && params->isOpen()) {
            // Caught here so that a database error cannot break off the close halfway.
            try {
                SaveDocSettings(params, m_nFlag, m_entry.nForm, t->Settings);
            } catch (const fw::DbError& e) {
                // The window closes all the same; the settings are a convenience.
                fw::messageBox(e.text(), QString(), fw::MsgIcon::Warning);
            }
        }
    }
    if (CKqDataType* module = FindModule(moduleNo))
        if (auto* list = dynamic_cast<CKqTemplateList*>(module->GetTreePage()))
            list->RefreshKeepingSelection();
    fw::Document::OnCloseDocument();  // deletes this
    // The document no longer exists at this point, so the step is a free function that touches no
    // member.
    RestoreMainFrame();
}

namespace {

// After the last document window: the main frame's bars, the template box
// and the settings menu of the selected module come back.
void RestoreMainFrame() {
    CKqMainFrm* frame = MainFrame();
    // While another document window is open the frame stays as it is.
    if (!frame || !frame->childFrames().isEmpty()) return;
    if (frame->toolBar()) frame->toolBar()->show();
    if (frame->statusBarWidget()) frame->statusBarWidget()->show();
    CKqTemplateBox* box = frame->templateBox();
    if (!box) return;
    if (box->isHidden()) box->show();
    box->SwitchModuleMenu(box->GetCurTab());
    if (QWidget* page = box->currentPage()) page->setFocus();
}

}  // namespace

// --- commands -----------------------------------------------------------------------

const fw::CommandTable* CKqDoc::commandTable() const {
    // Extends the base document's table, and is built once for the documents of this class. Save
    // and save-as share one update handler, which disables them when the document is read-only.
    static const auto table = fw::CommandTableOf<CKqDoc>(fw::Document::commandTable())
                                  .on(res::ID_FILE_SAVE, &CKqDoc::OnFileSave)
                                  .update(res::ID_FILE_SAVE, &CKqDoc::OnUpdateNotReadOnly)
                                  .on(res::ID_FILE_SAVE_AS, &CKqDoc::OnFileSaveAs)
                                  .update(res::ID_FILE_SAVE_AS, &CKqDoc::OnUpdateNotReadOnly)
                                  .on(res::ID_FILE_CLOSE, &CKqDoc::OnFileClose)
                                  .on(res::ID_KQ_DOC_PROPERTIES, &CKqDoc::ShowProperties)
                                  .update(res::ID_KQ_DOC_PROPERTIES, &CKqDoc::OnUpdateProperties)
                                  .on(res::ID_KQ_SAVE_AS_TEXT, &CKqDoc::SaveAsText);
    return &table;
}

void CKqDoc::OnFileSave() {
    DoFileSave();
}

// Passes true to SaveData, unlike DoFileSave, and leaves the modified flag and the views' change
// marks as they were.
void CKqDoc::OnFileSaveAs() {
    CommitEditedCells();
    SaveData(true);
}

void CKqDoc::OnFileClose() {
    // Closing deletes the document, so nothing may follow this call.
    if (SaveModified()) OnCloseDocument();
}

void CKqDoc::OnUpdateNotReadOnly(fw::CommandState& state) {
    // Refreshed at each update, so that the menu follows a change of the read-only state while the
    // window is open.
    UpdateReadOnly();
    state.enable(!m_bReadOnly);
}

void CKqDoc::OnUpdateProperties(fw::CommandState& state) {
    state.enable(m_formDef.nTopNum != 0);
}
