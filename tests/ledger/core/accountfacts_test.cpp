// What the chart of accounts says of a code in one read: the question the
// voucher's windows and the voucher store all ask.
#include <gtest/gtest.h>

#include "ledger/zwsubt.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

TEST(AccountFacts, ExistsLeafKindLinkAndFullName) {
    VoucherBook book;
    book.AddAccount("3001-01");  // without its parent
    book.db.execute("UPDATE SUBT SET FZ='2',OP='1' WHERE KNO='1002-02'");
    book.db.execute("UPDATE SUBT SET FZ='0',OP='0' WHERE KNO='1001'");
    const struct {
        const char* code;
        bool exists, subAccounts, leaf, linked;
        const char* kind;
        const char* fullName;
        QStringList levels;
    } cases[] = {
        {"1001", true, false, true, false, "0", "科目1001", {"科目1001"}},
        {"1002", true, true, false, false, "", "科目1002", {"科目1002"}},
        {"1002-02",
         true,
         false,
         true,
         true,
         "2",
         "科目1002/科目1002-02",
         {"科目1002", "科目1002-02"}},
        {"100", false, false, false, false, "", "", {""}},
        {"1002-0", false, false, false, false, "", "", {"科目1002", ""}},
        {"3001", false, true, false, false, "", "", {""}},
        {"3001-01", true, false, true, false, "", "/科目3001-01", {"", "科目3001-01"}},
        {"", false, false, false, false, "", "", {}},
    };
    const CZwSubt chart(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const AccountFacts facts = chart.LookUp(&book.db, c.code);
        EXPECT_EQ(facts.exists, c.exists);
        EXPECT_EQ(facts.hasSubAccounts, c.subAccounts);
        EXPECT_EQ(facts.IsLeaf(), c.leaf);
        EXPECT_EQ(facts.IsLinked(), c.linked);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.fullName, c.fullName);
        EXPECT_EQ(facts.levelNames, c.levels);
    }
    EXPECT_EQ(chart.LookUp(&book.db, "1002-02").name, "科目1002-02");
    // The second book reads its own chart, which this file lacks.
    EXPECT_THROW(CZwSubt(0).LookUp(&book.db, "1001"), fw::DbError);
}

}  // namespace
