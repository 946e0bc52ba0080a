#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "report/kqbbgroups.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CKqEdit;
class QComboBox;
class QHBoxLayout;
class QLabel;

// A list of a group dialog: numbered rows whose new, modify and delete
// commands go to the dialog (modify only for one row); opening, cutting,
// copying and pasting rows are not offered. A read-only list offers none of
// these commands.
class CKqbbItemList : public CKqListCtrl {
    Q_OBJECT

public:
    CKqbbItemList(QWidget* parent, bool editable);

    bool IsCommandAllowed(fw::CommandId id) override;
    void OnNewItem() override;
    void OnModifyItem() override;
    void OnDeleteItem() override;

    // The selected row; -1 when none.
    int SelectedIndex() const;
    // Selects a row, or the last one when the index lies beyond them.
    void SelectIndex(int index);
    // Selects the row whose first column is the number; false when none.
    bool SelectNumber(int number);
    QStringList SelectedTexts(int column) const;

    std::function<void()> onNew;
    std::function<void()> onModify;
    std::function<void()> onDelete;

private:
    bool m_bEditable;
};

// Dialog 841 "打开": opens the report files of a group. Each keyword of the
// group's format gets a list of its values; OK composes one file per
// combination of the selected values.
class CKqbbOpenByGroupDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 841;
    static constexpr int kGroupComboId = 1075;
    static constexpr int kLabelId = 1080;
    static constexpr int kFirstListId = 1010;

    explicit CKqbbOpenByGroupDlg(fw::Database* db, QWidget* parent = nullptr);

    // The composed files after OK.
    const QStringList& paths() const { return m_paths; }
    QComboBox* groupCombo() const { return m_combo; }
    const QList<CKqbbItemList*>& valueLists() const { return m_lists; }
    // The keyword number of each value list.
    const QVector<int>& keywords() const { return m_keywords; }
    // Rebuilds the value lists for the selected group.
    void OnGroupChanged();

protected:
    bool OnInitDialog() override;
    bool CheckAndSave() override;

private:
    CKqbbGroupStore m_store;
    QVector<CKqbbGroup> m_groups;
    QComboBox* m_combo;
    QHBoxLayout* m_listLayout;
    QList<CKqbbItemList*> m_lists;
    QVector<int> m_keywords;
    QStringList m_paths;
};

// Dialog 843: one report group, added or changed.
class CKqbbGroupDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 843;
    static constexpr int kNumberId = 1045;
    static constexpr int kNameId = 1046;
    static constexpr int kPathId = 1047;
    static constexpr int kFormatId = 1087;
    static constexpr int kBrowseId = 1091;

    // Adds a group prefilled from `start`, or changes the group `start`.
    CKqbbGroupDlg(CKqbbGroupStore& store, bool add, const CKqbbGroup& start,
                  QWidget* parent = nullptr);

    // The group as written after OK.
    const CKqbbGroup& group() const { return m_group; }
    CKqEdit* edit(int id) const;
    QComboBox* formatCombo() const { return m_formatCombo; }

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;
    void OnBrowse();

private:
    CKqbbGroupStore& m_store;
    bool m_bAdd;
    int m_nOldNo;
    CKqbbGroup m_group;
    QString m_strNumber;
    QVector<CKqbbFormatItem> m_formats;
    CKqEdit* m_number;
    CKqEdit* m_name;
    CKqEdit* m_path;
    QComboBox* m_formatCombo;
};

// Dialog 842 "报表组": the report groups with new, modify and delete.
class CKqbbGroupsDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 842;
    static constexpr int kListId = 1086;

    explicit CKqbbGroupsDlg(fw::Database* db, QWidget* parent = nullptr);

    CKqbbItemList* list() const { return m_list; }
    void Fill();
    void OnNewGroup();
    void OnModifyGroup();
    void OnDeleteGroup();

protected:
    bool OnInitDialog() override;

private:
    CKqbbGroupStore m_store;
    QVector<CKqbbGroup> m_groups;
    CKqbbItemList* m_list;
    QRect m_editRect;
};

// Dialog 845: one item of a group format (a format, a keyword or a value).
class CKqbbFormatItemDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 845;
    static constexpr int kNumberId = 1045;
    static constexpr int kNameId = 1046;

    CKqbbFormatItemDlg(CKqbbGroupStore& store, int level, int format, int keyword, bool add,
                       const CKqbbFormatItem& start, QWidget* parent = nullptr);

    const CKqbbFormatItem& item() const { return m_item; }
    CKqEdit* edit(int id) const { return id == kNumberId ? m_number : m_name; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;

private:
    CKqbbGroupStore& m_store;
    int m_nLevel;
    int m_nFormat;
    int m_nKeyword;
    bool m_bAdd;
    int m_nOldNo;
    CKqbbFormatItem m_item;
    QString m_strNumber;
    CKqEdit* m_number;
    CKqEdit* m_name;
};

// Dialog 844 "报表组格式": formats, the keywords of the selected format and
// the values of the selected keyword, each list with new, modify and delete.
class CKqbbGroupFormatsDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 844;
    static constexpr int kFormatListId = 1088;
    static constexpr int kKeywordListId = 1089;
    static constexpr int kValueListId = 1090;

    explicit CKqbbGroupFormatsDlg(fw::Database* db, QWidget* parent = nullptr);

    CKqbbItemList* list(int level) const { return m_lists[level]; }
    // Refills a level's list (and so the levels below it).
    void Fill(int level);
    void OnNew(int level);
    void OnModify(int level);
    void OnDelete(int level);

protected:
    bool OnInitDialog() override;

private:
    // The parent keys of a level; false when a parent list has no selection.
    bool Parents(int level, int& format, int& keyword) const;

    CKqbbGroupStore m_store;
    QVector<CKqbbFormatItem> m_items[3];
    CKqbbItemList* m_lists[3];
    QRect m_editRect;
    bool m_bFilling = false;
};
