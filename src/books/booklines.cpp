/*
 * Merges several ordered statements into one stream of book lines. The constructor prepares one
 * statement per account read; Next steps the one whose line was handed out last and picks the
 * first of the lines at hand through Before. Before must rank lines just as the Order By does, or
 * the merged stream would be out of order. Line() holds a book line only after Next returned true.
 */
#include "books/booklines.h"

#include <QAnyStringView>
#include <algorithm>

#include "books/engineorder.h"
#include "books/ledgerlines.h"

CBookLines::CBookLines(fw::Database* db, const QString& table, const QList<fw::BoundSql>& accounts,
                       const fw::BoundSql& lines)
    : m_voucherKey(IsSecondBookTable(table) ? Operator : Voucher) {
    // Each key of the order is a column, so that the lines of several reads
    // compare as their statements ordered them.
    const QString select =
        QStringLiteral(
            "Select T,CER,MRY,0.5*(1+F)*MY As Debit,0.5*(1-F)*MY As Credit,TT,OPNO,"
            "Val(TT) As MonthNumber,Rn From ") +
        table + QStringLiteral(" Where ");
    const QString order =
        QStringLiteral(" Order By Val(TT),T,") +
        (m_voucherKey == Operator ? QStringLiteral("OPNO") : QStringLiteral("CER")) +
        QStringLiteral(",Rn");
    for (const fw::BoundSql& account : accounts) {
        // The brackets keep an Or inside the account's condition apart from the line condition
        // added next.
        fw::BoundSql where = fw::inBrackets(account);
        where.andAlso(lines);
        m_reads.push_back(db->prepare(select + where.sql + order));
        m_reads.back()->bind(where.params);
    }
}

CBookLines::~CBookLines() = default;

bool CBookLines::Next() {
    if (!m_started) {
        m_started = true;
        // Every read is stepped once to have its first line at hand; a read without lines never
        // enters m_open.
        for (size_t i = 0; i < m_reads.size(); ++i)
            if (m_reads[i]->step()) m_open.push_back(i);
    } else if (!m_open.empty() && !m_reads[m_current]->step()) {
        // Erasing keeps the remaining indexes ascending, on which the rule for equal lines below
        // rests.
        m_open.erase(std::find(m_open.begin(), m_open.end(), m_current));
    }
    if (m_open.empty()) return false;
    // The first of the reads' lines; of equal ones the earlier read's.
    m_current = m_open.front();
    for (size_t k = 1; k < m_open.size(); ++k)
        if (Before(m_open[k], m_current)) m_current = m_open[k];
    return true;
}

// A later key decides only when the earlier ones are equal. Lines equal in all four keys give
// false both ways, so Next stays with the earlier read.
bool CBookLines::Before(size_t a, size_t b) const {
    using engineorder::ColumnValue;
    using engineorder::Compare;
    const fw::Statement& x = *m_reads[a];
    const fw::Statement& y = *m_reads[b];
    if (const int c = Compare(ColumnValue(x, MonthNumber), ColumnValue(y, MonthNumber), false))
        return c < 0;
    if (const int c = Compare(ColumnValue(x, Date), ColumnValue(y, Date), true)) return c < 0;
    if (const int c = Compare(ColumnValue(x, m_voucherKey), ColumnValue(y, m_voucherKey), true))
        return c < 0;
    return Compare(ColumnValue(x, LineNumber), ColumnValue(y, LineNumber), false) < 0;
}

const QString& CLineText::Take(QByteArrayView bytes, bool* changed) {
    // Without m_read an empty first value would equal the empty m_text and not be reported as
    // changed.
    const bool differs = !m_read || !QAnyStringView::equal(QUtf8StringView(bytes), m_text);
    if (differs) {
        m_text = QString::fromUtf8(bytes);
        m_read = true;
    }
    if (changed) *changed = differs;
    return m_text;
}
