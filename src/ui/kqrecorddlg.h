#pragma once

#include "ui/kqdlg.h"

class QWidget;

// What record dialogs need of the application's memory of window
// rectangles. The application installs it (see CKqRecordDlg::SetWindowPlaces);
// without one, record dialogs open where the toolkit puts them and remember
// nothing.
class CKqWindowPlaces {
public:
    virtual ~CKqWindowPlaces() = default;
    // Moves the window to the place remembered under the id, keeping its
    // size; false when nothing is remembered.
    virtual bool Apply(int id, QWidget* window) = 0;
    // The remembered place, else the placement kind relative to the main window.
    virtual bool Place(int id, QWidget* window, int kind) = 0;
    virtual void Remember(int id, const QWidget* window) = 0;
};

// The places of any rectangle memory with Apply(id, window),
// Place(id, window, kind) and Remember(id, window), such as the
// application's own; the memory must outlive this object.
template <class Rects>
class CKqWindowPlacesOf : public CKqWindowPlaces {
public:
    explicit CKqWindowPlacesOf(Rects& rects) : m_rects(rects) {}
    bool Apply(int id, QWidget* window) override { return m_rects.Apply(id, window); }
    bool Place(int id, QWidget* window, int kind) override {
        return m_rects.Place(id, window, kind);
    }
    void Remember(int id, const QWidget* window) override { m_rects.Remember(id, window); }

private:
    Rects& m_rects;
};

// The base of the dialogs that add or modify one record: it opens where the
// user last left it (never with its corner outside the main window) and
// remembers its place under its template id when it closes.
class CKqRecordDlg : public CKqDlg {
    Q_OBJECT

public:
    explicit CKqRecordDlg(unsigned templateId, QWidget* parent = nullptr,
                          unsigned iconId = res::IDI_APPLICATION_ICON);

    // 0: the remembered place; any other value is the placement kind used
    // when nothing is remembered (10: the main window's lower right corner).
    int m_nPlacement = 0;
    // Whether Cancel remembers the place too.
    bool m_bRememberOnCancel = true;

    // Installs the rectangle memory of all record dialogs (not owned);
    // nullptr removes it.
    static void SetWindowPlaces(CKqWindowPlaces* places);
    static CKqWindowPlaces* windowPlaces();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void RememberPlace();
};
