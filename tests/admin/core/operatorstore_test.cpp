/*
 * Runs COperatorStore against a test book and checks its return values, the rows left in the
 * tables and the notes in the log. The fixture owns the book, and Store() builds a store from that
 * book's database and module list. The modules tell a renumbering which table columns hold an
 * operator's number, so a test that adds a module does so before it calls Store(). GoogleTest
 * builds a new fixture for each test, so changes to the operators do not carry over.
 */
#include <gtest/gtest.h>

#include "admin/core/adminbook.h"
#include "admin/operatorstore.h"
#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "support/corescriptedinteraction.h"

namespace {

// A module that names a column no table has: the carry of a new number
// fails after the ledger's columns were already rewritten.
class BrokenReferences : public CKqDataType {
public:
    void GetReferences(const QString& key, QStringList& tables, QStringList& columns) override {
        // For other keys both lists stay as they came; for OPR they grow in step, one table with
        // one column.
        if (key != QLatin1String("OPR")) return;
        tables << QStringLiteral("CERDIR");
        columns << QStringLiteral("NOSUCH");
    }
};

class OperatorStoreTest : public ::testing::Test {
protected:
    fw::Database* db() { return book.db(); }
    COperatorStore Store() { return COperatorStore(db(), book.app.GetModules()); }
    qint32 Count(const QString& sql, const fw::SqlParams& params = {}) {
        return book.count(sql, params);
    }
    void VoucherOf102() { book.voucherOf102(); }

    // Members are built in the order of declaration, so ui exists before book and is destroyed
    // after it.
    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
};

TEST_F(OperatorStoreTest, TheNextNumberIsOneAboveTheLargestNumber) {
    // "abc" does not count as a number, so 102 still gives 103. After 999 three digits are used up
    // and the result is "000", which Check refuses in the next test.
    const struct {
        QStringList codes;
        QString next;
    } cases[] = {
        {{"101", "102", "abc"}, "103"},
        {{"101"}, "102"},
        {{"101", "999"}, "000"},
        {{}, "001"},
    };
    for (const auto& c : cases) {
        COperatorArray ops;
        for (const QString& code : c.codes) {
            COperatorInfo op;
            op.m_strNo = code;
            ops.append(op);
        }
        EXPECT_EQ(COperatorStore::NextCode(ops), c.next) << c.codes.join(',').toStdString();
    }
}

TEST_F(OperatorStoreTest, TheOperatorDialogRefusesBadNumbersAndNames) {
    using F = COperatorStore::Field;
    // When adding is false, old is the number the edited operator already has: 102 may keep 102
    // but may not take 101. Lengths count bytes, two for a Chinese character, so 张三李四 just fits in
    // 8 and 甲乙 takes 4 of the 3 allowed.
    const struct {
        QString code, name;
        bool adding;
        QString old;
        F field;
        QString message;
    } cases[] = {
        {"000", "张三", true, "", F::Code, "代码应不小于101，请重输！"},
        {"", "张三", true, "", F::Code, "代码应不小于101，请重输！"},
        {"10", "张三", true, "", F::Code, "代码应不小于101，请重输！"},
        {"103", "", true, "", F::Name, "姓名不能为空，请重输！"},
        {"103", "张三李四王五", true, "", F::Name, "姓名不能超过8个字节（4个汉字），请重输！"},
        {"102", "张三", true, "", F::Code, "该代码已存在，请重输！"},
        {"101", "张三", false, "102", F::Code, "该代码已存在，请重输！"},
        {"甲乙", "张三", true, "", F::Code, "代码不能超过3个字节，请重输！"},
        {"102", "张三", false, "102", F::None, ""},
        {"103", "张三李四", true, "", F::None, ""},
        {"abc", "Ann", true, "", F::None, ""},
    };
    const COperatorStore store = Store();
    for (const auto& c : cases) {
        const auto verdict = store.Check(c.code, c.name, c.adding, c.old);
        EXPECT_EQ(verdict.field, c.field) << c.code.toStdString() << " " << c.name.toStdString();
        EXPECT_EQ(verdict.message, c.message) << c.code.toStdString();
    }
}

// A new number reaches the rights, the ledger's vouchers and the operator
// row in one write, and the password stays with the operator.
TEST_F(OperatorStoreTest, ANewNumberIsCarriedIntoEveryColumnThatHoldsIt) {
    VoucherOf102();
    // Modify takes no password, so a known digest is stored first to show that it survives the
    // renumbering.
    db()->execute("UPDATE OPR SET PSD='$argon2id$v=19$digest' WHERE OPNO='102'");
    const qint32 rights = Count("Select Count(*) From PWR Where OPNO='102'");
    // With no rights at the start, the equal counts below would prove nothing.
    ASSERT_GT(rights, 0);
    COperatorStore store = Store();
    ASSERT_TRUE(store.Modify("102", "105", "会计"));
    EXPECT_EQ(Count("Select Count(*) From PWR Where OPNO='105'"), rights);
    EXPECT_EQ(Count("Select Count(*) From PWR Where OPNO='102'"), 0);
    // The voucher names 102 in OPP and 103 in OPN; 103 must stay as it was.
    EXPECT_EQ(Count("Select Count(*) From CERDIR Where OPP='105' And OPN='103'"), 1);
    EXPECT_EQ(Count("Select Count(*) From P0 Where OPNO='105'"), 1);
    EXPECT_EQ(Count("Select Count(*) From OPR Where OPNO='105' And NA='会计' And "
                    "PSD='$argon2id$v=19$digest'"),
              1);
    EXPECT_EQ(Count("Select Count(*) From OPR Where OPNO='102'"), 0);
    EXPECT_EQ(book.logNotes(10), QStringList({"修改操作员(102)为：会计(105)"}));
}

TEST_F(OperatorStoreTest, ANumberChangeThatFailsPartWayChangesNothingAndLogsNothing) {
    VoucherOf102();
    // Must come before Store(), which hands the module list to the store.
    book.app.ListModule<BrokenReferences>();
    const QString before = "Select Count(*) From PWR Where OPNO='102'";
    const qint32 rights = Count(before);
    COperatorStore store = Store();
    EXPECT_THROW(store.Modify("102", "105", "会计"), fw::DbError);
    EXPECT_EQ(Count(before), rights);
    EXPECT_EQ(Count("Select Count(*) From CERDIR Where OPP='102'"), 1);
    EXPECT_EQ(Count("Select Count(*) From P0 Where OPNO='102'"), 1);
    // The operator row keeps its old name as well as its number.
    EXPECT_EQ(Count("Select Count(*) From OPR Where OPNO='102' And NA='×××'"), 1);
    EXPECT_TRUE(book.logNotes(10).isEmpty());
}

TEST_F(OperatorStoreTest, AnOperatorWithVouchersStaysAndOneWithoutGoesWithHisRights) {
    VoucherOf102();
    COperatorStore store = Store();
    // 102 and 103 stand in different columns of the same voucher, and either one blocks deletion.
    for (const char* code : {"102", "103"})
        EXPECT_EQ(store.Delete(code, "x"), COperatorStore::Deletion::Referenced) << code;
    EXPECT_EQ(store.Delete("101", "管理员"), COperatorStore::Deletion::Refused);
    ASSERT_TRUE(store.Add("104", "出纳"));
    // Gives 104 a row in PWR, so the zero count after the deletion shows that the rights went too.
    ASSERT_TRUE(store.SetRight("104", "0116", "凭证制作", true));
    EXPECT_EQ(store.Delete("104", "出纳"), COperatorStore::Deletion::Deleted);
    EXPECT_EQ(Count("Select Count(*) From OPR Where OPNO='104'"), 0);
    EXPECT_EQ(Count("Select Count(*) From PWR Where OPNO='104'"), 0);
    // The three refused deletions above leave no note.
    EXPECT_EQ(book.logNotes(10),
              QStringList({"增加操作员：出纳(104)", "为操作员(104)授权：凭证制作",
                           "删除操作员：出纳(104)"}));
    // 102 is still there because its deletion was refused.
    EXPECT_FALSE(store.Add("102", "重号")) << "a taken number";
}

}  // namespace
