// The voucher document's save on a small year file: rows turned into lines
// and faulty rows reported, the save with its refusals, the replacement of
// a stored voucher, the save question, read-only vouchers and the voucher
// generator's source documents.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "voucherdocfixture.h"

namespace {

class VoucherSaveTest : public VoucherDocTest {};

}  // namespace

TEST_F(VoucherSaveTest, RowsBecomeLinesAndFaultyRowsAreReported) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    // Form 1, so that the quantity column takes part.
    doc->m_entry.nForm = 1;
    ASSERT_TRUE(doc->RebuildLayout());
    const struct {
        const char* what;
        Row row;
        int direction;  // 0: no line
        double amount;
        double quantity;
        const char* report;  // the row's line in the information list, "" for none
        int faulty;
    } cases[] = {
        {"debit wins over credit", {"a", "1001", "100", "50"}, 1, 100, 0, "", 0},
        {"credit", {"a", "1001", "", "30.5"}, -1, 30.5, 0, "", 0},
        {"negligible amount with a quantity",
         {"a", "1403", "0.0005", "", "3"},
         1,
         0.0005,
         3,
         "",
         0},
        {"empty row", {"a", "1001", "", "", ""}, 0, 0, 0, "", 0},
        {"empty account", {"a", "", "10", ""}, 0, 0, 0, "第1行：会计科目不存在", 0},
        {"missing account", {"a", "9999", "10", ""}, 0, 0, 0, "第1行：会计科目不存在", 1},
        {"not lowest", {"a", "1002", "10", ""}, 0, 0, 0, "第1行：会计科目非最低级", 1},
        {"missing account with one sub-account",
         {"a", "1221", "10", ""},
         0,
         0,
         0,
         "第1行：会计科目不存在",
         1},
        {"signs without quantities", {"a", "1001", "-10", "", "2"}, 1, -10, 2, "", 0},
        {"signs of a quantity account",
         {"a", "1403", "-10", "", "2"},
         0,
         0,
         0,
         "第1行：数量、金额的符号不匹配！",
         1},
        {"signs of a foreign account",
         {"a", "1122", "-10", "", "2"},
         0,
         0,
         0,
         "第1行：外币与本位币金额的符号不匹配！",
         1},
        {"quantity rounded to four places",
         {"a", "1403", "10", "", "1.234567"},
         1,
         10,
         1.2346,
         "",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetRows(doc, {c.row});
        CVoucherLineArray lines;
        EXPECT_EQ(doc->BuildLines(lines), c.faulty);
        // The list is emptied by the save, not by the check: this row's part.
        const QStringList report = doc->saveReport();
        const qsizetype start = report.lastIndexOf("文档存盘信息：");
        ASSERT_GE(start, 0);
        EXPECT_EQ(report.mid(start + 1).join('|'), QString::fromUtf8(c.report));
        ASSERT_EQ(lines.GetSize(), c.direction ? 1 : 0);
        if (!c.direction) continue;
        EXPECT_EQ(lines[0].m_nDirection, c.direction);
        EXPECT_DOUBLE_EQ(lines[0].m_dAmount, c.amount);
        EXPECT_DOUBLE_EQ(lines[0].m_dQuantity, c.quantity);
        EXPECT_EQ(lines[0].m_strAccount, QString::fromUtf8(c.row.account));
        EXPECT_EQ(lines[0].m_strOperator, "");
    }
}

TEST_F(VoucherSaveTest, SaveRefusesWithItsMessagesAndLeavesTheStoreAsItWas) {
    ASSERT_TRUE(SaveNew("20260110", "0001", balanced));
    ASSERT_TRUE(SaveNew("20260201", "0001", balanced));
    db->execute("UPDATE SYSTAB SET MM=1");
    const QStringList stored = Store();
    ASSERT_EQ(stored.size(), 6);
    const struct {
        const char* what;
        const char* date;
        const char* number;
        QList<Row> rows;
        const char* refusal;
    } cases[] = {
        {"no year", "00000210", "0002", balanced, "年份太小\n\n不能存盘！"},
        {"outside the year", "20250301", "0002", balanced, "时间不在本年度内\n\n不能存盘！"},
        {"closed month", "20260120", "0002", balanced,
         "本月已作月结，不能再作凭证！\n\n不能存盘！"},
        {"number taken", "20260210", "0001", balanced, "该凭证号已存在，不能存盘！"},
        {"no valid row",
         "20260210",
         "0003",
         {{"x", "1002", "5", ""}, {"y", "", "", ""}},
         "无有效记录！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDulkpzDoc* doc = NewVoucher();
        ASSERT_NE(doc, nullptr);
        SetHeader(doc, c.date, c.number);
        SetRows(doc, c.rows);
        const qsizetype shown = ui.messages().size();
        EXPECT_FALSE(doc->SaveData(false));
        const QString refusal = QString::fromUtf8(c.refusal);
        ASSERT_EQ(ui.messages().size(), shown + 1);
        EXPECT_EQ(ui.messages().last().text, refusal);
        EXPECT_EQ(ui.messages().last().icon, fw::MsgIcon::Error);
        EXPECT_EQ(doc->saveReport().mid(doc->saveReport().size() - 2),
                  QStringList({refusal, "存盘失败！"}));
        EXPECT_EQ(InfoList(), doc->saveReport()) << "the main window's information list";
        EXPECT_EQ(Store(), stored);
        EXPECT_FALSE(doc->IsStored());
        doc->OnCloseDocument();
        flush();
    }
    EXPECT_EQ(LogCount("新增凭证：02_0003"), 0);

    // A class that the typed number lacks leaves no number.
    db->execute("DELETE FROM CERDIR");
    db->execute("DELETE FROM P0");
    db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
    CDulkpzDoc* doc = NewVoucher();
    SetHeader(doc, "20260210", "收5");
    SetRows(doc, balanced);
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(ui.messages().last().text, "未录入有效凭证号\n\n不能存盘！");
    SetHead(doc, "凭证号", "记5");
    EXPECT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE CER='记05' AND TT='02'"), 1);
}

TEST_F(VoucherSaveTest, ASavedVoucherIsStoredReportedAndLogged) {
    // An entry type that forbids cash against income: saved all the same, then told.
    CEntryType type;
    type.m_strCode = "0001";
    type.m_strName = "现金收入";
    type.m_strDebit = "1001";
    type.m_strCredit = "6001";
    type.m_nUse = CEntryType::Forbidden;
    ASSERT_EQ(type.Insert(db), 1);

    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    SetHeader(doc, "20260315", "0004");
    SetHead(doc, "附件数", "3");
    SetRows(doc, {{"收现", "1001", "100.004", ""},
                  {"错行", "1002", "5", ""},
                  {"", "", "", ""},
                  {"收入", "6001", "", "100.01"}});
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(
        doc->saveReport(),
        QStringList({"文档存盘信息：", "第2行：会计科目非最低级", "一共有 1 行记录有问题",
                     "有效记录：2行", "借贷不平：借方合计 100.00，贷方合计 100.01", "存盘成功！"}));
    EXPECT_EQ(ui.messageTexts().last(), "该凭证不符合：\n(0001)现金收入\n对分录的限制！");
    EXPECT_EQ(Store(),
              QStringList({"03|0004|20260315|102||3|0|0", "03|0004|1|收现|1001|1|100|0|102",
                           "03|0004|2|收入|6001|-1|100.01|0|102"}));
    EXPECT_TRUE(doc->IsStored());
    EXPECT_EQ(doc->m_storedHead, doc->m_head);
    EXPECT_EQ(doc->Settings().at(CDulkpzDoc::SetChosen), "03_0004");
    EXPECT_EQ(doc->Settings().at(CDulkpzDoc::SetMonth), "03");
    EXPECT_EQ(doc->Settings().at(CDulkpzDoc::SetLastDate), "20260315");
    EXPECT_EQ(LogCount("新增凭证：03_0004"), 1);
    EXPECT_EQ(Head(doc, "附件数"), "3");

    // The next new voucher starts from the date of the last one saved.
    doc->OnCloseDocument();
    flush();
    CDulkpzDoc* next = NewVoucher();
    EXPECT_EQ(next->m_head.m_strDate, "20260315");
    EXPECT_EQ(next->m_head.m_strNumber, "0001");
}

// Another program that only reads holds the file while this one saves: the
// save's commit waits for that read, past the three seconds it once waited,
// and ends only once the read does. A read held beyond the save's patience
// has the save refused, while it still reads, in words that say the file is
// in use and nothing was written; the voucher stays in its window and saves
// once the read has ended.
TEST_F(VoucherSaveTest, ASaveBesideAProgramThatReadsWaitsOrIsRefusedAndKeepsTheVoucher) {
    const QString path = db->path();
    const QList<Row> rows = {{"收现", "1001", "100", ""}, {"收入", "6001", "", "100"}};
    // The other program's read has taken the file when this returns; ending
    // is set as the read is about to end.
    std::atomic<bool> ending = false;
    const auto reading = [&](int holdMs) {
        ending = false;
        std::promise<void> taken;
        std::future<void> held = taken.get_future();
        std::thread reader([&ending, path, holdMs, taken = std::move(taken)]() mutable {
            try {
                fw::Database other;
                other.open(path);
                fw::ReadTransaction read(other);
                taken.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
                ending = true;
            } catch (...) {
                taken.set_exception(std::current_exception());
            }
        });
        held.get();
        return reader;
    };
    {
        std::thread reader = reading(3500);
        EXPECT_TRUE(SaveNew("20260315", "0004", rows));
        EXPECT_TRUE(ending) << "the save waited for the read to end";
        reader.join();
    }
    EXPECT_EQ(Store().size(), 3);

    db->setBusyTimeout(300);
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    SetHeader(doc, "20260316", "0005");
    SetRows(doc, rows);
    const QStringList before = Store();
    std::thread reader = reading(2000);
    const qsizetype shown = ui.messages().size();
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_FALSE(ending) << "refused while the other program still read";
    reader.join();
    ASSERT_GT(ui.messages().size(), shown);
    EXPECT_TRUE(ui.messageTexts().last().contains(
        "另一位操作员正在使用这个数据文件，请稍后再试；这次的修改没有写入，数据文件保持原样。"))
        << ui.messageTexts().last().toStdString();
    EXPECT_EQ(Store(), before);
    EXPECT_FALSE(doc->IsStored());
    const int debit = doc->FindColumnByField(CDulkpzDoc::FieldDebit);
    EXPECT_EQ(doc->CellText(0, debit).toDouble(), 100);
    EXPECT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Store().size(), 6);
    db->setBusyTimeout(fw::Database::kBusyTimeoutMs);
}

// Another program holds the file in a write while this one saves: the
// save's first read of the file waits for it, and when that wait is spent
// the save is refused as the write it is (the file is in use, nothing was
// written), not as a read; a wait given up with 取消 says only that nothing
// was written. Either way the voucher stays in its window to be saved once
// the other program is done.
TEST_F(VoucherSaveTest, ASaveBesideAProgramThatWritesIsRefusedAsAWrite) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    SetHeader(doc, "20260316", "0005");
    SetRows(doc, balanced);
    const QStringList before = Store();
    BesideAWrite([&](const BesideAWriter& c) {
        EXPECT_FALSE(doc->SaveData(false));
        EXPECT_TRUE(doc->saveReport().contains(QString::fromUtf8(c.told)));
        EXPECT_FALSE(doc->saveReport().contains("存盘成功！"));
        EXPECT_FALSE(doc->IsStored());
    });
    EXPECT_EQ(Store(), before);
    EXPECT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Store().size(), before.size() + 3);
}

TEST_F(VoucherSaveTest, AVoucherReopenedChangedAndSavedAgainReplacesItsStoredForm) {
    ASSERT_TRUE(SaveNew("20260110", "0001", balanced));
    CDulkpzDoc* doc = OpenVoucher("01_0001");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsStored());
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldDebit), "100");
    EXPECT_EQ(Cell(doc, 1, CDulkpzDoc::FieldCredit), "100");
    EXPECT_EQ(doc->m_rows[0].value(doc->GetColumnCount()), "现金") << "the full name, hidden";
    EXPECT_EQ(Head(doc, "附件数"), "0") << "a stored voucher shows its count";

    // Unchanged rows still ask: stored lines carry their maker, built ones do not.
    MarkEdited(doc);
    QString question;
    EXPECT_TRUE(doc->GetSavePrompt(question));
    EXPECT_EQ(question, "");

    // Changed and saved under its own number.
    SetCell(doc, 0, CDulkpzDoc::FieldDebit, "120");
    SetCell(doc, 1, CDulkpzDoc::FieldCredit, "120");
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='01' AND CER='0001' AND MY=120"), 2);
    EXPECT_EQ(LogCount("修改凭证：01_0001"), 1);

    // Into another month: the stored form goes, the new one comes.
    SetHeader(doc, "20260220", "0005");
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='01'"), 0);
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='01'"), 0);
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='02' AND CER='0005'"), 2);
    EXPECT_EQ(doc->m_storedHead.m_strMonth, "02");

    // A re-save with no valid row refuses and keeps the stored voucher.
    const QStringList stored = Store();
    const int logged = LogCount("修改凭证：02_0005");
    SetRows(doc, {{"", "", "", ""}, {"x", "1002", "9", ""}});
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(ui.messages().last().text, "无有效记录！");
    EXPECT_FALSE(doc->saveReport().contains("存盘成功！"));
    EXPECT_EQ(Store(), stored);
    EXPECT_TRUE(doc->IsStored());
    EXPECT_EQ(LogCount("修改凭证：02_0005"), logged);

    // Save As under the same number is refused; under a new one it is a
    // second voucher made by the operator.
    SetRows(doc, balanced);
    EXPECT_FALSE(doc->SaveData(true));
    EXPECT_EQ(ui.messages().last().text, "该凭证号已存在，不能存盘！");
    SetHead(doc, "凭证号", "0006");
    ASSERT_TRUE(doc->SaveData(true));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='02'"), 2);
    EXPECT_EQ(LogCount("新增凭证：02_0006"), 1);
}

TEST_F(VoucherSaveTest, ClosingAsksToSaveOnlyWhatWouldChangeTheStore) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    SetHeader(doc, "20260110", "0001");
    QString question;
    const struct {
        const char* what;
        bool modified;
        QList<Row> rows;
        const char* date;
        bool asks;
    } cases[] = {
        {"nothing edited", false, balanced, "20260110", false},
        {"a new voucher without lines", true, {{"", "", "", ""}}, "20260110", false},
        {"a new voucher with lines", true, balanced, "20260110", true},
        {"a faulty row", true, {{"x", "1002", "1", ""}}, "20260110", true},
        {"a wrong date", true, balanced, "20261310", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetRows(doc, c.rows);
        SetHeader(doc, c.date, "0001");
        MarkEdited(doc, c.modified);
        EXPECT_EQ(doc->GetSavePrompt(question), c.asks);
        EXPECT_EQ(question, "");
    }
    // Answered No: the window closes, nothing is stored.
    ui.answerNext(fw::MsgAnswer::No);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_EQ(ui.messageTexts().last(), "当前文档已发生了变化，存盘吗？");
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR"), 0);
}

TEST_F(VoucherSaveTest, AReviewedOrForeignVoucherIsReadOnlyAndItsReplacementRefused) {
    ASSERT_TRUE(SaveNew("20260110", "0001", balanced));
    CDulkpzDoc* doc = OpenVoucher("01_0001");
    ASSERT_NE(doc, nullptr);
    // Reviewed meanwhile by another window: the stored form may not go.
    db->execute("UPDATE CERDIR SET OPN='103',MK='4'");
    const QStringList stored = Store();
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(ui.messages().last().text, "原凭证已被复核，不能存盘！");
    EXPECT_EQ(Store(), stored);

    doc->OnCloseDocument();
    flush();
    doc = OpenVoucher("01_0001");
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(doc->m_strReviewerText, "复核员(103)");
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(ui.messages().last().text, "该文档是只读的，不能存盘！");
    EXPECT_FALSE(fw::queryCommand(*doc, res::ID_FILE_SAVE_AS).enabled());
}

TEST_F(VoucherSaveTest, GeneratedVouchersKeepTheirSourceDocumentsInStep) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    SetHeader(doc, "20260110", "0001");
    SetRows(doc, balanced);
    doc->m_strGeneratorKey = "K1";
    doc->m_nGeneratorKind = 2;
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(g_generator.calls, QStringList({"check 2 K1", "mark 2 K1 01_0001"}));
    EXPECT_EQ(doc->m_head.m_strSource, "G");
    EXPECT_EQ(doc->m_strGeneratorKey, "");
    EXPECT_FALSE(fw::queryCommand(*doc, res::ID_FILE_SAVE_AS).enabled());

    // Moved into another month: the source documents follow.
    g_generator.calls.clear();
    SetHeader(doc, "20260210", "0003");
    ASSERT_TRUE(doc->SaveData(false));
    EXPECT_EQ(g_generator.calls, QStringList({"move G 01_0001 02_0003"}));

    // A refused check keeps the stored voucher and says nothing more.
    g_generator = {{}, true};
    const QStringList stored = Store();
    const qsizetype shown = ui.messages().size();
    doc->m_strGeneratorKey = "K2";
    SetHeader(doc, "20260310", "0001");
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(ui.messages().size(), shown);
    EXPECT_EQ(doc->m_head.m_strSource, "0");
    EXPECT_EQ(Store(), stored);
}
