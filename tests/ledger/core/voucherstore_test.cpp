// The voucher store on a year file: numbering, the guarded insert, lines,
// delete, the save of a changed voucher and the modules that follow.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/kqdbset.h"
#include "ledger/accountmarks.h"
#include "ledger/linetotals.h"
#include "ledger/monthmarks.h"
#include "ledger/vouchergeneratorlink.h"
#include "platform/db/statement.h"
#include "voucherbook.h"

namespace {

using kqtest::VoucherBook;

// A generator link whose source documents all carry a voucher already.
class RefusingLink : public CVoucherGeneratorLink {
public:
    void Init(fw::Database&) override {}
    // Returning false makes the save stop with SourceRefused before it writes anything. The
    // counter lets the test tell a link that was asked once from one that was never asked.
    bool CheckNotGenerated(int, const QString&, QString&) override {
        ++checked;
        return false;
    }
    bool MarkGenerated(int, const QString&, const QString&, const QString&) override {
        ADD_FAILURE() << "a refused voucher marks nothing";
        return false;
    }
    bool WriteVoucherToSource(const QString&, const QString&, const QString&, const QString&,
                              const QString&) override {
        ADD_FAILURE() << "a refused voucher moves nothing";
        return false;
    }
    // Unlike the two methods above, a call here does not fail the test; it only answers that
    // nothing was cleared.
    bool ClearVoucherInSource(const QString&, const QString&, const QString&) override {
        return false;
    }
    int checked = 0;
};

// Each case holds the classes and numbers already in the file and what both numbering functions
// must answer for month 03.
struct NumberCase {
    const char* name;
    // With an empty list a number has no class in front, and the serial takes all four places, as
    // in 0001.
    QStringList classes;
    QStringList stored;  // "TT_CER" written straight into CERDIR
    const char* askedClass;
    // One above the highest serial of the class in the month, whatever gaps lie below it.
    const char* next;
    // The lowest serial from 1 upwards that is not taken. It equals next when the run starts at 1
    // and has no gap.
    const char* free;
};

TEST(VoucherNumbering, NextAndFreeNumbers) {
    // Traced on the first case: 1001, 1002 and 1004 are stored, so next is 1005 and free is 1003.
    // A class takes its width from the serial: class 12 leaves two digits (1203). So does 记, which
    // counts as two bytes of the four a number may have (记04).
    const std::vector<NumberCase> cases = {
        {"gap in the run", {"1"}, {"03_1001", "03_1002", "03_1004"}, "1", "1005", "1003"},
        {"no voucher of the class", {"1", "2"}, {"03_1001"}, "2", "2001", "2001"},
        {"no classes", {}, {}, "", "0001", "0001"},
        {"run not from 1", {"1"}, {"03_1002", "03_1003"}, "1", "1004", "1001"},
        {"unknown class takes the first", {"1", "2"}, {"03_1001"}, "9", "1002", "1002"},
        {"other months do not count", {"1"}, {"02_1001", "04_1007"}, "1", "1001", "1001"},
        {"a twice-stored number", {"1"}, {"03_1001", "03_1001", "03_1002"}, "1", "1003", "1003"},
        {"0000 beside the run from 1", {}, {"03_0000", "03_0001"}, "", "0002", "0002"},
        {"two-character class", {"12"}, {"03_1201", "03_1202"}, "12", "1203", "1203"},
        {"class 记", {"记", "1"}, {"03_记01", "03_记03", "03_1001"}, "记", "记04", "记02"},
    };
    for (const NumberCase& c : cases) {
        VoucherBook book;
        for (const QString& code : c.classes) book.AddClass(code);
        // The rows go in by plain SQL because Save refuses a number already stored in the month,
        // and one case needs 1001 twice. For "03_1001", left(2) gives the month 03 and mid(3) the
        // number 1001.
        for (const QString& stored : c.stored)
            book.db.execute(
                "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
                "VALUES('20260310',?,'102','',0,'0','0',?,'0')",
                {stored.mid(3), stored.left(2)});
        // Both functions are asked about the same rows, so a case shows where they agree and where
        // a gap makes them differ.
        EXPECT_EQ(MakeNextVoucherNumber(c.askedClass, "03", &book.db), c.next) << c.name;
        EXPECT_EQ(FindFreeVoucherNumber(c.askedClass, "03", &book.db), c.free) << c.name;
    }
}

TEST(VoucherNumbering, UsedUpClassRefusesInsteadOfWrapping) {
    VoucherBook book;
    book.AddClass("12");
    // A two-character class leaves two digits for the serial, so 1201 to 1299 are all the numbers
    // a month can hold. The loop takes every one of them.
    for (int n = 1; n <= 99; ++n)
        book.db.execute(
            "INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) "
            "VALUES('20260310',?,'102','',0,'0','0','03','0')",
            {FormatVoucherNumber("12", n)});
    // An empty text is the refusal. Wrapping round to 1201 would hand out a number that is already
    // stored.
    EXPECT_EQ(MakeNextVoucherNumber("12", "03", &book.db), QString());
    EXPECT_EQ(FindFreeVoucherNumber("12", "03", &book.db), QString());
    // Each of the two calls tells the user once, so the same message, with month and class filled
    // in, is expected twice.
    EXPECT_EQ(book.ui.messageTexts(),
              QStringList(2, QStringLiteral("03月类别字“12”的凭证号已用完，不能再编号！")));
    // The supply is counted per month: class 12 is used up in March but starts at 1201 in April.
    EXPECT_EQ(MakeNextVoucherNumber("12", "04", &book.db), "1201");
}

TEST(VoucherInsert, DuplicateNumberInTheMonthIsRefused) {
    VoucherBook book;
    book.AddClass("1");
    CVoucherHead first = book.Head("03", "1001");
    // The attachments here and the later date on the second header make the two differ, so the
    // comparison with the stored header would show an overwrite.
    first.m_nAttachments = 2;
    ASSERT_EQ(book.Store(first), CVoucherHead::Saved);
    CVoucherHead second = book.Head("03", "1001");
    second.m_strDate = "20260320";
    // The refusal is a return value, not an exception, and the first header must come back from
    // Load exactly as it was saved.
    EXPECT_EQ(book.Store(second), CVoucherHead::NumberRefused);
    CVoucherHead stored;
    ASSERT_EQ(CVoucherHead::Load("03", "1001", stored, &book.db), 1);
    EXPECT_EQ(stored, first);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM CERDIR"), 1);
    // The number is unique within its month only.
    EXPECT_EQ(book.Store(book.Head("04", "1001")), CVoucherHead::Saved);
}

TEST(VoucherInsert, MalformedNumbersAreRefused) {
    struct Case {
        QStringList classes;
        const char* number;
        // Serves twice: 1 means the save succeeds and one header is in the table, 0 means it is
        // refused and the table stays empty.
        int expected;
    };
    // With class 1 alone a number needs the class and three digits, so 1a05, the short 105 and
    // 2001 of another class fail. Once class 12 exists too, 1a05 passes, but 1a5b does not: the
    // last two places must still be digits. Without classes all four places are digits, which
    // rules out 0x01.
    const std::vector<Case> cases = {
        {{"1"}, "1a05", 0},       {{"1"}, "105", 0},        {{"1"}, "2001", 0}, {{"1"}, "1005", 1},
        {{"1", "12"}, "1a05", 1}, {{"1", "12"}, "1a5b", 0}, {{}, "0x01", 0},    {{}, "0001", 1},
    };
    for (const Case& c : cases) {
        VoucherBook book;
        for (const QString& code : c.classes) book.AddClass(code);
        EXPECT_EQ(book.Store(book.Head("03", c.number)),
                  c.expected ? CVoucherHead::Saved : CVoucherHead::NumberRefused)
            << c.number;
        EXPECT_EQ(book.Count("SELECT Count(*) FROM CERDIR"), c.expected) << c.number;
    }
}

TEST(VoucherLines, StoredWithTheHeadersMarksAndReadBackInOrder) {
    VoucherBook book;
    CVoucherLineArray lines;
    // Quotes, brackets, a semicolon and a double dash mean something in SQL, so this summary comes
    // back unchanged only if it is handled as a value. The amount 100.005 is stored rounded to two
    // decimals, as 100.01.
    lines.Add(VoucherBook::Line("1001", 1, 100.005, "It's [x] \"quoted\"; --"));
    // Amount and quantity are both above zero here, but both round to zero at the stored
    // precision. The line must be dropped on the rounded values, not on the ones given.
    CVoucherLine tiny = VoucherBook::Line("5101", 1, 0.0000004);
    tiny.m_dQuantity = 0.0000004;
    lines.Add(tiny);
    CVoucherLine credit = VoucherBook::Line("1002-01", -1, 100.01, "贷方");
    // Quantities keep four decimals, so 1.23456 is read back as 1.2346, while amounts keep two.
    credit.m_dQuantity = 1.23456;
    credit.m_strOperator = "999";  // the maker is written, not the line's own
    lines.Add(credit);
    CVoucherHead head = book.Head("03", "0001");
    head.m_strFetchMark = "a";
    // The two empty texts are the month and number of a stored form to replace; empty means the
    // voucher is new.
    ASSERT_EQ(CVoucherHead::Save(head, lines, {}, {}, &book.db), CVoucherHead::Saved);

    // Each stored line repeats the header's month, number, maker, state, source, fetch mark and
    // date. The count is 2 of the 3 lines given, because the tiny one is dropped.
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE TT='03' AND CER='0001' AND OPNO='102' "
                         "AND MK='0' AND LY='0' AND bz='a' AND T='20260310'"),
              2);
    CVoucherLineArray read;
    ASSERT_EQ(ReadVoucherLines("03", "0001", read, &book.db), 2);
    EXPECT_EQ(read.GetAt(0).m_strSummary, "It's [x] \"quoted\"; --");
    EXPECT_DOUBLE_EQ(read.GetAt(0).m_dAmount, 100.01);
    EXPECT_EQ(read.GetAt(0).m_strOperator, "102");
    EXPECT_EQ(read.GetAt(1).m_strAccount, "1002-01");
    EXPECT_EQ(read.GetAt(1).m_nDirection, -1);
    EXPECT_DOUBLE_EQ(read.GetAt(1).m_dQuantity, 1.2346);
    EXPECT_EQ(book.Count("SELECT Max(RN) FROM P0"), 2);  // the skipped line took no number
}

TEST(VoucherHeads, ListedByMonthAndNumberUnderABoundCondition) {
    VoucherBook book;
    // The vouchers are made out of order, so the sorted keys below can only come from the load's
    // own ordering and not from the order of insertion.
    ASSERT_TRUE(book.Make("04", "0001"));
    ASSERT_TRUE(book.Make("03", "0002"));
    ASSERT_TRUE(book.Make("03", "0001"));
    CVoucherHeadArray heads;
    // An empty condition selects every header of the file.
    EXPECT_EQ(LoadVoucherHeads({}, heads, &book.db), 3);
    QStringList keys;
    for (const CVoucherHead& h : heads) keys << h.m_strMonth + "_" + h.m_strNumber;
    EXPECT_EQ(keys, QStringList({"03_0001", "03_0002", "04_0001"}));
    heads.RemoveAll();
    // The second value is compared as a maker's name and matches nobody. Were it pasted into the
    // SQL text, its Or 'a'='a' would hold for every row and the load would return 3.
    EXPECT_EQ(LoadVoucherHeads({"TT=? And OPP=?", {"03", "x' Or 'a'='a"}}, heads, &book.db), 0);
}

// The headers a list keeps give the texts the store's load gives (trimmed, a
// NULL as empty), however long, and the attachments.
TEST(VoucherHeads, AListsHeadersGiveTheLoadsTexts) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("04", "0001"));
    // Written past the program's widths by another program.
    const QString longName(100, u'记');  // 300 bytes
    // The program's length checks are temporary triggers of its own connection, so a second plain
    // connection can write a 300-byte maker into the same file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(book.db.path().toUtf8().constData(), &other), SQLITE_OK);
    // March gets a NULL reviewer, a number for the attachments and a fetch mark padded with
    // blanks; April gets the long maker. Each row thus tests a different conversion.
    const std::string sql =
        "UPDATE CERDIR SET OPN=NULL,PN=7,bz=' 记 ' WHERE TT='03';"
        "UPDATE CERDIR SET OPP='" +
        longName.toStdString() + "' WHERE TT='04'";
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    CVoucherHeadArray heads;
    ASSERT_EQ(LoadVoucherHeads({}, heads, &book.db), 2);
    CVoucherHeadList list;
    ASSERT_EQ(list.Load({}, &book.db), 2);
    using H = CVoucherHeadList;
    // Both loads order by month and number, so row r is the same voucher in both: 0 is March and 1
    // is April.
    for (int r = 0; r < 2; ++r) {
        const CVoucherHead& h = heads.GetAt(r);
        EXPECT_EQ(list.Get(r, H::Date), h.m_strDate);
        EXPECT_EQ(list.Get(r, H::Month), h.m_strMonth);
        EXPECT_EQ(list.Get(r, H::Number), h.m_strNumber);
        EXPECT_EQ(list.Get(r, H::Maker), h.m_strMaker);
        EXPECT_EQ(list.Get(r, H::Reviewer), h.m_strReviewer);
        EXPECT_EQ(list.Get(r, H::FetchMark), h.m_strFetchMark);
        EXPECT_EQ(list.Attachments(r), h.m_nAttachments);
    }
    EXPECT_EQ(list.Get(0, H::FetchMark), "记");
    EXPECT_EQ(list.Attachments(0), 7);
    EXPECT_EQ(list.Get(1, H::Maker), longName);
    EXPECT_EQ(list.Get(1, H::Reviewer), "");
    // Row 2 lies past the last of the two rows. Get answers with an empty text there instead of
    // failing.
    EXPECT_EQ(list.Get(2, H::Number), "");
    // A load replaces what the list held.
    EXPECT_EQ(list.Load({"TT=?", {"04"}}, &book.db), 1);
    // April was row 1 before the second load and is row 0 now, so nothing of the first load is
    // left in front of it.
    EXPECT_EQ(list.Get(0, H::Maker), longName);
}

TEST(VoucherDelete, RefusalsLeaveTheVoucher) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    const QStringList before = book.Snapshot();

    book.LogIn("103");  // not the maker
    // The last argument 1 deletes the voucher for good; 0 is the form used when a stored voucher
    // is about to be replaced. The result 0 means refused.
    EXPECT_EQ(CVoucherHead::Delete("03", "0001", &book.db, 1), 0);
    QString message;
    ASSERT_EQ(CVoucherHead::Review(message, "03", "0001", &book.db), 1) << message.toStdString();
    // The maker is logged in again, so the refusal that follows can come only from the review and
    // not from the operator.
    book.LogIn("102");
    const QStringList reviewed = book.Snapshot();
    EXPECT_EQ(CVoucherHead::Delete("03", "0001", &book.db, 1), 0);  // reviewed
    EXPECT_EQ(book.Snapshot(), reviewed);
    // Shows that the snapshot does cover what a review changes; otherwise the comparison above
    // would prove little.
    EXPECT_NE(reviewed, before);

    // A blank number would name the opening lines.
    book.db.execute(
        "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "VALUES('20260101','    ',0,'','1001',1,5,0,'4','01','102','0','0')");
    // Both spellings of a blank number are refused, four blanks as stored in the opening row and
    // the empty text, so the row inserted above is still there at the end.
    EXPECT_EQ(CVoucherHead::Delete("01", "    ", &book.db, 1), 0);
    EXPECT_EQ(CVoucherHead::Delete("01", "", &book.db, 1), 0);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE TT='01'"), 1);
}

TEST(VoucherDelete, DeletesOwnVoucherAndLeftoverLinesOfAnOpenMonth) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    // The result says whether the call was carried out, while this flag says whether a voucher
    // with a header went. The two differ for leftover lines.
    bool deleted = false;
    EXPECT_EQ(CVoucherHead::Delete("03", "0001", &book.db, 1, &deleted), 1);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(book.Snapshot(), QStringList());

    // Lines left without a header go; nothing was a voucher.
    book.db.execute(
        "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
        "VALUES('20260310','0007',1,'x','1001',1,5,0,'0','03','102','0','0')");
    // The flag is still true from the delete before, so finding it false afterwards proves that
    // each call sets it anew.
    EXPECT_EQ(CVoucherHead::Delete("03", "0007", &book.db, 1, &deleted), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0"), 0);

    ASSERT_TRUE(book.Make("02", "0001"));
    // The month is closed only after its voucher is made. From then on the maker's own unreviewed
    // voucher can't be deleted, and its two lines stay.
    book.CloseMonth(2);
    EXPECT_EQ(CVoucherHead::Delete("02", "0001", &book.db, 1, &deleted), 0);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE TT='02'"), 2);
}

// A module whose table keeps a voucher's month and number.
class LinkModule : public CKqDataType {
public:
    // The two lists run in parallel: the nth entry of columns belongs to the nth table. Within an
    // entry, the order is month, number and then the column that receives the new value.
    void GetReferences(const QString& key, QStringList& tables, QStringList& columns) override {
        // The comma operator joins both appends into one statement, so the condition guards them
        // both. LinkA is listed a second time with the month column alone. That entry must not
        // clear the whole month: the test still finds one LinkA row after the first delete.
        if (key == "CERDIR_DELETE")
            tables << "LinkA"
                   << "LinkA",
                columns << "M,N"
                        << "M";
        if (key == "CERDIR_UPDATE_CER") tables << "LinkB", columns << "M,N";
        if (key == "CERDIR_UPDATE_MK") tables << "LinkB", columns << "M,N,K";
        if (key == "CERDIR_UPDATE_OPNO") tables << "LinkB", columns << "M,N,O";
    }
};

TEST(VoucherDelete, ModulesFollowThroughTheirReferences) {
    VoucherBook book;
    // The module has to be listed before the vouchers are touched, since the store reaches LinkA
    // and LinkB only through its references.
    book.app.ListModule<LinkModule>();
    for (const char* table : {"LinkA", "LinkB"}) {
        // A table name can't be bound as a parameter, so it is put into the text; the number in
        // the inserts below is bound.
        book.db.execute(QString("CREATE TABLE %1(M CHAR(2),N CHAR(4),K CHAR(1),O CHAR(3))")
                            .arg(QString::fromUtf8(table)));
        // Each table gets a row for both vouchers, so that an action on one can be seen to leave
        // the row of the other alone.
        for (const char* number : {"0001", "0002"})
            book.db.execute(QString("INSERT INTO %1(M,N,K,O) VALUES('03',?,'0','')")
                                .arg(QString::fromUtf8(table)),
                            {QString::fromUtf8(number)});
    }
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("03", "0002"));

    // The maker can't be the one to review here, so 103 logs in and 102 returns for the deletes.
    book.LogIn("103");
    QString message;
    ASSERT_EQ(CVoucherHead::Review(message, "03", "0002", &book.db), 1);
    // The review reaches LinkB through two keys: CERDIR_UPDATE_MK sets K to the state 4 and
    // CERDIR_UPDATE_OPNO sets O to the reviewer. Cancelling takes both back, to 0 and empty.
    EXPECT_EQ(book.Count("SELECT Count(*) FROM LinkB WHERE N='0002' AND K='4' AND O='103'"), 1);
    ASSERT_EQ(CVoucherHead::CancelReview(message, "03", "0002", &book.db), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM LinkB WHERE N='0002' AND K='0' AND O=''"), 1);

    book.LogIn("102");
    // Replacing the stored form deletes the links but keeps the number in LinkB.
    EXPECT_EQ(CVoucherHead::Delete("03", "0001", &book.db, 0), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM LinkA"), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM LinkB WHERE N='0001'"), 1);
    EXPECT_EQ(CVoucherHead::Delete("03", "0002", &book.db, 1), 1);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM LinkA"), 0);
    // Only the row of 0002 is blanked, by the delete for good. The row of 0001 kept its number
    // because that voucher was deleted with 0, as for a replacement.
    EXPECT_EQ(book.Count("SELECT Count(*) FROM LinkB WHERE M='' AND N=''"), 1);
}

TEST(VoucherSave, ReplacesTheStoredFormUnderANewNumber) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    // The last two arguments name the stored form, 03/0001, which goes as the new one comes in
    // under 0005. The amount 7 identifies the new lines in the count below.
    EXPECT_EQ(book.Store(book.Head("03", "0005"), VoucherBook::Balanced(7), "03", "0001"),
              CVoucherHead::Saved);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM CERDIR WHERE CER='0001'"), 0);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE CER='0005' AND MY=7"), 2);
}

TEST(VoucherSave, ARefusalOrFailureHalfWayLeavesTheStoreUnchanged) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("03", "0002"));
    // Every attempt below tries to replace 0001 and breaks off at a different point. The store
    // must equal this snapshot after each, so the removal of the old form has to be undone
    // together with the new rows.
    const QStringList before = book.Snapshot();

    // The new number exists: the stored form is not lost.
    EXPECT_EQ(book.Store(book.Head("03", "0002"), VoucherBook::Balanced(9), "03", "0001"),
              CVoucherHead::NumberRefused);
    EXPECT_EQ(book.Snapshot(), before);

    // A line the table refuses fails the save after header and first line.
    CVoucherLineArray lines = VoucherBook::Balanced(9);
    // The summary column MRY holds 40 bytes and this text has 41. The two balanced lines before it
    // are valid, so the failure comes in the middle of writing.
    lines.Add(VoucherBook::Line("1001", 1, 1, QString(41, 'x')));
    EXPECT_THROW(book.Store(book.Head("03", "0003"), lines, "03", "0001"), fw::DbError);
    EXPECT_EQ(book.Snapshot(), before);
    // Lengths count GBK bytes: 21 Chinese characters take 42.
    lines = VoucherBook::Balanced(9);
    // Counted as characters, 21 would fit into 40; only the count in GBK bytes refuses it.
    lines.Add(VoucherBook::Line("1001", 1, 1, QString(21, u'账')));
    // The exception is caught by hand because its text is checked too: it must name the column and
    // its limit.
    try {
        book.Store(book.Head("03", "0003"), lines, "03", "0001");
        ADD_FAILURE() << "stored";
    } catch (const fw::DbError& e) {
        EXPECT_EQ(e.text(), "字段 MRY 的长度超过 40");
    }
    EXPECT_EQ(book.Snapshot(), before);

    // The writer's hook declines once the header is in.
    CVoucherHead head = book.Head("03", "0003");
    VoucherSaveHooks hooks;
    int asked = 0;
    // The hook sees the header and lines being saved and can still stop the save. Its false
    // becomes WriterRefused, and the header already inserted is taken back.
    hooks.headerInserted = [&](const CVoucherHead& h, const CVoucherLineArray& l, fw::Database*) {
        ++asked;
        EXPECT_EQ(h.m_strNumber, "0003");
        EXPECT_EQ(l.GetSize(), 2);
        return false;
    };
    EXPECT_EQ(
        CVoucherHead::Save(head, VoucherBook::Balanced(9), "03", "0001", &book.db, nullptr, hooks),
        CVoucherHead::WriterRefused);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(book.Snapshot(), before);

    // The generator's source documents carry a voucher already.
    RefusingLink link;
    // Assigning a whole new set also drops the declining hook of the case before, so the link
    // alone decides here.
    hooks = {&link, 2, "K1", nullptr};
    head.m_strSource = "G";
    EXPECT_EQ(
        CVoucherHead::Save(head, VoucherBook::Balanced(9), "03", "0001", &book.db, nullptr, hooks),
        CVoucherHead::SourceRefused);
    // Save takes the header by reference and resets its source on this refusal, so the caller
    // isn't left with a header that claims to come from a generator.
    EXPECT_EQ(head.m_strSource, "0");
    EXPECT_EQ(link.checked, 1);
    EXPECT_EQ(book.Snapshot(), before);

    // Another operator's stored form.
    book.LogIn("103");
    // The number 0003 is free, so the refusal concerns only the old form: 103 is not the maker of
    // 0001 and may not remove it.
    EXPECT_EQ(book.Store(book.Head("03", "0003"), VoucherBook::Balanced(9), "03", "0001"),
              CVoucherHead::StoredFormRefused);
    EXPECT_EQ(book.Snapshot(), before);
}

// The batch save takes the same numbers as the single one and stores all or
// nothing.
TEST(VoucherSave, ABatchOfNewVouchersIsStoredWholeOrNotAtAll) {
    struct Case {
        const char* name;
        QStringList numbers;  // "TT_CER" of the batch, in order
        // The index in the batch of the voucher whose number was refused, counted from 0.
        qsizetype refused;    // -1: all saved
    };
    // The file already holds 03_1001. When a number occurs twice in the batch, the second voucher
    // is the refused one, so 04_记01 given twice yields index 1.
    const std::vector<Case> cases = {
        {"new numbers, two months", {"03_记02", "03_记03", "04_记01"}, -1},
        {"taken by a stored voucher", {"03_记02", "03_1001"}, 1},
        {"taken twice in the batch", {"04_记01", "04_记01"}, 1},
        {"number of no class's form", {"03_记02", "03_2001"}, 1},
    };
    for (const Case& c : cases) {
        VoucherBook book;
        book.AddClass("记");
        book.AddClass("1");
        ASSERT_TRUE(book.Make("03", "1001"));
        const QStringList before = book.Snapshot();
        QVector<CNewVoucher> batch;
        for (const QString& number : c.numbers) {
            CNewVoucher voucher{book.Head(number.left(2), number.mid(3)), VoucherBook::Balanced(5)};
            voucher.lines.Add(VoucherBook::Line("1001", 1, 0));  // neither amount nor quantity
            batch.append(voucher);
        }
        // No outcome gives -2, so the check below also proves that SaveNew sets the index on
        // success, to -1.
        qsizetype refused = -2;
        const CVoucherHead::SaveResult result = CVoucherHead::SaveNew(batch, &book.db, &refused);
        EXPECT_EQ(refused, c.refused) << c.name;
        if (c.refused >= 0) {
            EXPECT_EQ(result, CVoucherHead::NumberRefused) << c.name;
            // In two of the cases the first voucher, 03_记02, was valid by itself. It must be gone
            // as well.
            EXPECT_EQ(book.Snapshot(), before) << c.name;
            continue;
        }
        EXPECT_EQ(result, CVoucherHead::Saved) << c.name;
        // The lines' totals, built again after the batch, hold its lines too.
        EXPECT_TRUE(CLineTotals::Present(&book.db)) << c.name;
        // Compares the totals kept in the file with a fresh count over the lines. A batch that
        // wrote lines without adding them to the totals would make the two differ.
        EXPECT_EQ(CLineTotals::Stored(&book.db), CLineTotals::Counted(&book.db)) << c.name;
        for (const CNewVoucher& voucher : batch) {
            CVoucherHead stored;
            ASSERT_EQ(CVoucherHead::Load(voucher.head.m_strMonth, voucher.head.m_strNumber, stored,
                                         &book.db),
                      1);
            EXPECT_EQ(stored, voucher.head) << c.name;
            CVoucherLineArray lines;
            EXPECT_EQ(ReadVoucherLines(voucher.head.m_strMonth, voucher.head.m_strNumber, lines,
                                       &book.db),
                      2);
        }
    }
}

// A line too long for its table fails the whole batch, whether it holds
// fewer lines than the file (one insert after another) or more (the bulk load).
TEST(VoucherSave, ABatchWithALineTooLongStoresNothing) {
    // A made voucher has two lines. The first pair sets 3 batch lines against 6 stored ones, the
    // second 101 against 2, so each pair takes one of the two ways of writing.
    for (const auto& [stored, vouchers] : {std::pair{3, 1}, std::pair{1, 50}}) {
        VoucherBook book;
        for (int i = 0; i < stored; ++i)
            ASSERT_TRUE(book.Make("03", QString::asprintf("%04d", i + 1)));
        const QStringList before = book.Snapshot();
        QVector<CNewVoucher> batch;
        for (int i = 0; i < vouchers; ++i)
            batch.append(
                {book.Head("04", QString::asprintf("%04d", i + 1)), VoucherBook::Balanced(5)});
        // The bad line is the very last of the batch, so everything before it has to be undone.
        // Thirteen Chinese characters take 26 bytes, one more than KNO allows.
        batch.last().lines.Add(VoucherBook::Line(QString(13, u'账'), 1, 1));
        try {
            CVoucherHead::SaveNew(batch, &book.db);
            ADD_FAILURE() << "stored";
        } catch (const fw::DbError& e) {
            EXPECT_EQ(e.text(), "字段 KNO 的长度超过 25");
        }
        EXPECT_EQ(book.Snapshot(), before) << vouchers;
        // The totals must be in force again after the failure too, or later saves would no longer
        // keep them up to date.
        EXPECT_TRUE(CLineTotals::Present(&book.db));
    }
}

// The names of the length checks' triggers in a schema of the engine.
QString LengthTriggers(fw::Database& db, const char* schema) {
    // The inner query sorts the names, so two results can be compared as plain text. The schema
    // name is part of the SQL text because an identifier can't be bound.
    const QByteArray sql = QByteArray("SELECT group_concat(name) FROM (SELECT name FROM ") +
                           schema + " WHERE type='trigger' AND name LIKE 'kq_length_%' ORDER BY 1)";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr);
    QString names;
    // group_concat over no rows still returns one row, holding NULL. The second condition turns
    // that into an empty text, which the caller compares with "".
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        names = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

// A bulk batch on a connection that checks the lengths of what it writes
// (it wrote lines and headers before) leaves those checks as they were, the
// connection's own, whether the batch is stored or fails.
TEST(VoucherSave, ABulkBatchLeavesTheConnectionsLengthChecksInPlace) {
    for (const bool fails : {false, true}) {
        VoucherBook book;
        // Writing one row to each table makes the connection set up its length checks, which are
        // then listed as the state to compare with.
        book.db.execute("INSERT INTO P0(T,CER,KNO,MY) VALUES('20260301','','1001',1)");
        book.db.execute("INSERT INTO CERDIR(T,CER,TT) VALUES('20260301','记01','03')");
        const QString checks = LengthTriggers(book.db, "sqlite_temp_master");
        ASSERT_TRUE(checks.contains("kq_length_insert_P0")) << checks.toStdString();
        QVector<CNewVoucher> batch;
        // Twenty vouchers bring 40 lines against the single line in the file, which is enough for
        // the bulk load.
        for (int i = 0; i < 20; ++i)
            batch.append(
                {book.Head("04", QString::asprintf("%04d", i + 1)), VoucherBook::Balanced(5)});
        if (fails) batch.last().lines.Add(VoucherBook::Line(QString(13, u'账'), 1, 1));
        // Either way out checks that it was the expected one: reaching the end of the block means
        // no failure was planned, and landing in the handler means one was.
        try {
            EXPECT_EQ(CVoucherHead::SaveNew(batch, &book.db), CVoucherHead::Saved);
            EXPECT_FALSE(fails);
        } catch (const fw::DbError& e) {
            EXPECT_TRUE(fails) << e.text().toStdString();
        }
        EXPECT_EQ(LengthTriggers(book.db, "sqlite_temp_master"), checks) << fails;
        // The checks belong to the connection's temporary schema. One left in the file's own
        // schema would also bind other programs that open the file.
        EXPECT_EQ(LengthTriggers(book.db, "sqlite_master"), "") << fails;
        // Trigger names alone don't prove that the checks work, so real inserts are tried. The
        // result is the error text, or "written" if the row went in.
        const auto refusal = [&book](const char* sql) {
            try {
                book.db.execute(QString::fromUtf8(sql));
            } catch (const fw::DbError& e) {
                return e.text();
            }
            return QStringLiteral("written");
        };
        EXPECT_EQ(refusal("INSERT INTO P0(T,CER,KNO,MY) "
                          "VALUES('20260301','','账账账账账账账账账账账账账',1)"),
                  "字段 KNO 的长度超过 25")
            << fails;
        // 记 takes two bytes and the four digits one each, which makes 6 against the 4 that CER
        // allows.
        EXPECT_EQ(refusal("INSERT INTO CERDIR(T,CER,TT) VALUES('20260301','记0001','03')"),
                  "字段 CER 的长度超过 4")
            << fails;
    }
}

// Joins the rows one to a line, so that a failed comparison prints as readable text.
std::string Lines(const QStringList& rows) {
    return rows.join(u'\n').toStdString();
}

// A batch of more lines than the file holds adds its own sums to the lines'
// totals and marks the accounts of its reviewed lines, with the triggers off
// meanwhile: the totals come out as saving its vouchers one by one makes
// them, on an empty file and on one that holds lines of every kind.
TEST(VoucherSave, ABulkBatchAddsItsOwnTotalsAndMarks) {
    // Lines already in the file: voucher lines and opening rows (a blank
    // number), reviewed or not, categories NULL, blank or given, both
    // directions, several months, an account in another letter case.
    const char* const stored[] = {
        "('20260305','记01',1,'1001',1,100.5,0,'4','03',NULL)",
        "('20260306','记01',3,'1002',1,0,1,'4','03','0')",
        "('20260307','记01',2,'1002-01',-1,100.5,0,'4','03','')",
        "('20260412','记02',1,'10a1',1,7.25,2,'0','04','a')",
        "('20260413','记02',2,'2101',-1,7.25,0,'0','04','1')",
        "('20260101','  ',1,'1001',1,50,0,'4','01',NULL)",
        "('20260101','',2,'2101',-1,50,0,'',' 01','')",
    };
    // The batch: per voucher month, day, state, category and lines.
    struct Voucher {
        const char* month;
        const char* day;
        // "4" marks a reviewed voucher and "0" one that isn't; only reviewed lines give their
        // accounts a mark.
        const char* state;
        const char* fetchMark;
        // Account, direction (1 debit, -1 credit), amount and quantity.
        std::vector<std::tuple<const char*, int, double, double>> lines;
    };
    // The batch has 16 lines against at most 7 stored, so it is written in bulk in both rounds. It
    // mixes 10A1 with 10a1, lines with a quantity but no amount, a line with neither, an account
    // posted to both sides and one that occurs twice in a voucher.
    const std::vector<Voucher> batch = {
        {"03", "20", "4", "", {{"1001", 1, 30.1, 0}, {"1002-01", -1, 30.1, 0}}},
        {"03", "02", "0", "A", {{"10A1", 1, 12.34, 1.5}, {"1001", -1, 12.34, 0}}},
        {"03", "15", "0", "a", {{"10A1", 1, 1, 0}, {"2101", -1, 1, 0}}},
        {"03", "31", "4", "a", {{"10a1", 1, 0, 3}, {"1001", -1, 0, 3}, {"2101", 1, 0, 0}}},
        {"04", "12", "4", "0", {{"1002-02", 1, 99.99, 0}, {"1002-02", -1, 99.99, 0}}},
        {"05", "01", "0", "", {{"5101", -1, 5, 0}, {"1001", 1, 2.5, 0}, {"1001", 1, 2.5, 0}}},
        {"05", "01", "4", "1", {{"5101", 1, 8, 0}, {"2101", -1, 8, 0}}},
    };
    for (const bool withLines : {false, true}) {
        // Both books are prepared by the same steps, so that a difference at the end can come only
        // from the way the vouchers were saved.
        const auto make = [&](VoucherBook& book) {
            book.AddClass("记");
            book.LogIn("103");  // the reviewer of the reviewed vouchers
            if (!withLines) return;
            for (const char* row : stored)
                book.db.executeNative(
                    QStringLiteral("INSERT INTO P0(T,CER,RN,KNO,F,MY,NU,MK,TT,bz) VALUES") +
                    QString::fromUtf8(row));
        };
        QVector<CNewVoucher> vouchers;
        for (qsizetype i = 0; i < qsizetype(batch.size()); ++i) {
            const Voucher& v = batch[size_t(i)];
            CVoucherHead head;
            head.m_strMonth = v.month;
            // Starting at 10 keeps the serial at two digits, 记10 to 记16, which fits the four bytes
            // of a number.
            head.m_strNumber = QStringLiteral("记%1").arg(i + 10);
            head.m_strDate = QStringLiteral("2026") + v.month + v.day;
            head.m_strMaker = QStringLiteral("102");
            head.m_strState = v.state;
            if (head.m_strState == "4") head.m_strReviewer = QStringLiteral("103");
            head.m_strFetchMark = v.fetchMark;
            CVoucherLineArray lines;
            for (const auto& [account, direction, amount, quantity] : v.lines) {
                CVoucherLine line = VoucherBook::Line(account, direction, amount);
                line.m_dQuantity = quantity;
                lines.Add(line);
            }
            vouchers.append({head, lines});
        }

        VoucherBook bulk;
        make(bulk);
        const QHash<QString, qint64> before = CAccountMarks::Read(&bulk.db);
        // SQLite raises schema_version whenever the schema changes, and dropping or creating a
        // trigger counts as such a change.
        const auto schema = [&bulk] {
            const std::unique_ptr<fw::Statement> version =
                bulk.db.prepareNative("PRAGMA schema_version");
            return version->step() ? version->columnInt(0) : 0;
        };
        const qint64 schemaBefore = schema();
        ASSERT_EQ(CVoucherHead::SaveNew(vouchers, &bulk.db), CVoucherHead::Saved);
        // The lines' change marks keep their triggers; the schema changed
        // meanwhile tells a reader that anything may have changed.
        EXPECT_TRUE(CMonthMarks::Present(&bulk.db));
        EXPECT_NE(schema(), schemaBefore);

        // The same vouchers saved one by one, through the triggers.
        VoucherBook single;
        make(single);
        for (CNewVoucher voucher : vouchers)
            ASSERT_EQ(single.Store(voucher.head, voucher.lines), CVoucherHead::Saved);

        EXPECT_EQ(Lines(bulk.Snapshot()), Lines(single.Snapshot())) << withLines;
        EXPECT_TRUE(CLineTotals::Present(&bulk.db));
        EXPECT_TRUE(CAccountMarks::Present(&bulk.db));
        EXPECT_EQ(Lines(CLineTotals::Stored(&bulk.db)), Lines(CLineTotals::Stored(&single.db)))
            << withLines;
        EXPECT_EQ(Lines(CLineTotals::Stored(&bulk.db)), Lines(CLineTotals::Counted(&bulk.db)))
            << withLines;

        // Every account of reviewed lines has a mark; those of the batch's
        // reviewed lines a new one, the others the one they had.
        const QHash<QString, qint64> after = CAccountMarks::Read(&bulk.db);
        // The keys of a QHash come in no fixed order, so both lists are sorted before they are
        // compared.
        QStringList marked = after.keys();
        QStringList expected = CAccountMarks::Read(&single.db).keys();
        marked.sort();
        expected.sort();
        EXPECT_EQ(Lines(marked), Lines(expected)) << withLines;
        // The accounts of the batch's reviewed lines. 2101 is here because of the last voucher;
        // its line in the fourth has neither amount nor quantity and is dropped. In the round with
        // stored lines, 1002 is marked by a stored line only, so it alone must keep the mark it
        // had.
        const QStringList moved = {"1001", "1002-01", "10a1", "1002-02", "5101", "2101"};
        for (const QString& account : marked)
            EXPECT_EQ(before.contains(account) && before.value(account) == after.value(account),
                      !moved.contains(account))
                << account.toStdString() << withLines;
        // A later save keeps them through the triggers again.
        ASSERT_TRUE(bulk.Make("06", "记01"));
        EXPECT_EQ(Lines(CLineTotals::Stored(&bulk.db)), Lines(CLineTotals::Counted(&bulk.db)))
            << withLines;
    }
}

// A batch of more lines than one piece of counting holds is counted beside
// the writing of its lines, its last lines after them: the totals are those
// its lines give, and the totals' guards stand again afterwards.
TEST(VoucherSave, ABulkBatchOfManyLinesHasTheTotalsItsLinesGive) {
    VoucherBook book;
    book.AddClass("记");
    book.LogIn("103");
    const char* const accounts[] = {"1001", "1002-01", "10a1", "10A1", "2101", "5101"};
    QVector<CNewVoucher> vouchers;
    // 1100 vouchers of four lines make the 4400 lines counted below, all going into an empty file.
    for (int i = 0; i < 1100; ++i) {
        CVoucherHead head;
        // The month runs with i % 12 and the serial with i / 12, so no pair repeats: i = 0 gives
        // 01 记01 and i = 12 gives 01 记02. The last, i = 1099, gives 08 记92, still two digits.
        head.m_strMonth = QStringLiteral("%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        head.m_strNumber = QStringLiteral("记%1").arg(i / 12 + 1, 2, 10, QLatin1Char('0'));
        // Days stop at 28, so the date exists in every month.
        head.m_strDate = QStringLiteral("2026%1%2")
                             .arg(head.m_strMonth)
                             .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        head.m_strMaker = QStringLiteral("102");
        head.m_strState = i % 3 == 0 ? QStringLiteral("4") : QStringLiteral("0");
        if (head.m_strState == "4") head.m_strReviewer = QStringLiteral("103");
        head.m_strFetchMark = i % 5 == 0 ? QStringLiteral("a") : QString();
        CVoucherLineArray lines;
        // For i = 8 this is 10 + 8 + 0.01 = 18.01. The voucher balances because the credits are
        // 17.01 + 0.5 + 0.5.
        const double amount = 10 + i % 97 + 0.01 * (i % 7);
        lines.Add(VoucherBook::Line(accounts[i % 6], 1, amount));
        lines.Add(VoucherBook::Line(accounts[(i + 1) % 6], -1, amount - 1));
        lines.Add(VoucherBook::Line(accounts[(i + 3) % 6], -1, 0.5));
        lines.Add(VoucherBook::Line(accounts[(i + 4) % 6], -1, 0.5));
        vouchers.append({head, lines});
    }
    ASSERT_EQ(CVoucherHead::SaveNew(vouchers, &book.db), CVoucherHead::Saved);
    EXPECT_EQ(QueryScalarLong(&book.db, QStringLiteral("Select Count(*) From P0")), 4400);
    EXPECT_TRUE(CLineTotals::Present(&book.db));
    EXPECT_EQ(Lines(CLineTotals::Stored(&book.db)), Lines(CLineTotals::Counted(&book.db)));
}

// A bulk batch writes its lines many to a statement: vouchers of one line to
// more than two statements' worth, lines without amount left out, every line
// with its own header's texts and in the order given.
TEST(VoucherSave, ABulkBatchStoresEveryLineWithItsOwnHeaderInOrder) {
    VoucherBook book;
    book.AddClass("记");
    book.LogIn("103");
    const char* const accounts[] = {"1001", "1002-01", "2101", "5101"};
    QVector<CNewVoucher> vouchers;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        CVoucherHead head;
        head.m_strMonth = QStringLiteral("%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        head.m_strNumber = QStringLiteral("记%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        head.m_strDate = QStringLiteral("2026%1%2")
                             .arg(head.m_strMonth)
                             .arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        // Maker, state and fetch mark change at different steps (2, 3 and 5), so a line written
        // with the texts of a neighbouring header would show up.
        head.m_strMaker = i % 2 ? QStringLiteral("102") : QStringLiteral("103");
        head.m_strState = i % 3 == 0 ? QStringLiteral("4") : QStringLiteral("0");
        if (head.m_strState == "4") head.m_strReviewer = QStringLiteral("104");
        head.m_strFetchMark = i % 5 == 0 ? QStringLiteral("a") : QString();
        // 1 to 70 lines, one of them without amount now and then.
        const int count = i == 7 ? 70 : i % 9 + 1;
        CVoucherLineArray lines;
        int rn = 0;
        for (int k = 0; k < count; ++k) {
            const double amount = k == 2 ? 0 : 1 + k + 0.01 * i;
            const QString summary = QStringLiteral("第%1张第%2行").arg(i).arg(k);
            const QString account = QString::fromLatin1(accounts[(i + k) % 4]);
            // The line without amount is still handed to the voucher; the save itself has to leave
            // it out.
            lines.Add(VoucherBook::Line(account, k % 2 ? -1 : 1, amount, summary));
            if (amount == 0) continue;
            // The fields stand in the order of the SELECT below. arg always fills the lowest
            // marker left, so the calls must keep that order too. State and fetch mark are
            // appended because the pattern ends at %9.
            expected << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                .arg(head.m_strMonth, head.m_strNumber)
                                .arg(++rn)
                                .arg(summary, account)
                                .arg(k % 2 ? -1 : 1)
                                .arg(amount, 0, 'f', 2)
                                .arg(head.m_strDate, head.m_strMaker) +
                            u'|' + head.m_strState + u'|' + head.m_strFetchMark;
        }
        vouchers.append({head, lines});
    }
    ASSERT_EQ(CVoucherHead::SaveNew(vouchers, &book.db), CVoucherHead::Saved);
    QStringList stored;
    sqlite3_stmt* stmt = nullptr;
    // Reading by rowid shows the order in which the lines were written, not one restored by
    // sorting on month and number. The printf gives amounts the same two decimals as the expected
    // text.
    ASSERT_EQ(sqlite3_prepare_v2(book.db.handle(),
                                 "SELECT TT,CER,RN,MRY,KNO,F,printf('%.2f',MY),T,OPNO,MK,bz "
                                 "FROM P0 ORDER BY rowid",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < 11; ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
        stored << row.join(u'|');
    }
    sqlite3_finalize(stmt);
    // Guards the test itself: with fewer lines the batch would no longer spread over more than two
    // statements.
    EXPECT_GT(expected.size(), 2 * 32);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Lines(CLineTotals::Stored(&book.db)), Lines(CLineTotals::Counted(&book.db)));
}

TEST(VoucherSave, AVoucherThatBreaksAnEntryTypeIsSavedAndTheTypeNamed) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    CEntryType violated;
    // Filled beforehand to prove that a save which breaks no entry type empties the result instead
    // of leaving the old content.
    violated.m_strCode = "stale";
    EXPECT_EQ(book.Store(book.Head("03", "0002"), VoucherBook::Balanced(5), {}, {}, &violated),
              CVoucherHead::Saved);
    EXPECT_EQ(violated.m_strCode, "") << "no entry type is broken";

    // The code 0001 belongs to the entry type and only happens to equal the number of the voucher
    // replaced below.
    CEntryType type = VoucherBook::ForbiddenCashToBank("0001", "禁止");
    ASSERT_EQ(type.Insert(&book.db), 1);
    // A broken entry type is reported, not enforced: the result is still Saved, the old form is
    // gone and the new lines are in, while the last argument carries the type's code and name.
    EXPECT_EQ(
        book.Store(book.Head("03", "0003"), VoucherBook::Balanced(9), "03", "0001", &violated),
        CVoucherHead::Saved);
    EXPECT_EQ(violated.m_strCode, "0001");
    EXPECT_EQ(violated.m_strName, "禁止");
    EXPECT_EQ(book.Count("SELECT Count(*) FROM CERDIR WHERE CER='0001'"), 0);
    EXPECT_EQ(book.Count("SELECT Count(*) FROM P0 WHERE CER='0003' AND MY=9"), 2);
}

TEST(VoucherNew, DateMonthMakerAndFirstFreeNumber) {
    VoucherBook book;
    ASSERT_TRUE(book.Make("03", "0001"));
    ASSERT_TRUE(book.Make("03", "0003"));
    CVoucherHead head;
    head.InitNew(&book.db, "20260315");
    EXPECT_EQ(head.m_strMonth, "03");
    // The gap between 0001 and 0003 is filled first; numbering after the highest would have given
    // 0004.
    EXPECT_EQ(head.m_strNumber, "0002");
    EXPECT_EQ(head.m_strMaker, "102");
    EXPECT_EQ(head.m_strSource, "0");

    head.InitNew(&book.db, "20251231");  // before the year
    // The book's year is 2026, and a date outside it moves to the nearest day inside. The month
    // follows the corrected date, not the one asked for.
    EXPECT_EQ(head.m_strDate, "20260101");
    EXPECT_EQ(head.m_strMonth, "01");
    head.InitNew(&book.db, "20270105");  // after it
    EXPECT_EQ(head.m_strDate, "20261231");
    EXPECT_EQ(head.m_strMonth, "12");

    // Pins today to 20 May 2031. With an empty date the month and day come from today but the year
    // from the file, hence 20260520 and not the year's last day, which a given date of 2031 would
    // be moved to.
    fw::clock::FixedTime clock(QDateTime(QDate(2031, 5, 20), QTime(9, 0)));
    head.InitNew(&book.db, "");
    EXPECT_EQ(head.m_strDate, "20260520");
    EXPECT_EQ(head.m_strMonth, "05");
}

}  // namespace
