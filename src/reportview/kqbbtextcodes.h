#pragma once

#include <QString>

#include "base/kqpathutil.h"

// The font of a stretch of cell text: the font description and the text
// colour (0x00BBGGRR).
struct CKqbbFontState {
    fw::LogFont font;
    unsigned int colour = 0;

    // The state at the start of every cell text: the program's default font
    // and the window-text colour (black).
    static CKqbbFontState Default();
    bool operator==(const CKqbbFontState&) const = default;
};

// Cell texts with in-text format codes. A code is ESC (1B) and a letter:
// A/B italic on/off, C/D underline on/off, E/F strike-out on/off, G/H bold
// on/off, I a spacing point of distributed alignment (never stored), and
// O, P, Q followed by a value and FS (1C): face name, font height and text
// colour as decimal numbers. A code holds from its place to the next code of
// the same attribute.
//
// Positions are plain positions: GBK bytes of the text without its codes (a
// Chinese character counts two), as the caret and the text selection count
// them. A raw position is the place in the stored text. Length rule of a
// code: ESC with A to I is two characters; ESC with O, P or Q runs to and
// including the next FS; any other ESC, and O/P/Q without a following FS, is
// the ESC alone, whatever follows being plain text. Every function follows
// that rule, so damaged codes read as plain text and never fail.
//
// A format request is a code text whose O, P and Q codes are bare (no value
// and no FS), beside any toggles; its values come with it as a font state.
//
// Nothing here throws; all functions are pure.
class CKqbbTextCodes {
public:
    static constexpr QChar kEsc{0x1B};
    static constexpr QChar kFs{0x1C};
    static constexpr QChar kPageNumber{20};  // the page number when printed
    static constexpr QChar kPageCount{21};   // the number of pages when printed
    // Bytes of a face name, its terminating zero included.
    static constexpr int kFaceNameBytes = 32;

    // ---- position mapping ----
    // The text without codes.
    static QString PlainText(const QString& text);
    static int PlainLength(const QString& text);
    // The index into text of the raw position of plain position pos: codes
    // at the very start are always passed, codes right after pos are not;
    // reached receives the plain bytes actually passed (a position inside a
    // double-byte character moves to its end, one beyond the text to its end).
    static qsizetype RawIndex(const QString& text, int pos, int* reached = nullptr);
    // The end of the code that starts at index (text[index] is ESC), by the
    // length rule.
    static qsizetype CodeEnd(const QString& text, qsizetype index);
    // The end of the run of codes that starts at index (index itself when no
    // code starts there).
    static qsizetype CodeRunEnd(const QString& text, qsizetype index);

    // ---- font states ----
    // The state in which the character at plain index limit - 1 is drawn:
    // every code standing before the limit-th plain byte applied, none after
    // it; with limit 0 only the codes at the very start. The state starts
    // from start, or the default state.
    static CKqbbFontState ApplyFormatCodes(const QString& text, int limit,
                                           const CKqbbFontState* start = nullptr);
    // The state after every code of the text.
    static CKqbbFontState EndState(const QString& text, const CKqbbFontState* start = nullptr);
    // The codes that turn state from into state to: colour, height, face,
    // italic, underline, strike-out, bold, each only where they differ.
    static QString MakeFormatCodes(const CKqbbFontState& from, const CKqbbFontState& to);
    // The text with the least codes that draws it the same; codes after the
    // last character go, a text of codes only keeps its minimal codes.
    static QString NormalizeFormatCodes(const QString& text);

    // ---- format requests ----
    // The request with its bare face, height and colour codes given values.
    static QString FillCodeValues(const CKqbbFontState& state, const QString& request);
    // Whether a code (ESC, letter, value) sets an attribute the request sets.
    static bool IsCodeOverridden(const QString& code, const QString& request);
    static QString RemoveOverriddenCodes(const QString& text, const QString& request);
    // The text with the request applied to the plain stretch start..end (in
    // either order; start == end inserts the codes there); the rest keeps
    // its look.
    static QString ApplyFontToText(const QString& text, int start, int end,
                                   const CKqbbFontState& state, const QString& request);
    // Adds the ESC-and-letter pairs of every code of codes that list does
    // not hold yet.
    static void AddCodeLetters(QString& list, const QString& codes);
    // Adds to mixed the letters of the attributes that differ from state
    // somewhere in the plain stretch start..end.
    static void CollectFontDifferences(const QString& text, int start, int end,
                                       const CKqbbFontState& state, QString& mixed);

    // ---- editing ----
    // Inserts at the raw position of the plain caret (codes standing at the
    // caret after it, except at position 0) and advances the caret.
    static void InsertTextAt(QString& text, const QString& insert, int& caret);
    // Deletes whole characters until |count| bytes are gone, forward for a
    // positive count, backward for a negative one; the text is normalised.
    static void DeleteChars(QString& text, int& caret, int count);
    // Removes the plain stretch start..end with the codes inside it, keeping
    // the look of the rest; returns the removed plain text.
    static QString CutTextRange(QString& text, int start, int end);
    // Rewrites a text for distributed alignment: blanks dropped, spacing
    // points (ESC I) around every Chinese character and for every run of
    // blanks inside the text; returns how many were written.
    static int MarkBreakOpportunities(QString& text);

    // Puts a and b in ascending order.
    static void OrderPair(int& a, int& b);
};
