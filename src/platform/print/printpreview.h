#pragma once

#include <functional>

#include "platform/ui/dialog.h"

class QPrinter;
class QPrintPreviewWidget;

namespace fw {

// The print preview: the pages a print job draws on its printer, shown at
// the printer's paper size. "打印" ends it with IDOK (the caller then prints),
// "关闭" with IDCANCEL.
class PrintPreviewDialog : public Dialog {
    Q_OBJECT

public:
    // The paint function draws the whole job on the printer it is given.
    using PaintPages = std::function<void(QPrinter*)>;

    PrintPreviewDialog(QPrinter* printer, PaintPages paint, QWidget* parent = nullptr);

    // Draws the pages anew.
    void updatePreview();
    int pageCount() const;
    QPrintPreviewWidget* view() const { return m_view; }

protected:
    bool OnInitDialog() override;

private:
    QPrintPreviewWidget* m_view;
    PaintPages m_paint;
};

}  // namespace fw
