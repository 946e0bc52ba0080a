/*
 * Runs whole starts and ends of the application in temporary folders and checks what they leave on
 * disk: the parameter database, the desktop registration and the window rectangles. A test builds
 * a TestApp on a program path inside its folder, calls InitInstance or just OpenParamDatabase, and
 * builds another TestApp on the same path to read back what the earlier one stored. CommitCounter
 * watches SQLite itself, so that a test can tell how many writes a start or an end costs. The last
 * tests check the rules for the database path, the first module tab and the command line through
 * static functions, without an application.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QWidget>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/sys/commandline.h"
#include "platform/sys/desktopapp.h"
#include "platform/sys/registry.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqsplashwnd.h"
#include "support/disklimit.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

using kqtest::TestApp;

// A file that cannot be opened gives a null string, so a missing registration file fails the
// contains checks that follow instead of stopping the test here.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString DesktopEntry() {
    return fw::desktopDataHome() + "/applications/korvane.desktop";
}
QString MimePackage() {
    return fw::desktopDataHome() + "/mime/packages/korvane.xml";
}

// Counts the transactions that every database connection opened meanwhile
// commits to the disk.
class CommitCounter {
public:
    // SQLite runs an auto extension for connections opened after this call, so the counter has to
    // be constructed before the application whose writes it counts. The cast is needed because the
    // registration function takes a plain void function, while SQLite calls the hook with the
    // connection, an error text and its API table.
    CommitCounter() {
        s_commits = 0;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Hook));
    }
    // Cancelling affects later connections; those already open keep their commit hook. The hook
    // touches static data alone, so it stays valid after this object is gone.
    ~CommitCounter() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Hook)); }
    int commits() const { return s_commits; }
    void reset() { s_commits = 0; }

private:
    static int Count(void*) {
        ++s_commits;
        // Zero lets the commit go through; any other value would make SQLite turn it into a
        // rollback.
        return 0;
    }
    static int Hook(sqlite3* db, const char**, const sqlite3_api_routines*) {
        sqlite3_commit_hook(db, &Count, nullptr);
        // Any other result would make the opening of the connection itself fail.
        return SQLITE_OK;
    }
    // Static because an auto extension is given no user pointer. Two counters alive at once would
    // share this number, and constructing one sets it back to zero.
    static inline int s_commits = 0;
};

TEST(StartupTest, CreatesTheParameterDatabaseAndRegistersTheFileTypes) {
    kqtest::TempDir dir;
    const QString program = dir.file("korvane");
    {
        // The block destroys the first application before the second one opens the same database
        // file.
        TestApp app(program, {"/data/2008.zwd"});
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(QFile::exists(dir.file("korvane.PST")));
        EXPECT_TRUE(app.IsLogSwitchOn()) << "no row means the log is on";
        EXPECT_TRUE(TableExists(&app.GetParamDB(), "SysCsTab"));
        EXPECT_EQ(QueryScalarLong(&app.GetParamDB(), "Select Count(*) From SysCsTab Where Cs=0"),
                  0);
        EXPECT_EQ(app.openedWith, "/data/2008.zwd");
        ASSERT_NE(app.mainWindow(), nullptr);
        EXPECT_EQ(app.mainWindow()->windowTitle(), "Korvane财务软件");
        // A file manager opens a data file with this program.
        const QString entry = ReadText(DesktopEntry());
        EXPECT_TRUE(entry.contains("\nExec=" + program + " %f\n")) << qPrintable(entry);
        EXPECT_TRUE(entry.contains("\nMimeType=application/x-korvane-zwd;\n"));
        const QString types = ReadText(MimePackage());
        EXPECT_TRUE(types.contains("<comment>Korvane财务数据文件</comment>"));
        EXPECT_TRUE(types.contains("<glob pattern=\"*.zwd\"/>"));
        EXPECT_TRUE(types.contains("<comment>Korvane日志文件</comment>"));

        // Stored after the default was checked above: the row turns the log off for the next
        // start.
        app.GetParam().Insert([] {
            CKqParam p;
            p.Set(0, 0, "日志开关", "0");
            return p;
        }());
        app.GetWindowRects().m_ids = {815};
        // A QRect made from two corners includes both, so the width is 399 - 100 + 1 = 300 and the
        // height 319 - 120 + 1 = 200, the size expected after the second start.
        app.GetWindowRects().m_rects = {QRect(QPoint(100, 120), QPoint(399, 319))};
        app.ExitInstance();
    }
    // The second start opens the same file and reads what the first one kept.
    TestApp again(program);
    ASSERT_TRUE(again.InitInstance());
    EXPECT_FALSE(again.IsLogSwitchOn());
    EXPECT_EQ(again.openedWith, "");
    QRect r;
    ASSERT_EQ(again.GetWindowRects().Find(815, &r), 0);
    EXPECT_EQ(r.topLeft(), QPoint(100, 120));
    EXPECT_EQ(r.size(), QSize(300, 200));
    again.ExitInstance();
}

TEST(StartupTest, AnotherStartWritesNothingAndTheSessionEndsInOneWrite) {
    kqtest::TempDir dir;
    const QString program = dir.file("korvane");
    {
        // This first start creates the database and registers the file types, so that the start
        // measured below finds everything in place.
        TestApp first(program);
        ASSERT_TRUE(first.InitInstance());
        first.ExitInstance();
    }
    fw::RegKey key;  // a stored setting, as the last use leaves one
    ASSERT_EQ(fw::reg::createKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Dulk\\标准", key),
              fw::RegOk);
    ASSERT_EQ(fw::reg::setString(key, "DataDir", dir.path()), fw::RegOk);
    // Stamped after the setting is written, so that this write is not taken for one of the
    // application's. The order matters: stamps[2] is used again below for the MIME package.
    const QStringList files = {fw::reg::settingsFilePath(), DesktopEntry(), MimePackage()};
    QStringList stamps;
    for (const QString& file : files) stamps << kqtest::FileStamp(file);

    CommitCounter counter;
    TestApp app(program);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(counter.commits(), 0) << "start-up only reads";
    app.GetWindowRects().m_ids = {815, 816};
    app.GetWindowRects().m_rects = {QRect(1, 2, 30, 40), QRect(5, 6, 70, 80)};
    // Closing the frame comes before ExitInstance so that the two can be counted apart: the close
    // has to store the changed rectangles, and the exit must find nothing left to write.
    app.GetMainFrm()->close();
    EXPECT_EQ(counter.commits(), 1) << "the frame's state and the rectangles in one write";
    counter.reset();
    app.ExitInstance();
    EXPECT_EQ(counter.commits(), 0) << "nothing changed since the frame closed";
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(kqtest::FileStamp(files[i]), stamps[i]) << qPrintable(files[i]);

    // The program moved: the desktop learns its new place.
    TestApp moved(dir.file("bin/korvane"));
    ASSERT_TRUE(moved.InitInstance());
    EXPECT_TRUE(ReadText(DesktopEntry()).contains("\nExec=" + dir.file("bin/korvane") + " %f\n"));
    // A new program path changes the Exec line of the desktop entry, while the type definitions
    // must keep the stamp they had before.
    EXPECT_EQ(kqtest::FileStamp(MimePackage()), stamps[2]);
    moved.ExitInstance();
}

TEST(StartupTest, LogSwitchIsOffOnlyForExactlyZero) {
    // The value is compared as text. Read as numbers, " 0" and "00" would both be zero and would
    // turn the log off. The first pair spells out its type so that the type of the whole list can
    // be deduced.
    for (const auto& [value, on] :
         {std::pair{"0", false}, {" 0", true}, {"00", true}, {"1", true}}) {
        kqtest::TempDir dir;
        {
            // Written by one application and read by another, so the answer comes from the file
            // and not from a value still held in memory.
            TestApp app(dir.file("korvane"));
            ASSERT_TRUE(app.OpenParamDatabase());
            CKqParam p;
            p.Set(0, 0, "日志开关", value);
            app.GetParam().Insert(p);
        }
        TestApp app(dir.file("korvane"));
        ASSERT_TRUE(app.OpenParamDatabase());
        EXPECT_EQ(app.IsLogSwitchOn(), on) << value;
    }
}

// The splash stands from the start until the main window is shown, with
// its picture filling it, and steps aside for a box shown meanwhile.
TEST(StartupTest, TheSplashStandsUntilTheMainWindowIsShown) {
    kqtest::TempDir dir;
    TestApp app(dir.file("korvane"), {"/data/2008.zwd"});
    bool shown = false;
    QSize size;
    // The callback runs inside InitInstance, the one moment when the test can see the splash
    // before the main window exists. Since shown starts as false, the test also fails if the
    // callback is not called.
    app.registerModules = [&](TestApp& a) {
        const CKqSplashWnd* splash = a.GetSplash();
        shown = splash && splash->isVisible() && !a.mainWindow();
        // The size is taken in device-independent pixels, so 400 by 240 holds on a screen with a
        // scale factor too.
        size = splash ? splash->picture()->pixmap().deviceIndependentSize().toSize() : QSize();
        EXPECT_EQ(splash ? splash->size() : QSize(), size);
    };
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(shown);
    EXPECT_EQ(size, QSize(400, 240));
    EXPECT_EQ(app.GetSplash(), nullptr);
    EXPECT_TRUE(app.mainWindow()->isVisible());
    app.ExitInstance();

    CKqSplashWnd splash;
    splash.Create();
    EXPECT_TRUE(splash.isVisible());
    QDialog box;
    box.show();
    EXPECT_FALSE(splash.isVisible());
}

TEST(StartupTest, AnUnusableParameterDatabaseEndsStartUpWithAMessage) {
    kqtest::TempDir dir;
    // SQLite cannot open a folder as a database, which makes the failure certain without touching
    // permissions.
    QDir().mkpath(dir.file("korvane.PST"));  // a folder where the file should be
    kqtest::ScriptedInteraction ui;
    TestApp app(dir.file("korvane"));
    EXPECT_FALSE(app.InitInstance());
    // An assertion rather than an expectation, because the next line reads the first message.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("不能打开或创建参数数据库"));
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_EQ(app.GetSplash(), nullptr);
}

// A start on a nearly full disk leaves no settings file behind, says why,
// and the next start with room makes it; a file left empty by some earlier
// start gets its table.
TEST(StartupTest, TheParameterDatabaseIsMadeWholeOrNotAtAllAndAnEmptyOneIsRepaired) {
    kqtest::TempDir dir;
    const QString pst = dir.file("korvane.PST");
    {
        kqtest::DiskLimit full(".PST", 1);
        kqtest::ScriptedInteraction ui;
        TestApp app(dir.file("korvane"));
        EXPECT_FALSE(app.OpenParamDatabase());
        ASSERT_EQ(ui.messageTexts().size(), 1);
        EXPECT_TRUE(ui.messageTexts()[0].contains("磁盘空间不足"))
            << ui.messageTexts()[0].toStdString();
    }
    EXPECT_FALSE(QFile::exists(pst));
    // The failed attempt must not leave a file under another name either, such as a journal or a
    // half-made copy.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    for (bool empty : {true, false}) {
        QFile::remove(pst);
        if (empty) {
            QFile f(pst);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            sqlite3* raw = nullptr;  // a database without the table
            sqlite3_open(pst.toUtf8().constData(), &raw);
            // SQLite writes nothing when it merely opens a new database. Setting the version
            // forces a real header into the file, which makes this case differ from the empty file
            // above.
            sqlite3_exec(raw, "PRAGMA user_version=1", nullptr, nullptr, nullptr);
            sqlite3_close(raw);
        }
        TestApp app(dir.file("korvane"));
        ASSERT_TRUE(app.OpenParamDatabase()) << empty;
        // The name is in capitals here and in mixed case in the first test: the lookup has to
        // ignore case.
        EXPECT_TRUE(TableExists(&app.GetParamDB(), "SYSCSTAB")) << empty;
        EXPECT_TRUE(app.IsLogSwitchOn());
    }
}

TEST(StartupTest, OtherShellCommandsEndStartUp) {
    kqtest::TempDir dir;
    TestApp app(dir.file("korvane"), {"/p", "a.zwd"});
    EXPECT_FALSE(app.InitInstance());
    app.ExitInstance();
}

TEST(StartupTest, ParameterDatabaseLiesNextToTheProgram) {
    kqtest::TempDir dir;
    // The second argument is the fallback folder. The program's own folder wins while it exists; a
    // folder that does not exist gives way to /u. The suffix is replaced, not extended: ZW.EXE
    // gives ZW.PST, and a name without a suffix gets one.
    EXPECT_EQ(CKqApp::ParamDatabasePath(dir.file("korvane"), "/u"), dir.file("korvane.PST"));
    EXPECT_EQ(CKqApp::ParamDatabasePath(dir.file("ZW.EXE"), "/u"), dir.file("ZW.PST"));
    EXPECT_EQ(CKqApp::ParamDatabasePath("/no/such/folder/korvane", "/u"), "/u/korvane.PST");
}

TEST(StartupTest, InitialModuleTabIsBoundedByTheTabs) {
    // With two tabs the valid indexes are 0 and 1. A stored "1" is kept, while "5", "-1" and "x"
    // fall back to 0, as does a setting that was not stored.
    struct Case {
        bool stored;
        const char* value;
        int expected;
    } cases[] = {{false, "", 0}, {true, "5", 0}, {true, "1", 1}, {true, "-1", 0}, {true, "x", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CKqApp::InitialModuleTab(c.stored, c.value, 2), c.expected) << c.value;
}

TEST(CommandLineTest, OnlyNewAndOpenAreServed) {
    using C = fw::CommandLineInfo;
    // An unknown switch is skipped without swallowing the argument after it, so "-unknown y.zwd"
    // still opens y.zwd. No argument at all means a new file.
    struct Case {
        QStringList args;
        C::ShellCommand command;
        const char* file;
    } cases[] = {
        {{}, C::FileNew, ""},
        {{"/home/a/2008.zwd"}, C::FileOpen, "/home/a/2008.zwd"},
        {{"-p", "x.zwd"}, C::FilePrint, "x.zwd"},
        {{"/dde"}, C::FileDDE, ""},
        {{"/Embedding"}, C::FileNothing, ""},
        {{"-unknown", "y.zwd"}, C::FileOpen, "y.zwd"},
    };
    for (const Case& c : cases) {
        C info = C::parse(c.args);
        EXPECT_EQ(info.shellCommand, c.command) << c.args.join(' ').toStdString();
        EXPECT_EQ(info.fileName, c.file);
    }
}

}  // namespace
