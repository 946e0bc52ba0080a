#pragma once

#include "ui/kqdlg.h"

class CSecondView;
class QCheckBox;
class QComboBox;
class QLabel;

// The find and replace dialog (851) of a form grid: the text to find, in
// replace mode the replacement, and whether a cell must equal the text as a
// whole. Both boxes offer the texts typed before, newest first, from the
// year data file's histories; OK stores the new texts there and the choices
// into the view. An empty text to find keeps the dialog open without a
// message. A history that cannot be read or written is shown as the
// database's message.
class CKqFindDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 851 };
    enum { IDC_FIND = 1000, IDC_REPLACE = 1001, IDC_WHOLE_CELL = 1004, IDC_REPLACE_LABEL = 1005 };
    enum Mode { ReplaceMode = 0, FindMode = 1 };

    // The view's selected text proposes the text to find and, in replace
    // mode, the replacement.
    CKqFindDlg(CSecondView* view, Mode mode);

    QComboBox* findBox() const { return m_find; }
    QComboBox* replaceBox() const { return m_replace; }
    QCheckBox* wholeCellBox() const { return m_whole; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void FillBox(QComboBox* box, int history, const QString& initial);

    CSecondView* m_pView;
    Mode m_mode;
    QString m_strFind;
    QString m_strReplace;
    QComboBox* m_find;
    QComboBox* m_replace;
    QLabel* m_replaceLabel;
    QCheckBox* m_whole;
};
