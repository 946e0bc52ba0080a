/*
 * Checks how CKqPathUtil takes paths and report references apart, searches for files and measures
 * coded text, along with a few free number, text and font helpers. Most tests run a table of
 * inputs through one utility object, so results must not depend on earlier calls. The search tests
 * build real trees in a temporary folder, because the outcome depends on which files exist on
 * disk. Several methods use reference parameters for both input and output; for these the tests
 * also pin what a failed or partial call leaves in them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "base/kqpathutil.h"
#include "support/tempdir.h"

namespace {

// ESC opens a format code inside a text. In the cases below, the letters O, P and Q carry an
// argument that runs up to an FS, while G and A stand alone.
const QChar kEsc(27);
const QChar kFs(28);

// Creates an empty file together with its parent folders. The function returns void because
// ASSERT_TRUE needs that, and a failed open leaves only this function, not the calling test.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(PathUtilTest, PathPieces) {
    struct Case {
        QString path, ext, title, folder;
    };
    // Extensions come back in upper case and backslashes as slashes, and only the last extension
    // is cut: "c.d.ymv" has the title "c.d". A path ending in a separator has neither title nor
    // extension, and its folder is the level above. A file directly under the root has an empty
    // folder, not "/".
    const Case cases[] = {
        {"x.zrq", "ZRQ", "x", ""},
        {"a.b\\c", "", "c", "a.b"},
        {"D:\\Rep\\rep.ZRQ", "ZRQ", "rep", "D:/Rep"},
        {"/home/u/Rep/", "", "", "/home/u"},
        {"/home/u/Rep/2007.zwd", "ZWD", "2007", "/home/u/Rep"},
        {"a\\b/c.d.ymv", "YMV", "c.d", "a/b"},
        {"a//", "", "", ""},  // the folder would end in a separator
        {"/x.zrq", "ZRQ", "x", ""},
        {"", "", "", ""},
    };
    CKqPathUtil util;
    for (const Case& c : cases) {
        EXPECT_EQ(util.GetExt(c.path), c.ext) << c.path.toStdString();
        EXPECT_EQ(util.GetTitle(c.path), c.title) << c.path.toStdString();
        EXPECT_EQ(util.GetFolder(c.path), c.folder) << c.path.toStdString();
    }
}

TEST(PathUtilTest, ReportFileIsFoundUpwards) {
    kqtest::TempDir dir;
    const QString root = dir.path();
    touch(root + "/abc.zrq");  // saved with a lower-case extension
    touch(root + "/abc/1.ZRQ");
    touch(root + "/abc/1/2.YMV");
    touch(root + "/abc/9/7/5.YMV");
    CKqPathUtil util;
    // The folder abc/1 is matched with abc/1.ZRQ beside it. That report is nearer than abc.zrq, so
    // the climb must stop here.
    EXPECT_EQ(util.FindReportFile(root + "/abc/1/2.YMV"), root + "/abc/1.ZRQ");
    // Neither abc/9/7 nor abc/9 has a report of its name, so the climb goes on to abc.zrq. The
    // result has slashes and the spelling found on disk, whatever the case of the extension.
    EXPECT_EQ(util.FindReportFile(root + "\\abc\\9\\7\\5.YMV"), root + "/abc.zrq");
    EXPECT_EQ(util.FindReportFile(root + "/other/5.YMV"), "");
    // A bare file name has no folder to climb from, so the result is empty.
    EXPECT_EQ(util.FindReportFile("5.YMV"), "");
}

TEST(PathUtilTest, SubTableFilesBesideOrBelowTheReport) {
    kqtest::TempDir dir;
    const QString root = dir.path();
    touch(root + "/beside.ZRQ");
    touch(root + "/beside.ymv");
    touch(root + "/deep.ZRQ");
    touch(root + "/deep/1/2/3.YMV");
    touch(root + "/none.ZRQ");
    touch(root + "/none/1/notes.txt");
    CKqPathUtil util;
    EXPECT_TRUE(util.GetSubTableFile(root + "/beside.ZRQ"));
    // The only sub-table lies three folders below the one named after the report, so the search
    // has to go deeper than a single level.
    EXPECT_TRUE(util.GetSubTableFile(root + "/deep.ZRQ"));
    EXPECT_FALSE(util.GetSubTableFile(root + "/none.ZRQ"));
    EXPECT_FALSE(util.GetSubTableFile(root + "/missing.ZRQ"));

    // The second argument is the start folder on entry and the full path of the file found on
    // return. A trailing slash on entry must not lead to a doubled one in the result.
    QString folder = root + "/deep/";
    EXPECT_TRUE(util.FindFileInTree("*.YMV", folder));
    EXPECT_EQ(folder, root + "/deep/1/2/3.YMV");
    // A blank, "#", "%", ";" or either separator in the pattern makes the search fail. The folder
    // must then keep its entry value, so it is reset for each pattern and compared afterwards.
    for (const char* bad : {"* .YMV", "#.YMV", "%.YMV", ";.YMV", "a/*.YMV", "a\\*.YMV"}) {
        folder = root;
        EXPECT_FALSE(util.FindFileInTree(bad, folder)) << bad;
        EXPECT_EQ(folder, root);
    }
}

TEST(PathUtilTest, TreeSearchSurvivesLinkedFolderLoops) {
    kqtest::TempDir dir;
    QDir().mkpath(dir.path() + "/a/b");
    // The link leads from a/b/up back to a. No file matches, so the search has to exhaust the tree
    // before it can return false, and following the link again and again would never end.
    ASSERT_TRUE(QFile::link(dir.path() + "/a", dir.path() + "/a/b/up"));
    CKqPathUtil util;
    QString folder = dir.path() + "/a";
    EXPECT_FALSE(util.FindFileInTree("*.YMV", folder));
}

TEST(PathUtilTest, CellTextOfTabSeparatedBlock) {
    // Rows end at the line feed alone, so the second row keeps its carriage return: "c\r". The
    // last row starts with two tabs, which puts "last" in column 2. Negative indexes and cells
    // past the end of a row or of the block read as empty.
    const QString block = "a\tb\nc\r\n\t\tlast";
    struct Case {
        int row, column;
        QString cell;
    };
    const Case cases[] = {{0, 0, "a"}, {0, 1, "b"}, {1, 0, "c\r"}, {1, 1, ""},  {2, 2, "last"},
                          {2, 0, ""},  {0, 2, ""},  {3, 0, ""},    {-1, 0, ""}, {0, -1, ""}};
    CKqPathUtil util;
    for (const Case& c : cases)
        EXPECT_EQ(util.GetCellText(block, c.row, c.column), c.cell) << c.row << "," << c.column;
}

TEST(PathUtilTest, DisplayLengthSkipsFormatCodes) {
    const QString font = QString(kEsc) + "O宋体" + kFs;  // 2 + 4 + 1 = 7 bytes
    // Here count is the limit in displayed bytes, taken the displayed bytes actually used, and raw
    // the bytes consumed from the text including the codes. A Chinese character counts as two
    // bytes.
    struct Case {
        QString text;
        int count;
        QString shown;
        int taken, raw;
    };
    // Codes add to raw but not to the limit. In the last case ESC P12 FS is 5 bytes and ESC Q255
    // FS is 6, so raw is 11 although nothing is shown. An ESC that starts no complete code is
    // dropped alone, and the characters after it are displayed as ordinary text.
    const Case cases[] = {
        {font + "abc", 2, "ab", 2, 7 + 2},
        {font + "abc", 10, "abc", 3, 7 + 3},
        {QString(kEsc) + "G" + "ab" + kEsc + "A" + "cd", 3, "abc", 3, 2 + 2 + 2 + 1},
        {"中文", 1, "中", 2, 2},  // never splits a double-byte character
        {"中文", 3, "中文", 4, 4},
        {"ab" + QString(kEsc), 5, "ab", 2, 3},        // lone ESC at the end
        {QString(kEsc) + "Oab", 5, "Oab", 3, 4},      // no FS: the ESC alone
        {QString(kEsc) + "Zx", 5, "Zx", 2, 3},        // unknown letter
        {QString(kEsc) + "G" + "ab", 0, "", 0, 2},    // leading codes always count
        {"ab" + QString(kEsc) + "G", 2, "ab", 2, 2},  // codes after the limit do not
        {QString(kEsc) + "P12" + kFs + kEsc + "Q255" + kFs, 4, "", 0, 11},  // codes only
    };
    CKqPathUtil util;
    for (const Case& c : cases) {
        // Both arguments are overwritten by the call, so it works on copies and the messages below
        // can still show the original text.
        QString text = c.text;
        int count = c.count;
        EXPECT_EQ(util.GetDisplayLength(text, count), c.raw) << c.text.toStdString();
        EXPECT_EQ(text, c.shown) << c.text.toStdString();
        EXPECT_EQ(count, c.taken) << c.text.toStdString();
    }
}

TEST(PathUtilTest, ClassifyReportReferences) {
    struct Case {
        QString ref;
        int kind;
        QString yearFile;
        int reportNo;
        QString subTable;
    };
    // Kind 1 is a report number with an optional year file before it and sub-table numbers after
    // it. Kinds 2 and 3 are .zrq and .ymv files, and -2 is anything else. The sub-table part comes
    // back joined by backslashes even when the reference used slashes, as opposed to the year
    // file, which gets slashes.
    const Case cases[] = {
        {"D:\\DATA\\2007.ZWD\\5\\1\\3", 1, "D:/DATA/2007.ZWD", 5, "1\\3"},
        {"/home/u/Data/2007.zwd/5/1", 1, "/home/u/Data/2007.zwd", 5, "1"},  // case kept
        {"5\\1", 1, "", 5, "1"},
        {"12", 1, "", 12, ""},
        {"/data/2007.zwd", -2, "-", -1, "-"},  // a year file alone names no report
        {"rep.ymv", 3, "-", -1, "-"},
        {"/data/rep.ZRQ", 2, "-", -1, "-"},
        {"rep.txt", -2, "-", -1, "-"},
    };
    CKqPathUtil util;
    for (const Case& c : cases) {
        // The "-" and -1 markers tell an output left alone from one set to empty. Only kind 1
        // writes the outputs, and it clears the year file when the reference names none.
        QString yearFile = "-", subTable = "-";
        int reportNo = -1;
        EXPECT_EQ(util.ClassifyReportRef(c.ref, yearFile, reportNo, subTable), c.kind)
            << c.ref.toStdString();
        EXPECT_EQ(yearFile, c.yearFile) << c.ref.toStdString();
        EXPECT_EQ(reportNo, c.reportNo) << c.ref.toStdString();
        EXPECT_EQ(subTable, c.subTable) << c.ref.toStdString();
    }
}

TEST(PathUtilTest, MakePathResolvesAgainstTheFormulasReport) {
    struct Case {
        QString ref, base, result;
    };
    // In these cases a relative reference replaces as many trailing numbers of the base as it has
    // itself: "2" against 5/1/3 changes only the 3 and gives 5/1/2. With more numbers than the
    // base, as "3/1" against 5, it replaces them all and the year file stays in front. Results use
    // slashes throughout.
    const Case cases[] = {
        {"2", "/d/2007.zwd/5/1/3", "/d/2007.zwd/5/1/2"},  // a sibling sub-table
        {"1\\2", "/d/2007.zwd/5/1/3", "/d/2007.zwd/5/1/2"},
        {"7", "/d/2007.zwd/5", "/d/2007.zwd/7"},  // another report of the same year file
        {"3/1", "/d/2007.zwd/5", "/d/2007.zwd/3/1"},
        {"2", "5\\1", "5/2"},                                 // in the open year file
        {"/e/2008.zwd/4", "/d/2007.zwd/5", "/e/2008.zwd/4"},  // absolute, no trailing separator
        {"/e/2008.zwd/4\\2", "5", "/e/2008.zwd/4/2"},
        {"6", "/r/rep.ZRQ", "6"},  // a file report's formula names a report of the open year file
        {"sub\\1.YMV", "/d/2007.zwd/5", "sub/1.YMV"},  // file references stay
    };
    CKqPathUtil util;
    for (const Case& c : cases) {
        QString ref = c.ref;
        util.MakePath(ref, c.base);
        EXPECT_EQ(ref, c.result) << c.ref.toStdString() << " in " << c.base.toStdString();
    }
    // The composed reference classifies as the report it names.
    QString ref = "2";
    util.MakePath(ref, "/d/2007.zwd/5/1/3");
    QString yearFile, subTable;
    int no = 0;
    EXPECT_EQ(util.ClassifyReportRef(ref, yearFile, no, subTable), 1);
    EXPECT_EQ(yearFile, "/d/2007.zwd");
    EXPECT_EQ(no, 5);
    EXPECT_EQ(subTable, "1\\2");
}

TEST(PathUtilTest, MegabyteInputsFinish) {
    // Formulas carry references and cell texts from files: work stays linear.
    CKqPathUtil util;
    // The text has 500000 * 2 + 1 = 1000001 characters. Splitting off the report number "1" and
    // its separator leaves 999999 for the sub-table.
    const QString deep = QString("1/").repeated(500000) + "2";
    QString yearFile, subTable;
    int no = 0;
    EXPECT_EQ(util.ClassifyReportRef(deep, yearFile, no, subTable), 1);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(subTable.size(), 999999);
    QString ref = deep;
    util.MakePath(ref, "/d/2007.zwd/" + deep);
    EXPECT_TRUE(ref.startsWith("/d/2007.zwd/1/1/"));

    // Every ESC O looks for a closing FS that does not exist. Scanning to the end of the text for
    // each one would make the work quadratic.
    QString codes = (QString(kEsc) + "O").repeated(500000) + "x";  // no FS anywhere
    int count = 2000000;
    // All 1000001 characters are consumed. Each of the 500000 ESCs is dropped alone, so the 500000
    // letters O and the x remain on display: 500001.
    EXPECT_EQ(util.GetDisplayLength(codes, count), 1000001);
    EXPECT_EQ(count, 500001);
    EXPECT_EQ(codes, QString("O").repeated(500000) + "x");
}

TEST(PathUtilTest, SmallHelpers) {
    // Digits are read up to a decimal point, without rounding. A blank, a plus sign or a letter
    // makes the whole result 0, and a number too large for int stops at INT_MAX.
    const std::pair<QString, int> ints[] = {
        {"42", 42}, {"-7", -7}, {"12.9", 12}, {"", 0},    {"-", 0},
        {"1a", 0},  {" 5", 0},  {"+5", 0},    {"0.5", 0}, {"99999999999", INT_MAX}};
    for (const auto& [text, value] : ints) {
        EXPECT_EQ(StrToInt(text), value) << text.toStdString();
        EXPECT_EQ(CStringToInt(text), value) << text.toStdString();
    }

    EXPECT_EQ(TrimDbcsTail(QByteArray("ab\xD6\xD0\xCE")), QByteArray("ab\xD6\xD0"));
    // The byte D0 could itself begin a pair, so looking at the last byte alone would cut a
    // complete character. Whether it is a leftover depends on how the bytes before it pair up.
    EXPECT_EQ(TrimDbcsTail(QByteArray("ab\xD6\xD0")), QByteArray("ab\xD6\xD0"));
    EXPECT_EQ(TrimDbcsTail(QByteArray("\xD6")), QByteArray());
    // 0xD83D is the first half of a surrogate pair. Left without its second half it is no
    // character, so it is cut as well.
    EXPECT_EQ(TrimDbcsTail(QString("ab") + QChar(0xD83D)), "ab");
    EXPECT_EQ(TrimDbcsTail(QString("中文")), "中文");

    fw::LogFont font;
    // Set beforehand to show that the call overwrites fields that already hold a value.
    font.lfItalic = 1;
    CKqPathUtil().GetDefaultFont(font);
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfCharSet, 134);
    EXPECT_EQ(font.lfPitchAndFamily, 32);
    EXPECT_EQ(font.lfFaceName, "宋体");
}

}  // namespace
