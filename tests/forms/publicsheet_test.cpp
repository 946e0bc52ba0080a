// The template properties sheet through its windows: the refusals of OK,
// renumbering a copy, the editors of note fields, blocks and columns run
// from the pages' lists.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "forms/ui/kqpropeditors.h"
#include "forms/ui/kqpublicsheet.h"
#include "res/commandids.h"
#include "templatebox.h"
#include "ui/kqedit.h"

namespace {

using namespace kqtemplatebox;

using PublicSheet = TemplateBox;

void SelectRow(CKqPropList* list, int row) {
    list->clearSelection();
    list->topLevelItem(row)->setSelected(true);
}

TEST_F(PublicSheet, OkRefusesThenRenumbersACopy) {
    Select(0);
    fw::runCommand(*list, res::ID_KQ_ADD_TEMPLATE);
    Select(1);
    ui.onModal<CKqPublicSheet>([](CKqPublicSheet& s) {
        EXPECT_TRUE(s.m_form->isEnabled());
        s.m_title->setText(QStringLiteral("   "));
        EXPECT_EQ(s.pressOk(), 0);
        s.m_title->setText(QStringLiteral("现金流水"));
        s.m_topRows->setText(QStringLiteral("11"));
        EXPECT_EQ(s.pressOk(), 0);
        // Two header rows leave the second row's cells uncovered: No stays.
        s.m_topRows->setText(QStringLiteral("2"));
        EXPECT_EQ(s.pressOk(), 0);
        s.m_topRows->setText(QStringLiteral("1"));
        s.m_form->setText(QStringLiteral("0"));
        EXPECT_EQ(s.pressOk(), 0);
        s.m_form->setText(QStringLiteral("7"));
        EXPECT_EQ(s.pressOk(), fw::IDOK);
    });
    fw::runCommand(*list, res::ID_KQ_DOC_PROPERTIES);
    EXPECT_EQ(ui.messageTexts(),
              QStringList({"标题名称不能为空，返回修改。", "栏头行数不合适，返回修改。",
                           "警告：栏头单元块未定义完备！ 存盘吗？",
                           "文档模板的序号已被使用，返回修改！"}));
    EXPECT_EQ(Rows(), QStringList({"961 0 日记账", "961 7 现金流水"}));
    EXPECT_TRUE(list->topLevelItem(1)->isSelected());
    EXPECT_EQ(Stored("KqFormFormula", 1), 0);
    EXPECT_EQ(Stored("KqFormFormula", 7), 2);

    // The registered template keeps its number.
    Select(0);
    ui.onModal<CKqPublicSheet>([](CKqPublicSheet& s) {
        EXPECT_FALSE(s.m_form->isEnabled());
        s.pressCancel();
    });
    fw::runCommand(*list, res::ID_KQ_DOC_PROPERTIES);
}

TEST_F(PublicSheet, TheEditorsCheckAndTheSheetStoresTheirWork) {
    ui.onModal<CHeadFootNoteDlg>([](CHeadFootNoteDlg& d) {
        if (d.m_hint->isEnabled()) {
            // A new field: first at the date's place, then under the page's hint.
            d.m_hint->setText(QStringLiteral("页码"));
            d.m_words->setText(QStringLiteral("第1页"));
            EXPECT_EQ(d.pressOk(), 0);
            d.m_position->setText(QStringLiteral("50"));
            EXPECT_EQ(d.pressOk(), 0);
            d.m_hint->setText(QStringLiteral("备注"));
            EXPECT_EQ(d.pressOk(), fw::IDOK);
        } else {
            // The system field: its length up to the kind's own.
            EXPECT_FALSE(d.m_words->isEnabled());
            d.m_length->setText(QStringLiteral("11"));
            EXPECT_EQ(d.pressOk(), 0);
            d.m_length->setText(QStringLiteral("8"));
            EXPECT_EQ(d.pressOk(), fw::IDOK);
        }
    });
    ui.onModal<CColumnPropDlg>([](CColumnPropDlg& d) {
        d.m_caption->setText(QStringLiteral("备注"));
        d.m_less->setText(QStringLiteral("3"));
        Q_EMIT d.m_less->editingFinished();
        EXPECT_EQ(d.m_more->text(), "3");
        d.m_text->click();
        EXPECT_FALSE(d.m_total->isEnabled());
        d.m_position->setText(QStringLiteral("3"));
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    ui.onModal<CKqPublicSheet>([](CKqPublicSheet& s) {
        CKqPropList* columns = s.list(1);
        CKqPropList* blocks = s.list(2);
        CKqPropList* notes = s.list(3);
        // Every header cell is covered: a new block is refused at once.
        blocks->OnNewItem();
        EXPECT_EQ(blocks->topLevelItemCount(), 2);

        // The first column is always shown: its mark stays.
        columns->SetCheck(0, false);
        EXPECT_TRUE(columns->GetCheck(0));
        // A new column in front of the first, moved to the end.
        SelectRow(columns, 0);
        EXPECT_FALSE(columns->SendCommand(res::ID_KQ_DELETE)) << "a column of the document";
        columns->OnNewItem();
        ASSERT_EQ(columns->topLevelItemCount(), 3);
        EXPECT_EQ(columns->topLevelItem(2)->text(1), QStringLiteral("备注"));
        EXPECT_EQ(columns->topLevelItem(2)->text(4), QStringLiteral("文字"));
        EXPECT_TRUE(columns->topLevelItem(2)->isSelected());

        notes->OnNewItem();
        ASSERT_EQ(notes->topLevelItemCount(), 3);
        EXPECT_EQ(notes->topLevelItem(2)->text(0), QStringLiteral("备注"));
        SelectRow(notes, 0);
        EXPECT_FALSE(notes->SendCommand(res::ID_KQ_DELETE)) << "the system field stays";
        notes->OnModifyItem();
        EXPECT_EQ(notes->topLevelItem(0)->text(5), "8");
        // The new column needs its header block before the sheet stores quietly.
        EXPECT_EQ(s.pressOk(), 0);
        blocks->OnNewItem();
        EXPECT_EQ(s.pressOk(), fw::IDOK);
    });
    ui.onModal<CColumnBlockDlg>([](CColumnBlockDlg& d) {
        EXPECT_EQ(d.m_col1->text(), "3");
        EXPECT_FALSE(d.m_row1->isEnabled()) << "one header row";
        d.m_words->setText(QStringLiteral("备注"));
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    Select(0);
    fw::runCommand(*list, res::ID_KQ_DOC_PROPERTIES);
    EXPECT_EQ(ui.messageTexts(),
              QStringList({"栏头单元块已被定义完毕！", "该字域的位置已存在!", "该字域提示已存在!",
                           "编辑框长度不合适！", "警告：栏头单元块未定义完备！ 存盘吗？"}));
    EXPECT_EQ(Stored("KqFormFormula", 0), 3);
    EXPECT_EQ(Stored("KqFormTopWord", 0), 3);
    EXPECT_EQ(Stored("KqFormHeadNote", 0, QStringLiteral(" AND sNote='备注'")), 1);
    EXPECT_EQ(Stored("KqFormHeadNote", 0, QStringLiteral(" AND sNote='日期' AND nColPecent=800")),
              1);
}

}  // namespace
