// The editing layer of the form grid: commands on many cells, find and
// replace, pre-printed form and direct printing, and the form's decorations.
#include "forms/ui/secondview.h"

#include <QPainter>

#include "base/kqutil.h"
#include "base/ui/kqprinterutil.h"
#include "forms/ui/kqfinddlg.h"
#include "forms/ui/kqgridarea.h"
#include "platform/db/dberror.h"
#include "platform/print/printdc.h"
#include "platform/print/printinfo.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/fonts.h"
#include "res/commandids.h"

using namespace kqgrid;

// Turns commands on the form grid into cell changes, searches and print runs, and paints the
// title, notes and column-header blocks around the body. The decorations wait until InitLayout has
// run and then read m_formDef, the view's copy of the definition. Editing commands take their
// cells from m_anchor and m_cur, test each text with CellTakes, store and commit it, and end in
// AfterManyCellsChanged or, for a new row, RecalcLayout. Find and Find next share m_strFind and
// m_searchRect. Two flags steer printing: m_bPrintDirect skips the dialog, m_bFormPrint leaves out
// the form's lines.
CSecondView::CSecondView(QWidget* parent) : CKqFormView(parent) {}

// The pre-printed mode is dropped before the base class resets, so the reset already works on a
// view in ordinary mode. m_bPrintDirect is left as its caller set it.
void CSecondView::ResetView() {
    m_bFormPrint = false;
    CKqFormView::ResetView();
}

// The base class goes first so that both hooks find its initial update done. OnViewReady comes
// last and can rely on what OnViewInitialized has set up.
void CSecondView::OnInitialUpdate() {
    CKqFormView::OnInitialUpdate();
    OnViewInitialized();
    OnViewReady();
}

// The definition is read from the database only while it holds no formulas, so a later call lays
// the form out again without reloading it. m_bLayoutReady is set before the early return: it tells
// that this method ran, not that there was something to lay out.
void CSecondView::InitLayout() {
    m_bLayoutReady = true;
    m_bVerticalLines = false;
    if (m_formDef.m_formulas.isEmpty() && m_pDB && m_pDB->isOpen()) {
        try {
            // The key picks the form, so it is set before the four loads. An error in one load
            // skips the rest but not the layout: if LoadNotes fails, the formulas and header
            // blocks already read are still used, provided they pass the test below.
            m_formDef.SetKey(m_pDB, m_nFormNo, 0);
            m_formDef.LoadListRow();
            m_formDef.LoadFormulas();
            m_formDef.LoadHeaderBlocks();
            m_formDef.LoadNotes();
        } catch (const fw::DbError& error) {
            fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        }
    }
    if (m_formDef.m_formulas.isEmpty() || m_formDef.nTopNum < 1) return;
    ClearLayout();
    SetRegionCounts(m_nTextRows, m_formDef.nTopNum, m_nFormFootRows,
                    m_formDef.CountNoteLines(0, false), m_formDef.CountNoteLines(1, false));
    // One column per formula, each 8 wide to begin with, so 6 formulas give six eights.
    // ApplyFieldWidths runs at the very end, after the print format has been read.
    SetColumnWidths(QVector<int>(m_formDef.m_formulas.size(), 8));
    // The field mode is nForm as decimal text, 3 giving "3". ReadFromDatabase is passed this text,
    // so it has to be set first.
    m_printFormat.m_strFieldMode = QString::asprintf("%d", m_formDef.nForm);
    if (m_pDB && m_pDB->isOpen()) {
        try {
            m_printFormat.ReadFromDatabase(m_pDB, m_nFormNo, m_printFormat.m_strFieldMode);
        } catch (const fw::DbError& error) {
            fw::messageBox(error.text(), QString(), fw::MsgIcon::Error);
        }
    }
    ApplyFieldWidths();
}

int CSecondView::GetCellTextColor(int, int, const QString& region) {
    return GetRegionTextColor(region);
}

// --- drawing

bool CSecondView::DrawsFormLines(const CKqGridDC& dc) const {
    // On a pre-printed form only the texts land on the paper.
    return !(dc.printing && m_bFormPrint);
}

void CSecondView::DrawPageDecorations(CKqGridDC& dc) {
    DrawFormDecorations(dc);
}

// Draws nothing until InitLayout has run, nor when not even one body row fits on the page.
void CSecondView::DrawFormDecorations(CKqGridDC& dc) {
    if (!m_bLayoutReady || !dc.painter || GetRowsPerPage(dc.printing) < 1) return;
    if (!m_formDef.sFna.isEmpty())
        DrawNoteText(0, dc, m_formDef.sFna, QStringLiteral("MID"), kTopic);
    // Each note is a copy because FillNoteFieldValues may rewrite its words, and the definition
    // must keep its own for the next painting. The hook runs before the test for empty words, so a
    // field that has none of its own can still be given some.
    for (CKqFormNote note : m_formDef.m_notes) {
        FillNoteFieldValues(note.sNote, note.sWords);
        if (note.sWords.isEmpty() || !note.bIsUse) continue;
        const QString region = note.bIsTail ? kFoot : kHead;
        // A note on a line its region does not have is skipped: with 2 head lines, nRow 0 and 1
        // are drawn and 2 is not.
        if (note.nRow < 0 || note.nRow >= (note.bIsTail ? m_nFootLines : m_nHeadLines)) continue;
        QPainter& painter = *dc.painter;
        const QFont font = fw::toQFont(GetRegionFont(region, dc.printing));
        painter.save();
        painter.setFont(font);
        painter.setPen(fw::colorFromRef(GetRegionTextColor(region)));
        // drawText takes a baseline, so the font's ascent is added to the top of the row. The
        // metrics are made for the painter's device because a printer's resolution differs from
        // the screen's. Note positions are scaled by ten for GetColumnX, 4 becoming 40.
        painter.drawText(
            GetColumnX(note.Position() * 10, dc.printing, region, note.nRow, false),
            GetRowY(note.nRow, dc, region) + QFontMetrics(font, painter.device()).ascent(),
            note.sWords);
        painter.restore();
    }
    DrawColumnHeaderBlocks(dc, m_formDef.m_topWords);
}

// The list starts with one empty line, so the result is never empty and the caller may divide by
// its size. In A\B\\C the single backslash opens a new line and the pair adds one backslash, which
// gives the lines A and B\C. A single backslash at the very end leaves an empty last line.
QStringList CSecondView::BlockTextLines(const QString& words) {
    QStringList lines{QString()};
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i) != QLatin1Char('\\')) {
            lines.last() += words.at(i);
        } else if (i + 1 < words.size() && words.at(i + 1) == QLatin1Char('\\')) {
            lines.last() += QLatin1Char('\\');
            // Steps over the second backslash of the pair, which would otherwise be read as a line
            // break of its own.
            ++i;
        } else {
            lines << QString();
        }
    }
    return lines;
}

void CSecondView::DrawColumnHeaderBlocks(CKqGridDC& dc, const QVector<CKqFormTopWord>& blocks) {
    if (!dc.painter || m_nFormHeadRows < 1 || m_nColumns < 1) return;
    const bool p = dc.printing;
    QPainter& painter = *dc.painter;
    painter.save();
    // The printed line grows with the horizontal scale but keeps at least one unit: scale 2 gives
    // 5, while 0.3 gives int(0.75) = 0 and is raised to 1.
    const int lineWidth = p ? std::max(1, int(m_dPrintScaleX * 2.5)) : 1;
    const QPen pen(fw::colorFromRef(m_printFormat.m_nFormLine), lineWidth, Qt::SolidLine,
                   Qt::FlatCap);
    const QFont font = fw::toQFont(GetRegionFont(kFormHead, p));
    const QFontMetrics metrics(font, painter.device());
    painter.setFont(font);
    for (const CKqFormTopWord& block : blocks) {
        const int c1 = std::max(block.nCol1, 1) - 1;
        const int c2 = std::min(block.nCol2, m_nColumns) - 1;
        const int r1 = std::max(block.nRow1, 1) - 1;
        const int r2 = std::min(block.nRow2, m_nFormHeadRows) - 1;
        if (c1 > c2 || r1 > r2) continue;
        const int left = GetColumnLineX(c1, p, kText, 0);
        const int right = GetColumnLineX(c2 + 1, p, kText, 0);
        const int top = GetRowTop(r1, dc, kFormHead);
        const int bottom = GetRowTop(r2 + 1, dc, kFormHead);
        painter.setPen(pen);
        // A block draws its left and top edges only, and leaves out one that lies at coordinate 0.
        if (left > 0) painter.drawLine(left, top, left, bottom);
        if (top > 0) painter.drawLine(left, top, right, top);
        // The lines share the box's height, each with equal room above and
        // below, and are centred unless the box is hardly wider than a line.
        const QStringList lines = BlockTextLines(block.sWords);
        const int n = int(lines.size());
        const int h = metrics.height();
        // A box 60 high with two lines of 20 has 20 to spare, so the margin is 20 / 4 = 5 and each
        // strip is 30 high, filling the box exactly. Lines that do not fit get margin 0 instead of
        // a negative one.
        const int margin = bottom - top >= n * h ? (bottom - top - n * h) / (2 * n) : 0;
        painter.setPen(fw::colorFromRef(GetRegionTextColor(kFormHead)));
        for (int i = 0; i < n; ++i) {
            const QRect strip(left, top + i * (h + 2 * margin), right - left, h + 2 * margin);
            const int width = metrics.horizontalAdvance(lines.at(i));
            // In a strip 100 wide a text of 40 starts 30 from the left edge. A text of 96 leaves
            // less than 5 to spare and starts at the edge itself, so that clipping cuts the end of
            // a long text and not its beginning.
            const int x = strip.width() < width + 5 ? left : left + (strip.width() - width) / 2;
            // The clip is set inside its own save and restore; if it stayed on, it would also cut
            // the frame lines of the next block.
            painter.save();
            painter.setClipRect(strip);
            painter.drawText(x, strip.top() + margin + metrics.ascent(), lines.at(i));
            painter.restore();
        }
    }
    painter.restore();
}

// --- printing

bool CSecondView::OnPreparePrinting(fw::PrintInfo* info) {
    // Set before the base class sees the info. A direct print already asked for by the caller is
    // kept even when the view's own flag is off.
    info->direct = info->direct || m_bPrintDirect;
    return CKqFormView::OnPreparePrinting(info);
}

// The flag is up only while the print command runs. If it stayed set, DrawsFormLines would drop
// the lines from the next ordinary print as well.
void CSecondView::OnFormPrint() {
    m_bFormPrint = true;
    if (m_bPrintDirect)
        OnFilePrintDirect();
    else
        OnFilePrint();
    m_bFormPrint = false;
    if (area()) area()->viewport()->update();
}

// --- the work rectangle and the selected text

bool CSecondView::GetWorkRectangle(CKqCellRect& rect) const {
    // The whole body is filled in first and stays there when the method returns false, so a caller
    // may ignore the result and work on all cells, as OnEditReplace does. A body without rows
    // gives bottom -1.
    rect = CKqCellRect{0, 0, m_nColumns - 1, m_nTextRows - 1};
    if (m_anchor.region != kText || m_cur.region != kText) return false;
    // A single cell does not count as a selection: find and replace then cover the whole body.
    // Anchor and current cell may be any two opposite corners, hence the min and max below.
    if (m_anchor.row == m_cur.row && m_anchor.column == m_cur.column) return false;
    rect = CKqCellRect{std::min(m_anchor.column, m_cur.column), std::min(m_anchor.row, m_cur.row),
                       std::max(m_anchor.column, m_cur.column), std::max(m_anchor.row, m_cur.row)};
    return true;
}

QString CSecondView::GetSelectedText() {
    const QString text = ReadCurrentText();
    if (m_anchor == m_cur && m_nAnchorIndex != m_nCaretIndex) {
        // Caret and anchor indexes count GBK bytes, not characters, so the cut has to be made by
        // bytes. With two Chinese characters in the cell, the indexes 2 and 4 select the second
        // one.
        const int from = std::min(m_nAnchorIndex, m_nCaretIndex);
        const int to = std::max(m_nAnchorIndex, m_nCaretIndex);
        return fw::gbk::midBytes(text, from, to - from);
    }
    return text;
}

// --- editing many cells

bool CSecondView::CellTakes(int row, int column, const QString& region, const QString& text) {
    if (!IsCellEditable(row, column, region)) return false;
    // The result is dropped on purpose: reading the cell sets m_strValueType, m_nValueWidth and
    // m_nValueDecimals, which the check on the next line uses. Without it the text would be tested
    // against the type of whichever cell was read last.
    ReadCell(row, column, region);  // for its value type
    return CheckValueType(text, QString(), 0, m_strValueType, m_nValueWidth, m_nValueDecimals);
}

// The text is stored before OnCellCommitted reports it, so whatever reacts to the commit finds the
// new value in the cell. A refused text leaves the cell untouched.
bool CSecondView::WriteCellIfAccepted(int row, int column, const QString& text) {
    if (!CellTakes(row, column, kText, text)) return false;
    SetCellValue(row, column, kText, text);
    OnCellCommitted(text, row, column, kText);
    return true;
}

// Collapses the selection onto the current cell and reloads that cell, whose text may be among
// those just replaced.
void CSecondView::AfterManyCellsChanged() {
    m_nCaretIndex = 0;
    m_anchor = m_cur;
    m_nAnchorIndex = 0;
    RefreshCurrentCell();
    m_bChanged = true;
    if (area()) area()->viewport()->update();
}

void CSecondView::OnEditPasteMany() {
    if (!m_bEditable || m_anchor.region != m_cur.region) return;
    QString clip;
    if (!fw::clipboard::text(fw::CF_TEXT, clip)) return;
    int lines = 0, columns = 0;
    MeasureMultiLineText(clip, lines, columns);
    // Only a text of one line and one column is spread over the cells; a copied block of several
    // cells is left alone.
    if (lines != 1 || columns != 1) return;
    const QString region = m_cur.region;
    // The corners may lie either way round: anchor at row 5, column 2 and current cell at row 3,
    // column 4 cover rows 3 to 5 and columns 2 to 4, nine cells.
    for (int r = std::min(m_anchor.row, m_cur.row); r <= std::max(m_anchor.row, m_cur.row); ++r)
        for (int c = std::min(m_anchor.column, m_cur.column);
             c <= std::max(m_anchor.column, m_cur.column); ++c) {
            if (!CellTakes(r, c, region, clip)) continue;
            SetCellValue(r, c, region, clip);
            OnCellCommitted(clip, r, c, kText);
        }
    AfterManyCellsChanged();
}

void CSecondView::OnEditPasteColumn() {
    if (m_cur.region != kText || !m_bEditable || m_nTextRows < 2) return;
    // The text is taken once before the loop, since the reads and writes below move through other
    // cells.
    const QString text = ReadCurrentText();
    const int column = m_cur.column;
    for (int r = 0; r < m_nTextRows; ++r) {
        bool empty = true;
        // Rows in which every cell is empty are passed over, so the text does not run on into
        // unused rows. The scan of a row stops at its first filled cell.
        for (int c = 0; c < m_nColumns && empty; ++c) empty = ReadCell(r, c, kText).isEmpty();
        if (empty) continue;
        WriteCellIfAccepted(r, column, text);
    }
    AfterManyCellsChanged();
}

// A row is appended at the end first, which makes room for InsertRows to open the gap. With 10
// rows and the current row 3, inserting after it gives at = 4 and lastOld = 9. lastOld is taken
// before the append, and m_nTextRows is raised only once both calls are done.
void CSecondView::InsertBlankRow(bool after) {
    if (!CanAppendRows() || !m_bEditable || m_cur.region != kText) return;
    const int lastOld = m_nTextRows - 1;
    const int at = std::min(m_cur.row + (after ? 1 : 0), m_nTextRows);
    AppendRows(1);
    InsertRows(at, lastOld, 1);
    ++m_nTextRows;
    if (after) {
        // The current row moved down by one only when the row went above it.
    } else {
        m_cur.row = at;
    }
    m_anchor = m_cur;
    m_nAnchorIndex = m_nCaretIndex = 0;
    RefreshCurrentCell();
    m_bChanged = true;
    // The row count has changed, so the layout is worked out again instead of only being
    // repainted.
    RecalcLayout(true);
}

void CSecondView::OnInsertRowAt() {
    InsertBlankRow(false);
}

void CSecondView::OnInsertRowAfter() {
    InsertBlankRow(true);
}

void CSecondView::OnEditSelectAll() {
    SelectWholeRowOrColumn(0, 0, QStringLiteral("FORMHEADL"));
}

// --- find and replace

void CSecondView::OnEditFind() {
    FindInCells(true);
}

void CSecondView::OnEditFindNext() {
    FindInCells(false);
}

void CSecondView::FindInCells(bool showDialog) {
    CKqCellRect rect;
    const bool selected = GetWorkRectangle(rect);
    int startRow = m_cur.row;
    int startColumn = m_cur.column;
    if (showDialog) {
        CKqFindDlg dialog(this, CKqFindDlg::FindMode);
        if (dialog.DoModal() != fw::IDOK) return;
        // The area is kept for Find next, which would otherwise take it from a current cell that
        // has since moved to the last match.
        m_searchRect = rect;
        if (selected) {
            // With a selection the search starts from its bottom right cell, whichever corner the
            // current cell is; without one it starts from the current cell.
            startRow = rect.bottom;
            startColumn = rect.right;
        }
    } else {
        rect = m_searchRect;
    }
    if (m_strFind.isEmpty() || rect.IsEmpty()) return;
    int row = 0, column = 0;
    const auto matches = [this](int r, int c) {
        return kqsearch::CellMatches(ReadCell(r, c, kText), m_strFind, m_bWholeCell);
    };
    if (!kqsearch::FindCell(rect, startRow, startColumn, matches, row, column)) return;
    SetCurrentCell(row, column, 0, kText);
    EnsureCurrentCellVisible();
    if (area()) area()->viewport()->update();
}

void CSecondView::OnEditReplace() {
    if (!m_bEditable || m_cur.region != kText) return;
    CKqCellRect rect;
    // The rectangle is taken before SetCurrentCell moves the current cell, because it is worked
    // out from that cell and the anchor.
    GetWorkRectangle(rect);
    SetCurrentCell(rect.top, rect.left, 0, kText);
    CKqFindDlg dialog(this, CKqFindDlg::ReplaceMode);
    if (dialog.DoModal() != fw::IDOK || m_strReplaceFind.isEmpty()) return;
    int replaced = 0;
    for (int r = rect.top; r <= rect.bottom; ++r)
        for (int c = rect.left; c <= rect.right; ++c) {
            if (!IsCellEditable(r, c, kText)) continue;
            const QString text = ReadCell(r, c, kText);
            // Both tests respect case. Looking for 12, the whole-cell mode takes only a cell that
            // reads 12, the other mode also takes 112.
            if (m_bWholeCell ? text != m_strReplaceFind : !text.contains(m_strReplaceFind))
                continue;
            // The new text goes through the same type check as pasted text, so a cell that does
            // not take the result keeps its old text and is not counted.
            if (WriteCellIfAccepted(r, c, ReplaceAll(text, m_strReplaceFind, m_strReplace)))
                ++replaced;
        }
    if (replaced > 0) AfterManyCellsChanged();
}

// --- commands

void CSecondView::OnUpdateAlways(fw::CommandState& state) {
    state.enable(true);
}

// Asks only whether the clipboard holds text; that it is a single line and column is tested when
// the command runs.
void CSecondView::OnUpdatePasteMany(fw::CommandState& state) {
    state.enable(m_bEditable && fw::clipboard::hasFormat(fw::CF_TEXT) &&
                 m_anchor.region == m_cur.region);
}

void CSecondView::OnUpdatePasteColumn(fw::CommandState& state) {
    state.enable(m_bEditable && m_cur.region == kText && m_nTextRows > 1);
}

void CSecondView::OnUpdateInTextEditable(fw::CommandState& state) {
    state.enable(m_bEditable && m_cur.region == kText);
}

void CSecondView::OnUpdateFindNext(fw::CommandState& state) {
    state.enable(!m_strFind.isEmpty());
}

// The table is built on the first call and shared by all views of this class, so nothing that
// differs from view to view may go into it. It starts from the base class's table, and the
// handlers are member pointers, not bound to the view that built it.
const fw::CommandTable* CSecondView::commandTable() const {
    using View = CSecondView;
    static const auto table = [this] {
        fw::CommandTableOf<View> t(CKqFormView::commandTable());
        t.on(res::ID_KQ_FORM_PRINT, &View::OnFormPrint)
            .on(res::ID_KQ_PASTE_MANY, &View::OnEditPasteMany)
            .on(res::ID_KQ_PASTE_COLUMN, &View::OnEditPasteColumn)
            .on(res::ID_KQ_INSERT_ROW_AT, &View::OnInsertRowAt)
            .on(res::ID_KQ_INSERT_ROW_AFTER, &View::OnInsertRowAfter)
            .on(res::ID_EDIT_SELECT_ALL, &View::OnEditSelectAll)
            .on(res::ID_EDIT_FIND, &View::OnEditFind)
            .on(res::ID_EDIT_REPEAT, &View::OnEditFindNext)
            .on(res::ID_EDIT_REPLACE, &View::OnEditReplace)
            .update(res::ID_KQ_FORM_PRINT, &View::OnUpdateAlways)
            .update(res::ID_KQ_PASTE_MANY, &View::OnUpdatePasteMany)
            .update(res::ID_KQ_PASTE_COLUMN, &View::OnUpdatePasteColumn)
            .update(res::ID_KQ_INSERT_ROW_AT, &View::OnUpdateInTextEditable)
            .update(res::ID_KQ_INSERT_ROW_AFTER, &View::OnUpdateInTextEditable)
            .update(res::ID_EDIT_SELECT_ALL, &View::OnUpdateAlways)
            .update(res::ID_EDIT_FIND, &View::OnUpdateAlways)
            .update(res::ID_EDIT_REPEAT, &View::OnUpdateFindNext)
            .update(res::ID_EDIT_REPLACE, &View::OnUpdateInTextEditable);
        return t;
    }();
    return &table;
}
