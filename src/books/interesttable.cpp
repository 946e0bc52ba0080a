/*
 * Carries the data side of interest calculation on account books. Remembered settings become a
 * query, typed fields are checked and then replace that query's dates, account and rate, and
 * computed items become rows of text. The query's rate is per day; a monthly or yearly figure is
 * converted on the way in or out. Dates travel as YYYYMMDD text, so comparing texts compares dates
 * and fixed positions cut out year, month and day. Apart from one constant layout, nothing is kept
 * between calls.
 */
#include "books/interesttable.h"

#include <algorithm>
#include <cmath>

#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "shell/kqperiodlist.h"

namespace interesttable {

namespace {

// Controls of the interest dialog (866) and the posting dialog (867).
enum Control {
    StartYear = 1105,
    StartMonth = 1201,
    StartDay = 1202,
    EndYear = 1203,
    EndMonth = 1204,
    EndDay = 1205,
    Rate = 1206,
    Account = 1211,
    // The same number as StartYear is no clash: CheckInterestFields returns the first group and
    // CheckPostingFields the Post group, each for its own dialog.
    PostYear = 1105,
    PostMonth = 1230,
    PostDay = 1231,
    PostSummary = 1232,
};

// Zero padding keeps text order equal to date order: 2007, 3, 5 gives "20070305", which sorts
// before "20071201".
QString DateText(int year, int month, int day) {
    return QStringLiteral("%1%2%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// One date of three fields: the refusal of its first bad field, or the date.
CRefusal CheckDate(const QString& which, const QString& y, const QString& m, const QString& d,
                   int yearControl, int monthControl, int dayControl, QString& date) {
    const int year = ScanDecimalInt(y.trimmed());
    const int month = ScanDecimalInt(m.trimmed());
    const int day = ScanDecimalInt(d.trimmed());
    if (year < 1990 || year > 9999)
        return {which + QStringLiteral("的年度不合理，请重输!"), yearControl};
    if (month < 1 || month > 12)
        return {which + QStringLiteral("的月份不合理，请重输!"), monthControl};
    // The day comes last because its upper limit depends on year and month; with month 13 the
    // function has already returned and GetDaysInMonth is not asked.
    if (day < 1 || day > GetDaysInMonth(year, month))
        return {which + QStringLiteral("的日不合理，请重输!"), dayControl};
    // Written only once all three parts pass, so a refused date leaves the caller's text as it
    // was.
    date = DateText(year, month, day);
    return {};
}

// The result is spliced into SQL as a table name, which cannot be a bound parameter, so it must
// stay one of these fixed literals.
QString ChartTable(bool mainBook) {
    return mainBook ? QStringLiteral("Subt") : QStringLiteral("XM");
}

}  // namespace

// The position of each text is its meaning. QueryFromSettings and SettingsFromQuery use the same
// order, so a new setting has to be added in all three, along with the size check of 15.
QStringList DefaultSettings(int year) {
    const QString y = QString::number(year);
    return {y,
            QStringLiteral("01"),
            QStringLiteral("01"),
            y,
            QStringLiteral("12"),
            QStringLiteral("31"),
            QString(),
            QStringLiteral("0.3"),
            QStringLiteral("1"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("0")};
}

CInterestQuery QueryFromSettings(QStringList& s, int year, int& rateKind) {
    // A list of any other length is replaced whole, in the caller's variable too, which keeps the
    // fixed indexes below in range.
    if (s.size() != 15) s = DefaultSettings(year);
    // Both years are overwritten, so a range remembered as 2006 and loaded for 2007 starts and
    // ends in 2007. Months and days are joined unpadded and must already be two digits.
    s[0] = s[3] = QString::number(year);
    CInterestQuery q;
    q.startDate = s.at(0) + s.at(1) + s.at(2);
    q.endDate = s.at(3) + s.at(4) + s.at(5);
    q.account = s.at(6);
    q.dailyRate = StrToDouble(s.at(7).trimmed());
    q.direction = ScanDecimalInt(s.at(8));
    q.equalMonths = ScanDecimalInt(s.at(9));
    // A stored kind outside the enum is pulled to the nearest one: 7 becomes Yearly, -1 becomes
    // Daily.
    rateKind = std::clamp(ScanDecimalInt(s.at(10)), 0, 2);
    q.allLevels = ScanDecimalInt(s.at(11));
    q.include = ScanDecimalInt(s.at(12));
    q.own = ScanDecimalInt(s.at(13));
    q.dropZero = ScanDecimalInt(s.at(14));
    return q;
}

QStringList SettingsFromQuery(const CInterestQuery& q, int rateKind) {
    // Thousands separators are taken out so that the stored text is a plain number when
    // QueryFromSettings reads it back.
    QString rate = FormatNumber(q.dailyRate, 0, 0, 6).remove(QLatin1Char(','));
    if (rate.trimmed().isEmpty()) rate = QStringLiteral("0");
    const auto flag = [](int value) { return QString::number(value); };
    return {q.startDate.mid(0, 4),
            q.startDate.mid(4, 2),
            q.startDate.mid(6, 2),
            q.endDate.mid(0, 4),
            q.endDate.mid(4, 2),
            q.endDate.mid(6, 2),
            q.account,
            rate,
            flag(q.direction),
            flag(q.equalMonths),
            flag(rateKind),
            flag(q.allLevels),
            flag(q.include),
            flag(q.own),
            flag(q.dropZero)};
}

void InitFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("利息计算表");
    def.nOpen = 0;
    def.nTopNum = 1;
}

void InitColumns(CKqFormDef& def) {
    // Each id is 100 plus the field number, so the code column is 102 and the interest column 121.
    def.m_formulas = {
        CKqFormFormula(100 + FieldCode, 1414, 0, 0, QStringLiteral("账户代码/CLASSNOSTRING/LEFT")),
        CKqFormFormula(100 + FieldName, 4550, 0, 0, QStringLiteral("账户名称/MDBSTRING/LEFT")),
        CKqFormFormula(100 + FieldProduct, 1515, 2, 2, QStringLiteral("积    数/NUMBER/RIGHT")),
        CKqFormFormula(100 + FieldInterest, 1515, 2, 2, QStringLiteral("利    息/NUMBER/RIGHT")),
    };
}

void InitNotes(CKqFormDef& def) {
    // Entries reading 系统生成 are placeholders beside their captions; RateCaption and PeriodText word
    // the rate name and the period.
    def.m_notes = {
        CKqFormNote(0, 0, 0, 1, 0, QStringLiteral("账户代码前导"), QStringLiteral("账户代码：")),
        CKqFormNote(0, 0, 9, 1, 0, QStringLiteral("账户代码"), QStringLiteral("系统生成")),
        CKqFormNote(0, 1, 0, 1, 0, QStringLiteral("账户名称前导"), QStringLiteral("账户名称：")),
        CKqFormNote(0, 1, 9, 1, 0, QStringLiteral("账户名称"), QStringLiteral("系统生成")),
        CKqFormNote(0, 2, 0, 1, 0, QStringLiteral("利率名称"), QStringLiteral("系统生成")),
        CKqFormNote(0, 2, 9, 1, 0, QStringLiteral("利率"), QStringLiteral("系统生成")),
        CKqFormNote(0, 3, 0, 1, 0, QStringLiteral("计息方法前导"), QStringLiteral("计息方法：")),
        CKqFormNote(0, 3, 9, 1, 0, QStringLiteral("计息方法"), QStringLiteral("系统生成")),
        CKqFormNote(0, 3, 38, 1, 0, QStringLiteral("时间"), QStringLiteral("系统生成")),
        CKqFormNote(0, 3, 88, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页")),
        CKqFormNote(0, 3, 89, 1, 0, QStringLiteral("套打页码"), QStringLiteral("#pp")),
        CKqFormNote(1, 0, 0, 1, 0, QStringLiteral("主管前导"), QStringLiteral("会计主管：")),
        CKqFormNote(1, 0, 10, 1, 0, QStringLiteral("主管名"), QStringLiteral("系统生成")),
        CKqFormNote(1, 0, 80, 1, 0, QStringLiteral("制表员前导"), QStringLiteral("制表：")),
        CKqFormNote(1, 0, 88, 1, 0, QStringLiteral("操作员"), QString()),
    };
}

QString AmountText(double value) {
    // Half a cent is the limit, so -0.004 gives an empty text instead of "-0.00", while 0.006
    // gives "0.01".
    if (std::fabs(value) < 0.005) return QString();
    return QString::asprintf("%.2f", value);
}

QVector<CKqStringArray> InterestRows(const CInterestItemArray& items, const QVector<int>& fields) {
    const int columns = int(fields.size());
    QVector<CKqStringArray> rows;
    rows.reserve(items.size());
    for (const CInterestItem& item : items) {
        CKqStringArray row;
        // With four shown columns a row has seven cells: name at 4, product at 5, interest at 6.
        // The extras are filled whichever columns are shown, so they can be read when a column is
        // hidden.
        row.SetSize(columns + kExtraCells);
        const QString product = AmountText(item.product);
        const QString interest = AmountText(item.interest);
        row[columns + NameCell] = item.name;
        row[columns + ProductCell] = product;
        row[columns + InterestCell] = interest;
        for (int c = 0; c < columns; ++c) {
            switch (fields.at(c)) {
                case FieldCode:
                    row[c] = item.code;
                    break;
                case FieldName:
                    row[c] = item.name;
                    break;
                case FieldProduct:
                    row[c] = product;
                    break;
                case FieldInterest:
                    row[c] = interest;
                    break;
                default:
                    break;
            }
        }
        rows.append(row);
    }
    return rows;
}

// A daily 0.3 is 9 a month and 108 a year.
double RateInKind(double daily, int kind) {
    return kind == Yearly ? daily * 30 * 12 : kind == Monthly ? daily * 30 : daily;
}

// The inverse of RateInKind: 108 a year gives 0.3 a day. Both treat an unknown kind as daily.
double DailyRate(double rate, int kind) {
    return kind == Yearly ? rate / 30 / 12 : kind == Monthly ? rate / 30 : rate;
}

QString RateText(double rate) {
    // Rounded more coarsely than in SettingsFromQuery, which passes 6 here, so the stored rate can
    // hold digits that this text drops.
    QString text = FormatNumber(rate, 0, 0, 4).remove(QLatin1Char(','));
    return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
}

QString RateCaption(int kind) {
    return kind == Yearly    ? QStringLiteral("年 利 率：")
           : kind == Monthly ? QStringLiteral("月 利 率：")
                             : QStringLiteral("日 利 率：");
}

QString PeriodText(const QString& start, const QString& end) {
    const auto date = [](const QString& d) {
        return d.mid(0, 4) + QStringLiteral("年") + d.mid(4, 2) + QStringLiteral("月") +
               d.mid(6, 2) + QStringLiteral("日");
    };
    return date(start) + QStringLiteral(" 至 ") + date(end);
}

CRefusal CheckInterestFields(const CInterestFields& f, int rateKind, bool mainBook,
                             CInterestQuery& query, fw::Database* db) {
    // The dates stay in locals until every check has passed; a refusal therefore leaves the query
    // untouched.
    QString start, end;
    CRefusal refusal = CheckDate(QStringLiteral("起息日"), f.startYear, f.startMonth, f.startDay,
                                 StartYear, StartMonth, StartDay, start);
    if (!refusal.accepted()) return refusal;
    refusal = CheckDate(QStringLiteral("止息日"), f.endYear, f.endMonth, f.endDay, EndYear,
                        EndMonth, EndDay, end);
    if (!refusal.accepted()) return refusal;
    // Equal dates are refused as well: the range must span at least two different days.
    if (start >= end) return {QStringLiteral("止息日不合理，请重输!"), EndYear};
    const QString account = f.account.trimmed();
    // An empty account skips the lookup and goes into the query as empty.
    if (!account.isEmpty()) {
        fw::BoundSql count(QStringLiteral("Select Count(*) From ") + ChartTable(mainBook) +
                           QStringLiteral(" Where "));
        count += CodeTreeCondition(QStringLiteral("KNO"), account);
        if (QueryScalarLong(db, count) < 1)
            return {QStringLiteral("指定账户不存在，请重输!"), Account};
    }
    // Converted before the test, so the lower limit applies to the daily rate: 0.0003 passes as a
    // daily rate, but as a yearly one it is about 0.0000008 and is refused.
    const double daily = DailyRate(StrToDouble(f.rate.trimmed()), rateKind);
    if (!IsNumber(f.rate.trimmed()) || daily < 0.000001)
        return {QStringLiteral("日利率是一个千分数，且不得小于或等“0”，请重输!"), Rate};
    query.startDate = start;
    query.endDate = end;
    query.account = account;
    query.dailyRate = daily;
    return {};
}

QString CheckInterestBook(bool mainBook, fw::Database* db) {
    if (QueryScalarLong(db, QStringLiteral("Select Count(*) From ") + ChartTable(mainBook)) < 1)
        return QStringLiteral("本年度未建立账户无需计息！");
    // P0 goes with the chart Subt and PX with XM, so both counts look at the same book. An empty
    // result means the dialog may open.
    if (QueryScalarLong(db, QStringLiteral("Select Count(*) From ") +
                                (mainBook ? QStringLiteral("P0") : QStringLiteral("PX")) +
                                QStringLiteral(" Where MK='4'")) < 1)
        return QStringLiteral("本年度无任何数据，无需计息！");
    return {};
}

CRefusal CheckPostingFields(const QString& year, const QString& month, const QString& day,
                            const QString& summary, QString& date, fw::Database* db) {
    // CheckDate fills date before the year and summary are checked, so date can be set although
    // the result is a refusal; go by accepted().
    CRefusal refusal =
        CheckDate(QStringLiteral("记账日期"), year, month, day, PostYear, PostMonth, PostDay, date);
    if (!refusal.accepted()) return refusal;
    // Text comparison again, with both bounds inclusive: the first and last months of the book's
    // year come from FormatDateText.
    if (date < FormatDateText(db, 1, 0) || date > FormatDateText(db, 12, 1))
        return {QStringLiteral("记账日期已不在当前注册年度内，请重输!"), PostYear};
    if (summary.trimmed().isEmpty()) return {QStringLiteral("摘要不能为空，请重输!"), PostSummary};
    return {};
}

const CBookLayout& Layout() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The lambdas only drop arguments that this table does not need.
    static const CBookLayout layout{
        InitFormDef,
        [](CKqFormDef& def, bool) { InitColumns(def); },
        [](int field, int, bool) { return ColumnVisibility(field); },
        InitNotes,
    };
    return layout;
}

}  // namespace interesttable
