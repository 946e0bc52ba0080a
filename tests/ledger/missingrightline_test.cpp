// The ledger's set-up windows opened by an operator who may look at their
// records but not change them: a line under the buttons names the missing
// right and who holds it, the keys that would change a record do nothing,
// and with the right the line is not there.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

#include "ledger/ui/accountdirdlg.h"
#include "ledger/ui/accounteditdlg.h"
#include "ledger/ui/entrytemplatedlg.h"
#include "ledger/ui/entrytypedlg.h"
#include "ledgerapp.h"
#include "shell/ui/missingrightline.h"
#include "support/scriptedinteraction.h"

namespace {

using kqtest::LedgerApp;

const QString kChange = QStringLiteral("可用“文件→操作环境注册”换用其中一位。");

// The line's text as the user reads it; "<none>" without a line.
QString LineText(const QWidget* window) {
    const QLabel* line = MissingRightLine(window);
    if (!line) return QStringLiteral("<none>");
    return line->isVisible() ? line->text() : QStringLiteral("<hidden>");
}

class MissingRightLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new file's administrator holds 系统管理 alone; 102 every other right.
        la.db()->execute(QStringLiteral(
            "INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ) VALUES('1001','库存现金',1,'0','0')"));
    }
    void Grant(const QString& code) { la.grant(code); }
    void Revoke(const QString& code, const QString& operatorNo) {
        la.db()->execute(QStringLiteral("DELETE FROM PWR WHERE PWR=? AND OPNO=?"),
                         {code, operatorNo});
        la.app.GetEnvironment().LoadRights();
    }

    LedgerApp la;
    kqtest::ScriptedInteraction ui;
};

TEST_F(MissingRightLineTest, EachSetUpWindowNamesTheRightItLacksAndWhoHoldsIt) {
    fw::Database* db = la.db();
    const struct {
        const char* window;
        std::function<std::unique_ptr<CKqDlg>()> open;
        const char* code;
        const char* name;
    } cases[] = {
        {"会计科目", [db] { return std::make_unique<CAccountDirDlg>(1, db, 0, QString()); }, "0111",
         "会计科目设置"},
        {"年初科目余额",
         [db] { return std::make_unique<CAccountDirDlg>(1, db, 0, QString(), false, true); },
         "0111", "会计科目设置"},
        {"picking an account in a book's query",
         [db] { return std::make_unique<CAccountDirDlg>(1, db, 3, QString(), true); }, "0111",
         "会计科目设置"},
        {"分录模板", [db] { return std::make_unique<CEntryTemplateDlg>(db, false); }, "0122",
         "凭证分录模板设置"},
        {"choosing an entry template",
         [db] { return std::make_unique<CEntryTemplateDlg>(db, true); }, "0122",
         "凭证分录模板设置"},
        {"分录类型", [db] { return std::make_unique<CEntryTypeListDlg>(db); }, "0132", "分录类型"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const QString code = QString::fromLatin1(c.code);
        const std::unique_ptr<CKqDlg> without = c.open();
        without->beginModal();
        without->show();
        EXPECT_EQ(
            LineText(without.get()),
            QStringLiteral("您无“%1”权，这里只能查看，不能改动。").arg(QString::fromUtf8(c.name)) +
                QStringLiteral("有此权限的操作员：102 ×××。") + kChange);
        without->pressCancel();

        Grant(code);
        const std::unique_ptr<CKqDlg> with = c.open();
        with->beginModal();
        with->show();
        EXPECT_EQ(LineText(with.get()), "<none>");
        with->pressCancel();
        Revoke(code, QStringLiteral("101"));
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

// 会计科目 as the administrator of a new file meets it: the keys that add an
// account open nothing, and the line says who may.
TEST_F(MissingRightLineTest, TheChartsKeysAddNothingAndTheLineSaysWhoMay) {
    CAccountDirDlg chart(1, la.db(), 0, QString());
    chart.beginModal();
    chart.show();
    chart.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
    chart.list()->setFocus();
    QTest::keyClick(chart.list(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(chart.list(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(chart.list(), Qt::Key_Delete);
    EXPECT_TRUE(ui.modals().isEmpty());
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(la.count(QStringLiteral("SELECT Count(*) FROM SUBT")), 1);
    const QLabel* line = MissingRightLine(&chart);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("您无“会计科目设置”权")));
    // The line lies under the buttons, in the dialog's width.
    EXPECT_GT(line->geometry().top(), chart.control(CAccountDirDlg::kNewId)->geometry().bottom());
    EXPECT_LE(line->geometry().right(), chart.width());
    QTest::keyClick(chart.list(), Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart.hasEnded(); }, 1000)) << "关闭";

    // Nobody holds the right: the administrator grants it.
    Revoke(QStringLiteral("0111"), QStringLiteral("102"));
    CAccountDirDlg again(1, la.db(), 0, QString());
    again.beginModal();
    again.show();
    EXPECT_EQ(LineText(&again),
              "您无“会计科目设置”权，这里只能查看，不能改动。"
              "还没有操作员有此权限，可由管理员（101）在“系统→操作员及操作权限”中授予。");
}

}  // namespace
