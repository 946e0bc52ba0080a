/*
 * Shows the progress of a long operation in a modeless box. The caller runs Create, then Start,
 * then Step for each piece of work, and Hide at the end; the box passes step and range to its bar,
 * which draws itself. Start and Step use repaint, which draws at once, so the bar moves even while
 * the operation keeps the event loop waiting.
 */
#include "ui/kqprogressdlg.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/sys/application.h"

// ---------------------------------------------------------------------------
// CKqProgressBar

CKqProgressBar::CKqProgressBar(QWidget* parent) : QWidget(parent) {}

void CKqProgressBar::SetProgress(int step, int range) {
    m_step = step;
    // At least 1, because DrawBar divides by it.
    m_range = qMax(1, range);
}

QString CKqProgressBar::PercentText(int step, int range) {
    return QStringLiteral("%1％").arg(step * 100 / qMax(1, range));
}

void CKqProgressBar::DrawBar(QPainter& painter, const QRect& area) const {
    const QRect bar = area.adjusted(2, 2, -2, -2);
    if (bar.isEmpty()) return;
    // A step outside the range is held to the bar's ends. Step 1 of 3 on 196 pixels fills 65.
    const int filledWidth = int(qint64(bar.width()) * qBound(0, m_step, m_range) / m_range);
    const QRect filled(bar.left(), bar.top(), filledWidth, bar.height());
    const QRect rest(bar.left() + filledWidth, bar.top(), bar.width() - filledWidth, bar.height());

    const QString text = PercentText(m_step, m_range);
    const QFontMetrics metrics(painter.font());
    const QPoint textAt(bar.left() + bar.width() / 2 - 16,
                        bar.top() + (bar.height() - metrics.height()) / 2 + metrics.ascent());
    const QColor window = palette().color(QPalette::Window);
    const QColor windowText = palette().color(QPalette::WindowText);

    painter.save();
    // The text is drawn twice at the same spot, each time clipped to one part, so a digit on the
    // boundary changes colour there.
    painter.setClipRect(filled);
    painter.fillRect(filled, m_barColour);
    painter.setPen(window);
    painter.drawText(textAt, text);
    painter.setClipRect(rest);
    painter.fillRect(rest, window);
    painter.setPen(windowText);
    painter.drawText(textAt, text);
    painter.restore();
}

void CKqProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawBar(painter, rect());
}

// ---------------------------------------------------------------------------
// CKqProgressDlg

QString ProgressCaption(const QWidget* owner) {
    const QString caption = owner ? owner->window()->windowTitle() : QString();
    return caption.isEmpty() ? QStringLiteral("请稍候") : caption;
}

CKqProgressDlg::CKqProgressDlg(QWidget* parent)
    : fw::Dialog(kTemplateId, parent), m_bar(new CKqProgressBar(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    m_bar->setMinimumSize(240, 24);
    setControlId(m_bar, kBarId);
    setModal(false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

bool CKqProgressDlg::Create(int steps, QWidget* parent) {
    m_nRange = qMax(1, steps);
    // The flags are passed on because setParent without them would reset them and make the box a
    // plain child widget.
    if (parent) setParent(parent, windowFlags());
    setWindowTitle(ProgressCaption(parentWidget()));
    m_bar->SetBarColour(m_barColour);
    adjustSize();
    const QWidget* mainWindow =
        fw::Application::instance() ? fw::Application::instance()->mainWindow() : nullptr;
    if (mainWindow) {
        const QRect main = mainWindow->frameGeometry();
        const QRect own = frameGeometry();
        // Needs the size set by adjustSize. bottom() is the last row inside the rectangle, hence
        // the + 1: a main window from 0 to 799 and a box 60 high give a top of 680.
        move(main.left() + (main.width() - own.width()) / 2, main.bottom() + 1 - 2 * own.height());
    }
    return true;
}

void CKqProgressDlg::Start() {
    m_nStep = 1;
    m_bar->SetProgress(0, m_nRange);
    show();
    repaint();
}

void CKqProgressDlg::Step() {
    m_bar->SetProgress(m_nStep, m_nRange);
    m_bar->repaint();
    // With four steps the calls draw 25, 50, 75 and 100 per cent; further calls stay at 100.
    if (m_nStep < m_nRange) ++m_nStep;
}

void CKqProgressDlg::Hide() {
    hide();
}
