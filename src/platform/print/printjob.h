#pragma once

#include <QString>
#include <memory>

#include "platform/print/printinfo.h"

namespace fw {

class PrintDC;

// One print job through its steps, as every printing window runs it: the
// preparation (page range, printer, the print dialog unless printing
// directly or previewing), the start, then per page the preparation of the
// device and the drawing of the page, and the end. Derived jobs override the
// steps; Print, PrintDirect and Preview run them.
//
// A job on a printer that writes a PDF file asks for the file before it
// starts (chooseOutputFile). The preview draws only the pages the user looks
// at, each when it is shown, so a job of thousands of pages shows its first
// page at once. Nothing here throws; a job that cannot start says so.
class PrintJob {
public:
    virtual ~PrintJob() = default;

    // The print command: the print dialog, then the pages.
    void Print();
    // Printing without the print dialog, on the application's printer.
    void PrintDirect();
    // The print preview; its 打印 button prints through Print (OnPrintFromPreview).
    void Preview();

    // Sets the pages and calls DoPreparePrinting; false ends the job.
    virtual bool OnPreparePrinting(PrintInfo* info) = 0;
    // Makes the printer: the application's for direct printing and preview,
    // the print dialog's choice otherwise (which also gives the pages and
    // becomes the application's printer). False when there is none or the
    // user cancelled.
    // Inside a batch, the first job's printer serves the later jobs.
    virtual bool DoPreparePrinting(PrintInfo* info);
    // The name of the job: the main window's caption.
    virtual QString JobName() const;
    virtual void OnBeginPrinting(PrintDC* dc, PrintInfo* info) {}
    // Before each page; clearing info->continuePrinting ends the job.
    virtual void OnPrepareDC(PrintDC* dc, PrintInfo* info) {}
    virtual void OnPrint(PrintDC* dc, PrintInfo* info) {}
    virtual void OnEndPrinting(PrintDC* dc, PrintInfo* info) {}
    // After the preview closed, before a print asked for in it.
    virtual void OnEndPrintPreview() {}
    // The 打印 button of the preview; Print by default.
    virtual void OnPrintFromPreview() { Print(); }

    // Prints the prepared pages on the job's printer; false when the job
    // could not start (the message is shown).
    bool PrintPages(PrintInfo* info);

    // The pages of a prepared job as the loop would print them: the page
    // numbers for which OnPrepareDC lets printing go on, at most `most`.
    QList<int> LoopPages(PrintInfo* info, int most);
    // Draws the page of loop number n onto a device (a preview page).
    void DrawPage(QPaintDevice* device, PrintInfo* info, int n);

private:
    // The printer of a job of its own: the application's, or the print dialog's.
    bool PreparePrinter(PrintInfo* info);
};

// Print jobs run while a batch stands make one document: the first job that
// prints prepares the printer (the print dialog, or the name of a PDF file,
// asked once) and every later job prints its pages after those of the jobs
// before it, asking nothing. When the first job is cancelled or cannot
// start, the other jobs of the batch print nothing. The document ends with
// the batch. Previews stay apart from it.
class PrintBatch {
public:
    PrintBatch();
    ~PrintBatch();
    PrintBatch(const PrintBatch&) = delete;
    PrintBatch& operator=(const PrintBatch&) = delete;

    // The batch standing now; null when none.
    static PrintBatch* current();

private:
    friend class PrintJob;

    PrintBatch* m_outer;
    std::shared_ptr<QPrinter> m_printer;
    std::unique_ptr<PrintDC> m_dc;
    int m_pages = 0;  // pages printed into the document so far
    bool m_refused = false;
};

}  // namespace fw
