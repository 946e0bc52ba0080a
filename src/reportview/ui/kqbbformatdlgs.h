#pragma once

#include <QStringList>

#include "reportview/kqbbformats.h"
#include "ui/kqdlg.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CKqbbSpin;

// Dialog 826 "对齐格式": the horizontal and vertical alignment of the
// selected cells, blocks across columns and rows included. Built with the
// selection's present alignment; after OK the members say what to apply.
class CKqbbAlignDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 826 };
    enum { IDC_FIRST_HORIZONTAL = 1041, IDC_FIRST_VERTICAL = 1049 };

    CKqbbAlignDlg(const CKqbbFormats::Alignment& present, QWidget* parent = nullptr);

    // The choice button of a control id (1041 … 1052).
    QAbstractButton* Choice(int id) const;

    // -1 when no choice is marked.
    int m_nHorizontal = -1;
    int m_nVertical = -1;
    bool m_bApplyHorizontal = false;
    bool m_bApplyVertical = false;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CKqbbFormats::Alignment m_present;
    QButtonGroup* m_horizontal;
    QButtonGroup* m_vertical;
};

// Dialog 828 "表线设置": the five lines of the selection (the outer top,
// bottom, left and right lines and the grid inside), each with its style
// and colour, and the background colour, each of which may stay as it is.
class CKqbbLinesDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 828 };
    enum Line { TopLine = 0, BottomLine = 1, LeftLine = 2, RightLine = 3, GridLine = 4 };
    enum {
        IDC_GRID = 1020,
        IDC_TOP = 1021,
        IDC_BOTTOM = 1022,
        IDC_LEFT = 1023,
        IDC_RIGHT = 1024,
        IDC_NONE = 1002,
        IDC_THIN = 1003,
        IDC_THICK = 1004,
        IDC_DOTTED = 1005,
        IDC_KEEP = 1025,
        IDC_LINE_COLOUR = 43003,
        IDC_BACK_COLOUR = 1009,
    };
    // A style that stays as it is.
    static constexpr int kKeep = -1;

    explicit CKqbbLinesDlg(const CKqbbFormats::Lines& present, QWidget* parent = nullptr);

    struct LineState {
        int style = kKeep;
        bool colourSet = false;
        int colour = 0;
    };
    LineState m_lines[5];
    bool m_bBackSet = false;
    int m_nBack = 0xFFFFFF;
    int m_nCurrent = TopLine;

    // Makes a line current and shows its style and colour.
    void SelectLine(int line);
    // Sets the current line's style (kKeep for "保持原状").
    void SetStyle(int style);
    // The values for SetLines: each part with apply set unless it stays.
    CKqbbFormats::Lines GetResults() const;

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;

private:
    void OnLineColour();
    void OnBackColour();
    // Opens the colour picker under a button; false when cancelled.
    bool PickColour(QWidget* anchor, bool& set, int& colour);
    void ShowSamples();

    QButtonGroup* m_lineGroup;
    QButtonGroup* m_styleGroup;
    QLabel* m_lineSample;
    QLabel* m_backSample;
    QWidget* m_preview;
    friend class CKqbbLinesPreview;
};

// Dialog 833: the number format of the selected cells: numeric with a
// range of decimals, text, or kept as it is.
class CKqbbNumberFormatDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 833 };
    enum {
        IDC_NUMERIC = 1092,
        IDC_TEXT = 1093,
        IDC_KEEP = 1025,
        IDC_LEAST = 1045,
        IDC_LEAST_SPIN = 1049,
        IDC_MOST = 1050,
        IDC_MOST_SPIN = 1051,
    };
    static constexpr int kMaxDecimals = 6;

    // The present format of the current cell and whether the selection
    // shares it.
    CKqbbNumberFormatDlg(int least, int most, bool same, QWidget* parent = nullptr);

    // After OK: the format, and whether it is to be applied ("保持原状"
    // changes nothing).
    void GetFormat(int& least, int& most, bool& apply) const;

    // The lines the preview shows.
    static QStringList PreviewLines(bool text, int least, int most);

    CKqbbSpin* LeastSpin() const { return m_leastSpin; }
    CKqbbSpin* MostSpin() const { return m_mostSpin; }
    void SetKeep(bool keep);
    void SetText(bool text);

    int m_nLeast;
    int m_nMost;
    bool m_bText;
    bool m_bKeep;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void Refresh();

    int m_nOpenLeast;
    int m_nOpenMost;
    QRadioButton* m_numeric;
    QRadioButton* m_textType;
    QCheckBox* m_keep;
    QLineEdit* m_least;
    QLineEdit* m_most;
    CKqbbSpin* m_leastSpin;
    CKqbbSpin* m_mostSpin;
    QWidget* m_preview;
};
