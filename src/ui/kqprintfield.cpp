/*
 * Converts form fields to and from parameter rows and prints them. Parse and ValueText are a pair
 * that must agree on the order of the value text; Load, LoadAll and Save wrap them round the table
 * access. Print scales the stored measures to device units, then draws the lines that SplitLines
 * cuts.
 */
#include "ui/kqprintfield.h"

#include "base/kqparam.h"
#include "base/kqpathutil.h"
#include "base/smallutil.h"
#include "platform/print/printdc.h"
#include "platform/sys/gbk.h"
#include "platform/sys/logfont.h"

namespace {

// Hundredths of an inch in tenths of a millimetre.
constexpr double kTenthMmPerHundredthInch = 2.5394735772853;

fw::LogFont DefaultFont() {
    fw::LogFont font;
    CKqPathUtil().GetDefaultFont(font);
    return font;
}

}  // namespace

CKqPrintField::CKqPrintField() {
    const fw::LogFont font = DefaultFont();
    m_nHeight = font.lfHeight;
    m_nWeight = font.lfWeight;
    m_nItalic = font.lfItalic;
    m_nUnderline = font.lfUnderline;
    m_strFace = font.lfFaceName;
}

int CKqPrintField::Load(int group, int number, fw::Database* db) {
    CKqParam param;
    CKqParam row;
    const int found = param.Read(group, number, row, db);
    if (found > 0) Parse(row);
    return found;
}

int CKqPrintField::LoadAll(int group, QVector<CKqPrintField>& fields, fw::Database* db) {
    CKqParamArray rows;
    CKqParam().ReadGroup(group, rows, db);
    for (const CKqParam& row : rows) {
        if (row.CsN <= 0) continue;
        CKqPrintField field;
        field.Parse(row);
        fields.append(field);
    }
    return fields.size();
}

void CKqPrintField::Save(int group, fw::Database* db) const {
    CKqParam row;
    row.Set(group, m_nNumber, m_strName, ValueText());
    CKqParam().Insert(row, db);
}

QString CKqPrintField::ValueText() const {
    // Underline and width share the sixth number: underline 1 with width 20 is written as 201,
    // which Parse splits by 201 / 10 and 201 % 10. The face goes in last, so a percent sign in it
    // is not taken for a place marker.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(m_nX)
        .arg(m_nY)
        .arg(m_nHeight)
        .arg(m_nWeight)
        .arg(m_nItalic)
        .arg(m_nUnderline + 10 * m_nWidth)
        .arg(m_strFace);
}

void CKqPrintField::Parse(const CKqParam& row) {
    *this = CKqPrintField();
    m_nNumber = row.CsN;
    m_strName = row.CsNa;

    // Six numbers separated by blanks, then the face (which may hold blanks).
    // A number not followed by a blank is the last one read.
    int numbers[6] = {m_nX, m_nY, m_nHeight, m_nWeight, m_nItalic, m_nUnderline};
    QString rest = row.CsVal.trimmed();
    int read = 0;
    while (read < 6 && !rest.isEmpty()) {
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        numbers[read++] =
            ScanDecimalInt(blank < 0 ? QStringView(rest) : QStringView(rest).left(blank));
        rest = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    }
    m_nX = numbers[0];
    m_nY = numbers[1];
    m_nHeight = numbers[2];
    m_nWeight = numbers[3];
    m_nItalic = numbers[4];
    // A shorter value such as "100 200 12" changes only x, y and height; width stays 0, and
    // underline and face keep the default font's.
    if (read == 6) {
        m_nWidth = numbers[5] / 10;
        m_nUnderline = numbers[5] % 10;
        if (!rest.isEmpty()) m_strFace = rest;
    }
}

int CKqPrintField::SplitLines(QStringList& lines) const {
    lines.clear();
    QString rest = m_nNumber >= kFirstUserField ? m_strName : m_strText;
    int lineBytes = m_nWidth > 0 ? m_nWidth : fw::gbk::byteLength(rest);
    // Two bytes are the least that hold a double-byte character; with less, a pass could take
    // nothing and the loop would not end. Width 4 cuts ten single-byte characters into 4, 4 and 2;
    // width 0 gives one line, and an empty text one empty line.
    if (lineBytes < 2) lineBytes = 2;
    while (fw::gbk::byteLength(rest) > lineBytes) {
        const QString line = fw::gbk::leftBytes(rest, lineBytes);
        lines << line;
        rest = rest.mid(line.size());
    }
    lines << rest;
    return lines.size();
}

void CKqPrintField::Print(fw::PrintDC* dc) const {
    const double horizontal = dc->unitsPerTenthMmX();
    const double vertical = dc->unitsPerTenthMmY();

    fw::LogFont font = DefaultFont();
    // With 8 units per tenth of a millimetre, height 12 becomes 12 * 8 * 2.539 = 243.8, cut to
    // 243.
    font.lfHeight = static_cast<int>(m_nHeight * vertical * kTenthMmPerHundredthInch);
    font.lfItalic = static_cast<unsigned char>(m_nItalic);
    font.lfUnderline = static_cast<unsigned char>(m_nUnderline);
    font.lfWeight = m_nWeight;
    font.lfFaceName = m_strFace;

    const int x = static_cast<int>(m_nX * horizontal);
    const int y = static_cast<int>(m_nY * vertical);

    const fw::LogFont previous = dc->selectFont(font);
    // Measured after selectFont, since the line height depends on the chosen font.
    const int lineHeight = dc->textExtent(QStringLiteral("A")).height();
    QStringList lines;
    const int count = SplitLines(lines);
    // Spreads the lines evenly round y: with a line height of 40, one line is drawn at y, two at y
    // - 20 and y + 20, three at y - 40, y and y + 40.
    int top = y - (count - 1) * lineHeight / 2;
    for (const QString& line : lines) {
        dc->textOut(x, top, line);
        top += lineHeight;
    }
    dc->selectFont(previous);
}
