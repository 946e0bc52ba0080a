#pragma once

#include <QColor>
#include <QWidget>

#include "platform/ui/dialog.h"

class QPainter;

// The caption of a box that shows how far its owner's work has come: the
// caption of the owner's window, else "请稍候".
QString ProgressCaption(const QWidget* owner);

// The bar of the progress box: a percentage bar whose text changes colour
// where the filled part ends.
class CKqProgressBar : public QWidget {
    Q_OBJECT

public:
    explicit CKqProgressBar(QWidget* parent = nullptr);

    void SetProgress(int step, int range);
    void SetBarColour(const QColor& colour) { m_barColour = colour; }
    int step() const { return m_step; }
    int range() const { return m_range; }

    // "%d％" of step × 100 / range.
    static QString PercentText(int step, int range);
    // Draws the bar into the area: the bar area is the rectangle inset by
    // 2 pixels, its filled part spans step / range of its width.
    void DrawBar(QPainter& painter, const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_step = 0;
    int m_range = 100;
    QColor m_barColour{0, 0, 128};
};

// A modeless box with a percentage bar, advanced one step at a time by a
// long operation.
class CKqProgressDlg : public fw::Dialog {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 801;
    static constexpr int kBarId = 1000;

    explicit CKqProgressDlg(QWidget* parent = nullptr);

    // Stores the number of steps (at least 1) and creates the box; with a
    // main window it is centred horizontally on it, its top at the main
    // window's bottom less twice the box's height.
    bool Create(int steps, QWidget* parent = nullptr);
    // Back to the first step; shows the box.
    void Start();
    // Draws the bar for the current step, then advances by one step, never
    // beyond the range.
    void Step();
    void Hide();

    int m_nRange = 100;
    int m_nStep = 1;
    QColor m_barColour{0, 0, 128};
    CKqProgressBar* m_bar;
};
