/*
 * Works on cell texts that carry format codes, each an ESC, a letter and for some letters a value
 * closed by FS. Positions count plain characters in GBK bytes, and RawIndex maps them to indexes
 * in the coded text. ApplyFormatCodes reads codes into a font state and MakeFormatCodes writes the
 * difference of two states as codes. The formatting and cutting functions build on this pair: they
 * note the state behind the edited range first, change the range, then add the codes that lead
 * back to that state.
 */
#include "reportview/kqbbtextcodes.h"

#include <algorithm>
#include <climits>

#include "platform/sys/gbk.h"

namespace {

using T = CKqbbTextCodes;

// GBK bytes of the character at i and the QChars it takes.
int charAt(const QString& text, qsizetype i, qsizetype& step) {
    // ASCII counts one byte and everything else two; a surrogate pair also counts two bytes but
    // takes two QChars, hence the separate step.
    const QChar c = text.at(i);
    step = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return c.unicode() < 0x80 ? 1 : 2;
}

// The QChars of the character that ends at index end.
qsizetype charBefore(const QString& text, qsizetype end) {
    return end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate() ? 2
                                                                                               : 1;
}

// The leading decimal number of a value as "%d" reads it; false when the
// value does not begin with one (whatever was there stays then).
bool readInt(const QString& value, qint64& out) {
    // Reads " -12ab" as -12. At most 18 digits are taken, which a qint64 can hold, so the
    // conversion cannot overflow.
    qsizetype i = 0;
    while (i < value.size() && value.at(i).isSpace()) ++i;
    qsizetype digits = i;
    if (digits < value.size() && (value.at(digits) == u'-' || value.at(digits) == u'+')) ++digits;
    qsizetype end = digits;
    while (end < value.size() && value.at(end) >= u'0' && value.at(end) <= u'9' &&
           end - digits < 18)
        ++end;
    if (end == digits) return false;
    out = value.mid(i, end - i).toLongLong();
    return true;
}

// Applies one code (text[from, to) starting with ESC) to a state.
void applyCode(CKqbbFontState& state, const QString& text, qsizetype from, qsizetype to) {
    if (to - from < 2) return;  // the ESC alone
    fw::LogFont& f = state.font;
    const char16_t letter = text.at(from + 1).unicode();
    if (letter >= u'A' && letter <= u'H') {
        // A/B, C/D, E/F and G/H turn italic, underline, strike-out and bold
        // on and off.
        const bool on = (letter - u'A') % 2 == 0;
        // Two neighbouring letters share one case: C and D are 2 and 3, both 1 after halving, and
        // the even one switches the attribute on.
        switch ((letter - u'A') / 2) {
            case 0:
                f.lfItalic = on;
                break;
            case 1:
                f.lfUnderline = on;
                break;
            case 2:
                f.lfStrikeOut = on;
                break;
            default:
                f.lfWeight = on ? 700 : 400;
                break;
        }
        return;
    }
    // A valued code: its value lies between the letter and the FS; an empty
    // value changes nothing.
    if (to - from < 4) return;
    // Three characters are not value: ESC, letter and FS. A code of five characters such as ESC,
    // P, 1, 2, FS leaves "12".
    const QString value = text.mid(from + 2, to - from - 3);
    qint64 number = 0;
    switch (letter) {
        case u'O':
            // The face name field holds 31 bytes and its zero.
            f.lfFaceName = fw::gbk::leftBytes(value, T::kFaceNameBytes - 1);
            break;
        case u'P':
            if (readInt(value, number))
                f.lfHeight = int(std::clamp<qint64>(number, INT_MIN, INT_MAX));
            break;
        case u'Q':
            // MakeFormatCodes writes the colour as a signed int, so a negative number is normal
            // here and the cast restores the same bits.
            if (readInt(value, number)) state.colour = static_cast<unsigned int>(number);
            break;
        default:
            break;
    }
}

// Whether a character other than a blank stands at or after pos, codes
// not counted: blanks at the end of a text give no spacing.
bool plainFollows(const QString& text, FormatCodeScanner& codes, qsizetype pos) {
    while (true) {
        pos = codes.CodeRunEnd(pos);
        if (pos >= text.size()) return false;
        if (text.at(pos) != u' ') return true;
        ++pos;
    }
}

QString code(QChar letter) {
    return QString(T::kEsc) + letter;
}

QString valuedCode(QChar letter, const QString& value) {
    return code(letter) + value + T::kFs;
}

}  // namespace

CKqbbFontState CKqbbFontState::Default() {
    CKqbbFontState state;
    CKqPathUtil().GetDefaultFont(state.font);
    state.colour = 0;
    return state;
}

// ---- position mapping ----

QString CKqbbTextCodes::PlainText(const QString& text) {
    if (!text.contains(kEsc)) return text;
    QString plain;
    // The count goes in as the limit and comes back as the position reached; INT_MAX means the
    // whole text.
    int count = INT_MAX;
    WalkDisplayText(text, count, nullptr, &plain);
    return plain;
}

int CKqbbTextCodes::PlainLength(const QString& text) {
    int count = INT_MAX;
    WalkDisplayText(text, count);
    return count;
}

// The position reached can differ from the one asked for, for example past the end of the text.
// Callers that move a caret need it to stay in step with the index.
qsizetype CKqbbTextCodes::RawIndex(const QString& text, int pos, int* reached) {
    int count = pos;
    const qsizetype index = WalkDisplayText(text, count);
    if (reached) *reached = count;
    return index;
}

qsizetype CKqbbTextCodes::CodeEnd(const QString& text, qsizetype index) {
    return FormatCodeScanner(text).CodeEnd(index);
}

qsizetype CKqbbTextCodes::CodeRunEnd(const QString& text, qsizetype index) {
    return FormatCodeScanner(text).CodeRunEnd(index);
}

// ---- font states ----

CKqbbFontState CKqbbTextCodes::ApplyFormatCodes(const QString& text, int limit,
                                                const CKqbbFontState* start) {
    // Gives the state in which the character holding byte number `limit` is shown. Codes directly
    // behind that character are not applied, so passing position + 1 asks for the character that
    // follows a position. A limit of 0 applies just the codes at the very start.
    CKqbbFontState state = start ? *start : CKqbbFontState::Default();
    FormatCodeScanner codes(text);
    const qsizetype len = text.size();
    qsizetype pos = 0;
    int taken = 0;
    while (pos < len) {
        if (text.at(pos) == kEsc) {
            if (pos + 1 >= len) break;  // only the ESC is left
            const qsizetype end = codes.CodeEnd(pos);
            applyCode(state, text, pos, end);
            pos = end;
            continue;
        }
        if (taken >= limit) break;
        qsizetype step = 1;
        // Characters are taken whole: with a limit of 1 a double-byte character brings `taken` to
        // 2 and ends the loop.
        while (pos < len && text.at(pos) != kEsc && taken < limit) {
            taken += charAt(text, pos, step);
            pos += step;
        }
        if (taken >= limit) break;
    }
    return state;
}

CKqbbFontState CKqbbTextCodes::EndState(const QString& text, const CKqbbFontState* start) {
    return ApplyFormatCodes(text, INT_MAX, start);
}

// Equal states give an empty text. The codes start from `from`, so they are right only where that
// state is in force.
QString CKqbbTextCodes::MakeFormatCodes(const CKqbbFontState& from, const CKqbbFontState& to) {
    QString codes;
    const fw::LogFont& f = from.font;
    const fw::LogFont& t = to.font;
    if (from.colour != to.colour)
        codes += valuedCode(u'Q', QString::number(static_cast<int>(to.colour)));
    if (f.lfHeight != t.lfHeight) codes += valuedCode(u'P', QString::number(t.lfHeight));
    if (f.lfFaceName != t.lfFaceName) codes += valuedCode(u'O', t.lfFaceName);
    if (f.lfItalic != t.lfItalic) codes += code(t.lfItalic ? u'A' : u'B');
    if (f.lfUnderline != t.lfUnderline) codes += code(t.lfUnderline ? u'C' : u'D');
    if (f.lfStrikeOut != t.lfStrikeOut) codes += code(t.lfStrikeOut ? u'E' : u'F');
    // The codes know two weights, 700 and not 700. A change from 400 to 500 therefore writes
    // nothing.
    if (f.lfWeight == 700 && t.lfWeight != 700) codes += code(u'H');
    if (f.lfWeight != 700 && t.lfWeight == 700) codes += code(u'G');
    return codes;
}

// Replaces each run of codes by the least that leads from the state before it to the state after
// it, so switching italic on and off again between two characters disappears. Codes that set
// nothing in the font state are not written back.
QString CKqbbTextCodes::NormalizeFormatCodes(const QString& text) {
    CKqbbFontState running = CKqbbFontState::Default();
    FormatCodeScanner codes(text);
    QString result;
    const qsizetype len = text.size();
    qsizetype pos = 0;
    while (pos < len) {
        if (text.at(pos) == kEsc) {
            const qsizetype end = codes.CodeRunEnd(pos);
            // The slice holds codes alone, so a limit of 0 applies all of them on top of the
            // running state.
            const CKqbbFontState next = ApplyFormatCodes(text.mid(pos, end - pos), 0, &running);
            pos = end;
            // Codes after the last character go; a text of codes only keeps
            // its minimal codes.
            if (pos < len || result.isEmpty()) result += MakeFormatCodes(running, next);
            running = next;
            continue;
        }
        qsizetype next = text.indexOf(kEsc, pos);
        if (next < 0) next = len;
        result += QStringView(text).mid(pos, next - pos);
        pos = next;
    }
    return result;
}

// ---- format requests ----

QString CKqbbTextCodes::FillCodeValues(const CKqbbFontState& state, const QString& request) {
    // A request names face, height and colour as bare ESC-and-letter pairs, and the values come
    // from the state: with a height of -16 the pair ESC P becomes ESC P-16 FS. Pairs missing from
    // the request are not added, so those attributes stay as they are in the text.
    QString filled = request;
    const struct {
        QChar letter;
        QString value;
    } values[] = {
        {u'O', fw::gbk::leftBytes(state.font.lfFaceName, kFaceNameBytes - 1)},
        {u'P', QString::number(state.font.lfHeight)},
        {u'Q', QString::number(static_cast<int>(state.colour))},
    };
    for (const auto& v : values)
        if (filled.contains(code(v.letter)))
            filled.replace(code(v.letter), valuedCode(v.letter, v.value));
    return filled;
}

// A request with ESC A overrides ESC A as well as ESC B in the text, since both set italic.
// Letters outside A to H have no opposite and match only themselves.
bool CKqbbTextCodes::IsCodeOverridden(const QString& codeText, const QString& request) {
    if (codeText.size() < 2) return false;
    const QChar letter = codeText.at(1);
    if (request.contains(code(letter))) return true;
    if (letter < u'A' || letter > u'H') return false;
    // A and B, C and D, E and F, G and H set the same attribute.
    const QChar opposite((letter.unicode() - u'A') % 2 == 0 ? letter.unicode() + 1
                                                            : letter.unicode() - 1);
    return request.contains(code(opposite));
}

// Without this an old code inside the selection would undo the requested format from its place
// onwards. Codes for other attributes stay where they are.
QString CKqbbTextCodes::RemoveOverriddenCodes(const QString& text, const QString& request) {
    FormatCodeScanner codes(text);
    QString kept;
    const qsizetype len = text.size();
    qsizetype pos = 0;
    while (pos < len) {
        if (text.at(pos) != kEsc) {
            qsizetype next = text.indexOf(kEsc, pos);
            if (next < 0) next = len;
            kept += QStringView(text).mid(pos, next - pos);
            pos = next;
            continue;
        }
        const qsizetype end = codes.CodeEnd(pos);
        const QString one = text.mid(pos, end - pos);
        if (!IsCodeOverridden(one, request)) kept += one;
        pos = end;
    }
    return kept;
}

// Making the middle of "abc" italic in an upright default font gives a, ESC A, b, ESC B, c: the
// request goes in front of the selection, and the difference to the old state goes in front of the
// rest.
QString CKqbbTextCodes::ApplyFontToText(const QString& text, int start, int end,
                                        const CKqbbFontState& state, const QString& request) {
    OrderPair(start, end);
    // Taken from the unchanged text: the format of the character right behind the selection, which
    // must look the same afterwards.
    const CKqbbFontState after = ApplyFormatCodes(text, end + 1);
    const QString values = FillCodeValues(state, request);
    // A start of 0 means index 0, so that codes in front of the first character belong to the
    // selection.
    const qsizetype from = start <= 0 ? 0 : RawIndex(text, start);
    const qsizetype to = std::max(from, RawIndex(text, end));
    // Codes directly behind the selection are skipped because `after` already includes their
    // effect.
    const QString rest = text.mid(CodeRunEnd(text, to));
    QString result =
        text.left(from) + values + RemoveOverriddenCodes(text.mid(from, to - from), request);
    // When the selection reaches the end of the text there is nothing to protect, and no closing
    // codes are written.
    if (!rest.isEmpty()) result += MakeFormatCodes(EndState(result), after) + rest;
    // The codes at the very start become the least that set their state.
    const qsizetype lead = CodeRunEnd(result, 0);
    return MakeFormatCodes(CKqbbFontState::Default(), ApplyFormatCodes(result, 0)) +
           result.mid(lead);
}

void CKqbbTextCodes::AddCodeLetters(QString& list, const QString& codes) {
    FormatCodeScanner scanner(codes);
    qsizetype pos = 0;
    while (pos < codes.size()) {
        if (codes.at(pos) != kEsc) {
            ++pos;
            continue;
        }
        const qsizetype end = scanner.CodeEnd(pos);
        // Just ESC and letter are listed, so two different heights add the same pair once. A pair
        // begins with ESC, so the search cannot match across two neighbouring pairs.
        const QString pair = codes.mid(pos, 2);
        if (end - pos >= 2 && !list.contains(pair)) list += pair;
        pos = end;
    }
}

void CKqbbTextCodes::CollectFontDifferences(const QString& text, int start, int end,
                                            const CKqbbFontState& state, QString& mixed) {
    OrderPair(start, end);
    // The first selected character may differ from the given state through codes far in front of
    // the selection, which the loop below does not see.
    AddCodeLetters(mixed, MakeFormatCodes(state, ApplyFormatCodes(text, start + 1)));
    FormatCodeScanner codes(text);
    const qsizetype to = RawIndex(text, end);
    qsizetype pos = RawIndex(text, start);
    while (pos < to) {
        if (text.at(pos) != kEsc) {
            ++pos;
            continue;
        }
        const qsizetype runEnd = codes.CodeRunEnd(pos);
        // Each run is applied to the given state and not to the run before it, so only attributes
        // this run sets to another value are reported.
        const CKqbbFontState changed = ApplyFormatCodes(text.mid(pos, runEnd - pos), 0, &state);
        AddCodeLetters(mixed, MakeFormatCodes(state, changed));
        pos = runEnd;
    }
}

// ---- editing ----

void CKqbbTextCodes::InsertTextAt(QString& text, const QString& insert, int& caret) {
    int reached = 0;
    const qsizetype at = RawIndex(text, std::max(caret, 0), &reached);
    text.insert(at, insert);
    caret = reached + PlainLength(insert);
}

// A positive count deletes behind the caret, a negative one in front of it, measured in bytes.
// Whole characters go, so with a count of -1 and the caret at 3 behind a double-byte character,
// two bytes go and the caret becomes 1.
void CKqbbTextCodes::DeleteChars(QString& text, int& caret, int count) {
    if (count == 0) return;
    const int direction = count > 0 ? 1 : -1;
    const int wanted = count > 0 ? count : -count;
    caret = qBound(0, caret, PlainLength(text));
    int deleted = 0;
    qsizetype lastStart = -1;
    while (deleted < wanted) {
        int reached = 0;
        const qsizetype end = RawIndex(text, direction > 0 ? caret + 1 : caret, &reached);
        // Stops when no character is left in that direction: at the start of the text nothing was
        // reached, at its end the walk gets no further than the caret.
        if (reached < 1 || (direction > 0 && reached <= caret)) break;
        // The plain character that ends there, whole (both bytes of a
        // double-byte character, whatever its second byte).
        const qsizetype size = charBefore(text, end);
        qsizetype step = 1;
        const int bytes = charAt(text, end - size, step);
        text.remove(end - size, size);
        lastStart = end - size;
        // The start of the removed character: deleting backwards moves the caret there, deleting
        // forwards leaves it in place.
        caret = reached - bytes;
        deleted += bytes;
    }
    // Still -1 when nothing was removed; then the end of the text is left alone.
    if (lastStart >= 0) {
        const int length = PlainLength(text);
        if (caret >= length) {
            caret = length;
            text.truncate(lastStart);  // codes after the last character go
        }
    }
    // Must come after the truncation, because it rewrites the codes and lastStart would no longer
    // fit. It merges code runs that met when the characters between them went.
    text = NormalizeFormatCodes(text);
}

// Follows the same steps as ApplyFontToText: codes inside the range leave with it, and the rest
// gets the codes that restore its former look. The cut text is returned without codes.
QString CKqbbTextCodes::CutTextRange(QString& text, int start, int end) {
    OrderPair(start, end);
    const CKqbbFontState after = ApplyFormatCodes(text, end + 1);
    const qsizetype from = start <= 0 ? 0 : RawIndex(text, start);
    const qsizetype to = std::max(from, RawIndex(text, end));
    const QString range = text.mid(from, to - from);
    const QString rest = text.mid(CodeRunEnd(text, to));
    QString result = text.left(from);
    if (!rest.isEmpty()) result += MakeFormatCodes(EndState(result), after) + rest;
    text = result;
    return PlainText(range);
}

int CKqbbTextCodes::MarkBreakOpportunities(QString& text) {
    FormatCodeScanner codes(text);
    const QString spacing = code(u'I');
    QString out;
    int count = 0;
    // True at the start so that no mark stands in front of the first character; later it keeps two
    // marks from following each other.
    bool justMarked = true;
    const qsizetype len = text.size();
    qsizetype pos = 0;
    while (pos < len) {
        const QChar c = text.at(pos);
        if (c == kEsc) {
            // Format codes are copied without touching justMarked, so a code between a mark and
            // the next character does not cause a second mark.
            const qsizetype end = codes.CodeEnd(pos);
            out += QStringView(text).mid(pos, end - pos);
            pos = end;
            continue;
        }
        if (c == u' ') {
            ++pos;
            if (!justMarked && plainFollows(text, codes, pos)) {
                out += spacing;
                ++count;
                justMarked = true;
            }
            continue;
        }
        qsizetype step = 1;
        if (charAt(text, pos, step) == 1) {
            out += c;
            pos += step;
            justMarked = false;
            continue;
        }
        if (!justMarked) {
            out += spacing;
            ++count;
        }
        out += QStringView(text).mid(pos, step);
        pos += step;
        justMarked = false;
        // Looks past blanks and codes, so the mark for "中 a" is set here and the blank that
        // follows adds none.
        if (plainFollows(text, codes, pos)) {
            out += spacing;
            ++count;
            justMarked = true;
        }
    }
    text = out;
    return count;
}

void CKqbbTextCodes::OrderPair(int& a, int& b) {
    if (a > b) std::swap(a, b);
}
