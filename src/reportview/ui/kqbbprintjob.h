#pragma once

#include "platform/print/printjob.h"
#include "report/kqbbdocstate.h"
#include "reportview/kqbbpages.h"

class QToolBar;

// One print job of a report sheet: the application's printer matched to
// the sheet's paper, the margin warning, the pages of the page division in
// the sheet's print order, each drawn as its blocks of cells (the fixed
// rows and columns around the page's body) by the sheet painter at the
// printer's scale. A print preview hides the given tool bar while it shows.
//
// No printer shows "未安装打印机！" and ends the job; margins below the
// printer's own show one warning and the job goes on; a sheet without
// pages ends the job without a message.
class CKqbbPrintJob : public fw::PrintJob {
public:
    CKqbbPrintJob(CKqbbDocState& doc, QToolBar* toolBar);

    bool OnPreparePrinting(fw::PrintInfo* info) override;
    void OnBeginPrinting(fw::PrintDC* dc, fw::PrintInfo* info) override;
    void OnEndPrinting(fw::PrintDC* dc, fw::PrintInfo* info) override;
    void OnPrint(fw::PrintDC* dc, fw::PrintInfo* info) override;

    const CKqbbPages::Count& PageCount() const { return m_count; }

private:
    CKqbbDocState& m_doc;
    QToolBar* m_toolBar;
    CKqbbPages::Count m_count;
    int m_minX = 0;
    int m_minY = 0;
    double m_factorX = 1;
    double m_factorY = 1;
};
