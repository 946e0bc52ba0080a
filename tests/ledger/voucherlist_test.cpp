// The voucher list on a small year file: its filters and the settings that
// keep them, several chosen vouchers opened in windows or browsed in one,
// and the list's bulk commands (delete, review, paste from another set of
// books).
#include <gtest/gtest.h>

#include "base/ui/kqclipboard.h"
#include "support/labels.h"
#include "voucherdocfixture.h"

namespace {

// Vouchers opened through the list on the document's own year file.
class VoucherListOpeningTest : public VoucherDocTest {};

}  // namespace

// Adds six voucher heads to the year file of the base fixture, written straight into CERDIR
// without going through a save. They have no lines in P0, so a test that needs lines inserts its
// own. The mix of months, makers and reviewers is what the expected rows and counts below are
// worked out from; changing one head shifts several of them.
class VoucherListTest : public VoucherDocTest {
protected:
    void SetUp() override {
        VoucherDocTest::SetUp();
        // Two classes, so that the class filter can tell A from B; the count of 3 expected of the
        // class combo below depends on these two rows.
        db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('A','a')");
        db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('B','b')");
        // month, number, maker, reviewer
        const char* heads[][4] = {{"01", "A001", "102", ""},    {"01", "A002", "103", ""},
                                  {"01", "B001", "103", "102"}, {"02", "A001", "102", "103"},
                                  {"03", "A001", "103", "102"}, {"03", "B001", "103", ""}};
        // The reviewer decides two columns together: with one, OPN holds the number and MK is '4';
        // with an empty string, OPN is Null and MK is '0'. The date follows from the month, so
        // "02" gives 20260210.
        for (const auto& h : heads)
            db->execute(
                "INSERT INTO CERDIR(T,TT,CER,OPP,OPN,PN,LY,MK,bz) "
                "VALUES(?,?,?,?,?,0,'0',?,'0')",
                {"2026" + QString::fromUtf8(h[0]) + "10", QString::fromUtf8(h[0]),
                 QString::fromUtf8(h[1]), QString::fromUtf8(h[2]),
                 *h[3] ? QVariant(QString::fromUtf8(h[3])) : QVariant(),
                 QString::fromUtf8(*h[3] ? "4" : "0")});
        // Closes month 01 and leaves 02 and 03 open, so that a command bound to open months has
        // vouchers on both sides of the limit.
        db->execute("UPDATE SYSTAB SET MM=1");
    }
    // The month filter of the settings (today's month at first) taken off.
    static void AllMonths(CVoucherListDlg& d) {
        d.combo(CVoucherListDlg::kMonthId)->setCurrentIndex(0);
        // Qt does not emit a combo's activated signal for an index set from code, so the dialog's
        // handler is called by hand to have the list follow the new choice.
        d.OnComboChosen(CVoucherListDlg::kMonthId);
    }
    // Queries afresh and returns the first column from the top row down, so a comparison checks
    // the order of the rows as well as which ones are there.
    QStringList Listed(CVoucherListCtrl& list) {
        list.Query();
        QStringList rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i) rows << list.topLevelItem(i)->text(0);
        return rows;
    }
};

TEST_F(VoucherListTest, TheFiltersChooseTheListedVouchers) {
    CVoucherListCtrl list(db);
    // Each case sets its filter on a list that was just cleared, and names the rows in list order.
    // 01_A002 counts as reviewable by 102 although its month is closed, whereas 01_B001, reviewed
    // by 102, is not cancellable for that very reason. The class "*" finds nothing, so it is not
    // expanded as a pattern.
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
             // The two conditions narrow each other: month 03 alone holds A001 and B001, reviewed
             // alone gives three vouchers, and together they leave 03_A001.
             l.m_filter.m_strMonth = "03";
             l.m_bReviewed = true;
         },
         {"03_A001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One list serves all the cases, so whatever the case before has set must go first. The
        // month is cleared separately, which keeps the cases independent of the month a fresh head
        // may start with.
        list.m_filter = CVoucherHead();
        list.m_filter.m_strMonth.clear();
        list.m_strClass.clear();
        list.m_bReviewable = list.m_bCancellable = list.m_bUnreviewed = list.m_bReviewed = false;
        c.set(list);
        EXPECT_EQ(Listed(list), c.rows);
    }
    // The last case leaves its tick set, and with it month 01 would list one voucher instead of
    // three. Row 2 is then 01_B001, made by 103 and reviewed by 102, so the "102" in column 3 can
    // be told from the maker.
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
    // Set before the dialog is built, since it takes its first filter from here: of the three
    // vouchers in month 01 just 01_B001 is reviewed, which gives the one row expected below.
    settings[CDulkpzDoc::SetMonth] = "01";
    settings[CDulkpzDoc::SetReviewed] = "1";
    settings[CDulkpzDoc::SetChosen] = "01_B001";
    // Registered ahead of DoModal, which runs it while the dialog is up; it plays the user's part,
    // so the checks inside it see the dialog live.
    ui.onModal<CVoucherListDlg>([](CVoucherListDlg& d) {
        EXPECT_EQ(d.combo(CVoucherListDlg::kMonthId)->currentText(), "01");
        EXPECT_EQ(d.combo(CVoucherListDlg::kMakerId)->itemText(2), "102_×××");
        EXPECT_EQ(d.combo(CVoucherListDlg::kClassId)->count(), 3);
        EXPECT_EQ(d.list()->topLevelItemCount(), 1);
        EXPECT_EQ(d.list()->SelectedEntries(), "01_B001") << "the last choice selected again";
        // 未复核凭证 clears 已复核凭证.
        d.checkBox(CVoucherListDlg::kUnreviewedId)->click();
        EXPECT_FALSE(d.checkBox(CVoucherListDlg::kReviewedId)->isChecked());
        // Month 01 still applies, so these are 01_A001 and 01_A002. Maker 103 at index 3 then
        // leaves 01_A002 alone.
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
    // The dialog was cancelled, yet its filter is written back: the maker as the bare number 103
    // rather than the combo's text, and 01_A002, the row selected just before, as the last choice.
    EXPECT_EQ(settings.mid(3, 8), QStringList({"0", "0", "", "103", "", "01_A002", "1", "0"}));
}

TEST_F(VoucherListTest, TheOperatorBoxesShowTheFilterTheListHolds) {
    CDulkpzDoc* doc = NewVoucher();
    ASSERT_NE(doc, nullptr);
    QStringList& settings = doc->Settings();
    // With no month the counts cover all six vouchers: 103 made four of them and 102 reviewed two.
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
        // The std::string in the middle is needed, as two char pointers cannot be added.
        SCOPED_TRACE(c.maker + std::string("/") + c.reviewer);
        // Both are set anew in each round, because the dialog writes its filter back into these
        // same settings.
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
    // With one maker and no reviews, neither can account for a read-only window. The vouchers
    // opened below are therefore expected to be editable, 01_A002 in its closed month included,
    // and read-only while browsing comes from the browsing itself.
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
    // Opening runs the list dialog, where the handler above makes the choice. Of the document
    // windows that result, the one returned holds the last entry of the chosen list.
    auto* doc = dynamic_cast<CDulkpzDoc*>(t->OpenWithProperties(entry, 1, true, false));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->childFrames().size(), 5);
    EXPECT_EQ(doc->m_head.m_strMonth + "_" + doc->m_head.m_strNumber, "01_A002")
        << "the chosen list runs from the last row up";
    EXPECT_FALSE(doc->IsReadOnly());
    // Closes the windows of this part, which would otherwise be counted in the next check of
    // childFrames.
    for (fw::DocTemplate* each : app.GetDocTemplates()) each->CloseAllDocuments();
    flush();

    // Browsing: one window, read-only, next wraps round, a deleted voucher is skipped.
    ui.onModal<CVoucherListDlg>([](CVoucherListDlg& d) {
        AllMonths(d);
        d.list()->selectAll();
        d.list()->topLevelItem(0)->setSelected(false);
        // The browse command takes the place of OK here: the same five rows are chosen, but they
        // go to one window.
        EXPECT_TRUE(d.list()->SendCommand(res::ID_ZW_BROWSE_VOUCHERS));
    });
    doc = dynamic_cast<CDulkpzDoc*>(t->OpenWithProperties(entry, 1, true, false));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->childFrames().size(), 1);
    EXPECT_TRUE(doc->m_bBrowse);
    EXPECT_TRUE(doc->IsReadOnly());
    // The chosen list runs from the bottom row up: 03_B001 is 0, 03_A001 is 1, 02_A001 is 2,
    // 01_B001 is 3 and 01_A002 is 4, so browsing also starts at the last entry.
    EXPECT_EQ(doc->m_nCurrent, 4);
    EXPECT_EQ(doc->m_head.m_strNumber, "A002");
    db->execute("DELETE FROM CERDIR WHERE TT='03' AND CER='B001'");
    // From 4 the step wraps to 0, finds that voucher deleted and goes on to 1. The step back from
    // 1 passes 0 again and wraps to 4.
    ASSERT_TRUE(doc->BrowseVoucher(false));
    EXPECT_EQ(doc->m_nCurrent, 1) << "03_B001 at index 0 is gone";
    EXPECT_EQ(doc->m_head.m_strMonth + "_" + doc->m_head.m_strNumber, "03_A001");
    ASSERT_TRUE(doc->BrowseVoucher(true));
    EXPECT_EQ(doc->m_nCurrent, 4);
    for (fw::DocTemplate* each : app.GetDocTemplates()) each->CloseAllDocuments();
    flush();

    // More than the windows allowed: told, and only that many open.
    db->execute("DELETE FROM CERDIR");
    // Numbers are padded to three digits, A001 to A012. Twelve must stay above kMaxWindows, or the
    // message expected below would have no cause.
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
TEST_F(VoucherListOpeningTest, VouchersOfAChineseClassOpenFromTheListAndBrowse) {
    // The class has to exist before the saves, which look for it in the typed number.
    db->execute("INSERT INTO CERCLS(CNO,NA) VALUES('记','记账凭证')");
    ASSERT_TRUE(SaveNew("20260110", "记01", balanced));
    ASSERT_TRUE(SaveNew("20260111", "记02", balanced));
    // Both ways of leaving the dialog go through the same opening, so windows and browsing are
    // compared on the same choice of all rows.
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
    // The account of the first row is part of the text, so the check covers the voucher's lines
    // and not just its head.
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
    // The list holds 记02 at 0 and 记01 at 1. Browsing starts at 1, so the first step wraps to 记02
    // and the second returns to 记01.
    ASSERT_TRUE(doc->BrowseVoucher(false));
    EXPECT_EQ(shown(doc), "01_记02 1001");
    ASSERT_TRUE(doc->BrowseVoucher(false));
    EXPECT_EQ(shown(doc), "01_记01 1001");
}

TEST_F(VoucherListTest, SelectedVouchersAreDeletedReviewedAndUnreviewedInBulk) {
    CVoucherListCtrl list(db);
    list.Initialize();
    // Queries first, since the rows inserted or changed by SQL since the last query are not yet in
    // the list, and drops the old selection so that a command works on the named rows alone.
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
    // LY 'G' marks this voucher as generated, while A004 below has '0'. Both are made by 102 and
    // unreviewed in an open month, so both can be deleted, but just this one leads to a call to
    // the generator.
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
    // The last four messages are the question and one refusal for each voucher skipped, in the
    // order of the rows.
    const QStringList told = ui.messageTexts().mid(ui.messageTexts().size() - 4);
    EXPECT_EQ(told,
              QStringList({"真的要删除这 5 张凭证吗？", "01月份 A001号凭证已被月结，不能删除！",
                           "03月份 A001号凭证已被复核登账，不能删除！\n\t若真的要删除，"
                           "请先取消复核。",
                           "03月份 B001号凭证不能被102(×××)操作员删除！"}));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='03' AND CER IN ('A003','A004')"), 0);
    EXPECT_EQ(g_generator.calls, QStringList({"clear G 03_A003"}));
    EXPECT_EQ(LogCount("删除凭证：03_A003 03_A004 "), 1);
    // Nine heads stood before the delete, the fixture's six and the three added here; two are
    // gone.
    EXPECT_EQ(list.topLevelItemCount(), 7);

    // Review by 102: its own voucher is refused, 103's are reviewed.
    select({"01_A002", "03_A002", "03_B001"});
    ASSERT_TRUE(list.SendCommand(res::ID_ZW_REVIEW_VOUCHERS));
    EXPECT_TRUE(ui.messageTexts().last().startsWith("凭证：01_A002"));
    // Three, because 03_A001 was reviewed by 102 from the start; A002 and B001 are the two added
    // by this command.
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='03' AND OPN='102' AND MK='4'"), 3);
    EXPECT_EQ(LogCount("复核：03_A002 03_B001 "), 1);
    EXPECT_EQ(list.SelectedEntries(), "03_B00103_A00201_A002") << "the rows selected again";

    // Cancelled by the reviewer while the month is open.
    ASSERT_TRUE(list.SendCommand(res::ID_ZW_CANCEL_REVIEW));
    // The review mark is kept on the lines as well as on the head, so cancelling has to take it
    // off P0 too.
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='03' AND MK='4'"), 0);
    EXPECT_EQ(LogCount("取消复核：03_A002 03_B001 "), 1);

    // Without the right to review, nothing is offered.
    db->execute("DELETE FROM PWR WHERE OPNO='102' AND PWR='0117'");
    // The environment holds the rights it has loaded, so the row deleted from PWR takes effect
    // with this reload.
    app.GetEnvironment().LoadRights();
    EXPECT_FALSE(list.IsCommandEnabled(res::ID_ZW_REVIEW_VOUCHERS));
}

// Beside another program's write the list's review is refused as the write
// it is, though its first statement reads the voucher: the list says that
// the file is in use and nothing was written, or, the wait given up with
// 取消, only that nothing was written. Nothing is reviewed; once the other
// program is done the review goes through.
TEST_F(VoucherListTest, AReviewBesideAProgramThatWritesIsRefusedAsAWrite) {
    // One debit and one credit of 10, so that the voucher balances and the review at the end can
    // go through.
    for (int f : {1, -1})
        db->execute(
            "INSERT INTO P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "VALUES('20260310','B001',?,'摘要','1001',?,10,0,'0','03','103','0','0')",
            {f > 0 ? 1 : 2, f});
    CVoucherListCtrl list(db);
    list.Initialize();
    list.Query();
    list.SelectItems({"03_B001"});
    BesideAWrite([&](const BesideAWriter&) {
        // True means that the command was handled, not that anything was reviewed; the count after
        // the block settles that. The selection must survive the refusal, as the later attempt
        // does not select again.
        EXPECT_TRUE(list.SendCommand(res::ID_ZW_REVIEW_VOUCHERS));
        EXPECT_EQ(list.SelectedEntries(), "03_B001");
    });
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='03' AND CER='B001' AND MK='4'"), 0);
    EXPECT_TRUE(list.SendCommand(res::ID_ZW_REVIEW_VOUCHERS));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='03' AND CER='B001' AND OPN='102'"), 1);
}

TEST_F(VoucherListTest, VouchersCopiedFromAnotherSetOfBooksArriveNewAndUnreviewed) {
    // Another set of books of the same year in a folder of its own.
    ASSERT_TRUE(QDir(dir.path()).mkpath("other"));
    const QString other = dir.file("other/2026.zwd");
    {
        // The inner block closes this database before the list opens the same file as the source
        // of the paste.
        fw::Database file;
        file.create(other);
        app.CreateDataFileSchema(&file);
        app.InsertDefaults(&file, 2026);
        // number, date; A001 is taken here, month 01 is closed here.
        const char* heads[][2] = {{"A005", "20260312"}, {"A001", "20260312"}, {"A009", "20260105"}};
        // All three carry maker 103, reviewer 101 and MK '4', values a pasted voucher must not
        // keep, besides PN 2 and bz '1', which it must. The month is cut from the date: 20260312
        // gives 03.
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
    // The clipboard carries the path of the source and the names of the rows; the vouchers
    // themselves are read from that file. The command counts as handled even when the paste is
    // refused, so the callers look at the message or the store. A failed ASSERT in here leaves the
    // lambda, not the test.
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
    // The head now belongs to 102, who pastes, and has lost its review, while PN and bz came
    // across unchanged. An empty reviewer may be Null or an empty string.
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE TT='03' AND CER='A005' AND OPP='102' AND "
                    "(OPN Is Null Or OPN='') AND MK='0' AND PN=2 AND bz='1'"),
              1);
    // The lines change hands with the head: OPNO and MK are replaced, the amount stays.
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='03' AND CER='A005' AND OPNO='102' AND "
                    "MK='0' AND MY=10"),
              1);
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE CER='A009'"), 0);
}
