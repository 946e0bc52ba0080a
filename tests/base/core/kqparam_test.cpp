/*
 * Checks the parameter table behind CKqParam, whose rows are found by the numbers Cs and CsN, a
 * name and a value. CKqParam plays two parts: unbound it is a plain row, and bound to a database
 * it is the way to read, write, count and delete rows. The fixture creates the table in a fresh
 * database, and put fills an unbound row and hands it to the bound param.
 */
#include <gtest/gtest.h>

#include "base/kqparam.h"
#include "support/tempdir.h"

namespace {

class KqParamTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.create(dir.file("param.PST"));
        CreateTable(&db, CKqParam::Table());
    }
    void put(int cs, int csn, const QString& name, const QString& value) {
        CKqParam row;
        row.Set(cs, csn, name, value);
        param.Insert(row);
    }
    kqtest::TempDir dir;
    fw::Database db;
    // Keeps a pointer to db, so it is declared after db and destroyed before it.
    CKqParam param{&db};
};

TEST_F(KqParamTest, ValuesReadAsTextAndNumbers) {
    put(1, 1, "a", "12.5");
    put(1, 2, "b", "abc");
    put(1, 3, "c", "It's mine   ");
    EXPECT_EQ(param.ReadValue(1, 3), "It's mine");
    EXPECT_DOUBLE_EQ(param.ReadDouble(1, 1), 12.5);
    // Text that is no number reads as 0, while a missing row reads as -1.
    EXPECT_EQ(param.ReadDouble(1, 2), 0);
    EXPECT_EQ(param.ReadDouble(1, 9), -1);
    EXPECT_EQ(param.ReadValueByName(1, 3, "C"), "It's mine");
    // The quote in the name must be treated as data: the lookup finds nothing instead of failing
    // on broken SQL.
    EXPECT_EQ(param.ReadValueByName(1, 3, "x'"), "");

    // A value that looks like a placeholder is a value like any other.
    param.UpdateValue(1, 3, "D:\\O'Brien's %2%1 ?");
    EXPECT_EQ(param.ReadValue(1, 3), "D:\\O'Brien's %2%1 ?");
    param.Delete(1, 3);
    EXPECT_EQ(param.ReadValue(1, 3), "");
}

TEST_F(KqParamTest, ReadFillsTheOutRowAndReportsMissingRowsAndDatabases) {
    put(1201, -2, "初始模块标签索引", "1");
    CKqParam out;
    // Filled with other values first, so the checks show that Read replaces the row's contents.
    out.Set(7, 7, "x", "y");
    EXPECT_EQ(param.Read(1201, -2, out), 1);
    EXPECT_EQ(out.Cs, 1201);
    EXPECT_EQ(out.CsN, -2);
    EXPECT_EQ(out.CsNa, "初始模块标签索引");
    EXPECT_EQ(out.CsVal, "1");
    EXPECT_EQ(out.m_pDB, nullptr);
    EXPECT_EQ(param.Read(1201, -1, out), 0);

    CKqParam unbound;
    out.Set(7, 7, "x", "y");
    // Without a database the result is -1, as opposed to 0 for a row that is not there, and the
    // old 7 and "y" are cleared from the out row.
    EXPECT_EQ(unbound.Read(0, 0, out), -1);
    EXPECT_EQ(out.Cs, 0);
    EXPECT_EQ(out.CsVal, "");
    // ReadValueByName has no status to return, so a missing database is signalled by the single
    // character 0xFF. An empty text means that no row matched.
    EXPECT_EQ(unbound.ReadValueByName(0, 0, "a"), QString(QChar(0xFF)));
    CKqParamArray none;
    EXPECT_EQ(unbound.ReadGroup(0, none), -1);
}

TEST_F(KqParamTest, ListsFillMissingEntriesAndGroupsAppend) {
    // The length of list 30 is itself a parameter, stored at Cs 5, CsN 30. With 3 there and just
    // entry 0 stored, ReadList yields "first" and two fillers; list 31 has no length and comes
    // back empty.
    put(5, 30, "", "3");
    put(30, 0, "", "first");
    QStringList values{"stale"};
    EXPECT_EQ(param.ReadList(30, values), 3);
    EXPECT_EQ(values, (QStringList{"first", "未定义", "未定义"}));
    EXPECT_EQ(param.ReadList(31, values), 0);
    EXPECT_TRUE(values.isEmpty());

    CKqParamArray rows;
    // A row already in the array must survive: ReadGroup returns the 2 rows it added while the
    // size becomes 3.
    AppendParam(rows, CKqParam());
    put(30, 2, "n2", "v2");
    EXPECT_EQ(param.ReadGroup(30, rows), 2);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].CsN, 2);
    EXPECT_EQ(rows[2].CsNa, "n2");
}

TEST_F(KqParamTest, NumberedListsKeepTheirOrder) {
    QStringList entries;
    // Twelve entries with falling numbers: sorting by text would reorder them, and so would
    // comparing positions as text, where 10 comes before 2.
    for (int i = 0; i < 12; ++i) entries << QString("第%1项").arg(11 - i);
    param.InsertNumbered(9007, 1, 4, entries, &db);
    param.InsertNumbered(9007, 1, 5, {"other"}, &db);
    QStringList back;
    EXPECT_EQ(param.ReadNumbered(9007, 1, 4, back), 12);
    EXPECT_EQ(back, entries);
    param.DeleteNumbered(9007, 1, 4);
    EXPECT_EQ(param.ReadNumbered(9007, 1, 4, back), 0);
    EXPECT_EQ(param.ReadNumbered(9007, 1, 5, back), 1);
}

// The operations that other code reaches SYSCSTAB through: values under a
// name, one item's rows, a value deleted by its text, a whole group, counts.
TEST_F(KqParamTest, ItemsNamedValuesAndGroupsThroughTheOneDoor) {
    const QString tricky = "O'Neil %1 ' Or 1=1 --";
    put(9007, 1, "9771", "办公楼   ");
    put(9007, 1, "9771", tricky);
    put(9007, 1, "9772", "x");
    put(9007, 2, "9771", "y");
    QStringList words{"stale"};
    // The list is replaced, so "stale" disappears, whereas ReadItem below appends to its array.
    // The trailing blanks of the first value are trimmed.
    EXPECT_EQ(param.ReadValuesByName(9007, 1, "9771", words), 2);
    EXPECT_EQ(words, (QStringList{"办公楼", tricky}));

    CKqParamArray rows;
    AppendParam(rows, CKqParam());
    EXPECT_EQ(param.ReadItem(9007, 1, rows), 3);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[3].CsNa, "9772");

    param.DeleteValue(9007, 1, "9771", tricky);
    // The value was stored with trailing blanks, yet its trimmed text is enough to delete it.
    param.DeleteValue(9007, 1, "9771", "办公楼");
    EXPECT_EQ(param.ReadValuesByName(9007, 1, "9771", words), 0);
    EXPECT_EQ(param.ReadValue(9007, 2), "y");

    for (const char* date : {"20070101", "20070201", "2007031"}) put(4, 1, "", date);
    // Values are compared as text. "2007031" is greater than "20070201" because 3 follows 2 at the
    // sixth character, so two rows match; compared as numbers it would be smaller and make three.
    EXPECT_EQ(param.CountValues(4, CKqParam::Compare::AtMost, "20070201"), 2);
    EXPECT_EQ(param.CountValues(4, CKqParam::Compare::Equal, "20070201"), 1);
    EXPECT_EQ(param.CountValues(4, CKqParam::Compare::Equal, tricky), 0);
    EXPECT_EQ(param.CountValuesOfLength(4, 8), 2);
    param.DeleteGroup(4);
    EXPECT_EQ(param.CountValuesOfLength(4, 8), 0);
    EXPECT_EQ(param.ReadValue(9007, 2), "y") << "other groups stay";

    CKqParam unbound;
    EXPECT_EQ(unbound.ReadValuesByName(9007, 1, "9771", words), -1);
    EXPECT_EQ(unbound.ReadItem(9007, 1, rows), -1);
    // The counting call answers 0 without a database, not -1 as the reading calls do.
    EXPECT_EQ(unbound.CountValuesOfLength(4, 8), 0);
}

TEST_F(KqParamTest, InsertWithOptionZeroSkipsARefusedRow) {
    // A value of 201 characters is refused without an exception, and the later read finds no row.
    put(1, 1, "", QString(201, 'x'));
    EXPECT_EQ(param.ReadValue(1, 1), "");
    // Copying a CKqParam drops the database pointer, so a copy must be bound again before it can
    // read or write.
    CKqParam copy = param;
    EXPECT_EQ(copy.m_pDB, nullptr) << "a copy is not bound";
}

}  // namespace
