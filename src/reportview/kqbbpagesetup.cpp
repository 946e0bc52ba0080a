/*
 * Carries the page set-up between a sheet, a plain set of values and the texts shown for them.
 * FromSheet makes the values, Check judges them against the sheet's row and column counts, and
 * ToSheet writes them back. ToSheet stores what it is given without checking, so Check has to come
 * first. Everything is static and without state; lengths stay whole tenths of a millimetre, and
 * units matter only where texts are made or read.
 */
#include "reportview/kqbbpagesetup.h"

#include <algorithm>
#include <cmath>

#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "reportview/kqbbpages.h"

namespace {

// ZoomEntries and ZoomIndex must share this step, or an index would point at the wrong entry. From
// 10 to 400 it gives 79 entries.
constexpr int kZoomStep = 5;

// Compares every ordered pair, so the lines need not be sorted. Duplicates differ by 0 and do not
// count as neighbours.
bool neighbours(const QVector<qint32>& lines) {
    for (qint32 a : lines)
        for (qint32 b : lines)
            if (b - a == 1) return true;
    return false;
}

// The range is half open, so a fixed count of 0 makes it empty and forbids no line.
bool anyIn(const QVector<qint32>& lines, int from, int end) {
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](qint32 line) { return line >= from && line < end; });
}

}  // namespace

CKqbbPageSetup::Values CKqbbPageSetup::FromSheet(const CKqbbData& s) {
    Values v;
    // The lowest bit holds the print order. abs is needed because the remainder of a negative odd
    // number is -1.
    v.printOrder = std::abs(s.bIsRowFirst % 2);
    v.orientation = s.IsLandscape() ? 1 : 0;
    // A landscape sheet stores its paper exchanged: 2970 by 2100 is shown as width 2100 and length
    // 2970. ToSheet does the reverse, and both must change together.
    v.paperWidth = v.orientation ? s.sizePaper.y : s.sizePaper.x;
    v.paperLength = v.orientation ? s.sizePaper.x : s.sizePaper.y;
    v.left = s.rectBound.left;
    v.top = s.rectBound.top;
    v.right = s.rectBound.right;
    v.bottom = s.rectBound.bottom;
    v.leftColumns = s.rectStatic.left;
    v.topRows = s.rectStatic.top;
    v.rightColumns = s.rectStatic.right;
    v.bottomRows = s.rectStatic.bottom;
    v.rowLines = s.aRowBreak;
    v.columnLines = s.aColBreak;
    v.zoom = CKqbbPages::ClampZoom(s.nLpFact);
    return v;
}

void CKqbbPageSetup::ToSheet(const Values& v, CKqbbData& s) {
    // Packs both choices into one number: order 1 in landscape gives 3.
    s.bIsRowFirst = v.printOrder + 2 * v.orientation;
    s.aRowBreak = v.rowLines;
    s.aColBreak = v.columnLines;
    s.rectBound = {v.left, v.top, v.right, v.bottom};
    s.rectStatic = {v.leftColumns, v.topRows, v.rightColumns, v.bottomRows};
    s.sizePaper = v.orientation ? CKqbbPair{v.paperLength, v.paperWidth}
                                : CKqbbPair{v.paperWidth, v.paperLength};
    s.nLpFact = v.zoom;
}

// The order of the tests decides which message appears when several rules are broken. It also
// matters for the later tests: each fixed count is known to lie within the sheet before the sums
// and page line ranges use it.
std::optional<CKqbbPageSetup::Failure> CKqbbPageSetup::Check(const Values& v, int rows,
                                                             int columns) {
    const auto fail = [](const char* text, int control) {
        return std::optional<Failure>(Failure{QString::fromUtf8(text), control});
    };
    if (v.paperWidth <= 0) return fail("纸张宽度不合理！", PaperWidth);
    if (v.paperLength <= 0) return fail("纸张长度不合理！", PaperLength);
    if (v.top < 0) return fail("页面上边距不合理！", TopMargin);
    if (v.bottom < 0) return fail("页面下边距不合理！", BottomMargin);
    if (v.left < 0) return fail("页面左边距不合理！", LeftMargin);
    if (v.right < 0) return fail("页面右边距不合理！", RightMargin);
    // Summed in 64 bits, as margins have no upper limit of their own. Margins that use up the
    // whole width pass: 1050 + 1050 on 2100.
    if (qint64(v.paperWidth) < qint64(v.left) + v.right)
        return fail("纸张宽、页面左边距、右边距三个数字互相矛盾！", PaperWidth);
    if (qint64(v.paperLength) < qint64(v.top) + v.bottom)
        return fail("纸张长、页面上边距、下边距三个数字互相矛盾！", PaperLength);
    if (v.topRows > rows || v.topRows < 0) return fail("上边固定行数不合理！", TopRows);
    if (v.bottomRows > rows || v.bottomRows < 0) return fail("下边固定行数不合理！", BottomRows);
    if (v.topRows + v.bottomRows > rows)
        return fail("上边固定行数、下边固定行数、总行数三个数字互相矛盾！", TopRows);
    if (v.leftColumns > columns || v.leftColumns < 0)
        return fail("左边固定栏数不合理！", LeftColumns);
    if (v.rightColumns > columns || v.rightColumns < 0)
        return fail("右边固定栏数不合理！", RightColumns);
    if (v.leftColumns + v.rightColumns > columns)
        return fail("左边固定栏数、右边固定栏数、总栏数三个数字互相矛盾！", LeftColumns);
    if (neighbours(v.rowLines)) return fail("行分页线不能连续！", RowLines);
    if (neighbours(v.columnLines)) return fail("栏分页线不能连续！", ColumnLines);
    if (anyIn(v.rowLines, 0, v.topRows)) return fail("上边固定参照行不能选为行分页线！", RowLines);
    // With 20 rows and 2 fixed at the bottom, lines on rows 18 and 19 are refused, while 17, the
    // last body row, passes.
    if (anyIn(v.rowLines, rows - v.bottomRows, rows))
        return fail("下边固定参照行不能选为行分页线！", RowLines);
    if (anyIn(v.columnLines, 0, v.leftColumns))
        return fail("左边固定参照栏不能选为栏分页线！", ColumnLines);
    if (anyIn(v.columnLines, columns - v.rightColumns, columns))
        return fail("右边固定参照栏不能选为栏分页线！", ColumnLines);
    return std::nullopt;
}

// ---- texts ----

QString CKqbbPageSetup::LengthText(int tenths, Unit unit) {
    // 2100 tenths read "210.00" in millimetres and "21.00" in centimetres.
    return QString::asprintf("%.2f", double(tenths) / UnitFactor(unit));
}

double CKqbbPageSetup::ReadShown(const QString& text) {
    return StrToDouble(text.trimmed());
}

int CKqbbPageSetup::ReadLength(const QString& text, Unit unit) {
    const double tenths = ReadShown(text) * UnitFactor(unit);
    // Checked before the cast, because converting a double outside the int range is undefined.
    // Not-a-number also ends here and gives the positive limit, since it does not compare below 0.
    if (!std::isfinite(tenths) || std::abs(tenths) >= 1e9)
        return tenths < 0 ? -1000000000 : 1000000000;
    return int(tenths);
}

QString CKqbbPageSetup::ConvertText(const QString& text, Unit from, Unit to) {
    // The same unit gives the text back exactly as typed, without forcing two decimals on it.
    if (from == to) return text;
    // With two different units only two directions remain: "210.00" millimetres become "21.00"
    // centimetres.
    const double factor = from == Millimetres ? 0.1 : 10;
    return QString::asprintf("%.2f", ReadShown(text) * factor);
}

QString CKqbbPageSetup::WidthLine(int tableWidth, int zoom, int left, int right) {
    // The factor 0.0001 joins the per cent of the zoom with the step from tenths of a millimetre
    // to centimetres. Margins are not zoomed: a table of 1800 at 50 per cent with margins of 100
    // each gives 9.0 + 2.0 = 11.0.
    return QString::asprintf("表宽+左右边距=%.1f(厘米)",
                             tableWidth * double(zoom) * 0.0001 + (double(left) + right) * 0.01);
}

QString CKqbbPageSetup::LengthLine(int tableLength, int zoom, int top, int bottom) {
    return QString::asprintf("表长+上下边距=%.1f(厘米)",
                             tableLength * double(zoom) * 0.0001 + (double(top) + bottom) * 0.01);
}

QStringList CKqbbPageSetup::ZoomEntries() {
    QStringList entries;
    // The number is padded to three places, so 10 becomes " 10"; ZoomOfEntry trims that off again.
    for (int z = CKqbbPages::kMinZoom; z <= CKqbbPages::kMaxZoom; z += kZoomStep)
        entries << QString::asprintf("%3d", z) + QStringLiteral("％");
    return entries;
}

int CKqbbPageSetup::ZoomIndex(int zoom) {
    // The division rounds down to the entry below: 103 gives index 18, the entry for 100.
    return (CKqbbPages::ClampZoom(zoom) - CKqbbPages::kMinZoom) / kZoomStep;
}

int CKqbbPageSetup::ZoomOfEntry(const QString& entry) {
    const qsizetype cut = entry.indexOf(QStringLiteral("％"));
    // An entry without the sign is read whole, so a bare number works too.
    return CKqbbPages::ClampZoom(StrToInt(entry.left(cut < 0 ? entry.size() : cut).trimmed()));
}

// ---- spin buttons ----

bool CKqbbPageSetup::CanStepMargin(double shown, bool up, bool room) {
    // Growing a margin needs free paper; shrinking it needs only a value above 0.
    return up ? shown < kMostLength && room : shown > 0;
}

bool CKqbbPageSetup::CanStepPaper(double shown, bool up, bool room) {
    // The reverse of a margin: shrinking the paper uses up the room, growing it does not.
    return up ? shown < kMostLength : shown > 0 && room;
}

bool CKqbbPageSetup::CanStepFixed(int count, bool up, int total, int opposite) {
    // The two opposite counts share the total: with 10 rows and 3 on the other side, the count
    // stops at 7.
    return up ? count < total - opposite : count >= 1;
}
