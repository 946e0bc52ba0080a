#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include "shell/kqenvironment.h"
#include "shell/operatorinfo.h"
#include "ui/kqdlg.h"
#include "ui/kqlistctrl.h"

class CKqEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the open-data-file dialog reads, apart from its widgets.

// The year a file stands for: its title when that is exactly the decimal
// form of a year this program keeps (2007, not 02007, not 07) and its
// extension is the data-file extension in any case; -1 otherwise.
int YearOfDataFileName(const QFileInfo& file, const QString& ext);
// The smallest and largest year of the data files under a root folder and
// all its subfolders; false when there is none.
bool ScanYearRange(const QString& root, const QString& ext, int& smallest, int& largest);
// Every year from the smallest to the largest, as texts.
QStringList YearRange(int smallest, int largest);
// The year to select among the listed years: the current calendar year for
// an empty text, the largest for a text above it, the smallest for one
// below it (compared as texts).
QString ChooseYearText(const QString& year, const QStringList& years);

// One set of books of a year: the unit, its supervisor and the year file.
struct CKqBookSet {
    QString unitName;
    QString supervisor;
    QString path;
};
// The sets of books that hold the year: every file "<year>.<ext>" in the
// root folder and its subfolders (a folder's subfolders before its own
// file) that opens as a year data file; files that do not open are left out.
// A file that another program writes now is not waited for: its unit reads
// CKqEnvironment::InUseLabel, its supervisor nothing.
QList<CKqBookSet> ListBookSets(const QString& root, const QString& year, const QString& ext);
// The operators of a year data file as "%s %s" (number, name), 101
// included; selected is the entry that begins with the wanted number, else
// the second entry when there are two or more, else -1. A file that another
// program writes now is not waited for: the one entry is the wanted number
// (none when none is wanted).
QStringList OperatorEntriesOf(const QString& path, const QString& ext, const QString& wantedNo,
                              int& selected);

// The sets list of the dialog: a list whose popup keeps 打开 and what
// follows 全选, whose 打开 needs exactly one row, and whose opened row logs
// in.
class COpenDataFileList : public CKqListCtrl {
    Q_OBJECT

public:
    static constexpr unsigned kItemIcon = 608;

    explicit COpenDataFileList(QWidget* parent = nullptr) : CKqListCtrl(parent) {}

    void PrepareContextMenu(QMenu* popup) override;
    bool IsCommandAllowed(fw::CommandId id) override;
    void GetIcons(QList<QIcon>& icons) override;
    void OnOpenItem() override;
};

// The open-data-file dialog: the root folder of the sets of books, the years
// found under it, the sets of books of the chosen year, their operators and
// the password, with the set-of-books search, the new-year-file dialog and
// a running clock.
class COpenDataFileDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 815;
    static constexpr int kPasswordId = 1049;
    static constexpr int kSetsId = 1050;
    static constexpr int kOperatorId = 1051;
    static constexpr int kRootId = 1052;
    static constexpr int kNextTimeId = 1053;
    static constexpr int kYearId = 1054;
    static constexpr int kClockId = 1055;
    static constexpr int kNewId = 1075;
    static constexpr int kSearchId = 1141;
    static constexpr int kBrowseId = 1303;
    static constexpr unsigned kClockTimer = 1;

    // The clock's text of a moment.
    static QString ClockText(const QDateTime& now);

    COpenDataFileDlg(const QString& operatorNo, const QString& path, const QString& rootDir,
                     QWidget* parent = nullptr);

    CKqEnvironment m_env;
    // Who worked before an operator change, and in which set of books.
    COperatorInfo m_previousOperator;
    QString m_strPreviousDataDir;
    int m_nListStyle = 0;
    QString m_strYear;
    QString m_strOperatorNo;
    QString m_strPath;
    QString m_strRootDir;
    QString m_strPassword;

    QLineEdit* m_root;
    QPushButton* m_browse;
    QComboBox* m_years;
    COpenDataFileList* m_sets;
    QComboBox* m_operators;
    CKqEdit* m_password;
    QCheckBox* m_nextTime;
    QLabel* m_clock;
    QPushButton* m_search;
    QPushButton* m_new;
    QPushButton* m_ok;
    QPushButton* m_cancel;

    void FillYears();
    void FillSets();
    void FillOperators();
    // A folder typed into the root folder's field, taken when the field is
    // left: the years and sets of books of that folder are listed. True when
    // the folder differs from the one listed.
    bool OnRootTyped();
    void OnYearChosen();
    void OnOperatorChosen();
    void OnBrowse();
    void OnSearch();
    void OnNewYearFile();
    // The data file path of the selected row; empty when none is selected.
    QString SelectedPath() const;

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;
    void OnCancel() override;
    void OnTimer(unsigned id) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The root folder whose years and sets the lists show.
    QString m_strListedRoot;
};
