/*
 * Builds the definition of an account book sheet: its columns, notes and the captions over the
 * columns, all chosen by the form number and by whether it is the main book. The order of calls
 * matters. InitColumns fills the column list and marks what is shown, and InitHeaderBlocks places
 * its captions by those shown positions. InsertSubAccountColumns comes after both, since it moves
 * the blocks already there to make room. ExpandHeaderMacros then puts the year into the finished
 * captions. Layout hands the building steps out as one table of functions.
 */
#include "books/accountbookform.h"

#include <QByteArray>

#include "base/smallutil.h"
#include "forms/kqheaderblocks.h"
#include "platform/sys/gbk.h"

namespace accountbook {

using namespace headerblocks;

namespace {

// The quantity (or foreign amount) and price columns of the three sides.
bool IsQuantityField(int field) {
    switch (field) {
        case FieldDebitQuantity:
        case FieldCreditQuantity:
        case FieldBalanceQuantity:
        case FieldDebitPrice:
        case FieldCreditPrice:
        case FieldBalancePrice:
            return true;
        default:
            return false;
    }
}

// The blanks bring each of these captions to six GBK bytes, the width of three Chinese characters.
// A form other than kForeign gets the quantity wording, even if it shows no such columns.
QString QuantityCaption(int form) {
    return form == kForeign ? QStringLiteral("外币数") : QStringLiteral("数  量");
}
QString PriceCaption(int form) {
    return form == kForeign ? QStringLiteral("汇  率") : QStringLiteral("单  价");
}

// A sub-account's name as a column header: split in the middle of its
// double-byte characters when it is long and the header has room for two lines.
QString ColumnHeaderName(const QString& name, int headerRows) {
    const QByteArray bytes = fw::gbk::encode(name);
    // Below three header rows InsertSubAccountColumns leaves the name a single row, so a split
    // would have no second line to go to.
    if (bytes.size() <= 10 || headerRows < 3) return name;
    int high = 0;
    // Counts the bytes with the high bit in the first half of the name, then makes the count even
    // so that the cut does not fall inside a character. Seven Chinese characters are 14 bytes: 7
    // are counted, 6 remain, and the name splits into three and four characters.
    for (int i = 0; i < bytes.size() / 2; ++i) high += (uchar(bytes.at(i)) & 0x80) ? 1 : 0;
    high &= ~1;
    const QString head = fw::gbk::leftBytes(name, high);
    return head + QLatin1Char('\\') + name.mid(head.size());
}

}  // namespace

QStringList DefaultSettings() {
    return {QStringLiteral("01"), QStringLiteral("12"), QString(),
            QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("0"),
            QStringLiteral("1"),  QStringLiteral("0"),  QStringLiteral("1")};
}

// Just the number of settings is checked, not their values; a list of another length is replaced
// as a whole.
QStringList CheckedSettings(const QStringList& settings) {
    return settings.size() == SettingCount ? settings : DefaultSettings();
}

// For a single account its kind is returned as the form number, so both must use the same
// numbering, and multiColumn has no effect.
int FormForQuery(bool severalAccounts, bool multiColumn, int accountKind) {
    if (severalAccounts) return multiColumn ? kMultiColumn : kThreeColumn;
    return accountKind;
}

// The level is the number of parts of the account code: 1001-01-02 has three and gives 三 级 分 类 账.
QString Title(int form, bool mainBook, const QString& account) {
    if ((form != kThreeColumn && form != kMultiColumn) || !mainBook)
        return QStringLiteral("会 计 账 页");
    static const char* const numerals[] = {"二", "三", "四", "五",   "六",   "七",
                                           "八", "九", "十", "十一", "十二", "十三"};
    const int n = CountFields(account, QLatin1Char('-'));
    if (n <= 1) return QStringLiteral("总 分 类 账");
    // The table ends at thirteen, so this test also keeps the index n - 2 inside it.
    if (n > 13) return QStringLiteral("明 细 账");
    return QString::fromUtf8(numerals[n - 2]) + QStringLiteral(" 级 分 类 账");
}

// The months are compared and inserted as the texts they are, so a leading zero shows: 2024 年 01
// 月至 03 月.
QString PeriodCaption(const QString& year, const QString& first, const QString& last) {
    if (first == last) return year + QStringLiteral(" 年 ") + first + QStringLiteral(" 月");
    return year + QStringLiteral(" 年 ") + first + QStringLiteral(" 月至 ") + last +
           QStringLiteral(" 月");
}

// Output modes 1 and 2 decide alone, ahead of the form. In other modes a multi-column book has
// detail even for several accounts, while the remaining forms have it for one account.
int DetailFlag(int outputMode, int form, bool severalAccounts) {
    if (outputMode == 1) return 1;
    if (outputMode == 2) return 0;
    if (form == kMultiColumn) return 1;
    return severalAccounts ? 0 : 1;
}

bool AcceptsOpenArgs(const QStringList& args) {
    if (args.size() != 3) return false;
    const QString& first = args.at(0);
    const QString& last = args.at(1);
    // These are text comparisons, which follow the order of the months when they have two digits;
    // "9" would sort after "12".
    return first <= last && first >= QLatin1String("01") && last <= QLatin1String("12") &&
           !args.at(2).isEmpty();
}

void InitFormDef(CKqFormDef& def) {
    def.sFna = QStringLiteral("会计账簿");
    // Three header rows give one row to the debit or credit heading and two to a sub-account name
    // below it.
    def.nTopNum = 3;
    def.nOpen = 0;
}

void InitColumns(CKqFormDef& def, int form, bool mainBook) {
    const bool quantities = HasQuantityColumns(form);
    const bool amounts = form != kMultiColumn;
    const QString quantity = QuantityCaption(form);
    const QString price = PriceCaption(form);
    const QString number = QStringLiteral("/NUMBER/RIGHT");
    QVector<CKqFormFormula>& f = def.m_formulas;
    // The list is built anew, so sub-account columns inserted earlier are gone and have to be
    // inserted again.
    f.clear();
    f << CKqFormFormula(FieldYear, 404, 0, 0, QStringLiteral("年/STRING/MID"))
      << CKqFormFormula(103, 202, 0, 0, QStringLiteral("月/STRING/MID"))
      << CKqFormFormula(104, 202, 0, 0, QStringLiteral("日/STRING/MID"));
    if (mainBook)
        f << CKqFormFormula(FieldVoucher, 404, 0, 0, QStringLiteral("凭证\\号码/STRING/MID"));
    f << CKqFormFormula(106, 4040, 0, 0, QStringLiteral("摘        要/STRING/LEFT"));
    if (quantities)
        f << CKqFormFormula(130, 1010, 0, 4, quantity + number)
          << CKqFormFormula(140, 1010, 2, 4, price + number);
    // The multi-column form gets no debit and credit totals here; InsertSubAccountColumns can put
    // one column per sub-account behind the summary instead.
    if (amounts)
        f << CKqFormFormula(FieldDebit, 1212, 2, 2, QStringLiteral("借方发生额/NUMBER/RIGHT"));
    if (quantities)
        f << CKqFormFormula(132, 1010, 0, 4, quantity + number)
          << CKqFormFormula(142, 1010, 2, 4, price + number);
    if (amounts)
        f << CKqFormFormula(FieldCredit, 1212, 2, 2, QStringLiteral("贷方发生额/NUMBER/RIGHT"));
    f << CKqFormFormula(FieldDirection, 303, 0, 0, QStringLiteral("余额方向/STRING/MID"));
    if (quantities)
        f << CKqFormFormula(134, 1010, 0, 4, quantity + number)
          << CKqFormFormula(144, 1010, 2, 4, price + number);
    f << CKqFormFormula(FieldBalance, 1212, 2, 2, QStringLiteral("余      额/NUMBER/RIGHT"))
      << CKqFormFormula(FieldOperator, 303, 0, 0, QStringLiteral("操\\作\\员/STRING/MID"));
    // Must come last, as it works on the finished list; InitHeaderBlocks relies on the marks it
    // sets.
    ApplyColumnVisibility(def, form, mainBook);
}

// A caption that already holds a "/" is taken as typed, so a second call changes nothing. Empty
// captions stay empty.
void TypeQuantityColumns(CKqFormDef& def) {
    for (CKqFormFormula& f : def.m_formulas)
        if (IsQuantityField(f.FieldNo()) && !f.sFormula.isEmpty() &&
            !f.sFormula.contains(QLatin1Char('/')))
            f.sFormula += QStringLiteral("/NUMBER/RIGHT");
}

// Returns 1 for shown, 0 for hidden and 2 for a field without a rule, such as the year or the
// operator, whose present state is then kept.
int ColumnVisibility(int field, int form, bool mainBook) {
    switch (field) {
        case FieldVoucher:
            return mainBook ? 1 : 0;
        case FieldMonth:
        case FieldDay:
        case FieldSummary:
        case FieldDirection:
        case FieldBalance:
            return 1;
        case FieldDebit:
        case FieldCredit:
            return form != kMultiColumn ? 1 : 0;
        default:
            if (IsQuantityField(field)) return HasQuantityColumns(form) ? 1 : 0;
            return 2;
    }
}

void ApplyColumnVisibility(CKqFormDef& def, int form, bool mainBook) {
    for (CKqFormFormula& f : def.m_formulas) {
        const int shown = ColumnVisibility(f.FieldNo(), form, mainBook);
        if (shown == 2 || f.FieldNo() == 0) continue;
        // A shown column stores its field number plus 100, a hidden one the bare number: field 6
        // becomes 106 or 6.
        f.nType = f.FieldNo() + (shown ? 100 : 0);
    }
}

void InitNotes(CKqFormDef& def, int form) {
    QVector<CKqFormNote>& n = def.m_notes;
    n.clear();
    n << CKqFormNote(0, 0, 1, 1, 0, QStringLiteral("账户代码前导"), QStringLiteral("账户代码："))
      << CKqFormNote(0, 0, 10, 1, 0, QStringLiteral("账户代码"), QStringLiteral("系统生成"))
      << CKqFormNote(0, 1, 1, 1, 0, QStringLiteral("账户名称前导"), QStringLiteral("账户名称："))
      << CKqFormNote(0, 1, 10, 1, 0, QStringLiteral("账户名称"), QStringLiteral("系统生成"))
      << CKqFormNote(0, 0, 45, 1, 0, QStringLiteral("日期"), QStringLiteral("系统生成"));
    // The label and value of the unit exist just where quantity columns do; in the foreign
    // currency form the same pair names the currency.
    if (HasQuantityColumns(form))
        n << CKqFormNote(
                 0, 0, 80, 1, 0, QStringLiteral("辅助核算类型名"),
                 form == kForeign ? QStringLiteral("币    种：") : QStringLiteral("数量单位："))
          << CKqFormNote(0, 0, 88, 1, 0, QStringLiteral("辅助核算"), QStringLiteral("系统生成"));
    // The "#pp" stays in the notes as it is: ExpandHeaderMacros deals with "#fy" in the header
    // blocks alone.
    n << CKqFormNote(0, 1, 88, 1, 0, QStringLiteral("页码"), QStringLiteral("第 #pp 页"))
      << CKqFormNote(0, 1, 89, 1, 0, QStringLiteral("套打页码"), QStringLiteral("#pp"))
      << CKqFormNote(1, 0, 0, 1, 0, QStringLiteral("主管前导"), QStringLiteral("会计主管："))
      << CKqFormNote(1, 0, 10, 1, 0, QStringLiteral("主管名"), QStringLiteral("系统生成"))
      << CKqFormNote(1, 0, 80, 1, 0, QStringLiteral("制表员前导"), QStringLiteral("制表："))
      << CKqFormNote(1, 0, 88, 1, 0, QStringLiteral("操作员(制表)"), QString());
}

// Places the captions by the shown positions of the columns, so visibility has to be settled
// first. With a single header row there is no room for a heading above others, and each shown
// column gets a block of its own.
void InitHeaderBlocks(CKqFormDef& def, int form) {
    if (def.nTopNum <= 1) {
        for (const CKqFormFormula& f : def.m_formulas)
            if (f.IsShown()) FieldBlock(def, f.FieldNo());
        return;
    }
    const QString quantity = QuantityCaption(form);
    const QString price = PriceCaption(form);
    const QString fy = QStringLiteral("#fy");
    // One year heading spans the date columns when month and day are both shown, and takes in the
    // year column when that is shown too. Otherwise each date field is handled alone.
    const auto dateBlocks = [&] {
        const bool month = ShownPosition(def, FieldMonth) > 0;
        const bool day = ShownPosition(def, FieldDay) > 0;
        if (ShownPosition(def, FieldYear) > 0 && month && day)
            SpanBlock(def, fy, {FieldYear, FieldMonth, FieldDay},
                      {{FieldYear, QStringLiteral("年")},
                       {FieldMonth, QStringLiteral("月")},
                       {FieldDay, QStringLiteral("日")}});
        else if (month && day)
            SpanBlock(def, fy, {FieldMonth, FieldDay},
                      {{FieldMonth, QStringLiteral("月")}, {FieldDay, QStringLiteral("日")}});
        else
            for (int field : {FieldYear, FieldMonth, FieldDay}) FieldBlock(def, field);
    };
    // Here the year column stays outside the date heading, unlike in dateBlocks, and direction and
    // balance share one caption over the full header height.
    if (form == kMultiColumn) {
        for (int field : {FieldYear, FieldVoucher, FieldSummary}) FieldBlock(def, field);
        const int direction = ShownPosition(def, FieldDirection);
        const int balance = ShownPosition(def, FieldBalance);
        // The smaller position goes first, so the block runs from left to right whichever of the
        // two columns comes first.
        if (direction > 0 && balance > 0)
            def.m_topWords.append(CKqFormTopWord(qMin(direction, balance), 1,
                                                 qMax(direction, balance), def.nTopNum,
                                                 QStringLiteral("余  额")));
        else
            for (int field : {FieldDirection, FieldBalance}) FieldBlock(def, field);
        const bool month = ShownPosition(def, FieldMonth) > 0;
        const bool day = ShownPosition(def, FieldDay) > 0;
        if (month && day)
            SpanBlock(def, fy, {FieldMonth, FieldDay},
                      {{FieldMonth, QStringLiteral("月")}, {FieldDay, QStringLiteral("日")}});
        else
            for (int field : {FieldMonth, FieldDay}) FieldBlock(def, field);
        FieldBlock(def, FieldOperator);
        return;
    }
    for (int field : {FieldVoucher, FieldSummary, FieldOperator}) FieldBlock(def, field);
    dateBlocks();
    // The common heading needs quantity, price and amount all shown. In a form without quantities
    // a side is just its amount column, and a heading over one column would say nothing more.
    const auto side = [&](const QString& over, int q, int p, int a) {
        if (ShownCount(def, {q, p, a}) == 3)
            SpanBlock(def, over, {q, p, a},
                      {{q, quantity}, {p, price}, {a, QStringLiteral("金  额")}});
        else
            for (int field : {q, p, a}) FieldBlock(def, field);
    };
    side(QStringLiteral("借        方"), FieldDebitQuantity, FieldDebitPrice, FieldDebit);
    side(QStringLiteral("贷        方"), FieldCreditQuantity, FieldCreditPrice, FieldCredit);
    const QVector<int> balance = {FieldDirection, FieldBalanceQuantity, FieldBalancePrice,
                                  FieldBalance};
    // Two columns are enough here, because direction and balance belong together even without
    // quantity and price.
    if (ShownCount(def, balance) > 1)
        SpanBlock(def, QStringLiteral("余      额"), balance,
                  {{FieldDirection, QStringLiteral("方\\向")},
                   {FieldBalanceQuantity, quantity},
                   {FieldBalancePrice, price},
                   {FieldBalance, QStringLiteral("金  额")}});
    else
        for (int field : balance) FieldBlock(def, field);
}

// The names come with the debit accounts first, and debitColumns says where the credit accounts
// begin. With the summary at shown position 4, three names and two debit columns, debit covers
// columns 5 to 6 and credit column 7, and a block that was at 5 to 6 moves to 8 to 9.
void InsertSubAccountColumns(CKqFormDef& def, const QStringList& names, const QVector<int>& widths,
                             int debitColumns) {
    // Two different counts are needed: at is the index in the column list, hidden columns
    // included, while summary is the position among the shown columns, which the header blocks
    // use. If either is not found, nothing is inserted.
    int at = -1;
    for (int i = 0; i < def.m_formulas.size(); ++i)
        if (def.m_formulas.at(i).FieldNo() == FieldSummary) at = i;
    const int summary = ShownPosition(def, FieldSummary);
    if (at < 0 || summary < 1) return;
    const int n = int(names.size());
    // Inserting at at + 1 + i keeps the order of the names. The width goes into the hundreds, so
    // 12 gives 1212 as for the fixed amount columns; a missing width counts as 0.
    for (int i = 0; i < n; ++i)
        def.m_formulas.insert(at + 1 + i,
                              CKqFormFormula(100, widths.value(i) * 100 + 12, 2, 2,
                                             names.at(i) + QStringLiteral("/NUMBER/RIGHT")));
    // Blocks right of the summary move by n columns, and one that spans the summary is widened
    // over the new columns. This has to happen before the new blocks are appended, or they would
    // be moved as well.
    for (CKqFormTopWord& block : def.m_topWords) {
        if (block.nCol1 > summary) block.nCol1 += n;
        if (block.nCol2 > summary) block.nCol2 += n;
    }
    const int half = def.nTopNum / 2;
    const int first = summary + 1;
    // Limited to 0..n so that neither heading reaches past the inserted columns; a side without
    // columns gets no heading.
    const int debit = qBound(0, debitColumns, n);
    if (debit > 0)
        def.m_topWords.append(
            CKqFormTopWord(first, 1, first + debit - 1, half, QStringLiteral("借     方")));
    if (n > debit)
        def.m_topWords.append(
            CKqFormTopWord(first + debit, 1, first + n - 1, half, QStringLiteral("贷     方")));
    // The names fill the rows below the side headings: with three header rows half is 1 and they
    // take rows 2 to 3.
    for (int i = 0; i < n; ++i)
        def.m_topWords.append(CKqFormTopWord(first + i, half + 1, first + i, def.nTopNum,
                                             ColumnHeaderName(names.at(i), def.nTopNum)));
}

// The macro is overwritten in the block, "#fy" becoming for example 2024年. A later call with
// another year finds nothing to replace until InitHeaderBlocks has built the blocks again.
void ExpandHeaderMacros(CKqFormDef& def, const QString& year) {
    for (CKqFormTopWord& block : def.m_topWords)
        block.sWords.replace(QStringLiteral("#fy"), year + QStringLiteral("年"));
}

const CBookLayout& Layout() {
    // Built once at the first call and shared from then on. The lambdas read the form number from
    // def.nForm, which InitFormDef does not set, so the caller has to set it before running them.
    static const CBookLayout layout{
        InitFormDef,
        [](CKqFormDef& def, bool mainBook) { InitColumns(def, def.nForm, mainBook); },
        ColumnVisibility,
        [](CKqFormDef& def) { InitNotes(def, def.nForm); },
        [](CKqFormDef& def) { InitHeaderBlocks(def, def.nForm); },
    };
    return layout;
}

}  // namespace accountbook
