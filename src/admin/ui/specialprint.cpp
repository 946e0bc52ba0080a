/*
 * Keeps the paper size and print fields of one special-print item in the database and converts
 * them to and from display texts. CSpecialPrintSettings holds just the database and the item, so
 * loads, stores and deletes go straight to the stored rows. ParsePaper checks a typed size while
 * SavePaper stores what it is given, so the check has to come first. CCoordinateChartPrinter
 * stands apart and draws a fixed measuring grid.
 */
#include "admin/ui/specialprint.h"

#include <QRect>

#include "base/kqdbset.h"
#include "base/kqparam.h"
#include "platform/print/printdc.h"
#include "ui/kqprintfield.h"

const QStringList& CSpecialPrintSettings::StandardPapers() {
    static const QStringList papers = {
        QStringLiteral("3556 x 2794 宽行打印纸"), QStringLiteral("2100 x 2970 A4纸"),
        QStringLiteral("2970 x 4200 A3纸"),       QStringLiteral("1480 x 2100 A5纸"),
        QStringLiteral("1820 x 2570 B5纸"),       QStringLiteral("2600 x 3680 8开"),
        QStringLiteral("1840 x 2600 16开"),       QStringLiteral("1400 x 2030 大32开"),
    };
    return papers;
}

// The match is on opening characters: 2100 and 2970 give "2100 x 2970", which opens the entry at
// index 1, while 2000 and 3000 open none and get -1. New standard entries must keep this exact
// spacing to be found.
QString CSpecialPrintSettings::PaperText(int width, int height, int* standard) {
    const QString text = QStringLiteral("%1 x %2").arg(width).arg(height);
    const QStringList& papers = StandardPapers();
    for (int i = 0; i < papers.size(); ++i) {
        if (!papers[i].startsWith(text)) continue;
        if (standard) *standard = i;
        return papers[i];
    }
    if (standard) *standard = -1;
    return text + QStringLiteral(" 自定义");
}

// "2100 x 2970 A4纸" gives 2100, skips to the next ASCII digit and gives 2970; the 4 of A4 is not
// read. The outputs may already be written when a refusal is answered.
QString CSpecialPrintSettings::ParsePaper(const QString& typed, int& width, int& height) {
    const QString text = typed.trimmed();
    qsizetype at = 0;
    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) ++at;
    bool ok = false;
    width = text.left(at).toInt(&ok);
    // A width is a number that opens the text as "%d" writes it.
    if (!ok || text.left(at) != QString::number(width))
        return QStringLiteral("未录入有效的纸张宽度！");
    while (at < text.size() && !(text[at].isDigit() && text[at].unicode() < 128)) ++at;
    const qsizetype from = at;
    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) ++at;
    // A missing or overflowing height converts to 0, so the minimum below refuses it without a
    // check of its own.
    height = text.mid(from, at - from).toInt();
    if (width < 500 || height < 500) return QStringLiteral("纸张太小！");
    return QString();
}

void CSpecialPrintSettings::LoadPaper(int& width, int& height) {
    CKqSpecialPrinter printer;
    printer.LoadPaperSize(m_item, m_db);
    width = printer.m_nPaperWidth;
    height = printer.m_nPaperLength;
}

void CSpecialPrintSettings::SavePaper(int width, int height) {
    CKqSpecialPrinter printer;
    printer.m_nPaperWidth = width;
    printer.m_nPaperLength = height;
    printer.SavePaperSize(m_item, m_db);
}

// A largest number of 37 gives 1000, and 1004 gives 1005; an item without fields counts as 0.
int CSpecialPrintSettings::NextFieldNumber() const {
    const int largest = QueryScalarLong(
        m_db, {"Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=?", {m_item}});
    return std::max(largest + 1, CKqPrintField::kFirstUserField);
}

QString CSpecialPrintSettings::StoreField(const CKqPrintField& field, bool adding, int oldNumber) {
    if (adding && field.m_nNumber < CKqPrintField::kFirstUserField)
        return QStringLiteral("用户自定义字域的序号应不小于1000！");
    // An edit that keeps its number skips this check, since it would find its own row.
    if ((adding || field.m_nNumber != oldNumber) &&
        QueryScalarLong(m_db, {"Select Count(*) From SysCsTab Where Cs=? And CsN=?",
                               {m_item, field.m_nNumber}}) > 0)
        return QStringLiteral("字域序号重复！");
    // Removing the old row and writing the new one are committed together, so a changed number
    // does not leave both rows or neither.
    fw::Transaction transaction(*m_db);
    if (!adding) CKqParam(m_db).Delete(m_item, oldNumber);
    field.Save(m_item, m_db);
    transaction.commit();
    return QString();
}

void CSpecialPrintSettings::DeleteField(int number) {
    CKqParam(m_db).Delete(m_item, number);
}

QStringList CSpecialPrintSettings::RowTexts(const CKqPrintField& f) {
    return {QString::number(f.m_nNumber),
            f.m_strName,
            QStringLiteral("(%1,%2)").arg(f.m_nX).arg(f.m_nY),
            QString::number(f.m_nHeight),
            QString::number(f.m_nWeight),
            f.m_nItalic ? QStringLiteral("是") : QStringLiteral("否"),
            f.m_nUnderline ? QStringLiteral("有") : QStringLiteral("无"),
            f.m_strFace,
            QString::number(f.m_nWidth)};
}

void CCoordinateChartPrinter::OnPrint(fw::PrintDC* dc, fw::PrintInfo*) {
    // Units are tenths of a millimetre: squares of 51 with corners every 50.
    dc->setPen(1, 0);
    // The last square starts at 1950 across and 2350 down, so the grid ends at the labels 2000 and
    // 2400.
    for (int top = 50; top < 2400; top += 50)
        for (int left = 50; left < 2000; left += 50)
            dc->rectangle(QRect(QPoint(dc->tenthMmToX(left), dc->tenthMmToY(top)),
                                QPoint(dc->tenthMmToX(left + 51), dc->tenthMmToY(top + 51))));
    for (int label = 200; label <= 2400; label += 200)
        dc->textOut(dc->tenthMmToX(0), dc->tenthMmToY(label - 10), QString::number(label));
    for (int label = 200; label <= 2000; label += 200)
        dc->textOut(dc->tenthMmToX(label - 20), dc->tenthMmToY(20), QString::number(label));
}
