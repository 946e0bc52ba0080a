/*
 * Searches a rectangle of grid cells through a caller's match function and keeps the dialog's
 * earlier texts and whole-cell flag as parameter rows. FindCell knows only positions; a caller can
 * build its match function from CellMatches. CKqSearchHistory goes through CKqParam on the
 * database it was given and caches nothing, so each call works on the stored rows.
 */
#include "forms/kqcellsearch.h"

#include "base/kqparam.h"

namespace kqsearch {

bool CellMatches(const QString& cellText, const QString& find, bool wholeCell) {
    // An empty search text is contained in every cell, but as a whole cell it equals only the
    // empty ones.
    return wholeCell ? cellText == find : cellText.contains(find, Qt::CaseSensitive);
}

bool FindCell(const CKqCellRect& rect, int startRow, int startColumn,
              const std::function<bool(int, int)>& matches, int& row, int& column) {
    if (rect.IsEmpty()) return false;
    const long long cells = (long long)(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
    int r = startRow;
    int c = startColumn;
    long long examined = 0;
    // A start outside the rectangle reaches it within one pass over the
    // rows above it or one wrap to its top.
    long long guard = cells + (long long)(std::abs(startRow - rect.top) + 2) *
                                  (std::abs(startColumn) + rect.right + 2);
    while (examined < cells && guard-- > 0) {
        if (++c > rect.right) {
            c = rect.left;
            if (++r > rect.bottom) r = rect.top;
        }
        // This test comes before Contains so that a full round ends here. With columns 0 to 2,
        // rows 0 to 1 and a start at row 0, column 1, the order is (0,2), (1,0), (1,1), (1,2),
        // (0,0), then the stop.
        if (r == startRow && c == startColumn) return false;
        if (!rect.Contains(r, c)) continue;
        ++examined;
        if (matches(r, c)) {
            row = r;
            column = c;
            return true;
        }
    }
    return false;
}

}  // namespace kqsearch

QStringList CKqSearchHistory::Texts(int history) const {
    CKqParamArray rows;
    CKqParam().ReadGroup(history, rows, m_pDB);
    QStringList texts;
    for (const CKqParam& row : rows) texts << row.CsVal;
    return texts;
}

void CKqSearchHistory::Add(int history, const QString& text) {
    // A known text keeps its place; it is not moved to the front.
    for (const QString& known : Texts(history))
        if (known.compare(text, Qt::CaseInsensitive) == 0) return;
    CKqParam().PushFront(history, text, kMost, m_pDB);
}

int CKqSearchHistory::WholeCell() const {
    CKqParam row;
    if (CKqParam().Read(kWholeCell, 0, row, m_pDB) <= 0) return -1;
    return row.CsVal.trimmed() == QLatin1String("1") ? 1 : 0;
}

void CKqSearchHistory::SetWholeCell(bool whole) {
    CKqParam param;
    param.Delete(kWholeCell, 0, m_pDB);
    CKqParam row;
    row.Set(kWholeCell, 0, QString(), whole ? QStringLiteral("1") : QStringLiteral("0"));
    param.Insert(row, m_pDB);
}
