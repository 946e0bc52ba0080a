// The voucher document on a small year file: its layout and the header in
// the note cells, the date checks, the rows as the voucher view changes them
// (accounts taken, amounts following, lines inserted, the form following
// the rows), a quantity voucher opened in form 1, and the right to make
// vouchers.
#include <gtest/gtest.h>

#include "forms/ui/kqtemplatelist.h"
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
