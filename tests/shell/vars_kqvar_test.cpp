/*
 * Checks how lists of named variables are stored, compared and filled with defaults. A CKqVarList
 * carries a module number and a set number, and SaveVars and LoadVars use both to find its rows,
 * so that several sets share one table. FillDefaultVars adds the shell's own variables for module
 * 0 and otherwise asks the listed module of that number. Each fixture test starts with a new
 * database that holds just the empty variable table.
 */
#include <gtest/gtest.h>

#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "platform/db/dberror.h"
#include "shell/kqvar.h"
#include "shell/ui/kqapp.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// A stand-alone module number 3 with a single default variable, enough to show that
// FillDefaultVars reaches the module through its number.
class VarModule : public CKqDataType {
public:
    VarModule() { m_nModuleNo = 3; }
    void GetDefaultVariables(CKqVarList& list) override {
        list.Add(CKqVar("#n", "bbno()", CKqVar::TypeNumber, "报表号"));
    }
};

class KqVarTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("2008.zwd"));
        CreateTable(&db, CKqVarList::Table());
    }
    QStringList names(const CKqVarList& list) {
        QStringList out;
        for (const CKqVar& v : list.m_aVar) out << v.m_strName;
        return out;
    }
    // Declared before db, so that db is destroyed first, while the folder holding its file still
    // stands.
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(KqVarTest, SavedSetLoadsBackByNameWithItsTextsIntact) {
    CKqVarList saved(3, 5);
    // The texts are chosen to break careless SQL building: the apostrophe would end a quoted
    // literal, and %1 and %2 in the next note would be filled in by a later QString::arg.
    saved.Add(CKqVar("#y1", "\"1:\"+str(pzt(1))", CKqVar::TypeText, "O'K"));
    saved.Add(CKqVar("#z", "zw()", CKqVar::TypeText, "进度 %1 %2"));
    saved.Add(CKqVar("#y", "pzt(1)", CKqVar::TypeNumber, "当前业务月"));
    SaveVars(saved, &db);

    CKqVarList other(3, 6);
    other.Add(CKqVar("#a", "1", CKqVar::TypeAuto, ""));
    SaveVars(other, &db);

    CKqVarList loaded(3, 5);
    // LoadVars appends: this entry stays in front, and the stored ones follow sorted by name,
    // although they were saved as #y1, #z, #y.
    loaded.Add(CKqVar("#kept", "0", 4, "already there"));
    LoadVars(loaded, &db);
    EXPECT_EQ(names(loaded), QStringList({"#kept", "#y", "#y1", "#z"}));
    CKqVar v;
    ASSERT_TRUE(loaded.Find("#y1", v));
    EXPECT_EQ(v, saved.GetAt(0));
    ASSERT_TRUE(loaded.Find("#z", v));
    EXPECT_EQ(v.m_strNote, "进度 %1 %2");

    // Saving again replaces only its own set.
    CKqVarList smaller(3, 5);
    smaller.Add(CKqVar("#q", "2", CKqVar::TypeNumber, ""));
    SaveVars(smaller, &db);
    CKqVarList reread(3, 5);
    LoadVars(reread, &db);
    EXPECT_TRUE(reread.IsEqual(smaller));
    CKqVarList untouched(3, 6);
    LoadVars(untouched, &db);
    EXPECT_TRUE(untouched.IsEqual(other));

    // A set without rows is not an error; the list just stays empty.
    CKqVarList empty(1, 0);
    LoadVars(empty, &db);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST_F(KqVarTest, RefusedSaveKeepsTheStoredSet) {
    CKqVarList stored(1, 0);
    stored.Add(CKqVar("#a", "1", CKqVar::TypeNumber, "a"));
    stored.Add(CKqVar("#b", "2", CKqVar::TypeNumber, "b"));
    SaveVars(stored, &db);

    // A name, an expression and a note each too long for its column.
    const CKqVar tooLong[] = {
        CKqVar("#abcdefghij", "1", CKqVar::TypeNumber, "d"),
        CKqVar("#d", QString(201, 'x'), CKqVar::TypeAuto, "d"),
        CKqVar("#d", "1", CKqVar::TypeNumber, QString(31, QChar(0x4E2D))),  // 62 GBK bytes
    };
    // Each bad variable follows a good one, so a save that goes row by row has already changed the
    // table when it fails. The old set must come back whole, without #c.
    for (const CKqVar& bad : tooLong) {
        CKqVarList changed(1, 0);
        changed.Add(CKqVar("#c", "3", CKqVar::TypeNumber, "c"));
        changed.Add(bad);
        EXPECT_THROW(SaveVars(changed, &db), fw::DbError) << bad.m_strName.toStdString();

        CKqVarList after(1, 0);
        LoadVars(after, &db);
        EXPECT_TRUE(after.IsEqual(stored)) << bad.m_strName.toStdString();
    }
    // A transaction left open by the exception would swallow the writes that come after it.
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(KqVarTest, ListComparisonAndLookup) {
    const CKqVar a("#a", "1", 4, "n"), b("#b", "x", 5, "t");
    CKqVarList ab(3, 1), ba(3, 1), abElsewhere(1, 9);
    ab.Add(a);
    ab.Add(b);
    ba.Add(b);
    ba.Add(a);
    abElsewhere.Add(a);
    abElsewhere.Add(b);
    // Module number, set number and flag all differ from ab, yet the lists compare equal: just the
    // variables and their order count.
    abElsewhere.m_nFlag = 7;
    EXPECT_FALSE(ab.IsEqual(ba));
    EXPECT_TRUE(ab.IsEqual(abElsewhere));

    // Each field takes part in a variable's equality.
    for (int field = 0; field < 4; ++field) {
        // Starting from a fresh copy each time leaves exactly one field different. The name
        // differs only in case and the expression only by a trailing space, so neither may be
        // ignored.
        CKqVar c = a;
        if (field == 0) c.m_strName = "#A";
        if (field == 1) c.m_strExp = "1 ";
        if (field == 2) c.m_nType = 100;
        if (field == 3) c.m_strNote = "N";
        EXPECT_NE(c, a) << field;
    }

    CKqVarList y(0, 0);
    y.Add(CKqVar("#y", "pzt(1)", 4, ""));
    // A failed lookup must leave the output variable as it was, hence the recognisable name.
    CKqVar found("#none", "", 0, "");
    EXPECT_FALSE(y.Find("#Y", found));
    EXPECT_EQ(found.m_strName, "#none");
    EXPECT_TRUE(y.Find("#y", found));
    EXPECT_EQ(found.m_strExp, "pzt(1)");

    CKqVarList copy = abElsewhere;
    EXPECT_EQ(copy.m_nSoft, 1);
    EXPECT_EQ(copy.m_nNo, 9);
    EXPECT_EQ(copy.m_nFlag, 7);
    // RemoveAll clears the numbers and the flag along with the variables, and the copy had all
    // three set.
    copy.RemoveAll();
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_EQ(copy.m_nSoft + copy.m_nNo + copy.m_nFlag, 0);
}

TEST_F(KqVarTest, ShellDefaultsAppendWithoutEmptying) {
    CKqVarList list(0, 4);
    list.m_nFlag = 3;
    // Two calls add three variables each, six in all. For module 0 the call also sets the set
    // number and the flag to 0, which is why the rows are looked up under nNo=0 below, and not
    // under 4.
    FillDefaultVars(list);
    FillDefaultVars(list);
    ASSERT_EQ(list.GetSize(), 6);
    EXPECT_EQ(list.m_nNo, 0);
    EXPECT_EQ(list.m_nFlag, 0);
    EXPECT_EQ(list.GetAt(0), CKqVar("#z", "zw()", 5, "当前账务数据文件名"));
    EXPECT_EQ(list.GetAt(1), CKqVar("#y", "pzt(1)", 4, "当前业务月"));
    EXPECT_EQ(list.GetAt(2), CKqVar("#y1", "\"1:\"+str(pzt(1))", 5, "一月至当前业务月"));
    EXPECT_EQ(list.GetAt(3), list.GetAt(0));

    // Stored and read back, the defaults come back by name.
    SaveVars(list, &db);
    // All six rows are stored although each name occurs twice, so the table must accept repeated
    // names within a set.
    EXPECT_EQ(QueryScalarLong(&db, "Select Count(*) From KQVAR Where nSoft=0 And nNo=0"), 6);
}

TEST_F(KqVarTest, ModuleDefaultsComeFromTheModuleOfThatNumber) {
    kqtest::TestApp app;
    app.ListModule<VarModule>();

    // Unlike the shell's defaults, those of a module leave the set number alone: 12 is still there
    // afterwards.
    CKqVarList report(3, 12);
    report.m_nFlag = 5;
    FillDefaultVars(report);
    ASSERT_EQ(report.GetSize(), 1);
    EXPECT_EQ(report.GetAt(0).m_strName, "#n");
    EXPECT_EQ(report.m_nNo, 12);

    // No module has number 9, so nothing is added and the list keeps its number.
    CKqVarList unknown(9, 1);
    FillDefaultVars(unknown);
    EXPECT_EQ(unknown.GetSize(), 0);
    EXPECT_EQ(unknown.m_nSoft, 9);
}

}  // namespace
