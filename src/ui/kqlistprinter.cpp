/*
 * Lays out a list as pages of a ruled table and draws them. OnPreparePrinting loads the settings,
 * copies the columns, splits header and footer into lines and works out a first page count in
 * tenths of a millimetre. OnBeginPrinting turns all measures into device units and corrects rows
 * per page and page count for rounding. OnPrint then draws one page from these values and the
 * current page number alone, so the two earlier steps have to run first, in that order. The list
 * is asked for its item count and texts while printing, so it has to outlive the job.
 */
#include "ui/kqlistprinter.h"

#include <QPrinter>
#include <utility>

#include "base/kqpathutil.h"
#include "base/ui/kqprinterutil.h"
#include "platform/print/printdc.h"
#include "platform/print/printersettings.h"
#include "platform/sys/gbk.h"
#include "platform/sys/interaction.h"

namespace {

using Settings = CKqListPrintSettings;

// Device units per tenth of a millimetre for a number of pixels per inch.
constexpr double kInchPerTenthMm = 0.003937824;
// Alignment bits of a column's format.
constexpr int kFormatMask = 3;
// A format of 0, or 3 with both bits set, falls through to left alignment in OnPrint.
constexpr int kFormatRight = 1;
constexpr int kFormatCenter = 2;

void Error(const QString& text) {
    fw::messageBox(text, QString(), fw::MsgIcon::Error);
}

}  // namespace

QString CKqListPrinter::ExpandPageFields(const QString& line, int page, int count) {
    QString result;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != u'%') {
            result += line[i];
            continue;
        }
        // The character after "%" is consumed here, so "%%" gives one "%" and the second does not
        // start a field. For page 2 of 5, "%0/%1" becomes "2/5"; "%10" is the page count followed
        // by a 0.
        if (++i >= line.size()) break;
        if (line[i] == u'0')
            result += QString::number(page);
        else if (line[i] == u'1')
            result += QString::number(count);
        else
            result += line[i];
    }
    return result;
}

QStringList CKqListPrinter::SplitLines(const QString& text) {
    // An empty text still gives one empty line, so a blank header or footer takes up one row of
    // its height on the page.
    return text.split(QStringLiteral("\r\n"));
}

int CKqListPrinter::ItemCount() const {
    return m_pList ? m_pList->GetPrintItemCount() : 0;
}

int CKqListPrinter::TableSpace(const std::array<int, 4>& rowHeights, int length, int top,
                               int bottom) const {
    // The body height comes off once for the row of column titles. With a length of 2970, margins
    // of 200, one header and one footer line of 80, a title of 120 and body rows of 80, this
    // leaves 2210, enough for 27 rows.
    return length - top - bottom - m_headerLines.size() * rowHeights[Settings::Header] -
           m_footerLines.size() * rowHeights[Settings::Footer] - rowHeights[Settings::Title] -
           rowHeights[Settings::Body];
}

bool CKqListPrinter::OnPreparePrinting(fw::PrintInfo* info) {
    m_settings.Load(&m_database);

    // Preparing again must not append the columns a second time. The three lists grow together, so
    // one index means the same column in each.
    m_columnWidths.clear();
    m_columnFormats.clear();
    m_columnTitles.clear();
    int width = 0;
    int format = 0;
    QString title;
    // Columns are asked for from 0 upwards until the list says no, so their indexes must have no
    // gap.
    for (int i = 0; m_pList && m_pList->GetPrintColumn(i, width, title, format); ++i) {
        m_columnWidths << width;
        m_columnTitles << fw::gbk::leftBytes(title, 255);
        m_columnFormats << (format & kFormatMask);
    }

    // TableSpace counts these lines, so they are split before it is called.
    m_headerLines = SplitLines(m_settings.m_strHeader);
    m_footerLines = SplitLines(m_settings.m_strFooter);

    const int bodyHeight = m_settings.m_rowHeights[Settings::Body];
    const int space =
        TableSpace(m_settings.m_rowHeights, m_settings.m_nPaperLength,
                   m_settings.m_margins[Settings::Top], m_settings.m_margins[Settings::Bottom]);
    // A body row without height fits nowhere either.
    if (bodyHeight <= 0 || space < bodyHeight) {
        Error(QStringLiteral("纸张长度太小！"));
        return false;
    }
    // The check above guarantees a body height above zero and room for at least one row, so
    // neither division has a zero divisor. With 27 rows, 27 items give 26 / 27 + 1 = 1 page and 28
    // items give 2.
    m_nRowsPerPage = space / bodyHeight;
    info->minPage = 1;
    info->maxPage = (ItemCount() - 1) / m_nRowsPerPage + 1;

    CKqPrinterSettings& printer = AppPrinterSettings();
    int paperWidth = m_settings.m_nPaperWidth;
    int paperLength = m_settings.m_nPaperLength;
    // Load has already turned a landscape page. The copies go back to the unturned size for the
    // printer, which gets the orientation separately below; the settings keep the turned size for
    // the layout.
    if (m_settings.m_nOrientation == 1) std::swap(paperWidth, paperLength);
    int resolution[2];
    if (!printer.GetPrinterDevMode(paperWidth, paperLength, resolution)) {
        Error(QStringLiteral("未安装打印机！"));
        return false;
    }

    const int offsets[4] = {printer.m_nPrinterOffsetX, printer.m_nPrinterOffsetY,
                            printer.m_nPrinterOffsetX, printer.m_nPrinterOffsetY};
    const QString sides[4] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"),
                              QStringLiteral("下")};
    QString side;
    // A margin smaller than the printer's offset only brings a message, and the job goes on. If
    // several are too small, the last in the order left, top, right, bottom is named.
    for (int i = 0; i < 4; ++i)
        if (m_settings.m_margins[i] < offsets[i]) side = sides[i];
    if (!side.isEmpty()) Error(side + QStringLiteral("边纸边距太小！"));

    printer.SetPrinterOrientation(m_settings.m_nOrientation);
    return DoPreparePrinting(info);
}

QString CKqListPrinter::JobName() const {
    // A title of nothing but spaces counts as no title.
    return m_settings.m_strTitle.trimmed().isEmpty() ? CKqSpecialPrinter::JobName()
                                                     : m_settings.m_strTitle.trimmed();
}

void CKqListPrinter::OnBeginPrinting(fw::PrintDC* dc, fw::PrintInfo* info) {
    const CKqPrinterSettings& printer = AppPrinterSettings();
    const int offsetX = printer.m_nPrinterOffsetX;
    const int offsetY = printer.m_nPrinterOffsetY;
    // At 600 pixels per inch the factor is about 2.3627, so a margin of 200 becomes 472 pixels
    // after truncation.
    const double horizontal = dc->logPixelsX() * kInchPerTenthMm;
    const double vertical = dc->logPixelsY() * kInchPerTenthMm;
    auto toX = [horizontal](int tenths) { return static_cast<int>(tenths * horizontal); };
    auto toY = [vertical](int tenths) { return static_cast<int>(tenths * vertical); };

    for (int i = 0; i < 4; ++i) {
        m_devRowHeights[i] = toY(m_settings.m_rowHeights[i]);
        m_devFonts[i] = m_settings.m_fonts[i];
        // Font heights count hundredths of an inch: 22 at 600 pixels per inch gives 132. The
        // result goes into m_devFonts, so starting again does not scale a height twice.
        m_devFonts[i].lfHeight =
            static_cast<int>(m_settings.m_fonts[i].lfHeight * dc->logPixelsX() * 0.01);
    }
    // Positions are counted from the printer's offset, not from the paper edge. The offset comes
    // off each margin once and off the paper size twice, so it cancels out in the table: 2100 wide
    // with margins of 200 leaves 1700 for any offset.
    m_devLeft = toX(m_settings.m_margins[Settings::Left] - offsetX);
    m_devRight = toX(m_settings.m_margins[Settings::Right] - offsetX);
    m_devTop = toY(m_settings.m_margins[Settings::Top] - offsetY);
    m_devBottom = toY(m_settings.m_margins[Settings::Bottom] - offsetY);
    m_devPaperWidth = toX(m_settings.m_nPaperWidth - 2 * offsetX);
    m_devPaperLength = toY(m_settings.m_nPaperLength - 2 * offsetY);

    // The columns fill the width between the margins in proportion.
    m_devColumnWidths = m_columnWidths;
    long long sum = 0;
    for (int w : m_columnWidths) sum += w;
    // Widths of 100, 200 and 100 on a table of 4000 become 1000, 2000 and 1000. Each is cut to
    // whole pixels, so three equal columns get 1333 and end one pixel before the frame. If the
    // widths add up to zero they stay as they are, which avoids the division.
    if (sum > 0) {
        const long long table = m_devPaperWidth - m_devRight - m_devLeft;
        for (int& w : m_devColumnWidths) w = static_cast<int>(table * w / sum);
    }

    // Rows per page again in device units. Truncation may fit one row less
    // than in tenths of a millimetre: the job then needs more pages, so that
    // no item is left out.
    const int body = m_devRowHeights[Settings::Body];
    const int space = TableSpace(m_devRowHeights, m_devPaperLength, m_devTop, m_devBottom);
    // At least one row, as the page count below and the item index in OnPrint both depend on this
    // number.
    m_nRowsPerPage = body > 0 && space >= body ? space / body : 1;
    const int pages = (ItemCount() - 1) / m_nRowsPerPage + 1;
    if (pages > info->maxPage) {
        // A job that ran to the old last page is extended to the new one, while a shorter range
        // stays as chosen. The comparison needs the old maxPage, so it comes before the
        // assignment.
        if (info->toPage == info->maxPage) info->toPage = pages;
        info->maxPage = pages;
    }
}

void CKqListPrinter::OnPrint(fw::PrintDC* dc, fw::PrintInfo* info) {
    const int page = info->currentPage;
    const int count = info->maxPage;
    const unsigned int oldAlign = dc->textAlign();
    const unsigned int oldColor = dc->textColor();
    const fw::LogFont oldFont = dc->font();
    // Text is clipped to its rectangle and the rectangle is filled with the background colour, so
    // whatever lies under it is wiped out.
    const unsigned int cellOptions = fw::ETO_CLIPPED | fw::ETO_OPAQUE;

    const int x0 = m_devLeft;
    const int x1 = m_devPaperWidth - m_devRight;
    const int titleHeight = m_devRowHeights[Settings::Title];
    const int headerHeight = m_devRowHeights[Settings::Header];
    const int footerHeight = m_devRowHeights[Settings::Footer];
    const int bodyHeight = m_devRowHeights[Settings::Body];
    // Selects a part's font and colour and returns the font height, which the callers use to
    // centre a line of text in its row.
    auto usePart = [&](int part) {
        dc->selectFont(m_devFonts[part]);
        dc->setTextColor(m_settings.m_colors[part]);
        return m_devFonts[part].lfHeight;
    };

    // Title, centred in its row.
    int fontHeight = usePart(Settings::Title);
    dc->setTextAlign(fw::TA_CENTER | fw::TA_TOP);
    // The middle between x0 and x1: with a paper width of 4000, left 400 and right 200 they are
    // 400 and 3800, and the sum gives 2100.
    dc->extTextOut((m_devPaperWidth + m_devLeft - m_devRight) / 2,
                   m_devTop + (titleHeight - fontHeight) / 2, cellOptions,
                   QRect(x0, m_devTop, x1 - x0, titleHeight), m_settings.m_strTitle);

    // Header lines under it.
    fontHeight = usePart(Settings::Header);
    dc->setTextAlign(fw::TA_LEFT | fw::TA_TOP);
    int rowTop = m_devTop + titleHeight;
    for (const QString& line : m_headerLines) {
        dc->extTextOut(x0, rowTop + (headerHeight - fontHeight) / 2, cellOptions,
                       QRect(x0, rowTop, x1 - x0, headerHeight),
                       ExpandPageFields(line, page, count));
        rowTop += headerHeight;
    }

    // The ruled table: a double frame, a line under every row, a line after
    // every column.
    const int rows = m_nRowsPerPage;
    const int tableTop = rowTop;
    // One row more than there are items to a page, for the column titles. The table keeps its full
    // height on a page with few items, so the footer stands at the same place on every page.
    const int tableBottom = tableTop + (rows + 1) * bodyHeight;
    const int pen = GetPixelsPerQuarterMm(dc->device());
    dc->setPen(pen, 0);
    const QRect frame(x0, tableTop, x1 - x0, tableBottom - tableTop);
    // The outer frame lies one pen width outside the inner one.
    dc->rectangle(frame.adjusted(-pen, -pen, pen, pen));
    dc->rectangle(frame);
    for (int i = 1; i <= rows; ++i) {
        dc->moveTo(x0, tableTop + i * bodyHeight);
        dc->lineTo(x1, tableTop + i * bodyHeight);
    }
    int columnLeft = x0;
    for (int w : m_devColumnWidths) {
        columnLeft += w;
        dc->moveTo(columnLeft, tableTop);
        dc->lineTo(columnLeft, tableBottom);
    }

    // Cell texts: inside the cell less the pen and a little space, placed by
    // the column's alignment.
    fontHeight = usePart(Settings::Body);
    auto cell = [&](int left, int width, int row, int format, const QString& text) {
        // The cell is drawn over the finished rules and fills its background, so it has to stay
        // clear of them on each side. With a pen of 6, a cell at 100 that is 200 wide is filled
        // from 110 to 295.
        const int l = left + pen + 4;
        const int t = tableTop + row * bodyHeight + pen;
        const int r = left + width - 5;
        const int b = tableTop + (row + 1) * bodyHeight - (pen + 4);
        int x = l;
        if (format == kFormatCenter) {
            dc->setTextAlign(fw::TA_CENTER | fw::TA_TOP);
            x = (l + r) / 2;
        } else if (format == kFormatRight) {
            dc->setTextAlign(fw::TA_RIGHT | fw::TA_TOP);
            x = r;
        } else {
            dc->setTextAlign(fw::TA_LEFT | fw::TA_TOP);
        }
        dc->extTextOut(x, t + (bodyHeight - fontHeight) / 2, cellOptions, QRect(l, t, r - l, b - t),
                       text);
    };
    const int items = ItemCount();
    columnLeft = x0;
    for (int c = 0; c < m_devColumnWidths.size(); ++c) {
        const int width = m_devColumnWidths[c];
        cell(columnLeft, width, 0, kFormatCenter, m_columnTitles.value(c));
        for (int row = 0; row < rows; ++row) {
            // Pages count from 1: with 27 rows, page 3 starts at item 54.
            const int item = (page - 1) * rows + row;
            // This also covers a missing list, whose item count is 0, before m_pList is used.
            if (item >= items) break;
            cell(columnLeft, width, row + 1, m_columnFormats.value(c),
                 m_pList->GetPrintItemText(item, c));
        }
        columnLeft += width;
    }

    // Footer lines under the table.
    fontHeight = usePart(Settings::Footer);
    // The alignment is still that of the last cell drawn.
    dc->setTextAlign(fw::TA_LEFT | fw::TA_TOP);
    // Two pen widths keep the footer's filled rectangles off the outer frame.
    rowTop = tableBottom + 2 * pen;
    for (const QString& line : m_footerLines) {
        dc->extTextOut(x0, rowTop + (footerHeight - fontHeight) / 2, cellOptions,
                       QRect(x0, rowTop, x1 - x0, footerHeight),
                       ExpandPageFields(line, page, count));
        rowTop += footerHeight;
    }

    // Font, colour and alignment go back to what the device context had when the page began.
    dc->setTextAlign(oldAlign);
    dc->setTextColor(oldColor);
    dc->selectFont(oldFont);
}
