// The report view on paper: the page set-up command and the print commands.
#include "report/ui/kqbbdoc.h"
#include "reportview/kqbbpagesetup.h"
#include "reportview/ui/kqbbchildfrm.h"
#include "reportview/ui/kqbbpagesetupdlg.h"
#include "reportview/ui/kqbbprintjob.h"
#include "reportview/ui/kqbbview.h"

void CKqbbView::OnPageSetup() {
    CKqbbDoc* doc = GetDocument();
    // A sheet without cells has nothing to set up, so the command ends silently.
    if (!HasCells()) return;
    CKqbbData& s = doc->m_data;
    // mid() passes on at most nRowNum heights and nColNum widths, so entries past the sheet's size
    // stay out of the dialog.
    CKqbbPageSetupDlg dialog(CKqbbPageSetup::FromSheet(s), s.aRowHeight.mid(0, s.nRowNum),
                             s.aColWidth.mid(0, s.nColNum), this);
    if (dialog.DoModal() != fw::IDOK) return;
    CKqbbPageSetup::ToSheet(dialog.values(), s);
    // Reached only after OK, and counted even if the values came back unchanged.
    ++doc->m_aChanged[CKqbbDocState::kSettingsCounter];
}

void CKqbbView::OnFilePrint() {
    if (!HasCells()) return;
    CKqbbPrintJob(*GetDocument(), Frame() ? Frame()->MainBar() : nullptr).Print();
}

void CKqbbView::OnFilePrintPreview() {
    if (!HasCells()) return;
    CKqbbPrintJob(*GetDocument(), Frame() ? Frame()->MainBar() : nullptr).Preview();
}
