/*
 * Keeps the start dates of the accounting months in memory and lets one of them be changed at a
 * time. Load fills the rows, Check judges a new date against the open year and the neighbouring
 * row, and SetPeriodValue runs Check, the caller's write and the log entry in that order before it
 * touches the row. Rows are addressed by position from 0, while the database and the modules know
 * them by number.
 */
#include "admin/businesscalendar.h"

#include "admin/adminlog.h"
#include "base/kqdatatype.h"
#include "base/smallutil.h"
#include "platform/sys/interaction.h"

namespace {

constexpr int kYearEnd = 13;

bool EightDigits(const QString& value) {
    if (value.size() != 8) return false;
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

int CBusinessCalendar::Load() {
    CKqPeriodList rows;
    LoadCalendar(rows, m_db);
    m_rows.RemoveAll();
    // Rows past the thirteenth are dropped, so a longer list still counts as complete in
    // IsComplete.
    for (int i = 0; i < rows.GetSize() && i < 13; ++i) m_rows.Add(rows.GetAt(i));
    return m_rows.size();
}

void CBusinessCalendar::WriteDefault() {
    WriteDefaultCalendar(m_db, m_year);
    Load();
}

QString CBusinessCalendar::Check(int row, const QString& value, bool* unchanged) const {
    if (unchanged) *unchanged = false;
    if (!EightDigits(value)) return QStringLiteral("设置无效,时期应为8位数字!");
    // The row is used as an index without a test; SetPeriodValue tests the range before it calls.
    const CKqPeriod& period = m_rows.at(row);
    if (value == period.m_strValue) {
        if (unchanged) *unchanged = true;
        return QString();
    }
    const int y = value.left(4).toInt();
    const int m = value.mid(4, 2).toInt();
    const int d = value.mid(6, 2).toInt();
    // With 2024 open, the first row takes 2023 or 2024, the thirteenth 2024 or 2025, and the rows
    // between only 2024.
    const int lowest = row == 0 ? m_year - 1 : m_year;
    const int highest = row == 12 ? m_year + 1 : m_year;
    if (y < lowest || y > highest) return QStringLiteral("所设置的年份无效!");
    // A negative day count becomes 0, so the next test refuses whatever day was given.
    const int days = std::max(0, GetDaysInMonth(y, m));
    if (d < 1 || d > days)
        return QStringLiteral("设置无效\n%1年%2月份的有效时期范围是1日～%3日")
            .arg(y)
            .arg(m)
            .arg(days);
    // The year end is compared with December's start, every other row with
    // the row after it. A damaged calendar compares only with rows that
    // exist: the year end with the row numbered 12, any other row with the
    // next row of the list; without such a row there is nothing to compare.
    const int number = period.m_nNumber;
    if (number == kYearEnd) {
        for (const CKqPeriod& other : m_rows)
            if (other.m_nNumber == 12 && value <= other.m_strValue)
                return QStringLiteral("设置无效\n12月结束日已小于或等于12月份起始日!");
        return QString();
    }
    if (row + 1 < m_rows.size() && value >= m_rows.at(row + 1).m_strValue)
        return number == 12 ? QStringLiteral("设置无效\n12月份起始日已大于或等于所设置的年终日!")
                            : QStringLiteral("设置无效\n本月份起始日已大于或等于所设置的下月起始!");
    return QString();
}

bool CBusinessCalendar::SetPeriodValue(int row, const QString& value, const Saver& save) {
    if (row < 0 || row >= m_rows.size()) return false;
    bool unchanged = false;
    const QString refusal = Check(row, value, &unchanged);
    if (!refusal.isEmpty()) {
        fw::messageBox(refusal);
        return false;
    }
    if (unchanged) return false;
    CKqPeriod& period = m_rows[row];
    const QString old = period.m_strValue;
    // The log and the row follow only a successful save, so a refused write leaves both as they
    // were.
    if (!save(period.m_nNumber, value, old)) return false;
    admin_log::Write(admin_log::kBusinessMonth,
                     QStringLiteral("修改业务月") + old + QStringLiteral("为：") + value);
    period.m_strValue = value;
    return true;
}

bool CBusinessCalendar::Save(fw::Database* db, const QList<CKqDataType*>& modules, int number,
                             const QString& value, const QString& old) {
    // All modules are asked before the transaction starts, so a refusal by the last one leaves
    // nothing to undo.
    for (CKqDataType* module : modules)
        if (!module->CanChangeOpeningPeriod(number, value, old)) return false;
    fw::Transaction transaction(*db);
    for (CKqDataType* module : modules) module->ChangeOpeningPeriod(number, value, old);
    db->execute("Update SysCsTab Set CsVal=? Where CS=4 And Csn=?", {value, number});
    transaction.commit();
    return true;
}
