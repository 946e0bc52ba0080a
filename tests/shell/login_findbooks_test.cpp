// The set-of-books search: what counts as a year data file, the folders it
// lists, and the dialog from search to chosen file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "env_fixture.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqfindbooksdlg.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"
#include "ui/kqedit.h"

namespace {

// Missing folders are made first, since QFile creates the file but not its path. The assertion can
// stand here only because the function returns void, and on failure it leaves this helper, not the
// calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The year written into the file comes from its name: "A/2007.ZWD" has the base name "2007" and so
// gets year 2007. The name must therefore be a number, as toInt gives 0 for anything else.
void MakeYear(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    envtest::MakeYearFile(path, QFileInfo(path).completeBaseName().toInt(),
                          envtest::DefaultOperators());
}

TEST(LoginFindBooks, OnlyUsableYearFilesCount) {
    kqtest::TempDir dir;
    MakeYear(dir.file("A/2006.zwd"));
    MakeYear(dir.file("A/2007.ZWD"));
    MakeYear(dir.file("A/2005.zwd"));
    // Name and content are valid here, so only the missing write permission can keep 2005 out of
    // the result.
    QFile(dir.file("A/2005.zwd"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Both copies hold a real database, so it is their names alone that must rule them out.
    QFile::copy(dir.file("A/2006.zwd"), dir.file("A/2007.zwd.bak"));
    QFile::copy(dir.file("A/2006.zwd"), dir.file("A/07.zwd"));
    WriteFile(dir.file("A/2004.zwd"), "not a database");
    // The suffix is matched without regard to case, so 2007.ZWD counts for "zwd", and years come
    // back without it.
    EXPECT_EQ(SearchFolderYears(dir.file("A"), "zwd"), QStringList({"2006", "2007"}));
}

TEST(LoginFindBooks, EveryFolderWithYearFilesIsListedOnce) {
    kqtest::TempDir dir;
    MakeYear(dir.file("Books/2007.zwd"));
    MakeYear(dir.file("Books/2008.zwd"));
    MakeYear(dir.file("Books/Sub/2006.zwd"));
    MakeYear(dir.file("Other/2010.zwd"));
    WriteFile(dir.file("Empty/2009.zwd"), "no database");
    QDir().mkpath(dir.file("Books/Sub/Loop"));
    // The link makes a cycle: Books/Sub/Loop/back leads to Books again, so a search that followed
    // it blindly would list the same folders under ever longer paths.
    ASSERT_TRUE(QFile::link(dir.file("Books"), dir.file("Books/Sub/Loop/back")));

    CKqBookSearch search("zwd");
    QStringList entered;
    search.onFolder = [&](const QString& folder) { entered << folder; };
    ASSERT_TRUE(search.Run(dir.path() + "/"));
    EXPECT_EQ(search.folders(),
              QStringList({dir.file("Books"), dir.file("Books/Sub"), dir.file("Other")}));
    EXPECT_EQ(entered.count(dir.file("Books")), 1) << "a link back is not followed again";

    // A stop ends the search where it stands.
    CKqBookSearch stopped("zwd");
    // Stop is called from inside the search's own callback at the first find. Run then returns
    // false, but the folder already found stays in the list.
    stopped.onFound = [&](const QString&) { stopped.Stop(); };
    EXPECT_FALSE(stopped.Run(dir.path()));
    EXPECT_EQ(stopped.folders().size(), 1);
}

TEST(LoginFindBooks, DialogSearchesListsYearsAndAnswersTheFile) {
    kqtest::TempDir dir;
    MakeYear(dir.file("Books/2007.zwd"));
    MakeYear(dir.file("Books/2008.zwd"));
    MakeYear(dir.file("Books/Sub/2006.zwd"));
    kqtest::TestApp app;
    // The open set of books is preselected after the search.
    ASSERT_TRUE(app.GetEnvironment().Open(dir.file("Books/2007.zwd"), "101", false, "zwd"));
    // The database is closed before the dialog searches, yet the environment's last file still
    // decides the preselection of Books and 2007 checked below.
    app.GetEnvironment().CloseDatabase();

    kqtest::ScriptedInteraction ui;
    QStringList folders, years;
    QString selectedYear;
    bool stateDuringSearch = true;
    // The handler runs inside DoModal, so what it sees is copied to the locals above and compared
    // after the dialog has ended.
    ui.onModal<CKqFindBooksDlg>([&](CKqFindBooksDlg& d) {
        EXPECT_EQ(d.windowTitle(), "建立新账套");
        EXPECT_FALSE(d.m_location->IsAcceptable("/a*b"));
        EXPECT_TRUE(d.m_location->IsAcceptable("/home/甲/账套"));
        d.m_location->setText(dir.path());
        // A row change while the search runs is the test's chance to look at the buttons in
        // mid-search.
        QObject::connect(d.m_folders, &QListWidget::currentRowChanged, &d, [&] {
            if (d.IsSearching())
                stateDuringSearch = d.m_search->text() == "停止" && !d.m_cancel->isEnabled() &&
                                    d.m_location->isReadOnly();
        });
        // The press returns only when the search is over, so the lists can be read right after it.
        d.press(CKqFindBooksDlg::kSearchId);
        for (int i = 0; i < d.m_folders->count(); ++i) folders << d.m_folders->item(i)->text();
        for (int i = 0; i < d.m_years->count(); ++i) years << d.m_years->item(i)->text();
        selectedYear = d.m_years->currentItem() ? d.m_years->currentItem()->text() : "";
        EXPECT_EQ(d.m_location->text(), dir.file("Books")) << "the open set's folder is chosen";
        EXPECT_TRUE(d.m_cancel->isEnabled());
        EXPECT_FALSE(d.m_animation->pixmap().isNull()) << "the animation ran";

        // Row 0 is Books and row 1 is Books/Sub. Changing the row also renews the years, so Open
        // answers 2006.zwd without a year being picked here.
        d.m_folders->setCurrentRow(1);
        EXPECT_EQ(d.m_location->text(), dir.file("Books/Sub"));
        d.press(CKqFindBooksDlg::kOpenId);
    });
    CKqFindBooksDlg dlg(true);
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(folders, QStringList({dir.file("Books"), dir.file("Books/Sub")}));
    EXPECT_EQ(years, QStringList({"2007", "2008"}));
    EXPECT_EQ(selectedYear, "2007");
    EXPECT_TRUE(stateDuringSearch);
    EXPECT_EQ(dlg.GetResultPath(), dir.file("Books/Sub/2006.zwd"));
}

TEST(LoginFindBooks, NothingChosenKeepsTheDialogOpen) {
    kqtest::TestApp app;
    kqtest::ScriptedInteraction ui;
    bool open = false;
    ui.onModal<CKqFindBooksDlg>([&](CKqFindBooksDlg& d) {
        d.press(CKqFindBooksDlg::kOpenId);
        // Read inside the handler, because the dialog does end afterwards, with IDCANCEL and an
        // empty path.
        open = !d.hasEnded();
    });
    CKqFindBooksDlg dlg(true);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_TRUE(dlg.GetResultPath().isEmpty());
}

}  // namespace
