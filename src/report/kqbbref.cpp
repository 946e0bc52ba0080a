/*
 * Holds one report's cell texts in memory as a flat list, row after row, with its name and size.
 * Open reads a report from a file or through the database and hands it to Set, which replaces the
 * whole content at once. CellText, AddValues and CleanCellText then work on that content, and the
 * first two check indexes against the list, as its length need not equal rows times columns.
 */
#include "report/kqbbref.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QFileInfo>

#include "base/caculate.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "platform/sys/clock.h"
#include "report/caculatechild.h"
#include "shell/operatorhost.h"

CKqbbRef::CKqbbRef() {
    const QDate today = fw::clock::today();
    m_nYear = today.year();
    m_nMonth = today.month();
    m_nDay = today.day();
    // Clear leaves the date alone, so the day taken here survives later calls of it.
    Clear();
}

CKqbbRef::~CKqbbRef() = default;

void CKqbbRef::Clear() {
    m_bValid = false;
    m_strName.clear();
    m_nReserved1 = 0;
    m_nReserved2 = 0;
    m_aValues.clear();
    m_nRowNum = 0;
    m_nColNum = 0;
}

void CKqbbRef::Set(const QString& name, int rows, int columns, const QStringList& values) {
    m_bValid = true;
    m_strName = name;
    m_nReserved1 = 0;
    m_nReserved2 = 0;
    m_nRowNum = rows;
    m_nColNum = columns;
    m_aValues = values;
}

void CKqbbRef::SetFrom(const CKqbbRef& other) {
    Set(other.m_strName, other.m_nRowNum, other.m_nColNum, other.m_aValues);
    // Must follow Set, which marks the content valid whatever the source was. The two reserved
    // integers are reset, not copied.
    m_bValid = other.m_bValid;
}

bool CKqbbRef::Open(const QString& name) {
    const QString ext = CKqPathUtil().GetExt(name);
    CKqbbData sheet;
    if (ext == QLatin1String("ZRQ") || ext == QLatin1String("YMV")) {
        if (!QFileInfo(name).isFile()) return false;
        // Needs a name to live until the end of the block and so cover LoadFile; a temporary would
        // end on this line.
        const CKqbbData::QuietLoad quiet;
        if (!sheet.LoadFile(name)) return false;
    } else if (ext.isEmpty()) {
        fw::Database* db = GetCurDatabase();
        try {
            if (!sheet.LoadValuesByRef(name, db && db->isOpen() ? db : nullptr,
                                       &CCaculateChild::OpenNamedYearFile))
                return false;
        } catch (const fw::DbError&) {
            return false;
        }
    } else {
        return false;
    }
    // Reached only after a successful load, so a failed Open keeps the previous content.
    Set(name, sheet.nRowNum, sheet.nColNum, sheet.aText);
    return true;
}

QString CKqbbRef::CellText(int column, int row) const {
    if (column < 0 || row < 0 || column >= m_nColNum || row >= m_nRowNum) return QString();
    // With 5 columns, column 2 of row 3 is entry 2 + 5 * 3 = 17.
    const qsizetype index = qsizetype(column) + qsizetype(m_nColNum) * row;
    return index < m_aValues.size() ? m_aValues.at(index) : QString();
}

void CKqbbRef::AddValues(const CKqbbRef& other, const QVector<CKqbbPair>& formats, int power,
                         int decimals) {
    const int rows = std::min(m_nRowNum, other.m_nRowNum);
    const int columns = std::min(m_nColNum, other.m_nColNum);
    // The power divides the added values only: "10" plus "25000" with power 4 is 10 + 2.5 = 12.5.
    const double scale = std::pow(10.0, -power);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The two reports may differ in width, so the same cell has its own index in each
            // list.
            const qsizetype from = qsizetype(c) + qsizetype(other.m_nColNum) * r;
            const qsizetype to = qsizetype(c) + qsizetype(m_nColNum) * r;
            if (from >= other.m_aValues.size() || to >= formats.size() || to >= m_aValues.size())
                continue;
            if (formats.at(to).x < 0) continue;  // a text cell of this report
            const QString& add = other.m_aValues.at(from);
            const QString& mine = m_aValues.at(to);
            if (!IsNumber(add) || !IsNumber(mine)) continue;
            const double sum = CCaculate::ReadNumber(mine) + CCaculate::ReadNumber(add) * scale;
            QString text = FormatNumber(sum, 0, 0, decimals);
            text.remove(QLatin1Char(','));
            m_aValues[to] = text;
        }
    }
}

void CKqbbRef::CleanCellText(QString& text) const {
    // The name's extension decides, so texts of other reports stay as they are.
    if (CKqPathUtil().GetExt(m_strName) != QLatin1String("ZRQ")) return;
    const qsizetype separator = text.indexOf(QChar(CKqbbData::kCellSeparator));
    if (separator >= 0) text.truncate(separator);
    if (!text.contains(QChar(CKqbbData::kFormatCode))) return;
    int count = INT_MAX;
    CKqPathUtil().GetDisplayLength(text, count);
}
