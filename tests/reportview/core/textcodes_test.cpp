// Cell texts with in-text format codes, written here as the GBK bytes a
// report file holds: ESC is \x1b, FS \x1c, 中 \xd6\xd0, 文 \xce\xc4, 黑体
// \xba\xda\xcc\xe5, and 丂 \x81\x40, a Chinese character whose second byte
// is below 0x80. Positions are plain GBK bytes.

#include <gtest/gtest.h>

#include "platform/sys/gbk.h"
#include "reportview/kqbbtextcodes.h"

using T = CKqbbTextCodes;

namespace {

QString t(const char* gbk) {
    return fw::gbk::decode(QByteArray(gbk));
}

QByteArray bytes(const QString& text) {
    return fw::gbk::encode(text);
}

// The raw position of a plain position, in GBK bytes.
int rawBytes(const QString& text, int pos) {
    return fw::gbk::byteLength(text.left(T::RawIndex(text, pos)));
}

CKqbbFontState bold() {
    CKqbbFontState s = CKqbbFontState::Default();
    s.font.lfWeight = 700;
    return s;
}

TEST(TextCodes, PositionMapping) {
    struct Case {
        const char* text;
        int plain;    // a plain position
        int raw;      // its raw position
        int reached;  // the plain bytes actually passed
        int length;   // plain length of the text
    } cases[] = {
        {"\x1bGabc", 0, 2, 0, 3},  // leading codes are always passed
        {"\x1bGabc", 3, 5, 3, 3},
        {"ab\x1bGcd", 2, 2, 2, 4},                          // a code right after stays after
        {"\xd6\xd0x", 1, 2, 2, 3},                          // inside 中: moved to its end
        {"\x1bO\xba\xda\xcc\xe5\x1c\xd6\xd0", 0, 7, 0, 2},  // a Chinese face name
        {"\x1bOabc", 0, 1, 0, 4},                           // no FS: the ESC alone, "Oabc" plain
        {"x\x1b", 1, 1, 1, 1},                              // an ESC at the end
        {"\x1bZx", 0, 1, 0, 2},                             // an unknown letter is plain text
        {"ab\x1bG", 9, 4, 2, 2},                            // beyond the end: everything passed
    };
    for (const Case& c : cases) {
        const QString text = t(c.text);
        int reached = -1;
        T::RawIndex(text, c.plain, &reached);
        EXPECT_EQ(rawBytes(text, c.plain), c.raw) << c.text << " @" << c.plain;
        EXPECT_EQ(reached, c.reached) << c.text << " @" << c.plain;
        EXPECT_EQ(T::PlainLength(text), c.length) << c.text;
    }
    EXPECT_EQ(bytes(T::PlainText(t("\x1bG\xd6\xd0\x1bQ255\x1c"
                                   "a"))),
              "\xd6\xd0"
              "a");
}

TEST(TextCodes, FontStateAtAPosition) {
    const CKqbbFontState d = CKqbbFontState::Default();
    EXPECT_EQ(d.font.lfHeight, 16);
    EXPECT_EQ(d.font.lfWeight, 400);
    EXPECT_EQ(d.font.lfFaceName, "宋体");

    EXPECT_EQ(T::ApplyFormatCodes(t("ab\x1bGcd"), 2).font.lfWeight, 400);
    EXPECT_EQ(T::ApplyFormatCodes(t("ab\x1bGcd"), 3).font.lfWeight, 700);
    const CKqbbFontState valued = T::ApplyFormatCodes(t("\x1bP24\x1c\x1bQ255\x1c\x1b"
                                                        "A\x1b"
                                                        "Cx"),
                                                      0);
    EXPECT_EQ(valued.font.lfHeight, 24);
    EXPECT_EQ(valued.colour, 255u);
    EXPECT_TRUE(valued.font.lfItalic && valued.font.lfUnderline);

    struct Case {
        const char* text;
        int height;
    } heights[] = {
        {"\x1bP\x1cx", 16},                             // an empty value changes nothing
        {"\x1bPabc\x1cx", 16},                          // no number either
        {"\x1bP-12\x1cx", -12}, {"\x1bP 9pt\x1cx", 9},  // read as "%d" reads
        {"\x1bP24x", 16},                               // no FS: plain text
    };
    for (const Case& c : heights)
        EXPECT_EQ(T::ApplyFormatCodes(t(c.text), 1).font.lfHeight, c.height) << c.text;
}

TEST(TextCodes, AFaceNameLongerThanItsFieldIsCutAtACharacter) {
    const QString latin = t("\x1bO") + QString(40, u'A') + T::kFs + u'x';
    EXPECT_EQ(T::ApplyFormatCodes(latin, 1).font.lfFaceName, QString(31, u'A'));
    QString chinese = t("\x1bO");
    for (int i = 0; i < 20; ++i) chinese += t("\xd6\xd0");
    chinese += T::kFs;
    const QString face = T::ApplyFormatCodes(chinese, 0).font.lfFaceName;
    EXPECT_EQ(fw::gbk::byteLength(face), 30) << "15 characters, not half of the 16th";
    CKqbbFontState state = CKqbbFontState::Default();
    state.font.lfFaceName = QString(40, u'B');
    EXPECT_EQ(T::FillCodeValues(state, t("\x1bO")), t("\x1bO") + QString(31, u'B') + T::kFs);
}

TEST(TextCodes, CodesBetweenTwoStates) {
    CKqbbFontState to = CKqbbFontState::Default();
    to.font.lfItalic = 1;
    to.font.lfUnderline = 1;
    to.colour = 255;
    to.font.lfFaceName = QStringLiteral("黑体");
    EXPECT_EQ(bytes(T::MakeFormatCodes(CKqbbFontState::Default(), to)),
              "\x1bQ255\x1c\x1bO\xba\xda\xcc\xe5\x1c\x1b"
              "A\x1b"
              "C");
    EXPECT_EQ(T::MakeFormatCodes(to, to), "");
    CKqbbFontState heavy = CKqbbFontState::Default();
    heavy.font.lfWeight = 600;  // only 700 counts as bold
    EXPECT_EQ(T::MakeFormatCodes(CKqbbFontState::Default(), heavy), "");
    EXPECT_EQ(bytes(T::MakeFormatCodes(bold(), heavy)), "\x1bH");
}

TEST(TextCodes, Normalising) {
    struct Case {
        const char* text;
        const char* normal;
    } cases[] = {
        {"\x1bG\x1bHab", "ab"},
        {"a\x1bG\x1bGb", "a\x1bGb"},
        {"ab\x1bG", "ab"},  // codes after the last character go
        {"\x1b"
         "A",
         "\x1b"
         "A"},  // a text of codes keeps them
        {"\x1bG\x1b"
         "Aab\x1b"
         "B\x1bHcd",
         "\x1b"
         "A\x1bGab\x1b"
         "B\x1bHcd"},
        {"\x1bQ0\x1cx", "x"},  // the default colour
        {"\x1bZx", "Zx"},      // an unknown code's ESC goes
        {"\x1bP12x", "P12x"},  // so does a valued code without FS
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytes(T::NormalizeFormatCodes(t(c.text))), c.normal) << c.text;
}

TEST(TextCodes, ApplyingAFontToAStretch) {
    CKqbbFontState face = CKqbbFontState::Default();
    face.font.lfFaceName = QStringLiteral("黑体");
    struct Case {
        const char* text;
        int start, end;
        const CKqbbFontState* state;
        const char* request;
        const char* result;
    } cases[] = {
        {"abcd", 1, 3, &face, "\x1bG", "a\x1bGbc\x1bHd"},
        {"abcd", 3, 1, &face, "\x1bG", "a\x1bGbc\x1bHd"},  // either order
        {"\x1bGab", 0, 4, &face, "\x1bG", "\x1bGab"},      // the old code goes
        {"\x1bGab", 0, 4, &face, "\x1bH", "ab"},
        {"ab", 0, 1, &face, "\x1bO",
         "\x1bO\xba\xda\xcc\xe5\x1c"
         "a\x1bO\xcb\xce\xcc\xe5\x1c"
         "b"},
        {"ab", 1, 1, &face, "\x1bG", "a\x1bG\x1bHb"},  // codes inserted at a point
        {"\xd6\xd0\xce\xc4", 2, 4, &face, "\x1bG", "\xd6\xd0\x1bG\xce\xc4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bytes(T::ApplyFontToText(t(c.text), c.start, c.end, *c.state, t(c.request))),
                  c.result)
            << c.text << " " << c.start << ".." << c.end;
}

TEST(TextCodes, RequestsAndOverriddenCodes) {
    EXPECT_TRUE(T::IsCodeOverridden(t("\x1bG"), t("\x1bH")));
    EXPECT_TRUE(T::IsCodeOverridden(t("\x1bP9\x1c"), t("\x1bP")));
    EXPECT_FALSE(T::IsCodeOverridden(t("\x1bO\x1c"), t("\x1bP")));
    EXPECT_FALSE(T::IsCodeOverridden(t("\x1b"), t("\x1bG")));
    EXPECT_EQ(bytes(T::RemoveOverriddenCodes(t("\x1bGa\x1b"
                                               "Ab\x1bHc"),
                                             t("\x1bH"))),
              "a\x1b"
              "Abc");
    CKqbbFontState s = CKqbbFontState::Default();
    s.font.lfHeight = 20;
    s.colour = 0xFF0000;
    EXPECT_EQ(bytes(T::FillCodeValues(s, t("\x1bP\x1bQ\x1bG"))),
              "\x1bP20\x1c\x1bQ16711680\x1c\x1bG");

    QString mixed;
    T::CollectFontDifferences(t("a\x1bGb\x1b"
                                "Ac"),
                              0, 3, CKqbbFontState::Default(), mixed);
    EXPECT_EQ(bytes(mixed),
              "\x1bG\x1b"
              "A");
    mixed.clear();
    T::CollectFontDifferences(t("a\x1bGb"), 0, 1, CKqbbFontState::Default(), mixed);
    EXPECT_EQ(mixed, "") << "the bold b lies outside the stretch";
}

TEST(TextCodes, InsertingAtTheCaret) {
    struct Case {
        const char* text;
        int caret;
        const char* insert;
        const char* result;
        int newCaret;
    } cases[] = {
        {"\x1bGab", 0, "x", "\x1bGxab", 1},    // leading codes stay before
        {"a\x1bGb", 1, "x", "ax\x1bGb", 2},    // codes at the caret stay after
        {"\xd6\xd0", 1, "x", "\xd6\xd0x", 3},  // inside 中: after it
        {"ab", 9, "x", "abx", 3},
        {"", 0, "\xd6\xd0", "\xd6\xd0", 2},
    };
    for (const Case& c : cases) {
        QString text = t(c.text);
        int caret = c.caret;
        T::InsertTextAt(text, t(c.insert), caret);
        EXPECT_EQ(bytes(text), c.result) << c.text;
        EXPECT_EQ(caret, c.newCaret) << c.text;
    }
}

TEST(TextCodes, DeletingWholeCharacters) {
    struct Case {
        const char* text;
        int caret, count;
        const char* result;
        int newCaret;
    } cases[] = {
        {"\x1b"
         "Ax",
         1, -1,
         "\x1b"
         "A",
         0},  // codes of a text without characters stay
        {"x\x1b"
         "Ay",
         2, -1, "x", 1},  // codes after the last character go
        {"a\x81\x40"
         "b",
         1, 1, "ab", 1},  // both bytes of 丂, trail byte below 0x80
        {"a\x81\x40"
         "b",
         3, -1, "ab", 1},
        {"a\xd6\xd0"
         "b",
         1, 1, "ab", 1},
        {"ab", 0, -1, "ab", 0},  // nothing before the caret
        {"ab", 2, 1, "ab", 2},   // nothing after it
        {"abc", 1, 2, "a", 1},
        {"a\x1bGbc", 1, 1, "a\x1bGc", 1},
        {"ab", 9, -1, "a", 1},                      // a caret beyond the text
        {"a\x1bG\x1bGb", 0, 0, "a\x1bG\x1bGb", 0},  // a count of 0 does nothing
    };
    for (const Case& c : cases) {
        QString text = t(c.text);
        int caret = c.caret;
        T::DeleteChars(text, caret, c.count);
        EXPECT_EQ(bytes(text), c.result) << c.text << " " << c.caret << " " << c.count;
        EXPECT_EQ(caret, c.newCaret) << c.text << " " << c.caret << " " << c.count;
    }
}

TEST(TextCodes, CuttingAStretch) {
    struct Case {
        const char* text;
        int start, end;
        const char* rest;
        const char* cut;
    } cases[] = {
        {"a\x1bGbc\x1bHd", 1, 3, "ad", "bc"},
        {"\x1bGabc", 0, 1, "\x1bGbc", "a"},  // the rest keeps its look
        {"abc\x1bGd", 3, 1, "a\x1bGd", "bc"},
        {"\xd6\xd0\xce\xc4", 0, 2, "\xce\xc4", "\xd6\xd0"},
        {"ab", 0, 5, "", "ab"},
    };
    for (const Case& c : cases) {
        QString text = t(c.text);
        EXPECT_EQ(bytes(T::CutTextRange(text, c.start, c.end)), c.cut) << c.text;
        EXPECT_EQ(bytes(text), c.rest) << c.text;
    }
}

TEST(TextCodes, SpacingPointsOfDistributedText) {
    struct Case {
        const char* text;
        const char* marked;
        int count;
    } cases[] = {
        {"ab cd", "ab\x1bIcd", 1},
        {"\xd6\xd0\xce\xc4", "\xd6\xd0\x1bI\xce\xc4", 1},
        {"a\xd6\xd0"
         "b",
         "a\x1bI\xd6\xd0\x1bI"
         "b",
         2},
        {" ab ", "ab", 0},
        {"a   b", "a\x1bIb", 1},
        {"\x1bG\xd6\xd0\xce\xc4\x1bH", "\x1bG\xd6\xd0\x1bI\xce\xc4\x1bH", 1},
        {"\xd6\xd0 ", "\xd6\xd0", 0},  // trailing blanks add no gap
    };
    for (const Case& c : cases) {
        QString text = t(c.text);
        EXPECT_EQ(T::MarkBreakOpportunities(text), c.count) << c.text;
        EXPECT_EQ(bytes(text), c.marked) << c.text;
    }
}

TEST(TextCodes, DamagedTextsAreWalkedInLinearTime) {
    // Face codes without any FS: each ESC stands alone and "O" is text. A
    // walk that searched for the FS again at every code would take minutes.
    QString text;
    for (int i = 0; i < 200000; ++i) text += t("\x1bO");
    EXPECT_EQ(T::PlainLength(text), 200000);
    EXPECT_EQ(T::NormalizeFormatCodes(text), QString(200000, u'O'));
    QString marked = text;
    EXPECT_EQ(T::MarkBreakOpportunities(marked), 0);
    // With one FS at the end the first code runs up to it.
    EXPECT_EQ(T::PlainLength(text + T::kFs + u'x'), 1);
}

}  // namespace
