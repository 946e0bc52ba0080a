/*
 * Decides which report commands are enabled or marked and carries them out on the document. Query
 * and ContextMenuState only read the state, while the Apply methods change it. Most of these
 * follow one order: copy the arrays concerned, let the helper class change the sheet, have
 * CKqbbUndo build a record from the difference, and push it if there is one. Inserting and
 * deleting rows or columns instead saves the whole sheet beforehand. The toolbar fields of the
 * document, such as m_nBold and m_nHAlign, are written by the commands here and read back by Query
 * for the marks.
 */
#include "reportview/kqbbcommands.h"

#include "platform/sys/gbk.h"
#include "reportview/kqbbrowcol.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbtextcodes.h"
#include "reportview/kqbbundo.h"
#include "res/commandids.h"

using namespace res;

namespace {

using T = CKqbbTextCodes;

CKqbbCommands::State enabled(bool on) {
    return {on, false, false, {}};
}

CKqbbCommands::State marked(bool on, bool mark) {
    return {on, true, mark, {}};
}

// Chinese characters do not count as letters here, which QChar::isLetter would allow;
// GetHelpKeyword relies on that to find where a word starts.
bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

// ---- enabling ----

bool CKqbbCommands::CanFill() const {
    if (!Editable() || !m_doc.m_bSubTable) return false;
    // A sub-table outside the database can be filled at once, but one in the database needs a
    // report number above 0 and a sub-table number.
    return !m_place.inDatabase || (m_place.reportNo > 0 && !m_place.subNo.isEmpty());
}

QString CKqbbCommands::EmptySheetHint() {
    return QStringLiteral("本表还没有单元格：请用“格式→增加行、栏 ...”增加行和栏。");
}

QString CKqbbCommands::FillRefusal(unsigned id) const {
    const int edit = m_doc.m_nEditMode;
    // An empty answer means the command may run. The order of the checks matters: CanFill is also
    // false for a report that is not a sub-table, so that cause is asked first and gets its own
    // hint.
    if (!HasCells()) return EmptySheetHint();
    if (m_doc.m_bReadOnly) return QStringLiteral("报表以只读方式打开，不能填数。");
    if (!m_doc.m_bSubTable) {
        if (m_place.inDatabase)
            return QStringLiteral(
                "报表的计算、审核和汇总在子表中进行：请在模板框的报表树上右击本报表，"
                "用“产生当前报表的月子表”等产生子表，再打开子表。");
        return QStringLiteral(
            "报表的计算、审核和汇总在子表中进行：请打开本报表的子表文件（.YMV）。");
    }
    if (!CanFill()) return QStringLiteral("请先保存子表，再计算、审核或汇总。");
    // Each formula state blocks only the opposite command: audit formulas block calculation and
    // fetch formulas block the audit. Summarising is refused in neither.
    if (id == ID_BB_CALCULATE && edit == CKqbbDocState::AuditFormula)
        return QStringLiteral("审核公式编辑状态下不能计算：请换到其他编辑状态。");
    if (id == ID_BB_AUDIT && edit == CKqbbDocState::FetchFormula)
        return QStringLiteral("取数公式编辑状态下不能审核：请换到其他编辑状态。");
    return QString();
}

CKqbbCommands::State CKqbbCommands::Query(unsigned id) const {
    const int edit = m_doc.m_nEditMode;
    switch (id) {
        case ID_BB_FONT:
        case ID_BB_LINES:
        case ID_BB_LAYOUT:
        case ID_BB_DELETE_ROWCOL:
        case ID_BB_NUMBER_FORMAT:
        case ID_BB_PASSWORDS:
        case ID_KQ_VARIABLES:
            return enabled(Editable());
        case ID_BB_INSERT_ROWCOL:
            // HasCells is not asked for here, so an empty sheet can get its first rows and
            // columns, as EmptySheetHint advises. Reaching either limit disables the command for
            // both directions.
            return enabled(m_doc.m_data.nRowNum < CKqbbRowsColumns::kMaxRows &&
                           m_doc.m_data.nColNum < CKqbbRowsColumns::kMaxColumns &&
                           !m_doc.m_bReadOnly);
        case ID_BB_SIZES:
        case ID_FILE_PAGE_SETUP:
        case ID_FILE_PRINT:
        case ID_FILE_PRINT_PREVIEW:
            return enabled(HasCells());
        case ID_BB_EDIT_MOTHER:
            // The mother text state stays available without cells, unlike the other three.
            return marked(true, edit == CKqbbDocState::MotherText);
        case ID_BB_EDIT_FETCH:
            return marked(HasCells(), edit == CKqbbDocState::FetchFormula);
        case ID_BB_EDIT_AUDIT:
            return marked(HasCells(), edit == CKqbbDocState::AuditFormula);
        case ID_BB_EDIT_SUBTABLE:
            return marked(HasCells() && m_doc.m_bSubTable, edit == CKqbbDocState::SubTableValue);
        case ID_BB_PRINT_BY_ROWS:
            return marked(true, m_doc.m_bPrintByRows);
        case ID_BB_PRINT_BY_COLUMNS:
            return marked(true, m_doc.m_bPrintByColumns);
        case ID_BB_BOLD:
            return marked(true, m_doc.m_nBold != 0);
        case ID_BB_ITALIC:
            return marked(true, m_doc.m_nItalic != 0);
        case ID_BB_UNDERLINE:
            return marked(true, m_doc.m_nUnderline != 0);
        case ID_BB_CALCULATE:
        case ID_BB_AUDIT:
        case ID_BB_SUMMARISE: {
            const QString refusal = FillRefusal(id);
            // The same refusal text gives both the enabled flag and the hint, so the two cannot
            // disagree.
            return {refusal.isEmpty(), false, false, refusal};
        }
        case ID_KQ_CALCULATOR:
        case ID_HELP_FINDER:
            return enabled(true);
        case ID_EDIT_COPY:
        case ID_EDIT_CUT: {
            const int mode = m_doc.m_data.nSelMode;
            // The selection modes are compared as numbers here and in ContextMenuState, so
            // renumbering the modes of CKqbbSelection would break both tests.
            const bool copy =
                HasCells() && (mode == 1 || mode == 2) && m_doc.m_data.aSelRect.isEmpty();
            return enabled(copy && (id == ID_EDIT_COPY || !m_doc.m_bReadOnly));
        }
        case ID_EDIT_PASTE:
            return enabled(Editable() && m_place.clipboardHasText);
        default:
            break;
    }
    CKqbbFormats::Lines preset;
    // Only the answer of PresetLines counts here: it tells whether the id is a line preset, and
    // the filled values are dropped.
    if (PresetLines(id, preset)) return enabled(Editable());
    // "跨行居中" marks at state 3, which no cell holds: it never shows a mark.
    const int code = AlignmentCode(id);
    if (code >= 10) return marked(true, m_doc.m_nVAlign == (code == 14 ? 3 : code - 10));
    if (code >= 0) return marked(true, m_doc.m_nHAlign == code);
    return {};
}

CKqbbCommands::State CKqbbCommands::ContextMenuState(unsigned id) const {
    const CKqbbData& s = m_doc.m_data;
    const bool ro = m_doc.m_bReadOnly;
    // Extra ranges in aSelRect rule out copying and cutting, which matches Copy answering no text
    // for them.
    const bool oneRange = s.nSelMode > 0 && s.aSelRect.isEmpty();
    switch (id) {
        case ID_EDIT_UNDO:
            return enabled(!ro && !m_doc.m_undo.isEmpty());
        case ID_EDIT_REDO:
            return enabled(!ro && !m_doc.m_redo.isEmpty());
        case ID_EDIT_CUT:
            return enabled(!ro && oneRange);
        case ID_EDIT_COPY:
            return enabled(oneRange);
        case ID_EDIT_PASTE:
            return enabled(!ro && m_place.clipboardHasText);
        case ID_BB_CALCULATE:
            // Calculation goes through Query so that the context menu shows the same refusal hint.
            return Query(id);
        default:
            return enabled(true);
    }
}

// ---- font attributes ----

bool CKqbbCommands::ToggleFontAttribute(unsigned id) {
    if (!Editable()) return false;
    CKqbbSelection selection(m_doc);
    CKqbbFontState state;
    QString mixed;
    // The call fills state with the selection's font and mixed with the codes of attributes that
    // differ within it; varies then looks for either code of a pair.
    selection.GetSelectionFont(state, mixed);
    const auto varies = [&mixed](char on, char off) {
        return mixed.contains(QString(T::kEsc) + QLatin1Char(on)) ||
               mixed.contains(QString(T::kEsc) + QLatin1Char(off));
    };
    // The attribute is set unless the whole selection has it already.
    bool on = true;
    char code = 0;
    if (id == ID_BB_BOLD) {
        // With a selection only partly bold, mixed holds one of the codes, so the first call makes
        // all of it bold. On the next call nothing varies and the weight is 700, so on becomes
        // false and the weight goes to 400. Any weight other than 700 counts as not bold.
        on = varies('G', 'H') || state.font.lfWeight != 700;
        state.font.lfWeight = on ? 700 : 400;
        code = on ? 'G' : 'H';
        // Kept in step with the new state because Query takes the mark from it.
        m_doc.m_nBold = on;
    } else if (id == ID_BB_ITALIC) {
        on = varies('A', 'B') || !state.font.lfItalic;
        state.font.lfItalic = on;
        code = on ? 'A' : 'B';
        m_doc.m_nItalic = on;
    } else if (id == ID_BB_UNDERLINE) {
        on = varies('C', 'D') || !state.font.lfUnderline;
        state.font.lfUnderline = on;
        code = on ? 'C' : 'D';
        m_doc.m_nUnderline = on;
    } else {
        // An id that is none of the three leaves before any font is applied.
        return false;
    }
    return selection.ApplyFontToSelection(state, QString(T::kEsc) + QLatin1Char(code));
}

// ---- lines ----

bool CKqbbCommands::PresetLines(unsigned id, CKqbbFormats::Lines& v) {
    // Outer style, inner style; -1 leaves that part as it is.
    int outer = -1, inner = -1;
    // Style 0 is no line, 1 thin and 2 thick.
    switch (id) {
        case ID_BB_FRAME_THICK_GRID_THIN:
            outer = 2, inner = 1;
            break;
        case ID_BB_FRAME_THICK_NO_GRID:
            outer = 2, inner = 0;
            break;
        case ID_BB_FRAME_GRID_THIN:
            outer = 1, inner = 1;
            break;
        case ID_BB_FRAME_THICK:
            outer = 2;
            break;
        case ID_BB_FRAME_THIN:
            outer = 1;
            break;
        case ID_BB_GRID_THICK:
            inner = 2;
            break;
        case ID_BB_GRID_THIN:
            inner = 1;
            break;
        case ID_BB_GRID_NONE:
            inner = 0;
            break;
        case ID_BB_LINES_NONE:
            outer = 0, inner = 0;
            break;
        default:
            return false;
    }
    // Starting from a fresh value keeps settings of an earlier use of v from being applied along
    // with the preset.
    v = CKqbbFormats::Lines();
    for (int side = 0; side < 4; ++side) {
        // A part left alone has -1, which is stored as 0 with its flag off. For ID_BB_GRID_THIN
        // the frame gets style 0 and flag false, while the grid gets style 1 and flag true.
        v.outerStyle[side] = std::max(outer, 0);
        v.outerStyleFlag[side] = outer >= 0;
        v.outerColour[side] = 0;
        // Removing the frame leaves its colours as they were.
        v.outerColourFlag[side] = outer > 0;
    }
    v.innerStyle = std::max(inner, 0);
    // Unlike the frame, the grid's colour flag follows its style flag, so removing the grid also
    // passes on colour 0.
    v.innerStyleFlag = v.innerColourFlag = inner >= 0;
    v.innerColour = 0;
    v.backFlag = false;
    return true;
}

bool CKqbbCommands::ApplyLines(const CKqbbFormats::Lines& values) {
    if (!Editable()) return false;
    CKqbbFormats formats(m_doc);
    CKqbbFormats::Lines present;
    // The lines read here are not used further; the call serves as a test, and its failure ends
    // the command before anything is copied or changed.
    if (!formats.GetSelectionLines(present)) return false;
    const CKqbbData& s = m_doc.m_data;
    // SetLines changes the sheet in place, so the old styles and colours must be copied before it.
    // BuildLinesUndoText compares them with the result and answers false if nothing differs.
    const QVector<CKqbbPair> styles = s.aLineStyle, colours = s.aLineColor;
    const QVector<qint32> back = s.aBackColor;
    formats.SetLines(values);
    CKqbbUndo undo(m_doc);
    CKqbbUndoRecord record;
    if (!undo.BuildLinesUndoText(styles, colours, back, record)) return false;
    undo.PushUndo(record, true, true, true);
    return true;
}

// ---- alignment ----

int CKqbbCommands::AlignmentCode(unsigned id) {
    // Codes 0 to 7 are horizontal, those from 4 on spanning several cells. Vertical codes are the
    // vertical value plus 10, and no command gives 13.
    switch (id) {
        case ID_BB_ALIGN_LEFT:
            return 0;
        case ID_BB_ALIGN_RIGHT:
            return 1;
        case ID_BB_ALIGN_CENTRE:
            return 2;
        case ID_BB_ALIGN_SPREAD:
            return 3;
        case ID_BB_SPAN_LEFT:
            return 4;
        case ID_BB_SPAN_RIGHT:
            return 5;
        case ID_BB_SPAN_CENTRE:
            return 6;
        case ID_BB_SPAN_SPREAD:
            return 7;
        case ID_BB_VERTICAL_CENTRE:
            return 10;
        case ID_BB_ROWS_BOTTOM:
            return 11;
        case ID_BB_ROWS_TOP:
            return 12;
        case ID_BB_ROWS_CENTRE:
            return 14;
        default:
            return -1;
    }
}

bool CKqbbCommands::ApplyAlignmentCode(int code) {
    if (code < 0 || !HasCells()) return false;
    if (code >= 10) {
        // Code 12 stores 2, and code 14 stores 4.
        m_doc.m_nVAlign = code - 10;
        return ApplyAlignment(0, code - 10, false, true);
    }
    const CKqbbFormats::Alignment present = CKqbbFormats(m_doc).GetSelectionAlignment();
    // If the selection already has this alignment, nothing is applied and no undo step is made.
    if (present.applyHorizontal && present.horizontal == code) return false;
    m_doc.m_nHAlign = code;
    return ApplyAlignment(code, 0, true, false);
}

bool CKqbbCommands::ApplyAlignment(int h, int v, bool applyH, bool applyV) {
    if (!Editable()) return false;
    const CKqbbData& s = m_doc.m_data;
    // The span arrays are saved along with the alignment because the undo record is built from all
    // three.
    const QVector<CKqbbPair> align = s.aAlign, from = s.aSpanFrom, to = s.aSpanTo;
    if (!CKqbbFormats(m_doc).SetAlignment(h, v, applyH, applyV)) return false;
    CKqbbUndo undo(m_doc);
    CKqbbUndoRecord record;
    // The answer depends on SetAlignment alone, so the method returns true even when there was no
    // difference to record.
    if (undo.BuildAlignmentUndoText(align, from, to, record))
        undo.PushUndo(record, true, true, true);
    return true;
}

// ---- sizes, number formats ----

bool CKqbbCommands::ApplySizes(CKqbbRect rect, int width, int height, bool applyWidth,
                               bool applyHeight) {
    if (!HasCells()) return false;
    const CKqbbData& s = m_doc.m_data;
    const QVector<qint32> widths = s.aColWidth, heights = s.aRowHeight;
    CKqbbRowsColumns(m_doc).SetSizes(rect, width, height, applyWidth, applyHeight);
    CKqbbUndo undo(m_doc);
    CKqbbUndoRecord record;
    // Setting the sizes the lines already have gives no difference, hence no record and the answer
    // false.
    if (!undo.BuildSizesUndoText(widths, heights, record)) return false;
    undo.PushUndo(record, true, true, true);
    return true;
}

bool CKqbbCommands::ApplyNumberFormat(int least, int most, bool apply) {
    if (!Editable()) return false;
    CKqbbUndoRecord record;
    record.nKind = CKqbbUndo::NumberFormats;
    // No arrays are copied beforehand because the call that changes the formats also returns the
    // undo text; an empty text means nothing changed.
    record.sText = CKqbbFormats(m_doc).ApplyNumberFormat(least, most, apply);
    if (record.sText.isEmpty()) return false;
    CKqbbUndo(m_doc).PushUndo(record, true, true, true);
    return true;
}

// ---- rows and columns ----

bool CKqbbCommands::Structural(int startColumn, int startRow, int columns, int rows, bool insert) {
    if (m_doc.m_bReadOnly || (columns == 0 && rows == 0)) return false;
    // Deletions are logged as negative counts: deleting 2 rows from row 3 at column 0 gives the
    // record text "0 3 0 -2 ".
    const int sign = insert ? 1 : -1;
    const CKqbbStructChange change{startColumn, startRow, sign * columns, sign * rows};
    // The whole sheet is saved, so this must run before the rows or columns change. The saved
    // sheet, the log entry and the undo record are added together, one of each for a change.
    m_doc.m_undoSheets.append(m_doc.m_data);
    m_doc.m_structLog.append(change);
    CKqbbUndoRecord record;
    record.nKind = CKqbbUndo::Structure;
    record.sText = QStringLiteral("%1 %2 %3 %4 ")
                       .arg(change.nCol)
                       .arg(change.nRow)
                       .arg(change.nColChange)
                       .arg(change.nRowChange);
    CKqbbUndo(m_doc).PushUndo(record, true, true, true);
    return true;
}

bool CKqbbCommands::InsertRowsColumns(int startColumn, int startRow, int columns, int rows) {
    // One Structural call covers columns and rows, so inserting both is a single undo step. Its
    // refusal, for a read-only report or two zero counts, leaves the sheet untouched.
    if (!Structural(startColumn, startRow, columns, rows, true)) return false;
    CKqbbRowsColumns rc(m_doc);
    rc.InsertColumns(startColumn, columns);
    rc.InsertRows(startRow, rows);
    return true;
}

bool CKqbbCommands::DeleteRowsColumns(int startColumn, int startRow, int columns, int rows) {
    if (!Structural(startColumn, startRow, columns, rows, false)) return false;
    CKqbbRowsColumns(m_doc).DeleteRowsColumns(startColumn, startRow, columns, rows);
    return true;
}

// ---- edit states, print switches, help ----

bool CKqbbCommands::SetEditState(int state) {
    if (m_doc.m_nEditMode == state) return false;
    // The running typing step is closed before the mode changes, so that typing in the new state
    // does not join it. Choosing the state already set returns above and leaves the step open.
    CKqbbUndo(m_doc).CloseTypingRecord();
    m_doc.m_nEditMode = state;
    CKqbbSelection(m_doc).ClampToSheet();
    return true;
}

void CKqbbCommands::TogglePrintByRows() {
    m_doc.m_bPrintByRows = !m_doc.m_bPrintByRows;
    // At most one of the two switches is on; turning one off leaves both off.
    if (m_doc.m_bPrintByRows) m_doc.m_bPrintByColumns = false;
}

void CKqbbCommands::TogglePrintByColumns() {
    m_doc.m_bPrintByColumns = !m_doc.m_bPrintByColumns;
    if (m_doc.m_bPrintByColumns) m_doc.m_bPrintByRows = false;
}

QString CKqbbCommands::GetHelpKeyword() const {
    const CKqbbData& s = m_doc.m_data;
    if (!HasCells() || s.nSelMode == CKqbbSelection::RangeMode) return QString();
    // Format codes are removed first, since nCaret counts only the bytes of plain text.
    QString text = T::PlainText(m_doc.GetCellText(s.ptCur.x, s.ptCur.y, m_doc.m_nEditMode));
    if (text.isEmpty()) return QString();
    // Positions count GBK bytes; the words are read by characters.
    qsizetype caret = fw::gbk::charIndexAtByte(text, s.nCaret);
    if (s.nSelMode == CKqbbSelection::TextMode) {
        int from = s.nTextSelFrom, to = s.nTextSelTo;
        T::OrderPair(from, to);
        const qsizetype first = fw::gbk::charIndexAtByte(text, from);
        // With a text selection only the selected part is searched. The caret is moved to count
        // from its start and clamped, as it may lie outside.
        text = text.mid(first, fw::gbk::charIndexAtByte(text, to) - first);
        caret = std::clamp(caret - first, qsizetype(0), text.size());
    }
    caret = std::clamp(caret, qsizetype(0), text.size());
    // An opening bracket ends a word but does not start one, so a caret among the arguments still
    // finds the function's name. In "AB+CD(1)" a caret after the 1 goes back to the plus sign, and
    // reading on from C gives "CD".
    const QString starters = QStringLiteral(")*+-/");
    const QString enders = QStringLiteral("()*+-/");
    qsizetype start = -1;
    for (qsizetype i = caret - 1; i >= 0; --i) {
        if (text.at(i) == u'#') return QStringLiteral("#");
        if (starters.contains(text.at(i)) && i + 1 < text.size() && isAsciiLetter(text.at(i + 1))) {
            start = i + 1;
            break;
        }
    }
    QString word;
    // If no starter was found, reading begins at the first character of the text.
    for (qsizetype j = std::max(start, qsizetype(0)); j < text.size(); ++j) {
        const QChar c = text.at(j);
        if (c == u'#') return QStringLiteral("#");
        if (enders.contains(c)) {
            // Operators and brackets before the word are skipped; the first one after it ends it.
            if (!word.isEmpty()) break;
            continue;
        }
        // A word must begin with a letter, so "=12AB" gives "AB". Once begun it takes digits and
        // other characters too, up to an ender or the end of the text.
        if (word.isEmpty() && !isAsciiLetter(c)) continue;
        word += c;
    }
    return word;
}
