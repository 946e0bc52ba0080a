#pragma once

#include <QPointer>

class QDialog;
class QWidget;

// Shows the wait cursor and a small busy box for the life of the object:
//   CKqBusyIndicator busy;
//   ... a long operation ...
class CKqBusyIndicator {
public:
    static constexpr unsigned kTemplateId = 802;

    // The box is centred on its owner: the given window, else the active one.
    explicit CKqBusyIndicator(QWidget* owner = nullptr);
    ~CKqBusyIndicator();
    CKqBusyIndicator(const CKqBusyIndicator&) = delete;
    CKqBusyIndicator& operator=(const CKqBusyIndicator&) = delete;

    // Hides the box; the wait cursor stays.
    void Hide();

    QDialog* box() const { return m_box; }

private:
    QPointer<QDialog> m_box;
};
