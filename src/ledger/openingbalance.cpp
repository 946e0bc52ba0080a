#include "ledger/openingbalance.h"

#include <QHash>
#include <cmath>

#include "base/kqdbset.h"
#include "ledger/closemonth.h"
#include "ledger/zwsubt.h"
#include "platform/db/recordset.h"
#include "shell/kqenvironment.h"
#include "shell/kqperiodlist.h"
#include "shell/operatorhost.h"

namespace {

// An opening line: no voucher number.
const QString kOpeningLine = QStringLiteral("(CER Is Null Or Trim(CER)='')");
// The same as two tests that an index on CER can serve: a null number, and
// a number below "!" (where every text of blanks sorts) that trims to nothing.
const QString kNullNumber = QStringLiteral("CER Is Null");
const QString kBlankNumber = QStringLiteral("CER<'!' And Trim(CER)=''");

// The month values (TT) of the line table, each found by one seek of its
// index; `nullMonth` tells whether lines without one exist.
fw::SqlParams MonthValues(fw::Database* db, const QString& table, bool* nullMonth) {
    fw::SqlParams months;
    fw::Recordset rs(*db);
    rs.open(QStringLiteral("Select Min(TT) From %1").arg(table));
    while (!rs.isEOF() && !rs.isNull(0)) {
        const QString month = rs.getText(0);
        months << month;
        rs.close();
        rs.open(QStringLiteral("Select Min(TT) From %1 Where TT>?").arg(table), {month});
    }
    rs.close();
    *nullMonth = QueryScalarLong(
                     db, QStringLiteral("Select Count(*) From %1 Where TT Is Null").arg(table)) > 0;
    return months;
}

bool NoAuxiliary(const QString& kind) {
    return kind.isEmpty() || kind == QLatin1String("0");
}

}  // namespace

// The first day of accounting month 1 as stored, empty when it is no
// eight-character date.
QString OpeningLineDate(fw::Database* db) {
    CKqPeriodList calendar;
    LoadCalendar(calendar, db);
    for (const CKqPeriod& period : std::as_const(calendar))
        if (period.m_nNumber == 1)
            return period.m_strValue.size() == 8 ? period.m_strValue : QString();
    return {};
}

QString COpeningBalance::LineTable() const {
    return CZwSubt(m_nBook).LineTable();
}

void COpeningBalance::ReplaceLines(const QString& code, const COpeningLine* line,
                                   fw::Database* db) const {
    db->execute(
        QStringLiteral("Delete From %1 Where RTrim(KNO)=? And %2").arg(LineTable(), kOpeningLine),
        {code});
    if (line) AddLine(code, *line, db);
}

void COpeningBalance::AddLine(const QString& code, const COpeningLine& line,
                              fw::Database* db) const {
    db->execute(QStringLiteral("Insert Into %1 (T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                               "Values (?,?,0,?,?,?,?,?,'4','01',?,'0','0')")
                    .arg(LineTable()),
                {line.date, line.number, line.summary, code, line.direction, line.amount,
                 line.quantity, line.operatorNo});
}

QString COpeningBalance::ClosedRefusal(fw::Database* db) {
    return CMonthClosing::ClosedRefusal(db, QStringLiteral("不能再修改期初余额"));
}

QString COpeningBalance::Summary(bool previousYearExists) {
    return previousYearExists ? QStringLiteral("上 年 结 转") : QStringLiteral("期 初 余 额");
}

int COpeningBalance::Read(const QString& code, fw::Database* db) {
    m_dQuantity = 0;
    m_dAmount = 0;
    fw::Recordset rs(*db);
    rs.open(QStringLiteral("Select F,MY,NU From %1 Where RTrim(KNO)=? And %2")
                .arg(LineTable(), kOpeningLine),
            {code});
    if (rs.isEOF()) return 0;
    m_dAmount = rs.getDouble(1);
    m_dQuantity = rs.getDouble(2);
    return rs.getLong(0);
}

void COpeningBalance::ReadForAccounts(const QString& parent, const CKqDataArray& accounts,
                                      QVector<COpeningBalance>& result, fw::Database* db,
                                      int book) {
    const qsizetype first = result.size();
    QHash<QString, qsizetype> index;  // the first listed account of a code
    for (const CKqData& account : accounts) {
        const QString code = account.m_strValues.at(CZwSubt::KNO);
        if (!index.contains(code)) index.insert(code, result.size());
        result.append(COpeningBalance(book));
    }
    const QString table = CZwSubt(book).LineTable();
    const auto addLines = [&](const fw::BoundSql& where) {
        fw::BoundSql sql(
            QStringLiteral("Select RTrim(KNO),Sum(F*MY),Sum(F*NU) From %1 Where ").arg(table));
        sql += where;
        sql += QStringLiteral(" Group By RTrim(KNO)");
        fw::Recordset rs(*db);
        for (rs.open(sql.sql, sql.params); !rs.isEOF(); rs.moveNext()) {
            // The line goes to the first listed account that is its code or
            // lies above it.
            const QString code = rs.getText(0);
            qsizetype target = -1;
            for (qsizetype end = 0; end >= 0 && end <= code.size();) {
                end = code.indexOf(u'-', end + 1);
                const auto found = index.constFind(end < 0 ? code : code.left(end));
                if (found != index.constEnd() && (target < 0 || *found < target)) target = *found;
                if (end < 0) break;
            }
            if (target < 0) continue;
            result[target].m_dAmount += rs.getDouble(1);
            result[target].m_dQuantity += rs.getDouble(2);
        }
    };
    if (!parent.isEmpty()) {
        // The parent's tree is a range of the account index.
        fw::BoundSql where(kOpeningLine + QStringLiteral(" And "));
        where += CodeTreeCondition(QStringLiteral("KNO"), parent, QStringLiteral("-"));
        addLines(where);
    } else {
        // The whole book: the (TT, CER) index serves the opening lines month
        // value by month value, where one condition on CER would read every
        // line of the year.
        bool nullMonth = false;
        const fw::SqlParams months = MonthValues(db, table, &nullMonth);
        QStringList monthTests;
        if (!months.isEmpty())
            monthTests << QStringLiteral("TT In (%1)")
                              .arg(QStringList(months.size(), QStringLiteral("?")).join(u','));
        if (nullMonth) monthTests << QStringLiteral("TT Is Null");
        for (const QString& months_ : std::as_const(monthTests))
            for (const QString& number : {kNullNumber, kBlankNumber})
                addLines(fw::BoundSql(
                    months_ + QStringLiteral(" And ") + number,
                    months_.startsWith(QLatin1String("TT In")) ? months : fw::SqlParams()));
    }
    for (qsizetype i = first; i < result.size(); ++i)
        if (NoAuxiliary(accounts.at(i - first).m_strValues.at(CZwSubt::FZ)))
            result[i].m_dQuantity = 0;
}

int COpeningBalance::Write(const QString& code, int direction, double quantity, double amount,
                           fw::Database* db) {
    const QString date = OpeningLineDate(db);
    if (date.isEmpty()) return 0;
    QString operatorNo;
    bool previousYear = false;
    if (OperatorHost* host = RunningOperator()) {
        CKqEnvironment& env = host->GetOperatorEnvironment();
        operatorNo = env.GetOperatorNo();
        previousYear = !env.GetYearFilePath(true).isEmpty();
    }
    const QString parent = CKqData::ParentCode(code);
    fw::Transaction transaction(*db);
    // Asked inside the write: another program may just have closed a month.
    if (!ClosedRefusal(db).isEmpty()) return Closed;
    if (!parent.isEmpty()) ReplaceLines(parent, nullptr, db);
    COpeningLine line{date,
                      QStringLiteral("    "),
                      Summary(previousYear),
                      operatorNo,
                      direction >= 0 ? 1 : -1,
                      std::round(amount * 100) / 100,
                      std::round(quantity * 10000) / 10000};
    ReplaceLines(code, std::fabs(quantity) + std::fabs(amount) > 0.0001 ? &line : nullptr, db);
    transaction.commit();
    return 1;
}
