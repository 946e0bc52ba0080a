// The grid bound to its form document: layout, cell exchange, cell drawing
// and the total row.
#include "forms/ui/forthview.h"

#include <QListWidget>
#include <QMenu>
#include <QPainter>

#include "base/kqpathutil.h"
#include "base/kqutil.h"
#include "base/ui/kqprinterutil.h"
#include "forms/kqformdef.h"
#include "forms/ui/kqdoc.h"
#include "forms/ui/kqgridarea.h"
#include "platform/print/printdc.h"
#include "platform/sys/clock.h"
#include "platform/sys/interaction.h"
#include "platform/ui/fonts.h"
#include "shell/kqenvironment.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/outbox.h"

using namespace kqgrid;

CForthView::CForthView(QWidget* parent) : CKqFormView(parent) {}

CKqDoc* CForthView::GetKqDoc() const {
    return dynamic_cast<CKqDoc*>(document());
}

QListWidget* CForthView::GetOutputListBox() {
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    return frame && frame->outBox() ? frame->outBox()->listBox() : nullptr;
}

bool CForthView::IsOutputBoxVisible() {
    CKqApp* app = KqApp();
    CKqMainFrm* frame = app ? app->GetMainFrm() : nullptr;
    return frame && frame->outBox() && frame->outBox()->isVisible();
}

void CForthView::InitLayout() {
    CKqDoc* doc = GetKqDoc();
    if (!doc) {
        CKqFormView::InitLayout();
        return;
    }
    doc->UpdateReadOnly();
    m_nLeftMargin = m_nTopMargin = m_nRightMargin = m_nBottomMargin = 10;
    m_bEditable = !doc->m_bReadOnly;
    // The column-header blocks frame the header rows; the column lines run
    // through the body.
    m_bVerticalLines = false;
    SetRegionCounts(std::max(1, doc->GetRowCount()), doc->m_formDef.nTopNum, m_nTotalRows,
                    int(doc->m_headLines.size()), int(doc->m_tailLines.size()));
    SetColumnWidths(doc->m_colWidths);
    // Each form of a kind keeps its own stored print format.
    m_nFormNo = doc->m_formDef.nFlag;
    m_printFormat.m_strFieldMode = QString::asprintf("%d", doc->m_formDef.nForm);
    auto place = [&](const QString& region, const QVector<CKqDoc::NoteLine>& lines) {
        for (int line = 0; line < lines.size(); ++line) {
            CKqPairArray pairs;
            for (int field : lines.at(line).fields) {
                const CKqFormNote& note = doc->m_formDef.m_notes.at(field);
                pairs.Add(note.Position() * 10, std::max(1, note.EditLength()));
            }
            SetNoteFields(region, line, pairs);
        }
    };
    place(kHead, doc->m_headLines);
    place(kFoot, doc->m_tailLines);
    if (m_bEditable && ShowsOutputBox()) {
        CKqMainFrm* frame = KqApp() ? KqApp()->GetMainFrm() : nullptr;
        if (frame && frame->outBox()) frame->outBox()->show();
    }
    if (QListWidget* list = GetOutputListBox()) list->clear();
}

bool CForthView::GetCellValue(int row, int column, const QString& region, QString& text,
                              QString& type, int& width, int& decimals) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return CKqFormView::GetCellValue(row, column, region, text, type, width, decimals);
    return doc->GetCellValue(row, column, region == kTail ? kFoot : region, text, type, width,
                             decimals);
}

void CForthView::SetCellValue(int row, int column, const QString& region, const QString& text) {
    if (CKqDoc* doc = GetKqDoc()) doc->SetCellValue(row, column, region, text);
}

void CForthView::AppendRows(int n) {
    if (CKqDoc* doc = GetKqDoc()) doc->AppendRows(n);
}

void CForthView::InsertRows(int row, int lastOldRow, int count) {
    if (CKqDoc* doc = GetKqDoc()) doc->InsertRows(row, lastOldRow, count);
}

int CForthView::GetCellTextColor(int, int, const QString& region) {
    return GetRegionTextColor(region);
}

void CForthView::DrawFieldText(CKqGridDC& dc, int row, int column, const QString& region,
                               const QString& text, const QString& align) {
    if (!dc.painter || text.isEmpty()) return;
    const QRect rect = GetCellRect(row, column, region, dc);
    if (rect.isEmpty()) return;
    QPainter& painter = *dc.painter;
    painter.save();
    painter.setFont(fw::toQFont(GetRegionFont(region == kFormFoot ? kText : region, dc.printing)));
    painter.setPen(fw::colorFromRef(GetCellTextColor(column, row, region)));
    const Qt::Alignment h = align == QStringLiteral("RIGHT") ? Qt::AlignRight
                            : align == QStringLiteral("MID") ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(h | Qt::AlignVCenter | Qt::TextSingleLine),
                     text);
    painter.restore();
}

void CForthView::DrawCell(CKqGridDC& dc, int row, int column, const QString& region) {
    CKqDoc* doc = GetKqDoc();
    if (!doc || DrawSpecialCell(dc, row, column, region)) return;
    QString text, type;
    int width = 0, decimals = 0;
    if (region != kText) {
        if (!doc->GetCellValue(row, column, region, text, type, width, decimals)) return;
        DrawFieldText(dc, row, column, region, text, QStringLiteral("LEFT"));
        return;
    }
    if (column >= doc->GetColumnCount()) return;
    text = doc->GetShownText(row, column);
    const CKqDoc::Column& info = doc->ColumnOf(column);
    if (info.colFormat.IsNumber())
        text = FormatNumber(StrToDouble(text), 0, info.lessDecimals, info.moreDecimals);
    DrawFieldText(dc, row, column, kText, text, info.colFormat.align);
}

bool CForthView::PrepareNoteText(const CKqGridDC&, const CKqFormNote& note, QString& text) {
    FillNoteFieldValues(note.sNote, text);
    return true;
}

void CForthView::DrawNoteFields(CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc || !dc.painter) return;
    QPainter& painter = *dc.painter;
    for (CKqFormNote note : doc->m_formDef.m_notes) {
        if (note.bIsSystem) continue;
        ExpandPageMacro(dc, note);
        QString text = note.sWords;
        if (!PrepareNoteText(dc, note, text) || text.isEmpty()) continue;
        const QString region = note.bIsTail ? kFoot : kHead;
        if (note.nRow < 0 || note.nRow >= (note.bIsTail ? m_nFootLines : m_nHeadLines)) continue;
        const QFont font = fw::toQFont(GetRegionFont(region, dc.printing));
        const int x = GetMargins(dc.printing).left() +
                      GetTableWidth(dc.printing) * note.Position() * 10 / 1000;
        const int y = GetRowY(note.nRow, dc, region);
        painter.save();
        painter.setFont(font);
        painter.setPen(fw::colorFromRef(GetRegionTextColor(region)));
        painter.drawText(x, y + QFontMetrics(font, painter.device()).ascent(), text);
        painter.restore();
    }
}

void CForthView::ExpandPageMacro(const CKqGridDC& dc, CKqFormNote& note) {
    const QString& name = note.sNote;
    if (name.startsWith(QStringLiteral("页码")) || name.startsWith(QStringLiteral("套打页码"))) {
        FormatPageNumber(dc, note);
        return;
    }
    if (!m_pEnv) return;
    if (name.startsWith(QStringLiteral("主体名"))) {
        note.sWords = m_pEnv->GetUnitName();
    } else if (name.startsWith(QStringLiteral("主管名"))) {
        note.sWords = m_pEnv->GetSupervisor();
    } else if (name.startsWith(QStringLiteral("操作员"))) {
        note.sWords = m_pEnv->GetOperatorName() + QLatin1Char('(') + m_pEnv->GetOperatorNo() +
                      QLatin1Char(')');
    } else if (name.startsWith(QStringLiteral("当前时间"))) {
        const QDate today = fw::clock::today();
        note.sWords.replace(QStringLiteral("#yy"), QString::number(today.year()))
            .replace(QStringLiteral("#mm"), QString::number(today.month()))
            .replace(QStringLiteral("#dd"), QString::number(today.day()))
            .replace(QStringLiteral("#fy"), QString::number(m_pEnv->GetYear()));
    }
}

void CForthView::FormatPageNumber(const CKqGridDC& dc, CKqFormNote& note) {
    const QString words = note.sWords;
    note.sWords.clear();
    // Page numbers belong to paper; a pre-printed form is not printed here,
    // so only the plain page-number notes are filled.
    if (!dc.printing || !note.sNote.startsWith(QStringLiteral("页码"))) return;
    const int rowsPerPage = GetRowsPerPage(true);
    if (rowsPerPage < 1) return;
    const int pages = (std::max(1, m_nTextRows) - 1) / rowsPerPage + 1;
    const int page = dc.first / rowsPerPage + 1;
    note.sWords = words.isEmpty() ? QStringLiteral("第 #pp 页") : words;
    note.sWords.replace(QStringLiteral("#pp"), QString::number(page))
        .replace(QStringLiteral("#pt"), QString::number(pages));
}

QStringList CForthView::BlockTextLines(const QString& words) {
    QStringList lines{QString()};
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i) != QLatin1Char('\\')) {
            lines.last() += words.at(i);
        } else if (i + 1 < words.size() && words.at(i + 1) == QLatin1Char('\\')) {
            lines.last() += QLatin1Char('\\');
            ++i;
        } else {
            lines << QString();
        }
    }
    return lines;
}

void CForthView::DrawPageDecorations(CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc || !dc.painter || GetRowsPerPage(dc.printing) < 1) return;
    if (!doc->m_formDef.sFna.isEmpty())
        DrawNoteText(0, dc, doc->m_formDef.sFna, QStringLiteral("MID"), kTopic);
    DrawColumnHeaderBlocks(dc);
}

void CForthView::DrawColumnHeaderBlocks(CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc || !dc.painter || m_nFormHeadRows < 1 || m_nColumns < 1) return;
    const bool p = dc.printing;
    QPainter& painter = *dc.painter;
    painter.save();
    const int lineWidth = p ? std::max(1, GetPixelsPerQuarterMm(painter.device())) : 1;
    const QPen pen(fw::colorFromRef(m_printFormat.m_nFormLine), lineWidth, Qt::SolidLine,
                   Qt::FlatCap);
    const QFont font = fw::toQFont(GetRegionFont(kFormHead, p));
    const QFontMetrics metrics(font, painter.device());
    painter.setFont(font);
    for (const CKqFormTopWord& block : doc->m_formDef.m_topWords) {
        const int c1 = std::max(block.nCol1, 1) - 1;
        const int c2 = std::min(block.nCol2, m_nColumns) - 1;
        const int r1 = std::max(block.nRow1, 1) - 1;
        const int r2 = std::min(block.nRow2, m_nFormHeadRows) - 1;
        if (c1 > c2 || r1 > r2) continue;
        const int left = GetColumnLineX(c1, p, kText, 0);
        const int right = GetColumnLineX(c2 + 1, p, kText, 0);
        const int top = GetRowTop(r1, dc, kFormHead);
        const int bottom = GetRowTop(r2 + 1, dc, kFormHead);
        painter.setPen(pen);
        if (left > 0) painter.drawLine(left, top, left, bottom);
        if (top > 0) painter.drawLine(left, top, right, top);
        // The lines share the box's height, each with equal room above and
        // below, and are centred unless the box is hardly wider than a line.
        const QStringList lines = BlockTextLines(block.sWords);
        const int n = int(lines.size());
        const int h = metrics.height();
        const int margin = bottom - top >= n * h ? (bottom - top - n * h) / (2 * n) : 0;
        painter.setPen(fw::colorFromRef(GetRegionTextColor(kFormHead)));
        for (int i = 0; i < n; ++i) {
            const QRect strip(left, top + i * (h + 2 * margin), right - left, h + 2 * margin);
            const int width = metrics.horizontalAdvance(lines.at(i));
            const int x = strip.width() < width + 5 ? left : left + (strip.width() - width) / 2;
            painter.save();
            painter.setClipRect(strip);
            painter.drawText(x, strip.top() + margin + metrics.ascent(), lines.at(i));
            painter.restore();
        }
    }
    painter.restore();
}

void CForthView::DrawExtras(CKqGridDC& dc) {
    DrawPageDecorations(dc);
    DrawNoteFields(dc);
    if (m_nFormFootRows < 1) return;
    DrawTotalRowFrame(dc);
    PrintTotals(dc);
}

void CForthView::TotalRowRange(const CKqGridDC& dc, int& first, int& last) const {
    const CKqDoc* doc = GetKqDoc();
    const int rows = doc ? doc->GetRowCount() : 0;
    first = 0;
    last = rows;
    if (!dc.printing) return;
    const int rpp = GetRowsPerPage(true);
    last = std::min(rows, dc.first + std::max(rpp, 0));
    if (doc && doc->m_entry.PageTotals) first = dc.first;
}

double CForthView::SumColumn(const CKqGridDC& dc, int column) const {
    const CKqDoc* doc = GetKqDoc();
    if (!doc || column < 0) return 0;
    int first = 0, last = 0;
    TotalRowRange(dc, first, last);
    double sum = 0;
    for (int r = first; r < last; ++r) sum += StrToDouble(doc->m_rows.GetAt(r).value(column));
    return sum;
}

void CForthView::DrawTotalRowFrame(CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc || !dc.painter) return;
    // The caption goes into the widest text column before the first numeric
    // column that follows one.
    int caption = -1;
    for (int c = 0; c < doc->GetColumnCount(); ++c) {
        const CKqColumnFormat& f = doc->ColumnOf(c).colFormat;
        if (f.IsNumber() || f.kind != CKqColumnFormat::Fixed) {
            if (caption >= 0) break;
            continue;
        }
        if (caption < 0 || doc->m_colWidths.value(c) > doc->m_colWidths.value(caption)) caption = c;
    }
    if (caption >= 0) {
        const bool running = dc.printing && !doc->m_entry.PageTotals;
        QString text = running ? QStringLiteral("累计") : QStringLiteral("合计");
        const int width = doc->m_colWidths.value(caption);
        if (width >= 7) text = text.left(1) + QString((width - 4) / 3, u' ') + QStringLiteral("计");
        DrawFieldText(dc, 0, caption, kFormFoot, text, QStringLiteral("MID"));
    }
    for (int c = 0; c < doc->GetColumnCount(); ++c) {
        const CKqColumnFormat& f = doc->ColumnOf(c).colFormat;
        if (f.IsNumber() || f.kind != CKqColumnFormat::Fixed) DrawTotalColumnBorders(c, dc);
    }
}

void CForthView::DrawTotalColumnBorders(int column, CKqGridDC& dc) {
    if (!dc.painter || column < 0 || column >= m_nColumns) return;
    const int top = GetRowTop(0, dc, kFormFoot);
    const int bottom = GetRowTop(1, dc, kFormFoot);
    for (int x : {GetColumnLineX(column, dc.printing, kText, 0),
                  GetColumnLineX(column + 1, dc.printing, kText, 0)})
        dc.painter->drawLine(x, top, x, bottom);
}

void CForthView::PrintTotals(CKqGridDC& dc) {
    CKqDoc* doc = GetKqDoc();
    if (!doc) return;
    for (int c = 0; c < doc->GetColumnCount(); ++c) {
        const CKqDoc::Column& info = doc->ColumnOf(c);
        if (!info.colFormat.IsNumber() || info.colFormat.totalKind != CKqColumnFormat::SumDown)
            continue;
        DrawFieldText(dc, 0, c, kFormFoot,
                      FormatNumber(SumColumn(dc, c), 0, info.lessDecimals, info.moreDecimals),
                      QStringLiteral("RIGHT"));
    }
}

void CForthView::RedrawTotals() {
    if (m_nFormFootRows < 1 || !area()) return;
    area()->viewport()->update();
}

void CForthView::OnContextMenu(const QPoint& globalPos) {
    CKqFormView::OnContextMenu(globalPos);
    if (QMenu* menu = ContextMenu()) fw::interaction().popupMenu(*menu, globalPos);
}

void CForthView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OnEnterKey()) return;
    CKqFormView::OnKeyDown(key, modifiers);
}
