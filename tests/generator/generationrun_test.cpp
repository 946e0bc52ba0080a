// 凭证生成器... in a voucher: the register of the generator in use answered
// as a bookkeeper would, the voucher filled from the chosen documents, its
// save writing the voucher back into them, and a second voucher of the same
// documents refused at its save.
#include <gtest/gtest.h>

#include "generator/core/relatedbook.h"
#include "generator/pzmaker.h"
#include "generator/ui/pzregisterchooser.h"
#include "generator/ui/stockdocregisterdlg.h"
#include "ledger/ui/dulkpzview.h"
#include "ledger/voucherdocfixture.h"

namespace {

// Drives the generator from the voucher view's command to the voucher's save. SetUp stores the
// accounts, the links and three March documents; Generate scripts the register and runs the
// command; the tests then compare the voucher's rows and, after SaveData, the voucher columns
// written into the related file.
class GenerationRunTest : public VoucherDocTest {
protected:
    void SetUp() override {
        VoucherDocTest::SetUp();
        // The ledger reaches the generator through two hooks, a factory for the link object and a
        // function the view runs. Both must be set before a voucher runs the command.
        CVoucherGeneratorLink::SetFactory([] { return std::make_unique<CPzMaker>(); });
        CDulkpzView::SetGeneratorRun(&RunVoucherGenerator);
        for (const auto& [code, name] :
             {std::pair{"1211", "库存商品"}, std::pair{"2121", "应付账款"},
              std::pair{"2171", "进项税"}})
            db->execute("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES(?,?,1,'1','0')",
                        {QString::fromUtf8(code), QString::fromUtf8(name)});
        db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('102','0125')");
        // The right was stored straight into the table, so the environment has to load the rights
        // again to know it.
        app.GetEnvironment().LoadRights();
        db->execute(
            "INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9131,1,'在使用凭证生成器索引','0')");
        // Each link ties a role of generator 0 to an account. The payable link names party 1,
        // which also covers its sub-party 1-1 but not party 2; the unbalanced test rests on that
        // gap.
        for (const auto& [role, account, item] :
             {std::tuple{0, "1211", ""}, std::tuple{4, "2171", ""}, std::tuple{6, "2121", "1"}})
            db->execute(
                "INSERT INTO PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) "
                "VALUES(0,?,?,?,'','','','')",
                {role, QString::fromUtf8(account), QString::fromUtf8(item)});
        relatedPath = dir.file("2026.CHD");
        kqtest::MakeRelatedFile(relatedPath);
        related.open(relatedPath);
        Document("000001", "1", {600, 400});
        Document("000002", "1-1", {250});
        Document("000003", "2", {100});  // a party no payable link covers
    }
    void TearDown() override {
        CDulkpzView::SetGeneratorRun(nullptr);
        related.close();
        VoucherDocTest::TearDown();
    }
    // Stores one header and a line per amount, numbered from 1. TT and Cer are not given, so a new
    // document reads as "_" until a saved voucher writes its month and number there.
    void Document(const QString& number, const QString& party, const QList<double>& amounts) {
        related.execute("INSERT INTO GdDir(Yw,GNo,PTT,PT,FNo) VALUES('0',?,'03','20260305',?)",
                        {number, party});
        int rn = 0;
        for (double my : amounts)
            related.execute(
                "INSERT INTO P3(YW,GNO,PTT,CNO,KNO,FNO,F,MY,TAX,RN) "
                "VALUES('0',?,'03','01','1',?,1,?,?,?)",
                {number, party, my, my * 0.17, ++rn});
    }
    // Opens a new voucher dated in March and runs 凭证生成器 in its rows,
    // choosing the register's rows.
    CDulkpzDoc* Generate(const QString& number, const QList<int>& rows) {
        CDulkpzDoc* doc = NewVoucher();
        if (!doc) return nullptr;
        SetHeader(doc, "20260310", number);
        auto* view = dynamic_cast<CDulkpzView*>(doc->views().first());
        view->SetCurrentCell(0, 0, 0, "TEXT");
        // The handler has to be in place before the command runs, because the register opens and
        // closes inside runCommand.
        ui.onModal<CStockDocRegisterDlg>([rows](CStockDocRegisterDlg& d) {
            // The register opens on this month's documents; these are March's.
            d.monthBox()->setCurrentIndex(3);
            // Setting the index from code is not the user closing the box, so the handler is
            // called by hand; the rows chosen below are those of the March list.
            d.OnMonthCloseUp();
            d.list()->clearSelection();
            for (int row : rows)
                if (QTreeWidgetItem* item = d.list()->topLevelItem(row)) item->setSelected(true);
            d.pressOk();
        });
        fw::runCommand(*view, res::ID_ZW_VOUCHER_GENERATOR);
        return doc;
    }
    // Gives "summary|account|debit|credit" for each row that has an account. The side without an
    // amount stays empty, as in "购进|1211|1250|".
    QStringList Rows(CDulkpzDoc* doc) {
        QStringList rows;
        for (int r = 0; r < doc->GetRowCount(); ++r) {
            const QString account = Cell(doc, r, CDulkpzDoc::FieldAccount);
            if (account.isEmpty()) continue;
            rows << QStringList{Cell(doc, r, CDulkpzDoc::FieldSummary), account,
                                Cell(doc, r, CDulkpzDoc::FieldDebit),
                                Cell(doc, r, CDulkpzDoc::FieldCredit)}
                        .join('|');
        }
        return rows;
    }
    QStringList Related(const QString& sql) {
        QStringList texts;
        fw::Recordset rs(related);
        for (rs.open(sql); !rs.isEOF(); rs.moveNext()) texts << rs.getText(0).trimmed();
        return texts;
    }

    QString relatedPath;
    fw::Database related;
};

TEST_F(GenerationRunTest, FillsTheVoucherAndWritesItBackAtSaving) {
    CDulkpzDoc* first = Generate("0001", {0, 1});
    ASSERT_NE(first, nullptr);
    // 600 + 400 of the first document and 250 of the second make 1250 on each side; lines of the
    // same account are summed into one row.
    EXPECT_EQ(Rows(first), (QStringList{"购进|1211|1250|", "应付购货款|2121||1250"}));
    // The key is the six-digit numbers of the chosen documents run together, and the save finds
    // the documents through it.
    EXPECT_EQ(first->m_strGeneratorKey, "000001000002");
    EXPECT_EQ(
        QueryScalarLong(&app.GetLogDatabase(), {"SELECT Count(*) FROM KqLog WHERE nTaskID=108"}),
        1);
    // A second voucher of the same documents before the first is saved.
    CDulkpzDoc* second = Generate("0002", {1});
    ASSERT_NE(second, nullptr);
    // Document 000002 can be chosen again because filling a voucher marks nothing; the documents
    // are marked at the save.
    EXPECT_EQ(second->m_strGeneratorKey, "000002");

    ASSERT_TRUE(first->SaveData(false));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE CER='0001' AND LY='1'"), 1);
    // Headers and lines must both carry the voucher, "03" for the month and "0001" for the number,
    // while the document not chosen keeps its empty columns.
    EXPECT_EQ(Related("SELECT GNo & ':' & TT & '_' & Cer FROM GdDir ORDER BY GNo"),
              (QStringList{"000001:03_0001", "000002:03_0001", "000003:_"}));
    EXPECT_EQ(Related("SELECT GNo & ':' & TT & '_' & Cer FROM P3 ORDER BY GNo, RN"),
              (QStringList{"000001:03_0001", "000001:03_0001", "000002:03_0001", "000003:_"}));

    const qsizetype before = ui.messages().size();
    // Document 000002 now carries 03_0001, so this save must fail as a whole: one message naming
    // the document and no row for 0002 in CERDIR.
    EXPECT_FALSE(second->SaveData(false));
    EXPECT_EQ(ui.messageTexts().mid(before), QStringList{"单据：“000002”已生成凭证！,"});
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR WHERE CER='0002'"), 0);
}

TEST_F(GenerationRunTest, AnUnbalancedVoucherIsFilledAndSaysByHowMuch) {
    CDulkpzDoc* doc = Generate("0001", {0, 2});
    ASSERT_NE(doc, nullptr);
    // The debit takes 1000 + 100, but no payable link covers party 2, so its 100 is missing from
    // the credit. The rows are filled all the same and the message gives the difference.
    EXPECT_EQ(Rows(doc), (QStringList{"购进|1211|1100|", "应付购货款|2121||1000"}));
    EXPECT_EQ(ui.messageTexts(),
              QStringList{"生成的分录借贷不平衡：借方比贷方多 100.00，请检查数据关联！"});

    // Cancel in the register leaves the voucher as it was.
    const qsizetype before = ui.messages().size();
    ui.onModal<CStockDocRegisterDlg>([](CStockDocRegisterDlg& d) { d.pressCancel(); });
    auto* view = dynamic_cast<CDulkpzView*>(doc->views().first());
    view->SetCurrentCell(0, 0, 0, "TEXT");
    // Emptied by hand so that a key found after the cancelled run could only have come from that
    // run.
    doc->m_strGeneratorKey.clear();
    fw::runCommand(*view, res::ID_ZW_VOUCHER_GENERATOR);
    EXPECT_EQ(Rows(doc).size(), 2);
    EXPECT_TRUE(doc->m_strGeneratorKey.isEmpty());
    EXPECT_EQ(ui.messages().size(), before);
}

}  // namespace
