#pragma once

#include <QString>
#include <QStringList>

#include "ui/kqdlg.h"

class QComboBox;
class QLabel;

// Asks for the text to find in a list. The texts searched before are
// remembered per window in the settings store, under
// "Software\RaDevaz\KqListCtrl\" and the caption of the window the dialog
// belongs to ("Korvane列表框" when it has none), as the values "1" to "50".
// After OK the caller reads m_strFind.
class CKqListFindDlg : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 803 };
    // Control ids.
    enum { IDC_SEARCH = 1000, IDC_NOTE = 1003 };
    static constexpr int MaxHistory = 50;

    // The column is the list's find column (from 0); the parent is the list
    // or the window holding it.
    explicit CKqListFindDlg(int column, QWidget* parent = nullptr);

    // The history of this dialog: the texts in the store's order.
    void LoadHistory(QStringList& history) const;
    // Adds the find text to the history of this dialog.
    void SaveHistory();
    // The caption of the window the dialog belongs to, or "Korvane列表框".
    QString GetHistoryName() const;

    // The history of a name; stops at the first value that cannot be read.
    static QStringList ReadHistory(const QString& name);
    // Appends a text to the history of a name unless it holds MaxHistory
    // texts already; silent when the store cannot be written.
    static void AddToHistory(const QString& name, const QString& text);
    // The key of a history below HKEY_CURRENT_USER.
    static QString HistoryKey(const QString& name);

    QString m_strFind;
    int m_nColumn;

    QComboBox* m_search;
    QLabel* m_note;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// What the find commands need of a list: its rows of cell texts, where the
// search starts and how a found row is shown.
class CKqListFindTarget {
public:
    virtual ~CKqListFindTarget() = default;
    virtual int RowCount() const = 0;
    virtual QString CellText(int row, int column) const = 0;
    // The first selected row; -1 when none is selected.
    virtual int FirstSelectedRow() const = 0;
    // Makes the row the only selected and focused one and scrolls it into view.
    virtual void SelectFoundRow(int row) = 0;
};

// The find state of a list and its find, find-next and type-ahead.
class CKqListFinder {
public:
    // Compare the pinyin initials of the texts instead of the texts.
    bool m_bPinyin = true;
    QString m_strFind;
    int m_nColumn = 1;
    // The row where the last search ended; the next one starts after it.
    int m_nCurrent = 0;

    // Asks for a text with the find dialog (parent: the list or its window)
    // and searches for it from the row after the first selected one.
    void Find(CKqListFindTarget& list, QWidget* dialogParent);
    // Searches the find column of the rows after the current one, wrapping
    // round, for the find text; the first row that contains it becomes the
    // current and only selected row. Without a match it says so and keeps
    // the selection. Nothing happens without rows or find text.
    bool FindNext(CKqListFindTarget& list);
    // Whether find next can run: a find text and rows.
    bool CanFindNext(const CKqListFindTarget& list) const;
    // A typed character: a letter joins the typed initials and finds the next
    // row whose pinyin initials contain them; anything else forgets them.
    void TypeAhead(CKqListFindTarget& list, QChar ch);
};
