/*
 * Works out page counts, row ranges and field texts for a printed form from plain numbers, with no
 * state kept between calls. MakePageRun fixes the direction and the exclusive end of a job;
 * PageForLoopNumber then maps each loop number onto a page until that end is reached. Pages count
 * from 1 and body rows from 0.
 */
#include "forms/kqprintpages.h"

#include <algorithm>

namespace kqprint {

int PageCount(int rows, int rowsPerPage) {
    if (rowsPerPage < 1) return 0;
    // No rows still take one page; 21 rows at 10 a page give 20 / 10 + 1 = 3.
    return (std::max(rows, 1) - 1) / rowsPerPage + 1;
}

int FirstRowOfPage(int page, int rowsPerPage) {
    return (std::max(page, 1) - 1) * std::max(rowsPerPage, 0);
}

PageRun MakePageRun(int fromPage, int toPage, int pages) {
    PageRun run;
    const int last = std::max(pages, 1);
    run.from = std::clamp(fromPage, 1, last);
    run.to = std::clamp(toPage, 1, last);
    run.step = run.to < run.from ? -1 : 1;
    // Normally one step past the last page, so that a strict comparison ends the run in either
    // direction: pages 5 to 2 give step -1 and end 1.
    run.end = run.to == 65535 ? 65535 : run.to + run.step;
    return run;
}

bool PageForLoopNumber(int parity, const PageRun& run, int n, int& page) {
    if (parity != OddPages && parity != EvenPages) {
        page = n;
        return run.step > 0 ? n < run.end : n > run.end;
    }
    // From an odd first page the odd pages start there and the even pages
    // one further, and the other way round from an even one.
    const bool fromOdd = run.from % 2 != 0;
    const int adjust = (parity == OddPages) != fromOdd ? run.step : 0;
    // Each loop number moves two pages: an odd run up from 3 gives 3 and 5 for n = 3 and 4, an
    // even run down from 5 gives 4 and 2 for n = 5 and 4.
    page = 2 * n - run.from + adjust;
    return run.step > 0 ? page < run.end : page > run.end;
}

void TotalRowRange(bool printing, bool pageTotals, int pageFirst, int rowsPerPage, int rows,
                   int& first, int& last) {
    first = 0;
    last = std::max(rows, 0);
    if (!printing) return;
    // last is narrowed before first because it bounds first; a pageFirst beyond the rows then
    // yields an empty range.
    last = std::clamp(pageFirst + std::max(rowsPerPage, 0), 0, last);
    if (pageTotals) first = std::clamp(pageFirst, 0, last);
}

QString TotalCaption(bool running, int width) {
    const QString caption = running ? QStringLiteral("累计") : QStringLiteral("合计");
    if (width < 7) return caption;
    return caption.left(1) + QString((width - 4) / 3, u' ') + QStringLiteral("计");
}

QString PageNumberText(const QString& words, bool formPrint, int page, int pages) {
    QString text = words;
    if (text.isEmpty()) text = formPrint ? QStringLiteral("#pp") : QStringLiteral("第 #pp 页");
    text.replace(QStringLiteral("#pp"), QString::number(page));
    text.replace(QStringLiteral("#pt"), QString::number(pages));
    return text;
}

QString ExpandDateMacro(const QString& words, const QDate& date, int accountingYear) {
    QString text = words;
    text.replace(QStringLiteral("#yy"), QString::number(date.year()));
    text.replace(QStringLiteral("#mm"), QString::number(date.month()));
    text.replace(QStringLiteral("#dd"), QString::number(date.day()));
    text.replace(QStringLiteral("#fy"), QString::number(accountingYear));
    return text;
}

}  // namespace kqprint
