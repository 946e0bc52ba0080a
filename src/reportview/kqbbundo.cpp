/*
 * Keeps the undo and redo lists of a sheet document and replays their records. A change enters
 * through PushUndo; UndoRedo takes the last record of one list, puts its content back into the
 * sheet and pushes the opposite record on the other list, so the same code serves both directions.
 * Records hold either cell text or lines of numbers naming the places that differ, while structure
 * records depend on whole sheet copies kept in parallel stacks. The Build functions compare arrays
 * saved before a change with the current sheet, so they must run after it.
 */
#include "reportview/kqbbundo.h"

#include <QStringList>
#include <algorithm>

namespace {

// The numbers at the start of a line, read one after another as "%d" does
// until one cannot be read; the rest stay at their preset values.
QVector<qint64> readNumbers(QStringView line, QVector<qint64> preset) {
    qsizetype pos = 0;
    for (qint64& value : preset) {
        while (pos < line.size() && line.at(pos).isSpace()) ++pos;
        qsizetype end = pos;
        if (end < line.size() && (line.at(end) == u'-' || line.at(end) == u'+')) ++end;
        // At most 18 digits are taken, which fits a qint64, so the conversion cannot overflow;
        // further digits would be read as the next number.
        const qsizetype digits = end;
        while (end < line.size() && line.at(end).isDigit() && end - digits < 18) ++end;
        // A sign without digits also ends the reading: "3 -" sets the first value and leaves the
        // others at their presets.
        if (end == digits) break;
        value = line.mid(pos, end - pos).toLongLong();
        pos = end;
    }
    return preset;
}

// line({0, 1, 100}) gives "0 1 100" and a newline. The closing newline makes a split of the
// finished text end in an empty piece, which stops forEachLine and is skipped by
// ApplyNumberFormatText.
QString line(std::initializer_list<qint64> numbers) {
    QStringList parts;
    for (qint64 n : numbers) parts << QString::number(n);
    return parts.join(u' ') + u'\n';
}

// Stores a value at an index of the sheet's array, growing the array up to
// the sheet's count; an index outside the sheet is skipped.
template <class V, class T>
void store(QVector<V>& array, qint64 index, qint64 count, const T& value) {
    if (index < 0 || index >= count) return;
    // The entries added in between hold default values, the same that value(i) returns past the
    // end, so the growth itself does not show up as a difference in the Build functions.
    if (index >= array.size()) array.resize(index + 1);
    array[index] = value;
}

// Calls f(lead, numbers) for every line of a record text until a line
// shorter than minLength.
template <class F>
void forEachLine(const QString& text, int minLength, int numbers, F f) {
    for (QStringView l : QStringView(text).split(u'\n')) {
        if (l.size() < minLength) return;
        // Numbers missing at the end of a line read as 0.
        const QVector<qint64> v = readNumbers(l, QVector<qint64>(numbers, 0));
        f(v);
    }
}

}  // namespace

// Stores a record on the undo list (toUndo) or the redo list. A new change clears the redo list; a
// replay passes clearRedo as false, or the first redo would throw away the remaining ones. A
// Structure record needs its sheet copy put on the matching stack by the caller.
void CKqbbUndo::PushUndo(CKqbbUndoRecord record, bool useCurrentCell, bool toUndo, bool clearRedo) {
    if (toUndo && clearRedo) {
        m_doc.m_redo.clear();
        m_doc.m_redoSheets.clear();
    }
    // Callers that pass false keep the column, row and caret already in the record.
    if (useCurrentCell) {
        record.nCaret = m_doc.m_data.nCaret;
        record.nCol = m_doc.m_data.ptCur.x;
        record.nRow = m_doc.m_data.ptCur.y;
    }
    record.nEditState = m_doc.m_nEditMode;
    if (toUndo) {
        if (m_doc.m_undo.size() >= kLimit) {
            // Records dropped by the limit leave the counters alone.
            const CKqbbUndoRecord oldest = m_doc.m_undo.takeFirst();
            // Structure records and sheet copies are matched by order alone, so the oldest copy
            // must go together with its record; otherwise later undos would restore the wrong
            // sheet.
            if (oldest.nKind == Structure && !m_doc.m_undoSheets.isEmpty())
                m_doc.m_undoSheets.removeFirst();
        }
        m_doc.m_undo.append(record);
    } else {
        m_doc.m_redo.append(record);
    }
    // Structure changes are tracked in m_structLog instead. For other kinds a push on the undo
    // list counts up and one on the redo list counts down, so an undo takes back what the change
    // had added.
    if (record.nKind != Structure) CountChange(toUndo, record.nEditState, record.nKind);
}

bool CKqbbUndo::PopUndoRecord(CKqbbUndoRecord& record, bool fromUndo) {
    QList<CKqbbUndoRecord>& list = fromUndo ? m_doc.m_undo : m_doc.m_redo;
    if (list.isEmpty()) return false;
    record = list.takeLast();
    return true;
}

// Once the last record is a plain CellText, TypingContinues returns false and the next typing
// needs a record of its own.
void CKqbbUndo::CloseTypingRecord() {
    if (!m_doc.m_undo.isEmpty() && m_doc.m_undo.last().nKind == Typing)
        m_doc.m_undo.last().nKind = CellText;
}

// True while the last undo record is open typing in the current cell and the same editing mode, so
// that further typing belongs to that step.
bool CKqbbUndo::TypingContinues() const {
    if (m_doc.m_undo.isEmpty()) return false;
    const CKqbbUndoRecord& top = m_doc.m_undo.last();
    return top.nKind == Typing && top.nCol == m_doc.m_data.ptCur.x &&
           top.nRow == m_doc.m_data.ptCur.y && top.nEditState == m_doc.m_nEditMode;
}

// Adds 1 to or takes 1 from the change counters that belong to a kind; a read-only document is not
// counted. The tests use the numeric values of the kinds, so renumbering them moves changes to
// other counters.
void CKqbbUndo::CountChange(bool add, int editState, int kind) {
    if (m_doc.m_bReadOnly) return;
    const int d = add ? 1 : -1;
    const auto bump = [this, d](int i) {
        if (i >= 0 && i < CKqbbDocState::kChangeKinds) m_doc.m_aChanged[i] += d;
    };
    // Cell texts count under their editing mode (a mother text also as a
    // sub-table's text); every other kind under a counter of its own.
    if (kind >= CellText && kind <= Block) {
        bump(editState);
        if (editState == CKqbbDocState::MotherText) bump(3);
    } else if (kind == Calculation) {
        bump(1);
        bump(m_doc.m_bSubTable ? 3 : 0);
    } else if (kind == Audit) {
        bump(2);
    } else {
        bump(1 + kind);
    }
}

// ---- the texts of sizes, alignments, lines and number formats ----

bool CKqbbUndo::BuildSizesUndoText(const QVector<qint32>& oldWidths,
                                   const QVector<qint32>& oldHeights,
                                   CKqbbUndoRecord& record) const {
    const CKqbbData& s = m_doc.m_data;
    QString text;
    const auto compare = [&text](int lead, const QVector<qint32>& old, const QVector<qint32>& now) {
        // The longer array sets the range; value(i) reads 0 past the end of the shorter one.
        const qsizetype n = std::max(old.size(), now.size());
        for (qsizetype i = 0; i < n; ++i)
            if (old.value(i) != now.value(i)) text += line({lead, i, old.value(i)});
    };
    compare(0, oldWidths, s.aColWidth);
    compare(1, oldHeights, s.aRowHeight);
    record.sText = text;
    record.nKind = Sizes;
    return !text.isEmpty();
}

void CKqbbUndo::ApplySizesText(const CKqbbUndoRecord& record) {
    CKqbbData& s = m_doc.m_data;
    forEachLine(record.sText, 2, 3, [&s](const QVector<qint64>& v) {
        if (v[0] == 0)
            store(s.aColWidth, v[1], s.nColNum, qint32(v[2]));
        else
            store(s.aRowHeight, v[1], s.nRowNum, qint32(v[2]));
    });
    s.nCaret = record.nCaret;
    // The sheet may be smaller than the recorded cell requires; the inner max keeps the upper
    // bound at 0 for a sheet without columns or rows.
    s.ptCur = {std::clamp(record.nCol, 0, std::max(s.nColNum - 1, 0)),
               std::clamp(record.nRow, 0, std::max(s.nRowNum - 1, 0))};
}

bool CKqbbUndo::BuildAlignmentUndoText(const QVector<CKqbbPair>& oldAlign,
                                       const QVector<CKqbbPair>& oldSpanFrom,
                                       const QVector<CKqbbPair>& oldSpanTo,
                                       CKqbbUndoRecord& record) const {
    // Lines read "array cell x y", with array 0 for alignment, 1 for span from and 2 for span to.
    // If cell 4 had the alignment pair 1, 2 before the change, the line is "0 4 1 2".
    const CKqbbData& s = m_doc.m_data;
    QString text;
    // One factor is widened before the multiplication, so a large sheet does not overflow int.
    const qsizetype cells = qsizetype(s.nRowNum) * s.nColNum;
    for (qsizetype i = 0; i < cells; ++i) {
        const struct {
            const QVector<CKqbbPair>& old;
            const QVector<CKqbbPair>& now;
        } parts[] = {{oldAlign, s.aAlign}, {oldSpanFrom, s.aSpanFrom}, {oldSpanTo, s.aSpanTo}};
        for (int k = 0; k < 3; ++k) {
            const CKqbbPair was = parts[k].old.value(i);
            if (was != parts[k].now.value(i)) text += line({k, i, was.x, was.y});
        }
    }
    record.sText = text;
    record.nKind = Alignment;
    return !text.isEmpty();
}

void CKqbbUndo::ApplyAlignmentText(const CKqbbUndoRecord& record) {
    CKqbbData& s = m_doc.m_data;
    const qint64 cells = qint64(s.nRowNum) * s.nColNum;
    forEachLine(record.sText, 3, 4, [&](const QVector<qint64>& v) {
        // The order must match parts in BuildAlignmentUndoText, since the first number of a line
        // picks the array; other numbers are ignored.
        QVector<CKqbbPair>* arrays[] = {&s.aAlign, &s.aSpanFrom, &s.aSpanTo};
        if (v[0] >= 0 && v[0] < 3)
            store(*arrays[v[0]], v[1], cells, CKqbbPair{qint32(v[2]), qint32(v[3])});
    });
    s.nCaret = record.nCaret;
    s.ptCur = {std::clamp(record.nCol, 0, std::max(s.nColNum - 1, 0)),
               std::clamp(record.nRow, 0, std::max(s.nRowNum - 1, 0))};
}

bool CKqbbUndo::BuildLinesUndoText(const QVector<CKqbbPair>& oldStyles,
                                   const QVector<CKqbbPair>& oldColours,
                                   const QVector<qint32>& oldBack, CKqbbUndoRecord& record) const {
    const CKqbbData& s = m_doc.m_data;
    QString text;
    // Line styles and colours belong to grid points, one more than the cells in both directions: 2
    // rows by 3 columns have 12 points but 6 cells. Hence the inclusive bounds here and the
    // narrower test for back colours.
    for (int r = 0; r <= s.nRowNum; ++r) {
        for (int c = 0; c <= s.nColNum; ++c) {
            const qint64 point = s.PointIndex(r, c);
            const CKqbbPair style = oldStyles.value(point), colour = oldColours.value(point);
            if (style != s.aLineStyle.value(point)) text += line({0, point, style.x, style.y});
            if (colour != s.aLineColor.value(point)) text += line({1, point, colour.x, colour.y});
            if (r < s.nRowNum && c < s.nColNum) {
                const qint64 cell = s.CellIndex(r, c);
                if (oldBack.value(cell) != s.aBackColor.value(cell))
                    text += line({2, cell, oldBack.value(cell), 0});
            }
        }
    }
    record.sText = text;
    record.nKind = Lines;
    return !text.isEmpty();
}

void CKqbbUndo::ApplyLinesText(const CKqbbUndoRecord& record) {
    CKqbbData& s = m_doc.m_data;
    const qint64 points = qint64(s.nRowNum + 1) * (s.nColNum + 1);
    const qint64 cells = qint64(s.nRowNum) * s.nColNum;
    // Leads 0 and 1 are checked against the number of points, lead 2 against the number of cells;
    // the fourth number of a back colour line is just filler.
    forEachLine(record.sText, 3, 4, [&](const QVector<qint64>& v) {
        const CKqbbPair pair{qint32(v[2]), qint32(v[3])};
        if (v[0] == 0) store(s.aLineStyle, v[1], points, pair);
        if (v[0] == 1) store(s.aLineColor, v[1], points, pair);
        if (v[0] == 2) store(s.aBackColor, v[1], cells, qint32(v[2]));
    });
    s.nCaret = record.nCaret;
    s.ptCur = {std::clamp(record.nCol, 0, std::max(s.nColNum - 1, 0)),
               std::clamp(record.nRow, 0, std::max(s.nRowNum - 1, 0))};
}

// Applies lines of "column row x y" and returns the lines that put the former pairs back; an empty
// result means no cell changed. On a cell holding 0, 1, the line "3 1 2 4" stores 2, 4 and returns
// "3 1 0 1".
QString CKqbbUndo::ApplyNumberFormatText(const QString& text) {
    CKqbbData& s = m_doc.m_data;
    QString opposite;
    for (QStringView l : QStringView(text).split(u'\n')) {
        if (l.isEmpty()) continue;
        // A line that names just a cell asks for the pair 2, 2.
        const QVector<qint64> v = readNumbers(l, {0, 0, 2, 2});
        if (v[0] < 0 || v[0] >= s.nColNum || v[1] < 0 || v[1] >= s.nRowNum) continue;
        const int cell = s.CellIndex(int(v[1]), int(v[0]));
        const CKqbbPair now = s.aNumFormat.value(cell);
        const CKqbbPair wanted{qint32(v[2]), qint32(v[3])};
        if (now == wanted) continue;
        opposite += line({v[0], v[1], now.x, now.y});
        store(s.aNumFormat, cell, qint64(s.nRowNum) * s.nColNum, wanted);
    }
    return opposite;
}

// ---- replay ----

CKqbbUndo::Replay CKqbbUndo::UndoRedo(bool undo) {
    Replay r;
    CKqbbUndoRecord record;
    if (!PopUndoRecord(record, undo)) return r;
    // Compared before the mode is overwritten. The mode is set before the replay because PushUndo
    // stamps the current mode into the opposite record.
    r.editStateChanged = record.nEditState != m_doc.m_nEditMode;
    m_doc.m_nEditMode = std::clamp(record.nEditState, 0, 3);
    r.kind = record.nKind;
    r.handled = true;
    CKqbbData& s = m_doc.m_data;
    switch (record.nKind) {
        case CellText:
        case Typing:
            ReplayCellText(record, undo);
            break;
        case Block:
        case Calculation:
        case Audit:
            ReplayBlockText(record, undo);
            break;
        case Sizes: {
            // These copies share their data until the sheet is written to. They hold the state
            // before the replay, from which the opposite record is built; !undo sends it to the
            // other list.
            const QVector<qint32> widths = s.aColWidth, heights = s.aRowHeight;
            ApplySizesText(record);
            if (BuildSizesUndoText(widths, heights, record)) PushUndo(record, true, !undo, false);
            r.newScrollSizes = true;
            break;
        }
        case Alignment: {
            const QVector<CKqbbPair> align = s.aAlign, from = s.aSpanFrom, to = s.aSpanTo;
            ApplyAlignmentText(record);
            if (BuildAlignmentUndoText(align, from, to, record))
                PushUndo(record, true, !undo, false);
            break;
        }
        case Lines: {
            const QVector<CKqbbPair> styles = s.aLineStyle, colours = s.aLineColor;
            const QVector<qint32> back = s.aBackColor;
            ApplyLinesText(record);
            if (BuildLinesUndoText(styles, colours, back, record))
                PushUndo(record, true, !undo, false);
            break;
        }
        case NumberFormats:
            // The returned text is already the opposite record, so no copy of the old formats is
            // needed.
            record.sText = ApplyNumberFormatText(record.sText);
            if (!record.sText.isEmpty()) PushUndo(record, true, !undo, false);
            break;
        case Structure:
            ReplaySheetCopy(record, undo);
            r.newScrollSizes = true;
            break;
        default:
            r.handled = false;  // dropped: only the editing mode changed
            break;
    }
    return r;
}

void CKqbbUndo::ReplayCellText(CKqbbUndoRecord& record, bool undo) {
    CKqbbData& s = m_doc.m_data;
    if (record.nCol < 0 || record.nCol >= s.nColNum || record.nRow < 0 || record.nRow >= s.nRowNum)
        return;
    const int index = s.CellIndex(record.nRow, record.nCol);
    if (index >= s.aText.size()) s.aText.resize(qsizetype(s.nRowNum) * s.nColNum);
    // The swap puts the recorded text into the cell and leaves the replaced text in the record,
    // which thereby becomes its own opposite.
    std::swap(s.aText[index], record.sText);
    s.nCaret = record.nCaret;
    s.ptCur = {record.nCol, record.nRow};
    // A replayed typing step is closed: typing that follows starts its own.
    record.nKind = CellText;
    PushUndo(record, true, !undo, false);
}

bool CKqbbUndo::ReplayBlockText(CKqbbUndoRecord& record, bool undo) {
    CKqbbData& s = m_doc.m_data;
    // PutRangeText writes the block and hands back the text it replaced; an empty result counts as
    // nothing replaced, and no opposite record is pushed.
    const QString replaced = s.PutRangeText(record.sText, record.nCol, record.nRow);
    if (replaced.isEmpty()) return false;
    s.ptCur = {std::clamp(record.nCol, 0, std::max(s.nColNum - 1, 0)),
               std::clamp(record.nRow, 0, std::max(s.nRowNum - 1, 0))};
    s.ptSelFrom = s.ptSelTo = s.ptCur;
    // The content under the caret and selection has been exchanged, so both start afresh at the
    // block's first cell.
    s.nCaret = s.nTextFirst = s.nTextSelFrom = s.nTextSelTo = 0;
    s.nSelMode = 0;
    record.sText = replaced;
    // The record keeps its own column and row, because the opposite text must go back to the same
    // place.
    PushUndo(record, false, !undo, false);
    return true;
}

// Exchanges the whole sheet with the last copy of the matching stack and keeps m_structLog in
// step. The record text holds column, row, column change and row change. With an empty log,
// undoing "2 0 1 0" logs 2, 0, -1, 0.
void CKqbbUndo::ReplaySheetCopy(CKqbbUndoRecord& record, bool undo) {
    const QVector<qint64> v = readNumbers(record.sText, {0, 0, 0, 0});
    const CKqbbStructChange change{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    CKqbbData restore;
    if (undo) {
        if (m_doc.m_undoSheets.isEmpty()) return;
        restore = m_doc.m_undoSheets.takeLast();
        // A change made before the last save is undone by its opposite.
        if (!m_doc.m_structLog.isEmpty())
            m_doc.m_structLog.removeLast();
        else
            m_doc.m_structLog.append(
                {change.nCol, change.nRow, -change.nColChange, -change.nRowChange});
        // The current sheet must be saved before Assign overwrites it, as it is the copy the
        // opposite step will restore.
        m_doc.m_redoSheets.append(m_doc.m_data);
    } else {
        if (m_doc.m_redoSheets.isEmpty()) return;
        restore = m_doc.m_redoSheets.takeLast();
        m_doc.m_structLog.append(change);
        m_doc.m_undoSheets.append(m_doc.m_data);
    }
    m_doc.m_data.Assign(restore);
    record.nKind = Structure;
    PushUndo(record, true, !undo, false);
}
