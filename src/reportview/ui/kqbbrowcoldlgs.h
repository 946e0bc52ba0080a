#pragma once

#include <QVector>

#include "report/kqbbdata.h"
#include "ui/kqdlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class CKqbbSpin;

// Dialog 825 "行、栏操作": where to insert (or delete) how many rows and
// columns. OK checks the request against the sheet's limits
// (CKqbbRowsColumns::CheckRowColRequest) and refuses with a warning.
class CKqbbRowColDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 825 };
    enum {
        IDC_START_ROW = 1025,
        IDC_START_ROW_SPIN = 1026,
        IDC_START_COLUMN = 1027,
        IDC_START_COLUMN_SPIN = 1028,
        IDC_ROW_COUNT = 1029,
        IDC_ROW_COUNT_SPIN = 1030,
        IDC_COLUMN_COUNT = 1031,
        IDC_COLUMN_COUNT_SPIN = 1032,
    };

    // insert: insert mode (else delete); the sheet's counts and current cell.
    CKqbbRowColDlg(bool insert, int rows, int columns, CKqbbPair current,
                   QWidget* parent = nullptr);

    QLineEdit* Field(int id) const;
    CKqbbSpin* Spin(int id) const;

    // After OK (from 0).
    int m_nStartColumn = 0;
    int m_nStartRow = 0;
    int m_nColumns = 0;
    int m_nRows = 0;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    bool m_bInsert;
    int m_nRowNum;
    int m_nColNum;
    CKqbbPair m_current;
    QLineEdit* m_fields[4];
    CKqbbSpin* m_spins[4];
};

// Dialog 829 "行高列宽设置": the height of a range of rows and the width
// of a range of columns, in millimetres with one decimal; either may stay.
class CKqbbSizeDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 829 };
    enum {
        IDC_START_ROW = 1004,
        IDC_START_ROW_SPIN = 1006,
        IDC_END_ROW = 1007,
        IDC_END_ROW_SPIN = 1008,
        IDC_HEIGHT = 1009,
        IDC_HEIGHT_SPIN = 1010,
        IDC_START_COLUMN = 1024,
        IDC_START_COLUMN_SPIN = 1026,
        IDC_END_COLUMN = 1027,
        IDC_END_COLUMN_SPIN = 1029,
        IDC_WIDTH = 1032,
        IDC_WIDTH_SPIN = 1031,
        IDC_KEEP_HEIGHT = 1015,
        IDC_KEEP_WIDTH = 1016,
        IDC_TOTAL_ROWS = 1012,
        IDC_TOTAL_COLUMNS = 1013,
        IDC_TOTAL_HEIGHT = 1037,
        IDC_TOTAL_WIDTH = 1047,
    };

    CKqbbSizeDlg(const QVector<qint32>& heights, const QVector<qint32>& widths, CKqbbRect rect,
                 int width, int height, bool sameWidth, bool sameHeight, QWidget* parent = nullptr);

    QLineEdit* Field(int id) const;
    CKqbbSpin* Spin(int id) const;
    QCheckBox* KeepWidth() const { return m_keepWidth; }
    QCheckBox* KeepHeight() const { return m_keepHeight; }
    QLabel* Total(int id) const;

    // After OK: the rectangle and the sizes in tenths of a millimetre.
    CKqbbRect m_rect;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bApplyWidth = false;
    bool m_bApplyHeight = false;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    // Fills (or empties and disables) the fields of one dimension.
    void ShowDimension(bool width, bool keep);

    QVector<qint32> m_heights;
    QVector<qint32> m_widths;
    CKqbbRect m_selection;
    int m_nPresentWidth;
    int m_nPresentHeight;
    bool m_bSameWidth;
    bool m_bSameHeight;
    QCheckBox* m_keepWidth;
    QCheckBox* m_keepHeight;
    QList<QLineEdit*> m_fieldList;
    QList<CKqbbSpin*> m_spinList;
    QList<QLabel*> m_totals;
};
