#pragma once

#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/sys/folderwalk.h"
#include "ui/kqdlg.h"

class CKqEdit;
class QLabel;
class QListWidget;
class QPushButton;

// What the set-of-books search looks for, apart from its widgets.

// True when a file is a year data file for the search: the data-file
// extension in any case, no folder, not read-only or hidden, a title of
// exactly four characters, and the environment opens it for operator "101"
// without messages (or finds another program writing it, which it does not
// wait for).
bool IsSearchYearFile(const QFileInfo& file, const QString& ext);
// The titles of the year data files of a folder, each once, in name order.
QStringList SearchFolderYears(const QString& folder, const QString& ext);

// The search for folders that hold year data files: one folder tree, or the
// home folder and every mounted volume of this system (never a CD or DVD,
// never a pseudo file system), at most FolderWalk::maxDepth levels deep,
// hidden folders left out. A folder is listed once, when its first year data
// file is found; its other files are not examined, its subfolders are.
class CKqBookSearch {
public:
    explicit CKqBookSearch(const QString& ext);

    // Every folder entered, as the walk reaches it.
    std::function<void(const QString& folder)> onFolder;
    // A folder found to hold a year data file.
    std::function<void(const QString& folder)> onFound;

    // Searches the location, or the default roots when it is empty; false
    // when the search was stopped.
    bool Run(const QString& location);
    void Stop() { m_walk.stop(); }
    const QStringList& folders() const { return m_folders; }
    fw::FolderWalk& walk() { return m_walk; }

private:
    fw::FolderWalk m_walk;
    QString m_ext;
    QStringList m_folders;
    QString m_current;
};

// The set-of-books search: searches a folder tree (or the whole system) for
// folders with year data files, lists them, lists the years of the chosen
// folder and answers the chosen year data file. While it searches it shows
// the folder it examines and a small animation; its search button stops it.
class CKqFindBooksDlg : public CKqDlg {
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 808;
    static constexpr int kSearchId = 1160;
    static constexpr int kFolderListId = 1159;
    static constexpr int kYearListId = 1162;
    static constexpr int kLocationId = 1105;
    static constexpr int kBrowseId = 1048;
    static constexpr int kOpenId = 1009;
    static constexpr unsigned kTimerId = 1;

    // The location edit refuses the characters a file name cannot hold here.
    static const QString& LocationInputMode();
    // The three frames of the animation, 47 pixels square.
    static QPixmap AnimationFrame(int index);

    // open: the dialog ends with a chosen year data file.
    explicit CKqFindBooksDlg(bool open, QWidget* parent = nullptr);

    // The chosen year data file; empty until OK.
    QString GetResultPath() const { return m_strResult; }

    bool m_bOpen;
    QString m_strResult;
    int m_nFrames = 0;
    int m_nTicks = 0;
    QString m_strLocation;

    QPushButton* m_search;
    QListWidget* m_folders;
    QListWidget* m_years;
    CKqEdit* m_location;
    QPushButton* m_browse;
    QPushButton* m_open;
    QPushButton* m_cancel;
    QLabel* m_animation;

    bool IsSearching() const { return m_pSearch != nullptr; }
    // The search, or its stop while it runs.
    void OnSearch();
    void OnFolderSelected();
    void OnBrowse();
    // 打开: OK with the chosen folder and year.
    void OnOpen();
    // One tick of the animation: every fifth draws the next frame; the
    // location shows the folder being examined.
    void OnTick();
    // Fills the year list for a folder and selects its last year.
    void FillYears(const QString& folder);

    const fw::CommandTable* commandTable() const override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::DataExchange& dx) override;
    bool CheckAndSave() override;
    void OnCancel() override;
    void OnTimer(unsigned id) override;

private:
    void SetSearching(bool searching);
    void SelectOpenSetOfBooks();

    CKqBookSearch* m_pSearch = nullptr;
};
