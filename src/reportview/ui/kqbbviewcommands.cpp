// The report view's command layer: the handlers of the format, line,
// alignment, size, row and column, edit-state, print-switch, help and
// filling commands, and the sheet's context menu. What a command does to
// the sheet is CKqbbCommands'; the handlers run the dialogs and repaint.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "report/ui/kqbbdoc.h"
#include "report/ui/kqvartabledlg.h"
#include "reportview/kqbbselection.h"
#include "reportview/kqbbundo.h"
#include "reportview/ui/kqbbview.h"
#include "res/menus.h"
#include "ui/kqcalcdlg.h"
#include "ui/kqfontdlg.h"

CKqbbCommands CKqbbView::Commands() const {
    CKqbbDoc* doc = GetDocument();
    CKqbbCommands::Place place;
    place.inDatabase = doc->m_nStorage == CKqbbDoc::DatabaseStorage;
    place.reportNo = doc->m_nReportNo;
    place.subNo = doc->m_strSubNo;
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    place.clipboardHasText = clip && clip->hasText();
    return CKqbbCommands(*doc, place);
}

void CKqbbView::OnUpdateCommand(fw::CommandState& state) {
    if (!GetDocument()) return;
    const CKqbbCommands::State s = Commands().Query(state.id());
    state.enable(s.enabled);
    if (s.checkSet) state.setCheck(s.checked);
}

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
    CKqbbFormats::Lines values;
    if (!HasCells() || !CKqbbCommands::PresetLines(id, values)) return;
    AfterFormatChange(Commands().ApplyLines(values));
}

void CKqbbView::OnAlignmentCode(fw::CommandId id) {
    if (!HasCells()) return;
    AfterFormatChange(Commands().ApplyAlignmentCode(CKqbbCommands::AlignmentCode(id)));
}

// ---- print switches, help ----

void CKqbbView::OnPrintByRows() {
    if (CKqbbDoc* doc = GetDocument()) CKqbbCommands(*doc).TogglePrintByRows();
}

void CKqbbView::OnPrintByColumns() {
    if (CKqbbDoc* doc = GetDocument()) CKqbbCommands(*doc).TogglePrintByColumns();
}

void CKqbbView::OnHelp() {
    fw::HelpRequest request;
    if (HasCells()) request.keyword = Commands().GetHelpKeyword();
    request.kind = request.keyword.isEmpty() ? fw::HelpRequest::Kind::Contents
                                             : fw::HelpRequest::Kind::Keyword;
    fw::interaction().showHelp(request);
}

// ---- the variable table and the calculator ----

void CKqbbView::OnVariables() {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells() || doc->m_bReadOnly) return;
    CKqVarTableDlg dialog(doc->m_data.aVar, this);
    if (dialog.DoModal() != fw::IDOK) return;
    if (dialog.m_result.IsEqual(doc->m_data.aVar)) return;
    doc->m_data.aVar = dialog.m_result;
    ++doc->m_aChanged[CKqbbDocState::kSettingsCounter];
}

void CKqbbView::OnCalculator() {
    CKqbbDoc* doc = GetDocument();
    if (!doc) return;
    setFocus();
    CKqbbSelection selection(*doc);
    selection.ClampSelection();
    const bool write = HasCells() && !doc->m_bReadOnly;
    CKqCalcDlg dialog(write, selection.GetSelectionSumExpression(), this);
    if (dialog.DoModal() != fw::IDOK || !write) return;
    CKqbbData& s = doc->m_data;
    CKqbbUndo undo(*doc);
    undo.CloseTypingRecord();
    undo.PushUndo({s.nCaret, s.ptCur.x, s.ptCur.y, 0, CKqbbUndo::CellText,
                   s.aText.value(s.CellIndex(s.ptCur.y, s.ptCur.x))},
                  false, true, true);
    doc->SetCellText(s.ptCur.x, s.ptCur.y, dialog.m_strResult);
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
    if (def.items.isEmpty()) return;
    const CKqbbCommands commands = Commands();
    QMenu menu(this);
    for (const fw::MenuDef& entry : def.items.first().items) {
        if (entry.isSeparator()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.text);
        fw::setCommandId(action, entry.id);
        action->setEnabled(commands.ContextMenuState(entry.id).enabled);
    }
    QAction* chosen = fw::interaction().popupMenu(menu, globalPos);
    if (chosen && chosen->isEnabled()) fw::routeCommand(*this, fw::commandIdOf(chosen));
}
