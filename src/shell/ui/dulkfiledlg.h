#pragma once

#include <QString>
#include <QStringList>

#include "platform/ui/dialog.h"
#include "shell/kqenvironment.h"
#include "shell/operatorinfo.h"
#include "shell/ui/kqlogin.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// What the data-file dialog reads and checks, apart from its widgets.

// The operators of a year data file as the list shows them, "%3s  %s"
// (number padded to three characters, name), in numeric order of their
// numbers. Opens the environment's path for its operator in a copy of the
// environment without messages; when it opens, the environment takes the
// copy's values (a missing operator becomes the default one), unitName its
// unit, selected the entry of the wanted operator (-1 when missing). A file
// that another program writes now is not waited for: the unit reads
// CKqEnvironment::InUseLabel, the one entry is the wanted operator's number
// (none when none is wanted) and the environment stays as it was. False
// when the file does not open.
bool ReadOperatorEntries(CKqEnvironment& env, const QString& wantedOperatorNo, const QString& ext,
                         QString& unitName, QStringList& entries, int& selected);
// The log-in by the file dialog: the file list, and below it the data of the
// chosen year file, its operators, the password, the set-of-books search,
// the new-year-file button and the choice of the dialog for next time.
class CDulkFileDlg : public fw::Dialog {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 806;
    static constexpr int kOperatorId = 1001;
    static constexpr int kPasswordId = 1105;
    static constexpr int kUnitId = 1134;
    static constexpr int kTimeId = 1136;
    static constexpr int kYearId = 1139;
    static constexpr int kSearchId = 1141;
    static constexpr int kNewId = 1075;
    static constexpr int kNextTimeId = 1056;

    CDulkFileDlg(const QString& operatorNo, bool open, const QString& defaultExt,
                 const QString& fileName, unsigned flags, const QString& filter,
                 QWidget* parent = nullptr);

    // The title of a filter: "打开" and its text up to the first "(".
    static QString TitleFor(const QString& filter);

    CKqEnvironment m_env;
    // Who worked before an operator change, and in which set of books.
    COperatorInfo m_previousOperator;
    QString m_strPreviousDataDir;
    QString m_strTime;
    QString m_strPassword;
    QString m_strUnitName;
    QString m_strYear;
    QString m_strOperatorNo;
    QString m_strDefaultExt;
    QString m_strTypeDesc;
    bool m_bNextTimeGroups = false;

    QFileDialog* m_files;
    QLineEdit* m_fileName;
    QComboBox* m_operators;
    QLineEdit* m_password;
    QLabel* m_unit;
    QLabel* m_time;
    QLabel* m_year;
    QPushButton* m_search;
    QPushButton* m_new;
    QCheckBox* m_nextTime;
    QPushButton* m_ok;
    QPushButton* m_cancel;

    // A file chosen in the list (or found, or created).
    void OnSelChange(const QString& path);
    void FillOperators();
    void OnNewYearFile();
    // The set-of-books search; its file becomes the chosen file.
    void OnSearch();

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    void OnOK() override;

private:
    void UpdateEnabling();
};
