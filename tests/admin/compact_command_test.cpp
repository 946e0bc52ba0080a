/*
 * Runs the administrator's two compaction commands on a real year file and its log, and checks
 * what the user is told and what is logged. Both tests take the same route: call the command, read
 * the messages the scripted interaction collected, then read the operation log.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "admin/ui/admincommands.h"
#include "adminwindowbook.h"
#include "support/scriptedinteraction.h"

namespace {

class CompactCommandTest : public ::testing::Test {
protected:
    // Declared before the book, so it is in place when the book opens and outlives it.
    kqtest::ScriptedInteraction ui;
    kqtest::AdminWindowBook book;
};

TEST_F(CompactCommandTest, TheDataFileIsCompactedWithItsSizesSaidAndLogged) {
    {
        fw::Transaction t(*book.db());
        for (int i = 0; i < 5000; ++i)
            book.db()->execute(
                "Insert Into KQVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) "
                "Values(9,?,'变量','很长的一段变量的表达式文字，占满数据页',"
                "'说明',0)",
                {i});
        t.commit();
    }
    book.db()->execute("Delete From KQVAR Where nSoft=9");
    // The deleted rows' pages stay in the file as free space, so the size is still large here.
    const qint64 before = QFileInfo(book.path).size();
    CKqAdminCommands::CompactDataFile(book.app);
    const qint64 after = QFileInfo(book.path).size();
    ASSERT_LT(after, before);
    EXPECT_EQ(ui.messageTexts(),
              QStringList({QString("当前年度文件：“%1”\n\t整理前：%2个字节\n\t整理后：%3个字节\n"
                                   "\t压缩了：%4个字节")
                               .arg(book.path)
                               .arg(before)
                               .arg(after)
                               .arg(before - after)}));
    EXPECT_EQ(book.logNotes(8), QStringList({"整理数据文件"}));
    EXPECT_TRUE(book.db()->isOpen());
}

TEST_F(CompactCommandTest, TheLogIsCompactedOnlyWhileTheSwitchIsOn) {
    const QString log = book.app.GetLogDatabase().path();
    const QString stamp = kqtest::FileStamp(log);
    book.app.SetLogSwitch(false);
    CKqAdminCommands::CompactLogFile(book.app);
    EXPECT_EQ(ui.messageTexts(), QStringList({"日志开关未打开！"}));
    EXPECT_EQ(kqtest::FileStamp(log), stamp);

    book.app.SetLogSwitch(true);
    CKqAdminCommands::CompactLogFile(book.app);
    // Messages pile up over the test: index 0 is the refusal above, index 1 this run's report.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[1].text.startsWith("当前日志文件：“" + log + "”"));
    EXPECT_EQ(book.logNotes(9), QStringList({"整理日志文件"}));
}

}  // namespace
