#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWidget>

#include "base/dbfunctions.h"
#include "base/kqdbset.h"
#include "platform/sys/commandline.h"
#include "platform/sys/registry.h"
#include "shell/kqapp.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"

namespace {

class TestApp : public CKqApp {
public:
    explicit TestApp(const QString& program, const QStringList& args = {}) {
        setProgramPath(program);
        setArguments(args);
    }
    void SetIdentity() override {
        m_strDataFileExt = "zwd";
        m_strDataFileTypeDesc = "Korvane财务数据文件";
        m_strTitle = "Korvane财务软件";
    }
    bool OpenDataFileAtStart(const QString& fileName) override {
        openedWith = fileName;
        return true;
    }
    QString openedWith = "-";
};

QString classesRootValue(const QString& path) {
    fw::RegKey key;
    QString value;
    if (fw::reg::openKey(fw::HKEY_CLASSES_ROOT, path, key) == fw::RegOk)
        fw::reg::queryString(key, QString(), value);
    return value;
}

TEST(StartupTest, CreatesTheParameterDatabaseAndRegistersTheFileTypes) {
    kqtest::TempDir dir;
    const QString program = dir.file("korvane");
    {
        TestApp app(program, {"/data/2008.zwd"});
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(QFile::exists(dir.file("korvane.PST")));
        EXPECT_TRUE(app.m_bLogSwitch) << "no row means the log is on";
        EXPECT_TRUE(TableExists(&app.m_paramDB, "SysCsTab"));
        EXPECT_EQ(QueryScalarLong(&app.m_paramDB, "Select Count(*) From SysCsTab Where Cs=0"), 0);
        EXPECT_EQ(app.openedWith, "/data/2008.zwd");
        ASSERT_NE(app.mainWindow(), nullptr);
        EXPECT_EQ(app.mainWindow()->windowTitle(), "Korvane财务软件");
        EXPECT_EQ(classesRootValue(".zwd"), "zwdFile");
        EXPECT_EQ(classesRootValue("zwdFile"), "Korvane财务数据文件");
        EXPECT_EQ(classesRootValue("zwdFile\\shell\\open\\command"), program + " \"%1\"");
        EXPECT_EQ(classesRootValue("VRTFile"), "Korvane日志文件");

        app.m_param.Insert([] {
            CKqParam p;
            p.Set(0, 0, "日志开关", "0");
            return p;
        }());
        app.m_windowRects.m_ids = {815};
        app.m_windowRects.m_rects = {QRect(QPoint(100, 120), QPoint(399, 319))};
        app.ExitInstance();
    }
    // The second start opens the same file and reads what the first one kept.
    TestApp again(program);
    ASSERT_TRUE(again.InitInstance());
    EXPECT_FALSE(again.m_bLogSwitch);
    EXPECT_EQ(again.openedWith, "");
    QRect r;
    ASSERT_EQ(again.m_windowRects.Find(815, &r), 0);
    EXPECT_EQ(r.topLeft(), QPoint(100, 120));
    EXPECT_EQ(r.size(), QSize(300, 200));
    again.ExitInstance();
}

TEST(StartupTest, LogSwitchIsOffOnlyForExactlyZero) {
    for (const auto& [value, on] :
         {std::pair{"0", false}, {" 0", true}, {"00", true}, {"1", true}}) {
        kqtest::TempDir dir;
        {
            TestApp app(dir.file("korvane"));
            ASSERT_TRUE(app.OpenParamDatabase());
            CKqParam p;
            p.Set(0, 0, "日志开关", value);
            app.m_param.Insert(p);
        }
        TestApp app(dir.file("korvane"));
        ASSERT_TRUE(app.OpenParamDatabase());
        EXPECT_EQ(app.m_bLogSwitch, on) << value;
    }
}

TEST(StartupTest, AnUnusableParameterDatabaseEndsStartUpWithAMessage) {
    kqtest::TempDir dir;
    QDir().mkpath(dir.file("korvane.PST"));  // a folder where the file should be
    kqtest::ScriptedInteraction ui;
    TestApp app(dir.file("korvane"));
    EXPECT_FALSE(app.InitInstance());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("不能打开或创建参数数据库"));
    EXPECT_EQ(app.mainWindow(), nullptr);
}

TEST(StartupTest, OtherShellCommandsEndStartUp) {
    kqtest::TempDir dir;
    TestApp app(dir.file("korvane"), {"/p", "a.zwd"});
    EXPECT_FALSE(app.InitInstance());
    app.ExitInstance();
}

TEST(StartupTest, ParameterDatabaseLiesNextToTheProgram) {
    kqtest::TempDir dir;
    EXPECT_EQ(CKqApp::ParamDatabasePath(dir.file("korvane"), "/u"), dir.file("korvane.PST"));
    EXPECT_EQ(CKqApp::ParamDatabasePath(dir.file("ZW.EXE"), "/u"), dir.file("ZW.PST"));
    EXPECT_EQ(CKqApp::ParamDatabasePath("/no/such/folder/korvane", "/u"), "/u/korvane.PST");
}

TEST(StartupTest, InitialModuleTabIsBoundedByTheTabs) {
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
