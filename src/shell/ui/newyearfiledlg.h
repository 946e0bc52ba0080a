#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/database.h"
#include "ui/kqdlg.h"

class CKqApp;
class CKqEdit;
class QListWidget;
class QPushButton;

// What the new-year-file dialog checks and creates, apart from its widgets.

// The years of the usable year data files in a folder, sorted: files with
// the extension whose title has four characters and that open as year data
// files for operator "101" (or that another program writes now, which is
// not waited for); folders and read-only, system and hidden files are
// skipped.
QStringList ListYearFiles(const QString& folder, const QString& ext);
// True when a year text may be created: four characters, not below "1990"
// as text, and not one of the listed years.
bool IsNewYearAcceptable(const QString& year, const QStringList& years);
// Checks a typed folder and gives it normalised with "/" and a final "/";
// false for a folder text that cannot name a folder of data files (no
// root of this platform, forbidden characters, empty folder names).
bool NormaliseYearFolder(const QString& text, QString& folder);
// Creates every missing folder along a normalised folder; false when one
// cannot be created.
bool CreateYearFolders(const QString& folder);
// The neighbouring year whose rows a new year takes: the largest listed year
// below it, else the smallest listed one; empty when the list is empty.
QString ChooseSourceYear(const QStringList& sortedYears, const QString& year);
// A calendar date "YYYYMMDD" moved by a number of years, month and day kept.
QString ShiftCalendarDate(const QString& date, int years);
// Fills a new year file from a neighbouring one: the header with the new
// year, the shell and module tables, the calendar moved to the new year, no
// document settings. False when the source has no header; fw::DbError from
// a failing statement.
bool CopyFromSourceYear(CKqApp& app, fw::Database* source, fw::Database* target,
                        const QString& year);

// One creation of a year data file, with the messages the user sees.
class CNewYearFileMaker {
public:
    enum Result { Declined, Failed, Created };

    CNewYearFileMaker(CKqApp& app, const QString& ext) : m_app(app), m_strExt(ext) {}

    // Asks, normalises and creates the folder, creates the file, then fills
    // it with defaults or from the neighbouring year among the listed ones.
    // A creation that fails after the file was made removes the file again,
    // so that the year can be created anew.
    Result Create(const QString& folderText, const QString& year, const QStringList& years);
    // Asks, then deletes the year file of the folder; true when it is gone.
    // The application's open data file is not deleted. When asked to, the
    // password of the file's administrator (101) must be given first.
    bool Delete(const QString& folderText, const QString& year);
    bool m_bDeleteNeedsAdminPassword = false;

    // The folder (normalised) and year of the last file created.
    QString m_strFolder;
    QString m_strYear;

private:
    CKqApp& m_app;
    QString m_strExt;
};

// The dialog that makes a year data file: a new set of books, or another
// year of an existing set. It stays open after each creation.
class CNewYearFileDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 813;
    static constexpr int kFolderId = 1155;
    static constexpr int kBrowseId = 1074;
    static constexpr int kYearId = 1105;
    static constexpr int kYearListId = 1157;

    explicit CNewYearFileDlg(QWidget* parent = nullptr);

    // The folder the dialog starts in, in place of the open set of books'.
    void SetStartFolder(const QString& folder) { m_strFolder = folder; }
    // Deleting a year file asks for the password of its administrator (101):
    // the dialog runs before anybody has logged in.
    void SetDeleteNeedsAdminPassword(bool ask) { m_maker.m_bDeleteNeedsAdminPassword = ask; }

    // The folder (ending with "/") and year of the last file created; empty
    // when none was created.
    QString GetCreatedFolder() const { return m_maker.m_strFolder; }
    QString GetCreatedYear() const { return m_maker.m_strYear; }

    QString m_strFolder;
    QString m_strYear;
    CKqEdit* m_folderEdit;
    QPushButton* m_browse;
    CKqEdit* m_yearEdit;
    QListWidget* m_yearList;
    QPushButton* m_ok;
    QPushButton* m_cancel;

    // The years shown in the list.
    QStringList ListedYears() const;
    // Re-reads the folder: empties the year, fills the list.
    void OnFolderChange();
    // A folder typed into the path: the list shows its years, the year
    // typed stays.
    void OnFolderTyped();
    void OnBrowse();
    // Delete key in the year list.
    void OnDeleteYear();

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateOk();
    // Fills the list with the years of the folder text.
    void ListFolder();

    CNewYearFileMaker m_maker;
    QString m_strListedFolder;  // the folder the list shows
};
