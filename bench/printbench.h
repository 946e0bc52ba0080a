#pragma once

// What the print benchmarks share: the offscreen application, a PDF printer
// of 600 dpi as the application's printers, and the plain reference that
// draws pages of rows (a title, row and column lines, the cells and an
// optional foot) with QPainter onto QPdfWriter.
#include <QApplication>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QVector>
#include <algorithm>
#include <functional>

#include "platform/print/printers.h"
#include "platform/print/printersettings.h"

namespace kqbench {

inline QApplication& PrintBenchApplication() {
    static int argc = 1;
    static char name[] = "kq_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

// The application's printers while it lives: one PDF printer writing into
// the file.
struct PdfPrinterScope {
    explicit PdfPrinterScope(const QString& outputFile) {
        fw::PdfPrinters::Printer pdf;
        pdf.name = QStringLiteral("文件打印机");
        pdf.dpi = 600;
        printers.addPrinter(pdf);
        printers.setOutputFile(outputFile);
        AppPrinterSettings().Clear();
    }
    fw::PdfPrinters printers;
    fw::ScopedPrinters scoped{&printers};
};

// One page's geometry for the cells and the foot.
struct PlainPage {
    QPainter& painter;
    QVector<int> columns;  // x of each column line
    int rowHeight;
    int footY;  // top of the row below the page's rows
};

// Pages of perPage rows into a PDF file: columnsOf gives the column lines
// for the page width, cell the text of a row's column, right whether a
// column is right-aligned, foot (may be empty) draws below a page's rows.
inline void PlainPrintPages(const QString& path, const QString& title, const QFont& titleFont,
                            const QFont& font, int rows, int perPage,
                            const std::function<QVector<int>(int width)>& columnsOf,
                            const std::function<QString(int row, int column)>& cell,
                            const std::function<bool(int column)>& right,
                            const std::function<void(PlainPage&, int first, int last)>& foot) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    const int width = writer.width();
    const int rowHeight = (writer.height() - 600) / (perPage + 3);
    PlainPage page{painter, columnsOf(width), rowHeight, 0};
    const QVector<int>& columns = page.columns;
    for (int first = 0; first < rows; first += perPage) {
        if (first > 0) writer.newPage();
        painter.setFont(titleFont);
        painter.drawText(QRect(0, 100, width, 300), Qt::AlignCenter, title);
        painter.setFont(font);
        const int top = 500;
        const int last = std::min(rows, first + perPage);
        for (int r = 0; r <= perPage + 1; ++r)
            painter.drawLine(columns.first(), top + r * rowHeight, columns.last(),
                             top + r * rowHeight);
        for (int x : columns) painter.drawLine(x, top, x, top + (perPage + 1) * rowHeight);
        for (int r = first; r < last; ++r) {
            const int y = top + (r - first + 1) * rowHeight;
            for (int c = 0; c + 1 < columns.size(); ++c)
                painter.drawText(
                    QRect(columns[c] + 10, y, columns[c + 1] - columns[c] - 20, rowHeight),
                    right(c) ? Qt::AlignRight : Qt::AlignLeft, cell(r, c));
        }
        page.footY = top + (perPage + 1) * rowHeight;
        if (foot) foot(page, first, last);
    }
    painter.end();
}

}  // namespace kqbench
