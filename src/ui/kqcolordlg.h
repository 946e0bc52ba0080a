#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>

#include "platform/ui/dialog.h"

class QPainter;

// The small colour chooser (827) that opens under a colour swatch: sixteen
// fixed colours, "保持原状" (keep the colour as it is) and "取消选择".
// Pointing at a colour highlights it, a click picks it and closes the
// dialog with OK.
class CKqColorDlg : public fw::Dialog {
    Q_OBJECT

public:
    enum { IDD = 827 };
    enum { IDC_COLORS = 1002, IDC_KEEP = 1008 };
    static constexpr int kColorCount = 16;
    // No current colour.
    static constexpr unsigned int kNoColor = 0xFFFFFFFFu;

    // The current colour (0x00BBGGRR, kNoColor for none) and where to open:
    // x and y of the screen (the anchor's left and bottom edge) and the
    // anchor's height.
    CKqColorDlg(unsigned int colour, int x, int y, int anchorHeight, QWidget* parent = nullptr);

    // The sixteen colours (0x00BBGGRR) and their labels, by index.
    static unsigned int Color(int index);
    static QString ColorLabel(int index);

    // Where the dialog opens: y stays unless the dialog would pass the
    // bottom of the screen; then it opens above its anchor.
    static int PlaceY(int y, int anchorHeight, int clientHeight, int screenBottom);
    // The swatches inside the colour area: eight rows, colours 0-7 on the
    // left, 8-15 on the right.
    static std::array<QRect, kColorCount> LayoutSwatches(const QRect& area);

    // After OK: whether a colour was picked (false: "保持原状"), and which.
    bool m_bChosen = false;
    unsigned int m_crChosen = 0;

    int Highlighted() const { return m_nHighlighted; }
    const std::array<QRect, kColorCount>& swatches() const { return m_rects; }
    // The swatch at a point of the colour area, first in index order; -1
    // when there is none.
    int SwatchAt(const QPoint& pos) const;

    // What the colour area does with the mouse (points in its coordinates).
    void MouseMovedTo(const QPoint& pos);
    void ClickedAt(const QPoint& pos);
    void PaintSwatches(QPainter& painter) const;

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void OnKeep();

private:
    void PaintSwatch(QPainter& painter, int index, bool highlighted) const;

    unsigned int m_crCurrent;
    int m_x;
    int m_y;
    int m_nAnchorHeight;
    int m_nHighlighted = -1;
    QWidget* m_area;
    std::array<QRect, kColorCount> m_rects{};
};
