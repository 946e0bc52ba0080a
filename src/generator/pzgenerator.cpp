/*
 * Turns purchase, sales, stock and settlement records of the related book into voucher lines for
 * the generator in use. Run loads the options and picks one of three routes: slips, a month's cost
 * sheet, or settlement sheets. Each route asks the chooser for a source, gathers its rows, then
 * passes all the rows through every role step, so one row can be booked on both the debit and the
 * credit side. Steps append to m_lines, and TidyLines drops empty lines and merges the rest at the
 * end. Nothing empties m_lines between runs, so one object serves one run.
 */
#include "generator/pzgenerator.h"

#include <QHash>
#include <cmath>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "base/kqutil.h"
#include "generator/costsheet.h"
#include "generator/pzmaker.h"
#include "generator/relatedread.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"

namespace {

// The related book's calendar: CsN 1 to 12 the first days of the months,
// CsN 13 the last day of the year.
constexpr int kCalendarParam = 4;
// The count MonthOfDate gets once a date has reached all thirteen calendar entries, the last day
// included.
constexpr int kMonthsAfterYear = 13;
// Lines of at most this amount are no lines.
constexpr double kZeroAmount = 0.00001;

// What the generators read: the register's caption and row icon.
struct SourceLook {
    const char* caption;
    int icon;
};
// The default covers generators 1 to 4, which read the same cost sheet register.
SourceLook LookOf(int generator) {
    switch (generator) {
        case 0:
            return {"购货单", 653};
        case 5:
            return {"存货损溢单", 657};
        case 6:
            return {"销货单", 654};
        case 7:
            return {"应付账款结算单", 315};
        case 8:
            return {"应收账款结算单", 643};
        default:
            return {"出库成本计算表", 659};
    }
}

// Roles of the stock book's data source.
enum Role {
    // The values are positions in the role list that CPzMaker::InitDataSources builds, and links
    // are loaded by them, so both must change together. Positions 2 and 3, the cost of sales and
    // the cost of goods drawn, appear as plain numbers in RoleSteps. AddSlipRoleLines also relies
    // on the order when it tests for roles up to OutputTax.
    Stock = 0,
    SalesIncome = 1,
    InputTax = 4,
    OutputTax = 5,
    Payable = 6,
    Receivable = 7,
    Cash = 8,
    RetailStock = 9,
    PriceDifference = 10
};

// A code falls under an item when the item is empty, equals it or is its
// prefix followed by "-" (CPzMaker::CodeFallsUnder), without building texts.
bool FallsUnder(const QString& code, const QString& item) {
    if (item.isEmpty()) return true;
    if (!code.startsWith(item)) return false;
    // Item "12" takes "12" and "12-01" but not "123". The size is compared first because an equal
    // code has no character after the item to look at.
    return code.size() == item.size() || code.at(item.size()) == u'-';
}

// The first link (rows of account and items) whose item 1 covers the code
// and, with a second code, whose item 2 covers that one; -1 when none does.
int FirstTaker(const CStringRowArray& links, const QString& code, const QString* second) {
    // Link order is priority: when a general link stands before a more exact one, the general link
    // takes the code. Column 0 of a row is the account, so items start at column 1, and a row
    // needs a third column when a second code is given.
    for (int i = 0; i < links.GetSize(); ++i) {
        const CKqStringArray& link = links[i];
        if (!FallsUnder(code, link.at(1))) continue;
        if (second && !FallsUnder(*second, link.at(2))) continue;
        return i;
    }
    return -1;
}

}  // namespace

// The maker and the database are held by reference and must outlive this object. Without a chooser
// the three choosing methods return false, so Run yields 0 for the generators it knows.
CPzGenerator::CPzGenerator(CPzMaker& maker, fw::Database& related, CPzSourceChooser* chooser)
    : m_maker(maker), m_related(related), m_pChooser(chooser) {}

// CPzMaker::CheckReady sets this number, so it has to run before Run does.
int CPzGenerator::Generator() const {
    return m_maker.m_nGeneratorInUse;
}

// The summary texts go to the voucher lines, and the step order becomes the order of the lines.
// Options 2 and 3 add a separate tax step when they are zero; AddSlipRoleLines reads the same
// options to decide whether the payable or receivable side carries the tax too.
QVector<CPzGenerator::RoleStep> CPzGenerator::RoleSteps(int generator, const CLedgerLink& options) {
    const bool inputTax = options.m_nOptions[2] == 0;
    const bool outputTax = options.m_nOptions[3] == 0;
    switch (generator) {
        case 0: {
            QVector<RoleStep> steps{{1, Stock, "购进"}};
            if (inputTax) steps.append({1, InputTax, "进项税"});
            steps.append({-1, Payable, "应付购货款"});
            return steps;
        }
        case 1:
            return {{1, 2, "销售成本"}, {-1, Stock, "销售成本"}};
        case 2:
            // The three amounts balance by construction: with MYS 120 and MY 100, retail stock is
            // debited 120, stock credited 100 and the price difference credited 20.
            return {{1, RetailStock, "内部调拨转入"},
                    {-1, Stock, "内部调拨转出"},
                    {-1, PriceDifference, "进销差价"}};
        case 3:
            return {{1, 3, "领用存货成本"}, {-1, Stock, "领用存货成本"}};
        case 4:
            return {{1, Stock, "移库存货成本"}, {-1, Stock, "移库存货成本"}};
        case 5:
            // Both steps use the same role; the F of each line decides which of the two books it.
            return {{1, Stock, "处理存货损溢"}, {-1, Stock, "处理存货损溢"}};
        case 6: {
            QVector<RoleStep> steps{{1, Receivable, "应收销货款"}, {-1, SalesIncome, "销售收入"}};
            if (outputTax) steps.append({-1, OutputTax, "销项税"});
            return steps;
        }
        case 7:
            return {{1, Payable, "付货款"}, {-1, Cash, "付货款"}};
        case 8:
            return {{1, Cash, "收货款"}, {-1, Receivable, "收货款"}};
        default:
            return {};
    }
}

int CPzGenerator::RegisterKind(int generator) {
    // Indexed by the generator number. The same kind can mean different registers: generators 0
    // and 7 both use kind 0, but one opens the stock document register and the other the
    // settlement register.
    static const int kinds[] = {0, 1, 2, 3, 4, 5, 1, 0, 1};
    return generator >= 0 && generator <= 8 ? kinds[generator] : -1;
}

int CPzGenerator::Run() {
    // The options must be loaded before the role steps are built, and the register kind set before
    // a chooser opens, because the choosers and readers take it from the member.
    m_options.Load(m_related);
    const int n = Generator();
    m_nRegisterKind = RegisterKind(n);
    if (n == 0 || n == 5 || n == 6) return GenerateFromSlips();
    if (n >= 1 && n <= 4) return GenerateFromCostSheet();
    if (n == 7 || n == 8) return GenerateFromSettlements();
    return 0;
}

// The busy indication of the chooser for the life of a scope.
namespace {
// Ending the indication in the destructor also covers the early return for a month without rows
// and a database error thrown while reading.
class BusyScope {
public:
    explicit BusyScope(CPzSourceChooser* chooser) : m_chooser(chooser) {
        if (m_chooser) m_chooser->SetBusy(true);
    }
    ~BusyScope() {
        if (m_chooser) m_chooser->SetBusy(false);
    }

private:
    CPzSourceChooser* m_chooser;
};
}  // namespace

int CPzGenerator::GenerateFromSlips() {
    if (!ChooseSlips()) return 0;
    // The scope starts after the choice, so the indication is not on while the user is still
    // choosing.
    BusyScope busy(m_pChooser);
    CStockDocLineArray lines;
    GatherSlipLines(lines);
    for (const RoleStep& step : RoleSteps(Generator(), m_options))
        AddSlipRoleLines(lines, step.direction, step.role, QString::fromUtf8(step.summary));
    // Tidying waits until every step has added its lines, because different steps may book the
    // same account in the same direction.
    TidyLines(m_lines);
    return 1;
}

int CPzGenerator::GenerateFromCostSheet() {
    if (!ChooseCostMonth()) return 0;
    BusyScope busy(m_pChooser);
    CCostSheetRows rows;
    // ReadCostRows has already told the user when it finds no rows, so the run ends here without a
    // second message.
    if (!ReadCostRows(m_strSource, m_nRegisterKind, rows)) return 0;
    for (const RoleStep& step : RoleSteps(Generator(), m_options))
        AddCostRoleLines(rows, step.direction, step.role, QString::fromUtf8(step.summary));
    TidyLines(m_lines);
    return 1;
}

int CPzGenerator::GenerateFromSettlements() {
    if (!ChooseSettlements()) return 0;
    BusyScope busy(m_pChooser);
    CSettleSheetLineArray lines;
    GatherSettlementLines(lines);
    for (const RoleStep& step : RoleSteps(Generator(), m_options))
        AddSettlementRoleLines(lines, step.direction, step.role, QString::fromUtf8(step.summary));
    TidyLines(m_lines);
    return 1;
}

// --- choosing -----------------------------------------------------------------------

int CPzGenerator::MonthOfDate(const QString& date) {
    // The month is the number of calendar entries that are not after the date. In a calendar of
    // plain months 15 March has three first days behind it and gives 3. The last day of the year
    // reaches all 13 entries but equals one of them, so it counts as month 12; a later date stays
    // 13.
    CKqParam param(&m_related);
    const int n = param.CountValues(kCalendarParam, CKqParam::Compare::AtMost, date);
    if (n < kMonthsAfterYear) return n;
    return param.CountValues(kCalendarParam, CKqParam::Compare::Equal, date) == 1
               ? 12
               : kMonthsAfterYear;
}

QString CPzGenerator::CurrentMonthText() {
    const QDate today = fw::clock::today();
    // Today's month and day are set into the accounting year, so a book of 2023 opened on 7 May
    // 2024 looks up 20230507 and not a date past its calendar.
    const int date = CPzMaker::AccountingYear() * 10000 + today.month() * 100 + today.day();
    const int month = MonthOfDate(QString::number(date));
    QString text = QStringLiteral("01");
    if (month >= 2 && month <= 12) ZeroPadNumber(month, text, 2, true);
    return text;
}

// A stored list of the right length is used as it is. Otherwise element 1 becomes the current
// month and the tail becomes "0": elements 5 and 6 of seven, or element 4 of five. Those between
// stay empty. The count must be at least 2, as elements 0 and 1 are written directly.
QStringList CPzGenerator::ReadRegisterSettings(int csn, int count) {
    QStringList settings;
    CKqParam().ReadNumbered(kRegisterParam, csn, 0, settings, &m_related);
    if (settings.size() == count) return settings;
    const QString kept = settings.value(0);
    settings = QStringList(count, QString());
    settings[0] = kept;
    settings[1] = CurrentMonthText();
    for (int i = count - (count == kSlipSettingCount ? 2 : 1); i < count; ++i)
        settings[i] = QStringLiteral("0");
    return settings;
}

void CPzGenerator::StoreRegisterSettings(int csn, const QStringList& settings) {
    // Removal and insertion share one transaction, so the old settings are not given up before the
    // new ones are in.
    fw::Transaction transaction(m_related);
    CKqParam().DeleteNumbered(kRegisterParam, csn, 0, &m_related);
    CKqParam().InsertNumbered(kRegisterParam, csn, 0, settings, &m_related);
    transaction.commit();
}

// The chooser may change the settings list in place, and that changed list is what gets
// remembered. On Cancel neither m_strSource nor the stored settings change.
bool CPzGenerator::ChooseDocuments(int csn, int count, bool sheets) {
    if (!m_pChooser) return false;
    QStringList settings = ReadRegisterSettings(csn, count);
    const SourceLook look = LookOf(Generator());
    const QString caption = QString::fromUtf8(look.caption);
    QString chosen;
    const bool confirmed = sheets
                               ? m_pChooser->ChooseSettlements(m_nRegisterKind, settings, caption,
                                                               look.icon, m_related, chosen)
                               : m_pChooser->ChooseSlips(m_nRegisterKind, settings, caption,
                                                         look.icon, m_related, chosen);
    if (!confirmed) return false;
    m_strSource = chosen;
    StoreRegisterSettings(csn, settings);
    return true;
}

bool CPzGenerator::ChooseSlips() {
    return ChooseDocuments(kSlipSettings, kSlipSettingCount, false);
}

bool CPzGenerator::ChooseSettlements() {
    return ChooseDocuments(kSettlementSettings, kSettlementSettingCount, true);
}

bool CPzGenerator::ChooseCostMonth() {
    if (!m_pChooser) return false;
    const int start = LastCostMonth(m_related);
    // A start month above 12 ends the run before the register is opened.
    if (start > 12) return false;
    const SourceLook look = LookOf(Generator());
    int month = 0;
    if (!m_pChooser->ChooseCostMonth(m_nRegisterKind, start, QString::fromUtf8(look.caption),
                                     look.icon, m_related, month))
        return false;
    // The month becomes two digits, 3 giving "03", because ReadCostRows compares this text with
    // PTT.
    ZeroPadNumber(month, m_strSource, 2, true);
    return true;
}

// --- gathering ----------------------------------------------------------------------

void CPzGenerator::GatherSlipLines(CStockDocLineArray& lines) {
    // The last chosen document first; each keeps its own line order.
    QVector<CStockDocLineArray> documents;
    for (const QString& number : ChosenDocumentNumbers(m_strSource)) {
        documents.append(CStockDocLineArray());
        ReadStockDocLines(m_nRegisterKind, number, documents.last(), m_related);
    }
    lines.clear();
    for (qsizetype i = documents.size() - 1; i >= 0; --i) lines += documents[i];
}

void CPzGenerator::GatherSettlementLines(CSettleSheetLineArray& lines) {
    // Same reversed order as for slips: choosing A, B and C gives the lines of C, then B, then A.
    QVector<CSettleSheetLineArray> sheets;
    for (const QString& number : ChosenDocumentNumbers(m_strSource)) {
        sheets.append(CSettleSheetLineArray());
        ReadSettleSheetLines(m_nRegisterKind, number, sheets.last(), m_related);
    }
    lines.clear();
    for (qsizetype i = sheets.size() - 1; i >= 0; --i) lines += sheets[i];
}

// The rows are filled by position, so the name lists, the select list and the CCostSheetRow fields
// must stay in step. The codes are trimmed in the query because the link match compares them
// character by character and padding would break it.
bool CPzGenerator::ReadCostRows(const QString& month, int kind, CCostSheetRows& rows) {
    rows.clear();
    OnRelatedTable(QStringLiteral("P3"), [&] {
        KQ_Dbset rs(1, 2, 3, &m_related);
        rs.m_strLongNames = {QStringLiteral("F")};
        rs.m_strDoubleNames = {QStringLiteral("MY"), QStringLiteral("MYS")};
        rs.m_strTextNames = {QStringLiteral("KnoText"), QStringLiteral("CnoText"),
                             QStringLiteral("FnoText")};
        rs.Open(
            {QStringLiteral("Select Trim(KNO) As KnoText,Trim(CNO) As CnoText,Trim(FNO) As FnoText,"
                            "F,MY,MYS From P3 Where PTT=? And Yw=?"),
             {month, QString::number(kind)}});
        for (; !rs.IsEOF(); rs.MoveNext())
            rows.append({rs.m_strValues[0], rs.m_strValues[1], rs.m_strValues[2], rs.m_lValues[0],
                         rs.m_dValues[0], rs.m_dValues[1]});
    });
    if (!rows.isEmpty()) return true;
    fw::messageBox(QStringLiteral("本月无此类存货单据!"), QString(), fw::MsgIcon::Error);
    return false;
}

// --- role steps ---------------------------------------------------------------------

CStringRowArray CPzGenerator::RoleLinks(int role, int direction, const QString& summary,
                                        CVoucherLineArray& lines) {
    CStringRowArray links;
    m_maker.LoadLinks(m_maker.DataSourceOf(Generator()), role, links);
    lines.clear();
    for (int i = 0; i < links.GetSize(); ++i) {
        CVoucherLine line;
        line.m_strSummary = summary;
        line.m_strAccount = links[i].value(0);
        line.m_nDirection = direction;
        lines.Add(line);
    }
    return links;
}

void CPzGenerator::AddSlipRoleLines(const CStockDocLineArray& source, int direction, int role,
                                    const QString& summary) {
    CVoucherLineArray lines;
    const CStringRowArray links = RoleLinks(role, direction, summary, lines);
    // Generator 5 books gains and losses with the same role on both sides, so a line with F 1
    // enters the debit step and one with F -1 the credit step. Without this test each line would
    // be booked on both sides.
    const bool splitByDirection = Generator() == 5;
    // The tax joins the payable when it has its own step and option 7 is set. With My 100 and Tax
    // 13, stock and input tax are debited 100 and 13 and the payable is credited 113. With option
    // 2 nonzero there is no tax step, and both sides are 100.
    const bool payableTax = OptionIsZero(2) && !OptionIsZero(7);
    const bool receivableTax = OptionIsZero(3) && !OptionIsZero(6);
    for (const CStockDocLine& line : source) {
        if (links.GetSize() == 0) break;
        if (splitByDirection && line.F != direction) continue;
        // Stock links match the warehouse code first and the goods code second. Roles up to
        // OutputTax match goods, and the later ones match the party.
        const QString& code = role == Stock ? line.CNo : role <= OutputTax ? line.KNo : line.FNo;
        const int taker = FirstTaker(links, code, role == Stock ? &line.KNo : nullptr);
        // A line no link covers is left out of this step, while the opposite step may still book
        // it. The difference then shows in Imbalance.
        if (taker < 0) continue;
        double amount = 0;
        switch (role) {
            case Stock:
                amount = line.My;
                break;
            case SalesIncome:
                amount = line.Mys;
                break;
            case InputTax:
            case OutputTax:
                amount = line.Tax;
                break;
            case Payable:
                amount = line.My + (payableTax ? line.Tax : 0);
                break;
            case Receivable:
                amount = line.Mys + (receivableTax ? line.Tax : 0);
                break;
            default:
                break;
        }
        lines[taker].m_dAmount += amount;
    }
    m_lines += lines;
}

void CPzGenerator::AddCostRoleLines(const CCostSheetRows& rows, int direction, int role,
                                    const QString& summary) {
    CVoucherLineArray lines;
    const CStringRowArray links = RoleLinks(role, direction, summary, lines);
    // Generator 4 moves stock between warehouses: a row with F 1 is debited and one with F -1
    // credited, each through the link that covers its own warehouse.
    const bool splitByDirection = Generator() == 4;
    for (const CCostSheetRow& row : rows) {
        if (links.GetSize() == 0) break;
        if (splitByDirection && row.F != direction) continue;
        // The literal 3 is the cost of goods drawn, matched by unit, just as the two retail roles
        // are matched by outlet. All three codes are in FNO.
        const bool byParty = role == 3 || role == RetailStock || role == PriceDifference;
        const QString& code = role == Stock ? row.CNO : byParty ? row.FNO : row.KNO;
        const int taker = FirstTaker(links, code, role == Stock ? &row.KNO : nullptr);
        if (taker < 0) continue;
        // Retail stock is carried at MYS and other roles at MY; the price difference is the gap
        // between them.
        lines[taker].m_dAmount += role == RetailStock       ? row.MYS
                                  : role == PriceDifference ? row.MYS - row.MY
                                                            : row.MY;
    }
    m_lines += lines;
}

void CPzGenerator::AddSettlementRoleLines(const CSettleSheetLineArray& source, int direction,
                                          int role, const QString& summary) {
    CVoucherLineArray lines;
    const CStringRowArray links = RoleLinks(role, direction, summary, lines);
    for (const CSettleSheetLine& line : source) {
        if (links.GetSize() == 0) break;
        int taker = 0;  // a role without items: the first link takes every line
        // Payable and receivable links are matched by party, cash links by the money account in
        // KNo. Both sides book My, so they balance when each line finds a link in both steps.
        if (role == Payable || role == Receivable)
            taker = FirstTaker(links, line.FNo, nullptr);
        else if (role == Cash)
            taker = FirstTaker(links, line.KNo, nullptr);
        if (taker < 0) continue;
        lines[taker].m_dAmount += line.My;
    }
    m_lines += lines;
}

// Amounts are tested by absolute value, so negative lines stay. Opposite directions are not
// netted: a debit and a credit of one account remain two lines.
void CPzGenerator::TidyLines(CVoucherLineArray& lines) {
    CVoucherLineArray kept;
    for (const CVoucherLine& line : std::as_const(lines))
        if (std::fabs(line.m_dAmount) > kZeroAmount) kept.Add(line);
    // Merge into the first line of each account and direction.
    CVoucherLineArray merged;
    // Maps each account and direction to its index in merged. Two stock links to one account with
    // debits 100 and 50 become a single line of 150, at the place and with the summary of the
    // first.
    QHash<QPair<QString, int>, int> first;
    for (const CVoucherLine& line : std::as_const(kept)) {
        const QPair<QString, int> key(line.m_strAccount, line.m_nDirection);
        const auto found = first.constFind(key);
        if (found == first.constEnd()) {
            first.insert(key, merged.Add(line));
            continue;
        }
        merged[*found].m_dAmount += line.m_dAmount;
    }
    lines = merged;
}

double CPzGenerator::Imbalance(const CVoucherLineArray& lines) {
    double balance = 0;
    // The direction is 1 or -1, so debits add and credits subtract: debit 113 against credit 100
    // gives 13.
    for (const CVoucherLine& line : lines) balance += line.m_nDirection * line.m_dAmount;
    return balance;
}

QString CPzGenerator::ImbalanceMessage(const CVoucherLineArray& lines) {
    const double balance = Imbalance(lines);
    // The tolerance keeps rounding residue of the double sums from being reported as a difference.
    if (std::fabs(balance) < 0.001) return QString();
    return (balance > 0 ? QStringLiteral("生成的分录借贷不平衡：借方比贷方多 %1，请检查数据关联！")
                        : QStringLiteral("生成的分录借贷不平衡：贷方比借方多 %1，请检查数据关联！"))
        .arg(FormatNumber(std::fabs(balance), 0, 2, 2));
}
