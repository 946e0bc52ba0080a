// The related book's directories at work through the scripted interaction:
// cash accounts (936, 937), warehouses (916, 915), stock items (917, 918)
// and customers (941, 920), and their clipboard between two related files.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "base/ui/kqclipboard.h"
#include "generator/core/relatedbook.h"
#include "generator/ui/cashaccountdirdlg.h"
#include "generator/ui/customerdirdlg.h"
#include "generator/ui/stockitemdirdlg.h"
#include "generator/ui/warehousedirdlg.h"
#include "ledger/ledgerapp.h"
#include "res/commandids.h"
#include "shell/ui/missingrightline.h"
#include "support/scriptedinteraction.h"
#include "ui/kqedit.h"

namespace {

using kqtest::LedgerApp;
using kqtest::ListCodes;
using kqtest::RelatedFile;
using kqtest::SelectedCodes;

// The notes of the log entries of an operation, oldest first.
QStringList Notes(LedgerApp& books, int operation) {
    // The condition picks the log entries of one operation number, so the tests can compare the
    // complete list and would notice an extra entry.
    return books.opened.logNotes(QStringLiteral("nTaskID=%1").arg(operation));
}

// What a directory opened without its right says under its buttons: the
// related book's rights are none of this program's, so nobody here grants
// them; empty without the line.
QString MissingRightText(const QWidget* dialog) {
    const QLabel* line = MissingRightLine(dialog);
    // A missing line gives a null string, which compares equal to the empty string the tests
    // expect when the right is held.
    return line ? line->text() : QString();
}
QString UngrantableRight(const char* code) {
    // The whole sentence is compared, with the code of the right put in place of %1, so 0701 and
    // 0702 give different texts.
    return QStringLiteral(
               "您无此项操作权（%1），这里只能查看，不能改动。"
               "本系统的操作权限表中没有此项，不能在这里授予。")
        .arg(QString::fromLatin1(code));
}

// Selects rows by the code in column 0 and ignores codes that are not listed. A test that depends
// on a row should therefore check the outcome, as a mistyped code just leaves less selected.
void Select(QTreeWidget* list, const QStringList& codes) {
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (codes.contains(list->topLevelItem(i)->text(0))) {
            list->topLevelItem(i)->setSelected(true);
            // NoUpdate moves the current item without touching the selection; the default would
            // drop the rows selected in earlier passes. The last matching row ends up current.
            list->setCurrentItem(list->topLevelItem(i), 0, QItemSelectionModel::NoUpdate);
        }
}

// --- cash accounts

TEST(CashAccountDirDlg, NewAccountsTakeFourDigitCodes) {
    LedgerApp books(2007);
    RelatedFile file;
    kqtest::ScriptedInteraction ui;
    // The first three are refused with the same message and leave the dialog open for the next
    // text. Only 12 is saved, filled up to 0012.
    const QStringList typed{"0", "-5", "abc", "12"};
    int runs = 0;
    QString proposed;
    ui.onModal<CCashAccountDlg>([&](CCashAccountDlg& d) {
        // After a saved account the New command opens the dialog again for the next one. Returning
        // without pressing OK cancels that second run and ends the command; without this the
        // handler would go on typing.
        if (++runs > 1) return;  // the second run is cancelled
        proposed = d.codeEdit()->text();
        d.nameEdit()->setText("现金");
        for (const QString& code : typed) {
            d.codeEdit()->setText(code);
            d.pressOk();
        }
    });
    QString chosen;
    ui.onModal<CCashAccountDirDlg>([&](CCashAccountDirDlg& d) {
        d.list()->SendCommand(res::ID_KQ_NEW);
        // No row is selected by the test here: OK returns 0012 because the new account is left
        // selected in the directory.
        d.pressOk();
        chosen = d.chosenCode();
    });
    CCashAccountDirDlg dlg(&file.related, QString(), true);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(proposed, "0001");
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(ui.messageTexts(), QStringList(3, "账户代码不能为空！重输。"));
    EXPECT_EQ(file.Rows("MoneyDir", {"KNO", "NA"}), QStringList{"0012|现金"});
    EXPECT_EQ(chosen, "0012");
    EXPECT_EQ(Notes(books, 802), QStringList{"新增：0012"});
}

TEST(CashAccountDirDlg, ChangesAndDeletesKeepUsedCodes) {
    LedgerApp books(2007);
    RelatedFile file;
    for (const char* code : {"0001", "0002", "0003", "0005"}) file.AddCashAccount(code, "M");
    // A settlement line that uses 0002, which makes this account the one that cannot be deleted.
    file.related.execute("INSERT INTO MoneySheet(Yw,JNo,KNo) VALUES('1','000001','0002')");
    kqtest::ScriptedInteraction ui;
    ui.onModal<CCashAccountDlg>([&](CCashAccountDlg& d) {
        // 5 is filled up to 0005 before it is compared with the existing codes, so it collides
        // although the typed text differs. The refused change leaves 0003 in place for the
        // deletion that follows.
        d.codeEdit()->setText("5");
        d.pressOk();
    });
    QStringList left;
    ui.onModal<CCashAccountDirDlg>([&](CCashAccountDirDlg& d) {
        Select(d.list(), {"0003"});
        d.list()->SendCommand(res::ID_KQ_MODIFY);
        // One used account among the selected ones does not stop the others: 0002 is refused with
        // a message, 0001 and 0003 go.
        Select(d.list(), {"0001", "0002", "0003"});
        d.list()->SendCommand(res::ID_KQ_DELETE);
        left = ListCodes(d.list());
    });
    CCashAccountDirDlg(&file.related, "0003", true).DoModal();
    EXPECT_EQ(ui.messageTexts(),
              (QStringList{"账户代码“0005”已存在！重输。", "“0002”已被引用，不能删除！"}));
    EXPECT_EQ(left, (QStringList{"0002", "0005"}));
    // One entry covers the whole deletion and names the codes from the last row to the first, 0003
    // before 0001. The refused change writes nothing.
    EXPECT_EQ(Notes(books, 802), QStringList{"删除：  0003  0001"});
}

// --- warehouses

TEST(WarehouseDirDlg, ProposesChecksAndDeletes) {
    LedgerApp books(2007);
    books.grant("0701");
    RelatedFile file;
    for (const char* code : {"01", "03", "07"}) file.AddWarehouse(code);
    file.related.execute("INSERT INTO P3(YW,GNO,CNO,KNO) VALUES('1','000001','03','1')");
    kqtest::ScriptedInteraction ui;
    QString proposedCode, proposedName;
    ui.onModal<CWarehouseDlg>([&](CWarehouseDlg& d) {
        proposedCode = d.codeEdit()->text();
        proposedName = d.nameEdit()->text();
        // 0 and 00 both fall outside 01 to 99 and leave the dialog open, and 5 is saved as 05.
        // Exactly two range messages are expected, so the handler runs once: unlike cash accounts,
        // one saved warehouse ends the New command.
        for (const char* code : {"0", "00", "5"}) {
            d.codeEdit()->setText(code);
            d.pressOk();
        }
    });
    QStringList selected, left;
    ui.onModal<CWarehouseDirDlg>([&](CWarehouseDirDlg& d) {
        selected = SelectedCodes(d.list());
        d.list()->SendCommand(res::ID_KQ_NEW);
        Select(d.list(), {"01", "03"});
        d.list()->SendCommand(res::ID_KQ_DELETE);
        left = ListCodes(d.list());
    });
    // 05 does not exist when the directory opens, so the selection falls on 03, the nearest lower
    // code, and not on 07.
    CWarehouseDirDlg(&file.related, "05", 1).DoModal();
    EXPECT_EQ(selected, QStringList{"03"});
    // The proposed code follows the highest one, 07, and leaves the gap at 02 alone. The proposed
    // name is that of the selected warehouse 03, and it is stored with the new code because the
    // handler never changes it.
    EXPECT_EQ(proposedCode, "08");
    EXPECT_EQ(proposedName, "仓库03");
    const QString range = "代码的范围应在01至99之间，请重新给定代码！";
    EXPECT_EQ(
        ui.messageTexts(),
        (QStringList{range, range, "03：该代码对应的仓库本年度内已发生业务或有余额，不能删除！"}));
    EXPECT_EQ(left, (QStringList{"03", "05", "07"}));
    // The rows now are 03, 05 and 07, so index 1 is the new warehouse.
    EXPECT_EQ(file.Rows("GdLib", {"KNo", "Na"}).value(1), "05|仓库03");
    EXPECT_EQ(Notes(books, 700), (QStringList{"增加：05", "删除：01"}));
}

TEST(WarehouseDirDlg, PicksWithTheRightOnly) {
    LedgerApp books(2007);
    RelatedFile file;
    file.AddWarehouse("01");
    kqtest::ScriptedInteraction ui;
    // Starts as true, so the check for false fails if the handler never runs.
    bool canOpen = true;
    QString line;
    ui.onModal<CWarehouseDirDlg>([&](CWarehouseDirDlg& d) {
        Select(d.list(), {"01"});
        canOpen = d.list()->IsCommandEnabled(res::ID_KQ_OPEN);
        line = MissingRightText(&d);
    });
    CWarehouseDirDlg(&file.related, QString(), 1).DoModal();
    EXPECT_FALSE(canOpen);
    EXPECT_EQ(line, UngrantableRight("0701"));
    // The right is granted between two openings of the same directory, so the second dialog shows
    // that the line disappears and OK works for the same row.
    books.grant("0701");
    ui.onModal<CWarehouseDirDlg>([&](CWarehouseDirDlg& d) {
        Select(d.list(), {"01"});
        line = MissingRightText(&d);
        d.pressOk();
    });
    CWarehouseDirDlg dlg(&file.related, QString(), 1);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(dlg.chosenCode(), "01");
    EXPECT_EQ(line, "");
}

// --- stock items

class StockItems : public ::testing::Test {
protected:
    // Builds a small tree in which groups carry the flag 0 and items without sub-levels the flag
    // 1. Three names contain 钢, on three different levels and once in the middle of the name, and
    // one of them also contains an asterisk. The name filter test depends on exactly these.
    void SetUp() override {
        books.grant("0702");
        file.AddStockItem("1", "0");
        file.AddStockItem("1-1", "1");
        file.related.execute("Update CH Set NA='钢板' Where KNO='1-1'");
        file.AddStockItem("1-2", "1");
        file.AddStockItem("2", "0");
        file.AddStockItem("2-1", "0");
        file.AddStockItem("2-1-1", "1");
        file.related.execute("Update CH Set NA='不锈钢管' Where KNO='2-1-1'");
        file.AddStockItem("3", "1");
        file.related.execute("Update CH Set NA='钢*型' Where KNO='3'");
    }
    LedgerApp books{2007};
    RelatedFile file;
    kqtest::ScriptedInteraction ui;
};

TEST_F(StockItems, NameFilterListsEveryLevelAndLocksEditing) {
    QStringList steel, star, shown;
    QList<bool> enabled;
    ui.onModal<CStockItemDirDlg>([&](CStockItemDirDlg& d) {
        // The directory stands on its first level, yet the matches come from all levels: 1-1,
        // 2-1-1 and 3. Clearing the filter brings back the first level alone.
        d.SetFilter("钢");
        steel = ListCodes(d.list());
        for (fw::CommandId id :
             {res::ID_KQ_NEW, res::ID_KQ_NEW_MEMBER, res::ID_KQ_MODIFY, res::ID_KQ_DELETE,
              res::ID_EDIT_CUT, res::ID_EDIT_COPY, res::ID_EDIT_PASTE, res::ID_KQ_GO_FORWARD}) {
            // A row is selected before each question, so a greyed command is due to the filter and
            // not to an empty selection.
            Select(d.list(), {"1-1"});
            enabled << d.list()->IsCommandEnabled(id);
        }
        // The typed text matches itself: "*" is no wildcard here.
        d.SetFilter("*");
        star = ListCodes(d.list());
        d.SetFilter("");
        shown = ListCodes(d.list());
    });
    CStockItemDirDlg(&file.related, 2, QString()).DoModal();
    EXPECT_EQ(steel, (QStringList{"1-1", "2-1-1", "3"}));
    EXPECT_EQ(enabled, QList<bool>(8, false));
    EXPECT_EQ(star, QStringList{"3"});
    EXPECT_EQ(shown, (QStringList{"1", "2", "3"}));
}

TEST_F(StockItems, TaxRateIsCheckedAndHandedDown) {
    // All items start at the same rate, so any that show 13 afterwards must have received it from
    // group 2.
    file.related.execute("Update CH Set TAXRATE=17");
    const struct {
        const char* rate;
        bool saved;
    } rates[] = {{"100.01", false}, {"-0.01", false}, {"13", true}};
    ui.onModal<CStockItemDlg>([&](CStockItemDlg& d) {
        for (const auto& r : rates) {
            // A refused rate leaves the dialog open, so the next one can be typed into the same
            // field. OK returns IDOK only for 13, which ends the dialog.
            d.taxRateEdit()->setText(r.rate);
            EXPECT_EQ(d.pressOk() == fw::IDOK, r.saved) << r.rate;
        }
    });
    ui.onModal<CStockItemDirDlg>([&](CStockItemDirDlg& d) {
        Select(d.list(), {"2"});
        d.list()->SendCommand(res::ID_KQ_MODIFY);
    });
    CStockItemDirDlg(&file.related, 2, QString()).DoModal();
    EXPECT_EQ(ui.messageTexts(), QStringList(2, "税率不合理！"));
    EXPECT_EQ(file.Texts("Select KNO & '=' & TAXRATE From CH Where KNO Like '2*' Order By KNO", {}),
              (QStringList{"2=13", "2-1=13", "2-1-1=13"}));

    // A move of less than 0.0001 (more decimals than the field takes) is
    // not handed down.
    CStockItemEdit edit(&file.related, QString(), "2", false, false);
    ASSERT_TRUE(edit.Load());
    EXPECT_EQ(edit.m_strTaxRate, "13.00");
    // The stored rate is 13, so the change is 13.00005 - 13 = 0.00005, below the limit of 0.0001.
    // The item itself takes the new figure while 2-1 and 2-1-1 keep 13.
    EXPECT_TRUE(edit.Save("2", "存货2", QString(), "13.00005", {}).saved);
    EXPECT_EQ(file.Texts("Select KNO & '=' & TAXRATE From CH Where KNO Like '2*' Order By KNO", {}),
              (QStringList{"2=13.00005", "2-1=13", "2-1-1=13"}));
    EXPECT_EQ(Notes(books, 701), (QStringList{"修改：2->2", "修改：2->2"}));
    // The upper bound has a small tolerance: 100.0005 passes, while 100.01 was refused above.
    EXPECT_TRUE(CStockItemEdit::IsTaxRateAllowed(100.0005));
}

TEST_F(StockItems, NewItemsStartFromTheLastSaved) {
    QStringList codes, names;
    ui.onModal<CStockItemDlg>([&](CStockItemDlg& d) {
        codes << d.codeEdit()->text();
        names << d.nameEdit()->text();
        // The field holds only the last segment of the code. In group 1 with 1-1 and 1-2 the first
        // proposal is 3; the typed 007 loses its zeros and becomes 1-7, so the next proposals are
        // 8 and then 9. The third run presses nothing and ends the series.
        if (codes.size() == 1) d.codeEdit()->setText("007");
        if (codes.size() <= 2) d.pressOk();
    });
    QString chosen;
    ui.onModal<CStockItemDirDlg>([&](CStockItemDirDlg& d) {
        // The code 1 given to the constructor selects that group, so going forward enters it
        // without a selection by the test.
        d.list()->SendCommand(res::ID_KQ_GO_FORWARD);
        d.list()->SendCommand(res::ID_KQ_NEW_MEMBER);
        Select(d.list(), {"1-7"});
        d.pressOk();
        chosen = d.chosenCode();
    });
    CStockItemDirDlg dlg(&file.related, 2, "1");
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    // In group 1 the new item starts as a copy of the selected 1-1.
    EXPECT_EQ(codes, (QStringList{"3", "8", "9"}));
    EXPECT_EQ(names, (QStringList{"钢板", "钢板", "钢板"}));
    EXPECT_EQ(chosen, "1-7");
    EXPECT_EQ(Notes(books, 701), (QStringList{"增加：1-7", "增加：1-8"}));
}

TEST_F(StockItems, WithoutTheRightOnlyPickingAndCopying) {
    books.db()->execute("Delete From PWR");
    // SetUp granted 0702 before; the environment has to load the rights again to see that the rows
    // are gone.
    books.app.GetEnvironment().LoadRights();
    QList<bool> buttons, commands;
    bool copy = false;
    QString line;
    ui.onModal<CStockItemDirDlg>([&](CStockItemDirDlg& d) {
        for (int id : {CStockItemDirDlg::kNewGroupId, CStockItemDirDlg::kNewMemberId,
                       CStockItemDirDlg::kModifyId, CStockItemDirDlg::kDeleteId})
            buttons << d.button(id)->isEnabled();
        line = MissingRightText(&d);
        Select(d.list(), {"2"});
        for (fw::CommandId id : {res::ID_KQ_NEW, res::ID_KQ_NEW_MEMBER, res::ID_KQ_MODIFY,
                                 res::ID_KQ_DELETE, res::ID_EDIT_CUT})
            commands << d.list()->IsCommandEnabled(id);
        // Copying changes nothing in the directory and stays enabled, while cutting is greyed with
        // the editing commands.
        copy = d.list()->IsCommandEnabled(res::ID_EDIT_COPY);
        d.list()->SendCommand(res::ID_KQ_GO_FORWARD);
        // 2-1 is a group that contains 2-1-1, and OK still chooses it: in this mode the choice is
        // not limited to the lowest level.
        Select(d.list(), {"2-1"});
        d.pressOk();
    });
    CStockItemDirDlg dlg(&file.related, 2, QString());
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(buttons, QList<bool>(4, false));
    EXPECT_EQ(commands, QList<bool>(5, false));
    EXPECT_EQ(line, UngrantableRight("0702"));
    EXPECT_TRUE(copy);
    EXPECT_EQ(dlg.chosenCode(), "2-1");
}

// --- customers

TEST(CustomerDirDlg, SegmentsAreNumbers) {
    LedgerApp books(2007);
    books.grant("0801");
    RelatedFile file;
    // The group is kind 1 like the first 3-1. The other 3-1 of kind 0 must stay out of this
    // directory and keep its name, as the rows compared at the end show.
    file.related.execute("INSERT INTO Frd(YW,KNO,NA,FNO,CLAS) VALUES('1','3','华东','0',1)");
    file.AddParty("1", "3-1");
    file.AddParty("0", "3-1", "购货方");  // the same code under another kind
    file.related.execute("Update Frd Set ISGOODS=''");
    kqtest::ScriptedInteraction ui;
    int runs = 0;
    ui.onModal<CCustomerDlg>([&](CCustomerDlg& d) {
        ++runs;
        // The segment is read as a number: 007 gives 3-7, and abc, having no digits, gives 0 and
        // so 3-0. Both are accepted, and the third run is cancelled to end the series.
        if (runs == 1) d.segmentEdit()->setText("007");
        if (runs == 2) d.segmentEdit()->setText("abc");
        if (runs <= 2) d.pressOk();
    });
    QStringList selected, level;
    ui.onModal<CCustomerDirDlg>([&](CCustomerDirDlg& d) {
        selected = SelectedCodes(d.list());
        d.list()->SendCommand(res::ID_KQ_NEW_MEMBER);
        level = ListCodes(d.list());
    });
    CCustomerDirDlg(&file.related, 2, 1, "3-1").DoModal();
    EXPECT_EQ(selected, QStringList{"3-1"});
    EXPECT_EQ(level, (QStringList{"3-0", "3-1", "3-7"}));
    // The new customers carry the name of 3-1, which was selected when the command was sent. The
    // log puts the kind before the code, as in 1_3-7, and lists them in the order they were saved.
    EXPECT_EQ(file.Rows("Frd", {"YW", "KNO", "NA"}),
              (QStringList{"0|3-1|购货方", "1|3|华东", "1|3-0|客户3-1", "1|3-1|客户3-1",
                           "1|3-7|客户3-1"}));
    EXPECT_EQ(Notes(books, 800), (QStringList{"增加：1_3-7", "增加：1_3-0"}));
}

TEST(CustomerDirDlg, WithoutTheRightChoosingWorks) {
    LedgerApp books(2007);
    RelatedFile file;
    file.AddParty("2", "1");
    file.AddParty("2", "2");
    kqtest::ScriptedInteraction ui;
    QList<bool> buttons;
    QString line;
    ui.onModal<CCustomerDirDlg>([&](CCustomerDirDlg& d) {
        for (int id : {CCustomerDirDlg::kNewGroupId, CCustomerDirDlg::kNewMemberId,
                       CCustomerDirDlg::kModifyId, CCustomerDirDlg::kDeleteId})
            buttons << d.button(id)->isEnabled();
        line = MissingRightText(&d);
        Select(d.list(), {"2"});
        // The command is sent although its button is greyed. Both rows must still be in the table
        // afterwards, so the missing right holds for the command as well as for the button.
        d.list()->SendCommand(res::ID_KQ_DELETE);
        d.pressOk();
    });
    CCustomerDirDlg chooser(&file.related, 2, 2, QString());
    EXPECT_EQ(chooser.DoModal(), fw::IDOK);
    EXPECT_EQ(buttons, QList<bool>(4, false));
    EXPECT_EQ(line, UngrantableRight("0801"));
    EXPECT_EQ(chooser.chosenCode(), "2");
    EXPECT_EQ(file.Rows("Frd", {"KNO"}), (QStringList{"1", "2"}));

    // This button closes the dialog as accepted but hands back an empty code, even though 1 was
    // passed in. A caller must tell this case from a cancelled dialog by the result of DoModal.
    ui.onModal<CCustomerDirDlg>(
        [&](CCustomerDirDlg& d) { d.button(CCustomerDirDlg::kOpenAllId)->click(); });
    CCustomerDirDlg all(&file.related, 2, 2, "1");
    EXPECT_EQ(all.DoModal(), fw::IDOK);
    EXPECT_EQ(all.chosenCode(), "");
}

// --- the clipboard between two related files

TEST(RelatedClipboard, CopiesBetweenFilesAndMovesWithinOne) {
    LedgerApp books(2007);
    books.grant("0702");
    RelatedFile a, b;
    // Pointers let the loop fill the two files themselves. Both get groups 1 and 2, so a paste
    // into group 2 has a target in either file.
    for (RelatedFile* f : {&a, &b}) {
        f->AddStockItem("1", "0");
        f->AddStockItem("2", "0");
    }
    a.AddStockItem("1-5", "1");
    a.AddStockItem("1-6", "1");
    // A document line that uses 1-5. It must follow the item when a cut moves it within the file,
    // and the copy to the other file must not touch it.
    a.related.execute("INSERT INTO P3(YW,GNO,KNO) VALUES('1','000001','1-5')");
    kqtest::ScriptedInteraction ui;

    // Runs a command on the rows of group 1 of a file, then pastes into
    // group 2 of another.
    const auto cutOrCopy = [&](RelatedFile& from, fw::CommandId id, const QStringList& rows) {
        // The handler refers to the arguments of this call, which end with it. Each helper
        // therefore registers its own handler before opening the directory, and none is used after
        // its call returns.
        ui.onModal<CStockItemDirDlg>([&](CStockItemDirDlg& d) {
            Select(d.list(), rows);
            d.list()->SendCommand(id);
        });
        // Opening on 1-5 shows the level of group 1, so the rows can be selected without walking
        // in. For this the item must still be in group 1 at each call.
        CStockItemDirDlg(&from.related, 2, "1-5").DoModal();
    };
    const auto paste = [&](RelatedFile& into) {
        ui.onModal<CStockItemDirDlg>([&](CStockItemDirDlg& d) {
            Select(d.list(), {"2"});
            d.list()->SendCommand(res::ID_KQ_GO_FORWARD);
            d.list()->SendCommand(res::ID_EDIT_PASTE);
        });
        CStockItemDirDlg(&into.related, 2, QString()).DoModal();
    };
    cutOrCopy(a, res::ID_EDIT_COPY, {"1-6"});
    paste(b);
    // A cut pasted into another file works as a copy: b gains 2-5 and a keeps 1-5. The last
    // segment of the code is kept, so 1-5 becomes 2-5 under group 2.
    cutOrCopy(a, res::ID_EDIT_CUT, {"1-5"});
    paste(b);
    EXPECT_EQ(b.Rows("CH", {"KNO"}), (QStringList{"1", "2", "2-5", "2-6"}));
    EXPECT_EQ(a.Rows("CH", {"KNO"}), (QStringList{"1", "1-5", "1-6", "2"}));

    // Within one file a cut moves, and the documents follow.
    cutOrCopy(a, res::ID_EDIT_CUT, {"1-5"});
    paste(a);
    EXPECT_EQ(a.Rows("CH", {"KNO"}), (QStringList{"1", "1-6", "2", "2-5"}));
    EXPECT_EQ(a.Rows("P3", {"KNO"}), QStringList{"2-5"});
    // Checked before the refused paste below, whose message would otherwise be mixed with those of
    // the successful ones.
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('\n').toStdString();

    // Rows naming a file that is no related data file are refused.
    PutRowsOnClipboard(false, books.path, {"1"}, int(CStockItemDirDlg::kClipboardFormat));
    paste(b);
    EXPECT_EQ(ui.messageTexts(), QStringList{"打开源数据库：" + books.path + " 失败！"});
    EXPECT_EQ(b.Rows("CH", {"KNO"}), (QStringList{"1", "2", "2-5", "2-6"}));
    const QStringList notes = Notes(books, 701);
    // Two copies and one move; the refused paste adds no entry. Only the copies name the two
    // files, as the move stays within one.
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes.at(0), "复制：" + a.relatedPath + " 1-6->" + b.relatedPath + " 2-6");
    EXPECT_EQ(notes.at(2), "移动：1-5->2-5");
}

}  // namespace
