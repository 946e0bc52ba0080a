// What the information box tells of a voucher saved with Ctrl+S: an
// unbalanced voucher is saved and said to be unbalanced by how much, and
// a refusal of several lines stays within its own row of the box.
#include <gtest/gtest.h>

#include <QStyledItemDelegate>

#include "forms/ui/kqgridarea.h"
#include "ledger/ui/dulkpzview.h"
#include "support/userinput.h"
#include "voucherdocfixture.h"

namespace {

class VoucherInfoTest : public VoucherDocTest, protected kqtest::UserInput {
protected:
    void SetUp() override {
        VoucherDocTest::SetUp();
        frame->resize(1000, 700);
        doc = NewVoucher();
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CDulkpzView*>(doc->views().first());
        ASSERT_NE(view, nullptr);
        view->area()->setFocus();
    }
    // Types the rows (summary, account, debit, credit) with Tab between
    // the cells, and saves with Ctrl+S.
    void TypeAndSave(const QString& date, const QList<QStringList>& rows) {
        SetHeader(doc, date, "0001");
        for (int r = 0; r < rows.size(); ++r) {
            view->SetCurrentCell(r, doc->FindColumnByField(CDulkpzDoc::FieldSummary), 0, "TEXT");
            for (const QString& text : rows.at(r)) {
                Type(view->area(), text);
                Key(view->area(), Qt::Key_Tab);
            }
        }
        Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    }

    CDulkpzDoc* doc = nullptr;
    CDulkpzView* view = nullptr;
};

TEST_F(VoucherInfoTest, AnUnbalancedVoucherIsSavedAndSaidToBeUnbalanced) {
    TypeAndSave("20260110", {{"收现", "1001", "100", ""}, {"收现", "6001", "", "90"}});
    EXPECT_EQ(Count("SELECT Count(*) FROM P0 WHERE TT='01' AND CER='0001'"), 2);
    EXPECT_EQ(InfoList(), QStringList({"文档存盘信息：", "全部记录行正确！", "有效记录：2行",
                                       "借贷不平：借方合计 100.00，贷方合计 90.00", "存盘成功！"}));

    // Balanced again, the voucher is saved without the note.
    SetCell(doc, 1, CDulkpzDoc::FieldCredit, "100");
    MarkEdited(doc);
    Key(view->area(), Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    EXPECT_EQ(InfoList(),
              QStringList({"文档存盘信息：", "全部记录行正确！", "有效记录：2行", "存盘成功！"}));
    EXPECT_EQ(Count("SELECT Sum(F*MY) FROM P0 WHERE TT='01' AND CER='0001'"), 0);
}

// A refusal whose message runs over several lines ("…\n\n不能存盘！") is
// shown on one row of the box, whole, and no taller than the row.
TEST_F(VoucherInfoTest, ARefusalOfSeveralLinesKeepsToItsRowOfTheBox) {
    db->execute("UPDATE SYSTAB SET MM=1");
    TypeAndSave("20260110", {{"收现", "1001", "100", ""}, {"收现", "6001", "", "100"}});
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR"), 0);
    ASSERT_EQ(InfoList(),
              QStringList({"本月已作月结，不能再作凭证！\n\n不能存盘！", "存盘失败！"}));
    QListWidget* list = frame->outBox()->listBox();
    auto* delegate = qobject_cast<QStyledItemDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    option.initFrom(list);
    const QModelIndex refusal = list->model()->index(0, 0);
    const QModelIndex failed = list->model()->index(1, 0);
    EXPECT_EQ(delegate->displayText(refusal.data(), QLocale()),
              "本月已作月结，不能再作凭证！  不能存盘！");
    EXPECT_EQ(delegate->sizeHint(option, refusal).height(),
              delegate->sizeHint(option, failed).height());
}

}  // namespace
