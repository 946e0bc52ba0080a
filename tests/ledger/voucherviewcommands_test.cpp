// The voucher view's commands: when each may run, the context menu's
// entries, review and its cancellation from the voucher's window, and
// browsing the chosen vouchers.
#include <gtest/gtest.h>

#include <QMenu>

#include "ledger/dulkpzview.h"
#include "platform/ui/menus.h"
#include "res/commandids.h"
#include "voucherdocfixture.h"

namespace {

class VoucherCommandsTest : public VoucherDocTest {
protected:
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
        db->execute("UPDATE CERDIR SET OPP=?", {maker});
        db->execute("UPDATE P0 SET OPNO=?", {maker});
    }
    QString Shown() const { return doc->m_head.m_strMonth + "_" + doc->m_head.m_strNumber; }
    QString Reviewer(const QString& number) {
        return QueryScalarString(db, "SELECT Trim(OPN)&'/'&MK FROM CERDIR WHERE CER=?", {number});
    }
    static void Revoke(kqtest::TestApp& app, fw::Database* db, const QString& right) {
        db->execute("DELETE FROM PWR WHERE OPNO='102' AND PWR=?", {right});
        app.GetEnvironment().LoadRights();
    }

    CDulkpzDoc* doc = nullptr;
    CDulkpzView* view = nullptr;
};

TEST_F(VoucherCommandsTest, EachCommandRunsExactlyWhenItsRuleHolds) {
    SaveVouchers(1, "103");
    using Setup = std::function<void()>;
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
             doc->m_strGeneratorKey = "K1";
         },
         {{res::ID_ZW_VOUCHER_GENERATOR, 0}, {res::ID_ZW_TRANSFER_EXCHANGE, 1}}},
        {"without the rights of books, templates and the exchange transfer",
         [&]() {
             for (const char* right : {"0101", "0121", "0122", "0124"}) Revoke(app, db, right);
             OpenNew();
             body();
         },
         {{res::ID_ZW_OPEN_ACCOUNT_BOOK, 0},
          {res::ID_ZW_ENTRY_TEMPLATES, 0},
          {res::ID_ZW_TRANSFER_EXCHANGE, 0}}},
        {"another maker's voucher",
         [&]() {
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
             db->execute("UPDATE CERDIR SET OPN='102',MK='4'");
             Open("03_0001");
         },
         {{res::ID_ZW_REVIEW_VOUCHERS, 0}, {res::ID_ZW_CANCEL_REVIEW, 1}}},
        {"a reviewed voucher of a month closed meanwhile",
         [&]() {
             db->execute("UPDATE CERDIR SET OPN='102',MK='4'");
             Open("03_0001");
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
        ASSERT_NE(view, nullptr);
        for (const auto& [id, enabled] : c.expected)
            EXPECT_EQ(view->IsCommandEnabled(id), enabled) << id;
        // The menus ask the same rule.
        EXPECT_EQ(fw::queryCommand(*view, res::ID_ZW_LARGEST_NUMBER).enabled(),
                  view->IsCommandEnabled(res::ID_ZW_LARGEST_NUMBER) != 0);
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        flush();
        view = nullptr;
        db->execute("UPDATE CERDIR SET OPN=Null,MK='0'");
        db->execute("UPDATE SYSTAB SET MM=0");
        for (const char* right : {"0101", "0117", "0121", "0122", "0124"}) {
            db->execute("DELETE FROM PWR WHERE OPNO='102' AND PWR=?", {QString(right)});
            db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)", {QString(right)});
        }
        app.GetEnvironment().LoadRights();
        app.GetEnvironment().GetMonth(true);
    }
}

TEST_F(VoucherCommandsTest, TheContextMenuOffersTheVoucherCommandsBeforeCut) {
    OpenNew();
    QMenu* menu = view->ContextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (fw::commandIdOf(action) == res::ID_EDIT_CUT) break;
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts, QStringList({"查找连续可用凭证号(&Y)\tF2", "查找最大凭证号(&M)\tCtrl+F2",
                                  "会计科目...(&S)\tF2", "分录模板...", "凭证生成器...", "查分类账",
                                  "-", "上一张凭证\tCtrl+PaUp", "下一张凭证\tCtrl+PaDn", "-",
                                  "复核登账\tF11", "取消复核\tF11", "-", "结转汇兑损益", "-",
                                  "打印多张凭证", "套打多张凭证", "-"}));
    fw::updateMenu(menu, *view);
    for (QAction* action : menu->actions()) {
        const unsigned id = fw::commandIdOf(action);
        if (id == res::ID_ZW_FREE_NUMBER) EXPECT_TRUE(action->isEnabled());
        if (id == res::ID_KQ_GO_BACK) EXPECT_FALSE(action->isEnabled());
    }
}

}  // namespace
