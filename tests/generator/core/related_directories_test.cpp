// The directories of the related data file: parties, stock items,
// warehouses and cash accounts, their code changes carried into the
// documents in one transaction, their delete checks and proposals.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "generator/cashaccount.h"
#include "generator/chsubt.h"
#include "generator/frd.h"
#include "generator/warehouse.h"
#include "relatedbook.h"
#include "support/corescriptedinteraction.h"

namespace {

using kqtest::RelatedFile;

// The rows a code change may touch, one text per row: table, then its code
// columns and the document or row it belongs to.
QStringList Snapshot(RelatedFile& f) {
    // Several tables are read in more than one view, so a change shows only in the view that holds
    // its column. MoneySheet appears once with FNo and once with KNo: a party change alters the
    // first view, a cash account change the second. P3 is split the same way between its party and
    // its item and warehouse.
    QStringList rows;
    // The table name in front keeps equal rows of different tables apart, such as GdPrice:1-2-3
    // and GdNum:1-2-3.
    const auto add = [&](const QString& table, const QStringList& columns) {
        for (const QString& row : f.Rows(table, columns)) rows << table + QLatin1Char(':') + row;
    };
    add("Frd", {"YW", "KNO", "CLAS"});
    add("CH", {"KNO", "CLAS"});
    add("GdLib", {"KNo"});
    add("MoneyDir", {"KNO"});
    for (const char* table : {"P3", "GdDir"}) add(table, {"YW", "GNO", "FNO"});
    for (const char* table : {"MoneySheetDir", "MoneySheet"}) add(table, {"Yw", "JNo", "FNo"});
    add("MoneySheet", {"JNo", "KNo"});
    add("P3", {"GNO", "KNO", "CNO"});
    add("GdPrice", {"KNO"});
    add("GdNum", {"KNO"});
    add("BenToZw", {"CNO"});
    return rows;
}

// Parties of kinds 1 and 0 and the documents naming them, stock items with
// their prices, counts and lines, warehouses and cash accounts.
void Fill(RelatedFile& f) {
    fw::Transaction transaction(f.related);
    // 31 begins with the text of 3 but is not below it, since only a dash starts a sub-code. Its
    // document 000004 would change if a group were matched by bare prefix.
    for (const char* code : {"3", "3-1", "3-1-4", "3-2", "31"}) f.AddParty("1", code);
    // The same code under kind 0, used by document 000005, shows whether a change of party 3 stays
    // within its own kind.
    f.AddParty("0", "3");
    const struct {
        const char* kind;
        const char* number;
        const char* party;
    } documents[] = {{"1", "000001", "3"},
                     {"1", "000002", "3-1"},
                     {"1", "000003", "3-1-4"},
                     {"1", "000004", "31"},
                     {"0", "000005", "3"}};
    for (const auto& d : documents) {
        // Each entry gives a stock document, a settlement sheet and a settlement line with the
        // same number and party. All five settlement lines use account 0003, so moving that
        // account must alter five MoneySheet rows.
        f.related.execute("INSERT INTO GdDir(Yw,GNo,FNo) VALUES(?,?,?)",
                          {d.kind, d.number, d.party});
        f.related.execute("INSERT INTO MoneySheetDir(Yw,JNo,FNo) VALUES(?,?,?)",
                          {d.kind, d.number, d.party});
        f.related.execute("INSERT INTO MoneySheet(Yw,JNo,FNo,KNo) VALUES(?,?,?,'0003')",
                          {d.kind, d.number, d.party});
    }
    // 1-20 plays the part that 31 plays among the parties: it begins with 1-2 yet is no child of
    // it, so its price, count and line must keep their code when group 1-2 moves.
    for (const char* code : {"1", "1-2", "1-2-3", "1-20"}) f.AddStockItem(code);
    for (const char* code : {"1-2-3", "1-20"}) {
        f.related.execute("INSERT INTO GdPrice(KNO,PRICE) VALUES(?,1)", {code});
        f.related.execute("INSERT INTO GdNum(KNO,CNO,NU) VALUES(?,'02',1)", {code});
    }
    // Kind, number, item and warehouse. Document 000003 names the group 1-2 itself, so a group
    // change has to reach lines with the exact code as well as those below it.
    const char* lines[][4] = {{"1", "000001", "1-2-3", "02"},
                              {"1", "000002", "1-20", "01"},
                              {"1", "000003", "1-2", "02"},
                              {"0", "000005", "1-2-3", "01"}};
    for (const auto& l : lines) {
        const QString kind = l[0];
        const QString number = l[1];
        // The party is taken from the document head, so FNO in P3 agrees with GdDir and both must
        // follow a party change.
        const QString party =
            f.Texts("Select RTrim(FNo) From GdDir Where Yw=? And GNo=?", {kind, number}).value(0);
        f.related.execute("INSERT INTO P3(YW,GNO,FNO,KNO,CNO,RN) VALUES(?,?,?,?,?,1)",
                          {kind, number, party, l[2], l[3]});
    }
    for (const char* code : {"01", "02", "03"}) f.AddWarehouse(code);
    f.related.execute("INSERT INTO BenToZw(CNO,KNO) VALUES('02','1-2-3')");
    f.related.execute("INSERT INTO BenToZw(CNO,KNO) VALUES('01','1-20')");
    for (const char* code : {"0001", "0003", "0005"}) f.AddCashAccount(code, "m" + QString(code));
    transaction.commit();
}

// Makes every update of the table fail, as when the other program holds it.
void HoldTable(RelatedFile& f, const QString& table) {
    // The trigger fires once for each row about to be updated, so the held table needs at least
    // one row that the change touches. ABORT undoes only the failing statement and leaves the
    // transaction open: earlier updates in other tables vanish only if the code under test rolls
    // them back.
    const QByteArray sql = QStringLiteral(
                               "CREATE TRIGGER held_%1 BEFORE UPDATE ON %1 BEGIN "
                               "SELECT RAISE(ABORT,'held by the other program'); END")
                               .arg(table)
                               .toUtf8();
    // A failed ASSERT leaves only this helper, not the calling test, which would go on without the
    // trigger.
    ASSERT_EQ(sqlite3_exec(f.related.handle(), sql.constData(), nullptr, nullptr, nullptr),
              SQLITE_OK);
}

// The rows of the snapshot whose text changed: "before => after".
QStringList Changes(const QStringList& before, const QStringList& after) {
    // Rows are compared by their text, wherever they stand in the list. Frd:1|3|1 turning into
    // Frd:1|12|1 gives two entries, one with a minus and one with a plus, and an untouched row
    // gives none.
    QStringList changes;
    for (const QString& row : before)
        if (!after.contains(row)) changes << "-" + row;
    for (const QString& row : after)
        if (!before.contains(row)) changes << "+" + row;
    return changes;
}

// Gives a warehouse another code, its name and notes as they are.
bool MoveWarehouse(const QString& from, const QString& to, fw::Database& db) {
    CWarehouse before;
    // Reading the stored row first makes the two records differ in the code alone, so Modify has
    // nothing else to write.
    CWarehouse::Read(from, before, db);
    CWarehouse after = before;
    after.Code = to;
    return CWarehouse::Modify(before, after, db);
}

// Each case runs on a freshly filled file and must change exactly the listed rows. Where a table
// is named as held, it runs again with that table failing, and then the whole snapshot must equal
// the one taken before.
TEST(RelatedCodeChanges, CarriedTogetherOrNotAtAll) {
    const struct {
        const char* what;
        std::function<bool(fw::Database&)> change;
        bool result;
        QStringList changes;  // rows gone (-) and come (+)
        // Null for the changes that are refused anyway: they have no second run.
        const char* held;     // the table that fails in the second run
    } cases[] = {
        {"party group 3 of kind 1 becomes 12",
         [](fw::Database& db) {
             // The old record is loaded and copied, so only KNO differs. The last figure of the
             // Frd rows is the depth of the code, counted in parts and not in characters: 12 is
             // still 1, and 12-1-4 is 3.
             CFrd old("1", "3");
             old.ReadByQuery(&db, 0);
             CFrd changed = old;
             changed.m_strValues[CFrd::KNO] = "12";
             return changed.Modify(&db, old, true) == 1;
         },
         true,
         {"-Frd:1|3|1", "-Frd:1|3-1|2", "-Frd:1|3-1-4|3", "+Frd:1|12|1", "+Frd:1|12-1|2",
          "+Frd:1|12-1-4|3", "-Frd:1|3-2|2", "+Frd:1|12-2|2",
          // four document tables, kind 1 only, 31 untouched
          "-P3:1|000001|3", "-P3:1|000002|3-1", "-P3:1|000003|3-1-4", "+P3:1|000001|12",
          "+P3:1|000002|12-1", "+P3:1|000003|12-1-4", "-GdDir:1|000001|3", "-GdDir:1|000002|3-1",
          "-GdDir:1|000003|3-1-4", "+GdDir:1|000001|12", "+GdDir:1|000002|12-1",
          "+GdDir:1|000003|12-1-4", "-MoneySheetDir:1|000001|3", "-MoneySheetDir:1|000002|3-1",
          "-MoneySheetDir:1|000003|3-1-4", "+MoneySheetDir:1|000001|12",
          "+MoneySheetDir:1|000002|12-1", "+MoneySheetDir:1|000003|12-1-4",
          "-MoneySheet:1|000001|3", "-MoneySheet:1|000002|3-1", "-MoneySheet:1|000003|3-1-4",
          "+MoneySheet:1|000001|12", "+MoneySheet:1|000002|12-1", "+MoneySheet:1|000003|12-1-4"},
         "MoneySheet"},
        {"stock group 1-2 becomes 4",
         [](fw::Database& db) {
             // Moving the group up a level also changes the depth of everything below it: 1-2 at
             // depth 2 becomes 4 at depth 1, and 1-2-3 at depth 3 becomes 4-3 at depth 2.
             CChSubt old("1-2");
             old.ReadByQuery(&db, 0);
             CChSubt changed = old;
             changed.m_strValues[CChSubt::KNO] = "4";
             return changed.Modify(&db, old, true) == 1;
         },
         true,
         {"-CH:1-2|2", "-CH:1-2-3|3", "+CH:4|1", "+CH:4-3|2", "-P3:000001|1-2-3|02",
          "-P3:000003|1-2|02", "-P3:000005|1-2-3|01", "+P3:000001|4-3|02", "+P3:000003|4|02",
          "+P3:000005|4-3|01", "-GdPrice:1-2-3", "+GdPrice:4-3", "-GdNum:1-2-3", "+GdNum:4-3"},
         "GdNum"},
        {"warehouse 02 becomes 05",
         [](fw::Database& db) { return MoveWarehouse("02", "05", db); },
         true,
         {"-GdLib:02", "+GdLib:05", "-P3:000001|1-2-3|02", "-P3:000003|1-2|02",
          "+P3:000001|1-2-3|05", "+P3:000003|1-2|05", "-BenToZw:02", "+BenToZw:05"},
         "BenToZw"},
        {"warehouse 02 onto the existing 03",
         [](fw::Database& db) { return MoveWarehouse("02", "03", db); },
         false,
         {},
         nullptr},
        {"cash account 0003 becomes 0007",
         [](fw::Database& db) {
             // The old code goes to Update as its own argument, while the record already carries
             // the new one.
             CCashAccount account;
             account.code = "0007";
             account.name = "账户0003";
             account.extra = "m0003";
             return CCashAccount::Update("0003", account, db);
         },
         true,
         {"-MoneyDir:0003", "+MoneyDir:0007", "-MoneySheet:000001|0003", "-MoneySheet:000002|0003",
          "-MoneySheet:000003|0003", "-MoneySheet:000004|0003", "-MoneySheet:000005|0003",
          "+MoneySheet:000001|0007", "+MoneySheet:000002|0007", "+MoneySheet:000003|0007",
          "+MoneySheet:000004|0007", "+MoneySheet:000005|0007"},
         "MoneySheet"},
        {"cash account 0003 onto the existing 0005",
         [](fw::Database& db) {
             // 0005 is taken, so Update must return false and leave both accounts and all
             // settlement lines as they were.
             CCashAccount account;
             account.code = "0005";
             return CCashAccount::Update("0003", account, db);
         },
         false,
         {},
         nullptr},
    };
    kqtest::CoreScriptedInteraction ui;
    for (const auto& c : cases) {
        for (const bool held : {false, true}) {
            if (held && !c.held) continue;
            // A new file for each run, because a change that succeeds leaves other codes behind
            // and the next case expects the filled state.
            RelatedFile f;
            Fill(f);
            const QStringList before = Snapshot(f);
            if (held) {
                HoldTable(f, c.held);
                // The error must reach the caller as DbError; a plain false would look like a
                // refused code.
                EXPECT_THROW(c.change(f.related), fw::DbError) << c.what;
                EXPECT_EQ(Snapshot(f), before) << c.what << ", " << c.held << " held";
                // Depth 0 shows that the failed change left no transaction open on the connection.
                EXPECT_EQ(f.related.transactionDepth(), 0);
                continue;
            }
            EXPECT_EQ(c.change(f.related), c.result) << c.what;
            QStringList changes = Changes(before, Snapshot(f));
            QStringList expected = c.changes;
            // The expected rows are grouped for reading, not in the order Changes returns them, so
            // both lists are sorted first.
            changes.sort();
            expected.sort();
            EXPECT_EQ(changes, expected) << c.what;
        }
    }
    // Neither the refused codes nor the failed updates may show a message; the caller learns of
    // them by the result or the exception.
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join(" / ").toStdString();
}

TEST(RelatedDirectories, DeleteChecksFollowTheDocuments) {
    RelatedFile f;
    for (const char* code : {"3", "3-2", "31", "5", "5-1"}) f.AddParty("1", code);
    f.AddParty("0", "5");
    f.related.execute("INSERT INTO MoneySheet(Yw,JNo,FNo) VALUES('1','000001','3-2')");
    // No party 5-1 of kind 0 exists here. The document still holds party 5 of kind 0, because the
    // check goes by the codes in the documents and not by the children in the directory.
    f.related.execute("INSERT INTO GdDir(Yw,GNo,FNo) VALUES('0','000002','5-1')");
    kqtest::CoreScriptedInteraction ui;
    // A group of kind 1 is named through its child by a settlement line of kind 1.
    EXPECT_TRUE(CFrd("1", "3").IsReferenced(&f.related));
    EXPECT_FALSE(CFrd("1", "31").IsReferenced(&f.related));
    // A document of kind 0 does not hold a party of kind 1.
    EXPECT_FALSE(CFrd("1", "5").IsReferenced(&f.related));
    EXPECT_TRUE(CFrd("0", "5").IsReferenced(&f.related));
    EXPECT_EQ(CFrd("1", "5").DeleteIfAllowed(&f.related, true), 1);
    // Deleting 5 of kind 1 took its child 5-1 along, while party 5 of kind 0 stayed.
    EXPECT_EQ(f.Rows("Frd", {"YW", "KNO"}), QStringList({"0|5", "1|3", "1|3-2", "1|31"}));

    for (const char* code : {"1", "1-2", "2"}) f.AddStockItem(code);
    // A count row is enough to hold an item, and through the dash it holds the parent 1 too.
    f.related.execute("INSERT INTO GdNum(KNO) VALUES('1-2')");
    EXPECT_TRUE(CChSubt("1").IsReferenced(&f.related));
    EXPECT_FALSE(CChSubt("2").IsReferenced(&f.related));

    // The same code under two kinds; twice under one is a duplicate.
    CFrd party("2", "3");
    party.m_strValues[CFrd::NA] = "零售点三";
    EXPECT_EQ(party.Insert(&f.related, true), 1);
    EXPECT_EQ(party.Insert(&f.related, true), 0);
    // Exactly one message in the whole test: the duplicate raised it, the delete and the first
    // insert raised none.
    EXPECT_EQ(ui.messageTexts(), QStringList{"产生重码，不能插入！"});
}

TEST(RelatedDirectories, GroupsListFirstAndHandDownTheirTaxRate) {
    RelatedFile f;
    f.AddStockItem("3", "0");
    for (const char* code : {"3-10", "3-2", "3-9"}) f.AddStockItem(code, "1");
    f.AddStockItem("3-5", "0");
    f.AddStockItem("3-5-1", "1", 5);
    f.AddStockItem("31", "1", 5);
    CKqDataArray children;
    CChSubt("3").ReadList(&f.related, children, 2);
    QStringList codes;
    for (const CKqData& c : children) codes << c.m_strValues.at(CChSubt::KNO);
    // The group 3-5 comes first, then the goods by the number in their last part: 2, 9, 10, where
    // a text sort would put 3-10 ahead. 3-5-1 lies a level deeper and 31 is outside the group, so
    // both are missing.
    EXPECT_EQ(codes, QStringList({"3-5", "3-2", "3-9", "3-10"}));

    for (const char* code : {"3-10", "3-2", "3-5"}) f.AddParty("1", code);
    // The flag makes 3-2 a single party, which puts it after the groups 3-5 and 3-10 though its
    // number is the lowest.
    f.related.execute("UPDATE Frd SET ISGOODS='1' WHERE KNO='3-2'");
    children.clear();
    // Party 3 has no row of its own here; the list is found from the code alone.
    CFrd("1", "3").ReadList(&f.related, children, 2);
    codes.clear();
    for (const CKqData& c : children) codes << c.m_strValues.at(CFrd::KNO);
    EXPECT_EQ(codes, QStringList({"3-5", "3-10", "3-2"}));

    CChSubt group("3");
    group.m_dValues[CChSubt::TAXRATE] = 13;
    group.CascadeTaxRate(&f.related);
    // The rate reaches all levels below the group, 3-5-1 included, where it replaces the 5. The
    // row of group 3 keeps 17, since CascadeTaxRate writes only the descendants, and 31 keeps its
    // 5.
    EXPECT_EQ(f.Texts("Select KNO & '=' & TAXRATE From CH Order By KNO", {}),
              QStringList({"3=17", "3-10=13", "3-2=13", "3-5=13", "3-5-1=13", "3-9=13", "31=5"}));
}

TEST(RelatedDirectories, CashAccounts) {
    RelatedFile f;
    EXPECT_EQ(CCashAccount::GetNextCode(f.related), "1");
    for (const char* code : {"0001", "0010", "0002", "银行"}) f.AddCashAccount(code);
    // The highest numeric code plus one, without leading zeros: 0010 gives 11. The code 银行 is no
    // number and does not count.
    EXPECT_EQ(CCashAccount::GetNextCode(f.related), "11");
    CCashAccountArray accounts;
    EXPECT_EQ(CCashAccount::ReadAll(accounts, f.related), 4);
    EXPECT_EQ(accounts[1].code, "0002");
    EXPECT_EQ(CCashAccount::FindByCode("0010", accounts), 2);
    // An unknown code gives 0, which is also the index of the first account, and not -1 as
    // GetListIndex does for an empty warehouse list.
    EXPECT_EQ(CCashAccount::FindByCode("0099", accounts), 0);

    // A name change keeps the code, MNO and the settlements.
    f.related.execute("INSERT INTO MoneySheet(Yw,JNo,KNo) VALUES('1','000001','0002')");
    CCashAccount renamed = accounts[1];
    renamed.name = "工商银行";
    // Old and new code are equal here, so the account must not be taken for a duplicate of itself.
    EXPECT_TRUE(CCashAccount::Update("0002", renamed, f.related));
    EXPECT_EQ(f.Rows("MoneyDir", {"KNO", "NA"}).value(1), "0002|工商银行");
    EXPECT_FALSE(CCashAccount::Update("0077", renamed, f.related)) << "gone";
    // An account a settlement uses stays.
    EXPECT_FALSE(CCashAccount::Delete("0002", f.related));
    EXPECT_TRUE(CCashAccount::Delete("0010", f.related));

    f.AddCashAccount("9999");
    // The proposal stops at four digits: with 9999 stored it is 9999 again. That code is taken, so
    // Insert refuses it and a free one such as 0003 has to be chosen.
    EXPECT_EQ(CCashAccount::GetNextCode(f.related), "9999");
    CCashAccount next;
    next.code = "9999";
    EXPECT_FALSE(CCashAccount::Insert(next, f.related));
    next.code = "0003";
    EXPECT_TRUE(CCashAccount::Insert(next, f.related));
    EXPECT_EQ(f.Rows("MoneyDir", {"KNO"}), QStringList({"0001", "0002", "0003", "9999", "银行"}));
}

TEST(RelatedDirectories, Warehouses) {
    RelatedFile f;
    CWarehouseArray all;
    EXPECT_EQ(CWarehouse::ReadAll(all, f.related), 0);
    EXPECT_EQ(CWarehouse::GetListIndex("05", f.related), -1);
    // Sets how many notes a warehouse has; with 2, the record read back below carries exactly two.
    f.SetRelatedParam(5, 10, "2");
    CWarehouse first{"03", "原料库", {"甲", "乙"}};
    EXPECT_TRUE(CWarehouse::Insert(first, f.related));
    EXPECT_FALSE(CWarehouse::Insert(first, f.related)) << "a second 03";
    for (const char* code : {"01", "07"}) f.AddWarehouse(code);
    // 05 is not stored, yet it gets a place: 01 and 03 sort before it, which makes index 1. The
    // empty list above gives -1 by the same count.
    EXPECT_EQ(CWarehouse::GetListIndex("05", f.related), 1);
    EXPECT_EQ(CWarehouse::ReadAll(all, f.related), 3);
    // 03 was inserted first but stands second, as the list is ordered by code.
    EXPECT_EQ(all[1].Notes, QStringList({"甲", "乙"}));
    CWarehouse read;
    ASSERT_TRUE(CWarehouse::Read("03", read, f.related));
    EXPECT_TRUE(CWarehouse::IsSame(read, first));
    EXPECT_FALSE(CWarehouse::Read("09", read, f.related));

    // The name and the notes change in place.
    CWarehouse renamed = first;
    renamed.Name = "成品库";
    renamed.Notes[1] = "丙";
    EXPECT_TRUE(CWarehouse::Modify(first, renamed, f.related));
    // Notes count from 0 and so do their columns: the changed Notes[1] lands in Nt1, and Nt2 stays
    // empty because only two notes are in use.
    EXPECT_EQ(f.Rows("GdLib", {"KNo", "Na", "Nt1", "Nt2"}).value(1), "03|成品库|丙|");

    // One stock line naming 07 is enough to refuse its deletion; 01 is used nowhere and goes.
    f.related.execute("INSERT INTO P3(YW,GNO,CNO) VALUES('0','000001','07')");
    EXPECT_FALSE(CWarehouse::Delete("07", f.related));
    EXPECT_TRUE(CWarehouse::Delete("01", f.related));
    EXPECT_EQ(f.Rows("GdLib", {"KNo"}), QStringList({"03", "07"}));
}

}  // namespace
