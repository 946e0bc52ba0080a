// The voucher view's drawing: the total row, the account cell without a name
// column and the voucher number of a multi-page printout.
#include <QPainter>
#include <cmath>

#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/ui/kqprinterutil.h"
#include "forms/kqformdef.h"
#include "ledger/ui/dulkpzdoc.h"
#include "ledger/ui/dulkpzview.h"
#include "platform/print/printdc.h"
#include "platform/ui/fonts.h"

using namespace kqgrid;

// A voucher on one page gives 第12号, while page 2 of 3 gives 第12(2/3)号; the page counter appears
// from two pages on.
QString CDulkpzView::PrintedNumberText(const QString& number, int page, int pages) {
    QString text = QStringLiteral("第") + number;
    if (pages >= 2) text += QString::asprintf("(%d/%d)", page, pages);
    return text + QStringLiteral("号");
}

// In print the 凭证号前导 note carries the whole number text, so the number and suffix notes return
// false and leave text as it came. On screen, or without a document, the base class prepares the
// note.
bool CDulkpzView::PrepareNoteText(const CKqGridDC& dc, const CKqFormNote& note, QString& text) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc || !dc.printing) return CForthView::PrepareNoteText(dc, note, text);
    if (note.sNote == QStringLiteral("凭证号") || note.sNote == QStringLiteral("凭证号后缀"))
        return false;
    if (note.sNote != QStringLiteral("凭证号前导"))
        return CForthView::PrepareNoteText(dc, note, text);
    QString number = QStringLiteral("凭证号");
    doc->GetNoteFieldText(number);
    int page = 1, pages = 1;
    const int rpp = GetRowsPerPage(true);
    // Pages round up: 11 rows at 5 a page make (11 + 4) / 5 = 3 pages, and a first row of 5 lies
    // on page 5 / 5 + 1 = 2. A row count per page of zero or less keeps page 1 of 1 and avoids the
    // division.
    if (rpp > 0) {
        pages = (doc->GetRowCount() + rpp - 1) / rpp;
        page = dc.first / rpp + 1;
    }
    text = PrintedNumberText(number, page, pages);
    return true;
}

bool CDulkpzView::DrawSpecialCell(CKqGridDC& dc, int row, int column, const QString& region) {
    CDulkpzDoc* doc = GetDoc();
    if (!doc) return false;
    // For the printed 凭证号 cell this returns true without drawing, because PrepareNoteText has put
    // the number into the leading note.
    if (region != kText)
        return dc.printing && NoteName(row, column, region) == QStringLiteral("凭证号");
    if (Column(CDulkpzDoc::FieldName) >= 0 || FieldOf(column) != CDulkpzDoc::FieldAccount)
        return false;
    // A code the chart does not know has no name: the code itself stays in
    // sight (in the colour of its mark) for the bookkeeper to put right.
    const CKqStringArray& cells = doc->m_rows.GetAt(row);
    // The account's name is read from the slot just past the last column's cell.
    const QString fullName = cells.value(doc->GetColumnCount());
    const QString shown = fullName.isEmpty() ? cells.value(column) : fullName;
    DrawFieldText(dc, row, column, kText, shown, doc->ColumnOf(column).colFormat.align);
    return true;
}

void CDulkpzView::DrawTotalRowFrame(CKqGridDC& dc) {
    if (!dc.painter) return;
    const int account = Column(CDulkpzDoc::FieldAccount);
    DrawFieldText(dc, 0, account, kFormFoot, QStringLiteral("合      计"), QStringLiteral("MID"));
    QPainter& painter = *dc.painter;
    painter.save();
    // The printed line is a quarter of a millimetre wide but at least one pixel, since Qt takes a
    // pen width of 0 as a hairline on any device.
    const int width = dc.printing ? std::max(1, GetPixelsPerQuarterMm(painter.device())) : 1;
    painter.setPen(QPen(fw::colorFromRef(m_printFormat.m_nFormLine), width, Qt::SolidLine));
    for (int field : {CDulkpzDoc::FieldAccount, CDulkpzDoc::FieldDebit, CDulkpzDoc::FieldCredit})
        DrawTotalColumnBorders(Column(field), dc);
    painter.restore();
}

void CDulkpzView::SumDebitCredit(const CKqGridDC& dc, double& debit, double& credit) const {
    debit = SumColumn(dc, Column(CDulkpzDoc::FieldDebit));
    credit = SumColumn(dc, Column(CDulkpzDoc::FieldCredit));
}

QStringList CDulkpzView::TotalRowTexts(const CKqGridDC& dc) const {
    double debit = 0, credit = 0;
    SumDebitCredit(dc, debit, credit);
    // Sums of doubles can leave tiny residues, so a gap up to 0.001 counts as balanced and gives
    // an empty text; 100.00 against 99.99 is shown.
    const QString difference =
        std::fabs(debit - credit) > 0.001
            ? QStringLiteral("借-贷=") + FormatNumber(debit - credit, 0, 2, 2)
            : QString();
    return {difference, FormatNumber(debit, 0, 2, 2), FormatNumber(credit, 0, 2, 2)};
}

void CDulkpzView::PrintTotals(CKqGridDC& dc) {
    // The indexes below rely on the order TotalRowTexts returns: difference, debit, credit.
    const QStringList texts = TotalRowTexts(dc);
    DrawFieldText(dc, 0, Column(CDulkpzDoc::FieldSummary), kFormFoot, texts.at(0),
                  QStringLiteral("MID"));
    DrawFieldText(dc, 0, Column(CDulkpzDoc::FieldDebit), kFormFoot, texts.at(1),
                  QStringLiteral("RIGHT"));
    DrawFieldText(dc, 0, Column(CDulkpzDoc::FieldCredit), kFormFoot, texts.at(2),
                  QStringLiteral("RIGHT"));
}
