// The generator's descriptor: its built-in tables, the settings it reads
// from the year file, the finding of the related data file and the checks
// before a generation.
#include <gtest/gtest.h>

#include <QDir>

#include "relatedbook.h"
#include "support/corescriptedinteraction.h"

namespace {

using kqtest::RelatedBook;

// Generators point to their source kind and data source by position, so inserting or moving a row
// in one table redirects the rows of another. The book is made without a related file, since the
// built-in rows do not depend on one.
TEST(PzMakerTables, BuiltInRows) {
    RelatedBook book(false);
    CPzMaker maker = book.Maker();
    EXPECT_EQ(maker.m_nGeneratorInUse, -1);

    ASSERT_EQ(maker.m_sourceKinds.size(), 7);
    QString kinds;
    for (const CPzSourceKind& kind : maker.m_sourceKinds) {
        // Joining the characters in table order lets one comparison check both their values and
        // their order. The kind at index n carries the character n + 1, so index 5 is '6'.
        kinds += QChar(kind.kindChar);
        EXPECT_EQ(kind.dataSource, 0);
        // The three lists run in parallel: the date and number columns at index i belong to the
        // table at index i, so their lengths must agree.
        EXPECT_EQ(kind.dateColumns.size(), kind.tables.size());
        EXPECT_EQ(kind.numberColumns.size(), kind.tables.size());
    }
    EXPECT_EQ(kinds, "1234567");
    EXPECT_EQ(maker.m_sourceKinds[0].tables, QStringList({"GdDir", "P3"}));
    EXPECT_EQ(maker.m_sourceKinds[0].dateColumns, QStringList({"TT", "TT"}));
    EXPECT_EQ(maker.m_sourceKinds[0].numberColumns, QStringList({"CER", "CER"}));
    EXPECT_EQ(maker.m_sourceKinds[5].tables, QStringList({"GdDir"}));
    // This kind uses the same table as kind 0 but the STT and SCER columns, so one document can
    // hold a second voucher reference without overwriting the one in TT and CER.
    EXPECT_EQ(maker.m_sourceKinds[5].dateColumns, QStringList({"STT"}));
    EXPECT_EQ(maker.m_sourceKinds[5].numberColumns, QStringList({"SCER"}));
    EXPECT_EQ(maker.m_sourceKinds[6].tables, QStringList({"MoneySheetDir", "MoneySheet"}));

    const QStringList names{"存货购进", "存货销售成本", "内部调拨成本", "存货领用",  "存货移库",
                            "存货损溢", "存货销售收入", "付存货货款",   "收存货货款"};
    // Indexes into m_sourceKinds, by generator. Generators 0 and 5 share kind 0, and 7 and 8 share
    // kind 6, so a kind alone does not tell which generator made a voucher.
    const QList<int> sourceKinds{0, 1, 2, 3, 4, 0, 5, 6, 6};
    ASSERT_EQ(maker.m_generators.size(), 9);
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(maker.m_generators[n].name, names[n]);
        EXPECT_EQ(maker.m_generators[n].sourceKind, sourceKinds[n]) << n;
        EXPECT_EQ(maker.m_generators[n].dataSource, 0);
    }

    ASSERT_EQ(maker.m_dataSources.size(), 1);
    const CPzDataSource& stock = maker.m_dataSources[0];
    EXPECT_EQ(stock.name, "存货账套");
    EXPECT_EQ(stock.dataFile, ".\\*.CHD");
    EXPECT_EQ(stock.checkTable, "CH");
    ASSERT_EQ(stock.roles.size(), 11);
    EXPECT_EQ(stock.roles[0].name, "存货(资产类)");
    EXPECT_EQ(stock.roles[0].markChar, '1');
    EXPECT_EQ(stock.roles[0].itemCaptions, QStringList({"仓    库", "存    货"}));
    EXPECT_EQ(stock.roles[3].name, "存货领用成本(损益类或成本类)");
    EXPECT_EQ(stock.roles[3].itemCaptions, QStringList({"单    位"}));
    EXPECT_EQ(stock.roles[8].itemCaptions, QStringList({"货币资金"}));
    EXPECT_EQ(stock.roles[10].name, "进销差价(资产类)");
    // Role 0 is the exception on both counts: its mark is '1' and its links take two items, a
    // warehouse and a stock item. The loop therefore starts at 1.
    for (int r = 1; r < 11; ++r) {
        EXPECT_EQ(stock.roles[r].markChar, '0') << r;
        EXPECT_EQ(stock.roles[r].itemCaptions.size(), 1) << r;
    }
}

TEST(PzMakerTables, SettingsOfTheSetOfBooks) {
    RelatedBook book(false);
    // With nothing stored the getter answers -1, which cannot be mistaken for generator 0.
    EXPECT_EQ(book.Maker().GetGeneratorInUse(), -1);
    book.SetGeneratorInUse(6);
    book.SetDataFile("/srv/stock/*.chd");
    CPzMaker maker = book.Maker();
    EXPECT_EQ(maker.GetGeneratorInUse(), 6);
    // The stored text replaces the built-in pattern as it stands. It stays a pattern here because
    // no search has run; OpenDataFile is what turns it into a path.
    EXPECT_EQ(maker.m_dataSources[0].dataFile, "/srv/stock/*.chd");
}

TEST(PzMakerTables, CodeFallsUnder) {
    // A code falls under an item when it equals it or continues it after the separator. A bare
    // prefix is not enough: "01-003" falls under "01", but "011" does not. An empty item takes in
    // every code, even an empty one, and the relation does not hold upwards.
    const struct {
        const char* code;
        const char* item;
        bool under;
    } cases[] = {
        {"01-003", "01", true},
        {"011", "01", false},
        {"01", "01", true},
        {"01", "", true},
        {"", "", true},
        {"01", "01-003", false},
        {"01-003-7", "01-003", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPzMaker::CodeFallsUnder(c.code, c.item, "-"), c.under)
            << c.code << " " << c.item;
}

TEST(PzMakerOpenDataFile, FindsTheYearsFile) {
    const struct {
        const char* name;
        QStringList files;   // made beside the year file; "sub/..." in a folder below it
        const char* entry;   // the set of books' data file text, empty for the built-in pattern
        const char* opened;  // the file found, empty when the open fails
    } cases[] = {
        {"built-in pattern", {"2006.CHD", "2007.CHD"}, "", "2007.CHD"},
        {"lower-case extension", {"2007.chd"}, "", "2007.chd"},
        {"no file of the year", {"2006.CHD"}, "", ""},
        {"full path of another year", {"2006.CHD", "2007.CHD"}, "@/2006.CHD", ""},
        {"full path of the year", {"2007.CHD"}, "@/2007.CHD", "2007.CHD"},
        {"pattern in another folder", {"2007.CHD", "sub/2007.Chd"}, "@/sub/*.chd", "sub/2007.Chd"},
        {"relative folder with backslashes", {"sub/2007.CHD"}, ".\\sub\\*.CHD", "sub/2007.CHD"},
        {"a folder named like the file", {"sub/2007.CHD/x"}, ".\\sub\\*.CHD", ""},
        {"without the check table", {"nocheck:2007.CHD"}, "", ""},
        {"not a database", {"text:2007.CHD"}, "", ""},
    };
    for (const auto& c : cases) {
        RelatedBook book(false);
        // Taken by value because the prefix is cut off below, while the case table is const.
        for (QString file : c.files) {
            const bool text = file.startsWith("text:");
            const bool noCheck = file.startsWith("nocheck:");
            // Without a colon indexOf gives -1, so mid(0) keeps the whole name; "text:2007.CHD"
            // becomes "2007.CHD".
            file = file.mid(file.indexOf(':') + 1);
            QDir().mkpath(QFileInfo(book.dir.file(file)).absolutePath());
            // The trailing "/x" makes 2007.CHD itself a folder, so a search that matched names
            // without checking for a plain file would wrongly succeed.
            if (file.endsWith("/x")) {
                QDir().mkpath(book.dir.file(file));
            } else if (text) {
                QFile f(book.dir.file(file));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("not a database, but longer than a page header would be ...........");
            } else {
                // The predicate picks the tables to create: all of them normally, all but CH for a
                // "nocheck:" file, which is the table the data source is recognised by.
                kqtest::MakeRelatedFile(book.dir.file(file),
                                        [&](const QString& t) { return !noCheck || t != "CH"; });
            }
        }
        // The temporary folder is known only at run time, so "@" stands for it in the case table.
        if (*c.entry) book.SetDataFile(QString::fromUtf8(c.entry).replace("@", book.dir.path()));
        // The search starts from the year file's folder, wherever the program stands.
        QDir::setCurrent(QDir::tempPath());
        CPzMaker maker = book.Maker();
        fw::Database related;
        const bool opened = maker.OpenDataFile(0, related);
        const QString expected = *c.opened ? book.dir.file(c.opened) : QString();
        EXPECT_EQ(opened, !expected.isEmpty()) << c.name;
        // OpenDataFile writes its outcome back into the descriptor: the full path found, or an
        // empty text after a failure. The original pattern is gone either way.
        EXPECT_EQ(maker.m_dataSources[0].dataFile, expected) << c.name;
        if (opened) {
            EXPECT_EQ(related.path(), expected) << c.name;
            // A successful open also moves the program's current folder to the year file's folder.
            // Canonical paths are compared because the temporary folder may be reached through a
            // symbolic link.
            EXPECT_EQ(QDir::current().canonicalPath(), QDir(book.dir.path()).canonicalPath());
        }
        // A failed open leaves nothing to find through the same descriptor.
        if (!opened) {
            EXPECT_FALSE(maker.OpenDataFile(0, related)) << c.name;
        }
    }
}

TEST(PzMakerCheckReady, RefusesWithItsReason) {
    const QString noGenerator = "未选择在使用凭证生成器";
    const QString noFile = "未选择在使用凭证生成器的相关数据文件路径";
    const struct {
        const char* name;
        // Valid numbers run from 0 to 8, so 9 is the first one beyond the list and gets the same
        // message as no choice at all.
        int generator;  // -1: none stored
        bool relatedFile;
        QStringList messages;
    } cases[] = {
        {"no generator chosen", -1, true, {noGenerator}},
        {"a number beyond the list", 9, true, {noGenerator}},
        {"no related file", 2, false, {noFile}},
        {"ready", 7, true, {}},
    };
    for (const auto& c : cases) {
        RelatedBook book(c.relatedFile);
        if (c.generator >= 0) book.SetGeneratorInUse(c.generator);
        kqtest::CoreScriptedInteraction ui;
        CPzMaker maker = book.Maker();
        fw::Database related;
        EXPECT_EQ(maker.CheckReady(related), c.messages.isEmpty()) << c.name;
        QStringList heads;
        // Only the first line is compared, since the missing-file message goes on with details
        // that depend on the temporary folder.
        for (const QString& text : ui.messageTexts()) heads << text.section('\n', 0, 0);
        EXPECT_EQ(heads, c.messages) << c.name;
        // A missing file is named with the folder it was looked for in.
        if (!c.relatedFile) {
            // value(0) yields an empty text when no message came, so the case fails cleanly
            // instead of indexing an empty list.
            EXPECT_TRUE(ui.messageTexts().value(0).contains(
                "在文件夹“" + QDir(book.dir.path()).canonicalPath() + "”中没有找到"))
                << c.name;
        }
        for (const auto& m : ui.messages()) EXPECT_EQ(m.icon, fw::MsgIcon::Error) << c.name;
        // The stored number is kept even when it is refused, so 9 remains 9 and is not reset to
        // -1.
        EXPECT_EQ(maker.m_nGeneratorInUse, c.generator) << c.name;
        EXPECT_EQ(related.isOpen(), c.messages.isEmpty()) << c.name;
    }
}

}  // namespace
