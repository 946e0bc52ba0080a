#pragma once

#include "platform/ui/dialog.h"

class QLabel;

// The window shown while the program starts, until the main window is up:
// a modeless, frameless dialog whose picture fills it, centred on the screen.
// It steps aside for any box that start-up shows meanwhile, so that no
// message hides behind it.
class CKqSplashWnd : public fw::Dialog {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 805;
    static constexpr int kPictureId = 1001;
    static constexpr unsigned kBitmapId = 404;

    CKqSplashWnd();

    // Shows the window at once, painted before start-up goes on.
    void Create();
    QLabel* picture() const { return m_picture; }

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_picture;
};
