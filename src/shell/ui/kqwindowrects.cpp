/*
 * Keeps window positions in two parallel vectors, where the id at an index belongs to the
 * rectangle at the same index. Load fills them from the parameter group, Remember changes them in
 * memory, Apply and Place move windows by them, and Save writes the differences back. Nothing
 * remembered reaches the database before Save runs.
 */
#include "shell/ui/kqwindowrects.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "platform/sys/application.h"

#include "base/kqparam.h"

namespace {

// "%d %d %d %d" of left, top, right and bottom; numbers that cannot be read stay 0.
QRect ParseRect(const QString& text) {
    int v[4] = {0, 0, 0, 0};
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        // Reading stops at the first bad number, so "10 x 30 40" yields 10, 0, 0, 0.
        if (!ok) break;
    }
    // The text holds right and bottom as exclusive edges while QRect takes an inclusive corner,
    // hence the minus one: "10 20 110 70" becomes 100 wide and 50 high.
    return QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
}

QString RectText(const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(r.left())
        .arg(r.top())
        .arg(r.right() + 1)
        .arg(r.bottom() + 1);
}

}  // namespace

int CKqWindowRects::Load(fw::Database* db) {
    // A missing or closed database leaves the vectors as they were.
    if (!db || !db->isOpen()) return 0;
    CKqParamArray rows;
    CKqParam(db).ReadGroup(kGroup, rows);
    m_ids.resize(rows.size());
    m_rects.resize(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        m_ids[i] = rows[i].CsN;
        m_rects[i] = ParseRect(rows[i].CsVal);
    }
    return rows.size();
}

int CKqWindowRects::Find(int id, QRect* rect) const {
    const int i = m_ids.indexOf(id);
    if (i >= 0 && rect) *rect = m_rects[i];
    return i;
}

void CKqWindowRects::Remember(int id, const QWidget* window) {
    if (!window) return;
    // The frame is included because move() also positions the frame; a restored window therefore
    // does not drift by its caption height.
    const QRect r = window->frameGeometry();
    const int i = m_ids.indexOf(id);
    if (i >= 0) {
        m_rects[i] = r;
    } else {
        m_ids.append(id);
        m_rects.append(r);
    }
}

// Restores the position alone; the remembered size is not applied.
bool CKqWindowRects::Apply(int id, QWidget* window) const {
    QRect r;
    if (!window || Find(id, &r) < 0) return false;
    window->move(r.topLeft());
    return true;
}

CKqWindowRects::Metrics CKqWindowRects::SystemMetrics(const QWidget* window) {
    Metrics m;
    const QStyle* style = window ? window->style() : QApplication::style();
    if (style) {
        m.dialogFrameWidth = m.dialogFrameHeight = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
        m.captionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
    }
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) m.screenBottom = screen->geometry().y() + screen->geometry().height();
    return m;
}

bool CKqWindowRects::Place(int id, QWidget* window, int kind, bool noMainWindow,
                           QWidget* reference) const {
    if (!window) return false;
    // A remembered place wins over every placement kind, and kind 0 succeeds without needing a
    // reference.
    if (Apply(id, window) || kind == 0) return true;
    if (!reference && !noMainWindow && fw::Application::instance())
        reference = fw::Application::instance()->mainWindow();
    if (!reference) reference = window->parentWidget();
    if (!reference) return false;

    const QRect ref = reference->frameGeometry();
    const QRect own = window->frameGeometry();
    const Metrics m = SystemMetrics(window);
    QPoint topLeft = own.topLeft();
    if (kind == 10) {
        // Right and bottom edges just inside the reference's lower right corner.
        topLeft.setX(ref.x() + ref.width() - m.dialogFrameWidth - own.width());
        topLeft.setY(ref.y() + ref.height() - m.dialogFrameHeight - own.height());
    } else if (kind == 11) {
        // Centred below the reference, pulled up when it would leave the screen.
        topLeft.setX(ref.x() + (ref.width() - own.width()) / 2);
        int top = ref.y() + ref.height() + 2 * m.dialogFrameHeight + m.captionHeight;
        // With the reference ending at 900, frame 1 and caption 24, top is 926; a window 200 high
        // on a screen ending at 1080 overhangs by 46 and moves up to 880.
        const int overhang = top + own.height() - m.screenBottom;
        if (overhang > 0) top -= overhang;
        topLeft.setY(top);
    }
    window->move(topLeft);
    window->update();
    return true;
}

void CKqWindowRects::Save(fw::Database* db) {
    if (!db || !db->isOpen()) return;
    // Load overwrites both vectors with the stored rows, so the remembered ones are copied first
    // and then compared with them.
    const QVector<int> keptIds = m_ids;
    const QVector<QRect> keptRects = m_rects;
    Load(db);
    CKqParam param(db);
    for (int k = 0; k < keptIds.size(); ++k) {
        const int stored = m_ids.indexOf(keptIds[k]);
        if (stored >= 0) {
            // A change of size alone is not worth a write.
            if (m_rects[stored].topLeft() != keptRects[k].topLeft())
                param.UpdateValue(kGroup, keptIds[k], RectText(keptRects[k]));
            // A matched row is taken out, so after Save the vectors hold just the unmatched stored
            // rows; Load again before further lookups.
            m_ids.remove(stored);
            m_rects.remove(stored);
        } else {
            CKqParam row;
            row.Set(kGroup, keptIds[k], QString(), RectText(keptRects[k]));
            param.Insert(row, nullptr, fw::dbNoOption);
        }
    }
}
