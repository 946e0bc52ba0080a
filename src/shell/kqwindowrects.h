#pragma once

#include <QRect>
#include <QVector>

#include "platform/database.h"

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
    void Save(fw::Database* db);

    QVector<int> m_ids;
    QVector<QRect> m_rects;
};
