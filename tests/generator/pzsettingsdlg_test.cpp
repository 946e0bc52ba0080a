// The voucher generator's two settings dialogs at work: the related data
// file of each data source (dialog 942) and the generator in use (944).
#include <gtest/gtest.h>

#include <QDir>

#include "generator/core/relatedbook.h"
#include "generator/ledgerlink.h"
#include "generator/ui/pzselectdlg.h"
#include "generator/ui/pzsourcefiledlg.h"
#include "ledger/ledgerapp.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

using kqtest::LedgerApp;

// "CsNa|CsVal" of the rows of a parameter group.
QStringList Params(fw::Database* db, int cs) {
    // Each row becomes its number, name and value, as in "0|存货账套|.\*.CHD"; a group without rows
    // gives an empty list.
    CKqParamArray rows;
    CKqParam().ReadGroup(cs, rows, db);
    QStringList texts;
    for (const CKqParam& row : rows)
        texts << QStringLiteral("%1|%2|%3").arg(row.CsN).arg(row.CsNa, row.CsVal);
    return texts;
}

TEST(PzSourceFileDlg, StoresTheTextTypedWithTheBackLink) {
    LedgerApp books(2007);
    const QString relatedPath = books.dir.file("2007.CHD");
    kqtest::MakeRelatedFile(relatedPath);
    QDir().mkpath(books.dir.file("old"));
    // A complete related file, but of another year and in another folder, so that its refusal can
    // only come from its name not being 2007.
    kqtest::MakeRelatedFile(books.dir.file("old/2006.CHD"));
    const QString oldPath = books.dir.file("old/2006.CHD");
    // The link back is a pattern over the year file's folder and not the path of the year file; it
    // is expected as row 0 of group 0 in the related file.
    const QString backLink = "0|会计账套|" + books.dir.path() + "\\*.zwd";
    // A refusal names the file looked for and where, and who makes it.
    const QString notMade =
        "关联数据文件是存货账套的年度数据文件，由存货及往来管理程序建立；本系统不建立此文件。";
    // The folder named is the one of the typed path, in canonical form. An empty text has no
    // folder of its own, so the next message names the folder of the year file.
    const QString refused = "数据文件“" + oldPath + "”描述不正确！\n在文件夹“" +
                            QDir(books.dir.file("old")).canonicalPath() +
                            "”中没有找到符合“2006.CHD”且文件名为2007的文件。\n" + notMade;
    const QString refusedEmpty = "数据文件“”描述不正确！\n在文件夹“" +
                                 QDir(books.dir.path()).canonicalPath() +
                                 "”中没有找到符合“”且文件名为2007的文件。\n" + notMade;
    // The cases run in order on one year file, so a refused text must leave the row stored before
    // it: the second and third still expect the pattern saved by the first.
    const struct {
        const char* what;
        QString text;
        int result;
        QStringList messages;
        QStringList stored;  // Cs 9130 of the year file
    } cases[] = {
        {"the built-in pattern as it stands", ".\\*.CHD", fw::IDOK, {}, {"0|存货账套|.\\*.CHD"}},
        {"the file of another year", oldPath, fw::IDCANCEL, {refused}, {"0|存货账套|.\\*.CHD"}},
        {"an empty field", "", fw::IDCANCEL, {refusedEmpty}, {"0|存货账套|.\\*.CHD"}},
        {"the year's file by its path, again",
         relatedPath,
         fw::IDOK,
         {},
         {"0|存货账套|" + relatedPath}},
    };
    kqtest::ScriptedInteraction ui;
    for (const auto& c : cases) {
        const qsizetype before = ui.messages().size();
        const int logs = int(books.logCodes("设置凭证生成器的数据源文件").size());
        QString shown;
        ui.onModal<CPzSourceFileDlg>([&](CPzSourceFileDlg& d) {
            // A failed ASSERT leaves only this lambda, not the test. The dialog then ends without
            // OK and the checks below still run.
            ASSERT_EQ(d.rowCount(), 1);
            shown = d.edit(0)->text();
            d.edit(0)->setText(c.text);
            d.pressOk();
        });
        CPzSourceFileDlg dlg(books.db());
        EXPECT_EQ(dlg.DoModal(), c.result) << c.what;
        EXPECT_EQ(ui.messageTexts().mid(before), c.messages) << c.what;
        EXPECT_EQ(Params(books.db(), 9130), c.stored) << c.what;
        // The log entry is written whatever came of it.
        EXPECT_EQ(books.logCodes("设置凭证生成器的数据源文件").size(), logs + 1) << c.what;
        // Opened anew for each case, after the dialog has ended. The link back is written by the
        // first case and must remain, once only, through the refusals and the second saving.
        fw::Database related;
        related.open(relatedPath);
        EXPECT_EQ(Params(&related, 0), QStringList{backLink}) << c.what;
        fw::Database old;
        old.open(oldPath);
        // A refused file must not be touched, so the 2006 file never gets a link back.
        EXPECT_TRUE(Params(&old, 0).isEmpty()) << c.what;
    }
    EXPECT_EQ(books.logCodes("设置凭证生成器的数据源文件").value(0), 109);
    // The back-link leads the related book to this year file.
    fw::Database related;
    related.open(relatedPath);
    CLedgerLink link(2007);
    EXPECT_TRUE(link.Refresh(related));
    // Both sides are made canonical because the path found through the pattern may be spelled
    // differently from the one the book was opened with.
    EXPECT_EQ(QFileInfo(link.m_strLedgerFile).canonicalFilePath(),
              QFileInfo(books.path).canonicalFilePath());
}

TEST(PzSelectDlg, ChoosesOrClearsTheGeneratorInUse) {
    LedgerApp books(2007);
    kqtest::ScriptedInteraction ui;
    const QString logName = "选择在使用凭证生成器";
    // Each case starts from what the one before it stored, so the selection shown on opening is
    // the previous choice. In the select column 17 means a double-click on row 7, while 3 means
    // selecting row 3 and pressing OK.
    const struct {
        const char* what;
        int select;  // -1: clear the selection; -2: leave it; 10 + n: double-click n
        QStringList shownSelected;
        QStringList stored;
        int logged;
    } cases[] = {
        {"nothing stored, nothing chosen", -2, {}, {}, 0},
        {"choosing 存货领用", 3, {}, {"1|在使用凭证生成器索引|3"}, 1},
        {"the same again", 3, {"存货领用"}, {"1|在使用凭证生成器索引|3"}, 0},
        {"double-clicking 付存货货款", 17, {"存货领用"}, {"1|在使用凭证生成器索引|7"}, 1},
        {"clearing the selection", -1, {"付存货货款"}, {}, 1},
    };
    for (const auto& c : cases) {
        const int logs = int(books.logCodes(logName).size());
        QStringList selected;
        int items = 0;
        ui.onModal<CPzSelectDlg>([&](CPzSelectDlg& d) {
            CPzSelectList* list = d.list();
            items = list->topLevelItemCount();
            // Read before the case changes anything, so it is the selection the dialog made from
            // the stored index.
            for (QTreeWidgetItem* item : list->selectedItems()) selected << item->text(0);
            if (c.select == -1) list->clearSelection();
            if (c.select >= 0) {
                const int row = c.select % 10;
                list->clearSelection();
                list->topLevelItem(row)->setSelected(true);
                if (c.select >= 10) {
                    // Opening an item accepts the choice and closes the dialog by itself, so OK
                    // must not be pressed after it.
                    list->OnOpenItem();
                    return;
                }
            }
            d.pressOk();
        });
        CPzSelectDlg dlg(books.db());
        EXPECT_EQ(dlg.DoModal(), fw::IDOK) << c.what;
        EXPECT_EQ(items, 9) << c.what;
        EXPECT_EQ(selected, c.shownSelected) << c.what;
        // Clearing the selection removes the stored row instead of keeping one with an empty
        // value.
        EXPECT_EQ(Params(books.db(), 9131), c.stored) << c.what;
        // An entry is logged only when the stored choice changes, so choosing row 3 a second time
        // adds none.
        EXPECT_EQ(books.logCodes(logName).size(), logs + c.logged) << c.what;
    }
    EXPECT_EQ(books.logCodes(logName).value(0), 111);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
}

TEST(PzSelectDlg, PopupKeepsTheChoiceAndWhatFollowsInvertSelection) {
    LedgerApp books(2007);
    kqtest::ScriptedInteraction ui;
    QStringList texts;
    // The handler only opens the popup and returns, so the dialog ends without a choice being
    // made.
    ui.onModal<CPzSelectDlg>([&](CPzSelectDlg& d) { d.list()->ShowContextMenu(QPoint(10, 10)); });
    CPzSelectDlg dlg(books.db());
    dlg.DoModal();
    ASSERT_FALSE(ui.menus().isEmpty());
    for (const auto& item : ui.menus().first()) texts << item.text;
    // Only the first two entries are compared, so the rest of the popup may change freely. The tab
    // parts the caption from its shortcut.
    EXPECT_EQ(texts.mid(0, 2), QStringList({"选择(&O)\tCtrl+O", "反向选择(&F)\tCtrl+R"}));
}

}  // namespace
