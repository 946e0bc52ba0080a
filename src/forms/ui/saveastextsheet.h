#pragma once

#include <QVector>

#include "base/kqstringarray.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CKqDoc;
class CKqEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// The column list of the first page: one row per shown column of the
// document with its properties, ticked for the columns to write.
class CSaveAsTextColumnList : public CKqListCtrl {
    Q_OBJECT

public:
    explicit CSaveAsTextColumnList(QWidget* parent = nullptr);

    // Fills the rows, ticked as the stored choice of the document's template says.
    void FillColumns(CKqDoc* doc);
    QVector<bool> TickedColumns() const;
    bool AnyTicked() const;

protected:
    void PrepareContextMenu(QMenu* popup) override;
};

// The wizard that saves a form document's rows as a text file (dialogs 847,
// 848 and 849 as three pages): page 1 ticks the shown columns to write,
// page 2 shows the text, page 3 takes the file's path and writes it
// (CKqSaveAsText). Finish refuses a path the file-name checker refuses (its
// message), asks before replacing an existing file, says so when the file
// cannot be written and stays on the page; after writing it says
// "保存完毕！", remembers the ticked columns for the template and closes.
// Cancel writes and stores nothing.
class CSaveAsTextSheet : public CKqDlg {
    Q_OBJECT

public:
    enum { IDD = 847, IDC_COLUMNS = 1002, IDC_PREVIEW = 1003, IDC_HINT = 1004, IDC_PATH = 1005 };
    enum { IDC_BACK = 12323, IDC_NEXT = 12324, IDC_FINISH = 12325 };

    explicit CSaveAsTextSheet(CKqDoc* doc, QWidget* parent = nullptr);

    int CurrentPage() const;
    void OnBack();
    void OnNext();
    // Finish: true when the file was written and the wizard closed.
    bool OnWizardFinish();
    // The Next button after a tick changed.
    void OnColumnsChanged();

    CSaveAsTextColumnList* columnList() const { return m_columns; }
    QPlainTextEdit* preview() const { return m_preview; }
    CKqEdit* pathEdit() const { return m_path; }
    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* finishButton() const { return m_finish; }

protected:
    bool OnInitDialog() override;

private:
    void SetActivePage(int page);
    // Which shown columns of the document are numeric.
    QVector<bool> NumericColumns() const;

    CKqDoc* m_pDoc;
    QStackedWidget* m_pages;
    CSaveAsTextColumnList* m_columns;
    QPlainTextEdit* m_preview;
    QPlainTextEdit* m_hint;
    CKqEdit* m_path;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
    QVector<bool> m_ticked;
};
