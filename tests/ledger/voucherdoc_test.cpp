// The voucher document on a small year file: layout, the header in the
// note cells, rows turned into lines, the save with its refusals and the
// replacement of a stored voucher, the save question, opening through the
// voucher list (several windows, browsing) and the list's filters.
#include <gtest/gtest.h>

#include "base/ui/kqclipboard.h"
#include "forms/ui/kqtemplatelist.h"
#include "support/labels.h"
#include "voucherdocfixture.h"

TEST_F(VoucherDocTest, ANewVoucherHasTheDefaultLayoutAndItsHeaderInTheNoteCells) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_formDef.sFna, "记账凭证");
    EXPECT_EQ(doc->m_nExtraCells, 3);
    QStringList captions;
    for (int c = 0; c < doc->GetColumnCount(); ++c) captions << doc->ColumnOf(c).colFormat.caption;
    EXPECT_EQ(captions, QStringList({"摘      要", "会计科目", "借方金额", "贷方金额"}))
        << "form 0: no name column stored as shown, no quantity or rate";
    EXPECT_EQ(doc->m_rows[0].size(), 4 + 3);
    EXPECT_EQ(doc->Settings().size(), CDulkpzDoc::SettingCount);
    EXPECT_EQ(doc->Settings().at(CDulkpzDoc::SetNumber), "0001");
    EXPECT_EQ(Head(doc, "凭证号"), "0001");
    EXPECT_EQ(Head(doc, "附件数"), "") << "no attachments shows empty until stored";
    EXPECT_EQ(Head(doc, "制证年"), "2026");
    EXPECT_EQ(doc->m_strMakerText, "×××(102)");
    EXPECT_FALSE(doc->IsReadOnly());
    // The stored definition is the default, kept for the next opening.
    EXPECT_EQ(Count("SELECT Count(*) FROM KqFormHeadNote WHERE nFlag=100 AND nForm=0"), 23);

    // Typed header cells go into the header when it is validated.
    SetHeader(doc, "20260305", "7");
    SetHead(doc, "附件数", "2");
    EXPECT_EQ(doc->ValidateHeader(), "");
    EXPECT_EQ(doc->m_head.m_strDate, "20260305");
    EXPECT_EQ(doc->m_head.m_strMonth, "03");
    EXPECT_EQ(doc->m_head.m_strNumber, "0007");
    EXPECT_EQ(doc->m_head.m_nAttachments, 2);
}

TEST_F(VoucherDocTest, DateChecksGiveTheirMessages) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    db->execute("UPDATE SYSTAB SET MM=2");
    const struct {
        const char* date;
        const char* error;
    } cases[] = {
        {"2026031", "时间位数不足"},
        {"18990301", "年份太小"},
        {"20261301", "月份超界"},
        {"20260230", "日期超界"},
        {"20270105", "时间不在本年度内"},
        {"20260228", "本月已作月结，不能再作凭证！"},
        {"20260301", ""},
    };
    for (const auto& c : cases) {
        doc->m_head.m_strDate = c.date;
        EXPECT_EQ(doc->CheckVoucherDate(), QString::fromUtf8(c.error)) << c.date;
    }
    EXPECT_EQ(doc->m_head.m_strMonth, "03");
}

TEST_F(VoucherDocTest, RowsBecomeLinesAndFaultyRowsAreReported) {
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

// Summary, account, debit and credit of a row, joined by "|".
QString RowText(CDulkpzDoc* doc, int row) {
    QStringList cells;
    for (int field : {CDulkpzDoc::FieldSummary, CDulkpzDoc::FieldAccount, CDulkpzDoc::FieldDebit,
                      CDulkpzDoc::FieldCredit}) {
        const int column = doc->FindColumnByField(field);
        cells << (column >= 0 ? doc->m_rows[row].value(column) : QStringLiteral("<none>"));
    }
    return cells.join('|');
}

TEST_F(VoucherDocTest, AccountsTakenIntoRowsBringTheirFactsAndTheFormFollowsTheRows) {
    db->execute("UPDATE SUBT SET OP='1' WHERE KNO='1221-01'");
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    SetHeader(doc, "20260305", "0007");
    SetRows(doc, {{"收现", "1001", "100", ""}, {"外币", "6001", "", "100"}});
    const int account = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
    const auto mark = [&](int row) { return doc->m_rowStates.at(row).at(account); };
    int n = doc->GetColumnCount();

    // Typed by hand (the grid leaves the text in the cell): a linked account
    // is refused and its cell emptied.
    doc->SetCellValue(0, account, "TEXT", "1221-01");
    EXPECT_FALSE(doc->TakeTypedAccount(0, "1221-01"));
    EXPECT_EQ(RowText(doc, 0), "收现||100|");
    doc->SetCellValue(0, account, "TEXT", "1002");
    const std::optional<AccountFacts> parent = doc->TakeTypedAccount(0, "1002");
    ASSERT_TRUE(parent);
    EXPECT_FALSE(parent->IsLeaf());
    EXPECT_EQ(mark(0), '1');
    EXPECT_EQ(doc->m_rows[0].value(n), "银行存款") << "the full name in the hidden cell";
    EXPECT_EQ(doc->m_rows[0].value(n + 1), "0");
    EXPECT_FALSE(doc->SwitchFormKeepingRows()) << "no row asks for another form";

    // A foreign-currency account asks for form 1: the rows and the header stay.
    doc->SetCellValue(1, account, "TEXT", "1122");
    EXPECT_TRUE(doc->TakeAccount(1, "1122").IsLeaf());
    EXPECT_EQ(doc->m_rows[1].value(n + 1), "2");
    ASSERT_TRUE(doc->SwitchFormKeepingRows());
    EXPECT_EQ(doc->m_entry.nForm, 1);
    EXPECT_GE(doc->FindColumnByField(CDulkpzDoc::FieldRate), 0);
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(RowText(doc, 0), "收现|1002|100|");
    EXPECT_EQ(RowText(doc, 1), "外币|1122||100");
    EXPECT_EQ(doc->m_rowStates.at(0).at(doc->FindColumnByField(CDulkpzDoc::FieldAccount)), '1');
    EXPECT_EQ(Head(doc, "凭证号"), "0007");
    EXPECT_FALSE(doc->SwitchFormKeepingRows());

    // And back once no row keeps quantities or a currency.
    n = doc->GetColumnCount();
    doc->TakeAccount(1, "6001");
    EXPECT_EQ(doc->m_rows[1].value(n + 1), "0");
    ASSERT_TRUE(doc->SwitchFormKeepingRows());
    EXPECT_EQ(doc->m_entry.nForm, 0);
    EXPECT_EQ(RowText(doc, 1), "外币|1122||100") << "the code stays as typed";
}

TEST_F(VoucherDocTest, AmountsFollowWithinTheRowAndLockWhereTheGeneratorLinks) {
    db->execute("UPDATE SUBT SET OP='1' WHERE KNO='1221-01'");
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    SetRows(doc, {{"a", "1001", "", "50"}, {"b", "1221-01", "5", ""}});
    const int debit = doc->FindColumnByField(CDulkpzDoc::FieldDebit);
    const int credit = doc->FindColumnByField(CDulkpzDoc::FieldCredit);
    const int account = doc->FindColumnByField(CDulkpzDoc::FieldAccount);

    // Form 0 has no quantity or rate: a debit only empties the credit.
    doc->SetCellValue(0, debit, "TEXT", "80");
    EXPECT_EQ(doc->FollowAmount(0, debit, "80"), QList<int>{credit});
    EXPECT_EQ(RowText(doc, 0), "a|1001|80|");

    // Form 1: a quantity over the rate moves the amount on its side.
    doc->m_entry.nForm = 1;
    ASSERT_TRUE(doc->RebuildLayout());
    SetRows(doc, {{"c", "1403", "", "100", "4"}});
    const int quantity = doc->FindColumnByField(CDulkpzDoc::FieldQuantity);
    const int rate = doc->FindColumnByField(CDulkpzDoc::FieldRate);
    doc->SetCellValue(0, rate, "TEXT", "25");
    doc->SetCellValue(0, quantity, "TEXT", "5");
    EXPECT_EQ(doc->FollowAmount(0, quantity, "5"),
              QList<int>{doc->FindColumnByField(CDulkpzDoc::FieldCredit)});
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldCredit), "125");

    // The locks: a linked account keeps its amounts, and its account once
    // it has one; filling unlocks all.
    doc->m_entry.nForm = 0;
    ASSERT_TRUE(doc->RebuildLayout());
    SetRows(doc, {{"a", "1221-01", "", ""}, {"b", "1221-01", "5", ""}, {"c", "1001", "5", ""}});
    const struct {
        int row, column;
        bool editable;
    } cells[] = {{0, account, true},  {0, debit, false},
                 {1, account, false}, {1, doc->FindColumnByField(CDulkpzDoc::FieldSummary), true},
                 {2, account, true},  {2, credit, true}};
    for (const auto& c : cells)
        EXPECT_EQ(doc->IsRowCellEditable(c.row, c.column), c.editable) << c.row << "," << c.column;
    EXPECT_TRUE(doc->IsRowCellEditable(1, debit, true));
}

TEST_F(VoucherDocTest, InsertedLinesAreEnteredAsTypedAndARateIsProposedOnlyUnderAGoodHeader) {
    db->execute("UPDATE SUBT SET OP='1' WHERE KNO='6001'");
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    SetRows(doc, {{"一", "1001", "1", ""}, {"二", "6001", "", "1"}});
    CVoucherLineArray lines;
    const auto line = [](const char* account, int direction, double amount, double quantity) {
        CVoucherLine l;
        l.m_strSummary = QStringLiteral("模板");
        l.m_strAccount = QString::fromUtf8(account);
        l.m_nDirection = direction;
        l.m_dAmount = amount;
        l.m_dQuantity = quantity;
        return l;
    };
    lines.Add(line("6001", 1, 30, 0));
    lines.Add(line("1403", -1, 100, 4));

    EXPECT_TRUE(doc->InsertLines(1, lines, false)) << "the quantity account asks for form 1";
    EXPECT_EQ(doc->m_entry.nForm, 1);
    ASSERT_EQ(doc->GetRowCount(), 4);
    const QStringList typed = {"一|1001|1|", "模板||30|", "模板|1403||100", "二|6001||1"};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(RowText(doc, r), typed.at(r)) << r;
    EXPECT_EQ(Cell(doc, 2, CDulkpzDoc::FieldQuantity), "4");
    EXPECT_EQ(Cell(doc, 2, CDulkpzDoc::FieldRate), "25");

    // The generator's fill keeps the linked account.
    EXPECT_FALSE(doc->InsertLines(0, lines, true));
    EXPECT_EQ(RowText(doc, 0), "模板|6001|30|");

    // A rate for a foreign-currency row, from the voucher's date.
    db->execute("UPDATE SUBT SET FZN='USD' WHERE KNO='1122'");
    db->execute("INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')");
    db->execute("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('USD','20260101',1,7)");
    SetRows(doc, {{"外币", "1122", "", "", "10"}});
    doc->TakeAccount(0, "1122");
    QString refusal;
    SetHeader(doc, "20261301", "0001");
    EXPECT_TRUE(doc->ProposeExchangeRate(0, refusal).isEmpty());
    EXPECT_EQ(refusal, "月份超界");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldRate), "");
    SetHeader(doc, "20260301", "0001");
    const int rate = doc->FindColumnByField(CDulkpzDoc::FieldRate);
    EXPECT_EQ(doc->ProposeExchangeRate(0, refusal),
              QList<int>({rate, doc->FindColumnByField(CDulkpzDoc::FieldDebit)}));
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldRate), "7");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldDebit), "70");
    EXPECT_TRUE(doc->ProposeExchangeRate(0, refusal).isEmpty()) << "a rate there stays";
}

TEST_F(VoucherDocTest, SaveRefusesWithItsMessagesAndLeavesTheStoreAsItWas) {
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

TEST_F(VoucherDocTest, ASavedVoucherIsStoredReportedAndLogged) {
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

TEST_F(VoucherDocTest, AVoucherReopenedChangedAndSavedAgainReplacesItsStoredForm) {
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

TEST_F(VoucherDocTest, ClosingAsksToSaveOnlyWhatWouldChangeTheStore) {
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

TEST_F(VoucherDocTest, AReviewedOrForeignVoucherIsReadOnlyAndItsReplacementRefused) {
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

TEST_F(VoucherDocTest, GeneratedVouchersKeepTheirSourceDocumentsInStep) {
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

TEST_F(VoucherDocTest, AQuantityVoucherOpensInFormOneAndClosesUnderFormZero) {
    ASSERT_TRUE(SaveNew("20260110", "0001",
                        {{"购料", "1403", "250", "", ""}, {"付款", "1002-01", "", "250"}}));
    // The quantity is not in form 0's rows: write it into the store.
    db->execute("UPDATE P0 SET NU=4 WHERE KNO='1403'");
    CDulkpzDoc* doc = OpenVoucher("01_0001");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_entry.nForm, 1);
    EXPECT_TRUE(doc->HasQuantityOrForeignLines());
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldQuantity), "4");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldRate), "62.5");
    EXPECT_EQ(doc->m_rows[1].value(doc->GetColumnCount()), "银行存款/工行");

    // The view's row exchange: lines out and back in.
    CVoucherLineArray lines;
    QStringList names;
    QString kinds, marks;
    doc->GetLinesFromRows(lines, names, kinds, marks);
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_EQ(kinds, "10");
    EXPECT_EQ(marks, "00");
    EXPECT_DOUBLE_EQ(lines[0].m_dQuantity, 4);
    EXPECT_EQ(lines[1].m_nDirection, -1);
    doc->AppendLines(lines, names, kinds, "1 ");
    ASSERT_EQ(doc->GetRowCount(), 4);
    EXPECT_EQ(Cell(doc, 2, CDulkpzDoc::FieldDebit), "250");
    EXPECT_EQ(doc->m_rowStates[2].at(doc->FindColumnByField(CDulkpzDoc::FieldAccount)), '1');
    EXPECT_TRUE(doc->IsAccountUnmarked("1403"));
    db->execute("UPDATE SUBT SET OP='1' WHERE KNO='1403'");
    EXPECT_FALSE(doc->IsAccountUnmarked("1403"));
    EXPECT_TRUE(doc->IsAccountUnmarked("x' Or '1'='1"));

    doc->Settings()[CDulkpzDoc::SetClass] = "remembered";
    doc->OnCloseDocument();
    flush();
    EXPECT_EQ(QueryScalarLong(&app.GetParamDB(),
                              "SELECT Count(*) FROM SysCsTab WHERE Cs=9000 AND CsN=100 AND "
                              "CsNa='0' AND CsVal LIKE '*remembered*'"),
              1);
}

// --- the voucher list --------------------------------------------------------------

class VoucherListTest : public VoucherDocTest {
protected:
    void SetUp() override {
        VoucherDocTest::SetUp();
        db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('A','a')");
        db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('B','b')");
        // month, number, maker, reviewer
        const char* heads[][4] = {{"01", "A001", "102", ""},    {"01", "A002", "103", ""},
                                  {"01", "B001", "103", "102"}, {"02", "A001", "102", "103"},
                                  {"03", "A001", "103", "102"}, {"03", "B001", "103", ""}};
        for (const auto& h : heads)
            db->execute(
                "INSERT INTO CERDIR(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                "VALUES(?,?,?,?,?,0,'0',?,'0')",
                {"2026" + QString::fromUtf8(h[0]) + "10", QString::fromUtf8(h[0]),
                 QString::fromUtf8(h[1]), QString::fromUtf8(h[2]),
                 *h[3] ? QVariant(QString::fromUtf8(h[3])) : QVariant(),
                 QString::fromUtf8(*h[3] ? "4" : "0")});
        db->execute("UPDATE SYSTAB SET MM=1");
    }
    // The month filter of the settings (today's month at first) taken off.
    static void AllMonths(CVoucherListDlg& d) {
        d.combo(CVoucherListDlg::kMonthId)->setCurrentIndex(0);
        d.OnComboChosen(CVoucherListDlg::kMonthId);
    }
    QStringList Listed(CVoucherListCtrl& list) {
        list.Query();
        QStringList rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i) rows << list.topLevelItem(i)->text(0);
        return rows;
    }
};

TEST_F(VoucherListTest, TheFiltersChooseTheListedVouchers) {
    CVoucherListCtrl list(db);
    const struct {
        const char* what;
        std::function<void(CVoucherListCtrl&)> set;
        QStringList rows;
    } cases[] = {
        {"all",
         [](CVoucherListCtrl&) {},
         {"01_A001", "01_A002", "01_B001", "02_A001", "03_A001", "03_B001"}},
        {"month",
         [](CVoucherListCtrl& l) { l.m_filter.m_strMonth = "01"; },
         {"01_A001", "01_A002", "01_B001"}},
        {"class", [](CVoucherListCtrl& l) { l.m_strClass = "B"; }, {"01_B001", "03_B001"}},
        {"class with a wildcard", [](CVoucherListCtrl& l) { l.m_strClass = "*"; }, {}},
        {"maker",
         [](CVoucherListCtrl& l) { l.m_filter.m_strMaker = "102"; },
         {"01_A001", "02_A001"}},
        {"reviewer",
         [](CVoucherListCtrl& l) { l.m_filter.m_strReviewer = "102"; },
         {"01_B001", "03_A001"}},
        {"reviewable by 102",
         [](CVoucherListCtrl& l) { l.m_bReviewable = true; },
         {"01_A002", "03_B001"}},
        {"review cancellable by 102, open months only",
         [](CVoucherListCtrl& l) { l.m_bCancellable = true; },
         {"03_A001"}},
        {"not reviewed",
         [](CVoucherListCtrl& l) { l.m_bUnreviewed = true; },
         {"01_A001", "01_A002", "03_B001"}},
        {"reviewed",
         [](CVoucherListCtrl& l) { l.m_bReviewed = true; },
         {"01_B001", "02_A001", "03_A001"}},
        {"month and reviewed",
         [](CVoucherListCtrl& l) {
             l.m_filter.m_strMonth = "03";
             l.m_bReviewed = true;
         },
         {"03_A001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.m_filter = CVoucherHead();
        list.m_filter.m_strMonth.clear();
        list.m_strClass.clear();
        list.m_bReviewable = list.m_bCancellable = list.m_bUnreviewed = list.m_bReviewed = false;
        c.set(list);
        EXPECT_EQ(Listed(list), c.rows);
    }
    list.m_bReviewed = false;
    list.m_filter.m_strMonth = "01";
    ASSERT_EQ(list.Query(), 3);
    EXPECT_EQ(list.topLevelItem(2)->text(1), "2026.01.10");
    EXPECT_EQ(list.topLevelItem(2)->text(3), "102");
}

TEST_F(VoucherListTest, TheDialogKeepsItsFilterInTheSettingsAndTicksExcludeEachOther) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    QStringList& settings = doc->Settings();
    settings[CDulkpzDoc::SetMonth] = "01";
    settings[CDulkpzDoc::SetReviewed] = "1";
    settings[CDulkpzDoc::SetChosen] = "01_B001";
    ui.onModal<CVoucherListDlg>([](CVoucherListDlg& d) {
        EXPECT_EQ(d.combo(CVoucherListDlg::kMonthId)->currentText(), "01");
        EXPECT_EQ(d.combo(CVoucherListDlg::kMakerId)->itemText(2), "102_×××");
        EXPECT_EQ(d.combo(CVoucherListDlg::kClassId)->count(), 3);
        EXPECT_EQ(d.list()->topLevelItemCount(), 1);
        EXPECT_EQ(d.list()->SelectedEntries(), "01_B001") << "the last choice selected again";
        // 未复核凭证 clears 已复核凭证.
        d.checkBox(CVoucherListDlg::kUnreviewedId)->click();
        EXPECT_FALSE(d.checkBox(CVoucherListDlg::kReviewedId)->isChecked());
        EXPECT_EQ(d.list()->topLevelItemCount(), 2);
        // The maker combo filters by the operator number.
        d.combo(CVoucherListDlg::kMakerId)->setCurrentIndex(3);
        d.OnComboChosen(CVoucherListDlg::kMakerId);
        EXPECT_EQ(d.list()->topLevelItemCount(), 1);
        d.list()->clearSelection();
        EXPECT_EQ(d.pressOk(), 0) << "nothing chosen: the dialog stays";
        d.list()->topLevelItem(0)->setSelected(true);
        EXPECT_FALSE(d.list()->IsCommandEnabled(res::ID_ZW_BROWSE_VOUCHERS)) << "one row";
        EXPECT_EQ(d.pressCancel(), fw::IDCANCEL);
    });
    CVoucherListDlg dlg(doc, 0);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(settings.mid(3, 8), QStringList({"0", "0", "", "103", "", "01_A002", "1", "0"}));
}

TEST_F(VoucherListTest, TheOperatorBoxesShowTheFilterTheListHolds) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    QStringList& settings = doc->Settings();
    settings[CDulkpzDoc::SetMonth] = "";
    const struct {
        const char* maker;
        const char* reviewer;
        const char* makerShown;
        const char* reviewerShown;
        int listed;
    } cases[] = {
        {"", "", "", "", 6},
        {"103", "", "103_复核员", "", 4},
        {"", "102", "", "102_×××", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maker + std::string("/") + c.reviewer);
        settings[CDulkpzDoc::SetMaker] = c.maker;
        settings[CDulkpzDoc::SetReviewer] = c.reviewer;
        ui.onModal<CVoucherListDlg>([&](CVoucherListDlg& d) {
            EXPECT_EQ(d.combo(CVoucherListDlg::kMakerId)->currentText(), c.makerShown);
            EXPECT_EQ(d.combo(CVoucherListDlg::kReviewerId)->currentText(), c.reviewerShown);
            EXPECT_EQ(d.list()->topLevelItemCount(), c.listed);
            EXPECT_EQ(kqtest::LiteralAmpersands(d), QStringList{}) << "the labels' marks are keys";
        });
        CVoucherListDlg dlg(doc, 0);
        dlg.DoModal();
    }
}

TEST_F(VoucherListTest, SeveralChosenVouchersOpenInWindowsOrAreBrowsedInOne) {
    db->execute("UPDATE CERDIR SET OPP='102', OPN=Null, MK='0'");
    // Five vouchers chosen without browsing: four more windows, this one shows the last.
    ui.onModal<CVoucherListDlg>([](CVoucherListDlg& d) {
        AllMonths(d);
        d.list()->selectAll();
        d.list()->topLevelItem(0)->setSelected(false);
        d.pressOk();
    });
    CKqFormEntry entry;
    CKqDocTemplate* t = module->FindFormEntry(entry, CDulkpzDoc::kKind, 0);
    auto* doc = dynamic_cast<CDulkpzDoc*>(t->OpenWithProperties(entry, 1, true, false));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->childFrames().size(), 5);
    EXPECT_EQ(doc->m_head.m_strMonth + "_" + doc->m_head.m_strNumber, "01_A002")
        << "the chosen list runs from the last row up";
    EXPECT_FALSE(doc->IsReadOnly());
    for (fw::DocTemplate* each : app.GetDocTemplates()) each->CloseAllDocuments();
    flush();

    // Browsing: one window, read-only, next wraps round, a deleted voucher is skipped.
    ui.onModal<CVoucherListDlg>([](CVoucherListDlg& d) {
        AllMonths(d);
        d.list()->selectAll();
        d.list()->topLevelItem(0)->setSelected(false);
        EXPECT_TRUE(d.list()->SendCommand(res::ID_ZW_BROWSE_VOUCHERS));
    });
    doc = dynamic_cast<CDulkpzDoc*>(t->OpenWithProperties(entry, 1, true, false));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->childFrames().size(), 1);
    EXPECT_TRUE(doc->m_bBrowse);
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(doc->m_nCurrent, 4);
    EXPECT_EQ(doc->m_head.m_strNumber, "A002");
    db->execute("DELETE FROM CERDIR WHERE TT='03' AND CER='B001'");
    ASSERT_TRUE(doc->BrowseVoucher(false));
    EXPECT_EQ(doc->m_nCurrent, 1) << "03_B001 at index 0 is gone";
    EXPECT_EQ(doc->m_head.m_strMonth + "_" + doc->m_head.m_strNumber, "03_A001");
    ASSERT_TRUE(doc->BrowseVoucher(true));
    EXPECT_EQ(doc->m_nCurrent, 4);
    for (fw::DocTemplate* each : app.GetDocTemplates()) each->CloseAllDocuments();
    flush();

    // More than the windows allowed: told, and only that many open.
    db->execute("DELETE FROM CERDIR");
    for (int i = 1; i <= 12; ++i)
        db->execute(
            "INSERT INTO CERDIR(T,TT,CER,OPP,PN,LY,MK,bz) "
            "VALUES('20260310','03',?,'102',0,'0','0','0')",
            {QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0'))});
    ui.onModal<CVoucherListDlg>([](CVoucherListDlg& d) {
        AllMonths(d);
        d.list()->selectAll();
        d.pressOk();
    });
    const qsizetype shown = ui.messages().size();
    doc = dynamic_cast<CDulkpzDoc*>(t->OpenWithProperties(entry, 1, true, false));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->childFrames().size(), CDulkpzDoc::kMaxWindows);
    ASSERT_EQ(ui.messages().size(), shown + 1);
    EXPECT_TRUE(ui.messages().last().text.startsWith("一共选择了12张凭证"));
}

// Vouchers of a class whose code is a Chinese character open from the list
// in windows and browse round like any others.
TEST_F(VoucherDocTest, VouchersOfAChineseClassOpenFromTheListAndBrowse) {
    db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账凭证')");
    ASSERT_TRUE(SaveNew("20260110", "记01", balanced));
    ASSERT_TRUE(SaveNew("20260111", "记02", balanced));
    const auto choose = [this](bool browse) {
        ui.onModal<CVoucherListDlg>([browse](CVoucherListDlg& d) {
            d.combo(CVoucherListDlg::kMonthId)->setCurrentIndex(0);
            d.OnComboChosen(CVoucherListDlg::kMonthId);
            d.list()->selectAll();
            if (browse)
                d.list()->SendCommand(res::ID_ZW_BROWSE_VOUCHERS);
            else
                d.pressOk();
        });
        CKqFormEntry entry;
        CKqDocTemplate* t = module->FindFormEntry(entry, CDulkpzDoc::kKind, 0);
        return dynamic_cast<CDulkpzDoc*>(t->OpenWithProperties(entry, 1, true, false));
    };
    const auto shown = [](CDulkpzDoc* doc) {
        return doc->m_head.m_strMonth + "_" + doc->m_head.m_strNumber + " " +
               Cell(doc, 0, CDulkpzDoc::FieldAccount);
    };
    CDulkpzDoc* doc = choose(false);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->childFrames().size(), 2);
    EXPECT_EQ(shown(doc), "01_记01 1001");
    for (fw::DocTemplate* each : app.GetDocTemplates()) each->CloseAllDocuments();
    flush();

    doc = choose(true);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->childFrames().size(), 1);
    EXPECT_EQ(shown(doc), "01_记01 1001");
    ASSERT_TRUE(doc->BrowseVoucher(false));
    EXPECT_EQ(shown(doc), "01_记02 1001");
    ASSERT_TRUE(doc->BrowseVoucher(false));
    EXPECT_EQ(shown(doc), "01_记01 1001");
}

TEST_F(VoucherListTest, SelectedVouchersAreDeletedReviewedAndUnreviewedInBulk) {
    CVoucherListCtrl list(db);
    list.Initialize();
    const auto select = [&list](const QStringList& rows) {
        list.Query();
        list.clearSelection();
        list.SelectItems(rows);
    };
    // Lines for the review's balance check.
    for (const char* number : {"A002", "B001"})
        for (int f : {1, -1})
            db->execute(
                "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "VALUES('20260310',?,?,'摘要','1001',?,10,0,'0','03','103','0','0')",
                {QString(number), f > 0 ? 1 : 2, f});
    db->execute(
        "INSERT INTO CERDIR(T,TT,CER,OPP,PN,LY,MK,bz) "
        "VALUES('20260310','03','A002','103',0,'0','0','0')");
    db->execute(
        "INSERT INTO CERDIR(T,TT,CER,OPP,PN,LY,MK,bz) "
        "VALUES('20260311','03','A003','102',0,'G','0','0')");
    db->execute(
        "INSERT INTO CERDIR(T,TT,CER,OPP,PN,LY,MK,bz) "
        "VALUES('20260312','03','A004','102',0,'0','0','0')");

    // Delete: a closed month, a reviewed voucher and another maker's are told
    // and skipped; the rest go, the generator's source reference with them.
    select({"01_A001", "03_A001", "03_B001", "03_A003", "03_A004"});
    ui.answerNext(fw::MsgAnswer::Yes);
    ASSERT_TRUE(list.SendCommand(res::ID_KQ_DELETE));
    const QStringList told = ui.messageTexts().mid(ui.messageTexts().size() - 4);
    EXPECT_EQ(told,
              QStringList({"真的要删除这 5 张凭证吗？", "01月份 A001号凭证已被月结，不能删除！",
                           "03月份 A001号凭证已被复核登账，不能删除！\n\t若真的要删除，"
                           "请先取消复核。",
                           "03月份 B001号凭证不能被102(×××)操作员删除！"}));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='03' AND CER IN ('A003','A004')"), 0);
    EXPECT_EQ(g_generator.calls, QStringList({"clear G 03_A003"}));
    EXPECT_EQ(LogCount("删除凭证：03_A003 03_A004 "), 1);
    EXPECT_EQ(list.topLevelItemCount(), 7);

    // Review by 102: its own voucher is refused, 103's are reviewed.
    select({"01_A002", "03_A002", "03_B001"});
    ASSERT_TRUE(list.SendCommand(res::ID_ZW_REVIEW_VOUCHERS));
    EXPECT_TRUE(ui.messageTexts().last().startsWith("凭证：01_A002"));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='03' AND OPN='102' AND MK='4'"), 3);
    EXPECT_EQ(LogCount("复核：03_A002 03_B001 "), 1);
    EXPECT_EQ(list.SelectedEntries(), "03_B00103_A00201_A002") << "the rows selected again";

    // Cancelled by the reviewer while the month is open.
    ASSERT_TRUE(list.SendCommand(res::ID_ZW_CANCEL_REVIEW));
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='03' AND MK='4'"), 0);
    EXPECT_EQ(LogCount("取消复核：03_A002 03_B001 "), 1);

    // Without the right to review, nothing is offered.
    db->execute("DELETE FROM PWR WHERE OPNO='102' AND PWR='0117'");
    app.GetEnvironment().LoadRights();
    EXPECT_FALSE(list.IsCommandEnabled(res::ID_ZW_REVIEW_VOUCHERS));
}

TEST_F(VoucherListTest, VouchersCopiedFromAnotherSetOfBooksArriveNewAndUnreviewed) {
    // Another set of books of the same year in a folder of its own.
    ASSERT_TRUE(QDir(dir.path()).mkpath("other"));
    const QString other = dir.file("other/2026.zwd");
    {
        fw::Database file;
        file.create(other);
        app.CreateDataFileSchema(&file);
        app.InsertDefaults(&file, 2026);
        // number, date; A001 is taken here, month 01 is closed here.
        const char* heads[][2] = {{"A005", "20260312"}, {"A001", "20260312"}, {"A009", "20260105"}};
        for (const auto& h : heads) {
            const QString date = QString::fromUtf8(h[1]);
            file.execute(
                "INSERT INTO CERDIR(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                "VALUES(?,?,?,'103','101',2,'0','4','1')",
                {date, date.mid(4, 2), QString::fromUtf8(h[0])});
            file.execute(
                "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                "VALUES(?,?,1,'摘要','1001',1,10,0,'4',?,'103','0','1')",
                {date, QString::fromUtf8(h[0]), date.mid(4, 2)});
        }
    }
    CVoucherListCtrl list(db);
    list.Initialize();
    const auto paste = [&](const QString& source) {
        ASSERT_TRUE(PutRowsOnClipboard(false, source, {"03_A005", "03_A001", "01_A009"},
                                       CVoucherListCtrl::kClipboardFormat));
        list.Query();
        EXPECT_TRUE(list.SendCommand(res::ID_EDIT_PASTE));
    };
    paste(db->path());
    EXPECT_EQ(ui.messageTexts().last(), "不能在本账中粘贴凭证！");
    paste(dir.file("other/none.zwd"));
    EXPECT_EQ(ui.messageTexts().last(), "打开源数据库：" + dir.file("other/none.zwd") + " 失败！");

    paste(other);
    EXPECT_EQ(list.SelectedEntries(), "03_A005") << "only the voucher that fits";
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='03' AND CER='A005' AND OPP='102' AND "
                    "(OPN Is Null Or OPN='') AND MK='0' AND PN=2 AND bz='1'"),
              1);
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='03' AND CER='A005' AND OPNO='102' AND "
                    "MK='0' AND MY=10"),
              1);
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE CER='A009'"), 0);
}

// A refusal for a missing right names the operators who hold it.
TEST_F(VoucherDocTest, WithoutTheRightNoVoucherIsMade) {
    db->execute("DELETE FROM PWR WHERE OPNO='102' AND PWR='0116'");
    db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('103','0116')");
    app.GetEnvironment().LoadRights();
    EXPECT_EQ(NewVoucher(), nullptr);
    EXPECT_EQ(ui.messageTexts().last(),
              "您无记账凭证制作权！\n\n有此权限的操作员：103 复核员。"
              "可用“文件→操作环境注册”换用其中一位。");
    EXPECT_TRUE(frame->childFrames().isEmpty());

    // The administrator of a new file holds no ledger right: opening a
    // ledger entry of the template box says so instead of doing nothing.
    ASSERT_TRUE(app.GetEnvironment().Open(db->path(), "101", false, "zwd"));
    ASSERT_TRUE(app.GetEnvironment().LoadRights());
    CKqTemplateList* list = module->TemplateList();
    ASSERT_NE(list, nullptr);
    list->Refresh();
    list->clearSelection();
    list->topLevelItem(module->FindFormEntryIndex(CDulkpzDoc::kKind, 0))->setSelected(true);
    module->OpenDocument();
    EXPECT_EQ(ui.messageTexts().last(),
              "您无“记账凭证”的使用权！\n\n有此权限的操作员：102 ×××。"
              "可用“文件→操作环境注册”换用其中一位。");
    EXPECT_TRUE(frame->childFrames().isEmpty());
}
