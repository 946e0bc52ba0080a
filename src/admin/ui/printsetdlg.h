#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "ui/kqlistctrl.h"
#include "ui/kqprintfield.h"
#include "ui/kqrecorddlg.h"

class CKqEdit;
class CKqPrintSetDlg;
class QCheckBox;
class QComboBox;
class QPushButton;

// The special-print items the modules supply, reached through the
// application: with item -1 the list of items (numbers and names), with an
// item's number that item's default fields and paper written into the year
// database.
using CSpecialPrintItems = std::function<void(int item, QVector<int>& numbers, QStringList& names)>;

// The print fields of the current item in dialog 819, each row with icon
// 622. Without a current item no command is allowed; only user fields
// (numbered 1000 and up) can be deleted. Beside the list commands it prints
// the coordinate chart and restores the item's default fields.
class CPrintFieldListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    CPrintFieldListCtrl(CKqPrintSetDlg& dialog, fw::Database* db, QWidget* parent);

    int item() const { return m_item; }
    void SetItem(int item) { m_item = item; }

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnNewItem() override;
    void OnOpenItem() override { OnModifyItem(); }
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnPrintChart();
    void OnRestoreDefaults();

    const fw::CommandTable* commandTable() const override;

private:
    int SelectedNumber() const;

    CKqPrintSetDlg& m_dialog;
    fw::Database* m_db;
    int m_item = -1;
};

// Dialog 819 "特殊打印设置": the items of special printing, the print fields
// and the paper size of the chosen one. It has no OK button; Enter modifies
// the selected field. The paper is edited after the button "纸张" and stored
// at "确认".
class CKqPrintSetDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 819;
    static constexpr int kItemId = 1000;
    static constexpr int kListId = 1004;
    static constexpr int kPaperId = 1008;
    static constexpr int kPaperButtonId = 1009;
    static constexpr int kCancelPaperId = 1010;

    CKqPrintSetDlg(fw::Database* db, CSpecialPrintItems items, QWidget* parent = nullptr);

    // Reads the current item and fills the list again when it changed.
    void OnItemChosen();
    // Fills the field list and the paper text of the current item; an item
    // without fields gets its default ones first.
    void FillList();
    void OnPaperButton();
    void OnCancelPaper();
    // Asks the modules for the item's default fields.
    void TakeDefaults();

    QComboBox* itemBox() const { return m_itemBox; }
    QComboBox* paperBox() const { return m_paperBox; }
    CPrintFieldListCtrl* list() const { return m_list; }
    QPushButton* paperButton() const { return m_paperButton; }
    QPushButton* cancelPaperButton() const { return m_cancelPaper; }
    bool editingPaper() const { return m_editingPaper; }
    fw::Database* database() const { return m_db; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    int CurrentItem() const;
    void ShowPaper(const QString& text, int standard);
    void SetEnabling();

    fw::Database* m_db;
    CSpecialPrintItems m_items;
    QPushButton* m_paperButton;
    QPushButton* m_cancelPaper;
    CPrintFieldListCtrl* m_list;
    QComboBox* m_itemBox;
    QComboBox* m_paperBox;
    QString m_savedPaper;
    bool m_editingPaper = false;
};

// Dialog 821: one print field added to an item or changed.
class CPrintFieldDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 821;

    // adding: a new user field, shown with the values of field; else the
    // stored field of the number.
    CPrintFieldDlg(fw::Database* db, int item, int number, bool adding,
                   const CKqPrintField& field = CKqPrintField(), QWidget* parent = nullptr);

    // The field as stored by the last OK.
    const CKqPrintField& field() const { return m_field; }

    CKqEdit* numberEdit() const { return m_number; }
    CKqEdit* nameEdit() const { return m_name; }
    CKqEdit* xEdit() const { return m_x; }
    CKqEdit* yEdit() const { return m_y; }
    CKqEdit* heightEdit() const { return m_height; }
    CKqEdit* weightEdit() const { return m_weight; }
    CKqEdit* widthEdit() const { return m_width; }
    QComboBox* faceBox() const { return m_face; }
    QCheckBox* italicBox() const { return m_italic; }
    QCheckBox* underlineBox() const { return m_underline; }

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    fw::Database* m_db;
    int m_item;
    int m_oldNumber;
    bool m_adding;
    CKqPrintField m_field;
    CKqEdit* m_number;
    CKqEdit* m_x;
    CKqEdit* m_y;
    CKqEdit* m_height;
    CKqEdit* m_weight;
    CKqEdit* m_name;
    QComboBox* m_face;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    CKqEdit* m_width;
};
