/*
 * Checks the functions that list, find and read operators, count their rights and keep their
 * passwords, on a year file whose password column is still ten characters wide. SetUp builds a new
 * file for each test and leaves db open on it, so a test that widens the column does not affect
 * the next. The last test goes the whole way: it stores a digest, reads it back, then closes db
 * and logs in through CKqEnvironment to see the same stored form there.
 */
#include <gtest/gtest.h>

#include "base/kqdbset.h"
#include "env_fixture.h"
#include "shell/kqenvironment.h"
#include "shell/operatorinfo.h"
#include "support/tempdir.h"

namespace {

using envtest::DefaultOperators;
using envtest::MakeYearFile;

class EnvOperatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("KQ_TEST_FAST_HASH", "1");
        path = dir.file("2007.zwd");
        // 101 and 102 have no password yet and 103 has one in plain text, which covers the two
        // older states a file can hold.
        MakeYearFile(path, 2007,
                     {{"101", "管理员", ""}, {"102", "×××", ""}, {"103", "老账", "Ab9"}});
        db.open(path);
    }

    int psdWidth() {
        // Reads the width from the file's own definition, so it follows a widening at once; -1
        // means that there is no such column.
        for (const fw::FieldDef& f : db.fields("OPR"))
            if (f.name.compare("PSD", Qt::CaseInsensitive) == 0) return f.size;
        return -1;
    }

    // Members are destroyed in reverse order, so db closes its file before the temporary folder
    // goes.
    kqtest::TempDir dir;
    QString path;
    fw::Database db;
};

TEST_F(EnvOperatorTest, ListsReadsAndFindsOperators) {
    COperatorArray ops;
    // The argument false leaves out 101. The list comes in order of the numbers.
    EXPECT_EQ(ListOperators(ops, &db, false), 2);
    EXPECT_EQ(ops[0].m_strNo, "102");
    EXPECT_EQ(ops[1].m_strNo, "103");
    EXPECT_EQ(ops[1].m_strPassword, "Ab9");
    // The result is the size of the whole array, not the number of rows added: 2 were there and 3
    // came.
    EXPECT_EQ(ListOperators(ops, &db, true), 5) << "appends after the rows already there";
    EXPECT_EQ(ops[2].m_strNo, "101");
    EXPECT_EQ(ops[2].m_strName, "管理员");

    COperatorArray two;
    ListOperators(two, &db, true);
    two.removeLast();
    EXPECT_EQ(FindOperatorNo("102", two), 1);
    // A number that is not found gives 0, which is also the index of the first entry. "10" is
    // merely the beginning of 101 and 102 and does not count as found.
    EXPECT_EQ(FindOperatorNo("105", two), 0);
    EXPECT_EQ(FindOperatorNo("10", two), 0);

    COperatorInfo info;
    info.m_strName = "旧";
    EXPECT_FALSE(ReadOperator("105", info, &db));
    // A failed read still puts the number asked for into info but leaves the name that was there.
    EXPECT_EQ(info.m_strNo, "105");
    EXPECT_EQ(info.m_strName, "旧");
    EXPECT_FALSE(ReadOperator("1' OR '1'='1", info, &db));
    ASSERT_TRUE(ReadOperator("103", info, &db));
    EXPECT_EQ(info.m_strName, "老账");
    EXPECT_EQ(info.m_strPassword, "Ab9");
}

TEST_F(EnvOperatorTest, CountsTheOperatorsRightRows) {
    EXPECT_EQ(HasOperatorRight("101", "0001", &db), 1);
    EXPECT_EQ(HasOperatorRight("102", "0001", &db), 0);
    EXPECT_EQ(HasOperatorRight("102", "0116", &db), 1);
    EXPECT_EQ(HasOperatorRight("102' OR '1'='1", "0116", &db), 0);
}

TEST_F(EnvOperatorTest, PasswordRuleForEmptyAndEarlierPasswords) {
    // A stored text that is no digest is compared exactly, including case and a trailing blank,
    // and an empty one accepts nothing but an empty entry. "$argon2id$" alone is too little to be
    // a digest and is compared as plain text too.
    struct Case {
        QString stored;
        QString typed;
        bool accepted;
    } cases[] = {
        {"", "", true},        {"", "x", false},       {"Ab9", "Ab9", true},
        {"Ab9", "ab9", false}, {"Ab9", "Ab9 ", false}, {"Ab9", "", false},
        {"Ab9", "Ab", false},  {"口令", "口令", true}, {"$argon2id$", "$argon2id$", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckOperatorPassword(c.typed, c.stored), c.accepted)
            << c.stored.toStdString() << " / " << c.typed.toStdString();
    EXPECT_TRUE(PasswordMustBeSet(""));
    EXPECT_FALSE(PasswordMustBeSet("Ab9"));
}

TEST_F(EnvOperatorTest, ANewPasswordIsStoredAsADigestInAWidenedColumn) {
    ASSERT_EQ(psdWidth(), 10);
    // A digest does not fit into ten characters, so storing one widens the column first.
    ASSERT_TRUE(StoreOperatorPassword("102", "新口令Secret", &db));
    EXPECT_EQ(psdWidth(), kPasswordColumnWidth);

    COperatorInfo info;
    ASSERT_TRUE(ReadOperator("102", info, &db));
    EXPECT_TRUE(IsPasswordDigest(info.m_strPassword));
    EXPECT_FALSE(info.m_strPassword.contains("Secret"));
    // Two digests of one password differ, so a password can be checked only through
    // CheckOperatorPassword and never by comparing digests.
    EXPECT_NE(info.m_strPassword, MakePasswordDigest("新口令Secret")) << "salted";
    EXPECT_TRUE(CheckOperatorPassword("新口令Secret", info.m_strPassword));
    EXPECT_FALSE(CheckOperatorPassword("新口令secret", info.m_strPassword));
    EXPECT_FALSE(CheckOperatorPassword("", info.m_strPassword));
    EXPECT_FALSE(PasswordMustBeSet(info.m_strPassword));

    // The widening kept every other row as it was.
    COperatorArray ops;
    ListOperators(ops, &db, true);
    ASSERT_EQ(ops.size(), 3);
    EXPECT_EQ(ops[0].m_strName, "管理员");
    EXPECT_EQ(ops[0].m_strPassword, "");
    EXPECT_EQ(ops[2].m_strPassword, "Ab9");
    EXPECT_EQ(db.fields("OPR").size(), 3);

    EXPECT_FALSE(UpgradeOperatorPasswordColumn(&db)) << "already wide enough";
    EXPECT_FALSE(StoreOperatorPassword("105", "x", &db));
    // An empty password is not turned into a digest that would count as set: the operator must
    // choose one again.
    EXPECT_TRUE(StoreOperatorPassword("103", "", &db));
    ASSERT_TRUE(ReadOperator("103", info, &db));
    EXPECT_TRUE(PasswordMustBeSet(info.m_strPassword));

    // The log-in sees the stored form and whether a password must be set.
    db.close();
    CKqEnvironment env;
    ASSERT_TRUE(env.Open(path, "102", false, "zwd"));
    EXPECT_TRUE(CheckOperatorPassword("新口令Secret", env.GetPassword()));
    EXPECT_FALSE(env.MustSetPassword());
    // The same environment opens the file again as 101, whose password is still empty.
    ASSERT_TRUE(env.Open(path, "101", false, "zwd"));
    EXPECT_TRUE(env.MustSetPassword());
}

}  // namespace
