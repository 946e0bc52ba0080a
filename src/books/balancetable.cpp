/*
 * Turns a ledger query into the cells of a balance table and supplies the default form for it.
 * ReadAnswer collects the accounts, their amounts and the root's name under one read. BalanceRows
 * then derives opening figures, prices and directions, matching codes, names and amounts by index,
 * so the three must keep one order. Each row carries its signed balances in extra cells behind the
 * shown columns; SumRowIntoTotals adds those up, and TotalsTexts turns the sums back into
 * direction and absolute value. Settings convert to a query and back by fixed positions.
 */
#include "books/balancetable.h"

#include <QHash>
#include <QPair>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>

#include "base/kqdbset.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "forms/kqheaderblocks.h"
#include "ledger/zwsubt.h"
#include "shell/kqperiodlist.h"

namespace balancetable {

using namespace headerblocks;

namespace {

// The default also serves kind 3, where an account list can mix quantities and foreign currency,
// so the caption names both. Kind 0 lands there too, but its forms 0 and 1 have no quantity
// columns to caption.
QString QuantityCaption(int kind) {
    switch (kind) {
        case 1:
            return QStringLiteral("数量");
        case 2:
            return QStringLiteral("外币");
        default:
            return QStringLiteral("数量或外币");
    }
}

QString PriceCaption(int kind) {
    switch (kind) {
        case 1:
            return QStringLiteral("单价");
        case 2:
            return QStringLiteral("汇率");
        default:
            return QStringLiteral("单价或汇率");
    }
}

// The commas are taken out so that a cell holds a plain number: SumRowIntoTotals reads the debit
// and credit cells back with StrToDouble.
QString Number(double value, int least, int most) {
    return FormatNumber(value, 0, least, most).remove(QLatin1Char(','));
}

// The value with that many decimals, as printf's "%.*f" writes it.
QString Fixed(double value, int decimals) {
    char text[400];  // the longest double with four decimals fits
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the length has to come from end.ptr. The longest
    // text is a sign, 309 digits, a point and four decimals, 315 characters in all.
    return QString::fromLatin1(text, end.ptr - text);
}

// amount / quantity, never negative; 0 without a quantity.
double Price(double amount, double quantity) {
    // A quantity within the tolerance counts as none, which also keeps the division below away
    // from zero.
    if (std::fabs(quantity) <= 0.00001) return 0;
    const double price = amount / quantity;
    // Amount and quantity of opposite signs give no usable price: -100 over 5 is -20 and becomes
    // 0, while -100 over -5 gives 20.
    return price < -0.00001 ? 0 : price;
}

// The amount decides first, and the quantity only when the amount is within the tolerance of zero:
// amount 0 with quantity -3 gives -1. The result 0 means that neither holds anything, and
// BalanceRows then multiplies both by it, which clears tiny remainders.
int Direction(double amount, double quantity) {
    if (amount > 0.00001) return 1;
    if (amount < -0.00001) return -1;
    if (quantity > 0.00001) return 1;
    if (quantity < -0.00001) return -1;
    return 0;
}

QString DirectionText(int direction) {
    return direction > 0 ? QStringLiteral("借") : direction < 0 ? QStringLiteral("贷") : QString();
}

// Whether code a comes before code b in depth-first order: segment by
// segment, the numbers first, so that 1002-2 comes before 1002-10 as the
// chart's walks list them, then the texts; a code before its sub-codes.
bool CodeOrderLess(QStringView a, QStringView b) {
    // Where the segment that begins at `from` ends.
    const auto end = [](QStringView code, qsizetype from) {
        const qsizetype at = code.indexOf(u'-', from);
        return at < 0 ? code.size() : at;
    };
    qsizetype i = 0, j = 0;
    // A position equal to the size still stands for one empty segment, as in an empty code or
    // after a closing dash; only a position past the size means that the code is used up.
    while (i <= a.size() && j <= b.size()) {
        const qsizetype endA = end(a, i), endB = end(b, j);
        const QStringView x = a.sliced(i, endA - i), y = b.sliced(j, endB - j);
        // For 1002-2 and 1002-10 the first segments are equal and then 2 < 10 decides, where a
        // text comparison would put 10 first. Segments with equal numbers but different texts are
        // told apart by the next test, so two different codes never count as equal.
        const int nx = ScanDecimalInt(x), ny = ScanDecimalInt(y);
        if (nx != ny) return nx < ny;
        if (const int c = x.compare(y); c != 0) return c < 0;
        i = endA + 1;
        j = endB + 1;
    }
    // All segments compared so far were equal. With 1002 against 1002-1 only b has a segment left,
    // so a comes first. Two equal codes are both used up and give false, as the strict order
    // needed by the sort demands.
    return i <= a.size() ? false : j <= b.size();
}

}  // namespace

// The order is a contract: QueryFromSettings picks these items by index and SettingsFromQuery
// writes them in the same order, so a new setting has to be placed in all three.
QStringList DefaultSettings(fw::Database* db, int clockMonth) {
    return {FormatDateText(db, clockMonth, 0),
            FormatDateText(db, clockMonth, 1),
            QString(),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("0")};
}

CLedgerQuery QueryFromSettings(const QStringList& settings, int year, bool mainBook) {
    CLedgerQuery q;
    q.mainBook = mainBook;
    const QString y = QString::number(year);
    // The first four characters, the stored year, are replaced and the rest is kept: 2023-05-31
    // opened in the file of 2024 becomes 2024-05-31.
    q.startDate = y + settings.value(0).mid(4);
    q.endDate = y + settings.value(1).mid(4);
    q.account = settings.value(2);
    q.levelMode = settings.value(3);
    q.include = ScanDecimalInt(settings.value(4));
    q.own = ScanDecimalInt(settings.value(5));
    q.dropLevel = ScanDecimalInt(settings.value(6));
    q.dropNoMovement = ScanDecimalInt(settings.value(7));
    // The setting says "with period amounts" and the query says the opposite, so the flag is
    // turned round here and once more in SettingsFromQuery: the default "0" gives balanceOnly 1.
    q.balanceOnly = ScanDecimalInt(settings.value(8)) ? 0 : 1;
    return q;
}

// mainBook is not among the settings, so it has to be passed in again when they are read back. The
// year in the dates is stored but replaced at that point.
QStringList SettingsFromQuery(const CLedgerQuery& q) {
    return {q.startDate,
            q.endDate,
            q.account,
            q.levelMode,
            QString::number(q.include),
            QString::number(q.own),
            QString::number(q.dropLevel),
            QString::number(q.dropNoMovement),
            QString::number(q.balanceOnly ? 0 : 1)};
}

void InitFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("账户余额及发生额表");
    // InitHeaderBlocks takes this as the number of header lines; the split heading over debit and
    // credit needs more than one.
    def.nTopNum = 2;
    def.nOpen = 0;
}

// An odd form has the opening and period columns, and a form from 4 up has quantities and prices:
// form 5 has both, form 0 only code, name, closing direction and closing balance. The order of
// appending matters, because InitHeaderBlocks joins captions only over columns that stand next to
// each other.
void InitColumns(CKqFormDef& def, int form) {
    const bool period = form % 2 == 1;
    const bool quantities = form >= 4;
    QVector<CKqFormFormula>& f = def.m_formulas;
    f.clear();
    // The first argument is a Field value, either bare or with 100 added. The name is passed as 3
    // in forms with period amounts and as 103 in the others; the code starts as a bare 2 and gets
    // its 100 in the loop at the end.
    f << CKqFormFormula(FieldCode, 1414, 0, 0, QStringLiteral("账户代码/CLASSNOSTRING/LEFT"))
      << CKqFormFormula(period ? FieldName : 100 + FieldName, 4040, 0, 0,
                        QStringLiteral("账户名称/MDBSTRING/LEFT"));
    if (period) {
        f << CKqFormFormula(104, 202, 0, 0, QStringLiteral("期初余额方向/STRING/MID"));
        if (quantities)
            f << CKqFormFormula(130, 808, 0, 4, QStringLiteral("期初数量/NUMBER/RIGHT"))
              << CKqFormFormula(140, 1010, 2, 4, QStringLiteral("期初单价/NUMBER/RIGHT"));
        f << CKqFormFormula(120, 1212, 2, 2, QStringLiteral("期初余额/NUMBER/RIGHT"));
        if (quantities)
            f << CKqFormFormula(133, 707, 0, 4, QStringLiteral("借方数量发生数/NUMBER/RIGHT"))
              << CKqFormFormula(143, 909, 2, 4, QStringLiteral("借发生额单价/NUMBER/RIGHT"));
        f << CKqFormFormula(123, 1010, 2, 2, QStringLiteral("借方发生额/NUMBER/RIGHT"));
        if (quantities)
            f << CKqFormFormula(134, 707, 0, 4, QStringLiteral("贷方数量发生数/NUMBER/RIGHT"))
              << CKqFormFormula(144, 909, 2, 4, QStringLiteral("贷发生额单价/NUMBER/RIGHT"));
        f << CKqFormFormula(124, 1010, 2, 2, QStringLiteral("贷方发生额/NUMBER/RIGHT"));
    }
    f << CKqFormFormula(125, 202, 0, 0, QStringLiteral("期末余额方向/STRING/MID"));
    if (quantities)
        f << CKqFormFormula(136, 808, 0, 4, QStringLiteral("期末数量/NUMBER/RIGHT"))
          << CKqFormFormula(146, 1010, 2, 4, QStringLiteral("期末单价/NUMBER/RIGHT"));
    f << CKqFormFormula(126, 1212, 2, 2, QStringLiteral("期末余额/NUMBER/RIGHT"));
    // Only the code has visibility 1, so its type becomes 102; the other columns keep the number
    // given above.
    for (CKqFormFormula& formula : f)
        if (ColumnVisibility(formula.FieldNo()) == 1) formula.nType = 100 + formula.FieldNo();
}

void InitNotes(CKqFormDef& def) {
    def.m_notes = {
        CKqFormNote(0, 0, 1, 1, 0, QStringLiteral("账户代码前导"), QStringLiteral("账户代码：")),
        CKqFormNote(0, 0, 10, 1, 0, QStringLiteral("账户代码"), QStringLiteral("系统生成")),
        CKqFormNote(0, 1, 1, 1, 0, QStringLiteral("账户名称前导"), QStringLiteral("账户名称：")),
        CKqFormNote(0, 1, 10, 1, 0, QStringLiteral("账户名称"), QStringLiteral("系统生成")),
        CKqFormNote(0, 1, 40, 1, 0, QStringLiteral("日期"), QStringLiteral("系统生成")),
        CKqFormNote(0, 1, 85, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页")),
        CKqFormNote(0, 1, 86, 1, 0, QStringLiteral("套打页码"), QStringLiteral("#pp")),
        CKqFormNote(1, 0, 0, 1, 0, QStringLiteral("主管前导"), QStringLiteral("会计主管：")),
        CKqFormNote(1, 0, 10, 1, 0, QStringLiteral("主管名"), QStringLiteral("系统生成")),
        CKqFormNote(1, 0, 80, 1, 0, QStringLiteral("制表员前导"), QStringLiteral("制表：")),
        CKqFormNote(1, 0, 88, 1, 0, QStringLiteral("操作员(制表)"), QString()),
    };
}

// Looks up column positions in def, so the columns must be in place before this runs. Captions
// depend on which columns are shown and whether they are adjacent, not on the form number alone.
void InitHeaderBlocks(CKqFormDef& def, int form, int kind) {
    const int n = def.nTopNum;
    const QString quantity = QuantityCaption(kind);
    const QString price = PriceCaption(kind);
    const bool wide = form >= 4;

    QVector<int> shown;
    bool adjacent = false;
    // With the name column hidden, the code column stands for the account alone and gets one
    // caption over the full header height.
    if (!Positions(def, {FieldName}, shown, adjacent).isEmpty()) {
        SingleBlocks(def, {FieldCode, FieldName});
    } else {
        const QVector<int> code = Positions(def, {FieldCode}, shown, adjacent);
        if (!code.isEmpty())
            def.m_topWords.append(
                CKqFormTopWord(code.first(), 1, code.first(), n, QStringLiteral("账    户")));
    }

    // Captions for the lower header line, beneath a group's common caption; the groups of the
    // forms with quantities use them.
    const QHash<int, QString> below = {
        {FieldOpeningDirection, QStringLiteral("向")},
        {FieldClosingDirection, QStringLiteral("向")},
        {FieldOpeningQuantity, quantity},
        {FieldDebitQuantity, quantity},
        {FieldCreditQuantity, quantity},
        {FieldClosingQuantity, quantity},
        {FieldOpeningPrice, price},
        {FieldDebitPrice, price},
        {FieldCreditPrice, price},
        {FieldClosingPrice, price},
        {FieldOpening, QStringLiteral("金额")},
        {FieldDebit, QStringLiteral("金额")},
        {FieldCredit, QStringLiteral("金额")},
        {FieldClosing, QStringLiteral("金额")},
    };
    const QVector<int> opening = {FieldOpeningDirection, FieldOpeningQuantity, FieldOpeningPrice,
                                  FieldOpening};
    if (wide)
        SplitGroup(def, QStringLiteral("期初余额"), opening, below);
    else
        WholeGroup(def, QStringLiteral("期初余额"), opening, 1);

    if (wide) {
        SplitGroup(def, QStringLiteral("借方发生额"),
                   {FieldDebitQuantity, FieldDebitPrice, FieldDebit}, below);
        SplitGroup(def, QStringLiteral("贷方发生额"),
                   {FieldCreditQuantity, FieldCreditPrice, FieldCredit}, below);
    } else {
        const QVector<int> sides = Positions(def, {FieldDebit, FieldCredit}, shown, adjacent);
        if (n > 1 && sides.size() == 2 && adjacent && shown.first() == FieldDebit) {
            def.m_topWords.append(
                CKqFormTopWord(sides.at(0), 1, sides.at(1), n / 2, QStringLiteral("发  生  额")));
            def.m_topWords.append(
                CKqFormTopWord(sides.at(0), n / 2 + 1, sides.at(0), n, QStringLiteral("借方")));
            def.m_topWords.append(
                CKqFormTopWord(sides.at(1), n / 2 + 1, sides.at(1), n, QStringLiteral("贷方")));
        } else {
            SingleBlocks(def, {FieldDebit, FieldCredit});
        }
    }

    const QVector<int> closing = {FieldClosingDirection, FieldClosingQuantity, FieldClosingPrice,
                                  FieldClosing};
    const QVector<int> closingShown = Positions(def, closing, shown, adjacent);
    // A common caption over one column, or over columns with others between them, would not fit,
    // so each closing column then gets its own block.
    if (closingShown.size() < 2 || !adjacent)
        SingleBlocks(def, closing);
    else if (wide)
        SplitGroup(def, QStringLiteral("期末余额"), closing, below);
    else
        WholeGroup(def, QStringLiteral("期末余额"), closing, 2);
}

void ReadAccounts(bool mainBook, const QString& root, const QString& levelMode, fw::Database* db,
                  CKqDataArray& accounts) {
    CZwSubt subt(mainBook ? 1 : 0);
    subt.ParseFields();
    subt.SetCode(root);
    // Held to the end of the function, so that the count and the list below come from the same
    // state of the file.
    const fw::ConsistentRead read(*db);
    if (levelMode != QLatin1String("0")) {
        // Read into a local list first and moved over only on success, so a throw leaves the
        // caller's accounts as they were.
        CKqDataArray level;
        subt.ReadListOrThrow(db, level, 2);
        accounts = std::move(level);
        return;
    }
    // Every account below the root in one read, then in depth-first order.
    fw::BoundSql where(QStringLiteral("Where "));
    if (root.isEmpty())
        where += fw::BoundSql(QStringLiteral("KNO<>''"));
    else
        where += CodesBelowCondition(QStringLiteral("KNO"), root);
    // Records are copied, not moved, when the list grows: it is sized first.
    fw::BoundSql count(QStringLiteral("Select Count(*) From ") + subt.Table() + u' ');
    // The same condition as the list's own read, so the count matches the number of records to
    // reserve for.
    count += where;
    CKqDataArray all;
    all.reserve(QueryScalarLong(db, count));
    subt.ReadListOrThrow(db, all, 1, where);
    for (CKqData& account : all) {
        // Two spaces for each level above the account's own.
        const qsizetype indent = 2 * account.m_strValues.value(CZwSubt::KNO).count(u'-');
        // Code 1002-2-1 has two dashes, so its name gets four blanks; first-level names stay as
        // they are.
        if (indent > 0) account.m_strValues[CZwSubt::NA].insert(0, QString(indent, u' '));
    }
    const auto less = [](const CKqData& a, const CKqData& b) {
        return CodeOrderLess(a.m_strValues.at(CZwSubt::KNO), b.m_strValues.at(CZwSubt::KNO));
    };
    // The chart's own order is most often depth-first already.
    if (std::is_sorted(all.cbegin(), all.cend(), less)) {
        accounts = std::move(all);
        return;
    }
    // Reached only after every read has succeeded. Indexes are sorted instead of the records, so
    // each record is copied once, and the stable sort keeps records with equal codes in the order
    // they were read.
    accounts.clear();
    QVector<qsizetype> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return less(all.at(a), all.at(b)); });
    accounts.reserve(all.size());
    for (const qsizetype i : order) accounts.append(all.at(i));
}

Answer ReadAnswer(const CLedgerQuery& query, const QString& table, fw::Database* db) {
    Answer answer;
    // Spans all three reads below, so the accounts, their amounts and the root's name belong
    // together even if another program writes in between.
    const fw::ConsistentRead read(*db);
    ReadAccounts(query.mainBook, query.account, query.levelMode, db, answer.accounts);
    // The accounts must be filled before this call: it works on that list, applies the drop
    // options and delivers the amounts that go with it.
    CLedgerRow(table).QueryBalances(
        query.include, query.own, query.dropLevel != 0, query.dropNoMovement != 0, query.account,
        query.startDate, query.endDate, table, db, answer.kinds, answer.accounts, answer.amounts);
    if (!query.account.isEmpty())
        answer.rootName = CZwSubt(query.mainBook ? 1 : 0).LookUp(db, query.account).name;
    return answer;
}

QVector<CKqStringArray> BalanceRows(const QStringList& codes, const QStringList& names,
                                    const CLedgerAmounts& amounts, const QVector<int>& fields) {
    const int columns = int(fields.size());
    const auto column = [&](int field) { return int(fields.indexOf(field)); };
    QVector<CKqStringArray> rows;
    rows.reserve(codes.size());
    const auto& v = amounts.values;
    for (int i = 0; i < codes.size(); ++i) {
        CKqStringArray row;
        // With 6 shown columns the row has 11 cells: 0 to 5 are shown, 6 is the name cell, 7 and 8
        // the signed amounts, 9 and 10 the signed quantities.
        row.SetSize(columns + kExtraCells);
        const auto put = [&](int field, const QString& text) {
            const int c = column(field);
            if (c >= 0) row[c] = text;
        };
        // Numbers are written only into the columns shown.
        const auto putNumber = [&](int field, double value, int least, int most) {
            const int c = column(field);
            if (c >= 0) row[c] = Number(value, least, most);
        };
        put(FieldCode, codes.at(i));
        if (column(FieldName) >= 0)
            put(FieldName, names.value(i));
        else
            row[columns + NameCell] = names.value(i);

        // The values come in pairs of amount and quantity: 0 and 1 debit, 2 and 3 credit, 4 and 5
        // closing.
        const double debitQ = v[1].value(i), debit = v[0].value(i);
        const double creditQ = v[3].value(i), credit = v[2].value(i);
        double closingQ = v[5].value(i), closing = v[4].value(i);
        // The opening figure is the closing one with the period undone: closing 120, debit 50 and
        // credit 30 give 120 + 30 - 50 = 100. Debit balances are positive and credit balances
        // negative.
        double openingQ = closingQ + creditQ - debitQ;
        double opening = closing + credit - debit;
        const double openingPrice = Price(opening, openingQ);
        const double closingPrice = Price(closing, closingQ);

        // Stores the signed figures in the extra cells first, because the lines after it change
        // amount and quantity in place.
        const auto balance = [&](double& amount, double& quantity, int amountCell, int quantityCell,
                                 int directionField) {
            row[columns + amountCell] = Fixed(amount, 2);
            row[columns + quantityCell] = Fixed(quantity, 4);
            // Without a direction column the sign is the only hint of the side, so it stays: -100
            // is shown as -100. With the column, the same balance shows 贷 and 100.
            const int direction = column(directionField) < 0 ? 1 : Direction(amount, quantity);
            amount *= direction;
            quantity *= direction;
            put(directionField, DirectionText(direction));
        };
        balance(opening, openingQ, OpeningCell, OpeningQuantityCell, FieldOpeningDirection);
        balance(closing, closingQ, ClosingCell, ClosingQuantityCell, FieldClosingDirection);

        // Has to follow both balance() calls, which have replaced the opening and closing figures
        // by the ones to display.
        putNumber(FieldOpeningQuantity, openingQ, 2, 4);
        putNumber(FieldOpeningPrice, openingPrice, 0, 4);
        putNumber(FieldOpening, opening, 0, 2);
        putNumber(FieldDebitQuantity, debitQ, 2, 4);
        putNumber(FieldDebitPrice, Price(debit, debitQ), 0, 4);
        putNumber(FieldDebit, debit, 0, 2);
        putNumber(FieldCreditQuantity, creditQ, 2, 4);
        putNumber(FieldCreditPrice, Price(credit, creditQ), 0, 4);
        putNumber(FieldCredit, credit, 0, 2);
        putNumber(FieldClosingQuantity, closingQ, 2, 4);
        putNumber(FieldClosingPrice, closingPrice, 0, 4);
        putNumber(FieldClosing, closing, 0, 2);
        rows.append(row);
    }
    return rows;
}

bool ParentAccount(const QString& root, QString& parent) {
    // Set before the test, so that parent is defined, as an empty text, on the false return too.
    parent = root;
    if (root.isEmpty()) return false;
    parent = StripTail(root, QLatin1Char('-'));
    return true;
}

void SumRowIntoTotals(const CKqStringArray& row, const QVector<int>& fields,
                      QVector<double>& totals) {
    const int columns = int(fields.size());
    // An empty list starts as zeros on the first row. Later rows must come with the same fields in
    // the same order, since the sums are kept by column index.
    totals.resize(columns);
    for (int c = 0; c < columns; ++c) {
        const int field = fields.at(c);
        double value = 0;
        // The shown balance may have lost its sign to the direction column, so the signed extra
        // cell is added: debit 100 and credit 30 total 70, where the shown cells would give 130.
        if (field == FieldOpening)
            value = StrToDouble(row.value(columns + OpeningCell));
        else if (field == FieldClosing)
            value = StrToDouble(row.value(columns + ClosingCell));
        else if (field == FieldDebit || field == FieldCredit)
            value = StrToDouble(row.value(c));
        else
            continue;
        // Rounding the sum so far to two decimals before each addition keeps binary fractions from
        // building up over many rows.
        totals[c] = RoundTo(totals.at(c), 2) + value;
    }
}

QStringList TotalsTexts(const QVector<double>& totals, const QVector<int>& fields,
                        const QVector<int>& lessDecimals, const QVector<int>& moreDecimals) {
    const int columns = int(fields.size());
    QVector<double> values = totals;
    values.resize(columns);
    QStringList texts(columns);
    const auto at = [&](int field) { return int(fields.indexOf(field)); };
    const auto value = [&](int field) { return at(field) >= 0 ? values.at(at(field)) : 0.0; };
    for (auto [direction, amount, quantity] :
         {std::array<int, 3>{FieldOpeningDirection, FieldOpening, FieldOpeningQuantity},
          std::array<int, 3>{FieldClosingDirection, FieldClosing, FieldClosingQuantity}}) {
        // Without its direction column a total keeps its sign, as the balances in the rows do.
        if (at(direction) < 0) continue;
        // The amount settles the side, and the quantity stands in only when the amount is
        // practically zero. A column that is not shown counts as 0.
        const double decisive =
            std::fabs(value(amount)) < 0.000001 ? value(quantity) : value(amount);
        const int sign = SignWithTolerance(decisive);
        texts[at(direction)] = DirectionText(sign);
        if (sign == 0) continue;
        // Amount and quantity turn together by the one sign: a total of -70 becomes 贷 and 70. This
        // must be done before the loop below writes the texts.
        for (int field : {amount, quantity})
            if (at(field) >= 0) values[at(field)] *= sign;
    }
    for (int c = 0; c < columns; ++c) {
        const int field = fields.at(c);
        // Fields 20 to 49 hold numbers, except 25, the closing direction, whose text is already
        // set. Code, name and opening direction lie below 20 and are skipped by the range.
        if (field < 20 || field > 49 || field == FieldClosingDirection) continue;
        // Grouped as the amounts of the rows are shown.
        texts[c] = FormatNumber(values.at(c), 0, lessDecimals.value(c), moreDecimals.value(c));
    }
    return texts;
}

// Built on the first call and kept for the life of the program, so the reference stays valid.
// nForm / 4 undoes FormNumber: forms 12 and 13 both give kind 3. nForm must therefore be set
// before the columns and header blocks are made.
const CBookLayout& Layout() {
    static const CBookLayout layout{
        InitFormDef,
        [](CKqFormDef& def, bool) { InitColumns(def, def.nForm); },
        [](int field, int, bool) { return ColumnVisibility(field); },
        InitNotes,
        [](CKqFormDef& def) { InitHeaderBlocks(def, def.nForm, def.nForm / 4); },
    };
    return layout;
}

}  // namespace balancetable
