/*
 * Keeps the print set-up of a card as parameter rows, one per item, under a fixed group and the
 * card's key. Load lays the stored rows over the values the record already has, and Save replaces
 * the whole set of rows, leaving out most values that equal their defaults. A missing row
 * therefore means the default, and both directions depend on the same item numbers and defaults.
 * PaperList and PaperText produce the paper texts, and Check reads such a text back into the paper
 * size and tests the record's sizes and margins.
 */
#include "forms/kqcardprintsetup.h"

#include <QRegularExpression>
#include <utility>

#include "base/kqparam.h"
#include "base/kqpathutil.h"
#include "platform/db/database.h"
#include "platform/sys/gbk.h"

namespace {

// These numbers are stored as the names of the rows, so changing one cuts off the values already
// saved under it.
enum Item {
    kTitle = 10,
    kLeft = 20,
    kTop = 21,
    kRight = 22,
    kBottom = 23,
    kPaperWidth = 30,
    kPaperHeight = 31,
    kTitleColour = 40,
    kBodyColour = 41,
    kOrientation = 50,
    kScreenWidth = 60,
    kScreenHeight = 61,
    // Each font takes fourteen numbers from its base: +0 to +12 for the numeric fields and +13 for
    // the face name, so 100 to 113 and 200 to 213. New items must stay out of both ranges.
    kTitleFont = 100,
    kBodyFont = 200,
};

// Save compares the fonts with the ones built here and skips equal fields, so a changed default
// also changes how set-ups saved earlier look.
fw::LogFont DefaultFont(int height, const QString& face) {
    fw::LogFont font;
    CKqPathUtil().GetDefaultFont(font);
    font.lfHeight = height;
    font.lfFaceName = face;
    return font;
}

// The thirteen numeric fields of a font, in item order.
int FontNumber(const fw::LogFont& font, int field) {
    switch (field) {
        case 0:
            return font.lfHeight;
        case 1:
            return font.lfWidth;
        case 2:
            return font.lfEscapement;
        case 3:
            return font.lfOrientation;
        case 4:
            return font.lfWeight;
        case 5:
            return font.lfItalic;
        case 6:
            return font.lfUnderline;
        case 7:
            return font.lfStrikeOut;
        case 8:
            return font.lfCharSet;
        case 9:
            return font.lfOutPrecision;
        case 10:
            return font.lfClipPrecision;
        case 11:
            return font.lfQuality;
        // Field 12, the last one Save asks for. The order of the cases must match SetFontNumber,
        // because the field number is part of the stored item number.
        default:
            return font.lfPitchAndFamily;
    }
}

void SetFontNumber(fw::LogFont& font, int field, int value) {
    // The fields from 5 on hold one byte and keep only the low eight bits of the value; the first
    // five take the full number.
    const auto byte = static_cast<unsigned char>(value);
    switch (field) {
        case 0:
            font.lfHeight = value;
            break;
        case 1:
            font.lfWidth = value;
            break;
        case 2:
            font.lfEscapement = value;
            break;
        case 3:
            font.lfOrientation = value;
            break;
        case 4:
            font.lfWeight = value;
            break;
        case 5:
            font.lfItalic = byte;
            break;
        case 6:
            font.lfUnderline = byte;
            break;
        case 7:
            font.lfStrikeOut = byte;
            break;
        case 8:
            font.lfCharSet = byte;
            break;
        case 9:
            font.lfOutPrecision = byte;
            break;
        case 10:
            font.lfClipPrecision = byte;
            break;
        case 11:
            font.lfQuality = byte;
            break;
        default:
            font.lfPitchAndFamily = byte;
            break;
    }
}

// Reads a font item (+0 .. +13) into the font; false when it is none.
bool ReadFontItem(fw::LogFont& font, int offset, const QString& value) {
    // The result also tells Load whether the item belongs to this font, so that it can try the
    // other one.
    if (offset < 0 || offset > 13) return false;
    if (offset == 13)
        font.lfFaceName = fw::gbk::leftBytes(value, fw::LogFont::kFaceNameBytes);
    else
        SetFontNumber(font, offset, StrToInt(value));
    return true;
}

}  // namespace

CKqCardPrintSetup::CKqCardPrintSetup()
    : titleFont(DefaultFont(24, QStringLiteral("黑体"))),
      bodyFont(DefaultFont(12, QStringLiteral("宋体"))) {}

void CKqCardPrintSetup::SwapPaper() {
    std::swap(paperWidth, paperHeight);
}

// Fields without a row keep what they had, so a record should be new when it is loaded. If an item
// occurs twice, the later row wins.
void CKqCardPrintSetup::Load(fw::Database* db) {
    CKqParamArray rows;
    CKqParam(db).ReadItem(kParamGroup, key, rows, db);
    for (const CKqParam& row : rows) {
        const int item = StrToInt(row.CsNa);
        const QString& value = row.CsVal;
        const int number = StrToInt(value);
        switch (item) {
            case kTitle:
                title = value;
                break;
            case kLeft:
                marginLeft = number;
                break;
            case kTop:
                marginTop = number;
                break;
            case kRight:
                marginRight = number;
                break;
            case kBottom:
                marginBottom = number;
                break;
            case kPaperWidth:
                paperWidth = number;
                break;
            case kPaperHeight:
                paperHeight = number;
                break;
            case kTitleColour:
                titleColour = static_cast<unsigned int>(number);
                break;
            case kBodyColour:
                bodyColour = static_cast<unsigned int>(number);
                break;
            case kOrientation:
                orientation = number;
                break;
            case kScreenWidth:
                screenWidth = number;
                break;
            case kScreenHeight:
                screenHeight = number;
                break;
            default:
                // Item 205 is offset 105 for the title font and is refused, then offset 5 for the
                // body font, its italic flag. An item that fits neither font is ignored.
                if (!ReadFontItem(titleFont, item - kTitleFont, value))
                    ReadFontItem(bodyFont, item - kBodyFont, value);
                break;
        }
    }
    // The rows hold the upright sheet. The swap waits until all rows are read, since orientation
    // and paper size may come in any order; 2100 x 2970 in landscape then lies as 2970 x 2100.
    if (orientation != 0) SwapPaper();
}

// The paper size is written as it stands, while Load swaps it for a non-zero orientation. The
// record must therefore hold the upright sheet here: 2970 x 2100 saved with orientation 1 would
// load as 2100 x 2970.
void CKqCardPrintSetup::Save(fw::Database* db) const {
    const CKqCardPrintSetup defaults;
    QVector<std::pair<int, QString>> items;
    auto number = [&items](int item, int value) { items.append({item, QString::number(value)}); };
    // The title and the screen size are written even when they equal the defaults.
    items.append({kTitle, title});
    // A value skipped here comes back as whatever a new record starts with, so the numbers in
    // these tests must agree with the defaults of the members.
    if (marginLeft != 200) number(kLeft, marginLeft);
    if (marginTop != 200) number(kTop, marginTop);
    if (marginRight != 200) number(kRight, marginRight);
    if (marginBottom != 200) number(kBottom, marginBottom);
    if (paperWidth != 2100) number(kPaperWidth, paperWidth);
    if (paperHeight != 2970) number(kPaperHeight, paperHeight);
    // Stored as a signed number; Load casts it back to unsigned.
    if (titleColour != 0) number(kTitleColour, static_cast<int>(titleColour));
    if (bodyColour != 0) number(kBodyColour, static_cast<int>(bodyColour));
    if (orientation != 0) number(kOrientation, orientation);
    number(kScreenWidth, screenWidth);
    number(kScreenHeight, screenHeight);
    for (auto [base, font, plain] : {std::tuple{kTitleFont, &titleFont, &defaults.titleFont},
                                     std::tuple{kBodyFont, &bodyFont, &defaults.bodyFont}}) {
        // A body font that differs only in its height, 14 instead of 12, writes the single row 200
        // with "14".
        for (int field = 0; field < 13; ++field)
            if (FontNumber(*font, field) != FontNumber(*plain, field))
                number(base + field, FontNumber(*font, field));
        if (font->lfFaceName != plain->lfFaceName) items.append({base + 13, font->lfFaceName});
    }

    fw::Transaction transaction(*db);
    CKqParam param(db);
    // Defaults are not written, so an old row for a value now back at its default has to be
    // deleted or it would still be loaded. Delete and inserts share one transaction, and the
    // commit is reached only after the last insert.
    param.Delete(kParamGroup, key, db);
    for (const auto& [item, value] : items) {
        CKqParam row;
        row.Set(kParamGroup, key, QString::number(item), value);
        param.Insert(row, db, fw::dbFailOnError);
    }
    transaction.commit();
}

// Each entry must start with "width x height" in tenths of a millimetre, because PaperText matches
// that beginning and Check reads the numbers from it.
const QStringList& CKqCardPrintSetup::PaperList() {
    static const QStringList list = {
        QStringLiteral("3556 x 2794 宽行打印纸"), QStringLiteral("2100 x 2970 A4纸"),
        QStringLiteral("2970 x 4200 A3纸"),       QStringLiteral("1480 x 2100 A5纸"),
        QStringLiteral("1820 x 2570 B5纸"),       QStringLiteral("2600 x 3680 8开"),
        QStringLiteral("1840 x 2600 16开"),       QStringLiteral("1400 x 2030 大32开"),
    };
    return list;
}

QString CKqCardPrintSetup::PaperText(int width, int height) {
    // 2100 and 2970 find the A4 entry; the same sheet lying, 2970 x 2100, is not in the list and
    // becomes "2970 x 2100 自定义".
    const QString size = QStringLiteral("%1 x %2").arg(width).arg(height);
    for (const QString& entry : PaperList())
        if (entry.startsWith(size)) return entry;
    return size + QStringLiteral(" 自定义");
}

// Answers the first failure only, as a message with the control it concerns, or nothing when the
// record passes. The margins and screen size must already be set.
std::optional<CKqCardPrintSetup::Failure> CKqCardPrintSetup::Check(const QString& paperText) {
    // The width is the number the text starts with; the height the next
    // number after it.
    static const QRegularExpression lead(QStringLiteral("^(-?\\d+)"));
    static const QRegularExpression next(QStringLiteral("(\\d+)"));
    QString text = paperText;
    while (!text.isEmpty() && text.front().isSpace()) text.remove(0, 1);
    // "2100 x 2970 A4纸" gives 2100 here and 2970 from the search behind it; the 4 of A4 is not
    // reached. A width too large for an int clears ok and is refused as invalid.
    const QRegularExpressionMatch head = lead.match(text);
    bool ok = head.hasMatch();
    const int width = ok ? head.captured(1).toInt(&ok) : 0;
    // A width written with leading zeros is no decimal width.
    if (!ok || QString::number(width) != head.captured(1))
        return Failure{QStringLiteral("未录入有效的纸张宽度！"), IDC_PAPER};
    const QRegularExpressionMatch tail = next.match(text, head.capturedEnd(1));
    // Without a second number, or with one too large for an int, the height is 0 and fails the
    // size test below.
    const int height = tail.hasMatch() ? tail.captured(1).toInt() : 0;
    // Stored before the tests, so a refused record already holds the new paper size.
    paperWidth = width;
    paperHeight = height;
    if (width < 500 || height < 500) return Failure{QStringLiteral("纸张太小！"), IDC_PAPER};
    // Margins that use up the whole width still pass: 500 with 250 on each side is accepted.
    if (width < marginLeft + marginRight)
        return Failure{QStringLiteral("纸张宽度无法与纸边距匹配！"), IDC_LEFT};
    if (height < marginTop + marginBottom)
        return Failure{QStringLiteral("纸张长度无法与纸边距匹配！"), IDC_TOP};
    if (screenWidth < 50 || screenHeight < 50)
        return Failure{QStringLiteral("屏幕尺寸太小！"), IDC_SCREEN_WIDTH};
    return std::nullopt;
}
