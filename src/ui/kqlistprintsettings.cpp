/*
 * Keeps one list's print settings as database rows, each a numeric code and a text value under a
 * fixed group and the list's print id. The constructor sets the defaults, Load lays the stored
 * rows over them through Apply, and Save replaces the rows, leaving out numbers and font names
 * that equal the defaults. Paper width and length are stored unturned, and Load swaps them for
 * landscape. Settings that come from Load must therefore be turned back before Save, as the page
 * dialog does.
 */
#include "ui/kqlistprintsettings.h"

#include <utility>

#include "base/kqparam.h"
#include "base/kqpathutil.h"
#include "platform/db/sqltext.h"
#include "platform/sys/gbk.h"

namespace {

// Codes of the stored rows.
enum Code {
    // These numbers are stored in the database, so changing one makes existing rows unreadable or
    // gives them another meaning. A range of four adds the index of the part or side.
    kRowHeights = 0,  // 0-3
    kTitleText = 10,
    kHeaderText = 11,
    kFooterText = 12,
    kMargins = 20,  // 20-23
    kPaperWidth = 30,
    kPaperLength = 31,
    kColors = 40,  // 40-43
    kOrientation = 50,
    // The weight (field 4) of the header font (part 1) has code 204; the title's face name has
    // 113.
    kFonts = 100,  // 100 * (part + 1) + field
};
constexpr int kFaceField = 13;

// The numeric fields of a font by their stored number (0-12).
int FontField(const fw::LogFont& f, int field) {
    switch (field) {
        case 0:
            return f.lfHeight;
        case 1:
            return f.lfWidth;
        case 2:
            return f.lfEscapement;
        case 3:
            return f.lfOrientation;
        case 4:
            return f.lfWeight;
        case 5:
            return f.lfItalic;
        case 6:
            return f.lfUnderline;
        case 7:
            return f.lfStrikeOut;
        case 8:
            return f.lfCharSet;
        case 9:
            return f.lfOutPrecision;
        case 10:
            return f.lfClipPrecision;
        case 11:
            return f.lfQuality;
        case 12:
            return f.lfPitchAndFamily;
    }
    return 0;
}

void SetFontField(fw::LogFont& f, int field, int value) {
    // The small fields keep only the low eight bits: 134 stays 134, 300 becomes 44.
    const auto byte = static_cast<unsigned char>(value);
    switch (field) {
        case 0:
            f.lfHeight = value;
            break;
        case 1:
            f.lfWidth = value;
            break;
        case 2:
            f.lfEscapement = value;
            break;
        case 3:
            f.lfOrientation = value;
            break;
        case 4:
            f.lfWeight = value;
            break;
        case 5:
            f.lfItalic = byte;
            break;
        case 6:
            f.lfUnderline = byte;
            break;
        case 7:
            f.lfStrikeOut = byte;
            break;
        case 8:
            f.lfCharSet = byte;
            break;
        case 9:
            f.lfOutPrecision = byte;
            break;
        case 10:
            f.lfClipPrecision = byte;
            break;
        case 11:
            f.lfQuality = byte;
            break;
        case 12:
            f.lfPitchAndFamily = byte;
            break;
    }
}

}  // namespace

// Save leaves out values that equal these, so changing a default also changes the look of lists
// saved earlier with the old one.
CKqListPrintSettings::CKqListPrintSettings() {
    fw::LogFont font;
    CKqPathUtil().GetDefaultFont(font);
    // All parts start from the default font, so this comes before the changes for single parts;
    // the body keeps it as it is.
    m_fonts.fill(font);
    m_fonts[Title].lfHeight = 22;
    m_fonts[Title].lfFaceName = QStringLiteral("黑体");
    m_fonts[Header].lfFaceName = QStringLiteral("楷体_GB2312");
    m_fonts[Footer].lfFaceName = QStringLiteral("楷体_GB2312");
    m_strFooter = QStringLiteral("   第 %0/%1 页");
    // In the order title, header, footer, body.
    m_rowHeights = {120, 80, 80, 80};
    m_margins = {200, 200, 200, 200};
}

// Puts one stored row into its member. An unknown code is ignored, and so is a font field above
// 13.
void CKqListPrintSettings::Apply(int code, const QString& value) {
    const int number = StrToInt(value);
    if (code >= kRowHeights && code < kRowHeights + 4) {
        m_rowHeights[code - kRowHeights] = number;
    } else if (code == kTitleText) {
        m_strTitle = value;
    } else if (code == kHeaderText) {
        m_strHeader = value;
    } else if (code == kFooterText) {
        m_strFooter = value;
    } else if (code >= kMargins && code < kMargins + 4) {
        m_margins[code - kMargins] = number;
    } else if (code == kPaperWidth) {
        m_nPaperWidth = number;
    } else if (code == kPaperLength) {
        m_nPaperLength = number;
    } else if (code >= kColors && code < kColors + 4) {
        m_colors[code - kColors] = static_cast<unsigned int>(number);
    } else if (code == kOrientation) {
        m_nOrientation = number;
    } else if (code >= kFonts && code < kFonts * 5) {
        // Code 213 gives part 213 / 100 - 1 = 1, the header, and field 13, its face name.
        const int part = code / kFonts - 1;
        const int field = code % kFonts;
        if (field == kFaceField)
            m_fonts[part].lfFaceName = fw::gbk::leftBytes(value, 31);
        else if (field < kFaceField)
            SetFontField(m_fonts[part], field, number);
    }
}

// A value without a row keeps what the member held, so the defaults come through only on an object
// that still has them, and a title set beforehand stays until a stored one replaces it.
void CKqListPrintSettings::Load(fw::Database* db) {
    if (!db) return;
    CKqParamArray rows;
    CKqParam().ReadItem(kGroup, m_nPrintId, rows, db);
    for (const CKqParam& row : rows)
        Apply(static_cast<int>(fw::leadingNumber(row.CsNa)), row.CsVal);
    // This waits until all rows are applied, because orientation and sizes are separate rows and
    // the swap needs all three.
    if (m_nOrientation == 1) std::swap(m_nPaperWidth, m_nPaperLength);
}

void CKqListPrintSettings::Save(fw::Database* db) const {
    if (!db) return;
    const CKqListPrintSettings defaults;
    CKqParam param;
    // Deleting and inserting belong together: an insert that throws leaves before the commit, so
    // the new set is not committed in part.
    fw::Transaction transaction(*db);
    // Old rows go first, as a value set back to its default gets no new row and its old one would
    // otherwise live on.
    param.Delete(kGroup, m_nPrintId, db);
    auto insert = [&](int code, const QString& value) {
        CKqParam row;
        row.Set(kGroup, m_nPrintId, QString::number(code), value);
        param.Insert(row, db, fw::dbFailOnError);
    };
    auto insertNumber = [&](int code, long long value, long long standard) {
        // The comparison in long long takes both the plain numbers and the unsigned colours
        // without changing their value.
        if (value != standard) insert(code, QString::number(value));
    };
    for (int i = 0; i < 4; ++i)
        insertNumber(kRowHeights + i, m_rowHeights[i], defaults.m_rowHeights[i]);
    // The texts are stored even when empty. The list sets its own title before Load, and only a
    // stored row can replace that with an empty one.
    insert(kTitleText, m_strTitle);
    insert(kHeaderText, m_strHeader);
    insert(kFooterText, m_strFooter);
    for (int i = 0; i < 4; ++i) insertNumber(kMargins + i, m_margins[i], defaults.m_margins[i]);
    insertNumber(kPaperWidth, m_nPaperWidth, defaults.m_nPaperWidth);
    insertNumber(kPaperLength, m_nPaperLength, defaults.m_nPaperLength);
    for (int i = 0; i < 4; ++i) insertNumber(kColors + i, m_colors[i], defaults.m_colors[i]);
    insertNumber(kOrientation, m_nOrientation, defaults.m_nOrientation);
    for (int part = 0; part < 4; ++part) {
        const int base = kFonts * (part + 1);
        for (int field = 0; field < kFaceField; ++field)
            insertNumber(base + field, FontField(m_fonts[part], field),
                         FontField(defaults.m_fonts[part], field));
        if (m_fonts[part].lfFaceName != defaults.m_fonts[part].lfFaceName)
            insert(base + kFaceField, m_fonts[part].lfFaceName);
    }
    transaction.commit();
}
