// The grid view over 100,000 rows of eight columns, painted offscreen into a
// window-sized image: a full repaint, a scroll step of one row with its
// repaint, and moving the current cell; beside them the plain reference of
// the same lines and texts drawn straight onto the image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "forms/ui/kqformview.h"
#include "imageink.h"
#include "platform/print/printdc.h"
#include "platform/ui/fonts.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 8;
const QSize kWindow(1280, 800);

QApplication& app() {
    // QApplication keeps references to argc and argv, so both are static and live as long as it
    // does.
    static int argc = 1;
    static char name[] = "grid_view_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        // Qt reads the platform name while the application is constructed, so setting it after the
        // next line would have no effect.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

// The text depends only on row and column, and columns 4 to 7 repeat the kinds of 0 to 3. Row 5001
// gives "1001-1" in column 0, "0.37" in column 2 and "6251.25" in column 3.
QString cellText(int row, int column) {
    switch (column % 4) {
        case 0:
            return QStringLiteral("1001-%1").arg(row % 5000);
        case 1:
            return QStringLiteral("材料%1").arg(row % 300);
        case 2:
            return QString::number((row % 1000) * 0.37, 'f', 2);
        default:
            return QString::number(row * 1.25, 'f', 2);
    }
}

// A view over the rows that draws each cell's text as the document layers do.
class BenchGrid : public CKqFormView {
public:
    BenchGrid() {
        // Filled row by row, the order GetCellValue's index relies on, and before the view calls
        // below, so that a cell read during them finds its text.
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) m_cells.append(cellText(r, c));
        OnInitialUpdate();
        SetClientInfo(kWindow, 16, 16);
        RecalcLayout(false);
    }
    void InitLayout() override {
        CKqFormView::InitLayout();
        SetRegionCounts(kRows, 1, 1, 1, 1);
        // One width for each of the kColumns columns; the two must change together.
        SetColumnWidths({12, 20, 12, 14, 12, 20, 12, 14});
    }
    bool GetCellValue(int row, int column, const QString&, QString& text, QString& type, int& width,
                      int& decimals) override {
        // Row 2, column 3 reads entry 2 * 8 + 3 = 19. A position outside the grid gives an empty
        // text and still returns true.
        text = row >= 0 && row < kRows && column >= 0 && column < kColumns
                   ? m_cells.at(row * kColumns + column)
                   : QString();
        type = QStringLiteral("STRING");
        width = 20;
        decimals = 0;
        return true;
    }
    void DrawCell(CKqGridDC& dc, int row, int column, const QString& region) override {
        if (region != kqgrid::kText || !dc.painter) return;
        QString text, type;
        int width, decimals;
        GetCellValue(row, column, region, text, type, width, decimals);
        if (m_font.family().isEmpty()) m_font = fw::toQFont(GetRegionFont(region, dc.printing));
        dc.painter->setFont(m_font);
        // drawText takes y as the baseline, so the text stands 12 below the row's top, as in the
        // plain reference.
        dc.painter->drawText(GetColumnX(column, dc.printing, region, row, true),
                             GetRowY(row, dc, region) + 12, text);
    }
    // The painter ends with this call, so the drawing is finished when the caller reads the image.
    void Paint(QImage& image) {
        QPainter painter(&image);
        OnPaint(painter, image.rect());
    }
    void MoveTo(int row, int column) { SetCurrentCell(row, column, 0, kqgrid::kText); }

private:
    QVector<QString> m_cells;
    QFont m_font;
};

// The application must exist before the view is built. All benchmarks here share this one view, so
// the scroll position left by one is still there for the next; those that depend on it scroll
// first. Each calls this before its timed loop, which keeps the building of 800,000 texts out of
// the figures.
BenchGrid& grid() {
    app();
    static BenchGrid* view = new BenchGrid;
    return *view;
}

void BM_GridFullRepaint(benchmark::State& state) {
    BenchGrid& view = grid();
    view.ScrollToRow(kRows / 2);
    QImage image(kWindow, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        view.Paint(image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows_shown"] = view.GetRowsPerPage(false);
    // Counted after the loop, from the last image painted, so it costs the timing nothing.
    state.counters["ink"] = ImageInk(image);
}
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMillisecond);

void BM_GridScrollStep(benchmark::State& state) {
    BenchGrid& view = grid();
    view.ScrollToRow(0);
    QImage image(kWindow, QImage::Format_RGB32);
    for (auto _ : state) {
        // Near the end the view returns to the top, so a long run doesn't stop against the last
        // row. With 40 rows a page this happens at row 99,960.
        if (view.ScrollRow() >= kRows - view.GetRowsPerPage(false)) view.ScrollToRow(0);
        view.OnVScroll(CKqFormView::SB_LINEDOWN);
        image.fill(Qt::white);
        view.Paint(image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMillisecond);

// Moving the current cell one column: the cell's editor and the repaint of
// the two cells' rectangles only.
void BM_GridMoveCurrentCell(benchmark::State& state) {
    BenchGrid& view = grid();
    view.ScrollToRow(kRows / 2);
    QImage image(kWindow, QImage::Format_RGB32);
    int column = 0;
    for (auto _ : state) {
        // Runs 1, 2, up to 7, then 0, so each pass changes the column.
        column = (column + 1) % kColumns;
        view.MoveTo(kRows / 2 + 1, column);
        QPainter painter(&image);
        const CKqGridDC dc = view.ScreenDC();
        painter.setClipRect(view.GetCellRect(kRows / 2 + 1, column, kqgrid::kText, dc));
        // DrawCell draws nothing without a painter, so the copy gets one before DrawBody; the clip
        // set above limits the drawing to the cell just moved to.
        CKqGridDC paint = dc;
        paint.painter = &painter;
        view.DrawBody(paint);
    }
}
BENCHMARK(BM_GridMoveCurrentCell)->Unit(benchmark::kMicrosecond);

// The plain reference: the same window of lines and texts drawn at fixed
// positions without the view.
void BM_PlainGridPaint(benchmark::State& state) {
    BenchGrid& view = grid();
    // Row count, font and texts come from the view, so that both paint the same amount of text.
    const int rows = view.GetRowsPerPage(false);
    const QFont font = fw::toQFont(view.GetRegionFont(kqgrid::kText, false));
    QImage image(kWindow, QImage::Format_RGB32);
    // Columns are 1280 / 8 = 160 wide. Row 2 has its line at y 100 + 2 * 19 = 138 and its text at
    // 150.
    const int rowHeight = 19, columnWidth = kWindow.width() / kColumns;
    QString text, type;
    int width, decimals;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        for (int r = 0; r <= rows; ++r)
            painter.drawLine(0, 100 + r * rowHeight, kWindow.width(), 100 + r * rowHeight);
        for (int c = 0; c <= kColumns; ++c)
            painter.drawLine(c * columnWidth, 100, c * columnWidth, 100 + rows * rowHeight);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                // Starts at the row the full repaint scrolls to; the lookup is timed here too, as
                // it is in the view's own painting.
                view.GetCellValue(kRows / 2 + r, c, kqgrid::kText, text, type, width, decimals);
                painter.drawText(c * columnWidth + 4, 112 + r * rowHeight, text);
            }
        }
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ink"] = ImageInk(image);
}
BENCHMARK(BM_PlainGridPaint)->Unit(benchmark::kMillisecond);

}  // namespace
