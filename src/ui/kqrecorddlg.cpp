/*
 * Restores and remembers the place of record dialogs through one shared memory of window
 * rectangles. OnInitDialog asks it for the place under the template id; OnOK and, if
 * m_bRememberOnCancel is set, OnCancel store it before the dialog ends. Without an installed
 * memory these steps are skipped.
 */
#include "ui/kqrecorddlg.h"

#include <QWidget>

#include "platform/sys/application.h"

namespace {

// Returns a reference to the pointer, so SetWindowPlaces can replace it through the call.
CKqWindowPlaces*& installedPlaces() {
    static CKqWindowPlaces* places = nullptr;
    return places;
}

}  // namespace

CKqRecordDlg::CKqRecordDlg(unsigned templateId, QWidget* parent, unsigned iconId)
    : CKqDlg(templateId, parent, iconId) {}

void CKqRecordDlg::SetWindowPlaces(CKqWindowPlaces* places) {
    installedPlaces() = places;
}

CKqWindowPlaces* CKqRecordDlg::windowPlaces() {
    return installedPlaces();
}

bool CKqRecordDlg::OnInitDialog() {
    CKqDlg::OnInitDialog();
    const int id = int(templateId());
    if (CKqWindowPlaces* places = windowPlaces()) {
        if (m_nPlacement == 0)
            places->Apply(id, this);
        else
            places->Place(id, this, m_nPlacement);
    }

    // A place outside the main window (it may have moved since) is given
    // up for one at half the main window's width and height.
    const QWidget* mainWindow =
        fw::Application::instance() ? fw::Application::instance()->mainWindow() : nullptr;
    if (mainWindow) {
        const QRect main = mainWindow->frameGeometry();
        if (!main.contains(frameGeometry().topLeft())) move(main.width() / 2, main.height() / 2);
    }
    return true;
}

// A failed transfer or save returns early, so the dialog stays open and its place is not stored.
void CKqRecordDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (!CheckAndSave()) return;
    RememberPlace();
    EndDialog(fw::IDOK);
}

void CKqRecordDlg::OnCancel() {
    if (m_bRememberOnCancel) RememberPlace();
    CKqDlg::OnCancel();
}

void CKqRecordDlg::RememberPlace() {
    if (CKqWindowPlaces* places = windowPlaces()) places->Remember(int(templateId()), this);
}
