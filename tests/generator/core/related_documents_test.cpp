// The stock documents and settlement sheets of the related data file: the
// note columns of each kind, the register filters, and what another
// program's file may hold.
#include <gtest/gtest.h>

#include "generator/settlesheet.h"
#include "generator/stockdoc.h"
#include "relatedbook.h"

namespace {

using kqtest::RelatedBook;

// GdDir rows for the filters: kind, number, month, issuer, storekeeper,
// party, voucher month and number (null: NULL), sales voucher.
struct Doc {
    const char* kind;
    const char* number;
    const char* month;
    const char* op0;
    // A variant, because the storekeeper may be empty or NULL and both must count as unconfirmed.
    QVariant op1;
    const char* party;
    // The first pair is the document's own voucher, the second the sales voucher. A default
    // QVariant is bound as NULL.
    QVariant tt, cer, stt, scer;
};

void AddHead(RelatedBook& book, const Doc& d) {
    // The date is made from the month, so PT and PTT agree: month 03 gives 20070305.
    book.related.execute(
        "INSERT INTO GdDir(Yw,GNo,PTT,PT,Op0,Op1,FNo,TT,Cer,STT,SCer) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?)",
        {d.kind, d.number, d.month, QStringLiteral("2007%105").arg(d.month), d.op0, d.op1, d.party,
         d.tt, d.cer, d.stt, d.scer});
}

// Keeps the order of the array, so comparing the numbers also checks the sorting of the register.
QStringList Numbers(const CStockDocHeadArray& heads) {
    QStringList numbers;
    for (const CStockDocHead& h : heads) numbers << h.GNo;
    return numbers;
}

TEST(StockDocuments, HeaderWithTheNotesOfItsKind) {
    RelatedBook book;
    // Parameter 5/40 holds the note count for kind 0 and the rows of 40 hold its captions; kind 1
    // uses 41 in the same way.
    book.SetRelatedParam(5, 40, "3");
    for (int i = 0; i < 3; ++i) book.SetRelatedParam(40, i, QStringLiteral("备注%1").arg(i));
    // All four note columns are filled although the count is 3, so 丁 in Nt3 must stay out of the
    // header.
    book.related.execute(
        "INSERT INTO GdDir(Yw,GNo,PTT,PT,TT,T,Cer,STT,ST,SCer,DPY,DNo,FNo,Op0,Op1,Op2,Op3,Nt0,Nt1,"
        "Nt2,Nt3) VALUES('0','000001','03','20070305','03','t','记01','s1','st','s2','2006','d1',"
        "'3-1','101','102','103','104','甲','乙','丙','丁')");
    CStockDocHead head;
    ASSERT_TRUE(ReadStockDocHead(0, "000001", head, book.related));
    QStringList texts;
    // Text(i) numbers the header fields in the order of the columns above, from Yw as 0 to Op3 as
    // 16. Moving a field in one place only would shift every text after it.
    for (int i = 0; i < CStockDocHead::kTextCount; ++i) texts << head.Text(i);
    EXPECT_EQ(texts, QStringList({"0", "000001", "03", "20070305", "03", "t", "记01", "s1", "st",
                                  "s2", "2006", "d1", "3-1", "101", "102", "103", "104"}));
    EXPECT_EQ(head.Notes, QStringList({"甲", "乙", "丙"}));
    QStringList captions;
    EXPECT_EQ(ReadStockDocNoteCaptions("0", captions, book.related), 3);
    EXPECT_EQ(captions, QStringList({"备注0", "备注1", "备注2"}));

    // A missing document: false, the header cleared but sized to the kind.
    EXPECT_FALSE(ReadStockDocHead(0, "000009", head, book.related));
    EXPECT_TRUE(head.GNo.isEmpty() && head.Op3.isEmpty());
    // The header still held the document read before, so the empty texts prove the clearing. Notes
    // keeps three entries, which lets a caller index it by kind even after a failed read.
    EXPECT_EQ(head.Notes, QStringList({"", "", ""}));
}

TEST(StockDocuments, NoteCountsOfAnotherProgram) {
    const struct {
        // The count is free text in the file. A missing, empty, negative or non-numeric value
        // means no notes, a fraction is cut (2.9 gives 2), and anything above ten is limited to
        // ten (400 gives 10).
        const char* count;  // nullptr: no row
        int notes;
    } cases[] = {
        {nullptr, 0}, {"", 0}, {"-2", 0}, {"abc", 0}, {"2.9", 2}, {"10", 10}, {"400", 10},
    };
    RelatedBook book;
    // Only the first caption of kind 1 exists, so with a count of 2 the second has to come out as
    // 未定义.
    book.SetRelatedParam(41, 0, "只有一个");
    book.AddDocument("1", "000002", "04");
    for (const auto& c : cases) {
        // Removes the count left by the previous case; without this the case with no row would
        // never be met.
        CKqParam().Delete(5, 41, &book.related);
        if (c.count) book.SetRelatedParam(5, 41, c.count);
        CStockDocHead head;
        ASSERT_TRUE(ReadStockDocHead(1, "000002", head, book.related)) << c.count;
        EXPECT_EQ(head.Notes.size(), c.notes) << c.count;
        // A new array for each case, since the read appends and heads[0] would otherwise be the
        // document of the first case.
        CStockDocHeadArray heads;
        EXPECT_EQ(ReadStockDocHeads(1, {}, heads, book.related), 1);
        EXPECT_EQ(heads[0].Notes.size(), c.notes) << c.count;
        QStringList captions;
        EXPECT_EQ(ReadStockDocNoteCaptions("1", captions, book.related), c.notes) << c.count;
        if (c.notes > 1) {
            EXPECT_EQ(captions.mid(0, 2), QStringList({"只有一个", "未定义"}));
        }
    }
}

TEST(StockDocuments, FiltersOfTheRegister) {
    RelatedBook book;
    const QVariant null;
    // The rows are chosen to tell near matches apart. 3-10 begins with 3-1 but is no sub-code of
    // it, and 3* is a literal code. 000004 has a voucher of its own but no sales voucher, so for
    // kind 1 it counts as having none. It also shares 05 and 0007 with 000006 of kind 0.
    const Doc docs[] = {
        {"1", "000001", "03", "102", "103", "3-1", "", "", "", ""},
        {"1", "000002", "03", "102", "", "3-1-2", "03", "0007", "03", "0012"},
        {"1", "000003", "04", "104", "103", "3-10", null, null, null, null},
        {"1", "000004", "03", "102", "", "3*", "05", "0007", "", ""},
        {"1", "000005", "03", "102", null, "31", "", "", "03", "0012"},
        {"0", "000006", "03", "102", "", "3-1", "05", "0007", "", ""},
    };
    for (const Doc& d : docs) AddHead(book, d);
    using S = CFilterState;
    const struct {
        const char* what;
        int kind;
        // Members not named in a case keep their defaults, which filter nothing; an empty filter
        // therefore gives every document of the kind.
        CStockDocFilter filter;
        QStringList numbers;
    } cases[] = {
        {"every document of the kind", 1, {}, {"000001", "000002", "000003", "000004", "000005"}},
        {"month", 1, {.month = "04"}, {"000003"}},
        {"issuer and storekeeper", 1, {.issuer = "102", .storekeeper = "103"}, {"000001"}},
        {"party and its sub-codes", 1, {.party = "3-1"}, {"000001", "000002"}},
        {"a wildcard in a party code is a character", 1, {.party = "3*"}, {"000004"}},
        {"confirmed", 1, {.receipt = S::Done}, {"000001", "000003"}},
        {"unconfirmed, NULL included", 1, {.receipt = S::NotDone}, {"000002", "000004", "000005"}},
        {"sales: income voucher made", 1, {.voucher = S::Done}, {"000002", "000005"}},
        {"sales: none, NULL included", 1, {.voucher = S::NotDone}, {"000001", "000003", "000004"}},
        {"purchase: its own voucher", 0, {.voucher = S::Done}, {"000006"}},
        {"same sales voucher",
         1,
         {.sameVoucher = true, .voucherMonth = "03", .voucherNumber = "0012"},
         {"000002", "000005"}},
        {"same voucher of another kind",
         0,
         {.sameVoucher = true, .voucherMonth = "05", .voucherNumber = "0007"},
         {"000006"}},
    };
    for (const auto& c : cases) {
        CStockDocHeadArray heads;
        // The return value is the number of documents read, which equals the array size here only
        // because the array starts empty.
        EXPECT_EQ(ReadStockDocHeads(c.kind, c.filter, heads, book.related), c.numbers.size())
            << c.what;
        EXPECT_EQ(Numbers(heads), c.numbers) << c.what;
    }
    // Reads append.
    CStockDocHeadArray heads;
    ReadStockDocHeads(1, {.month = "04"}, heads, book.related);
    ReadStockDocHeads(0, {}, heads, book.related);
    // The second read adds behind the first and does not sort the array anew.
    EXPECT_EQ(Numbers(heads), QStringList({"000003", "000006"}));
}

TEST(StockDocuments, LinesInTheirOrderAppended) {
    RelatedBook book;
    const char* insert =
        "INSERT INTO P3(YW,GNO,CNO,KNO,MRY,FNO,F,NU,MY,MYM,MyPercent,MYS,TAX,RN) "
        "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // Inserted first but with RN 2, so it must come out second: the lines follow RN and not the
    // order of insertion.
    book.related.execute(
        insert, {"0", "000001", "02", "1-2", "第二行", "3", -1, 2.5, 20.0, 1.0, 0.5, 30.0, 3.4, 2});
    book.related.execute(
        insert, {"0", "000001", "01", "1-1", "第一行", "3", 1, 1.0, 10.0, 0.0, 0.0, 12.0, 1.7, 1});
    // The same number under kind 1; it must not appear among the lines of kind 0.
    book.related.execute(
        insert, {"1", "000001", "01", "9", "别的单据", "3", 1, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 1});
    // NULL in texts and numbers, and numbers another program stored as text.
    book.related.execute(
        "INSERT INTO P3(YW,GNO,CNO,KNO,MRY,FNO,F,NU,MY,RN) VALUES('0','000002',NULL,'5',NULL,"
        "NULL,NULL,NULL,NULL,1)");
    CStockDocLineArray lines;
    EXPECT_EQ(ReadStockDocLines(0, "000001", lines, book.related), 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].MRY, "第一行");
    EXPECT_EQ(lines[1].CNo, "02");
    EXPECT_EQ(lines[1].KNo, "1-2");
    EXPECT_EQ(lines[1].FNo, "3");
    EXPECT_EQ(lines[1].F, -1);
    EXPECT_DOUBLE_EQ(lines[1].Nu, 2.5);
    EXPECT_DOUBLE_EQ(lines[1].My, 20.0);
    EXPECT_DOUBLE_EQ(lines[1].Mym, 1.0);
    EXPECT_DOUBLE_EQ(lines[1].MyPercent, 0.5);
    EXPECT_DOUBLE_EQ(lines[1].Mys, 30.0);
    EXPECT_DOUBLE_EQ(lines[1].Tax, 3.4);
    // Returns the lines added by this call, 1, while the array grows to 3.
    EXPECT_EQ(ReadStockDocLines(0, "000002", lines, book.related), 1);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].CNo.isEmpty() && lines[2].MRY.isEmpty());
    // NULL turns into an empty text or a zero, so callers need no test for it.
    EXPECT_EQ(lines[2].F, 0);
    EXPECT_EQ(lines[2].My, 0.0);
    EXPECT_EQ(ReadStockDocLines(0, "000009", lines, book.related), 0);
}

TEST(SettlementSheets, ReadsEmptyTheirArrays) {
    RelatedBook book;
    book.related.execute(
        "INSERT INTO MoneySheetDir(Yw,JTT,JT,JNo,FNo,Op2,TT,Cer,Op3) VALUES('1','03','20070302',"
        "'000001','3-1','102','03','0004','104')");
    book.related.execute(
        "INSERT INTO MoneySheetDir(Yw,JTT,JNo,FNo,Op2,Cer) VALUES('1','04','000002','3-10','103',"
        "NULL)");
    book.related.execute(
        "INSERT INTO MoneySheetDir(Yw,JTT,JNo,FNo,Op2) VALUES('0','03','000003','3-1','102')");
    // The later number goes in first, so finding 000010 in front below shows that the lines are
    // sorted by GNo.
    for (const char* gno : {"000020", "000010"})
        book.related.execute(
            "INSERT INTO MoneySheet(Yw,JTT,JNo,FNo,KNo,PY,PTT,PT,GNo,F,My) VALUES('1','03',"
            "'000001','3-1','0001','2007','02','20070210',?,-1,12.5)",
            {gno});

    CSettleSheetHead head;
    // A leftover value in the header must not hinder the read.
    head.Yw = "x";
    ASSERT_TRUE(ReadSettleSheetHead(1, "000001", head, book.related));
    EXPECT_EQ(head.JT, "20070302");
    EXPECT_EQ(head.Op3, "104");
    // A missing sheet leaves the header as it was.
    EXPECT_FALSE(ReadSettleSheetHead(1, "000009", head, book.related));
    // Unlike the stock document header, which is cleared when the document is missing, this one
    // keeps its old contents. Callers have to go by the return value.
    EXPECT_EQ(head.JNo, "000001");

    using S = CFilterState;
    const struct {
        const char* what;
        int kind;
        CSettleSheetFilter filter;
        QStringList numbers;
    } cases[] = {
        {"every sheet of the kind", 1, {}, {"000001", "000002"}},
        {"month and maker", 1, {.month = "04", .maker = "103"}, {"000002"}},
        {"party and its sub-codes", 1, {.party = "3-1"}, {"000001"}},
        {"with a voucher", 1, {.voucher = S::Done}, {"000001"}},
        {"without, NULL included", 1, {.voucher = S::NotDone}, {"000002"}},
        {"same voucher",
         1,
         {.sameVoucher = true, .voucherMonth = "03", .voucherNumber = "0004"},
         {"000001"}},
        {"the other kind", 0, {}, {"000003"}},
    };
    // One array serves all the cases on purpose: if the read appended, the second case would still
    // show the sheets of the first.
    CSettleSheetHeadArray heads;
    for (const auto& c : cases) {
        ReadSettleSheetHeads(c.kind, c.filter, heads, book.related);
        QStringList numbers;
        for (const CSettleSheetHead& h : heads) numbers << h.JNo;
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }

    CSettleSheetLineArray lines;
    // A blank line put in beforehand; the size of 2 after the read shows that it was removed.
    lines.Add(CSettleSheetLine{});
    EXPECT_EQ(ReadSettleSheetLines(1, "000001", lines, book.related), 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].GNo, "000010");
    EXPECT_EQ(lines[0].FNo, "3-1");
    EXPECT_EQ(lines[0].KNo, "0001");
    EXPECT_EQ(lines[0].PY, "2007");
    EXPECT_EQ(lines[0].PT, "20070210");
    EXPECT_EQ(lines[0].F, -1);
    EXPECT_DOUBLE_EQ(lines[0].My, 12.5);
    EXPECT_EQ(ReadSettleSheetLines(1, "000009", lines, book.related), 0);
    // The array is emptied even when the sheet has no lines, so no lines of the previous sheet
    // remain.
    EXPECT_TRUE(lines.isEmpty());
}

TEST(RelatedDocuments, MissingTablesAndColumnsAreNamed) {
    RelatedBook book(false);
    // The book starts without its usual related file, so the test can build an incomplete one at
    // this path.
    book.relatedPath = book.dir.file("2007.CHD");
    // A file of another program: GdDir without note columns, no P3, no
    // MoneySheetDir, MoneySheet without My.
    {
        // The inner block ends the life of this connection before book.related opens the same
        // file.
        fw::Database db;
        db.create(book.relatedPath);
        // The parameter table is needed because the note count is stored in it below.
        CreateTable(&db, CKqParam::Table());
        CKqTableDef heads = RelatedTable("GdDir");
        // Keeps the leading text columns and drops the rest. This relies on the note columns
        // standing after the texts in the table definition.
        heads.columns.resize(CStockDocHead::kTextCount);
        CreateTable(&db, heads);
        CKqTableDef lines = RelatedTable("MoneySheet");
        lines.columns.removeLast();
        CreateTable(&db, lines);
    }
    book.related.open(book.relatedPath);
    // With a count of 2 the header reads ask for note columns that this file does not have, which
    // is what makes them fail.
    book.SetRelatedParam(5, 40, "2");
    book.related.execute("INSERT INTO GdDir(Yw,GNo) VALUES('0','000001')");
    // Turns the outcome into a text. A read that unexpectedly succeeds gives "no error", which
    // fails the prefix check instead of passing unnoticed.
    const auto error = [](auto read) {
        try {
            read();
        } catch (const fw::DbError& e) {
            return e.text();
        }
        return QStringLiteral("no error");
    };
    CStockDocHead head;
    CStockDocHeadArray heads;
    CStockDocLineArray lines;
    CSettleSheetHeadArray sheets;
    CSettleSheetLineArray settled;
    // Only the beginning is compared: it names the table at fault, and the rest of the text is
    // left open.
    EXPECT_TRUE(error([&] {
                    ReadStockDocHead(0, "000001", head, book.related);
                }).startsWith("关联数据文件的表“GdDir”："));
    EXPECT_TRUE(error([&] {
                    ReadStockDocHeads(0, {}, heads, book.related);
                }).startsWith("关联数据文件的表“GdDir”："));
    EXPECT_TRUE(error([&] {
                    ReadStockDocLines(0, "000001", lines, book.related);
                }).startsWith("关联数据文件的表“P3”："));
    EXPECT_TRUE(error([&] {
                    ReadSettleSheetHeads(0, {}, sheets, book.related);
                }).startsWith("关联数据文件的表“MoneySheetDir”："));
    // The table is there but empty, so the error comes from the lacking column and not from any
    // row.
    EXPECT_TRUE(error([&] {
                    ReadSettleSheetLines(0, "000001", settled, book.related);
                }).startsWith("关联数据文件的表“MoneySheet”："));
    // Without note columns for its kind the header reads.
    book.SetRelatedParam(5, 40, "0");
    // The same file and document as above, now with no notes to ask for: a short table is an error
    // only when its missing columns are needed.
    EXPECT_TRUE(ReadStockDocHead(0, "000001", head, book.related));
}

}  // namespace
