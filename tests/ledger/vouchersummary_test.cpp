// The voucher summary: the chosen vouchers' lines summed by account at one
// level of the chart, on the voucher tests' year file.
#include "ledger/dulkpzalldoc.h"
#include "voucherdocfixture.h"

namespace {

class VoucherSummaryTest : public VoucherDocTest {
protected:
    void SetUp() override {
        VoucherDocTest::SetUp();
        ASSERT_TRUE(SaveNew("20260110", "0001",
                            {{"收款", "1002-01", "100", ""}, {"收款", "6001", "", "100"}}));
        ASSERT_TRUE(SaveNew("20260111", "0002",
                            {{"存现", "1002-02", "50.5", ""},
                             {"存现", "1001", "", "50.5"},
                             {"取现", "1001", "20", ""},
                             {"取现", "1002-01", "", "20"}}));
        ASSERT_TRUE(SaveNew("20260112", "0003",
                            {{"收款", "1002-01", "30", ""}, {"收款", "6001", "", "30"}}));
        ASSERT_TRUE(SaveNew("20260113", "0004",
                            {{"收款", "1001", "999", ""}, {"收款", "6001", "", "999"}}));
        // The third voucher reviewed: the summary counts it all the same.
        db->execute("UPDATE CERDIR SET OPN='103',MK='4' WHERE CER='0003'");
        db->execute("UPDATE P0 SET MK='4' WHERE CER='0003'");
    }
    // Opens the summary choosing the given vouchers in the list; null when
    // the opening stopped.
    CDulkpzAllDoc* OpenSummary(const QStringList& entries) {
        ui.onModal<CVoucherListDlg>([entries](CVoucherListDlg& d) {
            d.combo(CVoucherListDlg::kMonthId)->setCurrentIndex(0);
            d.OnComboChosen(CVoucherListDlg::kMonthId);
            d.list()->clearSelection();
            for (int i = 0; i < d.list()->topLevelItemCount(); ++i)
                if (entries.contains(d.list()->topLevelItem(i)->text(0)))
                    d.list()->topLevelItem(i)->setSelected(true);
            if (entries.isEmpty())
                d.pressCancel();
            else
                d.pressOk();
        });
        CKqFormEntry entry;
        CKqDocTemplate* t = module->FindFormEntry(entry, CDulkpzAllDoc::kKind, 0);
        return t ? dynamic_cast<CDulkpzAllDoc*>(t->OpenWithProperties(entry, 1, true, false))
                 : nullptr;
    }
    // Each row as "account|name|debit|credit".
    static QStringList Rows(CDulkpzAllDoc* doc) {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            QStringList cells;
            for (int field : {CDulkpzAllDoc::FieldAccount, CDulkpzAllDoc::FieldName,
                              CDulkpzAllDoc::FieldDebit, CDulkpzAllDoc::FieldCredit})
                cells << doc->m_rows[r].value(doc->FindColumnByField(field));
            rows << cells.join('|');
        }
        return rows;
    }
    int TemporaryRows() { return Count("SELECT Count(*) FROM SYSCSTAB WHERE Cs=2000"); }
};

TEST_F(VoucherSummaryTest, SumsTheChosenVouchersByFirstLevelAccount) {
    CDulkpzAllDoc* doc = OpenSummary({"01_0001", "01_0002", "01_0003"});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->ChosenCount(), 3);
    EXPECT_EQ(doc->m_strLevel, "");
    // Numeric order of the first level; each account one row with both sides,
    // an account with credit lines only leaves its debit empty.
    EXPECT_EQ(Rows(doc),
              (QStringList{"1001|现金|20|50.5", "1002|银行存款|180.5|20", "6001|收入||130"}));
    EXPECT_EQ(TemporaryRows(), 0);
    EXPECT_EQ(doc->Settings().value(CDulkpzAllDoc::SetChosen).size(), 21);
}

TEST_F(VoucherSummaryTest, ALevelAccountSumsItsDirectSubAccounts) {
    CDulkpzAllDoc* doc = OpenSummary({"01_0001", "01_0002", "01_0003", "01_0004"});
    ASSERT_NE(doc, nullptr);
    doc->m_strLevel = "1002";
    doc->Compute();
    EXPECT_EQ(Rows(doc), (QStringList{"1002-01|工行|130|20", "1002-02|建行|50.5|"}));
    doc->m_strLevel = "1001";
    doc->Compute();
    EXPECT_EQ(Rows(doc), QStringList{}) << "1001 has no sub-accounts";
    EXPECT_EQ(TemporaryRows(), 0);
}

TEST_F(VoucherSummaryTest, SumsAndQuantitiesOfTheLevelAreReturnedAsLines) {
    // A level account that holds wildcard characters matches only itself.
    db->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1_2*','星号','1','0','0')");
    db->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1_2*-01','子','2','0','0')");
    db->execute(
        "INSERT INTO P0(T,TT,CER,RN,KNO,F,MY,NU,MK) "
        "VALUES('20260110','01','0001',9,'1_2*-01',1,7,2,'0')");
    db->execute(
        "INSERT INTO P0(T,TT,CER,RN,KNO,F,MY,NU,MK) "
        "VALUES('20260110','01','0001',10,'1002-01',1,7,2,'0')");
    struct Case {
        const char* level;
        QStringList expected;  // account F amount quantity
    } cases[] = {
        {"", {"1_2* 1 7 2", "1002 1 107 2", "6001 -1 100 0"}},  // Val("1_2*") is 1
        {"1_2*", {"1_2*-01 1 7 2"}},
        {"1_2?", {}},
    };
    for (const Case& c : cases) {
        CVoucherLineArray lines;
        const int n = CDulkpzAllDoc::SumByAccount("01_0001", c.level, lines, db);
        QStringList got;
        for (const CVoucherLine& l : lines)
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(l.m_strAccount)
                       .arg(l.m_nDirection)
                       .arg(l.m_dAmount)
                       .arg(l.m_dQuantity);
        EXPECT_EQ(n, got.size());
        EXPECT_EQ(got, c.expected) << c.level;
    }
    EXPECT_EQ(TemporaryRows(), 0);
}

TEST_F(VoucherSummaryTest, TheTemporaryRowsGoAlsoWhenTheQueryFails) {
    db->execute("DROP TABLE P0");
    CVoucherLineArray lines;
    EXPECT_THROW(CDulkpzAllDoc::SumByAccount("01_0001", "", lines, db), fw::DbError);
    EXPECT_EQ(TemporaryRows(), 0);
}

TEST_F(VoucherSummaryTest, NoChoiceOrCancelStopsTheOpening) {
    EXPECT_EQ(OpenSummary({}), nullptr);
    EXPECT_EQ(OpenSummary({"09_9999"}), nullptr) << "OK with nothing selected";
    EXPECT_TRUE(frame->childFrames().isEmpty());
}

TEST_F(VoucherSummaryTest, SettingsOfAnotherShapeAreRepaired) {
    CKqFormEntry entry;
    module->FindFormEntry(entry, CDulkpzAllDoc::kKind, 0)->Settings = QStringList{"x", "y"};
    CDulkpzAllDoc* doc = OpenSummary({"01_0004"});
    ASSERT_NE(doc, nullptr);
    const QStringList& settings = doc->Settings();
    ASSERT_EQ(settings.size(), CDulkpzAllDoc::SettingCount);
    EXPECT_EQ(settings.at(1), "0001");
    EXPECT_EQ(settings.at(2).left(4), "2026");
    EXPECT_EQ(settings.at(CDulkpzAllDoc::SetChosen), "01_0004");
    EXPECT_EQ(doc->m_formDef.sFna, "记账凭证汇总表");
    EXPECT_EQ(doc->GetColumnCount(), 4);
    EXPECT_EQ(Rows(doc), (QStringList{"1001|现金|999|", "6001|收入||999"}));
}

}  // namespace
