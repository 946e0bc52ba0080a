/*
 * Tests the file forms of a report sheet down to the byte: .ZRQ files hold nearly the whole sheet,
 * .ymv files only counts and texts. Two sample sheets are paired with the bytes they must produce,
 * which Bytes assembles field by field. A sheet is saved and its file compared with these bytes,
 * then loaded into another sheet and compared by fields. Other tests write cut, altered or foreign
 * files directly and check the result of the load, the last message in ui and that a failed load
 * leaves the sheet's own contents in place.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/sys/archivestream.h"
#include "report/kqbbdata.h"
#include "support/corescriptedinteraction.h"
#include "support/tempdir.h"

namespace {

// Expected file bytes, spelled out field by field.
struct Bytes {
    QByteArray b;
    Bytes& i32(quint32 v) {
        // Lowest byte first: 300 is 0x12C and gives 2C 01 00 00.
        for (int k = 0; k < 4; ++k) b.append(char((v >> (8 * k)) & 0xFF));
        return *this;
    }
    Bytes& ints(std::initializer_list<quint32> values) {
        for (quint32 v : values) i32(v);
        return *this;
    }
    // A text below 255 bytes: one length byte, then the GBK bytes.
    Bytes& str(const QByteArray& gbk) {
        // The length counts GBK bytes, not characters: 甲 has length 2.
        b.append(char(gbk.size()));
        b.append(gbk);
        return *this;
    }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    // The placeholder keeps a file that cannot be opened apart from an empty one, which matters
    // where a test expects an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT leaves only this helper, not the calling test. It also requires a function
    // returning void. The file is closed when f goes out of scope, so the bytes are on disk for
    // the load that follows.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class SheetFileTest : public ::testing::Test {
protected:
    // The 1 x 1 sheet with default members and the text "x".
    static CKqbbData smallSheet() {
        CKqbbData s;
        s.Resize(1, 1);
        s.aText[0] = "x";
        s.aColWidth[0] = 300;
        s.aRowHeight[0] = 50;
        return s;
    }
    static QByteArray smallSheetBytes() {
        Bytes e;
        e.str("Kqbb-> 1.0").str("").str("");      // marker, passwords
        // The file has columns before rows, the reverse of the arguments of Resize.
        e.ints({1, 1}).str("x");                  // columns, rows, texts
        e.ints({0, 0, 0, 0, 0, 0});               // alignment, span from, span to
        e.i32(0xFFFFFF).ints({2, 2});             // background, number format
        e.ints({1, 1, 1, 1, 1, 1, 1, 1});         // line styles of 2 x 2 points
        e.ints({0, 0, 0, 0, 0, 0, 0, 0});         // line colours
        e.i32(300).i32(50);                       // width, height
        e.ints({100, 100, 0, 0, 0, 0, 0, 0, 0});  // print scale, zoom, cursor … text selection
        e.ints({0, 0, 0, 0, 0});                  // selection anchor, end, range count
        e.ints({200, 250, 200, 200, 1, 2, 1, 1, 2100, 2970});  // margins, fixed area, paper
        e.ints({0, 0, 0, 0});                                  // breaks, order, variables
        return e.b;
    }

    // One row of two cells in landscape with every kind of field filled.
    static CKqbbData fullSheet() {
        // Neighbouring fields mostly hold different numbers, such as 85 and 120 or 250 and 260, so
        // an exchange of two of them shows up in the bytes.
        CKqbbData s;
        s.Resize(1, 2);
        s.sWritePsd = "abc";
        s.aText = {QStringLiteral("甲"), QStringLiteral("a\x01"
                                                        "b")};
        s.aAlign = {{4, 0}, {4, 0}};
        s.aSpanFrom = {{0, 0}, {0, 0}};
        s.aSpanTo = {{1, 0}, {1, 0}};
        s.aBackColor = {0x0000FF, 0xFFFFFF};
        s.aNumFormat = {{-1, 0}, {0, 4}};
        // One row of two cells has 2 * 3 = 6 line points; the first halves of the styles run 0, 1,
        // 2, 3, 0, 1.
        for (int i = 0; i < 6; ++i) {
            s.aLineStyle[i] = {i % 4, 2};
            s.aLineColor[i] = {i, 0x123456};
        }
        s.aColWidth = {250, 260};
        s.aRowHeight = {70};
        s.nLpFact = 85;
        s.nScrFact = 120;
        s.ptCur = {1, 0};
        s.nTextFirst = 1;
        s.nCaret = 2;
        s.nSelMode = 2;
        s.nTextSelFrom = 3;
        s.nTextSelTo = 4;
        s.ptSelFrom = {0, 0};
        s.ptSelTo = {1, 0};
        s.aSelRect = {{0, 0, 1, 0}};
        s.rectBound = {100, 110, 120, 130};
        s.rectStatic = {0, 1, 0, 0};
        s.sizePaper = {2100, 2970};
        s.aRowBreak = {0};
        s.aColBreak = {1, 0};
        // This value holds the printing order together with the orientation. With 3 the file has
        // the paper as 2970 x 2100, with the 0 of the small sheet as 2100 x 2970.
        s.bIsRowFirst = 3;
        s.aVar.Add(CKqVar(QStringLiteral("#a"), QStringLiteral("1+2"), 4, QStringLiteral("说明")));
        return s;
    }
    static QByteArray fullSheetBytes() {
        Bytes e;
        e.str("Kqbb-> 1.0").str("abc").str("");
        e.ints({2, 1})
            .str("\xBC\xD7")
            .str(
                "a\x01"
                "b");
        // Alignment, span start and span end are written together, six numbers for each cell.
        // Background colours and number formats follow as separate runs over both cells.
        e.ints({4, 0, 0, 0, 1, 0, 4, 0, 0, 0, 1, 0});
        e.ints({0x0000FF, 0xFFFFFF});
        // The -1 of the first number format appears as 0xFFFFFFFF, its two's complement.
        e.ints({0xFFFFFFFF, 0, 0, 4});
        e.ints({0, 2, 1, 2, 2, 2, 3, 2, 0, 2, 1, 2});  // 2 x 3 points
        e.ints({0, 0x123456, 1, 0x123456, 2, 0x123456, 3, 0x123456, 4, 0x123456, 5, 0x123456});
        e.ints({250, 260, 70});
        // The two scales come first, print before screen, then the cursor with its column before
        // its row. The last four numbers are the ends of the selection, 0, 0 and 1, 0.
        e.ints({85, 120, 1, 0, 1, 2, 2, 3, 4, 0, 0, 1, 0});
        e.ints({1, 0, 0, 1, 0});                   // one range
        e.ints({100, 110, 120, 130, 0, 1, 0, 0});  // margins, fixed area
        e.ints({2970, 2100});                      // paper swapped for landscape
        // Each list of breaks is a count followed by its items: 1 and then 0 for the rows, 2 and
        // then 1, 0 for the columns. The closing 3 is bIsRowFirst.
        e.ints({1, 0, 2, 1, 0, 3});                // breaks, order and orientation
        e.i32(1).str("#a").str("1+2").i32(4).str("\xCB\xB5\xC3\xF7");
        return e.b;
    }

    kqtest::TempDir dir;
    kqtest::CoreScriptedInteraction ui;
};

TEST_F(SheetFileTest, ZrqBytesFollowTheLayout) {
    const struct {
        CKqbbData (*make)();
        QByteArray (*bytes)();
    } cases[] = {{smallSheet, smallSheetBytes}, {fullSheet, fullSheetBytes}};
    for (const auto& maker : cases) {
        const struct {
            CKqbbData sheet;
            QByteArray bytes;
        } c{maker.make(), maker.bytes()};
        // The sheet is made afresh because a copy of c.sheet would lack the variables, and the
        // file would then miss its last entry.
        CKqbbData sheet = maker.make();
        const QString path = dir.file("r.ZRQ");
        ASSERT_TRUE(sheet.SaveFile(path));
        // As hex text, a mismatch is printed as readable bytes.
        EXPECT_EQ(readAll(path).toHex(' ').toStdString(), c.bytes.toHex(' ').toStdString());

        CKqbbData back;
        back.sNa = "kept";
        ASSERT_TRUE(back.LoadFile(path));
        EXPECT_EQ(back.sNa, "kept");  // the name is not in the file
        // c.sheet has no name, so the one kept from above has to go before the headers are
        // compared.
        back.sNa.clear();
        EXPECT_TRUE(back.SameHeader(c.sheet) && back.SameLayout(c.sheet) &&
                    back.SameBreaks(c.sheet) && back.SameSizes(c.sheet) &&
                    back.SameFormats(c.sheet) && back.SameTexts(c.sheet) && back.SameVars(c.sheet));
        // Both sheets load as upright paper, although the full one has its sides swapped in the
        // file.
        EXPECT_EQ(back.sizePaper, (CKqbbPair{2100, 2970}));
        EXPECT_EQ(back.ptCur, c.sheet.ptCur);
        EXPECT_EQ(back.aSelRect, c.sheet.aSelRect);
        EXPECT_EQ(back.nTextSelTo, c.sheet.nTextSelTo);
    }
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(SheetFileTest, YmvHoldsCountsAndTexts) {
    CKqbbData sheet = fullSheet();
    const QString path = dir.file("1.ymv");
    ASSERT_TRUE(sheet.SaveFile(path));
    Bytes e;
    e.ints({2, 1})
        .str("\xBC\xD7")
        .str(
            "a\x01"
            "b");
    EXPECT_EQ(readAll(path), e.b);

    // Reading replaces counts and texts only.
    CKqbbData back = smallSheet();
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(back.nColNum, 2);
    EXPECT_EQ(back.aText, sheet.aText);
    // The old single width stays although there are two columns now: this kind of file has no
    // widths, and the load does not adjust them.
    EXPECT_EQ(back.aColWidth, QVector<qint32>{300});

    // The header of a sub-table file is no report header.
    EXPECT_FALSE(back.LoadFile(path, true));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, "非Korvane报表软件！");
}

TEST_F(SheetFileTest, ExtensionsDecideTheKind) {
    CKqbbData sheet = smallSheet();
    ASSERT_TRUE(sheet.SaveFile(dir.file("lower.zrq")));
    EXPECT_EQ(readAll(dir.file("lower.zrq")), smallSheetBytes());
    // The end of the name decides, not a .ZRQ further in. Such a save reports success but leaves
    // an empty file, and the matching load below fails without a message.
    ASSERT_TRUE(sheet.SaveFile(dir.file("report.ZRQ.bak")));
    EXPECT_EQ(readAll(dir.file("report.ZRQ.bak")), QByteArray());

    writeAll(dir.file("copy.ZRQ.bak"), smallSheetBytes());
    CKqbbData other;
    EXPECT_FALSE(other.LoadFile(dir.file("copy.ZRQ.bak")));
    EXPECT_EQ(other.nRowNum, 0);
    EXPECT_TRUE(other.LoadFile(dir.file("copy.ZRQ.bak"), true));  // header of either kind
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(SheetFileTest, EmptySheetsAndEmptyFiles) {
    CKqbbData empty;
    ASSERT_TRUE(empty.SaveFile(dir.file("empty.ZRQ")));
    EXPECT_FALSE(CKqbbData().LoadFile(dir.file("empty.ZRQ")));

    CKqbbData negative;
    negative.nRowNum = -1;
    EXPECT_FALSE(negative.SaveFile(dir.file("neg.ZRQ")));
    EXPECT_FALSE(QFile::exists(dir.file("neg.ZRQ")));

    writeAll(dir.file("zero.ZRQ"), QByteArray());
    EXPECT_FALSE(CKqbbData().LoadFile(dir.file("zero.ZRQ")));

    QStringList texts;
    for (const auto& m : ui.messages()) texts << m.text;
    // Three calls fail but only two messages are expected: one for loading the saved 0 x 0 sheet,
    // one for refusing to save a negative count. The file of zero bytes fails silently.
    EXPECT_EQ(texts, (QStringList{"空文件！", "空文件，不予存盘"}));
}

TEST_F(SheetFileTest, LoadingReplacesBreaksRangesAndVariables) {
    const QString path = dir.file("r.ZRQ");
    CKqbbData small = smallSheet();
    ASSERT_TRUE(small.SaveFile(path));
    CKqbbData sheet = fullSheet();
    sheet.aVar.m_nSoft = 3;
    sheet.aVar.m_nNo = 9;
    ASSERT_TRUE(sheet.LoadFile(path));
    EXPECT_TRUE(sheet.aRowBreak.isEmpty());
    EXPECT_TRUE(sheet.aColBreak.isEmpty());
    EXPECT_TRUE(sheet.aSelRect.isEmpty());
    EXPECT_EQ(sheet.aVar.GetSize(), 0);
    // The variables are replaced by those of the file, here none, while m_nNo is not in the file
    // and keeps its value.
    EXPECT_EQ(sheet.aVar.m_nNo, 9);
    // The arrays follow the new size: 2 * 2 line points in place of 6.
    EXPECT_EQ(sheet.aLineStyle.size(), 4);
}

TEST_F(SheetFileTest, DamagedFilesFailWithTheLoadMessage) {
    const QString path = dir.file("bad.ZRQ");
    const QByteArray good = fullSheetBytes();
    const QString loadFailed = fw::fileFailureText(fw::FileFailure::LoadFailed, path);

    // Every truncation of a good file.
    for (int n = 1; n < good.size(); ++n) {
        // The cuts start at one byte because an empty file fails without a message, which would
        // upset the check of the last message.
        writeAll(path, good.left(n));
        CKqbbData sheet = smallSheet();
        ASSERT_FALSE(sheet.LoadFile(path)) << n;
        ASSERT_EQ(ui.messages().back().text, loadFailed) << n;
        // The longest cuts break off in the variables, long after texts and formats were read, so
        // the load may not hand over anything until the whole file has proved readable.
        EXPECT_TRUE(sheet.SameTexts(smallSheet()) && sheet.SameFormats(smallSheet())) << n;
    }

    // Counts that announce more than the file holds, before anything is sized.
    Bytes head;
    head.str("Kqbb-> 1.0").str("").str("");
    // In the second case 0x10000 * 0x10000 is 2^32, which is 0 in 32 bits. A check done in that
    // width would see no cells at all and read on into the zero bytes, so the product needs a
    // wider type.
    const QByteArray crafted[] = {
        Bytes(head).ints({0x7FFFFFFF, 0x7FFFFFFF}).b,
        Bytes(head).ints({0x10000, 0x10000}).b + QByteArray(1000, '\0'),
    };
    for (const QByteArray& bytes : crafted) {
        writeAll(path, bytes);
        EXPECT_FALSE(CKqbbData().LoadFile(path));
        EXPECT_EQ(ui.messages().back().text, loadFailed);
    }
    // Huge break and variable counts at the end of an otherwise good file.
    QByteArray breaks = smallSheetBytes();
    // The small file ends in four numbers: row break count, column break count, order and variable
    // count. The row break count therefore starts 16 bytes before the end; here it becomes
    // 0x7FFFFFFF.
    breaks.replace(breaks.size() - 16, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QByteArray vars = smallSheetBytes();
    // The variable count is the last number and becomes 0x40000000. The explicit length 4 is
    // needed, since the literal would otherwise end at its first zero byte.
    vars.replace(vars.size() - 4, 4, QByteArray("\x00\x00\x00\x40", 4));
    for (const QByteArray& bytes : {breaks, vars}) {
        writeAll(path, bytes);
        EXPECT_FALSE(CKqbbData().LoadFile(path));
        EXPECT_EQ(ui.messages().back().text, loadFailed);
    }

    // 0A is the length of the ten-character marker, hence 11 bytes. A wrong marker has a message
    // of its own, distinct from that of a damaged file.
    writeAll(path, QByteArray("\x0AKqbb-> 2.0", 11));
    EXPECT_FALSE(CKqbbData().LoadFile(path));
    EXPECT_EQ(ui.messages().back().text, "非Korvane报表软件！");

    EXPECT_FALSE(CKqbbData().LoadFile(dir.file("missing.ZRQ")));
    EXPECT_EQ(ui.messages().back().text,
              fw::fileFailureText(fw::FileFailure::OpenForReading, dir.file("missing.ZRQ")));
}

TEST_F(SheetFileTest, AFileThatCannotBeCreated) {
    const QString path = dir.file("keep.ZRQ");
    CKqbbData sheet = smallSheet();
    ASSERT_TRUE(sheet.SaveFile(path));
    // A missing folder is reported as an invalid name, and the file saved before must stay as it
    // was.
    EXPECT_FALSE(sheet.SaveFile(dir.file("no/such/folder/x.ZRQ")));
    EXPECT_EQ(ui.messages().back().text,
              fw::fileFailureText(fw::FileFailure::InvalidName, dir.file("no/such/folder/x.ZRQ")));
    EXPECT_EQ(readAll(path), smallSheetBytes());
}

}  // namespace
