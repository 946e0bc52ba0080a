// The report view's command layer: the handlers of the format, line,
// alignment, size, row and column, edit-state, print-switch, help and
// filling commands, and the sheet's context menu. What a command does to
// the sheet is CKqbbCommands'; the handlers run the dialogs and repaint.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "report/ui/kqbbdoc.h"
#include "report/ui/kqvartabledlg.h"
#include "reportview/kqbbpasswordsetup.h"
#include "reportview/kqbbrowcol.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbundo.h"
#include "reportview/ui/kqbbcalcdlg.h"
#include "reportview/ui/kqbbformatdlgs.h"
#include "reportview/ui/kqbbpassworddlgs.h"
#include "reportview/ui/kqbbrowcoldlgs.h"
#include "reportview/ui/kqbbsumdlg.h"
#include "reportview/ui/kqbbview.h"
#include "res/menus.h"
#include "shell/operatorhost.h"
#include "ui/kqcalcdlg.h"
#include "ui/kqfontdlg.h"

// Builds a new command object for each call from the document, where the report is stored and
// whether the clipboard holds text at that moment. The document is dereferenced without a test, so
// callers check GetDocument() or HasCells() first.
CKqbbCommands CKqbbView::Commands() const {
    CKqbbDoc* doc = GetDocument();
    CKqbbCommands::Place place;
    place.inDatabase = doc->m_nStorage == CKqbbDoc::DatabaseStorage;
    place.reportNo = doc->m_nReportNo;
    place.subNo = doc->m_strSubNo;
    // mimeData() may return null, so the pointer is tested before it is asked for text.
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    place.clipboardHasText = clip && clip->hasText();
    return CKqbbCommands(*doc, place);
}

// Enabled state and hint are always passed on, but the check mark is set only when the query says
// the command has one.
void CKqbbView::OnUpdateCommand(fw::CommandState& state) {
    if (!GetDocument()) return;
    const CKqbbCommands::State s = Commands().Query(state.id());
    state.enable(s.enabled);
    if (s.checkSet) state.setCheck(s.checked);
    state.setHint(s.hint);
}

// The shared ending of the format commands, which pass in the result of the change as redraw. The
// panes are repainted only when it is true, while the current cell is set again at its unchanged
// position in both cases.
void CKqbbView::AfterFormatChange(bool redraw, bool scrollSizes) {
    CKqbbDoc* doc = GetDocument();
    if (redraw) RedrawAllPanes(scrollSizes);
    SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
}

// ---- fonts ----

void CKqbbView::OnFontAttribute(fw::CommandId id) {
    if (!HasCells()) return;
    setFocus();
    AfterFormatChange(Commands().ToggleFontAttribute(id));
}

// The dialog starts from the font read out of the selection, together with the string that
// GetSelectionFont fills in beside it. What comes back is a new state plus codes naming the
// changes. Empty codes mean that nothing was altered, so the sheet is left alone even after OK.
void CKqbbView::OnFontDialog() {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells() || doc->m_bReadOnly) return;
    CKqbbSelection selection(*doc);
    CKqbbFontState state;
    QString mixed;
    selection.GetSelectionFont(state, mixed);
    CKqFontDlg dialog(state.font, state.colour, mixed, this);
    if (dialog.DoModal() != fw::IDOK) return;
    QString codes;
    dialog.GetFontChanges(&state.font, &state.colour, &codes);
    if (codes.isEmpty()) return;
    AfterFormatChange(selection.ApplyFontToSelection(state, codes));
}

// ---- lines and alignment ----

void CKqbbView::OnLinePreset(fw::CommandId id) {
    // PresetLines translates the command id into line values and fills them in. When it returns
    // false there is nothing to apply and the command is dropped.
    CKqbbFormats::Lines values;
    if (!HasCells() || !CKqbbCommands::PresetLines(id, values)) return;
    AfterFormatChange(Commands().ApplyLines(values));
}

void CKqbbView::OnAlignmentCode(fw::CommandId id) {
    if (!HasCells()) return;
    AfterFormatChange(Commands().ApplyAlignmentCode(CKqbbCommands::AlignmentCode(id)));
}

void CKqbbView::OnLinesDialog() {
    CKqbbDoc* doc = GetDocument();
    CKqbbFormats::Lines present;
    // GetSelectionLines fills in the lines that the dialog shows first. A false result ends the
    // command before any dialog opens.
    if (!HasCells() || doc->m_bReadOnly || !CKqbbFormats(*doc).GetSelectionLines(present)) return;
    CKqbbLinesDlg dialog(present, this);
    if (dialog.DoModal() != fw::IDOK) return;
    AfterFormatChange(Commands().ApplyLines(dialog.GetResults()));
}

void CKqbbView::OnLayoutDialog() {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells() || doc->m_bReadOnly) return;
    CKqbbAlignDlg dialog(CKqbbFormats(*doc).GetSelectionAlignment(), this);
    if (dialog.DoModal() != fw::IDOK) return;
    // Each direction travels with its own apply flag, so the command layer can tell a chosen
    // alignment from a value that merely stood in the dialog.
    AfterFormatChange(Commands().ApplyAlignment(dialog.m_nHorizontal, dialog.m_nVertical,
                                                dialog.m_bApplyHorizontal,
                                                dialog.m_bApplyVertical));
}

void CKqbbView::OnNumberFormatDialog() {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells() || doc->m_bReadOnly) return;
    bool same = true;
    // The flag goes in as true and comes back telling whether the selection has one number format
    // throughout. The dialog gets it next to the two numbers of the present format.
    const CKqbbPair present = CKqbbFormats(*doc).GetSelectionNumberFormat(same);
    CKqbbNumberFormatDlg dialog(present.x, present.y, same, this);
    if (dialog.DoModal() != fw::IDOK) return;
    int least = 0, most = 0;
    bool apply = false;
    dialog.GetFormat(least, most, apply);
    AfterFormatChange(Commands().ApplyNumberFormat(least, most, apply));
}

// ---- rows and columns ----

void CKqbbView::OnInsertRowsColumns() {
    RowsColumnsDialog(true);
}

void CKqbbView::OnDeleteRowsColumns() {
    RowsColumnsDialog(false);
}

// Serves both insertion and deletion. Insertion is allowed on a sheet without cells, since that is
// how it can gain some, while deletion needs cells to work on. A read-only report refuses both.
void CKqbbView::RowsColumnsDialog(bool insert) {
    CKqbbDoc* doc = GetDocument();
    if (!doc || doc->m_bReadOnly || (!insert && !HasCells())) return;
    // Typing done so far is closed off as an undo record of its own before the sheet changes
    // shape.
    CKqbbUndo(*doc).CloseTypingRecord();
    const CKqbbData& s = doc->m_data;
    CKqbbRowColDlg dialog(insert, s.nRowNum, s.nColNum, s.ptCur, this);
    if (dialog.DoModal() != fw::IDOK) return;
    CKqbbCommands commands = Commands();
    const bool changed = insert
                             ? commands.InsertRowsColumns(dialog.m_nStartColumn, dialog.m_nStartRow,
                                                          dialog.m_nColumns, dialog.m_nRows)
                             : commands.DeleteRowsColumns(dialog.m_nStartColumn, dialog.m_nStartRow,
                                                          dialog.m_nColumns, dialog.m_nRows);
    if (!changed) return;
    // The clamp must come before the repaint, because a deletion can leave the selection past the
    // end. With the current row at 9 in a sheet of 10 rows, deleting the last 3 leaves rows 0 to
    // 6, and row 9 is gone.
    CKqbbSelection(*doc).ClampToSheet();
    RedrawAllPanes(true);
    // A deletion may have removed the last cells, and then there is no current cell to set.
    if (HasCells()) SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
}

void CKqbbView::OnSizesDialog() {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells()) return;
    const CKqbbData& s = doc->m_data;
    const CKqbbRowsColumns::Sizes sizes = CKqbbRowsColumns(*doc).GetSelectionSizes();
    // mid(0, n) returns at most n entries, so the dialog sees just the heights and widths of the
    // rows and columns in the sheet, even if the arrays are longer.
    CKqbbSizeDlg dialog(s.aRowHeight.mid(0, s.nRowNum), s.aColWidth.mid(0, s.nColNum), sizes.rect,
                        sizes.width, sizes.height, sizes.sameWidth, sizes.sameHeight, this);
    if (dialog.DoModal() != fw::IDOK) return;
    if (!Commands().ApplySizes(dialog.m_rect, dialog.m_nWidth, dialog.m_nHeight,
                               dialog.m_bApplyWidth, dialog.m_bApplyHeight))
        return;
    RedrawAllPanes(true);
    // Larger rows or columns can push the current cell out of the window, so it is brought back
    // into view after the panes have taken over the new sizes.
    EnsureCellVisible(true);
    SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
}

// ---- print switches, help ----

void CKqbbView::OnPrintByRows() {
    // The switch needs neither the storage place nor the clipboard, so the command object is made
    // from the document alone.
    if (CKqbbDoc* doc = GetDocument()) CKqbbCommands(*doc).TogglePrintByRows();
}

void CKqbbView::OnPrintByColumns() {
    if (CKqbbDoc* doc = GetDocument()) CKqbbCommands(*doc).TogglePrintByColumns();
}

void CKqbbView::OnHelp() {
    fw::HelpRequest request;
    // A keyword is asked for only when the sheet has cells. Without one, the request falls back to
    // the help contents.
    if (HasCells()) request.keyword = Commands().GetHelpKeyword();
    request.kind = request.keyword.isEmpty() ? fw::HelpRequest::Kind::Contents
                                             : fw::HelpRequest::Kind::Keyword;
    fw::interaction().showHelp(request);
}

// ---- calculation and audit ----

namespace {

// The report's name as formulas see it: the sub-table's (or report's)
// file, or for a report of the year data file its file, number and
// sub-table.
QString reportName(const CKqbbDoc& doc, bool calculation) {
    // The three-part name is used only for calculating a report kept in the database. An audit
    // passes false and gets a path even for such a report. The sub-table's path is preferred, and
    // the mother path is used when there is no sub-table or its path is empty.
    if (doc.m_nStorage != CKqbbDoc::DatabaseStorage || !calculation)
        return doc.m_bSubTable && !doc.m_strSubPath.isEmpty() ? doc.m_strSubPath
                                                              : doc.m_strMotherPath;
    const fw::Database* db = GetCurDatabase();
    // Without a current database the file part stays empty. Report 3 with sub-table 1 is then
    // named \3\1, and with a database at data.db it is data.db\3\1.
    const QString file = db ? db->path() : QString();
    return QStringLiteral("%1\\%2\\%3").arg(file).arg(doc.m_nReportNo).arg(doc.m_strSubNo);
}

}  // namespace

void CKqbbView::OnCalculate() {
    CKqbbDoc* doc = GetDocument();
    // The query is the one that greys the menu entry. Asking it again refuses a command that
    // arrives by another route under the same conditions.
    if (!doc || !Commands().Query(res::ID_BB_CALCULATE).enabled) return;
    CKqbbUndo(*doc).CloseTypingRecord();
    CKqbbCalcDlg dialog(*doc, CKqbbCalcRun::Calculation, reportName(*doc, true), this);
    if (dialog.DoModal() != fw::IDOK) return;
    // A calculation delivers both values and formulas, and the formulas go into the fetch part of
    // the cells.
    ApplyFilling(&dialog.Run().Values(), &dialog.Run().Formulas(), CKqbbDocState::FetchFormula,
                 CKqbbUndo::Calculation);
}

void CKqbbView::OnAudit() {
    CKqbbDoc* doc = GetDocument();
    if (!doc || !Commands().Query(res::ID_BB_AUDIT).enabled) return;
    CKqbbUndo(*doc).CloseTypingRecord();
    CKqbbCalcDlg dialog(*doc, CKqbbCalcRun::Audit, reportName(*doc, false), this);
    if (dialog.DoModal() != fw::IDOK) return;
    // An audit fills in only the audit formulas. The null pointer leaves the cell values as they
    // are.
    ApplyFilling(nullptr, &dialog.Run().Formulas(), CKqbbDocState::AuditFormula, CKqbbUndo::Audit);
}

void CKqbbView::OnSummarise() {
    CKqbbDoc* doc = GetDocument();
    if (!doc || !Commands().Query(res::ID_BB_SUMMARISE).enabled) return;
    CKqbbUndo(*doc).CloseTypingRecord();
    CKqbbSumDlg dialog(*doc, this);
    if (dialog.DoModal() != fw::IDOK) return;
    // A summary brings values only. The formula part of 0 is never read, because the formulas
    // pointer is null.
    ApplyFilling(&dialog.Values(), nullptr, 0, CKqbbUndo::Block);
}

// Writes the results of a calculation, audit or summary into the sheet and records them as one
// undo step. A null list skips its part. The kind is stored in the undo record, and formulaPart
// selects where the formulas go.
void CKqbbView::ApplyFilling(const QStringList* values, const QStringList* formulas,
                             int formulaPart, int kind) {
    CKqbbDoc* doc = GetDocument();
    // This has to be a copy and not a reference, since SetAllText changes the document's data and
    // the copy is what the changes are measured against.
    const CKqbbData before = doc->m_data;
    // The view is switched to showing values, and the same mode then tells SetAllText where the
    // values belong: the sub-table's values, or the mother table's text when no sub-table is open.
    doc->m_nEditMode = doc->m_bSubTable ? CKqbbDocState::SubTableValue : CKqbbDocState::MotherText;
    if (values) doc->SetAllText(*values, doc->m_nEditMode);
    if (formulas) doc->SetAllText(*formulas, formulaPart);
    RedrawAllPanes(false);
    CKqbbRect block;
    // GetChangedRange compares the sheet with the copy, sets the block and returns its text. An
    // empty text means that nothing changed, and then no undo record is made.
    const QString text = doc->m_data.GetChangedRange(before, block);
    if (!text.isEmpty())
        CKqbbUndo(*doc).PushUndo({0, block.left, block.top, 0, kind, text}, false, true, true);
    SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
}

// ---- passwords ----

void CKqbbView::OnSetPassword() {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells() || doc->m_bReadOnly) return;
    CKqbbData& s = doc->m_data;
    // The dialog names the report by its file, or by its database identity when it has no file
    // path.
    const QString file =
        doc->m_strMotherPath.isEmpty() ? doc->DatabaseIdentity() : doc->m_strMotherPath;
    CKqbbPasswordSetDlg dialog(file, s.sReadPsd, s.sWritePsd, this);
    if (dialog.DoModal() != fw::IDOK) return;
    // The settings counter goes up only when Apply reports success, so a refused entry does not
    // count as a change.
    if (CKqbbPasswordSetup(s.sReadPsd, s.sWritePsd).Apply(s, dialog.NewRead(), dialog.NewModify()))
        ++doc->m_aChanged[CKqbbDocState::kSettingsCounter];
}

// ---- the variable table and the calculator ----

void CKqbbView::OnVariables() {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells() || doc->m_bReadOnly) return;
    CKqVarTableDlg dialog(doc->m_data.aVar, this);
    if (dialog.DoModal() != fw::IDOK) return;
    // Pressing OK on an unchanged table stops here, so the settings counter does not report a
    // change that never happened.
    if (dialog.m_result.IsEqual(doc->m_data.aVar)) return;
    doc->m_data.aVar = dialog.m_result;
    ++doc->m_aChanged[CKqbbDocState::kSettingsCounter];
}

// The calculator also opens where nothing can be written, such as in a read-only report. The write
// flag tells the dialog so, and the result is then dropped even after OK.
void CKqbbView::OnCalculator() {
    CKqbbDoc* doc = GetDocument();
    if (!doc) return;
    setFocus();
    CKqbbSelection selection(*doc);
    // The selection is brought within the sheet before the sum expression is built from it.
    selection.ClampSelection();
    const bool write = HasCells() && !doc->m_bReadOnly;
    CKqCalcDlg dialog(write, selection.GetSelectionSumExpression(), this);
    if (dialog.DoModal() != fw::IDOK || !write) return;
    CKqbbData& s = doc->m_data;
    CKqbbUndo undo(*doc);
    undo.CloseTypingRecord();
    // The old text must be recorded before SetCellText replaces it, or undo would have nothing to
    // return to.
    undo.PushUndo({s.nCaret, s.ptCur.x, s.ptCur.y, 0, CKqbbUndo::CellText,
                   s.aText.value(s.CellIndex(s.ptCur.y, s.ptCur.x))},
                  false, true, true);
    doc->SetCellText(s.ptCur.x, s.ptCur.y, dialog.m_strResult);
    // Text still being composed by an input method would otherwise be kept beside the new result.
    m_preedit.clear();
    SetCurrentCell(s.ptCur.x, s.ptCur.y, 1);
}

// ---- the context menu ----

void CKqbbView::contextMenuEvent(QContextMenuEvent* event) {
    OnContextMenu(event->globalPos());
}

void CKqbbView::OnContextMenu(const QPoint& globalPos) {
    if (!HasCells()) return;
    const fw::MenuDef def = res::menu(res::IDR_REPORT_POPUP);
    // first() must not be called on an empty list, so a menu without items ends here.
    if (def.items.isEmpty()) return;
    // One command object serves the whole menu, so all its entries are judged by the same
    // clipboard and storage state.
    const CKqbbCommands commands = Commands();
    QMenu menu(this);
    menu.setToolTipsVisible(true);  // a grey 报表计算 says why
    for (const fw::MenuDef& entry : def.items.first().items) {
        if (entry.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        // The id is attached to the action so that the chosen entry can be turned back into a
        // command after the menu closes.
        fw::setCommandId(action, entry.id);
        const CKqbbCommands::State state = commands.ContextMenuState(entry.id);
        action->setEnabled(state.enabled);
        action->setToolTip(state.hint);
    }
    QAction* chosen = fw::interaction().popupMenu(menu, globalPos);
    // The result is null when the menu is dismissed. A chosen entry is routed like any other
    // command and so reaches the ordinary handlers.
    if (chosen && chosen->isEnabled()) fw::routeCommand(*this, fw::commandIdOf(chosen));
}
