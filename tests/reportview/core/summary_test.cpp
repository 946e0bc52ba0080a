// The summarising program: its stored settings, the scanner with its errors,
// the year files and catalogue entries it lists, and the summary of the
// listed sources into the open sub-table.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/db/database.h"
#include "report/kqbbdata.h"
#include "report/kqbbtables.h"
#include "reportview/kqbbsummary.h"
#include "reportview/kqbbsumscript.h"
#include "shell/yeardatafile.h"
#include "support/corescriptedinteraction.h"
#include "support/tempdir.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Settings = CKqbbSumScript::Settings;

const QChar kSep(CKqbbData::kCellSeparator);

// Sets of books in a folder tree:
//   账套/2005.zwd        report 3: 2005\01 2005\03
//   账套/分部/2006.ZWD   report 3: 2006\01 2006\03; report 5: 01; 12: 01; 13: 01
//   账套/分部/回路 -> 账套 (a link back up)
//   账套/2007.zwd        the open year file, the target 3\2006\03
//   账套/2004.zwd        no database
// Every sub-table is 2 x 2: cell (0, 0) holds 1111 x the year's last digit
// plus the sub-table's last digit, cell (1, 0) is a text cell.
class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.file(QStringLiteral("账套"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/分部")));
        ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/分部/回路")));
        y2005 = makeYear(root + QStringLiteral("/2005.zwd"), {{3, "2005\\01"}, {3, "2005\\03"}});
        y2006 = makeYear(root + QStringLiteral("/分部/2006.ZWD"),
                         {{3, "2006\\01"}, {3, "2006\\03"}, {5, "01"}, {12, "01"}, {13, "01"}});
        open = makeYear(root + QStringLiteral("/2007.zwd"), {{3, "2006\\03"}});
        QFile bad(root + QStringLiteral("/2004.zwd"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("no database");
    }

    static CKqbbData sheet(const QString& value) {
        CKqbbData data;
        data.SetDefaults();
        data.sNa = QStringLiteral("资产负债表");
        data.Resize(2, 2);
        data.aNumFormat[2] = {-1, 0};
        data.aText[0] = QStringLiteral("金额") + kSep + kSep + kSep + value;
        data.aText[2] = QStringLiteral("合计") + kSep + kSep + kSep + QStringLiteral("999");
        return data;
    }

    static QString makeYear(const QString& path, const QList<QPair<int, const char*>>& tables) {
        fw::Database db;
        db.create(path);
        fw::Transaction transaction(db);
        CreateShellTables(&db);
        CreateReportTables(&db);
        const int year = QFileInfo(path).completeBaseName().right(1).toInt();
        sheet(QString()).SaveDataToDb(3, QString(), false, &db);
        for (const auto& [no, sub] : tables) {
            const QString subNo = QString::fromLatin1(sub);
            sheet(QString::number(1111 * year + subNo.right(1).toInt()))
                .SaveDataToDb(no, subNo, false, &db);
        }
        transaction.commit();
        return path;
    }

    // Runs a program from the open year file for the target 3\2006\03.
    bool run(const QString& program, QStringList& names, QString* error = nullptr) {
        CKqbbSumScript script(open, QStringLiteral("zwd"), 3, QStringLiteral("2006\\03"));
        script.m_notice = [this](const QString& text) { notices << text; };
        const bool ok = script.RunProgram(program, names);
        if (error) *error = script.Error();
        return ok;
    }

    // A name relative to the folder of the books.
    QString name(const QString& file, const char* rest) const {
        return QFileInfo(file).canonicalFilePath() + QLatin1Char('\\') + QLatin1String(rest);
    }

    kqtest::TempDir dir;
    QString root, y2005, y2006, open;
    QStringList notices;
};

TEST(SumScript, SettingsTravelInFrontOfTheProgramOnlyWhenTheyDiffer) {
    const QString esc(QChar(CKqbbSumScript::kEsc));
    struct Case {
        QString stored;
        int reduction, decimals;
        bool clear;
        QString program;
    } cases[] = {
        {"开始", 0, 2, true, "开始"},
        {"340" + esc + "开始", 3, 4, false, "开始"},
        {"691" + esc, 6, 6, true, ""},
        {"9x1" + esc + "P", 6, 2, true, "P"},  // a damaged prefix held to its ranges
        {"12" + esc + "P" + esc + "Q", 0, 2, true, "P" + esc + "Q"},
    };
    for (const Case& c : cases) {
        Settings s;
        QString program;
        CKqbbSumScript::SplitStored(c.stored, s, program);
        EXPECT_EQ(s.reduction, c.reduction) << c.stored.toStdString();
        EXPECT_EQ(s.decimals, c.decimals) << c.stored.toStdString();
        EXPECT_EQ(s.clear, c.clear) << c.stored.toStdString();
        EXPECT_EQ(program, c.program) << c.stored.toStdString();
    }
    EXPECT_EQ(CKqbbSumScript::JoinStored(Settings(), "P"), "P");
    EXPECT_EQ(CKqbbSumScript::JoinStored({3, 2, false}, "P"), "320" + esc + "P");
    EXPECT_EQ(CKqbbSumScript::ReductionNames().value(3), "一千倍");
    EXPECT_TRUE(CKqbbSumScript::DefaultProgram("zwd").startsWith("开始\r\n  文件 zwd //"));
}

TEST(SumScript, SourceListsTakeOneNameALineOnceEach) {
    EXPECT_EQ(CKqbbSumScript::ParseSourceList("\r\n  /a/2006.zwd\\3\\01 \r\n\t/A/2006.ZWD\\3\\01\r"
                                              "b\\1\n\n c d \t"),
              QStringList({"/a/2006.zwd\\3\\01", "b\\1", "c d"}));
    EXPECT_TRUE(CKqbbSumScript::ParseSourceList(" \r\n\t").isEmpty());
}

TEST_F(SummaryTest, ProgramErrorsNameTheirLine) {
    struct Case {
        const char* program;
        const char* error;  // empty: none
    } cases[] = {
        {"x", "第1行错误：\n\n无先导词！"},
        {"开始\n  文件 zwd\n结束\n结束", "第4行错误：\n\n“结束”无“开始”配对！"},
        {"开始\r\n开始", "第2行错误：\n\n“开始”无“”配对！"},
        {"开始\n\t年度 06\n结束", "第2行错误：\n\n年度错误！"},
        {"开始\n年度 2006:2005\n结束", "第2行错误：\n\n年度错误！"},
        {"开始 年度 2006\n\n 母表号 12:5 结束", "第3行错误：\n\n母表号错误！"},
        {"开始 年度 2006 母表号 99999999999 结束", "第1行错误：\n\n母表号错误！"},
        {"开始 年度 2006 母表号 3: 结束", "第1行错误：\n\n母表号错误！"},
        // Ranges are bounded.
        {"/* 一\n二 */\r开始 年度 1900:2006 结束", "第3行错误：\n\n年度范围超过100年！"},
        {"开始 年度 2006\n母表号 1:5000 结束", "第2行错误：\n\n母表号范围超过1000个！"},
        // Keywords outside a block list nothing; comments hide keywords.
        {"年度 2006 母表号 3 子表号 *", ""},
        {"// 开始\n开始 年度 2006 母表号 3 子表号 * 结束 /* 结束 */", ""},
        // No file of that year: nothing, and no message.
        {"开始 年度 2003 母表号 12:5 结束", ""},
    };
    for (const Case& c : cases) {
        QStringList names;
        QString error;
        const bool ok = run(QString::fromUtf8(c.program), names, &error);
        EXPECT_EQ(ok, *c.error == 0) << c.program;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.program;
    }
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(SummaryTest, BlocksListTheCatalogueEntriesOfTheYearFilesFound) {
    const QString s2005 = name(y2005, ""), s2006 = name(y2006, "");
    struct Case {
        const char* program;
        QStringList names;
    } cases[] = {
        // Every sub-table of report 3 in 2005 and 2006, once each although the
        // link leads back to the folder and the locations overlap.
        {"开始 年度 2005:2006 母表号 3 子表号 * 结束",
         {s2005 + "3\\2005\\01", s2005 + "3\\2005\\03", s2006 + "3\\2006\\01",
          s2006 + "3\\2006\\03"}},
        {"开始 账套位置 %1;%1/分部 年度 2006 母表号 3 子表号 * 结束",
         {s2006 + "3\\2006\\01", s2006 + "3\\2006\\03"}},
        // "." is the target's sub-table, "#XH" its last level.
        {"开始 年度 2005;2006 子表号 . 结束", {s2006 + "3\\2006\\03"}},
        {"开始 年度 2005 子表号 2005\\#xh 结束", {s2005 + "3\\2005\\03"}},
        {"开始 年度 2006 母表号 5:12 子表号 0? 结束", {s2006 + "5\\01", s2006 + "12\\01"}},
        // Two blocks; the second lists what the first did again.
        {"开始 年度 2005 子表号 *1 结束\n开始 年度 2005 子表号 2005\\01 结束",
         {s2005 + "3\\2005\\01"}},
    };
    for (const Case& c : cases) {
        QStringList names;
        QString program = QString::fromUtf8(c.program);
        program.replace("%1", root);
        EXPECT_TRUE(run(program, names)) << c.program;
        EXPECT_EQ(names, c.names) << c.program;
    }
    EXPECT_TRUE(notices.isEmpty());

    // A file of the year that is no database is told and skipped.
    QStringList names;
    EXPECT_TRUE(run("开始 年度 2004:2005 母表号 3 子表号 2005\\01 结束", names));
    EXPECT_EQ(names, QStringList({s2005 + "3\\2005\\01"}));
    EXPECT_EQ(notices, QStringList({"打开数据库" +
                                    QFileInfo(root + "/2004.zwd").canonicalFilePath() + "失败！"}));
}

TEST_F(SummaryTest, FolderWalksStopAtTheirBounds) {
    CKqbbSumScript script(open, "zwd", 3, "01");
    QString deep = root;
    for (int i = 0; i < CKqbbSumScript::kMaxDepth + 3; ++i) deep += "/层";
    ASSERT_TRUE(QDir().mkpath(deep));
    QStringList folders;
    ASSERT_TRUE(script.ExpandLocations(root + "\\", folders));
    // The books, 分部 and the levels down to the depth bound; the link back
    // up is the books again.
    EXPECT_EQ(folders.size(), 2 + CKqbbSumScript::kMaxDepth);
    EXPECT_EQ(folders.first(), QFileInfo(root).canonicalFilePath());

    for (int i = 0; i < CKqbbSumScript::kMaxFolders; ++i)
        ASSERT_TRUE(QDir(root + "/分部").mkdir(QString::number(i)));
    folders.clear();
    EXPECT_FALSE(script.ExpandLocations(root, folders));
    QStringList names;
    script.RunProgram("开始\n账套位置 " + root + "\n结束", names);
    EXPECT_EQ(script.Error(), "第2行错误：\n\n账套位置下的文件夹超过2000个！");
}

TEST_F(SummaryTest, SourcesAreAddedIntoTheTargetsNumberCells) {
    kqtest::CoreScriptedInteraction ui;
    QStringList names;
    ASSERT_TRUE(run("开始 年度 2005:2006 母表号 3 子表号 ?????03 结束", names));
    ASSERT_EQ(names.size(), 2);
    names << name(open, "3\\2006\\03");  // 7780
    // Cell (0, 1) holds a text, cell (1, 0) is a text cell.
    const QVector<CKqbbPair> formats = {{2, 2}, {2, 2}, {-1, 0}, {2, 2}};
    const QStringList target = {"100", "备注", "合计", ""};

    // 5558, 6669 and 7780 reduced a thousand times, each sum written with at
    // most two decimals: 5.56, 12.23, 20.01.
    CKqbbSummary cleared("目标", 2, 2, target, formats, 3, "2006\\03");
    ASSERT_TRUE(cleared.Run(names, {3, 2, true}));
    EXPECT_EQ(cleared.Values(), QStringList({"20.01", "备注", "合计", ""}));
    CKqbbSummary kept("目标", 2, 2, target, formats, 3, "2006\\03");
    ASSERT_TRUE(kept.Run(names, {0, 0, false}));
    EXPECT_EQ(kept.Values(), QStringList({"20107", "备注", "合计", ""}));
    EXPECT_TRUE(ui.messages().isEmpty());

    // A source of another size asks; No stops with the target as it was,
    // and the run started again adds every source once.
    CKqbbSummary other("目标", 3, 2, target + QStringList{"", ""}, formats, 3, "2006\\03");
    ui.answerNext(fw::MsgAnswer::No);
    EXPECT_FALSE(other.Run(names, {0, 2, false}));
    EXPECT_EQ(other.Values()[0], "100");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("源 报 表：" + names[0] +
                                                 "\n\t2行\t2栏\n目标报表："
                                                 "目标\n\t3行\t2栏\n"));
    for (int i = 0; i < 3; ++i) ui.answerNext(fw::MsgAnswer::Yes);
    EXPECT_TRUE(other.Run(names, {0, 2, false}));
    EXPECT_EQ(other.Values()[0], "20107");

    // A source that cannot be opened asks whether to go on without it.
    ui.answerNext(fw::MsgAnswer::Yes);
    CKqbbSummary missing("目标", 2, 2, target, formats, 3, "2006\\03");
    const QString gone = root + "/1999.zwd\\3\\2005\\01";
    EXPECT_TRUE(missing.Run({gone, names[0]}, {0, 2, true}));
    EXPECT_EQ(missing.Values()[0], "5558");
    EXPECT_EQ(ui.messages().last().text, gone + "\n无法打开此报表！继续吗？");

    // Nothing to add, or no target number.
    CKqbbSummary none("目标", 2, 2, target, formats, 3, "");
    EXPECT_FALSE(none.Run({}, Settings()));
    EXPECT_EQ(ui.messages().last().text, "无可汇总的报表！");
    EXPECT_FALSE(none.Run(names, Settings()));
    EXPECT_EQ(ui.messages().last().text, "目标表号有误！");
    EXPECT_EQ(none.Values()[0], "100");
}

}  // namespace
