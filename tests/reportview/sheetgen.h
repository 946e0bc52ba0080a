#pragma once

// A report sheet as bookkeepers make them, of any size: a title row over
// the first six columns, item names in the first column (some bold, some in
// 黑体 or larger), amounts with two decimals, right-aligned, some in red,
// a distributed heading every twenty rows, cells stacked over two rows,
// a thick frame around the sheet, dotted lines under every fifth row and a
// shaded column. The benchmarks and the window tests draw it.

#include <QString>

#include "report/kqbbdata.h"

namespace kqtest {

inline CKqbbData MakeReportSheet(int rows, int columns) {
    const QString esc(QChar(0x1B)), fs(QChar(0x1C));
    CKqbbData s;
    s.Resize(rows, columns);
    s.sNa = QStringLiteral("资产负债表");
    for (int c = 0; c < columns; ++c) s.aColWidth[c] = c == 0 ? 300 : 220 + (c % 3) * 20;
    for (int r = 0; r < rows; ++r) s.aRowHeight[r] = r == 0 ? 90 : 66;
    const auto cell = [&s](int r, int c) { return s.CellIndex(r, c); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QString text;
            if (c == 0) {
                text = QStringLiteral("项目%1 应收账款").arg(r + 1);
                if (r % 7 == 0) text = esc + "G" + text;
                if (r % 11 == 0) text = esc + "O" + QStringLiteral("黑体") + fs + text;
                if (r % 13 == 0) text = esc + "P20" + fs + text;
            } else {
                text = QString::number((r * 37 + c * 101) % 100000 / 100.0, 'f', 2);
                if ((r + c) % 9 == 0) text = esc + "Q255" + fs + text;  // red
                s.aAlign[cell(r, c)] = {1, 0};
            }
            s.aText[cell(r, c)] = text;
        }
        if (r % 20 == 0 && columns >= 6) {
            // A heading across the first six columns.
            for (int c = 0; c < 6; ++c) {
                s.aAlign[cell(r, c)] = {r == 0 ? 6 : 7, 0};
                s.aSpanFrom[cell(r, c)] = {0, r};
                s.aSpanTo[cell(r, c)] = {5, r};
            }
            s.aText[cell(r, 0)] =
                esc + "G" + esc + "P24" + fs + QStringLiteral("资产负债表 第%1页").arg(r / 20 + 1);
        }
        if (r % 5 == 4)
            for (int c = 0; c < columns; ++c) s.aLineStyle[s.PointIndex(r + 1, c)].y = 3;
    }
    // Two rows stacked in the second column.
    for (int r = 10; r + 1 < rows && columns > 1; r += 20) {
        for (int k = 0; k < 2; ++k) {
            s.aAlign[cell(r + k, 1)] = {2, 4};
            s.aSpanFrom[cell(r + k, 1)] = {0, r};
            s.aSpanTo[cell(r + k, 1)] = {0, r + 1};
        }
    }
    for (int r = 0; r <= rows; ++r) {
        s.aLineStyle[s.PointIndex(r, 0)].x = 2;
        s.aLineStyle[s.PointIndex(r, columns)].x = 2;
    }
    for (int c = 0; c <= columns; ++c) {
        s.aLineStyle[s.PointIndex(0, c)].y = 2;
        s.aLineStyle[s.PointIndex(rows, c)].y = 2;
    }
    for (int r = 0; r < rows; ++r)
        if (columns > 2) s.aBackColor[cell(r, 2)] = 0xF0F0FF;
    for (auto& n : s.aNumFormat) n = {2, 2};
    return s;
}

}  // namespace kqtest
