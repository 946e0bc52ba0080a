#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "platform/sys/logfont.h"
#include "ui/kqdlg.h"

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QTabBar;
class QToolButton;

// In-text format codes of a font change: ESC followed by one letter. A
// caller that works on many cells or fields passes the codes of the
// attributes that differ among them (O face, P height, Q colour, G or H
// bold, A or B italic, C or D underline, E or F strike-out); the font
// dialog answers the codes of the attributes to change: O, P and Q for a
// new face, height and colour, G/H, A/B, C/D and E/F for bold, italic,
// underline and strike-out on/off.
namespace kqfontcode {

inline constexpr QChar kEsc = QChar(27);

// ESC and the letter.
inline QString Code(char letter) {
    return QString(kEsc) + QChar::fromLatin1(letter);
}
inline bool Has(const QString& codes, char letter) {
    return codes.contains(Code(letter));
}

}  // namespace kqfontcode

// What the font dialog decides, apart from its controls: the state of each
// attribute (to be on, off or kept as it is), the colour and the face and
// size chosen, and the changes that come out of them.
class CKqFontChoice {
public:
    enum Attribute { Bold = 0, Italic = 1, Underline = 2, StrikeOut = 3 };
    enum State { Yes = 0, No = 1, Keep = 2 };
    // A colour that is not defined (the colour dialog opens with none).
    static constexpr unsigned int kNoColor = 0xFFFFFFFFu;

    // From the font and colour of what is being changed and the codes of
    // the attributes that differ there.
    CKqFontChoice(const fw::LogFont& font, unsigned int colour, const QString& codes);

    const fw::LogFont& font() const { return m_font; }
    const QString& inputCodes() const { return m_strCodes; }
    bool KeepsFace() const { return kqfontcode::Has(m_strCodes, 'O'); }
    bool KeepsSize() const { return kqfontcode::Has(m_strCodes, 'P'); }

    State state(int attribute) const { return m_states[attribute]; }
    void SetState(int attribute, State state) { m_states[attribute] = state; }

    bool ColorDefined() const { return m_bColorDefined; }
    unsigned int GivenColor() const { return m_crGiven; }
    unsigned int CurrentColor() const { return m_crCurrent; }
    // The colour the colour dialog starts from: the current one, or none
    // while the colour is kept.
    unsigned int ColorToOffer() const { return m_bColorDefined ? m_crCurrent : kNoColor; }
    // The answer of the colour dialog: a colour picked, or the colour kept.
    void ColorChosen(bool picked, unsigned int colour);
    // The colour text is drawn in: the current one when defined, else the
    // given one.
    unsigned int ShownColor() const { return m_bColorDefined ? m_crCurrent : m_crGiven; }

    // A face or size picked from the lists (not merely shown there).
    void FaceChosen() { m_bFaceChanged = true; }
    void SizeChosen() { m_bSizeChanged = true; }
    // On OK: the face and size that are to change, from the lists'
    // selections (empty when nothing is selected).
    void SetResults(const QString& selectedFace, const QString& selectedSize);
    const QString& FaceResult() const { return m_strFaceResult; }
    const QString& SizeResult() const { return m_strSizeResult; }

    // The font of the sample text: the base font with the selected face
    // and size and every attribute that is not kept.
    fw::LogFont PreviewFont(const fw::LogFont& base, const QString& selectedFace,
                            const QString& selectedSize) const;

    // Changes font and colour in place and answers the codes of the
    // changes. Attributes that are not kept are always reported.
    void GetFontChanges(fw::LogFont* font, unsigned int* colour, QString* codes) const;

private:
    fw::LogFont m_font;
    QString m_strCodes;
    unsigned int m_crGiven;
    unsigned int m_crCurrent;
    bool m_bColorDefined;
    bool m_bColorChanged = false;
    bool m_bFaceChanged = false;
    bool m_bSizeChanged = false;
    std::array<State, 4> m_states{};
    QString m_strFaceResult;
    QString m_strSizeResult;
};

// The font dialog (830): face, size, bold, italic, underline, strike-out
// and text colour, each of which may stay as it is.
class CKqFontDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 830 };
    enum {
        IDC_FACE = 1000,
        IDC_SIZE = 1001,
        IDC_YES = 1007,
        IDC_NO = 1008,
        IDC_KEEP = 1009,
        IDC_TABS = 1010,
        IDC_PREVIEW = 1016,
        IDC_COLOR_BUTTON = 1032,
        IDC_SWATCH = 1033,
    };

    CKqFontDlg(const fw::LogFont& font, unsigned int colour, const QString& codes,
               QWidget* parent = nullptr);

    // After OK: changes the caller's font and colour in place and answers
    // the codes of the changes.
    void GetFontChanges(fw::LogFont* font, unsigned int* colour, QString* codes) const {
        m_choice.GetFontChanges(font, colour, codes);
    }

    // The sizes the size list offers.
    static QStringList SizeList();
    // The faces the face list offers: every installed family and the
    // system's own font names, sorted, each once.
    static QStringList FaceList();

    const CKqFontChoice& choice() const { return m_choice; }
    int CurrentTab() const { return m_nCurTab; }
    // The sample text's font, from the dialog's font and the selections.
    fw::LogFont PreviewFont() const;

    QComboBox* m_face;
    QComboBox* m_size;
    QTabBar* m_tabs;
    QRadioButton* m_yes;
    QRadioButton* m_no;
    QRadioButton* m_keep;
    QToolButton* m_colorButton;
    QWidget* m_swatch;   // the colour swatch
    QWidget* m_preview;  // the sample text

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

    void OnState(fw::CommandId id);
    void OnTabChanged(int tab);
    void OnColorButton();

private:
    void ShowTabState();
    void Redraw();

    CKqFontChoice m_choice;
    int m_nCurTab = 0;
    QButtonGroup* m_stateGroup;
};
