/*
 * Turns computed entry lines into a stored voucher by way of a header that is filled in stages.
 * CheckDate and CheckAttachments write what they accept into m_head, and Save later reads the
 * period from there, so both must have passed first. MergeLines and CheckLineAccounts work on the
 * caller's lines alone. Save repeats neither the date check nor the account check.
 */
#include "ledger/makevoucher.h"

#include <cmath>

#include "base/smallutil.h"
#include "ledger/zwsubt.h"
#include "shell/kqenvironment.h"
#include "shell/kqperiodlist.h"
#include "shell/operatorhost.h"
#include "shell/yearfileheader.h"

namespace {

// Text that is no number becomes 0 and is padded, so CheckDate meets it as a zero part; "7" at
// width 2 gives "07".
QString Digits(const QString& text, int width) {
    return QStringLiteral("%1").arg(text.trimmed().toInt(), width, 10, QLatin1Char('0'));
}

CKqEnvironment* Environment() {
    OperatorHost* host = RunningOperator();
    return host ? &host->GetOperatorEnvironment() : nullptr;
}

}  // namespace

CMadeVoucher::Refusal CMadeVoucher::CheckDate(QString& year, QString& month, QString& day,
                                              fw::Database* db) {
    // Measured before the padding: "24" becomes "0024", which has four characters and would no
    // longer show as short.
    const bool shortYear = year.trimmed().size() < 4;
    year = Digits(year, 4);
    month = Digits(month, 2);
    day = Digits(day, 2);
    const QString date = year + month + day;
    const int check = CheckDateText(date);
    if (day.toInt() == 0 || check == -4) return {QStringLiteral("日期不合适！"), DayField};
    if (month.toInt() == 0 || check == -3) return {QStringLiteral("月份不合适！"), MonthField};
    if (year.toInt() == 0 || shortYear || check == -1 || check == -2)
        return {QStringLiteral("年份不合适！"), YearField};
    // The period comes from the year file's calendar, so it can differ from the month typed; the
    // header's month takes the period.
    const int period = CountCalendarDates(date, db);
    if (period < 1 || period > 12) return {QStringLiteral("时间不在本年度内！"), DayField};
    m_head.m_strDate = date;
    m_head.m_strMonth = QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
    return {};
}

CMadeVoucher::Refusal CMadeVoucher::CheckAttachments(const QString& attachments) {
    if (attachments.trimmed().isEmpty())
        return {QStringLiteral("未录入附件数！"), AttachmentsField};
    m_head.m_nAttachments = attachments.trimmed().toInt();
    if (CKqEnvironment* env = Environment()) m_head.m_strMaker = env->GetOperatorNo();
    return {};
}

void CMadeVoucher::MergeLines(CVoucherLineArray& lines) {
    CVoucherLineArray debits, credits;
    for (const CVoucherLine& line : std::as_const(lines)) {
        // Directions of 0 and below go to the credit side, but the search still compares the exact
        // direction, so 0 and -1 on one account stay two lines.
        CVoucherLineArray& side = line.m_nDirection >= 1 ? debits : credits;
        auto same = std::find_if(side.begin(), side.end(), [&](const CVoucherLine& earlier) {
            return earlier.m_strAccount == line.m_strAccount &&
                   earlier.m_nDirection == line.m_nDirection;
        });
        if (same == side.end()) {
            side.Add(line);
            continue;
        }
        same->m_dAmount += line.m_dAmount;
        same->m_dQuantity += line.m_dQuantity;
    }
    lines = debits;
    for (const CVoucherLine& line : std::as_const(credits)) lines.Add(line);
}

CMadeVoucher::Refusal CMadeVoucher::CheckLineAccounts(const CVoucherLineArray& lines,
                                                      fw::Database* db) {
    const CZwSubt chart(1);
    for (const CVoucherLine& line : lines) {
        const AccountFacts facts = chart.LookUp(db, line.m_strAccount);
        // Tested before existence, so an account with sub-accounts is always refused as not
        // lowest-level.
        if (facts.hasSubAccounts)
            return {QStringLiteral("会计科目(%1)非最低级！").arg(line.m_strAccount), NoField};
        if (!facts.exists)
            return {QStringLiteral("会计科目(%1)不存在！").arg(line.m_strAccount), NoField};
    }
    if (lines.isEmpty()) return {QStringLiteral("未生成有效的会计分录行！"), YearField};
    return {};
}

CMadeVoucher::Refusal CMadeVoucher::Save(const CVoucherLineArray& lines, fw::Database* db) {
    // The business month as the year file holds it now.
    if (YearFileHeader::ClosedMonths(db) >= m_head.m_strMonth.toInt())
        return {QStringLiteral("本月已作月结，不能再作凭证！"), DayField};
    // The store leaves out lines of neither amount nor quantity; a voucher
    // of such lines only is not stored at all.
    const bool anyLine = std::any_of(lines.begin(), lines.end(), [](const CVoucherLine& line) {
        // Absolute values, so a line of -50 counts as much as one of 50.
        return std::fabs(line.m_dAmount) >= 0.000001 || std::fabs(line.m_dQuantity) >= 0.000001;
    });
    if (!anyLine) return {QStringLiteral("没有生成有效的分录行！"), NoField};
    // Work on a copy: a refused or throwing save leaves m_head as it was for another try.
    CVoucherHead head = m_head;
    if (CVoucherHead::Save(head, lines, QString(), QString(), db) != CVoucherHead::Saved)
        return {QStringLiteral("该凭证号已存在，不能存盘！"), NumberField};
    m_head = head;
    return {};
}
