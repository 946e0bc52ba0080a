// The card as a form: the checks in their order with their messages and
// controls, and the cells the screen and the paper show.
#include <gtest/gtest.h>

#include <functional>

#include "assetbook.h"
#include "assets/astcardform.h"

namespace {

using kqtest::AssetBook;

TEST(AstCardCheck, RefusesInOrderNamingTheControl) {
    // One chart serves all cases: 171 and 521 have sub-accounts, so they are not lowest level, and
    // 172-09 does not exist.
    AssetBook book;
    // Each case makes one change to a valid card; an empty message with control 0 means that the
    // card passes. Pairs on both sides of a limit show the tolerance: a salvage of -0.000005
    // passes and -0.00002 is refused, a quantity of 0.99995 passes and 0.9998 is refused. For the
    // purchase month, 100001 passes while 099912 is refused.
    const struct Case {
        const char* name;
        std::function<void(CAstCard&)> change;
        const char* message;
        int control;
    } cases[] = {
        {"valid", [](CAstCard&) {}, "", 0},
        {"salvage -0.000005", [](CAstCard& c) { c.m_dSalvage = -0.000005; }, "", 0},
        {"salvage -0.00002", [](CAstCard& c) { c.m_dSalvage = -0.00002; }, "残值应不小于零！",
         kAstSalvageId},
        {"charge", [](CAstCard& c) { c.m_dCharge = -1; }, "本期折旧期长(或工作量)应不小于零！",
         kAstChargeId},
        {"life", [](CAstCard& c) { c.m_dLife = -1; }, "使用年限(或总工作量)应不小于零！",
         kAstLifeId},
        {"quantity 0.99995", [](CAstCard& c) { c.m_dQuantity = 0.99995; }, "", 0},
        {"quantity 0.9998", [](CAstCard& c) { c.m_dQuantity = 0.9998; }, "数量应不小于1！",
         kAstQuantityId},
        {"price", [](CAstCard& c) { c.m_dPrice = -1; }, "买价应不小于零！", kAstPriceId},
        {"installation", [](CAstCard& c) { c.m_dInstallation = -1; }, "安装费应不小于零！",
         kAstInstallationId},
        {"no method", [](CAstCard& c) { c.m_nMethod = -1; }, "折旧方法不正确！", kAstMethodId},
        {"no unit", [](CAstCard& c) { c.m_strUnit.clear(); }, "未给出固定资产计量单位！",
         kAstUnitId},
        {"work load without its unit",
         [](CAstCard& c) {
             // Method 1 is the work load, which needs a work unit. Every card starts with one, so
             // it has to be cleared here for the refusal to occur.
             c.m_nMethod = 1;
             c.m_strWorkUnit.clear();
         },
         "未给出固定资产工作量的计量单位！", kAstWorkUnitId},
        {"month 13", [](CAstCard& c) { c.m_strPurchaseMonth = "200813"; },
         "未录入有效的固定资产购建年月！", kAstPurchaseMonthId},
        {"year 0999", [](CAstCard& c) { c.m_strPurchaseMonth = "099912"; },
         "未录入有效的固定资产购建年月！", kAstPurchaseMonthId},
        {"five characters", [](CAstCard& c) { c.m_strPurchaseMonth = "20081"; },
         "未录入有效的固定资产购建年月！", kAstPurchaseMonthId},
        {"January 1000", [](CAstCard& c) { c.m_strPurchaseMonth = "100001"; }, "", 0},
        {"asset code with sub-accounts", [](CAstCard& c) { c.m_strCode = "171"; },
         "固定资产应为最低级会计科目！", kAstCodeId},
        {"empty asset code", [](CAstCard& c) { c.m_strCode.clear(); },
         "固定资产应为最低级会计科目！", kAstCodeId},
        {"accumulated account missing", [](CAstCard& c) { c.m_strAccumulated = "172-09"; },
         "累计折旧科目应为最低级会计科目！", kAstAccumulatedId},
        {"expense account not lowest", [](CAstCard& c) { c.m_strExpense = "521"; },
         "折旧费科目应为最低级会计科目！", kAstExpenseId},
    };
    for (const Case& c : cases) {
        CAstCard card = AssetBook::Card(QStringLiteral("171-01"), QStringLiteral("200801"));
        // Given to a straight-line card on purpose, so that a passing check has something to
        // remove.
        card.m_strWorkUnit = QStringLiteral("小时");
        card.m_nMethod = 0;
        c.change(card);
        // The check works on the card itself and may change it, which is why the same object is
        // looked at again below.
        const AstCardRefusal refusal = CheckAstCard(card, &book.db);
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(refusal.control, c.control) << c.name;
        // A card that passes the work-unit check keeps a work unit only for
        // the work load.
        if (refusal.IsEmpty()) {
            EXPECT_TRUE(card.m_strWorkUnit.isEmpty()) << c.name;
        }
    }
}

TEST(AstCardCells, TheScreenShowsFiveValuesAndThePaperAll) {
    // The names and amounts are set by hand because the cells are built from the card alone,
    // without a database.
    CAstCard card = AssetBook::Card(QStringLiteral("171-01"), QStringLiteral("200712"));
    card.m_nMethod = 2;
    card.m_dValue = 12000;
    card.m_dDepreciation = 400.5;
    card.m_dSalvage = 600;
    card.m_dQuantity = 2.5;
    card.m_strCodeName = QStringLiteral("固定资产/房屋");
    card.m_strAccumulatedName = QStringLiteral("累计折旧/房屋折旧");
    card.m_strExpenseName = QStringLiteral("管理费用/折旧费");
    card.m_strNote = QStringLiteral("第一行\r\n第二行");
    CKqCardCellArray cells;
    BuildAstCardCells(card, false, cells);
    // Stops the test here if the size differs, since the loop and the checks below index up to
    // cell 41.
    ASSERT_EQ(cells.size(), 42);
    QList<int> shown;
    // A cell with text isn't enough to count: cell 22 holds a caption and is left out by its
    // extra[0]. What remains are the three account names, the value and the depreciation so far.
    for (int i = 0; i < 42; ++i)
        if (cells[i].extra[0] == 0 && !cells[i].text.isEmpty()) shown << i;
    EXPECT_EQ(shown, QList<int>({3, 11, 24, 27, 37}));
    EXPECT_EQ(cells[11].text, "12,000.00");
    EXPECT_EQ(cells[37].text, "400.50");
    EXPECT_EQ(cells[22].text, QStringLiteral("累计折\\旧科目"));
    EXPECT_EQ(cells[22].align, 6);
    EXPECT_EQ(cells[23].align, 0);
    EXPECT_EQ(cells[40].bottomFrame, 2);

    // Builds the paper's cells into the same array, replacing those of the screen.
    BuildAstCardCells(card, true, cells);
    EXPECT_EQ(cells[1].text, "171-01");
    // Quantities print without padding, 2.5 as "2.5", while amounts get two decimals, 600 as
    // "600.00".
    EXPECT_EQ(cells[13].text, "2.5");
    EXPECT_EQ(cells[21].text, "600.00");
    EXPECT_EQ(cells[29].text, "200712");
    EXPECT_EQ(cells[31].text, QStringLiteral("年数和法"));
    // The note's \r\n separates two lines and leaves no stray \r on the first.
    EXPECT_EQ(cells[41].Lines(), QStringList({QStringLiteral("第一行"), QStringLiteral("第二行")}));
}

}  // namespace
