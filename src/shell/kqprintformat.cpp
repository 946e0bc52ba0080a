/*
 * Moves one print format between memory and the tables KQPAGESET, KQFONT and FIELDWIDTH, whose
 * rows share the key of form number and key text. The name arrays, the table definitions and the
 * arrays from Numbers() and FontNumbers() keep one column order, so values and columns are paired
 * by index alone. Reading takes the page set-up first, falling back to defaults and module values,
 * then the fonts, then the widths. Saving deletes the rows of the key and inserts new ones in one
 * transaction.
 */
#include "shell/kqprintformat.h"

#include "base/kqdatatype.h"
#include "base/kqdbset.h"
#include "base/kqpathutil.h"
#include "base/kqtabledef.h"
#include "platform/sys/windowsystem.h"
#include "shell/yeardatafile.h"

namespace {

using C = CKqColumnDef;

// The nineteen numbers of a page set-up and the thirteen of a font, in the
// order of their columns.
const char* const kPageNames[CKqPrintFormat::kNumberCount] = {
    "AllPage",    "SelectPage", "MaxPage",   "FromPage",  "ToPage",     "PageRow",    "PageWidth",
    "PageLength", "PageLeft",   "PageTop",   "PageRight", "PageBottom", "PageCopies", "TopicColor",
    "HeadColor",  "TextColor",  "TailColor", "OutBox",    "FormLine"};
constexpr int kFontNumberCount = 13;
// The order must match FontNumbers() and SetFontNumbers(): an exchange here alone would put, say,
// the weight into the italic flag.
const char* const kFontNames[kFontNumberCount] = {
    "lfHeight",        "lfWidth",     "lfEscapement",    "lfOrientation", "lfWeight",
    "lfItalic",        "lfUnderline", "lfStrikeOut",     "lfCharSet",     "lfOutPrecision",
    "lfClipPrecision", "lfQuality",   "lfPitchAndFamily"};

// Columns of the stored tables before the numbers: form number and key
// text, for a font also its number.
constexpr int kPageKeyCount = 2;
constexpr int kFontKeyCount = 3;

// The key of the stored rows as the readers compare it: form number and
// key text, trailing blanks aside; bound to (form, key).
const QString kReadKey = QStringLiteral(" WHERE nFlag=? AND Trim(sFieldMode)=?");

std::array<int, kFontNumberCount> FontNumbers(const fw::LogFont& f) {
    return {f.lfHeight,        f.lfWidth,     f.lfEscapement,    f.lfOrientation, f.lfWeight,
            f.lfItalic,        f.lfUnderline, f.lfStrikeOut,     f.lfCharSet,     f.lfOutPrecision,
            f.lfClipPrecision, f.lfQuality,   f.lfPitchAndFamily};
}

// Expects at least thirteen values in the order of kFontNames. The last eight are cut to one byte
// each, so a stored 256 becomes 0.
void SetFontNumbers(fw::LogFont& f, const QVector<qint32>& v) {
    f.lfHeight = v[0];
    f.lfWidth = v[1];
    f.lfEscapement = v[2];
    f.lfOrientation = v[3];
    f.lfWeight = v[4];
    f.lfItalic = static_cast<unsigned char>(v[5]);
    f.lfUnderline = static_cast<unsigned char>(v[6]);
    f.lfStrikeOut = static_cast<unsigned char>(v[7]);
    f.lfCharSet = static_cast<unsigned char>(v[8]);
    f.lfOutPrecision = static_cast<unsigned char>(v[9]);
    f.lfClipPrecision = static_cast<unsigned char>(v[10]);
    f.lfQuality = static_cast<unsigned char>(v[11]);
    f.lfPitchAndFamily = static_cast<unsigned char>(v[12]);
}

fw::Database& Require(fw::Database* db) {
    if (!db) throw fw::DbError(QStringLiteral("没有数据库。"));
    return *db;
}

}  // namespace

CKqPrintFormat::CKqPrintFormat() {
    SetDefaults();
}

// The pointers lead into this object and are valid only as long as it lives. Index i belongs to
// kPageNames[i]; SaveToDatabase also relies on PageWidth being 6 and PageLength 7.
std::array<int*, CKqPrintFormat::kNumberCount> CKqPrintFormat::Numbers() {
    return {&m_nAllPage,   &m_nSelectPage, &m_nMaxPage,    &m_nFromPage,   &m_nToPage,
            &m_nPageRow,   &m_nPageWidth,  &m_nPageLength, &m_nPageLeft,   &m_nPageTop,
            &m_nPageRight, &m_nPageBottom, &m_nPageCopies, &m_nTopicColor, &m_nHeadColor,
            &m_nTextColor, &m_nTailColor,  &m_nOutBox,     &m_nFormLine};
}

std::array<const int*, CKqPrintFormat::kNumberCount> CKqPrintFormat::Numbers() const {
    std::array<const int*, kNumberCount> out;
    // The cast only serves to take the addresses from the other overload; nothing is written, and
    // the caller gets pointers to const.
    const auto numbers = const_cast<CKqPrintFormat*>(this)->Numbers();
    for (int i = 0; i < kNumberCount; ++i) out[i] = numbers[i];
    return out;
}

bool CKqPrintFormat::operator==(const CKqPrintFormat& other) const {
    const auto a = Numbers();
    const auto b = other.Numbers();
    for (int i = 0; i < kNumberCount; ++i)
        if (*a[i] != *b[i]) return false;
    for (int i = 0; i < kFontCount; ++i)
        if (!(m_font[i] == other.m_font[i])) return false;
    return m_aWidth == other.m_aWidth;
}

void CKqPrintFormat::SetDefaults() {
    m_nAllPage = 1;
    m_nSelectPage = 0;
    m_nMaxPage = 5;
    m_nFromPage = 1;
    m_nToPage = 1;
    m_nPageRow = 25;
    // In tenths of a millimetre: 210 by 297 mm, A4 upright, with margins of 20 mm.
    m_nPageWidth = 2100;
    m_nPageLength = 2970;
    m_nPageLeft = 200;
    m_nPageTop = 200;
    m_nPageRight = 200;
    m_nPageBottom = 200;
    m_nPageCopies = 1;
    // Black where no window application gives its own colour.
    const int text = int(fw::windowTextColour());
    m_nTopicColor = m_nHeadColor = m_nTextColor = m_nTailColor = text;
    m_nOutBox = m_nFormLine = text;

    const CKqPathUtil util;
    // The common default font comes first because the lines after it replace only single fields;
    // the third font keeps the default face and changes its height alone.
    for (fw::LogFont& font : m_font) util.GetDefaultFont(font);
    m_font[0].lfHeight = -29;
    m_font[0].lfFaceName = QStringLiteral("黑体");
    m_font[1].lfHeight = -14;
    m_font[1].lfFaceName = QStringLiteral("楷体_GB2312");
    m_font[2].lfHeight = -14;
    m_font[3].lfHeight = -14;
    m_font[3].lfFaceName = QStringLiteral("楷体_GB2312");
}

void CKqPrintFormat::LoadForForm(int form, const QString& key) {
    SetDefaults();
    LoadModulePrintFormats(RunningModules(), form, key, *this);
}

void CKqPrintFormat::ReadFromDatabase(fw::Database* db, int form, const QString& key) {
    {
        // Without the two key columns the names stand in the order of Numbers(), so value i of the
        // row belongs to pointer i.
        const QStringList columns = PageSetTable().ColumnNames().mid(kPageKeyCount);
        KQ_Dbset rs(kNumberCount, 0, 0, db);
        rs.m_strLongNames = columns;
        rs.Open({QStringLiteral("SELECT ") + columns.join(u',') +
                     QStringLiteral(" FROM KQPAGESET") + kReadKey,
                 {form, key}});
        if (rs.IsEOF()) {
            LoadForForm(form, key);
        } else {
            const auto numbers = Numbers();
            // The loop must run before the exchange, which tests the PageCopies just read: a row
            // with width 2100, length 2970 and PageCopies 0 becomes 2970 wide and 2100 long.
            for (int i = 0; i < kNumberCount; ++i) *numbers[i] = rs.m_lValues[i];
            // A landscape format is stored with width and length exchanged.
            if (m_nPageCopies == 0) std::swap(m_nPageWidth, m_nPageLength);
        }
    }
    const QStringList fontNames = FontTable().ColumnNames().mid(kFontKeyCount, kFontNumberCount);
    const QString fontSelect = QStringLiteral("SELECT ") + fontNames.join(u',') +
                               QStringLiteral(",rtrim(lfFaceName) As FaceName FROM KQFONT") +
                               kReadKey + QStringLiteral(" AND nOrd=?");
    for (int ord = 0; ord < kFontCount; ++ord) {
        KQ_Dbset rs(kFontNumberCount, 0, 1, db);
        rs.m_strLongNames = fontNames;
        rs.m_strTextNames = {QStringLiteral("FaceName")};
        rs.Open({fontSelect, {form, key, ord}});
        // A font without a stored row keeps what the object holds at this point: the default or a
        // module's font when LoadForForm ran above, otherwise whatever was there before the call.
        if (rs.IsEOF()) continue;
        SetFontNumbers(m_font[ord], rs.m_lValues);
        m_font[ord].lfFaceName = rs.m_strValues[0];
    }
    LoadFieldWidths(db, form, key);
}

void CKqPrintFormat::LoadFieldWidths(fw::Database* db, int form, const QString& key) {
    m_strFieldMode = key;
    m_aWidth.clear();
    KQ_Dbset rs(1, 0, 0, db);
    rs.m_strLongNames = {QStringLiteral("NWIDTH")};
    rs.Open({QStringLiteral("SELECT NWIDTH FROM FIELDWIDTH") + kReadKey +
                 QStringLiteral(" ORDER BY NFIELD"),
             {form, key}});
    // The list keeps the order of NFIELD but not its numbers: rows 0 and 2 become entries 0 and 1.
    for (; !rs.IsEOF(); rs.MoveNext()) m_aWidth.append(rs.m_lValues[0]);
}

void CKqPrintFormat::SaveToDatabase(fw::Database* db, int form, const QString& key) const {
    fw::Database& d = Require(db);
    fw::Transaction trans(d);
    for (const CKqTableDef* table : {&PageSetTable(), &FontTable(), &WidthTable()})
        d.execute(QStringLiteral("DELETE FROM ") + table->name +
                      QStringLiteral(" WHERE nFlag=? AND sFieldMode=?"),
                  {form, key}, fw::dbFailOnError);

    fw::SqlParams page{form, key};
    // After the two keys PageWidth is parameter 8 and PageLength parameter 9, counted from 0. The
    // landscape exchange touches these parameters only, so the object itself stays as it was.
    for (const int* n : Numbers()) page << *n;
    // Landscape: the paper width goes into PageLength and the length into PageWidth.
    if (m_nPageCopies == 0) page.swapItemsAt(kPageKeyCount + 6, kPageKeyCount + 7);
    d.execute(PageSetTable().InsertSql(), page, fw::dbFailOnError);

    for (int ord = 0; ord < kFontCount; ++ord) {
        fw::SqlParams font{form, key, ord};
        for (int n : FontNumbers(m_font[ord])) font << n;
        font << m_font[ord].lfFaceName;
        d.execute(FontTable().InsertSql(), font, fw::dbFailOnError);
    }

    // An empty list leaves no rows, and a later read then gives an empty list again.
    for (int i = 0; i < m_aWidth.size(); ++i)
        d.execute(WidthTable().InsertSql(), {form, key, i, m_aWidth[i]}, fw::dbFailOnError);
    trans.commit();
}

const CKqTableDef& CKqPrintFormat::PageSetTable() {
    // Built once at the first call and shared afterwards. The number columns come from kPageNames,
    // so a name added there also needs its member in Numbers() and a higher kNumberCount.
    static const CKqTableDef table = [] {
        CKqTableDef t{
            QStringLiteral("KQPAGESET"), {C::Long("nFlag"), C::Char("sFieldMode", 20)}, {}};
        for (const char* name : kPageNames) t.columns << C::Long(name);
        return t;
    }();
    return table;
}

const CKqTableDef& CKqPrintFormat::FontTable() {
    // The three key columns must stay in front and lfFaceName behind the numbers, since
    // ReadFromDatabase cuts the names out by position.
    static const CKqTableDef table = [] {
        CKqTableDef t{QStringLiteral("KQFONT"),
                      {C::Long("nFlag"), C::Char("sFieldMode", 20), C::Long("nOrd")},
                      {}};
        for (const char* name : kFontNames) t.columns << C::Long(name);
        t.columns << C::Char("lfFaceName", 60);
        return t;
    }();
    return table;
}

const CKqTableDef& CKqPrintFormat::WidthTable() {
    static const CKqTableDef table{
        QStringLiteral("FIELDWIDTH"),
        {C::Long("NFLAG"), C::Char("SFIELDMODE", 20), C::Long("NFIELD"), C::Long("NWIDTH")},
        {}};
    return table;
}

void CKqPrintFormat::CreateFontTable(fw::Database* db) {
    CreateTable(&Require(db), FontTable());
}

void CKqPrintFormat::CreatePageSetTables(fw::Database* db) {
    CreateTable(&Require(db), PageSetTable());
    // Require() has already refused a null pointer in the line above.
    CreateTable(db, WidthTable());
}

int SetPrintWidths(CKqPrintFormat& format, const QVector<int>& widths) {
    if (widths.isEmpty()) return 0;
    format.m_aWidth = widths;
    return widths.size();
}
