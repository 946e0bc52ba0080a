// What the information box tells of a voucher saved with Ctrl+S: an
// unbalanced voucher is saved and said to be unbalanced by how much, a
// refusal of several lines stays within its own row of the box, a long
// report is one column that scrolls to its end, and a window closed without
// saving leaves no report of a save.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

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
    // the cells.
    void TypeRows(const QString& date, const QList<QStringList>& rows) {
        SetHeader(doc, date, "0001");
        for (int r = 0; r < rows.size(); ++r) {
            view->SetCurrentCell(r, doc->FindColumnByField(CDulkpzDoc::FieldSummary), 0, "TEXT");
            for (const QString& text : rows.at(r)) {
                Type(view->area(), text);
                Key(view->area(), Qt::Key_Tab);
            }
        }
    }
    // The rows typed, then saved with Ctrl+S.
    void TypeAndSave(const QString& date, const QList<QStringList>& rows) {
        TypeRows(date, rows);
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

// Ctrl+F4 answered 否 saves nothing, and the box tells of no save: neither
// the report's head nor a faulty row's line is left behind by the question.
TEST_F(VoucherInfoTest, ClosingWithoutSavingLeavesNoReportOfASave) {
    TypeRows("20260110", {{"收现", "1001", "100", ""}, {"收现", "9999", "", "100"}});
    const QStringList before = InfoList();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ui.answerNext(fw::MsgAnswer::No);
    QTest::keyClick(view->area(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messageTexts().last(), "当前文档已发生了变化，存盘吗？");
    EXPECT_TRUE(frame->childFrames().isEmpty());
    EXPECT_EQ(InfoList(), before);
    EXPECT_FALSE(InfoList().contains("文档存盘信息："));
    EXPECT_EQ(Count("SELECT Count(*) FROM CERDIR"), 0);
}

// More entries than the box has room for make one column that scrolls down
// to the newest, which stays in sight.
TEST_F(VoucherInfoTest, ALongReportIsOneColumnScrolledToItsEnd) {
    QListWidget* list = frame->outBox()->listBox();
    const int row = list->fontMetrics().height() + 2;
    list->setFixedHeight(3 * row + 2 * list->frameWidth());
    TypeAndSave("20260110", {{"收现", "1001", "100", ""}, {"收现", "6001", "", "90"}});
    ASSERT_EQ(list->count(), 5);
    EXPECT_FALSE(list->isWrapping());
    const QRect first = list->visualItemRect(list->item(0));
    const QRect last = list->visualItemRect(list->item(4));
    for (int i = 1; i < list->count(); ++i) {
        const QRect r = list->visualItemRect(list->item(i));
        EXPECT_EQ(r.left(), first.left()) << "entry " << i << " stays in the first column";
        EXPECT_GT(r.top(), list->visualItemRect(list->item(i - 1)).top());
    }
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    EXPECT_TRUE(list->viewport()->rect().contains(last)) << "存盘成功！ is in sight";
    EXPECT_EQ(list->item(4)->text(), "存盘成功！");
}

}  // namespace
