/*
 * Exercises records whose key is a hyphenated code, such as 1001-2-1, against a real database file
 * created for each test. TestAccount and TestCustomer supply only column definitions and reference
 * handling, while the CKqData base turns those into statements, tree reads, code changes and
 * copies. The fixture creates the chart table KM and the reference table P0, and its helpers read
 * both back so that a test can compare stored rows with the scripted user interface's messages.
 * The steps of one test share that database and message log, so later expectations depend on the
 * rows and messages left by earlier steps.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "base/kqdata.h"
#include "base/kqdbset.h"
#include "platform/db/database.h"
#include "platform/db/sqltext.h"
#include "platform/db/writerwait.h"
#include "platform/sys/eventwork.h"
#include "support/corescriptedinteraction.h"
#include "support/tempdir.h"

namespace {

// An account-like table: level column, code column, name, one more text;
// references live in the voucher-line table P0.
class TestAccount : public CKqData {
public:
    TestAccount() { DefineFields(); }
    // The arrays must be sized before the assignments below index into them. The three texts are
    // code, name and OP, in the order of the text columns in GetTableSpec.
    TestAccount(const QString& code, const QString& name, const QString& op = {}) {
        DefineFields();
        m_strValues[0] = code;
        m_strValues[1] = name;
        m_strValues[2] = op;
    }
    std::unique_ptr<CKqData> CreateRecord() const override {
        return std::make_unique<TestAccount>();
    }
    void DefineFields() override {
        m_lValues.resize(1);
        m_dValues.resize(1);
        m_strValues.resize(3);
    }
    // The order fixes how values map to columns: CLAS takes the long, AMT the double, and KNO, NA
    // and OP the three texts. The text between the two # signs of the KNO entry is the separator
    // that the layout test reads back.
    void GetTableSpec(QString& table, QStringList& defs) override {
        table = "KM";
        defs = QStringList{" |CLAS ", "AMT", "#-#KNO", "?NA", "OP"};
    }
    // The index counts all columns, not only the texts: CLAS is 0 and AMT is 1, so the code is 2
    // and the name 3. The labels appear in the messages that FieldChecksAndCompare expects.
    void DescribeFields(CKqFieldDescArray& d) override {
        d[2].Set("账户代码", "CLASSNOSTRING", 13, 25, 0);
        d[3].Set("账户名称", "MDBSTRING", 30, 0, 0);
    }
    // Matches a code and everything below it. The separator before the * matters: for 1001 the
    // pattern is 1001-*, which takes 1001-2 but not an unrelated 10010.
    fw::BoundSql Where() const {
        const QString c = m_strValues.at(0);
        return {"KNO=? Or KNO Like ?", {c, c + "-*"}};
    }
    // Each entry is a table name followed by its condition, not a complete statement. Because
    // Where covers the subtree, a reference to a sub-code counts against the record above it as
    // well.
    void CheckDelete(QList<fw::BoundSql>& refs) override {
        refs << fw::BoundSql("P0 Where " + Where().sql, Where().params);
    }
    // Replaces only the old prefix and keeps the tail. From 1001-1 to 1004, Mid starts at 6 + 1 =
    // 7, so 1001-1-3 keeps "-3" and becomes 1004-3. The two Set parameters must precede those of
    // the condition, because markers are filled in order. The cast requires that other is a
    // TestAccount.
    void RenameCode(fw::Database* db, const CKqData& other) override {
        const TestAccount& o = static_cast<const TestAccount&>(other);
        db->execute("Update P0 Set KNO=?+Mid(KNO,?) Where " + o.Where().sql,
                    fw::SqlParams{Code(), int(o.m_strValues.at(0).size()) + 1} + o.Where().params);
    }
};

// A customer-like table: a text key before the code, no level column.
class TestCustomer : public CKqData {
public:
    std::unique_ptr<CKqData> CreateRecord() const override {
        return std::make_unique<TestCustomer>();
    }
    void DefineFields() override { m_strValues.resize(4); }
    void GetTableSpec(QString& table, QStringList& defs) override {
        table = "KH";
        defs = QStringList{"#YW", "#-#KNO", "?NA", "?NB"};
    }
};

// Comparing the SQL as std::string lets a failure print readable text, and the bound values are
// checked separately from it.
void expectCondition(const fw::BoundSql& condition, const QString& sql,
                     const fw::SqlParams& params) {
    EXPECT_EQ(condition.sql.toStdString(), sql.toStdString());
    EXPECT_EQ(condition.params, params);
}

class CodedDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("year.zwd"));
        db.execute(
            "CREATE TABLE KM (CLAS LONG, AMT DOUBLE, KNO CHAR(25), NA CHAR(30), OP CHAR(10))");
        db.execute("CREATE TABLE P0 (KNO CHAR(25), MY DOUBLE)");
    }
    // An empty name is replaced because a blank one fails the field checks. The assertion leaves
    // only this helper when it fails; the calling test goes on.
    void add(const QString& code, const QString& name = "n") {
        TestAccount a(code, name.isEmpty() ? "n" : name);
        ASSERT_EQ(a.Insert(&db, true), 1) << code.toStdString();
    }
    // The order is by text, so 1001-10 would come before 1001-2 here, unlike in the child reads.
    // Trimming keeps any padding of the CHAR columns out of the comparison.
    QStringList codes(const QString& table = "KM", const QString& column = "KNO") {
        QStringList out;
        KQ_Dbset set(0, 0, 1, &db);
        set.m_strTextNames = QStringList{column};
        set.Open(QStringLiteral("Select %1 From %2 Order By %1").arg(column, table));
        for (; !set.IsEOF(); set.MoveNext()) out << set.m_strValues.at(0).trimmed();
        return out;
    }
    int level(const QString& code) {
        return QueryScalarLong(&db, "Select Max(CLAS) From KM Where KNO=" + fw::sqlQuote(code));
    }
    // Members are destroyed in reverse order, so db goes before the directory that holds its file.
    kqtest::TempDir dir;
    fw::Database db;
    kqtest::CoreScriptedInteraction ui;
};

TEST_F(CodedDataTest, DefinitionsGiveLayoutAndStatements) {
    TestAccount a("1001-1", "现金");
    a.ParseFields();
    EXPECT_EQ(a.Table(), "KM");
    EXPECT_EQ(a.Names(), (QStringList{"CLAS", "AMT", "KNO", "NA", "OP"}));
    EXPECT_EQ(a.KeyFlags(), (QVector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(a.Layout().codeIndex, 0);
    EXPECT_EQ(a.Layout().nameIndex, 1);
    EXPECT_EQ(a.Layout().levelIndex, 0);
    EXPECT_EQ(a.Separator(), "-");
    // Values are bound; the sub-codes are a range that the code's index answers.
    expectCondition(a.KeyCondition(0), "Where KNO=?", {"1001-1"});
    // The character after '-' is '.', so the half-open range from 1001-1- to 1001-1. holds exactly
    // the codes beginning with 1001-1- and leaves out 1001-10.
    expectCondition(a.KeyCondition(1), "Where (KNO=? Or KNO>=? And KNO<?)",
                    {"1001-1", "1001-1-", "1001-1."});
    // Mode 2 asks for direct children only: 1001-1 is on level 2, so the level must be 3.
    expectCondition(a.KeyCondition(2), "Where KNO>=? And KNO<? And CLAS=?",
                    {"1001-1-", "1001-1.", 3});
    EXPECT_EQ(a.OrderBy(0), "");
    EXPECT_EQ(a.OrderBy(1), "Order By KNO");
    // Sorts children by the number in their own part. Mid(KNO,8) skips the seven characters of
    // 1001-1-, and the part ends before the next hyphen; 1000 stands in when there is none. So
    // 1001-1-10 sorts as 10, after 1001-1-2.
    EXPECT_EQ(a.OrderBy(2),
              "Order By Val(Rtrim(Mid(Mid(KNO,8),1,"
              "iif(Instr(1,Mid(KNO,8),'-',0)>0,Instr(1,Mid(KNO,8),'-',0),1000)-1)))");
    // With no code, mode 1 has no condition at all and takes the whole table, while mode 2 takes
    // the top level.
    a.SetCode("");
    expectCondition(a.KeyCondition(1), "", {});
    expectCondition(a.KeyCondition(2), "Where CLAS=?", {1});

    TestCustomer c;
    c.DefineFields();
    // The quote and the * are there to show that the first goes through as a bound value and the
    // second is bracketed in the pattern. Without a level column, children are told from deeper
    // codes by Not Like: 1*2-5 stays, 1*2-5-1 is excluded.
    c.m_strValues = CKqStringArray(QStringList{"A'1", "1*2", "x", "y"});
    c.ParseFields();
    EXPECT_EQ(c.Names(), (QStringList{"YW", "KNO", "NA", "?NB"}));
    EXPECT_EQ(c.Layout().codeIndex, 1);
    EXPECT_EQ(c.Layout().levelIndex, -1);
    // Wildcards of a code stand for themselves in a pattern.
    expectCondition(c.KeyCondition(2), "Where YW=? And KNO>=? And KNO<? And KNO Not Like ?",
                    {"A'1", "1*2-", "1*2.", "1[*]2-*-*"});
}

TEST_F(CodedDataTest, ReadsChildrenInNumericOrderAndSubtrees) {
    for (const char* code : {"1001", "1001-10", "1001-2", "1001-2-1", "1002"})
        add(code, QString("N") + code);
    // A quote in a stored code does not end the statement's literal.
    db.execute("Insert Into KM (CLAS,AMT,KNO,NA,OP) Values (1,0,'10''3','N10''3','')");
    TestAccount a("1001", "");
    CKqDataArray list;
    // Only the two direct children count, since 1001-2-1 is on level 3. Numeric order puts 2
    // before 10, where text order would reverse them.
    EXPECT_EQ(a.ReadList(&db, list, 2), 2);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].m_strValues.at(0), "1001-2");
    EXPECT_EQ(list[1].m_strValues.at(0), "1001-10");
    EXPECT_EQ(level("1001-2-1"), 3);

    // A read leaves the record holding the last row.
    EXPECT_EQ(a.Code(), "1001-10");
    list.clear();
    // The top level is 1001, 1002 and 10'3; mode 1 below adds the three sub-codes, which makes 6.
    EXPECT_EQ(TestAccount("", "").ReadList(&db, list, 2), 3);
    list.clear();
    EXPECT_EQ(TestAccount("", "").ReadList(&db, list, 1), 6);
    // A condition text replaces the key condition, the mode's order stays.
    list.clear();
    EXPECT_EQ(TestAccount("1001", "").ReadList(&db, list, 2, {"Where CLAS=?", {2}}), 2);
    EXPECT_EQ(list[0].m_strValues.at(0), "1001-2");

    TestAccount q("10'3", "");
    EXPECT_EQ(q.ReadByQuery(&db, 0), 1);
    EXPECT_EQ(q.Name(), "N10'3");

    TestAccount root("1001", "");
    list.clear();
    // The list comes depth first, without the root itself, and each name gains two spaces per
    // level below the root.
    root.ReadSubtree(&db, list);
    QStringList names;
    for (const CKqData& r : list) names << r.m_strValues.at(1);
    EXPECT_EQ(names, (QStringList{"  N1001-2", "    N1001-2-1", "  N1001-10"}));

    QString full;
    QStringList chain, nameChain;
    TestAccount leaf("1001-2-1", "");
    EXPECT_EQ(leaf.GetPathNames(&db, full, chain, nameChain), 1);
    EXPECT_EQ(full, "N1001/N1001-2/N1001-2-1");
    EXPECT_EQ(chain, (QStringList{"1001", "1001-2", "1001-2-1"}));
    // The longest code under 1001 is 1001-2-1, which has 8 characters.
    EXPECT_EQ(root.GetMaxCodeLength(&db), 8);

    QStringList prefixes;
    EXPECT_EQ(CKqData::SplitCodePrefixes(prefixes, "1001", u'-'), 1);
    EXPECT_EQ(CKqData::SplitCodePrefixes(prefixes, "", u'-'), 0);

    // The next code follows the highest child number, 10, and not the number of children, which is
    // 2.
    EXPECT_EQ(TestAccount("1001", "").GetNextCode(&db), "1001-11");
    EXPECT_TRUE(ui.messages().isEmpty());
}

// A read that fails on the file rather than on its statement is told as
// every read is, never as a broken statement: another program's write in
// the engine's words; a wait given up with 取消, and a read of events that
// run while the connection is at work below them (under a wait box, a
// progress bar), not at all. ReadListOrThrow throws each, the list as it was.
TEST_F(CodedDataTest, AReadThatFailsOnTheFileIsToldAsReadsAre) {
    add("1001", "现金");
    // A second, raw connection to the same file plays the other program, so its lock is outside
    // what db knows about.
    sqlite3* other = nullptr;
    sqlite3_open(dir.file("year.zwd").toUtf8().constData(), &other);
    // Holds the exclusive lock for exactly as long as read runs. The rollback discards the changed
    // names, so each case and the final read find the original row.
    const auto writing = [&](const std::function<void()>& read) {
        sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE KM SET NA='写入中'", nullptr, nullptr,
                     nullptr);
        read();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    const QString busy = "另一位操作员正在写入这个数据文件，现在读不出数据，请稍后再试。";
    struct Case {
        const char* what;
        std::function<void(const std::function<void()>&)> around;
        // Messages expected from the two reads that report their own failure. ReadListOrThrow adds
        // none, which is why the busy case lists the text twice and not three times.
        QStringList told;
        int code;
    };
    const Case cases[] = {
        {"another program writes",
         [&](const std::function<void()>& read) {
             // The shorter patience keeps the three blocked reads quick. It is set back afterwards
             // because all cases use the same connection.
             db.setReadPatience(100);
             writing(read);
             db.setReadPatience(fw::Database::kWriterPatienceMs);
         },
         {busy, busy},
         SQLITE_BUSY},
        {"取消",
         [&](const std::function<void()>& read) {
             db.setWaitTexts("读", "写");
             // One scripted answer for each of the three reads that the loop below performs inside
             // around.
             for (int i = 0; i < 3; ++i) ui.giveUpWaitAfter(50);
             writing(read);
             db.setWaitTexts("", "");
         },
         {},
         fw::kWaitGivenUpError},
        {"under the connection's own work",
         [&](const std::function<void()>& read) {
             // Both objects must live while read runs. They end in reverse order, so the events
             // guard is gone before the transaction closes.
             fw::Transaction work(db);
             const fw::EventsUnderWork under;
             read();
         },
         {},
         fw::kAtWorkBelowError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The message log grows across the cases, so only what follows this count belongs to the
        // current one.
        const qsizetype shown = ui.messages().size();
        CKqDataArray list;
        // A row put in beforehand shows that a failing read neither clears nor extends the
        // caller's list.
        list.Add(TestAccount("9", ""));
        int code = 0;
        c.around([&] {
            EXPECT_EQ(TestAccount("", "").ReadList(&db, list, 1), 0);
            EXPECT_EQ(TestAccount("1001", "").ReadByQuery(&db, 0), 0);
            try {
                TestAccount("", "").ReadListOrThrow(&db, list, 1);
                ADD_FAILURE() << "nothing thrown";
            } catch (const fw::DbError& e) {
                code = e.code();
            }
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(list.size(), 1);
        EXPECT_EQ(ui.messageTexts().mid(shown).join('|').toStdString(),
                  c.told.join('|').toStdString());
    }
    sqlite3_close(other);
    // The file free, the same reads read.
    CKqDataArray list;
    EXPECT_EQ(TestAccount("", "").ReadListOrThrow(&db, list, 1), 1);
}

TEST_F(CodedDataTest, AnEmptyCodeHasNoPathNames) {
    add("1001", "现金");
    // The outputs start with stale content because a return of 0 must still empty all three of
    // them.
    QString full = "stale";
    QStringList chain{"x"}, nameChain{"y"};
    EXPECT_EQ(TestAccount("", "").GetPathNames(&db, full, chain, nameChain), 0);
    EXPECT_TRUE(full.isEmpty());
    EXPECT_TRUE(chain.isEmpty());
    EXPECT_TRUE(nameChain.isEmpty());
}

// A code as a person types it reaches the table exactly: an arg marker, a
// quote and Jet's wildcards in a code do not change what the statements do.
TEST_F(CodedDataTest, CodesReachSqlExactlyAsTyped) {
    class FreeCode : public TestAccount {
    public:
        using TestAccount::TestAccount;
        // A record made through this call must also be a FreeCode; the inherited version would
        // give a TestAccount with the stricter code description.
        std::unique_ptr<CKqData> CreateRecord() const override {
            return std::make_unique<FreeCode>();
        }
        void DescribeFields(CKqFieldDescArray& d) override {
            TestAccount::DescribeFields(d);
            d[2].Set("账户代码", "", 13, 25, 0);  // any characters
        }
    };
    for (const char* code : {"1001", "1001-01", "1001-01-1", "1002", "1002-1"})
        ASSERT_EQ(FreeCode(code, "n").Insert(&db, true), 1) << code;
    db.execute("Insert Into P0 (KNO,MY) Values ('1001-01-1',1)");

    // The whole branch moves along: 1001-01-1 becomes 2%3-01-1, in P0 as well, and stays on level
    // 3.
    ASSERT_EQ(FreeCode("2%3", "n").Modify(&db, FreeCode("1001", "n"), true), 1);
    // The sequence %1 is also a QString::arg marker, so a statement that took this code in as text
    // before a later arg call would have it replaced.
    ASSERT_EQ(FreeCode("%1'[*]", "n").Modify(&db, FreeCode("1002", "n"), true), 1);
    EXPECT_EQ(codes(), (QStringList{"%1'[*]", "%1'[*]-1", "2%3", "2%3-01", "2%3-01-1"}));
    EXPECT_EQ(codes("P0"), QStringList{"2%3-01-1"});
    EXPECT_EQ(level("2%3-01-1"), 3);

    CKqDataArray children;
    EXPECT_EQ(FreeCode("2%3", "").ReadList(&db, children, 2), 1);
    // The result counts the rows of this read alone: it is 1 although children still holds the
    // previous result.
    EXPECT_EQ(FreeCode("%1'[*]", "").ReadList(&db, children, 2), 1);
    EXPECT_EQ(FreeCode("%1'[*]", "").GetNextCode(&db), "%1'[*]-2");
    // Mode 1 counts the record itself too, so 2%3-01 and 2%3-01-1 give 2.
    EXPECT_EQ(FreeCode("2%3-01", "").CountRows(&db, 1), 2);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(CodedDataTest, NextCodeWithoutLeadingZeros) {
    for (const char* code : {"1", "2", "10"}) add(code);
    // Children written with leading zeros by earlier data.
    db.execute("Insert Into KM (CLAS,AMT,KNO,NA,OP) Values (2,0,'1-01','a','')");
    db.execute("Insert Into KM (CLAS,AMT,KNO,NA,OP) Values (2,0,'1-02','b','')");
    // Compared as numbers the highest is 10, which gives 11; as text, 2 would be the highest.
    // Below, 01 and 02 are read as numbers too, so the next is a plain 3, and a record without
    // children starts at 1.
    EXPECT_EQ(TestAccount("", "").GetNextCode(&db), "11");
    EXPECT_EQ(TestAccount("1", "").GetNextCode(&db), "1-3");
    EXPECT_EQ(TestAccount("2", "").GetNextCode(&db), "2-1");
}

TEST_F(CodedDataTest, FieldChecksAndCompare) {
    // A name made only of spaces counts as empty.
    TestAccount blank("1001", "   ");
    EXPECT_FALSE(blank.CheckFields(true));
    TestAccount badCode("1001--x", "n");
    EXPECT_FALSE(badCode.CheckFields(true));
    EXPECT_TRUE(TestAccount("1001-1", "n").CheckFields(true));
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{"“账户名称”不能为空！", "账户代码 ：“1001--x”不合适！"}));

    // Fresh records: Compare reads the definitions itself.
    TestAccount fresh1("1001", "a"), fresh2("1002", "a"), fresh3("1001", "b");
    // Only the code decides between these records: 1001 and 1002 differ, while the same code with
    // names a and b compares as equal.
    EXPECT_FALSE(fresh1.Compare(fresh2));
    EXPECT_TRUE(TestAccount("1001", "a").Compare(fresh3));

    TestCustomer a, b;
    a.DefineFields();
    b.DefineFields();
    a.ParseFields();
    b.ParseFields();
    EXPECT_TRUE(a.Compare(b));
    b.m_strValues[2] = "other name";
    EXPECT_TRUE(a.Compare(b));
    b.m_strValues[1] = "1";
    EXPECT_FALSE(a.Compare(b));
}

TEST_F(CodedDataTest, InsertRefusesDuplicatesAndHandsParentReferencesToFirstChild) {
    add("1001");
    db.execute("Insert Into P0 (KNO,MY) Values ('1001',5)");
    TestAccount dup("1001", "again");
    // A refused insert returns 0, shows one message and leaves the stored row as it was.
    EXPECT_EQ(dup.Insert(&db, true), 0);
    EXPECT_EQ(ui.messageTexts(), QStringList{"产生重码，不能插入！"});
    EXPECT_EQ(codes(), QStringList{"1001"});

    // A text too long for its column refuses the row, and the parent keeps
    // its references.
    TestAccount tooLong("1001-1", "账户", "十一个字节的文字");
    // The text has only eight characters for a CHAR(10) column, so the refusal shows that the
    // width is not counted in characters.
    EXPECT_EQ(tooLong.Insert(&db, true), 0);
    EXPECT_EQ(ui.messageTexts().last(), "插入失败，可能是某些字段不合要求！");
    EXPECT_EQ(codes(), QStringList{"1001"});
    EXPECT_EQ(codes("P0"), QStringList{"1001"});
    // Refused beside a stored row of its code, it is no success either.
    TestAccount tooLongAgain("1001", "账户", "十一个字节的文字");
    // Here both problems apply, a code already present and a text too long, and the message must
    // name the fields and not the duplicate.
    EXPECT_EQ(tooLongAgain.Insert(&db, true), 0);
    EXPECT_EQ(ui.messageTexts().last(), "插入失败，可能是某些字段不合要求！");
    EXPECT_EQ(codes(), QStringList{"1001"});

    // The first child takes over the references of 1001, so they lie on a record without
    // sub-records again. The second child, added next, must leave them where they are.
    add("1001-1");
    EXPECT_EQ(codes("P0"), QStringList{"1001-1"});
    add("1001-2");
    EXPECT_EQ(codes("P0"), QStringList{"1001-1"});
}

TEST_F(CodedDataTest, ModifyRenamesSubtreeAndReferences) {
    for (const char* code : {"1001", "1001-1", "1001-1-3", "1002", "1003"}) add(code);
    db.execute("Insert Into P0 (KNO,MY) Values ('1001-1-3',1)");

    TestAccount old("1001-1", "n");
    TestAccount changed("1004", "new name");
    // Sub-codes follow and their levels shift with the record: 1001-1 goes from level 2 to 1, so
    // 1001-1-3 on level 3 becomes 1004-3 on level 2.
    ASSERT_EQ(changed.Modify(&db, old, true), 1);
    EXPECT_EQ(codes(), (QStringList{"1001", "1002", "1003", "1004", "1004-3"}));
    EXPECT_EQ(level("1004"), 1);
    EXPECT_EQ(level("1004-3"), 2);
    EXPECT_EQ(codes("P0"), QStringList{"1004-3"});

    // A name change keeps the code.
    TestAccount renamed("1004", "third");
    EXPECT_EQ(renamed.Modify(&db, changed, true), 1);
    EXPECT_EQ(QueryScalarString(&db, "Select RTrim(NA) From KM Where KNO='1004'").trimmed(),
              "third");

    // Moved below its own old code: the record itself is not renamed again.
    TestAccount below("1004-7", "third");
    EXPECT_EQ(below.Modify(&db, renamed, true), 1);
    EXPECT_EQ(codes(), (QStringList{"1001", "1002", "1003", "1004-7", "1004-7-3"}));
    EXPECT_EQ(level("1004-7-3"), 3);
    EXPECT_EQ(codes("P0"), QStringList{"1004-7-3"});

    struct Refusal {
        QString from, to, message;
    };
    // The second case is about the sub-record. The new code has 24 characters and would fit the 25
    // of KNO, but 1004-7-3 would grow to 26, so the whole change is refused.
    const Refusal refusals[] = {
        {"1002", "1003", "目标代码“1003”产生重码，不能修改！"},
        {"1004-7", "1005-1234567890123456789",
         "源对象“1004-7”修改成“1005-1234567890123456789”后代码超长，不能修改！"},
        {"1009", "1010", "源对象“1009”已不存在，不能修改！"},
    };
    for (const Refusal& r : refusals) {
        // Each refusal must add exactly one message, and the check after the loop shows that none
        // of them altered a code.
        const qsizetype before = ui.messages().size();
        TestAccount to(r.to, "x");
        EXPECT_EQ(to.Modify(&db, TestAccount(r.from, "x"), true), 0);
        ASSERT_EQ(ui.messages().size(), before + 1);
        EXPECT_EQ(ui.messages().last().text, r.message);
    }
    EXPECT_EQ(codes(), (QStringList{"1001", "1002", "1003", "1004-7", "1004-7-3"}));
}

TEST_F(CodedDataTest, RefusedInsertInsideModifyKeepsOldRecord) {
    add("1001");
    db.execute("CREATE TABLE KX (CLAS LONG, AMT DOUBLE, KNO CHAR(25), NA CHAR(30), OP CHAR(2))");
    // OP too long for its column: the engine refuses the row.
    class Narrow : public TestAccount {
    public:
        using TestAccount::TestAccount;
        void GetTableSpec(QString& table, QStringList& defs) override {
            TestAccount::GetTableSpec(table, defs);
            table = "KX";
        }
    };
    db.execute("Insert Into KX (CLAS,AMT,KNO,NA,OP) Values (1,0,'1001','n','ab')");
    Narrow changed("1002", "n", "way too long");
    // A code change that fails while writing the new row must leave the old one in place;
    // otherwise the record would be lost.
    EXPECT_EQ(changed.Modify(&db, Narrow("1001", "n"), true), 0);
    EXPECT_EQ(ui.messageTexts(), QStringList{"修改失败，可能是某些字段不合要求！"});
    EXPECT_EQ(codes("KX"), QStringList{"1001"});
}

TEST_F(CodedDataTest, DeleteRulesFollowReferences) {
    for (const char* code :
         {"1001", "1001-1", "1001-1-1", "1002", "1002-1", "1002-2", "1003", "1003-1", "1003-1-1"})
        add(code);
    db.execute("Insert Into P0 (KNO,MY) Values ('1001-1-1',1)");
    db.execute("Insert Into P0 (KNO,MY) Values ('1002-1',2)");

    // Referenced with a sibling: refused.
    EXPECT_EQ(TestAccount("1002-1", "").DeleteIfAllowed(&db, true), 0);
    EXPECT_EQ(ui.messageTexts(), QStringList{"“1002-1”已被引用，不能删除！"});
    // Referenced top-level record: refused as well, it has no parent.
    EXPECT_EQ(TestAccount("1001", "").DeleteIfAllowed(&db, true), 0);
    // An only child hands its sub-records and references to the parent.
    EXPECT_EQ(TestAccount("1001-1", "").DeleteIfAllowed(&db, true), 1);
    EXPECT_EQ(codes("P0"), (QStringList{"1001-1", "1002-1"}));
    EXPECT_EQ(level("1001-1"), 2);
    // Unreferenced: goes with its sub-records.
    EXPECT_EQ(TestAccount("1003", "").DeleteIfAllowed(&db, true), 1);
    EXPECT_EQ(codes(), (QStringList{"1001", "1001-1", "1002", "1002-1", "1002-2"}));
}

// A record whose references lie in P0 and in a second table, which is
// missing here: carrying a code fails after P0 has been written.
class HalfCarried : public TestAccount {
public:
    using TestAccount::TestAccount;
    std::unique_ptr<CKqData> CreateRecord() const override {
        return std::make_unique<HalfCarried>();
    }
    // The order is the point: P0 is already updated when the statement on the absent P9 throws, so
    // only a rollback can restore the old references.
    void RenameCode(fw::Database* db, const CKqData& other) override {
        TestAccount::RenameCode(db, other);
        db->execute("Update P9 Set KNO=? Where KNO=?", {Code(), other.Code()});
    }
};

TEST_F(CodedDataTest, CarryingThatFailsPartWayChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(fw::Database*)> run;
    };
    const Case cases[] = {
        {"a changed code",
         [](fw::Database* db) {
             HalfCarried("1004", "n").Modify(db, HalfCarried("1001", "n"), true);
         }},
        {"an only child merged into its parent",
         [](fw::Database* db) { HalfCarried("1001-1", "n").DeleteIfAllowed(db, true); }},
        {"a first child taking over its parent's references",
         [](fw::Database* db) { HalfCarried("1002-1", "n").Insert(db, true); }},
    };
    for (const char* code : {"1001", "1001-1", "1001-1-3", "1002"}) add(code);
    // The references steer the cases into the carrying step: this one makes deleting 1001-1 a
    // merge into 1001, and the one on 1002 has to pass to its first child 1002-1.
    db.execute("Insert Into P0 (KNO,MY) Values ('1001-1-3',1)");
    db.execute("Insert Into P0 (KNO,MY) Values ('1002',2)");
    const QStringList chart = codes();
    const QStringList lines = codes("P0");
    // All cases run on the same rows, which works only because each must leave them unchanged. A
    // depth of 0 shows that no transaction stays open after the exception.
    for (const Case& c : cases) {
        EXPECT_THROW(c.run(&db), fw::DbError) << c.what;
        EXPECT_EQ(codes(), chart) << c.what;
        EXPECT_EQ(codes("P0"), lines) << c.what;
        EXPECT_EQ(db.transactionDepth(), 0) << c.what;
    }
}

TEST_F(CodedDataTest, PasteCopiesSubtree) {
    add("1001", "现金");
    add("1001-1", "sub");
    add("1002", "bank");

    // Onto itself, twice: next free sibling, the prefix once.
    TestAccount self("1001", "");
    // Source and target are the same code, so the copy takes the next free number, 1003 after
    // 1002, and the record reports it through Code. Sub-records come along as 1003-1.
    EXPECT_EQ(self.CopyRecord(&db, &db, TestAccount("1001", ""), true), 1);
    EXPECT_EQ(self.Code(), "1003");
    TestAccount again("1003", "");
    EXPECT_EQ(again.CopyRecord(&db, &db, TestAccount("1003", ""), true), 1);
    EXPECT_EQ(codes(), (QStringList{"1001", "1001-1", "1002", "1003", "1003-1", "1004", "1004-1"}));
    EXPECT_EQ(QueryScalarString(&db, "Select RTrim(NA) From KM Where KNO='1004'").trimmed(),
              "复件：现金");

    TestAccount onto("1002", "");
    // Unlike a copy onto itself, a different target that already exists is refused, not
    // renumbered.
    EXPECT_EQ(onto.CopyRecord(&db, &db, TestAccount("1001", ""), true), 0);
    TestAccount missing("2001", "");
    EXPECT_EQ(missing.CopyRecord(&db, &db, TestAccount("1009", ""), false), 0);
    EXPECT_EQ(ui.messageTexts(), (QStringList{"目标对象“1002”已存在，不能覆盖！",
                                              "源对象“1009”已不存在，不能粘贴！"}));

    // Into another data file under a new code.
    fw::Database other;
    other.create(dir.file("other.zwd"));
    other.execute(
        "CREATE TABLE KM (CLAS LONG, AMT DOUBLE, KNO CHAR(25), NA CHAR(30), OP CHAR(10))");
    other.execute("CREATE TABLE P0 (KNO CHAR(25), MY DOUBLE)");
    TestAccount target("2001", "");
    EXPECT_EQ(target.CopyRecord(&other, &db, TestAccount("1001", ""), true), 1);
    // The sub-record 1001-1 arrives as 2001-1, still on level 2.
    EXPECT_EQ(QueryScalarLong(&other, "Select Count(*) From KM Where KNO='2001-1' And CLAS=2"), 1);
}

TEST_F(CodedDataTest, CommonFieldsAreFoundAndApplied) {
    for (const char* code : {"1", "2", "3"}) add(code, "same");
    // This makes OP differ between records 1 and 2, so the name is the only text they share.
    db.execute("Update KM Set OP='x' Where KNO='2'");
    CKqDataArray list;
    list.Add(TestAccount("1", ""));
    list.Add(TestAccount("2", ""));
    list.Add(TestAccount("9", ""));  // gone: dropped from the list
    TestAccount self, mask, common;
    // Drops records that no longer exist from list, then marks each field with 1 where all the
    // rest agree. Code and OP differ and get 0; the name gets 1 and its value goes into common.
    self.FindCommonFields(&db, mask, common, list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(mask.m_strValues, CKqStringArray(QStringList{"0", "1", "0"}));
    EXPECT_EQ(common.m_strValues.at(1), "same");

    TestAccount templ("", "changed");
    // Only fields marked 1 are written, so the template's empty code and OP do not touch the
    // records. The count of 2 also shows that record 3, which is not in the list, keeps its name.
    self.ApplyCommonFields(&db, mask, templ, list);
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From KM Where NA='changed'"), 2);
    EXPECT_EQ(QueryScalarString(&db, "Select RTrim(OP) From KM Where KNO='2'").trimmed(), "x");
}

}  // namespace
