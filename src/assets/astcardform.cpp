/*
 * Turns a card into the 42 cells of its form and decides whether a card may be stored. A fixed
 * table gives the labels, edges and frames; BuildAstCardCells fills a second array of texts under
 * the same indexes and merges the two, so a row added to one must be matched in the other.
 * CheckAstCard stops at the first failed check and returns its message with the control concerned.
 * The code of the editing right is spelled in one place, used both by the check of the right and
 * by the frame's line about a missing right.
 */
#include "assets/astcardform.h"

#include "assets/astcard.h"
#include "base/kqutil.h"
#include "shell/operatorhost.h"
#include "shell/yeardatafile.h"

namespace {

QString Amount(double value) {
    return FormatNumber(value, 0, 2, 2);
}

QString Figure(double value) {
    return FormatNumber(value, 0, 0, 6);
}

struct CellDef {
    const char* label;  // null for a data cell
    // Edges, not sizes: right and bottom are coordinates, and neighbours share them, as the first
    // cell ends at 100 where the second begins.
    int left, top, right, bottom;
    // In the table a frame is 2 along the card's outer edge and 1 between cells, except at the
    // left of cell 38, which also has 2.
    int leftFrame, topFrame, rightFrame, bottomFrame;
};

// The card in layout units, 900 wide and 120 high.
constexpr CellDef kCells[42] = {
    {"代码", 0, 0, 100, 10, 2, 2, 1, 1},
    {nullptr, 100, 0, 300, 10, 1, 2, 1, 1},
    {"名称", 300, 0, 400, 10, 1, 2, 1, 1},
    {nullptr, 400, 0, 900, 10, 1, 2, 2, 1},
    {"规格特征", 0, 10, 100, 20, 2, 1, 1, 1},
    {nullptr, 100, 10, 900, 20, 1, 1, 2, 1},
    {"存放地点", 0, 20, 100, 30, 2, 1, 1, 1},
    {nullptr, 100, 20, 450, 30, 1, 1, 1, 1},
    {"使用部门", 450, 20, 550, 30, 1, 1, 1, 1},
    {nullptr, 550, 20, 900, 30, 1, 1, 2, 1},
    {"原值", 0, 30, 100, 40, 2, 1, 1, 1},
    {nullptr, 100, 30, 300, 40, 1, 1, 1, 1},
    {"数量", 300, 30, 400, 40, 1, 1, 1, 1},
    {nullptr, 400, 30, 600, 40, 1, 1, 1, 1},
    {"单位", 600, 30, 700, 40, 1, 1, 1, 1},
    {nullptr, 700, 30, 900, 40, 1, 1, 2, 1},
    {"买价", 0, 40, 100, 50, 2, 1, 1, 1},
    {nullptr, 100, 40, 300, 50, 1, 1, 1, 1},
    {"安装费", 300, 40, 400, 50, 1, 1, 1, 1},
    {nullptr, 400, 40, 600, 50, 1, 1, 1, 1},
    {"残值", 600, 40, 700, 50, 1, 1, 1, 1},
    {nullptr, 700, 40, 900, 50, 1, 1, 2, 1},
    {"累计折\\旧科目", 0, 50, 100, 60, 2, 1, 1, 1},
    {nullptr, 100, 50, 300, 60, 1, 1, 1, 1},
    {nullptr, 300, 50, 900, 60, 1, 1, 2, 1},
    {"折旧费\\用科目", 0, 60, 100, 70, 2, 1, 1, 1},
    {nullptr, 100, 60, 300, 70, 1, 1, 1, 1},
    {nullptr, 300, 60, 900, 70, 1, 1, 2, 1},
    {"购建年月", 0, 70, 100, 80, 2, 1, 1, 1},
    {nullptr, 100, 70, 300, 80, 1, 1, 1, 1},
    {"折旧方法", 300, 70, 400, 80, 1, 1, 1, 1},
    {nullptr, 400, 70, 600, 80, 1, 1, 1, 1},
    {"工作量\\单位", 600, 70, 700, 80, 1, 1, 1, 1},
    {nullptr, 700, 70, 900, 80, 1, 1, 2, 1},
    {"使用年限或\\总工作量", 0, 80, 100, 90, 2, 1, 1, 1},
    {nullptr, 100, 80, 300, 90, 1, 1, 1, 1},
    {"已提折旧", 300, 80, 400, 90, 1, 1, 1, 1},
    {nullptr, 400, 80, 600, 90, 1, 1, 1, 1},
    {"折旧计提期或当期工作量", 600, 80, 800, 90, 2, 1, 1, 1},
    {nullptr, 800, 80, 900, 90, 1, 1, 2, 1},
    {"备\\注", 0, 90, 50, 120, 2, 1, 1, 2},
    {nullptr, 50, 90, 900, 120, 1, 1, 2, 2},
};

bool BelowZero(double value) {
    return value < -0.00001;
}

// The length is checked first because the parts are compared as text, and digits sort like numbers
// only at equal width. "202312" passes, "202313" fails since "13" sorts after "12", and "202300"
// fails since "00" sorts before "01".
bool ValidPurchaseMonth(const QString& month) {
    if (month.size() != 6) return false;
    const QString year = month.left(4), m = month.mid(4);
    return year >= QLatin1String("1000") && m >= QLatin1String("01") && m <= QLatin1String("12");
}

}  // namespace

QString AstMethodPrintName(int method) {
    // The names stand in the order of CAstCard::Method, so a new method needs its name at its own
    // number and a higher bound in the test below.
    static const char* names[] = {"平均年限法", "工作量法", "年数和法", "双倍余额递减法"};
    return method >= 0 && method < 4 ? QString::fromUtf8(names[method]) : QString();
}

void BuildAstCardCells(const CAstCard& card, bool printing, CKqCardCellArray& cells) {
    // The values a data cell shows: always, or only on paper.
    QString values[42];
    // An index here is a row of kCells counted from 0: 3 is the cell beside "名称", 37 the one
    // beside "已提折旧". A row inserted into the table shifts the indexes after it. Entries not
    // assigned stay empty.
    values[3] = card.m_strCodeName;
    values[11] = Amount(card.m_dValue);
    values[24] = card.m_strAccumulatedName;
    values[27] = card.m_strExpenseName;
    values[37] = Amount(card.m_dDepreciation);
    if (printing) {
        values[1] = card.m_strCode;
        values[5] = card.m_strSpecification;
        values[7] = card.m_strLocation;
        values[9] = card.m_strDepartment;
        values[13] = Figure(card.m_dQuantity);
        values[15] = card.m_strUnit;
        values[17] = Amount(card.m_dPrice);
        values[19] = Amount(card.m_dInstallation);
        values[21] = Amount(card.m_dSalvage);
        values[23] = card.m_strAccumulated;
        values[26] = card.m_strExpense;
        values[29] = card.m_strPurchaseMonth;
        values[31] = AstMethodPrintName(card.m_nMethod);
        values[33] = card.m_strWorkUnit;
        values[35] = Figure(card.m_dLife);
        values[39] = Figure(card.m_dCharge);
        // A cell breaks its lines at "\".
        values[41] = QString(card.m_strNote).replace(QStringLiteral("\r\n"), QStringLiteral("\\"));
    }
    cells.resize(42);
    // A default cell supplies the settings this card does not choose, so the cells follow the
    // defaults of CKqCardCell apart from the two arguments that depend on the label.
    const CKqCardCell defaults;
    for (int i = 0; i < 42; ++i) {
        const CellDef& def = kCells[i];
        const bool label = def.label != nullptr;
        const int* extra = defaults.extra;
        cells[i].Set(label ? QString::fromUtf8(def.label) : values[i], def.left, def.top, def.right,
                     def.bottom, def.leftFrame, def.topFrame, def.rightFrame, def.bottomFrame,
                     defaults.formPrint, label ? 1 : 0, extra[1], label ? 6 : 0, extra[2], extra[3],
                     extra[4], extra[5]);
    }
}

// The card's own fields are checked before the three accounts, so a card refused for a number or a
// missing text costs no account lookup. The card is taken by non-const reference because the work
// unit may be cleared; that happens before the later checks, so a card then refused for its
// purchase month has already lost the unit.
AstCardRefusal CheckAstCard(CAstCard& card, fw::Database* db) {
    if (BelowZero(card.m_dSalvage)) return {QStringLiteral("残值应不小于零！"), kAstSalvageId};
    if (BelowZero(card.m_dCharge))
        return {QStringLiteral("本期折旧期长(或工作量)应不小于零！"), kAstChargeId};
    if (BelowZero(card.m_dLife))
        return {QStringLiteral("使用年限(或总工作量)应不小于零！"), kAstLifeId};
    // The bound lies just under 1 so that a quantity of 1 with a rounding error still passes; 0.5
    // is refused.
    if (card.m_dQuantity < 0.9999) return {QStringLiteral("数量应不小于1！"), kAstQuantityId};
    if (BelowZero(card.m_dPrice)) return {QStringLiteral("买价应不小于零！"), kAstPriceId};
    if (BelowZero(card.m_dInstallation))
        return {QStringLiteral("安装费应不小于零！"), kAstInstallationId};
    if (card.m_nMethod < 0 || card.m_nMethod > 3)
        return {QStringLiteral("折旧方法不正确！"), kAstMethodId};
    if (card.m_strUnit.isEmpty()) return {QStringLiteral("未给出固定资产计量单位！"), kAstUnitId};
    if (card.m_nMethod != CAstCard::WorkLoad)
        card.m_strWorkUnit.clear();
    else if (card.m_strWorkUnit.isEmpty())
        return {QStringLiteral("未给出固定资产工作量的计量单位！"), kAstWorkUnitId};
    if (!ValidPurchaseMonth(card.m_strPurchaseMonth))
        return {QStringLiteral("未录入有效的固定资产购建年月！"), kAstPurchaseMonthId};
    if (!IsLowestLevelAccount(card.m_strCode, db))
        return {QStringLiteral("固定资产应为最低级会计科目！"), kAstCodeId};
    if (!IsLowestLevelAccount(card.m_strAccumulated, db))
        return {QStringLiteral("累计折旧科目应为最低级会计科目！"), kAstAccumulatedId};
    if (!IsLowestLevelAccount(card.m_strExpense, db))
        return {QStringLiteral("折旧费科目应为最低级会计科目！"), kAstExpenseId};
    // An empty message is the sign of a card that passed, which the caller tests with IsEmpty.
    return {};
}

QString AssetCardEditRight() {
    return WidenRightCode(1, QStringLiteral("30"));
}

bool CanEditAssetCards() {
    return HasRightCode(AssetCardEditRight());
}
