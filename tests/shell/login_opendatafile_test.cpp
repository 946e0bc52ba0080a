// The log-in: the open-data-file dialog's years, sets of books and operators,
// the password rules, and the start of the program from a fresh machine to a
// logged-in operator and back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "base/kqdbset.h"
#include "base/kqfilework.h"
#include "base/kqparam.h"
#include "env_fixture.h"
#include "platform/db/fileuse.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/registry.h"
#include "shell/ui/dulkfiledlg.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqfindbooksdlg.h"
#include "shell/ui/kqlogin.h"
#include "shell/ui/kqmainfrm.h"
#include "shell/ui/kqpassworddlg.h"
#include "shell/ui/kqtemplatebox.h"
#include "shell/ui/newyearfiledlg.h"
#include "shell/ui/opendatafiledlg.h"
#include "support/filepeer.h"
#include "support/freshmachine.h"
#include "support/labels.h"
#include "support/scriptedinteraction.h"
#include "support/testapp.h"
#include "support/userinput.h"
#include "ui/kqedit.h"

namespace {

// A module that records what the log-in asks of it.
class RecordingModule : public CKqDataType {
public:
    RecordingModule() {
        m_nModuleNo = 1;
        m_strTabLabel = QStringLiteral("账务处理");
    }
    bool CreateTreePage(QWidget* parent) override {
        m_pPage = new QListWidget(parent);
        return true;
    }
    void CreateTables(fw::Database* db) override {
        calls << "tables";
        tablesIn = db->path();
    }
    void LoadPageStyle() override { calls << "style"; }
    void RefreshTreePage() override { calls << "refresh"; }
    QStringList calls;
    QString tablesIn;
};

// The test application with the real log-in and one recording module.
class LoginApp : public kqtest::TestApp {
public:
    explicit LoginApp(const QString& program, const QStringList& args = {})
        : kqtest::TestApp(program, args) {
        registerModules = [this](kqtest::TestApp&) { module = ListModule<RecordingModule>(); };
    }
    bool OpenDataFileAtStart(const QString& fileName) override {
        logInStarted.start();
        return CKqApp::OpenDataFileAtStart(fileName);
    }
    RecordingModule* module = nullptr;
    QElapsedTimer logInStarted;
};

// A machine of its own for the log-in.
class LoginTest : public kqtest::FreshMachineTest, protected kqtest::UserInput {
protected:
    QString root() const { return home() + "/Korvane数据/"; }

    static QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    // The texts of a row of the sets of books.
    static QStringList Row(COpenDataFileDlg& d, const QString& path) {
        for (int i = 0; i < d.m_sets->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = d.m_sets->topLevelItem(i);
            if (item->text(2) == path) return {item->text(0), item->text(1)};
        }
        return {};
    }
    // A year file of this version, so that a log-in asks no upgrade.
    static void MakeCurrentYearFile(const QString& path, int year) {
        envtest::MakeYearFile(path, year, {{"101", "管理员", "abc"}, {"102", "乙", "x1"}});
        fw::Database db;
        db.open(path);
        RewriteVersionMarker(&db, "Korvane财务软件（标准版）");
    }
    static QString LastUse(const QString& name) {
        fw::RegKey key;
        QString value;
        if (fw::reg::openKey(fw::HKEY_CURRENT_USER, "Software\\RaDevaz\\Dulk\\标准", key) ==
            fw::RegOk)
            fw::reg::queryString(key, name, value);
        return value;
    }
};

TEST_F(LoginTest, FirstStartCreatesAYearLogsInWithANewPasswordAndTheNextStartAsksForIt) {
    kqtest::ScriptedInteraction ui;
    QString path;
    {
        LoginApp app(program());
        QStringList yearsBefore, operators;
        int rowsBefore = -1;
        QString folderProposed, proposedOperator;
        ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
            EXPECT_EQ(d.windowTitle(), "打开Korvane数据文件");
            EXPECT_EQ(d.m_root->text(), root());
            yearsBefore = Items(d.m_years);
            rowsBefore = d.m_sets->topLevelItemCount();
            ui.onModal<CNewYearFileDlg>([&](CNewYearFileDlg& n) {
                folderProposed = n.m_folderEdit->text();
                n.m_yearEdit->setText("2008");
                ui.answerNext(fw::MsgAnswer::Yes);
                n.pressOk();
            });
            d.press(COpenDataFileDlg::kNewId);
            ASSERT_EQ(d.m_sets->topLevelItemCount(), 1);
            // A set of books shows the picture of a data file.
            EXPECT_FALSE(d.m_sets->topLevelItem(0)->icon(0).pixmap(16, 16).isNull());
            path = d.SelectedPath();
            operators = Items(d.m_operators);
            proposedOperator = d.m_operators->currentText();
            Choose(d.m_operators, "101");
            ui.onModal<CKqPasswordDlg>([&](CKqPasswordDlg& p) {
                EXPECT_EQ(kqtest::LiteralAmpersands(p), QStringList{}) << "&P. and &C. are keys";
                p.m_password->setText("Ab12");
                p.m_confirm->setText("Ab13");
                p.pressOk();
                EXPECT_FALSE(p.hasEnded());
                p.m_confirm->setText("Ab12");
                p.pressOk();
            });
            d.pressOk();
        });
        ASSERT_TRUE(app.InitInstance()) << ui.messageTexts().join("|").toStdString();
        EXPECT_TRUE(yearsBefore.isEmpty());
        EXPECT_EQ(rowsBefore, 0);
        EXPECT_EQ(folderProposed, root()) << "a first set of books goes into the root folder";
        EXPECT_EQ(path, root() + "2008.zwd");
        EXPECT_EQ(operators, QStringList({"101 管理员", "102 ×××"}));
        EXPECT_EQ(proposedOperator, "102 ×××") << "the bookkeeper, not the administrator";
        EXPECT_EQ(
            ui.messageTexts(),
            QStringList({QString("真的要在：\n%1\n位置下建立2008年的数据文件吗？").arg(root()),
                         QString("年度文件“%1” 创建成功！").arg(path), "两次输入的口令不一致！"}))
            << "a new file asks no upgrade";

        // The operator is logged in with rights; the password is a digest now.
        EXPECT_TRUE(app.GetEnvironment().IsOpen());
        EXPECT_EQ(app.GetEnvironment().GetOperatorNo(), "101");
        EXPECT_TRUE(app.HasRight("0001"));
        EXPECT_TRUE(IsPasswordDigest(app.GetEnvironment().GetPassword()));
        fw::Database* db = app.GetEnvironment().GetDatabase();
        EXPECT_TRUE(
            IsPasswordDigest(QueryScalarString(db, "SELECT RTrim(PSD) FROM OPR WHERE OPNO='101'")));
        // The marker and label, the calendar, the log, the modules.
        CKqParam param(db);
        CKqParam marker;
        ASSERT_GT(param.Read(9133, 1, marker), 0);
        EXPECT_EQ(marker.CsNa.trimmed() + marker.CsVal.trimmed(), "05");
        EXPECT_EQ(param.ReadValue(9133, 2).trimmed(), "Korvane财务软件（标准版）");
        EXPECT_EQ(QueryScalarLong(db, "Select Count(*) From SysCsTab Where CS=4"), 13);
        EXPECT_TRUE(QFile::exists(root() + "2008_zwd.vrt"));
        // The module made its tables with the new file and prepares them at log-in.
        EXPECT_EQ(app.module->calls, QStringList({"tables", "tables", "style", "refresh"}));
        EXPECT_EQ(app.module->tablesIn, path);
        EXPECT_TRUE(app.GetMainFrm()->templateBox()->isVisible());
        EXPECT_TRUE(app.GetMainFrm()->windowTitle().contains("××单位"));
        // The last use, for the next start.
        EXPECT_EQ(LastUse("DataDir"), path);
        EXPECT_EQ(LastUse("Opno"), "101");
        EXPECT_EQ(LastUse("RootDir"), root());
        EXPECT_EQ(LastUse("IsFileDialogOpenMode"), "0");
        EXPECT_EQ(LastUse("ListStyle"), "0");
        app.ExitInstance();
    }

    // The next start proposes the same file and operator and asks the password.
    LoginApp again(program());
    kqtest::ScriptedInteraction ui2;
    QString proposed;
    ui2.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
        proposed = d.m_operators->currentText();
        EXPECT_EQ(d.SelectedPath(), path);
        d.m_password->setText("ab12");
        d.pressOk();
        EXPECT_FALSE(d.hasEnded());
        d.m_password->setText("Ab12");
        d.pressOk();
    });
    ASSERT_TRUE(again.InitInstance()) << ui2.messageTexts().join("|").toStdString();
    EXPECT_EQ(proposed, "101 管理员");
    EXPECT_EQ(ui2.messageTexts(), QStringList{"操作员口令不正确！"});
    EXPECT_EQ(again.GetEnvironment().GetOperatorNo(), "101");
    again.ExitInstance();
}

TEST_F(LoginTest, CancellingAtStartEndsAndDuringAnOperatorChangeKeepsTheFile) {
    QDir().mkpath(root() + "甲");
    const QString path = root() + "甲/2008.zwd";
    envtest::MakeYearFile(path, 2008, {{"101", "管理员", "abc"}, {"102", "乙", "x"}});
    kqtest::ScriptedInteraction ui;
    {
        LoginApp app(program());
        EXPECT_FALSE(app.InitInstance()) << "no file open: the program ends";
        EXPECT_FALSE(app.GetEnvironment().IsOpen());
        app.ExitInstance();
    }
    LoginApp running(program());
    running.OpenParamDatabase();
    running.CreateMainFrame();
    ASSERT_TRUE(running.GetEnvironment().Open(path, "102", false, "zwd"));
    EXPECT_TRUE(running.OpenDataFileAtStart(QString())) << "a cancel keeps the file";
    EXPECT_EQ(running.GetEnvironment().GetOperatorNo(), "102");
    EXPECT_TRUE(running.GetEnvironment().GetDatabase()->isOpen());
    running.ExitInstance();
}

TEST_F(LoginTest, AFileOnTheCommandLineIsProposedInTheFileDialog) {
    QDir().mkpath(root() + "甲");
    const QString path = root() + "甲/2008.zwd";
    envtest::MakeYearFile(path, 2008, envtest::DefaultOperators());
    kqtest::ScriptedInteraction ui;
    QString proposed;
    ui.onModal<CDulkFileDlg>([&](CDulkFileDlg& d) { proposed = d.m_env.GetDataFilePath(); });
    {
        LoginApp app(program(), {root() + "甲/2008"});
        EXPECT_FALSE(app.InitInstance()) << "cancelled";
        app.ExitInstance();
    }
    EXPECT_EQ(proposed, path);
    LoginApp missing(program(), {root() + "乙/2008.zwd"});
    EXPECT_FALSE(missing.InitInstance());
    EXPECT_EQ(ui.messageTexts(), QStringList{"该文件不存在！"});
    missing.ExitInstance();
}

// Another program's restore still runs on the year file, its new file in
// place and its note held: the log-in says the file is taken, as while the
// restore holds it, and does not open it; the note stays the restore's.
TEST_F(LoginTest, AFileWhoseOperationStillRunsElsewhereIsNotOpened) {
    QDir().mkpath(root() + "甲");
    const QString path = root() + "甲/2008.zwd";
    envtest::MakeYearFile(path, 2008, {{"101", "管理员", "abc"}});
    {
        fw::Database db;
        db.open(path);
        RewriteVersionMarker(&db, "Korvane财务软件（标准版）");
    }
    kqtest::FilePeer restoring({"note", path});
    ASSERT_EQ(restoring.nextLine(), "noted");

    kqtest::ScriptedInteraction ui;
    bool accepted = false;
    ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
        for (int i = 0; i < d.m_sets->topLevelItemCount(); ++i)
            if (d.m_sets->topLevelItem(i)->text(2) == path)
                d.m_sets->setCurrentItem(d.m_sets->topLevelItem(i));
        Choose(d.m_operators, "101");
        d.m_password->setText("abc");
        d.pressOk();
        accepted = d.hasEnded();
    });
    LoginApp app(program());
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(ui.messageTexts(), QStringList{fw::takenText(path)});
    EXPECT_FALSE(app.GetEnvironment().GetDatabase()->isOpen());
    CKqFileWork::Found note;
    EXPECT_TRUE(CKqFileWork::Find(path, note) && note.held && note.operation == "数据恢复");
    app.ExitInstance();
}

TEST_F(LoginTest, OnlyTheSameOperatorOfTheSameSetOfBooksComesBackWithoutAPassword) {
    QDir().mkpath(root() + "甲");
    QDir().mkpath(root() + "乙");
    const QString first = root() + "甲/2008.zwd";
    const QString other = root() + "乙/2008.zwd";
    // Both 101 and 102 share name and password in the first set; in the
    // other set 101 has another password.
    envtest::MakeYearFile(first, 2008, {{"101", "同名", "abc"}, {"102", "同名", "abc"}});
    envtest::MakeYearFile(other, 2008, {{"101", "管理员", "zzz"}, {"102", "乙", "abc"}});
    for (const QString& f : {first, other}) {
        fw::Database db;
        db.open(f);
        RewriteVersionMarker(&db, "Korvane财务软件（标准版）");
    }
    LoginApp app(program());
    app.OpenParamDatabase();
    app.CreateMainFrame();
    ASSERT_TRUE(app.GetEnvironment().Open(first, "101", false, "zwd"));

    struct Case {
        QString path, operatorNo, password;
        bool accepted;
    } cases[] = {
        {first, "101", "", true},     // the same operator comes back
        {first, "102", "", false},    // same name and password, another operator
        {other, "101", "", false},    // the same number in another set of books
        {first, "101", "abd", false}  // a typed password is always checked
    };
    for (const Case& c : cases) {
        kqtest::ScriptedInteraction ui;
        bool accepted = false;
        ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
            for (int i = 0; i < d.m_sets->topLevelItemCount(); ++i)
                if (d.m_sets->topLevelItem(i)->text(2) == c.path)
                    d.m_sets->setCurrentItem(d.m_sets->topLevelItem(i));
            Choose(d.m_operators, c.operatorNo);
            d.m_password->setText(c.password);
            d.pressOk();
            accepted = d.hasEnded();
        });
        EXPECT_TRUE(app.OpenDataFileAtStart(QString()));
        EXPECT_EQ(accepted, c.accepted)
            << c.operatorNo.toStdString() << " " << c.password.toStdString();
        if (!c.accepted) {
            EXPECT_EQ(ui.messageTexts(), QStringList{"操作员口令不正确！"});
        }
        // The file and operator stay those of the first log-in.
        EXPECT_EQ(app.GetEnvironment().GetDataFilePath(), first);
        EXPECT_EQ(app.GetEnvironment().GetOperatorNo(), "101");
    }
    app.ExitInstance();
}

TEST_F(LoginTest, YearsSetsAndOperatorsOfTheRoot) {
    const QString r = dir.file("books");
    for (const char* sub : {"A", "B", "A/Sub", "C", "D"})
        QDir().mkpath(r + "/" + QString::fromLatin1(sub));
    envtest::MakeYearFile(r + "/A/2005.zwd", 2005, envtest::DefaultOperators());
    envtest::MakeYearFile(r + "/A/2007.zwd", 2007, envtest::DefaultOperators());
    envtest::MakeYearFile(r + "/A/Sub/2007.zwd", 2007, {{"101", "管理员", ""}});
    envtest::MakeYearFile(r + "/B/2007.ZWD", 2007, envtest::DefaultOperators());
    QFile bad(r + "/C/2007.zwd");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no database");
    bad.close();
    envtest::MakeYearFile(r + "/D/2007.zwd", 2007, envtest::DefaultOperators());
    QFile(r + "/D/2007.zwd").setPermissions(QFileDevice::ReadOwner);
    for (const char* name : {"02009.zwd", "2010.zwd.bak", "1989.zwd"})
        QFile::copy(r + "/A/2005.zwd", r + "/A/" + name);

    int smallest = 0, largest = 0;
    ASSERT_TRUE(ScanYearRange(r, "zwd", smallest, largest));
    EXPECT_EQ(smallest, 2005);
    EXPECT_EQ(largest, 2007);
    const QStringList years = YearRange(smallest, largest);
    EXPECT_EQ(years, QStringList({"2005", "2006", "2007"}));
    fw::clock::FixedTime now(QDateTime(QDate(2006, 3, 1), QTime(9, 5, 7)));
    for (const auto& [text, chosen] :
         {std::pair{"", "2006"}, {"2010", "2007"}, {"2003", "2005"}, {"2006", "2006"}})
        EXPECT_EQ(ChooseYearText(text, years), chosen) << text;
    EXPECT_FALSE(ScanYearRange(dir.file("nothing"), "zwd", smallest, largest));

    // Subfolders before their folder's own file; unusable files left out.
    const QList<CKqBookSet> sets = ListBookSets(r, "2007", "zwd");
    QStringList paths;
    for (const CKqBookSet& set : sets) paths << QDir(r).relativeFilePath(set.path);
    EXPECT_EQ(paths, QStringList({"A/Sub/2007.zwd", "A/2007.zwd", "B/2007.ZWD"}));
    EXPECT_EQ(sets.value(0).unitName, "××单位");
    EXPECT_EQ(sets.value(0).supervisor, "×××");

    int selected = -2;
    EXPECT_EQ(OperatorEntriesOf(r + "/A/2007.zwd", "zwd", "105", selected),
              QStringList({"101 管理员", "102 ×××"}));
    EXPECT_EQ(selected, 1) << "a missing operator selects the second";
    OperatorEntriesOf(r + "/A/2007.zwd", "zwd", "101", selected);
    EXPECT_EQ(selected, 0);
    OperatorEntriesOf(r + "/A/Sub/2007.zwd", "zwd", "105", selected);
    EXPECT_EQ(selected, -1);

    EXPECT_EQ(COpenDataFileDlg::ClockText(QDateTime(QDate(2008, 3, 5), QTime(9, 5, 7))),
              "2008年 3月 5日   9时 5分 7秒");

    // The dialog proposes the current year within the years found; an
    // empty year shows no sets and no operators.
    kqtest::ScriptedInteraction ui;
    QString yearShown;
    int rowsFor2006 = -1, operatorsFor2006 = -1, rowsFor2007 = -1;
    ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
        yearShown = d.m_years->currentText();
        rowsFor2006 = d.m_sets->topLevelItemCount();
        operatorsFor2006 = d.m_operators->count();
        d.pressOk();
        EXPECT_FALSE(d.hasEnded());
        Choose(d.m_years, "2007");
        rowsFor2007 = d.m_sets->topLevelItemCount();
        d.m_sets->ShowContextMenu(QPoint());
    });
    COpenDataFileDlg dlg("101", QString(), r);
    dlg.DoModal();
    EXPECT_EQ(yearShown, "2006");
    EXPECT_EQ(rowsFor2006, 0);
    EXPECT_EQ(operatorsFor2006, 0);
    EXPECT_EQ(rowsFor2007, 3);
    EXPECT_EQ(ui.messageTexts(), QStringList{"未选择年度文件！"});
    ASSERT_EQ(ui.menus().size(), 1);
    QStringList items;
    for (const auto& item : ui.menus().first()) items << item.text.left(4);
    EXPECT_EQ(items.mid(0, 2), QStringList({"打开(&", "反向选择"}));
    EXPECT_TRUE(ui.menus().first().first().enabled) << "one row is selected";
}

// A start whose last use is a year file that another program keeps for a
// long write: the dialog can be used at once, the file listed as in use
// beside a free set of books, with the operator of the last use. The log-in
// the user asks for waits for the other program and says so: given up, it
// ends without a word; waited out, it is refused within its patience of ten
// seconds; once the other program has committed, it opens the file.
TEST_F(LoginTest, AStartBesideALongWriteCanBeUsedAtOnceAndOnlyTheLogInWaits) {
    for (const char* set : {"甲", "乙"}) QDir().mkpath(root() + set);
    const QString path = root() + "甲/2008.zwd";
    const QString free = root() + "乙/2008.zwd";
    for (const QString& file : {path, free}) MakeCurrentYearFile(file, 2008);
    ASSERT_TRUE(CKqEnvironment::WriteLastUse(path, "102", "Dulk", "标准", root(), 0, 0));
    kqtest::FilePeer peer({"write", path, "60000"});
    ASSERT_EQ(peer.nextLine(), "writing");

    kqtest::ScriptedInteraction ui;
    LoginApp app(program());
    qint64 usableAfter = -1, givenUpAfter = -1, refusedAfter = -1;
    QStringList inUse, freeRow, operators;
    QString selected;
    QStringList messagesBefore;
    ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
        usableAfter = app.logInStarted.elapsed();
        selected = d.SelectedPath();
        inUse = Row(d, path);
        freeRow = Row(d, free);
        operators = Items(d.m_operators);
        Type(d.m_password, "x1");
        const auto logIn = [&] {
            QElapsedTimer login;
            login.start();
            Key(d.m_password, Qt::Key_Return);
            return login.elapsed();
        };
        ui.giveUpWaitAfter(500);
        givenUpAfter = logIn();
        messagesBefore = ui.messageTexts();
        refusedAfter = logIn();
        EXPECT_FALSE(d.hasEnded());
        peer.process().write("\n");
        ASSERT_EQ(peer.nextLine(), "written");
        Key(d.m_password, Qt::Key_Return);
    });
    ASSERT_TRUE(app.InitInstance()) << ui.messageTexts().join('|').toStdString();
    EXPECT_LT(usableAfter, 1000);
    EXPECT_EQ(selected, path);
    EXPECT_EQ(inUse, QStringList({CKqEnvironment::InUseLabel(), ""}));
    EXPECT_EQ(freeRow, QStringList({"××单位", "×××"}));
    EXPECT_EQ(operators, QStringList{"102"});
    EXPECT_LT(givenUpAfter, 2000);
    EXPECT_TRUE(messagesBefore.isEmpty()) << messagesBefore.join('|').toStdString();
    EXPECT_GE(refusedAfter, 10000);
    EXPECT_LT(refusedAfter, 11500);
    EXPECT_EQ(ui.waits(), QStringList(2, CKqEnvironment::WaitingText(path)));
    EXPECT_EQ(ui.messageTexts(), QStringList{CKqEnvironment::BusyFileText(path)});
    EXPECT_FALSE(ui.messages().value(0).duringWait) << "the box of the wait has gone";
    EXPECT_EQ(app.GetEnvironment().GetDataFilePath(), path);
    EXPECT_EQ(app.GetEnvironment().GetOperatorName(), "乙");
    app.ExitInstance();
}

// Every list of year files that the log-in offers looks at a file that
// another program is writing without waiting for it: the sets of books,
// their operators, the file dialog's operators, the search and the years of
// the new-year-file dialog each show it as a year file in use.
TEST_F(LoginTest, TheListsOfTheLogInShowAFileBeingWrittenWithoutWaiting) {
    const QString folder = dir.file("甲");
    const QString path = folder + "/2008.zwd";
    QDir().mkpath(folder);
    MakeCurrentYearFile(path, 2008);
    kqtest::FilePeer peer({"write", path, "60000"});
    ASSERT_EQ(peer.nextLine(), "writing");
    kqtest::ScriptedInteraction ui;
    QElapsedTimer took;
    took.start();

    const QList<CKqBookSet> sets = ListBookSets(dir.path(), "2008", "zwd");
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].unitName, CKqEnvironment::InUseLabel());
    EXPECT_EQ(sets[0].path, path);
    int selected = -1;
    EXPECT_EQ(OperatorEntriesOf(path, "zwd", "102", selected), QStringList{"102"});
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(OperatorEntriesOf(path, "zwd", "", selected), QStringList());

    CKqEnvironment env;
    env.SetFileAndOperator(path, "102");
    QString unit;
    QStringList entries;
    ASSERT_TRUE(ReadOperatorEntries(env, "102", "zwd", unit, entries, selected));
    EXPECT_EQ(unit, CKqEnvironment::InUseLabel());
    EXPECT_EQ(entries, QStringList{"102"});
    EXPECT_EQ(selected, 0);

    EXPECT_TRUE(IsSearchYearFile(QFileInfo(path), "zwd"));
    EXPECT_EQ(ListYearFiles(folder, "zwd"), QStringList{"2008"});
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.waits().isEmpty());
}

// A folder typed into 账套组位置 is taken when the field is left: the years
// and sets of books of that folder are listed and the file of the folder
// listed before is no longer selected. Enter in the field lists the folder
// typed there and keeps the dialog for the choice; the next Enter opens the
// set of books chosen in it.
TEST_F(LoginTest, AFolderTypedAsTheRootIsListedWhenTheFieldIsLeft) {
    const QString first = dir.file("甲");
    const QString second = dir.file("乙");
    const QString third = dir.file("丙");
    for (const QString& folder : {first, second, third}) QDir().mkpath(folder);
    MakeCurrentYearFile(first + "/2007.zwd", 2007);
    MakeCurrentYearFile(second + "/2006.zwd", 2006);
    MakeCurrentYearFile(third + "/2005.zwd", 2005);
    kqtest::ScriptedInteraction ui;
    QString before, afterTab, afterEnter;
    QStringList yearsAfterTab;
    bool endedByFolderEnter = true;
    ui.onModal<COpenDataFileDlg>([&](COpenDataFileDlg& d) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        before = d.SelectedPath();
        const auto typeRoot = [&](const QString& folder) {
            d.m_root->setFocus();
            d.m_root->selectAll();
            Key(d.m_root, Qt::Key_Backspace);
            Type(d.m_root, folder);
        };
        typeRoot(second);
        Key(d.m_root, Qt::Key_Tab);
        afterTab = d.SelectedPath();
        yearsAfterTab = Items(d.m_years);
        typeRoot(third);
        Key(d.m_root, Qt::Key_Return);
        afterEnter = d.SelectedPath();
        endedByFolderEnter = d.hasEnded();
        Type(d.m_password, "abc");
        Key(d.m_password, Qt::Key_Return);
    });
    COpenDataFileDlg dlg("101", first + "/2007.zwd", first);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(before, first + "/2007.zwd");
    EXPECT_EQ(afterTab, second + "/2006.zwd");
    EXPECT_EQ(yearsAfterTab, QStringList{"2006"});
    EXPECT_EQ(afterEnter, third + "/2005.zwd");
    EXPECT_FALSE(endedByFolderEnter);
    EXPECT_EQ(dlg.m_env.GetDataFilePath(), third + "/2005.zwd");
    EXPECT_EQ(dlg.m_env.GetRootDir(), third);
    EXPECT_TRUE(ui.messageTexts().isEmpty()) << ui.messageTexts().join('|').toStdString();
}

}  // namespace
