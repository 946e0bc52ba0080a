#pragma once

#include <QRect>
#include <QVector>

#include "platform/db/database.h"

class QWidget;

// Screen rectangles of windows by window id, kept in parameter group 9001 of
// the parameter database so that dialogs come back where they were left.
class CKqWindowRects {
public:
    static constexpr int kGroup = 9001;

    int Load(fw::Database* db);
    int Find(int id, QRect* rect = nullptr) const;
    void Remember(int id, const QWidget* window);
    bool Apply(int id, QWidget* window) const;
    // Puts a window at its remembered place, or else by the placement kind
    // relative to a reference window (the given one; else the main window
    // unless noMainWindow is set; else the window's parent): 0 leaves the
    // window where it is, 10 puts it into the reference's lower right corner,
    // 11 centres it below the reference, kept on the screen. False without a
    // window or without a reference.
    bool Place(int id, QWidget* window, int kind, bool noMainWindow = false,
               QWidget* reference = nullptr) const;
    void Save(fw::Database* db);

    // Frame and caption sizes of a dialog and the lower edge of the screen, in pixels,
    // as the placement rules use them.
    struct Metrics {
        int dialogFrameWidth = 0;
        int dialogFrameHeight = 0;
        int captionHeight = 0;
        int screenBottom = 0;  // the screen's lower edge (exclusive)
    };
    static Metrics SystemMetrics(const QWidget* window);

    QVector<int> m_ids;
    QVector<QRect> m_rects;
};
