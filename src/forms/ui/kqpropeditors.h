#pragma once

#include "forms/kqtemplateprops.h"
#include "ui/kqrecorddlg.h"

class CKqDoc;
class CKqEdit;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The three editors of the template properties sheet. Each edits one
// element of the sheet's working definition: OK checks the input
// (CKqTemplateProps; the message without an icon, the focus on the field,
// the dialog stays open) and writes the element into the definition; the
// sheet stores the definition. Nothing reaches a database here.

// Dialog 858 "表头表尾属性修改": one head or tail note field. A system field
// keeps its hint and text; its edit-box length ranges from 1 to that of the
// kind's default field of the same hint.
class CHeadFootNoteDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    enum { IDD = 858 };
    CHeadFootNoteDlg(CKqDoc* doc, CKqFormDef& def, int index, QWidget* parent = nullptr);

    CKqEdit* m_hint;
    CKqEdit* m_words;
    QLineEdit* m_row;
    QRadioButton* m_head;
    QRadioButton* m_tail;
    QLineEdit* m_position;
    QRadioButton* m_printed;
    QRadioButton* m_notPrinted;
    QLineEdit* m_length;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CKqDoc* m_pDoc;
    CKqFormDef& m_def;
    int m_nIndex;
    int m_nLengthMin = 0;
    int m_nLengthMax = 10;
};

// Dialog 856 "修改栏名、栏头单元块坐标": one column-header block. A new block
// starts at the first cell no block covers; with every cell covered it
// says "栏头单元块已被定义完毕！" and closes as cancelled.
class CColumnBlockDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    enum { IDD = 856 };
    CColumnBlockDlg(CKqFormDef& def, int index, QWidget* parent = nullptr);

    CKqEdit* m_words;
    QLineEdit* m_col1;
    QLineEdit* m_row1;
    QLineEdit* m_col2;
    QLineEdit* m_row2;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CKqFormDef& m_def;
    int m_nIndex;
};

// Dialog 854 "栏属性修改": one column, new (inserted at the index) or
// existing; after OK Placed() is its position from 1.
class CColumnPropDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    enum { IDD = 854 };
    CColumnPropDlg(CKqDoc* doc, CKqFormDef& def, int index, bool isNew, QWidget* parent = nullptr);

    int Placed() const { return m_nPlaced; }
    // The decimal and scale fields follow the value type.
    void OnValueType(bool text);

    QLineEdit* m_position;
    QComboBox* m_kind;
    CKqEdit* m_caption;
    CKqEdit* m_formula;
    QRadioButton* m_number;
    QRadioButton* m_text;
    QRadioButton* m_left;
    QRadioButton* m_mid;
    QRadioButton* m_right;
    QComboBox* m_scale;
    QComboBox* m_total;
    QLineEdit* m_display;
    QLineEdit* m_edit;
    QLineEdit* m_less;
    QLineEdit* m_more;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CKqDoc* m_pDoc;
    CKqFormDef& m_def;
    int m_nIndex;
    bool m_bNew;
    int m_nPlaced = 0;
    int m_nDisplayMax = 60;
    int m_nEditMax = 60;
};
