#pragma once

#include <QList>
#include <QString>

#include "admin/businesscalendar.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CBusinessMonthDlg;
class CKqDataType;
class CKqEdit;
class QLabel;
class QPushButton;

// The calendar rows of dialog 814: name and date of each row, one icon.
// 打开 (double-click) and 修改 need exactly one selected row and start the
// dialog's editing of it.
class CCalendarListCtrl : public CKqListCtrl {
    Q_OBJECT

public:
    CCalendarListCtrl(CBusinessMonthDlg& dialog, CBusinessCalendar& calendar, QWidget* parent);

    // Shows the calendar's rows.
    void Fill();
    // Checks and stores a new date of a row (see CBusinessCalendar); true
    // when it was written.
    bool SetPeriodValue(int row, const QString& value);

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    QString GetListName() override;
    void OnOpenItem() override;
    void OnModifyItem() override;

private:
    CBusinessMonthDlg& m_dialog;
    CBusinessCalendar& m_calendar;
};

// Dialog 814 "设置业务月": the accounting calendar of the open year data file.
// A row is chosen, its date edited after 修改 and written at 确认, once it
// passed the checks and every module accepted it. It has no OK button and
// closes with Esc or the close box; closing writes nothing.
class CBusinessMonthDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 814;
    static constexpr int kListId = 1011;
    static constexpr int kValueId = 1012;
    static constexpr int kNameId = 1013;
    static constexpr int kConfirmId = 1015;

    CBusinessMonthDlg(fw::Database* db, int year, const QList<CKqDataType*>& modules,
                      QWidget* parent = nullptr);

    // Lets every module accept and follow the change and writes the row;
    // true when written. A database error is shown.
    virtual bool SaveCalendarValue(int number, const QString& value, const QString& old);

    // 修改: the selected row's date becomes editable, its day selected.
    void StartEditing();
    // 确认: the edited date through the list's checks.
    void OnConfirm();

    CCalendarListCtrl* list() const { return m_list; }
    CKqEdit* valueEdit() const { return m_value; }
    QLabel* nameLabel() const { return m_name; }
    QPushButton* confirmButton() const { return m_confirm; }
    const CBusinessCalendar& calendar() const { return m_calendar; }
    // The list name: the year database's file.
    QString calendarDatabasePath() const;

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override { return false; }

private:
    void OnSelectionChanged();
    void SetEditing(bool on);

    fw::Database* m_db;
    QList<CKqDataType*> m_modules;
    CBusinessCalendar m_calendar;
    CCalendarListCtrl* m_list;
    CKqEdit* m_value;
    QLabel* m_name;
    QPushButton* m_confirm;
    int m_selected = -1;
    QString m_titleWord = QStringLiteral("业务");
};
