// The conditions of ledger queries: month and code arguments of the ledger's
// data-fetch functions turned into WHERE conditions, and the amount kinds.

#include "base/dbfunctions.h"
#include "base/kqfilenamechecker.h"
#include "base/smallutil.h"
#include "platform/db/codepattern.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"
#include "report/caculatechild.h"

namespace {

const QString kBlanks = QStringLiteral(" \n\t\r");
// Text made up of these characters alone is used as codes just as it stands; a single other
// character sends it through EvaluateChild first.
const QString kCodeChars = QStringLiteral("0123456789-;*?");

// The parts of an argument at ";" outside double quotes.
QStringList splitParts(const QString& argument) {
    QStringList parts;
    const int count = CountFields(argument, QLatin1Char(';'), QLatin1Char('"'));
    for (int i = 0; i < count; ++i)
        parts << GetField(argument, i, QLatin1Char(';'), QLatin1Char('"'));
    return parts;
}

// "<column> Like <pattern>". A pattern of code characters alone is written as
// a literal, which the translator hands to the engine's own LIKE (a bound
// pattern costs a match of ours on every row); any other pattern, as a code
// computed by a formula may be, stays bound.
fw::BoundSql codeLike(const QString& column, const QString& pattern) {
    if (fw::isCodePattern(pattern))
        return column + QStringLiteral(" Like ") + fw::codePatternLiteral(pattern);
    return {column + QStringLiteral(" Like ?"), {pattern}};
}

// A month as two digits ("%2d" with the blank turned into "0").
QString monthText(int month) {
    // 3 gives "03" and 12 stays "12". Months are compared as text in the conditions, and without
    // the zero "3" would sort after "12".
    return QStringLiteral("%1")
        .arg(month, 2, 10, QLatin1Char(' '))
        .replace(QLatin1Char(' '), QLatin1Char('0'));
}

}  // namespace

// A single month gives first == last. The text may also be "from:to", split at the first colon; a
// second colon stays in the right half, which then fails the digit test.
bool CCaculateChild::ParseMonthRange(const QString& text, int& first, int& last) {
    const QString month = TrimChars(text, kBlanks);
    const qsizetype colon = month.indexOf(QLatin1Char(':'));
    QString from = month, to = month;
    if (colon >= 0) {
        // ":5" and "5:" have only one end and are refused instead of being read as open ranges.
        if (colon == 0 || colon == month.size() - 1) return Fail(ErrMonth);
        from = month.left(colon);
        to = month.mid(colon + 1);
    }
    if (!IsAllDigits(from) || !IsAllDigits(to)) return Fail(ErrMonth);
    first = ScanDecimalInt(from);
    last = ScanDecimalInt(to);
    // "5:3" becomes 3 and 5. The clause built from a range asks for >= first and <= last, so a
    // reversed pair would match no row.
    if (last < first) std::swap(first, last);
    return true;
}

// On success, months holds one pair for each part, in the order of the argument. After a failure
// it may hold the pairs of the parts read before the bad one.
bool CCaculateChild::ParseMonthList(const QString& argument, int mode, MonthList& months) {
    const QStringList parts = splitParts(argument);
    // The comparing modes need exactly one month to compare with: "3;5" is refused here and "3:5"
    // below with ErrBlock, while "3:3" passes. BoundMonthCondition relies on this.
    if (mode != MonthsThemselves && parts.size() > 1) return Fail(ErrParallel);
    months.clear();
    for (const QString& part : parts) {
        QString value;
        // The month or range is read from the value of the part, so a formula may yield "3:5" as
        // well as a plain month.
        if (!EvaluateChild(part, value)) return false;
        int first = 0, last = 0;
        if (!ParseMonthRange(value, first, last)) return false;
        if (mode != MonthsThemselves && first != last) return Fail(ErrBlock);
        months.append({first, last});
    }
    return true;
}

// The months 3:5 and 8 on a column c give "(c>=? AND c<=?) OR c=?" with the values "03", "05" and
// "08". The values must stay in the order of their question marks.
fw::BoundSql CCaculateChild::BoundMonthCondition(const MonthList& months, int mode,
                                                 const QString& column,
                                                 const QString& secondColumn) {
    QList<fw::BoundSql> conditions;
    QString single;  // the month of modes 1 and 2
    for (const auto& [first, last] : months) {
        const QString from = monthText(first);
        // The mode plays no part in a true range, since ParseMonthList lets one through for
        // MonthsThemselves only.
        if (first != last) {
            conditions << fw::BoundSql(QStringLiteral("(%1>=? AND %1<=?)").arg(column),
                                       {from, monthText(last)});
            continue;
        }
        const QString op = mode == BeforeMonth ? QStringLiteral("<")
                           : mode == UpToMonth ? QStringLiteral("<=")
                                               : QStringLiteral("=");
        conditions << fw::BoundSql(column + op + QLatin1Char('?'), {from});
        single = from;
    }

    fw::BoundSql condition = fw::joinBound(conditions, QStringLiteral(" OR "));
    if (!secondColumn.isEmpty()) {
        if (mode == MonthsThemselves) {
            // AND binds tighter than OR, so without these brackets the test of the second column
            // would apply to the last month alone.
            condition = fw::inBrackets(condition);
            condition += QStringLiteral(" AND ") + NotBlankTextCondition(secondColumn);
        } else if (mode == BeforeMonth) {
            // Rows of the month itself count as earlier when their second column is blank. Month 5
            // gives "c<? OR (c=? AND ...)" with "05" bound twice. UpToMonth needs no such
            // addition, as <= already takes in the whole month.
            condition += fw::BoundSql(
                QStringLiteral(" OR (%1=? AND %2)").arg(column, BlankTextCondition(secondColumn)),
                {single});
        }
    }
    return fw::inBrackets(condition);
}

QString CCaculateChild::MonthCondition(const MonthList& months, int mode, const QString& column,
                                       const QString& secondColumn) {
    return fw::withLiterals(BoundMonthCondition(months, mode, column, secondColumn));
}

// The argument is both input and result: it is replaced by the condition on success and keeps its
// text on failure.
bool CCaculateChild::BuildMonthCondition(QString& argument, int mode, const QString& column,
                                         const QString& secondColumn) {
    MonthList months;
    if (!ParseMonthList(argument, mode, months)) return false;
    argument = MonthCondition(months, mode, column, secondColumn);
    return true;
}

// The code 101 with the separator "-" gives c=101 or c Like "101-*", which finds 101 and 101-02
// but not 1012. With an empty separator it gives Like "101*", which finds all three. The caller's
// condition is set only when every part succeeded.
bool CCaculateChild::BuildCodeCondition(const QString& argument, fw::BoundSql& condition,
                                        const QString& column, const QString& separator) {
    QString codes = argument;
    // A formula is evaluated before the split because its value may itself be a list of codes;
    // parts that still hold other characters are evaluated one by one below.
    if (!AreAllCharsIn(codes, kCodeChars)) {
        QString value;
        if (!EvaluateChild(codes, value)) return false;
        codes = value;
    }
    QList<fw::BoundSql> clauses;
    for (const QString& part : splitParts(codes)) {
        QString code = part;
        if (!AreAllCharsIn(part, kCodeChars) && !EvaluateChild(part, code)) return false;
        fw::BoundSql clause;
        if (!separator.isEmpty()) {
            // The code itself first, then its sub-codes.
            const bool pattern = code.contains(QLatin1Char('*')) || code.contains(QLatin1Char('?'));
            clause = pattern ? codeLike(QStringLiteral("Rtrim(%1)").arg(column), code)
                             : fw::BoundSql(QStringLiteral("%1=?").arg(column), {code});
            clause += QStringLiteral(" Or ");
        }
        clause += codeLike(column, code + separator + QLatin1Char('*'));
        clauses << clause;
    }
    condition = fw::inBrackets(fw::joinBound(clauses, QStringLiteral(" OR ")));
    return true;
}

bool CCaculateChild::BuildCodeCondition(QString& argument, const QString& column,
                                        const QString& separator) {
    fw::BoundSql condition;
    if (!BuildCodeCondition(argument, condition, column, separator)) return false;
    argument = fw::withLiterals(condition);
    return true;
}

// Finds the letters of a kind in any order and writes them in a fixed one: "jf" gives "fj" and
// "cy" gives "yjc". Returns -1 with kind unchanged when it is not recognised, 0 when it held
// capitals and 1 otherwise.
int CCaculateChild::NormaliseAmountKind(QString& kind) {
    const QString k = kind.toLower();
    if (k.isEmpty()) return -1;
    const bool hadCapitals = k != kind;

    QString normal;
    const QString head2 = fw::gbk::leftBytes(k, 2);
    if (k == QLatin1String("f") || k == QLatin1String("n")) {
        normal = k + QLatin1Char('j');
    } else if (fw::gbk::byteLength(k) >= 2 &&
               (head2.contains(QLatin1Char('f')) || head2.contains(QLatin1Char('n')))) {
        const QChar letter = head2.contains(QLatin1Char('f')) ? QLatin1Char('f') : QLatin1Char('n');
        if (head2.contains(QLatin1Char('j')))
            normal = QString(letter) + QLatin1Char('j');
        else if (head2.contains(QLatin1Char('d')))
            normal = QString(letter) + QLatin1Char('d');
        else
            return -1;
    } else {
        const QString head3 = fw::gbk::leftBytes(k, 3);
        QChar letter;
        if (head3.contains(QLatin1Char('y')))
            letter = QLatin1Char('y');
        else if (head3.contains(QLatin1Char('t')))
            letter = QLatin1Char('t');
        else
            return -1;
        if (fw::gbk::byteLength(k) == 1) {
            normal = QString(letter) + QStringLiteral("jm");
        } else {
            QChar second, third;
            if (head3.contains(QLatin1Char('j')))
                second = QLatin1Char('j');
            else if (head3.contains(QLatin1Char('d')))
                second = QLatin1Char('d');
            if (head3.contains(QLatin1Char('c')))
                third = QLatin1Char('c');
            else if (head3.contains(QLatin1Char('m')))
                third = QLatin1Char('m');
            if (second.isNull() && third.isNull()) return -1;
            // Missing letters are filled in for short kinds only: "yj" becomes "yjm", but "yjx"
            // has its three bytes and is refused.
            if (fw::gbk::byteLength(head3) == 3 && (second.isNull() || third.isNull())) return -1;
            if (second.isNull()) second = QLatin1Char('j');
            if (third.isNull()) third = QLatin1Char('m');
            normal = QString(letter) + second + third;
        }
    }
    kind = normal;
    return hadCapitals ? 0 : 1;
}

// "yjm12" gives the kind "yjm" and the number "12". Both are already cut apart when the answer is
// false, as for "yjm1a", which leaves "1a" in number.
bool CCaculateChild::SplitKindNumber(QString& kind, QString& number) {
    qsizetype i = 0;
    while (i < kind.size() && !(kind.at(i) >= QLatin1Char('0') && kind.at(i) <= QLatin1Char('9')))
        ++i;
    number = kind.mid(i);
    kind.truncate(i);
    return IsAllDigits(number);
}
