// The report dialogs through the interaction seam: the password dialog,
// the save dialog, and the report-group dialogs with their checked writes,
// questions and log entries.

#include <gtest/gtest.h>

#include <QComboBox>

#include "report/ui/kqbbgroupdlgs.h"
#include "report/ui/kqbbpassworddlg.h"
#include "report/ui/kqbbsavedlg.h"
#include "reportwindowbooks.h"
#include "support/scriptedinteraction.h"
#include "support/userinput.h"
#include "ui/kqedit.h"

// Runs each modal dialog without a user: a test registers a handler with onModal, and DoModal
// hands it the live dialog, whose fields the handler fills before it presses OK or Cancel. A
// refused entry makes pressOk return 0 and leaves the dialog open, so one handler can go through
// several bad entries before the good one. Answers to questions are queued with answerNext ahead
// of the press that raises them, and ui collects the shown messages in order over the whole test.
// Results are then read from the dialog's members, from the books by SQL and from the log notes.
// PrintTo stays outside the unnamed namespace so that gtest finds it by lookup on QString when a
// comparison fails.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

TEST(ReportPasswordDlg, OnlyTheExactPasswordOpens) {
    kqtest::ScriptedInteraction ui;
    CKqbbData sheet;
    sheet.SetPassword(CKqbbData::ReadPassword, "Key9");
    // CheckEntry returns the message to show, and an empty one means the password is accepted. An
    // empty entry gets its own text, different from that of a wrong one. The cases pass sReadPsd,
    // not "Key9", because the check takes the password as the sheet stores it.
    struct Case {
        QString stored, typed, message;
    } cases[] = {
        {sheet.sReadPsd, "", "请输入密码以进行验证。密码应区分大小写字母。"},
        {sheet.sReadPsd, "key9", "输入的密码不正确。密码应区分大小写字母。"},
        {sheet.sReadPsd, "Key9", ""},
        {"Old1", "old1", "输入的密码不正确。密码应区分大小写字母。"},  // plain, of earlier data
        {"Old1", "Old1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKqbbPasswordDlg::CheckEntry(c.stored, c.typed), c.message)
            << qPrintable(c.typed);

    CKqbbPasswordDlg dlg("月报", sheet.sReadPsd);
    // The first press meets an empty edit and is refused; the second has the right password and
    // ends the dialog. That is why exactly one message is expected after DoModal.
    ui.onModal<CKqbbPasswordDlg>([](CKqbbPasswordDlg& d) {
        CKqEdit* edit = d.passwordEdit();
        EXPECT_FALSE(edit->IsAcceptable("ab-c")) << "digits and letters only";
        EXPECT_EQ(edit->maxLength(), 20);
        EXPECT_EQ(d.pressOk(), 0);
        edit->setText("Key9");
        d.pressOk();
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages().first().icon, fw::MsgIcon::Error);
    EXPECT_EQ(ui.messages().first().caption, "Korvane软件");
    // The stored form of the password must not leak into a message.
    for (const auto& m : ui.messages()) EXPECT_FALSE(m.text.contains(sheet.sReadPsd));
}

// Enter after the password moves to 确认, as in every dialog, and Enter
// there opens: two keys from typing to the report.
TEST(ReportPasswordDlg, EnterMovesToConfirmAndPressesIt) {
    kqtest::ScriptedInteraction ui;
    CKqbbData sheet;
    sheet.SetPassword(CKqbbData::ReadPassword, "Key9");
    CKqbbPasswordDlg dlg("月报", sheet.sReadPsd);
    // focusWidget is asked again before each key because the first Enter moves the focus: sent to
    // the edit a second time, the key would not test the button.
    ui.onModal<CKqbbPasswordDlg>([](CKqbbPasswordDlg& d) {
        ASSERT_EQ(d.focusWidget(), d.passwordEdit());
        kqtest::UserInput::Type(d.focusWidget(), "Key9");
        kqtest::UserInput::Key(d.focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(d.hasEnded());
        ASSERT_EQ(d.focusWidget(), d.control(fw::IDOK));
        kqtest::UserInput::Key(d.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_TRUE(ui.messages().isEmpty());
}

class ReportDialogTest : public ::testing::Test {
protected:
    int count(const QString& sql) { return books.count(sql); }

    // Members are built in this order and destroyed in reverse, so the scripted interaction is
    // already there while the books are set up and still there while they are torn down.
    kqtest::ScriptedInteraction ui;
    kqtest::ReportWindowBooks books;
};

TEST_F(ReportDialogTest, SaveDialogProposesAndChecks) {
    books.saveReport(5, "利润表");
    books.saveSubTable(5, "3", "三月", "");
    books.saveSubTable(5, "3\\1", "1月", "");
    books.saveSubTable(5, "3\\2", "2月", "");

    // Sub-table 3 already has the children 3\1 and 3\2, so the dialog proposes 3\3 and offers the
    // name of 3\2. The mother number is locked because the new sub-table belongs to report 5.
    CKqbbSaveDlg newSub(CKqbbSaveDlg::NewSub, 5, "3", nullptr, books.db());
    ui.onModal<CKqbbSaveDlg>([](CKqbbSaveDlg& d) {
        EXPECT_EQ(d.windowTitle(), "新增子表");
        EXPECT_EQ(d.edit(CKqbbSaveDlg::kSubNoId)->text(), "3\\3");
        EXPECT_EQ(d.edit(CKqbbSaveDlg::kSubNameId)->text(), "2月");
        EXPECT_FALSE(d.edit(CKqbbSaveDlg::kMotherNoId)->isEnabled());
        // In order: no path, an empty level between two backslashes, a level with a leading zero,
        // and a well-formed path whose parent 7 is not in the catalogue.
        struct Case {
            const char* path;
            const char* message;
        } cases[] = {{"", "子表号不能为空！"},
                     {"3\\\\4", "子表号不正确！"},
                     {"3\\04", "子表号不正确！"},
                     {"7\\1", "该子表无父级！"}};
        for (const Case& c : cases) {
            d.edit(CKqbbSaveDlg::kSubNoId)->setText(QString::fromUtf8(c.path));
            EXPECT_EQ(d.pressOk(), 0) << c.path;
        }
        // The last case left 7\1 in the field, so a valid path has to be put back before OK can
        // succeed.
        d.edit(CKqbbSaveDlg::kSubNoId)->setText("3\\3");
        d.pressOk();
    });
    ASSERT_EQ(newSub.DoModal(), fw::IDOK);
    EXPECT_EQ(newSub.m_sub.sSubNo, "3\\3");
    EXPECT_EQ(newSub.m_sub.nNo, 5);
    EXPECT_EQ(ui.messageTexts(), QStringList({"子表号不能为空！", "子表号不正确！",
                                              "子表号不正确！", "该子表无父级！"}));

    // Mode 0: the next free number; a stored number is replaced only when asked.
    CKqbbSaveDlg save(CKqbbSaveDlg::SaveMother, -1, QString(), nullptr, books.db());
    // Each press gets one step further: the missing name is refused first, then the number 0, then
    // the number 5 that is already taken. The No answer keeps the dialog open, and only the Yes
    // lets it end.
    ui.onModal<CKqbbSaveDlg>([this](CKqbbSaveDlg& d) {
        EXPECT_EQ(d.edit(CKqbbSaveDlg::kMotherNoId)->text(), "6");
        EXPECT_FALSE(d.edit(CKqbbSaveDlg::kSubNoId)->isEnabled());
        EXPECT_EQ(d.pressOk(), 0) << "no name";
        d.edit(CKqbbSaveDlg::kMotherNameId)->setText("新表");
        d.edit(CKqbbSaveDlg::kMotherNoId)->setText("0");
        EXPECT_EQ(d.pressOk(), 0);
        d.edit(CKqbbSaveDlg::kMotherNoId)->setText("5");
        ui.answerNext(fw::MsgAnswer::No);
        EXPECT_EQ(d.pressOk(), 0) << "report 5 kept";
        ui.answerNext(fw::MsgAnswer::Yes);
        d.pressOk();
    });
    // The first four messages belong to the new sub-table dialog above, hence mid(4). The question
    // appears twice, once for each answer.
    ASSERT_EQ(save.DoModal(), fw::IDOK);
    EXPECT_EQ(ui.messageTexts().mid(4), QStringList({"母表名不能为空！", "母表号应为大于 0 的数！",
                                                     "已有表号为 5 的报表“利润表”，要覆盖它吗？",
                                                     "已有表号为 5 的报表“利润表”，要覆盖它吗？"}));

    // Mode 4 renames the sub-table in the catalogue.
    CKqbbSaveDlg modify(CKqbbSaveDlg::ModifySub, 5, "3", nullptr, books.db());
    ui.onModal<CKqbbSaveDlg>([](CKqbbSaveDlg& d) {
        EXPECT_EQ(d.edit(CKqbbSaveDlg::kSubNameId)->text(), "三月");
        // Renumbering 3 to 13 must carry the children along: 13, 13\1 and 13\2 give the count of 3
        // below. The 3\3 accepted earlier would make it 4, but that dialog only returned it in
        // m_sub.
        d.edit(CKqbbSaveDlg::kSubNoId)->setText("13");
        d.pressOk();
    });
    ASSERT_EQ(modify.DoModal(), fw::IDOK);
    EXPECT_EQ(count("Select Count(*) From bbInfo7 Where nNo=5 And sSubNo Like '13*'"), 3);
}

TEST_F(ReportDialogTest, OpenByGroupComposesOneFilePerSelectedValue) {
    // A <n> in the path stands for the value chosen for keyword n. The first group uses keywords 1
    // and 2, the second has a fixed path.
    books.db()->execute("Insert Into SheetTab(N1,N2,Na,Pth) Values(1,2,'月报','/d/<1>/<2>.YMV')");
    books.db()->execute("Insert Into SheetTab(N1,N2,Na,Pth) Values(2,2,'固定','/d/a.ZRQ')");
    // The expected year is read from the books, so the test does not depend on which year they
    // were made for.
    const int year = books.text("Select rtrim(Na) From FMT3 Where N1=2 And N2=1").toInt();

    CKqbbOpenByGroupDlg dlg(books.db());
    ui.onModal<CKqbbOpenByGroupDlg>([](CKqbbOpenByGroupDlg& d) {
        ASSERT_EQ(d.valueLists().size(), 2);
        EXPECT_EQ(d.keywords(), QVector<int>({1, 2}));
        EXPECT_EQ(d.valueLists()[1]->topLevelItemCount(), 12);
        EXPECT_FALSE(d.valueLists()[1]->IsCommandEnabled(res::ID_KQ_NEW));
        // Each keyword in the path needs a selected value: with a year but no month OK is refused.
        // One year and two months then give 1 x 2 = 2 paths.
        d.valueLists()[0]->SelectIndex(0);
        EXPECT_EQ(d.pressOk(), 0) << "no month selected";
        d.valueLists()[1]->topLevelItem(0)->setSelected(true);
        d.valueLists()[1]->topLevelItem(1)->setSelected(true);
        d.pressOk();
    });
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(ui.messageTexts(), QStringList({"没有选择报表！"}));
    EXPECT_EQ(dlg.paths(), QStringList({QStringLiteral("/d/%1/1.YMV").arg(year),
                                        QStringLiteral("/d/%1/2.YMV").arg(year)}));

    CKqbbOpenByGroupDlg fixed(books.db());
    ui.onModal<CKqbbOpenByGroupDlg>([](CKqbbOpenByGroupDlg& d) {
        d.groupCombo()->setCurrentIndex(1);
        d.OnGroupChanged();
        d.pressOk();
    });
    ASSERT_EQ(fixed.DoModal(), fw::IDOK);
    EXPECT_EQ(fixed.paths(), QStringList({"/d/a.ZRQ"})) << "no placeholder: that one file";

    books.db()->execute("Delete From SheetTab");
    // With no groups defined DoModal gives its message and returns as cancelled, so no handler is
    // set for it.
    CKqbbOpenByGroupDlg none(books.db());
    EXPECT_EQ(none.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(ui.messageTexts().last(), "未定义格式化报表组！");
}

TEST_F(ReportDialogTest, GroupsAreAddedChangedAndDeletedWithTheirLog) {
    CKqbbGroupsDlg groups(books.db());
    int runs = 0;
    // One handler serves every opening of the group dialog, and runs tells them apart. OnNewGroup
    // opens it again after a successful add, so runs 1 and 2 both come from that one call; the
    // cancel in run 2 ends the series, and run 3 comes from OnModifyGroup.
    ui.onModal<CKqbbGroupDlg>([&runs](CKqbbGroupDlg& d) {
        ++runs;
        if (runs == 1) {
            EXPECT_EQ(d.windowTitle(), "增加格式组报表");
            EXPECT_EQ(d.edit(CKqbbGroupDlg::kNumberId)->text(), "");
            d.formatCombo()->setCurrentIndex(1);
            d.edit(CKqbbGroupDlg::kNumberId)->setText("4");
            // The blanks around the name must be trimmed: run 2 is offered the name without them,
            // and the log notes show it the same way.
            d.edit(CKqbbGroupDlg::kNameId)->setText(" 月报 ");
            d.edit(CKqbbGroupDlg::kPathId)->setText("/d/<2>.YMV");
            d.pressOk();
        } else if (runs == 2) {
            EXPECT_EQ(d.edit(CKqbbGroupDlg::kNumberId)->text(), "5") << "last number + 1";
            EXPECT_EQ(d.edit(CKqbbGroupDlg::kNameId)->text(), "月报");
            d.edit(CKqbbGroupDlg::kNumberId)->setText("4");
            EXPECT_EQ(d.pressOk(), 0) << "a duplicate";
            d.pressCancel();
        } else {
            EXPECT_EQ(d.windowTitle(), "修改格式组报表");
            d.edit(CKqbbGroupDlg::kNumberId)->setText("7");
            d.pressOk();
        }
    });
    ui.onModal<CKqbbGroupsDlg>([this](CKqbbGroupsDlg& d) {
        d.OnNewGroup();
        ASSERT_EQ(d.list()->topLevelItemCount(), 1);
        EXPECT_EQ(d.list()->topLevelItem(0)->text(2), "月报表");
        // No row is selected here, so Modify and Delete work on the row the dialog itself left
        // current.
        d.OnModifyGroup();
        EXPECT_EQ(d.list()->topLevelItem(0)->text(0), "7");
        ui.answerNext(fw::MsgAnswer::No);
        d.OnDeleteGroup();
        EXPECT_EQ(d.list()->topLevelItemCount(), 1);
        ui.answerNext(fw::MsgAnswer::Yes);
        d.OnDeleteGroup();
        EXPECT_EQ(d.list()->topLevelItemCount(), 0);
    });
    groups.DoModal();
    EXPECT_EQ(count("Select Count(*) From SheetTab"), 0);
    EXPECT_TRUE(ui.messageTexts().contains("报表序号重复！"));
    EXPECT_TRUE(ui.messageTexts().contains("确定删除报表组定义：(7)月报 吗？"));
    const QStringList log = books.logNotes();
    EXPECT_TRUE(log.contains("增加报表组定义：(4)月报"));
    EXPECT_TRUE(log.contains("修改报表组定义(4)为：(7)月报"));
    EXPECT_TRUE(log.contains("删除报表组定义：(7)"));
}

TEST_F(ReportDialogTest, GroupFormatsRenumberTogetherAndDeleteWhenUnused) {
    // Group 1 refers to format 2. This reference must follow the renumbering and later blocks the
    // deletion of the format.
    books.db()->execute("Insert Into SheetTab(N1,N2,Na,Pth) Values(1,2,'月报','/d/<2>.YMV')");
    CKqbbGroupFormatsDlg formats(books.db());
    ui.onModal<CKqbbFormatItemDlg>([](CKqbbFormatItemDlg& d) {
        EXPECT_EQ(d.windowTitle(), "修改");
        d.edit(CKqbbFormatItemDlg::kNumberId)->setText("5");
        d.pressOk();
    });
    // The lists depend on each other from left to right: the format chosen in list 0 fills list 1
    // with its keywords, and the current keyword fills list 2 with its values.
    ui.onModal<CKqbbGroupFormatsDlg>([this](CKqbbGroupFormatsDlg& d) {
        EXPECT_EQ(d.list(0)->topLevelItemCount(), 2);
        d.list(0)->SelectIndex(1);  // format 2 月报表
        EXPECT_EQ(d.list(1)->topLevelItemCount(), 2);
        EXPECT_EQ(d.list(2)->topLevelItemCount(), 1) << "the values of keyword 1";
        // Changing format 2 to 5 must move everything keyed by it: its 2 keywords, their 1 + 12 =
        // 13 values, and the group in SheetTab that uses it.
        d.OnModify(0);
        EXPECT_EQ(count("Select Count(*) From Fmt2 Where N1=5"), 2);
        EXPECT_EQ(count("Select Count(*) From Fmt3 Where N1=5"), 13);
        EXPECT_EQ(count("Select Max(N2) From SheetTab Where N1=1"), 5);
        ui.answerNext(fw::MsgAnswer::Yes);
        d.OnDelete(0);  // used by a group: refused
        EXPECT_EQ(count("Select Count(*) From Fmt1 Where N1=5"), 1);
        d.list(1)->SelectIndex(1);  // keyword 2 月份
        ui.answerNext(fw::MsgAnswer::Yes);
        // A keyword takes its values with it, here the 12 months, and leaves one keyword in the
        // format.
        d.OnDelete(1);
        EXPECT_EQ(count("Select Count(*) From Fmt3 Where N1=5 And N2=2"), 0);
        EXPECT_EQ(d.list(1)->topLevelItemCount(), 1);
    });
    formats.DoModal();
    EXPECT_TRUE(ui.messageTexts().contains("该报表组格式已被引用！"));
    // The change note names the old number and the new one; the deletion, made afterwards, is
    // logged under 5.
    const QStringList log = books.logNotes();
    EXPECT_TRUE(log.contains("修改组格式(2)为：(5)月报表"));
    EXPECT_TRUE(log.contains("删除组格式：(5)的关键字(2)"));
}

}  // namespace
