/*
 * Takes the password dialog, number 812, through its two stages: first the old password, then a
 * pair of entries for the new one. Every run starts from a password stored for operator 101 and
 * mirrored in the environment, types the entries through a callback and returns the dialog's
 * result. Stored value, environment, messages and log are then compared. The environment has to
 * carry what the table holds, because the old password is asked for again within the same session.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "admin/ui/passworddlg.h"
#include "adminwindowbook.h"
#include "shell/operatorinfo.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

class PasswordTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("KQ_TEST_FAST_HASH", "1"); }
    CKqEnvironment& env() { return book.app.GetEnvironment(); }
    // Gives the administrator a password, as the log-in would have stored it.
    void Has(const QString& password) {
        // The password is stored, read back and put into the environment in its stored form, never
        // as the plain text.
        ASSERT_TRUE(StoreOperatorPassword("101", password, book.db()));
        COperatorInfo row;
        ReadOperator("101", row, book.db());
        env().SetPassword(row.m_strPassword);
    }
    // Runs dialog 812 with the entries typed stage by stage: the old
    // password, then pairs of new ones; answers the dialog's result.
    int Run(const QString& old, const QList<QPair<QString, QString>>& pairs) {
        ui.onModal<CPasswordDlg>([&](CPasswordDlg& d) {
            EXPECT_EQ(d.firstLabel()->text(), "输入老口令：");
            EXPECT_TRUE(d.secondEdit()->isHidden());
            d.firstEdit()->setText(old);
            // A result other than 0 means the dialog has ended; still being at another stage means
            // the old password was refused. In both cases there is nothing more to type.
            if (d.pressOk() != 0 || d.stage() != 1) return;
            EXPECT_EQ(d.firstLabel()->text(), "输入口令：");
            EXPECT_FALSE(d.secondEdit()->isHidden());
            // A differing pair answers 0 and the dialog waits, so the next pair goes into the same
            // one. When the pairs run out, leaving the callback cancels it.
            for (const auto& [first, second] : pairs) {
                d.firstEdit()->setText(first);
                d.secondEdit()->setText(second);
                if (d.pressOk() != 0) return;
            }
        });
        CPasswordDlg dlg(env());
        return dlg.DoModal();
    }
    // Returned as a QVariant because a removed password is NULL, which a string could not tell
    // from an empty text.
    QVariant Stored() {
        fw::Recordset rs(*book.db());
        rs.open("Select PSD From OPR Where OPNO='101'");
        return rs.value(0);
    }

    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
};

TEST_F(PasswordTest, TheStagesRefuseOrTakeTheEntries) {
    const struct {
        QString name;
        QString old;
        QList<QPair<QString, QString>> pairs;
        int result;
        QStringList messages;
        QStringList log;
    } cases[] = {
        {"wrong old password", "wrong1", {}, fw::IDCANCEL, {"老口令校验不能通过！"}, {}},
        {"differing entries",
         "abc1",
         {{"new1", "new2"}},
         fw::IDCANCEL,
         {"两次输入不一致！请重新确认。"},
         {}},
        {"the current password twice", "abc1", {{"abc1", "abc1"}}, fw::IDOK, {}, {}},
        {"nothing twice",
         "abc1",
         {{"", ""}},
         fw::IDOK,
         {"您的口令已被取消!"},
         {"操作员(101)取消口令"}},
        {"a differing pair, then a new one",
         "abc1",
         {{"x", "y"}, {"new9", "new9"}},
         fw::IDOK,
         {"两次输入不一致！请重新确认。", "您的口令设置成功，请牢记之！"},
         {"操作员(101)设置口令"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Messages add up over the cases, so the comparison starts after those already shown.
        const qsizetype shown = ui.messages().size();
        // Repeated for each case, since the one before may have changed or removed the password.
        // The stored value is read only after this.
        Has("abc1");
        const QVariant before = Stored();
        // Clears the notes of earlier cases so that each is compared with its own.
        book.app.GetLogDatabase().execute("Delete From KqLog Where nTaskID=3");
        EXPECT_EQ(Run(c.old, c.pairs), c.result);
        EXPECT_EQ(ui.messageTexts().mid(shown), c.messages);
        EXPECT_EQ(book.logNotes(3), c.log);
        // A case that logs nothing must also write nothing, and that includes entering the current
        // password again, although it ends with IDOK.
        if (c.log.isEmpty()) {
            EXPECT_EQ(Stored(), before);
        }
    }
}

TEST_F(PasswordTest, ANewPasswordIsStoredAsADigestAndTheNextCheckWantsIt) {
    Has("abc1");
    ASSERT_EQ(Run("abc1", {{"new9", "new9"}}), fw::IDOK);
    const QString stored = Stored().toString();
    EXPECT_TRUE(IsPasswordDigest(stored));
    EXPECT_FALSE(stored.contains("new9"));
    // The dialog updates the environment as well as the table. Without that, the old password
    // would still pass at the next opening in this session.
    EXPECT_EQ(env().GetPassword(), stored);
    EXPECT_TRUE(CheckOperatorPassword("new9", stored));
    EXPECT_FALSE(CheckOperatorPassword("abc1", stored));
    // Within the same work period the old password no longer opens stage 1.
    EXPECT_EQ(Run("abc1", {}), fw::IDCANCEL);
    EXPECT_EQ(ui.messageTexts().last(), "老口令校验不能通过！");
}

TEST_F(PasswordTest, RemovingThePasswordWritesNullAndAnEmptyEntryPassesNext) {
    Has("abc1");
    ASSERT_EQ(Run("abc1", {{"", ""}}), fw::IDOK);
    // Removing writes NULL to the table while the environment gets an empty text; an empty old
    // entry then matches.
    EXPECT_TRUE(Stored().isNull());
    EXPECT_EQ(env().GetPassword(), "");
    EXPECT_EQ(Run("", {{"", ""}}), fw::IDOK);  // no password: nothing to change
    // The messages may report a change, but none may show the password itself.
    for (const QString& message : ui.messageTexts()) EXPECT_FALSE(message.contains("abc1"));
}

}  // namespace
