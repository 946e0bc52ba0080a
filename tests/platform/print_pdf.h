#pragma once

#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "platform/print/printers.h"
#include "platform/print/printersettings.h"

namespace kqtest {

// The pages of a PDF file as written by the printer: each page's size in
// millimetres, from its media box, in page order.
inline QList<QSizeF> pdfPageSizesMm(const QString& path) {
    QList<QSizeF> sizes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return sizes;
    const QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression page(
        QStringLiteral(
            R"(/Type\s*/Page(?![s\w])[^>]*?/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = page.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        sizes << QSizeF(match.captured(1).toDouble() * 25.4 / 72,
                        match.captured(2).toDouble() * 25.4 / 72);
    }
    return sizes;
}

// Whether a size in millimetres is the given one within a millimetre.
inline bool sameSizeMm(const QSizeF& size, double width, double length) {
    return qAbs(size.width() - width) < 1 && qAbs(size.height() - length) < 1;
}

// The texts of a PDF file as pdftotext lays them out, without white space;
// empty when the tool cannot read it.
inline QString pdfTextWithoutSpaces(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    static const QRegularExpression space(QStringLiteral("\\s"));
    return QString::fromUtf8(process.readAllStandardOutput()).remove(space);
}

// The pages of a PDF file as pdftotext lays them out, one text a page;
// empty when the tool cannot read it.
inline QStringList pdfPages(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The application's printers while it lives: one PDF printer of the
// resolution, "文件打印机", writing into the file; the stored printer
// settings are cleared.
struct PdfPrinterScope {
    PdfPrinterScope(const QString& outputFile, int dpi) {
        fw::PdfPrinters::Printer pdf;
        pdf.name = QStringLiteral("文件打印机");
        pdf.dpi = dpi;
        printers.addPrinter(pdf);
        printers.setOutputFile(outputFile);
        AppPrinterSettings().Clear();
    }
    ~PdfPrinterScope() { AppPrinterSettings().Clear(); }
    fw::PdfPrinters printers;
    fw::ScopedPrinters scoped{&printers};
};

}  // namespace kqtest
