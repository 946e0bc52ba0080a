#include <gtest/gtest.h>

#include "admin/core/adminbook.h"
#include "admin/sqlmaintenance.h"
#include "books/booktables.h"
#include "books/ledgersearch.h"
#include "support/corescriptedinteraction.h"

namespace {

using Outcome = CSqlMaintenance::Outcome;

// The administrator's own SQL on a year file whose record search has built
// its summary index: 61 reviewed lines of 31 vouchers, each summary holding
// "定金".
class SqlRepairOfIndexedLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Transaction t(*book.db());
        for (int v = 1; v <= 31; ++v)
            for (int rn = 1; rn <= (v == 31 ? 1 : 2); ++rn)
                book.db()->execute(
                    "INSERT INTO P0(T,CER,TT,RN,MRY,KNO,F,MY,MK,OPNO) "
                    "VALUES(?,?,'03',?,?,'1001',?,?,'4','102')",
                    {QString("200703%1").arg(v, 2, 10, QChar('0')),
                     QString("记%1").arg(v, 2, 10, QChar('0')), rn,
                     rn == 1 ? QString("收到新宇贸易定金") : QString("退回多付定金"),
                     rn == 1 ? 1 : -1, 10 * v + rn});
        t.commit();
        ASSERT_EQ(Found("定金").size(), 62);  // with the total line
        ASSERT_TRUE(HasSummaryIndex(book.db()));
    }

    // The lines the search for the words finds, as "CER RN-amount", through
    // the index; checked against the search that reads every line.
    QStringList Found(const QString& words) {
        CLedgerSearchCondition c;
        c.words = words;
        QStringList lines[2];
        for (const bool useIndex : {true, false}) {
            c.useIndex = useIndex;
            CLedgerSearchHitArray hits;
            QuerySearchHits(c, hits, book.db());
            for (const CLedgerSearchHit& hit : hits)
                lines[useIndex] << hit.voucher + ' ' + QString::number(hit.direction * hit.amount);
        }
        EXPECT_EQ(lines[1], lines[0]) << words.toStdString();
        return lines[1];
    }

    Outcome Run(const QString& sql, fw::MsgAnswer answer = fw::MsgAnswer::Yes) {
        ui.answerNext(answer);
        return CSqlMaintenance(book.db()).Run(sql);
    }

    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
};

// Deletes of lines and changes of their summaries run as on a file without
// the index (whose own statements the tool's rules let pass), and the
// search follows them.
TEST_F(SqlRepairOfIndexedLinesTest, DeletesAndSummaryChangesRunAndTheSearchFollows) {
    EXPECT_EQ(Run("Delete From P0 Where CER='记05'"), Outcome::Committed);
    EXPECT_EQ(Run("Update P0 Set MRY='补发工资' Where CER='记06' And RN=2"), Outcome::Committed);
    EXPECT_EQ(Run("Delete From P0 Where CER='记07'", fw::MsgAnswer::No), Outcome::RolledBack);
    EXPECT_EQ(ui.messageTexts(), QStringList(3, "SQL语句处理完毕！提交吗？"));
    EXPECT_EQ(Found("定金").size(), 62 - 3);
    EXPECT_EQ(Found("补发"), QStringList{"记06 -62"});
    EXPECT_TRUE(Found("定金").contains("记07 71"));
}

// A change of row ids would leave the index on the old ones, and the search
// would miss the lines: it is refused, naming it, and every line is still
// found, also after the file is opened again.
TEST_F(SqlRepairOfIndexedLinesTest, ARowidChangeIsRefusedAndEveryLineStaysFound) {
    for (const QString& sql : {QString("Update P0 Set rowid=rowid+100000 Where RN=2"),
                               QString("Update P0 Set _rowid_=-rowid"),
                               QString("Update P0 Set oid=oid+1, MRY='x' Where CER='记01'")}) {
        SCOPED_TRACE(sql.toStdString());
        const int shown = ui.messageTexts().size();
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(sql), Outcome::Refused);
        ASSERT_EQ(ui.messageTexts().size(), shown + 1);
        EXPECT_TRUE(
            ui.messageTexts().last().startsWith("此SQL语句不允许在这里执行：修改 P0 的 rowid"))
            << ui.messageTexts().last().toStdString();
    }
    EXPECT_EQ(Found("定金").size(), 62);
    book.db()->close();
    book.db()->open(book.path);
    EXPECT_EQ(Found("定金").size(), 62);
    EXPECT_EQ(Found("多付").size(), 31);
    // Other tables' row ids are no index's keys.
    EXPECT_EQ(Run("Update SUBT Set rowid=rowid+1000"), Outcome::Committed);
}

// A refusal names what the statement would have done, never an action code.
TEST_F(SqlRepairOfIndexedLinesTest, ARefusalNamesWhatIsRefused) {
    const struct {
        QString sql, message;
    } cases[] = {
        {"Drop Table P0", "删除表 P0（表上有程序自己的触发器 "},
        {"Drop Table P0_MRY", "写入 P0_MRY\nP0_MRY 由程序根据凭证分录等数据算出"},
        {"Delete From P0_MRY_data", "写入 P0_MRY_data\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const int shown = ui.messageTexts().size();
        EXPECT_EQ(CSqlMaintenance(book.db()).Run(c.sql), Outcome::Refused);
        ASSERT_EQ(ui.messageTexts().size(), shown + 1);
        EXPECT_TRUE(ui.messageTexts().last().startsWith("此SQL语句不允许在这里执行：" + c.message))
            << ui.messageTexts().last().toStdString();
    }
    EXPECT_TRUE(HasSummaryIndex(book.db()));
    EXPECT_EQ(Found("定金").size(), 62);
    // A table of the person's own goes with the length checks of its texts.
    for (const QString& sql :
         {QString("Create Table 修理(A CHAR(10))"), QString("Insert Into 修理(A) Values('凭证')"),
          QString("Drop Table 修理")})
        EXPECT_EQ(Run(sql), Outcome::Committed) << sql.toStdString();
}

}  // namespace
