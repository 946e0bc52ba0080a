// The voucher view's commands: when each may run, the context menu's
// entries, review and its cancellation from the voucher's window, and
// browsing the chosen vouchers.
#include <gtest/gtest.h>

#include <QMenu>

#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/dulkpzview.h"
#include "platform/print_pdf.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "voucherdocfixture.h"

namespace {

// Drives a voucher window through its commands and checks the result in the view, the document,
// the tables and the log. A test saves vouchers, opens one through a helper that sets doc and
// view, places the cursor or changes document fields, and then runs a command. The cursor matters,
// since several commands are enabled by the cell it stands on. Answers for modal dialogs and file
// choices are queued before the command that asks for them. The operator at work is 102, so a
// voucher handed to another maker opens read-only and can be reviewed.
class VoucherCommandsTest : public VoucherDocTest {
protected:
    // The fatal assertions need a void function and end only this helper, not the test that called
    // it. A caller that goes on to use view must therefore check it again, as the loop over the
    // command cases does.
    void Open(const QString& entry) {
        doc = OpenVoucher(entry);
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->views().isEmpty());
        view = dynamic_cast<CDulkpzView*>(doc->views().first());
        ASSERT_NE(view, nullptr);
    }
    void OpenNew() {
        doc = NewVoucher();
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CDulkpzView*>(doc->views().first());
        ASSERT_NE(view, nullptr);
    }
    // Saves 03_0001 .. 03_000n made by 102, then hands them to maker.
    void SaveVouchers(int count, const QString& maker = "102") {
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(SaveNew("20260310", QString::asprintf("%04d", i), balanced));
        // Neither update has a WHERE, so every voucher stored so far changes its maker. Vouchers
        // that must keep their own maker have to be saved after this call. The directory and the
        // lines both carry the maker and are changed together.
        db->execute("UPDATE CERDIR SET OPP=?", {maker});
        db->execute("UPDATE P0 SET OPNO=?", {maker});
    }
    QString Shown() const { return doc->m_head.m_strMonth + "_" + doc->m_head.m_strNumber; }
    // Gives reviewer and mark in one string: "102/4" once 102 has reviewed, "/0" for a voucher
    // without a reviewer, whose OPN is Null.
    QString Reviewer(const QString& number) {
        return QueryScalarString(db, {"SELECT Trim(OPN)&'/'&MK FROM CERDIR WHERE CER=?", {number}});
    }
    // Deleting the row is not enough: the environment must load the rights again before a command
    // rule sees the change.
    static void Revoke(kqtest::TestApp& app, fw::Database* db, const QString& right) {
        db->execute("DELETE FROM PWR WHERE OPNO='102' AND PWR=?", {right});
        app.GetEnvironment().LoadRights();
    }

    CDulkpzDoc* doc = nullptr;
    CDulkpzView* view = nullptr;
};

// Runs one table of situations against the enabling rules. Each setup starts from the same stored
// voucher, 03_0001 made by 103, so everything a setup may change is put back at the end of its
// round.
TEST_F(VoucherCommandsTest, EachCommandRunsExactlyWhenItsRuleHolds) {
    SaveVouchers(1, "103");
    using Setup = std::function<void()>;
    // Moves off the number cell into the first line. The lambda captures by reference, so it acts
    // on the view that the running setup has just opened.
    const auto body = [&]() { view->SetCurrentCell(0, 0, 0, "TEXT"); };
    struct Case {
        const char* what;
        Setup setup;
        std::vector<std::pair<unsigned, int>> expected;
    };
    const QList<Case> cases = {
        {"a new voucher on its number cell",
         [&]() { OpenNew(); },
         {{res::ID_ZW_LARGEST_NUMBER, 1},
          {res::ID_ZW_FREE_NUMBER, 1},
          {res::ID_ZW_OPEN_ACCOUNT_BOOK, 0},
          {res::ID_ZW_TRANSFER_EXCHANGE, 0},
          {res::ID_ZW_VOUCHER_GENERATOR, 0},
          {res::ID_ZW_ENTRY_TEMPLATES, 1},
          {res::ID_KQ_GO_BACK, 0},
          {res::ID_ZW_PRINT_SEVERAL, 0},
          {res::ID_ZW_REVIEW_VOUCHERS, 0},
          {res::ID_ZW_CANCEL_REVIEW, 0},
          {res::ID_EDIT_COPY, 1},
          {res::ID_ZW_ACCOUNTS, 1}}},
        {"a new voucher in its lines",
         [&]() {
             OpenNew();
             body();
         },
         {{res::ID_ZW_LARGEST_NUMBER, 0},
          {res::ID_ZW_FREE_NUMBER, 0},
          {res::ID_ZW_OPEN_ACCOUNT_BOOK, 1},
          {res::ID_ZW_TRANSFER_EXCHANGE, 1},
          {res::ID_ZW_VOUCHER_GENERATOR, 1}}},
        {"lines already filled by the generator",
         [&]() {
             OpenNew();
             body();
             // A key already set blocks a second run of the generator but leaves the exchange
             // transfer open, which shows that the two rules differ.
             doc->m_strGeneratorKey = "K1";
         },
         {{res::ID_ZW_VOUCHER_GENERATOR, 0}, {res::ID_ZW_TRANSFER_EXCHANGE, 1}}},
        {"without the rights of books, templates and the exchange transfer",
         [&]() {
             // The same cell as in the case of a new voucher in its lines, where the book and the
             // transfer are enabled, so the zeros here come from the rights alone. They are
             // revoked before the window opens.
             for (const char* right : {"0101", "0121", "0122", "0124"}) Revoke(app, db, right);
             OpenNew();
             body();
         },
         {{res::ID_ZW_OPEN_ACCOUNT_BOOK, 0},
          {res::ID_ZW_ENTRY_TEMPLATES, 0},
          {res::ID_ZW_TRANSFER_EXCHANGE, 0}}},
        {"another maker's voucher",
         [&]() {
             // The cursor is in the lines, yet transfer and generator stay disabled, because
             // another maker's voucher is read-only. Review is enabled for that same reason of a
             // different maker.
             Open("03_0001");
             body();
         },
         {{res::ID_ZW_REVIEW_VOUCHERS, 1},
          {res::ID_ZW_CANCEL_REVIEW, 0},
          {res::ID_ZW_TRANSFER_EXCHANGE, 0},
          {res::ID_ZW_VOUCHER_GENERATOR, 0}}},
        {"another maker's voucher without the right to review",
         [&]() {
             Revoke(app, db, "0117");
             Open("03_0001");
         },
         {{res::ID_ZW_REVIEW_VOUCHERS, 0}}},
        {"a voucher this operator reviewed in an open month",
         [&]() {
             // Writes the state that a review by 102 leaves behind: the reviewer's number and mark
             // 4.
             db->execute("UPDATE CERDIR SET OPN='102',MK='4'");
             Open("03_0001");
         },
         {{res::ID_ZW_REVIEW_VOUCHERS, 0}, {res::ID_ZW_CANCEL_REVIEW, 1}}},
        {"a reviewed voucher of a month closed meanwhile",
         [&]() {
             db->execute("UPDATE CERDIR SET OPN='102',MK='4'");
             Open("03_0001");
             // The month is closed after the voucher was opened, so the rule has to look at the
             // closing month when it is asked and not keep what held at opening. MM=3 closes
             // March, the month of 03_0001.
             db->execute("UPDATE SYSTAB SET MM=3");
         },
         {{res::ID_ZW_CANCEL_REVIEW, 0}}},
        {"a voucher another operator reviewed",
         [&]() {
             db->execute("UPDATE CERDIR SET OPN='103',MK='4'");
             Open("03_0001");
         },
         {{res::ID_ZW_REVIEW_VOUCHERS, 0}, {res::ID_ZW_CANCEL_REVIEW, 0}}},
        {"browsing the chosen vouchers",
         [&]() {
             Open("03_0001");
             // An index of 0 is a valid place in the chosen list, so it must already count as
             // browsing; a test for a nonzero index would disable these four commands on the first
             // voucher.
             doc->m_nCurrent = 0;
         },
         {{res::ID_KQ_GO_BACK, 1},
          {res::ID_KQ_GO_FORWARD, 1},
          {res::ID_ZW_PRINT_SEVERAL, 1},
          {res::ID_ZW_FORM_PRINT_SEVERAL, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        // Catches a setup whose helper gave up early, since view was cleared after the previous
        // case.
        ASSERT_NE(view, nullptr);
        for (const auto& [id, enabled] : c.expected)
            EXPECT_EQ(view->IsCommandEnabled(id), enabled) << id;
        // The menus ask the same rule.
        EXPECT_EQ(fw::queryCommand(*view, res::ID_ZW_LARGEST_NUMBER).enabled(),
                  view->IsCommandEnabled(res::ID_ZW_LARGEST_NUMBER) != 0);
        // The windows go before the tables are reset, so the next setup opens its voucher afresh
        // from the restored data.
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        flush();
        view = nullptr;
        db->execute("UPDATE CERDIR SET OPN=Null,MK='0'");
        db->execute("UPDATE SYSTAB SET MM=0");
        for (const char* right : {"0101", "0117", "0121", "0122", "0124"}) {
            // Deleting first keeps the insert from adding a second row for a right that this case
            // never revoked.
            db->execute("DELETE FROM PWR WHERE OPNO='102' AND PWR=?", {QString(right)});
            db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)", {QString(right)});
        }
        app.GetEnvironment().LoadRights();
        // The month is fetched again after SYSTAB went back to 0, or the closed March of one case
        // could reach into the next.
        app.GetEnvironment().GetMonth(true);
    }
}

TEST_F(VoucherCommandsTest, TheContextMenuOffersTheVoucherCommandsBeforeCut) {
    OpenNew();
    QMenu* menu = view->ContextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    // After the grid's odd and even page entries and their separator.
    for (QAction* action : menu->actions().mid(3)) {
        // The comparison covers only what comes before Cut; the entries from there on are left
        // out.
        if (fw::commandIdOf(action) == res::ID_EDIT_CUT) break;
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    // Two pairs of entries show one key. F2 means the free number or the account directory
    // depending on the cell, and F11 reviews or cancels depending on the voucher's state.
    EXPECT_EQ(texts, QStringList({"查找连续可用凭证号(&Y)\tF2", "查找最大凭证号(&M)\tCtrl+F2",
                                  "会计科目...(&S)\tF2", "分录模板...", "凭证生成器...", "查分类账",
                                  "-", "上一张凭证\tCtrl+PaUp", "下一张凭证\tCtrl+PaDn", "-",
                                  "复核登账\tF11", "取消复核\tF11", "-", "结转汇兑损益", "-",
                                  "打印多张凭证", "套打多张凭证", "-"}));
    // Applies the view's rules to the entries. The cursor is still on the number cell of a new
    // voucher, so the free number is enabled, and there is no chosen list to go back in.
    fw::updateMenu(menu, *view);
    for (QAction* action : menu->actions()) {
        const unsigned id = fw::commandIdOf(action);
        if (id == res::ID_ZW_FREE_NUMBER) {
            EXPECT_TRUE(action->isEnabled());
        }
        if (id == res::ID_KQ_GO_BACK) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
}

TEST_F(VoucherCommandsTest, F11ReviewsAnotherMakersVoucherAndItsReviewerCancelsIt) {
    SaveVouchers(1, "103");
    Open("03_0001");
    ASSERT_TRUE(doc->IsReadOnly());

    // One run must change three places alike: the stored row, the document's head and the reviewer
    // text shown in the window. It also writes one log entry.
    ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_REVIEW_TOGGLE));
    EXPECT_EQ(Reviewer("0001"), "102/4");
    EXPECT_EQ(doc->m_head.m_strReviewer, "102");
    EXPECT_EQ(doc->m_strReviewerText, OperatorText("102", db));
    EXPECT_TRUE(doc->m_strReviewerText.endsWith("(102)"));
    EXPECT_EQ(LogCount("复核：03_0001"), 1);
    EXPECT_EQ(view->IsCommandEnabled(res::ID_ZW_CANCEL_REVIEW), 1);

    // The same key cancels it while the month is open.
    ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_REVIEW_TOGGLE));
    EXPECT_EQ(Reviewer("0001"), "/0");
    EXPECT_TRUE(doc->m_head.m_strReviewer.isEmpty());
    EXPECT_TRUE(doc->m_strReviewerText.isEmpty());
    EXPECT_EQ(LogCount("取消复核：03_0001"), 1);
    // No message so far, so the list compared after the refusal below holds that refusal alone.
    EXPECT_TRUE(ui.messageTexts().isEmpty());

    // Closed by another window meanwhile: the store refuses and says why.
    ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_REVIEW_TOGGLE));
    db->execute("UPDATE SYSTAB SET MM=3");
    // Calls the handler itself, because the enabling rule already says no for a closed month and
    // the refusal checked here is the one made when the cancellation is carried out.
    view->OnReviewToggle();
    EXPECT_EQ(ui.messageTexts(), QStringList({CVoucherHead::MessagePrefix("03", "0001") +
                                              "已被月结，不能取消它的复核！"}));
    EXPECT_EQ(Reviewer("0001"), "102/4");
    // After the refusal the document must still agree with the table, and the log count stays at 1
    // because nothing was cancelled.
    EXPECT_EQ(doc->m_head.m_strReviewer, "102");
    EXPECT_EQ(LogCount("取消复核：03_0001"), 1);
}

TEST_F(VoucherCommandsTest, F11LeavesTheOperatorsOwnAndOthersReviewsAlone) {
    SaveVouchers(1, "102");
    struct Case {
        const char* what;
        const char* update;
    };
    // The order counts: the first update leaves the maker at the 102 given by SaveVouchers, the
    // second changes it to 104, and the third therefore sets it back.
    const Case cases[] = {
        {"own and unreviewed (editable)", "UPDATE CERDIR SET OPN=Null,MK='0'"},
        {"reviewed by another operator", "UPDATE CERDIR SET OPP='104',OPN='103',MK='4'"},
        {"own, browsed read-only", "UPDATE CERDIR SET OPP='102',OPN=Null,MK='0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db->execute(QString::fromUtf8(c.update));
        const QString before = Reviewer("0001");
        Open("03_0001");
        // The browse flag comes from the wording of the case, so changing "browsed" in that text
        // changes what is tested.
        doc->m_bBrowse = QString::fromUtf8(c.what).contains("browsed");
        view->OnReviewToggle();
        EXPECT_EQ(Reviewer("0001"), before);
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        flush();
    }
    // In these states the key does nothing at all: no message and no log entry, besides the
    // unchanged row.
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(LogCount("复核：03_0001"), 0);
}

TEST_F(VoucherCommandsTest, BrowsingWalksTheChosenVouchersRoundAndRedoesTheLayout) {
    SaveVouchers(2, "103");
    // The second voucher has three lines.
    ASSERT_TRUE(SaveNew(
        "20260312", "0003",
        {{"收现", "1001", "100", ""}, {"收现", "6001", "", "60"}, {"收现", "6001", "", "40"}}));
    Open("03_0003");
    // The entries follow one another without a separator, seven characters each here. Index 2 is
    // thus the third, 03_0003, the voucher just opened.
    doc->m_strChosen = "03_000103_000203_0003";
    doc->m_nCurrent = 2;
    doc->m_bBrowse = true;
    // Starts away from the first cell, so that the return to row 0, column 0 after a step can be
    // seen.
    view->SetCurrentCell(1, 1, 0, "TEXT");

    struct Step {
        unsigned command;
        const char* shown;
        int rows;
    };
    // Forward lowers the index and back raises it, both wrapping at the ends: from 2 to 1, back to
    // 2, over the end to 0, and from 0 round to 2. The row counts differ between 0003 and the
    // others, so a layout kept from the previous voucher would show.
    const Step steps[] = {{res::ID_KQ_GO_FORWARD, "03_0002", 2},
                          {res::ID_KQ_GO_BACK, "03_0003", 3},
                          {res::ID_KQ_GO_BACK, "03_0001", 2},
                          {res::ID_KQ_GO_FORWARD, "03_0003", 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        ASSERT_TRUE(fw::runCommand(*view, s.command));
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_EQ(view->TextRows(), s.rows);
        EXPECT_EQ(view->CurrentCell(), (CKqCellRef{0, 0, "TEXT"}));
        EXPECT_FALSE(view->IsEditable());
    }
    // A voucher deleted meanwhile is stepped over; one left alone goes nowhere.
    db->execute("DELETE FROM CERDIR WHERE CER='0001'");
    // The first entry is gone from the directory, so the view lands on 0002, the second one.
    EXPECT_EQ(view->MoveToVoucher(0), 1);
    EXPECT_EQ(Shown(), "03_0002");
    doc->m_strChosen = "03_0002";
    doc->m_nCurrent = 0;
    EXPECT_EQ(view->MoveToVoucher(0), 0);
    EXPECT_EQ(Shown(), "03_0002");
}

// 打印多张凭证 onto a printer that writes PDF files asks for one file and
// puts every chosen voucher into it, one after another from the shown one,
// with numbers of a voucher class (an entry of the chosen list is then
// seven GBK bytes but six characters) as with plain ones.
TEST_F(VoucherCommandsTest, SeveralVouchersPrintIntoOneFile) {
    struct Case {
        const char* date;
        const char* month;
        QStringList numbers;
        QStringList printed;
    };
    // Printing starts at index 1 and walks as forward does, lowering the index and wrapping: 1, 0,
    // 2, which gives 0002, 0001, 0003. The plain numbers must come first, as the class added for
    // the second case stays in the table.
    const Case cases[] = {
        {"20260310", "03", {"0001", "0002", "0003"}, {"第0002号", "第0001号", "第0003号"}},
        {"20260410", "04", {"记01", "记02", "记03"}, {"第记02号", "第记01号", "第记03号"}},
    };
    kqtest::PdfPrinterScope printers(QString(), 300);  // a file printer that asks for its file
    int asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        // Once a class is kept, every number carries one.
        if (c.numbers[0].startsWith("记"))
            db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账')");
        QString chosen;
        for (const QString& number : c.numbers) {
            ASSERT_TRUE(SaveNew(c.date, number, balanced));
            chosen += QString::fromUtf8(c.month) + "_" + number;
        }
        db->execute("UPDATE CERDIR SET OPP='103'");
        db->execute("UPDATE P0 SET OPNO='103'");
        Open(QString::fromUtf8(c.month) + "_" + c.numbers[1]);
        doc->m_strChosen = chosen;
        doc->m_nCurrent = 1;
        doc->m_bBrowse = true;
        const QString file = dir.file(QStringLiteral("记账凭证%1.pdf").arg(c.month));
        ui.chooseFileNext(file);
        ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_PRINT_SEVERAL));
        // The count rises by one for a run of three vouchers, so the file is asked for once and
        // not per voucher.
        EXPECT_EQ(ui.fileChoices().size(), ++asked);
        EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();
        const QStringList pages = kqtest::pdfPages(file);
        ASSERT_EQ(pages.size(), 3);
        for (int p = 0; p < 3; ++p)  // the list walked round
            EXPECT_TRUE(pages[p].contains(c.printed[p])) << qPrintable(pages[p]);
        // After the run the window shows the voucher it started from, although the list was
        // walked.
        EXPECT_EQ(Shown(), QString::fromUtf8(c.month) + "_" + c.numbers[1]);
    }

    // Cancelling the file ends the whole run: nothing more is asked.
    ui.chooseFileNext(QString());
    ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_PRINT_SEVERAL));
    EXPECT_EQ(ui.fileChoices().size(), ++asked);
}

TEST_F(VoucherCommandsTest, FilledLinesGoBeforeTheCurrentRowAsIfTyped) {
    OpenNew();
    SetRows(doc, {{"一", "1001", "1", ""}, {"二", "1001", "2", ""}, {"三", "6001", "", "3"}});
    view->InitLayout();
    // Row 2 is the third line, counted from zero, and column 3 is chosen so that the jump to
    // column 0 after filling is visible.
    view->SetCurrentCell(2, 3, 0, "TEXT");

    // Nothing to fill: told, nothing changes.
    view->FillFromLines({});
    EXPECT_EQ(ui.messageTexts(), QStringList({"没有有效的凭证分录行！"}));
    EXPECT_EQ(doc->GetRowCount(), 3);

    CVoucherLineArray lines;
    CVoucherLine debit;
    debit.m_strSummary = "转出5月份汇兑收益";
    debit.m_strAccount = "1001";
    debit.m_nDirection = 1;
    debit.m_dAmount = 100.5;
    // The copy keeps summary and amount; only account and direction change. Direction 1 puts 100.5
    // into the debit column, -1 into the credit column.
    CVoucherLine credit = debit;
    credit.m_strAccount = "6001";
    credit.m_nDirection = -1;
    lines.Add(debit);
    lines.Add(credit);
    view->FillFromLines(lines);

    ASSERT_EQ(doc->GetRowCount(), 5);
    EXPECT_EQ(view->TextRows(), 5);
    const QStringList expected = {"一|1001|1|", "二|1001|2|", "转出5月份汇兑收益|1001|100.5|",
                                  "转出5月份汇兑收益|6001||100.5", "三|6001||3"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(
            QStringList(
                {Cell(doc, r, CDulkpzDoc::FieldSummary), Cell(doc, r, CDulkpzDoc::FieldAccount),
                 Cell(doc, r, CDulkpzDoc::FieldDebit), Cell(doc, r, CDulkpzDoc::FieldCredit)})
                .join('|'),
            expected.at(r))
            << r;
    // The current row is the one the lines went before.
    EXPECT_EQ(view->CurrentCell(), (CKqCellRef{4, 0, "TEXT"}));
    EXPECT_TRUE(view->IsChanged());
}

// F2 on an account cell picks the account into the cell; elsewhere the
// directory only browses and the voucher stays as it was.
TEST_F(VoucherCommandsTest, TheAccountDirectoryFillsTheAccountCellItWasOpenedFrom) {
    OpenNew();
    const int column = doc->FindColumnByField(CDulkpzDoc::FieldAccount);
    ASSERT_GE(column, 0);
    view->SetCurrentCell(0, column, 0, "TEXT");
    ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
        EXPECT_EQ(d.mode(), 1);
        d.list()->clearSelection();
        d.list()->SelectItems({"1002"});
        // Pressing OK on an account that has accounts below it opens that level instead of ending
        // the dialog, so a second choice and a second OK are needed.
        d.pressOk();  // walks into 1002
        ASSERT_FALSE(d.hasEnded());
        d.list()->clearSelection();
        d.list()->SelectItems({"1002-02"});
        d.pressOk();
    });
    ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_KEY_F2));
    QString text, type;
    int width = 0, decimals = 0;
    ASSERT_TRUE(doc->GetCellValue(0, column, "TEXT", text, type, width, decimals));
    EXPECT_EQ(text.trimmed(), "1002-02");

    // Away from the account cell the dialog opens in mode 0 instead of 1, and the account picked
    // before must survive it.
    view->SetCurrentCell(0, 0, 0, "TEXT");
    ui.onModal<CAccountDirDlg>([](CAccountDirDlg& d) {
        EXPECT_EQ(d.mode(), 0);
        d.pressCancel();
    });
    ASSERT_TRUE(fw::runCommand(*view, res::ID_ZW_ACCOUNTS));
    ASSERT_TRUE(doc->GetCellValue(0, column, "TEXT", text, type, width, decimals));
    EXPECT_EQ(text.trimmed(), "1002-02");
}

}  // namespace
