// What the variable dialogs refuse: texts wider than their columns, pasted
// names that could not have been typed, and a delete the user did not confirm.

#include <gtest/gtest.h>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "report/ui/kqvartabledlg.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

// GoogleTest finds this overload by argument-dependent lookup, which for QString searches the
// global namespace, so it has to stand outside the unnamed one below.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QString kRule =
    QStringLiteral("变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。");

// Widths count bytes, a Chinese character as two. The first case sits on all three limits: 10
// characters of name, 200 digits, 30 × 2 = 60 bytes of note. The others pass one limit each, with
// 11, 202 and 61 bytes, and must name the field at fault.
TEST(VarRules, TextsWiderThanTheirColumnsAreRefused) {
    const QString name = QStringLiteral("变量名不能超过10个字节（一个汉字占两个字节）！");
    const QString expression = QStringLiteral("变量值不能超过200个字节（一个汉字占两个字节）！");
    const QString note = QStringLiteral("说明不能超过60个字节（一个汉字占两个字节）！");
    struct Case {
        CKqVar var;
        QString error;
        int field;
    } cases[] = {
        {CKqVar("#abcdefghi", QString(200, u'1'), 4, QString(30, u'注')), "", 0},
        {CKqVar("#abcdefghij", "1", 4, ""), name, CKqVarEditDlg::kNameId},
        {CKqVar("#a", QString(101, u'甲'), 4, ""), expression, CKqVarEditDlg::kExpressionId},
        {CKqVar("#a", "1", 4, QString(30, u'注') + "x"), note, CKqVarEditDlg::kNoteId},
    };
    for (const Case& c : cases) {
        int field = 0;
        EXPECT_EQ(CKqVarEditDlg::CheckLengths(c.var, &field), c.error)
            << qPrintable(c.var.m_strName);
        EXPECT_EQ(field, c.field);
    }

    // The editor stays open on the field that is too long.
    kqtest::ScriptedInteraction ui;
    CKqVarList set(3, 1);
    CKqVarEditDlg dlg("新增变量", QString(), &set);
    ui.onModal<CKqVarEditDlg>([](CKqVarEditDlg& d) {
        d.m_name->setText("#a");
        d.m_note->setText(QString(31, u'注'));
        // The 31 characters make 62 bytes, so OK is refused, press gives 0 and the dialog stays
        // open for the second try.
        EXPECT_EQ(d.press(CKqVarEditDlg::kOkId), 0);
        d.m_note->setText("好");
        d.press(CKqVarEditDlg::kOkId);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(ui.messageTexts(), QStringList({note}));
    EXPECT_EQ(dlg.m_strNote, "好");
}

TEST(VarRules, PastedVariablesPassTheRulesOfTypedOnes) {
    kqtest::ScriptedInteraction ui;
    CKqVarList set(3, 1);
    set.Add(CKqVar("#A", "1", CKqVar::TypeAuto, ""));
    CKqVarListCtrl list(set);
    list.Initialize();
    list.InsertColumns({60, 60, 60, 60}, {"a", "b", "c", "d"});
    list.FillList();
    // One name has a second hash, one a character that is neither digit nor Latin letter, and the
    // last a note of 62 bytes. A refused variable does not stop the paste: "#ok" comes after two
    // of them and still joins "#A".
    PutClipboardText(CKqVarListCtrl::ClipboardText(
                         {CKqVar("#a#b", "1", 4, ""), CKqVar("#甲", "2", 4, ""),
                          CKqVar("#ok", "3", 4, ""), CKqVar("#n", "4", 4, QString(31, u'注'))}),
                     int(CKqVarListCtrl::kClipboardFormat), &list);
    list.OnEditPaste();
    ASSERT_EQ(list.m_list.GetSize(), 2);
    EXPECT_EQ(list.m_list.GetAt(1).m_strName, "#ok");
    EXPECT_EQ(ui.messageTexts(),
              QStringList({"变量“#a#b”未粘贴：\n" + kRule, "变量“#甲”未粘贴：\n" + kRule,
                           "变量“#n”未粘贴：\n说明不能超过60个字节（一个汉字占两个字节）！"}));
}

TEST(VarRules, DeletingAsksFirst) {
    kqtest::ScriptedInteraction ui;
    CKqVarList set(3, 1);
    for (const char* name : {"#a", "#b", "#c"}) set.Add(CKqVar(name, "1", 4, ""));
    CKqVarListCtrl list(set);
    list.Initialize();
    list.InsertColumns({60, 60, 60, 60}, {"a", "b", "c", "d"});
    list.FillList();
    list.SelectRow(1);
    // Answers the first question only. The second delete has no scripted answer and goes through,
    // so the interaction's default counts as consent; row 1 is not selected again, so the refusal
    // must leave the selection alone.
    ui.answerNext(fw::MsgAnswer::No);
    list.OnDeleteItem();
    EXPECT_EQ(list.m_list.GetSize(), 3);
    list.OnDeleteItem();
    ASSERT_EQ(list.m_list.GetSize(), 2);
    // With #b gone from the middle, #c moves up to index 1.
    EXPECT_EQ(list.m_list.GetAt(1).m_strName, "#c");
    EXPECT_EQ(ui.messageTexts(), QStringList(2, QStringLiteral("真的要删除选定的变量吗？")));
}

}  // namespace
