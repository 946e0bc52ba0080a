// The account links of the voucher generator: the refusal of a second link
// of the same items, the link marks of the chart of accounts, the source
// items in the related file and the completeness check of a role.
#include <gtest/gtest.h>

#include "generator/linkcoverage.h"
#include "relatedbook.h"
#include "support/corescriptedinteraction.h"

namespace {

using kqtest::RelatedBook;

// Builds a link row: the account code first, then the role's items in the order of its captions,
// such as account, warehouse, stock item for role 0.
CKqStringArray Link(const QStringList& texts) {
    CKqStringArray row;
    for (const QString& text : texts) row.Add(text);
    return row;
}

// A set of books with four unmarked accounts and a descriptor attached to its year file. The
// message recorder is a member, so it is already in place when the constructor body calls Init and
// stays for the whole test.
class LinkBook : public RelatedBook {
public:
    LinkBook() {
        for (const char* code : {"1001", "1002", "1003", "1201"})
            year().execute("INSERT INTO SUBT(KNO,NA,OP,CLAS) VALUES(?,'科目','0',1)", {code});
        maker.Init(year());
    }
    // "KNO=OP" of every account.
    QStringList Marks() {
        QStringList marks;
        KQ_Dbset rs(0, 0, 1, &year());
        // The selected expression has no alias, and Expr1000 is the name the Jet engine gives the
        // first such column; the binding must use that name.
        rs.m_strTextNames[0] = "Expr1000";
        rs.Open("Select RTrim(KNO) & '=' & OP From SUBT Order By KNO");
        for (; !rs.IsEOF(); rs.MoveNext()) marks << rs.m_strValues[0];
        return marks;
    }
    // Reads the links of role r back as comma-joined texts. Empty texts at the end are dropped, so
    // a row {"1001", "01", ""} reads "1001,01" and expectations do not depend on the row width.
    QStringList Links(int r) {
        CStringRowArray rows;
        maker.LoadLinks(0, r, rows);
        QStringList links;
        for (int i = 0; i < rows.GetSize(); ++i) {
            QStringList texts;
            for (int k = 0; k < rows[i].size(); ++k) texts << rows[i][k];
            while (!texts.isEmpty() && texts.last().isEmpty()) texts.removeLast();
            links << texts.join(',');
        }
        return links;
    }
    CPzMaker maker;
    kqtest::CoreScriptedInteraction ui;
};

TEST(PzMakerLinks, OneLinkPerItemCombination) {
    LinkBook book;
    EXPECT_TRUE(book.maker.InsertLink(0, 0, Link({"1001", "01", "01-001"})));
    EXPECT_TRUE(book.maker.InsertLink(0, 0, Link({"1001", "01", "01-002"})));
    // The same items with another account: refused, nothing written.
    EXPECT_FALSE(book.maker.InsertLink(0, 0, Link({"1002", "01", "01-001"})));
    EXPECT_EQ(book.ui.messageTexts(), QStringList{"对应关联项重复！"});
    EXPECT_EQ(book.ui.messages().last().icon, fw::MsgIcon::Error);
    // The same items in another role are another link.
    EXPECT_TRUE(book.maker.InsertLink(0, 1, Link({"1002", "01"})));
    EXPECT_EQ(book.Links(0), QStringList({"1001,01,01-001", "1001,01,01-002"}));
    // Account 1002 stays at 0 although it now has a link: that link is in role 1, whose mark
    // character is '0'. Only role 0 sets a '1'.
    EXPECT_EQ(book.Marks(), QStringList({"1001=1", "1002=0", "1003=0", "1201=0"}));

    // A change onto existing items, and a change of a link that is gone.
    EXPECT_FALSE(book.maker.ModifyLink(0, 0, Link({"1001", "01", "01-002"}),
                                       Link({"1003", "01", "01-001"})));
    // No link has the items 09 and 09, so there is nothing to change and the call fails instead of
    // inserting the new row.
    EXPECT_FALSE(book.maker.ModifyLink(0, 0, Link({"1001", "09", "09"}), Link({"1003", "09"})));
    // One message from the refused insertion and one from each of the two refused changes.
    EXPECT_EQ(book.ui.messageTexts().size(), 3);
    EXPECT_EQ(book.Links(0), QStringList({"1001,01,01-001", "1001,01,01-002"}));
    EXPECT_EQ(book.Marks(), QStringList({"1001=1", "1002=0", "1003=0", "1201=0"}));

    // Quotes and wildcards in codes are codes.
    EXPECT_TRUE(book.maker.InsertLink(0, 8, Link({"1201", "0'1*"})));
    EXPECT_TRUE(book.maker.InsertLink(0, 8, Link({"1002", "0%1_"})));
    // Account 1002 comes first although it was inserted second, so the rows do not come back in
    // order of insertion.
    EXPECT_EQ(book.Links(8), QStringList({"1002,0%1_", "1201,0'1*"}));

    // Loading appends; a role without links adds nothing.
    CStringRowArray rows;
    // This row stands for content the caller already has. LoadLinks returns the number of rows it
    // added, not the size of the array, so one link gives 1 while the array grows to 2.
    rows.Add(Link({"x"}));
    EXPECT_EQ(book.maker.LoadLinks(0, 5, rows), 0);
    EXPECT_EQ(book.maker.LoadLinks(0, 1, rows), 1);
    EXPECT_EQ(rows.GetSize(), 2);
}

// The steps run on one book and build on each other, so their order matters. An account's mark has
// to be worked out from the links it still has, not from the link just written or removed.
TEST(PzMakerLinks, AnAccountsMarkFollowsAllItsLinks) {
    LinkBook book;
    const struct {
        const char* what;
        std::function<bool(CPzMaker&)> step;
        QStringList marks;  // of 1001, 1002, 1003
    } steps[] = {
        {"role 0 link of 1001",
         [](CPzMaker& m) {
             return m.InsertLink(0, 0, Link({"1001", "01", ""}));
         },
         {"1", "0", "0"}},
        {"role 1 link of 1001 keeps the role 0 mark",
         [](CPzMaker& m) {
             return m.InsertLink(0, 1, Link({"1001", "01"}));
         },
         {"1", "0", "0"}},
        {"role 1 link of 1002",
         [](CPzMaker& m) {
             return m.InsertLink(0, 1, Link({"1002", "02"}));
         },
         {"1", "0", "0"}},
        {"deleting the role 1 link of 1001 keeps its role 0 mark",
         [](CPzMaker& m) {
             // DeleteLink's outcome is not looked at; the true only satisfies the step's
             // signature, and the marks show whether the deletion was right.
             m.DeleteLink(0, 1, Link({"1001", "01"}));
             return true;
         },
         {"1", "0", "0"}},
        {"role 1 link of 1002 moved to 1001",
         [](CPzMaker& m) {
             return m.ModifyLink(0, 1, Link({"1002", "02"}), Link({"1001", "02"}));
         },
         {"1", "0", "0"}},
        {"role 0 link moved from 1001 to 1003",
         [](CPzMaker& m) {
             // Account 1001 still has the role 1 link for 02 here, yet its mark drops to 0 because
             // no role 0 link is left. Both the old and the new account must be marked afresh.
             return m.ModifyLink(0, 0, Link({"1001", "01", ""}), Link({"1003", "01", ""}));
         },
         {"0", "0", "1"}},
        {"the last link of 1003 deleted",
         [](CPzMaker& m) {
             m.DeleteLink(0, 0, Link({"1003", "01", ""}));
             return true;
         },
         {"0", "0", "0"}},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(s.step(book.maker)) << s.what;
        // The fourth account, 1201, takes no part in the steps and is left out.
        EXPECT_EQ(book.Marks().mid(0, 3),
                  QStringList({"1001=" + s.marks[0], "1002=" + s.marks[1], "1003=" + s.marks[2]}))
            << s.what;
    }
    EXPECT_TRUE(book.ui.messageTexts().isEmpty());
}

TEST(PzMakerLinks, SourceItemsOfTheRelatedFile) {
    LinkBook book;
    book.AddWarehouse("01");
    book.AddStockItem("01-001");
    // The first argument is the party's Yw, the second its code. Each code is used under one Yw
    // only, so a role that looked under the wrong one would miss it: role 7 reads Yw '1' and finds
    // 7 but not 6.
    book.AddParty("3", "5");
    book.AddParty("0", "6");
    book.AddParty("1", "7");
    book.AddParty("2", "8");
    book.AddCashAccount("0001");
    const struct {
        int role;
        // Which item of the link is looked up. For role 0, position 0 is the warehouse and 1 the
        // stock item, so 01-001 is unknown at 0 and found at 1.
        int position;
        const char* code;
        bool exists;
    } cases[] = {
        {0, 0, "01", true},     {0, 0, "01-001", false}, {0, 1, "01-001", true},
        {1, 0, "01-001", true}, {4, 0, "01", false},     {3, 0, "5", true},
        {3, 0, "6", false},     {6, 0, "6", true},       {7, 0, "7", true},
        {7, 0, "6", false},     {9, 0, "8", true},       {10, 0, "8", true},
        {8, 0, "0001", true},   {8, 0, "0*", false},     {2, 0, "01-0%", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(book.maker.CheckSourceItem(0, c.role, c.position, c.code, book.related), c.exists)
            << c.role << " " << c.position << " " << c.code;
    // There is no join condition, so role 0 yields every pairing of a warehouse with a stock item;
    // two of each give four rows to cover.
    EXPECT_EQ(CPzMaker::GetSourceItemQuery(0), "Select Trim(a.KNO),Trim(b.KNO) From GdLib a,CH b");
    EXPECT_EQ(CPzMaker::GetSourceItemQuery(7), "Select Trim(KNO) From Frd Where Yw='1'");
    // Roles run from 0 to 10, and a number beyond them gives an empty query.
    EXPECT_EQ(CPzMaker::GetSourceItemQuery(11), "");
}

TEST(PzMakerLinks, CompletenessOfARole) {
    const QString complete = "此项数据关联已定义完备！";
    // Builds the expected refusal text. The "@" is replaced by the related file's path once the
    // book exists, and the dotted line appears only when there are more rows than are shown.
    const auto listing = [](const QStringList& rows, bool more) {
        QString text = "数据源文件“@”中的下列数据项：\n\n\t";
        for (const QString& row : rows) text += row + "\n\t";
        if (more) text += "…………\n\t";
        return text + "\n\t没有包含在关联表内！";
    };
    QStringList twelve, tenShown;
    // The codes run from 02-001 to 02-012. No 02 is among them, so none is a parent of another and
    // all twelve count as uncovered.
    for (int i = 1; i <= 12; ++i) twelve << QStringLiteral("02-%1").arg(i, 3, 10, QChar('0'));
    for (int i = 0; i < 10; ++i) tenShown << twelve[i] + " ";
    const struct {
        const char* what;
        int role;
        QStringList items;  // stock items, or "warehouse" rows "W:01" for role 0
        QList<QStringList> links;
        // Overlapping links are refused before coverage is looked at: with 01 and 01-001 both
        // linked, item 01-001 would have two accounts. Otherwise the lowest-level rows without a
        // link are listed. In the warehouse case, link 01,01 covers 01-001 and 01-002, the empty
        // stock item covers all of warehouse 02, and only 01 011 is left.
        QString message;
    } cases[] = {
        {"inclusion of 01 and 01-001",
         1,
         {"01", "01-001"},
         {{"1001", "01"}, {"1002", "01-001"}},
         "关联“01-001 ”和“01 ”存在包含关系！"},
        {"the parent dropped, only 01-002 uncovered",
         1,
         {"01", "01-001", "01-002"},
         {{"1001", "01-001"}},
         listing({"01-002 "}, false)},
        {"one all-empty link covers everything", 1, {"01", "01-001"}, {{"1001", ""}}, complete},
        {"twelve uncovered, ten listed", 1, twelve, {}, listing(tenShown, true)},
        {"warehouses and items: a warehouse's link covers its items",
         0,
         {"W:01", "W:02", "01", "01-001", "01-002", "011"},
         {{"1001", "01", "01"}, {"1002", "02", ""}},
         listing({"01 011 "}, false)},
        {"uncovered pairs listed warehouse by warehouse",
         0,
         {"W:01", "W:02", "01", "02"},
         {},
         listing({"01 01 ", "01 02 ", "02 01 ", "02 02 "}, false)},
        {"equal rows are listed once",
         1,
         {"05", "05", "06"},
         {{"1001", "06"}},
         listing({"05 "}, false)},
    };
    for (const auto& c : cases) {
        // A fresh book for each case, since links and stock items of an earlier one would change
        // the coverage.
        LinkBook book;
        for (const QString& item : c.items) {
            if (item.startsWith("W:"))
                book.AddWarehouse(item.mid(2));
            else
                book.related.execute("INSERT INTO CH(KNO,NA) VALUES(?,'x')", {item});
        }
        for (const QStringList& link : c.links) {
            QStringList texts = link;
            ASSERT_TRUE(book.maker.InsertLink(0, c.role, Link(texts))) << c.what;
        }
        const bool done = book.maker.CheckLinksComplete(0, c.role, book.related);
        QString expected = c.message;
        expected.replace("@", book.related.path());
        // Exactly one message is expected, for success too. This must be an ASSERT because the
        // lines below index the first message.
        ASSERT_EQ(book.ui.messages().size(), 1) << c.what;
        EXPECT_EQ(book.ui.messages()[0].text, expected) << c.what;
        EXPECT_EQ(done, c.message == complete) << c.what;
        EXPECT_EQ(book.ui.messages()[0].icon, done ? fw::MsgIcon::Information : fw::MsgIcon::Error)
            << c.what;
    }
}

TEST(PzMakerLinks, UncoveredItemsOfEveryShape) {
    // The rows the check lists, by the rule itself, for codes of any depth,
    // empty codes and equal rows, in one and in two items.
    const struct {
        // These rows hold items only, without the leading account code. An empty text covers
        // anything in its position: {"", "7"} covers a,7 and b,7-1 but leaves a,8.
        CItemRows links;
        CItemRows items;
        // Rows that have another row below them are dropped, and the rest keep the order of the
        // items. From 1, 1-2, 1-2-3, 1-20 and 12, the first two go as parents of 1-2-3, while 1-20
        // and 12 stay because they only share leading characters. With two items a row is a parent
        // only if both positions include the other's.
        CItemRows uncovered;
    } cases[] = {
        {{}, {{"1"}, {"1-2"}, {"1-2-3"}, {"1-20"}, {"12"}}, {{"1-2-3"}, {"1-20"}, {"12"}}},
        {{{"1-2"}}, {{"1-2"}, {"1-2-3"}, {"1-20"}}, {{"1-20"}}},
        {{}, {{""}, {"5"}}, {{"5"}}},
        {{}, {{"5"}, {""}, {"5"}}, {{"5"}}},
        {{{"", "7"}}, {{"a", "7"}, {"a", "8"}, {"b", "7-1"}, {"a", "7-1"}}, {{"a", "8"}}},
        {{},
         {{"a", "1"}, {"a-1", "1"}, {"a", "1-1"}, {"b", "1"}},
         {{"a-1", "1"}, {"a", "1-1"}, {"b", "1"}}},
        {{}, {{"a", ""}, {"a", "1"}, {"", "1"}}, {{"a", "1"}}},
        {{{"a*", ""}}, {{"a*", "1"}, {"a", "1"}, {"a*-1", "1"}}, {{"a", "1"}}},
    };
    for (const auto& c : cases) {
        CItemRows uncovered;
        EXPECT_EQ(FindUncoveredItems(c.links, c.items, 100, uncovered), c.uncovered.size());
        EXPECT_EQ(uncovered, c.uncovered);
    }
}

}  // namespace
