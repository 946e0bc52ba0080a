// The log-in by the file dialog: the operator list of a chosen file, the
// log-in check with password and data version, and the dialog's run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "env_fixture.h"
#include "platform/db/database.h"
#include "shell/ui/dulkfiledlg.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqfindbooksdlg.h"
#include "shell/ui/newyearfiledlg.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"
#include "ui/kqedit.h"

namespace {

// Replaces the marker rows of a year file: row 1 holds the name and value of the data version, row
// 2 the program's label. An empty value leaves row 1 out, and a null program leaves row 2 out.
// Deleting first lets one file serve many cases in turn.
void SetMarker(const QString& path, const QString& name, const QString& value,
               const QString& program = "甲（标准版）") {
    fw::Database db;
    db.open(path);
    db.execute("DELETE FROM SYSCSTAB WHERE CS=9133");
    if (!value.isEmpty())
        db.execute(QString("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9133,1,'%1','%2')")
                       .arg(name, value));
    // Null and empty differ here: an empty program still writes a label row, with no text in it.
    if (!program.isNull())
        db.execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9133,2,'',?)", {program});
}

TEST(YearfileDataFileDlg, OperatorsAreListedInNumericOrderPadded) {
    kqtest::TempDir dir;
    const QString path = dir.path() + "/2008.zwd";
    // Given out of order on purpose. Sorted as text, "9" would come last; sorted as numbers it
    // comes first, and it is padded to the three places of the others.
    envtest::MakeYearFile(path, 2008, {{"103", "丙", ""}, {"9", "九", ""}, {"101", "管理员", ""}});
    CKqEnvironment env;
    env.SetFileAndOperator(path, "103");
    QString unit;
    QStringList entries;
    // Neither an index nor the -1 for "not found", so a value left unset would show.
    int selected = -2;
    ASSERT_TRUE(ReadOperatorEntries(env, "103", "zwd", unit, entries, selected));
    EXPECT_EQ(entries, QStringList({"  9  九", "101  管理员", "103  丙"}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(unit, "××单位");

    env.SetFileAndOperator(path, "555");
    // An operator missing from the file is no failure: the call still returns true, and -1 tells
    // the caller that no entry is selected.
    ASSERT_TRUE(ReadOperatorEntries(env, "555", "zwd", unit, entries, selected));
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(env.GetOperatorNo(), "103") << "a missing operator gives way to the default one";
}

TEST(YearfileDataFileDlg, DataVersionRefusesNewerAndAsksForOlder) {
    kqtest::TempDir dir;
    const QString path = dir.path() + "/2008.zwd";
    envtest::MakeYearFile(path, 2008, envtest::DefaultOperators());
    struct Case {
        QString name, value;
        fw::MsgAnswer answer;
        bool accepted;
        QStringList messages;
        QString program = "甲（标准版）";  // null: no label row at all
    };
    const QString ask = "这是低版本软件“甲（标准版）”创建的数据文件，要升级数据吗？";
    // The value is compared with 5: equal passes silently, 6 is refused even though Yes is
    // scripted, and 4 leads to the question. A file with no version row is treated like an older
    // one, so Yes accepts it and No refuses it. Name "1" with value 5 brings a notice but is
    // accepted.
    const QList<Case> cases{
        {"0", "5", fw::MsgAnswer::Yes, true, {}},
        {"0",
         "6",
         fw::MsgAnswer::Yes,
         false,
         {"这是高版本软件“甲（标准版）”创建的数据文件,不能打开！"}},
        {"0", "4", fw::MsgAnswer::Cancel, false, {ask}},
        {"", "", fw::MsgAnswer::Yes, true, {ask}},
        {"1",
         "5",
         fw::MsgAnswer::Yes,
         true,
         {"此文件中的数据原来是其他数据库格式的，用此版软件打开后，需要手工修改部份公式，方可正常使"
          "用！"}},
        // A file whose label names no program says so without empty quotes.
        {"", "", fw::MsgAnswer::No, false, {"这是低版本软件创建的数据文件，要升级数据吗？"}, ""},
        {"", "", fw::MsgAnswer::No, false, {"这是低版本软件创建的数据文件，要升级数据吗？"}, {}},
        {"0", "6", fw::MsgAnswer::Yes, false, {"这是高版本软件创建的数据文件,不能打开！"}, " "},
    };
    for (const Case& c : cases) {
        SetMarker(path, c.name, c.value, c.program);
        // Made anew for each case, so neither an answer left unused nor an earlier message reaches
        // the next one.
        kqtest::ScriptedInteraction ui;
        ui.answerNext(c.answer);
        fw::Database db;
        db.open(path);
        EXPECT_EQ(CheckDataVersion(&db), c.accepted) << c.value.toStdString();
        // The whole list is compared, so a message too many fails as well as a missing one.
        EXPECT_EQ(ui.messageTexts(), c.messages) << c.value.toStdString();
    }
}

TEST(YearfileDataFileDlg, DialogKeepsTheLastGoodFileAndChecksThePassword) {
    kqtest::TempDir dir;
    const QString good = dir.path() + "/2008.zwd";
    envtest::MakeYearFile(good, 2008, {{"101", "管理员", "abc"}, {"102", "乙", ""}});
    // With this version the log-in raises no upgrade question, which leaves the password as the
    // one thing to get past.
    SetMarker(good, "0", "5");
    // The file exists, but its content is no database, so choosing it has to fail on opening and
    // not on a missing path.
    QFile bad(dir.path() + "/1989.zwd");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no database");
    bad.close();

    kqtest::ScriptedInteraction ui;
    for (bool checked : {false, true}) {
        QStringList entries;
        QString afterBad;
        // Only registers the script; it runs inside DoModal below, which is why it must come first
        // and why the results go out through captured variables.
        ui.onModal<CDulkFileDlg>([&](CDulkFileDlg& d) {
            d.OnSelChange(good);
            for (int i = 0; i < d.m_operators->count(); ++i) entries << d.m_operators->itemText(i);
            // A failed choice must leave the dialog on the file before it: the path shown goes
            // back and the two operators stay.
            d.OnSelChange(dir.path() + "/1989.zwd");
            afterBad = d.m_fileName->text();
            EXPECT_EQ(d.m_operators->count(), 2) << "the list stays as it was";

            d.m_operators->setCurrentIndex(0);
            d.m_password->setText("abd");
            // One letter off: the log-in is refused and the dialog stays open, so the same run can
            // go on with the right password.
            d.pressOk();
            EXPECT_FALSE(d.hasEnded());
            d.m_password->setText("abc");
            d.m_nextTime->setChecked(checked);
            d.pressOk();
        });
        CDulkFileDlg dlg("101", true, "zwd", QString(), 0, "Korvane财务数据文件(*.zwd)|*.zwd||");
        EXPECT_EQ(dlg.windowTitle(), "打开Korvane财务数据文件");
        ASSERT_EQ(dlg.DoModal(), fw::IDOK) << ui.messageTexts().join("|").toStdString();
        EXPECT_EQ(entries, QStringList({"101  管理员", "102  乙"}));
        EXPECT_EQ(afterBad, good);
        EXPECT_TRUE(ui.messageTexts().contains("操作员口令不正确！"));
        // After OK the dialog's own environment carries the result: file, operator and mode, where
        // a ticked box gives 0 and an empty one 1. The database is closed again, so a caller has
        // to open it itself.
        EXPECT_EQ(dlg.m_env.GetDataFilePath(), good);
        EXPECT_EQ(dlg.m_env.GetOperatorNo(), "101");
        EXPECT_EQ(dlg.m_env.GetFileDialogMode(), checked ? 0 : 1);
        EXPECT_FALSE(dlg.m_env.GetDatabase()->isOpen());
    }
}

TEST(YearfileDataFileDlg, NewYearFileBecomesTheChosenFile) {
    kqtest::TempDir dir;
    kqtest::TestApp app;
    kqtest::ScriptedInteraction ui;
    QStringList entries;
    QString proposed;
    ui.onModal<CDulkFileDlg>([&](CDulkFileDlg& d) {
        // Registered inside the outer script because the inner dialog opens while the outer one
        // runs, at the press of kNewId below.
        ui.onModal<CNewYearFileDlg>([&](CNewYearFileDlg& n) {
            n.m_folderEdit->setText(dir.path() + "/Books");
            n.OnFolderChange();
            n.m_yearEdit->setText("2010");
            // Creating asks first, and the answer has to wait in the queue before OK is pressed.
            ui.answerNext(fw::MsgAnswer::Yes);
            n.pressOk();
        });
        d.press(CDulkFileDlg::kNewId);
        for (int i = 0; i < d.m_operators->count(); ++i) entries << d.m_operators->itemText(i);
        proposed = d.m_operators->currentText();
    });
    CDulkFileDlg dlg("101", true, "zwd", QString(), 0, "Korvane财务数据文件(*.zwd)|*.zwd||");
    // The script never presses OK in the outer dialog, so the return value is not checked; the new
    // file has to be in the environment already, without a log-in.
    dlg.DoModal();
    EXPECT_EQ(dlg.m_env.GetDataFilePath(), dir.path() + "/Books/2010.zwd");
    EXPECT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries.value(0).startsWith("101  ")) << entries.join("|").toStdString();
    EXPECT_TRUE(proposed.startsWith("102  ")) << "the bookkeeper, not the administrator";
}

TEST(YearfileDataFileDlg, SearchedFileBecomesTheChosenFile) {
    kqtest::TempDir dir;
    const QString path = dir.path() + "/Books/2008.zwd";
    QDir().mkpath(dir.path() + "/Books");
    envtest::MakeYearFile(path, 2008, envtest::DefaultOperators());
    kqtest::TestApp app;
    kqtest::ScriptedInteraction ui;
    QString unit;
    ui.onModal<CDulkFileDlg>([&](CDulkFileDlg& d) {
        ui.onModal<CKqFindBooksDlg>([&](CKqFindBooksDlg& f) {
            // The search starts one level above the folder that holds the year file, so it has to
            // go down into subfolders to find it. That folder is the single hit, hence row 0.
            f.m_location->setText(dir.path());
            f.press(CKqFindBooksDlg::kSearchId);
            f.m_folders->setCurrentRow(0);
            f.press(CKqFindBooksDlg::kOpenId);
        });
        d.press(CDulkFileDlg::kSearchId);
        // The unit name is read out of the file, so this shows that the found file was opened and
        // not just named.
        unit = d.m_unit->text();
    });
    CDulkFileDlg dlg("101", true, "zwd", QString(), 0, "Korvane财务数据文件(*.zwd)|*.zwd||");
    dlg.DoModal();
    EXPECT_EQ(dlg.m_env.GetDataFilePath(), path);
    EXPECT_EQ(unit, "××单位");
}

}  // namespace
