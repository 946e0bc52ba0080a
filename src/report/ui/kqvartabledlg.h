#pragma once

#include <QList>
#include <QString>

#include "shell/kqvar.h"
#include "ui/kqlistctrl.h"
#include "ui/kqrecorddlg.h"

class QCheckBox;
class QPushButton;
class CKqEdit;

// The list of a variable table: one row per variable of its own working
// copy of a set (name, expression, type, note). New, modify, delete, copy,
// paste and taking the defaults change the working copy only. Copies go to
// the clipboard under format 523 as name, expression, type and note, each
// followed by "\n"; a cut is never offered.
class CKqVarListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kClipboardFormat = 523;

    explicit CKqVarListCtrl(const CKqVarList& list, QWidget* parent = nullptr);

    // The type as the list shows it: "字符", "数值" or "自动".
    static QString TypeText(int type);
    // The type of a shown type text.
    static int TypeOfText(const QString& text);
    // The clipboard text of variables, and the variables of such a text.
    static QString ClipboardText(const QList<CKqVar>& vars);
    static QList<CKqVar> ParseClipboardText(const QString& text);

    // Refills the rows from the working list.
    void FillList();
    // Makes the row the only selected one, focused and shown.
    void SelectRow(int row);

    CKqVarList m_list;  // the working copy

    bool IsCommandAllowed(fw::CommandId id) override;
    unsigned GetClipboardFormat() override { return kClipboardFormat; }
    void GetIcons(QList<QIcon>& icons) override;
    void PrepareContextMenu(QMenu* popup) override;
    void CopyToClipboard(bool cut) override;
    void OnNewItem() override;
    void OnOpenItem() override { OnModifyItem(); }
    void OnModifyItem() override;
    void OnDeleteItem() override;
    void OnEditPaste() override;
    void OnSelectAll() override;
    // 取默认值: after a question when the list is not empty, the working list
    // holds its module's default variables only.
    void OnTakeDefaults();

    const fw::CommandTable* commandTable() const override;

Q_SIGNALS:
    // The selection or the rows changed: the owner updates its buttons.
    void rowsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Runs the editor on a variable; true when it ended with OK.
    bool EditVar(const QString& caption, const QString& oldName, CKqVar& var);
};

// Dialog 820: the variables of one set, edited on a copy. After OK the
// caller reads m_result and stores it when it differs from what it gave.
class CKqVarTableDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 820;
    static constexpr int kListId = 1057;
    static constexpr int kNewId = 1059;
    static constexpr int kModifyId = 1003;
    static constexpr int kDeleteId = 1004;

    explicit CKqVarTableDlg(const CKqVarList& list, QWidget* parent = nullptr);

    CKqVarListCtrl* m_listCtrl;
    QPushButton* m_new;
    QPushButton* m_modify;
    QPushButton* m_delete;
    CKqVarList m_result;

    // Modify needs exactly one selected row, delete at least one.
    void UpdateButtons();

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    void OnNew() { m_listCtrl->OnNewItem(); }
    void OnModify() { m_listCtrl->OnModifyItem(); }
    void OnDelete() { m_listCtrl->OnDeleteItem(); }
};

// Dialog 822: one variable. The caller presets the members and reads them
// after OK; OK checks the name against the rule and the other variables of
// the set the dialog is given.
class CKqVarEditDlg : public CKqRecordDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 822;
    static constexpr int kNameId = 1045;
    static constexpr int kExpressionId = 1046;
    static constexpr int kNoteId = 1047;
    static constexpr int kTextTypeId = 1059;
    static constexpr int kNumberTypeId = 1060;
    static constexpr int kAutoTypeId = 1053;
    static constexpr int kOkId = 1062;

    // The old name is empty for a new variable; the set holds the names a
    // new name may not take.
    CKqVarEditDlg(const QString& caption, const QString& oldName, const CKqVarList* set,
                  QWidget* parent = nullptr);

    // Why a name cannot be taken; empty when it can.
    static QString CheckName(const QString& name, const QString& oldName, bool isNew,
                             const CKqVarList* set);
    // Why a variable does not fit the columns of its table (name 10,
    // expression 200, note 60 GBK bytes); empty when it fits. field receives
    // the control of the first field too long.
    static QString CheckLengths(const CKqVar& var, int* field = nullptr);
    // The type of the flags: 5 text, 4 number, else 100.
    int Type() const;
    void SetType(int type);

    QString m_strName;
    QString m_strExpression;
    QString m_strNote;
    bool m_bText = false;
    bool m_bNumber = false;
    bool m_bAuto = true;
    bool m_bNew;
    QString m_strOldName;

    CKqEdit* m_name;
    QLineEdit* m_expression;
    QLineEdit* m_note;
    QCheckBox* m_text;
    QCheckBox* m_number;
    QCheckBox* m_auto;

    const fw::CommandTable* commandTable() const override;

protected:
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    void OnConfirm() { OnOK(); }
    const CKqVarList* m_pSet;
};
