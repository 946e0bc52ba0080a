/*
 * Checks which names a variable may take, how a list of variables survives the trip through
 * clipboard text, and what a paste does with a name already in use. CheckName, ClipboardText and
 * ParseClipboardText are called as static functions, without a window. The paste test puts
 * ClipboardText output on the clipboard under the list control's own format, and OnEditPaste reads
 * it back while a ScriptedInteraction answers the question it raises.
 */
#include <gtest/gtest.h>

#include "base/kqutil.h"
#include "base/ui/kqclipboard.h"
#include "report/ui/kqvartabledlg.h"
#include "support/scriptedinteraction.h"

namespace {

TEST(VarTable, NamesMustStartWithOneHashAndBeUnusedInTheSet) {
    CKqVarList set(1, 0);
    set.Add(CKqVar("#A", "1", CKqVar::TypeAuto, ""));
    const QString rule = QStringLiteral(
        "变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。");
    struct Case {
        const char* name;
        const char* oldName;
        QString error;
    };
    const Case cases[] = {
        {"#B", "", QString()},
        {"#", "", rule},
        {"B", "", rule},
        {"#B#", "", rule},
        {"#A", "", QStringLiteral("变量名“#A”已被使用！")},
        {"#A", "#A", QString()},  // a variable keeps its own name
    };
    for (const Case& c : cases) {
        const QString oldName = QString::fromLatin1(c.oldName);
        // An empty oldName is passed on as a new variable, so "#A" collides with the set; with
        // "#A" as the old name the same text is accepted.
        EXPECT_EQ(CKqVarEditDlg::CheckName(c.name, oldName, oldName.isEmpty(), &set), c.error)
            << c.name;
    }
}

TEST(VarTable, ClipboardTextCarriesEveryFieldAndEmptyNotes) {
    const QList<CKqVar> vars = {CKqVar("#A", "1+1", CKqVar::TypeNumber, "两"),
                                CKqVar("#B", "", CKqVar::TypeAuto, "")};
    const QString text = CKqVarListCtrl::ClipboardText(vars);
    // Four lines per variable: name, expression, type number, note. An empty field still takes its
    // line, which is why the text ends in two line breaks.
    EXPECT_EQ(text, QStringLiteral("#A\n1+1\n4\n两\n#B\n\n100\n\n"));
    const QList<CKqVar> back = CKqVarListCtrl::ParseClipboardText(text);
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(back.at(i), vars.at(i));
    EXPECT_TRUE(CKqVarListCtrl::ParseClipboardText(QString()).isEmpty());
}

TEST(VarTable, PastingAnExistingNameAsksBeforeReplacing) {
    kqtest::ScriptedInteraction ui;
    CKqVarList set(1, 0);
    set.Add(CKqVar("#A", "1", CKqVar::TypeAuto, ""));
    for (const bool replace : {false, true}) {
        // A fresh control over the same set in both passes. Had the first pass put #C into the
        // set, the second would ask about #C too and the message count below would not be two.
        CKqVarListCtrl list(set);
        list.Initialize();
        list.InsertColumns({60, 60, 60, 60}, {"a", "b", "c", "d"});
        list.FillList();
        ui.answerNext(replace ? fw::MsgAnswer::Yes : fw::MsgAnswer::No);
        PutClipboardText(CKqVarListCtrl::ClipboardText({CKqVar("#A", "2", CKqVar::TypeAuto, ""),
                                                        CKqVar("#C", "3", CKqVar::TypeAuto, "")}),
                         int(CKqVarListCtrl::kClipboardFormat), &list);
        list.OnEditPaste();
        ASSERT_EQ(list.m_list.GetSize(), 2);
        EXPECT_EQ(list.m_list.GetAt(0).m_strExp, replace ? "2" : "1");
        EXPECT_EQ(list.m_list.GetAt(1).m_strName, "#C");
        EXPECT_EQ(list.topLevelItemCount(), 2);
    }
    EXPECT_EQ(ui.messageTexts(), QStringList(2, QStringLiteral("变量“#A”已存在，覆盖它吗？")));
}

}  // namespace
