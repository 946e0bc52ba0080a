#include "ledger/ledgerfunctions.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/kqdbset.h"
#include "base/smallutil.h"
#include "ledger/entrytype.h"
#include "ledger/ledgerbalancecache.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "report/caculatechild.h"

namespace {

const QString kSelectionChars = QStringLiteral("0123456789-\\;*?");
const QString kCodeChars = QStringLiteral("0123456789-");
const char* const kPartColumns[] = {"KNO", "KNO0", "KNO1", "DW", "JC"};
constexpr int kMaxParts = 5;

bool g_fastPath = true;

// A month as the month conditions write it: two digits, or more.
QString monthText(int month) {
    return QString::number(month).rightJustified(2, QLatin1Char('0'));
}

int compareText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
}

// The months of a month list as the month conditions write them, each
// range from its first to its last month.
using MonthTexts = QVector<QPair<QString, QString>>;

MonthTexts monthTexts(const CCaculateChild::MonthList& months) {
    MonthTexts texts;
    for (const auto& [first, last] : months) texts.append({monthText(first), monthText(last)});
    return texts;
}

// Whether a group of lines meets the month condition the evaluator builds
// for the mode: the months themselves (voucher lines only), before the month
// (with the month's opening rows), or up to the month.
bool inMonths(const CLedgerBalanceCache::Group& group, int mode, const MonthTexts& months) {
    if (mode == CCaculateChild::MonthsThemselves) {
        if (group.kind != CLedgerBalanceCache::VoucherLine) return false;
        for (const auto& [first, last] : months) {
            if (compareText(group.month, first) >= 0 && compareText(group.month, last) <= 0)
                return true;
        }
        return false;
    }
    const int order = compareText(group.month, months.front().first);
    if (mode == CCaculateChild::BeforeMonth)
        return order < 0 || (order == 0 && group.kind == CLedgerBalanceCache::OpeningRow);
    return order <= 0;
}

bool inCategories(const CLedgerBalanceCache::Group& group, const QString& suffix) {
    if (suffix.isEmpty()) return true;
    if (group.categoryNull) return false;
    for (const QChar digit : suffix)
        if (compareText(group.category, QString(digit)) == 0) return true;
    return false;
}

// Direction times amount (quantity) over the groups in the months and
// categories; with a side (1 debit, -1 credit) the amounts of that side alone.
double keptSum(const QVector<CLedgerBalanceCache::Group>& groups, int mode,
               const MonthTexts& months, const QString& suffix, bool quantities, int side) {
    double sum = 0;
    for (const auto& group : groups) {
        if (!inMonths(group, mode, months) || !inCategories(group, suffix)) continue;
        const double number = quantities ? group.quantity : group.amount;
        if (side == 0)
            sum += group.direction * number;
        else if (group.direction == side)
            sum += number;
    }
    return sum;
}

// Adds a balance to the debit balances (credit: the credit balances, taken
// positive) when it is one.
void addBalance(double& total, double balance, bool credit) {
    if (!credit && balance > 0.000001) total += balance;
    if (credit && balance < -0.000001) total -= balance;
}

// The balances one account code at a time (the t functions) from the groups
// of each code of the selection: every code with lines in the months, blanks
// at its end left off, counts with the balance of that code and the codes
// below it in the months and categories, as a selection of that code alone
// would have it. The debit balances (credit: the credit balances, positive)
// are added up. False, with nothing added, when such a code is not one that
// names itself in a selection: the lines then answer.
bool keptBalances(const QVector<CLedgerBalanceCache::CodeGroups>& codes, int mode,
                  const MonthTexts& months, const QString& suffix, bool quantities, bool credit,
                  double& total) {
    struct Balance {
        QString code;
        double balance;
    };
    QVector<Balance> own;  // of each code alone, in the order of the codes
    QStringList selected;
    for (const auto& [code, groups] : codes) {
        own.append({code, keptSum(groups, mode, months, suffix, quantities, 0)});
        if (std::none_of(groups.begin(), groups.end(),
                         [&](const auto& group) { return inMonths(group, mode, months); }))
            continue;
        const QString trimmed = RightTrimmedBlanks(code);
        if (trimmed.isEmpty() || !AreAllCharsIn(trimmed, kCodeChars)) return false;
        selected << trimmed;
    }
    selected.removeDuplicates();
    total = 0;
    for (const QString& code : selected) {
        const QString below = code + QLatin1Char('-'), beyond = code + QLatin1Char('.');
        auto it = std::lower_bound(own.cbegin(), own.cend(), code,
                                   [](const Balance& b, const QString& c) { return b.code < c; });
        double balance = 0;
        for (; it != own.cend() && it->code < beyond; ++it)
            if (it->code == code || it->code >= below) balance += it->balance;
        addBalance(total, balance, credit);
    }
    return true;
}

QString argumentAt(const QString& arguments, int index) {
    int start = 0, end = 0;
    return CCaculate::GetArgument(arguments, index, start, end).trimmed();
}

// One call of a ledger function on its evaluator.
class LedgerCall {
public:
    LedgerCall(CCaculateChild& eval, QString& value, int& type)
        : m_eval(eval), m_value(value), m_type(type) {}

    int Period(const QString& arguments);
    int Header(const QString& name, const QString& arguments);
    int Amount(const QString& kind, bool quantities, const QString& suffix,
               const QString& arguments);
    int Passed(const QString& suffix, const QString& arguments);
    int PassedBothWays(const QString& suffix, const QString& arguments);
    int EntryTypes(bool bothWays, const QString& suffix, const QString& arguments);
    int Composite(bool credit, const QString& suffix, const QString& arguments);

private:
    // An account selection turned into its table and condition.
    struct Selection {
        QString table;  // P0, or PM when it names project or unit parts
        fw::BoundSql condition;
        QString code;  // the one account code, when the selection is no more
    };

    int Fail(int code) {
        m_eval.SetError(code);
        return -1;
    }
    int Number(double number) {
        m_value = CCaculate::NumberText(number);
        m_type = CCaculate::TypeNumber;
        return 1;
    }
    bool Evaluate(const QString& text, QString& value) {
        std::unique_ptr<CCaculate> child = m_eval.CreateChild();
        int type = CCaculate::TypeNumber;
        return m_eval.EvaluateWithChild(*child, text, value, type);
    }
    bool EvaluateNumber(const QString& text, double& number) {
        std::unique_ptr<CCaculate> child = m_eval.CreateChild();
        if (child->EvaluateNumber(text, number)) return true;
        m_eval.CopyError(*child);
        return false;
    }
    int EvaluateFormula(const QString& formula) {
        double number = 0;
        if (!EvaluateNumber(formula, number)) return -1;
        return Number(number);
    }

    bool BuildSelection(const QString& account, Selection& selection);
    bool BuildMonths(const QString& argument, int mode, fw::BoundSql& condition);
    bool OpenFile(const QString& argument) { return m_eval.OpenFileArgument(argument); }
    static fw::BoundSql Categories(const QString& suffix);
    bool Scalar(const fw::BoundSql& sql, double& number);
    bool PassedAmount(const QString& debit, const QString& credit, const QString& months,
                      const QString& suffix, double& amount);

    CCaculateChild& m_eval;
    QString& m_value;
    int& m_type;
};

// " And (bz=? Or bz=?)" with "1" and "2" for the suffix "12"; empty without one.
fw::BoundSql LedgerCall::Categories(const QString& suffix) {
    if (suffix.isEmpty()) return {};
    QList<fw::BoundSql> parts;
    for (const QChar digit : suffix)
        parts << fw::BoundSql(QStringLiteral("bz=?"), {QString(digit)});
    fw::BoundSql out(QStringLiteral(" And "));
    out += fw::inBrackets(fw::joinBound(parts, QStringLiteral(" Or ")));
    return out;
}

bool LedgerCall::BuildSelection(const QString& account, Selection& selection) {
    QString text = account;
    if (!AreAllCharsIn(text, kSelectionChars)) {
        QString evaluated;
        if (!Evaluate(account, evaluated)) return false;
        text = evaluated.trimmed();
        // What an expression gives is a code list, never a piece of a query.
        if (!AreAllCharsIn(text, kSelectionChars)) return Fail(CCaculate::ErrSymbol) > 0;
    }
    const QStringList parts = text.split(QLatin1Char('\\'));
    if (parts.size() > kMaxParts) return Fail(CCaculate::ErrSymbol) > 0;
    QList<fw::BoundSql> conditions;
    bool beyondAccount = false;
    selection.code.clear();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part.isEmpty()) continue;
        if (i == 0 && AreAllCharsIn(part, kCodeChars)) selection.code = part;
        fw::BoundSql condition;
        if (!m_eval.BuildCodeCondition(part, condition, QLatin1String(kPartColumns[i]),
                                       i == 0 ? QStringLiteral("-") : QString()))
            return false;
        conditions << condition;
        beyondAccount = beyondAccount || i > 0;
    }
    if (beyondAccount) selection.code.clear();
    selection.table = beyondAccount ? QStringLiteral("PM") : QStringLiteral("P0");
    selection.condition = conditions.isEmpty() ? fw::BoundSql(QStringLiteral("1=1"))
                                               : fw::joinBound(conditions, QStringLiteral(" And "));
    return true;
}

bool LedgerCall::BuildMonths(const QString& argument, int mode, fw::BoundSql& condition) {
    CCaculateChild::MonthList months;
    if (!m_eval.ParseMonthList(argument.isEmpty() ? QStringLiteral("#y") : argument, mode, months))
        return false;
    condition = CCaculateChild::BoundMonthCondition(months, mode, QStringLiteral("TT"),
                                                    QStringLiteral("CER"));
    return true;
}

bool LedgerCall::Scalar(const fw::BoundSql& sql, double& number) {
    try {
        number = QueryScalarDouble(m_eval.GetCurDataFile(), sql);
        return true;
    } catch (const fw::DbError&) {
        return Fail(CCaculateChild::ErrOpenDatabase) > 0;
    }
}

// pzt(): the period date as yyyymmdd text; pzt(n): its year (0), month (1)
// or day (any other n). In a template run the period is the voucher's date.
int LedgerCall::Period(const QString& arguments) {
    if (!m_eval.CheckArgCountRange(arguments, 0, 1)) return -1;
    const CKqbbRef& period = m_eval.m_defaultRef;
    const CCaculateChild::TemplateContext& run = m_eval.m_template;
    const int year = run.active ? run.year : period.m_nYear;
    const int month = run.active ? run.month : period.m_nMonth;
    const int day = run.active ? run.day : period.m_nDay;
    if (CCaculate::CountArguments(arguments) == 0) {
        m_value = QString::number(year * 10000 + month * 100 + day);
        m_type = CCaculate::TypeText;
        return 1;
    }
    double n = 0;
    if (!EvaluateNumber(arguments, n)) return -1;
    return Number(n == 0 ? year : n == 1 ? month : day);
}

// p: the header's first amount; jp, pj, dp, pd: its second; pk: its name
// or, with n from 0 to 3, its n-th text. In a template run the amounts are
// the lines accepted so far: jp and pj their debit total, dp and pd their
// credit total, p the debit total less the credit total (what a line that
// balances the voucher takes).
int LedgerCall::Header(const QString& name, const QString& arguments) {
    const CKqbbRef& header = m_eval.m_defaultRef;
    const CCaculateChild::TemplateContext& run = m_eval.m_template;
    if (name != QLatin1String("pk") && run.active) {
        if (!m_eval.CheckArgCount(arguments, 0)) return -1;
        const double amount =
            name == QLatin1String("p")
                ? run.debitTotal - run.creditTotal
                : (name.contains(QLatin1Char('j')) ? run.debitTotal : run.creditTotal);
        m_value = QString::number(amount, 'f', 2);
        m_type = CCaculate::TypeNumber;
        return 1;
    }
    if (name != QLatin1String("pk")) {
        if (!m_eval.CheckArgCount(arguments, 0)) return -1;
        const double amount = name == QLatin1String("p") ? header.m_dNumber1 : header.m_dNumber2;
        m_value = QString::number(amount, 'f', 2);
        m_type = CCaculate::TypeNumber;
        return 1;
    }
    if (!m_eval.CheckArgCountRange(arguments, 0, 1)) return -1;
    m_type = CCaculate::TypeText;
    if (CCaculate::CountArguments(arguments) == 0) {
        m_value = header.m_strText;
        return 1;
    }
    double n = 0;
    if (!EvaluateNumber(arguments, n)) return -1;
    const QString* texts[] = {&header.m_strText1, &header.m_strText2, &header.m_strText3,
                              &header.m_strText4};
    if (!(n >= 0 && n <= 3 && n == std::floor(n))) return Fail(CCaculate::ErrNumber);
    m_value = *texts[int(n)];
    return 1;
}

// The plain and per-account sums: kind is the canonical name (fj, fd, nj,
// nd, y.., t..).
// In a template run an empty account names the account of the line being
// evaluated, and the arguments may be left out altogether.
int LedgerCall::Amount(const QString& kind, bool quantities, const QString& suffix,
                       const QString& arguments) {
    const CCaculateChild::TemplateContext& run = m_eval.m_template;
    if (!m_eval.CheckArgCountRange(arguments, run.active ? 0 : 1, 3)) return -1;
    if (!OpenFile(argumentAt(arguments, 2))) return -1;
    QString account = argumentAt(arguments, 0);
    if (account.isEmpty() && run.active) account = run.account;
    // A single account code is taken as it stands; its query condition is
    // built only when a query asks for it.
    Selection selection;
    const bool oneCode = !account.isEmpty() && AreAllCharsIn(account, kCodeChars);
    if (oneCode)
        selection.code = account;
    else if (!BuildSelection(account, selection))
        return -1;
    const QChar letter = kind.at(0);
    const bool period = letter == QLatin1Char('f') || letter == QLatin1Char('n');
    const int mode = period                           ? CCaculateChild::MonthsThemselves
                     : kind.at(2) == QLatin1Char('c') ? CCaculateChild::BeforeMonth
                                                      : CCaculateChild::UpToMonth;
    QString monthArgument = argumentAt(arguments, 1);
    if (monthArgument.isEmpty()) monthArgument = QStringLiteral("#y");
    CCaculateChild::MonthList monthList;
    if (!m_eval.ParseMonthList(monthArgument, mode, monthList)) return -1;
    const bool credit = kind.at(1) == QLatin1Char('d');

    if (g_fastPath && !selection.code.isEmpty() && !monthList.isEmpty()) {
        // The account's groups answer every month, category and side, and
        // the groups of its codes the balances one code at a time.
        const MonthTexts texts = monthTexts(monthList);
        try {
            fw::Database& db = *m_eval.GetCurDataFile();
            if (letter != QLatin1Char('t')) {
                const double sum =
                    keptSum(CLedgerBalanceCache::Groups(db, selection.code), mode, texts, suffix,
                            quantities, letter == QLatin1Char('f') ? (credit ? -1 : 1) : 0);
                return Number(letter != QLatin1Char('f') && credit ? -sum : sum);
            }
            double total = 0;
            if (keptBalances(CLedgerBalanceCache::Codes(db, selection.code), mode, texts, suffix,
                             quantities, credit, total))
                return Number(total);
        } catch (const fw::DbError&) {
            return Fail(CCaculateChild::ErrOpenDatabase);
        }
    }
    if (oneCode && !BuildSelection(account, selection)) return -1;

    const fw::BoundSql months = CCaculateChild::BoundMonthCondition(
        monthList, mode, QStringLiteral("TT"), QStringLiteral("CER"));
    const QString column = quantities ? QStringLiteral("NU") : QStringLiteral("MY");
    const fw::BoundSql categories = Categories(suffix);
    // The lines of the selection in the months: "<selection> And <months>".
    fw::BoundSql lines = selection.condition;
    lines += QStringLiteral(" And ");
    lines += months;

    if (letter != QLatin1Char('t')) {
        fw::BoundSql sql((letter == QLatin1Char('f')
                              ? QStringLiteral("Select iif(Count(*)>0,Sum(%1),0)")
                              : QStringLiteral("Select iif(Count(*)>0,Sum(f*%1),0)"))
                             .arg(column) +
                         QStringLiteral(" From %1 Where Mk = '4' And ").arg(selection.table));
        sql += lines;
        if (letter == QLatin1Char('f'))
            sql += credit ? QStringLiteral(" And f=-1") : QStringLiteral(" And f=1");
        sql += categories;
        double sum = 0;
        if (!Scalar(sql, sum)) return -1;
        // Credit balances and net credit amounts are positive when the
        // credit side is the larger.
        return Number(letter != QLatin1Char('f') && credit ? -sum : sum);
    }

    // Balances of the selected accounts one by one.
    const bool project = selection.table == QLatin1String("PM");
    QStringList accounts;
    try {
        fw::Recordset rs(*m_eval.GetCurDataFile());
        fw::BoundSql sql(
            project ? QStringLiteral("Select Distinct Rtrim(KNO),Rtrim(KNO0),Rtrim(KNO1),"
                                     "Rtrim(DW) From PM WHERE MK = '4' AND ")
                    : QStringLiteral("SELECT DISTINCT RTRIM(KNO) FROM P0 WHERE MK = '4' AND "));
        sql += lines;
        rs.open(sql.sql, sql.params);
        for (; !rs.isEOF(); rs.moveNext()) {
            QStringList codes;
            for (int i = 0; i < rs.columnCount(); ++i) codes << rs.getText(i);
            accounts << codes.join(QLatin1Char('\\'));
        }
    } catch (const fw::DbError&) {
        return Fail(CCaculateChild::ErrOpenDatabase);
    }
    double total = 0;
    for (const QString& account : accounts) {
        Selection one;
        if (!BuildSelection(account, one)) return -1;
        double balance = 0;
        fw::BoundSql sql(
            QStringLiteral("Select iif(Count(*)>0,SUM(F*%1),0) FROM %2 WHERE MK = '4' AND ")
                .arg(column, selection.table));
        sql += one.condition;
        sql += QStringLiteral(" AND ");
        sql += months;
        sql += categories;
        if (!Scalar(sql, balance)) return -1;
        addBalance(total, balance, credit);
    }
    return Number(total);
}

// The amount passed from the debit accounts to the credit accounts in the
// reviewed vouchers of the months: a voucher counts when it debits one of
// the first and credits one of the second; with other debit and other
// credit lines both it is a compound entry and counts nothing.
bool LedgerCall::PassedAmount(const QString& debit, const QString& credit, const QString& months,
                              const QString& suffix, double& amount) {
    Selection a, b;
    if (!BuildSelection(debit, a) || !BuildSelection(credit, b)) return false;
    if (a.table != QLatin1String("P0") || b.table != QLatin1String("P0"))
        return Fail(CCaculate::ErrSymbol) > 0;
    fw::BoundSql monthCondition;
    if (!BuildMonths(months, CCaculateChild::MonthsThemselves, monthCondition)) return false;
    // "(<debit accounts> And F=1) Or (<credit accounts> And F=-1)"
    fw::BoundSql matched(QStringLiteral("("));
    matched += a.condition;
    matched += QStringLiteral(" And F=1) Or (");
    matched += b.condition;
    matched += QStringLiteral(" And F=-1)");
    amount = 0;
    try {
        fw::Database& db = *m_eval.GetCurDataFile();
        fw::Recordset vouchers(db);
        fw::BoundSql voucherSql(
            QStringLiteral("SELECT TRIM(T),TRIM(CER),SUM((ABS(F)+F)*MY)/2,"
                           "SUM((ABS(F)-F)*MY)/2 FROM P0 WHERE MK = '4' AND "));
        voucherSql += monthCondition;
        voucherSql += QStringLiteral(" AND ");
        voucherSql += fw::inBrackets(matched);
        voucherSql += Categories(suffix);
        voucherSql += QStringLiteral(" GROUP BY T,CER");
        vouchers.open(voucherSql.sql, voucherSql.params);
        fw::Recordset lines(db);
        fw::BoundSql linesSql(QStringLiteral("SELECT iif("));
        linesSql += matched;
        linesSql += QStringLiteral(",1,0),F,MY FROM P0 WHERE T=? AND CER=? Order By Rn");
        for (; !vouchers.isEOF(); vouchers.moveNext()) {
            lines.open(linesSql.sql,
                       linesSql.params + fw::SqlParams{vouchers.getText(0), vouchers.getText(1)});
            double matchedDebit = 0, matchedCredit = 0;
            bool hasDebit = false, hasCredit = false, otherDebit = false, otherCredit = false;
            for (; !lines.isEOF(); lines.moveNext()) {
                const double money = lines.getDouble(2);
                if (std::fabs(money) < 0.00001) continue;
                const bool isMatched = lines.getLong(0) == 1;
                const bool isDebit = lines.getLong(1) == 1;
                if (isMatched && isDebit) {
                    hasDebit = true;
                    matchedDebit += money;
                } else if (isMatched) {
                    hasCredit = true;
                    matchedCredit += money;
                } else if (isDebit) {
                    otherDebit = true;
                } else {
                    otherCredit = true;
                }
            }
            lines.close();
            if (!hasDebit || !hasCredit) continue;
            if (otherDebit && otherCredit) continue;
            amount += otherDebit ? matchedDebit : matchedCredit;
        }
    } catch (const fw::DbError&) {
        return Fail(CCaculateChild::ErrOpenDatabase) > 0;
    }
    return true;
}

// tl(debit accounts, credit accounts [, months [, file]]).
int LedgerCall::Passed(const QString& suffix, const QString& arguments) {
    if (!m_eval.CheckArgCountRange(arguments, 2, 4)) return -1;
    if (!OpenFile(argumentAt(arguments, 3))) return -1;
    double amount = 0;
    if (!PassedAmount(argumentAt(arguments, 0), argumentAt(arguments, 1), argumentAt(arguments, 2),
                      suffix, amount))
        return -1;
    return Number(amount);
}

QString passedFormula(const QString& suffix, const QString& a, const QString& b,
                      const QString& months, const QString& file) {
    return QStringLiteral("tl%1(%2,%3,%4,%5)").arg(suffix, a, b, months, file);
}

// tll(A, B [, months [, file]]): passed from A to B less passed back.
int LedgerCall::PassedBothWays(const QString& suffix, const QString& arguments) {
    if (!m_eval.CheckArgCountRange(arguments, 2, 4)) return -1;
    const QString a = argumentAt(arguments, 0), b = argumentAt(arguments, 1);
    const QString months = argumentAt(arguments, 2), file = argumentAt(arguments, 3);
    return EvaluateFormula(passedFormula(suffix, a, b, months, file) + QLatin1Char('-') +
                           passedFormula(suffix, b, a, months, file));
}

// tp / tpp(entry types [, months [, file]]): the amounts passed by the
// entries of the listed entry types (tpp: less what passed back).
int LedgerCall::EntryTypes(bool bothWays, const QString& suffix, const QString& arguments) {
    if (!m_eval.CheckArgCountRange(arguments, 1, 3)) return -1;
    QString codes;
    if (!Evaluate(argumentAt(arguments, 0), codes)) return -1;
    const QString months = argumentAt(arguments, 1), file = argumentAt(arguments, 2);
    if (!OpenFile(file)) return -1;
    QStringList terms;
    try {
        for (const QString& written : codes.split(QLatin1Char(';'))) {
            const QString code = written.trimmed();
            if (code.isEmpty()) continue;
            CEntryType entryType;
            if (!entryType.Load(fw::gbk::justifyRight(code, CEntryType::kCodeWidth, u'0'),
                                m_eval.GetCurDataFile()))
                continue;  // no such entry type
            const QString a = entryType.m_strDebit.trimmed(), b = entryType.m_strCredit.trimmed();
            // Patterns go into the formula as code lists only.
            if (!AreAllCharsIn(a, kSelectionChars) || !AreAllCharsIn(b, kSelectionChars))
                return Fail(CCaculate::ErrSymbol);
            QString term = passedFormula(suffix, a, b, months, file);
            if (bothWays) term += QLatin1Char('-') + passedFormula(suffix, b, a, months, file);
            terms << term;
        }
    } catch (const fw::DbError&) {
        return Fail(CCaculateChild::ErrOpenDatabase);
    }
    if (terms.isEmpty()) return Number(0);
    return EvaluateFormula(terms.join(QLatin1Char('+')));
}

// k / kj / jk (A, B [, months [, file]]): the net debit of B plus what passed
// from A to B less what passed back; kd / dk: the net credit of A instead.
int LedgerCall::Composite(bool credit, const QString& suffix, const QString& arguments) {
    if (!m_eval.CheckArgCountRange(arguments, 2, 4)) return -1;
    const QString a = argumentAt(arguments, 0), b = argumentAt(arguments, 1);
    QString months = argumentAt(arguments, 2), file = argumentAt(arguments, 3);
    if (months.isEmpty()) months = QStringLiteral("#y");
    if (file.isEmpty()) file = QStringLiteral("#z");
    const QString first = credit ? QStringLiteral("nd%1(%2,%3,%4)").arg(suffix, a, months, file)
                                 : QStringLiteral("n%1(%2,%3,%4)").arg(suffix, b, months, file);
    return EvaluateFormula(first + QLatin1Char('+') + passedFormula(suffix, a, b, months, file) +
                           QLatin1Char('-') + passedFormula(suffix, b, a, months, file));
}

}  // namespace

void CLedgerFunctions::SetFastPath(bool on) {
    g_fastPath = on;
}

int CLedgerFunctions::Call(CCaculate* caller, const QString& name, const QString& arguments,
                           QString& value, int& type) {
    auto* eval = dynamic_cast<CCaculateChild*>(caller);
    if (!eval) return 0;
    LedgerCall call(*eval, value, type);
    if (name == QLatin1String("pzt")) return call.Period(arguments);
    if (name == QLatin1String("p") || name == QLatin1String("jp") || name == QLatin1String("pj") ||
        name == QLatin1String("dp") || name == QLatin1String("pd") || name == QLatin1String("pk"))
        return call.Header(name, arguments);

    QString base = name, suffix;
    if (!eval->SplitKindNumber(base, suffix)) return 0;
    if (base == QLatin1String("k") || base == QLatin1String("kj") || base == QLatin1String("jk"))
        return call.Composite(false, suffix, arguments);
    if (base == QLatin1String("kd") || base == QLatin1String("dk"))
        return call.Composite(true, suffix, arguments);
    if (base == QLatin1String("tl")) return call.Passed(suffix, arguments);
    if (base == QLatin1String("tll")) return call.PassedBothWays(suffix, arguments);
    if (base == QLatin1String("tp")) return call.EntryTypes(false, suffix, arguments);
    if (base == QLatin1String("tpp")) return call.EntryTypes(true, suffix, arguments);

    QString kind = base;
    const int lowerCase = eval->NormaliseAmountKind(kind);
    if (lowerCase < 0) return 0;
    return call.Amount(kind, lowerCase == 0, suffix, arguments);
}
