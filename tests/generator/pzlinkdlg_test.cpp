// The voucher generator's links at work: the link dialog 943 with its role
// and link lists, and the link item dialog 945 with its checks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>

#include "generator/core/relatedbook.h"
#include "generator/ui/pzlinkdlg.h"
#include "generator/ui/pzlinkitemdlg.h"
#include "generator/ui/warehousedirdlg.h"
#include "ledger/ledgerapp.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

using kqtest::LedgerApp;
using kqtest::RelatedFile;

// A year file 2007 with a chart of accounts and the related file of the
// stock book named by its path.
class LinkBooks {
public:
    // Accounts are given a mark, stored in OP, and a level counted from the dashes of the code, so
    // 1002-01 is on level 2 and makes 1002 an account with sub-accounts. 1201 starts with the mark
    // 1 that the checks of the item dialog turn on.
    explicit LinkBooks(bool withRelatedFile = true) {
        const struct {
            const char* code;
            const char* mark;
        } accounts[] = {
            {"1001", "0"}, {"1002", "0"}, {"1002-01", "0"}, {"1201", "1"}, {"1403", "0"}};
        for (const auto& a : accounts)
            books.db()->execute("INSERT INTO SUBT(KNO,NA,OP,CLAS) VALUES(?,'科目',?,?)",
                                {a.code, a.mark, QString(a.code).count('-') + 1});
        CKqParam row;
        // Without the related file the parameter names a folder that is not there. The file itself
        // is still made and filled below; the dialogs just cannot reach it by the stored path.
        row.Set(9130, 0, "存货账套",
                withRelatedFile ? file.relatedPath : books.dir.file("nowhere/2007.CHD"));
        CKqParam().Insert(row, books.db(), fw::dbFailOnError);
        for (const char* code : {"01", "02"}) file.AddWarehouse(code);
        for (const char* code : {"1", "2"}) file.AddStockItem(code);
        file.AddParty("1", "1");
        file.AddCashAccount("0001");
    }
    QStringList Texts(const QString& sql) {
        KQ_Dbset rs(0, 0, 1, books.db());
        // The query's single column is an expression without an alias and is read under the name
        // Expr1000, so the SQL passed in must select exactly one such expression.
        rs.m_strTextNames[0] = QStringLiteral("Expr1000");
        rs.Open(sql);
        QStringList texts;
        for (; !rs.IsEOF(); rs.MoveNext()) texts << rs.m_strValues[0];
        return texts;
    }

    LedgerApp books{2007};
    RelatedFile file;
};

QStringList Headers(QTreeWidget* list) {
    QStringList titles;
    for (int i = 0; i < list->columnCount(); ++i) titles << list->headerItem()->text(i);
    return titles;
}

QStringList Values(CPzLinkItemDlg& d) {
    QStringList values;
    for (int i = 0; i < d.rowCount(); ++i) values << d.edit(i)->text();
    return values;
}

// Makes the row both current and the only one selected, so that a command sent next acts on that
// link alone. The row must exist.
void SelectRow(QTreeWidget* list, int row) {
    list->clearSelection();
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
}

TEST(PzLinkDlg, AddsChangesAndDeletesLinks) {
    LinkBooks f;
    kqtest::ScriptedInteraction ui;
    const QList<QStringList> typed{{"1001", "01", "1"}, {"1001", "01", "2"}, {"1403", "02", "1"}};
    QList<QStringList> prefilled;
    QStringList captions;
    // One handler serves every opening of the item dialog and tells them apart by counting. Runs 1
    // to 3 type a link and press OK, run 4 returns at once and is cancelled, and run 5, opened by
    // the change command, presses OK with nothing typed.
    ui.onModal<CPzLinkItemDlg>([&](CPzLinkItemDlg& d) {
        // Taken before anything is typed, so it holds what the dialog itself put into the fields.
        prefilled << Values(d);
        if (prefilled.size() == 1) captions << d.windowTitle() << d.label(1)->text();
        const qsizetype run = prefilled.size();
        if (run == typed.size() + 1) return;  // Cancel ends the series
        if (run <= typed.size())
            for (int i = 0; i < 3; ++i) d.edit(i)->setText(typed[run - 1][i]);
        d.pressOk();
    });
    QStringList source, roleHeaders, cashHeaders;
    int roles = 0, shown = 0;
    QList<int> left;
    bool enabled = false;
    // The whole session runs inside this handler while DoModal is waiting. Findings go into the
    // locals above and are compared after the dialog has closed.
    ui.onModal<CPzLinkDlg>([&](CPzLinkDlg& d) {
        source << d.sourceBox()->itemText(0);
        roles = d.roleList()->topLevelItemCount();
        enabled = d.linkList()->isEnabled();
        roleHeaders = Headers(d.linkList());
        // A single command opens the item dialog again after each saved link until one is
        // cancelled, which is why three links are there when it returns.
        d.linkList()->SendCommand(res::ID_KQ_NEW);
        shown = d.linkList()->topLevelItemCount();
        // Changing without an edit closes with OK and writes nothing.
        SelectRow(d.linkList(), 0);
        d.linkList()->SendCommand(res::ID_KQ_MODIFY);
        for (int i = 0; i < 3; ++i) {
            // Takes the last row each time, so the counts fall from 3 to 2, 1 and 0.
            SelectRow(d.linkList(), d.linkList()->topLevelItemCount() - 1);
            d.linkList()->SendCommand(res::ID_KQ_DELETE);
            left << d.linkList()->topLevelItemCount();
        }
        // Role 8 links cash accounts, and the link list changes its columns with the role: two
        // here against three for the stock role.
        SelectRow(d.roleList(), 8);
        cashHeaders = Headers(d.linkList());
        d.pressOk();  // Enter does nothing
    });
    CPzLinkDlg dlg(f.books.db());
    // OK leaves this dialog open, so it ends as cancelled when the handler returns.
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(source, QStringList{"存货账套  " + f.file.relatedPath});
    EXPECT_EQ(roles, 11);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(roleHeaders, (QStringList{"会计科目", "仓    库", "存    货"}));
    EXPECT_EQ(cashHeaders, (QStringList{"会计科目", "货币资金"}));
    EXPECT_EQ(captions, (QStringList{"增加凭证生成器数据关联项", "仓    库："}));
    // Each new link starts as a copy of the one saved before it; the change
    // starts from the selected link.
    ASSERT_EQ(prefilled.size(), 5);
    EXPECT_EQ(prefilled[0], (QStringList{"", "", ""}));
    EXPECT_EQ(prefilled[1], typed[0]);
    EXPECT_EQ(prefilled[2], typed[1]);
    EXPECT_EQ(prefilled[3], typed[2]);
    // The fifth opening is the change of row 0, hence the first link typed and not the last one
    // saved.
    EXPECT_EQ(prefilled[4], typed[0]);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(left, (QList<int>{2, 1, 0}));
    // Two deletes left links behind; the last one logged nothing, nor did
    // the change without an edit.
    EXPECT_EQ(f.books.opened.logNotes("nTaskID=110").size(), 2);
    EXPECT_EQ(f.Texts("Select Count(*) & '' From PzMakerKno"), QStringList{"0"});
}

TEST(PzLinkDlg, WithoutTheRelatedFileLinksAreClosed) {
    LinkBooks f(false);
    kqtest::ScriptedInteraction ui;
    int roles = 0;
    // Both start as the opposite of what is expected, so a handler that never ran would fail the
    // test.
    bool enabled = true, check = true;
    ui.onModal<CPzLinkDlg>([&](CPzLinkDlg& d) {
        roles = d.roleList()->topLevelItemCount();
        enabled = d.linkList()->isEnabled();
        check = d.roleList()->IsCommandEnabled(res::ID_KQ_OPEN);
        // Both commands are sent although they are closed. The single modal counted at the end is
        // the link dialog itself, which shows that neither opened another.
        d.roleList()->SendCommand(res::ID_KQ_OPEN);
        d.linkList()->SendCommand(res::ID_KQ_NEW);
    });
    CPzLinkDlg(f.books.db()).DoModal();
    EXPECT_EQ(roles, 11);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(check);
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    EXPECT_EQ(ui.modals().size(), 1);
}

TEST(PzLinkItemDlg, ChecksTheAccountAndTheItems) {
    LinkBooks f;
    fw::Database& related = f.file.related;
    // The cases share one database and their order matters: a saved link stays for those after it.
    // The link 1201 with items 01 and 1 saved by the fourth case is what makes the same items
    // under 1403 a duplicate in the eighth.
    const struct {
        const char* what;
        int role;
        QStringList values;
        QString message;
        int focus;  // the row of the field, -1 when saved
    } cases[] = {
        {"an empty account", 7, {"", "1"}, "会计科目不能为空！", 0},
        {"an account with sub-accounts", 7, {"1002", "1"}, "符合条件的会计科目不存在！", 0},
        {"an account the stock role marked", 7, {"1201", "1"}, "符合条件的会计科目不存在！", 0},
        {"the same account in the stock role", 0, {"1201", "01", "1"}, "", -1},
        {"a missing party", 7, {"1001", "9"}, "符合条件的对应科目不存在！", 1},
        {"a missing stock item", 0, {"1403", "01", "9"}, "符合条件的对应科目不存在！", 2},
        {"an empty item is not looked up", 0, {"1403", "", "2"}, "", -1},
        {"the items of another link", 0, {"1403", "01", "1"}, "对应关联项重复！", 0},
        {"a cash account", 8, {"1001", "0001"}, "", -1},
    };
    kqtest::ScriptedInteraction ui;
    for (const auto& c : cases) {
        const qsizetype before = ui.messages().size();
        int focus = -1;
        ui.onModal<CPzLinkItemDlg>([&](CPzLinkItemDlg& d) {
            for (int i = 0; i < c.values.size(); ++i) d.edit(i)->setText(c.values[i]);
            // A refused OK leaves the dialog open with the focus on the field at fault, so the
            // focus can be read right after. The handler then returns and the dialog ends as
            // cancelled.
            d.pressOk();
            for (int i = 0; i < d.rowCount(); ++i)
                if (d.focusWidget() == d.edit(i)) focus = i;
        });
        // The first argument counts the items beside the account: 2 for the stock role's warehouse
        // and stock item, 1 for a party or a cash account.
        CPzLinkItemDlg dlg(c.values.size() - 1, f.books.db(), &related);
        // The role decides which accounts and directories the checks accept, so it is set before
        // the dialog runs.
        dlg.m_nRole = c.role;
        const int result = dlg.DoModal();
        EXPECT_EQ(result, c.message.isEmpty() ? fw::IDOK : fw::IDCANCEL) << c.what;
        EXPECT_EQ(ui.messageTexts().mid(before),
                  c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.what;
        if (c.focus >= 0) {
            EXPECT_EQ(focus, c.focus) << c.what;
        }
    }
    // Saving a link in the stock role marked 1403, which began with 0. Links of the other roles
    // leave the mark alone: 1001 was given a cash account and still has 0.
    EXPECT_EQ(f.Texts("Select Trim(KNO) & '=' & OP From SUBT Order By KNO"),
              (QStringList{"1001=0", "1002=0", "1002-01=0", "1201=1", "1403=1"}));
}

TEST(PzLinkItemDlg, BrowsesTheDirectories) {
    LinkBooks f;
    f.books.grant("0701");
    kqtest::ScriptedInteraction ui;
    // Scripted first because the directory opens from inside the item dialog's browse call. Row 1
    // is the second warehouse, 02.
    ui.onModal<CWarehouseDirDlg>([&](CWarehouseDirDlg& d) {
        d.list()->clearSelection();
        d.list()->topLevelItem(1)->setSelected(true);
        d.pressOk();
    });
    QString item;
    ui.onModal<CPzLinkItemDlg>([&](CPzLinkItemDlg& d) {
        // Returns only after the directory has closed, so the chosen code can be read from the
        // field on the next line.
        d.OnBrowseItem1();
        item = d.edit(1)->text();
    });
    CPzLinkItemDlg dlg(2, f.books.db(), &f.file.related);
    dlg.m_nRole = 0;
    dlg.DoModal();
    EXPECT_EQ(item, "02");
}

}  // namespace
