// The depreciation voucher from dialog 796: a card bought in December of
// the year before depreciates in March by its straight line, a reviewed
// booking on its accumulated account cuts the amount, and a card bought in
// the voucher's month gives no line and stores nothing.
#include <gtest/gtest.h>

#include <QLabel>

#include "assets/astcard.h"
#include "assets/ui/depreciationdlg.h"
#include "ledger/ledgerapp.h"
#include "ledger/voucherclass.h"
#include "support/scriptedinteraction.h"
#include "support/userinput.h"
#include "ui/kqedit.h"

namespace {

// Every test starts from the same books: a voucher class, the accounts a card needs and a machine
// booked at 12000. A test stores a card, lets the dialog run and reads back what was stored. ui is
// declared before books, so it is constructed first and outlives them.
class DepreciationDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InsertVoucherClass(books.db(), {"记", "记账"}), 1);
        const char* accounts[][2] = {{"171", "固定资产"}, {"171-01", "机床"},
                                     {"172", "累计折旧"}, {"172-01", "机床折旧"},
                                     {"521", "制造费用"}, {"521-01", "折旧费"}};
        for (const auto& a : accounts)
            books.db()->execute("Insert Into SUBT(KNO,NA,CLAS) Values(?,?,1)",
                                {QString::fromUtf8(a[0]), QString::fromUtf8(a[1])});
        // The 12000 on 171-01 is the value that the straight line divides: 12000 / (5 × 12) = 200
        // a month. The voucher also takes number 记01 in January, which the numbering test counts
        // on.
        books.voucher("01", "记01", {{"171-01", 1, 12000}, {"1001", -1, 12000}});
    }

    // Only the purchase month differs between the cards. The three account codes tie a card to its
    // value on 171-01, its accumulated depreciation on 172-01 and its expense on 521-01.
    void StoreCard(const QString& bought) {
        CAstCard card;
        card.m_strCode = QStringLiteral("171-01");
        card.m_strAccumulated = QStringLiteral("172-01");
        card.m_strExpense = QStringLiteral("521-01");
        card.m_strPurchaseMonth = bought;
        card.m_dLife = 5;
        card.m_dCharge = 1;
        card.m_dQuantity = 1;
        card.m_strUnit = QStringLiteral("台");
        card.Save(books.db());
    }

    // Runs the dialog for March: day 31, one attachment, OK.
    QString RunForMarch() {
        QString explanation;
        // The script has to be registered before DoModal, which hands it the open dialog; without
        // it nothing would fill in the day or press OK.
        ui.onModal<CDepreciationDlg>([&](CDepreciationDlg& d) {
            EXPECT_EQ(d.monthEdit()->text(), "03");
            EXPECT_EQ(d.windowTitle(), QStringLiteral("生成会计记账凭证"));
            // If the control is missing or is no label, the explanation stays empty and the
            // caller's text checks fail, instead of a null pointer being read.
            if (auto* label = qobject_cast<QLabel*>(d.control(CMakeVoucherDlg::kExplanationId)))
                explanation = label->text();
            d.dayEdit()->setText("31");
            d.attachmentsEdit()->setText("1");
            d.pressOk();
        });
        CDepreciationDlg dlg(books.db(), QStringLiteral("03"));
        dlg.DoModal();
        return explanation;
    }

    QStringList Lines() {
        QStringList lines;
        // The counts announce one long, one double and four text columns, and the three name lists
        // below must match them. Values are indexed within their own type, so m_strValues[2] is MK
        // although it is the fifth column selected.
        KQ_Dbset rs(1, 1, 4, books.db());
        rs.m_strLongNames = QStringList{"F"};
        rs.m_strDoubleNames = QStringList{"MY"};
        rs.m_strTextNames = QStringList{"MRY", "KNO", "MK", "TT"};
        for (rs.Open(QStringLiteral("Select F,MY,MRY,KNO,MK,TT From P0 Where TT='03' Order By RN"));
             !rs.IsEOF(); rs.MoveNext())
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(rs.m_strValues[0], rs.m_strValues[1])
                         .arg(rs.m_lValues[0])
                         .arg(rs.m_dValues[0], 0, 'f', 2)
                         .arg(rs.m_strValues[2], rs.m_strValues[3]);
        return lines;
    }

    kqtest::ScriptedInteraction ui;
    kqtest::LedgerApp books;
};

TEST_F(DepreciationDlgTest, ACardBoughtLastDecemberGivesItsMonthsLines) {
    StoreCard(QStringLiteral("200712"));
    const QString explanation = RunForMarch();
    EXPECT_TRUE(explanation.startsWith(QStringLiteral("\u3000\u3000此处提供生成固定资产折旧凭证")));
    EXPECT_TRUE(explanation.endsWith(QStringLiteral("应当确保固定资产卡片内容准确无误。")));
    EXPECT_EQ(ui.messageTexts(), QStringList({QStringLiteral("凭证生成完毕！")}));
    // The two lines balance at 200.00, debit (1) before credit (-1); the 0 is MK and marks the new
    // voucher as not reviewed.
    EXPECT_EQ(Lines(), QStringList({QStringLiteral("计提03月折旧 521-01 1 200.00 0 03"),
                                    QStringLiteral("计提03月折旧 172-01 -1 200.00 0 03")}));
}

TEST_F(DepreciationDlgTest, AReviewedBookingOnTheAccumulatedAccountCutsTheAmount) {
    StoreCard(QStringLiteral("200712"));
    // The credit of 11950 leaves 12000 - 11950 = 50 to depreciate, less than the month's 200, so
    // 50 is booked.
    books.voucher("02", "记01", {{"521-01", 1, 11950}, {"172-01", -1, 11950}});
    RunForMarch();
    EXPECT_EQ(Lines(), QStringList({QStringLiteral("计提03月折旧 521-01 1 50.00 0 03"),
                                    QStringLiteral("计提03月折旧 172-01 -1 50.00 0 03")}));
}

TEST_F(DepreciationDlgTest, ACardBoughtInTheVouchersMonthStoresNothing) {
    StoreCard(QStringLiteral("200803"));
    RunForMarch();
    EXPECT_EQ(ui.messageTexts(), QStringList({QStringLiteral("未生成有效的会计分录行！")}));
    EXPECT_TRUE(Lines().isEmpty());
    EXPECT_EQ(books.count("Select Count(*) From CerDir Where TT='03'"), 0);
}

// The number offered follows the month typed, unless the user typed his
// own; a month with a depreciation voucher says so before a second one.
TEST_F(DepreciationDlgTest, TheNumberFollowsTheMonthAndADepreciatedMonthIsNamed) {
    StoreCard(QStringLiteral("200712"));
    // This puts 记01 into March, so that the second dialog meets both a taken number and a
    // depreciated month.
    RunForMarch();
    struct Seen {
        QString number;
        QString note;
    };
    QList<Seen> seen;
    ui.onModal<CDepreciationDlg>([&](CDepreciationDlg& d) {
        const auto look = [&] {
            // isHidden() tells the label's own state, whatever the dialog around it does; a hidden
            // note is recorded as an empty text.
            seen.append({d.numberEdit()->text(),
                         d.noteLabel()->isHidden() ? QString() : d.noteLabel()->text()});
        };
        const auto typeMonth = [&](const QString& month) {
            d.monthEdit()->selectAll();
            kqtest::UserInput::Key(d.monthEdit(), Qt::Key_Backspace);
            kqtest::UserInput::Type(d.monthEdit(), month);
            look();
        };
        look();
        typeMonth("02");
        typeMonth("03");
        d.numberEdit()->selectAll();
        kqtest::UserInput::Type(d.numberEdit(), QStringLiteral("记09"));
        // The number typed by hand has to survive this change of month; February alone would offer
        // 记01.
        typeMonth("02");
        d.pressCancel();
    });
    CDepreciationDlg dlg(books.db(), QStringLiteral("01"));
    dlg.DoModal();
    const QString twice = QStringLiteral("03月已有折旧凭证：记01。再次生成将重复计提折旧。");
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].number, QStringLiteral("记02"));
    EXPECT_EQ(seen[0].note, QString());
    EXPECT_EQ(seen[1].number, QStringLiteral("记01"));
    EXPECT_EQ(seen[2].number, QStringLiteral("记02"));
    EXPECT_EQ(seen[2].note, twice);
    EXPECT_EQ(seen[3].number, QStringLiteral("记09"));
    EXPECT_EQ(seen[3].note, QString());
}

}  // namespace
