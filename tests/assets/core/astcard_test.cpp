// The card record on AST: loading with its account names and reviewed
// balances, listing below an asset class, comparing, and saving as one
// replacement of the code's rows.
#include <gtest/gtest.h>

#include "assetbook.h"
#include "assets/astcard.h"
#include "platform/db/dberror.h"

namespace {

using kqtest::AssetBook;

TEST(AstCard, LoadsNamesAndReviewedBalancesOfTheWholeYear) {
    AssetBook book;
    AssetBook::Card(QStringLiteral("171-01"), QStringLiteral("200712")).Save(&book.db);
    book.Line("01", "171-01", 1, 12000);
    book.Line("11", "171-01", 1, 500);
    book.Line("03", "171-01", 1, 7000, "0");  // not reviewed
    book.Line("02", "172-01", -1, 400);
    CAstCard card;
    ASSERT_TRUE(card.Load(QStringLiteral("171-01"), &book.db));
    EXPECT_EQ(card.m_strCodeName, QStringLiteral("固定资产/房屋"));
    EXPECT_EQ(card.m_strAccumulatedName, QStringLiteral("累计折旧/房屋折旧"));
    EXPECT_EQ(card.m_strExpenseName, QStringLiteral("管理费用/折旧费"));
    EXPECT_DOUBLE_EQ(card.m_dValue, 12500);
    EXPECT_DOUBLE_EQ(card.m_dDepreciation, 400);

    // A missing card is empty; a card without its accumulated account has
    // no booked depreciation and no name for it; a method that is no
    // number is straight line.
    EXPECT_FALSE(card.Load(QStringLiteral("171-02"), &book.db));
    EXPECT_EQ(card, CAstCard());
    book.db.execute(
        QStringLiteral("Insert Into AST(KNO,MO,ZO,K,uy,nu,mmy,Amy,zy,zt,my) "
                       "Values('171-02','','521-09','x',5,1,0,0,0,1,7)"));
    ASSERT_TRUE(card.Load(QStringLiteral("171-02"), &book.db));
    EXPECT_EQ(card.m_nMethod, 0);
    EXPECT_DOUBLE_EQ(card.m_dDepreciation, 0);
    EXPECT_TRUE(card.m_strAccumulatedName.isEmpty());
    EXPECT_TRUE(card.m_strExpenseName.isEmpty());  // no such account
    EXPECT_DOUBLE_EQ(card.m_dExtra, 7);
}

TEST(AstCard, ListsTheCardsStrictlyBelowTheClassWithTheirOwnNames) {
    AssetBook book;
    for (const char* code : {"1711", "171-01-02", "171", "171-01", "172-01"})
        AssetBook::Card(QString::fromUtf8(code), QStringLiteral("200801")).Save(&book.db);
    QStringList codes, names;
    EXPECT_EQ(CAstCard::ListCodes(QStringLiteral("171"), codes, names, &book.db), 2);
    EXPECT_EQ(codes, QStringList({"171-01", "171-01-02"}));
    EXPECT_EQ(names, QStringList({QStringLiteral("房屋"), QString()}));
    EXPECT_EQ(CAstCard::ListCodes(QString(), codes, names, &book.db), 5);
    EXPECT_EQ(codes, QStringList({"171", "171-01", "171-01-02", "1711", "172-01"}));
    // A class code with wildcard characters lists nothing.
    EXPECT_EQ(CAstCard::ListCodes(QStringLiteral("17*"), codes, names, &book.db), 0);
}

TEST(AstCard, ComparesNumbersWithinAMillionth) {
    CAstCard a = AssetBook::Card(QStringLiteral("171-01"), QStringLiteral("200801"));
    CAstCard b = a;
    b.m_dSalvage = a.m_dSalvage + 0.0000005;
    EXPECT_EQ(a, b);
    b.m_dSalvage = a.m_dSalvage + 0.000002;
    EXPECT_NE(a, b);
    b = a;
    b.m_strExpenseName = QStringLiteral("x");
    EXPECT_NE(a, b);
}

TEST(AstCard, SavingReplacesTheCodesRowsInOneStep) {
    AssetBook book;
    CAstCard card = AssetBook::Card(QStringLiteral("171-01"), QStringLiteral("200801"));
    card.m_strNote = QStringLiteral("它's \"新\"\r\n第二行");
    card.m_strSpecification = QStringLiteral("O'Neil 型");
    card.Save(&book.db);
    card.Save(&book.db);
    EXPECT_EQ(book.Count("Select Count(*) From AST"), 1);
    CAstCard read;
    ASSERT_TRUE(read.Load(card.m_strCode, &book.db));
    EXPECT_EQ(read.m_strNote, card.m_strNote);
    EXPECT_EQ(read.m_strSpecification, card.m_strSpecification);

    // A note the column cannot hold is refused, and the stored card stays.
    CAstCard tooLong = read;
    tooLong.m_strNote = QString(130, QChar(0x6CE8));  // 260 GBK bytes
    EXPECT_THROW(tooLong.Save(&book.db), fw::DbError);
    CAstCard after;
    ASSERT_TRUE(after.Load(card.m_strCode, &book.db));
    EXPECT_EQ(after, read);
}

}  // namespace
