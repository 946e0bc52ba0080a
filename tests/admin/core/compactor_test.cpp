#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "admin/compactor.h"
#include "admin/core/adminbook.h"
#include "ledger/accountmarks.h"
#include "ledger/linereplaceguard.h"
#include "ledger/linetotals.h"
#include "ledger/monthmarks.h"
#include "support/corescriptedinteraction.h"

namespace {

// A compactor whose copy cannot take the file's place.
class StuckCompactor : public CDatabaseCompactor {
public:
    using CDatabaseCompactor::CDatabaseCompactor;

protected:
    bool Replace(const QString&, const QString&) override { return false; }
};

class CompactorTest : public ::testing::Test {
protected:
    CDatabaseCompactor::Schema Schema() {
        return [this](fw::Database* db) { book.app.CreateDataFileSchema(db); };
    }
    // Fills P0 with lines and deletes them again: pages the file keeps free.
    void Churn(int lines = 20000) {
        fw::Transaction t(*book.db());
        for (int i = 0; i < lines; ++i)
            book.db()->execute(
                "Insert Into P0(T,CER,TT,RN,MRY,KNO,F,MY,MK) Values('20070105','0001','01',?,"
                "'一段很长的摘要文字，用来占满数据页',?,1,1.5,'4')",
                {i, QStringLiteral("1001-%1").arg(i % 50)});
        t.commit();
        book.db()->execute("Delete From P0");
    }
    QStringList Files() { return QDir(book.dir.path()).entryList({"2007*"}, QDir::Files); }

    kqtest::CoreScriptedInteraction ui;
    kqtest::AdminBook book;
};

TEST_F(CompactorTest, AFileWithDeletedRowsShrinksAndASecondRunSavesNothing) {
    book.voucherOf102();
    Churn();
    const qint64 size = QFileInfo(book.path).size();
    const QStringList schema = book.engineSchema();
    CDatabaseCompactor compactor(*book.db(), Schema());
    const auto first = compactor.Run();
    ASSERT_TRUE(first.ok()) << first.failure.toStdString();
    EXPECT_EQ(book.engineSchema(), schema);
    EXPECT_EQ(first.before, size);
    EXPECT_LT(first.after, first.before);
    EXPECT_EQ(QFileInfo(book.path).size(), first.after);
    EXPECT_TRUE(book.db()->isOpen());
    EXPECT_EQ(book.count("Select Count(*) From CERDIR Where OPP='102'"), 1);
    EXPECT_EQ(
        CDatabaseCompactor::Report(first, "当前年度文件"),
        QString("当前年度文件：“%1”\n\t整理前：%2个字节\n\t整理后：%3个字节\n\t压缩了：%4个字节")
            .arg(book.path)
            .arg(first.before)
            .arg(first.after)
            .arg(first.before - first.after));

    const auto second = compactor.Run();
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.before, first.after);
    EXPECT_EQ(second.after, second.before);
    EXPECT_EQ(second.saved(), 0);
    EXPECT_EQ(Files(), QStringList({"2007.zwd", "2007_zwd.vrt"}));
}

// The copy's lines go in without the triggers of their change marks, which
// are made once they are in: a mark for every account of the lines, the
// lines' marks begun anew. The kept totals follow the lines, and the guard
// against a line replaced is there.
TEST_F(CompactorTest, TheCopyMakesTheMarksOfItsLinesOnce) {
    Churn(2000);
    book.voucherOf102();
    {
        fw::Transaction t(*book.db());
        for (int i = 0; i < 300; ++i)
            book.db()->execute(
                "Insert Into P0(T,CER,TT,RN,MRY,KNO,F,MY,MK) Values(?,'0002',?,?,'摘要',?,?,2.5,?)",
                {QStringLiteral("200702%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                 QStringLiteral("02"), i, QStringLiteral("1002-%1").arg(i % 7), i % 2 ? 1 : -1,
                 i % 3 ? "4" : "0"});
        t.commit();
    }
    const QStringList schema = book.engineSchema();
    ASSERT_TRUE(CDatabaseCompactor(*book.db(), Schema()).Run().ok());
    EXPECT_EQ(book.engineSchema(), schema);
    EXPECT_EQ(book.count("Select Count(*) From P0"), 301);
    EXPECT_TRUE(CLineTotals::Present(book.db()));
    EXPECT_EQ(CLineTotals::Stored(book.db()), CLineTotals::Counted(book.db()));
    EXPECT_EQ(CAccountMarks::Read(book.db()).size(), 8);  // 1001, 1002-0 to 1002-6
    EXPECT_TRUE(CMonthMarks::Present(book.db()));
    EXPECT_EQ(CMonthMarks::Last(book.db()), 0);
    EXPECT_TRUE(CLineReplaceGuard::Present(book.db()));
}

TEST_F(CompactorTest, ALeftoverCopyIsReportedAndRemovedAndTheNextRunCompacts) {
    Churn(2000);
    QFile leftover(CDatabaseCompactor::CopyName(book.path));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half a copy");
    leftover.close();
    CDatabaseCompactor compactor(*book.db(), Schema());
    const auto first = compactor.Run();
    EXPECT_FALSE(first.ok());
    EXPECT_EQ(CDatabaseCompactor::Report(first, "当前年度文件"),
              "“" + book.path + "_kqCopy” 已存在！");
    EXPECT_FALSE(leftover.exists());
    EXPECT_TRUE(compactor.Run().ok());
}

// The copy that cannot take the file's place goes; the file stays whole
// and open, and the message names it.
TEST_F(CompactorTest, ACopyThatCannotTakeThePlaceLeavesTheFileWhole) {
    book.voucherOf102();
    Churn(2000);
    const qint64 size = QFileInfo(book.path).size();
    StuckCompactor compactor(*book.db(), Schema());
    const auto result = compactor.Run();
    EXPECT_TRUE(result.reopened);
    EXPECT_EQ(CDatabaseCompactor::Report(result, "当前年度文件"),
              "更新数据库文件“" + book.path + "” 失败！");
    EXPECT_EQ(QFileInfo(book.path).size(), size);
    EXPECT_EQ(book.count("Select Count(*) From CERDIR Where OPP='102'"), 1);
    EXPECT_EQ(Files(), QStringList({"2007.zwd", "2007_zwd.vrt"}));
}

// Without the file a copy may be all that is left: it stays, and the user
// learns where it is before the program ends.
TEST_F(CompactorTest, AMissingFileKeepsAnyCopyAndCannotBeOpenedAgain) {
    book.db()->close();
    ASSERT_TRUE(QFile::rename(book.path, CDatabaseCompactor::CopyName(book.path)));
    ASSERT_TRUE(QFile::copy(CDatabaseCompactor::CopyName(book.path), book.path));
    book.db()->open(book.path);
    QFile::remove(book.path);  // gone while open
    CDatabaseCompactor compactor(*book.db(), Schema());
    const auto result = compactor.Run();
    EXPECT_FALSE(result.reopened);
    EXPECT_EQ(result.keptCopy, CDatabaseCompactor::CopyName(book.path));
    EXPECT_TRUE(QFileInfo(result.keptCopy).isFile());
    EXPECT_TRUE(CDatabaseCompactor::Report(result, "当前年度文件")
                    .endsWith("数据的副本保存在：“" + result.keptCopy + "”"));
    EXPECT_EQ(CDatabaseCompactor::ReopenFailure(result, "当前年度文件"),
              "打开当前年度文件 “" + book.path + "” 失败！");
}

}  // namespace
