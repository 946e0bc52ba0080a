// The voucher view on its document: the layout with its total row, which
// cells may be edited, what a committed cell sets off (account lookups,
// amounts between debit and credit, quantity and rate), the form switch when
// the account cell is left, the numbering and the printed voucher number.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ledger/exchangerate.h"
#include "ledger/ui/dulkpzview.h"
#include "voucherdocfixture.h"

namespace {

// Drives the voucher view as the grid would, by writing a cell and calling the view's handler, and
// checks what changes in the document, the information box and the messages. OpenNew puts a new
// voucher and its view into the two members that the other helpers work on, so it has to come
// first. Commit stands for a finished entry in a body cell; leaving the cell is a separate step,
// and the one that changes the form. Account data, rates and review marks are set by SQL ahead of
// the action that reads them.
class VoucherViewTest : public VoucherDocTest {
protected:
    CDulkpzView* ViewOf(CDulkpzDoc* doc) {
        return doc && !doc->views().isEmpty() ? dynamic_cast<CDulkpzView*>(doc->views().first())
                                              : nullptr;
    }
    // A new voucher in its view.
    void OpenNew() {
        // The ASSERT macros need a function returning void, so the results go into members.
        doc = NewVoucher();
        ASSERT_NE(doc, nullptr);
        view = ViewOf(doc);
        ASSERT_NE(view, nullptr);
    }
    // The text as the grid leaves it in the cell, then its commit.
    void Commit(int row, int field, const QString& text) {
        // Looked up on each call, because the column of a field depends on the form and a field
        // the form doesn't show gives a negative number.
        const int column = doc->FindColumnByField(field);
        ASSERT_GE(column, 0) << field;
        // The document is written first: the handler works on a row that already holds the new
        // text, and may still replace it, as it does with a linked account.
        doc->SetCellValue(row, column, "TEXT", text);
        view->OnCellCommitted(text, row, column, "TEXT");
    }
    // Enters an account of a foreign-currency kind and leaves its cell, so
    // that the voucher shows quantity and rate.
    void SwitchToFormOne() {
        // The commit only looks the account up. The form changes when the cell is left, so both
        // calls are needed.
        Commit(0, CDulkpzDoc::FieldAccount, "1122");
        view->OnCellLeaving(0, doc->FindColumnByField(CDulkpzDoc::FieldAccount), "TEXT");
        ASSERT_EQ(doc->m_entry.nForm, 1);
    }
    QChar AccountMark(int row) {
        // The row state holds one character per column; '1' in the account column marks a code
        // that can't take postings.
        return doc->m_rowStates.at(row).at(doc->FindColumnByField(CDulkpzDoc::FieldAccount));
    }

    // Both are set by OpenNew and set again when a test reopens a voucher; this class never
    // deletes them.
    CDulkpzDoc* doc = nullptr;
    CDulkpzView* view = nullptr;
};

TEST_F(VoucherViewTest, ANewVoucherOpensOnItsNumberWithOneTotalRowAndTypedNoteCells) {
    OpenNew();
    EXPECT_EQ(view->TotalRowCount(), 1);
    EXPECT_EQ(view->FormFootRows(), 1);
    EXPECT_TRUE(view->IsEditable());
    int line = 0, position = 0;
    bool tail = false;
    // The position alone doesn't name a cell: tail tells whether the note lies in the foot or the
    // head of the form.
    ASSERT_TRUE(doc->FindNoteFieldByText("凭证号", line, position, tail));
    EXPECT_EQ(view->CurrentCell(), (CKqCellRef{line, position, tail ? "FOOT" : "HEAD"}));

    // The number is digits only while the year has no voucher class.
    const struct {
        const char* name;
        const char* type;
        bool classes;
    } types[] = {{"制证年", "STRING DIGIT", false},
                 {"附件数", "STRING DIGIT", false},
                 {"凭证号", "STRING DIGIT", false},
                 {"凭证号", "STRING NOT |[]'\"", true}};
    for (const auto& t : types) {
        // The class is inserted just before the last case, so the cases ahead of it still see a
        // year without one.
        if (t.classes) db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
        ASSERT_TRUE(doc->FindNoteFieldByText(t.name, line, position, tail));
        QString text, shown;
        int width = 0, decimals = 0;
        // The output named shown receives the cell's type, and that is what the table lists.
        view->GetCellValue(line, position, tail ? "FOOT" : "HEAD", text, shown, width, decimals);
        EXPECT_EQ(shown, t.type) << t.name;
    }
    // Body cells keep their column's type; the name column is never typed in.
    QString text, type;
    int width = 0, decimals = 0;
    const int debit = doc->FindColumnByField(CDulkpzDoc::FieldDebit);
    view->GetCellValue(0, debit, "TEXT", text, type, width, decimals);
    EXPECT_TRUE(type.startsWith("NUMBER"));
}

// A commit looks the code up, puts the full name and the kind into two hidden cells past the last
// column, and marks a code that has sub-accounts or isn't in the chart. A linked account is taken
// out again, which leaves an empty cell without a mark.
TEST_F(VoucherViewTest, AnEnteredAccountBringsItsNameAndKindAndMarksWhatIsNoPostingAccount) {
    // This value makes 1221-01 a linked account.
    db->execute("UPDATE SUBT SET OP='1' WHERE KNO='1221-01'");
    OpenNew();
    struct Case {
        const char* code;
        QChar mark;
        const char* name;  // the hidden full name (no name column in form 0)
        // Empty when the chart has no such account or the code was removed.
        const char* kind;
        const char* kept;  // what stays in the account cell
    } cases[] = {
        {"1001", u'0', "现金", "0", "1001"},
        {"1002-01", u'0', "银行存款/工行", "0", "1002-01"},
        {"1002", u'1', "银行存款", "0", "1002"},  // has sub-accounts
        {"9999", u'1', "", "", "9999"},           // not in the chart
        {"1221", u'1', "", "", "1221"},           // only its sub-account is
        {"", u'0', "", "", ""},
        {"1221-01", u'0', "", "", ""},  // linked to the generator: removed
    };
    // The visible columns end at n - 1, so cell n holds the full name and n + 1 the kind.
    const int n = doc->GetColumnCount();
    ASSERT_LT(doc->FindColumnByField(CDulkpzDoc::FieldName), 0);
    for (const Case& c : cases) {
        // Clears the hidden cells and the marks, so that a case can't pass on what the one before
        // it left.
        doc->SetCellValue(0, n, "TEXT", QString());
        doc->SetCellValue(0, n + 1, "TEXT", QString());
        doc->m_rowStates[0].fill(u'0');
        Commit(0, CDulkpzDoc::FieldAccount, c.code);
        EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), c.kept) << c.code;
        EXPECT_EQ(AccountMark(0), c.mark) << c.code;
        EXPECT_EQ(doc->m_rows[0].value(n), c.name) << c.code;
        EXPECT_EQ(doc->m_rows[0].value(n + 1), c.kind) << c.code;
        const int column = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
        // The colour must follow the mark both ways: present on a marked code and absent on the
        // others.
        EXPECT_EQ(view->GetCellTextColor(column, 0, "TEXT") == 0x00FF0000, c.mark == u'1')
            << c.code;
    }
    // Unusable codes are answered by the mark and the colour alone, without a message that would
    // interrupt typing.
    EXPECT_TRUE(ui.messages().isEmpty());

    // Entering the account cell of a line shows what the chart says.
    ASSERT_TRUE(frame->outBox()->isVisible()) << "an editable voucher shows the information box";
    // Written without a commit, since entering the cell has to bring up the information by itself.
    doc->SetCellValue(0, doc->FindColumnByField(CDulkpzDoc::FieldAccount), "TEXT", "1002-01");
    view->OnCellEntered(0, doc->FindColumnByField(CDulkpzDoc::FieldAccount), "TEXT");
    EXPECT_EQ(InfoList(), QStringList({"代码：1002-01", "名称：银行存款/工行", "1  级：银行存款",
                                       "2  级：工行"}));
    view->OnCellLeaving(0, doc->FindColumnByField(CDulkpzDoc::FieldAccount), "TEXT");
    EXPECT_TRUE(InfoList().isEmpty());

    // An account with sub-accounts gets a warning line ahead of its data; for an unknown code the
    // warning is the only line.
    view->ShowAccountInfo(0, "1002");
    EXPECT_EQ(InfoList(), QStringList({"科目：1002 非最低级！", "代码：1002", "名称：银行存款",
                                       "1  级：银行存款"}));
    view->ShowAccountInfo(0, "77");
    EXPECT_EQ(InfoList(), QStringList({"科目：77 不存在！"}));
}

// The row keeps amount = quantity * rate. An amount entered over a quantity gives the rate, 100 /
// 4 = 25, and a new quantity or rate gives the amount, 5 * 25 = 125. The result goes to the side
// in use, or to debit when both are empty.
TEST_F(VoucherViewTest, AmountsMoveBetweenDebitAndCreditAndFollowQuantityAndRate) {
    OpenNew();
    // Quantity and rate have columns only after this switch, and the cases below write to them.
    SwitchToFormOne();
    using F = CDulkpzDoc::Field;
    struct Case {
        const char* name;
        // These already include the committed text: the case that enters quantity 5 starts with 5
        // beside the old rate 25 and the old debit 100.
        const char *q, *r, *d, *c;  // the row before
        int field;
        const char* text;
        // Zero also stands for an empty cell, because the texts are compared as numbers.
        double eq, er, ed, ec;  // the row after
    } cases[] = {
        {"debit empties the credit", "", "", "", "50", F::FieldDebit, "100", 0, 0, 100, 0},
        {"credit empties the debit", "", "", "80", "", F::FieldCredit, "30", 0, 0, 0, 30},
        {"debit over a quantity gives the rate", "4", "", "", "", F::FieldDebit, "100", 4, 25, 100,
         0},
        {"a new quantity moves the debit", "5", "25", "100", "", F::FieldQuantity, "5", 5, 25, 125,
         0},
        {"a quantity after the rate keeps it", "4", "25", "", "", F::FieldQuantity, "4", 4, 25, 100,
         0},
        {"a quantity without a rate derives it", "4", "", "", "100", F::FieldQuantity, "4", 4, 25,
         0, 100},
        {"a new rate gives the debit", "5", "30", "100", "", F::FieldRate, "30", 5, 30, 150, 0},
        {"a rate on a credit line gives the credit", "2", "7", "", "9", F::FieldRate, "7", 2, 7, 0,
         14},
        {"a negative rate turns positive", "2", "-3", "", "", F::FieldRate, "-3", 2, 3, 6, 0},
        {"a zero debit keeps the credit", "", "", "", "40", F::FieldDebit, "0", 0, 0, 0, 40},
    };
    for (const Case& c : cases) {
        // All four cells are set again for each case, so nothing carries over from the one before.
        SetCell(doc, 0, F::FieldQuantity, c.q);
        SetCell(doc, 0, F::FieldRate, c.r);
        SetCell(doc, 0, F::FieldDebit, c.d);
        SetCell(doc, 0, F::FieldCredit, c.c);
        Commit(0, c.field, c.text);
        EXPECT_DOUBLE_EQ(StrToDouble(Cell(doc, 0, F::FieldQuantity)), c.eq) << c.name;
        EXPECT_DOUBLE_EQ(StrToDouble(Cell(doc, 0, F::FieldRate)), c.er) << c.name;
        EXPECT_DOUBLE_EQ(StrToDouble(Cell(doc, 0, F::FieldDebit)), c.ed) << c.name;
        EXPECT_DOUBLE_EQ(StrToDouble(Cell(doc, 0, F::FieldCredit)), c.ec) << c.name;
    }
    // The sequence of the example: quantity 4 and debit 100, then quantity 5.
    SetRows(doc, {{"", "1122", "", "", ""}});
    // Here each step works on what the last one left: 100 / 4 = 25 becomes the rate, and 5 * 25 =
    // 125 the new debit.
    Commit(0, F::FieldQuantity, "4");
    Commit(0, F::FieldDebit, "100");
    EXPECT_EQ(Cell(doc, 0, F::FieldRate), "25");
    Commit(0, F::FieldQuantity, "5");
    EXPECT_EQ(Cell(doc, 0, F::FieldDebit), "125");
    EXPECT_EQ(Cell(doc, 0, F::FieldCredit), "");
}

// The first line is not edited until the end, so it shows whether rows survive a change of layout
// that may move their fields to other columns.
TEST_F(VoucherViewTest, LeavingTheAccountCellSwitchesTheFormAndKeepsTheRows) {
    OpenNew();
    SetRows(doc, {{"收现", "1001", "100", ""}, {"外币", "", "", "100"}});
    Commit(1, CDulkpzDoc::FieldAccount, "1122");
    EXPECT_EQ(doc->m_entry.nForm, 0) << "only when the cell is left";
    // The column passed here is that of form 0; after the call it has to be looked up again.
    view->OnCellLeaving(1, doc->FindColumnByField(CDulkpzDoc::FieldAccount), "TEXT");
    EXPECT_EQ(doc->m_entry.nForm, 1);
    EXPECT_GE(doc->FindColumnByField(CDulkpzDoc::FieldRate), 0);
    // The view has to follow the document's new column count, or it would address cells by the old
    // layout.
    EXPECT_EQ(view->Columns(), doc->GetColumnCount());
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), "1001");
    EXPECT_EQ(Cell(doc, 1, CDulkpzDoc::FieldAccount), "1122");
    EXPECT_DOUBLE_EQ(StrToDouble(Cell(doc, 1, CDulkpzDoc::FieldCredit)), 100);
    // Back to the plain form once no line keeps quantities or a currency.
    Commit(1, CDulkpzDoc::FieldAccount, "1001");
    view->OnCellLeaving(1, doc->FindColumnByField(CDulkpzDoc::FieldAccount), "TEXT");
    EXPECT_EQ(doc->m_entry.nForm, 0);
    EXPECT_EQ(view->Columns(), doc->GetColumnCount());
}

// On a linked account the amounts can't be typed, and the account itself is locked once the line
// has an amount: row 0 is still open, row 1 with its 5 is not, though its summary is. A reviewed
// voucher takes no typing at all.
TEST_F(VoucherViewTest, LinkedAccountsLockTheirAmountsAndReadOnlyVouchersLockEverything) {
    db->execute("UPDATE SUBT SET OP='1' WHERE KNO='1221-01'");
    OpenNew();
    const int account = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
    const int debit = doc->FindColumnByField(CDulkpzDoc::FieldDebit);
    const int summary = doc->FindColumnByField(CDulkpzDoc::FieldSummary);
    SetRows(doc, {{"a", "1221-01", "", ""}, {"b", "1221-01", "5", ""}, {"c", "1001", "5", ""}});
    EXPECT_TRUE(view->IsCellEditable(0, account, "TEXT")) << "no amount yet";
    EXPECT_FALSE(view->IsCellEditable(0, debit, "TEXT"));
    EXPECT_FALSE(view->IsCellEditable(1, account, "TEXT"));
    EXPECT_TRUE(view->IsCellEditable(1, summary, "TEXT"));
    EXPECT_TRUE(view->IsCellEditable(2, account, "TEXT"));
    EXPECT_TRUE(view->IsCellEditable(2, debit, "TEXT"));
    // Pasted whole rows keep a linked account; typing it into one cell does not.
    view->SelectWholeRowOrColumn(0, 0, "TEXTL");
    Commit(0, CDulkpzDoc::FieldAccount, "1221-01");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), "1221-01");
    // Back to a single cell, since the selection decides whether a linked account counts as pasted
    // or typed.
    view->SetCurrentCell(0, account, 0, "TEXT");
    Commit(0, CDulkpzDoc::FieldAccount, "1221-01");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), "");
    // Stands for the generator at work: while it is set, the amounts of linked accounts are open.
    // It goes back to 0 before the rest of the test.
    view->m_nFilling = 1;
    EXPECT_TRUE(view->IsCellEditable(1, debit, "TEXT"));
    // The generator's fill keeps a linked account.
    Commit(0, CDulkpzDoc::FieldAccount, "1221-01");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), "1221-01");
    view->m_nFilling = 0;

    // A reviewed voucher: the view takes no typing.
    doc->SetCellValue(0, account, "TEXT", "1001");
    doc->SetCellValue(1, account, "TEXT", "6001");
    doc->SetCellValue(2, account, "TEXT", "6001");
    SetHeader(doc, "20260110", "0001");
    ASSERT_TRUE(doc->SaveData(false));
    // The old doc and view are not used after this; both are set anew from the reopened voucher.
    doc->OnCloseDocument();
    flush();
    // The review is written while the voucher is closed, so that the next opening reads it.
    db->execute("UPDATE CERDIR SET OPN='103',MK='4'");
    doc = OpenVoucher("01_0001");
    view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->IsEditable());
    EXPECT_EQ(view->CurrentCell(), (CKqCellRef{0, 0, "TEXT"}))
        << "a stored voucher opens on its lines";
    const QString before = Cell(doc, 0, CDulkpzDoc::FieldSummary);
    view->SetCurrentCell(0, summary, 0, "TEXT");
    view->OnChar("x");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldSummary), before);
}

// Text that is no number adds nothing: the credits 60 and "x" give 60.00, and the difference shown
// is 100.5 - 60 = 40.50. When the sides agree, the difference is empty.
TEST_F(VoucherViewTest, TheTotalRowSumsDebitAndCreditAndTheNotesShowTheirPeople) {
    OpenNew();
    SetRows(doc, {{"a", "1001", "100.5", ""}, {"b", "6001", "", "60"}, {"c", "6001", "", "x"}});
    CKqGridDC screen;
    EXPECT_EQ(view->TotalRowTexts(screen), QStringList({"借-贷=40.50", "100.50", "60.00"}));
    SetRows(doc, {{"a", "1001", "1234.5", ""}, {"b", "6001", "", "1234.5"}});
    EXPECT_EQ(view->TotalRowTexts(screen), QStringList({"", "1,234.50", "1,234.50"}));

    // On paper a page sums its own rows with the page-total flag, else the
    // running total from the first row.
    const int rpp = view->GetRowsPerPage(true);
    // With no rows on a page the sums below would compare 0 with 0.
    ASSERT_GT(rpp, 0);
    QList<Row> rows;
    // Each row has a debit of 1, so a sum is also the number of rows counted. These rows fill two
    // pages and start a third.
    for (int r = 0; r < 2 * rpp + 1; ++r) rows.append({"x", "1001", "1", ""});
    SetRows(doc, rows);
    // The last value is the first row of the page, so this is the second page.
    CKqGridDC page2{nullptr, true, rpp};
    double debit = 0, credit = 0;
    doc->m_entry.PageTotals = 0;
    view->SumDebitCredit(page2, debit, credit);
    EXPECT_DOUBLE_EQ(debit, 2 * rpp);
    // With the flag set, the second page counts only its own rows. The screen sum below still
    // takes all rows, although the flag stays 1.
    doc->m_entry.PageTotals = 1;
    view->SumDebitCredit(page2, debit, credit);
    EXPECT_DOUBLE_EQ(debit, rpp);
    view->SumDebitCredit(screen, debit, credit);
    EXPECT_DOUBLE_EQ(debit, 2 * rpp + 1);

    doc->m_strMakerText = "操作员(102)";
    doc->m_strReviewerText = "复核员(103)";
    // The note 记账员 shows the reviewer's text too, and 附件数 keeps the text passed in.
    const QList<std::pair<QString, QString>> notes = {{"制证员", "操作员(102)"},
                                                      {"复核员", "复核员(103)"},
                                                      {"记账员", "复核员(103)"},
                                                      {"附件数", "2"}};
    for (const auto& [name, expected] : notes) {
        QString text = "2";
        view->FillNoteFieldValues(name, text);
        EXPECT_EQ(text, expected) << name.toStdString();
    }

    // The page part appears only when there is more than one page.
    EXPECT_EQ(CDulkpzView::PrintedNumberText("0005", 1, 2), "第0005(1/2)号");
    EXPECT_EQ(CDulkpzView::PrintedNumberText("0005", 2, 2), "第0005(2/2)号");
    EXPECT_EQ(CDulkpzView::PrintedNumberText("0005", 1, 1), "第0005号");
}

TEST_F(VoucherViewTest, NumberingGivesTheFirstFreeOrTheNextNumberOrSaysWhyNot) {
    // The gap at 3 tells the two modes apart: 0 fills it, while 1 goes on after the highest
    // number, 4, and gives 5.
    for (const char* number : {"0001", "0002", "0004"})
        ASSERT_TRUE(SaveNew("20260110", number, balanced));
    OpenNew();
    // The number is left empty, so what is read afterwards comes from MakeVoucherNumber.
    SetHeader(doc, "20260115", "");
    view->MakeVoucherNumber(0);
    EXPECT_EQ(Head(doc, "凭证号"), "0003");
    view->MakeVoucherNumber(1);
    EXPECT_EQ(Head(doc, "凭证号"), "0005");
    EXPECT_TRUE(view->IsChanged());

    // A typed number is completed; one without a number part becomes 1.
    int line = 0, position = 0;
    bool tail = false;
    ASSERT_TRUE(doc->FindNoteFieldByText("凭证号", line, position, tail));
    // "7" is filled up with zeros to four digits.
    view->OnCellCommitted("7", line, position, tail ? "FOOT" : "HEAD");
    EXPECT_EQ(Head(doc, "凭证号"), "0007");

    // This closes January, the month of the voucher's date, so numbering is refused and the number
    // already in the head has to stay.
    db->execute("UPDATE SYSTAB SET MM=1");
    SetHeader(doc, "20260115", "0007");
    view->MakeVoucherNumber(0);
    EXPECT_EQ(ui.messages().last().text, "本月已作月结，不能再作凭证！\n无法产生凭证号！");
    EXPECT_EQ(Head(doc, "凭证号"), "0007");
    // The box may hold earlier lines, so only the last two are compared.
    EXPECT_EQ(InfoList().mid(InfoList().size() - 2),
              QStringList({"本月已作月结，不能再作凭证！", "无法产生凭证号！"}));
}

// The rate is MY2 / MY1 of the latest entry on or before the date: 710 / 100 = 7.1 from 20260115,
// 7 / 1 = 7 before that, and 0 ahead of the first entry. An account without a currency, an empty
// code and an unknown one give 0 as well.
TEST_F(VoucherViewTest, AForeignCurrencyLineIsOfferedTheRateOfItsDate) {
    db->execute("UPDATE SUBT SET FZN='USD' WHERE KNO='1122'");
    db->execute("INSERT INTO WBT(WNO,NA,HO) VALUES('USD','美元','')");
    db->execute("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('USD','20260101',1,7)");
    db->execute("INSERT INTO WBR(WNO,T,MY1,MY2) VALUES('USD','20260115',100,710)");
    const struct {
        const char* date;
        const char* account;
        double rate;
    } rates[] = {{"20251231", "1122", 0},   {"20260101", "1122", 7},   {"20260114", "1122", 7},
                 {"20260115", "1122", 7.1}, {"20261231", "1122", 7.1}, {"20260120", "1001", 0},
                 {"20260120", "", 0},       {"20260120", "9999", 0}};
    for (const auto& c : rates)
        EXPECT_DOUBLE_EQ(GetExchangeRate(c.date, c.account, db, 1), c.rate)
            << c.date << " " << c.account;

    OpenNew();
    SwitchToFormOne();
    SetHeader(doc, "20260116", "0001");
    // The quantity comes first, so that the proposed rate has something to work on: 16 January
    // takes the entry of the 15th, and 100 * 7.1 = 710 goes to debit.
    Commit(0, CDulkpzDoc::FieldQuantity, "100");
    const int rate = doc->FindColumnByField(CDulkpzDoc::FieldRate);
    view->ProposeExchangeRate(0, rate);
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldRate), "7.1");
    EXPECT_DOUBLE_EQ(StrToDouble(Cell(doc, 0, CDulkpzDoc::FieldDebit)), 710);
    // A rate typed already stays.
    SetCell(doc, 0, CDulkpzDoc::FieldRate, "7.3");
    view->ProposeExchangeRate(0, rate);
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldRate), "7.3");
}

TEST_F(VoucherViewTest, PrintingLeavesTheNumberToItsLeadingNoteAndDrawsTheAccountsName) {
    OpenNew();
    SetRows(doc, {{"a", "1001", "100", ""}, {"b", "6001", "", "100"}});
    // The rows were set without entering their accounts, so the lookup is called here to fill the
    // hidden full name that the account cell draws.
    for (int r = 0; r < 2; ++r)
        view->OnAccountEntered(doc->m_rows[r].value(doc->FindColumnByField(2)), r,
                               doc->FindColumnByField(2));
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CKqGridDC paper{&painter, true, 0};
    CKqGridDC screen{&painter, false, 0};
    // The number cell is left to its leading note on paper.
    int line = 0, position = 0;
    bool tail = false;
    ASSERT_TRUE(doc->FindNoteFieldByText("凭证号", line, position, tail));
    // True means the view has dealt with the cell itself; false leaves it to the grid's own
    // drawing.
    EXPECT_TRUE(view->DrawSpecialCell(paper, line, position, tail ? "FOOT" : "HEAD"));
    EXPECT_FALSE(view->DrawSpecialCell(screen, line, position, tail ? "FOOT" : "HEAD"));
    SetHead(doc, "凭证号", "0005");
    for (const CKqFormNote& note : doc->m_formDef.m_notes) {
        QString text = note.sWords;
        // The text is changed in place, and the result tells whether the note is drawn at all.
        const bool drawn = view->PrepareNoteText(paper, note, text);
        if (note.sNote == "凭证号前导") {
            EXPECT_EQ(text, "第0005号");
        }
        // On paper the leading note already ends in 号, so drawing the suffix would print it twice.
        if (note.sNote == "凭证号后缀") {
            EXPECT_FALSE(drawn);
        }
        // Starts again from the form's own words, since the paper call may have changed the text.
        text = note.sWords;
        EXPECT_TRUE(view->PrepareNoteText(screen, note, text));
        if (note.sNote == "凭证号前导") {
            EXPECT_EQ(text, "第");
        }
    }
    // Form 0 shows no name column: the account cell shows the full name.
    EXPECT_TRUE(view->DrawSpecialCell(screen, 0, doc->FindColumnByField(2), "TEXT"));
    EXPECT_FALSE(view->DrawSpecialCell(screen, 0, doc->FindColumnByField(1), "TEXT"));
    // The whole page paints (total row, notes, body) on the screen and on paper.
    view->OnDraw(screen);
    view->OnDraw(paper);
}

// Here the grid carries the entry: the keys go in one by one, and moving to the debit cell commits
// the code and sets off the lookup without the test calling a handler.
TEST_F(VoucherViewTest, TypedAccountsAreLookedUpAsTheCellIsLeftAndEnterOpensTheDirectory) {
    OpenNew();
    const int account = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
    const int debit = doc->FindColumnByField(CDulkpzDoc::FieldDebit);
    view->SetCurrentCell(0, account, 0, "TEXT");
    for (const char* c : {"1", "0", "0", "2"}) view->OnChar(QString::fromLatin1(c));
    view->SetCurrentCell(0, debit, 0, "TEXT");
    EXPECT_EQ(Cell(doc, 0, CDulkpzDoc::FieldAccount), "1002");
    EXPECT_EQ(AccountMark(0), u'1');
    EXPECT_EQ(doc->m_rows[0].value(doc->GetColumnCount()), "银行存款");

    // Enter on an account cell whose code is not in the chart is taken by
    // the view (the directory is asked for); on a code of the chart and on
    // other cells it is the grid's.
    doc->SetCellValue(0, account, "TEXT", "9999");
    view->SetCurrentCell(0, account, 0, "TEXT");
    EXPECT_TRUE(view->OnEnterKey());
    // The current cell stays on the account, as the key was used up and didn't move on.
    EXPECT_EQ(view->CurrentCell().column, account);
    doc->SetCellValue(0, account, "TEXT", "1001");
    // The code was changed in the document beneath the current cell, so the view is made to take
    // it up before Enter is tried again.
    view->RefreshCurrentCell();
    EXPECT_FALSE(view->OnEnterKey());
    view->SetCurrentCell(0, debit, 0, "TEXT");
    EXPECT_FALSE(view->OnEnterKey());
}

}  // namespace
