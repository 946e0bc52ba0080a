#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <ostream>

#include "base/kqparam.h"
#include "platform/db/database.h"
#include "platform/print/printers.h"
#include "platform/print/printersettings.h"
#include "platform/print_pdf.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"

// Texts in test messages as UTF-8.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kqtest {

// Printing tests: a PDF printer "PDF" (A4 first, 5 mm it cannot print on at
// every side, 600 pixels per inch) as the only and default printer, a fresh
// application printer, a data file with SysCsTab, and a scripted interaction.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppPrinterSettings().Clear();
        AppPrinterSettings().m_nPrinterOffsetX = AppPrinterSettings().m_nPrinterOffsetY = 0;
        fw::PdfPrinters::Printer printer;
        printer.name = "PDF";
        m_pdf.addPrinter(printer);
        m_pdf.setOutputFile(pdfPath());
        m_db.create(m_dir.file("data.zwd"));
        CreateTable(&m_db, CKqParam::Table());
    }
    void TearDown() override { AppPrinterSettings().Clear(); }

    QString pdfPath() const { return m_dir.file("out.pdf"); }
    QList<QSizeF> pages() const { return pdfPageSizesMm(pdfPath()); }

    TempDir m_dir;
    fw::Database m_db;
    fw::PdfPrinters m_pdf;
    fw::ScopedPrinters m_installed{&m_pdf};
    ScriptedInteraction m_ui;
};

}  // namespace kqtest
