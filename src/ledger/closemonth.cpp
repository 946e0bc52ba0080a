/*
 * Checks a month and closes it in the year file. Confirm drives the course: it counts the
 * vouchers, runs Check, asks the user and calls Close. Close tests everything again inside its
 * transaction, then, once committed, folds the line totals, refreshes the open environment and
 * writes the log entry. The number of closed months is read from the year file at each call and
 * not kept in the object.
 */
#include "ledger/closemonth.h"

#include <cmath>

#include "base/kqdbset.h"
#include "ledger/ledgermodule.h"
#include "ledger/linetotals.h"
#include "platform/db/database.h"
#include "platform/sys/interaction.h"
#include "shell/kqenvironment.h"
#include "shell/kqlogtask.h"
#include "shell/operatorhost.h"
#include "shell/yearfileheader.h"

namespace {

const QString kAllClosed = QStringLiteral("本年度12月份已月结！");
const QString kCaption = QStringLiteral("Korvane软件");
const QString kWarningCaption = QStringLiteral("黄牌警告：");

void Refuse(const QString& text) {
    fw::messageBox(text, kCaption, fw::MsgIcon::Error);
}

}  // namespace

QString CMonthClosing::ClosedRefusal(fw::Database* db, const QString& refused) {
    const int closed = YearFileHeader::ClosedMonths(db);
    if (closed <= 0) return {};
    return QStringLiteral("本年度已结账至%1月份，").arg(closed, 2, 10, QLatin1Char('0')) + refused +
           QStringLiteral("！");
}

// The padding to two digits matters beyond display, because the months are compared as text here
// and in the queries.
QString CMonthClosing::NextMonth() const {
    const int next = YearFileHeader::ClosedMonths(m_db) + 1;
    return QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0'));
}

// A text comparison, right only for two-digit months: "13" is greater than "12", but so would an
// unpadded "9" be.
QString CMonthClosing::CheckOpen(const QString& month) const {
    return month > QLatin1String("12") ? kAllClosed : QString();
}

int CMonthClosing::VoucherCount(const QString& month) const {
    return QueryScalarLong(m_db,
                           {QStringLiteral("Select Count(*) From CerDir Where TT=?"), {month}});
}

QString CMonthClosing::Check(const QString& month) const {
    if (QueryScalarLong(m_db, {QStringLiteral("Select Count(*) From CerDir Where TT=? And MK<>'4'"),
                               {month}}) > 0)
        return QStringLiteral("本月尚有未复核的凭证，不能结账!");

    if (QueryScalarLong(m_db, QStringLiteral("Select Count(*) From CerCls")) > 0) {
        // The numbers of each class run from 1 without a gap: as many
        // vouchers as the largest sequence. Class codes are compared in
        // characters, exactly.
        const int length =
            QueryScalarLong(m_db, QStringLiteral("Select Min(Len(Trim(CNO))) From CerCls"));
        KQ_Dbset prefixes(0, 0, 1, m_db);
        prefixes.m_strTextNames = QStringList{QStringLiteral("P")};
        prefixes.Open({QStringLiteral("Select Left(CER,?) As P From CerDir Where TT=? "
                                      "Group By Left(CER,?) Order By Left(CER,?)"),
                       {length, month, length, length}});
        for (; !prefixes.IsEOF(); prefixes.MoveNext()) {
            const QString prefix = prefixes.m_strValues.at(0);
            const fw::SqlParams params{month, length, prefix};
            const int count = QueryScalarLong(
                m_db, {QStringLiteral(
                           "Select Count(*) From CerDir Where TT=? And strcomp(Left(CER,?),?,0)=0"),
                       params});
            // Mid counts from 1, so length + 1 is the first character after the class.
            const int largest = QueryScalarLong(
                m_db, {QStringLiteral("Select Max(Val(Mid(CER,?))) From CerDir Where TT=? And "
                                      "strcomp(Left(CER,?),?,0)=0"),
                       {length + 1, month, length, prefix}});
            if (count != largest)
                return QStringLiteral("本月“%1”类凭证号不连续，不能结账!").arg(prefix);
        }
    } else {
        const int count = VoucherCount(month);
        const int largest = QueryScalarLong(
            m_db, {QStringLiteral("Select Max(Val(CER)) From CerDir Where TT=?"), {month}});
        if (count != largest) return QStringLiteral("本月凭证号不连续，不能结账!");
    }

    const double balance =
        QueryScalarDouble(m_db, {QStringLiteral("Select Sum(F*MY) From P0 Where TT=?"), {month}});
    // The tolerance absorbs the rounding of summed doubles; a difference of 0.01 is still refused.
    if (std::fabs(balance) > 0.00001) return QStringLiteral("本月账务未平衡，不能结账!");
    return QString();
}

QString CMonthClosing::Close(const QString& month) {
    {
        // A refusal in this block returns before CloseNextMonth, so it leaves the year file
        // unchanged.
        fw::Transaction transaction(*m_db);
        // Another window may have closed the month meanwhile, or changed
        // its vouchers since the checks were shown.
        if (!CheckOpen(month).isEmpty()) return kAllClosed;
        // If the dialog shows "03" and another window has closed it, NextMonth gives "04" and this
        // call is refused. CloseNextMonth is not told a month, so this test is what ties the
        // update to the month the user confirmed.
        if (NextMonth() != month) return QStringLiteral("%1 月份已结账！").arg(month);
        // An empty month has nothing to check. Vouchers entered since Confirm counted none make
        // the count positive here, and the checks then run.
        if (VoucherCount(month) > 0) {
            const QString refusal = Check(month);
            if (!refusal.isEmpty()) return refusal;
        }
        YearFileHeader::CloseNextMonth(m_db);
        transaction.commit();
    }
    // The month's end adds the lines waiting to be added to the totals, so
    // that the readers of the closed months find none to add, once the
    // closing stands; a disk without room leaves them for a later fold.
    if (CLineTotals::Present(m_db)) CLineTotals::FoldWithRoom(m_db);
    // There may be no running operator, or one working on another database; only an environment on
    // this same database object is refreshed.
    if (OperatorHost* host = RunningOperator()) {
        CKqEnvironment& env = host->GetOperatorEnvironment();
        if (env.GetDatabase() == m_db) env.GetMonth(true);
    }
    try {
        CKqLogTask(LedgerModule::kModuleNo, LedgerModule::OpCloseMonth,
                   month + QStringLiteral(" 月份结账"));
    } catch (const fw::DbError& e) {
        // The closing stands; only its log entry is missing.
        fw::messageBox(
            QStringLiteral("%1 月份已结账，但操作日志没有记下这次结账：\n").arg(month) + e.text(),
            kCaption, fw::MsgIcon::Warning);
    }
    return QString();
}

// False means either that the user declined, with no further message, or that a refusal was shown.
bool CMonthClosing::Confirm(const QString& month) {
    QString refusal;
    if (VoucherCount(month) == 0) {
        if (!fw::askYesNo(QStringLiteral("    本月没有处理任何账务，建议不做月结；若要坚持\r\r"
                                         "进行月结，则月结后将永远不能在本月处理任何账务。\r\r"
                                         "您是否坚持现在就做月结？"),
                          kWarningCaption, fw::MsgAnswer::No, fw::MsgIcon::Warning))
            return false;
    } else {
        refusal = Check(month);
        if (!refusal.isEmpty()) {
            Refuse(refusal);
            return false;
        }
        if (!fw::askYesNo(QStringLiteral("结账后，永远不能操纵本月数据。\r\r立即结账吗？"),
                          kWarningCaption, fw::MsgAnswer::No, fw::MsgIcon::Warning))
            return false;
    }
    // Close can refuse even after Check has passed, since the data may change while the question
    // is open.
    refusal = Close(month);
    if (!refusal.isEmpty()) {
        Refuse(refusal);
        return false;
    }
    return true;
}
