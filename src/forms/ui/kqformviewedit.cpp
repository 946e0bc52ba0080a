// The grid's edit commands: copy, cut, paste and delete of a text range or
// a block of cells, undo and redo, and the calculator over the selection.
#include <QScrollBar>

#include "base/kqutil.h"
#include "base/smallutil.h"
#include "base/ui/kqclipboard.h"
#include "forms/kqgridcliptext.h"
#include "forms/ui/kqformview.h"
#include "forms/ui/kqgridarea.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialog.h"
#include "res/commandids.h"
#include "ui/kqcalcdlg.h"

using namespace kqgrid;

namespace {

// Rows and columns between two corners.
struct Block {
    // Both ends are inclusive: a single cell has top equal to bottom and left equal to right.
    int top, bottom, left, right;
};
// The user may drag in any direction, so the corners are sorted: (5, 3) and (2, 1) give rows 2 to
// 5 and columns 1 to 3. Regions are not looked at, so both corners must belong to the same one.
Block BlockOf(const CKqCellRef& a, const CKqCellRef& b) {
    return {std::min(a.row, b.row), std::max(a.row, b.row), std::min(a.column, b.column),
            std::max(a.column, b.column)};
}

// Control characters are refused in pasted text as they are when typed.
bool HasControlCharacter(const QString& text) {
    // Tab, carriage return and line feed are below 0x20 and count as control characters here. The
    // category test adds the range U+0080 to U+009F.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return true;
    return false;
}

}  // namespace

// --- copy and cut

bool CKqFormView::OnEditCopy() {
    // Picks the text from one of three sources: the current cell, a range of characters inside it,
    // or a block of cells. The result tells whether the clipboard took the text, and OnEditCut
    // depends on that.
    if (!CanCopy()) return false;
    QString text;
    if (!HasSelection()) {
        // Nothing selected: the current cell is what the user points at, in
        // a book that is only read as in a cell being typed.
        text = ReadCurrentText();
    } else if (m_anchor == m_cur) {
        const QString cell = ReadCurrentText();
        // The caret and anchor are byte positions in GBK, so the range is cut by bytes and not by
        // QString indexes. Its end is passed, not its length.
        text = fw::gbk::midBytes(cell, std::min(m_nAnchorIndex, m_nCaretIndex),
                                 std::max(m_nAnchorIndex, m_nCaretIndex));
    } else {
        const Block b = BlockOf(m_anchor, m_cur);
        const bool notes = m_cur.region != kText;
        QVector<QStringList> rows;
        for (int r = b.top; r <= b.bottom; ++r) {
            QStringList cells;
            for (int c = b.left; c <= b.right; ++c) {
                // Note lines may have different numbers of fields. A field that a line lacks
                // becomes an empty string, so that the rows of the block keep the same number of
                // columns.
                const bool absent = notes && c >= NoteFieldCount(m_cur.region, r);
                cells << (absent ? QString() : ReadCell(r, c, m_cur.region));
            }
            rows << cells;
        }
        text = BuildClipboardText(rows);
    }
    return fw::clipboard::setText(text, fw::CF_TEXT);
}

// The delete is routed as a command after OnEditCopy has succeeded, so a clipboard that refuses
// the text does not cost the user the cell's contents.
void CKqFormView::OnEditCut() {
    // A cut takes only what is selected: without a selection the delete
    // that follows the copy would take one character, not the copied cell.
    if (m_bEditable && HasSelection() && OnEditCopy()) fw::routeCommand(*this, res::ID_KQ_DELETE);
}

// --- delete

void CKqFormView::DeleteInCell() {
    if (!IsCellEditable(m_cur.row, m_cur.column, m_cur.region)) return;
    // With caret and anchor together there is no range, and the command acts like the Delete key
    // on one character.
    if (m_nAnchorIndex == m_nCaretIndex) {
        DeleteChar(Qt::Key_Delete);
        return;
    }
    const QString text = ReadCurrentText();
    // The record holds the whole text and the caret as they were, so it has to be made before
    // SetCellValue. Undo puts the whole text back and not just the removed characters.
    const CKqFormUndoRecord step(m_nCaretIndex, m_cur.row, m_cur.column, m_cur.region, text);
    // A GBK character can take two bytes and must not be split. Both ends are moved up to a
    // character boundary: in a text that begins with a two-byte character, index 1 becomes 2.
    const int start = fw::gbk::ceilToCharBoundary(text, std::min(m_nAnchorIndex, m_nCaretIndex));
    const int end = fw::gbk::ceilToCharBoundary(text, std::max(m_nAnchorIndex, m_nCaretIndex));
    SetCellValue(m_cur.row, m_cur.column, m_cur.region,
                 fw::gbk::midBytes(text, 0, start) +
                     fw::gbk::midBytes(text, end, fw::gbk::byteLength(text)));
    // Anchor and caret are put together at the start of the gap, so no selection of removed text
    // is left.
    m_nAnchorIndex = m_nCaretIndex = start;
    SetCurrentCell(m_cur.row, m_cur.column, start, m_cur.region);
    m_bChanged = true;
    // PushUndoStep compares the step with the cell as it is now. Called before the write, it would
    // find them equal and drop the step.
    PushUndoStep(step);
}

// Closes the gap in one pass with two indexes: r reads each row and target is where the next kept
// row goes. Removing 3 rows at row 2 of 10 copies row 5 to row 2 and so on, ends with target at 7,
// cuts 3 rows off the end and returns 2. With keepLocked a row in the block that has a cell not
// open to editing stays, and just its editable cells are emptied.
int CKqFormView::RemoveBodyRows(int first, int count, bool keepLocked) {
    const int last = first + count - 1;
    int target = first;
    int landing = -1;  // where the first row after the block lands
    for (int r = first; r < m_nTextRows; ++r) {
        if (r == last + 1) landing = target;
        bool stays = r > last;
        for (int c = 0; c < m_nColumns; ++c) {
            if (r <= last) {
                if (IsCellEditable(r, c, kText)) {
                    SetCellValue(r, c, kText, QString());
                    OnCellCommitted(QString(), r, c, kText);
                    continue;
                }
                if (!keepLocked) continue;
                stays = true;
            }
            // Until the first row drops out, target equals r and nothing needs copying. A copied
            // cell is also reported to OnCellCommitted, at its new position.
            if (target != r) {
                const QString text = ReadCell(r, c, kText);
                SetCellValue(target, c, kText, text);
                OnCellCommitted(text, target, c, kText);
            }
        }
        if (stays) ++target;
    }
    // The block reached the end of the table, so no row followed it. The landing is then one past
    // the last kept row, and AfterRowsChanged brings it back into range.
    if (landing < 0) landing = target;
    // At least one row remains. Removing all 4 rows of a table gives min(4, 3) = 3 and leaves one
    // emptied row.
    const int removed = std::min(m_nTextRows - target, m_nTextRows - 1);
    if (removed > 0) {
        // A negative count takes rows off the end. AppendRows leaves m_nTextRows to its caller, so
        // the two lines must stay together.
        AppendRows(-removed);
        m_nTextRows -= removed;
    }
    return landing;
}

// Has three outcomes: a single cell goes to DeleteInCell, part of a row or a note block has its
// editable cells emptied, and a body selection over the full width has its rows removed.
void CKqFormView::OnEditClear() {
    if (m_anchor.region != m_cur.region) return;
    if (m_anchor == m_cur) {
        DeleteInCell();
        return;
    }
    const Block b = BlockOf(m_anchor, m_cur);
    const QString region = m_cur.region;
    // Full width is what turns emptying into removing. In a table of one column, any body
    // selection over several rows therefore counts as whole rows.
    const bool wholeRows = region == kText && b.left == 0 && b.right == m_nColumns - 1;
    if (!wholeRows) {
        for (int r = b.top; r <= b.bottom; ++r) {
            for (int c = b.left; c <= b.right; ++c) {
                if (region != kText && c >= NoteFieldCount(region, r)) continue;
                if (!IsCellEditable(r, c, region)) continue;
                SetCellValue(r, c, region, QString());
                OnCellCommitted(QString(), r, c, region);
            }
        }
        // The top left corner becomes the current cell and the anchor joins it, which ends the
        // selection.
        m_cur = m_anchor = CKqCellRef{b.top, b.left, region};
        m_nCaretIndex = m_nAnchorIndex = 0;
        RefreshCurrentCell();
        m_bChanged = true;
        return;
    }
    const int landing = RemoveBodyRows(b.top, b.bottom - b.top + 1, true);
    AfterRowsChanged(landing);
}

// Sets the current cell after rows were added or removed. The row may be one past the end, as
// RemoveBodyRows can return, so it is limited to the last row. The layout is worked out for the
// new number of rows before scrolling and again after it.
void CKqFormView::AfterRowsChanged(int row) {
    m_cur = CKqCellRef{std::min(row, m_nTextRows - 1), 0, kText};
    m_anchor = m_cur;
    m_nCaretIndex = m_nAnchorIndex = 0;
    RefreshCurrentCell();
    RecalcLayout(false);
    EnsureCurrentCellVisible();
    RecalcLayout(true);
    m_bChanged = true;
}

// --- paste

QString CKqFormView::PasteRefusal(const QString& text) {
    return QStringLiteral("粘贴的内容“%1”不符合此单元格的要求，没有粘贴。").arg(text);
}

// Checks one pasted field against the cell it is meant for. On success text is replaced by the
// form that TakenWhole made of it, and the caller must write that form. On failure text is
// unchanged and refusal holds the message, so the user sees what was pasted.
bool CKqFormView::AcceptsPasted(int row, int column, const QString& region, QString& text,
                                QString& refusal) {
    // Besides the text, this leaves the cell's type, width and decimals in m_strValueType,
    // m_nValueWidth and m_nValueDecimals. Without the call the check below would use those of the
    // cell read before.
    ReadCell(row, column, region);  // for its value type
    const QString taken = TakenWhole(text);
    if (!HasControlCharacter(taken) &&
        CheckValueType(taken, QString(), 0, m_strValueType, m_nValueWidth, m_nValueDecimals) &&
        CellTakesText(row, column, region, taken)) {
        text = taken;
        return true;
    }
    // Rows and columns count from 0 inside and from 1 for the user, so row 0 and column 2 are
    // reported as 1 and 3.
    if (region == kText)
        refusal = QStringLiteral("粘贴的内容“%1”不符合第%2行第%3栏的要求，没有粘贴。")
                      .arg(text, QString::number(row + 1), QString::number(column + 1));
    else
        refusal = PasteRefusal(text);
    return false;
}

// Sorts the clipboard text into one of three pastes: lines joined into the current cell, a single
// field into the current cell, or several fields over the body. The first one may be cut to the
// cell's width, the second may not.
void CKqFormView::OnEditPaste() {
    if (!m_bEditable) return;
    QString clip;
    if (!fw::clipboard::text(fw::CF_TEXT, clip) || clip.isEmpty()) return;
    // With several cells selected nothing is pasted; the view just scrolls back to the current
    // cell.
    if (!(m_anchor == m_cur)) {
        EnsureCurrentCellVisible();
        return;
    }
    // Text selected inside the cell is replaced, so it is deleted first. That moves the caret to
    // the start of the range, where PasteIntoCell then inserts. The qualified name calls this
    // class's own version and not an override.
    if (m_nAnchorIndex != m_nCaretIndex) CKqFormView::OnEditClear();

    int lineCount = 0, fieldCount = 0;
    MeasureMultiLineText(clip, lineCount, fieldCount);
    const QVector<QStringList> lines = SplitClipboardText(clip);
    // Lines of a text meant for one cell go in joined, as far as the cell
    // takes them.
    const QString joined = JoinedCellText(clip);
    if (!joined.isEmpty()) {
        PasteIntoCell(joined, true);
        return;
    }
    if (lineCount == 1 && fieldCount == 1) {
        PasteIntoCell(ClipboardField(lines, 0, 0), false);
        return;
    }
    // More than one field or line needs a grid of cells to go to, which the note lines do not
    // offer.
    if (m_cur.region != kText) return;
    PasteBlock(lines, lineCount, fieldCount);
}

// Inserts at the caret after checking the result as a whole. Everything that can refuse the text
// comes before the undo record and the write, so a refused paste leaves the cell alone.
void CKqFormView::PasteIntoCell(const QString& pasted, bool cutToWidth) {
    if (!IsCellEditable(m_cur.row, m_cur.column, m_cur.region)) return;
    const QString text = ReadCurrentText();
    // The caret counts GBK bytes while QString counts UTF-16 units: after one Chinese character
    // the caret is at 2 and the index at 1.
    const qsizetype at = fw::gbk::charIndexAtByte(text, m_nCaretIndex);
    const auto fits = [&](const QString& inserted) {
        return !HasControlCharacter(inserted) && TakesInserted(inserted, text, at);
    };
    QString inserted = TakenWhole(pasted);
    bool cut = false;
    if (cutToWidth && m_nValueWidth > 0 && !fits(inserted)) {
        // As typing stops at the cell's width (GBK bytes), so does the text.
        const QString head =
            fw::gbk::leftBytes(inserted, std::max(0, m_nValueWidth - fw::gbk::byteLength(text)));
        // A head as long as the whole text means that width was not the reason for the refusal, so
        // the text goes on to the refusal below.
        if (head.size() < inserted.size() && fits(head)) {
            inserted = head;
            cut = true;
        }
    }
    if (!fits(inserted)) {
        fw::messageBox(PasteRefusal(pasted), QString(), fw::MsgIcon::Warning);
        return;
    }
    const CKqFormUndoRecord step(m_nCaretIndex, m_cur.row, m_cur.column, m_cur.region, text);
    // The new caret stands behind the inserted text and is counted in bytes of the old text, so it
    // is worked out before the cell changes.
    const int caret =
        fw::gbk::ceilToCharBoundary(text, m_nCaretIndex) + fw::gbk::byteLength(inserted);
    SetCellValue(m_cur.row, m_cur.column, m_cur.region, text.left(at) + inserted + text.mid(at));
    m_nAnchorIndex = m_nCaretIndex = caret;
    SetCurrentCell(m_cur.row, m_cur.column, caret, m_cur.region);
    m_bChanged = true;
    PushUndoStep(step);
    // The message comes last, when the cell, the caret and the undo step are complete, since a
    // message box lets other events run.
    if (cut)
        fw::messageBox(QStringLiteral("粘贴的内容超出了此单元格的宽度，超出的部分没有粘贴。"),
                       QString(), fw::MsgIcon::Information);
}

// Has two ways to paste. Starting in column 0 with at least as many fields as the table has
// columns, the lines become new rows; otherwise they overwrite cells from the current one on. In a
// table of 5 columns, 5 fields at column 0 insert rows, while 4 fields there, or 5 at column 1,
// overwrite.
void CKqFormView::PasteBlock(const QVector<QStringList>& lines, int lineCount, int fieldCount) {
    const QString cut = QStringLiteral("粘贴的内容超出了表格，超出的部分没有粘贴。");
    const int row0 = m_cur.row;
    const int column0 = m_cur.column;
    QString refusal;
    if (column0 != 0 || fieldCount < m_nColumns) {
        // Over the cells from the current one; every cell is checked before
        // any is written.
        const int rows = std::min(lineCount, m_nTextRows - row0);
        // What would run past the right edge is left out: 3 fields at column 4 of 6 give min(3, 2)
        // = 2 columns, and the user is told at the end.
        const int columns = std::min(fieldCount, m_nColumns - column0);
        CKqFormUndoRecord step(m_nCaretIndex, row0, column0, kText, QString());
        QVector<CKqUndoCell> writes;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const int r = row0 + i, c = column0 + j;
                // A locked cell swallows its field. The fields after it keep their own columns and
                // do not move up.
                if (!IsCellEditable(r, c, kText)) continue;
                QString field = ClipboardField(lines, i, j);
                if (!AcceptsPasted(r, c, kText, field, refusal)) {
                    fw::messageBox(refusal, QString(), fw::MsgIcon::Warning);
                    return;
                }
                // The new text is the form returned by AcceptsPasted, and the old text goes into
                // the undo step beside it, so both lists cover the same cells.
                writes.append({r, c, field});
                step.m_aCells.append({r, c, ReadCell(r, c, kText)});
            }
        }
        for (const CKqUndoCell& cell : writes) {
            SetCellValue(cell.row, cell.column, kText, cell.text);
            OnCellCommitted(cell.text, cell.row, cell.column, kText);
        }
        m_nCaretIndex = m_nAnchorIndex = 0;
        m_area->viewport()->update();
        m_bChanged = true;
        // When the block met nothing but locked cells, nothing was written and there is nothing to
        // undo.
        if (!step.m_aCells.isEmpty()) PushUndoStep(step);
        if (rows < lineCount || columns < fieldCount)
            fw::messageBox(cut, QString(), fw::MsgIcon::Information);
        return;
    }

    // Whole rows: the lines become new rows at the current one.
    if (!CanAppendRows()) {
        fw::messageBox(QStringLiteral("此表格不能增加行，没有粘贴。"), QString(),
                       fw::MsgIcon::Warning);
        return;
    }
    if (lineCount < 1) return;
    // The old count is needed twice: to take the rows off again after a refusal, and to tell
    // InsertRows where the existing rows end.
    const int oldRows = m_nTextRows;
    AppendRows(lineCount);
    m_nTextRows += lineCount;
    // The fresh rows are checked where they were appended; a refusal takes
    // them off again.
    QVector<QStringList> taken(lineCount, QStringList(m_nColumns));
    for (int i = 0; i < lineCount; ++i) {
        for (int c = 0; c < m_nColumns; ++c) {
            const int r = oldRows + i;
            if (!IsCellEditable(r, c, kText)) continue;
            taken[i][c] = ClipboardField(lines, i, c);
            if (!AcceptsPasted(r, c, kText, taken[i][c], refusal)) {
                AppendRows(-lineCount);
                m_nTextRows = oldRows;
                fw::messageBox(refusal, QString(), fw::MsgIcon::Warning);
                return;
            }
        }
    }
    // Moves the rows from row0 to the old last row down into the space appended above. Pasting 3
    // lines at row 4 of 10 moves rows 4 to 9 to rows 7 to 12 and leaves rows 4 to 6 for the new
    // text.
    InsertRows(row0, oldRows - 1, lineCount);
    for (int i = 0; i < lineCount; ++i) {
        for (int c = 0; c < m_nColumns; ++c) {
            const int r = row0 + i;
            if (!IsCellEditable(r, c, kText)) continue;
            const QString& field = taken.at(i).at(c);
            SetCellValue(r, c, kText, field);
            OnCellCommitted(field, r, c, kText);
        }
    }
    // A positive m_nRows means that undo has to remove that many rows. Their text is not stored
    // here, because ApplyUndoStep reads it just before removing them.
    CKqFormUndoRecord step(0, row0, 0, kText, QString());
    step.m_nRows = lineCount;
    PushUndoStep(step);
    // The current cell goes to the row that was at the paste position before, now just below the
    // new rows.
    AfterRowsChanged(row0 + lineCount);
    if (fieldCount > m_nColumns) fw::messageBox(cut, QString(), fw::MsgIcon::Information);
}

// --- undo and redo

void CKqFormView::PushUndoStep(const CKqFormUndoRecord& step) {
    // For a single cell the step is compared with its present state, and a change that altered
    // nothing is not recorded. Callers therefore build the step before the write and push it
    // after.
    if (!step.IsBlock()) {
        const CKqFormUndoRecord now(m_nCaretIndex, m_cur.row, m_cur.column, m_cur.region,
                                    ReadCurrentText());
        if (now == step) return;
    }
    if (!m_aUndo.IsEmpty() && m_aUndo.Top() == step) return;
    m_aUndo.Push(step);
    // The redo steps describe states that followed the undone one. After a new change they no
    // longer fit the table.
    m_aRedo.RemoveAll();
}

// Rows may have come or gone since the step was recorded, so its position is checked against the
// present table before use.
bool CKqFormView::UndoCellExists(const CKqFormUndoRecord& step) const {
    const int row = step.m_nRow, column = step.m_nColumn;
    if (row < 0 || column < 0) return false;
    if (step.m_strRegion == kText) {
        // A step that brings rows back may point just past the end: with rows 7 to 9 of 10
        // removed, 7 rows are left and row 7 is a valid place to insert.
        if (step.m_nRows < 0) return row <= m_nTextRows;
        return row < m_nTextRows && column < m_nColumns;
    }
    if (step.m_strRegion == kHead) return row < m_nHeadLines && column < NoteFieldCount(kHead, row);
    if (step.m_strRegion == kFoot) return row < m_nFootLines && column < NoteFieldCount(kFoot, row);
    return false;
}

// Undo and redo are the same work with the two lists exchanged. The reverse step is built from the
// present contents before they are overwritten and goes straight to the other list; PushUndoStep
// would empty the redo list.
void CKqFormView::ApplyUndoStep(bool isUndo) {
    CKqFormUndoArray& from = isUndo ? m_aUndo : m_aRedo;
    CKqFormUndoArray& to = isUndo ? m_aRedo : m_aUndo;
    if (from.IsEmpty()) return;
    const CKqFormUndoRecord step = from.Pop();
    // A step whose cell no longer exists is used up without any effect.
    if (!UndoCellExists(step)) return;
    const CKqCellRef cell{step.m_nRow, step.m_nColumn, step.m_strRegion};

    if (step.IsBlock()) {
        CKqFormUndoRecord reverse(0, step.m_nRow, step.m_nColumn, step.m_strRegion, QString());
        if (step.m_nRows > 0) {
            // Rows the paste added go again; the reverse step brings them back.
            const int count = std::min(step.m_nRows, m_nTextRows - step.m_nRow);
            // The texts must be read before RemoveBodyRows empties the cells, or redo would have
            // nothing to bring back.
            for (int r = step.m_nRow; r < step.m_nRow + count; ++r)
                for (int c = 0; c < m_nColumns; ++c)
                    reverse.m_aCells.append({r, c, ReadCell(r, c, kText)});
            // The sign gives the direction: a positive m_nRows has rows to remove, a negative one
            // rows to insert, and zero means the cells change in place.
            reverse.m_nRows = -count;
            // With keepLocked false a locked cell does not hold its row back, so the pasted rows
            // go completely.
            RemoveBodyRows(step.m_nRow, count, false);
        } else if (step.m_nRows < 0) {
            const int count = -step.m_nRows;
            const int oldRows = m_nTextRows;
            // Same order as the paste of whole rows: append at the end, raise the count, move the
            // old rows down, then write. The stored row numbers fit again, because the rows return
            // to the place they were taken from.
            AppendRows(count);
            m_nTextRows += count;
            InsertRows(step.m_nRow, oldRows - 1, count);
            for (const CKqUndoCell& c : step.m_aCells) {
                SetCellValue(c.row, c.column, kText, c.text);
                OnCellCommitted(c.text, c.row, c.column, kText);
            }
            reverse.m_nRows = count;
        } else {
            for (const CKqUndoCell& c : step.m_aCells) {
                // Cells that now lie outside the table are passed over and are left out of the
                // reverse step too.
                if (c.row >= m_nTextRows || c.column >= m_nColumns) continue;
                reverse.m_aCells.append({c.row, c.column, ReadCell(c.row, c.column, kText)});
                SetCellValue(c.row, c.column, kText, c.text);
                OnCellCommitted(c.text, c.row, c.column, kText);
            }
        }
        to.Push(reverse);
        // Removing rows at the end can leave the step's row past the table, so it is limited to
        // the last row.
        m_cur = CKqCellRef{std::min(step.m_nRow, m_nTextRows - 1), step.m_nColumn, kText};
        m_nCaretIndex = 0;
        RefreshCurrentCell();
        RecalcLayout(true);
        EnsureCurrentCellVisible();
        m_bChanged = true;
        return;
    }

    // The caret position is known for the current cell alone; for any other cell the reverse step
    // starts at 0.
    const int index = cell == m_cur ? m_nCaretIndex : 0;
    const CKqFormUndoRecord reverse(index, cell.row, cell.column, cell.region,
                                    ReadCell(cell.row, cell.column, cell.region));
    // The cell already is as the step would make it, so nothing is written and no reverse step is
    // kept.
    if (reverse == step) return;
    to.Push(reverse);
    SetCellValue(cell.row, cell.column, cell.region, step.m_strText);
    m_nAnchorIndex = step.m_nIndex;
    SetCurrentCell(cell.row, cell.column, step.m_nIndex, cell.region);
    EnsureCurrentCellVisible();
    m_bChanged = true;
}

// --- the calculator

QString CKqFormView::CalculatorExpression() {
    // Builds the sum that the calculator opens with, and returns an empty string when the
    // selection offers no numbers.
    if (!HasSelection()) return QString();
    if (m_anchor == m_cur) {
        const QString text = ReadCurrentText();
        // With characters selected inside one cell the whole text of the cell is used, not just
        // the selected part, provided the cell's type is a number. ReadCurrentText has just set
        // that type.
        return m_strValueType.contains(QStringLiteral("NUMBER")) ? text : QString();
    }
    if (m_anchor.region != m_cur.region) return QString();
    const Block b = BlockOf(m_anchor, m_cur);
    QStringList terms;
    for (int r = b.top; r <= b.bottom; ++r) {
        for (int c = b.left; c <= b.right; ++c) {
            if (m_cur.region != kText && c >= NoteFieldCount(m_cur.region, r)) continue;
            QString text = ReadCell(r, c, m_cur.region);
            // Grouping commas are taken out, so that 1,200 becomes 1200 before the number test.
            text.remove(u',');
            // The test for blanks works on a copy, so text itself goes into the sum as read.
            QString blanks = text;
            if (TrimByMode(blanks, 3) || !IsNumber(text)) continue;
            terms << text;
        }
    }
    // Cells with 100, nothing, 1,200 and a word give 100+1200.
    return terms.join(u'+');
}

void CKqFormView::OnCalculator() {
    // This call is for m_strValueType. The type is copied at once, because CalculatorExpression
    // reads other cells below and each read can replace it.
    ReadCurrentText();
    const QString type = m_strValueType;
    // The result goes back to the cell when the view and the cell can be edited, a body row fits
    // the window and the cell holds a number. Otherwise the calculator opens without writing
    // anything.
    const bool writeBack = m_bEditable && IsCellEditable(m_cur.row, m_cur.column, m_cur.region) &&
                           GetRowsPerPage(false) >= 1 && type.contains(QStringLiteral("NUMBER"));
    // The old text is recorded before the dialog runs and is pushed once the result has been
    // written.
    const CKqFormUndoRecord step(m_nCaretIndex, m_cur.row, m_cur.column, m_cur.region,
                                 ReadCurrentText());
    CKqCalcDlg calculator(writeBack, CalculatorExpression(), this);
    if (calculator.DoModal() != fw::IDOK || !writeBack) return;
    m_nAnchorIndex = 0;
    SetCellValue(m_cur.row, m_cur.column, m_cur.region, calculator.m_strResult);
    SetCurrentCell(m_cur.row, m_cur.column, 0, m_cur.region);
    EnsureCurrentCellVisible();
    m_bChanged = true;
    PushUndoStep(step);
}
