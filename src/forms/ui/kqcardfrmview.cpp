/*
 * Shows one card in a scroll area and prints or previews it. The canvas and the print job both
 * paint through DrawCard, which differs only in its printing flag. The layout belongs to the
 * document; OnUpdate fetches the pointer again and the other methods do nothing useful until it is
 * set. The print commands go through RunJob, and the form-print flag, shared by view and job, has
 * to be set before the job is made.
 */
#include "forms/ui/kqcardfrmview.h"

#include <QContextMenuEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "forms/ui/kqcarddoc.h"
#include "forms/ui/kqcarddraw.h"
#include "platform/print/printdc.h"
#include "platform/print/printjob.h"
#include "res/commandids.h"
#include "ui/kqbusyindicator.h"
#include "ui/kqdlg.h"

namespace {

// The surface of the card; it paints the card through its view.
class CardCanvas : public QWidget {
public:
    CardCanvas(CKqCardFrmView* view, QWidget* parent) : QWidget(parent), m_view(view) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_view->DrawCard(painter, false);
    }

private:
    CKqCardFrmView* m_view;
};

// One print job of the card.
class CardPrintJob : public fw::PrintJob {
public:
    // The flag is copied here because the view's own is cleared when a preview ends, before
    // OnPrintFromPreview may need it again.
    explicit CardPrintJob(CKqCardFrmView& view) : m_view(view), m_bFormPrint(view.IsFormPrint()) {}

    bool OnPreparePrinting(fw::PrintInfo* info) override {
        CKqCardLayout* layout = m_view.Layout();
        if (!layout) return false;
        {
            // The inner block ends the busy indicator before DoPreparePrinting takes over.
            CKqBusyIndicator busy;
            if (!kqcard::PrepareCardPrinting(*layout, info)) return false;
        }
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(fw::PrintDC* dc, fw::PrintInfo*) override {
        // This has to happen before OnPrint, which places the cells with these scales.
        if (m_view.Layout() && dc) kqcard::AdaptToDevice(*m_view.Layout(), dc->device());
    }
    void OnPrint(fw::PrintDC* dc, fw::PrintInfo*) override {
        if (dc && dc->painter()) m_view.DrawCard(*dc->painter(), true);
    }
    void OnEndPrintPreview() override { m_view.OnEndPrintPreview(); }
    // What was previewed is printed: a pre-printed form stays one.
    void OnPrintFromPreview() override {
        m_view.SetFormPrint(m_bFormPrint);
        Print();
        m_view.SetFormPrint(false);
    }

private:
    CKqCardFrmView& m_view;
    bool m_bFormPrint;
};

}  // namespace

CKqCardFrmView::CKqCardFrmView(QWidget* parent) : fw::View(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_canvas = new CardCanvas(this, m_scroll);
    // The canvas is filled with its palette's Window colour, and DrawCard reads the same entry as
    // text background, so the text boxes blend in on the screen.
    m_canvas->setAutoFillBackground(true);
    QPalette palette = m_canvas->palette();
    // The active-border colour of the system's form views.
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    m_canvas->setPalette(palette);
    m_scroll->setWidget(m_canvas);
    layout->addWidget(m_scroll);
}

CKqCardDoc* CKqCardFrmView::GetCardDoc() const {
    // Gives null without a document or with one of another kind, so callers check the result.
    return dynamic_cast<CKqCardDoc*>(document());
}

CKqCardLayout* CKqCardFrmView::GetCardLayout(CKqCardDoc* document) {
    return document ? &document->m_layout : nullptr;
}

void CKqCardFrmView::OnInitialUpdate() {
    m_bFormPrint = false;
    fw::View::OnInitialUpdate();
    // The first update fetches m_pLayout, which LoadCardSetup needs; the second one sizes the
    // canvas by the set-up just loaded.
    OnUpdate(nullptr, 0);
    CKqCardDoc* doc = GetCardDoc();
    if (!m_pLayout || !doc) return;
    kqcard::LoadCardSetup(*m_pLayout, *doc, m_nCardIndex);
    OnUpdate(nullptr, 0);
}

void CKqCardFrmView::OnUpdate(fw::View*, int) {
    CKqCardDoc* doc = GetCardDoc();
    m_pLayout = GetCardLayout(doc);
    if (!m_pLayout) return;
    kqcard::RefreshCardLayout(*m_pLayout, doc, m_nCardIndex);
    // The canvas takes the scaled card's size, from which the scroll area derives its scroll
    // range.
    m_canvas->resize(m_pLayout->screenWidth, m_pLayout->screenHeight);
    m_canvas->update();
}

void CKqCardFrmView::PlaceEditor(QWidget* control, int cellIndex, int inset, bool stretch) {
    if (!control || !m_pLayout) return;
    const QRect cell = m_pLayout->GetCellRect(cellIndex, false);
    if (cell.isNull()) return;
    // Taken from the edges because QRect::width() is one larger. A cell from 10 to 110 with inset
    // 2 stretches the control to 96; its height is kept and centred, so 20 in a cell of 30 starts
    // 5 down.
    const int cellWidth = cell.right() - cell.left();
    const int cellHeight = cell.bottom() - cell.top();
    const int width = stretch ? cellWidth - 2 * inset : control->width();
    control->setGeometry(cell.left() + inset, cell.top() + (cellHeight - control->height()) / 2,
                         std::max(1, width), control->height());
    control->update();
}

void CKqCardFrmView::DrawCard(QPainter& painter, bool printing) {
    if (!m_pLayout) return;
    const QColor background =
        printing ? QColor(Qt::white) : m_canvas->palette().color(QPalette::Window);
    kqcard::DrawCardLayout(painter, *m_pLayout, printing, m_bFormPrint, background);
}

void CKqCardFrmView::RunJob(Job kind) {
    // The job ends with this call, so nothing may hold on to it after printing or previewing
    // returns.
    CardPrintJob job(*this);
    switch (kind) {
        case Job::Dialog:
            job.Print();
            break;
        case Job::Direct:
            job.PrintDirect();
            break;
        case Job::Preview:
            job.Preview();
            break;
    }
}

void CKqCardFrmView::OnFilePrint() {
    RunJob(Job::Dialog);
}

void CKqCardFrmView::OnFilePrintDirect() {
    RunJob(Job::Direct);
}

void CKqCardFrmView::OnFilePrintPreview() {
    RunJob(Job::Preview);
}

void CKqCardFrmView::OnFormPrint() {
    // Set before RunJob, whose job copies the flag on construction, and cleared afterwards so that
    // the next ordinary print draws frames and all texts again.
    m_bFormPrint = true;
    RunJob(Job::Dialog);
    m_bFormPrint = false;
}

void CKqCardFrmView::OnFormPrintPreview() {
    // The flag is cleared when the preview ends.
    m_bFormPrint = true;
    RunJob(Job::Preview);
}

void CKqCardFrmView::OnPageSetup() {
    // Confirmed values can change the card's size, so the scales and the canvas are refreshed; a
    // cancelled dialog leaves both alone.
    if (RunPrintSetupDialog()) OnUpdate(nullptr, 0);
}

bool CKqCardFrmView::RunPrintSetupDialog() {
    return m_pLayout && kqcard::RunCardSetupDialog(*m_pLayout, this);
}

void CKqCardFrmView::OnCalculator() {
    CKqDlg::ShowCalculator();
}

void CKqCardFrmView::contextMenuEvent(QContextMenuEvent* event) {
    // The document receives screen coordinates, not positions within the view.
    if (CKqCardDoc* doc = GetCardDoc())
        doc->OnCardContextMenu(this, event->globalPos().x(), event->globalPos().y());
}

const fw::CommandTable* CKqCardFrmView::commandTable() const {
    using View = CKqCardFrmView;
    // Built on the first call and shared by all views of this class; it holds member pointers, so
    // no entry is tied to one view.
    static const auto table = fw::CommandTableOf<View>(fw::View::commandTable())
                                  .on(res::ID_KQ_CALCULATOR, &View::OnCalculator)
                                  .on(res::ID_FILE_PAGE_SETUP, &View::OnPageSetup)
                                  .on(res::ID_KQ_FORM_PRINT, &View::OnFormPrint)
                                  .on(res::ID_KQ_FORM_PRINT_PREVIEW, &View::OnFormPrintPreview)
                                  .on(res::ID_FILE_PRINT, &View::OnFilePrint)
                                  .on(res::ID_FILE_PRINT_DIRECT, &View::OnFilePrintDirect)
                                  .on(res::ID_FILE_PRINT_PREVIEW, &View::OnFilePrintPreview);
    return &table;
}
