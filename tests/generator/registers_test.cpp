// The related book's registers in choosing mode: stock documents (927),
// settlement sheets (935) and the months of the cost sheets (932).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "generator/core/relatedbook.h"
#include "generator/ui/costsheetregisterdlg.h"
#include "generator/ui/settlementregisterdlg.h"
#include "generator/ui/stockdocregisterdlg.h"
#include "ledger/ledgerapp.h"
#include "res/commandids.h"
#include "support/scriptedinteraction.h"

namespace {

using kqtest::LedgerApp;
using kqtest::ListCodes;
using kqtest::RelatedFile;

// Builds a ledger and a related book with three operators, then drives the register dialogs by
// script against rows put straight into the tables. Each test registers a handler for a dialog
// type; DoModal runs it while the dialog is open, and the handler selects rows, sends commands and
// records what it sees in local variables. The checks follow once DoModal has returned. A handler
// that ends without closing its dialog leaves it to be cancelled, so a test that needs a result
// must press OK.
class RegisterBooks {
public:
    RegisterBooks() {
        for (const char* op : {"101", "102", "103"})
            file.related.execute("INSERT INTO Opr(OPNO,NA,PSD) VALUES(?,?,'')",
                                 {op, QStringLiteral("会计") + op});
    }
    // A document of the kind with its party, storekeeper and voucher columns.
    void Document(const QString& kind, const QString& number, const QString& party,
                  const QString& storekeeper, const QVariant& tt = QString(),
                  const QVariant& cer = QString(), const QString& op3 = QString()) {
        // Sales keep their voucher in STT and SCer, the other kinds in TT and Cer. The pair that
        // is not in use gets empty strings, so one call with the same arguments serves either
        // side.
        const bool sales = kind == QLatin1String("1");
        file.related.execute(
            "INSERT INTO GdDir(Yw,GNo,PTT,PT,TT,Cer,STT,SCer,FNo,Op0,Op1,Op3) "
            "VALUES(?,?,'03','20070305',?,?,?,?,?,'102',?,?)",
            {kind, number, sales ? QVariant(QString()) : tt, sales ? QVariant(QString()) : cer,
             sales ? tt : QVariant(QString()), sales ? cer : QVariant(QString()), party,
             storekeeper, op3});
    }
    // The Name ends up as the window title, which the first test checks against the caption passed
    // here; the Title is the same for all registers in these tests.
    static CKqFormEntry Entry(const char* caption, int icon) {
        CKqFormEntry entry;
        entry.Name = QString::fromUtf8(caption);
        entry.Title = QStringLiteral("ZW");
        entry.IconId = icon;
        return entry;
    }
    static void Select(QTreeWidget* list, const QList<int>& rows) {
        // The current item first: making an item current selects it alone.
        if (!rows.isEmpty()) list->setCurrentItem(list->topLevelItem(rows.first()));
        // Clearing drops the selection that came with the current item, and the loop then selects
        // exactly the given rows. An empty list leaves nothing selected. A row number past the end
        // gives a null item, so the rows must be listed at the time of the call.
        list->clearSelection();
        for (int row : rows) list->topLevelItem(row)->setSelected(true);
    }
    static QStringList Column(QTreeWidget* list, int column) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }

    // Both members exist before the constructor's body inserts the operators through file. They
    // are destroyed in reverse order, so the related file goes before the ledger.
    LedgerApp books{2007};
    RelatedFile file;
};

// The settings are positional. The tests below show three of them: index 3 holds the storekeeper,
// index 4 the party, and index 5 the receipt state, where 1 lists confirmed and 2 unconfirmed
// documents.
const QStringList kNoFilter{"", "", "", "", "", "0", "0"};

TEST(StockDocRegister, ChoosesTheSelectedDocumentsWithoutAVoucher) {
    RegisterBooks b;
    b.Document("0", "000001", "1", "102");
    b.Document("0", "000002", "1", "102", "03", "0007");
    // The month part alone must not count as a voucher: with a null number the voucher column
    // stays blank and the document can still be chosen.
    b.Document("0", "000003", "1", "", "03", QVariant());  // no number: no voucher
    b.Document("0", "000004", "1", "");
    kqtest::ScriptedInteraction ui;
    QStringList vouchers, operators, caption;
    // Starts at -1 so that the later check for 0 also proves that the handler ran and OK was
    // refused.
    int stayed = -1;
    ui.onModal<CStockDocRegisterDlg>([&](CStockDocRegisterDlg& d) {
        caption << d.windowTitle() << d.partyLabel()->text();
        vouchers = RegisterBooks::Column(d.list(), 5);
        for (int i = 0; i < d.operatorBox()->count(); ++i)
            operators << d.operatorBox()->itemText(i);
        RegisterBooks::Select(d.list(), {1});
        stayed = d.pressOk();  // only a document with a voucher: nothing happens
        // The rows are picked out of order and include the one with a voucher. The result follows
        // the list and skips 000002, giving 000001, 000003 and 000004 joined as six-character
        // numbers without a separator.
        RegisterBooks::Select(d.list(), {3, 1, 0, 2});
        d.pressOk();
    });
    CStockDocRegisterDlg dlg(0, kNoFilter, RegisterBooks::Entry("购货单", 653), &b.file.related);
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(stayed, 0);
    EXPECT_EQ(caption, (QStringList{"购货单", "&F发货"}));
    EXPECT_EQ(vouchers, (QStringList{"", "03_0007", "", ""}));
    EXPECT_EQ(operators, (QStringList{"", "102_会计102", "103_会计103"}));
    EXPECT_EQ(dlg.chosen(), "000001000003000004");
    EXPECT_EQ(dlg.settings(), kNoFilter);
}

TEST(StockDocRegister, FiltersByPartyTreeAndReceiptState) {
    RegisterBooks b;
    // 3-10 begins with the same characters as 3-1 but is no sub-level of it. Filtering by 3-1 must
    // therefore keep 3-1 and 3-1-2 and drop 3-10, which a plain prefix match would let through.
    for (const char* party : {"3-1", "3-10"}) b.file.AddParty("1", party);
    b.file.AddParty("1", "3-1-2");
    b.Document("1", "000001", "3-1", "102");
    b.Document("1", "000002", "3-1-2", "");
    b.Document("1", "000003", "3-10", "");
    b.Document("0", "000004", "3-1", "");
    b.Document("0", "000005", "3-1", "103");
    kqtest::ScriptedInteraction ui;
    QList<QStringList> listed;
    QString partyText;
    ui.onModal<CStockDocRegisterDlg>([&](CStockDocRegisterDlg& d) {
        partyText = d.partyEdit()->text();
        listed << ListCodes(d.list());
        // A document counts as confirmed when it has a storekeeper: of the two listed, 000002 has
        // none and stays here, while 000001 with 102 stays under the next command.
        d.list()->SendCommand(res::ID_REG_SHOW_UNCONFIRMED);
        listed << ListCodes(d.list());
        d.list()->SendCommand(res::ID_REG_SHOW_CONFIRMED);  // clears the unconfirmed filter
        listed << ListCodes(d.list());
        // Setting the index from code is followed by a direct call of the close-up handler, as a
        // user's choice would end. Entry 0 leaves the storekeeper setting empty, so 000001 is
        // still there to be selected.
        d.storekeeperBox()->setCurrentIndex(0);
        d.OnStorekeeperCloseUp();
        RegisterBooks::Select(d.list(), {0});
        d.pressOk();
    });
    // The stored party of another kind's code and a storekeeper filter.
    CStockDocRegisterDlg sales(1, {"", "03", "", "", "3-1", "0", "0"},
                               RegisterBooks::Entry("销货单", 654), &b.file.related);
    ASSERT_EQ(sales.DoModal(), fw::IDOK);
    EXPECT_EQ(partyText, "3-1 客户3-1");
    EXPECT_EQ(listed, (QList<QStringList>{{"000001", "000002"}, {"000002"}, {"000001"}}));
    // The receipt state chosen inside the dialog comes back as 1 in place of the 0 passed in,
    // while the other settings return unchanged.
    EXPECT_EQ(sales.settings(), (QStringList{"", "03", "", "", "3-1", "1", "0"}));

    // Purchases list every document under the unconfirmed filter; the storekeeper
    // combo selects the entry of the filter.
    listed.clear();
    QString storekeeper;
    ui.onModal<CStockDocRegisterDlg>([&](CStockDocRegisterDlg& d) {
        storekeeper = d.storekeeperBox()->currentText();
        listed << ListCodes(d.list());
    });
    // State 2 would drop 000005 if purchases obeyed it, since that document has storekeeper 103.
    // It is listed, and 000004 is missing only because of the storekeeper filter.
    CStockDocRegisterDlg purchases(0, {"", "", "", "103", "", "2", "0"},
                                   RegisterBooks::Entry("购货单", 653), &b.file.related);
    // The handler presses nothing, so the dialog ends as cancelled.
    EXPECT_EQ(purchases.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(storekeeper, "103_会计103");
    EXPECT_EQ(listed, QList<QStringList>{{"000005"}});

    // Gains and losses have no party: the filter is not applied, its controls hidden.
    b.Document("5", "000006", "9", "");
    ui.onModal<CStockDocRegisterDlg>([&](CStockDocRegisterDlg& d) {
        listed = {ListCodes(d.list())};
        // Reuses the string as a flag: it becomes "shown" if either the party field is visible or
        // its browse button is enabled, so an empty value proves both are out of use.
        storekeeper = d.partyEdit()->isVisible() || d.browseButton()->isEnabled() ? "shown" : "";
    });
    // The party filter 3-1 does not match the document's party 9; the document is listed only
    // because this kind ignores the filter.
    CStockDocRegisterDlg losses(5, {"", "", "", "", "3-1", "0", "0"},
                                RegisterBooks::Entry("存货损溢单", 657), &b.file.related);
    losses.DoModal();
    EXPECT_EQ(listed, QList<QStringList>{{"000006"}});
    EXPECT_EQ(storekeeper, "");
}

TEST(StockDocRegister, SameVoucherUntilTheNextFilterChange) {
    RegisterBooks b;
    b.Document("0", "000001", "1", "", "05", "0007", "102");
    b.Document("0", "000002", "1", "", "05", "0007");
    b.Document("0", "000003", "1", "", "05", "0008", "102");
    b.Document("0", "000004", "1", "");
    kqtest::ScriptedInteraction ui;
    QList<QStringList> listed;
    QList<bool> allowed;
    ui.onModal<CStockDocRegisterDlg>([&](CStockDocRegisterDlg& d) {
        // 000002 shares its voucher with 000001 but has an empty Op3, and that alone greys the
        // command. Row 0 has the same voucher with Op3 set and enables it.
        RegisterBooks::Select(d.list(), {1});  // no Op3
        allowed << d.list()->IsCommandEnabled(res::ID_REG_SHOW_SAME_VOUCHER);
        RegisterBooks::Select(d.list(), {0});
        allowed << d.list()->IsCommandEnabled(res::ID_REG_SHOW_SAME_VOUCHER);
        d.list()->SendCommand(res::ID_REG_SHOW_SAME_VOUCHER);
        listed << ListCodes(d.list()) << kqtest::SelectedCodes(d.list());
        // Changing the filter ends the restriction to one voucher: 000003 with voucher 0008
        // appears beside the two of 0007, while 000004 has no voucher and stays out.
        d.list()->SendCommand(res::ID_REG_SHOW_WITH_VOUCHER);
        listed << ListCodes(d.list());
        allowed << d.list()->IsCommandEnabled(res::ID_KQ_DELETE)
                << d.list()->IsCommandEnabled(res::ID_REG_CONFIRM_RECEIPT);
    });
    CStockDocRegisterDlg dlg(0, kNoFilter, RegisterBooks::Entry("购货单", 653), &b.file.related);
    dlg.DoModal();
    EXPECT_EQ(allowed, (QList<bool>{false, true, false, false}));
    EXPECT_EQ(listed, (QList<QStringList>{
                          {"000001", "000002"}, {"000001"}, {"000001", "000002", "000003"}}));
}

TEST(SettlementRegister, ChoosesSheetsAndTogglesItsStateFilters) {
    RegisterBooks b;
    b.file.AddParty("0", "3-1");
    b.file.AddSheet("0", "000001");
    b.file.AddSheet("0", "000002", "03", "0004");
    b.file.AddSheet("0", "000003");
    // Gives one sheet a null voucher number and a party with a sub-level code, so the blank
    // voucher column and the choice below are also tested on a null.
    b.file.related.execute("Update MoneySheetDir Set FNo='3-1', Cer=Null Where JNo='000003'", {});
    kqtest::ScriptedInteraction ui;
    QList<QStringList> listed;
    QStringList operators;
    ui.onModal<CSettlementRegisterDlg>([&](CSettlementRegisterDlg& d) {
        for (int i = 0; i < d.operatorBox()->count(); ++i)
            operators << d.operatorBox()->itemText(i);
        // Without an operator filter the empty entry shows, and taking it
        // keeps every operator's sheets.
        operators << QString::number(d.operatorBox()->currentIndex());
        d.OnOperatorCloseUp();
        listed << RegisterBooks::Column(d.list(), 5);
        d.list()->SendCommand(res::ID_REG_SHOW_WITH_VOUCHER);
        listed << ListCodes(d.list());
        // The two voucher filters exclude each other: turning this one on replaces the previous
        // one, so the list goes from 000002 to 000001 and 000003 and is not left empty.
        d.list()->SendCommand(res::ID_REG_SHOW_NO_VOUCHER);
        listed << ListCodes(d.list());
        d.list()->SendCommand(res::ID_REG_SHOW_NO_VOUCHER);  // off again: all sheets
        // Selecting row 2 relies on the second toggle having brought back all three sheets. The
        // sheet with a voucher is selected too and must be missing from the result.
        RegisterBooks::Select(d.list(), {0, 1, 2});
        d.pressOk();
    });
    CSettlementRegisterDlg dlg(0, {"", "", "", "", "0"},
                               RegisterBooks::Entry("应付账款结算单", 315), &b.file.related);
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(operators, (QStringList{"", "102_会计102", "103_会计103", "0"}));
    EXPECT_EQ(listed, (QList<QStringList>{{"", "03_0004", ""}, {"000002"}, {"000001", "000003"}}));
    EXPECT_EQ(dlg.chosen(), "000001000003");
    EXPECT_EQ(dlg.settings(), (QStringList{"", "", "", "", "0"}));
}

TEST(CostSheetRegister, OpensOnTheMonthAndKeepsTakenSlots) {
    RegisterBooks b;
    // Two empty slots of seven bytes, so the text appended to them lands in the third. That text
    // fills its slot exactly: three bytes for 03_, two for 记 in the double-byte encoding and two
    // for 05.
    const QString blanks(14, ' ');
    b.file.SetCostSheet(1, QString());
    // A voucher number of class 记 takes four bytes of its seven-byte slot.
    b.file.SetCostSheet(2, blanks + QStringLiteral("03_记05"));
    b.file.SetCostSheet(3, QString());
    b.file.related.execute("Update SysCsTab Set CsVal='101' Where Cs=6", {});
    kqtest::ScriptedInteraction ui;
    QStringList selected, caption;
    int refused = -1;
    QList<bool> deletable;
    ui.onModal<CCostSheetRegisterDlg>([&](CCostSheetRegisterDlg& d) {
        caption << d.windowTitle() << d.list()->topLevelItem(1)->text(4);
        selected = kqtest::SelectedCodes(d.list());
        RegisterBooks::Select(d.list(), {1});
        // OK returns 0 and the dialog stays open, which the remaining steps of the handler depend
        // on.
        refused = d.pressOk();  // month 2's slot 3 is taken
        deletable << d.list()->IsCommandEnabled(res::ID_KQ_DELETE);
        RegisterBooks::Select(d.list(), {0});
        deletable << d.list()->IsCommandEnabled(res::ID_KQ_DELETE);
        // Of the three months only the last one allows deletion. After it the list holds months 1
        // and 2, and row 0 is selected afresh before OK.
        RegisterBooks::Select(d.list(), {2});
        deletable << d.list()->IsCommandEnabled(res::ID_KQ_DELETE);
        d.list()->SendCommand(res::ID_KQ_DELETE);
        selected << ListCodes(d.list());
        RegisterBooks::Select(d.list(), {0});
        d.pressOk();
    });
    CCostSheetRegisterDlg dlg(3, "出库成本计算表", 659, &b.file.related);
    dlg.m_nKind = 3;
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(caption, (QStringList{"出库成本计算表", "03_记05"}));
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(deletable, (QList<bool>{false, false, true}));
    // The first entry is the selection on opening, the other two are the rows left after the
    // deletion.
    EXPECT_EQ(selected, (QStringList{"3  月", "1  月", "2  月"}));
    EXPECT_EQ(dlg.month(), 1);
    EXPECT_EQ(b.books.logNotes(), QStringList{"删除 3 月份成本计算单。"});
    EXPECT_EQ(b.books.logCodes("删除 3 月"), QList<int>{714});
}

}  // namespace
