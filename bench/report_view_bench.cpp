// The report window on a sheet of 1,000 rows and 50 columns with rich text,
// spans and lines, offscreen: a full repaint of a 1600 x 1000 pane, a
// keystroke in a cell with the repaint of that cell, and opening the window
// (frame, splitter, view, tool bars, first paint); beside them the plain
// reference of the same texts and lines drawn straight onto an image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "imageink.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/fonts.h"
#include "report/report_windows.h"
#include "report/ui/kqbbdoc.h"
#include "report/ui/kqbbdoctemplate.h"
#include "reportview/kqbbcelledit.h"
#include "reportview/kqbbtextcodes.h"
#include "reportview/sheetgen.h"
#include "reportview/ui/kqbbsheetpainter.h"
#include "reportview/ui/kqbbview.h"
#include "reportview/ui/kqbbwindows.h"
#include "shell/ui/kqmainfrm.h"

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 50;
constexpr int kFirstRow = 500;
const QSize kPane(1600, 1000);

void ensureApplication() {
    static int argc = 1;
    static char name[] = "kq_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

CKqbbDocState& sheetDoc() {
    ensureApplication();
    static CKqbbDocState* doc = [] {
        auto* d = new CKqbbDocState;
        d->m_data = kqtest::MakeReportSheet(kRows, kColumns);
        d->m_data.ptCur = {3, kFirstRow + 5};
        return d;
    }();
    return *doc;
}

CKqbbPane pane(const CKqbbGeometry& g) {
    CKqbbPane p;
    p.firstRow = kFirstRow;
    p.scroll = g.ScrollPosition(0, kFirstRow);
    p.client = kPane;
    return p;
}

void paintPane(QImage& image, const CKqbbDocState& doc, const CKqbbPane& p,
               const CKqbbGeometry& g) {
    QPainter painter(&image);
    painter.translate(-p.scroll);
    CKqbbSheetPainter(doc, g, p).DrawPane(painter);
}

void BM_ReportSheetFullRepaint(benchmark::State& state) {
    CKqbbDocState& doc = sheetDoc();
    QImage image(kPane, QImage::Format_RGB32);
    for (auto _ : state) {
        const CKqbbGeometry g(doc.m_data, true, true);
        paintPane(image, doc, pane(g), g);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ink"] = ImageInk(image);
}
BENCHMARK(BM_ReportSheetFullRepaint)->Unit(benchmark::kMillisecond);

// One character typed into the current cell (or taken back with
// Backspace, turn about): the edit with its undo record, the caret's place
// and the repaint of the cell.
void BM_ReportSheetKeystroke(benchmark::State& state) {
    CKqbbDocState& doc = sheetDoc();
    QImage image(kPane, QImage::Format_RGB32);
    CKqbbCellEdit edit(doc);
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            edit.DeleteAtCaret(false);
        else
            edit.TypeText(QStringLiteral("中"));
        typed = !typed;
        const CKqbbGeometry g(doc.m_data, true, true);
        CKqbbPane p = pane(g);
        p.exposed = g.CellRect(doc.m_data.ptCur.x, doc.m_data.ptCur.y).adjusted(-2, -2, 3, 3);
        CKqbbSheetPainter painter(doc, g, p);
        CKqbbSheetPainter::RichText rich;
        rich.text = doc.GetCellText(doc.m_data.ptCur.x, doc.m_data.ptCur.y, 0);
        rich.stopChar = doc.m_data.nCaret;
        benchmark::DoNotOptimize(painter.DrawRichText(nullptr, rich).width);
        QPainter qp(&image);
        qp.setClipRect(p.exposed.translated(-p.scroll));
        qp.translate(-p.scroll);
        painter.DrawPane(qp);
    }
}
BENCHMARK(BM_ReportSheetKeystroke)->Unit(benchmark::kMicrosecond);

// The plain reference: the same cells' texts without their codes and the
// grid lines, drawn at the same places with one font.
void BM_PlainSheetPaint(benchmark::State& state) {
    CKqbbDocState& doc = sheetDoc();
    const CKqbbGeometry g(doc.m_data, true, true);
    const CKqbbPane p = pane(g);
    fw::LogFont lf;
    CKqPathUtil().GetDefaultFont(lf);
    const QFont font = fw::toQFont(lf);
    QImage image(kPane, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-p.scroll);
        painter.setFont(font);
        for (int r = kFirstRow; r < kRows; ++r) {
            const QRect row = g.CellRect(0, r);
            if (row.top() > p.scroll.y() + kPane.height()) break;
            for (int c = 0; c < kColumns; ++c) {
                const QRect cell = g.CellRect(c, r);
                if (cell.left() > p.scroll.x() + kPane.width()) break;
                painter.drawLine(cell.topLeft(), cell.topRight());
                painter.drawLine(cell.topLeft(), cell.bottomLeft());
                painter.drawText(cell.adjusted(5, 3, -5, -3), Qt::AlignVCenter | Qt::AlignLeft,
                                 CKqbbTextCodes::PlainText(doc.GetCellText(c, r, 0)));
            }
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ink"] = ImageInk(image);
}
BENCHMARK(BM_PlainSheetPaint)->Unit(benchmark::kMillisecond);

// A main frame with the report module for the windows.
struct Windows {
    Windows() {
        RegisterReportWindows();
        books.app.CreateMainFrame();
        frame = books.app.GetMainFrm();
        frame->resize(kPane + QSize(0, 120));
        frame->show();
        for (fw::DocTemplate* t : books.app.GetDocTemplates())
            if (auto* report = dynamic_cast<CKqbbDocTemplate*>(t)) docTemplate = report;
        sheet = kqtest::MakeReportSheet(kRows, kColumns);
        sheet.SaveDataToDb(1, QString(), false, books.db());
    }
    kqtest::ScriptedInteraction ui;
    kqtest::ReportWindowBooks books;
    CKqMainFrm* frame = nullptr;
    CKqbbDocTemplate* docTemplate = nullptr;
    CKqbbData sheet;
};

Windows& windows() {
    ensureApplication();
    static Windows* w = new Windows;
    return *w;
}

// The window of a report already read: frame, splitter, pane, tool bars
// and boxes, and its first paint.
void BM_ReportWindowOpen(benchmark::State& state) {
    Windows& w = windows();
    for (auto _ : state) {
        auto* doc = new CKqbbDoc;
        doc->m_data = w.sheet;
        w.docTemplate->AddDocument(doc);
        fw::ChildFrame* child = w.docTemplate->CreateNewFrame(doc, w.frame);
        w.docTemplate->InitialUpdateFrame(child, doc);
        benchmark::DoNotOptimize(doc->views().first()->grab());
        state.PauseTiming();
        doc->OnCloseDocument();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReportWindowOpen)->Unit(benchmark::kMillisecond);

// The same with the report read from the year file first.
void BM_ReportWindowOpenFromYearFile(benchmark::State& state) {
    windows();
    for (auto _ : state) {
        CKqbbDoc* doc = OpenReportDocument(QString(), true, 1, QString(), false);
        benchmark::DoNotOptimize(doc->views().first()->grab());
        state.PauseTiming();
        doc->OnCloseDocument();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReportWindowOpenFromYearFile)->Unit(benchmark::kMillisecond);

}  // namespace
