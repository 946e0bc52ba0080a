/*
 * Keeps a report sheet in memory: its defaults, copies, size, comparisons, block exchange of cell
 * texts and passwords. Texts and cell formats lie in flat arrays that CellIndex addresses, so
 * their lengths must follow nRowNum and nColNum; Resize sets the two counts and refills the
 * arrays. Blocks of texts use tabs and line ends between fields, an escape for such characters
 * inside a cell and a mark for cells to leave alone. GetChangedRange and PutRangeText share this
 * form, so the result of one can be fed to the other. Passwords are stored as salted digests, and
 * a test computes the digest again from the salt in the stored text.
 */
#include "report/kqbbdata.h"

#include <sodium.h>

#include <QByteArray>
#include <algorithm>

#include "base/kqutil.h"
#include "platform/sys/gbk.h"

namespace {

// Stored form of a password set anew: "$", four characters of salt and
// fifteen of an Argon2id digest of the password, twenty characters in all;
// "$" is never part of a password, which holds digits and letters only.
constexpr char kDigestMark = '$';
constexpr int kSaltChars = 4;     // three random bytes
// Sixteen bytes make 22 characters in base64 without padding; the first fifteen are kept, so that
// mark, salt and digest come to 1 + 4 + 15 = 20.
constexpr int kDigestChars = 15;  // of the characters of a 16-byte digest

QString base64(const unsigned char* data, size_t size) {
    // The encoded length includes the closing zero: three bytes need 4 + 1 = 5. The conversion
    // below stops at that zero, so it does not become part of the text.
    QByteArray out(int(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING)),
                   '\0');
    sodium_bin2base64(out.data(), size_t(out.size()), data, size,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return QString::fromLatin1(out.constData());
}

// sodium_init gives 0 the first time, 1 when the library is already set up and -1 on failure, so
// this may be called before every use.
bool ensureSodium() {
    return sodium_init() >= 0;
}

// The digest characters of a password under a salt text.
QString passwordDigest(const QString& plain, const QString& salt) {
    // An empty result means failure. SetPassword notices it by the length and TestStoredPassword
    // by its test for an empty text.
    if (!ensureSodium()) return QString();
    unsigned char saltBytes[crypto_pwhash_SALTBYTES];
    const QByteArray saltText = salt.toLatin1();
    // crypto_pwhash wants a salt of fixed size, so the short salt text is hashed to that size. The
    // same text gives the same bytes, which lets a later test repeat the digest.
    crypto_generichash(saltBytes, sizeof saltBytes,
                       reinterpret_cast<const unsigned char*>(saltText.constData()),
                       size_t(saltText.size()), nullptr, 0);
    const QByteArray pw = plain.toUtf8();
    unsigned char digest[16];
    // The two limits and the algorithm go into the digest: with other values here, passwords
    // already stored would no longer match.
    if (crypto_pwhash(digest, sizeof digest, pw.constData(), size_t(pw.size()), saltBytes,
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return QString();
    return base64(digest, sizeof digest).left(kDigestChars);
}

// A stored password that does not begin with a digit or a letter is a digest.
bool isDigestForm(const QString& stored) {
    const QChar c = stored.isEmpty() ? QChar() : stored[0];
    // isLetterOrNumber also accepts letters outside ASCII, hence the limit of 128.
    return !stored.isEmpty() && !(c.unicode() < 128 && c.isLetterOrNumber());
}

// A cell's text in a block of range texts, and back (CKqbbData::PutRangeText).
constexpr QChar kBlockEscape = u'\x02';

// A tab inside a cell becomes the escape and "t", a line end the escape and "n", and the escape
// itself is doubled. Any tab or line end still found in a block is therefore a separator.
QString BlockField(const QString& text) {
    // A cell that holds just the mark for unchanged would be read back as "leave this cell", so it
    // gets an escape in front.
    if (text == QString(QChar(CKqbbData::kUnchanged))) return QString(kBlockEscape) + text;
    QString field;
    field.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\t')
            field += QString(kBlockEscape) + u't';
        else if (c == u'\n')
            field += QString(kBlockEscape) + u'n';
        else if (c == kBlockEscape)
            field += QString(2, kBlockEscape);
        else
            field += c;
    }
    return field;
}

QString BlockCellText(const QString& field) {
    if (!field.contains(kBlockEscape)) return field;
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        QChar c = field[i];
        // An escape before any character other than t or n yields that character, which covers
        // both the doubled escape and the escaped mark. An escape at the very end stays as it is.
        if (c == kBlockEscape && i + 1 < field.size()) {
            c = field[++i];
            if (c == u't')
                c = u'\t';
            else if (c == u'n')
                c = u'\n';
        }
        text += c;
    }
    return text;
}

}  // namespace

CKqbbData::CKqbbData() {
    SetDefaults();
}

CKqbbData::CKqbbData(const CKqbbData& other) {
    // CopyFrom does not touch aVar, so a sheet made as a copy starts with the empty variables set
    // here.
    SetDefaults();
    CopyFrom(other);
}

CKqbbData::~CKqbbData() = default;

void CKqbbData::SetDefaults() {
    sEntryNa.clear();
    srptNo.clear();
    sSumScript.clear();
    sNa.clear();
    sCopyRight = kCopyRight;
    sWritePsd.clear();
    sReadPsd.clear();
    nRowNum = 0;
    nColNum = 0;
    aRowHeight.clear();
    aColWidth.clear();
    // Lines are kept per grid point, and a sheet without rows and columns still has (0+1) * (0+1)
    // = 1 point.
    aLineStyle = {CKqbbPair{1, 1}};
    aLineColor = {CKqbbPair{0xC0C0C0, 0xC0C0C0}};
    aBackColor.clear();
    aAlign.clear();
    aSpanFrom.clear();
    aSpanTo.clear();
    aNumFormat.clear();
    aText.clear();
    rectBound = {200, 250, 200, 200};
    rectStatic = {1, 2, 1, 1};
    sizePaper = {2100, 2970};
    aRowBreak.clear();
    aColBreak.clear();
    bIsRowFirst = 0;
    nScrFact = 100;
    nLpFact = 100;
    ptCur = {};
    nTextFirst = 0;
    nCaret = 0;
    nSelMode = 0;
    aSelRect.clear();
    ptSelFrom = {};
    ptSelTo = {};
    nTextSelFrom = 0;
    nTextSelTo = 0;
    aVar.RemoveAll();
}

CKqbbData& CKqbbData::Assign(const CKqbbData& other) {
    CopyFrom(other);
    return *this;
}

// Copies contents, layout, cursor and selection but not aVar, so after Assign the sheet still has
// its own variables. A new field belongs here as well as in SetDefaults.
void CKqbbData::CopyFrom(const CKqbbData& other) {
    if (&other == this) return;
    sEntryNa = other.sEntryNa;
    srptNo = other.srptNo;
    sSumScript = other.sSumScript;
    sNa = other.sNa;
    sCopyRight = other.sCopyRight;
    sWritePsd = other.sWritePsd;
    sReadPsd = other.sReadPsd;
    nRowNum = other.nRowNum;
    nColNum = other.nColNum;
    aRowHeight = other.aRowHeight;
    aColWidth = other.aColWidth;
    aLineStyle = other.aLineStyle;
    aLineColor = other.aLineColor;
    aBackColor = other.aBackColor;
    aAlign = other.aAlign;
    aSpanFrom = other.aSpanFrom;
    aSpanTo = other.aSpanTo;
    aNumFormat = other.aNumFormat;
    aText = other.aText;
    rectBound = other.rectBound;
    rectStatic = other.rectStatic;
    sizePaper = other.sizePaper;
    aRowBreak = other.aRowBreak;
    aColBreak = other.aColBreak;
    bIsRowFirst = other.bIsRowFirst;
    nScrFact = other.nScrFact;
    nLpFact = other.nLpFact;
    ptCur = other.ptCur;
    nTextFirst = other.nTextFirst;
    nCaret = other.nCaret;
    nSelMode = other.nSelMode;
    aSelRect = other.aSelRect;
    ptSelFrom = other.ptSelFrom;
    ptSelTo = other.ptSelTo;
    nTextSelFrom = other.nTextSelFrom;
    nTextSelTo = other.nTextSelTo;
}

// Clears the sheet even when the size stays the same: texts, formats, heights and widths are not
// kept. Negative counts become 0. The counts must be set before ResetFormats, which works out its
// array lengths from them.
void CKqbbData::Resize(int rows, int columns) {
    nRowNum = std::max(rows, 0);
    nColNum = std::max(columns, 0);
    aRowHeight.fill(0, nRowNum);
    aColWidth.fill(0, nColNum);
    ResetFormats();
    aText.fill(QString(), qsizetype(nRowNum) * nColNum);
}

void CKqbbData::ResetFormats() {
    const qsizetype cells = qsizetype(nRowNum) * nColNum;
    // Grid points lie at the corners of the cells, one more than the cells in each direction: 3
    // rows of 4 columns have 12 cells but 4 * 5 = 20 points.
    const qsizetype points = qsizetype(nRowNum + 1) * (nColNum + 1);
    aLineStyle.fill(CKqbbPair{1, 1}, points);
    aLineColor.fill(CKqbbPair{0, 0}, points);
    aBackColor.fill(0xFFFFFF, cells);
    aAlign.fill(CKqbbPair{}, cells);
    aSpanFrom.fill(CKqbbPair{}, cells);
    aSpanTo.fill(CKqbbPair{}, cells);
    aNumFormat.fill(CKqbbPair{2, 2}, cells);
}

// Parts count from 0, and a part that the text does not have gives an empty string. If the
// separator were "|", "a|b|c|d|e" would give "b" for part 1 and "d|e" for part 3.
QString CKqbbData::GetCellPart(const QString& text, int part) {
    qsizetype from = 0;
    for (int k = 0; k < part; ++k) {
        const qsizetype sep = text.indexOf(QChar(kCellSeparator), from);
        if (sep < 0) return QString();
        from = sep + 1;
    }
    // From part 3 on, the rest of the text is taken whole, so it may contain the separator itself.
    if (part >= 3) return text.mid(from);
    const qsizetype end = text.indexOf(QChar(kCellSeparator), from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

// This and the comparisons after it each cover one group of fields. None looks at the cursor or
// the selection, so moving them does not make two sheets differ.
bool CKqbbData::SameHeader(const CKqbbData& o) const {
    return sNa == o.sNa && srptNo == o.srptNo && sCopyRight == o.sCopyRight &&
           sWritePsd == o.sWritePsd && sReadPsd == o.sReadPsd && nRowNum == o.nRowNum &&
           nColNum == o.nColNum;
}

bool CKqbbData::SameLayout(const CKqbbData& o) const {
    return bIsRowFirst == o.bIsRowFirst && nScrFact == o.nScrFact && nLpFact == o.nLpFact &&
           rectBound == o.rectBound && rectStatic == o.rectStatic && sizePaper == o.sizePaper;
}

bool CKqbbData::SameBreaks(const CKqbbData& o) const {
    return aRowBreak == o.aRowBreak && aColBreak == o.aColBreak;
}

bool CKqbbData::SameSizes(const CKqbbData& o) const {
    return aRowHeight == o.aRowHeight && aColWidth == o.aColWidth;
}

bool CKqbbData::SameFormats(const CKqbbData& o) const {
    // sSumScript is compared with the formats and not with the header.
    return nRowNum == o.nRowNum && nColNum == o.nColNum && aLineStyle == o.aLineStyle &&
           aLineColor == o.aLineColor && aBackColor == o.aBackColor && aAlign == o.aAlign &&
           aSpanFrom == o.aSpanFrom && aSpanTo == o.aSpanTo && aNumFormat == o.aNumFormat &&
           sSumScript == o.sSumScript;
}

bool CKqbbData::SameTexts(const CKqbbData& o) const {
    // Equal arrays alone are not enough: sheets of 2 by 6 and 3 by 4 cells both hold 12 texts.
    return nRowNum == o.nRowNum && nColNum == o.nColNum && aText == o.aText;
}

bool CKqbbData::SameVars(const CKqbbData& o) const {
    return aVar.IsEqual(o.aVar);
}

// Returns the block that undoes the change when put back at the same cell. Putting "5" and "7"
// over "5" and "6" returns the unchanged mark and "6". Fields beyond the last row or column of the
// sheet are dropped.
QString CKqbbData::PutRangeText(const QString& text, int column0, int row0) {
    int lines = 0, fields = 0;
    MeasureMultiLineText(text, lines, fields);
    const QString unchanged = QString(QChar(kUnchanged));
    QString result;
    for (int i = row0; i < row0 + lines && i < nRowNum; ++i) {
        for (int j = column0; j < column0 + fields && j < nColNum; ++j) {
            const int index = CellIndex(i, j);
            if (index < 0 || index >= aText.size()) continue;
            const QString old = aText[index];
            const QString field = m_pathUtil.GetCellText(text, i - row0, j - column0);
            // The mark is looked for before the escapes are resolved; an escaped mark still has
            // its escape here and is stored as text.
            if (field != unchanged) aText[index] = BlockCellText(field);
            result += aText[index] == old ? unchanged : BlockField(old);
            // A line ends at the last column of the block or of the sheet, whichever comes first.
            result += (j < column0 + fields - 1 && j < nColNum - 1) ? QChar(u'\t') : QChar(u'\n');
        }
    }
    return result;
}

// Both ends of the rectangle are included and every row ends with a line end, the last one too.
// Cells outside the array count as empty.
QString CKqbbData::GetRangeText(const CKqbbRect& rect) const {
    QString result;
    for (int i = rect.top; i <= rect.bottom; ++i)
        for (int j = rect.left; j <= rect.right; ++j)
            result += BlockField(aText.value(CellIndex(i, j))) +
                      (j < rect.right ? QChar(u'\t') : QChar(u'\n'));
    return result;
}

// The result, put into this sheet at the left top of rect, gives it the texts of the other one,
// within the rows and columns that both have. An empty result means no difference, and rect is
// then not to be used.
QString CKqbbData::GetChangedRange(const CKqbbData& other, CKqbbRect& rect) const {
    const int cols = std::min(nColNum, other.nColNum);
    const int rows = std::min(nRowNum, other.nRowNum);
    if (cols <= 0 || rows <= 0) return QString();
    auto textAt = [](const CKqbbData& sheet, int i, int j) {
        // Each sheet computes its own index, as the same cell lies elsewhere when the column
        // counts differ.
        const int index = sheet.CellIndex(i, j);
        return index < sheet.aText.size() ? sheet.aText[index] : QString();
    };
    // The rectangle starts inside out so that the first difference sets all four sides.
    // Differences at row 1, column 2 and row 3, column 0 give rows 1 to 3 and columns 0 to 2: nine
    // fields, seven of them marked unchanged.
    rect = {cols - 1, rows - 1, 0, 0};
    bool any = false;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            if (textAt(*this, i, j) == textAt(other, i, j)) continue;
            any = true;
            rect.left = std::min(rect.left, j);
            rect.top = std::min(rect.top, i);
            rect.right = std::max(rect.right, j);
            rect.bottom = std::max(rect.bottom, i);
        }
    }
    if (!any) return QString();
    QString result;
    for (int i = rect.top; i <= rect.bottom; ++i) {
        for (int j = rect.left; j <= rect.right; ++j) {
            const QString theirs = textAt(other, i, j);
            result +=
                theirs == textAt(*this, i, j) ? QString(QChar(kUnchanged)) : BlockField(theirs);
            result += j < rect.right ? QChar(u'\t') : QChar(u'\n');
        }
    }
    return result;
}

void CKqbbData::SetPassword(Password which, const QString& plain) {
    QString& stored = which == ReadPassword ? sReadPsd : sWritePsd;
    if (plain.isEmpty()) {
        stored.clear();
        return;
    }
    if (!ensureSodium()) return;
    unsigned char saltBytes[3];
    // The salt is drawn anew each time, so setting the same password again normally gives a
    // different stored text.
    randombytes_buf(saltBytes, sizeof saltBytes);
    const QString salt = base64(saltBytes, sizeof saltBytes);
    const QString digest = passwordDigest(plain, salt);
    // Never keep the plain text: without a digest the old password stays.
    if (digest.size() == kDigestChars) stored = QChar(kDigestMark) + salt + digest;
}

bool CKqbbData::TestPassword(Password which, const QString& entry) const {
    return TestStoredPassword(which == ReadPassword ? sReadPsd : sWritePsd, entry);
}

// An empty stored text means that no password is set, and every entry passes.
bool CKqbbData::TestStoredPassword(const QString& stored, const QString& entry) {
    if (stored.isEmpty()) return true;
    QByteArray a, b;
    if (isDigestForm(stored)) {
        // The mark is at position 0, the salt at 1 to 4 and the digest from 5 on.
        a = passwordDigest(entry, stored.mid(1, kSaltChars)).toLatin1();
        b = stored.mid(1 + kSaltChars).toLatin1();
    } else {
        a = entry.toUtf8();
        b = stored.toUtf8();
    }
    // Texts of different lengths still cost one full comparison.
    const bool sameSize = a.size() == b.size();
    // sodium_memcmp reads the same number of bytes from both sides, so with unequal sizes a is
    // compared with itself and sameSize turns the answer to false.
    const QByteArray& other = sameSize ? b : a;
    // Comparing zero bytes counts as equal, so the test for an empty a is what refuses an entry
    // whose digest could not be computed.
    return sodium_memcmp(a.constData(), other.constData(), size_t(a.size())) == 0 && sameSize &&
           !a.isEmpty();
}
