/*
 * Checks three array classes for copying, comparing and growing. Copies have to be independent:
 * each test changes one side and then reads the other. The row array also has a capacity that
 * follows fixed growth rules, so the order of its SetSize and Add calls matters, as each expected
 * capacity builds on the one before.
 */
#include <gtest/gtest.h>

#include <QDataStream>
#include <QIODevice>

#include "base/kqpairarray.h"
#include "base/kqstringarray.h"
#include "base/stringrowarray.h"

namespace {

CKqStringArray row(std::initializer_list<QString> texts) {
    return QStringList(texts);
}

TEST(UtilStringArray, ValueSemantics) {
    CKqStringArray a = row({"1", "会计"});
    CKqStringArray b(a);
    b.SetAt(0, "2");
    EXPECT_EQ(a.GetAt(0), "1");
    EXPECT_TRUE(CKqStringArray().IsEqual(CKqStringArray()));
    EXPECT_FALSE(a.IsEqual(row({"会计", "1"})));
    EXPECT_FALSE(a.IsEqual(row({"1"})));
    EXPECT_FALSE(a.IsEqual(row({"1", "会计 "})));
    b.Copy(a);
    EXPECT_TRUE(b.IsEqual(a));

    // Clears the texts but keeps the number of entries, unlike removing them.
    a.ClearTexts();
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_TRUE(a.IsEqual(row({"", ""})));
    // Index 3 lies past the two entries, so index 2 is filled with an empty text.
    a.SetAtGrow(3, "x");
    EXPECT_TRUE(a.IsEqual(row({"", "", "", "x"})));
    EXPECT_EQ(a.Add("y"), 4);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << b;
    CKqStringArray read;
    QDataStream in(bytes);
    in >> read;
    EXPECT_TRUE(read.IsEqual(b));
}

TEST(UtilStringRowArray, RowsAreCopiesAndGrowByAnEighth) {
    CStringRowArray rows;
    CKqStringArray first = row({"a", "b"});
    EXPECT_EQ(rows.Add(first), 0);
    first.SetAt(0, "changed");
    EXPECT_EQ(rows.ElementAt(0).GetAt(0), "a");

    rows.SetSize(100);
    EXPECT_EQ(rows.GetCapacity(), 100);
    EXPECT_EQ(rows.ElementAt(99).GetSize(), 0);
    EXPECT_EQ(rows.ElementAt(0).GetAt(1), "b");
    EXPECT_EQ(rows.Add(row({"z"})), 100);
    // SetSize allocated exactly 100 rows. Adding one more grows the capacity by an eighth, 100 / 8
    // = 12, to 112.
    EXPECT_EQ(rows.GetCapacity(), 112);

    rows.SetSize(16000);
    rows.Add(row({}));
    EXPECT_EQ(rows.GetCapacity(), 16000 + 1024);  // at most 1024 rows at a time

    // The second argument is a growth step that replaces the one-eighth rule. It outlasts
    // SetSize(0), so five full rows later grow to 5 + 5 = 10.
    rows.SetSize(10, 5);
    EXPECT_EQ(rows.GetSize(), 10);
    rows.SetSize(0);
    EXPECT_EQ(rows.GetCapacity(), 0);
    rows.SetSize(5);
    rows.Add(row({}));
    EXPECT_EQ(rows.GetCapacity(), 10);  // the stored step 5

    CStringRowArray grown;
    grown.SetAtGrow(2, row({"c"}));
    EXPECT_EQ(grown.GetSize(), 3);
    EXPECT_EQ(grown.GetAt(2).GetAt(0), "c");
    EXPECT_EQ(grown.GetAt(0).GetSize(), 0);
    // Inserting gives "new", empty, empty, "c"; removing index 1 takes out one of the empty rows
    // and moves "c" back to index 2.
    grown.InsertAt(0, row({"new"}));
    grown.RemoveAt(1);
    EXPECT_EQ(grown.GetSize(), 3);
    EXPECT_EQ(grown.GetAt(0).GetAt(0), "new");
    EXPECT_EQ(grown.GetAt(2).GetAt(0), "c");
}

TEST(UtilPairArray, CopiesPairs) {
    CKqPairArray a;
    EXPECT_EQ(a.Add(1, 2), 0);
    EXPECT_EQ(a.Add(3, 4), 1);
    CKqPairArray b = a;
    b.ElementAt(0).first = 9;
    EXPECT_EQ(a.GetAt(0).first, 1);
    EXPECT_EQ(b.GetSize(), 2);
}

}  // namespace
