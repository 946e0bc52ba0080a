// The save-as-text wizard of a form document: the pages' buttons, the
// preview, the file it writes, the remembered columns and its refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "base/kqdbset.h"
#include "forms/kqsaveastext.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/saveastextsheet.h"
#include "platform/sys/gbk.h"
#include "support/openedyearfile.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"
#include "ui/kqedit.h"

namespace {

// The document carries this number in m_nFlag, and the remembered column choice is read back under
// it.
constexpr int kKind = 953;

// A voucher list whose rows are added by hand, so that the tests know each text the wizard should
// write.
class VoucherRows : public CKqDoc {
public:
    explicit VoucherRows(fw::Database* db) {
        m_pDB = db;
        m_nFlag = kKind;
        m_entry.Name = QStringLiteral("凭证清单");
    }
    void InitDefaultFormDef(CKqFormDef& def) override { def.sFna = QStringLiteral("凭证清单"); }
    // Five columns are defined but four are shown: the one numbered 4, without the hundred the
    // others have, stays hidden. 制单 therefore becomes column 3 in the wizard.
    void InitDefaultColumns(CKqFormDef& def) override {
        def.m_formulas = {
            CKqFormFormula(101, 1010, 0, 0, QStringLiteral("凭证号/MDBSTRING/LEFT/00/0/")),
            CKqFormFormula(102, 1010, 0, 0, QStringLiteral("摘要/MDBSTRING/LEFT/00/0/")),
            CKqFormFormula(103, 1212, 2, 2, QStringLiteral("金额/NUMBER/RIGHT/10/0/")),
            CKqFormFormula(4, 1010, 0, 0, QStringLiteral("隐藏/MDBSTRING/LEFT/00/0/")),
            CKqFormFormula(105, 1010, 0, 0, QStringLiteral("制单/MDBSTRING/LEFT/00/0/")),
        };
    }
    // MakeEmptyRow prepares the cells, and the texts then fill them from the left. Positions count
    // the shown columns, so the fourth text lands in 制单 and not in the hidden column. Pass no more
    // texts than the row has cells.
    void AddVoucherRow(const QStringList& texts) {
        CKqStringArray row;
        QString state;
        MakeEmptyRow(row, state);
        for (int i = 0; i < texts.size(); ++i) row[i] = texts.at(i);
        AddRow(row, state);
    }
};

class SaveAsTextSheet : public ::testing::Test {
protected:
    // The year file has to be open before the document is made, since the document takes its
    // database from the environment. The layout is rebuilt before any row is added to it.
    void SetUp() override {
        year = std::make_unique<kqtest::OpenedYearFile>(app, dir.file("2008.zwd"), 2008);
        doc = std::make_unique<VoucherRows>(app.GetEnvironment().GetDatabase());
        ASSERT_TRUE(doc->RebuildLayout());
        ASSERT_EQ(doc->GetColumnCount(), 4);
        doc->AddVoucherRow({QStringLiteral("记-0001"), QStringLiteral("提现"), "100", "张三"});
        // The empty amount here and the empty texts in the next row show how blanks are written: a
        // number becomes 0, a text stays empty.
        doc->AddVoucherRow({QStringLiteral("记-0002"), QStringLiteral("报销"), "", "李四"});
        doc->AddVoucherRow({QStringLiteral("记-0003"), QString(), "7.5", QString()});
    }
    // Returns the word "missing" when the file cannot be opened, so that an absent file is not
    // mistaken for an empty one.
    QByteArray FileBytes() {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }

    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    QString path = dir.file(QStringLiteral("凭证清单.TXT"));
    kqtest::TestApp app{dir.file("korvane")};
    std::unique_ptr<kqtest::OpenedYearFile> year;
    // Declared last and so destroyed first, before the year file whose database it points to.
    std::unique_ptr<VoucherRows> doc;
};

TEST_F(SaveAsTextSheet, WritesTheTickedColumnsAndRemembersThem) {
    // The handler runs inside SaveAsText below, while the wizard is open.
    ui.onModal<CSaveAsTextSheet>([this](CSaveAsTextSheet& d) {
        CSaveAsTextColumnList* list = d.columnList();
        ASSERT_EQ(list->topLevelItemCount(), 4);
        EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("金额"));
        EXPECT_EQ(list->topLevelItem(2)->text(4), QStringLiteral("数值"));
        // Nothing stored: nothing ticked, no way on.
        EXPECT_FALSE(d.nextButton()->isEnabled());
        list->SetCheck(0, true);
        list->SetCheck(2, true);
        EXPECT_TRUE(d.nextButton()->isEnabled());
        d.OnNext();
        // The second row's empty amount already reads 0 in the preview. Lines end in a bare line
        // feed here, while the file gets a carriage return as well.
        EXPECT_EQ(d.preview()->toPlainText(),
                  QStringLiteral("记-0001\t100\n记-0002\t0\n记-0003\t7.5\n"));
        EXPECT_TRUE(d.backButton()->isEnabled());
        d.OnNext();
        EXPECT_EQ(d.CurrentPage(), 2);
        EXPECT_TRUE(d.finishButton()->isEnabled());
        EXPECT_EQ(d.pathEdit()->text(), QStringLiteral("凭证清单.TXT"));
        // The proposed name has no folder, so the full path replaces it and the file lands in the
        // temporary directory.
        d.pathEdit()->setText(path);
        EXPECT_TRUE(d.OnWizardFinish());
    });
    doc->SaveAsText();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("保存完毕！")});
    EXPECT_EQ(FileBytes(),
              fw::gbk::encode(QStringLiteral("记-0001\t100\r\n记-0002\t0\r\n记-0003\t7.5\r\n")));
    // The choice is stored as column positions with a space before each one, hence the leading
    // blank.
    EXPECT_EQ(CKqSaveAsText::ReadChoice(doc->m_pDB, kKind, 0), QStringLiteral(" 0 2"));

    // The next run ticks them again; an empty path and a file that cannot
    // be created are refused with their messages, and the existing file is
    // replaced only after the question. Every message takes the next
    // answer: the two refusals, then No and Yes.
    ui.answerNext(fw::MsgAnswer::Ok);
    ui.answerNext(fw::MsgAnswer::Ok);
    ui.answerNext(fw::MsgAnswer::No);
    ui.answerNext(fw::MsgAnswer::Yes);
    ui.onModal<CSaveAsTextSheet>([this](CSaveAsTextSheet& d) {
        EXPECT_TRUE(d.columnList()->GetCheck(0));
        EXPECT_FALSE(d.columnList()->GetCheck(1));
        EXPECT_TRUE(d.columnList()->GetCheck(2));
        d.columnList()->SetCheck(3, true);
        d.OnNext();
        d.OnNext();
        d.pathEdit()->setText(QString());
        // A refused finish returns false and leaves the wizard on its last page, so the path can
        // be corrected and tried again, as the next lines do.
        EXPECT_FALSE(d.OnWizardFinish());
        // The folder in this path does not exist, which is what makes creating the file fail.
        d.pathEdit()->setText(dir.file(QStringLiteral("无此目录/x.TXT")));
        EXPECT_FALSE(d.OnWizardFinish());
        d.pathEdit()->setText(path);
        EXPECT_FALSE(d.OnWizardFinish());  // No: the file stays
        EXPECT_EQ(d.CurrentPage(), 2);
        // The same path raises the same question again, and this time the answer is Yes.
        EXPECT_TRUE(d.OnWizardFinish());
    });
    doc->SaveAsText();
    // Messages pile up over the whole test; mid(1) drops the one from the first run. The remaining
    // five are the two refusals, the overwrite question twice and the final notice.
    const QStringList told = ui.messageTexts().mid(1);
    ASSERT_EQ(told.size(), 5);
    EXPECT_EQ(told.at(0), QStringLiteral("文件名为空！"));
    EXPECT_TRUE(told.at(1).startsWith(QStringLiteral("不能建立文件“"))) << told.at(1).toStdString();
    EXPECT_TRUE(told.at(2).endsWith(QStringLiteral("已存在，覆盖吗？")));
    EXPECT_EQ(told.at(4), QStringLiteral("保存完毕！"));
    // The third row ends in a tab: the empty 制单 text still has its place in the line.
    EXPECT_EQ(FileBytes(), fw::gbk::encode(QStringLiteral(
                               "记-0001\t100\t张三\r\n记-0002\t0\t李四\r\n记-0003\t7.5\t\r\n")));
    EXPECT_EQ(CKqSaveAsText::ReadChoice(doc->m_pDB, kKind, 0), QStringLiteral(" 0 2 3"));
}

TEST_F(SaveAsTextSheet, CancelWritesAndStoresNothing) {
    ui.onModal<CSaveAsTextSheet>([this](CSaveAsTextSheet& d) {
        d.columnList()->SetCheck(1, true);
        d.OnNext();
        d.OnNext();
        d.pathEdit()->setText(path);
        // Cancelling on the last page, with a column ticked and a path entered, shows that neither
        // the file nor the choice is written before the wizard finishes.
        d.pressCancel();
    });
    doc->SaveAsText();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(CKqSaveAsText::ReadChoice(doc->m_pDB, kKind, 0), QString());
}

}  // namespace
