#pragma once

#include <QList>
#include <QVector>

#include "reportview/kqbbpagesetup.h"
#include "ui/kqdlg.h"

class CKqbbSpin;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

// The page set-up dialog (831) of a report sheet: paper and margins in
// millimetres or centimetres with spin buttons, the fixed title rows and
// columns, the row and column page lines, the print order with its picture,
// the orientation, the print zoom with the two total lines, and a preview
// of the paper. It edits a copy of the values; OK checks them in their
// fixed order (CKqbbPageSetup::Check), shows the first broken rule with the
// focus on its control and stays open, else closes with the values read.
// A refused spin step or a value left that leaves no room only beeps.
class CKqbbPageSetupDlg : public CKqDlg {
    Q_OBJECT

public:
    using P = CKqbbPageSetup;
    enum {
        IDD = 831,
        IDC_ROWS_FIRST = 1025,
        IDC_COLUMNS_FIRST = 1026,
        IDC_PORTRAIT = 1037,
        IDC_LANDSCAPE = 1038,
        IDC_MILLIMETRES = 1036,
        IDC_CENTIMETRES = 1035,
        IDC_PREVIEW = 1043,
        IDC_ZOOM = 1190,
        IDC_WIDTH_LINE = 1048,
        IDC_LENGTH_LINE = 1049,
        IDC_ORDER_GROUP = 1060,
        IDC_PAPER_WIDTH_SPIN = 1006,
        IDC_PAPER_LENGTH_SPIN = 1016,
        IDC_TOP_SPIN = 1012,
        IDC_BOTTOM_SPIN = 1013,
        IDC_LEFT_SPIN = 1014,
        IDC_RIGHT_SPIN = 1015,
        IDC_TOP_ROWS_SPIN = 1021,
        IDC_BOTTOM_ROWS_SPIN = 1022,
        IDC_LEFT_COLUMNS_SPIN = 1023,
        IDC_RIGHT_COLUMNS_SPIN = 1024,
    };

    // rowHeights and columnWidths: the sheet's, for the counts and totals.
    CKqbbPageSetupDlg(const P::Values& values, const QVector<qint32>& rowHeights,
                      const QVector<qint32>& columnWidths, QWidget* parent = nullptr);

    // The values as OK read them.
    const P::Values& values() const { return m_values; }
    P::Unit unit() const { return m_unit; }

    // The handlers, callable as the controls call them.
    void OnUnits(P::Unit unit);
    void OnOrder(int order);
    // One step of a spin button (+1 up, -1 down); false when refused.
    bool OnSpin(int spinId, int step);
    // The focus left an edit box of paper or margins.
    void OnFieldLeft(int id);
    void OnZoomChange(int index);

    QLineEdit* Field(int id) const;
    CKqbbSpin* Spin(int id) const;
    QListWidget* RowLines() const { return m_rowLines; }
    QListWidget* ColumnLines() const { return m_columnLines; }
    QComboBox* ZoomBox() const { return m_zoom; }
    QString TotalLine(int id) const;
    // The paper and its margins as the preview last drew them.
    QRect PreviewPaper() const { return m_previewPaper; }
    QRect PreviewMargins() const { return m_previewMargins; }

    // Draws the paper to scale in a frame; used by the preview control.
    void DrawPreview(QPainter& painter, const QRect& frame);
    // Draws the print order's picture.
    void DrawOrderPicture(QPainter& painter, const QRect& rect) const;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fields read back; with all, the fixed counts, page lines and zoom too.
    P::Values ReadFields(bool all) const;
    // Room beyond the margins: strictly greater, or at least as great.
    void UpdateRoomFlags(bool strict);
    void ShowTotals();
    void RedrawPreview();
    void ShowLength(int id, int tenths);

    P::Values m_values;
    QVector<qint32> m_rowHeights;
    QVector<qint32> m_columnWidths;
    P::Unit m_unit = P::Millimetres;
    int m_nTableWidth = 0;
    int m_nTableLength = 0;
    bool m_bWidthRoom = true;
    bool m_bLengthRoom = true;
    int m_nLastList = -1;  // 1 rows, 2 columns, -1 none

    QRadioButton* m_rowsFirst;
    QRadioButton* m_columnsFirst;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QRadioButton* m_millimetres;
    QRadioButton* m_centimetres;
    QComboBox* m_zoom;
    QLabel* m_widthLine;
    QLabel* m_lengthLine;
    QListWidget* m_rowLines;
    QListWidget* m_columnLines;
    QWidget* m_preview;
    QWidget* m_orderPicture;
    QRect m_previewPaper;
    QRect m_previewMargins;
};
