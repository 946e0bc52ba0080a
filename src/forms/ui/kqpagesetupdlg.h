#pragma once

#include <array>

#include "forms/kqpagesetuprules.h"
#include "shell/kqprintformat.h"
#include "ui/kqdlg.h"

class QFrame;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

// The page set-up dialog (850) of a form window: paper width and length,
// line spacing and the four margins in millimetres, the orientation, the
// fonts and colours of the title, page head, body and page foot, and the
// colours of the table lines and the frame lines. It edits the format it is
// given in place and writes nothing to a database; the caller takes the
// format over on OK and drops it on Cancel. Fonts, colours and the default
// values go into the format at once; the lengths and the orientation only
// when OK has checked them (CKqPageSetupRules). A refused spin step beeps;
// a refused OK shows its message and keeps the dialog open.
class CKqPageSetupDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 850 };
    enum {
        IDC_WIDTH = 1017,
        IDC_LENGTH = 1018,
        IDC_SPACING = 1038,
        IDC_TOP = 1019,
        IDC_BOTTOM = 1020,
        IDC_LEFT = 1021,
        IDC_RIGHT = 1022,
        IDC_PORTRAIT = 1008,
        IDC_LANDSCAPE = 1009,
        IDC_REGIONS = 1005,
        IDC_TABLE_LINE = 1010,
        IDC_FRAME_LINE = 1011,
        IDC_TABLE_SWATCH = 1001,
        IDC_FRAME_SWATCH = 1130,
        IDC_DEFAULTS = 1041,
    };
    using Field = CKqPageSetupRules::Field;

    CKqPageSetupDlg(CKqPrintFormat& format, int formNo, QWidget* parent = nullptr);

    // The fields and the orientation from the format.
    void ShowValues();
    // The region list from the format's fonts and colours.
    void FillRegionList();
    // The font dialog for one region (0 title, 1 head, 2 body, 3 foot).
    void EditRegionFont(int region);
    void EnableButtons(bool enable);
    // One click of a field's spin button.
    void OnSpin(Field field, bool up);
    void OnLineColour(bool table);
    void OnDefaults();

    QLineEdit* field(Field f) const { return m_edits[f]; }
    QTreeWidget* regionList() const { return m_regions; }
    QRadioButton* portraitButton() const { return m_portrait; }
    QRadioButton* landscapeButton() const { return m_landscape; }
    const CKqPrintFormat& format() const { return m_format; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintSwatches();
    void ShowStoredTexts();

    CKqPrintFormat& m_format;
    int m_nFormNo;
    CKqPageSetupRules::Values m_values{};
    CKqPageSetupRules::Texts m_texts;
    std::array<QLineEdit*, CKqPageSetupRules::FieldCount> m_edits{};
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QTreeWidget* m_regions;
    QFrame* m_tableSwatch;
    QFrame* m_frameSwatch;
};
