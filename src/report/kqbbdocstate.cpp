// The texts of the edited sheet's cells: four parts joined by the character
// 1, read for display and editing and written part by part.
#include <climits>

#include "base/caculate.h"
#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/smallutil.h"
#include "report/kqbbdocstate.h"

namespace {

constexpr QChar kSeparator(CKqbbData::kCellSeparator);
constexpr QChar kEsc(CKqbbData::kFormatCode);

// The text with every in-text format code removed.
QString plainText(const QString& text) {
    // Most of the work is skipped for a text without the code character, which is returned
    // unchanged.
    if (!text.contains(kEsc)) return text;
    QString plain = text;
    int count = INT_MAX;
    // The stripped text is read back from plain, which this call edits in place, so the caller's
    // text must be copied first.
    CKqPathUtil().GetDisplayLength(plain, count);
    return plain;
}

// Part 0 to 2 of a cell text, or (part 3) all that follows the third separator.
QString partOf(const QString& cellText, int part) {
    return CKqbbData::GetCellPart(cellText, part);
}

bool hasPart(const QString& cellText, int part) {
    // Part n exists once n separators precede it: a text with two separators has parts 0 to 2 but
    // no part 3.
    return cellText.count(kSeparator) >= part;
}

}  // namespace

QString CKqbbDocState::LeadingFormatCodes(const QString& text) {
    // Only the unbroken run of codes at position 0 counts; codes after the first ordinary
    // character belong to the text.
    return text.left(FormatCodeScanner(text).CodeRunEnd(0));
}

QString CKqbbDocState::StripValue(const QString& text) {
    // Cuts exactly what LeadingFormatCodes returns, so the two results joined give the original
    // text. Codes further in stay, unlike in plainText.
    return text.mid(LeadingFormatCodes(text).size());
}

QString CKqbbDocState::PrefixFormatCodes(const QString& withCodes, const QString& text) {
    return LeadingFormatCodes(withCodes) + text;
}

QString CKqbbDocState::GetCellPartPlain(const QString& cellText, int part) {
    // A missing part and an empty part both come back as an empty text, so callers cannot tell
    // them apart.
    if (!hasPart(cellText, part)) return QString();
    return plainText(partOf(cellText, part));
}

QString CKqbbDocState::GetCellText(int column, int row, int part) const {
    if (!IsInSheet(column, row)) return QString();
    const QString cell = m_data.aText.value(m_data.CellIndex(row, column));
    const QString mother = partOf(cell, MotherText);
    if (part == MotherText) return mother;
    // The other parts take on the mother text's leading codes for display. The result can
    // therefore hold codes even when the part itself is empty.
    return PrefixFormatCodes(mother, partOf(cell, part));
}

QString CKqbbDocState::GetCurrentCellText(int column, int row) const {
    if (m_nEditMode == SubTableValue && IsInSheet(column, row) &&
        IsCaption(m_data.aText.value(m_data.CellIndex(row, column))))
        return GetCellText(column, row, MotherText);
    return GetCellText(column, row, m_nEditMode);
}

bool CKqbbDocState::IsCaption(const QString& cellText) {
    // Codes are removed before the test, so a mother text of codes alone is no caption, and
    // neither is ",,". A text such as "1,234" leaves "1234" and is one.
    return !plainText(partOf(cellText, MotherText)).remove(u',').isEmpty();
}

QString CKqbbDocState::GetCellPartForEdit(const QString& cellText, int part, bool keepCodes) {
    const QString mother = partOf(cellText, MotherText);
    const QString later = part > MotherText ? partOf(cellText, part) : QString();
    // An empty later part falls back to the mother text, here without its codes and below with
    // them, so the editor may show text that is not stored in the part being edited.
    if (!keepCodes) return !later.isEmpty() ? later : plainText(mother);
    if (part == MotherText || later.isEmpty()) return mother;
    return PrefixFormatCodes(mother, later);
}

QString CKqbbDocState::GetCellEditText(int column, int row, bool keepCodes,
                                       bool applyNumberFormat) const {
    if (!IsInSheet(column, row)) return QString();
    const int index = m_data.CellIndex(row, column);
    const QString text = GetCellPartForEdit(m_data.aText.value(index), m_nEditMode, keepCodes);
    // The format array may be shorter than the sheet; a cell without an entry keeps its text
    // unformatted.
    if (!applyNumberFormat || index < 0 || index >= m_data.aNumFormat.size()) return text;
    const CKqbbPair format = m_data.aNumFormat[index];
    if (format.x < 0) return text;
    const QString plain = plainText(text);
    // The number test needs the text without codes, but a text that is not a number is returned
    // with them. The leading codes are put back in front of the formatted number.
    if (!IsNumber(plain)) return text;
    return LeadingFormatCodes(text) +
           FormatNumber(CCaculate::ReadNumber(plain), 0, format.x, format.y);
}

QString CKqbbDocState::SetCellPart(const QString& cellText, const QString& newText, int part) {
    QString text = cellText;
    QString value = newText;
    if (part == MotherText || part == SubTableValue) {
        // Judged on the cell text as it stood before this call, not on newText.
        const bool caption = IsCaption(text);
        // A cell with a mother-table text keeps no sub-table value.
        if (part == SubTableValue && caption) value.clear();
        if (part == MotherText && caption && text.count(kSeparator) >= 3)
            text.truncate(text.lastIndexOf(kSeparator));
    }
    // The value is stored without leading codes because GetCellText adds the mother text's codes
    // on reading. Kept here, they would appear twice and pile up with each edit.
    if (part == SubTableValue) value = StripValue(value);

    QStringList parts = text.split(kSeparator);
    if (part >= SubTableValue) {
        // The first three parts are filled up with empty ones so that the value always follows the
        // third separator. Storing "7" in an empty cell gives three separators and then "7". An
        // older value is dropped whole, even if it holds separators itself.
        QStringList head = parts.mid(0, SubTableValue);
        while (head.size() < SubTableValue) head << QString();
        return head.join(kSeparator) + kSeparator + value;
    }
    while (parts.size() <= part) parts << QString();
    // Splitting and joining keeps the parts on either side. With parts "a" and "b", setting part 2
    // to "c" first adds an empty part and then gives "a", "b", "c" joined by two separators.
    parts[part] = value;
    return parts.join(kSeparator);
}

void CKqbbDocState::SetCellText(int column, int row, const QString& text) {
    if (!IsInSheet(column, row)) return;
    const int index = m_data.CellIndex(row, column);
    // The text array may be shorter than the sheet. It is grown to the full cell count, so the
    // indexed write below stays within it.
    if (index >= m_data.aText.size())
        m_data.aText.resize(qsizetype(m_data.nRowNum) * m_data.nColNum);
    // A formula or audit text is shown after the mother text's leading
    // codes (GetCellText); those codes are not the formula's own.
    const bool formula = m_nEditMode == FetchFormula || m_nEditMode == AuditFormula;
    m_data.aText[index] =
        SetCellPart(m_data.aText[index], formula ? StripValue(text) : text, m_nEditMode);
}

bool CKqbbDocState::IsInSheet(int column, int row) const {
    return column >= 0 && row >= 0 && column < m_data.nColNum && row < m_data.nRowNum;
}

void CKqbbDocState::GetAllText(QStringList& texts, int part) const {
    const qsizetype cells = qsizetype(m_data.nRowNum) * m_data.nColNum;
    // With a negative product the caller's list is left as it was, not cleared.
    if (cells < 0) return;
    texts.clear();
    texts.reserve(cells);
    for (qsizetype i = 0; i < cells; ++i) texts << GetCellPartPlain(m_data.aText.value(i), part);
}

void CKqbbDocState::SetAllText(const QStringList& texts, int part) {
    const qsizetype cells = qsizetype(m_data.nRowNum) * m_data.nColNum;
    // All or nothing: unless both lists match the cell count exactly, no cell is changed, since
    // texts are matched to cells by position alone.
    if (texts.size() != cells || m_data.aText.size() != cells) return;
    for (qsizetype i = 0; i < cells; ++i) {
        QString& cell = m_data.aText[i];
        // GetAllText hands out mother texts without codes, so the leading codes still in the cell
        // are put back here. Otherwise writing the texts back would lose the formatting.
        const QString text = part == MotherText ? PrefixFormatCodes(cell, texts[i]) : texts[i];
        cell = SetCellPart(cell, text, part);
    }
}

CKqbbCellFormat CKqbbDocState::GetCellFormat(int column, int row) const {
    CKqbbCellFormat f;
    const CKqbbData& s = m_data;
    // Left and top: the cell's own grid point; right: the point to its right
    // (vertical line); bottom: the point below it (horizontal line).
    const int own = s.PointIndex(row, column), right = s.PointIndex(row, column + 1),
              below = s.PointIndex(row + 1, column);
    // In each pair x belongs to the vertical line at the point and y to the horizontal one. The
    // cell at row 2, column 3 takes its right border from the x of point (2, 4) and its bottom
    // border from the y of point (3, 3). An index outside the array yields a default pair.
    const auto lines = [&](const QVector<CKqbbPair>& points, int out[4]) {
        out[0] = points.value(own).x;
        out[1] = points.value(own).y;
        out[2] = points.value(right).x;
        out[3] = points.value(below).y;
    };
    lines(s.aLineStyle, f.style);
    lines(s.aLineColor, f.colour);
    const int cell = s.CellIndex(row, column);
    f.back = s.aBackColor.value(cell, 0xFFFFFF);
    f.align = s.aAlign.value(cell);
    f.spanFrom = s.aSpanFrom.value(cell);
    f.spanTo = s.aSpanTo.value(cell);
    return f;
}

bool CKqbbDocState::HasUnsavedChanges() const {
    if (!m_structLog.isEmpty()) return true;
    // Any value other than 0 counts, negative ones too. The undo and redo lists play no part, so
    // undoing a change does not clear this state by itself.
    for (int mark : m_aChanged)
        if (mark != 0) return true;
    return false;
}
