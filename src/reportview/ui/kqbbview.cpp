#include "reportview/ui/kqbbview.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/smallutil.h"
#include "report/ui/kqbbdoc.h"

namespace {

// Pixels of a length in tenths of a millimetre on the widget's screen.
int toPixels(int tenthsMm, int dpi) {
    return std::max(1, int(qint64(tenthsMm) * dpi / 254));
}

int modeOf(fw::CommandId id) {
    switch (id) {
        case CKqbbView::kEditFetch:
            return CKqbbDoc::FetchFormula;
        case CKqbbView::kEditAudit:
            return CKqbbDoc::AuditFormula;
        case CKqbbView::kEditSubTable:
            return CKqbbDoc::SubTableValue;
        default:
            return CKqbbDoc::MotherText;
    }
}

}  // namespace

CKqbbView::CKqbbView() : m_grid(new QTableWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_grid);
}

const fw::CommandTable* CKqbbView::commandTable() const {
    static const auto table =
        fw::CommandTableOf<CKqbbView>(fw::View::commandTable())
            .onRange(kEditMother, kEditFetch, &CKqbbView::OnEditMode)
            .updateRange(kEditMother, kEditFetch, &CKqbbView::OnUpdateEditMode);
    return &table;
}

CKqbbDoc* CKqbbView::GetDocument() const {
    return dynamic_cast<CKqbbDoc*>(document());
}

void CKqbbView::OnInitialUpdate() {
    Refill();
}

void CKqbbView::OnUpdate(fw::View*, int) {
    Refill();
}

void CKqbbView::Refill() {
    CKqbbDoc* doc = GetDocument();
    if (!doc) return;
    const CKqbbData& sheet = doc->m_data;
    m_grid->clear();
    m_grid->setRowCount(sheet.nRowNum);
    m_grid->setColumnCount(sheet.nColNum);
    QStringList letters;
    for (int c = 0; c < sheet.nColNum; ++c) letters << ColumnNumberToLetters(c);
    m_grid->setHorizontalHeaderLabels(letters);
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    for (int c = 0; c < sheet.nColNum; ++c)
        if (const int width = sheet.aColWidth.value(c); width > 0)
            m_grid->setColumnWidth(c, toPixels(width, dpiX));
    for (int r = 0; r < sheet.nRowNum; ++r) {
        if (const int height = sheet.aRowHeight.value(r); height > 0)
            m_grid->setRowHeight(r, toPixels(height, dpiY));
        for (int c = 0; c < sheet.nColNum; ++c) {
            const QString text = CKqbbDoc::GetCellPartForEdit(
                sheet.aText.value(sheet.CellIndex(r, c)), doc->m_nEditMode, false);
            if (!text.isEmpty()) m_grid->setItem(r, c, new QTableWidgetItem(text));
        }
    }
}

void CKqbbView::OnEditMode(fw::CommandId id) {
    if (CKqbbDoc* doc = GetDocument()) {
        doc->m_nEditMode = modeOf(id);
        Refill();
    }
}

void CKqbbView::OnUpdateEditMode(fw::CommandState& state) {
    CKqbbDoc* doc = GetDocument();
    state.enable(doc != nullptr);
    state.setCheck(doc && doc->m_nEditMode == modeOf(state.id()));
}
