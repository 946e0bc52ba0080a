// The report view's clipboard commands: the plain text of the selection on
// the system clipboard, the copy buffer of the report module beside it.
#include "platform/ui/clipboard.h"
#include "report/ui/bbdatatype.h"
#include "report/ui/kqbbdoc.h"
#include "reportview/kqbbclipboard.h"
#include "reportview/kqbbundo.h"
#include "reportview/ui/kqbbview.h"

namespace {

// The report module's copy buffer; without the module one of the process.
QString& copyBuffer() {
    if (CBbDataType* module = ReportModule()) return module->m_strCopyBuffer;
    static QString standIn;
    return standIn;
}

}  // namespace

bool CKqbbView::OnCopy() {
    CKqbbDoc* doc = GetDocument();
    if (!doc) return false;
    setFocus();
    const QString plain = CKqbbClipboard(*doc, copyBuffer()).Copy();
    return !plain.isEmpty() && fw::clipboard::setText(plain, fw::CF_TEXT);
}

void CKqbbView::OnCut() {
    CKqbbDoc* doc = GetDocument();
    if (!doc) return;
    setFocus();
    CKqbbUndo(*doc).CloseTypingRecord();
    const bool range = doc->m_data.nSelMode == 2;
    if (!OnCopy() || !CKqbbClipboard(*doc, copyBuffer()).DeleteAfterCopy()) return;
    if (range) RedrawAllPanes(false);
    SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
}

void CKqbbView::OnPaste() {
    CKqbbDoc* doc = GetDocument();
    if (!doc) return;
    setFocus();
    QString text;
    if (doc->m_bReadOnly || !fw::clipboard::text(fw::CF_TEXT, text)) return;
    CKqbbUndo(*doc).CloseTypingRecord();
    switch (CKqbbClipboard(*doc, copyBuffer()).Paste(text)) {
        case CKqbbClipboard::CollapseRange:
            PrepareKey(Qt::Key_Escape, Qt::NoModifier);
            break;
        case CKqbbClipboard::PastedInCell:
            PrepareKey(0, Qt::NoModifier);
            SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
            break;
        case CKqbbClipboard::PastedBlock:
            RedrawAllPanes(false);
            SetCurrentCell(doc->m_data.ptCur.x, doc->m_data.ptCur.y, 1);
            break;
        case CKqbbClipboard::Nothing:
            break;
    }
}
