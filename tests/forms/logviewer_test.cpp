// The operation-log viewer: the query dialog's filters and choice, the
// document it opens, and the deletion of old work periods from its list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QToolBar>

#include "base/kqdbset.h"
#include "forms/ui/formchildfrm.h"
#include "forms/ui/formdatatype.h"
#include "forms/ui/kqdoctemplate.h"
#include "forms/ui/kqlogdoc.h"
#include "forms/ui/kqlogquerydlg.h"
#include "platform/sys/clock.h"
#include "res/commandids.h"
#include "shell/kqlogtask.h"
#include "shell/ui/kqapp.h"
#include "shell/ui/kqmainfrm.h"
#include "support/scriptedinteraction.h"
#include "support/tempdir.h"
#include "support/testapp.h"

namespace {

// Sets the number and label before the base Initialize runs, so the base class already finds both
// in place.
class LogModule : public CFormDataType {
public:
    void Initialize() override {
        m_nModuleNo = 1;
        m_strTabLabel = QStringLiteral("复式账");
        CFormDataType::Initialize();
    }
};

// Each test starts with five work periods in the log: the one StartWork opens, then four inserted
// by AddTask. The clock stands at 20 May 2007, which is why the dialog first proposes 2007 and 05.
// The tests drive the dialog from handlers that run while OpenLogDocument is showing it.
class LogViewer : public ::testing::Test {
protected:
    // The order matters: the parameter database comes first, then the year file, the operator's
    // rights, the current period, and last the module and the main window whose child frames the
    // tests count.
    void SetUp() override {
        ASSERT_TRUE(app.OpenParamDatabase());
        yearFile = dir.file("2007.zwd");
        {
            // The inner block destroys this Database before the environment opens the same file
            // below.
            fw::Database db;
            db.create(yearFile);
            app.CreateDataFileSchema(&db);
            app.InsertDefaults(&db, 2007);
        }
        ASSERT_TRUE(app.GetEnvironment().Open(yearFile, "101", false, "zwd"));
        app.GetEnvironment().LoadRights();
        // The current period must exist before AddTask is called, because AddTask numbers from the
        // highest task present. That makes current the lowest of the five numbers and puts it
        // first in the expected lists.
        ASSERT_TRUE(CKqLogTask::StartWork(""));
        current = app.GetCurrentLogTask().nTask;
        module = app.CreateModule<LogModule>();
        frame = new CKqMainFrm(&app);
        ASSERT_TRUE(frame->Create());
        app.setMainWindow(frame);
        frame->show();

        // Two periods on the 12th, one on the 31st, one in June.
        fw::Database& log = app.GetLogDatabase();
        twelfth = AddTask("20070512080000", "20070512170000", QStringLiteral("财务室"));
        other = AddTask("20070512090000", "", QStringLiteral("出纳室"));
        last = AddTask("20070531120000", "20070531130000", QStringLiteral("财务室"));
        june = AddTask("20070601080000", "20070601090000", QStringLiteral("财务室"));
        const QString op = QStringLiteral("王会计(102)");
        CKqLogTask::RegisterOperation(op, &log);
        CKqLogTask::RegisterOperation(QStringLiteral("李出纳(103)"), &log);
        // These three entries go in out of order on purpose: 08:05 before 08:00, and category 113
        // before 12 within the same second. The first test then shows that the document sorts by
        // time, not by insertion.
        CKqLogTask::InsertEntry(twelfth, op, "20070512080500", 113, QStringLiteral("凭证"), &log);
        CKqLogTask::InsertEntry(twelfth, op, "20070512080000", 1, QStringLiteral("进入"), &log);
        CKqLogTask::InsertEntry(twelfth, op, "20070512080500", 12, QStringLiteral("新建"), &log);
        CKqLogTask::InsertEntry(other, QStringLiteral("李出纳(103)"), "20070512090000", 1,
                                QStringLiteral("进入"), &log);
        CKqLogTask::InsertEntry(last, op, "20070531120000", 1, QStringLiteral("进入"), &log);
        CKqLogTask::InsertEntry(june, op, "20070601080000", 1, QStringLiteral("进入"), &log);
    }
    // Documents close first, then the deferred deletions are delivered while the frame still
    // exists. The application lets go of the main window before the frame is deleted. EndWork can
    // still come last, because app is a member and outlives TearDown.
    void TearDown() override {
        for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.setMainWindow(nullptr);
        delete frame;
        CKqLogTask::EndWork("");
    }
    // Takes the highest task number plus one, so successive calls give rising numbers. An empty
    // end is stored as an empty sT2, as for the period named other. Every row gets the same sUser,
    // so that column cannot tell the operators apart.
    int AddTask(const char* start, const char* end, const QString& computer) {
        fw::Database& log = app.GetLogDatabase();
        const int task = QueryScalarLong(&log, QStringLiteral("SELECT Max(nTask) FROM KqTask")) + 1;
        log.execute(QStringLiteral("Insert Into KqTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) "
                                   "Values(?,?,?,?,?,?)"),
                    {task, 4000 + task, QString::fromLatin1(start), QString::fromLatin1(end),
                     computer, QStringLiteral("用户")});
        return task;
    }
    // Returns the first column in display order, so a comparison checks the order of the periods
    // as well as which ones are listed.
    static QStringList Listed(CKqLogQueryDlg& d) {
        QStringList numbers;
        for (int i = 0; i < d.taskList()->topLevelItemCount(); ++i)
            numbers << d.taskList()->topLevelItem(i)->text(0);
        return numbers;
    }
    // Hands the dialog the index of the entry directly. A text missing from the combo makes
    // findText return -1, and that is what OnChosen then receives.
    static void Choose(CKqLogQueryDlg& d, int id, const QString& text) {
        d.OnChosen(id, d.combo(id)->findText(text));
    }
    // Replaces the whole selection. A number that is not listed is skipped without a failure, and
    // an empty list leaves nothing selected.
    static void SelectTasks(CKqLogQueryDlg& d, const QList<int>& tasks) {
        d.taskList()->clearSelection();
        for (int task : tasks)
            for (int i = 0; i < d.taskList()->topLevelItemCount(); ++i)
                if (d.taskList()->topLevelItem(i)->text(0) == QString::number(task))
                    d.taskList()->topLevelItem(i)->setSelected(true);
    }
    qint32 LogCount(const QString& where) {
        return QueryScalarLong(&app.GetLogDatabase(), "SELECT Count(*) FROM KqLog WHERE " + where);
    }
    // Gives null unless exactly one child window is open and its document is a log document, so
    // one null check covers no window, several windows and the wrong kind of document.
    CKqLogDoc* OpenedDoc() {
        if (frame->childFrames().size() != 1) return nullptr;
        return dynamic_cast<CKqLogDoc*>(frame->childFrames().first()->document());
    }
    static QString Id(int n) { return QString::number(n); }

    // Members are built in the order declared: the clock is fixed before the application exists
    // and released after it is gone, and dir must precede app, whose initializer asks it for a
    // path.
    fw::clock::FixedTime may{QDateTime(QDate(2007, 5, 20), QTime(10, 0))};
    kqtest::ScriptedInteraction ui;
    kqtest::TempDir dir;
    kqtest::TestApp app{dir.file("korvane")};
    QString yearFile;
    LogModule* module = nullptr;  // owned by the application
    CKqMainFrm* frame = nullptr;
    int current = 0, twelfth = 0, other = 0, last = 0, june = 0;
};

TEST_F(LogViewer, TheQueryNarrowsThePeriodsAndOpensTheChosenOne) {
    ui.onModal<CKqLogQueryDlg>([this](CKqLogQueryDlg& d) {
        // First opening: this month, no day, the common categories.
        EXPECT_EQ(d.combo(CKqLogQueryDlg::IDC_YEAR)->currentText(), "2007");
        EXPECT_EQ(d.combo(CKqLogQueryDlg::IDC_MONTH)->currentText(), "05");
        EXPECT_EQ(d.combo(CKqLogQueryDlg::IDC_DAY)->currentText(), "");
        EXPECT_EQ(d.combo(CKqLogQueryDlg::IDC_MODULE)->currentText(), "0 公共事务");
        // The June period is left out by the month. The rest appear in the order of their numbers,
        // with current first.
        EXPECT_EQ(Listed(d), QStringList({Id(current), Id(twelfth), Id(other), Id(last)}));
        EXPECT_EQ(d.taskList()->topLevelItem(1)->text(1), "2007.05.12 08:00:00");

        Choose(d, CKqLogQueryDlg::IDC_DAY, "12");
        EXPECT_EQ(Listed(d), QStringList({Id(twelfth), Id(other)}));
        Choose(d, CKqLogQueryDlg::IDC_COMPUTER, QStringLiteral("出纳室"));
        EXPECT_EQ(Listed(d), QStringList({Id(other)}));
        // The filters work together, so the computer has to be cleared before the operator is
        // tried: the only period of 出纳室 has no entry by 王会计, and the list would come out empty.
        Choose(d, CKqLogQueryDlg::IDC_COMPUTER, QString());
        Choose(d, CKqLogQueryDlg::IDC_OPERATOR, QStringLiteral("王会计(102)"));
        // Both periods of the 12th carry the same sUser, so only their log entries can separate
        // them: 王会计 wrote in twelfth, while 李出纳 wrote the one entry of other.
        EXPECT_EQ(Listed(d), QStringList({Id(twelfth)}));

        // Day 31 does not exist in June: the whole month is listed again.
        Choose(d, CKqLogQueryDlg::IDC_DAY, "31");
        // The operator filter is still set here; last passes it because its entry is by 王会计.
        EXPECT_EQ(Listed(d), QStringList({Id(last)}));
        Choose(d, CKqLogQueryDlg::IDC_MONTH, "06");
        EXPECT_EQ(d.combo(CKqLogQueryDlg::IDC_DAY)->currentText(), "");
        EXPECT_EQ(Listed(d), QStringList({Id(june)}));

        Choose(d, CKqLogQueryDlg::IDC_MONTH, "05");
        Choose(d, CKqLogQueryDlg::IDC_DAY, "12");
        // Nothing or two chosen: the dialog stays, without a word.
        SelectTasks(d, {});
        EXPECT_EQ(d.pressOk(), 0);
        SelectTasks(d, {twelfth});
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    ASSERT_TRUE(module->OpenLogDocument());
    // Covers the refused OK inside the dialog too, since a message shown there would have been
    // recorded.
    EXPECT_TRUE(ui.messageTexts().isEmpty());
    CKqLogDoc* doc = OpenedDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(doc->m_task.nTask, twelfth);
    EXPECT_EQ(doc->m_task.sComputer, QStringLiteral("财务室"));
    // Its window shows a tool bar with buttons, not an empty strip.
    auto* window = dynamic_cast<CFormChildFrm*>(frame->childFrames().first());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->HasToolButtons());
    EXPECT_FALSE(window->toolBar()->isHidden());

    // Time order, the higher category first within a second; the shown
    // columns are the time, the operator, the category's name and the note.
    ASSERT_EQ(doc->GetColumnCount(), 4);
    ASSERT_EQ(doc->GetRowCount(), 3);
    // Leaves out column 2, the category's name, which is compared separately with what
    // GetOperationName returns.
    const auto row = [doc](int r) {
        return QStringList({doc->CellText(r, 0), doc->CellText(r, 1), doc->CellText(r, 3)});
    };
    EXPECT_EQ(row(0), QStringList({"08:00:00", QStringLiteral("王会计(102)"), "进入"}));
    EXPECT_EQ(row(1), QStringList({"08:05:00", QStringLiteral("王会计(102)"), "凭证"}));
    EXPECT_EQ(row(2), QStringList({"08:05:00", QStringLiteral("王会计(102)"), "新建"}));
    EXPECT_EQ(doc->CellText(2, 2), CKqLogTask::GetOperationName(12));

    // The next opening proposes the same date, filters and period.
    EXPECT_EQ(doc->kqTemplate()->Settings,
              QStringList({"20070512", "", QStringLiteral("王会计(102)"), "", Id(twelfth)}));
    // The settings belong to the template, so they survive the closing of the document. From here
    // on doc must not be used. Closing also empties the frame, which the last check of this test
    // relies on after the cancel.
    for (fw::DocTemplate* t : app.GetDocTemplates()) t->CloseAllDocuments();
    ui.onModal<CKqLogQueryDlg>([this](CKqLogQueryDlg& d) {
        EXPECT_EQ(d.combo(CKqLogQueryDlg::IDC_DAY)->currentText(), "12");
        EXPECT_EQ(d.combo(CKqLogQueryDlg::IDC_OPERATOR)->currentText(),
                  QStringLiteral("王会计(102)"));
        // An assertion rather than an expectation, because first() on the next line needs a
        // selected item.
        ASSERT_EQ(d.taskList()->selectedItems().size(), 1);
        EXPECT_EQ(d.taskList()->selectedItems().first()->text(0), Id(twelfth));
        d.pressCancel();
    });
    module->OpenLogDocument();
    EXPECT_TRUE(frame->childFrames().isEmpty());
}

TEST_F(LogViewer, NothingOpensWhileTheLogIsOffOrWhenThePeriodWentMeanwhile) {
    app.SetLogSwitch(false);
    // No dialog handler has been set up at this point: the refusal is expected before any query
    // dialog appears.
    module->OpenLogDocument();
    EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("日志开关未打开！")});
    EXPECT_TRUE(frame->childFrames().isEmpty());
    app.SetLogSwitch(true);

    ui.onModal<CKqLogQueryDlg>([this](CKqLogQueryDlg& d) {
        SelectTasks(d, {last});
        // The period disappears after it was selected but before OK. The dialog still accepts the
        // choice, so it is the opening afterwards that has to cope with the missing period.
        CKqLogTask::DeleteTask(last, &app.GetLogDatabase());
        EXPECT_EQ(d.pressOk(), fw::IDOK);
    });
    module->OpenLogDocument();
    EXPECT_TRUE(frame->childFrames().isEmpty());
    // The one message is still the earlier one about the switch; the vanished period adds none.
    EXPECT_EQ(ui.messageTexts().size(), 1);
}

TEST_F(LogViewer, DeletingPeriodsAsksIsTheAdministratorsAndKeepsTheCurrentOne) {
    // No: nothing goes. Yes: the others go with their entries, the current
    // one stays, selected, and one entry names the deleted ones.
    ui.answerNext(fw::MsgAnswer::No);
    ui.answerNext(fw::MsgAnswer::Yes);
    ui.onModal<CKqLogQueryDlg>([this](CKqLogQueryDlg& d) {
        SelectTasks(d, {current, twelfth, last});
        // SendCommand returns true although the answer is No: the result tells that the command
        // was handled, not that anything was deleted.
        EXPECT_TRUE(d.taskList()->SendCommand(res::ID_KQ_DELETE));
        EXPECT_EQ(Listed(d).size(), 4);
        EXPECT_TRUE(d.taskList()->SendCommand(res::ID_KQ_DELETE));
        EXPECT_EQ(Listed(d), QStringList({Id(current), Id(other)}));
        d.pressCancel();
    });
    module->OpenLogDocument();
    const QStringList told = ui.messageTexts();
    // The question appears twice, once for each command, and the notice about the current period
    // follows the second.
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told.at(0), QStringLiteral("真的要清除所选任务的操作日志吗？"));
    EXPECT_EQ(told.at(2), QStringLiteral("不能删除当前任务！"));
    EXPECT_EQ(LogCount(QStringLiteral("nTask In (%1,%2)").arg(twelfth).arg(last)), 0);
    EXPECT_EQ(
        QueryScalarLong(&app.GetLogDatabase(),
                        QStringLiteral("SELECT Count(*) FROM KqTask WHERE nTask=%1").arg(current)),
        1);
    // The note lists each deleted number followed by a space, so the blank before the closing
    // quote belongs to the text. With twelfth as 2 and last as 4 it ends in "2 4 ". The current
    // period was selected too but is not named, as it stayed.
    EXPECT_EQ(
        LogCount(QStringLiteral("nTaskID=11 AND sNote='清除任务：%1 %2 '").arg(twelfth).arg(last)),
        1);

    // Another operator may look but not delete.
    ASSERT_TRUE(app.GetEnvironment().Open(yearFile, "102", false, "zwd"));
    // The rights are loaded again after the change of operator, in the same order as in SetUp.
    app.GetEnvironment().LoadRights();
    ui.onModal<CKqLogQueryDlg>([this](CKqLogQueryDlg& d) {
        SelectTasks(d, {other});
        // True again, although the deletion is refused; the unchanged list and the message show
        // the refusal.
        EXPECT_TRUE(d.taskList()->SendCommand(res::ID_KQ_DELETE));
        EXPECT_EQ(Listed(d), QStringList({Id(current), Id(other)}));
        d.pressCancel();
    });
    module->OpenLogDocument();
    EXPECT_EQ(ui.messageTexts().last(), QStringLiteral("只有系统管理员才能清除操作日志！"));
    // The single entry that SetUp wrote for this period is still there.
    EXPECT_EQ(LogCount(QStringLiteral("nTask=%1").arg(other)), 1);
}

}  // namespace
