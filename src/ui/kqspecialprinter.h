#pragma once

#include <QVector>

#include "platform/db/database.h"
#include "platform/print/printinfo.h"
#include "ui/kqprintfield.h"

namespace fw {
class PrintDC;
}

// A small print job of its own, without a view: prepares the printer for
// its paper, then prints its pages through the steps below, which derived
// jobs override. The base prints its print fields on one page.
class CKqSpecialPrinter {
public:
    CKqSpecialPrinter() = default;
    virtual ~CKqSpecialPrinter() = default;

    // The whole print job of a command: ID_FILE_PRINT through the print
    // dialog, ID_FILE_PRINT_DIRECT on the application's printer,
    // ID_FILE_PRINT_PREVIEW into the print preview.
    virtual void OnFilePrint(unsigned int command);
    // Sets the application's printer to the paper and the pages to 1 .. 1.
    virtual bool OnPreparePrinting(fw::PrintInfo* info);
    // Makes the printer: the application's for direct printing and preview,
    // the print dialog's choice otherwise. False when there is none or the
    // user cancelled.
    // A printer that writes a PDF file asks for the file here.
    virtual bool DoPreparePrinting(fw::PrintInfo* info);
    // The name of the job: the main window's caption.
    virtual QString JobName() const;
    virtual void OnPrepareDC(fw::PrintDC* dc, fw::PrintInfo* info) {}
    virtual void OnBeginPrinting(fw::PrintDC* dc, fw::PrintInfo* info) {}
    // Prints every print field, in order.
    virtual void OnPrint(fw::PrintDC* dc, fw::PrintInfo* info);
    virtual void OnEndPrinting(fw::PrintDC* dc, fw::PrintInfo* info) {}

    // The paper size of a layout: the row (group, 0) "纸张尺寸" with "width length".
    void LoadPaperSize(int group, fw::Database* db);
    void SavePaperSize(int group, fw::Database* db);

    // Prints the prepared pages of the job on its printer; false when the
    // job could not start (the message is shown).
    bool PrintPages(fw::PrintInfo* info);

    int m_nPaperWidth = 2100;
    int m_nPaperLength = 2970;
    QVector<CKqPrintField> m_fields;
};
