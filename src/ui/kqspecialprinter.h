#pragma once

#include <QVector>

#include "platform/db/database.h"
#include "platform/print/printjob.h"
#include "ui/kqprintfield.h"

namespace fw {
class PrintDC;
}

// A small print job of its own, without a view: prepares the printer for
// its paper, then prints its pages through the steps of the print job, which
// derived jobs override. The base prints its print fields on one page.
class CKqSpecialPrinter : public fw::PrintJob {
public:
    CKqSpecialPrinter() = default;
    ~CKqSpecialPrinter() override = default;

    // The whole print job of a command: ID_FILE_PRINT through the print
    // dialog, ID_FILE_PRINT_DIRECT on the application's printer,
    // ID_FILE_PRINT_PREVIEW into the print preview.
    virtual void OnFilePrint(unsigned int command);
    // Sets the application's printer to the paper and the pages to 1 .. 1.
    bool OnPreparePrinting(fw::PrintInfo* info) override;
    // Prints every print field, in order.
    void OnPrint(fw::PrintDC* dc, fw::PrintInfo* info) override;

    // The paper size of a layout: the row (group, 0) "纸张尺寸" with "width length".
    void LoadPaperSize(int group, fw::Database* db);
    void SavePaperSize(int group, fw::Database* db);

    int m_nPaperWidth = 2100;
    int m_nPaperLength = 2970;
    QVector<CKqPrintField> m_fields;
};
