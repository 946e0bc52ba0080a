// Entry types in table Flxz: the guarded writes, the next code, and the
// check of a voucher's lines against the stored types.
#include <gtest/gtest.h>

#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

// Drives stored entry types through a test book: first the writes that must keep codes unique,
// then the check that names the type a voucher breaks. The write test is one sequence in which
// later steps rely on the records left by earlier ones, so its order matters. The check test
// stores a row's types, copies its lines into an array and asks for the violation, with a new book
// for each row so that codes can repeat.
CEntryType Type(const char* code, const char* debit, const char* credit, int use, int reverseUse) {
    CEntryType type;
    type.m_strCode = code;
    type.m_strName = QStringLiteral("类型") + code;
    type.m_strDebit = debit;
    type.m_strCredit = credit;
    type.m_nUse = use;
    type.m_nReverseUse = reverseUse;
    return type;
}

TEST(EntryTypeStore, GuardedWritesKeepCodesUnique) {
    VoucherBook book;
    EXPECT_EQ(CEntryType::GetNextCode(&book.db), "0001");
    CEntryType first = Type("0001", "1001;10*", "1002", 0, 2);
    // The quote and the brackets must come back unchanged from the load below, so the name has to
    // be stored as plain text.
    first.m_strName = "It's [a] name";
    ASSERT_EQ(first.Insert(&book.db), 1);
    ASSERT_EQ(Type("0009", "5101", "2101", 1, 1).Insert(&book.db), 1);
    // The next code is one past the highest and not the first gap: with 0001 and 0009 stored it is
    // 0010, although 0002 is free.
    EXPECT_EQ(CEntryType::GetNextCode(&book.db), "0010");

    EXPECT_EQ(Type("0001", "9", "9", 1, 1).Insert(&book.db), 0);
    // The argument is the code of the stored record and the object carries the new one, so this
    // tries to move 0001 onto the taken 0009.
    EXPECT_EQ(Type("0009", "9", "9", 1, 1).Update("0001", &book.db), 0);
    EXPECT_EQ(book.ui.messageTexts(), QStringList({QStringLiteral("该顺序码已被使用！"),
                                                   QStringLiteral("目标顺序码已存在！")}));

    CEntryType loaded;
    // Loaded after both refusals: the old patterns and uses show that neither refused write
    // touched the record.
    ASSERT_EQ(loaded.Load("0001", &book.db), 1);
    EXPECT_EQ(loaded.m_strName, "It's [a] name");
    EXPECT_EQ(loaded.m_strDebit, "1001;10*");
    EXPECT_EQ(loaded.m_nUse, 0);
    EXPECT_EQ(loaded.m_nReverseUse, 2);
    EXPECT_EQ(loaded.Load("0002", &book.db), 0);
    EXPECT_EQ(loaded.m_strCode, "0001");  // unchanged

    // Moving to a free code replaces the record, so 0001 is gone afterwards and no second copy
    // stays behind.
    ASSERT_EQ(Type("0002", "1", "2", 1, 1).Update("0001", &book.db), 1);
    EXPECT_EQ(CEntryType::Delete("0009", &book.db), 1);
    CEntryTypeArray all;
    EXPECT_EQ(CEntryType::LoadAll(all, {}, &book.db), 1);
    EXPECT_EQ(all.GetAt(0).m_strCode, "0002");
}

struct CheckCase {
    const char* name;
    std::vector<CEntryType> types;
    std::vector<CVoucherLine> lines;
    const char* violated;  // empty: none
};

// A use of 0 is broken by a plain entry, 1 by an entry mixed on both sides, and 2 leaves that
// direction untested. In the last row 0005 is stored first and is broken too, as 1* covers both
// accounts, but 0003 comes first by code.
TEST(EntryTypeStore, FirstViolatedTypeInCodeOrder) {
    using L = VoucherBook;
    const std::vector<CheckCase> cases = {
        {"forbidden entry",
         {Type("0001", "1001", "1002", 0, 1)},
         {L::Line("1001-01", 1, 100), L::Line("1002", -1, 100)},
         "0001"},
        {"its reverse counts once",
         {Type("0001", "1001", "1002", 0, 1)},
         {L::Line("1002", 1, 100), L::Line("1001", -1, 100)},
         ""},
        {"amount can be taken",
         {Type("0001", "1001", "1002", 1, 1)},
         {L::Line("1001", 1, 100), L::Line("5101", 1, 50), L::Line("1002", -1, 150)},
         ""},
        {"mixed on both sides",
         {Type("0001", "1001", "1002", 1, 1)},
         {L::Line("1001", 1, 100), L::Line("5101", 1, 50), L::Line("1002", -1, 100),
          L::Line("2101", -1, 50)},
         "0001"},
        {"reverse not tested",
         {Type("0001", "1001", "1002", 1, 2)},
         {L::Line("1002", 1, 100), L::Line("2101", 1, 50), L::Line("1001", -1, 100),
          L::Line("5101", -1, 50)},
         ""},
        {"reverse forbidden",
         {Type("0001", "1001", "1002", 1, 0)},
         {L::Line("1002", 1, 100), L::Line("1001", -1, 100)},
         "0001"},
        {"first in code order",
         {Type("0005", "1*", "1*", 0, 0), Type("0003", "1001", "1002", 0, 2)},
         {L::Line("1001", 1, 100), L::Line("1002", -1, 100)},
         "0003"},
    };
    for (const CheckCase& c : cases) {
        VoucherBook book;
        for (CEntryType type : c.types) ASSERT_EQ(type.Insert(&book.db), 1) << c.name;
        CVoucherLineArray lines;
        for (const CVoucherLine& line : c.lines) lines.Add(line);
        CEntryType found;
        const int ok = found.FindViolatedType(lines, &book.db);
        EXPECT_EQ(ok, *c.violated ? 0 : 1) << c.name;
        EXPECT_EQ(found.m_strCode, QString::fromUtf8(c.violated)) << c.name;
    }
}

}  // namespace
