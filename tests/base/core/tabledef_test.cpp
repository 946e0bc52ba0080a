// Tables declared once: creation from the declaration and the upgrade that
// adds the columns an older file lacks.
#include <gtest/gtest.h>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "base/kqtabledef.h"
#include "support/tempdir.h"

namespace {

using C = CKqColumnDef;

// Holds one column of each kind and two indexes, one on a single column and one on two, whose
// order D, A differs from the column order. The tests rely on D being the fourth column with size
// 12.
CKqTableDef Sample() {
    return {
        "T1",
        {C::Long("A"), C::Short("B"), C::Double("C"), C::Char("D", 12), C::Memo("E"), C::Date("F")},
        {{"T1", {"A"}}, {"T1K", {"D", "A"}}}};
}

class TableDefTest : public ::testing::Test {
protected:
    void SetUp() override { db.create(dir.file("t.zwd")); }
    // Declared before db so that the database object is destroyed first and the folder under its
    // file afterwards.
    kqtest::TempDir dir;
    fw::Database db;
};

TEST_F(TableDefTest, CreatedTableHasTheDeclaredColumnsAndIndexes) {
    const CKqTableDef table = Sample();
    EXPECT_EQ(table.CreateSql(),
              "CREATE TABLE T1(A LONG,B SHORT,C DOUBLE,D CHAR(12),E MEMO,F DATETIME)");
    EXPECT_EQ(table.IndexSql(),
              (QStringList{"CREATE INDEX T1 ON T1(A)", "CREATE INDEX T1K ON T1(D,A)"}));
    CreateTable(&db, table);

    const QVector<fw::FieldDef> fields = db.fields("T1");
    ASSERT_EQ(fields.size(), table.columns.size());
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, table.columns[i].name);
        EXPECT_EQ(fields[i].type, table.columns[i].type) << fields[i].name.toStdString();
    }
    EXPECT_EQ(fields[3].size, 12);
    // The indexes exist under their names: a second one of the same name is refused.
    EXPECT_THROW(db.execute("CREATE INDEX T1K ON T1(B)"), fw::DbError);
    EXPECT_THROW(CreateTable(&db, table), fw::DbError) << "the table exists";
}

TEST_F(TableDefTest, EnsureCreatesAMissingTableAndAddsMissingColumnsOnly) {
    // An older form made from a copy of the declaration leaves the declaration as it is.
    const CKqTableDef table = Sample();
    CKqTableDef older = table;
    // Column finds names without regard to case and returns a pointer into the copy, so this write
    // must not reach the original declaration.
    older.Column("d")->size = 5;
    EXPECT_EQ(table.Column("D")->size, 12);
    // The list copies its elements before the assignment replaces the columns, so D can still be
    // read from the same object.
    older.columns = {older.columns[0], *older.Column("D"), C::Long("OLD")};
    older.indexes.clear();
    CreateTable(&db, older);
    db.execute("INSERT INTO T1(A,D,OLD) VALUES(7,'x''y',3)");

    // True means that something was created or added. D exists with size 5 instead of 12, yet it
    // counts as present, because columns are matched by name.
    EXPECT_TRUE(EnsureTable(&db, table));
    QStringList names;
    for (const fw::FieldDef& f : db.fields("T1")) names << f.name;
    EXPECT_EQ(names, (QStringList{"A", "D", "OLD", "B", "C", "E", "F"}))
        << "missing columns come last, in declared order; nothing is dropped";
    // The row written before the upgrade keeps its values, and the added column B is Null in it,
    // which gives "x'y", "3" and "n".
    EXPECT_EQ(QueryScalarString(&db, "Select D & '|' & OLD & '|' & IIf(B Is Null,'n','') From T1"),
              "x'y|3|n");
    EXPECT_FALSE(EnsureTable(&db, table)) << "a second run changes nothing";

    EXPECT_TRUE(EnsureTable(&db, table.Renamed("T2")));
    EXPECT_TRUE(TableExists(&db, "T2"));
    EXPECT_EQ(db.fields("T2").size(), table.columns.size());
    EXPECT_NO_THROW(CreateTable(&db, table.Renamed("T3"))) << "a work copy takes no index names";
}

}  // namespace
