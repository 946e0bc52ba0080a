#include <gtest/gtest.h>

#include "bookfixture.h"
#include "books/accountcatalogue.h"
#include "books/balancetable.h"
#include "ledger/zwsubt.h"

namespace {

using namespace accountcatalogue;

// A chart record as the chart's reads give it.
CKqData Account(const QString& code, const QString& name, int level, const QString& dl = "0",
                int dlf = 0, const QString& fz = "0") {
    CKqData record;
    record.m_strValues.SetSize(9);
    record.m_lValues.resize(3);
    record.m_strValues[CZwSubt::KNO] = code;
    record.m_strValues[CZwSubt::NA] = name;
    record.m_strValues[CZwSubt::DL] = dl;
    record.m_strValues[CZwSubt::FZ] = fz;
    record.m_lValues[CZwSubt::CLAS] = level;
    record.m_lValues[CZwSubt::DLF] = dlf;
    return record;
}

const QVector<int> kAllFields = {FieldCode,        FieldName,           FieldLevel,
                                 FieldMultiColumn, FieldMultiDirection, FieldKind};

// The chart read depth first with names indented two blanks per level of
// the parent, levels, the multi-column mark, the side of a multi-column
// account's sub-accounts only, and the kind of auxiliary accounting.
TEST(AccountCatalogue, RowsOfTheChart) {
    CKqDataArray accounts;
    accounts << Account("1001", "现金", 1, "1") << Account("1001-01", "  人民币", 2, "0", -1, "2")
             << Account("1001-01-01", "    零用", 3, "0", -1) << Account("1002", "银行", 1)
             << Account("1002-01", "  工行", 2, "0", -1, "1")
             << Account("1003", "其他", 1, "0", 0, "3");
    QString fault;
    const QVector<CKqStringArray> rows = CatalogueRows(accounts, "", false, kAllFields, fault);
    EXPECT_TRUE(fault.isEmpty());
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.at(0), QStringList({"1001", "现金", "1", "多栏", "", ""}));
    EXPECT_EQ(rows.at(1), QStringList({"1001-01", "  人民币", "2", "", "贷", "外币核算"}));
    EXPECT_EQ(rows.at(2), QStringList({"1001-01-01", "    零用", "3", "", "", ""}));
    EXPECT_EQ(rows.at(4), QStringList({"1002-01", "  工行", "2", "", "", "数量核算"}));
    EXPECT_EQ(rows.at(5).at(5), QString());

    // Below a multi-column root the first level of the listing shows its side.
    CKqDataArray below;
    below << Account("1001-01", "  人民币", 2, "0", -1) << Account("1001-02", "  美元", 2, "0", 1);
    const QVector<CKqStringArray> sides = CatalogueRows(below, "1001", true, kAllFields, fault);
    EXPECT_EQ(sides.at(0).at(4), QStringLiteral("贷"));
    EXPECT_EQ(sides.at(1).at(4), QStringLiteral("借"));
}

// A level outside what a code can have is named, never read past the marks.
TEST(AccountCatalogue, LevelOutOfRangeIsNamed) {
    CKqDataArray accounts;
    accounts << Account("1001", "现金", 1) << Account("1009", "坏", 14)
             << Account("1008", "坏", -1);
    QString fault;
    const QVector<CKqStringArray> rows = CatalogueRows(accounts, "", false, kAllFields, fault);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(fault, QStringLiteral("以下账户的级别不在 0 至 13 之间，未列出：1009、1008"));
}

// The chart of a year file read below a root as the listing reads it.
class AccountCatalogueChart : public kqtest::BookFixture {};

TEST_F(AccountCatalogueChart, WalkingDownAndBack) {
    CKqDataArray accounts;
    balancetable::ReadAccounts(true, "1002", "0", &db, accounts);
    QString fault;
    const QVector<CKqStringArray> rows =
        CatalogueRows(accounts, "1002", false, {FieldCode, FieldName, FieldLevel}, fault);
    QStringList listed;
    for (const CKqStringArray& row : rows) listed << row.join('|');
    EXPECT_EQ(listed,
              QStringList({"1002-01|  工行|2", "1002-02|  建行|2", "1002-02-01|    建行甲|3",
                           "1002-02-02|    建行乙|3", "1002-03|  农行|2"}));
    QString parent;
    EXPECT_TRUE(ParentOfRoot("1002-02", parent));
    EXPECT_EQ(parent, QStringLiteral("1002"));
    EXPECT_TRUE(ParentOfRoot("1002", parent));
    EXPECT_EQ(parent, QString());
    EXPECT_FALSE(ParentOfRoot("", parent));
}

TEST(AccountCatalogue, HeaderBlocksOfTheDefaultForm) {
    CKqFormDef def;
    InitFormDef(def);
    InitColumns(def);
    for (CKqFormFormula& f : def.m_formulas)
        if (ColumnVisibility(f.FieldNo()) == 1) f.nType = 100 + f.FieldNo();
    InitHeaderBlocks(def);
    EXPECT_EQ(kqtest::BlockTexts(def),
              QStringList({"1-1,1-2 账户代码", "2-1,2-2 账 户 名 称", "3-1,3-2 级别",
                           "4-1,6-1 辅  助  核  算", "4-2,4-2 多栏", "5-2,5-2 多栏方向",
                           "6-2,6-2 数量或外币"}));
}

}  // namespace
