// The report view on paper: the page set-up command.
#include "report/ui/kqbbdoc.h"
#include "reportview/kqbbpagesetup.h"
#include "reportview/ui/kqbbpagesetupdlg.h"
#include "reportview/ui/kqbbview.h"

void CKqbbView::OnPageSetup() {
    CKqbbDoc* doc = GetDocument();
    if (!HasCells()) return;
    CKqbbData& s = doc->m_data;
    CKqbbPageSetupDlg dialog(CKqbbPageSetup::FromSheet(s), s.aRowHeight.mid(0, s.nRowNum),
                             s.aColWidth.mid(0, s.nColNum), this);
    if (dialog.DoModal() != fw::IDOK) return;
    CKqbbPageSetup::ToSheet(dialog.values(), s);
    ++doc->m_aChanged[CKqbbDocState::kSettingsCounter];
}
