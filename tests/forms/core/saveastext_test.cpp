// Save as text: the file's bytes and the remembered column choice.
#include <gtest/gtest.h>

#include <QFile>

#include "base/kqparam.h"
#include "base/kqtabledef.h"
#include "forms/kqcolumntexts.h"
#include "forms/kqformdef.h"
#include "forms/kqsaveastext.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"
#include "support/tempdir.h"

namespace {

TEST(SaveAsText, TickedColumnsTabSeparatedInGbkWithCrLf) {
    const auto cell = [](const CKqStringArray& row, int c) { return row.value(c); };
    const CKqRecordRows<QVector<CKqStringArray>> rows(
        {
            QStringList{QStringLiteral("记-0001"), QStringLiteral("提现"), QStringLiteral("100.5"),
                        QString()},
            QStringList{QStringLiteral("记-0002"), QString(), QString(), QStringLiteral("x")},
            QStringList{QStringLiteral("记-0003"), QStringLiteral("a\tb"), QStringLiteral("-3"),
                        QString()},
        },
        cell);
    // Indexed by the column's place in the full row, not among the ticked ones, so it goes with
    // any choice of columns.
    const QVector<bool> numeric = {false, false, true, true};
    // Takes columns 0 and 2. The second row has an empty text in column 2, which is numeric, and
    // so gets a 0.
    const QByteArray bytes = CKqSaveAsText::BuildFile(rows, {true, false, true, false}, numeric);
    // An empty number is written 0; a text is written as it stands.
    EXPECT_EQ(bytes, fw::gbk::encode(QStringLiteral("记-0001\t100.5\r\n"
                                                    "记-0002\t0\r\n"
                                                    "记-0003\t-3\r\n")));
    EXPECT_EQ(bytes.left(2), QByteArray("\xBC\xC7"));  // 记 in GBK
    // An empty text column leaves nothing between its tabs.
    EXPECT_EQ(CKqSaveAsText::BuildText(rows, {false, true, true, false}, numeric, "\n"),
              QStringLiteral("提现\t100.5\n\t0\na\tb\t-3\n"));
    // Without rows the file is empty; there is no heading line that would remain.
    const CKqRecordRows<QVector<CKqStringArray>> none({}, cell);
    EXPECT_EQ(CKqSaveAsText::BuildFile(none, {true}, {false}), QByteArray());
}

TEST(SaveAsText, WritesAndReplacesTheFileAndTellsWhatFails) {
    kqtest::TempDir dir;
    const QString path = dir.file(QStringLiteral("凭证.TXT"));
    QString error;
    // The first text is longer than the second, so that rewriting without emptying the file would
    // leave its tail behind "a" and be seen in the read below.
    ASSERT_TRUE(CKqSaveAsText::WriteFile(path, "old text that is longer", error));
    ASSERT_TRUE(CKqSaveAsText::WriteFile(path, "a\r\n", error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("a\r\n"));
    // The folder does not exist and is not made; the caller gets false and a text to show.
    EXPECT_FALSE(CKqSaveAsText::WriteFile(dir.file("无此目录/a.TXT"), "a", error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SaveAsText, ChoiceIsKeptPerKindAndFormNumber) {
    kqtest::TempDir dir;
    fw::Database db;
    db.create(dir.file("2008.zwd"));
    CreateTable(&db, CKqParam::Table());
    // Nothing stored reads as an empty text, not as an error.
    EXPECT_EQ(CKqSaveAsText::ReadChoice(&db, 100, 0), QString());
    CKqSaveAsText::StoreChoice(&db, 100, 0, {true, false, true, true});
    // Same kind but another form number, so the two choices must not overwrite each other.
    CKqSaveAsText::StoreChoice(&db, 100, 1, {false, true});
    CKqSaveAsText::StoreChoice(&db, 100, 0, {true, false, true, true});  // replaces
    const QString choice = CKqSaveAsText::ReadChoice(&db, 100, 0);
    EXPECT_EQ(choice, QStringLiteral(" 0 2 3"));  // stored right-trimmed
    // The last number has lost its trailing blank in the table, so column 3 must be found at the
    // very end of " 0 2 3" too.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(CKqSaveAsText::IsTicked(choice, c), c != 1) << c;
    EXPECT_FALSE(CKqSaveAsText::IsTicked(CKqSaveAsText::ReadChoice(&db, 100, 1), 0));
    EXPECT_TRUE(CKqSaveAsText::IsTicked(CKqSaveAsText::ReadChoice(&db, 100, 1), 1));
    EXPECT_EQ(CKqSaveAsText::ChoiceText({true, false, true, true}), QStringLiteral(" 0 2 3 "));
    CKqParamArray rows;
    CKqParam(&db).ReadGroup(CKqSaveAsText::kParamGroup, rows, &db);
    // Three stores under two keys leave two rows, so the repeated one replaced its row.
    EXPECT_EQ(rows.size(), 2);
}

TEST(ColumnTexts, ListTheColumnAsTheListsShowIt) {
    // The second number is shown in two halves, 1412 as 14 and 12, and the scale of 4 as its name,
    // ten thousand times.
    const CKqFormFormula amount(102, 1412, 2, 4, QStringLiteral("金额/NUMBER/RIGHT/12/4/#c1*2"));
    // The column index counts from 0 and the list from 1, so index 1 is shown as "2".
    EXPECT_EQ(kqcolumn::ColumnTexts(amount, 1),
              QStringList(
                  {"2", "金额", "#c1*2", "运算栏", "数值", "居右", "14", "12", "2", "4", "万倍"}));
    const CKqFormFormula text(101, 1010, 0, 0, QStringLiteral("摘要/MDBSTRING/MID/00/0/"));
    // Picks out the names for kind, type and alignment, here of a fixed text column set in the
    // middle.
    EXPECT_EQ(kqcolumn::ColumnTexts(text, 0).mid(3, 3), QStringList({"固定栏", "文字", "居中"}));
    // The scale is a power of ten: 5 is 100,000 times, 6 a million times, and -6 one millionth.
    EXPECT_EQ(kqcolumn::ScaleName(5), QStringLiteral("十万倍"));
    EXPECT_EQ(kqcolumn::ScaleName(6), QStringLiteral("百万倍"));
    EXPECT_EQ(kqcolumn::ScaleName(-6), QStringLiteral("百万分之一"));
    EXPECT_EQ(kqcolumn::KindName(2), QStringLiteral("运算栏"));
    // An empty alignment is named as left, the same default that reading a column format uses.
    EXPECT_EQ(kqcolumn::AlignName(QString()), QStringLiteral("居左"));
    EXPECT_EQ(kqcolumn::TotalName(2), QStringLiteral("√→"));
}

}  // namespace
