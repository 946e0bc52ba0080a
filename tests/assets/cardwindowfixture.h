#pragma once

// The asset card window at work: an application whose ledger module builds
// the card window's template, a year file of 2008 with a chart of assets
// (171 固定资产 with 171-01 and 171-02, 1601 with 1601-01, 172 累计折旧 with
// 172-01, 521 管理费用 with 521-01), cards 171-01 and 1601-01, a reviewed
// cost on 171-01 and its booked depreciation, opened for operator 101 in the main window.
#include <QLabel>

#include "assets/astcard.h"
#include "assets/ui/astcardchildfrm.h"
#include "assets/ui/astcarddoc.h"
#include "assets/ui/astcardfrmview.h"
#include "assets/ui/astcardlistview.h"
#include "base/kqdbset.h"
#include "ledger/ledgerwindowfixture.h"
#include "ledger/ui/accountdirdlg.h"

namespace kqtest {

class CardWindowTest : public LedgerWindowTest {
protected:
    CardWindowTest() : LedgerWindowTest(2008, QStringLiteral("101")) {}

    // A straight-line card of the code, bought in December 2007.
    static CAstCard Card(const char* code) {
        CAstCard card;
        card.m_strCode = QString::fromUtf8(code);
        card.m_strAccumulated = QStringLiteral("172-01");
        card.m_strExpense = QStringLiteral("521-01");
        card.m_strPurchaseMonth = QStringLiteral("200712");
        card.m_strUnit = QStringLiteral("栋");
        card.m_dQuantity = 1;
        card.m_dLife = 5;
        card.m_dCharge = 1;
        return card;
    }

    void RegisterWindows() override { RegisterAssetWindows(); }

    void FillYearFile(fw::Database& file) override {
        AddAccounts(file, {{"171", "固定资产"},
                           {"171-01", "办公楼"},
                           {"171-02", "车床"},
                           {"1601", "在建工程"},
                           {"1601-01", "厂房"},
                           {"172", "累计折旧"},
                           {"172-01", "房屋折旧"},
                           {"521", "管理费用"},
                           {"521-01", "折旧费"}});
        for (const char* code : {"171-01", "1601-01"}) Card(code).Save(&file);
        file.execute(
            "INSERT INTO P0(T,CER,TT,RN,MRY,KNO,F,MY,MK) "
            "VALUES('20080105','记01','01',1,'购入','171-01',1,12000,'4')");
        file.execute(
            "INSERT INTO P0(T,CER,TT,RN,MRY,KNO,F,MY,MK) "
            "VALUES('20080131','记02','01',1,'折旧','172-01',-1,400.5,'4')");
        if (editRight) file.execute("INSERT INTO PWR(OPNO,PWR) VALUES('101','0130')");
    }

    // Opens the card window from its template entry, choosing the class in
    // the account directory (Cancel for an empty class); the start code the
    // directory was given goes to startCode.
    CAstCardDoc* Open(const QString& classCode = QStringLiteral("171"),
                      QString* startCode = nullptr) {
        ui.onModal<CAccountDirDlg>([classCode, startCode](CAccountDirDlg& d) {
            EXPECT_EQ(d.mode(), 2);
            const QList<QTreeWidgetItem*> selected = d.list()->selectedItems();
            if (startCode && !selected.isEmpty()) *startCode = selected.first()->text(0);
            if (classCode.isEmpty()) return d.pressCancel();
            d.list()->clearSelection();
            d.list()->SelectItems({classCode});
            return d.pressOk();
        });
        doc = OpenEntry<CAstCardDoc>(CAstCardDoc::kKind);
        if (doc) {
            form = doc->FormView();
            list = doc->ListView();
        }
        return doc;
    }

    QStringList StoredCodes() {
        QStringList codes;
        KQ_Dbset rs(0, 0, 1, db);
        rs.m_strTextNames = QStringList{"KNO"};
        for (rs.Open(QStringLiteral("Select KNO From AST Order By KNO")); !rs.IsEOF();
             rs.MoveNext())
            codes << rs.m_strValues[0].trimmed();
        return codes;
    }
    QStringList Listed() const {
        QStringList codes;
        for (int i = 0; i < list->list()->topLevelItemCount(); ++i)
            codes << list->list()->topLevelItem(i)->text(0);
        return codes;
    }
    QStringList Selected() const {
        QStringList codes;
        for (const QTreeWidgetItem* item : list->list()->selectedItems()) codes << item->text(0);
        return codes;
    }
    // The text of the first pane of the card window's status line.
    QString StatusLine() const {
        auto* child = doc && !doc->frames().isEmpty()
                          ? qobject_cast<CAstCardChildFrm*>(doc->frames().first())
                          : nullptr;
        return child && child->pane(0) ? child->pane(0)->text() : QStringLiteral("<no frame>");
    }
    template <class W>
    W* Control(int id) const {
        return qobject_cast<W*>(form->Control(id));
    }

    bool editRight = true;
    CAstCardDoc* doc = nullptr;
    CAstCardFrmView* form = nullptr;
    CAstCardListView* list = nullptr;
};

}  // namespace kqtest
